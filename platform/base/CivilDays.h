// Day numbers of the proleptic Gregorian calendar, the one conversion every
// date routine of the program counts with (clock, formats, time bar, workbook
// serials). Valid for every year of the runtime's range (100 to 9999) and far
// beyond; no time zone takes part.
#pragma once

namespace base {

// Days from 1.1.1970 to the given date (negative before it). Month 1 to 12,
// day 1 to 31; a day past the month's end counts on into the next month.
long long epochDaysFromCivil(long long year, unsigned month, unsigned day);
// The date of a day number of epochDaysFromCivil.
void civilFromEpochDays(long long days, int& year, int& month, int& day);

} // namespace base
