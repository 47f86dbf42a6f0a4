/*
 * Pins down the text that Format makes from a value and a mask. Tables of FormatCase rows go
 * through checkFormats, while tests that switch the locale or pass week arguments call Format
 * directly. Numbers, dates and texts share the one function, so the rows also show how mask and
 * value together decide the reading. Outside a ScopedLocale the expected texts are those of de_AT,
 * which the test program sets before its first test.
 */
#include "platform/base/Format.h"

#include "platform/base/Clock.h"
#include "platform/base/Variant.h"
#include "TestSupport.h"

namespace base {
namespace {

using test::ScopedLocale;

struct FormatCase {
    Variant value;
    const char* mask;
    const char* expected;
};

// EXPECT_EQ does not stop the loop, so one run reports each failing row, and the trace names its
// value and mask.
void checkFormats(const FormatCase* cases, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const FormatCase& c = cases[k];
        SCOPED_TRACE(testing::PrintToString(c.value) + " with \"" + c.mask + "\"");
        EXPECT_EQ(Format(c.value, c.mask), c.expected);
    }
}

TEST(FormatNumber, MasksOfTheInputFieldsAndGrids)
{
    // The sections of a mask are split by semicolons: positive, negative, zero. An empty second
    // section makes negatives use the first with a minus, so -1234.5 gives "-1.234,50". The
    // section is chosen before rounding: 0.004 is not zero and shows "0,00", while 0.0 shows the
    // blank. Halves go away from zero and are judged on the decimal digits, so 2.675 gives "2,68"
    // although its binary value lies slightly lower, and 2.5 gives "3" where Round would give 2.
    const FormatCase cases[] = {
        // Two decimals, grouping, zero shown as one blank.
        {Variant(1234.5), "#,0.00;;\\ \\", "1.234,50"},
        {Variant(-1234.5), "#,0.00;;\\ \\", "-1.234,50"},
        {Variant(0.0), "#,0.00;;\\ \\", " "},
        {Variant(0.004), "#,0.00;;\\ \\", "0,00"},
        {Variant(0.005), "#,0.00;;\\ \\", "0,01"},
        {Variant(1234567.891), "#,0.00;;\\ \\", "1.234.567,89"},
        {Variant(12.345), "#,0.00;;\\ \\", "12,35"},
        {Variant(-0.5), "#,0.00;;\\ \\", "-0,50"},
        // Whole numbers.
        {Variant(1234567), "#,0;;\\ \\", "1.234.567"},
        {Variant(999), "#,0;;\\ \\", "999"},
        {Variant(0), "#,0;;\\ \\", " "},
        {Variant(2.5), "#,0;;\\ \\", "3"},
        {Variant(0.4), "#,0;;\\ \\", "0"},
        {Variant(1234), "#,0", "1.234"},
        // Four decimals, and the point without decimals.
        {Variant(1234.5678), "#,0.0000;;\\ \\", "1.234,5678"},
        {Variant(1.00005), "#,0.0000;;\\ \\", "1,0001"},
        {Variant(1234), "#,0.;;\\ \\", "1.234,"},
        {Variant(0), "#,0.;;\\ \\", " "},
        // Fixed digit counts.
        {Variant(5), "0", "5"},
        {Variant(5), "00", "05"},
        {Variant(7), "000", "007"},
        {Variant(3), "0000", "0003"},
        {Variant(12345), "00", "12345"},
        {Variant(-5), "00", "-05"},
        {Variant(std::int16_t{0}), "0", "0"},
        {Variant(9.5), "00", "10"},
        {Variant(), "0.00", "0,00"},
        {Variant(true), "0", "-1"},
        // A Single counts with its own seven digits.
        {Variant(2.675f), "0.00", "2,68"},
        {Variant(1.1f), "General Number", "1,1"},
        {Variant(2.675), "0.00", "2,68"},
    };
    checkFormats(cases, std::size(cases));
}

TEST(FormatNumber, PlaceholdersPointsAndScaling)
{
    // Commas after the last digit placeholder divide by 1000 each: 1234567 with "0," is 1234.567
    // and shows "1235". Digits fill the placeholders from the right and surplus ones go before the
    // first, so 123456 with "00-00" gives "1234-56". Rounding can carry into the exponent: 9.999
    // becomes "1,00E+01". "E-" writes a sign for negative exponents only. A negative section
    // brings its own sign, so -5 gives "(5)" without a minus. Null takes the fourth section, or
    // gives an empty text if there is none.
    const FormatCase cases[] = {
        {Variant(0.5), "#.##", ",5"},
        {Variant(1), "#.##", "1,"},
        {Variant(1.5), "0.#", "1,5"},
        {Variant(1.2), "0.0#", "1,2"},
        {Variant(1.25), "0.0#", "1,25"},
        {Variant(1.256), "0.0#", "1,26"},
        {Variant(1234567), "#,##0", "1.234.567"},
        {Variant(1234567), "0,", "1235"},
        {Variant(1234567890.0), "#,##0,,", "1.235"},
        {Variant(1e20), "#,0", "100.000.000.000.000.000.000"},
        {Variant(1234), "00-00", "12-34"},
        {Variant(123456), "00-00", "1234-56"},
        {Variant(0.25), "0%", "25%"},
        {Variant(0.125), "0.0%", "12,5%"},
        {Variant(12345.678), "0.00E+00", "1,23E+04"},
        {Variant(0.000123), "0.00E-00", "1,23E-04"},
        {Variant(123), "0.00E-00", "1,23E02"},
        {Variant(9.999), "0.00E+00", "1,00E+01"},
        {Variant(0), "0.00E+00", "0,00E+00"},
        {Variant(5), "\\#0", "#5"},
        {Variant(5), "\"Nr. \"0", "Nr. 5"},
        {Variant(1234), "0 €", "1234 €"},
        {Variant(5), "0 Stk", "5 Stk"},
        {Variant(2.5), "0.0 h", "2,5 h"},
        {Variant(-5), "0;(0)", "(5)"},
        {Variant(5), "0;(0)", "5"},
        {Variant(0), "0;(0);\\N\\u\\l\\l", "Null"},
        {Variant(0), "0;(0);", "0"},
        {Variant::null(), "0;-0;\\Z;\\N\\i\\x", "Nix"},
        {Variant::null(), "#,0.00", ""},
    };
    checkFormats(cases, std::size(cases));
}

TEST(FormatNumber, TextsThatAreNumbersAndTextsThatAreNot)
{
    // A text is first read as a number by the rules of the current locale, so "1,5" is one and a
    // half. One that can't be read comes back unchanged, and the empty text stays empty instead of
    // taking the zero section.
    const FormatCase cases[] = {
        {Variant("1,5"), "0.00", "1,50"},
        {Variant("1.234,5"), "#,0.00;;\\ \\", "1.234,50"},
        {Variant("abc"), "0.00", "abc"},
        {Variant(""), "#,0;;\\ \\", ""},
    };
    checkFormats(cases, std::size(cases));
}

TEST(FormatNumber, NamedNumberFormats)
{
    // The names are matched without regard to case, as "on/off" shows. In the two-word formats any
    // value other than zero picks the first word, so 7 gives "Ein". "Percent" multiplies by 100
    // and keeps two decimals.
    const FormatCase cases[] = {
        {Variant(1234.5), "Standard", "1.234,50"},
        {Variant(1234.5), "Fixed", "1234,50"},
        {Variant(0.5), "Percent", "50,00%"},
        {Variant(1234.5), "General Number", "1234,5"},
        {Variant(1234.5), "Scientific", "1,23E+03"},
        {Variant(true), "Yes/No", "Ja"},
        {Variant(0), "Yes/No", "Nein"},
        {Variant(0), "On/Off", "Aus"},
        {Variant(7), "on/off", "Ein"},
        {Variant(true), "True/False", "Wahr"},
        {Variant(false), "True/False", "Falsch"},
    };
    checkFormats(cases, std::size(cases));
}

TEST(FormatNumber, OtherLocalesSeparators)
{
    {
        // Each locale lives in its own block, so it ends before the next one is set.
        ScopedLocale us("en_US");
        EXPECT_EQ(Format(Variant(1234.5), "#,0.00;;\\ \\"), "1,234.50");
        EXPECT_EQ(Format(Variant(true), "Yes/No"), "Yes");
    }
    {
        ScopedLocale ch("de_CH");
        EXPECT_EQ(Format(Variant(1234.5), "#,0.00"), "1'234.50");
    }
    {
        ScopedLocale fr("fr_FR");
        // The literal is split because a hex escape takes in all hex digits that follow: unsplit,
        // \xA0 would swallow the 234.
        EXPECT_EQ(Format(Variant(1234.5), "#,0.00"), "1\xC2\xA0" "234,50");
    }
}

TEST(FormatNumber, EmptyMaskIsCStr)
{
    // Without a mask a Boolean gives its word, where the mask "0" gives -1.
    EXPECT_EQ(Format(Variant(1.5)), "1,5");
    EXPECT_EQ(Format(Variant::null()), "");
    EXPECT_EQ(Format(Variant()), "");
    EXPECT_EQ(Format(Variant(true)), "Wahr");
}

// The sum works because a date is a day count whose fraction is the time of day. googletest builds
// a new fixture object for each test.
class FormatDate : public testing::Test {
protected:
    // Tuesday 24.12.2024 13:09:05.
    const double when = DateSerial(2024, 12, 24) + TimeSerial(13, 9, 5);
};

TEST_F(FormatDate, MasksAndNamedFormatsInGermanAustrian)
{
    // "mm" means minutes after an hour or before seconds, otherwise the month: "hh:mm" gives
    // "13:09", "yyyy-mm-dd" gives "2024-12-24". A "/" stands for the locale's date separator, here
    // a point. AM/PM turns the hours to the 12-hour clock, so 13 becomes 1. "w" counts from Sunday
    // by default, which makes Tuesday 3. "General Date" drops the part that is zero: a bare time
    // shows no date, a bare date no time.
    const FormatCase cases[] = {
        {Variant::date(when), "dd.mm.yyyy", "24.12.2024"},
        {Variant::date(when), "DD.MM.YYYY", "24.12.2024"},
        {Variant::date(when), "d.m.yy", "24.12.24"},
        {Variant::date(when), "hh:mm", "13:09"},
        {Variant::date(when), "hh:mm:ss", "13:09:05"},
        {Variant::date(when), "h:m:s", "13:9:5"},
        {Variant::date(when), "hh:nn", "13:09"},
        {Variant::date(when), "mm:ss", "09:05"},
        {Variant::date(when), "dddd, d. mmmm yyyy", "Dienstag, 24. Dezember 2024"},
        {Variant::date(when), "ddd dd.mmm", "Di 24.Dez"},
        {Variant::date(when), "yyyy-mm-dd", "2024-12-24"},
        {Variant::date(when), "dd/mm/yyyy", "24.12.2024"},
        {Variant::date(when), "q", "4"},
        {Variant::date(when), "y", "359"},
        {Variant::date(when), "w", "3"},
        {Variant::date(when), "ww", "52"},
        {Variant::date(when), "h:nn AM/PM", "1:09 PM"},
        {Variant::date(when), "h:nn a/p", "1:09 p"},
        {Variant::date(when), "dd\\.mm", "24.12"},
        {Variant::date(when), "\\d\\d \"mm\" d", "dd mm 24"},
        {Variant::date(when), "c", "24.12.2024 13:09:05"},
        {Variant::date(when), "ddddd", "24.12.2024"},
        {Variant::date(when), "dddddd", "Dienstag, 24. Dezember 2024"},
        {Variant::date(when), "ttttt", "13:09:05"},
        {Variant::date(when), "Short Date", "24.12.2024"},
        {Variant::date(when), "Long Date", "Dienstag, 24. Dezember 2024"},
        {Variant::date(when), "Long Time", "13:09:05"},
        {Variant::date(when), "Short Time", "13:09"},
        {Variant::date(when), "General Date", "24.12.2024 13:09:05"},
        {Variant::date(when), "Medium Date", "24-Dez-24"},
        {Variant::date(DateSerial(2025, 1, 6)), "d. mmmm yyyy", "6. Jänner 2025"},
        {Variant::date(DateSerial(2025, 1, 6)), "mmm", "Jän"},
        {Variant::date(TimeSerial(8, 5, 0)), "General Date", "08:05:00"},
        {Variant::date(DateSerial(2024, 12, 24)), "General Date", "24.12.2024"},
    };
    checkFormats(cases, std::size(cases));
}

TEST_F(FormatDate, NumbersTextsNullAndEmptyThroughDateMasks)
{
    // A number is taken as a day count from 30.12.1899, so Empty, counting as 0, shows that very
    // day and 45650 shows 24.12.2024. The text "45650" is read as the same count. Texts that are
    // neither date nor number come back unchanged.
    const FormatCase cases[] = {
        {Variant(45650), "dd.mm.yyyy", "24.12.2024"},
        {Variant("24.12.2024"), "dd.mm.yyyy", "24.12.2024"},
        {Variant("24.12.2024 08:30"), "hh:mm", "08:30"},
        {Variant("xyz"), "dd.mm.yyyy", "xyz"},
        {Variant::null(), "dd.mm.yyyy", ""},
        {Variant(), "dd.mm.yyyy", "30.12.1899"},
        {Variant("45650"), "Short Date", "24.12.2024"},
        {Variant("kein"), "Short Date", "kein"},
        {Variant::null(), "Long Date", ""},
    };
    checkFormats(cases, std::size(cases));
}

TEST_F(FormatDate, GermanAndEnglishNames)
{
    {
        ScopedLocale de("de_DE");
        EXPECT_EQ(Format(Variant::date(DateSerial(2025, 1, 6)), "mmmm"), "Januar");
        EXPECT_EQ(Format(Variant::date(DateSerial(2025, 1, 6)), "Long Date"), "Montag, 6. Januar 2025");
    }
    {
        ScopedLocale us("en_US");
        EXPECT_EQ(Format(Variant::date(when), "Short Date"), "12/24/2024");
        EXPECT_EQ(Format(Variant::date(when), "Long Date"), "Tuesday, December 24, 2024");
        EXPECT_EQ(Format(Variant::date(when), "Long Time"), "1:09:05 PM");
        EXPECT_EQ(Format(Variant::date(when), "Medium Time"), "01:09 PM");
        // A mask keeps its own order of day and month and takes only the separator from the
        // locale, while "Short Date" above puts the month first.
        EXPECT_EQ(Format(Variant::date(when), "dd/mm/yyyy"), "24/12/2024");
    }
}

// With vbFirstFourDays a week belongs to the year that holds at least four of its days. The week
// from 30.12.2024 to 5.1.2025 has five days in 2025, so 31.12. is already in week 1.
TEST_F(FormatDate, WeekOfYearFollowsTheFirstDayAndFirstWeekArguments)
{
    // 31.12.2024 is a Tuesday; 29.12.2025 a Monday.
    EXPECT_EQ(Format(Variant::date(DateSerial(2024, 12, 31)), "ww", vbMonday, vbFirstFourDays), "1");
    // Here the week with 1 January is week 1 however short it is. It began on Sunday 31.12.2023,
    // and 29.12.2024 lies 52 weeks later, which starts week 53.
    EXPECT_EQ(Format(Variant::date(DateSerial(2024, 12, 31)), "ww", vbSunday, vbFirstJan1), "53");
    EXPECT_EQ(Format(Variant::date(DateSerial(2025, 1, 1)), "ww", vbMonday, vbFirstFourDays), "1");
    // The week ending on Sunday 3.1.2021 has only three days in 2021 and therefore stays week 53
    // of 2020.
    EXPECT_EQ(Format(Variant::date(DateSerial(2021, 1, 3)), "ww", vbMonday, vbFirstFourDays), "53");
    EXPECT_EQ(Format(Variant::date(when), "w", vbMonday), "2");
}

TEST(FormatText, PlaceholdersCaseAndSections)
{
    // "@" shows a blank where no character is left and "&" shows nothing. Filling runs from the
    // right, so "123" in "@@@-@@" gives "  1-23"; a leading "!" makes it run from the left.
    // Surplus characters are kept: "abcdef" survives "@@@". The second section serves the empty
    // text and Null. A number is turned into its locale text first, so 1.5 is padded as "1,5".
    // Upper case leaves "ß" alone, as its capital form would be two letters.
    const FormatCase cases[] = {
        {Variant("abc"), ">", "ABC"},
        {Variant("AbC"), "<", "abc"},
        {Variant("Größe"), ">", "GRÖßE"},
        {Variant("abc"), "@@@@@", "  abc"},
        {Variant("abc"), "!@@@@@", "abc  "},
        {Variant("abc"), "&&&&&", "abc"},
        {Variant("abcdef"), "@@@", "abcdef"},
        {Variant("12345"), "@@@-@@", "123-45"},
        {Variant("123"), "@@@-@@", "  1-23"},
        {Variant("ÄÖÜ"), "@-@-@", "Ä-Ö-Ü"},
        {Variant("ab"), ">@@@", " AB"},
        {Variant(""), "@;\\l\\e\\e\\r", "leer"},
        {Variant::null(), "@;\\l\\e\\e\\r", "leer"},
        {Variant("x"), "@;\\l\\e\\e\\r", "x"},
        {Variant(1.5), "@@@@", " 1,5"},
    };
    checkFormats(cases, std::size(cases));
}

} // namespace
} // namespace base
