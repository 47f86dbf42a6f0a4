// The address text import and export while another workstation adds
// addresses: rows that update addresses added since the run began are
// stored (at the first, a middle and the last rows), and the export takes
// every address of the selection once however records move. The import of
// LV positions while another workstation inserts positions in front: each
// row's update lands on its own position.
#include "EximTestSupport.h"
#include "LVTestSupport.h"
#include "address/ADRV3Cls.h"
#include "address/tests/FremderSchreiber.h"
#include "core/DB_Datei.h"
#include "core/DB_Schreibhaken.h"
#include "lv/LVModul01.h"
#include "lv/SECls.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace {

using eximtest::readFile;
using eximtest::writeFile;

// The progress display of a run: at its call number beiAufruf (starts and
// row steps counted together from 1) the writer adds anzahl addresses.
struct Einfuegend : core::MainWindowLink {
    adrtest::FremderSchreiber* schreiber = nullptr;
    std::string präfix;
    int anzahl = 0, beiAufruf = 0, aufrufe = 0, jedeWeitere = 0;
    bool fehler = false;
    void StatusBar_Handler(int16_t art, int32_t, int32_t, const std::string&) override
    {
        if (art != 1 && art != 2)
            return;
        ++aufrufe;
        if (aufrufe == beiAufruf || (jedeWeitere > 0 && aufrufe > beiAufruf && (aufrufe - beiAufruf) % jedeWeitere == 0))
            fehler |= !schreiber->einfügen(präfix, anzahl, "");
    }
};

class FremdSchreiberTest : public eximtest::EximTest {
protected:
    void SetUp() override
    {
        EximTest::SetUp();
        writeFile(dir + "ADR_Ländercodes.csv", base::toAnsi("Code;Austria\r\nAT;Österreich\r\n"));
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        for (int i = 0; i < 100; ++i) {
            std::string m = "T" + std::to_string(1000 + i);
            ASSERT_GT(a.NewADR(m), 0);
            a.GetADRvonMatch(m, 0);
            a.setOrt("Wien");
            a.PutADR();
        }
        a.CloseADR();
        schreiber = std::make_unique<adrtest::FremderSchreiber>(dir);
        ASSERT_TRUE(schreiber->läuft());
        status.schreiber = schreiber.get();
    }
    void TearDown() override
    {
        core::setMainWindowLink(nullptr);
        if (schreiber)
            EXPECT_EQ(schreiber->beenden(), "");
        EximTest::TearDown();
    }
    std::string res(int n) const { return lang::Sprache().ResS(n); }
    // Every address of the store as match code and place, in order.
    std::vector<std::pair<std::string, std::string>> adressen()
    {
        address::ADRV3Cls a;
        EXPECT_TRUE(a.OpenADR(102));
        std::vector<std::pair<std::string, std::string>> out;
        for (std::int32_t n = 3; n <= a.Ind(); ++n) {
            std::int32_t k = n;
            a.GetADR(k);
            out.emplace_back(a.Nr(), a.Ort());
        }
        a.CloseADR();
        return out;
    }
    std::unique_ptr<adrtest::FremderSchreiber> schreiber;
    Einfuegend status;
    int zNächste = 10000;  // the writer's next number of prefix "Z"
};

// A file of 100 rows that set the place of T1000 .. T1099 and, at its first,
// a middle or its last rows, of addresses Z... that the other workstation
// adds just as the import reaches them (after the run has begun and counted
// the store), updating only or also making new ones:
// every row is stored, no address is made twice, and the run that says it
// is done has stored every row.
TEST_F(FremdSchreiberTest, TheTextImportStoresRowsOfAddressesAnotherWorkstationAddedMeanwhile)
{
    for (const adrtest::ImportFall& fall : adrtest::importFälle()) {
        SCOPED_TRACE(fall.titel());
        const std::string ort = "Ort" + std::to_string(zNächste);
        const std::vector<std::string> zeilen = fall.codes(zNächste);
        const std::size_t ab = fall.ab;
        const int anzahl = fall.anzahl;
        const bool neue = fall.neue;
        std::string text = "Match\tOrt\r\n";
        for (const std::string& m : zeilen)
            text += m + "\t" + ort + "\r\n";
        writeFile(dir + "ADR.TXT", text);
        // The progress counts the file's characters: one call when
        // the run starts, one per row.
        status.präfix = "Z";
        status.anzahl = anzahl;
        status.aufrufe = 0;
        status.beiAufruf = int(ab) + 2;
        core::setMainWindowLink(&status);
        auto& l = neuerLauf(51, 0, dir + "ADR.TXT", {res(5115) + " <==> Match", res(5855) + " <==> Ort"});
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        auto o = optionen(neue, false, {10});
        l.ExImDurchfuehren(o);
        core::setMainWindowLink(&fortschritt);
        zNächste += anzahl;
        EXPECT_FALSE(status.fehler);
        EXPECT_GE(status.aufrufe, status.beiAufruf);
        const auto mb = ui.messageBoxes();
        ASSERT_FALSE(mb.empty());
        EXPECT_NE(mb.back().text.find("abgeschlossen"), std::string::npos) << mb.back().text;
        EXPECT_TRUE(l.Protokoll().empty());
        std::map<std::string, std::string> orte;
        for (const auto& [m, o2] : adressen())
            EXPECT_TRUE(orte.emplace(m, o2).second) << m << " twice";
        for (const std::string& m : zeilen)
            EXPECT_EQ(orte[m], ort) << m;
        EXPECT_EQ(orte.size(), std::size_t(100 + zNächste - 10000));
    }
}

// The export of a selection of every T address while the other workstation
// adds 1, 5 or 50 addresses in front as the export starts (after it has
// counted) and at each of its pauses: each selected address once, in order.
TEST_F(FremdSchreiberTest, TheExportTakesEverySelectedAddressOnceWhileAnotherWorkstationAddsInFront)
{
    for (int anzahl : {1, 5, 50}) {
        SCOPED_TRACE(std::to_string(anzahl) + " added at each step");
        std::string auswahl;
        for (int i = 0; i < 100; ++i)
            auswahl += "T" + std::to_string(1000 + i) + "\r\n";
        exim::ExImLauf::setAdressAssistent([&](address::ADRV3Cls&) { writeFile(core::glTmpPf + "Adressexport.tmp", auswahl); });
        status.präfix = "A" + std::to_string(anzahl);
        status.anzahl = anzahl;
        status.aufrufe = 0;
        status.beiAufruf = 1;
        status.jedeWeitere = 1;
        core::setMainWindowLink(&status);
        auto& l = neuerLauf(51, 1, dir + "ADR.TXT", {res(5115), res(5855)});
        ui.answerMsgBox(forms::vbOK, "ADR.TXT");
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        core::setMainWindowLink(&fortschritt);
        EXPECT_FALSE(status.fehler);
        EXPECT_GE(status.aufrufe, 5);  // the writer added while the export ran
        std::string erwartet = base::toAnsi(res(5115) + "\t" + res(5855) + "\t\r\n");
        for (int i = 0; i < 100; ++i)
            erwartet += "T" + std::to_string(1000 + i) + "\tWien\t\r\n";
        EXPECT_EQ(readFile(dir + "ADR.TXT"), erwartet);
    }
}

// Inserts positions "01.<number>" (numbers from 1000 on) into the LV of
// core::AktProjekt, sorted, in front of the test's positions "02...": the
// order is their count.
struct LVEinfueger : adrtest::OffeneDatei {
    LVEinfueger() : OffeneDatei(core::AktProjekt + ".PLV") {}
    bool operator()(const std::string& zeile)
    {
        for (int i = 0, n = std::stoi(zeile); i < n; ++i) {
            std::string oz = "01." + std::to_string(nächste++), art;
            std::int16_t fehler = 0;
            if (lv::LVPosEinfuegen(datei, 100, kanal, letzter, war, -1, oz, art, 0, fehler) <= 0)
                return false;
        }
        return true;
    }
    int nächste = 1000;
};

// Twenty positions updated by a text file; as the import is about to store
// its first, a middle or its last row (after it found and read the row's
// position), another workstation inserts 1, 5 or 50 positions in front:
// every row's text lands on its own position, and the inserted ones keep
// theirs.
class LVFremdTest : public eximtest::LVTest {};

TEST_F(LVFremdTest, AnImportStoresEachRowOnItsPositionWhileAnotherWorkstationInsertsInFront)
{
    std::vector<std::string> alt;
    for (int i = 1; i <= 20; ++i)
        alt.push_back(position("02." + std::to_string(1000 + i), "alt"));
    writeLV(alt);
    std::string kopf = readFile(plv());
    kopf.replace(384 + 287, 2, eximtest::le16(-1));  // the records are sorted
    writeFile(plv(), kopf);
    adrtest::FremderProzess<LVEinfueger> schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    int eingefügt = 0;
    for (int zeile : {1, 10, 20})
        for (int anzahl : {1, 5, 50}) {
            SCOPED_TRACE("row " + std::to_string(zeile) + ", " + std::to_string(anzahl) + " inserted");
            const std::string text = "neu " + std::to_string(zeile) + "/" + std::to_string(anzahl);
            std::string datei = "OZ\tKurz\r\n";
            for (int i = 1; i <= 20; ++i)
                datei += "02." + std::to_string(1000 + i) + "\t" + text + "\r\n";
            // Each row lets events run as it stores its position, then
            // after it: the first of row zeile's is between its read and
            // its write.
            int aufrufe = 0;
            bool fehler = false;
            ui.onDoEvents([&] {
                if (++aufrufe == 2 * zeile - 1)
                    fehler |= !schreiber.auftrag(std::to_string(anzahl));
            });
            importiere(datei, {res(5370) + " <==> OZ", res(3170) + " <==> Kurz"}, optionen(false, false, {1}));
            ui.onDoEvents({});
            eingefügt += anzahl;
            EXPECT_FALSE(fehler);
            const std::string f = readFile(plv());
            ASSERT_EQ(f.size(), std::size_t(40 + 20 + eingefügt) * 384u);
            for (std::int32_t n = 41; n <= 40 + 20 + eingefügt; ++n) {
                const std::string r = record(n);
                const std::string oz = base::RTrim(r.substr(6, 14)), kurz = base::RTrim(r.substr(20, 43));
                if (n <= 40 + eingefügt)
                    EXPECT_EQ(oz.substr(0, 3) + kurz, "01.") << "record " << n << " " << oz;
                else
                    EXPECT_EQ(oz.substr(0, 3) + kurz, "02." + text) << "record " << n << " " << oz;
            }
        }
    EXPECT_EQ(schreiber.beenden(), "");
}

// Adds persons "Z<number>" (numbers from 10000 on) to the personnel file:
// the order is their count.
struct PersonalEinfueger {
    PersonalEinfueger()
    {
        std::int16_t modus = 100;
        if (!se.OpenPersonal(modus))
            throw std::runtime_error("the personnel file does not open");
    }
    ~PersonalEinfueger() { se.ClosePersonal(); }
    bool operator()(const std::string& zeile)
    {
        for (int i = 0, n = std::stoi(zeile); i < n; ++i) {
            std::string nr = "Z" + std::to_string(nächste++);
            std::int32_t satz = 0;
            se.PersonalInit();
            if (!se.AddNewPersonal(nr, satz))
                return false;
            se.setNr(nr);
            se.PutPersonalSaNr(satz);
        }
        return true;
    }
    lv::SECls se;
    int nächste = 10000;
};

class PersonalFremdTest : public eximtest::EximTest {};

// The personnel import as the address import above: rows naming persons
// the other workstation adds just as the import reaches them are stored,
// and no person is made twice.
TEST_F(PersonalFremdTest, TheImportStoresRowsOfPersonsAnotherWorkstationAddedMeanwhile)
{
    std::vector<std::string> leute;
    for (int i = 0; i < 100; ++i)
        leute.push_back(eximtest::person("T" + std::to_string(1000 + i), "alt"));
    writePersonnel(leute);
    adrtest::FremderProzess<PersonalEinfueger> schreiber(dir);
    ASSERT_TRUE(schreiber.läuft());
    int zNächste = 10000;
    for (const adrtest::ImportFall& fall : adrtest::importFälle()) {
        SCOPED_TRACE(fall.titel());
        const std::vector<std::string> nummern = fall.codes(zNächste);
        zNächste += fall.anzahl;
        const std::string name = "Lauf " + std::to_string(zNächste);
        std::string text = "Personalnummer\tName\r\n";
        for (const std::string& nr : nummern)
            text += nr + "\t" + name + "\r\n";
        writeFile(dir + "PERS.TXT", text);
        // One progress call as the run starts, one per row.
        int aufrufe = 0;
        bool fehler = false;
        fortschritt.beiAufruf = [&](std::int16_t art, std::int32_t) {
            if ((art == 1 || art == 2) && ++aufrufe == int(fall.ab) + 2)
                fehler |= !schreiber.auftrag(std::to_string(fall.anzahl));
        };
        auto& l = neuerLauf(300, 0, dir + "PERS.TXT", {"Personalnummer <==> Personalnummer", "Name <==> Name"});
        ui.answerMsgBox(forms::vbOK, "abgeschlossen");
        auto o = optionen(fall.neue, false, {2});
        l.ExImDurchfuehren(o);
        fortschritt.beiAufruf = {};
        EXPECT_FALSE(fehler);
        EXPECT_GE(aufrufe, int(fall.ab) + 2);
        const auto mb = ui.messageBoxes();
        ASSERT_FALSE(mb.empty());
        EXPECT_NE(mb.back().text.find("abgeschlossen"), std::string::npos) << mb.back().text;
        EXPECT_EQ(ppsLast(), 1 + 100 + zNächste - 10000);  // none made twice
        std::map<std::string, std::string> namen;
        for (std::int32_t n = 2; n <= ppsLast(); ++n) {
            const std::string r = ppsRecord(n);
            namen[base::RTrim(r.substr(0, 8))] = base::RTrim(r.substr(22, 40));
        }
        for (const std::string& nr : nummern)
            EXPECT_EQ(namen[nr], name) << nr;
    }
    EXPECT_EQ(schreiber.beenden(), "");
}

} // namespace

namespace {

// Another workstation that removes ("-match") or makes ("+match") one
// address of the store of core::glAdrPf.
struct AdressAenderer : adrtest::AdressEinfueger {
    bool operator()(const std::string& zeile)
    {
        std::string m = zeile.substr(1);
        if (zeile[0] == '-')
            return a.DeleteADRvonMatch(m) > 0;
        return a.NewADR(m) > 0;
    }
};

} // namespace

// Rows that cannot be stored: the address of an update row is removed, or
// the address of a new row made, by another workstation just before the row
// is stored; or the disk is full as it is stored. The run does not report
// that it is done: it names the row and why, and the rows it could store
// are stored (after a removed or made address: every other row).
TEST_F(FremdSchreiberTest, AnImportThatCannotStoreARowSaysWhichAndWhyAndNotThatItIsDone)
{
    struct Fall {
        const char* titel;
        std::string match;    // the row's address
        std::string auftrag;  // for the other workstation; "" a full disk
        std::string meldung;  // in the protocol or the message of the row
    };
    std::string weg = res(32195);
    weg.replace(weg.find("{1}"), 3, "T1005");
    const std::vector<Fall> fälle = {
        {"removed", "T1005", "-T1005", weg},
        {"made meanwhile", "N1", "+N1", res(16030) + " \xC2\xB4N1        \xC2\xB4 " + res(16025)},
        {"disk full", "T1003", "", "Datenträger voll"},
    };
    adrtest::FremderProzess<AdressAenderer> anderer(dir);
    ASSERT_TRUE(anderer.läuft());
    int lauf = 0;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.titel);
        const std::string ort = "Ort" + std::to_string(++lauf);
        std::vector<std::string> zeilen = {"T1000", "T1001", "T1002", "T1003", "T1004",
                                           "T1005", "T1006", "T1007", "N1",    "T1008"};
        std::string text = "Match\tOrt\r\n";
        for (const std::string& m : zeilen)
            text += m + "\t" + ort + "\r\n";
        writeFile(dir + "ADR.TXT", text);
        // The header is line 1.
        const auto stelle = std::find(zeilen.begin(), zeilen.end(), f.match) - zeilen.begin();
        const std::int32_t zeile = std::int32_t(stelle) + 2;
        bool bestellt = false;
        exim::ExImLauf::setVorDemSpeichern([&](std::int32_t z) {
            if (z != zeile)
                return;
            if (f.auftrag.empty())
                core::DB_SetzeSchreibhaken([] { throw base::RuntimeError(61); });
            else
                bestellt = anderer.auftrag(f.auftrag);
        });
        auto& l = neuerLauf(51, 0, dir + "ADR.TXT", {res(5115) + " <==> Match", res(5855) + " <==> Ort"});
        // A full disk stops every later save as well: each row is named
        // with why it was not stored, up to the one whose new address
        // cannot be made, which ends the run.
        if (f.auftrag.empty()) {
            ui.answerMsgBox(forms::vbOK, "Fehler in Zeile ");
            ui.answerMsgBox(forms::vbOK, "Der Import ist nicht vollständig:");
        } else {
            ui.answerMsgBox(forms::vbOK, "Der Import ist nicht vollständig: 1 Zeile wurde nicht gespeichert.");
        }
        auto o = optionen(true, false, {10});
        l.ExImDurchfuehren(o);
        exim::ExImLauf::setVorDemSpeichern({});
        core::DB_SetzeSchreibhaken({});
        EXPECT_EQ(bestellt, !f.auftrag.empty());
        const auto mb = ui.messageBoxes();
        ASSERT_FALSE(mb.empty());
        for (const auto& b : mb)
            EXPECT_EQ(b.text.find("abgeschlossen"), std::string::npos) << b.text;
        const std::string gezeigt = base::Join(l.Protokoll(), "\n");
        EXPECT_NE(gezeigt.find("Zeile " + std::to_string(zeile) + ": " + (f.auftrag.empty() ? "Die Adresse " + f.match + " konnte nicht gespeichert werden: " : "") + f.meldung), std::string::npos) << gezeigt;
        std::map<std::string, std::string> orte;
        for (const auto& [m, o2] : adressen())
            orte[base::RTrim(m)] = o2;
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            const bool gespeichert = f.auftrag.empty() ? std::ptrdiff_t(i) < stelle : zeilen[i] != f.match;
            if (gespeichert)
                EXPECT_EQ(orte[zeilen[i]], ort) << zeilen[i];
            else
                EXPECT_NE(orte[zeilen[i]], ort) << zeilen[i];
        }
        // The next case starts from a store that holds T1005 and not N1.
        std::string m = "T1005";
        address::ADRV3Cls a;
        ASSERT_TRUE(a.OpenADR(100));
        if (a.AdrSatzNrvonMatch(m) == 0)
            ASSERT_GT(a.NewADR(m), 0);
        a.DeleteADRvonMatch("N1");
        a.CloseADR();
    }
    EXPECT_EQ(anderer.beenden(), "");
}
