// The runtime's clock and date arithmetic on OLE dates (days since
// 30.12.1899 as a double, the fraction the time of day). The clock is local
// time; tests fix it with setFixedClock(), and a fixed clock only moves by
// advanceFixedClock().
//
// Valid dates run from 1.1.100 to 31.12.9999; results outside raise 5 (as the
// runtime's date functions do), a value that is no date raises 13.
#pragma once

#include <cstdint>
#include <string_view>

namespace base {

// First day of the week (Weekday, DatePart, DateDiff "ww").
enum VbDayOfWeek : int {
    vbUseSystemDayOfWeek = 0,
    vbSunday = 1,
    vbMonday = 2,
    vbTuesday = 3,
    vbWednesday = 4,
    vbThursday = 5,
    vbFriday = 6,
    vbSaturday = 7,
};

// First week of the year (DatePart "ww").
enum VbFirstWeekOfYear : int {
    vbUseSystem = 0,
    vbFirstJan1 = 1,       // the week holding 1 January
    vbFirstFourDays = 2,   // the first week with at least four days (ISO with Monday)
    vbFirstFullWeek = 3,   // the first full week
};

// Date: today at midnight. Time: the time of day (day 0). Now: both.
double Date();
double Time();
double Now();
// Seconds since midnight, with hundredths.
double Timer();
// Milliseconds since the process started (wraps after 49.7 days).
std::uint32_t tickCount();

// Fixes Now/Date/Time/Timer at now (an OLE date) and the tick count at ticks.
void setFixedClock(double now, std::uint32_t ticks = 0);
// Moves a fixed clock on (both its time and its tick count); no effect on
// the real clock.
void advanceFixedClock(double milliseconds);
void clearFixedClock();
bool isClockFixed();

// DateSerial with the runtime's carrying: month 13 is January of the next
// year, day 0 the last day of the previous month; two-digit years 0-29 are
// 20xx, 30-99 19xx. Out of range: 5.
double DateSerial(int year, int month, int day);
// A time of day (fraction); hours past 24 carry into days, negatives borrow.
double TimeSerial(int hour, int minute, int second);

int Year(double date);
int Month(double date);       // 1-12
int Day(double date);         // 1-31
int Hour(double date);        // 0-23
int Minute(double date);
int Second(double date);
// 1 .. 7 counted from firstDayOfWeek (1 = Sunday when that is vbSunday).
int Weekday(double date, int firstDayOfWeek = vbSunday);

// Intervals: "yyyy" years, "q" quarters, "m" months, "y"/"d"/"w" days
// (DateAdd "w" adds days), "ww" weeks, "h" hours, "n" minutes, "s"
// seconds; case-insensitive; anything else raises 5.
// DateAdd adds whole units (number is truncated toward zero); a month end
// clamps to the target month's last day (31.1. + 1 "m" = 28./29.2.).
double DateAdd(std::string_view interval, double number, double date);
// The runtime's count of interval boundaries crossed from date1 to date2
// (negative when date2 is earlier): "yyyy" compares years, "m" months,
// "d"/"y" days, "w" whole weeks, "ww" week starts (firstDayOfWeek) crossed,
// "h"/"n"/"s" the hour, minute or second boundaries crossed (times rounded
// to the second).
long long DateDiff(std::string_view interval, double date1, double date2,
                   int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);
// A part of a date: "yyyy", "q", "m", "y" (day of year), "d", "w"
// (Weekday), "ww" (week of year), "h", "n", "s".
int DatePart(std::string_view interval, double date,
             int firstDayOfWeek = vbSunday, int firstWeekOfYear = vbFirstJan1);

// Calendar helpers for the platform code.
struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};
// Splits an OLE date, rounding to the nearest second (as the runtime does).
DateParts splitDate(double date);
// The OLE date of a calendar day and time without carrying; invalid parts
// (month 13, 30 February, hour 24) raise 5.
double makeDate(const DateParts& parts);
bool isLeapYear(int year);
int daysInMonth(int year, int month);

} // namespace base
