// Sorted keys: search, keyed insert, record moves, the file sort; each
// judged by reading the file's bytes.
#include "EngineTestSupport.h"

#include "core/DBEngine_p.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/DB_Schreibsitzung.h"
#include "platform/base/CodePage.h"
#include "platform/base/testing/Kindprozess.h"
#include "core/DlgParameter.h"
#include "core/MainWindowLink.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

using enginetest::EngineTest;
using enginetest::kHeute;

class DB_SatzTest : public EngineTest {
protected:
    void TearDown() override
    {
        core::dbengine::sortFensterBytes = std::size_t(16) << 20;
        core::dbengine::sortMitIndex = true;
        core::dbengine::sortBudgetBytes = 0;
        core::dbengine::vorSortSpeicher = nullptr;
        EngineTest::TearDown();
    }
    // A .PSG with the given keys as records 21 on (256 bytes each).
    int16_t psg(const std::vector<std::string>& keys, int32_t& last)
    {
        std::vector<std::string> recs;
        for (const auto& k : keys)
            recs.push_back(pad(k, 10) + std::string(246, 'r'));
        writeFile(path("P.PSG"), makeFile(21, 256, recs));
        bool wo = false;
        return open("P.PSG", core::DBZugriffRandom, last, wo);
    }
    std::vector<std::string> keysIn(const std::string& name, int32_t F, int L, int width)
    {
        std::string b = readFile(path(name));
        int32_t last = i32(b, 0);
        std::vector<std::string> out;
        for (int32_t n = F; n <= last; ++n)
            out.push_back(b.substr(std::size_t(n - 1) * L, width));
        return out;
    }
};

TEST_F(DB_SatzTest, SeekFindsKeysAndInsertionPoints)
{
    int32_t last = 0;
    int16_t ch = psg({"10", "20", "30", "ab"}, last);
    ASSERT_EQ(last, 24);
    struct Case {
        std::string key;
        bool append;
        int32_t pos;
        bool found;
    } cases[] = {{"10", false, 21, true},   {"10 ", false, 21, true}, {"20", false, 22, true},
                 {"ab", false, 24, true},   {"AB", false, 24, false}, {"05", false, 21, false},
                 {"25", false, 23, false},  {"zz", false, 24, false}, {"zz", true, 25, false},
                 {"30", true, 23, true},    {"1", false, 21, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (c.append ? " append" : ""));
        std::string key = c.key;
        int32_t pos = 0;
        bool found = !c.found;
        core::DB_Seek(key, last, core::SatzartPSG, ch, pos, found, c.append);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(key, pad(c.key, 10));
    }
}

TEST_F(DB_SatzTest, SeekInEmptyPsgGivesFirstDataRecord)
{
    int32_t last = 0;
    int16_t ch = psg({}, last);
    EXPECT_EQ(last, 20);
    std::string key = "1";
    int32_t pos = 0;
    bool found = true;
    core::DB_Seek(key, last, core::SatzartPSG, ch, pos, found, false);
    EXPECT_EQ(pos, 21);
    EXPECT_FALSE(found);
}

TEST_F(DB_SatzTest, SeekOrdersByCodePointNotByByte)
{
    // "€" is byte 0x80 but U+20AC: it sorts after "ä" (0xE4, U+00E4).
    int32_t last = 0;
    int16_t ch = psg({"\xE4", "\x80"}, last);
    std::string key = "€";
    int32_t pos = 0;
    bool found = false;
    core::DB_Seek(key, last, core::SatzartPSG, ch, pos, found, false);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 22);
}

// The scan from the end for the last key below a key: keys compared by
// code point without their trailing blanks, a shorter prefix below the
// longer text, the range's bounds kept; inside a write session the
// session's bytes count.
TEST_F(DB_SatzTest, LetzterDarunterScansFromTheEndByCodePoint)
{
    // Records 21..27 of a .PSG (keys at 0, 10 wide), not in order.
    int32_t last = 0;
    const int16_t ch = psg({"50", "20", "\x80", "05", "\xFF", "20", "A"}, last);
    ASSERT_EQ(last, 27);
    struct Case {
        std::string key;  // ANSI, as compared
        int32_t von, bis, erwartet;
    } cases[] = {
        {"21", 21, 27, 26},          // the second "20", counted from the end
        {"20", 21, 27, 24},          // an equal key is not below
        {"0", 21, 27, 0},            // nothing below: "05" is above its prefix "0"
        {"05", 21, 27, 0},
        {"05        ", 21, 27, 24},  // "05" is a prefix of the padded key
        {"\xFF", 21, 27, 27},        // "A" below "ÿ"
        {"\x80", 21, 25, 25},        // "ÿ" (U+00FF) below "€" (U+20AC), though 0xFF > 0x80
        {"\xFF", 21, 23, 22},        // and "€" not below "ÿ"
        {"\xFF", 21, 25, 24},        // the range ends at 25
        {"\x80" "1", 23, 23, 23},     // one record: "€" a prefix of "€1"
        {"9", 25, 21, 0},            // an empty range
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(base::fromAnsi(c.key) + " " + std::to_string(c.von) + ".." + std::to_string(c.bis));
        EXPECT_EQ(core::DB_LetzterDarunter(ch, c.von, c.bis, 0, 10, c.key), c.erwartet);
    }
    {
        core::DB_Schreibsitzung sitzung(ch);
        core::DB_PutSatz(ch, 27, 256, pad("99", 10) + std::string(246, 'r'));
        EXPECT_EQ(core::DB_LetzterDarunter(ch, 21, 27, 0, 10, "A"), 27);
        sitzung.Verwerfen();
    }
    EXPECT_EQ(core::DB_LetzterDarunter(ch, 21, 27, 0, 10, "A"), 26);
    EXPECT_THROW(core::DB_LetzterDarunter(ch, 21, 27, 250, 10, "A"), base::RuntimeError);
}

TEST_F(DB_SatzTest, UnknownKindIsRefused)
{
    int32_t last = 0;
    int16_t ch = psg({"1"}, last);
    std::string key = "1";
    int32_t pos = 0;
    bool found = false;
    EXPECT_THROW(core::DB_Seek(key, last, 999, ch, pos, found, false), base::RuntimeError);
    bool done = true;
    EXPECT_THROW(core::DB_AddNew(path("P.PSG"), key, 6, ch, last, pos, done), base::RuntimeError);
}

TEST_F(DB_SatzTest, AddNewUpperCasesAndInsertsInOrder)
{
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("P.PSG", core::DBZugriffRandom, last, wo);
    const char* keys[] = {"m", "b", "zä", "a", "1.1.1", "12", "1.1"};
    for (const char* k : keys) {
        SCOPED_TRACE(k);
        std::string key = k;
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(path("P.PSG"), key, core::SatzartPSG, ch, last, pos, done);
        EXPECT_TRUE(done);
    }
    EXPECT_EQ(last, 27);
    std::vector<std::string> want = {pad("1.1", 10), pad("1.1.1", 10), pad("12", 10), pad("A", 10),
                                     pad("B", 10),   pad("M", 10),     pad("Z\xC4", 10)};
    EXPECT_EQ(keysIn("P.PSG", 21, 256, 10), want);
    std::string b = readFile(path("P.PSG"));
    EXPECT_EQ(b.size(), 27u * 256u);
    auto rec = [&](int n) { return b.substr(std::size_t(n - 1) * 256, 256); };
    // Kind by the number's length; change day today; initialiser's reserve.
    EXPECT_EQ(i16(rec(21), 10), 1);  // 1.1
    EXPECT_EQ(i16(rec(22), 10), 2);  // 1.1.1
    EXPECT_EQ(i16(rec(23), 10), 0);  // 12
    EXPECT_EQ(i32(rec(21), 119), kHeute);
    EXPECT_EQ(rec(21).substr(183), std::string(73, '\0'));
    EXPECT_EQ(rec(21).substr(123, 1), " ");
}

// An insert through the caller's channel, for each kind of channel: the
// record in the gap, the header counting it, the channel reading records
// afterwards as before; a read-only channel and one with a write session
// are left alone (false, the file as it was).
TEST_F(DB_SatzTest, InsertThroughAnOpenChannel)
{
    const std::vector<std::string> recs = {pad("A", 10) + std::string(246, 'a'), pad("C", 10) + std::string(246, 'c')};
    const std::string neu = pad("B", 10) + std::string(246, 'b');
    for (int16_t mode : {core::DBZugriffRandom, core::DBZugriffRandomSperre, core::DBZugriffBinaer}) {
        SCOPED_TRACE(mode);
        enginetest::closeAllChannels();
        writeFile(path("P.PSG"), makeFile(21, 256, recs));
        int32_t last = 0;
        bool wo = false;
        const int16_t ch = open("P.PSG", mode, last, wo);
        ASSERT_GT(ch, 0);
        ASSERT_TRUE(core::DB_InsertSatzAmKanal(ch, 22, neu));
        EXPECT_EQ(readFile(path("P.PSG")), makeFile(21, 256, {recs[0], neu, recs[1]}));
        EXPECT_EQ(core::DB_GetSatz(ch, 23, 256), recs[1]);
        EXPECT_FALSE(std::filesystem::exists(path("P.PSG.move~")));
    }
    enginetest::closeAllChannels();
    writeFile(path("P.PSG"), makeFile(21, 256, recs));
    const std::string vorher = readFile(path("P.PSG"));
    int32_t last = 0;
    bool wo = false;
    const int16_t lesen = open("P.PSG", core::DBZugriffRandomLesen, last, wo);
    EXPECT_FALSE(core::DB_InsertSatzAmKanal(lesen, 22, neu));
    enginetest::closeAllChannels();
    const int16_t ch = open("P.PSG", core::DBZugriffRandom, last, wo);
    {
        core::DB_Schreibsitzung sitzung(ch);
        EXPECT_FALSE(core::DB_InsertSatzAmKanal(ch, 22, neu));
    }
    EXPECT_EQ(readFile(path("P.PSG")), vorher);
    try {
        core::DB_InsertSatzAmKanal(49, 22, "");
        ADD_FAILURE() << "no error for a channel that is not open";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 52);
    }
}

TEST_F(DB_SatzTest, AddNewWorksOnAChannelThatLocksOtherWritersOut)
{
    // A window that holds the plan with access 103 inserts through that
    // very channel; afterwards the channel reads records as before.
    std::vector<std::string> recs = {pad("A", 10) + std::string(246, 'a'), pad("C", 10) + std::string(246, 'c')};
    writeFile(path("P.PSG"), makeFile(21, 256, recs));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("P.PSG", core::DBZugriffRandomSperre, last, wo);
    ASSERT_GT(ch, 0);
    std::string key = "b";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(path("P.PSG"), key, core::SatzartPSG, ch, last, pos, done);
    ASSERT_TRUE(done);
    EXPECT_EQ(pos, 22);
    EXPECT_EQ(last, 23);
    EXPECT_EQ(dialogs.errors.size(), 0u);
    EXPECT_EQ(keysIn("P.PSG", 21, 256, 10), (std::vector<std::string>{pad("A", 10), pad("B", 10), pad("C", 10)}));
    EXPECT_EQ(core::DB_GetSatz(ch, 23, 256), recs[1]);
    // The write lock still stands: an open of the file past the engine's
    // channels (as another process makes it) is refused.
    const int n = files::FreeFile();
    EXPECT_THROW(files::Open(path("P.PSG"), files::OpenMode::Binary, n, files::OpenAccess::ReadWrite,
                             files::OpenLock::Shared),
                 base::RuntimeError);
    if (files::isOpen(n))
        files::Close(n);
}

TEST_F(DB_SatzTest, AddNewOfExistingKeyShowsMessageAndWritesNothing)
{
    int32_t last = 0;
    int16_t ch = psg({"AB"}, last);
    std::string before = readFile(path("P.PSG"));
    std::string key = "ab";
    int32_t pos = 99;
    bool done = true;
    core::DB_AddNew(path("P.PSG"), key, core::SatzartPSG, ch, last, pos, done);
    EXPECT_FALSE(done);
    EXPECT_EQ(pos, 0);  // not the record that holds the key
    EXPECT_EQ(readFile(path("P.PSG")), before);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].title, 780);
    EXPECT_EQ(dialogs.myMsgs[0].text, 18990);
    EXPECT_EQ(dialogs.myMsgs[0].fields, std::vector<std::string>{pad("AB", 10)});
}

// Records added in one pass: each at its sorted place among the file's, in
// whatever order they come; a key the file holds, or one that comes twice,
// is not added and shows the engine's message. Windows of two records, so
// that the merge crosses window ends.
TEST_F(DB_SatzTest, AddingManyRecordsInOnePassPutsEachAtItsPlace)
{
    core::dbengine::sortFensterBytes = 512;
    struct Fall {
        const char* name;
        std::vector<std::string> alt, neu;
        std::vector<bool> hinein;
    } faelle[] = {
        {"into the middle, the front and the end",
         {"B10", "B20", "B30", "B40", "B50"},
         {"B35", "A00", "B99", "B15", "B36", "B11"},
         {true, true, true, true, true, true}},
        {"into an empty file", {}, {"K2", "K1", "K3"}, {true, true, true}},
        {"all behind the last", {"A1"}, {"Z2", "Z1"}, {true, true}},
        {"present and twice", {"B10", "B20"}, {"B20", "B15", "B15", "b20"}, {false, true, false, true}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        enginetest::closeAllChannels();
        dialogs.myMsgs.clear();
        int32_t last = 0;
        const int16_t ch = psg(f.alt, last);
        std::vector<std::string> saetze;
        for (const std::string& k : f.neu)
            saetze.push_back(pad(k, 10) + std::string(246, char('a' + saetze.size())));
        std::vector<bool> drin;
        core::DB_AddNewSortiert(path("P.PSG"), core::SatzartPSG, ch, saetze, drin, last);
        EXPECT_EQ(drin, f.hinein);
        std::vector<std::string> soll;  // the file's keys and every added record's, sorted
        for (const std::string& k : f.alt)
            soll.push_back(pad(k, 10) + std::string(246, 'r'));
        std::size_t fehlend = 0;
        for (std::size_t i = 0; i < saetze.size(); ++i)
            if (f.hinein[i])
                soll.push_back(saetze[i]);
            else
                ++fehlend;
        std::sort(soll.begin(), soll.end());
        EXPECT_EQ(last, 20 + int32_t(soll.size()));
        const std::string b = readFile(path("P.PSG"));
        EXPECT_EQ(i32(b, 0), last);
        ASSERT_EQ(b.size(), std::size_t(last) * 256);
        std::vector<std::string> ist;
        for (int32_t r = 21; r <= last; ++r)
            ist.push_back(b.substr(std::size_t(r - 1) * 256, 256));
        EXPECT_EQ(ist, soll);
        EXPECT_EQ(dialogs.myMsgs.size(), fehlend);
        for (const auto& m : dialogs.myMsgs)
            EXPECT_EQ(m.text, 18990);
        EXPECT_FALSE(std::filesystem::exists(path("P.PSG.sort~")));
        // Searches find every key at its place afterwards.
        for (std::size_t i = 0; i < soll.size(); ++i) {
            std::string key = soll[i].substr(0, 10);
            int32_t pos = 0;
            bool found = false;
            core::DB_Seek(key, last, core::SatzartPSG, ch, pos, found, false);
            EXPECT_TRUE(found);
            EXPECT_EQ(pos, 21 + int32_t(i));
        }
    }
}

// A child adds records in one pass and dies before its n-th write, for
// every n until the add gets through: once the next DB_Open has dealt with
// what it left, the file holds the old records alone or the old and all new
// ones, each once and in order, and its header counts exactly those. Each
// child is waited for with a bound.
TEST_F(DB_SatzTest, AnAddOfManyKilledBeforeAnyWriteLeavesEveryRecordOnceAfterTheNextOpen)
{
    std::vector<std::string> alt, neu;
    for (int i = 0; i < 40; ++i)
        alt.push_back(pad("K" + std::to_string(1000 + 10 * i), 10) + std::string(246, 'r'));
    for (int i : {17, 3, 399, 251, 5, 101, 1, 223})
        neu.push_back(pad("K" + std::to_string(1000 + i), 10) + std::string(246, 'n'));
    std::vector<std::string> alle = alt;
    alle.insert(alle.end(), neu.begin(), neu.end());
    std::sort(alle.begin(), alle.end());
    bool durch = false;
    for (int n = 1; n < 200 && !durch; ++n) {
        SCOPED_TRACE("killed before write " + std::to_string(n));
        enginetest::closeAllChannels();
        std::filesystem::remove(path("P.PSG.sort~"));
        writeFile(path("P.PSG"), makeFile(21, 256, alt));
        const int status = base::test::imKindprozess([&] {
            core::dbengine::sortFensterBytes = 2048;  // several windows each way
            int32_t last = 0;
            bool wo = false;
            const int16_t ch = open("P.PSG", core::DBZugriffRandom, last, wo);
            int schreibt = 0;
            core::dbengine::vorDemSchreiben = [&] {
                if (++schreibt == n)
                    _exit(3);
            };
            std::vector<bool> drin;
            core::DB_AddNewSortiert(path("P.PSG"), core::SatzartPSG, ch, neu, drin, last);
            return std::count(drin.begin(), drin.end(), true) == std::ptrdiff_t(neu.size()) ? 0 : 4;
        });
        ASSERT_TRUE(status == 0 || status == 3) << status;
        durch = status == 0;

        int32_t last = 0;
        bool wo = false;
        const int16_t ch = open("P.PSG", core::DBZugriffRandom, last, wo);
        ASSERT_GT(ch, 0);
        EXPECT_FALSE(std::filesystem::exists(path("P.PSG.sort~")));
        const std::string b = readFile(path("P.PSG"));
        ASSERT_EQ(i32(b, 0), last);
        ASSERT_GE(b.size(), std::size_t(last) * 256);
        std::vector<std::string> ist;
        for (int32_t r = 21; r <= last; ++r)
            ist.push_back(b.substr(std::size_t(r - 1) * 256, 256));
        if (ist.size() == alt.size()) {
            EXPECT_FALSE(durch);
            EXPECT_EQ(ist, alt);
        } else {
            EXPECT_EQ(ist, alle);
        }
    }
    EXPECT_TRUE(durch);
}

TEST_F(DB_SatzTest, AddNewKind90ShowsCodeWithoutLetter)
{
    writeFile(path("S.PST"), makeFile(2, 128, {"A" + pad("XYZ", 10)}));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("S.PST", core::DBZugriffRandom, last, wo);
    std::string key = "Axyz";
    int32_t pos = 0;
    bool done = true;
    core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
    EXPECT_FALSE(done);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].fields[0], pad("XYZ", 10));

    key = "B12";
    core::DB_AddNew(path("S.PST"), key, core::SatzartPST, ch, last, pos, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(pos, 3);
    std::string rec = readFile(path("S.PST")).substr(2 * 128, 128);
    EXPECT_EQ(rec.substr(0, 11), "B" + pad("12", 10));
    EXPECT_EQ(rec.substr(11, 40), std::string(40, ' '));
    EXPECT_EQ(rec.substr(51), std::string(77, '\0'));
}

TEST_F(DB_SatzTest, AddNewResourceAndAddressRecords)
{
    struct Case {
        const char* file;
        int16_t kind;
        char letter;
    } cases[] = {{"R.BML", 1, 'L'}, {"R.BMM", 2, 'M'}, {"R.BMG", 3, 'G'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open(c.file, core::DBZugriffRandom, last, wo);
        std::string key = "r1";
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(path(c.file), key, c.kind, ch, last, pos, done);
        ASSERT_TRUE(done);
        std::string rec = readFile(path(c.file)).substr(220, 220);
        EXPECT_EQ(rec[0], c.letter);
        EXPECT_EQ(rec.substr(1, 14), pad("R1", 14));
        EXPECT_EQ(i16(rec, 61), kHeute);
        EXPECT_EQ(rec.substr(63, 6), "TESTER");
        EXPECT_EQ(i16(rec, 109), -1);
    }
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("STAMM___.ADR", core::DBZugriffRandom, last, wo);
    std::string key = "mueller";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(path("STAMM___.ADR"), key, core::SatzartADR, ch, last, pos, done);
    EXPECT_EQ(pos, 3);
    std::string rec = readFile(path("STAMM___.ADR")).substr(2 * 896, 896);
    EXPECT_EQ(rec.substr(0, 10), "MUELLER   ");
    EXPECT_EQ(rec.substr(785), std::string(111, '\0'));
}

TEST_F(DB_SatzTest, AddNewOfTheOtherKindsWritesTheirFields)
{
    struct Case {
        const char* file;
        int16_t kind;
        int L;
        int32_t firstPos;
        std::size_t keyOffset, keyWidth;
        int dayOffset;  // i32 day of creation, -1 none
        std::size_t nulFrom;
    } cases[] = {
        {"a.PAV", 10, 128, 11, 1, 8, 67, 121},     {"b.ABB", 20, 512, 11, 0, 16, 16, 402},
        {"c.ABB", 40, 512, 11, 0, 6, 6, 472},      {"d.BPH", 60, 768, 11, 0, 15, 232, 694},
        {"e.PAV", 70, 128, 11, 0, 14, -1, 127},    {"f.PST", 111, 128, 2, 0, 10, 40, 68},
        {"g.PGW", 130, 512, 2, 0, 8, -1, 449},     {"h.RGT", 180, 1024, 21, 0, 4, -1, 844},
        {"i.BPH", 190, 768, 11, 0, 6, -1, 532},    {"j.PBU", 200, 256, 11, 0, 16, -1, 162},
        {"k.PGW", 160, 512, 2, 0, 10, -1, 284},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open(c.file, core::DBZugriffRandom, last, wo);
        std::string key = "k9";
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(path(c.file), key, c.kind, ch, last, pos, done);
        ASSERT_TRUE(done);
        EXPECT_EQ(pos, c.firstPos);
        std::string rec = readFile(path(c.file)).substr(std::size_t(pos - 1) * c.L, c.L);
        EXPECT_EQ(rec.substr(c.keyOffset, c.keyWidth), pad("K9", c.keyWidth));
        if (c.dayOffset >= 0) {
            EXPECT_EQ(i32(rec, std::size_t(c.dayOffset)), kHeute);
        }
        EXPECT_EQ(rec.substr(c.nulFrom), std::string(std::size_t(c.L) - c.nulFrom, '\0'));
        if (c.kind == 10) {
            EXPECT_EQ(rec[0], 'V');
            EXPECT_EQ(rec.substr(71, 6), "TESTER");
        }
        if (c.kind == 111) {
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(i16(rec, 44 + 2 * std::size_t(i)), i < 7 ? -1 : 0);
        }
        if (c.kind == 190) {
            EXPECT_EQ(rec.substr(6, 6), std::string(6, '\0'));  // left as the zeroed buffer had it
        }
    }
    // Kind 210 places the record and leaves the writing to the caller.
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("Personalstamm.PPS", core::DBZugriffRandom, last, wo);
    std::string key = "p1";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(path("Personalstamm.PPS"), key, 210, ch, last, pos, done);
    EXPECT_TRUE(done);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(last, 2);
    std::string b = readFile(path("Personalstamm.PPS"));
    EXPECT_EQ(i32(b, 0), 2);
    // Header updated, no record written: the file only reaches the new
    // record's end with zero bytes, so that the header never counts past it.
    EXPECT_EQ(b.substr(192), std::string(192, '\0'));
}

TEST_F(DB_SatzTest, Kind52ComposesKeyFromDialogParameters)
{
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("STAMM___.ADB", core::DBZugriffRandom, last, wo);
    core::DlgParameter(1) = base::Variant("Teil zwei");
    core::DlgParameter(2) = base::Variant("drei");
    std::string key = "k1";
    int32_t pos = 0;
    bool done = false;
    core::DB_AddNew(path("STAMM___.ADB"), key, core::SatzartADB, ch, last, pos, done);
    ASSERT_TRUE(done);
    EXPECT_EQ(key, pad("K1Teil zweidrei", 68));
    std::string rec = readFile(path("STAMM___.ADB")).substr(256, 256);
    EXPECT_EQ(rec.substr(0, 10), pad("K1Teil zwe", 10));
    EXPECT_EQ(rec.substr(10), std::string(246, '\0'));
    core::DlgParameter.reset();
}

TEST_F(DB_SatzTest, InsertMovesInChunksFromTheEnd)
{
    // 40000 bytes to move: chunks 16384, 16384 and 7232.
    std::vector<std::string> recs;
    for (int i = 0; i < 40000 / 250; ++i)
        recs.push_back(std::string(250, char('a' + i % 26)));
    writeFile(path("M.PST"), makeFile(2, 250, recs));
    std::string before = readFile(path("M.PST"));
    std::vector<int64_t> chunks;
    core::dbengine::moveChunkObserver = [&](int64_t n) { chunks.push_back(n); };
    core::DB_InsertSatz(path("M.PST"), 2, 250);
    core::dbengine::moveChunkObserver = nullptr;
    EXPECT_EQ(chunks, (std::vector<int64_t>{16384, 16384, 7232}));
    std::string after = readFile(path("M.PST"));
    EXPECT_EQ(i32(after, 0), 162);
    EXPECT_EQ(after.substr(500), before.substr(250));   // moved up by one record
    EXPECT_EQ(after.substr(250, 250), before.substr(250, 250));  // the gap keeps its old bytes
}

TEST_F(DB_SatzTest, InsertAtOrBeyondEndAndSmallMoves)
{
    struct Case {
        int records;
        int32_t at;
        std::vector<int64_t> chunks;
        int32_t last;
    } cases[] = {{3, 5, {}, 5}, {3, 4, {128}, 5}, {3, 3, {256}, 5}, {128, 2, {16384}, 130},
                 {129, 2, {16384, 128}, 131}, {130, 3, {16384, 128}, 132}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.records) + " at " + std::to_string(c.at));
        writeFile(path("I.PST"), makeFile(2, 128, std::vector<std::string>(std::size_t(c.records), "x")));
        std::vector<int64_t> chunks;
        core::dbengine::moveChunkObserver = [&](int64_t n) { chunks.push_back(n); };
        core::DB_InsertSatz(path("I.PST"), c.at, 128);
        core::dbengine::moveChunkObserver = nullptr;
        EXPECT_EQ(chunks, c.chunks);
        EXPECT_EQ(i32(readFile(path("I.PST")), 0), c.last);
    }
    // Moved as one piece up to 16385 bytes, in 16384-byte chunks beyond.
    for (int32_t bytes : {16385, 16386}) {
        SCOPED_TRACE(bytes);
        std::string raw = makeFile(2, 64, {});
        raw.replace(0, 4, le32(bytes + 1));
        raw.resize(20000, 'm');
        writeFile(path("B.PRR"), raw);
        std::vector<int64_t> chunks;
        core::dbengine::moveChunkObserver = [&](int64_t n) { chunks.push_back(n); };
        core::DB_InsertSatz(path("B.PRR"), 2, 1);
        core::dbengine::moveChunkObserver = nullptr;
        EXPECT_EQ(chunks, (bytes == 16385 ? std::vector<int64_t>{16385} : std::vector<int64_t>{16384, 2}));
    }
}

// An insert carrying its record whose n-th write fails (a full disk) while
// the caller holds the file open: the move is finished from its journal at
// once, so the file is whole without waiting for the next DB_Open, which the
// open channel would keep from finishing it: every record once and in
// order, the new one complete at its place or, when nothing had moved, absent.
TEST_F(DB_SatzTest, InsertWithRecordFailingAtAnyWriteIsFinishedAtOnce)
{
    std::vector<std::string> alt;
    for (int i = 0; i < 300; ++i)
        alt.push_back(pad("R" + std::to_string(1000 + i), 128));
    const std::string neu = pad("NEU", 128);
    int fehlgeschlagen = 0;
    for (int n = 1; n < 100; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        enginetest::closeAllChannels();
        std::filesystem::remove(path("W.PST.move~"));
        writeFile(path("W.PST"), makeFile(2, 128, alt));
        int32_t last = 0;
        bool wasOpen = false;
        const int16_t ch = open("W.PST", 100, last, wasOpen);
        ASSERT_GT(ch, 0);
        int zaehler = 0;
        core::dbengine::vorDemSchreiben = [&] {
            if (++zaehler == n)
                throw base::RuntimeError(61, {}, "Testplatte voll");
        };
        bool fehler = false;
        try {
            core::DB_InsertSatz(path("W.PST"), 5, 128, neu);
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 61);
            fehler = true;
        }
        core::dbengine::vorDemSchreiben = nullptr;
        const std::string f = readFile(path("W.PST"));
        const int32_t letzter = i32(f, 0);
        ASSERT_TRUE(letzter == 301 || letzter == 302) << letzter;
        EXPECT_EQ(f.size(), std::size_t(letzter) * 128);
        EXPECT_FALSE(std::filesystem::exists(path("W.PST.move~")));
        std::vector<std::string> gelesen;
        for (int32_t r = 2; r <= letzter; ++r)
            gelesen.push_back(f.substr(std::size_t(r - 1) * 128, 128));
        if (letzter == 302) {
            EXPECT_EQ(gelesen[3], neu);
            gelesen.erase(gelesen.begin() + 3);
        }
        EXPECT_EQ(gelesen, alt);
        if (!fehler)
            break;
        ++fehlgeschlagen;
    }
    EXPECT_GT(fehlgeschlagen, 4);
}

TEST_F(DB_SatzTest, DeleteMovesDownInChunksAndCutsTheFile)
{
    std::vector<std::string> recs;
    for (int i = 0; i < 300; ++i)
        recs.push_back(std::to_string(i));
    writeFile(path("D.PST"), makeFile(2, 128, recs));
    std::vector<int64_t> chunks;
    core::dbengine::moveChunkObserver = [&](int64_t n) { chunks.push_back(n); };
    int32_t n = 2;
    core::DB_DeleteSatz(path("D.PST"), n);
    core::dbengine::moveChunkObserver = nullptr;
    EXPECT_EQ(chunks, (std::vector<int64_t>{-16000, -16000, -6272}));
    std::string b = readFile(path("D.PST"));
    EXPECT_EQ(b.size(), 300u * 128u);
    EXPECT_EQ(i32(b, 0), 300);
    EXPECT_EQ(b.substr(128, 1), "1");
    EXPECT_EQ(b.substr(299 * 128, 3), "299");

    // The last record: nothing moves, the file loses one record.
    n = 300;
    core::DB_DeleteSatz(path("D.PST"), n);
    b = readFile(path("D.PST"));
    EXPECT_EQ(b.size(), 299u * 128u);
    EXPECT_EQ(i32(b, 0), 299);
    // Beyond the last: only the cut, and the number comes back lowered.
    writeFile(path("D.PST"), b + std::string(3 * 128, 'q'));
    n = 500;
    core::DB_DeleteSatz(path("D.PST"), n);
    EXPECT_EQ(n, 299);
    EXPECT_EQ(readFile(path("D.PST")).size(), 299u * 128u);
}

struct Progress : core::MainWindowLink {
    std::vector<std::tuple<int16_t, int32_t, int32_t, std::string>> calls;
    void StatusBar_Handler(int16_t a, int32_t w1, int32_t w2, const std::string& k) override
    {
        calls.emplace_back(a, w1, w2, k);
    }
};

TEST_F(DB_SatzTest, ShellSortInMemoryBelowOneMebibyteOnDiskFromIt)
{
    struct Case {
        int64_t size;
        const char* comment;
    } cases[] = {{1048575, "T15860"}, {1048576, "T15860..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // Records of 1000 bytes with descending keys; the rest is a partial record.
        int32_t records = int32_t(c.size / 1000);
        std::string bytes;
        for (int32_t i = 0; i < records; ++i) {
            std::string r = pad(std::to_string(900000 - i), 1000);
            bytes += r;
        }
        bytes += std::string(std::size_t(c.size - bytes.size()), 'p');
        writeFile(path("S.TMP"), bytes);
        Progress p;
        core::setMainWindowLink(&p);
        int32_t first = 1, last = 2000000;
        core::DB_ShellSort(path("S.TMP"), 1000, first, last, 1, 6, 1, "");
        core::setMainWindowLink(nullptr);
        EXPECT_EQ(last, records);
        std::string after = readFile(path("S.TMP"));
        ASSERT_EQ(after.size(), bytes.size());
        for (int32_t i = 0; i < records; ++i)
            ASSERT_EQ(after.substr(std::size_t(i) * 1000, 6), std::to_string(900000 - records + 1 + i));
        EXPECT_EQ(after.substr(std::size_t(records) * 1000), bytes.substr(std::size_t(records) * 1000));
        ASSERT_FALSE(p.calls.empty());
        EXPECT_EQ(std::get<0>(p.calls.front()), 1);
        EXPECT_EQ(std::get<3>(p.calls.front()), c.comment);
        EXPECT_EQ(std::get<2>(p.calls.front()), 10);  // log2(1048) rounded
        EXPECT_EQ(std::get<0>(p.calls.back()), 3);
    }
}

TEST_F(DB_SatzTest, ShellSortTrimModesDirectionAndPartialRecord)
{
    struct Case {
        std::string trim;
        int16_t direction;
        std::vector<std::string> in, out;
    } cases[] = {
        {"B", 1, {"  7", "7  ", "  5"}, {"  5", "  7", "7  "}},
        {"", 1, {"  7", "7  ", "  5"}, {"  5", "  7", "7  "}},
        {"L", 1, {"7  ", "  6", "5  "}, {"5  ", "  6", "7  "}},
        {"", -1, {"a  ", "c  ", "b  "}, {"c  ", "b  ", "a  "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trim + std::to_string(c.direction));
        std::string bytes;
        for (const auto& s : c.in)
            bytes += s + "|";
        writeFile(path("T.TMP"), bytes + "z");  // a trailing partial record
        int32_t first = 0, last = 10;
        core::DB_ShellSort(path("T.TMP"), 4, first, last, 1, 3, c.direction, c.trim);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(last, 3);
        std::string want;
        for (const auto& s : c.out)
            want += s + "|";
        EXPECT_EQ(readFile(path("T.TMP")), want + "z");
    }
}

TEST_F(DB_SatzTest, ShellSortKeepsTrailingPartialRecordOutOfTheData)
{
    // 2.6 records: the partial one (key "0") must not be sorted in.
    writeFile(path("P.TMP"), std::string("9xx") + "8xx" + "0x");
    int32_t first = 1, last = 99;
    core::DB_ShellSort(path("P.TMP"), 3, first, last, 1, 1, 1, "");
    EXPECT_EQ(last, 2);
    EXPECT_EQ(readFile(path("P.TMP")), "8xx9xx0x");
}

// The key part of a sort record as the test compares it: characters
// from..from + n - 1, blanks trimmed as asked, each byte as its code point
// in Windows-1252 (only ASCII, 0x80 = U+20AC and Latin-1 bytes occur here).
std::u32string sortSchluessel(const std::string& rec, std::size_t from, std::size_t n, const std::string& trim)
{
    std::string k = rec.substr(from, n);
    if (trim == "L" || trim == "B")
        k.erase(0, std::min(k.find_first_not_of(' '), k.size()));
    if (trim == "R" || trim == "B")
        k.erase(k.find_last_not_of(' ') + 1);
    std::u32string out;
    for (char c : k) {
        auto u = static_cast<unsigned char>(c);
        out += u == 0x80 ? char32_t(0x20AC) : char32_t(u);
    }
    return out;
}

// The records of bytes from record first on (L each, whole records only),
// in the order a stable sort by key gives: ascending, or descending for a
// negative direction, equal keys in their file order.
std::string stabilSortiert(const std::string& bytes, std::size_t L, int32_t first, std::size_t keyFrom,
                           std::size_t keyLength, int16_t direction, const std::string& trim)
{
    std::vector<std::string> recs;
    const std::size_t whole = bytes.size() / L;
    for (std::size_t i = std::size_t(first - 1); i < whole; ++i)
        recs.push_back(bytes.substr(i * L, L));
    std::stable_sort(recs.begin(), recs.end(), [&](const std::string& a, const std::string& b) {
        std::u32string ka = sortSchluessel(a, keyFrom, keyLength, trim), kb = sortSchluessel(b, keyFrom, keyLength, trim);
        return direction < 0 ? kb < ka : ka < kb;
    });
    std::string out = bytes.substr(0, std::size_t(first - 1) * L);
    for (const std::string& r : recs)
        out += r;
    return out + bytes.substr(whole * L);
}

// Few distinct keys (blanks in front, letters, a byte above ASCII): ties
// decide the order, and records with equal keys keep their order in the
// file, in memory (below 1 MiB) and on disk, by index and through the
// windowed read of a file larger than the budget.
TEST_F(DB_SatzTest, SortKeepsTheFileOrderOfEqualKeys)
{
    struct Case {
        std::string trim;
        int16_t direction;
        int32_t first;
        int records;
        std::size_t budget;  // 0: the machine's
    } cases[] = {{"", 1, 1, 5000, 0},        {"B", 1, 1, 5000, 0},       {"R", -1, 1, 5000, 0},
                 {"", 1, 7, 5000, 0},        {"L", 1, 1, 1000, 0},       {"", -1, 3, 1000, 0},
                 {"B", 1, 1, 5000, 400 << 10}, {"", -1, 2, 5000, 400 << 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trim + std::to_string(c.direction) + "/" + std::to_string(c.first) + "/" +
                     std::to_string(c.records) + "/" + std::to_string(c.budget));
        core::dbengine::sortFensterBytes = 64 * 1024;
        core::dbengine::sortBudgetBytes = c.budget;
        std::string bytes;
        uint32_t seed = 12345;
        for (int i = 0; i < c.records; ++i) {
            seed = seed * 1103515245u + 12345u;
            std::string key = std::string(seed >> 30, ' ') + char('a' + (seed >> 16) % 7) + "\xE4\x80"[(seed >> 8) % 2];
            bytes += pad(pad(key, 6) + std::to_string(i), 300);
        }
        bytes += "tail";
        writeFile(path("A.TMP"), bytes);
        int32_t first = c.first, last = c.records;
        core::DB_ShellSort(path("A.TMP"), 300, first, last, 1, 6, c.direction, c.trim);
        core::dbengine::sortFensterBytes = std::size_t(16) << 20;
        core::dbengine::sortBudgetBytes = 0;
        EXPECT_EQ(last, c.records);
        const std::string a = readFile(path("A.TMP"));
        ASSERT_EQ(a.size(), bytes.size());
        EXPECT_TRUE(a == stabilSortiert(bytes, 300, c.first, 0, 6, c.direction, c.trim));
        EXPECT_NE(a, bytes);
        EXPECT_FALSE(std::filesystem::exists(path("A.TMP.sort~")));
    }
}

// With distinct keys there is one right order: every way the sort can go
// (the index with the records mapped, the index with windowed reads, pass
// by pass when the index does not fit, and after a failed allocation) gives
// the bytes of the pass-by-pass sort, byte for byte. Budgets from far below
// the index to far above the file; files whose last record ends at the end
// of a window and of a 4 KiB page, one larger than the budget, keys that
// reach the last byte of their record.
TEST_F(DB_SatzTest, SortOfDistinctKeysIsTheSameWhateverTheBudget)
{
    struct Datei {
        const char* name;
        std::size_t L;
        int records;
        int32_t keyStart;
        int16_t keyLength;
        int16_t direction;
        std::string trim;
    } dateien[] = {
        {"window end", 256, 4096, 1, 10, 1, ""},      // 1 MiB: 8 windows of 128 KiB exactly
        {"partial record", 300, 5000, 1, 12, -1, "B"},  // 1.5 MB and a partial record
        {"key at record end", 100, 12000, 89, 12, 1, "R"},
        {"short key", 64, 17000, 5, 3, 1, ""},
    };
    const std::size_t budgets[] = {16 << 10, 200 << 10, 400 << 10, 600 << 10, 800 << 10, 1 << 20, 1536 << 10,
                                   2 << 20,  4 << 20,   64 << 20,  0};
    for (const Datei& d : dateien) {
        SCOPED_TRACE(d.name);
        std::string bytes;
        uint64_t seed = 99;
        std::set<std::u32string> keys;
        for (int i = 0; i < d.records; ++i) {
            std::string r(d.L, 'x');
            std::string key;
            // Keys of digits, letters, two Latin-1 bytes and blanks (which
            // the trim modes take off), each key once after trimming.
            static const std::string zeichen = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\xE9\xC4 ";
            do {
                seed = seed * 6364136223846793005ull + 1442695040888963407ull;
                key.clear();
                for (uint64_t v = seed >> 8; key.size() < std::size_t(d.keyLength); v /= zeichen.size())
                    key += zeichen[v % zeichen.size()];
            } while (!keys.insert(sortSchluessel(key, 0, key.size(), d.trim)).second);
            r.replace(std::size_t(d.keyStart - 1), key.size(), key);
            bytes += r;
        }
        if (std::string(d.name) == "partial record")
            bytes += "rest";
        writeFile(path("R.TMP"), bytes);
        int32_t first = 1, last = d.records;
        core::dbengine::sortMitIndex = false;
        core::DB_ShellSort(path("R.TMP"), int16_t(d.L), first, last, d.keyStart, d.keyLength, d.direction, d.trim);
        core::dbengine::sortMitIndex = true;
        const std::string heute = readFile(path("R.TMP"));
        ASSERT_NE(heute, bytes);
        // The test's own sort agrees with the pass-by-pass one.
        ASSERT_TRUE(heute == stabilSortiert(bytes, d.L, 1, std::size_t(d.keyStart - 1), std::size_t(d.keyLength),
                                            d.direction, d.trim));

        core::dbengine::sortFensterBytes = 128 * 1024;
        for (std::size_t budget : budgets)
            for (bool scheitern : {false, true}) {
                if (scheitern && budget != 0 && budget != (64u << 20))
                    continue;  // a failed allocation is shown where the index would fit
                SCOPED_TRACE(std::to_string(budget) + (scheitern ? " allocation fails" : ""));
                writeFile(path("R.TMP"), bytes);
                core::dbengine::sortBudgetBytes = budget;
                int versuche = 0;
                if (scheitern)
                    core::dbengine::vorSortSpeicher = [&](std::size_t) {
                        ++versuche;
                        throw std::bad_alloc();
                    };
                first = 1;
                last = d.records;
                core::DB_ShellSort(path("R.TMP"), int16_t(d.L), first, last, d.keyStart, d.keyLength, d.direction,
                                   d.trim);
                core::dbengine::vorSortSpeicher = nullptr;
                EXPECT_EQ(last, d.records);
                EXPECT_TRUE(readFile(path("R.TMP")) == heute);
                EXPECT_FALSE(std::filesystem::exists(path("R.TMP.sort~")));
                if (scheitern) {
                    EXPECT_EQ(versuche, 1);  // the index was tried and given up
                }
                if (HasFailure())
                    return;
            }
        core::dbengine::sortBudgetBytes = 0;
        core::dbengine::sortFensterBytes = std::size_t(16) << 20;
    }
}

// The budget follows the machine's free memory: half of it, never below
// the old fixed budget, never above what is free.
TEST_F(DB_SatzTest, SortBudgetFollowsFreeMemory)
{
    constexpr uint64_t MiB = uint64_t(1) << 20;
    struct Case {
        uint64_t frei, budget;
    } cases[] = {{0, 96 * MiB},          {50 * MiB, 50 * MiB},     {96 * MiB, 96 * MiB},
                 {150 * MiB, 96 * MiB},  {192 * MiB, 96 * MiB},    {194 * MiB, 97 * MiB},
                 {16384 * MiB, 8192 * MiB}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frei);
        EXPECT_EQ(core::dbengine::sortSpeicherBudget(c.frei), c.budget);
    }
    const uint64_t frei = core::dbengine::freierSpeicher();
    EXPECT_GT(frei, 0u);  // this machine has /proc/meminfo
    EXPECT_LE(core::dbengine::sortSpeicherBudget(), std::max(frei, 96 * MiB));
    EXPECT_GE(core::dbengine::sortSpeicherBudget(), std::min(frei, 96 * MiB));
}

TEST_F(DB_SatzTest, ShellSortCancelAfterErrorGivesMinusOne)
{
    // A file opened by another writer cannot take the sort's write lock.
    writeFile(path("B.TMP"), std::string(30, 'x'));
    files::Open(path("B.TMP"), files::OpenMode::Binary, 60, files::OpenAccess::ReadWrite);
    dialogs.errorAnswers = {core::ErrAntwAbbrechen};
    int32_t first = 1, last = 3;
    core::DB_ShellSort(path("B.TMP"), 10, first, last, 1, 1, 1, "");
    EXPECT_EQ(last, -1);
    ASSERT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(dialogs.errors[0].Buttons, "1101");
    EXPECT_EQ(dialogs.errors[0].ErrInProc, "DB_ShellSort | " + path("B.TMP"));
    files::Close(60);
}

TEST_F(DB_SatzTest, SeekLVPosSortedAndUnsorted)
{
    auto lv = [&](bool sorted, const std::vector<std::string>& positions) {
        std::string bytes = makeFile(41, 384, {});
        bytes.replace(384 + 287, 2, sorted ? le16(-1) : le16(0));
        std::string recs;
        for (const auto& p : positions)
            recs += pad("      " + pad(p, 14), 384);
        bytes.replace(0, 4, le32(40 + int32_t(positions.size())));
        writeFile(path("Proj.PLV"), bytes + recs);
    };
    struct Case {
        bool sorted;
        std::string key;
        int16_t exact;
        int32_t want;
    } cases[] = {{true, "02", -1, 42},  {true, "03", -1, 0},  {true, "03", 0, 43}, {true, "99", 0, 43},
                 {false, "02", -1, 42}, {false, "09", -1, 0}, {false, "05", 0, 43}, {false, "03", 0, 43}, {false, "00", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key + (c.sorted ? " sorted" : " unsorted"));
        lv(c.sorted, c.sorted ? std::vector<std::string>{"01", " 02", "04"}
                              : std::vector<std::string>{"04", "02", "01"});
        std::string key = c.key;
        int32_t last = 0;
        int32_t r = core::DB_SeekLVPos(key, path("Proj"), c.exact, last);
        EXPECT_EQ(r, c.want);
        EXPECT_EQ(last, 43);
        EXPECT_EQ(key, pad(c.key, 14));
    }
}

// Two processes add 1000 keys each into one file at the same time.
// What an operation keeps beside the file (a move journal, a sort copy) is
// held by it at every write and removal, so a DB_Open of another process
// beside it never takes it for a dead process's and holds the file against
// the others' opens meanwhile.
TEST_F(DB_SatzTest, WhatAnOperationKeepsBesideTheFileIsHeldAtEveryWriteAndRemoval)
{
    struct Fall {
        const char* name;
        const char* beiseite;
        std::function<void()> lauf;
    };
    std::vector<std::string> recs;
    for (int i = 0; i < 300; ++i)
        recs.push_back(pad(std::to_string(1000 - i), 10));
    auto datei = [&] { writeFile(path("W.PSG"), makeFile(21, 256, recs)); };
    const Fall faelle[] = {
        {"insert", ".move~", [&] { core::DB_InsertSatz(path("W.PSG"), 30, 256, pad("NEU", 256)); }},
        {"delete", ".move~",
         [&] {
             int32_t n = 30;
             core::DB_DeleteSatz(path("W.PSG"), n);
         }},
        {"add of many", ".sort~",
         [&] {
             int32_t last = 0;
             bool wo = false;
             int16_t ch = open("W.PSG", core::DBZugriffRandom, last, wo);
             std::vector<std::string> neu = {pad("0005", 256), pad("0750", 256)};
             std::vector<bool> drin;
             core::DB_AddNewSortiert(path("W.PSG"), core::SatzartPSG, ch, neu, drin, last);
             core::DB_Close(ch, wo);
         }},
        {"sort", ".sort~",
         [&] {
             int32_t first = 21, last = 320;
             core::DB_ShellSort(path("W.PSG"), 256, first, last, 1, 10, 1, "");
         }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        enginetest::closeAllChannels();
        datei();
        const std::string daneben = path("W.PSG") + f.beiseite;
        int gesehen = 0, frei = 0;
        core::dbengine::vorDemSchreiben = [&] {
            if (!std::filesystem::exists(daneben))
                return;
            ++gesehen;
            try {
                files::FileHandle h(daneben, files::Access::Read, files::Disposition::OpenExisting,
                                    files::Share::DenyNone);
                ++frei;
            } catch (const base::RuntimeError& e) {
                EXPECT_EQ(e.number(), 70);
            }
        };
        f.lauf();
        core::dbengine::vorDemSchreiben = nullptr;
        EXPECT_GT(gesehen, 1);
        EXPECT_EQ(frei, 0);
        EXPECT_FALSE(std::filesystem::exists(daneben));
        EXPECT_FALSE(std::filesystem::exists(daneben + ".neu"));
    }
}

TEST_F(DB_SatzTest, TwoProcessesAddingAtOnceLoseNothingAndMakeNoDuplicate)
{
    {
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("Z.PSG", core::DBZugriffRandom, last, wo);
        core::DB_Close(ch, wo);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    auto work = [&](int who) {
        int32_t last = 0;
        bool wo = false;
        int16_t ch = open("Z.PSG", core::DBZugriffRandom, last, wo);
        if (ch <= 0)
            return 10;
        int fails = 0;
        for (int i = 0; i < 1000; ++i) {
            // Interleaved keys, so that both insert in the middle of each other's.
            std::string key = std::to_string(1000000 + i * 2 + who);
            int32_t pos = 0;
            bool done = false;
            try {
                core::DB_AddNew(path("Z.PSG"), key, core::SatzartPSG, ch, last, pos, done);
            } catch (const base::RuntimeError& e) {
                if (fails < 3)
                    fprintf(stderr, "%d: %d %s\n", who, e.number(), e.context().c_str());
                ++fails;
            }
            if (!done)
                ++fails;
        }
        core::DB_Close(ch, wo);
        return fails;
    };
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c;
        (void)!read(ready[0], &c, 1);
        _exit(work(1));
    }
    (void)!write(ready[1], "g", 1);
    int mine = work(0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(mine, 0);
    std::vector<std::string> keys = keysIn("Z.PSG", 21, 256, 10);
    ASSERT_EQ(keys.size(), 2000u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), 2000u);
    EXPECT_EQ(keys.front(), pad("1000000", 10));
    EXPECT_EQ(keys.back(), pad("1001999", 10));
    EXPECT_EQ(readFile(path("Z.PSG")).size(), 2020u * 256u);
}

} // namespace
