/*
 * Checks the add-on routines against fixed values, mostly in tables of cases that run through one
 * loop with a trace naming the failing case. File tests work in a temporary folder of their own,
 * while the others need no outside state. Routines that undo each other are also run as round
 * trips, and the fixed values beside them catch errors that would cancel out in a round trip.
 * Expected failures are checked by the number of the base::RuntimeError or by its type.
 */
#include "platform/addon/Addon.h"

#include "platform/base/CivilDays.h"
#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cctype>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <limits>

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class AddonFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    void write(const std::string& name, const std::string& bytes) const
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when write returns.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    base::test::TempFolder temp_{"addon_test"};
    // Must stay below temp_: members are initialized in order of declaration, and this one reads
    // the folder's path from it.
    fs::path dir_{temp_.path()};
};

std::string hex(std::string_view bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // Taking each byte as unsigned char keeps both table indexes in 0 to 15; a negative char would
    // index before the table. The byte 0xFE gives "FE".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(AddonText, TrimRemovesBlanksAndNuls)
{
    using namespace std::string_literals;
    // One input serves both routines: "both" is what QPTrim must give, "right" what QPRTrim must
    // give. Inputs with NULs need the s suffix, since a plain literal would end at the first NUL.
    struct Case { std::string in, both, right; };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"\0\0 "s, "", ""},
        {"  ab c  ", "ab c", "  ab c"},
        {"\0 x\0"s, "x", "\0 x"s},
        {"Müller\0\0\0"s, "Müller", "Müller"},
        {"\tx\t", "\tx\t", "\tx\t"},   // only blanks and NULs count
    };
    for (const auto& c : cases) {
        // Traced as hex because NUL bytes and trailing blanks would not show in the message.
        SCOPED_TRACE(hex(c.in));
        EXPECT_EQ(addon::QPTrim(c.in), c.both);
        EXPECT_EQ(addon::QPRTrim(c.in), c.right);
    }
}

TEST(AddonText, CompactAndReplaceChar)
{
    EXPECT_EQ(addon::Compact(" a b  c "), "abc");
    EXPECT_EQ(addon::Compact(""), "");

    std::string s = "a.b.c";
    addon::ReplaceChar(s, ".", ",");
    EXPECT_EQ(s, "a,b,c");
    s = "Bär Bär";
    // A two-byte character gives way to a one-byte one, so the text gets shorter while it is being
    // worked on; the "€" case below makes it longer.
    addon::ReplaceChar(s, "ä", "a");
    EXPECT_EQ(s, "Bar Bar");
    s = "xyz";
    // An empty search character must neither match between the characters nor loop forever.
    addon::ReplaceChar(s, "", "q");
    EXPECT_EQ(s, "xyz");
    s = "a-b";
    addon::ReplaceChar(s, "-", "€");   // one- to three-byte character
    EXPECT_EQ(s, "a€b");
}

TEST(AddonText, UpperTblChangesAsciiAndTablePairsOnly)
{
    // The table is read in pairs, so "äÄüÜöÖ" holds three of them. The "ß" stays because no pair
    // names it, and characters already in upper case pass through unchanged.
    struct Case { const char* in; const char* table; const char* out; };
    const Case cases[] = {
        {"müller straße", "äÄüÜöÖ", "MÜLLER STRAßE"},
        {"äöü ÄÖÜ", "äÄüÜöÖ", "ÄÖÜ ÄÖÜ"},
        {"éèà", "äÄüÜöÖ", "éèà"},   // not in the table
        {"abc ä", "", "ABC ä"},
        {"ä", "ä", "ä"},            // a lone table character has no partner
        {"123-_", "äÄ", "123-_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        std::string s = c.in;
        addon::UpperTbl(s, c.table);
        EXPECT_EQ(s, c.out);
    }
}

TEST(AddonText, TableSearchesCountCharacters)
{
    // "ä" is two bytes but one character.
    EXPECT_EQ(addon::InstrTbl(1, "äbc,d", ",;"), 4);
    // The comma is character 4 but byte 5, so a search that counted bytes would find it from start
    // 5 instead of giving 0.
    EXPECT_EQ(addon::InstrTbl(5, "äbc,d", ",;"), 0);
    EXPECT_EQ(addon::InstrTbl(0, ";x", ",;"), 1);
    EXPECT_EQ(addon::InstrTbl(1, "abc", ""), 0);
    EXPECT_EQ(addon::InstrTbl(1, "xüy", "ü"), 2);

    EXPECT_EQ(addon::InstrTblB(-1, "a,b;c", ",;"), 4);
    // Searching back from character 3 skips the semicolon at 4 and finds the comma at 2; from the
    // end, the line above finds the semicolon.
    EXPECT_EQ(addon::InstrTblB(3, "a,b;c", ",;"), 2);
    EXPECT_EQ(addon::InstrTblB(-1, "abc", ",;"), 0);
    EXPECT_EQ(addon::InstrTblB(-1, "", ",;"), 0);

    EXPECT_EQ(addon::NotInstr(1, "1234x5", "0123456789"), 5);
    EXPECT_EQ(addon::NotInstr(1, "12345", "0123456789"), 0);
    EXPECT_EQ(addon::NotInstr(1, "", "0123456789"), 0);
    // The result counts from the beginning of the text, not from start: "ä" is character 3, where
    // the search begins.
    EXPECT_EQ(addon::NotInstr(3, "abäc", "abc"), 3);
}

TEST(AddonText, QInstr2IgnoresCase)
{
    // Folding case never changes the number of characters, so "ß" does not equal "SS" and "GRÖSSE"
    // is not found in "Größe". An empty search is found as far as one place past the end: start 4
    // in "abc" gives 4, start 5 gives 0.
    struct Case { int start; const char* text; const char* search; int pos; };
    const Case cases[] = {
        {1, "Baustelle Wien", "wien", 11},
        {1, "BAUSTELLE", "stelle", 4},
        {5, "abcabc", "ABC", 0},
        {4, "abcabc", "ABC", 4},
        {1, "Größe", "GRÖSSE", 0},
        {1, "Größe", "GRÖ", 1},
        {1, "ÄRGER", "ärger", 1},
        {1, "xÄy", "äY", 2},
        {1, "abc", "", 1},
        {3, "abc", "", 3},
        {4, "abc", "", 4},
        {5, "abc", "", 0},
        {1, "", "", 0},
        {1, "", "a", 0},
        {9, "abc", "a", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        EXPECT_EQ(addon::QInstr2(c.start, c.text, c.search), c.pos);
    }
}

TEST_F(AddonFiles, ExistAndFileSize)
{
    write("Plan.PSG", std::string(100, 'x'));
    // An empty file must report 0, which callers can tell from the negative result of a missing
    // file.
    write("leer.dat", "");
    fs::create_directory(dir_ / "Ordner");

    EXPECT_EQ(addon::Exist(path("Plan.PSG")), -1);
    EXPECT_EQ(addon::Exist(path("Ordner")), -1);
    EXPECT_EQ(addon::Exist(path("fehlt.dat")), 0);
    EXPECT_EQ(addon::Exist(""), 0);

    EXPECT_EQ(addon::FileSize(path("Plan.PSG")), 100);
    EXPECT_EQ(addon::FileSize(path("leer.dat")), 0);
    EXPECT_LT(addon::FileSize(path("fehlt.dat")), 0);
    EXPECT_LT(addon::FileSize(path("Ordner")), 0);
}

TEST_F(AddonFiles, FilesCopiedWithOtherCaseAreFound)
{
    // The name on disk is all upper case while each call below spells it differently, so on a
    // case-sensitive file system the routines have to look for the entry themselves.
    write("PLAN.PSG", "abcd");
    EXPECT_EQ(addon::Exist(path("Plan.psg")), -1);
    EXPECT_EQ(addon::FileSize(path("plan.psg")), 4);
    addon::ClipFile(path("Plan.Psg"), 2);
    // Asks for the name as it was written, which shows that ClipFile cut the existing file and did
    // not create a second one under the other spelling.
    EXPECT_EQ(fs::file_size(dir_ / "PLAN.PSG"), 2u);
}

TEST_F(AddonFiles, FCountMatchesWildcardsWithoutCase)
{
    write("a.RED", "1");
    write("b.red", "1");
    write("c.REP", "1");
    write("dred", "1");
    fs::create_directory(dir_ / "x.red");   // folders do not count

    // Finds a.RED and b.red; the folder x.red matches the pattern too and would make it 3 if
    // folders counted.
    EXPECT_EQ(addon::FCount(path("*.RED")), 2);
    EXPECT_EQ(addon::FCount(path("?.re?")), 3);
    // "dred" has no dot and still counts, so "*.*" gives the same 4 files as "*".
    EXPECT_EQ(addon::FCount(path("*.*")), 4);
    EXPECT_EQ(addon::FCount(path("*")), 4);
    // No dot is asked for here, so "dred" joins a.RED and b.red.
    EXPECT_EQ(addon::FCount(path("*red")), 3);
    EXPECT_EQ(addon::FCount(path("B.RED")), 1);
    EXPECT_EQ(addon::FCount(path("*.xyz")), 0);
    EXPECT_EQ(addon::FCount(path("fehlt/*.*")), 0);
}

TEST_F(AddonFiles, ClipFileCutsAndReportsErrors)
{
    write("d.dat", "0123456789");
    addon::ClipFile(path("d.dat"), 4);
    std::ifstream in(path("d.dat"), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "0123");

    try {
        addon::ClipFile(path("fehlt.dat"), 0);
        // Without this line a call that throws nothing would pass, since the check of the number
        // sits in the handler.
        FAIL() << "no error for a missing file";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    try {
        // The file exists, so the error can only come from the size: 5, not the 53 of a missing
        // file.
        addon::ClipFile(path("d.dat"), -1);
        FAIL() << "no error for a negative size";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    // The refused call must leave the file at the 4 bytes of the first cut.
    EXPECT_EQ(addon::FileSize(path("d.dat")), 4);
}

TEST(AddonDates, DayNumbersOfDateTexts)
{
    // Twenty years from 1980 hold 20 * 365 + 5 leap days = 7305 days, so 29.02.2000 is 7305 + 31 +
    // 28 = 7364. Going back, 28.02.1900 is -29219 + 31 + 27 = -29161, and the next day is already
    // 1 March.
    struct Case { const char* text; int32_t day; };
    const Case cases[] = {
        {"01.01.1980", 0},
        {"02.01.1980", 1},
        {"31.12.1979", -1},
        {"01.01.1900", -29219},
        {"01.01.1900", addon::kFirstDayNumber},
        {"31.12.9999", addon::kLastDayNumber},
        {"31.12.9999", 2929244},
        {"28.02.1900", -29161},
        {"01.03.1900", -29160},    // 1900 is no leap year
        {"29.02.2000", 7364},      // 2000 is one
        {"01.03.2000", 7365},
        {"29.02.2024", 16130},
        {"15.12.2026", 17150},
        {"1.1.1980", 0},
        {"01-01-1980", 0},
        {"01/01/1980", 0},
        {"  01.01.1980  ", 0},
        // no such date, or outside the covered range
        {"29.02.1900", addon::kNoDayNumber},
        {"29.02.2023", addon::kNoDayNumber},
        {"31.12.1899", addon::kNoDayNumber},
        {"31.04.2020", addon::kNoDayNumber},
        {"32.01.2020", addon::kNoDayNumber},
        {"00.01.2020", addon::kNoDayNumber},
        {"01.13.2020", addon::kNoDayNumber},
        {"01.00.2020", addon::kNoDayNumber},
        // malformed
        {"", addon::kNoDayNumber},
        {"          ", addon::kNoDayNumber},
        {"01.01.80", addon::kNoDayNumber},
        {"01.01.19800", addon::kNoDayNumber},
        {"01.01.1980x", addon::kNoDayNumber},
        {"011.01.1980", addon::kNoDayNumber},
        {"01 01 1980", addon::kNoDayNumber},
        {"  .  .    ", addon::kNoDayNumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Both routines run over the same table, so a form accepted by one and refused by the
        // other shows up here.
        EXPECT_EQ(addon::EDate2Num(c.text), c.day);
        EXPECT_EQ(addon::Date2Num(c.text), c.day);
    }
}

TEST(AddonDates, DateTextsOfDayNumbers)
{
    // The numbers just outside either end of the range, -29220 and 2929245, must give ten blanks
    // and not an empty text, so the result has a fixed width.
    struct Case { int32_t day; const char* text; };
    const Case cases[] = {
        {0, "01.01.1980"},
        {-29219, "01.01.1900"},
        {-29161, "28.02.1900"},
        {-29160, "01.03.1900"},
        {7364, "29.02.2000"},
        {2929244, "31.12.9999"},
        {-29220, "          "},
        {2929245, "          "},
        {addon::kNoDayNumber, "          "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(addon::ENum2Date(c.day), c.text);
    }
}

// The texts are formatted by hand: each must equal the printf form
// "%02d.%02d.%04d" of the calendar day, over every day of 1900..2100 and the
// edges of the range (leap days, the turn of the centuries, 31.12.9999).
TEST(AddonDates, DateTextsEqualThePrintfForm)
{
    auto printfForm = [](int32_t day) {
        int y = 0, m = 0, d = 0;
        // The 3652 moves day 0 from 1 January 1980 to the 1970 epoch: ten years of 365 days plus
        // the leap days of 1972 and 1976.
        base::civilFromEpochDays(int64_t(day) + 3652, y, m, d);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
        return std::string(buf);
    };
    // Days 59 and 60 lie on either side of the end of February 1980, a leap year: 31 + 29 = 60
    // days come before 1 March. The last three values probe the years beyond the full scan below.
    const int32_t edges[] = {0, -1, 1, 59, 60, 7364, 7365, -29219, 2929244, 2929243, 2922000};
    for (int32_t day : edges)
        EXPECT_EQ(addon::ENum2Date(day), printfForm(day)) << day;
    EXPECT_EQ(addon::ENum2Date(60), "01.03.1980");
    EXPECT_EQ(addon::ENum2Date(59), "29.02.1980");
    const int32_t bis2100 = addon::EDate2Num("31.12.2100");
    // ASSERT ends the test at the first wrong day, where EXPECT could report tens of thousands of
    // them.
    for (int32_t day = addon::kFirstDayNumber; day <= bis2100; ++day)
        ASSERT_EQ(addon::ENum2Date(day), printfForm(day)) << day;
}

TEST(AddonDates, EveryDayOfTheRangeRoundTrips)
{
    // Covers all 2958464 days, both ends included. A shift shared by both routines would pass
    // here; the fixed day numbers in the tests above rule that out.
    for (int32_t d = addon::kFirstDayNumber; d <= addon::kLastDayNumber; ++d) {
        const std::string text = addon::ENum2Date(d);
        ASSERT_EQ(text.size(), 10u) << d;
        ASSERT_EQ(addon::EDate2Num(text), d) << text;
    }
}

TEST(AddonTimes, TimeNumbers)
{
    // 12:34:56 is 12 * 3600 + 34 * 60 + 56 = 45296. Hours end at 23 and minutes and seconds at 59,
    // so 24:00 is refused, not read as the end of the day; a colon with nothing after it is
    // refused as well.
    struct Case { const char* text; int32_t num; };
    const Case cases[] = {
        {"00:00:00", 0},
        {"00:00", 0},
        {"12:34:56", 45296},
        {"12:34", 45240},
        {"8:05", 29100},
        {"23:59:59", 86399},
        {" 07:30 ", 27000},
        {"24:00", -1},
        {"12:60", -1},
        {"12:00:60", -1},
        {"", -1},
        {"12", -1},
        {"12:", -1},
        {"12:30:", -1},
        {"ab:cd", -1},
        {"12.30", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(addon::Time2Num(c.text), c.num);
    }
    EXPECT_EQ(addon::Num2Time(0), "00:00:00");
    EXPECT_EQ(addon::Num2Time(45296), "12:34:56");
    EXPECT_EQ(addon::Num2Time(86399), "23:59:59");
    // One second past 23:59:59 gives the empty text and does not wrap round to midnight.
    EXPECT_EQ(addon::Num2Time(86400), "");
    EXPECT_EQ(addon::Num2Time(-1), "");
    // Steps of 7 shorten the run yet still reach every value of the seconds, because 7 and 60 have
    // no common factor.
    for (int32_t t = 0; t < 86400; t += 7)
        ASSERT_EQ(addon::Time2Num(addon::Num2Time(t)), t);
}

TEST(AddonBytes, LayoutsAreLittleEndian)
{
    EXPECT_EQ(hex(addon::MKI(1)), "01 00");
    // In two's complement -2 is FFFE, stored with the low byte first.
    EXPECT_EQ(hex(addon::MKI(-2)), "FE FF");
    EXPECT_EQ(hex(addon::MKI(0x1234)), "34 12");
    EXPECT_EQ(hex(addon::MKL(0x12345678)), "78 56 34 12");
    EXPECT_EQ(hex(addon::MKL(-1)), "FF FF FF FF");
    // 1.0 is the IEEE pattern 3FF0000000000000, so its sign and exponent come last in the byte
    // string.
    EXPECT_EQ(hex(addon::MKD(1.0)), "00 00 00 00 00 00 F0 3F");
    EXPECT_EQ(hex(addon::MKD(-2.5)), "00 00 00 00 00 00 04 C0");
    EXPECT_EQ(addon::MKI(0).size(), 2u);
    EXPECT_EQ(addon::MKL(0).size(), 4u);
    EXPECT_EQ(addon::MKD(0).size(), 8u);
}

TEST(AddonBytes, RoundTripsKeepEveryValue)
{
    // 255 and 256 lie on either side of the carry into the second byte, and the limits exercise
    // the sign bit.
    for (int16_t v : {int16_t(0), int16_t(1), int16_t(-1), int16_t(255), int16_t(256),
                      std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()})
        EXPECT_EQ(addon::CVI(addon::MKI(v)), v);
    for (int32_t v : {0, 1, -1, 65535, 65536, std::numeric_limits<int32_t>::min(),
                      std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(addon::CVL(addon::MKL(v)), v);
    for (double v : {0.0, -0.0, 1.5, -1e300, 1e-300, 123456.789, std::numeric_limits<double>::max(),
                     std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(addon::CVD(addon::MKD(v)), v);
    // The comparison above holds 0.0 and -0.0 equal, so the sign needs its own check. NaN equals
    // nothing, not even itself, and is tested with isnan for that reason.
    EXPECT_TRUE(std::signbit(addon::CVD(addon::MKD(-0.0))));
    EXPECT_TRUE(std::isnan(addon::CVD(addon::MKD(std::nan("")))));
}

TEST(AddonBytes, ReadFromTheFirstBytesAndRejectShortInput)
{
    using namespace std::string_literals;
    EXPECT_EQ(addon::CVI("\x01\x02\x03"s), 0x0201);
    // The s suffix keeps the leading NUL bytes. Only the first four bytes count: 00 00 01 00 reads
    // as 0x10000, and "rest" is ignored.
    EXPECT_EQ(addon::CVL("\x00\x00\x01\x00rest"s), 0x10000);
    EXPECT_EQ(addon::CVD(addon::MKD(2.0) + "xx"), 2.0);

    // Each call is wrapped in a function so that it runs inside the try block below and not while
    // the table is built. Every input is at least one byte too short.
    struct Case { const char* name; std::function<void()> call; };
    const Case cases[] = {
        {"CVI 1 byte", [] { addon::CVI("\x01"); }},
        {"CVI empty", [] { addon::CVI(""); }},
        {"CVL 3 bytes", [] { addon::CVL("abc"); }},
        {"CVD 7 bytes", [] { addon::CVD("abcdefg"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL
            // would leave the test.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 5);
        }
    }
}

TEST(AddonBits, BitNumbersCountFromTheLowBitOfTheFirstByte)
{
    // The expected place is written out, not computed: bit 12 is in byte 12 / 8 = 1 at position 12
    // % 8 = 4, which is mask 0x10.
    struct Case {
        int32_t bit;
        std::size_t byte;
        unsigned char mask;
    };
    const Case cases[] = {{0, 0, 0x01}, {7, 0, 0x80}, {8, 1, 0x01}, {12, 1, 0x10}, {16, 2, 0x01},
                          {22, 2, 0x40}, {23, 2, 0x80}, {33, 4, 0x02}, {63, 7, 0x80}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bit);
        std::string flags(8, '\0');
        addon::SetBit(flags, c.bit, true);
        // All eight bytes are compared, so a write that also touched a neighbouring byte would be
        // noticed.
        for (std::size_t i = 0; i < 8; ++i)
            EXPECT_EQ(static_cast<unsigned char>(flags[i]), i == c.byte ? c.mask : 0) << "byte " << i;
        EXPECT_TRUE(addon::GetBit(flags, c.bit));
        // For bit 63 the next bit is 64, which is beyond the eight bytes and reads as clear.
        EXPECT_FALSE(addon::GetBit(flags, c.bit + 1));
        std::string all(8, '\xFF');
        addon::SetBit(all, c.bit, false);
        // The ~ works on an int, so the cast back to one byte is needed before comparing: mask
        // 0x10 gives 0xEF.
        EXPECT_EQ(static_cast<unsigned char>(all[c.byte]), static_cast<unsigned char>(~c.mask));
        EXPECT_FALSE(addon::GetBit(all, c.bit));
    }
}

TEST(AddonBits, BitsOutsideTheStringReadClearAndAreNotWritten)
{
    // Every bit is set, so a clear result can only come from the range check and not from the
    // contents. Eight bytes end at bit 63, which makes 64 the first bit outside.
    std::string flags(8, '\xFF');
    EXPECT_FALSE(addon::GetBit(flags, 64));
    EXPECT_FALSE(addon::GetBit(flags, -1));
    EXPECT_THROW(addon::SetBit(flags, 64, true), base::RuntimeError);
    EXPECT_THROW(addon::SetBit(flags, -1, false), base::RuntimeError);
    EXPECT_EQ(flags, std::string(8, '\xFF'));
}

TEST(AddonEncrypt, SymmetricAndLengthPreserving)
{
    using namespace std::string_literals;
    const std::string key = "Schl\xFC" "ssel";   // ANSI bytes
    // The key is used as a text too: each byte then meets itself and becomes 0, so the result is a
    // string of NULs that must still keep its length.
    const std::string texts[] = {""s, "a"s, "Passwort"s, std::string(1000, ' '), "\0\x01\xFF"s,
                                 std::string(key)};
    for (const auto& plain : texts) {
        SCOPED_TRACE(hex(plain));
        std::string s = plain;
        addon::Encrypt(s, key);
        EXPECT_EQ(s.size(), plain.size());
        // An empty text has nothing to change. For the others a difference is certain, because no
        // byte of this key is zero.
        if (plain.size() > 0) {
            EXPECT_NE(s, plain);
        }
        addon::Encrypt(s, key);
        EXPECT_EQ(s, plain);

        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        addon::Encrypt2(bytes, key);
        // The second call above restored s, so it is enciphered once more to be compared with the
        // result of Encrypt2.
        addon::Encrypt(s, key);
        // Both routines encipher the same bytes the same way.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), s);
        addon::Encrypt2(bytes, key);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), plain);
    }
}

TEST(AddonEncrypt, KnownValuesAndEmptyKey)
{
    using namespace std::string_literals;
    std::string s = "ABCAB";
    addon::Encrypt(s, "\x01\x02"s);   // the key repeats along the text
    // Each byte is XORed with its key byte: 41^01 = 40, 42^02 = 40, 43^01 = 42, 41^02 = 43, 42^01
    // = 43. Equal letters differ in the result when they meet different key bytes.
    EXPECT_EQ(s, "\x40\x40\x42\x43\x43"s);
    s = "abc";
    addon::Encrypt(s, "");
    EXPECT_EQ(s, "abc");
    std::vector<uint8_t> b{0x00, 0xFF};
    addon::Encrypt2(b, "\xFF"s);
    EXPECT_EQ(b, (std::vector<uint8_t>{0xFF, 0x00}));
}

} // namespace

TEST(AddonPassword, HashIsSaltedOneWayAndChecked)
{
    const std::string a = addon::HashPassword("geheim");
    const std::string b = addon::HashPassword("geheim");
    ASSERT_EQ(a.size(), addon::kPasswordHashLength);
    EXPECT_EQ(a[0], 'H');
    // Both hashes come from the same password, so a stored hash cannot be checked by hashing again
    // and comparing; PasswordMatchesHash has to take the salt from the stored text.
    EXPECT_NE(a, b); // a fresh salt each time
    EXPECT_EQ(a.find("geheim"), std::string::npos);
    for (char c : a) EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') << c;
    struct Case {
        const char* entered;
        std::string stored;
        bool match;
    };
    // Blanks are dropped around the stored value only, so "geheim " with a trailing blank is
    // another password. The last three cases fail on length or on the leading "H", before anything
    // is derived.
    const Case cases[] = {
        {"geheim", a, true},
        {"geheim", "  " + b + " ", true},   // the 30-character field pads with blanks
        {"Geheim", a, false},
        {"geheim ", a, false},               // compared exactly
        {"", a, false},
        {"geheim", "geheim", false},         // a clear text is no hash
        {"geheim", a.substr(0, 28), false},
        {"geheim", "X" + a.substr(1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entered) + " / " + c.stored);
        EXPECT_EQ(addon::PasswordMatchesHash(c.entered, c.stored), c.match);
    }
}
