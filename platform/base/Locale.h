// The user's locale as the classic runtime sees it: number and date
// separators, date patterns, month and day names, the first day of the week.
// It comes from the environment (LC_ALL, then LC_NUMERIC or LC_TIME, then
// LANG; the first one set and non-empty wins, "C"/"POSIX" count as unset)
// through a small table of our own; anything unknown or unset is de_AT.
// Tests pin it with setLocale().
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace base {

struct LocaleInfo {
    std::string name;               // "de_AT"
    std::string decimalSeparator;   // ","
    std::string thousandsSeparator; // "." (de_CH "'", fr_FR U+00A0 ...)
    std::string dateSeparator;      // "."
    std::string timeSeparator;      // ":"
    // Patterns in the mask language of Format ("dd.mm.yyyy",
    // "dddd, d. mmmm yyyy", "hh:mm:ss"); their "/" and ":" stand for the
    // separators above, as in any Format mask.
    std::string shortDate;
    std::string longDate;
    std::string longTime;
    std::string shortTime;          // hours and minutes, 24-hour clock
    std::string amText;             // "" for 24-hour locales
    std::string pmText;
    char dateOrder = 'D';           // 'D' day-month-year, 'M' month-day-year, 'Y' year-month-day
    std::array<std::string, 12> monthNames;      // "Jänner" ... for de_AT
    std::array<std::string, 12> monthAbbrevs;    // "Jän" ...
    std::array<std::string, 7> dayNames;         // Sunday first: "Sonntag" ...
    std::array<std::string, 7> dayAbbrevs;       // "So" ...
    int firstDayOfWeek = 2;         // 1 Sunday ... 7 Saturday (Monday for Europe)
    std::string trueText;           // "Wahr" (German), "True" otherwise
    std::string falseText;          // "Falsch", "False"
};

// The locale in use: set by setLocale(), else read once from the environment.
const LocaleInfo& currentLocale();

// The table entry of a name such as "de_AT", "de_AT.UTF-8", "en_US@euro" or
// "de-AT"; a known language with an unknown country takes that language's
// first entry (de_LU -> de_DE); anything else is de_AT.
const LocaleInfo& lookupLocale(std::string_view name);

// The locale name the environment asks for (POSIX order), "" when none.
std::string localeNameFromEnvironment();

// Pins the locale (tests, or a settings override); "" goes back to the
// environment.
void setLocale(std::string_view name);

} // namespace base
