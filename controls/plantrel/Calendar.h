// Day arithmetic of the schedule chart. Day numbers are the runtime's
// (0 = 30.12.1899, a Saturday). Two calendars count durations and lags:
//   kind 1: working days, Monday to Friday (no holidays);
//   kind 2: calendar days.
// Every function is O(1), so that recalculating large charts stays linear.
#pragma once

#include <cstdint>

namespace plantrel {

using Day = std::int32_t;

inline constexpr std::int16_t kWorkDays = 1;
inline constexpr std::int16_t kCalendarDays = 2;

// 0 Monday ... 6 Sunday.
int weekdayIndex(Day d);
bool isWorkDay(Day d);

// The day n days of the calendar after from (n < 0: before). In kind 1 the
// result of n != 0 is always a working day: from a Friday, 1 gives Monday;
// from a Saturday or Sunday, 1 gives Monday and -1 gives Friday. n = 0
// gives from itself.
Day addDays(Day from, std::int32_t n, std::int16_t kind);

// Days of the calendar in first..last, both included (0 when last < first).
std::int32_t countDays(Day first, Day last, std::int16_t kind);

// The last day of a span of length days (at least 1) that starts on start:
// in kind 1 the span starts on the first working day from start on, so
// 3 working days from a Friday end on Tuesday.
Day spanEnd(Day start, std::int32_t length, std::int16_t kind);
// The first day of a span of length days that ends on end (the working day
// at or before end in kind 1): the inverse of spanEnd.
Day spanStart(Day end, std::int32_t length, std::int16_t kind);

} // namespace plantrel
