// The runtime's Format function: numbers, dates and texts through a mask.
//
// Number masks have up to four sections separated by ";": positive,
// negative, zero, Null. An empty negative section uses the positive one with
// a leading "-"; an empty or missing zero section uses the positive one.
// "0" a digit or 0, "#" a digit or nothing, "." the locale's decimal
// separator, "," the thousands separator (between digit placeholders) or a
// scaling by 1000 (directly before the decimal point or the end), "%" times
// 100, "E+"/"E-"/"e+"/"e-" scientific; "\x" and "..." literal text; other
// characters (" ", "-", "+", "(", ")", "$") are copied.
// Date masks: d dd ddd dddd ddddd (short date) dddddd (long date), w ww,
// m mm mmm mmmm (minutes after h or before s), q, y (day of year), yy yyyy,
// h hh, n nn, s ss, ttttt (long time), AM/PM am/pm A/P a/p AMPM (12-hour
// clock); "/" and ":" are the locale's separators, "c" the general date.
// Named formats: "General Number", "Fixed", "Standard",
// "Percent", "Scientific", "Yes/No", "True/False", "On/Off", "General Date",
// "Long Date", "Medium Date", "Short Date", "Long Time", "Medium Time",
// "Short Time" (case-insensitive).
// Text masks: "@" a character or a blank, "&" a character or nothing, "<"
// lower case, ">" upper case, "!" fill placeholders from the left.
// A mask with "@" or "&" is a text mask; one with "0" or "#" a number mask
// (its letters are literal: "0 Stk"); one with date letters a date mask.
// An empty mask gives CStr of the value; Null gives "" unless the mask has a
// Null section; a text that reads as a number in the locale is formatted as
// that number, other texts pass through number masks unchanged.
// Numbers round half away from zero on their 15 (Single: 7) significant
// decimal digits, as the runtime's Format does (CInt rounds half to even).
#pragma once

#include <string>
#include <string_view>

namespace base {

class Variant;

std::string Format(const Variant& value, std::string_view mask = {},
                   int firstDayOfWeek = 1, int firstWeekOfYear = 1);

} // namespace base
