/*
 * Checks date and time functions that hold a moment as one double: the whole part counts days from
 * 30.12.1899 and the fraction is the time of day, also below zero. A few literal serials pin the
 * scale; most other expected dates are built with makeDate through a small helper and compared
 * with what the carrying, adding and splitting functions return. Bad input is judged by the error
 * number it raises. The last tests replace the running clock by a fixed one, a state shared beyond
 * the single test, so their fixture clears it after each.
 */
#include "platform/base/Clock.h"

#include "TestSupport.h"

#include <cmath>
#include <limits>

namespace base {
namespace {

using test::errorNumberOf;

// Expected dates come from makeDate, which refuses a date that does not exist instead of carrying
// it, so a mistyped expectation raises an error and cannot shift unnoticed.
double at(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return makeDate({y, m, d, h, n, s});
}

TEST(DateSerial, CarriesMonthsAndDaysLikeTheRuntime)
{
    // Month and day may lie outside their range and carry: month 0 is December of the year before,
    // so month -11 of 2024 is January 2023, and day 0 is the last day of the month before. Years
    // below 100 are completed, 0 to 29 rows to 20xx and 30 to 99 rows to 19xx; year 100 stands as
    // it is.
    struct Case {
        int y, m, d;
        double expected;
    } cases[] = {
        {2024, 12, 24, 45650},
        {1899, 12, 30, 0},
        {1899, 12, 29, -1},
        {1900, 1, 1, 2},
        {2024, 13, 1, at(2025, 1, 1)},
        {2024, 3, 0, at(2024, 2, 29)},
        {2024, 0, 1, at(2023, 12, 1)},
        {2024, -11, 1, at(2023, 1, 1)},
        {2024, 1, -1, at(2023, 12, 30)},
        {2024, 2, 30, at(2024, 3, 1)},
        {24, 1, 1, at(2024, 1, 1)},
        {29, 6, 1, at(2029, 6, 1)},
        {30, 6, 1, at(1930, 6, 1)},
        {99, 12, 31, at(1999, 12, 31)},
        {100, 1, 1, -657434},
        {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.m << "-" << c.d);
        EXPECT_EQ(DateSerial(c.y, c.m, c.d), c.expected);
    }
    EXPECT_EQ(errorNumberOf([] { DateSerial(10000, 1, 1); }), 5);
    // The range holds for the carried result as well: 32.12.9999 would become 1.1.10000.
    EXPECT_EQ(errorNumberOf([] { DateSerial(9999, 12, 32); }), 5);
}

TEST(TimeSerial, FractionsCarryAndBorrow)
{
    EXPECT_DOUBLE_EQ(TimeSerial(12, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(TimeSerial(0, 90, 0), 1.5 / 24);
    // Whole days stay in the result: 25 hours are one day and one hour, not 01:00.
    EXPECT_DOUBLE_EQ(TimeSerial(25, 0, 0), 1 + 1.0 / 24);
    // One minute before midnight of day 0 is 29.12.1899 23:59.
    const double before = TimeSerial(0, -1, 0);
    // The serial must be about -1.9993, day -1 with the fraction 1439/1440. A plain -1/1440 would
    // be read as 00:01 on 30.12.1899, since the fraction counts forward from midnight whatever the
    // sign.
    EXPECT_EQ(Day(before), 29);
    EXPECT_EQ(Hour(before), 23);
    EXPECT_EQ(Minute(before), 59);
}

TEST(DateParts, SplitRoundsToTheSecondAndHandlesNegativeDays)
{
    // The sum has no exact binary form, so the split must round to the nearest second; cutting off
    // could yield second 4.
    const DateParts p = splitDate(45650 + (13 * 3600 + 9 * 60 + 5) / 86400.0);
    EXPECT_EQ(p.year, 2024);
    EXPECT_EQ(p.month, 12);
    EXPECT_EQ(p.day, 24);
    EXPECT_EQ(p.hour, 13);
    EXPECT_EQ(p.minute, 9);
    EXPECT_EQ(p.second, 5);
    // 0.6 s before midnight is already the next day.
    const DateParts late = splitDate(45650 + 86399.6 / 86400.0);
    EXPECT_EQ(late.day, 25);
    EXPECT_EQ(late.hour, 0);
    // -1.25 is 29.12.1899 06:00.
    EXPECT_EQ(Year(-1.25), 1899);
    EXPECT_EQ(Day(-1.25), 29);
    // Only the whole part counts backwards: day -1, then a quarter day forward. Taken as 1.25 days
    // before zero it would be 28.12. at 18:00.
    EXPECT_EQ(Hour(-1.25), 6);
    EXPECT_EQ(at(1899, 12, 29, 6), -1.25);
    EXPECT_EQ(at(2024, 2, 29, 12), 45351.5);
    EXPECT_EQ(errorNumberOf([] { splitDate(1e10); }), 5);
    // Not a number is told apart from a number out of range: error 13 instead of 5.
    EXPECT_EQ(errorNumberOf([] { splitDate(std::numeric_limits<double>::quiet_NaN()); }), 13);
    // makeDate does not carry: 29.2.2023 and hour 24 are errors, while DateSerial turns 30.2.2024
    // into 1.3.2024.
    EXPECT_EQ(errorNumberOf([] { makeDate({2023, 2, 29}); }), 5);
    EXPECT_EQ(errorNumberOf([] { makeDate({2023, 1, 1, 24}); }), 5);
}

TEST(Calendar, LeapYearsAndMonthLengths)
{
    // A century year is a leap year only when 400 divides it: 1900 is none, 2000 is one.
    EXPECT_FALSE(isLeapYear(1900));
    EXPECT_TRUE(isLeapYear(2000));
    EXPECT_TRUE(isLeapYear(2024));
    EXPECT_FALSE(isLeapYear(2023));
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    EXPECT_EQ(daysInMonth(2023, 12), 31);
    EXPECT_EQ(errorNumberOf([] { daysInMonth(2023, 13); }), 5);
}

TEST(Weekday, CountsFromTheFirstDayOfWeek)
{
    // 24.12.2024 was a Tuesday, 30.12.1899 a Saturday.
    EXPECT_EQ(Weekday(45650), 3);
    EXPECT_EQ(Weekday(45650, vbMonday), 2);
    EXPECT_EQ(Weekday(45650, vbTuesday), 1);
    // The count wraps within 1 to 7: with weeks from Wednesday, a Tuesday is the last day.
    EXPECT_EQ(Weekday(45650, vbWednesday), 7);
    EXPECT_EQ(Weekday(0), 7);
    // Before day 0 the remainder of the division by seven must not turn negative; the day before a
    // Saturday is a Friday, 6.
    EXPECT_EQ(Weekday(-1), 6);
    EXPECT_EQ(Weekday(45650, vbUseSystemDayOfWeek), 2); // de_AT weeks start on Monday
    EXPECT_EQ(errorNumberOf([] { Weekday(45650, 8); }), 5);
}

TEST(DateAdd, UnitsAndMonthEnds)
{
    // Month steps keep the day where they can and otherwise stop at the month's end: 31.1.2024
    // plus one month is 29.2., never a day in March. Years and quarters follow the same rule. "y"
    // and "w" add single days like "d", and the letter's case does not matter.
    struct Case {
        const char* interval;
        // A fraction is cut off, not rounded: 1.9 days add one.
        double number;
        double date;
        // Across day 0 the time of day has to survive: 0.25 less one day is -1.25, both 06:00.
        // Plain subtraction would give -0.75, which is 18:00 of the same day.
        double expected;
    } cases[] = {
        {"m", 1, at(2024, 1, 31), at(2024, 2, 29)},
        {"m", 1, at(2023, 1, 31), at(2023, 2, 28)},
        {"M", -1, at(2024, 3, 31), at(2024, 2, 29)},
        {"yyyy", 1, at(2024, 2, 29), at(2025, 2, 28)},
        {"q", 1, at(2024, 11, 30), at(2025, 2, 28)},
        {"m", 12, at(2024, 5, 15, 10, 30), at(2025, 5, 15, 10, 30)},
        {"d", -1, at(2024, 1, 1), at(2023, 12, 31)},
        {"d", 1.9, at(2024, 1, 1), at(2024, 1, 2)},
        {"y", 1, at(2024, 1, 1), at(2024, 1, 2)},
        {"w", 3, at(2024, 1, 1), at(2024, 1, 4)},
        {"ww", 2, at(2024, 1, 1), at(2024, 1, 15)},
        {"h", 25, at(2024, 12, 24), at(2024, 12, 25, 1)},
        {"n", -30, at(2024, 12, 24, 12), at(2024, 12, 24, 11, 30)},
        {"s", 1, at(1899, 12, 30, 23, 59, 59), 1.0},
        {"d", -1, 0.25, -1.25},
        {"d", 1, -1.25, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.number << " " << c.date);
        // The tolerance of 1e-9 day is below a tenth of a millisecond.
        EXPECT_NEAR(DateAdd(c.interval, c.number, c.date), c.expected, 1e-9);
    }
    EXPECT_EQ(errorNumberOf([] { DateAdd("x", 1, 0); }), 5);
    EXPECT_EQ(errorNumberOf([] { DateAdd("d", 1, 2958465); }), 5);
    // 1899 plus 8101 is the year 10000, one past the last allowed; likewise 2958465 is 31.12.9999,
    // with no day after it.
    EXPECT_EQ(errorNumberOf([] { DateAdd("yyyy", 8101, 0); }), 5);
}

TEST(DateDiff, CountsBoundariesCrossed)
{
    // Counted are the boundaries passed, not the time elapsed: 23:00 to 01:00 is one day, 10:59 to
    // 11:00 one hour. "w" is the exception and takes whole spans of seven days, so 13 days give 1,
    // or -1 backwards.
    struct Case {
        const char* interval;
        double a, b;
        long long expected;
        // Matters to "ww", which counts the week starts passed: from Saturday 28.12.2024 to the
        // Sunday after it is 1 when weeks start on Sunday, 0 when they start on Monday.
        int firstDay;
    } cases[] = {
        {"d", at(2024, 12, 24, 23), at(2024, 12, 25, 1), 1, vbSunday},
        {"d", at(2024, 12, 25), at(2024, 12, 24), -1, vbSunday},
        {"y", at(2024, 1, 1), at(2025, 1, 1), 366, vbSunday},
        {"yyyy", at(2024, 12, 31), at(2025, 1, 1), 1, vbSunday},
        {"m", at(2024, 1, 31), at(2024, 2, 1), 1, vbSunday},
        {"m", at(2024, 3, 1), at(2024, 1, 31), -2, vbSunday},
        {"q", at(2024, 3, 31), at(2024, 4, 1), 1, vbSunday},
        {"h", at(2024, 1, 1, 10, 59), at(2024, 1, 1, 11), 1, vbSunday},
        {"n", at(2024, 1, 1, 10, 0, 59), at(2024, 1, 1, 10, 1), 1, vbSunday},
        {"s", at(2024, 1, 1), at(2024, 1, 2), 86400, vbSunday},
        {"h", at(2024, 1, 2), at(2024, 1, 1, 23, 30), -1, vbSunday},
        {"w", at(2024, 12, 1), at(2024, 12, 14), 1, vbSunday},
        {"w", at(2024, 12, 14), at(2024, 12, 1), -1, vbSunday},
        {"ww", at(2024, 12, 28), at(2024, 12, 29), 1, vbSunday},
        {"ww", at(2024, 12, 28), at(2024, 12, 29), 0, vbMonday},
        {"ww", at(2024, 12, 29), at(2024, 12, 30), 1, vbMonday},
        {"h", -1.25, 0.25, 24, vbSunday},
        {"h", -1.25, -1.75, 12, vbSunday}, // 29.12.1899 06:00 to 18:00
        {"h", -0.75, 0.75, 0, vbSunday},  // -0.75 and 0.75 are the same moment
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " " << c.a << " " << c.b);
        // Serials below zero cannot simply be subtracted: -1.25 and 0.25 differ by 1.5 but lie 24
        // hours apart.
        EXPECT_EQ(DateDiff(c.interval, c.a, c.b, c.firstDay), c.expected);
    }
    EXPECT_EQ(errorNumberOf([] { DateDiff("z", 0, 1); }), 5);
}

TEST(DatePart, PartsAndWeeksOfTheYear)
{
    const double d = at(2024, 12, 31, 13, 9, 5);
    EXPECT_EQ(DatePart("yyyy", d), 2024);
    EXPECT_EQ(DatePart("q", d), 4);
    EXPECT_EQ(DatePart("m", d), 12);
    EXPECT_EQ(DatePart("y", d), 366);
    EXPECT_EQ(DatePart("d", d), 31);
    EXPECT_EQ(DatePart("w", d), 3);
    EXPECT_EQ(DatePart("h", d), 13);
    EXPECT_EQ(DatePart("n", d), 9);
    EXPECT_EQ(DatePart("s", d), 5);
    // The week rule decides to which year a week at the turn belongs. With four days needed, the
    // week from Monday 30.12.2024 has five days in 2025 and is its week 1, while 3.1.2021 ends a
    // week with only three days in 2021 and stays in week 53. With full weeks, 1.1.2023, a Sunday,
    // still belongs to week 52.
    struct Week {
        double date;
        int firstDay, firstWeek, expected;
    } weeks[] = {
        {at(2024, 1, 1), vbSunday, vbFirstJan1, 1},
        {at(2024, 12, 31), vbSunday, vbFirstJan1, 53},
        {at(2024, 12, 31), vbMonday, vbFirstFourDays, 1},
        {at(2021, 1, 3), vbMonday, vbFirstFourDays, 53},
        {at(2021, 1, 4), vbMonday, vbFirstFourDays, 1},
        {at(2023, 1, 1), vbMonday, vbFirstFullWeek, 52},
        {at(2023, 1, 2), vbMonday, vbFirstFullWeek, 1},
        {at(2026, 12, 31), vbMonday, vbFirstFourDays, 53},
    };
    for (const Week& w : weeks) {
        SCOPED_TRACE(testing::Message() << w.date << " " << w.firstDay << " " << w.firstWeek);
        EXPECT_EQ(DatePart("ww", w.date, w.firstDay, w.firstWeek), w.expected);
    }
    EXPECT_EQ(errorNumberOf([] { DatePart("ww", 0, vbSunday, 4); }), 5);
}

// TearDown also runs after a failed assertion, so no later test meets a clock that stands still.
class FixedClock : public testing::Test {
protected:
    void TearDown() override { clearFixedClock(); }
};

TEST_F(FixedClock, DateTimeNowTimerAndTicksStandStill)
{
    // The half second shows who keeps fractions: Time and Timer do, Now cuts it off and must not
    // round up to second 24.
    setFixedClock(at(2026, 12, 15, 3, 19, 23) + 0.5 / 86400, 1000);
    EXPECT_TRUE(isClockFixed());
    EXPECT_EQ(Date(), at(2026, 12, 15));
    // Near serial 46000 a double resolves only about 7e-12 day, so the fraction is compared with a
    // tolerance.
    EXPECT_NEAR(Time(), (3 * 3600 + 19 * 60 + 23.5) / 86400.0, 1e-9);
    EXPECT_EQ(Now(), at(2026, 12, 15, 3, 19, 23));
    EXPECT_DOUBLE_EQ(Timer(), 3 * 3600 + 19 * 60 + 23.5);
    EXPECT_EQ(tickCount(), 1000u);
    EXPECT_EQ(tickCount(), 1000u);
}

TEST_F(FixedClock, AdvanceMovesTimeAndTicksAcrossMidnight)
{
    // 4294967000 + 1500 passes 2^32 = 4294967296 by 1204, while 1.5 s after 23:59:59 is half a
    // second into the new year.
    setFixedClock(at(2024, 12, 31, 23, 59, 59), 4294967000u);
    advanceFixedClock(1500);
    EXPECT_EQ(Date(), at(2025, 1, 1));
    EXPECT_DOUBLE_EQ(Timer(), 0.5);
    EXPECT_EQ(tickCount(), 1204u); // the count wraps like GetTickCount
}

TEST_F(FixedClock, ClearingGoesBackToTheRealClock)
{
    setFixedClock(at(2000, 1, 1));
    clearFixedClock();
    EXPECT_FALSE(isClockFixed());
    EXPECT_GT(Date(), at(2020, 1, 1));
    EXPECT_GE(Timer(), 0.0);
    EXPECT_LT(Timer(), 86400.0);
    advanceFixedClock(1000); // no effect on the real clock
    EXPECT_FALSE(isClockFixed());
    const std::uint32_t first = tickCount();
    // Two quick reads may give the same count, so equality passes.
    EXPECT_GE(tickCount(), first);
}

} // namespace
} // namespace base
