// The row model: day numbers and the calendar, ISO weeks (week 53, years
// with and without it), leap years, the units of each row type, clamping of
// damaged ranges, label texts in de_AT, formats, alignment and type changes.
#include "controls/tembar/TimeScale.h"

#include "platform/base/Locale.h"

#include "platform/base/testing/CpuTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <clocale>

namespace tembar {
namespace {

// Lets the tests write calendar dates where the row model wants day numbers.
std::int32_t dn(int y, int m, int d)
{
    return DayNumberOf({y, m, d});
}

// The labels depend on the current locale, so it is set before each test and set back afterwards.
// Each test also gets its own empty list, because gtest builds a new fixture object every time.
class TimeScaleTest : public ::testing::Test {
protected:
    void SetUp() override { base::setLocale("de_AT"); }
    void TearDown() override { base::setLocale(""); }

    // The units of a row as "start..finish" in ISO dates.
    static std::vector<std::string> units(const CTimeScale& row)
    {
        // Both ends belong to the unit, so a unit of one day prints the same date twice. The
        // padding to four and two digits keeps the texts comparable with the ISO dates written in
        // the cases.
        std::vector<std::string> out;
        for (const CTimeScaleUnit& u : row.Units()) {
            auto text = [](std::int32_t d) {
                const CivilDate c = DateOfDayNumber(d);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", c.year, c.month, c.day);
                return std::string(buf);
            };
            out.push_back(text(u.start()) + ".." + text(u.finish()));
        }
        return out;
    }
    CTimeScaleList list;
};

TEST_F(TimeScaleTest, DayNumbersAreThoseOfTheRecordFiles)
{
    // Day 0 is 1 January 1980, as the record files store dates: the plan's
    // start days reach the bar as they are.
    EXPECT_EQ(dn(1980, 1, 1), 0);
    EXPECT_EQ(dn(1980, 1, 2), 1);
    // Days before the epoch are plain negative numbers, not errors.
    EXPECT_EQ(dn(1979, 12, 31), -1);
    EXPECT_EQ(DateOfDayNumber(365), (CivilDate{1980, 12, 31})); // 1980 is a leap year
    EXPECT_EQ(WeekdayOf(0), 3);                                  // 1 January 1980: Tuesday
    // Weekdays count from Sunday as 1, which makes Tuesday 3 and Saturday 7.
    EXPECT_EQ(WeekdayOf(dn(2004, 1, 4)), 1);                     // a Sunday
}

TEST_F(TimeScaleTest, LeapYearsAndLastDaysOfMonths)
{
    struct Case {
        int year, month, last;
    };
    // 1900 and 2100 divide by 100 but not by 400 and have no leap day, while 2000 divides by 400
    // and has one.
    const Case cases[] = {
        {2004, 2, 29}, {2003, 2, 28}, {1900, 2, 28}, {2000, 2, 29}, {2100, 2, 28},
        {2004, 4, 30}, {2004, 6, 30}, {2004, 9, 30}, {2004, 11, 30}, {2004, 12, 31}, {2004, 1, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(LastDayOfMonth(c.year, c.month), c.last);
    }
}

TEST_F(TimeScaleTest, IsoWeeksAtTheTurnOfTheYear)
{
    struct Case {
        CivilDate date;
        IsoWeek week;
    };
    // An ISO week belongs to the year that holds its Thursday. Monday 29 December 2008 has its
    // Thursday on 1 January 2009, so it is in week 1 of 2009; Sunday 3 January 2010 has its
    // Thursday on 31 December 2009, so it is still in week 53 of 2009. The week's year can
    // therefore differ from the calendar year in both directions.
    const Case cases[] = {
        {{2004, 12, 27}, {2004, 53}}, {{2005, 1, 2}, {2004, 53}}, {{2005, 1, 3}, {2005, 1}},
        {{2004, 1, 1}, {2004, 1}},    {{2008, 12, 29}, {2009, 1}}, {{2010, 1, 3}, {2009, 53}},
        {{2010, 1, 4}, {2010, 1}},    {{2021, 1, 3}, {2020, 53}},  {{2015, 12, 31}, {2015, 53}},
        {{2018, 12, 31}, {2019, 1}},  {{2016, 1, 1}, {2015, 53}},  {{2012, 1, 1}, {2011, 52}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month) + "-" +
                     std::to_string(c.date.day));
        EXPECT_EQ(IsoWeekOf(DayNumberOf(c.date)), c.week);
    }
    // A year has 53 weeks when it starts on a Thursday, as 2004 did, or is a leap year starting on
    // a Wednesday, as 2020 was. 2005 started on a Saturday and has 52.
    EXPECT_EQ(IsoWeeksInYear(2004), 53);
    EXPECT_EQ(IsoWeeksInYear(2005), 52);
    EXPECT_EQ(IsoWeeksInYear(2020), 53);
}

TEST_F(TimeScaleTest, UnitsOfEachRowType)
{
    struct Case {
        std::int32_t type;
        CivilDate from, to;
        std::vector<std::string> units;
    };
    // The first and last units are cut to the row's range instead of covering the whole period. 1
    // January 2004 was a Thursday, so the first week unit has four days and ends on Sunday the
    // 4th. The second case puts the boundary between a Sunday and a Monday, giving two units of
    // one day each.
    const Case cases[] = {
        {WeekScale, {2004, 1, 1}, {2004, 1, 14},
         {"2004-01-01..2004-01-04", "2004-01-05..2004-01-11", "2004-01-12..2004-01-14"}},
        {WeekScale, {2004, 1, 4}, {2004, 1, 5}, {"2004-01-04..2004-01-04", "2004-01-05..2004-01-05"}},
        {MonthScale, {2004, 2, 10}, {2004, 3, 5}, {"2004-02-10..2004-02-29", "2004-03-01..2004-03-05"}},
        {MonthScale, {2003, 2, 10}, {2003, 3, 1}, {"2003-02-10..2003-02-28", "2003-03-01..2003-03-01"}},
        {MonthScale, {2004, 11, 30}, {2004, 12, 31}, {"2004-11-30..2004-11-30", "2004-12-01..2004-12-31"}},
        {YearScale, {2003, 6, 1}, {2005, 2, 1},
         {"2003-06-01..2003-12-31", "2004-01-01..2004-12-31", "2005-01-01..2005-02-01"}},
        {DayScale, {2004, 2, 28}, {2004, 3, 1},
         {"2004-02-28..2004-02-28", "2004-02-29..2004-02-29", "2004-03-01..2004-03-01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // A new list for each case keeps the index at 0 and the rows of other cases out of the
        // result.
        CTimeScaleList l;
        const std::int32_t i = l.AddRow(c.type, DayNumberOf(c.from), DayNumberOf(c.to));
        ASSERT_EQ(i, 0);
        EXPECT_EQ(units(*l.Row(0)), c.units);
    }
}

TEST_F(TimeScaleTest, AddRowOrdersTheDaysAndRefusesUnknownTypes)
{
    // The days come in the wrong order and are swapped. Both ends count, so 5 to 10 gives six day
    // units.
    EXPECT_EQ(list.AddRow(DayScale, 10, 5), 0);
    const CTimeScale& row = *list.Row(0);
    EXPECT_EQ(row.GetStart(), 5);
    EXPECT_EQ(row.GetFinish(), 10);
    EXPECT_EQ(row.Units().size(), 6u);
    // A refused type returns -1 and adds no row, which is why the count is still 1 afterwards.
    for (std::int32_t type : {0, 3, 16, -1})
        EXPECT_EQ(list.AddRow(type, 1, 2), -1);
    EXPECT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.AddRow(YearScale, 1, 2), 1);
    // A new row starts with the first format of its own type and with alignment 1.
    EXPECT_EQ(list.Row(1)->GetTextFormat(), YearFormat_1);
    EXPECT_EQ(list.Row(1)->GetTextAlign(), 1);
    // An index outside the list gives a null pointer, so callers have to check the result of Row.
    EXPECT_EQ(list.Row(2), nullptr);
    EXPECT_EQ(list.Row(-1), nullptr);
}

TEST_F(TimeScaleTest, AReversedRangeLeavesRowsWithoutUnits)
{
    for (std::int32_t type : {YearScale, MonthScale, WeekScale, DayScale})
        list.AddRow(type, 1, 40);
    // Unlike AddRow, SetRange does not swap its days. The reversed range stays in the rows, but
    // they have no units and no width, so the total size is empty even though four rows exist.
    list.SetRange(40, 1);
    for (std::int32_t i = 0; i < list.RowCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(list.Row(i)->Units().empty());
        EXPECT_EQ(list.Row(i)->GetStart(), 40); // stored as given
        EXPECT_TRUE(list.Row(i)->GetRect().isEmpty());
    }
    EXPECT_EQ(list.TotalSize(), (gfx::Size{0, 0}));
}

TEST_F(TimeScaleTest, DamagedRangesAreClampedToTheSupportedDates)
{
    struct Case {
        std::int32_t start, finish;
        std::int32_t wantStart, wantFinish;
    };
    // Each end is clamped on its own: an end that is already inside the supported dates, such as
    // the 0 or the 1 here, stays as it is.
    const Case cases[] = {
        {INT32_MIN, INT32_MAX, MinDayNumber(), MaxDayNumber()},
        {-2000000000, 0, MinDayNumber(), 0},
        {1, 2000000000, 1, MaxDayNumber()},
    };
    EXPECT_EQ(DateOfDayNumber(MinDayNumber()), (CivilDate{100, 1, 1}));
    EXPECT_EQ(DateOfDayNumber(MaxDayNumber()), (CivilDate{9999, 12, 31}));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.finish));
        CTimeScaleList l;
        l.AddRow(YearScale, 1, 2);
        l.AddRow(MonthScale, 1, 2);
        // Processor time: a busy machine stretches the wall-clock time only.
        const auto t0 = base::test::processCpuTime();
        // Clamping is what bounds the work here. The widest case still builds 9900 year units and
        // 118800 month units, and it has to finish within the two seconds allowed.
        l.SetRange(c.start, c.finish);
        EXPECT_LT(base::test::processCpuTime() - t0, std::chrono::seconds(2));
        EXPECT_EQ(l.Row(0)->GetStart(), c.wantStart);
        EXPECT_EQ(l.Row(0)->GetFinish(), c.wantFinish);
        const CivilDate a = DateOfDayNumber(c.wantStart), b = DateOfDayNumber(c.wantFinish);
        // Units are counted with both ends included, hence the + 1. Cut periods at either end
        // count as units too.
        EXPECT_EQ(l.Row(0)->Units().size(), static_cast<std::size_t>(b.year - a.year + 1));
        EXPECT_EQ(l.Row(1)->Units().size(),
                  static_cast<std::size_t>((b.year - a.year) * 12 + b.month - a.month + 1));
        // The pixel width saturates instead of wrapping round.
        EXPECT_GT(l.TotalSize().cx, 0);
    }
}

TEST_F(TimeScaleTest, LabelsInTheUsersLocale)
{
    struct Case {
        std::int32_t format;
        CivilDate date;
        const char* label;
    };
    // 5 January 2004 is a Monday in ISO week 2 and has a one-digit day and month, so the cases
    // show the leading zeros as well as the names. "Jänner" and "Jän" are the Austrian forms. The
    // year 100 is printed without padding, and numbers that are no format, such as 3 or 117, give
    // an empty label.
    const Case cases[] = {
        {DayFormat_1, {2004, 1, 5}, "05"},
        {DayFormat_2, {2004, 1, 5}, "M"},
        {DayFormat_3, {2004, 1, 5}, "Mo"},
        {WeekFormat_1, {2004, 1, 5}, "KW 02"},
        {WeekFormat_2, {2004, 1, 5}, "02"},
        {WeekFormat_3, {2004, 1, 5}, "05.Jän"},
        {WeekFormat_4, {2004, 1, 5}, "05. Jän '04"},
        {WeekFormat_5, {2004, 1, 5}, "05. Jän 2004"},
        {WeekFormat_6, {2004, 1, 5}, "05. Jänner"},
        {WeekFormat_7, {2004, 1, 5}, "05. Jänner '04"},
        {WeekFormat_8, {2004, 1, 5}, "05. Jänner 2004"},
        {WeekFormat_9, {2004, 1, 5}, "05.01."},
        {WeekFormat_10, {2004, 1, 5}, "05.01.04"},
        {WeekFormat_11, {2004, 1, 5}, "05.01.2004"},
        {WeekFormat_12, {2004, 1, 5}, "Mo 05.01."},
        {WeekFormat_13, {2004, 1, 5}, "Mo 05.01.04"},
        {WeekFormat_14, {2004, 1, 5}, "Mo 05.01.2004"},
        {WeekFormat_15, {2004, 1, 5}, "Mo 05. Jän"},
        {WeekFormat_16, {2004, 1, 5}, "Mo 05. Jän 04"},
        {WeekFormat_17, {2004, 1, 5}, "Mo 05. Jän 2004"},
        {MonthFormat_1, {2004, 3, 1}, "03"},
        {MonthFormat_2, {2004, 3, 1}, "März"},
        {MonthFormat_3, {2004, 3, 1}, "März 2004"},
        {MonthFormat_4, {2004, 3, 1}, "Mär '04"},
        {MonthFormat_5, {2004, 3, 1}, "Mär"},
        {MonthFormat_6, {2004, 3, 1}, "03 '04"},
        {MonthFormat_7, {2004, 3, 1}, "03.04"},
        {YearFormat_1, {2004, 3, 1}, "2004"},
        {YearFormat_2, {2004, 3, 1}, "'04"},
        {YearFormat_3, {2004, 3, 1}, "04"},
        {YearFormat_1, {100, 1, 1}, "100"},
        {3, {2004, 3, 1}, ""},
        {117, {2004, 3, 1}, ""},
        {-1, {2004, 3, 1}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const std::int32_t d = DayNumberOf(c.date);
        // The caller passes the week number along with the day; the label function takes it as
        // given for formats such as "KW 02".
        EXPECT_EQ(TimeScaleLabel(c.format, d, IsoWeekOf(d).week), c.label);
    }
}

TEST_F(TimeScaleTest, LabelsLeaveTheProcessLocaleAlone)
{
    // With a null pointer setlocale just reports the current setting. The name is copied into a
    // string because a later setlocale call may overwrite the buffer it points to.
    const std::string before = std::setlocale(LC_TIME, nullptr);
    base::setLocale("en_US");
    EXPECT_EQ(TimeScaleLabel(MonthFormat_2, dn(2004, 1, 1), 1), "January");
    base::setLocale("de_AT");
    EXPECT_EQ(TimeScaleLabel(MonthFormat_2, dn(2004, 1, 1), 1), "Jänner");
    EXPECT_EQ(std::setlocale(LC_TIME, nullptr), before);
}

TEST_F(TimeScaleTest, WeekLabelsOfAWeekRow)
{
    list.AddRow(WeekScale, dn(2004, 1, 1), dn(2004, 1, 14));
    std::vector<std::string> labels;
    // This is how a row and the label function work together: the row supplies the format, the
    // unit its first day and week number. The first unit starts on a Thursday, but it is still
    // labelled with week 1, to which its days belong.
    for (const CTimeScaleUnit& u : list.Row(0)->Units())
        labels.push_back(TimeScaleLabel(list.Row(0)->GetTextFormat(), u.start(), u.week()));
    EXPECT_EQ(labels, (std::vector<std::string>{"KW 01", "KW 02", "KW 03"}));
}

TEST_F(TimeScaleTest, DayInitialIsOneCharacterEvenWhenItIsNotAscii)
{
    base::setLocale("ru_RU");
    // Saturday is "Сб": its initial is two bytes of UTF-8, never one.
    EXPECT_EQ(TimeScaleLabel(DayFormat_2, dn(2004, 1, 3), 1), "С");
    // The month stands alone, so the name is in the nominative, not the genitive used after a day.
    EXPECT_EQ(TimeScaleLabel(MonthFormat_2, dn(2004, 3, 1), 1), "март");
}

TEST_F(TimeScaleTest, FormatsFallBackToTheDefaultOfTheRowType)
{
    struct Case {
        std::int32_t type, format, stored;
    };
    // Each row type accepts its own range of format numbers: weeks 100 to 116, months 200 to 206,
    // years 300 to 302. Anything else is replaced by the first number of the range, even if it is
    // valid for another type: a month row given 150 stores 200.
    const Case cases[] = {
        {DayScale, 5, 0},      {DayScale, 2, 2},      {MonthScale, 150, 200}, {MonthScale, 206, 206},
        {MonthScale, 207, 200}, {WeekScale, 116, 116}, {WeekScale, 99, 100},   {YearScale, 302, 302},
        {YearScale, 303, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.format));
        CTimeScaleList l;
        l.AddRow(c.type, 1, 10);
        l.Row(0)->SetTextFormat(c.format);
        EXPECT_EQ(l.Row(0)->GetTextFormat(), c.stored);
    }
    list.AddRow(DayScale, 1, 2);
    // Alignments 0, 1 and 2 are kept. Other values are stored as 1, the alignment a new row has.
    for (auto [in, out] : {std::pair{0, 0}, {2, 2}, {1, 1}, {3, 1}, {-1, 1}}) {
        list.Row(0)->SetTextAlign(in);
        EXPECT_EQ(list.Row(0)->GetTextAlign(), out) << in;
    }
}

TEST_F(TimeScaleTest, ChangingTheTypeKeepsRangeAndPlaceButNotFormatOrAlignment)
{
    list.AddRow(DayScale, 1, 3);
    list.AddRow(WeekScale, dn(2004, 2, 10), dn(2004, 3, 5));
    // Format 113 and alignment 2 both differ from the defaults, so the reset by the type change
    // can be seen.
    list.Row(1)->SetTextFormat(113);
    list.Row(1)->SetTextAlign(2);
    list.ChangeRowType(1, MonthScale);
    // The reference is taken after the change, so the test does not depend on the old row object
    // surviving it.
    const CTimeScale& row = *list.Row(1);
    EXPECT_EQ(row.GetType(), MonthScale);
    EXPECT_EQ(row.GetTextFormat(), 200);
    EXPECT_EQ(row.GetTextAlign(), 1);
    EXPECT_EQ(row.GetIndex(), 1);
    EXPECT_EQ(units(row), (std::vector<std::string>{"2004-02-10..2004-02-29", "2004-03-01..2004-03-05"}));
    // A number that is no type and an index without a row are both ignored silently; neither call
    // adds or alters a row.
    list.ChangeRowType(1, 3); // not a type: unchanged
    list.ChangeRowType(5, DayScale);
    EXPECT_EQ(list.Row(1)->GetType(), MonthScale);
    EXPECT_EQ(list.RowCount(), 2);
}

TEST_F(TimeScaleTest, RemovingARowRenumbersAndRelaysTheRowsBehind)
{
    list.SetRowHeight(15);
    for (std::int32_t type : {YearScale, MonthScale, DayScale})
        list.AddRow(type, 1, 10);
    // Indexes just below and just past the list remove nothing and return false.
    EXPECT_FALSE(list.RemoveRow(-1));
    EXPECT_FALSE(list.RemoveRow(3));
    EXPECT_TRUE(list.RemoveRow(0));
    ASSERT_EQ(list.RowCount(), 2);
    EXPECT_EQ(list.Row(0)->GetType(), MonthScale);
    EXPECT_EQ(list.Row(1)->GetIndex(), 1);
    // The day row moved from place 2 to place 1, so its top went from 30 to 15. Ten days of 15
    // pixels give the right edge 150.
    EXPECT_EQ(list.Row(1)->GetRect(), (gfx::Rect{0, 15, 150, 30}));
    list.RemoveAll();
    EXPECT_EQ(list.RowCount(), 0);
}

TEST_F(TimeScaleTest, GeometryOfRowsUnitsAndTotal)
{
    list.SetRowHeight(15);
    for (std::int32_t type : {MonthScale, WeekScale, DayScale})
        list.AddRow(type, dn(2004, 1, 1), dn(2004, 1, 14));
    const CTimeScale& days = *list.Row(2);
    for (int k : {0, 1, 13}) {
        // A unit stores days, not pixels, so it needs its row to work out its rectangle. The day
        // row is the third, which puts it between 30 and 45; day k starts at 15 * k, and right and
        // bottom edges are exclusive.
        const gfx::Rect r = days.Units()[k].GetRect(days);
        EXPECT_EQ(r, (gfx::Rect{15 * k, 30, 15 * k + 15, 45})) << k;
    }
    const CTimeScale& weeks = *list.Row(1);
    // The second week starts on 5 January, four days after the range begins, so its left edge is 4
    // * 15 = 60. Seven days of 15 pixels take it to 165, while DayRect covers just the first of
    // those days and ends at 75.
    EXPECT_EQ(weeks.Units()[1].GetRect(weeks), (gfx::Rect{60, 15, 165, 30}));
    EXPECT_EQ(weeks.DayRect(dn(2004, 1, 5)), (gfx::Rect{60, 15, 75, 30}));
    EXPECT_EQ(list.TotalSize(), (gfx::Size{14 * 15, 45}));
    // Widths and heights of 0 or less are not taken over.
    list.SetDayWidth(0);
    list.SetRowHeight(-3);
    EXPECT_EQ(list.TotalSize(), (gfx::Size{14 * 15, 45}));
    // A new day width reaches rows that already exist: the same 14 days are now 280 pixels wide.
    list.SetDayWidth(20);
    EXPECT_EQ(list.TotalSize(), (gfx::Size{14 * 20, 45}));
}

TEST_F(TimeScaleTest, LabelFontIsEightPointTahomaOnTheScreen)
{
    EXPECT_EQ(list.LabelFont().faceName, "Tahoma");
    // The exact value is 10.67, rounded to 11. The minus sign asks for the character height
    // without the internal leading, as in a Windows LOGFONT.
    EXPECT_EQ(list.LabelFont().height, -11); // -MulDiv(8, 96, 72)
    // The constructor takes the resolution in dots per inch; 8 * 120 / 72 is 13.33 and rounds to
    // 13.
    CTimeScaleList large(120);
    EXPECT_EQ(large.LabelFont().height, -13);
}

} // namespace
} // namespace tembar
