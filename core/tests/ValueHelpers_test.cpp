/*
 * Checks the value helpers of core: conversion by type code, day numbers and date texts, padding,
 * word splitting and searching, range bounds, sorting and file lists. Most tests run a table of
 * inputs and expected results through one helper, and expected failures are compared by their
 * runtime error number. Several helpers change the caller's variables, so the tests pass fresh
 * copies and check what is left in them. The clock, the search word list and the main window link
 * outlive a single call, so the tests that set them also reset them.
 */
#include "core/ValueHelpers.h"

#include "core/EngineDialogs.h"
#include "core/MainWindowLink.h"
#include "platform/addon/Addon.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

using base::Variant;
namespace fs = std::filesystem;

// Returns the number of the runtime error that f raises, or 0 when it raises none. An exception of
// another type is not caught here and fails the test.
template <typename F>
int errorNumberOf(F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

// ---- G_ValTyp ------------------------------------------------------------------

TEST(G_ValTyp, ConvertsByTypeCodeAndCompactsTheCallersValue)
{
    // The last field is what the caller's variable must hold afterwards: "1 234" yields the number
    // 1234 and leaves "1234". Dots between thousands are read over but stay in the text, and text
    // that is no number gives 0 of the wanted type. An unknown code gives an empty value.
    struct Case { const char* code; const char* in; Variant expected; const char* left; };
    const Case cases[] = {
        {"L", "1 234", Variant(int32_t(1234)), "1234"},
        {"I", "abc", Variant(int16_t(0)), "abc"},
        {"I", " 2,5 ", Variant(int16_t(2)), "2,5"},       // halves to even
        {"I", "3,5", Variant(int16_t(4)), "3,5"},
        {"I", "-2,5", Variant(int16_t(-2)), "-2,5"},
        {"L", "1.000.000", Variant(int32_t(1000000)), "1.000.000"},
        {"S", "1,5", Variant(1.5f), "1,5"},
        {"D", "12 345,75", Variant(12345.75), "12345,75"},
        {"D", "", Variant(0.0), ""},
        {"S", "x1", Variant(0.0f), "x1"},
        {"X", "12", Variant(), "12"},
        {"i", "12", Variant(), "12"},                     // lower case is no code
        {"", "12", Variant(), "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " '" + c.in + "'");
        // G_ValTyp writes the compacted text back into its argument, so each case needs a variable
        // of its own.
        Variant v(c.in);
        const Variant r = core::G_ValTyp(c.code, v);
        EXPECT_TRUE(r.sameAs(c.expected)) << ::testing::PrintToString(r);
        EXPECT_TRUE(v.sameAs(Variant(c.left))) << ::testing::PrintToString(v);
    }
}

TEST(G_ValTyp, NumbersBeyondTheTypeOverflow)
{
    // 40000 lies above the 16-bit limit of 32767 and 3000000000 above the 32-bit limit of
    // 2147483647, so both raise error 6 instead of wrapping round. The limit 32767 itself still
    // converts.
    Variant v("40000");
    EXPECT_EQ(errorNumberOf([&] { core::G_ValTyp("I", v); }), 6);
    v = Variant("3000000000");
    EXPECT_EQ(errorNumberOf([&] { core::G_ValTyp("L", v); }), 6);
    v = Variant("32767");
    EXPECT_TRUE(core::G_ValTyp("I", v).sameAs(Variant(int16_t(32767))));
    v = Variant(int32_t(12));   // a number is taken through its text
    EXPECT_TRUE(core::G_ValTyp("I", v).sameAs(Variant(int16_t(12))));
}

// ---- day numbers -------------------------------------------------------------------

TEST(G_Num2Datum, TextsAcrossTheRange)
{
    // Day 0 is 01.01.1980 but is shown as an empty text. Days outside -29219 to 30999 give ten
    // blanks, the width of a date. Day 7364 is 7305 days for the years 1980 to 1999 plus 59 days
    // to 29 February.
    struct Case { int32_t day; const char* text; };
    const Case cases[] = {
        {0, ""},
        {1, "02.01.1980"},
        {-1, "31.12.1979"},
        {-29219, "01.01.1900"},
        {-29220, "          "},
        {-20000, "30.03.1925"},   // inside the shared range
        {-19999, "31.03.1925"},
        {20000, "04.10.2034"},
        {20001, "05.10.2034"},
        {30999, "14.11.2064"},
        {31000, "          "},
        {addon::kNoDayNumber, "          "},
        {7364, "29.02.2000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        EXPECT_EQ(core::G_Num2Datum(c.day), c.text);
    }
}

TEST(G_Datum2Num, DayNumbersOfDateTexts)
{
    // A text that is no real date gives 0, the same number as 01.01.1980, so callers cannot tell
    // the two apart. For 1.3.1900 the sum is -29219 + 31 + 28 = -29160, since February 1900 has 28
    // days. A year of two digits is not accepted.
    struct Case { const char* text; int32_t day; };
    const Case cases[] = {
        {"01.01.1980", 0},
        {"02.01.1980", 1},
        {"01.01.1900", -29219},
        {"04.10.2034", 20000},
        {"05.10.2034", 20001},
        {"14.11.2064", 30999},
        {"29.02.2000", 7364},
        {"1.3.1900", -29160},
        {"", 0},
        {"          ", 0},
        {"abc", 0},
        {"29.02.1900", 0},      // 1900 is no leap year
        {"31.04.2020", 0},
        {"01.13.2020", 0},
        {"01.01.80", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core::G_Datum2Num(Variant(c.text)), c.day);
    }
}

// Both conversions once disagreed on their range (dates from 05.10.2034 on
// were read as "no date", days before 31.03.1925 shown blank): now every
// day of one range goes both ways, and a date beyond it is an error.
TEST(G_Datum2Num, RangeAgreesWithG_Num2Datum)
{
    for (int32_t d = core::G_DatumMin; d <= core::G_DatumMax; ++d) {
        if (d == 0) continue;   // day 0 is shown as no date
        // ASSERT ends the test at the first wrong day; EXPECT could report tens of thousands of
        // them.
        ASSERT_EQ(core::G_Datum2Num(Variant(core::G_Num2Datum(d))), d) << d;
    }
}

TEST(G_Datum2Num, DatesBeyondTheRangeRaiseInsteadOfBecomingEmpty)
{
    // The list includes the nearest days outside the range, 15.11.2064 and 31.12.1899, which catch
    // a limit that is off by one.
    const char* beyond[] = {"15.11.2064", "31.12.2099", "31.12.9999", "31.12.1899", "01.01.1753", "29.02.1896"};
    for (const char* text : beyond) {
        SCOPED_TRACE(text);
        try {
            core::G_Datum2Num(Variant(text));
            // Without this line a call that raises nothing would pass unnoticed, because the
            // checks stand in the catch block.
            ADD_FAILURE() << "no error";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 6);
            // The error has to name the rejected text and both ends of the allowed range.
            EXPECT_NE(e.context().find(text), std::string::npos) << e.context();
            EXPECT_NE(e.context().find("01.01.1900"), std::string::npos) << e.context();
            EXPECT_NE(e.context().find("14.11.2064"), std::string::npos) << e.context();
        }
    }
    // No real day before 1900 either: stays "no date".
    EXPECT_EQ(core::G_Datum2Num(Variant("29.02.1899")), 0);
    // Null is an error of its own, number 94, and does not count as "no date" as an empty text
    // does.
    EXPECT_EQ(errorNumberOf([] { core::G_Datum2Num(Variant::null()); }), 94);
}

TEST(G_DatumHeute, TodayWithHyphens)
{
    base::setFixedClock(base::DateSerial(2026, 3, 7) + base::TimeSerial(13, 5, 0));
    EXPECT_EQ(core::G_DatumHeute(), "07-03-2026");
    base::setFixedClock(base::DateSerial(1999, 12, 31));
    EXPECT_EQ(core::G_DatumHeute(), "31-12-1999");
    // The fixed clock is shared by the whole test program and would otherwise stay at 1999 for
    // later tests.
    base::clearFixedClock();
}

// ---- padding and control characters ----------------------------------------------------

TEST(G_Pad, FillsOrCutsToTheWidth)
{
    EXPECT_EQ(core::G_PadLeft(Variant("abc"), 5), "  abc");
    // When the text is too long, both functions keep its left part; G_PadLeft differs only in
    // where the blanks go.
    EXPECT_EQ(core::G_PadLeft(Variant("abcdef"), 3), "abc");
    EXPECT_EQ(core::G_PadLeft(Variant("abc"), 3), "abc");
    EXPECT_EQ(core::G_PadLeft(Variant(int16_t(42)), 4), "  42");
    EXPECT_EQ(core::G_PadRight(Variant("abcdef"), 3), "abc");
    EXPECT_EQ(core::G_PadRight(Variant("ab"), 4), "ab  ");
    // An empty value pads like an empty text, and a width of 0 gives an empty text, but a negative
    // width is error 5.
    EXPECT_EQ(core::G_PadRight(Variant(), 2), "  ");
    EXPECT_EQ(core::G_PadRight(Variant("x"), 0), "");
    // Widths count characters, not bytes.
    EXPECT_EQ(core::G_PadRight(Variant("Bär"), 5), "Bär  ");
    EXPECT_EQ(core::G_PadLeft(Variant("äöüß"), 2), "äö");
    EXPECT_EQ(errorNumberOf([] { core::G_PadRight(Variant("x"), -1); }), 5);
}

TEST(G_ReplaceControlChars, ReplacesCodes0To31And255)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero byte inside the string; a plain literal would end there. "ÿ" is
    // code 255 and takes two bytes in UTF-8, yet exactly one blank may replace it.
    std::string s = "a\tb\r\nc\0d"s + "ÿ" + "e";
    core::G_ReplaceControlChars(s);
    EXPECT_EQ(s, "a b  c d e");
    s = "x\x01y";
    // The second argument is the code of the replacement character: 95 is "_". Without it a blank
    // is used.
    core::G_ReplaceControlChars(s, 95);
    EXPECT_EQ(s, "x_y");
    s = "Müller\x1f";
    core::G_ReplaceControlChars(s, 0);
    // Code 0 is a valid replacement too, so the string keeps its length and ends in a zero byte.
    EXPECT_EQ(s, "Müller\0"s);
    s = "ü€ß";   // printable characters stay
    core::G_ReplaceControlChars(s);
    EXPECT_EQ(s, "ü€ß");
}

// ---- words ---------------------------------------------------------------------------------

TEST(G_SplitWords, SeparatorsAndCounts)
{
    // A run of blanks and dots, even mixed, separates only once, so "a..b  c" has three words. A
    // separator at the start or end still adds an empty word there, and an empty text counts as
    // one empty word.
    struct Case { const char* text; int16_t count; std::vector<std::string> words; };
    const Case cases[] = {
        {"a..b  c", 3, {"a", "b", "c"}},
        {" a", 2, {"", "a"}},
        {"a.", 2, {"a", ""}},
        {"", 1, {""}},
        {"Wien", 1, {"Wien"}},
        {". .x", 2, {"", "x"}},
        {"Größe über.Maß", 3, {"Größe", "über", "Maß"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Words are stored from position 1 on, so position 0 stays unused. The array is made anew
        // for each case because G_SplitWords appends to what it finds.
        std::vector<std::string> words(6);
        int16_t count = -1;
        core::G_SplitWords(c.text, words, count);
        EXPECT_EQ(count, c.count);
        for (size_t i = 0; i < c.words.size(); ++i) EXPECT_EQ(words[i + 1], c.words[i]) << i + 1;
    }
}

TEST(G_SplitWords, AppendsToWhatThePositionsHoldAndChecksTheArray)
{
    // The positions are not cleared first: "a" is added to the "x" at position 1 and gives "xa". A
    // caller that reuses an array has to empty it.
    std::vector<std::string> words{"", "x", "y"};
    int16_t count = 0;
    core::G_SplitWords("a b", words, count);
    EXPECT_EQ(words[1], "xa");
    EXPECT_EQ(words[2], "yb");
    // Three elements leave room for words 1 and 2 only, so the third word raises error 9.
    std::vector<std::string> small(3);
    EXPECT_EQ(errorNumberOf([&] { core::G_SplitWords("a b c", small, count); }), 9);
}

// Mode 1 stores the list of words, mode 2 checks a text against it and mode 3 drops it. The list
// lives outside the fixture, so TearDown drops it to keep it from reaching the next test.
class G_SearchWordsTest : public ::testing::Test {
protected:
    void TearDown() override { search(3, ""); }
    // Returns the text as G_SearchWords leaves it, while the result of the search goes into found.
    std::string search(int16_t mode, std::string_view words, std::string text = {})
    {
        core::G_SearchWords(mode, words, text, found);
        return text;
    }
    // Starts as neither 0 nor -1, so a call that never sets it shows up.
    int16_t found = 99;
};

TEST_F(G_SearchWordsTest, EveryWordMustOccurIgnoringCase)
{
    // Mode 1 hands back the first word of the list in the text argument.
    EXPECT_EQ(search(1, "baustelle WIEN"), "baustelle");
    struct Case { const char* text; int16_t found; };
    // The order of the words does not matter and a part of a longer word is enough: "WIENER" holds
    // "wien". One missing word makes the result 0.
    const Case cases[] = {
        {"Baustelle Wien Nord", -1},
        {"WIENER BAUSTELLE", -1},
        {"Baustelle Graz", 0},
        {"Wien", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        search(2, "", c.text);
        EXPECT_EQ(found, c.found);
    }
    search(1, "ÄRGER");
    search(2, "", "großer ärger");
    EXPECT_EQ(found, -1);
}

TEST_F(G_SearchWordsTest, ListLimitsAndLifecycle)
{
    // Without a list, and after mode 3, mode 2 is an error.
    EXPECT_EQ(errorNumberOf([&] { search(2, "", "x"); }), 9);
    search(1, "a");
    search(3, "");
    EXPECT_EQ(errorNumberOf([&] { search(2, "", "x"); }), 9);

    // Ten words are the most the list takes.
    search(1, "1 2 3 4 5 6 7 8 9 10");
    search(2, "", "1 2 3 4 5 6 7 8 9 10");
    EXPECT_EQ(found, -1);
    EXPECT_EQ(errorNumberOf([&] { search(1, "1 2 3 4 5 6 7 8 9 10 11"); }), 9);
    // The blank at the end makes an empty eleventh word, so this fails like the line before.
    EXPECT_EQ(errorNumberOf([&] { search(1, "1 2 3 4 5 6 7 8 9 10 "); }), 9);
    // A failed mode 1 leaves no list behind.
    EXPECT_EQ(errorNumberOf([&] { search(2, "", "x"); }), 9);

    // A trailing separator gives an empty word that every text holds.
    search(1, "wien ");
    search(2, "", "Wien");
    EXPECT_EQ(found, -1);
}

// ---- ranges ------------------------------------------------------------------------------------

TEST(G_NormalizeRange, ByTypeOfTheLowerBound)
{
    // An open upper bound is replaced by the largest value for the type of the lower one: 0
    // becomes 999999999 for 32-bit numbers, an empty or negative value 9999 for 16-bit ones, and
    // ten blanks become ten characters of code 255. Bounds in the wrong order are swapped, so 5
    // and 3 become 3 and 5.
    struct Case { Variant lo, hi, wantLo, wantHi; };
    const std::string ff10 = base::String(10, 255);
    const Case cases[] = {
        {Variant(int32_t(5)), Variant(int32_t(0)), Variant(int32_t(5)), Variant(int32_t(999999999))},
        {Variant(int32_t(5)), Variant(int32_t(3)), Variant(int32_t(3)), Variant(int32_t(5))},
        {Variant(int16_t(2)), Variant(), Variant(int16_t(2)), Variant(int16_t(9999))},
        {Variant(int16_t(2)), Variant(int16_t(-4)), Variant(int16_t(2)), Variant(int16_t(9999))},
        {Variant(int16_t(2)), Variant(int16_t(1)), Variant(int16_t(1)), Variant(int16_t(2))},
        {Variant(1.5), Variant(0.5), Variant(1.5), Variant(1e16)},
        {Variant("M"), Variant("A"), Variant("A"), Variant("M")},
        {Variant("A"), Variant(std::string(10, ' ')), Variant("A"), Variant(ff10)},
        {Variant("A"), Variant(""), Variant(""), Variant("A")},   // "" stays "" and then sorts first
        {Variant(""), Variant(""), Variant(""), Variant("")},
        {Variant(false), Variant(true), Variant(true), Variant(false)},   // other types: only the swap (True is -1)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lo) + " / " + ::testing::PrintToString(c.hi));
        // Both bounds are changed in place, so the test works on copies and the table stays as it
        // is.
        Variant lo = c.lo, hi = c.hi;
        core::G_NormalizeRange(lo, hi);
        EXPECT_TRUE(lo.sameAs(c.wantLo)) << ::testing::PrintToString(lo);
        EXPECT_TRUE(hi.sameAs(c.wantHi)) << ::testing::PrintToString(hi);
    }
    EXPECT_EQ(base::Len(ff10), 10);
}

// ---- sorting -----------------------------------------------------------------------------

// Records the progress calls of the main window.
class ProgressRecorder : public core::MainWindowLink {
public:
    struct Call { int16_t aktion; int32_t wert1, wert2; std::string kommentar; };
    void StatusBar_Handler(int16_t aktion, int32_t wert1, int32_t wert2, const std::string& kommentar) override
    {
        calls.push_back({aktion, wert1, wert2, kommentar});
    }
    std::vector<Call> calls;
};

// Registers the recorder as the main window while a test runs. TearDown must take it out again,
// because the recorder dies with the fixture and the link would point to a dead object.
class ShellSortTest : public ::testing::Test {
protected:
    void SetUp() override { core::setMainWindowLink(&progress); }
    void TearDown() override { core::setMainWindowLink(nullptr); }
    ProgressRecorder progress;
};

TEST_F(ShellSortTest, ShellSortStringSortsFullyAscending)
{
    std::vector<std::vector<std::string>> inputs = {
        {},
        {"a"},
        {"e", "d", "c", "b", "a", ""},
        {"b", "a", "b", "a"},
        {"Zebra", "apfel", "Apfel", "zebra", "Äpfel", "Ökonom", "Otto"},
    };
    // The fixed seed gives the same list in every run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::string> randomList;
    for (int i = 0; i < 500; ++i) randomList.push_back(std::to_string(rng() % 1000));
    inputs.push_back(randomList);
    for (auto list : inputs) {
        SCOPED_TRACE(list.size());
        const auto before = list;
        core::ShellSortString(list);
        // The standard comparison goes by bytes, which for UTF-8 is the same order as by code
        // point, so it also fits the umlauts.
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end())) << ::testing::PrintToString(list);
        // Being sorted is not enough: this also catches entries that were lost or doubled while
        // moving.
        EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), before.begin(), before.end()));
    }
    // By code point: "Ä" U+00C4, "ä" U+00E4, "ÿ" U+00FF, "€" U+20AC.
    std::vector<std::string> l{"ä", "€", "a", "Z", "ÿ", "Ä", "ab", "A"};
    core::ShellSortString(l);
    EXPECT_EQ(l, (std::vector<std::string>{"A", "Z", "a", "ab", "Ä", "ä", "ÿ", "€"}));
}

TEST_F(ShellSortTest, PartSortsByKeyWithTrimCaseAndDirection)
{
    // The sort key is length characters from position start, counted from 1. With start 2 and
    // length 1 the keys of "x3b", "y1a" and "z2c" are 3, 1 and 2, so "y1a" comes first. Trimming
    // acts on the key only: with "L" the entry "  b" sorts as "b" but keeps its blanks.
    struct Case {
        const char* name;
        std::vector<std::string> in;
        int32_t start; int16_t length; int16_t direction; const char* trim; bool ignoreCase;
        std::vector<std::string> out;
    };
    const Case cases[] = {
        {"key part", {"", "x3b", "y1a", "z2c"}, 2, 1, 1, "", false, {"", "y1a", "z2c", "x3b"}},
        {"descending", {"", "x3b", "y1a", "z2c"}, 2, 1, -1, "", false, {"", "x3b", "z2c", "y1a"}},
        {"case-sensitive", {"", "b", "B", "a", "A"}, 1, 1, 1, "", false, {"", "A", "B", "a", "b"}},
        {"left trim", {"", "  b", "a  ", " c"}, 1, 3, 1, "L", false, {"", "a  ", "  b", " c"}},
        {"no trim", {"", "  b", "a  ", " c"}, 1, 3, 1, "", false, {"", "  b", " c", "a  "}},
        {"right trim", {"", "a ", "a", "a  "}, 1, 3, 1, "R", false, {"", "a ", "a", "a  "}},
        {"by code point", {"", "€x", "Äx", "Zx", "Ax"}, 1, 1, 1, "", false, {"", "Ax", "Zx", "Äx", "€x"}},
        {"characters, not bytes", {"", "ä2", "ü1", "a3"}, 2, 1, 1, "", false, {"", "ü1", "ä2", "a3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto list = c.in;
        // Position 0 of each list is left out of the sort. Both bounds are variables because the
        // function writes corrected values back into them.
        int32_t first = 1, last = static_cast<int32_t>(list.size()) - 1;
        core::ShellSortStringPart(list, first, last, c.start, c.length, c.direction, c.trim, c.ignoreCase);
        EXPECT_EQ(list, c.out);
    }
    std::vector<std::string> mixed{"", "b", "B", "a", "C"};
    int32_t first = 1, last = 4;
    core::ShellSortStringPart(mixed, first, last, 1, 1, 1, "", true);
    EXPECT_EQ(mixed[1], "a");
    EXPECT_EQ(mixed[4], "C");
    // "b" and "B" are equal when case is ignored, so either may come first; comparing in upper
    // case accepts both orders.
    EXPECT_EQ(base::UCase(mixed[2]), "B");
    EXPECT_EQ(base::UCase(mixed[3]), "B");
}

TEST_F(ShellSortTest, PartClampsTheRangeAndLeavesTheRestAlone)
{
    // Bounds outside the list are pulled in and handed back: -5 becomes 0 and 99 becomes 3.
    std::vector<std::string> list{"d", "c", "b", "a"};
    int32_t first = -5, last = 99;
    core::ShellSortStringPart(list, first, last, 1, 1, 1, "");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c", "d"}));

    list = {"z", "d", "c", "b", "a"};
    first = 1;
    last = 3;
    core::ShellSortStringPart(list, first, last, 1, 1, 1, "");
    EXPECT_EQ(list, (std::vector<std::string>{"z", "b", "c", "d", "a"}));

    std::vector<std::string> empty;
    first = 0;
    last = 10;
    core::ShellSortStringPart(empty, first, last, 1, 1, 1, "");
    // An empty list has no last index, so the upper bound comes back as -1.
    EXPECT_EQ(last, -1);
}

TEST_F(ShellSortTest, PartSortsLargeArraysWhateverTheirOrder)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::string> list(2001);
        for (size_t i = 0; i < list.size(); ++i) {
            // Round 0 is random, round 1 falls from 5000 to 3000 and round 2 repeats seven values,
            // which gives many equal keys.
            const unsigned k = round == 0 ? rng() % 5000 : round == 1 ? 5000 - i : i % 7;
            char buf[16];
            // The leading zeros make text order equal number order. All entries start with "R", so
            // sorting by the five digits from position 2 also sorts the whole strings.
            std::snprintf(buf, sizeof buf, "R%05u", k);
            list[i] = buf;
        }
        const auto before = list;
        int32_t first = 0, last = 2000;
        core::ShellSortStringPart(list, first, last, 2, 5, 1, "");
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
        EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), before.begin()));
    }
}

TEST_F(ShellSortTest, PartReportsProgressPerGap)
{
    // The six calls are one start with action 1, one action 2 for each of the three gaps, a
    // further action 2 that repeats step 3, and the end with action 3.
    std::vector<std::string> list(11, "x");   // last index 10: gaps 5, 2, 1
    int32_t first = 1, last = 10;
    core::ShellSortStringPart(list, first, last, 1, 1, 1, "");
    // ASSERT is needed because the lines below index into the recorded calls.
    ASSERT_EQ(progress.calls.size(), 6u);
    EXPECT_EQ(progress.calls[0].aktion, 1);
    EXPECT_EQ(progress.calls[0].wert1, 1);
    EXPECT_EQ(progress.calls[0].wert2, 3);   // Round(log2(10)) = Round(3.32)
    EXPECT_EQ(progress.calls[0].kommentar, core::Engine_ResS(15860) + "...");
    for (int pass = 1; pass <= 3; ++pass) {
        EXPECT_EQ(progress.calls[pass].aktion, 2);
        EXPECT_EQ(progress.calls[pass].wert1, pass);
    }
    EXPECT_EQ(progress.calls[4].aktion, 2);
    EXPECT_EQ(progress.calls[4].wert1, 3);
    EXPECT_EQ(progress.calls[5].aktion, 3);

    progress.calls.clear();
    std::vector<std::string> one{"x"};
    first = 0;
    last = 0;
    core::ShellSortStringPart(one, first, last, 1, 1, 1, "");
    // With a last index of 0 only the start and the end are reported, and the announced number of
    // steps is 0.
    ASSERT_EQ(progress.calls.size(), 2u);   // no steps below an index of 1
    EXPECT_EQ(progress.calls[0].wert2, 0);
    EXPECT_EQ(progress.calls[1].aktion, 3);
}

// ---- file lists -------------------------------------------------------------------------------

class D_GetFileListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the six X in place, so it needs a writable string, and the folder's
        // name is taken over only after it has succeeded.
        std::string tmpl = (fs::temp_directory_path() / "filelist_XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // test lists the folder.
    void touch(const std::string& name) { std::ofstream(dir_ / name) << "x"; }
    std::string pattern(const std::string& p) { return (dir_ / p).string(); }
    fs::path dir_;
};

TEST_F(D_GetFileListTest, SortedFileNamesWithoutFolders)
{
    touch("c.dkf");
    touch("A.DKF");
    touch("b.dkf");
    touch("x.txt");
    // The folder's name fits the pattern, so it would appear in the list if folders were not left
    // out.
    fs::create_directory(dir_ / "ordner.dkf");
    std::vector<std::string> names{"alt"};
    int16_t count = -1;
    core::D_GetFileList(pattern("*.dkf"), names, count);
    EXPECT_EQ(count, 3);
    // The old entry "alt" is gone, position 0 is empty and the names start at 1. "A.DKF" also fits
    // "*.dkf", so the pattern ignores case.
    EXPECT_EQ(names, (std::vector<std::string>{"", "A.DKF", "b.dkf", "c.dkf"}));

    core::D_GetFileList(pattern("*.none"), names, count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(names, (std::vector<std::string>{""}));

    core::D_GetFileList("   ", names, count);
    EXPECT_EQ(count, 0);
    // A blank pattern empties the list altogether, while a pattern without matches still leaves
    // the empty position 0.
    EXPECT_TRUE(names.empty());
}

} // namespace
