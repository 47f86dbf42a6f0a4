// The add-on routine library: small string, file, day-number and
// byte-conversion routines that the record engine and the helpers build on.
//
// Texts in and out are UTF-8 std::string; character positions are 1-based
// and count UTF-8 characters, like the runtime's InStr and Mid. Where bytes
// matter the routines work on byte strings instead: MKI/MKL/MKD return and
// CVI/CVL/CVD read raw bytes (little-endian, IEEE doubles), and Encrypt and
// Encrypt2 work on single-byte ANSI text and its key; the caller converts at
// the field boundary (base::toAnsi / base::fromAnsi).
//
// Day numbers count days from 1 January 1980 (day 0) in the Gregorian
// calendar; the library covers 01.01.1900 (day -29219) to 31.12.9999.
// Time numbers count seconds since midnight.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace addon {

// ---- texts ---------------------------------------------------------------

// Text without leading and trailing blanks and NUL characters.
std::string QPTrim(std::string_view text);
// Text without trailing blanks and NUL characters.
std::string QPRTrim(std::string_view text);
// Text with every blank removed.
std::string Compact(std::string_view text);
// Replaces every occurrence of the character oldChar by newChar, in place.
// Each is one (UTF-8) character; an empty oldChar changes nothing.
void ReplaceChar(std::string& text, std::string_view oldChar, std::string_view newChar);
// Upper-cases in place: a to z become A to Z, and each character of the pair
// table (lower-case letter followed by its upper-case form, e.g. "äÄüÜöÖ")
// becomes its partner. No other character changes.
void UpperTbl(std::string& text, std::string_view table);
// Position (from start on, start below 1 counts as 1) of the first character
// of text that occurs in table; 0 when none.
int32_t InstrTbl(int32_t start, std::string_view text, std::string_view table);
// Position of the last character of text that occurs in table, searching
// backwards from start (-1, any start below 1 or past the end: from the
// end); 0 when none.
int32_t InstrTblB(int32_t start, std::string_view text, std::string_view table);
// Position (from start on) of the first character of text not in table;
// 0 when every character is in the table.
int32_t NotInstr(int32_t start, std::string_view text, std::string_view table);
// Position (from start on, below 1 counts as 1) of search in text, ignoring
// case (ASCII letters and the letters of the ANSI code pages); 0 when absent.
// An empty search is found at start, as with InStr (0 for an empty text or a
// start past its end + 1).
int32_t QInstr2(int32_t start, std::string_view text, std::string_view search);
// The characters of text as QInstr2 compares them: one code point each,
// letters in lower case; a malformed byte as 0xDC00 + its value, so that it
// equals no real character.
std::u32string QInstr2Chars(std::string_view text);

// The number that follows nr (trailing blanks ignored): the last run of
// digits or letters counts up ("0101" -> "0102", "A9" -> "B0", "Z" -> "AA",
// "99" -> "100", "1.9" -> "1.10"); any other last character gets "1"
// appended; "" gives "1". The result is cut to width characters when it
// grows beyond it (width 0: no limit).
std::string Sequence(const std::string& nr, std::size_t width = 0);

// ---- files ---------------------------------------------------------------

// -1 when the file or folder exists, else 0.
int16_t Exist(std::string_view path);
// Size of a regular file in bytes; -1 for a missing file or a folder. Sizes
// beyond the 32-bit range are reported as INT32_MAX.
int32_t FileSize(std::string_view path);
// Number of regular files matching the pattern: a folder followed by a name
// with the wildcards "*" and "?", matched as files::matchesWildcard does
// (ignoring case, "*.*" matches every name). A missing folder gives 0.
int32_t FCount(std::string_view pattern);
// Cuts (or zero-extends) the file to size bytes. Throws base::RuntimeError
// 53 when the file is missing, 5 for a negative size, 75 when it cannot be
// written.
void ClipFile(std::string_view path, int32_t size);

// ---- day and time numbers ------------------------------------------------

// Day number of the first and the last day the library covers.
inline constexpr int32_t kFirstDayNumber = -29219;   // 01.01.1900
inline constexpr int32_t kLastDayNumber = 2929244;   // 31.12.9999
// What Date2Num/EDate2Num return for an empty, malformed or impossible date
// text and for dates outside the covered range; below every real day number.
inline constexpr int32_t kNoDayNumber = -32768;

// Day number of a date text in day-month-year order: "dd.mm.yyyy" (day and
// month of one or two digits, a four-digit year, separated by ".", "-" or
// "/"; blanks around it are ignored). Both routines read the same form.
int32_t Date2Num(std::string_view dateText);
int32_t EDate2Num(std::string_view dateText);
// Ten-character text "dd.mm.yyyy" of a day number; ten blanks outside the
// covered range.
std::string ENum2Date(int32_t dayNumber);

// Time number (seconds since midnight) of "hh:mm:ss" or "hh:mm" (hours and
// minutes of one or two digits); -1 for an empty or invalid text.
int32_t Time2Num(std::string_view timeText);
// "hh:mm:ss" of a time number 0..86399; the empty text for any other number.
std::string Num2Time(int32_t timeNumber);

// ---- byte conversions (byte strings) ---------------------------------------

// The 2, 4 or 8 bytes of the value, little-endian (IEEE double for MKD).
std::string MKI(int16_t value);
std::string MKL(int32_t value);
std::string MKD(double value);
// The value from the first 2, 4 or 8 bytes. Throws base::RuntimeError 5 when
// the byte string is shorter.
int16_t CVI(std::string_view bytes);
int32_t CVL(std::string_view bytes);
double CVD(std::string_view bytes);

// ---- bit strings (byte strings) -------------------------------------------
// A byte string used as a row of bits: bit n (from 0) is bit n % 8 of byte
// n / 8, counted from the least significant bit. Every reader and writer of
// a flag field goes through these two, so one numbering holds everywhere.

// True when bit n is set. A bit beyond the string, or n below 0, reads as
// clear.
bool GetBit(std::string_view bits, int32_t n);
// Sets (on True) or clears bit n. A bit beyond the string, or n below 0,
// raises base::RuntimeError 5: the string keeps its length.
void SetBit(std::string& bits, int32_t n, bool on);

// ---- enciphering (byte strings) ------------------------------------------
// Symmetric and length-preserving: each byte is combined with the key byte
// of its position (the key repeats); applying the routine twice with the same
// key restores the input. An empty key leaves the input unchanged. This is
// obfuscation, not protection.

void Encrypt(std::string& text, std::string_view key);
void Encrypt2(std::vector<uint8_t>& bytes, std::string_view key);

// ---- password hashes -------------------------------------------------------
// A salted one-way hash of a password in kPasswordHashLength printable
// characters: "H", 8 characters of a random salt, 20 of PBKDF2-SHA256 over
// the UTF-8 text (base64url). The text cannot be won back from it; a stored
// hash is checked by hashing the entered text with its salt.
inline constexpr std::size_t kPasswordHashLength = 29;
std::string HashPassword(std::string_view text);
// True when text hashes to stored (blanks around stored ignored); a stored
// value that is no hash of this form never matches.
bool PasswordMatchesHash(std::string_view text, std::string_view stored);

} // namespace addon
