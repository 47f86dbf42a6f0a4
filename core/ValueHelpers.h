// Small value, date and text helpers of the shared module: typed conversion
// of input texts, day numbers to and from date texts, fixed-width padding,
// the multi-word search filter, from/to range normalisation, word
// splitting, sorted file lists and the two in-place text sorts.
//
// Day numbers count days from 1 January 1980 (day 0). G_Num2Datum and
// G_Datum2Num share one range, G_DatumMin (01.01.1900) to G_DatumMax
// (14.11.2064), so that every date shown can be read back and every date
// read can be shown.
//
// Arrays of texts are std::vector<std::string>; an array's index is the
// vector's index (lower bound 0). Routines that fill positions 1 to n leave
// index 0 empty, as the callers' one-based arrays do.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// The range of day numbers shown and read as dates.
inline constexpr int32_t G_DatumMin = -29219;   // 01.01.1900
inline constexpr int32_t G_DatumMax = 30999;    // 14.11.2064

// Replaces value by its text without blanks, then converts that text by the
// type code: "I" Integer, "L" Long (both rounding halves to even), "S"
// Single, "D" Double. Numeric text (user's locale) gives the number, other
// text 0 of the type; a number beyond the type raises 6. Any other code
// (lower-case letters included) gives Empty. A Null value raises 94.
base::Variant G_ValTyp(std::string_view typeCode, base::Variant& value);

// "dd.mm.yyyy" of a day number; "" for day 0; ten blanks outside
// G_DatumMin..G_DatumMax.
std::string G_Num2Datum(int32_t dayNumber);
// Day number of a date text ("dd.mm.yyyy", also "d.m.yyyy"). A text that is
// no date (empty, malformed, 29.02.1900) gives 0. A real date outside
// G_DatumMin..G_DatumMax raises 6 naming the date and the range, instead of
// silently becoming "no date". Null raises 94.
int32_t G_Datum2Num(const base::Variant& dateText);
// Today as "dd-mm-yyyy".
std::string G_DatumHeute();

// The value's text right-aligned in width characters (blanks in front), or
// its first width characters when it is not shorter. width < 0 raises 5.
std::string G_PadLeft(const base::Variant& value, int16_t width);
// The value's text left-aligned in width characters (blanks appended), or
// its first width characters.
std::string G_PadRight(const base::Variant& value, int16_t width);

// Replaces, in place, every character of ANSI code 0 to 31 and every
// character of ANSI code 255 (in the current code page) by the character of
// ANSI code replacementCode (0..255, else 5).
void G_ReplaceControlChars(std::string& text, int16_t replacementCode = 32);

// Mode 1: splits searchText into the module's word list (at most 10 words,
// more raise 9) and puts the first word into text. Mode 2: found = True (-1)
// when every word of the list occurs in text, ignoring case, else False (0).
// Mode 2 without a list raises 9. Mode 3: discards the list. Other modes
// do nothing. An empty word (a search text that begins or ends with a
// separator) occurs in every non-empty text.
void G_SearchWords(int16_t mode, std::string_view searchText, std::string& text, int16_t& found);

// Makes a from/to pair usable as a filter, by the type of lower: an Integer
// lower with upper below 1 (Empty counts as 0) gets upper 9999, a Long
// 999999999, a Double 1E16; a String lower with an empty or all-blank upper
// gets as many characters of ANSI code 255 (an empty upper stays ""). Then
// lower and upper are swapped when lower > upper.
void G_NormalizeRange(base::Variant& lower, base::Variant& upper);

// Splits text at "." and " " into words[1], words[2] ...; runs of
// separators count once, a leading separator leaves word 1 empty, a
// trailing one counts an empty last word, an empty text gives count 1 with
// word 1 untouched. Characters are appended to what the positions hold. A
// word position beyond the vector raises 9.
void G_SplitWords(std::string_view text, std::vector<std::string>& words, int16_t& count);

// The names (without folder) of the files, not folders, matching pattern
// (wildcards "*" and "?"), sorted ascending, at names[1] to names[count];
// names has count + 1 elements. A blank pattern gives count 0 and an empty
// vector. More than 32767 names raise 6.
void D_GetFileList(std::string_view pattern, std::vector<std::string>& names, int16_t& count);

// Sorts the whole vector ascending by character code (Unicode code point,
// shorter before longer on a common prefix). An unexpected error is shown in a message box titled
// "ShellSortString" and leaves the vector as far as sorted.
void ShellSortString(std::vector<std::string>& list);

// Sorts list[first..last] in place by each text's key: the characters from
// start (1-based) with the given length, upper-cased when ignoreCase,
// trimmed of leading ("L"), trailing ("R") or both ("B") blanks, compared by
// character code (Unicode code point, as the record engine compares keys).
// Texts are UTF-8; start and length count characters. direction < 0 sorts
// descending. The sort is not stable: equal keys end in the order the gap
// passes leave them.
// first below 0 is raised to 0, last beyond the vector lowered to its last
// index, both written back. Progress goes to StatusBar_Handler: action 1
// over 1..Round(log2(last)) with text 15860 and "...", action 2 per gap,
// action 3 at the end.
void ShellSortStringPart(std::vector<std::string>& list, int32_t& first, int32_t& last, int32_t start,
                         int16_t length, int16_t direction, std::string_view trimMode,
                         bool ignoreCase = false);

} // namespace core
