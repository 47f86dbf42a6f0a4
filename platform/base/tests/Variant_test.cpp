/*
 * Checks the conversions, comparisons and arrays of Variant against fixed tables of inputs and
 * results. Most tests loop over a local Case table and put the value into SCOPED_TRACE, so a
 * failure tells which row broke. Where a call must fail, errorNumberOf runs it and gives back the
 * error number: 6 for overflow, 9 for a bad subscript, 13 for a type mismatch, 94 for Null. Number
 * and date texts are expected in German form unless a ScopedLocale switches to en_US. Locale and
 * clock are shared state, so the tests that change them put them back at the end of a scope or in
 * TearDown.
 */
#include "platform/base/Variant.h"

#include "platform/base/Clock.h"
#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace base {
namespace {

using test::errorNumberOf;
using test::ScopedLocale;

TEST(Variant, TypesAndTypeNames)
{
    // An array's type is a sum, the array flag plus the element type, so it must be compared as
    // vbArray + vbVariant and not with vbArray alone.
    struct Case {
        Variant v;
        int varType;
        const char* name;
    } cases[] = {
        {Variant(), vbEmpty, "Empty"},
        {Variant::null(), vbNull, "Null"},
        {Variant(std::int16_t{5}), vbInteger, "Integer"},
        {Variant(5), vbLong, "Long"},
        {Variant(1.5f), vbSingle, "Single"},
        {Variant(1.5), vbDouble, "Double"},
        {Variant::date(45650), vbDate, "Date"},
        {Variant("a"), vbString, "String"},
        {Variant(true), vbBoolean, "Boolean"},
        {Variant(std::uint8_t{200}), vbByte, "Byte"},
        {Variant::arrayOf({Variant(1)}), vbArray + vbVariant, "Variant()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VarType(c.v), c.varType);
        EXPECT_EQ(TypeName(c.v), c.name);
    }
    // True is -1 as a number, not 1 as in C++.
    EXPECT_EQ(CInt(Variant(true)), -1);
    EXPECT_EQ(CInt(Variant(false)), 0);
}

TEST(Variant, NumberPicksTheSmallestIntegerType)
{
    // These are the edges of the 16-bit range: 32767 and -32768 still fit an Integer, 32768 is the
    // first to need a Long.
    EXPECT_EQ(VarType(Variant::number(32767)), vbInteger);
    EXPECT_EQ(VarType(Variant::number(-32768)), vbInteger);
    EXPECT_EQ(VarType(Variant::number(32768)), vbLong);
    EXPECT_EQ(VarType(Variant::number(2147483647LL)), vbLong);
    // One past the largest 32-bit value moves on to Double, which holds 2147483648 exactly, so the
    // next line can compare for equality.
    EXPECT_EQ(VarType(Variant::number(2147483648LL)), vbDouble);
    EXPECT_EQ(CDbl(Variant::number(2147483648LL)), 2147483648.0);
}

TEST(Variant, WiderIntegersBecomeLongWhenTheyFit)
{
    // Unlike number(), the constructors stop at Long: 5L stays a Long although it would fit an
    // Integer. What lies outside the signed 32-bit range becomes a Double, so 2147483648U does
    // too, although it has only 32 bits. The largest 64-bit value has no exact Double, but both
    // sides round to the same one.
    struct Case {
        Variant v;
        int varType;
        double value;
    } cases[] = {
        {Variant(5L), vbLong, 5},
        {Variant(-2147483648LL), vbLong, -2147483648.0},
        {Variant(-2147483649LL), vbDouble, -2147483649.0},
        {Variant(2147483647UL), vbLong, 2147483647},
        {Variant(2147483648U), vbDouble, 2147483648.0},
        {Variant(std::size_t{3}), vbLong, 3},
        {Variant(18446744073709551615ULL), vbDouble, 18446744073709551615.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        EXPECT_EQ(VarType(c.v), c.varType);
        EXPECT_EQ(CDbl(c.v), c.value);
    }
}

TEST(Variant, CIntAndCLngRoundHalfToEvenAndOverflowAt6)
{
    // A half goes to the even neighbour and the range is checked after rounding. So 32767.5
    // becomes 32768 and overflows, while -32768.5 becomes -32768 and fits. In the texts the comma
    // is the decimal sign and the point groups digits: "2,5" gives 2 and "1.234" gives 1234. Empty
    // converts to 0, but an empty text is a type mismatch.
    struct Case {
        Variant v;
        int cint;   // expected CInt, or the error number when error is set
        bool error;
    } cases[] = {
        {Variant(2.5), 2, false},           {Variant(3.5), 4, false},          {Variant(-2.5), -2, false},
        {Variant(0.5), 0, false},           {Variant(1.5), 2, false},          {Variant(2.51), 3, false},
        {Variant(32767.4), 32767, false},   {Variant(32767.5), 6, true},       {Variant(-32768.5), -32768, false},
        {Variant(-32768.6), 6, true},       {Variant(), 0, false},             {Variant("2,5"), 2, false},
        {Variant(" 12 "), 12, false},       {Variant("1.234"), 1234, false},   {Variant("abc"), 13, true},
        {Variant(""), 13, true},            {Variant::null(), 94, true},       {Variant(true), -1, false},
        {Variant::date(45650.75), 6, true}, {Variant(std::uint8_t{255}), 255, false},
        {Variant::arrayOf({}), 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        if (c.error) {
            EXPECT_EQ(errorNumberOf([&] { CInt(c.v); }), c.cint);
        } else {
            EXPECT_EQ(CInt(c.v), c.cint);
        }
    }
    // The same rule at the 32-bit edge: 2147483647.4 rounds down and fits, 2147483647.5 rounds to
    // the even 2147483648 and overflows.
    EXPECT_EQ(CLng(Variant(2147483647.4)), 2147483647);
    EXPECT_EQ(errorNumberOf([] { CLng(Variant(2147483647.5)); }), 6);
    EXPECT_EQ(CLng(Variant(-2147483648.0)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(CLng(Variant(100000.5)), 100000);
    // The same date overflows CInt in the table above, since 45651 is more than 32767.
    EXPECT_EQ(CLng(Variant::date(45650.75)), 45651);
    // NaN has no integer value and must be reported as an overflow, not cast.
    EXPECT_EQ(errorNumberOf([] { CLng(Variant(std::nan(""))); }), 6);
}

TEST(Variant, CByteRangeAndRounding)
{
    // Rounding comes before the range check here as well: 254.5 goes to the even 254, -0.5 to 0,
    // but 255.5 to 256, which no longer fits.
    EXPECT_EQ(CByte(Variant(254.5)), 254);
    EXPECT_EQ(CByte(Variant(-0.5)), 0);
    EXPECT_EQ(errorNumberOf([] { CByte(Variant(255.5)); }), 6);
    EXPECT_EQ(errorNumberOf([] { CByte(Variant(-1)); }), 6);
}

TEST(Variant, CDblAndCSngReadTextInTheLocale)
{
    EXPECT_DOUBLE_EQ(CDbl(Variant("1.234,5")), 1234.5);
    EXPECT_DOUBLE_EQ(CDbl(Variant("-0,25")), -0.25);
    EXPECT_FLOAT_EQ(CSng(Variant("1,5")), 1.5f);
    // 1e300 is a valid Double but far above the largest Single, about 3.4e38.
    EXPECT_EQ(errorNumberOf([] { CSng(Variant(1e300)); }), 6);
    {
        // The inner block ends the English locale before the checks below it, which read German
        // texts again.
        ScopedLocale us("en_US");
        EXPECT_DOUBLE_EQ(CDbl(Variant("1,234.5")), 1234.5);
        // With the comma as grouping sign its position is not checked, so "1,5" reads as 15.
        EXPECT_DOUBLE_EQ(CDbl(Variant("1,5")), 15);
    }
    EXPECT_EQ(errorNumberOf([] { CDbl(Variant("1,2x")); }), 13);
    EXPECT_EQ(errorNumberOf([] { CDbl(Variant("13:05")); }), 13); // a date text is no number
}

TEST(Variant, CStrWritesTheGermanRuntimesTexts)
{
    // A Double is written with up to 15 significant digits and a Single with 7. 123456789012345
    // has 15 digits and is written out, 1e15 would need 16 and turns to an exponent. A date
    // without a fraction shows no time, and one whose whole part is 0 shows only the time, unless
    // both are 0. In a negative date the fraction still counts forwards: -1.25 is day -1,
    // 29.12.1899, plus a quarter day, 06:00.
    struct Case {
        Variant v;
        const char* expected;
    } cases[] = {
        {Variant(), ""},
        {Variant(true), "Wahr"},
        {Variant(false), "Falsch"},
        {Variant(std::int16_t{-5}), "-5"},
        {Variant(123456), "123456"},
        {Variant(1.5), "1,5"},
        {Variant(-0.25), "-0,25"},
        {Variant(1.0 / 3.0), "0,333333333333333"},
        {Variant(1.0f / 3.0f), "0,3333333"},
        {Variant(100.0), "100"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(1e15), "1E+15"},
        {Variant(1.5e20), "1,5E+20"},
        {Variant(0.0001), "0,0001"},
        {Variant(0.00001), "1E-05"},
        {Variant(-0.0), "0"},
        {Variant(std::uint8_t{7}), "7"},
        {Variant("text"), "text"},
        {Variant::date(45650), "24.12.2024"},
        {Variant::date(45650.5), "24.12.2024 12:00:00"},
        {Variant::date(0.75), "18:00:00"},
        {Variant::date(0), "30.12.1899"},
        {Variant::date(-1.25), "29.12.1899 06:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        EXPECT_EQ(CStr(c.v), c.expected);
    }
    EXPECT_EQ(errorNumberOf([] { CStr(Variant::null()); }), 94);
}

TEST(Variant, CStrInEnglishLocale)
{
    // The decimal sign, the words for True and False and the order of day and month all follow the
    // locale in force at the call.
    ScopedLocale us("en_US");
    EXPECT_EQ(CStr(Variant(1.5)), "1.5");
    EXPECT_EQ(CStr(Variant(true)), "True");
    EXPECT_EQ(CStr(Variant::date(45650.5)), "12/24/2024 12:00:00 PM");
}

TEST(Variant, CBoolOfNumbersAndTexts)
{
    // The table can mix results and error numbers because the error numbers in it, 13 and 94, are
    // greater than 1. 0.1 is True, so numbers are tested against zero without rounding first. The
    // English words are accepted in the German locale too, and other texts must read as numbers:
    // "2,5" is True, "ja" fails.
    struct Case {
        Variant v;
        int expected; // 1 True, 0 False, else the error number
    } cases[] = {
        {Variant(0), 0},        {Variant(-1), 1},         {Variant(0.1), 1},      {Variant("Wahr"), 1},
        {Variant("falsch"), 0}, {Variant("True"), 1},     {Variant("FALSE"), 0},  {Variant("0"), 0},
        {Variant("2,5"), 1},    {Variant(), 0},           {Variant("ja"), 13},    {Variant::null(), 94},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        if (c.expected > 1) {
            EXPECT_EQ(errorNumberOf([&] { CBool(c.v); }), c.expected);
        } else {
            EXPECT_EQ(CBool(c.v), c.expected == 1);
        }
    }
}

// Pins the clock for the tests on date texts, because a text such as "24.12." takes its year from
// the current date and would otherwise give another result next year.
class VariantDates : public testing::Test {
protected:
    // 15.06.2026 10:00, so that texts without a year read as 2026.
    void SetUp() override { setFixedClock(DateSerial(2026, 6, 15) + 10.0 / 24); }
    // Without this the pinned time would stay in force for later tests in the same program.
    void TearDown() override { clearFixedClock(); }
};

TEST_F(VariantDates, CDateReadsDateAndTimeTextsOfTheLocale)
{
    // Two-digit years turn over between 29 and 30: "24.12.29" is 2029, "24.12.30" is 1930. A time
    // is a fraction of a day: 13:05 is 785 minutes, so 785 / 1440. Days or months out of range are
    // refused and not carried over, so "29.02.2023" does not become the first of March.
    struct Case {
        const char* text;
        double expected; // -1e9 for "not a date"
    } cases[] = {
        {"24.12.2024", 45650},
        {"1.1.2000", 36526},
        {"24.12.24", 45650},
        {"24.12.29", DateSerial(2029, 12, 24)},
        {"24.12.30", DateSerial(1930, 12, 24)},
        {"24.12.", DateSerial(2026, 12, 24)},
        {"24.12.2024 13:05", 45650 + (13 * 60 + 5) / 1440.0},
        {"13:05:30", (13 * 3600 + 5 * 60 + 30) / 86400.0},
        {"1:05 PM", (13 * 60 + 5) / 1440.0},
        {"12:00 AM", 0},
        {"2024-12-24", 45650},
        {"24. Dezember 2024", 45650},
        {"24. Jänner 2024", DateSerial(2024, 1, 24)},
        {"24 Dec 2024", 45650},
        {"29.02.2024", DateSerial(2024, 2, 29)},
        {"29.02.2023", -1e9},
        {"32.01.2024", -1e9},
        {"24.13.2024", -1e9},
        {"25:00", -1e9},
        {"heute", -1e9},
        {"", -1e9},
        {"1.2.3.4", -1e9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Variant v(c.text);
        // The exact comparison is sound, since the marker is stored from the same literal and
        // never calculated.
        if (c.expected == -1e9) {
            EXPECT_FALSE(IsDate(v));
        } else {
            EXPECT_TRUE(IsDate(v));
            // A time is rarely an exact binary fraction. The tolerance of 1e-9 days is less than a
            // tenth of a millisecond.
            EXPECT_NEAR(CDate(v), c.expected, 1e-9);
        }
    }
}

TEST_F(VariantDates, CDateOfNumbersAndErrors)
{
    EXPECT_EQ(CDate(Variant(45650.5)), 45650.5);
    EXPECT_EQ(CDate(Variant()), 0);
    EXPECT_EQ(CDate(Variant(true)), -1);
    EXPECT_EQ(errorNumberOf([] { CDate(Variant(1e10)); }), 6);
    EXPECT_EQ(errorNumberOf([] { CDate(Variant("kein Datum")); }), 13);
    EXPECT_EQ(errorNumberOf([] { CDate(Variant::null()); }), 94);
    // IsDate asks for the type or a readable text, not whether CDate would succeed: a plain number
    // converts to a date but is not one.
    EXPECT_FALSE(IsDate(Variant(45650)));
    EXPECT_TRUE(IsDate(Variant::date(45650)));
    EXPECT_FALSE(IsDate(Variant::null()));
}

TEST_F(VariantDates, UnitedStatesReadsMonthFirst)
{
    ScopedLocale us("en_US");
    EXPECT_EQ(CDate(Variant("12/24/2024")), 45650);
    EXPECT_EQ(CDate(Variant("December 24, 2024")), 45650);
    // A 24 in the month's place is refused and not swapped with the day.
    EXPECT_FALSE(IsDate(Variant("24/12/2024")));
}

TEST(Variant, IsNumericInTheLocale)
{
    // Empty counts as a number, but the empty text does not. A date is not numeric although it is
    // stored as a number.
    struct Case {
        Variant v;
        bool expected;
    } cases[] = {
        {Variant(), true},        {Variant::null(), false},    {Variant(5), true},         {Variant(true), true},
        {Variant("1,5"), true},   {Variant("1.234,5"), true},  {Variant(" 7 "), true},     {Variant(""), false},
        {Variant("abc"), false},  {Variant("&HFF"), true},     {Variant("1e5"), true},     {Variant("1,5,5"), false},
        {Variant::date(1), false}, {Variant::arrayOf({}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.v));
        EXPECT_EQ(IsNumeric(c.v), c.expected);
    }
    // Stays in force to the end of the test, so the point is now the decimal sign and the second
    // text fails for having more than one.
    ScopedLocale us("en_US");
    EXPECT_TRUE(IsNumeric(Variant("1.5")));
    EXPECT_FALSE(IsNumeric(Variant("1,5,5.5.5")));
}

TEST(Variant, ComparisonRules)
{
    // Empty takes the other side's kind: it equals both 0 and "", and is greater than -1. A number
    // is less than a text whatever the text says, so 5 is less than "5" and not equal to it.
    // Binary comparison goes by character codes, where "B" (66) comes before "a" (97); text
    // comparison ignores case and puts "Äpfel" before "Birnen".
    struct Case {
        Variant a, b;
        int expected; // -1, 0, 1; 2 for no result (Null)
        VbCompareMethod method;
    } cases[] = {
        {Variant(1), Variant(2.5), -1, vbBinaryCompare},
        {Variant(std::int16_t{3}), Variant(3.0), 0, vbBinaryCompare},
        {Variant(), Variant(0), 0, vbBinaryCompare},
        {Variant(), Variant(-1), 1, vbBinaryCompare},
        {Variant(), Variant(""), 0, vbBinaryCompare},
        {Variant(), Variant("a"), -1, vbBinaryCompare},
        {Variant(), Variant(), 0, vbBinaryCompare},
        {Variant(true), Variant(-1), 0, vbBinaryCompare},
        {Variant(5), Variant("5"), -1, vbBinaryCompare},
        {Variant("5"), Variant(5), 1, vbBinaryCompare},
        {Variant("a"), Variant("B"), 1, vbBinaryCompare},
        {Variant("a"), Variant("B"), -1, vbTextCompare},
        {Variant("ABC"), Variant("abc"), 0, vbTextCompare},
        {Variant("Äpfel"), Variant("Birnen"), -1, vbTextCompare},
        {Variant::date(45650), Variant(45650), 0, vbBinaryCompare},
        {Variant::null(), Variant(1), 2, vbBinaryCompare},
        {Variant(1), Variant::null(), 2, vbBinaryCompare},
        {Variant::null(), Variant::null(), 2, vbBinaryCompare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.a) + " vs " + testing::PrintToString(c.b));
        const auto r = compareVariants(c.a, c.b, c.method);
        if (c.expected == 2) {
            EXPECT_FALSE(r.has_value());
        } else {
            // This must be an ASSERT, as it leaves the test before the next line dereferences an
            // empty optional.
            ASSERT_TRUE(r.has_value());
            EXPECT_EQ(*r, c.expected);
        }
    }
    EXPECT_EQ(errorNumberOf([] { compareVariants(Variant::arrayOf({}), Variant(1)); }), 13);
}

TEST(Variant, OperatorsTreatNullLikeAnIfStatement)
{
    // A comparison with Null has no result, and the operators turn that into false. So == and !=
    // are both false here, and one can't be replaced by the negation of the other.
    const Variant n = Variant::null(), one(1);
    EXPECT_FALSE(n == one);
    EXPECT_FALSE(n != one);
    EXPECT_FALSE(n < one);
    EXPECT_FALSE(n >= one);
    EXPECT_TRUE(Variant(1) == Variant(1.0));
    EXPECT_TRUE(Variant(1) != Variant(2));
    EXPECT_TRUE(Variant(1) <= Variant(1));
    EXPECT_TRUE(Variant("b") > Variant("a"));
}

TEST(Variant, ConcatTreatsNullAsEmptyText)
{
    // sameAs also compares the type, so these lines prove that the result is a String. It is Null
    // only when both sides are.
    EXPECT_TRUE(concat(Variant("a"), Variant::null()).sameAs(Variant("a")));
    EXPECT_TRUE(concat(Variant::null(), Variant(1.5)).sameAs(Variant("1,5")));
    EXPECT_TRUE(concat(Variant(), Variant(true)).sameAs(Variant("Wahr")));
    EXPECT_TRUE(IsNull(concat(Variant::null(), Variant::null())));
}

TEST(VariantArray, BoundsAndElementAccess)
{
    // Each pair is the lower and upper bound of one dimension, both inclusive, so this array has
    // the elements 1, 2 and 3.
    Variant a = Variant::array({{1, 3}});
    EXPECT_EQ(a.dimensions(), 1);
    EXPECT_EQ(a.lbound(), 1);
    EXPECT_EQ(a.ubound(), 3);
    EXPECT_TRUE(IsEmpty(a.at(2)));
    a.at(3) = Variant("drei");
    EXPECT_EQ(CStr(a.at(3)), "drei");
    struct Bad {
        std::int32_t i;
    } outside[] = {{0}, {4}, {-1}};
    for (const Bad& b : outside) {
        SCOPED_TRACE(b.i);
        EXPECT_EQ(errorNumberOf([&] { a.at(b.i); }), 9);
    }
    // A wrong number of subscripts counts as a subscript error too. Dimensions are numbered from
    // 1, so ubound(0) fails like lbound(2) on a one-dimensional array.
    EXPECT_EQ(errorNumberOf([&] { a.at(1, 1); }), 9);
    EXPECT_EQ(errorNumberOf([&] { a.lbound(2); }), 9);
    EXPECT_EQ(errorNumberOf([&] { a.ubound(0); }), 9);
    // Subscripting something that is no array is a type mismatch, not a bad subscript.
    EXPECT_EQ(errorNumberOf([] { Variant(1).at(0); }), 13);
    EXPECT_EQ(errorNumberOf([] { Variant::array({{5, 3}}); }), 9);
}

TEST(VariantArray, TwoDimensionsWithLowerBounds)
{
    Variant grid = Variant::array({{1, 3}, {0, 1}});
    EXPECT_EQ(grid.dimensions(), 2);
    EXPECT_EQ(grid.elementCount(), 6u);
    EXPECT_EQ(grid.lbound(2), 0);
    EXPECT_EQ(grid.ubound(2), 1);
    // All cells are written before any is read back, so two subscript pairs that shared a cell
    // would show: the later write would replace the earlier value.
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j)
            grid.at(i, j) = Variant(i * 10 + j);
    for (int i = 1; i <= 3; ++i)
        for (int j = 0; j <= 1; ++j)
            EXPECT_EQ(CLng(grid.at(i, j)), i * 10 + j);
    EXPECT_EQ(errorNumberOf([&] { grid.at(4, 0); }), 9);
    EXPECT_EQ(errorNumberOf([&] { grid.at(1, 2); }), 9);
    EXPECT_EQ(errorNumberOf([&] { grid.at(1); }), 9);
}

TEST(VariantArray, RedimPreserveKeepsElementsAndCopiesAreDeep)
{
    Variant grid = Variant::array({{0, 1}, {0, 1}});
    grid.at(1, 1) = Variant("x");
    // Only the last dimension's upper bound changes, here from 1 to 3. The element must be found
    // under the same subscripts afterwards, and the added ones are Empty.
    grid.redimPreserve(3);
    EXPECT_EQ(grid.ubound(2), 3);
    EXPECT_EQ(CStr(grid.at(1, 1)), "x");
    EXPECT_TRUE(IsEmpty(grid.at(1, 3)));
    // Shrinking drops what lies beyond the new bound: only column 0 is left.
    grid.redimPreserve(0);
    EXPECT_EQ(errorNumberOf([&] { grid.at(1, 1); }), 9);

    Variant list = Variant::arrayOf({Variant(1), Variant("b")});
    Variant copy = list;
    copy.at(0) = Variant(99);
    EXPECT_EQ(CLng(list.at(0)), 1);
    EXPECT_TRUE(copy.sameAs(copy));
    EXPECT_FALSE(copy.sameAs(list));

    // An array without dimensions reports the bounds 0 and -1, so a loop from lbound to ubound
    // does not run. redimPreserve(1) then gives it the elements 0 and 1.
    Variant none = Variant::array({});
    EXPECT_EQ(none.lbound(), 0);
    EXPECT_EQ(none.ubound(), -1);
    none.redimPreserve(1);
    EXPECT_EQ(none.elementCount(), 2u);
}

TEST(Variant, MovedFromIsEmptyAndSameAsIsStrict)
{
    Variant a("text");
    Variant b = std::move(a);
    EXPECT_TRUE(a.isEmpty()); // NOLINT(bugprone-use-after-move): the runtime's moved-from value is Empty
    EXPECT_TRUE(b.sameAs(Variant("text")));
    // sameAs wants equal types as well as equal values, unlike ==, which finds 1 and 1.0 equal.
    EXPECT_FALSE(Variant(1).sameAs(Variant(std::int16_t{1})));
    EXPECT_FALSE(Variant(1).sameAs(Variant(1.0)));
    EXPECT_TRUE(Variant::null().sameAs(Variant::null()));
    // These accessors don't convert: the text "1" has no numberValue, although CDbl reads number
    // texts.
    EXPECT_EQ(errorNumberOf([] { Variant(1).stringValue(); }), 13);
    EXPECT_EQ(errorNumberOf([] { Variant("1").numberValue(); }), 13);
}

} // namespace
} // namespace base
