// The runtime's number functions: rounding halves to even, Fix and Int, and
// Val, which reads a number the way source code writes it (always "." as
// decimal point, whatever the locale).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Round(x, n): n decimals, a half goes to the even neighbour (2.5 -> 2,
// 3.5 -> 4, 0.125 at 2 -> 0.12). The decimal value as written decides, not
// the binary one: Round(2.675, 2) = 2.68 like the runtime ("2.675" is a half).
// n < 0 raises 5. n above 22 returns x.
double Round(double x, int decimals = 0);
// Round half to even to a whole number, as CInt and CLng do.
double roundHalfEven(double x);
// Fix: towards zero (-2.5 -> -2). Int: down (-2.5 -> -3).
double Fix(double x);
double Int(double x);

// Val: skips blanks, tabs and line feeds anywhere, reads an optional sign,
// digits, "." and an exponent ("E"/"D" with optional sign), stops at the
// first character that does not fit; "&H" hex and "&O" (or "&") octal give
// a 16-bit value when the digits fit in 16 bits ("&HFFFF" = -1), else 32
// bits. Nothing readable gives 0.
double Val(std::string_view text);

// A number written in the user's locale: optional blanks around, a leading
// or trailing sign or parentheses, thousands separators between digits
// before the decimal separator, an exponent, "&H"/"&O" prefixes. Returns
// false when text is no such number (empty text included).
bool parseLocaleNumber(std::string_view text, double& value);

// Number texts of stored files and of texts whose form is fixed: always "."
// as decimal point, whatever locale the C library or Qt was switched to, so
// a file written on one machine reads the same on every other.
// fixedText(x, n) as printf's "%.nf" (n = 0: no point; n < 0 counts as 0).
std::string fixedText(double x, int decimals);
// As printf's "%.ng" ("%.nG" with upper); precision 0 counts as 1.
std::string generalText(double x, int precision, bool upper = false);
// As printf's "%.ne": one digit, the point, n digits, "e+dd".
std::string scientificText(double x, int precision);
// Reads a number as strtod does in the C locale: leading blanks, tabs and
// line ends skipped, an optional sign, digits with at most one ".", an
// optional exponent. No "inf", "nan" or hexadecimal. Returns how many
// characters it read, 0 when no number starts the text (value untouched).
// Beyond the range of a Double gives +-HUGE_VAL, below it +-0.
std::size_t readDecimal(std::string_view text, double& value);

} // namespace base
