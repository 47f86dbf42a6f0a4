// A save of an address through the class: its chains committed with the
// record through the engine's rollback journal, so that a full disk leaves
// the address whole old with a message, a save killed between its journal
// and its commit is rolled back by the next open and by another process's
// lock, and a master file replaced while open is not written.
#include "AdressTestSupport.h"

#include "address/XMLAdressen.h"
#include "core/DB_Schreibhaken.h"
#include "platform/base/Strings.h"
#include "platform/base/testing/Kindprozess.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <iostream>
#include <set>
#include <sstream>

using adrtest::AdressTest;
using adrtest::i32;

namespace {

// Everything a reader finds of address m that a save here changes.
std::string bild(address::ADRV3Cls& r, const std::string& m)
{
    std::string such = m;
    const std::int32_t n = r.SucheADR(such, 0);
    if (n <= 0)
        return "fehlt";
    std::int32_t nr = n;
    r.GetADR(nr);
    std::string b = r.Nam1() + "|" + r.AnmTxt();
    std::int16_t anzahl = 0;
    r.GetAnspPers(anzahl);
    b += "|P" + std::to_string(anzahl);
    for (std::int32_t k = 1; k <= anzahl; ++k)
        b += "," + r.apNam1(k);
    r.GetKont(anzahl);
    b += "|K" + std::to_string(anzahl);
    for (std::int32_t k = 1; k <= anzahl; ++k)
        b += "," + r.koThem(k) + "@" + r.koDat(k);
    return b;
}

// Version v of address m: a name, a note, persons and contacts that grow
// with v, so that every chain of version 1 is longer than in version 0.
void fassung(address::ADRV3Cls& a, const std::string& m, int v)
{
    std::string such = m;
    std::int32_t n = a.SucheADR(such, 0);
    a.GetADR(n);
    a.setNam1(m + " Fassung " + std::to_string(v));
    (void)a.AnmTxt();
    a.setAnmTxt(std::string(v ? 3000 : 1500, char('a' + v)) + m);
    std::int16_t anzahl = 0;
    a.GetAnspPers(anzahl);
    for (std::int32_t k = 1; k <= (v ? 8 : 4); ++k)
        a.setApNam1(k, m + " Person " + std::to_string(k) + "/" + std::to_string(v));
    a.PutAnspPers();
    a.GetKont(anzahl);
    for (std::int32_t k = 1; k <= (v ? 30 : 10); ++k) {
        a.setKoThem(k, m + " Kontakt " + std::to_string(k) + "/" + std::to_string(v));
        a.setKoDat(k, "1" + std::to_string(k % 9) + ".12.2026");
    }
    a.PutKont();
}

const std::vector<std::string> kAdressen{"AAA", "BBB", "CCC"};

// The three addresses in their old version, with what a reader finds.
class SpeichernTest : public AdressTest {
protected:
    void altAnlegen(std::vector<std::string>& alt)
    {
        auto& a = open();
        for (const std::string& m : kAdressen) {
            add(m);
            fassung(a, m, 0);
            ASSERT_TRUE(a.PutADR());
        }
        for (const std::string& m : kAdressen)
            alt.push_back(bild(a, m));
        a.CloseADR();
        adr.reset();
        dateienSchliessen();
    }
};

bool journalDa(const std::string& dir)
{
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().find(".journal~") != std::string::npos)
            return true;
    return false;
}

} // namespace

// A save killed right before each write of its commit, from the journal's
// own write on: while the journal lies beside the files, a process that had
// the store open before (its store lock) and the next open of another
// process each find every address whole old; once the commit is through,
// whole new. The existing kill test covers every write of a save; this one
// looks at the points between the journal and its removal, and at both ways
// of finding a journal left.
TEST_F(SpeichernTest, ASaveKilledBetweenItsJournalAndItsCommitIsRolledBackByTheNextOpenAndByAnotherProcess)
{
    std::vector<std::string> alt;
    altAnlegen(alt);
    const std::string adrAlt = adrBytes(), adfAlt = adfBytes();

    // The files as the save leaves them when nothing stops it.
    auto speichern = [&](int n) {
        return base::test::imKindprozess([&] {
            dateienSchliessen();
            address::ADRV3Cls w;
            if (!w.OpenADR(100))
                return 4;
            fassung(w, "BBB", 1);
            core::DB_SetzeSchreibhaken([n, k = 0]() mutable {
                if (++k == n)
                    ::_exit(3);
            });
            return w.PutADR() ? 0 : 5;
        });
    };
    ASSERT_EQ(speichern(0), 0);
    const std::string adrNeu = adrBytes(), adfNeu = adfBytes();

    bool durch = false;
    int zurückgenommen = 0;
    for (int n = 1; n <= 40 && !durch; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n) + " of the save");
        adrtest::writeFile(dir + "STAMM___.ADR", adrAlt);
        adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
        // This process holds the store open from before the save.
        address::ADRV3Cls beiseite;
        ASSERT_TRUE(beiseite.OpenADR(100));
        const int status = speichern(n);
        ASSERT_TRUE(status == 0 || status == 3) << status;
        durch = status == 0;
        // What the kill left: old, new, or half of it (the commit cut short).
        const std::string adrJetzt = adrBytes(), adfJetzt = adfBytes();
        const bool halb = !(adrJetzt == adrAlt && adfJetzt == adfAlt) && !(adrJetzt == adrNeu && adfJetzt == adfNeu);
        if (halb)
            ++zurückgenommen;
        // Odd n: the next open of another process; even n: the store lock of
        // the process that held the store open all along.
        std::vector<std::string> jetzt;
        if (n % 2 == 1) {
            beiseite.CloseADR();
            const int rc = base::test::imKindprozess([&] {
                dateienSchliessen();
                address::ADRV3Cls r;
                if (!r.OpenADR(102))
                    return 4;
                std::string b;
                for (const std::string& m : kAdressen)
                    b += bild(r, m) + "\n";
                adrtest::writeFile(dir + "bild.txt", b);
                return 0;
            });
            ASSERT_EQ(rc, 0);
            std::istringstream in(adrtest::readFile(dir + "bild.txt"));
            for (std::string z; std::getline(in, z);)
                jetzt.push_back(z);
        } else {
            for (const std::string& m : kAdressen)
                jetzt.push_back(bild(beiseite, m));
            beiseite.CloseADR();
        }
        dateienSchliessen();
        ASSERT_EQ(jetzt.size(), alt.size());
        EXPECT_EQ(jetzt[0], alt[0]);
        EXPECT_EQ(jetzt[2], alt[2]);
        if (halb) {
            EXPECT_EQ(jetzt[1], alt[1]);  // rolled back
            EXPECT_EQ(adrBytes(), adrAlt);
            EXPECT_EQ(adfBytes(), adfAlt);
        } else {
            EXPECT_TRUE(jetzt[1] == alt[1] || jetzt[1].rfind("BBB Fassung 1|", 0) == 0) << jetzt[1];
        }
        if (durch) {
            EXPECT_EQ(jetzt[1].substr(0, 14), "BBB Fassung 1|");
        }
        // A journal cut short before the save wrote anything may still lie
        // beside the block file after a lock of the master: the next open
        // of the store removes it, and nothing is left.
        {
            address::ADRV3Cls r;
            EXPECT_TRUE(r.OpenADR(102));
            r.CloseADR();
            dateienSchliessen();
        }
        EXPECT_FALSE(journalDa(dir));
        if (HasFailure())
            break;
    }
    EXPECT_TRUE(durch);
    EXPECT_GE(zurückgenommen, 2);  // killed in the middle of the commit, more than once
}

namespace {

// Runs the saves of a full-disk case in a process of its own, on a file
// system with k bytes free: a tmpfs of that process's own (a user and mount
// namespace), or, where the machine allows no user namespace, with the
// process's file size limited to what the files have plus k. Writes one
// line per address to bericht: "neu", "alt <message>" or what it found
// instead.
struct VollerDatenträger {
    std::string dir;        // the address folder (mounted over with a tmpfs)
    std::string aussen;     // where the report goes
    bool namensraum = true;
};

bool eigenerTmpfs(const std::string& ordner, std::size_t groesse)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    adrtest::writeFile("/proc/self/setgroups", "deny");
    adrtest::writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    adrtest::writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    const std::string opt = "size=" + std::to_string(groesse);
    return ::mount("tmpfs", ordner.c_str(), "tmpfs", 0, opt.c_str()) == 0;
}

// Fills the file system of ordner up to k bytes free (a filler file).
void auffüllen(const std::string& ordner, std::size_t k)
{
    const std::string pfad = ordner + "fueller";
    const int fd = ::open(pfad.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string seite(4096, 'f');
    off_t n = 0;
    for (;;) {
        const ssize_t w = ::write(fd, seite.data(), seite.size());
        if (w <= 0)
            break;
        n += w;
    }
    ::ftruncate(fd, n > off_t(k) ? n - off_t(k) : 0);
    ::close(fd);
}

} // namespace

// The disk filled to k bytes free for a range of k, then three addresses
// saved with every chain longer (the class's own writes, as the address
// window uses them): after each save every address whole new, or whole old
// with "… konnte nicht gespeichert werden: Datenträger voll. Die Adresse
// ist unverändert."; never a mix, never a journal left. Then the XML import
// of twenty addresses on the same disk: each address it leaves is whole.
TEST_F(SpeichernTest, AFullDiskLeavesEveryAddressWholeOldWithAMessageOrWholeNew)
{
    // The store in its old version, laid out here.
    std::vector<std::string> alt;
    altAnlegen(alt);
    const std::string adrAlt = adrBytes(), adfAlt = adfBytes();
    const std::string voll = dir + "voll/";
    std::filesystem::create_directories(voll);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Adressen Version=\"4.00\">\n";
    for (int i = 1; i <= 20; ++i)
        xml += "<Adresse><Adressdaten><MATCH>X" + std::to_string(10 + i) + "</MATCH><Nam1>Neu</Nam1></Adressdaten>"
               "<Anmerkungen><Text>" + std::string(2000, char('a' + i % 26)) + "</Text></Anmerkungen></Adresse>\n";
    xml += "</Adressen>\n";
    const std::string xmlDatei = dir + "ein.xml";
    adrtest::writeFile(xmlDatei, xml);
    std::set<std::string> xmlAusgänge;
    std::set<std::string> ausgänge;
    bool namensraum = true;
    for (std::size_t k : {0u, 1000u, 4096u, 8192u, 12288u, 16384u, 24576u, 32768u, 49152u, 65536u, 131072u, 1048576u}) {
        SCOPED_TRACE("free " + std::to_string(k));
        const std::string bericht = dir + "bericht.txt";
        std::filesystem::remove(bericht);
        const int rc = base::test::imKindprozess([&]() -> int {
            dateienSchliessen();
            std::string text;
            const bool ns = eigenerTmpfs(voll, 2u << 20);
            if (!ns) {
                // No user namespace here: the same cases under a file size
                // limit of the old block file's size plus k.
                text += "ohne Namensraum\n";
                ::signal(SIGXFSZ, SIG_IGN);
            }
            core::glAdrPf = voll;
            adrtest::writeFile(voll + "STAMM___.ADR", adrAlt);
            adrtest::writeFile(voll + "STAMM___.ADF", adfAlt);
            if (ns) {
                auffüllen(voll, k);
            } else {
                rlimit r{rlim_t(adfAlt.size() + k), RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &r);
            }
            address::ADRV3Cls w;
            if (!w.OpenADR(100))
                return 4;
            std::vector<int> gespeichert;
            for (const std::string& m : kAdressen) {
                fassung(w, m, 1);
                // A refused save says so in a message box (answered here;
                // a save that goes leaves the answer to the next one).
                ui.answerMsgBox(forms::vbOK, "konnte nicht gespeichert werden");
                const std::size_t vorher = ui.messageBoxes().size();
                const bool ok = w.PutADR();
                const auto boxen = ui.messageBoxes();
                gespeichert.push_back(ok ? 1 : 0);
                text += std::string(ok ? "S" : "N") + (boxen.size() > vorher ? " " + boxen.back().text : "") + "\n";
            }
            w.CloseADR();
            dateienSchliessen();
            std::filesystem::remove(voll + "fueller");
            rlimit r{RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &r);
            address::ADRV3Cls leser;
            if (!leser.OpenADR(102))
                return 5;
            for (const std::string& m : kAdressen)
                text += bild(leser, m) + "\n";
            leser.CloseADR();
            text += journalDa(voll) ? "journal\n" : "kein journal\n";
            dateienSchliessen();

            // The XML import of twenty new addresses with long notes into
            // the old store on the same full disk: each address it leaves is
            // whole (its note as imported, no damaged chain); none half.
            adrtest::writeFile(voll + "STAMM___.ADR", adrAlt);
            adrtest::writeFile(voll + "STAMM___.ADF", adfAlt);
            if (ns) {
                auffüllen(voll, k);
            } else {
                rlimit r2{rlim_t(adfAlt.size() + k), RLIM_INFINITY};
                ::setrlimit(RLIMIT_FSIZE, &r2);
            }
            {
                address::ADRV3Cls imp;
                if (!imp.OpenADR(100))
                    return 6;
                address::XMLImportListen l;
                try {
                    imp.XML_ImportLauf(xmlDatei, true, true, false, l);
                } catch (const base::RuntimeError&) {
                    // refused by the full disk: what it left is checked below
                }
                imp.CloseADR();
            }
            dateienSchliessen();
            std::filesystem::remove(voll + "fueller");
            ::setrlimit(RLIMIT_FSIZE, &r);
            const std::size_t boxenVorher = ui.messageBoxes().size();
            address::ADRV3Cls x;
            if (!x.OpenADR(102))
                return 7;
            int ganz = 0, halb = 0;
            for (int i = 1; i <= 20; ++i) {
                const std::string m = "X" + std::to_string(10 + i);
                std::string such = m;
                std::int32_t n = x.SucheADR(such, 0);
                if (n <= 0)
                    continue;
                x.GetADR(n);
                if (x.AnmTxt() == std::string(2000, char('a' + i % 26)))
                    ++ganz;
                else
                    ++halb;
            }
            x.CloseADR();
            const bool schaden = ui.messageBoxes().size() > boxenVorher;
            text += "xml " + std::to_string(ganz) + " " + std::to_string(halb) + (schaden ? " schaden" : "") + "\n";
            adrtest::writeFile(bericht, text);
            return 0;
        });
        ASSERT_EQ(rc, 0);
        std::istringstream in(adrtest::readFile(bericht));
        std::vector<std::string> z;
        for (std::string s; std::getline(in, s);)
            z.push_back(s);
        if (!z.empty() && z.front() == "ohne Namensraum") {
            namensraum = false;
            z.erase(z.begin());
        }
        ASSERT_EQ(z.size(), 2 * kAdressen.size() + 2);
        // The import: every address it left whole, no damage shown.
        {
            std::istringstream x(z.back());
            std::string wort, schaden;
            int ganz = 0, halb = 0;
            x >> wort >> ganz >> halb >> schaden;
            EXPECT_EQ(wort, "xml");
            EXPECT_EQ(halb, 0) << z.back();
            EXPECT_EQ(schaden, "") << z.back();
            xmlAusgänge.insert(ganz == 0 ? "keine" : ganz == 20 ? "alle" : "einige");
            z.pop_back();
        }
        for (std::size_t i = 0; i < kAdressen.size(); ++i) {
            SCOPED_TRACE(kAdressen[i]);
            const std::string& save = z[i];
            const std::string& gelesen = z[kAdressen.size() + i];
            if (save == "S") {
                EXPECT_EQ(gelesen.rfind(kAdressen[i] + " Fassung 1|", 0), 0u) << gelesen;
                EXPECT_NE(gelesen.find("|P8,"), std::string::npos) << gelesen;
                EXPECT_NE(gelesen.find("|K30,"), std::string::npos) << gelesen;
                ausgänge.insert("neu");
            } else {
                EXPECT_EQ(save, "N Die Adresse " + kAdressen[i] +
                                    " konnte nicht gespeichert werden: Datenträger voll. Die Adresse ist unverändert.");
                EXPECT_EQ(gelesen.rfind(kAdressen[i] + " Fassung 0|", 0), 0u) << gelesen;
                EXPECT_NE(gelesen.find("|P4,"), std::string::npos) << gelesen;
                EXPECT_NE(gelesen.find("|K10,"), std::string::npos) << gelesen;
                ausgänge.insert("alt");
            }
        }
        EXPECT_EQ(z.back(), "kein journal");
    }
    if (!namensraum)
        std::cout << "[ INFO     ] no user namespace here: the cases ran under a file size limit\n";
    // The range of k reaches from a disk where nothing fits to one where all does.
    EXPECT_EQ(ausgänge, (std::set<std::string>{"alt", "neu"}));
    EXPECT_TRUE(xmlAusgänge.count("keine") && xmlAusgänge.count("alle")) << xmlAusgänge.size();
}

// A master file put in place by rename while the store is open (a backup
// restored): a save through the open store refuses with a message naming
// the file and writes neither the old file nor the new one; the store
// opened afresh saves into the file under the name.
TEST_F(AdressTest, ASaveIntoAMasterFileReplacedByRenameIsRefusedNamingTheFile)
{
    auto& a = open();
    add("MUSTER", "Muster");
    const std::string kopie = adrBytes();
    adrtest::writeFile(dir + "kopie.ADR", kopie);
    std::filesystem::rename(dir + "kopie.ADR", dir + "STAMM___.ADR");
    std::string m = "MUSTER";
    std::int32_t n = 0;
    // A writer's search under the store lock is refused too.
    EXPECT_EQ(adrtest::errorOf([&] { n = a.SucheADR(m, 0); }), 75);
    a.setNam1("Geändert");
    ui.answerMsgBox(forms::vbOK, "STAMM___.ADR");
    EXPECT_FALSE(a.PutADR());
    const auto boxen = ui.messageBoxes();
    ASSERT_FALSE(boxen.empty());
    EXPECT_NE(boxen.back().text.find("wurde ersetzt"), std::string::npos) << boxen.back().text;
    EXPECT_EQ(adrBytes(), kopie);
    a.CloseADR();
    adr.reset();
    dateienSchliessen();
    auto& b = open();
    m = "MUSTER";
    n = b.SucheADR(m, 0);
    ASSERT_GT(n, 0);
    b.GetADR(n);
    b.setNam1("Geändert");
    EXPECT_TRUE(b.PutADR());
    EXPECT_NE(adrBytes(), kopie);
}

// A copy of an address whose writes fail (as a full disk fails them) at
// each write in turn: the copy raises the error and the target is as it
// was, an empty address with no chains; once no write fails, it is the
// source's whole copy under its own match code.
TEST_F(SpeichernTest, ACopyRefusedAtAnyWriteLeavesTheTargetAsItWas)
{
    std::vector<std::string> alt;
    altAnlegen(alt);
    auto& a = open();
    add("ZIEL");
    a.CloseADR();
    adr.reset();
    dateienSchliessen();
    const std::string adrAlt = adrBytes(), adfAlt = adfBytes();
    bool durch = false;
    int gescheitert = 0;
    for (int n = 1; n <= 30 && !durch; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " fails");
        adrtest::writeFile(dir + "STAMM___.ADR", adrAlt);
        adrtest::writeFile(dir + "STAMM___.ADF", adfAlt);
        auto& w = open();
        core::DB_SetzeSchreibhaken([n, k = 0]() mutable {
            if (++k == n)
                throw base::RuntimeError(61, {}, "voll");
        });
        std::string q = "BBB", z = "ZIEL";
        const int fehler = adrtest::errorOf([&] { w.CopyADR(q, z); });
        core::DB_SetzeSchreibhaken({});
        w.CloseADR();
        adr.reset();
        dateienSchliessen();
        address::ADRV3Cls r;
        ASSERT_TRUE(r.OpenADR(102));
        const std::string b = bild(r, "ZIEL");
        r.CloseADR();
        dateienSchliessen();
        if (fehler == 0) {
            durch = true;
            EXPECT_EQ(b.substr(b.find('|')), alt[1].substr(alt[1].find('|')));
            continue;
        }
        ++gescheitert;
        EXPECT_EQ(fehler, 61);
        EXPECT_EQ(adrBytes(), adrAlt);
        EXPECT_EQ(adfBytes(), adfAlt);
        EXPECT_EQ(b, "|" + std::string("|P0|K0"));
    }
    EXPECT_TRUE(durch);
    EXPECT_GE(gescheitert, 3);
}
