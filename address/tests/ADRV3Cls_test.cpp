// The address master file: search, insert, write, lock, delete, copy and the
// record's properties against the byte table.
#include "AdressTestSupport.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileHandle.h"
#include "lang/MessageBoxLink.h"

#include <map>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using adrtest::AdressTest;
using adrtest::errorOf;
using adrtest::i16;
using adrtest::i32;

TEST_F(AdressTest, AnEmptyFileFindsNothingAndClampsReadsToItsHeaderBlock)
{
    auto& a = open();
    EXPECT_EQ(a.Ind(), 2);
    std::string key = "MEIER";
    EXPECT_EQ(a.SucheADR(key, 0), 0);
    EXPECT_EQ(key, "MEIER     ");  // padded in place
    key = "MEIER";
    EXPECT_EQ(a.SucheADR(key, 1), 3);
    std::int32_t n = 5;
    a.GetADR(n);
    EXPECT_EQ(n, 2);  // the upper clamp comes last
    EXPECT_EQ(adrBytes().size(), 2u * 896);
    EXPECT_FALSE(a.FileReadOnly());
}

TEST_F(AdressTest, SearchIsBinaryByCharacterCodeWithPartialKeys)
{
    auto& a = open();
    for (const char* m : {"MUSTER", "MEIER", "MUELLER"})
        add(m);
    ASSERT_EQ(a.Ind(), 5);
    struct Case {
        const char* key;
        std::int16_t teil;
        std::int32_t want;
    } cases[] = {
        {"MEIER", 0, 3},   {"MUELLER", 0, 4}, {"MUSTER", 0, 5}, {"MUE", 1, 4}, {"MUE", 0, 0},
        {"mueller", 0, 0},  // no case folding
        {"ZZZ", 1, 5},     // beyond the last: Ind
        {"A", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " teil " + std::to_string(c.teil));
        std::string k = c.key;
        EXPECT_EQ(a.SucheADR(k, c.teil), c.want);
    }
    for (std::int32_t r = 3; r <= 5; ++r)  // records stand in match-code order
        EXPECT_LT(record(r).substr(0, 10), r < 5 ? record(r + 1).substr(0, 10) : std::string(10, '\x7f'));
}

TEST_F(AdressTest, NewAddressAtTheFrontShiftsTheOthersAndDuplicatesAreRefused)
{
    auto& a = open();
    add("MEIER", "Meier Bau");
    std::string m = "adler";
    EXPECT_EQ(a.NewADR(m), 3);
    EXPECT_EQ(record(3).substr(0, 10), "ADLER     ");
    EXPECT_EQ(record(4).substr(0, 10), "MEIER     ");  // moved up one record
    const std::string before = adrBytes();
    ui.answerMsgBox(forms::vbOK, "\xC2\xB4MEIER     \xC2\xB4");
    m = "MEIER";
    EXPECT_EQ(a.NewADR(m), 0);
    EXPECT_EQ(adrBytes(), before);
    auto boxes = ui.messageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style & 0x70, 16);
    EXPECT_NE(boxes.back().text.find("Der Schlüssel \xC2\xB4MEIER     \xC2\xB4 ist bereits vorhanden !"),
              std::string::npos);
}

TEST_F(AdressTest, PutWritesAtTheRecordOfItsMatchCodeAndRefusesAnUnknownOne)
{
    auto& a = open();
    add("ALPHA");
    add("BETA");
    std::int32_t n = 3;
    a.GetADR(n);
    a.setNr("BETA");  // a buffer given another existing code overwrites it
    a.setOrt("Graz");
    a.PutADR();
    EXPECT_EQ(record(4).substr(249, 4), "Graz");
    EXPECT_EQ(record(3).substr(249, 4), "    ");
    const std::string before = adrBytes();
    a.setNr("GIBTSNICHT");
    ui.answerMsgBox(forms::vbOK, "GIBTSNICHT");
    a.PutADR();
    EXPECT_EQ(adrBytes(), before);
}

TEST_F(AdressTest, SoftLockWritesTheUserAndUnlockClearsIt)
{
    auto& a = open();
    std::int32_t n = add("ALPHA");
    std::string flag = "   ";
    a.LockADR(n, flag);
    EXPECT_EQ(record(3).substr(739, 6), "      ");  // blank user id: nothing
    flag = "  TESTER ";
    a.LockADR(n, flag);
    EXPECT_EQ(flag, "TESTER");
    EXPECT_EQ(record(3).substr(739, 6), "TESTER");
    a.UnLockADR();
    EXPECT_EQ(record(3).substr(739, 6), "      ");
    EXPECT_EQ(a.LockFlg(), "");
}

TEST_F(AdressTest, DeleteBeyondTheLastRecordRemovesNothing)
{
    auto& a = open();
    add("ALPHA");
    add("BETA");
    std::int32_t d = 9;
    a.DeleteADR(d);
    EXPECT_EQ(a.Ind(), 4);
    EXPECT_EQ(record(3).substr(0, 5), "ALPHA");
    EXPECT_EQ(record(4).substr(0, 4), "BETA");
    d = 3;
    a.DeleteADR(d);
    EXPECT_EQ(a.Ind(), 3);
    EXPECT_EQ(adrBytes().size(), 3u * 896);
    EXPECT_EQ(record(3).substr(0, 4), "BETA");
}

// A record laid out by hand from the byte table, read through the
// properties.
TEST_F(AdressTest, PropertiesReadTheFieldsOfTheByteTable)
{
    {
        auto& a = open();
        add("MUSTER");
        a.CloseADR();
    }
    std::string bytes = adrBytes();
    std::string r = bytes.substr(2 * 896, 896);
    auto put = [&](std::size_t at, const std::string& v) { r.replace(at, v.size(), v); };
    put(62, "Muster Bau GmbH");
    put(242, "1010");
    put(249, "Wien");
    put(777, "A ");
    put(20, "ATU123456789");
    put(745, "0001");
    put(611, "Erste Bank");
    const std::int16_t bon = 7;
    const double s1p = 2.5;
    const std::int32_t seit = 16071;  // 01.01.2024
    r.replace(553, 2, reinterpret_cast<const char*>(&bon), 2);
    r.replace(565, 8, reinterpret_cast<const char*>(&s1p), 8);
    r.replace(749, 4, reinterpret_cast<const char*>(&seit), 4);
    r[677 + 2 * 9] = 4;  // Zuo(10)
    bytes.replace(2 * 896, 896, r);
    adrtest::writeFile(dir + "STAMM___.ADR", bytes);
    auto& a = open();
    std::int32_t n = 3;
    a.GetADR(n);
    EXPECT_EQ(a.Nam1(), "Muster Bau GmbH");
    EXPECT_EQ(a.Kenn_PLZ(), "A-1010");
    EXPECT_EQ(a.UIDNr(), "ATU1234567890001");
    EXPECT_EQ(a.BaNa(), "Erste Bank" + std::string(30, ' '));  // with its padding
    EXPECT_EQ(a.Bon(), 7);
    EXPECT_DOUBLE_EQ(a.s1p(), 2.5);
    EXPECT_EQ(a.KdSeit(), "01.01.2024");
    EXPECT_EQ(a.Zuo(10), 4);
    EXPECT_EQ(a.Zuo(1), 0);
}

TEST_F(AdressTest, PropertyEdgesOfWidthsTrimsAndIndexes)
{
    auto& a = open();
    a.InitialisiereADRType();
    a.setNam1(std::string(45, 'x'));
    EXPECT_EQ(a.Nam1(), std::string(40, 'x'));
    EXPECT_EQ(a.satz().substr(62, 40), std::string(40, 'x'));
    EXPECT_EQ(a.BaNa(), std::string(40, ' '));
    EXPECT_EQ(a.Nam2(), "");
    a.setUIDNr("ATU12345678901234567");  // 20 characters: the last 4 are lost
    EXPECT_EQ(a.UIDNr(), "ATU1234567890123");
    a.setUIDNr("ATU12345");
    EXPECT_EQ(a.satz().substr(745, 4), "    ");
    EXPECT_EQ(a.UIDNr(), "ATU12345");
    a.setPLZ("1010");
    EXPECT_EQ(a.Kenn_PLZ(), "1010");
    EXPECT_EQ(a.KdSeit(), "");
    a.setKdSeit("24.12.2026");
    EXPECT_EQ(a.KdSeit(), "24.12.2026");
    a.setStr("  Hauptplatz 1");
    EXPECT_EQ(a.Str(), "  Hauptplatz 1");  // leading blanks are kept
    for (std::int32_t i : {0, 11, -1}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errorOf([&] { (void)a.Zuo(i); }), 9);
        EXPECT_EQ(errorOf([&] { a.setZuo(i, 1); }), 9);
    }
    a.setNam1("Gräßer");  // stored as ANSI, one byte a character
    EXPECT_EQ(a.satz().substr(62, 6), base::toAnsi("Gräßer"));
}

TEST_F(AdressTest, ARewriteKeepsTheReservedChainStartsAndTheReserve)
{
    auto& a = open();
    add("MUSTER");
    a.CloseADR();
    std::string bytes = adrBytes();
    for (std::size_t at : {701u, 713u, 721u})
        bytes[2 * 896 + at] = char(0x5A);
    for (std::size_t at = 785; at < 896; ++at)
        bytes[2 * 896 + at] = char(at & 0xFF);
    adrtest::writeFile(dir + "STAMM___.ADR", bytes);
    auto& b = open();
    std::int32_t n = 3;
    b.GetADR(n);
    b.setOrt("Linz");
    b.PutADR();
    const std::string r = record(3);
    EXPECT_EQ(r.substr(701, 4), bytes.substr(2 * 896 + 701, 4));
    EXPECT_EQ(r.substr(713, 12), bytes.substr(2 * 896 + 713, 12));
    EXPECT_EQ(r.substr(785), bytes.substr(2 * 896 + 785, 111));
}

TEST_F(AdressTest, TwoInstancesShareTheChannelsAndTheFirstOpenerClosesThem)
{
    auto& first = open();
    auto second = std::make_unique<address::ADRV3Cls>();
    ASSERT_TRUE(second->OpenADR(100));
    std::string m = "ZWEITER";
    EXPECT_GT(second->NewADR(m), 0);
    second->CloseADR();
    // The channels stay open for the first instance.
    std::string k = "ZWEITER";
    EXPECT_EQ(first.SucheADR(k, 0), 3);
    first.CloseADR();
    int open = 0;
    for (const auto& e : core::DBKanal)
        open += e.Zugriffsart != 0 ? 1 : 0;
    EXPECT_EQ(open, 0);
}

TEST_F(AdressTest, AReadOnlyFolderMakesTheStoreReadOnlyAndPutWritesNothing)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    {
        auto& a = open();
        add("ALPHA");
        a.CloseADR();
    }
    const std::string before = adrBytes();
    chmod((dir + "STAMM___.ADR").c_str(), 0444);
    auto& a = open(102);
    EXPECT_TRUE(a.FileReadOnly());
    std::int32_t n = 3;
    a.GetADR(n);
    a.setOrt("Wien");
    a.PutADR();
    std::string flag = "TESTER";
    a.LockADR(3, flag);
    EXPECT_EQ(adrBytes(), before);
    chmod((dir + "STAMM___.ADR").c_str(), 0644);
}

TEST_F(AdressTest, ReadOnlyModeOnItsOwnChannelIsReadOnly)
{
    {
        auto& a = open();
        add("ALPHA");
        a.CloseADR();
    }
    const std::string before = adrBytes();
    auto& a = open(102);
    EXPECT_TRUE(a.FileReadOnly());
    std::int32_t n = 3;
    a.GetADR(n);
    a.setOrt("Wien");
    a.PutADR();
    EXPECT_EQ(adrBytes(), before);
}

// While another process moves records it holds the whole master file; the
// write test of an open read record 2 at once and failed with 70 (the open
// threw, or the store came up read-only). It now waits for the move.
TEST_F(AdressTest, OpeningWhileAnotherProcessMovesRecordsWaitsAndIsWritable)
{
    {
        auto& a = open();
        add("ALPHA");
        a.CloseADR();
    }
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    const std::string before = adrBytes();
    int held[2];
    ASSERT_EQ(pipe(held), 0);
    pid_t mover = fork();
    ASSERT_GE(mover, 0);
    if (mover == 0) {
        int code = 0;
        try {
            files::FileHandle h(dir + "STAMM___.ADR", files::Access::ReadWrite, files::Disposition::OpenExisting,
                                files::Share::DenyNone);
            auto lock = files::RangeLock::acquire(h, 0, 0, files::LockKind::Exclusive, std::chrono::seconds(1));
            if (write(held[1], "H", 1) != 1)
                code = 2;
            usleep(300 * 1000);
        } catch (...) {
            code = 3;
        }
        _exit(code);
    }
    char c = 0;
    ASSERT_EQ(read(held[0], &c, 1), 1);
    address::ADRV3Cls a;
    EXPECT_TRUE(a.OpenADR(100));
    EXPECT_FALSE(a.FileReadOnly());
    std::string m = "ALPHA";
    EXPECT_EQ(a.SucheADR(m, 0), 3);
    a.CloseADR();
    int status = 0;
    waitpid(mover, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(adrBytes(), before);
    close(held[0]);
    close(held[1]);
}

TEST_F(AdressTest, TwoProcessesInsertingAtOnceLoseNothing)
{
    {
        auto& a = open();
        a.CloseADR();
    }
    files::Close();
    for (auto& k : core::DBKanal)
        k = core::DBKanalEintrag();
    // Both open the store first, then insert at once (a pipe is the start
    // signal). A child never returns into the test program: any error ends
    // it with its own exit code.
    int start[2], opened[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(opened), 0);
    auto insert = [&](char prefix) {
        int code = 0;
        try {
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                _exit(3);
            if (write(opened[1], "O", 1) != 1)
                _exit(7);
            char go = 0;
            if (read(start[0], &go, 1) != 1)
                _exit(6);
            for (int i = 0; i < 40 && code == 0; ++i) {
                std::string m = std::string(1, prefix) + std::to_string(100 + i);
                if (a.NewADR(m) <= 0)
                    code = 4;
            }
            a.CloseADR();
        } catch (const std::exception& e) {
            adrtest::writeFile(dir + "kind-" + prefix + ".err", e.what());
            code = 5;
        }
        _exit(code);
    };
    pid_t p1 = fork();
    if (p1 == 0)
        insert('K');
    pid_t p2 = fork();
    if (p2 == 0)
        insert('B');
    char o[2];
    ASSERT_EQ(read(opened[0], o, 1), 1);
    ASSERT_EQ(read(opened[0], o + 1, 1), 1);
    ASSERT_EQ(write(start[1], "GG", 2), 2);
    close(opened[0]);
    close(opened[1]);
    close(start[0]);
    close(start[1]);
    int s1 = 0, s2 = 0;
    waitpid(p1, &s1, 0);
    waitpid(p2, &s2, 0);
    ASSERT_TRUE(WIFEXITED(s1) && WEXITSTATUS(s1) == 0) << WEXITSTATUS(s1) << adrtest::readFile(dir + "kind-K.err");
    ASSERT_TRUE(WIFEXITED(s2) && WEXITSTATUS(s2) == 0) << WEXITSTATUS(s2) << adrtest::readFile(dir + "kind-B.err");
    auto& a = open();
    EXPECT_EQ(a.Ind(), 2 + 80);
    for (char p : {'K', 'B'})
        for (int i = 0; i < 40; ++i) {
            std::string m = std::string(1, p) + std::to_string(100 + i);
            EXPECT_GT(a.SucheADR(m, 0), 0) << m;
        }
}

// Two processes add 200 addresses each (keys that interleave, so every
// insert moves the other's records) and change each one again right after
// the next is added: every confirmed address stands in the file once, with
// its own name, note and contact person. Waits for the children with a
// bound, never with a pause.
TEST_F(AdressTest, TwoProcessesAddingAndChangingAtOnceKeepEveryAddressOnceWithItsOwnChains)
{
    {
        auto& a = open();
        a.CloseADR();
    }
    dateienSchliessen();
    constexpr int kAnzahl = 200;
    auto schlüssel = [](char prefix, int i) {
        char m[8];
        std::snprintf(m, sizeof m, "%03d%c", (i * 37) % kAnzahl, prefix);
        return std::string(m);
    };
    int start[2], opened[2], done[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(done), 0);
    auto kind = [&](char prefix) {
        int code = 0;
        std::string bestätigt;
        try {
            close(done[0]);
            address::ADRV3Cls a;
            if (!a.OpenADR(100))
                _exit(3);
            if (write(opened[1], "O", 1) != 1)
                _exit(7);
            char go = 0;
            if (read(start[0], &go, 1) != 1)
                _exit(6);
            auto ändern = [&](const std::string& m) {
                // A number found names the address only until the other
                // process inserts: read until the record read is this one.
                for (int versuch = 0;; ++versuch) {
                    std::string k = m;
                    std::int32_t n = a.SucheADR(k, 0);
                    if (n <= 0)
                        return false;
                    a.GetADR(n);
                    if (a.Nr() == m)
                        break;
                    if (versuch > 1000)
                        return false;
                }
                a.setNam2("geändert " + m);
                (void)a.AnmTxt();  // the note's blocks, to be written over
                a.setAnmTxt("Notiz " + m + " geändert");
                a.PutADR();
                return true;
            };
            for (int i = 0; i < kAnzahl && code == 0; ++i) {
                const std::string m = schlüssel(prefix, i);
                a.InitialisiereADRType();
                a.setNr(m);
                a.setNam1("Name " + m);
                a.DimAnmTxtPtr();
                a.setAnmTxt("Notiz " + m);
                a.DimAnspPers();
                a.setApNam2(1, "Person " + m);
                a.PutAnspPers();
                std::string k = m;
                if (a.NewADR(k) <= 0) {
                    code = 4;
                    break;
                }
                a.PutADR();
                bestätigt += m + "\n";
                if (i > 0 && !ändern(schlüssel(prefix, i - 1)))
                    code = 8;
            }
            a.CloseADR();
        } catch (const std::exception& e) {
            adrtest::writeFile(dir + "kind-" + prefix + ".err", e.what());
            code = 5;
        }
        adrtest::writeFile(dir + "kind-" + prefix + ".ok", bestätigt);
        _exit(code);
    };
    pid_t p1 = fork();
    if (p1 == 0)
        kind('K');
    pid_t p2 = fork();
    if (p2 == 0)
        kind('B');
    close(done[1]);
    char o[2];
    ASSERT_EQ(read(opened[0], o, 1), 1);
    ASSERT_EQ(read(opened[0], o + 1, 1), 1);
    ASSERT_EQ(write(start[1], "GG", 2), 2);
    // Both children have ended when the last copy of the pipe's write end
    // closes: bounded by two minutes.
    pollfd ende{done[0], POLLIN, 0};
    ASSERT_EQ(poll(&ende, 1, 120000), 1) << "the children did not end";
    close(done[0]);
    close(opened[0]);
    close(opened[1]);
    close(start[0]);
    close(start[1]);
    int s1 = 0, s2 = 0;
    waitpid(p1, &s1, 0);
    waitpid(p2, &s2, 0);
    EXPECT_TRUE(WIFEXITED(s1) && WEXITSTATUS(s1) == 0) << WEXITSTATUS(s1) << adrtest::readFile(dir + "kind-K.err");
    EXPECT_TRUE(WIFEXITED(s2) && WEXITSTATUS(s2) == 0) << WEXITSTATUS(s2) << adrtest::readFile(dir + "kind-B.err");

    // Match codes of the file's records, read from the bytes (10 at offset 0).
    const std::string bytes = adrBytes();
    std::map<std::string, int> vorkommen;
    for (std::size_t r = 2; (r + 1) * 896 <= bytes.size(); ++r)
        ++vorkommen[base::RTrim(bytes.substr(r * 896, 10))];
    auto& a = open();
    for (char p : {'K', 'B'}) {
        const std::string liste = adrtest::readFile(dir + "kind-" + std::string(1, p) + ".ok");
        std::size_t anzahl = 0;
        for (std::size_t von = 0, bis; (bis = liste.find('\n', von)) != std::string::npos; von = bis + 1) {
            const std::string m = liste.substr(von, bis - von);
            SCOPED_TRACE(m);
            ++anzahl;
            EXPECT_EQ(vorkommen[m], 1);
            std::string k = m;
            std::int32_t n = a.SucheADR(k, 0);
            ASSERT_GT(n, 0);
            a.GetADR(n);
            EXPECT_EQ(a.Nam1(), "Name " + m);
            const bool geändert = m != schlüssel(p, kAnzahl - 1);  // the last one is never changed
            EXPECT_EQ(a.Nam2(), geändert ? "geändert " + m : "");
            EXPECT_EQ(a.AnmTxt(), "Notiz " + m + (geändert ? " geändert" : ""));
            std::int16_t personen = 0;
            a.GetAnspPers(personen);
            ASSERT_EQ(personen, 1);
            EXPECT_EQ(a.apNam2(1), "Person " + m);
        }
        EXPECT_EQ(anzahl, std::size_t(kAnzahl));
    }
    EXPECT_EQ(a.Ind(), 2 + 2 * kAnzahl);
}

namespace {

// The engine's error dialogs, recorded and answered with cancel.
struct Schadensberichte : core::EngineDialogs {
    std::vector<core::EngineErrorReport> berichte;
    int16_t errorDialog(const core::EngineErrorReport& r) override
    {
        berichte.push_back(r);
        return core::ErrAntwAbbrechen;
    }
    int16_t myMsgBox(int32_t, int32_t, int16_t, const std::vector<std::string>&) override { return 1; }
    int16_t msgBox(const std::string&, int16_t, const std::string&) override { return 1; }
    std::string resS(int32_t) override { return {}; }
};

// The one report that dialoge holds: the engine's damage error (63)
// naming the master file in dir.
void erwarteSchadenAmStamm(const Schadensberichte& dialoge, const std::string& dir)
{
    ASSERT_EQ(dialoge.berichte.size(), 1u);
    EXPECT_EQ(dialoge.berichte[0].errorNumber, 63);
    EXPECT_NE(dialoge.berichte[0].ErrInProc.find(dir + "STAMM___.ADR"), std::string::npos)
        << dialoge.berichte[0].ErrInProc;
}

} // namespace

// Master files laid out by hand: a header that counts records the file
// does not hold (whole or in part) and one before the first data record
// are refused with the engine's damage message (63, the file named), and
// the file stays as it was; a sound file opens.
TEST_F(AdressTest, ACutOrContradictingMasterFileIsReportedAsDamageNamingIt)
{
    adr.reset();
    dateienSchliessen();
    const std::string leer(896, '\0');
    std::string satz = adrtest::pad("MEIER", 10);
    satz.resize(896, ' ');
    struct Fall {
        const char* was;
        std::string bytes;
        bool schaden;
    };
    const Fall fälle[] = {
        {"sound, one address", adrtest::kopf(3, 3, 896) + leer + satz, false},
        {"header counts five, file holds three", adrtest::kopf(5, 3, 896) + leer + satz, true},
        {"cut inside the last record", adrtest::kopf(4, 3, 896) + leer + satz + satz.substr(0, 300), true},
        {"last record before the first data record", adrtest::kopf(1, 3, 896) + leer, true},
    };
    Schadensberichte dialoge;
    core::setEngineDialogs(&dialoge);
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        dialoge.berichte.clear();
        adrtest::writeFile(dir + "STAMM___.ADR", f.bytes);
        address::ADRV3Cls a;
        EXPECT_EQ(a.OpenADR(100), !f.schaden);
        a.CloseADR();
        if (f.schaden) {
            erwarteSchadenAmStamm(dialoge, dir);
            EXPECT_EQ(adrBytes(), f.bytes);
        } else {
            EXPECT_TRUE(dialoge.berichte.empty());
        }
    }
    core::setEngineDialogs(nullptr);
}

// A master file cut inside its 1,792-byte header block: empty, it opens as
// an empty store; cut anywhere else, it is reported as damage naming the
// file and left byte for byte, never given a new header.
TEST_F(AdressTest, AMasterFileCutInsideItsHeaderBlockIsReportedAndLeftAsItIs)
{
    open();
    add("MEIER", "Meier Bau");
    add("HUBER", "Huber");
    adr->CloseADR();
    adr.reset();
    dateienSchliessen();
    const std::string ganz = adrBytes();
    ASSERT_EQ(ganz.size(), std::size_t(4 * 896));
    Schadensberichte dialoge;
    core::setEngineDialogs(&dialoge);
    for (std::size_t schnitt : {std::size_t(0), std::size_t(100), std::size_t(896), std::size_t(1791)}) {
        SCOPED_TRACE(schnitt);
        dialoge.berichte.clear();
        const std::string rest = ganz.substr(0, schnitt);
        adrtest::writeFile(dir + "STAMM___.ADR", rest);
        address::ADRV3Cls a;
        const bool offen = a.OpenADR(100);
        const std::int32_t ind = a.Ind();
        a.CloseADR();
        dateienSchliessen();
        if (schnitt == 0) {
            EXPECT_TRUE(offen);
            EXPECT_TRUE(dialoge.berichte.empty());
            EXPECT_EQ(ind, 2);
            EXPECT_EQ(adrtest::i32(adrBytes(), 0), 2);
            EXPECT_EQ(adrBytes().size(), std::size_t(1792));
            continue;
        }
        EXPECT_FALSE(offen);
        erwarteSchadenAmStamm(dialoge, dir);
        EXPECT_EQ(adrBytes(), rest);
    }
    core::setEngineDialogs(nullptr);
}

// A master file emptied, blanked or missing beside a block file that holds
// chains (its header counts blocks in use) lost its addresses: it is reported as
// damage naming it and left byte for byte, as is one cut after its first
// byte; beside an empty block file an empty or blank master is a creation
// cut short and opens as an empty store. The block file is never touched.
TEST_F(AdressTest, AnEmptiedOrBlankMasterBesideABlockFileWithChainsIsReportedAndLeftAsItIs)
{
    adr.reset();
    dateienSchliessen();
    // Block files laid out by hand, 384-byte blocks from block 2 on.
    std::string ketten = adrtest::kopf(3, 2, 384);
    ketten += std::string(384, 'k') + std::string(384, 'l');
    const std::string leereKetten = adrtest::kopf(1, 2, 384);
    struct Fall {
        const char* was;
        std::string stamm, adf;
        bool schaden;
    };
    const Fall fälle[] = {
        {"0 bytes, chains", "", ketten, true},
        {"NUL bytes only, chains", std::string(1000, '\0'), ketten, true},
        {"NUL bytes over the header block, chains", std::string(3 * 896, '\0'), ketten, true},
        {"cut at 1 byte, chains", std::string(1, '\x04'), ketten, true},
        {"0 bytes, no block file", "", "", false},
        {"0 bytes, block file without chains", "", leereKetten, false},
        {"NUL bytes only, block file without chains", std::string(1000, '\0'), leereKetten, false},
        {"cut at 1 byte, block file without chains", std::string(1, '\x04'), leereKetten, true},
        {"missing, chains", "-", ketten, true},
        {"missing, block file without chains", "-", leereKetten, false},
    };
    Schadensberichte dialoge;
    core::setEngineDialogs(&dialoge);
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.was);
        dialoge.berichte.clear();
        const bool fehlt = f.stamm == "-";
        std::filesystem::remove(dir + "STAMM___.ADR");
        if (!fehlt)
            adrtest::writeFile(dir + "STAMM___.ADR", f.stamm);
        std::filesystem::remove(dir + "STAMM___.ADF");
        if (!f.adf.empty())
            adrtest::writeFile(dir + "STAMM___.ADF", f.adf);
        address::ADRV3Cls a;
        const bool offen = a.OpenADR(100);
        const std::int32_t ind = a.Ind();
        a.CloseADR();
        dateienSchliessen();
        if (!f.adf.empty()) {
            EXPECT_EQ(adfBytes(), f.adf);
        }
        if (f.schaden) {
            EXPECT_FALSE(offen);
            erwarteSchadenAmStamm(dialoge, dir);
            if (fehlt) {
                EXPECT_FALSE(std::filesystem::exists(dir + "STAMM___.ADR"));  // nothing written
            } else {
                EXPECT_EQ(adrBytes(), f.stamm);
            }
        } else {
            EXPECT_TRUE(offen);
            EXPECT_TRUE(dialoge.berichte.empty());
            EXPECT_EQ(ind, 2);
            EXPECT_EQ(adrBytes().size(), std::size_t(1792));
            EXPECT_EQ(adrtest::i32(adrBytes(), 0), 2);
        }
    }
    core::setEngineDialogs(nullptr);
}

// A soft lock names its holder beside the master file. Held by a live
// process of this computer (another user's), it stays, without a question;
// once that process is killed, the lock is taken over at once. A holder on
// another computer cannot be told: the user is asked, naming who and since
// when; a No keeps the lock and is not asked again, a Yes takes it over.
TEST_F(AdressTest, ASoftLockOfAKilledHolderIsTakenOverAndOneOfAnotherComputerAfterAQuestion)
{
    open();
    add("AAA", "Alt");
    add("BBB", "Alt");
    adr->CloseADR();
    adr.reset();
    const pid_t halter = sperrendeStation("AAA", "ANNA");
    ASSERT_GT(halter, 0);
    EXPECT_EQ(record(3).substr(739, 6), "ANNA  ");
    const std::string vermerk = adrtest::readFile(dir + "STAMM___.ADR.414141.lock~");
    EXPECT_NE(vermerk.find("Benutzer=ANNA\n"), std::string::npos) << vermerk;
    EXPECT_NE(vermerk.find("\nProzess=" + std::to_string(halter) + "\n"), std::string::npos) << vermerk;

    auto& a = open();
    std::string m = "AAA";
    std::int32_t n = a.SucheADR(m, 0);
    a.GetADR(n);
    EXPECT_FALSE(a.FremdeSperreÜbernehmen(n, "TESTER"));  // it runs: no question
    EXPECT_EQ(a.LockFlg(), "ANNA");
    töten(halter);
    a.GetADR(n);
    EXPECT_TRUE(a.FremdeSperreÜbernehmen(n, "TESTER"));
    EXPECT_EQ(a.LockFlg(), "TESTER");
    EXPECT_EQ(record(3).substr(739, 6), "TESTER");
    EXPECT_NE(adrtest::readFile(dir + "STAMM___.ADR.414141.lock~").find("\nProzess=" + std::to_string(getpid()) + "\n"),
              std::string::npos);
    a.UnLockADR();
    EXPECT_EQ(record(3).substr(739, 6), "      ");
    EXPECT_FALSE(std::filesystem::exists(dir + "STAMM___.ADR.414141.lock~"));

    // BBB, held on another computer (its note as that program wrote it).
    m = "BBB";
    n = a.SucheADR(m, 0);
    a.GetADR(n);
    a.setLockFlg("BERT");
    a.PutADR();
    adrtest::writeFile(dir + "STAMM___.ADR.424242.lock~",
                       "Benutzer=BERT\nAnmeldung=bert\nRechner=polier-pc\nProzess=4711\nStart=x:1\nSeit=16.12.2026 "
                       "07:45\n");
    ui.answerMsgBox(lang::vbNo, "Die Adresse BBB wird seit 16.12.2026 07:45 vom Benutzer BERT auf dem Rechner "
                                "polier-pc bearbeitet.");
    a.GetADR(n);
    EXPECT_FALSE(a.FremdeSperreÜbernehmen(n, "TESTER"));
    EXPECT_EQ(a.LockFlg(), "BERT");
    a.GetADR(n);
    EXPECT_FALSE(a.FremdeSperreÜbernehmen(n, "TESTER"));  // declined: not asked again
    EXPECT_EQ(record(4).substr(739, 6), "BERT  ");
    a.CloseADR();
    address::ADRV3Cls b;
    ASSERT_TRUE(b.OpenADR(100));
    b.GetADR(n);
    ui.answerMsgBox(lang::vbYes, "Adresse übernehmen?");
    EXPECT_TRUE(b.FremdeSperreÜbernehmen(n, "TESTER"));
    EXPECT_EQ(record(4).substr(739, 6), "TESTER");
    b.CloseADR();
}

TEST_F(AdressTest, CopyGivesFreshChainsAndNoOutlookIds)
{
    auto& a = open();
    add("QUELLE");
    a.DimAnmTxtPtr();
    a.setAnmTxt("Notiz der Quelle");
    std::string ids = "outlook-1";
    a.OutlookID(2, ids);
    a.DimAnspPers();
    a.setApNam1(1, "Eva");
    std::int32_t start = 0;
    std::string note = "Notiz zu Eva";
    a.apAnmTxt(1, start, note);
    note = "Notiz zu Eva";
    a.apAnmTxt(2, start, note);
    a.setApzAnm(1, start);
    a.PutAnspPers();
    a.PutADR();
    add("ZIEL");
    std::string q = "QUELLE", z = "ZIEL";
    const std::int32_t blocksBefore = lastBlock();
    const std::int32_t n = a.CopyADR(q, z);
    EXPECT_EQ(z, "ZIEL      ");
    std::int32_t nn = n;
    a.GetADR(nn);
    EXPECT_EQ(a.Nr(), "ZIEL");
    EXPECT_GT(a.zAnm(), blocksBefore);
    EXPECT_EQ(a.AnmTxt(), "Notiz der Quelle");
    std::string copyIds;
    a.OutlookID(1, copyIds);
    EXPECT_EQ(copyIds, "");
    EXPECT_EQ(i32(record(n), 773), 0);
    std::int16_t anz = 0;
    a.GetAnspPers(anz);
    ASSERT_EQ(anz, 1);
    std::int32_t cs = a.apzAnm(1);
    EXPECT_GT(cs, blocksBefore);
    std::string copyNote;
    a.apAnmTxt(1, cs, copyNote);
    EXPECT_EQ(copyNote, "Notiz zu Eva");
    // Changing the copy's note leaves the source's note.
    a.DimAnmTxtPtr();
    a.setAnmTxt("anders");
    a.PutADR();
    std::string qq = "QUELLE";
    std::int32_t qn = a.SucheADR(qq, 0);
    a.GetADR(qn);
    EXPECT_EQ(a.AnmTxt(), "Notiz der Quelle");
    // Every block the copy took is owned by the target.
    for (std::int32_t b = blocksBefore + 1; b <= lastBlock(); ++b)
        EXPECT_EQ(block(b).substr(11, 10), "ZIEL      ") << b;
}

TEST(FreieDruckVars, NineteenVariablesWithEmptyValuesReplaceWhatTheArrayHeld)
{
    std::vector<core::TEXTORA_VAR> vars(26);
    for (auto& v : vars)
        v.strValue = "alt";
    address::ADRV3Cls::InitFreieDruckVars(vars);
    ASSERT_EQ(vars.size(), 20u);  // indexes 1..19
    EXPECT_EQ(address::ADRV3Cls::AnzFreieDruckVars(), 19);
    const std::int16_t ids[] = {2000, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010, 2011,
                                2012, 2013, 2014, 2015, 2016, 2021, 2022, 2023, 2025};
    for (std::size_t i = 1; i <= 19; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vars[i].nId, ids[i - 1]);
        EXPECT_EQ(vars[i].nType, 16);
        EXPECT_EQ(vars[i].nAttribs, 0);
        EXPECT_EQ(vars[i].lValidDocTypes, 32);
        EXPECT_EQ(vars[i].strValue, "");
        EXPECT_EQ(vars[i].strVarName, "{" + vars[i].strDescription + "}");
    }
    EXPECT_EQ(vars[6].strVarName, "{Straße}");
    EXPECT_EQ(vars[19].strDescription, "Ländercode");
}
