// Day arithmetic shared by the clock, the conversions and Format.
// "Linear" days count straight on from 30.12.1899 00:00 (-0.75 is 29.12.1899
// 06:00); OLE dates write negative days with a forward time fraction
// (-1.25 for the same moment). Calculations run on linear days.
#pragma once

namespace base::detail {

// OLE days of 1.1.100 and of 31.12.9999, the runtime's range of dates.
inline constexpr double kMinOleDay = -657434.0;
inline constexpr double kMaxOleDay = 2958465.0;

double oleToLinear(double ole);
double linearToOle(double linear);
// Days since 30.12.1899 of a proleptic Gregorian day, and back.
long long daysFromCivil(long long y, unsigned m, unsigned d);
void civilFromDays(long long days, int& y, int& m, int& d);
// Whether an OLE value lies in the runtime's date range (1.1.100 to the end
// of 31.12.9999).
bool inDateRange(double ole);
// Raises 5 unless inDateRange; returns ole.
double checkedDate(double ole);

} // namespace base::detail
