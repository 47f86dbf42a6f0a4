#include "platform/base/Numeric.h"

#include "TestSupport.h"

#include <cmath>

namespace base {
namespace {

using test::errorNumberOf;
using test::ScopedLocale;

TEST(Round, HalvesGoToTheEvenNeighbour)
{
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
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value);
        }
    }
}

TEST(ParseLocaleNumber, GermanAustrianCommaDecimalDotThousands)
{
    ScopedLocale at("de_AT");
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
    const LocaleNumberCase cases[] = {
        {"1.5", true, 1.5}, {"1,234.56", true, 1234.56}, {"1,5", true, 15}, {"1.2.3", false, 0},
        {"-0.25", true, -0.25},
    };
    checkLocaleNumbers(cases, std::size(cases));
}

TEST(ParseLocaleNumber, NoBreakSpaceGroupsAlsoTakeABlank)
{
    ScopedLocale fr("fr_FR");
    const LocaleNumberCase cases[] = {
        {"1\xC2\xA0" "234,5", true, 1234.5}, {"1 234,5", true, 1234.5}, {"1.5", false, 0},
    };
    checkLocaleNumbers(cases, std::size(cases));
}

} // namespace
} // namespace base
