/*
 * Checks the day arithmetic that the chart's bars and links build on: weekdays, steps of days, and
 * spans with their ends, starts and lengths. Days are plain numbers counted from 1.1.1980 as day
 * 0, and negative ones are valid. Fixed examples around the first weekend of January 2024 come
 * first; a sweep then holds spanEnd, spanStart and countDays against each other.
 */
#include "controls/plantrel/Calendar.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include <gtest/gtest.h>

namespace plantrel::testing {
namespace {

TEST(PlantrelCalendar, WeekdaysOfKnownDays)
{
    EXPECT_EQ(weekdayIndex(kMon1), 0);
    EXPECT_EQ(weekdayIndex(kFri5), 4);
    EXPECT_EQ(weekdayIndex(0), 1);   // 1.1.1980 was a Tuesday
    EXPECT_EQ(weekdayIndex(-1), 0);  // and the day before a Monday
    EXPECT_TRUE(isWorkDay(kFri5));
    EXPECT_FALSE(isWorkDay(kSun7));
}

// Stepping by working days lands on a working day, but a step of 0 leaves even a Saturday where it
// is. From Monday 8.1., six steps back pass one whole week and reach Friday 29.12.
TEST(PlantrelCalendar, AddDaysInBothCalendars)
{
    struct Case {
        Day from;
        std::int32_t n;
        std::int16_t kind;
        Day expected;
    } cases[] = {
        {kFri5, 1, kWorkDays, kMon8},         {kFri5, 3, kWorkDays, kMon8 + 2},
        {kMon8, -1, kWorkDays, kFri5},        {kMon8, -6, kWorkDays, kMon1 - 3},
        {kSat6, 1, kWorkDays, kMon8},         {kSun7, -1, kWorkDays, kFri5},
        {kSat6, 0, kWorkDays, kSat6},         {kMon1, 10, kWorkDays, kMon1 + 14},
        {kFri5, 1, kCalendarDays, kSat6},     {kFri5, -5, kCalendarDays, kFri5 - 5},
        {-6, 1, kWorkDays, -5},  // Wed 26.12.1979 + 1 = Thu 27.12.1979
    };
    for (const auto& c : cases)
        EXPECT_EQ(addDays(c.from, c.n, c.kind), c.expected) << c.from << " + " << c.n << " kind " << c.kind;
}

TEST(PlantrelCalendar, SpansCountTheirCalendarsDays)
{
    // Three working days from a Friday end on Tuesday.
    EXPECT_EQ(spanEnd(kFri5, 3, kWorkDays), kMon8 + 1);
    // The first day counts as day one, so three days from Friday end on Sunday.
    EXPECT_EQ(spanEnd(kFri5, 3, kCalendarDays), kSun7);
    // A working-day span starting on a weekend counts from Monday.
    EXPECT_EQ(spanEnd(kSat6, 1, kWorkDays), kMon8);
    EXPECT_EQ(countDays(kFri5, kMon8 + 1, kWorkDays), 3);
    EXPECT_EQ(countDays(kSat6, kSun7, kWorkDays), 0);
    EXPECT_EQ(countDays(kFri5, kMon8 + 1, kCalendarDays), 5);
    // An end before the start counts as 0, not as a negative number.
    EXPECT_EQ(countDays(kMon8, kFri5, kCalendarDays), 0);
    EXPECT_EQ(spanStart(kMon8 + 1, 3, kWorkDays), kFri5);
    EXPECT_EQ(spanStart(kSun7, 1, kWorkDays), kFri5);
}

TEST(PlantrelCalendar, SpanStartInvertsSpanEndAndCountsMatch)
{
    for (Day s = kMon1 - 30; s < kMon1 + 30; ++s) {
        for (std::int32_t len = 1; len < 25; ++len) {
            for (std::int16_t kind : {kWorkDays, kCalendarDays}) {
                const Day e = spanEnd(s, len, kind);
                EXPECT_EQ(countDays(s, e, kind), len) << s << " " << len << " " << kind;
                // Working-day spans from a weekend cannot be inverted: one day from Saturday 6.1.
                // ends on Monday 8.1., and spanStart leads back to that Monday.
                if (kind == kCalendarDays || isWorkDay(s)) {
                    EXPECT_EQ(spanStart(e, len, kind), s) << s << " " << len << " " << kind;
                }
            }
        }
    }
}

} // namespace
} // namespace plantrel::testing
