// The runtime's string functions on UTF-8 text. Positions and lengths count
// characters (code points), 1-based as in the runtime; malformed bytes count
// as one character each. Negative lengths or positions below 1 raise 5 where
// the runtime does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Variant.h"

namespace base {

// Number of characters.
long Len(std::string_view s);
// The first / last n characters (all when n >= Len); n < 0 raises 5.
std::string Left(std::string_view s, long n);
std::string Right(std::string_view s, long n);
// From character start on (length -1: to the end; other negatives and
// start < 1 raise 5); start past the end gives "".
std::string Mid(std::string_view s, long start, long length = -1);
// The Mid statement: overwrites characters of target from start with those
// of replacement, at most length of them (-1: all), never growing target.
// start < 1 or past the end raises 5.
void MidAssign(std::string& target, long start, long length, std::string_view replacement);

// Position of find in s from start (1-based), 0 when not found or when s is
// empty; an empty find gives start while start <= Len(s) + 1 (else 0).
// start < 1 raises 5.
long InStr(std::string_view s, std::string_view find);
long InStr(long start, std::string_view s, std::string_view find, int compare = vbBinaryCompare);
// Last position of find in s that ends at or before start (-1: the end).
long InStrRev(std::string_view s, std::string_view find, long start = -1, int compare = vbBinaryCompare);
// Replaces find by replacement, count times (-1: all), searching from start;
// like the runtime the result begins at start (the text before it is cut).
// An empty find gives the text from start unchanged.
std::string Replace(std::string_view s, std::string_view find, std::string_view replacement,
                    long start = 1, long count = -1, int compare = vbBinaryCompare);

// Upper / lower case for Latin, Greek and Cyrillic letters; "ß" stays.
std::string UCase(std::string_view s);
std::string LCase(std::string_view s);
// Remove leading / trailing / both blanks (only " ", as the runtime).
std::string LTrim(std::string_view s);
std::string RTrim(std::string_view s);
std::string Trim(std::string_view s);
// n blanks; n copies of the first character of c (c empty raises 5);
// n < 0 raises 5.
std::string Space(long n);
std::string String(long n, std::string_view c);
// String(n, code): code is an ANSI code (0-255), as Chr.
std::string String(long n, int code);

// The ANSI code (current code page) of the first character; "" raises 5.
// A character outside the code page gives the code of "?" (63).
int Asc(std::string_view s);
// The Unicode code point of the first character; "" raises 5.
long AscW(std::string_view s);
// The character of an ANSI code 0-255 (else 5), and of a code point.
std::string Chr(int code);
std::string ChrW(long codePoint);

// -1, 0, 1; text compare ignores case and sorts accented letters with
// their base letter (ä with a, ß as ss), then by accent.
int StrComp(std::string_view a, std::string_view b, int compare = vbBinaryCompare);

// Split: "" gives no elements; an empty delimiter gives the whole text as
// one element; limit -1 all, else at most limit elements (the last holds
// the rest).
std::vector<std::string> Split(std::string_view s, std::string_view delimiter = " ",
                               long limit = -1, int compare = vbBinaryCompare);
std::string Join(const std::vector<std::string>& parts, std::string_view delimiter = " ");

// The Like operator: "?" one character, "*" any run, "#" one digit,
// "[abc]", "[a-z]", "[!a-z]" one character of (not of) a list; "[" alone is
// literal inside brackets only as "[[]". A malformed pattern ("[a") raises 93.
// Text compare ignores case.
bool Like(std::string_view s, std::string_view pattern, int compare = vbBinaryCompare);

std::string StrReverse(std::string_view s);

// UTF-8 helpers for the platform code: the code points of s (malformed bytes
// as U+FFFD each) and back.
std::u32string toCodePoints(std::string_view s);
std::string fromCodePoints(std::u32string_view cps);

} // namespace base
