// Day arithmetic of the schedule chart. Day numbers are those the record
// files store dates in (0 = 1.1.1980, a Tuesday), so the plan's start days
// go to the chart and the time bar as they are. Two calendars count durations and lags:
//   kind 1: working days, Monday to Friday (no holidays);
//   kind 2: calendar days.
// Every function is O(1) and inline, so that recalculating large charts
// stays linear and cheap.
#pragma once

#include <cstdint>

namespace plantrel {

using Day = std::int32_t;

inline constexpr std::int16_t kWorkDays = 1;
inline constexpr std::int16_t kCalendarDays = 2;

namespace detail {
// Floor division by a positive constant through unsigned division, which
// compiles to a multiplication: the bias keeps every operand non-negative.
template <std::int64_t B>
inline constexpr std::int64_t floorDiv(std::int64_t a)
{
    constexpr std::int64_t kBias = B << 32;
    return std::int64_t(std::uint64_t(a + kBias) / std::uint64_t(B)) - (std::int64_t(1) << 32);
}
// Day -1 (31.12.1979) is a Monday.
inline constexpr std::int64_t kMonday = -1;
// Working days in the days before d, counted from an arbitrary Monday.
inline constexpr std::int64_t workDaysBefore(Day d)
{
    const std::int64_t rel = std::int64_t(d) - kMonday;
    const std::int64_t weeks = floorDiv<7>(rel);
    const std::int64_t r = rel - weeks * 7;
    return weeks * 5 + (r < 5 ? r : 5);
}
} // namespace detail

// 0 Monday ... 6 Sunday.
inline constexpr int weekdayIndex(Day d)
{
    const std::int64_t rel = std::int64_t(d) - detail::kMonday;
    return int(rel - detail::floorDiv<7>(rel) * 7);
}

// The runtime's date (days from 30.12.1899) of a day number.
inline constexpr double oleDate(Day d) { return double(d) + 29221.0; }

inline constexpr bool isWorkDay(Day d) { return weekdayIndex(d) < 5; }

// The day n days of the calendar after from (n < 0: before). In kind 1 the
// result of n != 0 is always a working day: from a Friday, 1 gives Monday;
// from a Saturday or Sunday, 1 gives Monday and -1 gives Friday. n = 0
// gives from itself. Written without branches on the data: the calculation
// calls it for every link with days and kinds in no order.
inline constexpr Day addDays(Day from, std::int32_t n, std::int16_t kind)
{
    const int w = weekdayIndex(from);
    const bool forward = n > 0, weekend = w >= 5;
    // A weekend day counts as the Friday before when going forward and as
    // the Monday after when going back: the shift to that day and its
    // weekday index.
    const std::int64_t shift = weekend ? (forward ? 4 - w : 7 - w) : 0;
    const std::int64_t wd = weekend ? (forward ? 4 : 0) : w;
    const std::int64_t total = wd + n;
    const std::int64_t weeks = detail::floorDiv<5>(total);
    const std::int64_t work = std::int64_t(from) + shift - wd + weeks * 7 + (total - weeks * 5);
    const std::int64_t plain = std::int64_t(from) + n;
    return Day(kind != kWorkDays ? plain : n == 0 ? from : work);
}

// Days of the calendar in first..last, both included (0 when last < first).
inline constexpr std::int32_t countDays(Day first, Day last, std::int16_t kind)
{
    if (last < first)
        return 0;
    if (kind != kWorkDays)
        return std::int32_t(std::int64_t(last) - first + 1);
    return std::int32_t(detail::workDaysBefore(last + 1) - detail::workDaysBefore(first));
}

// The last day of a span of length days (at least 1) that starts on start:
// in kind 1 the span starts on the first working day from start on, so
// 3 working days from a Friday end on Tuesday.
inline constexpr Day spanEnd(Day start, std::int32_t length, std::int16_t kind)
{
    if (length < 1)
        length = 1;
    if (kind != kWorkDays)
        return Day(std::int64_t(start) + length - 1);
    const Day first = isWorkDay(start) ? start : addDays(start, 1, kWorkDays);
    return addDays(first, length - 1, kWorkDays);
}

// The first day of a span of length days that ends on end (the working day
// at or before end in kind 1): the inverse of spanEnd.
inline constexpr Day spanStart(Day end, std::int32_t length, std::int16_t kind)
{
    if (length < 1)
        length = 1;
    if (kind != kWorkDays)
        return Day(std::int64_t(end) - length + 1);
    const Day last = isWorkDay(end) ? end : addDays(end, -1, kWorkDays);
    return addDays(last, -(length - 1), kWorkDays);
}

} // namespace plantrel
