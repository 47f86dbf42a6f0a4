// The clock (real or fixed for tests) and the calendar arithmetic of the
// runtime's date functions.
#include "platform/base/Clock.h"

#include "platform/base/Date_p.h"
#include "platform/base/CivilDays.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>
#include <string>

namespace base {

namespace detail {

// Computes the program's date functions on OLE dates and supplies the current moment, either from
// the system or from a value fixed for tests. Below day 0 an OLE date carries its time of day away
// from zero, so arithmetic goes through oleToLinear to an evenly running number line, and results
// return through linearToOle. Calendar fields come from splitDate, which rounds to whole seconds,
// and the day-number conversions at the end do the year and month work. The fixed clock is shared
// between threads and guarded by one mutex.
double oleToLinear(double ole)
{
    if (ole >= 0)
        return ole;
    // -1.25 is day -1 at 06:00: trunc gives -1, the time 0.25 is added instead of subtracted, and
    // the linear value is -0.75.
    double day = std::trunc(ole);
    return day + (day - ole);
}

double linearToOle(double linear)
{
    if (linear >= 0)
        return linear;
    // floor, not trunc, keeps the time part at or above 0: -0.75 gives day -1 and time 0.25,
    // folded back to -1.25.
    double day = std::floor(linear);
    double time = linear - day;
    return day - time;
}

long long daysFromCivil(long long y, unsigned m, unsigned d)
{
    // 25569 days from 30.12.1899 to 1.1.1970.
    return epochDaysFromCivil(y, m, d) + 25569;
}

void civilFromDays(long long days, int& y, int& m, int& d)
{
    civilFromEpochDays(days - 25569, y, m, d);
}

bool inDateRange(double ole)
{
    // The bounds are exclusive and lie one day outside, because a time of day pushes the first
    // day's values below kMinOleDay and the last day's above kMaxOleDay.
    return std::isfinite(ole) && ole > kMinOleDay - 1.0 && ole < kMaxOleDay + 1.0;
}

double checkedDate(double ole)
{
    // The value comes back unchanged so that callers can wrap their result in this check. They
    // count on raiseError not returning.
    if (!inDateRange(ole))
        raiseError(5);
    return ole;
}

} // namespace detail

using namespace detail;

namespace {

// The mutex guards the other three fields; linearNow and ticks have a meaning only while fixed is
// set.
struct ClockState {
    std::mutex mutex;
    bool fixed = false;
    double linearNow = 0;   // the fixed clock's moment, linear days
    double ticks = 0;       // the fixed clock's tick count, ms
};

ClockState& clockState()
{
    // Created at the first call, so it is ready even for static initialisers of other translation
    // units.
    static ClockState s;
    return s;
}

// A steady clock, so that setting the system time does not make tickCount jump.
const auto processStart = std::chrono::steady_clock::now();

// Local time now, as linear days with milliseconds.
double realLinearNow()
{
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The local calendar time of a second is worked out once: callers ask
    // for today's date once per record when many records are written. A
    // time zone set again (tzset) is worked out anew.
    thread_local std::time_t lastSecond = -1;
    // Null matches no zone name, so a thread's first call fills lastTm. The cache is per thread
    // and needs no lock.
    thread_local const char* lastZone = nullptr;
    thread_local long lastOffset = 0;
    thread_local std::tm lastTm{};
    if (t != lastSecond || lastZone != ::tzname[0] || lastOffset != ::timezone) {
        localtime_r(&t, &lastTm);
        lastSecond = t;
        lastZone = ::tzname[0];
        lastOffset = ::timezone;
    }
    const std::tm& tm = lastTm;
    // Taken from now itself, since the cached calendar time ends at whole seconds.
    const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    const double day = static_cast<double>(daysFromCivil(tm.tm_year + 1900, static_cast<unsigned>(tm.tm_mon + 1),
                                                         static_cast<unsigned>(tm.tm_mday)));
    return day + (tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + static_cast<double>(ms) / 1000.0) / 86400.0;
}

double linearNow()
{
    ClockState& s = clockState();
    {
        // Flag and moment are read under one lock, which is released before the system clock is
        // asked.
        std::lock_guard lock(s.mutex);
        if (s.fixed)
            return s.linearNow;
    }
    return realLinearNow();
}

// Seconds of the day of a linear moment, rounded to the millisecond.
double secondsOfDay(double linear)
{
    // The rounding removes noise of the day fraction: a second stored a hair too low would
    // otherwise lose a whole second in the floor of Now.
    double secs = std::round((linear - std::floor(linear)) * 86400000.0) / 1000.0;
    return secs >= 86400.0 ? 0.0 : secs;
}

long long wholeDay(double linear)
{
    // floor puts -0.75 into day -1; a plain cast would give day 0.
    return static_cast<long long>(std::floor(linear));
}

// A linear moment rounded to whole seconds, in seconds since 30.12.1899.
long long linearSeconds(double ole)
{
    return static_cast<long long>(std::llround(oleToLinear(ole) * 86400.0));
}

std::string lowerInterval(std::string_view interval)
{
    std::string s(interval);
    // tolower is undefined for negative values, hence the step through unsigned char.
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

int resolveFirstDay(int firstDayOfWeek)
{
    // The locale's value is used without the range check below; weekdayOfDay counts on 1 to 7.
    if (firstDayOfWeek == vbUseSystemDayOfWeek)
        return currentLocale().firstDayOfWeek;
    if (firstDayOfWeek < vbSunday || firstDayOfWeek > vbSaturday)
        raiseError(5);
    return firstDayOfWeek;
}

// Weekday 1..7 of a linear whole day, counted from firstDay (1 = Sunday).
int weekdayOfDay(long long day, int firstDay)
{
    // 30.12.1899 (day 0) was a Saturday.
    const int sunday1 = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;
    // Day 0 has sunday1 = 7; counted from Monday (2) that is (7 - 2 + 7) % 7 + 1 = 6. Adding 7
    // keeps the remainder from going negative.
    return (sunday1 - firstDay + 7) % 7 + 1;
}

// The first day of week 1 of a year under the given rules.
long long weekOneStart(int year, int firstDay, int firstWeek)
{
    const long long jan1 = daysFromCivil(year, 1, 1);
    // wd is the place of 1 January in its week, so 8 - wd days of that week lie in the new year.
    const int wd = weekdayOfDay(jan1, firstDay);
    switch (firstWeek) {
    case vbFirstFourDays:
        // 1.1.2021 is a Friday: with Monday first wd is 5, only 3 days remain, and week 1 starts
        // on 4 January. For 1.1.2020, a Wednesday, 5 days remain and it starts on 30.12.2019.
        return 8 - wd >= 4 ? jan1 - (wd - 1) : jan1 + (8 - wd);
    case vbFirstFullWeek:
        return wd == 1 ? jan1 : jan1 + (8 - wd);
    default:
        return jan1 - (wd - 1);
    }
}

int weekOfYear(double ole, int firstDayOfWeek, int firstWeekOfYear)
{
    const int firstDay = resolveFirstDay(firstDayOfWeek);
    int firstWeek = firstWeekOfYear == vbUseSystem ? vbFirstJan1 : firstWeekOfYear;
    if (firstWeek < vbFirstJan1 || firstWeek > vbFirstFullWeek)
        raiseError(5);
    const long long day = wholeDay(oleToLinear(ole));
    const int year = Year(ole);
    long long start = weekOneStart(year, firstDay, firstWeek);
    // Days before week 1 belong to the last week of the year before: 1.1.2021 under the four-day
    // rule with Monday first counts from 30.12.2019, 368 days, which makes week 53. Under
    // vbFirstJan1 late December keeps its own year's number.
    if (day < start)
        start = weekOneStart(year - 1, firstDay, firstWeek);
    else if (firstWeek != vbFirstJan1 && day >= weekOneStart(year + 1, firstDay, firstWeek))
        return 1; // late December in a week that counts for the next year
    return static_cast<int>((day - start) / 7 + 1);
}

} // namespace

double Date()
{
    return linearToOle(std::floor(linearNow()));
}

double Time()
{
    return secondsOfDay(linearNow()) / 86400.0;
}

double Now()
{
    // The clock is read once, so that day and time belong to the same moment even around midnight.
    const double linear = linearNow();
    // The runtime's Now has whole seconds.
    return linearToOle(std::floor(linear) + std::floor(secondsOfDay(linear)) / 86400.0);
}

double Timer()
{
    // Hundredths are cut off, not rounded: 1.239 gives 1.23.
    return std::floor(secondsOfDay(linearNow()) * 100.0) / 100.0;
}

std::uint32_t tickCount()
{
    ClockState& s = clockState();
    {
        std::lock_guard lock(s.mutex);
        if (s.fixed)
            return static_cast<std::uint32_t>(static_cast<unsigned long long>(s.ticks));
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - processStart);
    // The narrowing cast wraps modulo 2^32; unsigned subtraction of two counts still gives the
    // time between them across one wrap.
    return static_cast<std::uint32_t>(ms.count());
}

void setFixedClock(double now, std::uint32_t ticks)
{
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    s.fixed = true;
    // Stored linear so that advanceFixedClock can simply add, also before day 0.
    s.linearNow = oleToLinear(now);
    s.ticks = ticks;
}

void advanceFixedClock(double milliseconds)
{
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    if (!s.fixed)
        return;
    s.linearNow += milliseconds / 86400000.0;
    // fmod keeps the sign of its first operand, so moving back past 0 needs the correction below:
    // 1000 - 3000 = -2000 becomes 4294965296. tickCount's cast relies on a value that is not
    // negative.
    s.ticks = std::fmod(s.ticks + milliseconds, 4294967296.0);
    if (s.ticks < 0)
        s.ticks += 4294967296.0;
}

void clearFixedClock()
{
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    // The stored moment and ticks stay behind unused; setFixedClock overwrites both.
    s.fixed = false;
}

bool isClockFixed()
{
    ClockState& s = clockState();
    std::lock_guard lock(s.mutex);
    return s.fixed;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // Must come before the table access, which uses month - 1 as its index.
    if (month < 1 || month > 12)
        raiseError(5);
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

DateParts splitDate(double date)
{
    // Tested before checkedDate, which would report NaN and infinities as 5 instead of 13.
    if (!std::isfinite(date))
        raiseError(13);
    checkedDate(date);
    long long secs = linearSeconds(date);
    // Floor division, so that rest is 0 to 86399 before day 0 as well: -64800 seconds give day -1
    // and rest 21600, which is 06:00.
    long long day = secs >= 0 ? secs / 86400 : -((-secs + 86399) / 86400);
    long long rest = secs - day * 86400;
    DateParts p;
    civilFromDays(day, p.year, p.month, p.day);
    p.hour = static_cast<int>(rest / 3600);
    p.minute = static_cast<int>(rest / 60 % 60);
    p.second = static_cast<int>(rest % 60);
    return p;
}

double makeDate(const DateParts& p)
{
    // The month is tested before daysInMonth is called. Nothing is carried here; DateAdd brings
    // its parts into range first.
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1
        || p.day > daysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0
        || p.minute > 59 || p.second < 0 || p.second > 59)
        raiseError(5);
    const double day = static_cast<double>(daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)));
    return linearToOle(day + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0);
}

double DateSerial(int year, int month, int day)
{
    // The century is added before months are carried, so year 99 with month 13 is January 2000.
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    // Carry months into years first, then days over the month.
    long long m0 = static_cast<long long>(month) - 1;
    // Floor division again: month 0 has m0 = -1, which gives the year before and m = 12.
    long long y = year + (m0 >= 0 ? m0 / 12 : -((-m0 + 11) / 12));
    long long m = m0 - (y - year) * 12 + 1;
    if (y < 100 || y > 9999)
        raiseError(5);
    // The day is an offset from the first of the month, so 0 and negative days work: day 0 of
    // March 2024 is 29 February. This can leave the valid range again, hence the second check.
    const double linear = static_cast<double>(daysFromCivil(y, static_cast<unsigned>(m), 1) + day - 1);
    return checkedDate(linearToOle(linear));
}

double TimeSerial(int hour, int minute, int second)
{
    // The long long factors keep large hours and minutes from overflowing int. Hour -6 gives
    // -21600 seconds, in OLE form -1.75: 18:00 on day -1.
    const long long secs = hour * 3600LL + minute * 60LL + second;
    return checkedDate(linearToOle(static_cast<double>(secs) / 86400.0));
}

// All six read the rounded parts, so 23:59:59.6 on 31 December already belongs to the next year in
// each of them.
int Year(double date) { return splitDate(date).year; }
int Month(double date) { return splitDate(date).month; }
int Day(double date) { return splitDate(date).day; }
int Hour(double date) { return splitDate(date).hour; }
int Minute(double date) { return splitDate(date).minute; }
int Second(double date) { return splitDate(date).second; }

int Weekday(double date, int firstDayOfWeek)
{
    const DateParts p = splitDate(date);
    return weekdayOfDay(daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)),
                        resolveFirstDay(firstDayOfWeek));
}

double DateAdd(std::string_view interval, double number, double date)
{
    checkedDate(date);
    // The limit keeps the cast and the products with 12, 7 or 3600 below far inside long long.
    if (!std::isfinite(number) || std::fabs(number) > 1e10)
        raiseError(5);
    const long long n = static_cast<long long>(std::trunc(number));
    const std::string iv = lowerInterval(interval);
    if (iv == "yyyy" || iv == "q" || iv == "m") {
        const long long months = iv == "yyyy" ? n * 12 : iv == "q" ? n * 3 : n;
        DateParts p = splitDate(date);
        // Months counted from year 0: January 2023 plus 1 is 24277, which splits into year 2023
        // and month 2.
        const long long total = p.year * 12LL + (p.month - 1) + months;
        const long long y = total >= 0 ? total / 12 : -((-total + 11) / 12);
        if (y < 100 || y > 9999)
            raiseError(5);
        p.year = static_cast<int>(y);
        p.month = static_cast<int>(total - y * 12 + 1);
        // makeDate raises on a day past the month's end, so the day is clamped before the call.
        p.day = std::min(p.day, daysInMonth(p.year, p.month));
        return makeDate(p);
    }
    // Adding on the OLE value would go wrong across day 0: -1.25 plus 2 days is 1.25, not 0.75.
    double linear = oleToLinear(date);
    if (iv == "d" || iv == "y" || iv == "w")
        linear += static_cast<double>(n);
    else if (iv == "ww")
        linear += static_cast<double>(n) * 7;
    else if (iv == "h" || iv == "n" || iv == "s") {
        // Whole seconds are added as integers, so no fraction error builds up; the result is
        // rounded to the second, unlike that of the day and week units.
        const long long unit = iv == "h" ? 3600 : iv == "n" ? 60 : 1;
        linear = static_cast<double>(linearSeconds(date) + n * unit) / 86400.0;
    } else
        raiseError(5);
    return checkedDate(linearToOle(linear));
}

long long DateDiff(std::string_view interval, double date1, double date2, int firstDayOfWeek, int firstWeekOfYear)
{
    (void)firstWeekOfYear; // week counts cross week starts; the first week of the year plays no part
    checkedDate(date1);
    checkedDate(date2);
    const std::string iv = lowerInterval(interval);
    // Both ends are rounded to the second before any unit is compared.
    const DateParts a = splitDate(date1), b = splitDate(date2);
    const long long dayA = daysFromCivil(a.year, static_cast<unsigned>(a.month), static_cast<unsigned>(a.day));
    const long long dayB = daysFromCivil(b.year, static_cast<unsigned>(b.month), static_cast<unsigned>(b.day));
    // Rounds down also below zero. Truncation would put second -1 and second 1 into the same hour
    // 0 and miss the boundary between them.
    auto floorDiv = [](long long x, long long d) { return x >= 0 ? x / d : -((-x + d - 1) / d); };
    if (iv == "yyyy")
        return b.year - a.year;
    // Quarters are numbered through: November 2023 is 8095 and February 2024 is 8096, a difference
    // of 1.
    if (iv == "q")
        return (b.year * 4LL + (b.month - 1) / 3) - (a.year * 4LL + (a.month - 1) / 3);
    if (iv == "m")
        return (b.year * 12LL + b.month) - (a.year * 12LL + a.month);
    if (iv == "d" || iv == "y")
        return dayB - dayA;
    if (iv == "w")
        return (dayB - dayA) / 7; // whole weeks, towards zero
    if (iv == "ww") {
        // Week starts crossed: shift so that the first day of the week is a multiple of 7.
        const int firstDay = resolveFirstDay(firstDayOfWeek);
        // Both days go back to the start of their week, so the difference divides by 7 exactly.
        // Saturday to the next day counts 1 when weeks start on Sunday. firstDayOfWeek is checked
        // for this interval only.
        const long long shiftA = dayA - (weekdayOfDay(dayA, firstDay) - 1);
        const long long shiftB = dayB - (weekdayOfDay(dayB, firstDay) - 1);
        return (shiftB - shiftA) / 7;
    }
    const long long secA = linearSeconds(date1), secB = linearSeconds(date2);
    if (iv == "h")
        return floorDiv(secB, 3600) - floorDiv(secA, 3600);
    if (iv == "n")
        return floorDiv(secB, 60) - floorDiv(secA, 60);
    if (iv == "s")
        return secB - secA;
    raiseError(5);
}

int DatePart(std::string_view interval, double date, int firstDayOfWeek, int firstWeekOfYear)
{
    const std::string iv = lowerInterval(interval);
    const DateParts p = splitDate(date);
    if (iv == "yyyy")
        return p.year;
    if (iv == "q")
        return (p.month - 1) / 3 + 1;
    if (iv == "m")
        return p.month;
    // The distance to 1 January plus 1: 1 March 2024 is day 61.
    if (iv == "y")
        return static_cast<int>(daysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day))
                                - daysFromCivil(p.year, 1, 1) + 1);
    if (iv == "d")
        return p.day;
    if (iv == "w")
        return Weekday(date, firstDayOfWeek);
    if (iv == "ww")
        return weekOfYear(date, firstDayOfWeek, firstWeekOfYear);
    if (iv == "h")
        return p.hour;
    if (iv == "n")
        return p.minute;
    if (iv == "s")
        return p.second;
    raiseError(5);
}

} // namespace base

namespace base {

long long epochDaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the very end and makes the month
    // lengths before it regular. January and February go to the year before.
    y -= m <= 2;
    // 400 years have 146097 days. Rounding down keeps yoe within 0 to 399 for negative years too.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // March is month 0. (153 * month + 2) / 5 gives the days before a month: 31 for April, 306 for
    // January. The unsigned wrap of -3 cancels out in the sum.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days from 1.3.0000 to 1.1.1970.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void civilFromEpochDays(long long days, int& y, int& m, int& d)
{
    const long long z = days + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. The last term matters for the final day of
    // an era: 146096 gives 145999 / 365 = 399, where it would otherwise reach 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula above: doy 31 gives (155 + 2) / 153 = 1, April, and the day
    // 31 - 31 + 1 = 1.
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February return to the civil year after the March year they were counted in.
    y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

} // namespace base
