// Position table, insertion (also when a write fails part way), number
// display form, status bits and second-language texts, judged from the
// files' bytes.
#include "lv/LVModul01.h"

#include "lv/LVSatz.h"
#include "lv/tests/LVTestSupport.h"

#include "core/DB_Satz.h"
#include "core/DB_Schreibhaken.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using lvtest::LVTest;

// The call has two results: the display form it returns, and the number itself, which it hands
// back through its argument without outer blanks. A number that already holds a blank or a dot is
// displayed unchanged.
TEST(OZFormatierenTest, FormsOfPositionNumbers)
{
    struct Case {
        std::string nummer, sep;
        std::array<int16_t, 7> maske;
        std::string erwartet, zurueck;
    };
    // An all-zero mask means groups of two characters, a separator following each group, even a
    // last one of a single character.
    const std::array<int16_t, 7> paare{};
    // A mask lists the positions after which a separator goes: {0, 2, 3} turns "0102031" into
    // "01.0.2031". The rest behind the last position gets none, while "01" with a cut at 2 ends in
    // one. Positions count characters, not bytes, so the two-byte Ä takes one place.
    const Case cases[] = {
        {"0102031", " ", paare, "01 02 03 1 ", "0102031"},
        {"01 02", " ", paare, "01 02", "01 02"},
        {"03.0010", " ", paare, "03.0010", "03.0010"},
        {" 01.02.0030 ", " ", {0, 2, 4, 0, 0, 0, 0}, "01.02.0030", "01.02.0030"},
        {"", " ", paare, " ", ""},
        {"   ", " ", paare, " ", ""},
        {"  0102  ", " ", paare, "01 02 ", "0102"},
        {"0102", ".", paare, "01.02.", "0102"},
        {"0102031", " ", {0, 2, 4, 6, 0, 0, 0}, "01 02 03 1", "0102031"},
        {"0102031", ".", {0, 2, 3, 0, 0, 0, 0}, "01.0.2031", "0102031"},
        {"01", " ", {0, 2, 4, 0, 0, 0, 0}, "01 ", "01"},
        {"\xC3\x84" "1B2", " ", paare, "\xC3\x84" "1 B2 ", "\xC3\x84" "1B2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.nummer + "]");
        // The mask is a global of the module, which is why it is set before the call and put back
        // to zeros after the loop, so that later tests start with pairs.
        lv::OZMaske = c.maske;
        // A copy, because the call rewrites its argument.
        std::string n = c.nummer;
        EXPECT_EQ(lv::OZFormatieren(n, c.sep), c.erwartet);
        EXPECT_EQ(n, c.zurueck);
    }
    lv::OZMaske.fill(0);
}

TEST(PosStatusTest, StatusLivesInBits22And23)
{
    // bit 22 is 0x40 and bit 23 0x80 of flag byte 2.
    const unsigned char byte2[] = {0x00, 0x40, 0xC0, 0x80};
    for (int16_t status = 0; status <= 3; ++status) {
        SCOPED_TRACE(status);
        // The length is given because the third byte is zero and would otherwise end the string
        // there.
        std::string flags("\x11\x22\x00\x44\x55\x66\x77\x88", 8);
        int16_t s = status;
        lv::PosStatusGetSet(2, flags, s);
        EXPECT_EQ(flags, std::string("\x11\x22", 2) + char(byte2[status]) + "\x44\x55\x66\x77\x88");
        int16_t gelesen = -5;
        lv::PosStatusGetSet(1, flags, gelesen);
        EXPECT_EQ(gelesen, status);
        // The other bits of byte 2 stay as they were.
        std::string voll("\x00\x00\x3F\x00\x00\x00\x00\x00", 8);
        s = status;
        lv::PosStatusGetSet(2, voll, s);
        EXPECT_EQ(static_cast<unsigned char>(voll[2]), 0x3F | byte2[status]);
    }
    // A status outside 0 to 3 is ignored. Both bits are set beforehand, so a call that cleared
    // them first would be noticed.
    for (int16_t falsch : {int16_t(-1), int16_t(4)}) {
        std::string flags("\x00\x00\xC0\x00\x00\x00\x00\x00", 8);
        int16_t s = falsch;
        lv::PosStatusGetSet(2, flags, s);
        EXPECT_EQ(flags, std::string("\x00\x00\xC0\x00\x00\x00\x00\x00", 8));
    }
}

// Fixture for insertions into an LV of 384-byte records. Records 1 to 40 are the header, whose
// first four bytes count the file's records; positions start at record 41. The members are the
// in-out arguments that pass from one insertion to the next, so count keeps step with the file.
class LVPosEinfuegenTest : public LVTest {
protected:
    // Loads the table and opens the LV like the import does.
    void vorbereiten(const std::vector<std::string>& positionen)
    {
        writeFile(plv(), lvDatei(positionen));
        int32_t c = 0, r = 0;
        std::string n;
        // Mode 0 loads the table of position numbers and returns true when it could not, hence the
        // false expected here.
        ASSERT_FALSE(lv::LVIndex(0, c, n, r));
        channel = oeffne("Bau.PLV", 100, count);
        ASSERT_GT(channel, 0);
    }
    // By default the place follows from the number (sortiert -1); with sortiert 0 the target
    // record decides. Number and kind are taken by value because a refused insertion empties them.
    int32_t einfuegen(std::string nummer, std::string art = "  ", int16_t sortiert = -1, int32_t ziel = 0)
    {
        fehler = 0;
        return lv::LVPosEinfuegen(plv(), 100, channel, count, wasOpen, sortiert, nummer, art, ziel, fehler);
    }
    // Records count from 1, so record 41 starts at byte 40 * 384.
    std::string satzBytes(const std::string& datei, int32_t n) { return datei.substr(std::size_t(n - 1) * 384, 384); }

    int16_t channel = 0;
    int32_t count = 0;
    bool wasOpen = false;
    int16_t fehler = 0;
};

TEST_F(LVPosEinfuegenTest, InsertsBetweenItsNeighbours)
{
    // The two neighbours differ in kind, text and value, so a mix-up while records are moved would
    // show in their bytes.
    const std::string a = lvSatz("  ", "01", "Aushub", 111), b = lvSatz("GP", "03", "Beton", 333);
    vorbereiten({a, b});
    const auto vorher = readFile(plv()).size();
    EXPECT_EQ(einfuegen("02", "GP"), 42);
    EXPECT_EQ(fehler, 0);
    EXPECT_EQ(count, 43);
    const std::string f = readFile(plv());
    EXPECT_EQ(f.size(), vorher + 384);
    EXPECT_EQ(i32(f, 0), 43);
    EXPECT_EQ(satzBytes(f, 41), a);
    // Apart from number and kind, a record just inserted equals a freshly constructed one.
    lv::LVSatz neu;
    neu.setOZ("02");
    neu.setPosArt("GP");
    EXPECT_EQ(satzBytes(f, 42), neu.bytes());
    EXPECT_EQ(satzBytes(f, 43), b);
    EXPECT_EQ(lv::LVIndexEintrag(42), "02            ");
    EXPECT_EQ(lv::LVIndexEintrag(43), "03            ");
    EXPECT_TRUE(dialogs.myMsgs.empty());
}

TEST_F(LVPosEinfuegenTest, PlacesByNumber)
{
    struct Case {
        std::vector<std::string> vorhanden;
        std::string nummer;
        int32_t platz;
    };
    // Record numbers are compared without trailing blanks, the new number padded to 14 characters.
    // So "10" sorts below "10A" and that goes to 42, but not below "1" followed by blanks, which
    // goes to 41, the place for a number with nothing below it.
    const Case cases[] = {
        {{}, "05", 41},
        {{"10", "20"}, "05", 41},
        {{"10", "20"}, "30", 43},
        {{"10", "20"}, "1", 41},
        {{"10", "20"}, "10A", 42},
        {{"10", "20"}, "\xC3\x84", 43},  // Ä sorts after the digits by its code
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nummer);
        std::vector<std::string> s;
        for (const std::string& n : c.vorhanden)
            s.push_back(lvSatz("  ", n));
        // Channels of the previous case have to be closed before its file is replaced.
        enginetest::closeAllChannels();
        vorbereiten(s);
        EXPECT_EQ(einfuegen(c.nummer), c.platz);
        const std::string f = readFile(plv());
        // The 40 header records, those already there and the new one.
        EXPECT_EQ(i32(f, 0), 41 + int32_t(c.vorhanden.size()));
        // The file stores the number in ANSI at offset 6, the table holds it in UTF-8, so the
        // comparison converts first.
        EXPECT_EQ(base::fromAnsi(satzBytes(f, c.platz).substr(6, 14)), lv::LVIndexEintrag(c.platz));
        EXPECT_EQ(lv::LVIndexEintrag(c.platz).substr(0, c.nummer.size()), c.nummer);
    }
}

TEST_F(LVPosEinfuegenTest, RefusesEmptyAndExistingNumbers)
{
    vorbereiten({lvSatz("  ", "01"), lvSatz("  ", "03")});
    const std::string vorher = readFile(plv());

    // Called directly and not through the helper, whose copies would hide what happens to the
    // caller's number and kind.
    std::string leer, art = "GP";
    fehler = 0;
    EXPECT_EQ(lv::LVPosEinfuegen(plv(), 100, channel, count, wasOpen, -1, leer, art, 0, fehler), 0);
    EXPECT_EQ(fehler, 1);
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 13605);
    EXPECT_EQ(dialogs.myMsgs[0].title, 780);

    // The trailing blanks must not make this a different number: it is compared in its padded form
    // and found to exist, which gives error code 2 instead of the 1 for an empty number.
    std::string nummer = "03  ";
    fehler = 0;
    EXPECT_EQ(lv::LVPosEinfuegen(plv(), 100, channel, count, wasOpen, -1, nummer, art, 0, fehler), 0);
    EXPECT_EQ(fehler, 2);
    EXPECT_EQ(nummer, "");
    EXPECT_EQ(art, "");
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, "T13610" + std::string("03            ") + "T13615");
    EXPECT_EQ(dialogs.boxes[0].title, "T780");

    // A place outside the LV: nothing written, no message.
    EXPECT_EQ(einfuegen("07", "  ", 0, 44), 0);
    EXPECT_EQ(einfuegen("08", "  ", 0, 40), 0);
    EXPECT_EQ(readFile(plv()), vorher);
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    // At a target record, whatever the number.
    EXPECT_EQ(einfuegen("00", "  ", 0, 43), 43);
}

TEST_F(LVPosEinfuegenTest, WithoutLoadedTableAnEqualNumberGoesAfterItsRecord)
{
    // As the import inserts: the table holds nothing, so only the scan
    // decides; the record's trimmed "05" sorts before "05" in 14 characters.
    writeFile(plv(), lvDatei({lvSatz("  ", "04"), lvSatz("  ", "05"), lvSatz("  ", "06")}));
    // Opening alone does not load the table, so the existing "05" is not recognised as a
    // duplicate.
    channel = oeffne("Bau.PLV", 100, count);
    EXPECT_EQ(einfuegen("05"), 43);
    // After the first insertion records 42 and 43 both hold "05", which sorts below "05 1", so the
    // new one follows at 44.
    EXPECT_EQ(einfuegen("05 1"), 44);
}

TEST_F(LVPosEinfuegenTest, HeaderCountingMissingRecordsIsAnErrorNamingTheFile)
{
    std::string f = lvDatei({lvSatz("  ", "01")});
    // Four records more than the file has, so a load that trusted the count would read past the
    // end.
    f.replace(0, 4, le32(45));  // the file holds 41 records
    writeFile(plv(), f);
    int32_t c = 0, r = 0;
    std::string n;
    try {
        lv::LVIndex(0, c, n, r);
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 63);
        EXPECT_NE(std::string(e.what()).find("Bau.PLV"), std::string::npos) << e.what();
    }
}

TEST_F(LVPosEinfuegenTest, TooLargeFileIsNotLoaded)
{
    std::string f = lvDatei({});
    // The table's highest usable index is 100041, so a file of 100042 records is one too long. Its
    // header still counts 40, which means that the file's size decides.
    f.resize(std::size_t(100042) * 384, '\0');
    writeFile(plv(), f);
    int32_t c = 0, r = 0;
    std::string n;
    EXPECT_TRUE(lv::LVIndex(0, c, n, r));
    ASSERT_EQ(dialogs.myMsgs.size(), 1u);
    EXPECT_EQ(dialogs.myMsgs[0].text, 13445);
    EXPECT_EQ(dialogs.myMsgs[0].options, 16);
    std::filesystem::remove(plv());
    // A missing file gives the same result as a refused one: true, nothing loaded.
    EXPECT_TRUE(lv::LVIndex(0, c, n, r));
}

TEST_F(LVPosEinfuegenTest, TableModes)
{
    vorbereiten({lvSatz("  ", "A"), lvSatz("  ", "B"), lvSatz("  ", "A")});
    int32_t c = 43, r = 41;
    std::string n = "A";
    // Mode 1 asks whether another record than r, up to the count c, holds the number; r is 41
    // here, so its own entry does not count. The number comes back padded to 14 characters.
    EXPECT_TRUE(lv::LVIndex(1, c, n, r));  // also at 43
    EXPECT_EQ(n, "A             ");
    c = 42;
    EXPECT_FALSE(lv::LVIndex(1, c, n, r));  // 43 lies beyond the count
    c = 43;
    n = "B";
    // Mode 2 looks a number up and puts its record into r, or 0 when there is none.
    EXPECT_TRUE(lv::LVIndex(2, c, n, r));
    EXPECT_EQ(r, 42);
    n = "b";
    EXPECT_FALSE(lv::LVIndex(2, c, n, r));  // case counts
    EXPECT_EQ(r, 0);
    r = 42;
    c = 43;
    // Mode 4 removes entry 42: what stood at 43 moves down, and a blank entry takes the last
    // place.
    lv::LVIndex(4, c, n, r);
    EXPECT_EQ(lv::LVIndexEintrag(42), "A             ");
    EXPECT_EQ(lv::LVIndexEintrag(43), "              ");
    n = "B";
    EXPECT_FALSE(lv::LVIndex(2, c, n, r));
    r = 100042;
    n = "X";
    // Mode 5 sets a single entry. An index past the table is ignored, and reading it gives an
    // empty string, not 14 blanks.
    lv::LVIndex(5, c, n, r);  // outside the table: not written
    EXPECT_EQ(lv::LVIndexEintrag(100042), "");
    // Mode 6 empties the table; from then on even record 41 gives an empty string.
    lv::LVIndex(6, c, n, r);
    EXPECT_EQ(lv::LVIndexEintrag(41), "");
}

TEST_F(LVPosEinfuegenTest, LoadsTheTableInBlocksAndTreatsAHeaderOnlyFileAsEmpty)
{
    writeFile(plv(), lvDatei({}));
    int32_t c = -1, r = 0;
    std::string n;
    EXPECT_FALSE(lv::LVIndex(0, c, n, r));
    // The count is that of the header records alone, so no record is left to search and looking up
    // an empty number finds nothing.
    EXPECT_EQ(c, 40);
    n = "";
    EXPECT_FALSE(lv::LVIndex(2, c, n, r));

    std::vector<std::string> s;
    for (int i = 0; i < 250; ++i)
        s.push_back(lvSatz("  ", "P" + std::to_string(1000 + i)));
    writeFile(plv(), lvDatei(s));
    EXPECT_FALSE(lv::LVIndex(0, c, n, r));
    EXPECT_EQ(c, 290);
    // The records on both sides of each hundredth position, 140/141 and 240/241, are where a load
    // in blocks of a hundred would lose or repeat an entry. Record 141 must hold "P1100".
    for (int32_t rec : {41, 140, 141, 240, 241, 290}) {
        SCOPED_TRACE(rec);
        EXPECT_EQ(lv::LVIndexEintrag(rec), pad("P" + std::to_string(1000 + rec - 41), 14));
    }
    EXPECT_EQ(lv::LVIndexEintrag(291), std::string(14, ' '));
    // Inserting before all others moves every entry with its record.
    channel = oeffne("Bau.PLV", 100, count);
    // "A" sorts below the "P" numbers, so all 250 records move up by one.
    EXPECT_EQ(einfuegen("A"), 41);
    const std::string f = readFile(plv());
    for (int32_t rec : {41, 42, 141, 291}) {
        SCOPED_TRACE(rec);
        EXPECT_EQ(lv::LVIndexEintrag(rec), f.substr(std::size_t(rec - 1) * 384 + 6, 14));
    }
}

// The table answers lookups from a count of its numbers; moving entries up
// and down (modes 3, 4, 5) must keep those counts: every lookup agrees with
// a scan of a plain copy of the table.
TEST_F(LVPosEinfuegenTest, TableLookupsAgreeWithAScanAfterMoves)
{
    // Indexed by record number like the real table, entries below 41 staying unused.
    std::vector<std::string> modell(100042, std::string(14, ' '));
    // A fixed seed, so that a failing step can be repeated.
    std::mt19937 rng(3);
    // With four numbers on about a dozen places duplicates are frequent, which is the case a count
    // of numbers can get wrong: removing one "A" must leave the other to be found.
    const std::string keys[] = {"A", "B", "C", "D"};
    // The count stays at 50 throughout, while r runs from 41 to 52, so some moves start beyond the
    // count.
    int32_t count = 50;
    for (int schritt = 0; schritt < 400; ++schritt) {
        const int16_t mode = int16_t(3 + rng() % 3);
        int32_t r = 41 + int32_t(rng() % 12);
        std::string k = keys[rng() % 4];
        lv::LVIndex(mode, count, k, r);
        if (mode == 3) {
            // Mode 3 takes the count as it is after the insertion: entries r to count - 1 move up,
            // the old entry at the count is overwritten, and the new number goes to r. Going
            // downwards keeps an entry from being overwritten before it is copied.
            for (int32_t i = count - 1; i >= r; --i)
                modell[std::size_t(i + 1)] = modell[std::size_t(i)];
            modell[std::size_t(r)] = pad(k, 14);
        } else if (mode == 4) {
            // Mode 4 pulls the entry behind the count in as well, so entry 51 ends up at 50.
            for (int32_t i = r; i <= count; ++i)
                modell[std::size_t(i)] = modell[std::size_t(i + 1)];
        } else {
            modell[std::size_t(r)] = pad(k, 14);
        }
        for (const std::string& key : keys) {
            std::string q = key;
            int32_t gefunden = -1;
            int32_t erwartet = 0;
            // The lowest record wins when a number occurs more than once.
            for (int32_t i = 41; i <= count && erwartet == 0; ++i)
                if (modell[std::size_t(i)] == pad(key, 14))
                    erwartet = i;
            ASSERT_EQ(lv::LVIndex(2, count, q, gefunden), erwartet != 0) << "step " << schritt << " key " << key;
            ASSERT_EQ(gefunden, erwartet) << "step " << schritt << " key " << key;
        }
    }
}

// A write that fails part way (a full disk) at every point of the
// insertion: afterwards the LV holds every position once, in order, its
// bytes unchanged, the header counts exactly the file's records, and the
// new position is either complete or absent; the caller's channel is open.
TEST_F(LVPosEinfuegenTest, InsertionFailingAtAnyWriteLeavesTheLVConsistent)
{
    // Numbers 10 to 60, so that "35" belongs between the third and the fourth and three records
    // have to move.
    std::vector<std::string> alt;
    for (int i = 0; i < 6; ++i)
        alt.push_back(lvSatz("  ", std::to_string(10 + 10 * i), "Text " + std::to_string(i), 1000 + i));
    int fehlgeschlagen = 0;
    // Round n lets write number n fail. The first round that ends without an error has passed the
    // last write and ends the loop.
    for (int n = 1; n < 200; ++n) {
        SCOPED_TRACE("write " + std::to_string(n));
        enginetest::closeAllChannels();
        // A leftover of the previous round must not influence this one.
        std::filesystem::remove(plv() + ".move~");
        vorbereiten(alt);
        int zaehler = 0;
        // The hook is called before a write, so throwing here means that the write does not take
        // place.
        core::DB_SetzeSchreibhaken([&] {
            if (++zaehler == n)
                throw base::RuntimeError(61, {}, "Testplatte voll");
        });
        bool fehlerGesehen = false;
        try {
            einfuegen("35");
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 61);
            fehlerGesehen = true;
        }
        // Taken out before anything else is done, so the hook fails no write outside the
        // insertion.
        core::DB_SetzeSchreibhaken(nullptr);
        EXPECT_GT(channel, 0);
        const std::string f = readFile(plv());
        const int32_t letzter = i32(f, 0);
        // 46 is the old state, 40 + 6, and 47 the one with the new position. The file's size has
        // to agree with whichever the header states.
        ASSERT_TRUE(letzter == 46 || letzter == 47) << letzter;
        EXPECT_EQ(f.size(), std::size_t(letzter) * 384);
        EXPECT_FALSE(std::filesystem::exists(plv() + ".move~"));
        std::vector<std::string> gelesen;
        for (int32_t r = 41; r <= letzter; ++r)
            gelesen.push_back(satzBytes(f, r));
        // The new position must be in fourth place. Once it is taken out, the rest is compared
        // with the old records byte by byte, which covers loss, duplicates and order at once.
        if (letzter == 47) {
            auto neu = std::find_if(gelesen.begin(), gelesen.end(),
                                    [](const std::string& s) { return s.substr(6, 14) == "35            "; });
            ASSERT_NE(neu, gelesen.end());
            EXPECT_EQ(neu - gelesen.begin(), 3);
            gelesen.erase(neu);
        }
        EXPECT_EQ(gelesen, alt);
        if (!fehlerGesehen)
            break;
        ++fehlgeschlagen;
    }
    // At least three writes have failed, so the insertion really went through the hook.
    EXPECT_GT(fehlgeschlagen, 2);
}

// A new position record laid out from the byte table: blanks in the text
// fields, zero in the numbers, the flags and the field at 360.
std::string neuerSatzVonHand(const std::string& artAnsi, const std::string& ozAnsi)
{
    // The number must come padded to 14 characters and the kind with two, so that replacing them
    // leaves the length at 384. It is built without LVSatz, to be independent of the class being
    // compared.
    std::string r(384, '\0');
    const std::pair<int, int> texte[] = {{0, 2},  {6, 14}, {20, 43}, {63, 1}, {64, 2},  {66, 1},
                                         {67, 4}, {71, 2}, {73, 2},  {75, 2}, {77, 6},  {83, 7},
                                         {90, 6}, {96, 1}, {99, 1},  {108, 1}, {213, 4}, {353, 1}};
    for (const auto& [von, breite] : texte)
        r.replace(std::size_t(von), std::size_t(breite), std::size_t(breite), ' ');
    r.replace(0, artAnsi.size(), artAnsi);
    r.replace(6, ozAnsi.size(), ozAnsi);
    return r;
}

// Positions inserted in random order, as the import does (no table loaded),
// into an LV whose records are not in order: the file afterwards is, byte
// for byte, the one a plain model of the insertion lays out: each number
// goes behind the last record, counted from the end, whose number without
// its trailing blanks sorts below it by character code (so "€" after "ÿ",
// an equal number after its record), or to record 41.
TEST_F(LVPosEinfuegenTest, RandomOrderInsertionGivesTheFileTheModelLaysOut)
{
    // Out of order on purpose: the scan from the end then gives other places than a search that
    // relies on sorted records.
    const std::vector<std::string> anfang = {lvSatz("  ", "50", "fuenfzig", 1), lvSatz("GP", "20", "zwanzig", 2),
                                             lvSatz("  ", "\x80", "Euro", 3), lvSatz("HG", "05", "fuenf", 4),
                                             lvSatz("  ", "70", "siebzig", 5)};
    const std::string leer = lvDatei(anfang);
    writeFile(plv(), leer);
    channel = oeffne("Bau.PLV", 100, count);
    ASSERT_GT(channel, 0);

    std::vector<std::string> nummern;  // ANSI
    // 7 and 100 have no common factor, so the ninety numbers are all different. They carry no
    // leading zeros, which brings "7" behind "63".
    for (int i = 0; i < 90; ++i)
        nummern.push_back(std::to_string(i * 7 % 100));
    for (const char* n : {"20", "0", "00", "01 02", "01", "\xC4" "1", "\xFF", "\x80" "2", "\xE9t", "z", "Z", "A 1",
                          "99999999999999"})
        nummern.push_back(n);
    std::mt19937 rng(44);
    std::shuffle(nummern.begin(), nummern.end(), rng);

    std::vector<std::string> modell = anfang;
    // Compares as the insertion does: the record's number trimmed, the new one padded. That puts
    // an equal number behind its record, as "20" is a prefix of "20" with blanks.
    auto darunter = [](const std::string& satz, const std::string& nummer14) {
        std::string oz = satz.substr(6, 14);
        while (!oz.empty() && oz.back() == ' ')
            oz.pop_back();
        return base::fromAnsi(oz) < base::fromAnsi(nummer14);  // UTF-8 order is code-point order
    };
    std::set<std::string> gesehen;
    for (const std::string& n : nummern) {
        if (!gesehen.insert(n).second)
            continue;  // the table refuses a number inserted before
        SCOPED_TRACE(base::fromAnsi(n));
        const std::string n14 = pad(n, 14);
        std::size_t platz = 0;
        // Into the initial records, "60" passes "70", which is not below it, and stops at "05",
        // the fourth: platz becomes 4 and the record 45, although "50" stands far ahead.
        for (std::size_t i = modell.size(); i > 0; --i)
            if (darunter(modell[i - 1], n14)) {
                platz = i;
                break;
            }
        const std::string art = n.size() % 2 ? "GP" : "  ";
        modell.insert(modell.begin() + std::ptrdiff_t(platz), neuerSatzVonHand(art, n14));
        std::string nummer = base::fromAnsi(n), a = art;
        ASSERT_EQ(einfuegen(nummer, a), int32_t(41 + platz));
        EXPECT_EQ(fehler, 0);
        EXPECT_EQ(count, int32_t(40 + modell.size()));
    }
    // The header records are expected unchanged except for the count in their first four bytes.
    std::string erwartet = leer.substr(0, 40 * 384);
    erwartet.replace(0, 4, le32(int32_t(40 + modell.size())));
    for (const std::string& satz : modell)
        erwartet += satz;
    const std::string f = readFile(plv());
    ASSERT_EQ(f.size(), erwartet.size());
    // Compared record by record, so that a difference names its record.
    for (std::size_t r = 0; r < f.size() / 384; ++r)
        ASSERT_EQ(f.substr(r * 384, 384), erwartet.substr(r * 384, 384)) << "record " << r + 1;
}

// Two workstations add positions at once, the one in group 01, the other in
// group 02, each in an order of its own, so that every insert moves the
// other's records; the second opens the LV and loads its table again and
// again while the first inserts. Every position stands once and in order,
// and no open or load was refused, in each of three rounds. (The place was found without a lock
// held up to the insert, and the load's lock refused at once.)
TEST_F(LVPosEinfuegenTest, TwoWorkstationsInsertingAtOnceKeepEveryPositionOnceAndInOrder)
{
    for (int runde = 1; runde <= 3 && !HasFailure(); ++runde) {
        SCOPED_TRACE("Runde " + std::to_string(runde));
        writeFile(plv(), lvDatei({lvSatz("HG", "01"), lvSatz("HG", "02"), lvSatz("HG", "03")}));
        // Nothing should be open when the processes split, as each child works with a channel it
        // opens itself.
        enginetest::closeAllChannels();
        files::Close();
        constexpr int kJe = 300;
        // Adding 10000 and dropping the first digit pads to four places: i = 7 gives "0007", and
        // with group 01 "01.0007". The text order thus equals the numeric order.
        auto nummer = [](const std::string& gruppe, int i) {
            std::string n = std::to_string(10000 + i).substr(1);
            return gruppe + "." + n;
        };
        // The pipe makes the second process wait until the first has opened the LV, so its opens
        // meet a file in use.
        int offen[2];
        ASSERT_EQ(pipe(offen), 0);
        // A child never returns into the test program: every outcome is its
        // exit code, the words of an error a file beside the LV.
        auto schreiber = [&](const std::string& gruppe, bool wiederOeffnen) {
            int code = 0;
            try {
                std::vector<int> folge(kJe);
                for (int i = 0; i < kJe; ++i)
                    folge[std::size_t(i)] = i + 1;
                // Different seeds give the two processes different orders.
                std::mt19937 rng(gruppe == "01" ? 5 : 6);
                std::shuffle(folge.begin(), folge.end(), rng);
                int16_t ch = 0;
                int32_t cnt = 0;
                bool wo = false;
                // Closes the channel of the previous turn before opening again, then loads the
                // table, whose entries may be out of date after the other process has inserted.
                auto oeffnen = [&] {
                    if (ch > 0)
                        core::DB_Close(ch, wo);
                    std::string name = plv();
                    core::DB_Open(name, 100, ch, cnt, wo);
                    if (ch < 1)
                        _exit(3);
                    int32_t c = 0, r = 0;
                    std::string n;
                    if (lv::LVIndex(0, c, n, r))
                        _exit(4);
                };
                if (!wiederOeffnen) {
                    oeffnen();
                    if (write(offen[1], "O", 1) != 1)
                        _exit(8);
                } else {
                    char c = 0;
                    if (read(offen[0], &c, 1) != 1)
                        _exit(8);
                }
                for (int i = 0; i < kJe && code == 0; ++i) {
                    // Every fourth insertion starts with a new open and load, 75 times in a round.
                    if (wiederOeffnen && i % 4 == 0)
                        oeffnen();
                    std::string nr = nummer(gruppe, folge[std::size_t(i)]), art = "  ";
                    int16_t f = 0;
                    if (lv::LVPosEinfuegen(plv(), 100, ch, cnt, wo, -1, nr, art, 0, f) <= 0)
                        code = 5;
                }
                core::DB_Close(ch, wo);
                if (!dialogs.errors.empty()) {
                    const core::EngineErrorReport& r = dialogs.errors.front();
                    writeFile(plv() + "." + gruppe + ".err", std::to_string(r.errorNumber) + " " + r.errorText + " " +
                                                                 r.ErrInProc + r.IntErrMld);
                    code = 6;
                }
            } catch (const std::exception& e) {
                writeFile(plv() + "." + gruppe + ".err", e.what());
                code = 7;
            }
            // _exit skips the destructors and exit handlers that the child has inherited from the
            // test program.
            _exit(code);
        };
        const pid_t a = fork();
        ASSERT_GE(a, 0);
        if (a == 0)
            schreiber("01", false);
        const pid_t b = fork();
        ASSERT_GE(b, 0);
        if (b == 0)
            schreiber("02", true);
        // The parent does not use the pipe, but may close its ends only after both forks, since
        // the children inherit them.
        close(offen[0]);
        close(offen[1]);
        int sa = 0, sb = 0;
        waitpid(a, &sa, 0);
        waitpid(b, &sb, 0);
        auto fehlerText = [&](const std::string& g) {
            const std::string datei = plv() + "." + g + ".err";
            return std::filesystem::exists(datei) ? readFile(datei) : std::string();
        };
        EXPECT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0) << WEXITSTATUS(sa) << " " << fehlerText("01");
        EXPECT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0) << WEXITSTATUS(sb) << " " << fehlerText("02");

        // The 600 numbers and the three headings; sorted, "01" comes before "01.0001" and "02"
        // after "01.0300".
        std::vector<std::string> erwartet = {"01", "02", "03"};
        for (const char* g : {"01", "02"})
            for (int i = 1; i <= kJe; ++i)
                erwartet.push_back(nummer(g, i));
        std::sort(erwartet.begin(), erwartet.end());
        const std::string f = readFile(plv());
        const int32_t letzter = i32(f, 0);
        ASSERT_EQ(f.size(), std::size_t(letzter) * 384);
        std::vector<std::string> gelesen;
        for (int32_t r = 41; r <= letzter; ++r) {
            std::string oz = satzBytes(f, r).substr(6, 14);
            while (!oz.empty() && oz.back() == ' ')
                oz.pop_back();
            gelesen.push_back(oz);
        }
        // A single comparison covers loss, duplicates and order.
        EXPECT_EQ(gelesen, erwartet);
    }
}

namespace {

// What an insertion of positions leaves: the file, the table, the messages
// and the error codes.
struct Ergebnis {
    std::string datei;
    // Entries from record 41 to one behind the last, which includes what lies beyond the count.
    std::vector<std::string> tabelle;
    std::vector<std::string> meldungen;
    std::vector<int16_t> fehler;
    int32_t count = 0;
};

} // namespace

// An import's positions, inserted in one pass at its end, stand byte for
// byte where inserting them one by one in the same order puts them, with
// the same messages, error codes and table: into an empty LV, a sorted one
// and one out of order, by number and behind the last, with the table
// loaded or not, each in several orders of the same numbers.
TEST_F(LVPosEinfuegenTest, InsertingManyInOnePassGivesTheFileOfInsertsOneByOne)
{
    const std::vector<std::string> sortiert = {lvSatz("HG", "01", "Gruppe", 1), lvSatz("  ", "01.0010", "zehn", 2),
                                               lvSatz("HG", "02", "Gruppe", 3), lvSatz("  ", "02.0500", "", 4)};
    const std::vector<std::string> durcheinander = {lvSatz("  ", "50", "", 1), lvSatz("GP", "20", "", 2),
                                                    lvSatz("  ", "\x80", "Euro", 3), lvSatz("HG", "05", "", 4),
                                                    lvSatz("  ", "70", "", 5)};
    // sortiert is passed on: -1 places by number, 0 behind the last record. tabelle says whether
    // the table is loaded before the insertions.
    struct Fall {
        const char* name;
        std::vector<std::string> anfang;
        int16_t sortiert;
        bool tabelle;
    };
    const Fall faelle[] = {
        {"leer, nach Nummer", {}, -1, true},
        {"sortiert, nach Nummer", sortiert, -1, true},
        {"sortiert, ohne Tabelle", sortiert, -1, false},
        {"durcheinander, nach Nummer", durcheinander, -1, false},
        {"durcheinander, mit Tabelle", durcheinander, -1, true},
        {"sortiert, hinten an", sortiert, 0, true},
        {"leer, hinten an", {}, 0, false},
    };
    // Besides new numbers there are an empty one, a repeated one, some the initial records may
    // hold already, and some with outer blanks, so refusals have to agree too.
    std::vector<std::string> nummern = {"01.0005", "01.0010", "", "0", "00", "01 02", "01", "\xC4" "1", "\xFF",
                                        "\x80" "2", "\xE9t", "z", "Z", "A 1", "99999999999999", "50", "01.0005",
                                        "02.0500 ", " 03", "03.0001"};
    // Three-digit parts that differ for all forty: i = 28 gives 1036, reduced to 36, and so
    // "02.036".
    for (int i = 0; i < 40; ++i)
        nummern.push_back("0" + std::to_string(1 + i % 3) + "." + std::to_string(1000 + i * 37 % 1000).substr(1));

    auto lauf = [&](const Fall& fall, const std::vector<std::string>& folge, bool aufEinmal) {
        enginetest::closeAllChannels();
        int32_t c0 = 0, r0 = 0;
        std::string n0;
        // Empties the table of the previous run; otherwise a case without a table would still find
        // old numbers.
        lv::LVIndex(6, c0, n0, r0);
        dialogs.myMsgs.clear();
        dialogs.boxes.clear();
        writeFile(plv(), lvDatei(fall.anfang));
        if (fall.tabelle) {
            EXPECT_FALSE(lv::LVIndex(0, c0, n0, r0));
        }
        channel = oeffne("Bau.PLV", 100, count);
        EXPECT_GT(channel, 0);
        Ergebnis e;
        lv::LVPosStapel stapel;
        for (const std::string& ansi : folge) {
            std::string nr = base::fromAnsi(ansi), art = ansi.size() % 2 ? "GP" : "  ";
            fehler = 0;
            const std::string kurz = "Kurztext " + base::fromAnsi(ansi);
            if (aufEinmal) {
                // Staging returns an index through which the record can be filled before it is
                // written, or kAbgelehnt for a refused number. The file and count stay as they are
                // until the pass at the end.
                const std::size_t i = stapel.Vormerken(nr, art, count, fehler);
                if (i != lv::LVPosStapel::kAbgelehnt)
                    stapel.Satz(i).setKurztext(kurz);
            } else {
                // The target count + 1 matters for sortiert 0, where it means behind the last
                // record. The record is in the file straight away, so its text has to be added by
                // reading it and writing it back.
                const int32_t p =
                    lv::LVPosEinfuegen(plv(), 100, channel, count, wasOpen, fall.sortiert, nr, art, count + 1, fehler);
                if (p > 0) {
                    lv::LVSatz s = lv::LVSatzLesen(channel, p);
                    s.setKurztext(kurz);
                    lv::LVSatzSchreiben(channel, p, s);
                }
            }
            // Recorded for refused numbers as well, so the two lists match number by number.
            e.fehler.push_back(fehler);
        }
        // One call places all staged records, brings count up to date and leaves the batch empty.
        if (aufEinmal)
            stapel.Einfuegen(plv(), 100, channel, count, wasOpen, fall.sortiert);
        EXPECT_TRUE(stapel.leer());
        e.count = count;
        e.datei = readFile(plv());
        for (int32_t r = 41; r <= count + 1; ++r)
            e.tabelle.push_back(lv::LVIndexEintrag(r));
        for (const auto& m : dialogs.myMsgs)
            e.meldungen.push_back("M" + std::to_string(m.text));
        for (const auto& b : dialogs.boxes)
            e.meldungen.push_back(b.text);
        return e;
    };
    for (const Fall& fall : faelle)
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(fall.name) + ", Folge " + std::to_string(seed));
            std::vector<std::string> folge = nummern;
            std::mt19937 rng(seed);
            std::shuffle(folge.begin(), folge.end(), rng);
            // Both runs get the same shuffled order, because which of two equal numbers is
            // refused, and where equal ones land, depends on it.
            const Ergebnis einzeln = lauf(fall, folge, false);
            const Ergebnis mehrere = lauf(fall, folge, true);
            EXPECT_EQ(mehrere.count, einzeln.count);
            EXPECT_EQ(mehrere.fehler, einzeln.fehler);
            EXPECT_EQ(mehrere.meldungen, einzeln.meldungen);
            EXPECT_EQ(mehrere.tabelle, einzeln.tabelle);
            ASSERT_EQ(mehrere.datei.size(), einzeln.datei.size());
            for (std::size_t r = 0; r < einzeln.datei.size() / 384; ++r)
                ASSERT_EQ(mehrere.datei.substr(r * 384, 384), einzeln.datei.substr(r * 384, 384)) << "record " << r + 1;
            // More than forty insertions must have succeeded, so the comparison is not one of two
            // nearly unchanged files.
            EXPECT_GT(einzeln.count, int32_t(40 + fall.anfang.size() + 40));
        }
}

// A build of many positions killed before any one of its writes leaves
// every position old or new: after the next open the LV holds its old
// records or all of the new ones at their places, never a part, never one
// twice, and nothing lies beside it.
TEST_F(LVPosEinfuegenTest, ABuildKilledAtAnyWriteLeavesEveryPositionOldOrNew)
{
    std::vector<std::string> alt;
    for (int i = 0; i < 30; ++i)
        alt.push_back(lvSatz("  ", std::to_string(100 + 2 * i), "alt " + std::to_string(i), 500 + i));
    std::vector<std::string> neu;
    // The odd numbers 161 down to 113. With the old ones being 100 to 158, two go behind the end
    // and 23 in between.
    for (int i = 0; i < 25; ++i)
        neu.push_back(std::to_string(161 - 2 * i));  // between and behind the old ones, from the top down
    const std::string vorher = lvDatei(alt);
    // The whole job from load to close, used both for the counting run and in the children, so
    // that write k is the same write in both.
    auto baue = [&] {
        int32_t c = 0, r = 0;
        std::string n;
        lv::LVIndex(0, c, n, r);
        int16_t ch = oeffne("Bau.PLV", 100, count);
        lv::LVPosStapel stapel;
        for (const std::string& nr : neu) {
            std::string z = nr, art = "  ";
            int16_t f = 0;
            const std::size_t i = stapel.Vormerken(z, art, count, f);
            if (i != lv::LVPosStapel::kAbgelehnt)
                stapel.Satz(i).setKurztext("neu " + nr);
        }
        bool wo = false;
        stapel.Einfuegen(plv(), 100, ch, count, wo, -1);
        core::DB_Close(ch, wo);
    };
    // The whole build once, counting its writes.
    writeFile(plv(), vorher);
    int schreibvorgaenge = 0;
    // This run yields the number of writes and also the finished file that later outcomes are
    // compared with.
    core::DB_SetzeSchreibhaken([&] { ++schreibvorgaenge; });
    baue();
    core::DB_SetzeSchreibhaken(nullptr);
    enginetest::closeAllChannels();
    const std::string nachher = readFile(plv());
    ASSERT_EQ(i32(nachher, 0), 40 + 30 + 25);
    ASSERT_GT(schreibvorgaenge, 3);

    int alte = 0, neue = 0;
    for (int k = 1; k <= schreibvorgaenge; ++k) {
        SCOPED_TRACE("ended before write " + std::to_string(k) + " of " + std::to_string(schreibvorgaenge));
        files::Close();
        writeFile(plv(), vorher);
        // The job runs in a child because it is to die in the middle; the parent then finds the
        // file as an ended program leaves it.
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The hook keeps its own count and ends the process before write k, with no clean-up.
            // Codes 98, for an exception, and 0, for a job that got through, both fail the
            // expectation of 99.
            core::DB_SetzeSchreibhaken([k, n = 0]() mutable {
                if (++n == k)
                    _exit(99);
            });
            try {
                baue();
            } catch (...) {
                _exit(98);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 99);
        int32_t letzter = 0;
        // Opening comes before the comparison: this is the step after which the file must be whole
        // again, even though the access is a reading one.
        const int16_t ch = oeffne("Bau.PLV", core::DBZugriffRandomLesen, letzter);
        ASSERT_GT(ch, 0);
        enginetest::closeAllChannels();
        const std::string danach = readFile(plv());
        EXPECT_FALSE(std::filesystem::exists(plv() + ".sort~"));
        EXPECT_FALSE(std::filesystem::exists(plv() + ".move~"));
        if (danach == vorher) {
            EXPECT_EQ(letzter, 70);
            ++alte;
        } else {
            // Anything but the old file must equal the finished one to the last byte, so a mixture
            // of both fails here.
            ASSERT_EQ(danach, nachher);
            EXPECT_EQ(letzter, 95);
            ++neue;
        }
        if (HasFailure())
            break;
    }
    // Both outcomes must occur, which shows that the change from old to new falls inside the range
    // of writes tried.
    EXPECT_GT(alte, 0);
    EXPECT_GT(neue, 0);
}

class ZweitspracheTest : public LVTest {};

TEST_F(ZweitspracheTest, WritesShortUnitLongAsOneChain)
{
    int32_t letzter = 0;
    int16_t ch = oeffne("Bau.PLT", 200, letzter);
    ASSERT_GT(ch, 0);
    // As with the other chains, index 1 holds the start and 0 stands for none.
    std::vector<int32_t> kette(12, 0);
    std::string kurz, einheit = "m", lang;
    lv::ZweitspracheGetPut(2, "0102", ch, letzter, kette, kurz, einheit, lang);
    EXPECT_EQ(kette[1], 2);
    const std::string f = readFile(plt());
    // The three texts are joined by bars, so empty ones on both sides of the unit give "|m|". The
    // block carries the position's number, padded to 14 characters.
    EXPECT_EQ(f.substr(128, 128), block(1, 0, 1, 'Z', "0102          ", "|m|"));

    // Read back, and all blank: no chain.
    std::string k = "x", e = "y", l = "z";
    lv::ZweitspracheGetPut(1, "0102", ch, letzter, kette, k, e, l);
    EXPECT_EQ(k, "");
    EXPECT_EQ(e, "m");
    EXPECT_EQ(l, "");
    // Blanks count as empty. The start is set to 0, yet the file stays byte for byte the same.
    k = " ";
    e = "";
    l = "  ";
    lv::ZweitspracheGetPut(2, "0102", ch, letzter, kette, k, e, l);
    EXPECT_EQ(kette[1], 0);
    EXPECT_EQ(readFile(plt()), f);
}

TEST_F(ZweitspracheTest, ReadsTheThreePartsOfAHandMadeChain)
{
    struct Case {
        std::string payload, kurz, einheit, lang;
    };
    // The first two bars divide the text, and later ones belong to the long text, as in "b|c".
    // Without a bar nothing is assigned; with one, just the short text is, and the other arguments
    // keep what the caller had in them.
    const Case cases[] = {
        {"Short|Stk|Long text", "Short", "Stk", "Long text"},
        {"only short|rest", "only short", "E", "L"},
        {"no bar at all", "K", "E", "L"},
        {"   ", "K", "E", "L"},
        {"a||b|c", "a", "", "b|c"},
        {"Gr\xFC\xDF" "e|m\xB2|", "Gr\xC3\xBC\xC3\x9F" "e", "m\xC2\xB2", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        enginetest::closeAllChannels();
        writeFile(plt(), blockDatei({block(1, 0, 1, 'Z', pad("01", 14), c.payload)}));
        int32_t letzter = 0;
        int16_t ch = oeffne("Bau.PLT", 200, letzter);
        std::vector<int32_t> kette(12, 0);
        kette[1] = 2;
        // Preset letters, so that an argument left alone can be told from one set to empty.
        std::string k = "K", e = "E", l = "L";
        lv::ZweitspracheGetPut(1, "01", ch, letzter, kette, k, e, l);
        EXPECT_EQ(k, c.kurz);
        EXPECT_EQ(e, c.einheit);
        EXPECT_EQ(l, c.lang);
    }
}

TEST(LVSatzTest, AccessorsUseTheStoredOffsets)
{
    std::string b(384, '\0');
    // A pattern in which neighbouring bytes differ, so a setter that writes outside its field
    // changes the comparison below.
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = char(i * 7 + 3);
    lv::LVSatz s(b);
    s.setOZ("0102");
    s.setPosArt("GP");
    s.setKurztext("Beton");
    s.setEinheit("m3");
    s.setLangtextPtr(0x01020304);
    s.setLueckenwertePtr(77);
    s.setNotizPtr(-1);
    s.setZusatztextPtr(4, 9);
    s.setEPAnteil(2, 1.5);
    s.setZusatzauftrag(-2);
    s.setFlag(lv::PosFlagOhnePreise, true);
    std::string e = b;
    // The expected record is patched by hand at fixed offsets, texts filled up with blanks and
    // numbers little-endian. The 1.5 at 173 is an eight-byte double, 0x3FF8000000000000, with its
    // lowest byte first.
    e.replace(0, 2, "GP");
    e.replace(6, 14, "0102          ");
    e.replace(20, 43, "Beton" + std::string(38, ' '));
    e.replace(67, 4, "m3  ");
    e.replace(225, 4, std::string("\x04\x03\x02\x01", 4));
    e.replace(253, 4, base::test::le32(77));
    e.replace(257, 4, base::test::le32(-1));
    e.replace(245, 4, base::test::le32(9));
    e.replace(173, 8, std::string("\x00\x00\x00\x00\x00\x00\xF8\x3F", 8));
    e.replace(354, 2, base::test::le16(-2));
    // Flag 33 is bit 1 of the fifth flag byte, as 33 = 4 * 8 + 1; the flag bytes start at 100,
    // which gives byte 104 and mask 0x02.
    e[104] = char(static_cast<unsigned char>(e[104]) | 0x02);
    EXPECT_EQ(s.bytes(), e);
    EXPECT_EQ(s.LangtextPtr(), 0x01020304);
    EXPECT_EQ(s.EPAnteil(2), 1.5);
    EXPECT_TRUE(s.flag(33));
    // An index outside the range throws instead of reaching into a neighbouring field, and so does
    // building a record from 383 bytes instead of 384.
    EXPECT_THROW(s.EPAnteil(5), base::RuntimeError);
    EXPECT_THROW(lv::LVSatz(std::string(383, ' ')), base::RuntimeError);
}

} // namespace
