/*
 * Moves and counts days, either as plain calendar days or as working days from Monday to Friday.
 * Days are serial numbers, and the weekday follows from the distance to a known Monday, rounded
 * down so that earlier days work too. The span functions rest on addDays and count both their
 * first and their last day. A kind other than kWorkDays means calendar days.
 */
#include "controls/plantrel/Calendar.h"

namespace plantrel {
namespace {

// Day 2 (1.1.1900) is a Monday.
constexpr std::int64_t kMonday = 2;

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    // C++ division rounds towards zero; this rounds down, so -1 / 7 gives -1 and not 0.
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Working days in the days before d, counted from an arbitrary Monday.
std::int64_t workDaysBefore(Day d)
{
    const std::int64_t rel = std::int64_t(d) - kMonday;
    const std::int64_t weeks = floorDiv(rel, 7);
    const std::int64_t r = rel - weeks * 7;
    // Saturday and Sunday add nothing beyond the five days of their week.
    return weeks * 5 + (r < 5 ? r : 5);
}

} // namespace

int weekdayIndex(Day d)
{
    const std::int64_t rel = std::int64_t(d) - kMonday;
    return int(rel - floorDiv(rel, 7) * 7);
}

bool isWorkDay(Day d) { return weekdayIndex(d) < 5; }

Day addDays(Day from, std::int32_t n, std::int16_t kind)
{
    if (kind != kWorkDays)
        return Day(std::int64_t(from) + n);
    if (n == 0)
        return from;
    std::int64_t base = from;
    const int w = weekdayIndex(from);
    // A weekend day counts as the Friday before when going forward and as
    // the Monday after when going back.
    if (w >= 5)
        base = n > 0 ? base - (w - 4) : base + (7 - w);
    // Friday plus 1: wd is 4, total 5, so one week and remainder 0, which is the Monday three days
    // later.
    const std::int64_t wd = weekdayIndex(Day(base));
    const std::int64_t total = wd + n;
    const std::int64_t weeks = floorDiv(total, 5);
    const std::int64_t rem = total - weeks * 5;
    return Day(base - wd + weeks * 7 + rem);
}

std::int32_t countDays(Day first, Day last, std::int16_t kind)
{
    if (last < first)
        return 0;
    if (kind != kWorkDays)
        return std::int32_t(std::int64_t(last) - first + 1);
    // Taking last + 1 includes the last day itself.
    return std::int32_t(workDaysBefore(last + 1) - workDaysBefore(first));
}

Day spanEnd(Day start, std::int32_t length, std::int16_t kind)
{
    if (length < 1)
        length = 1;
    if (kind != kWorkDays)
        return Day(std::int64_t(start) + length - 1);
    // A start on a weekend moves to the Monday after it, which then counts as the first day.
    const Day first = isWorkDay(start) ? start : addDays(start, 1, kWorkDays);
    return addDays(first, length - 1, kWorkDays);
}

Day spanStart(Day end, std::int32_t length, std::int16_t kind)
{
    if (length < 1)
        length = 1;
    if (kind != kWorkDays)
        return Day(std::int64_t(end) - length + 1);
    const Day last = isWorkDay(end) ? end : addDays(end, -1, kWorkDays);
    // Length 1 adds 0 days and gives last itself.
    return addDays(last, -(length - 1), kWorkDays);
}

} // namespace plantrel
