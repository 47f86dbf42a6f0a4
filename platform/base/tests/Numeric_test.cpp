/*
 * Covers rounding, the two ways of reading numbers and the writing of number texts. Val and
 * readDecimal take only a point as decimal sign, while parseLocaleNumber follows the current
 * locale of this library. The tests with the CLibraryInUserLocale fixture add a second, separate
 * setting, the C library's own locale, and show that the results do not depend on it.
 */
#include "platform/base/Numeric.h"

#include "TestSupport.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"

#include <clocale>
#include <cmath>
#include <string>

namespace base {
namespace {

using test::errorNumberOf;
using test::ScopedLocale;

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    // The rule applies to the last digit kept: 0.125 lies between 12 and 13 hundredths and goes to
    // the even 12, while 0.135 goes to 14. A carry may run through all digits, as 99.95 at one
    // decimal becomes 100.0.
    struct Case {
        double x;
        int decimals;
        double expected;
    } cases[] = {
        {2.5, 0, 2},       {3.5, 0, 4},        {-2.5, 0, -2},      {-3.5, 0, -4},    {0.5, 0, 0},
        {1.5, 0, 2},       {2.4999, 0, 2},     {2.5001, 0, 3},     {0.125, 2, 0.12}, {0.135, 2, 0.14},
        {2.675, 2, 2.68},  {1.005, 2, 1.0},    {-0.125, 2, -0.12}, {1234.5678, 2, 1234.57},
        {99.95, 1, 100.0}, {0.0, 3, 0.0},      {7, 2, 7},          {1e-30, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " at " << c.decimals);
        EXPECT_DOUBLE_EQ(Round(c.x, c.decimals), c.expected);
    }
}

TEST(Round, NegativeDecimalsRaise5)
{
    EXPECT_EQ(errorNumberOf([] { Round(1.5, -1); }), 5);
}

TEST(Round, FixTowardsZeroIntDown)
{
    // The two differ only for negative numbers with a fraction: Fix(-2.7) is -2 and Int(-2.7) is
    // -3.
    struct Case {
        double x, fix, intPart;
    } cases[] = {{2.7, 2, 2}, {-2.7, -2, -3}, {-2.5, -2, -3}, {0.0, 0, 0}, {-0.1, 0, -1}, {5, 5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(Fix(c.x), c.fix);
        EXPECT_EQ(Int(c.x), c.intPart);
    }
}

TEST(Val, ReadsLikeSourceCodeWhateverTheLocale)
{
    // Blanks are skipped even between digits, and reading stops at the first character that does
    // not fit, so "1,5" gives 1 and "abc" gives 0. "D" marks an exponent like "E". "&H" is
    // hexadecimal, "&O" or a bare "&" octal. Hexadecimal values that fit 16 bits are signed 16-bit
    // numbers, larger ones signed 32-bit: "&HFFFF" is -1, "&H10000" is 65536 and "&HFFFFFFFF" is
    // -1 again.
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"123", 123},       {"  12 34 ", 1234},   {"1.5", 1.5},     {"1,5", 1},        {"-3.25abc", -3.25},
        {"+7", 7},          {".5", 0.5},          {"1.2.3", 1.2},   {"1e3", 1000},     {"2.5E-1", 0.25},
        {"1D2", 100},       {"1e", 1},            {"abc", 0},       {"", 0},           {"-", 0},
        {"&H10", 16},       {"&hFF", 255},        {"&HFFFF", -1},   {"&H10000", 65536}, {"&HFFFFFFFF", -1},
        {"&O17", 15},       {"&17", 15},          {"&H", 0},        {"\t42\n", 42},    {"12%", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(Val(c.text), c.expected);
    }
}

TEST(Val, HexBeyond32BitsOverflows)
{
    // Nine hexadecimal digits need 33 bits here, so the value is refused instead of being cut off.
    EXPECT_EQ(errorNumberOf([] { Val("&H100000000"); }), 6);
}

struct LocaleNumberCase {
    const char* text;
    bool ok;
    double value;
};

void checkLocaleNumbers(const LocaleNumberCase* cases, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const LocaleNumberCase& c = cases[k];
        SCOPED_TRACE(c.text);
        double v = -999;
        EXPECT_EQ(parseLocaleNumber(c.text, v), c.ok);
        // The value is compared only after a success; what a failed call leaves in v is not laid
        // down.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(ParseLocaleNumber, GermanAustrianCommaDecimalDotThousands)
{
    ScopedLocale at("de_AT");
    // The point only groups here, and the groups need not have three digits, so "1.5" is 15. It
    // must stand after a digit and not at the end, which rules out ".5" and "1.". A minus may
    // follow the number, and parentheses also mean negative. Unlike Val, the whole text must be a
    // number: "12a" fails.
    const LocaleNumberCase cases[] = {
        {"1,5", true, 1.5},         {"1.234,56", true, 1234.56}, {"1.234.567", true, 1234567},
        {"1.5", true, 15},          {" -2,5 ", true, -2.5},      {"2,5-", true, -2.5},
        {"(3)", true, -3},          {"+4", true, 4},             {",5", true, 0.5},
        {"5,", true, 5},            {"1,5E3", true, 1500},       {"&H1F", true, 31},
        {"", false, 0},             {"   ", false, 0},           {"abc", false, 0},
        {"1,2,3", false, 0},        {".5", false, 0},            {"1.", false, 0},
        {"1 000", false, 0},        {"1E", false, 0},            {"--1", false, 0},
        {"12a", false, 0},          {"-", false, 0},
    };
    checkLocaleNumbers(cases, std::size(cases));
}

TEST(ParseLocaleNumber, UnitedStatesDotDecimalCommaThousands)
{
    ScopedLocale us("en_US");
    // With the roles of the signs exchanged, "1,5" is now 15, and "1.2.3" fails for its second
    // decimal sign.
    const LocaleNumberCase cases[] = {
        {"1.5", true, 1.5}, {"1,234.56", true, 1234.56}, {"1,5", true, 15}, {"1.2.3", false, 0},
        {"-0.25", true, -0.25},
    };
    checkLocaleNumbers(cases, std::size(cases));
}

TEST(ParseLocaleNumber, NoBreakSpaceGroupsAlsoTakeABlank)
{
    ScopedLocale fr("fr_FR");
    // The point is neither decimal sign nor separator in fr_FR, so "1.5" is no number at all.
    const LocaleNumberCase cases[] = {
        {"1\xC2\xA0" "234,5", true, 1234.5}, {"1 234,5", true, 1234.5}, {"1.5", false, 0},
    };
    checkLocaleNumbers(cases, std::size(cases));
}

// Switches the C library's numbers to the environment's locale, as the GUI
// toolkit does at start-up; where de_AT is installed printf would write
// "7,5" and strtod stop at the ".". The texts below must not change.
class CLibraryInUserLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name is copied into a string, since the next setlocale call may overwrite the text
        // the pointer refers to. It has to be asked for before the switch.
        before_ = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "");
    }
    // The C locale belongs to the whole process, so without this step later tests would inherit
    // it.
    void TearDown() override { std::setlocale(LC_NUMERIC, before_.c_str()); }

private:
    std::string before_;
};

struct NumberTextCase {
    double value;
    int digits;
    const char* fixed;      // fixedText(value, digits)
    const char* general;    // generalText(value, digits)
    const char* scientific; // scientificText(value, digits)
};

TEST_F(CLibraryInUserLocale, NumberTextsAlwaysWriteAPoint)
{
    // For the general form the digits are significant ones, and it changes to an exponent when
    // they don't reach the units or the value is below 0.0001. So 45.25 with one digit gives
    // "5e+01", while 7.5 gives "8".
    const NumberTextCase cases[] = {
        {7.5, 1, "7.5", "8", "7.5e+00"},
        {8.25, 2, "8.25", "8.2", "8.25e+00"},
        {45.25, 1, "45.2", "5e+01", "4.5e+01"},   // 45.25 is exact: the half goes to even
        {45.35, 1, "45.4", "5e+01", "4.5e+01"},   // 45.35 is a little above the half
        {-0.5, 0, "-0", "-0.5", "-5e-01"},
        {0.0, 3, "0.000", "0", "0.000e+00"},
        {1234567.0, 7, "1234567.0000000", "1234567", "1.2345670e+06"},
        {1e-5, 2, "0.00", "1e-05", "1.00e-05"},
        {123456789.0, 3, "123456789.000", "1.23e+08", "1.235e+08"},
        {2.5, 0, "2", "2", "2e+00"},
        {3.5, -1, "4", "4", "4e+00"},             // negative counts as 0 (general: as 1)
    };
    for (const NumberTextCase& c : cases) {
        SCOPED_TRACE(c.fixed);
        EXPECT_EQ(fixedText(c.value, c.digits), c.fixed);
        EXPECT_EQ(generalText(c.value, c.digits), c.general);
        EXPECT_EQ(scientificText(c.value, c.digits), c.scientific);
    }
    EXPECT_EQ(generalText(1e-5, 2, true), "1E-05");
    // Seventeen significant digits are enough to tell any two doubles apart, so the rounding error
    // of the sum becomes visible.
    EXPECT_EQ(generalText(0.1 + 0.2, 17), "0.30000000000000004");
    // 1e300 has 301 digits before the point, and with no decimals the point itself is left out.
    EXPECT_EQ(fixedText(1e300, 0).size(), 301u);
}

TEST_F(CLibraryInUserLocale, RuntimeTextsTakeTheDecimalSignFromOurLocaleOnly)
{
    EXPECT_EQ(CStr(Variant(7.5)), "7,5");
    EXPECT_EQ(CStr(Variant(-1.25e-7)), "-1,25E-07");
    EXPECT_EQ(Format(Variant(1234.5), "0.00"), "1234,50");
    // Only this library's locale changes here; the C library keeps the setting of the fixture, yet
    // the texts follow at once.
    ScopedLocale us("en_US");
    EXPECT_EQ(CStr(Variant(7.5)), "7.5");
    EXPECT_EQ(Format(Variant(1234.5), "#,##0.00"), "1,234.50");
}

struct ReadDecimalCase {
    const char* text;
    std::size_t used;   // 0: no number
    double value;
};

TEST_F(CLibraryInUserLocale, ReadDecimalReadsLikeTheCLocale)
{
    // The count includes leading white space and the sign: "  \t-12.5e2x" uses 3 + 7 = 10
    // characters and leaves the "x". Too large a number becomes infinity with its sign and too
    // small a one 0, and both still count as read in full. The words "inf" and "nan" are refused,
    // although strtod takes them.
    const ReadDecimalCase cases[] = {
        {"7.5", 3, 7.5},
        {"8.25;", 4, 8.25},
        {"  \t-12.5e2x", 10, -1250},
        {"+.5", 3, 0.5},
        {"5.", 2, 5},
        {"1e", 1, 1},          // an exponent without digits is not read
        {"1e+", 1, 1},
        {"2E-3", 4, 0.002},
        {"7,5", 1, 7},         // the comma is no decimal sign here
        {"1.2.3", 3, 1.2},
        {"1e400", 5, HUGE_VAL},
        {"-1e400", 6, -HUGE_VAL},
        {"1e-400", 6, 0},
        {"0.0000001e-320", 14, 0},
        {"", 0, -1},
        {"   ", 0, -1},
        {"-", 0, -1},
        {".", 0, -1},
        {"+.e5", 0, -1},
        {"inf", 0, -1},
        {"nan", 0, -1},
        {"0x1p3", 1, 0},       // hexadecimal is not read: only the 0
    };
    for (const ReadDecimalCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The rows without a number expect -1, which shows that v is left untouched in that case.
        double v = -1;
        EXPECT_EQ(readDecimal(c.text, v), c.used);
        EXPECT_EQ(v, c.value);
    }
}

} // namespace
} // namespace base
