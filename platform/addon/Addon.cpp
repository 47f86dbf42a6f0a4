// The add-on routine library. Texts are handled per UTF-8 character (a
// malformed byte counts as one character and is kept as it is); byte
// conversions and enciphering work on raw bytes.
#include "platform/addon/Addon.h"

#include "platform/base/CivilDays.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace addon {
namespace {

// ---- UTF-8 characters ------------------------------------------------------

// Byte length of the character starting at s[i]: the lead byte's length when
// all continuation bytes are there, else 1 (a malformed byte on its own).
size_t charLength(std::string_view s, size_t i)
{
    // Plain char may be signed, and bytes from 0x80 up would then fail the range tests.
    const auto lead = static_cast<unsigned char>(s[i]);
    size_t n = 1;
    // C0, C1 and everything from F5 up are left out, as no valid UTF-8 character starts with them;
    // they count as single malformed bytes.
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4;
    // The end is checked before any continuation byte is read, so a character cut off at the end
    // of the text does not lead past it.
    if (n == 1 || i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

// The characters of s, each a slice of s.
std::vector<std::string_view> characters(std::string_view s)
{
    // The slices point into s, so the text must not change while they are in use. Callers that
    // edit a text therefore build a new string and assign it at the end.
    std::vector<std::string_view> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const size_t n = charLength(s, i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// The code point of one character; a malformed byte gives 0xDC00 + byte so
// that it never equals a real character.
char32_t codePoint(std::string_view c)
{
    // Expects a slice from characters(), which is never empty and whose size already tells the
    // form of the character.
    const auto b0 = static_cast<unsigned char>(c[0]);
    switch (c.size()) {
    // The lead byte gives the high bits and each further byte six more: C3 A4 becomes 3 << 6 |
    // 0x24 = 0xE4.
    case 2: return char32_t(b0 & 0x1F) << 6 | (c[1] & 0x3F);
    case 3: return char32_t(b0 & 0x0F) << 12 | char32_t(c[1] & 0x3F) << 6 | (c[2] & 0x3F);
    case 4:
        return char32_t(b0 & 0x07) << 18 | char32_t(c[1] & 0x3F) << 12 | char32_t(c[2] & 0x3F) << 6
            | (c[3] & 0x3F);
    default: return b0 < 0x80 ? char32_t(b0) : char32_t(0xDC00 + b0);
    }
}

// Lower case of the letters the ANSI code pages hold (Latin-1, Latin
// Extended-A, Greek, Cyrillic); any other code point unchanged.
char32_t lowerCase(char32_t c)
{
    if (c >= 'A' && c <= 'Z') return c + 32;
    // 0xD7 is the multiplication sign, which sits among the capitals and has no lower case.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x178) return 0xFF;
    // Here a capital has an even code point and its small letter the next one, so setting the
    // lowest bit turns 0x100 into 0x101 and leaves 0x101 alone.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    // In these ranges the capitals are the odd ones: 0x139 becomes 0x13A, while 0x13A stays.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    // 0x3A2 is unassigned; shifted by 32 it would wrongly turn into the final sigma, 0x3C2.
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

// Compares whole characters byte for byte, so case matters and part of a multi-byte character
// cannot match.
bool inTable(std::string_view c, const std::vector<std::string_view>& table)
{
    for (auto t : table)
        if (t == c) return true;
    return false;
}

// ---- files -------------------------------------------------------------------

// The existing file for path, matched case-insensitively when the exact name
// is missing (files copied from other installations).
std::string existingPath(std::string_view path)
{
    return files::resolveExistingPath(files::normalizePath(path));
}

// Yields exactly one element per character, so an index into the result is also a character
// position in the original text.
std::u32string folded(std::string_view s)
{
    std::u32string out;
    for (auto c : characters(s)) out.push_back(lowerCase(codePoint(c)));
    return out;
}

// ---- day numbers ---------------------------------------------------------------

int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    return base::epochDaysFromCivil(y, m, d);
}

void civilFromDays(int64_t z, int& y, int& m, int& d)
{
    base::civilFromEpochDays(z, y, m, d);
}

// Day 0 of the day numbers, 1 January 1980, in days since 1 January 1970.
constexpr int64_t kEpoch1980 = 3652;

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; dayNumberOf tests that first.
int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : days[m - 1];
}

// Reads 1..maxDigits decimal digits at pos; false when there are none.
bool readNumber(std::string_view s, size_t& pos, size_t minDigits, size_t maxDigits, int& value)
{
    // Stops after maxDigits even if more digits follow, and leaves pos on the first unread
    // character. The result says whether at least minDigits were read, so a year of "26" fails
    // with a minimum of 4.
    size_t n = 0;
    value = 0;
    while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    return n >= minDigits;
}

// Accepts day, month and four-digit year, separated by dot, hyphen or slash, and gives the days
// since 1 January 1980: "1.1.1980" is 0 and "31.12.1979" is -1. Whatever does not parse gives
// kNoDayNumber.
int32_t dayNumberOf(std::string_view text)
{
    const std::string t = QPTrim(text);
    const std::string_view s = t;
    size_t pos = 0;
    int d = 0, m = 0, y = 0;
    auto separator = [&] {
        if (pos < s.size() && (s[pos] == '.' || s[pos] == '-' || s[pos] == '/')) {
            ++pos;
            return true;
        }
        return false;
    };
    // The reads depend on their order, as each one moves pos on for the next. The final comparison
    // rejects text left over after the year.
    if (!readNumber(s, pos, 1, 2, d) || !separator() || !readNumber(s, pos, 1, 2, m) || !separator()
        || !readNumber(s, pos, 4, 4, y) || pos != s.size())
        return kNoDayNumber;
    // The month is tested before daysInMonth uses it as an index. This also turns down days such
    // as 31.02.
    if (m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m) || y < 1900) return kNoDayNumber;
    return static_cast<int32_t>(daysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d))
                                - kEpoch1980);
}

std::string bytesOf(const void* p, size_t n)
{
    // Stored little-endian; this build only targets little-endian machines,
    // checked at compile time below.
    return std::string(static_cast<const char*>(p), n);
}
static_assert(std::endian::native == std::endian::little, "byte conversions assume little-endian");

// Raises error 5 when fewer than n bytes are there. Longer input passes, and the callers then read
// just the first n.
void needBytes(std::string_view bytes, size_t n, const char* routine)
{
    if (bytes.size() < n)
        base::raiseError(5, std::string(routine) + ": " + std::to_string(bytes.size()) + " of "
                                + std::to_string(n) + " bytes");
}

// XORs each byte with the key, repeated as often as needed: five bytes under a two-byte key use k0
// k1 k0 k1 k0. A second run with the same key restores the input. The length stays, but the result
// can hold any byte, NUL included.
template <typename Buffer>
void xorWithKey(Buffer& buf, std::string_view key)
{
    // An empty key leaves the buffer unchanged; without this exit the modulo below would divide by
    // zero.
    if (key.empty()) return;
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<typename Buffer::value_type>(
            static_cast<unsigned char>(buf[i]) ^ static_cast<unsigned char>(key[i % key.size()]));
}

} // namespace

// ---- texts ---------------------------------------------------------------------

std::string QPTrim(std::string_view text)
{
    // Strips blanks and NUL bytes, but no tabs or line ends. When nothing else is there, b meets e
    // and the result is empty.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
    return std::string(text.substr(b, e - b));
}

std::string QPRTrim(std::string_view text)
{
    size_t e = text.size();
    while (e > 0 && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
    return std::string(text.substr(0, e));
}

// Removes blanks everywhere, also inside the text. Going byte by byte is fine here, because a
// blank's byte does not occur within a multi-byte UTF-8 character.
std::string Compact(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

// Uses just the first character of oldChar and of newChar. An empty newChar deletes the matches,
// an empty oldChar changes nothing. Old and new may differ in byte length, so the text is rebuilt
// rather than edited in place.
void ReplaceChar(std::string& text, std::string_view oldChar, std::string_view newChar)
{
    if (oldChar.empty()) return;
    const auto oldC = characters(oldChar).front();
    const auto newC = newChar.empty() ? std::string_view{} : characters(newChar).front();
    std::string out;
    out.reserve(text.size());
    for (auto c : characters(text)) out += (c == oldC) ? newC : c;
    text = std::move(out);
}

// The table lists pairs, each small letter followed by its capital, as in "äÄöÖ". The letters a to
// z are raised without looking at the table, and characters found in neither stay as they are.
void UpperTbl(std::string& text, std::string_view table)
{
    const auto pairs = characters(table);
    std::string out;
    out.reserve(text.size());
    for (auto c : characters(text)) {
        if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z') {
            out += static_cast<char>(c[0] - 32);
            continue;
        }
        std::string_view to = c;
        // The step of two looks at the first half of each pair only, and the bound skips a last
        // character that has no partner.
        for (size_t k = 0; k + 1 < pairs.size(); k += 2)
            if (pairs[k] == c) {
                to = pairs[k + 1];
                break;
            }
        out += to;
    }
    text = std::move(out);
}

// Finds the first character at or after start that is in the table. Positions count characters
// from 1, not bytes: "." in "aä.b" is at 3. A start below 1 means 1, and 0 means not found.
int32_t InstrTbl(int32_t start, std::string_view text, std::string_view table)
{
    const auto chars = characters(text);
    const auto tbl = characters(table);
    for (size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1; i < chars.size(); ++i)
        if (inTable(chars[i], tbl)) return static_cast<int32_t>(i + 1);
    return 0;
}

// Searches backwards from start to the first character. A start below 1 or beyond the text begins
// at the last character.
int32_t InstrTblB(int32_t start, std::string_view text, std::string_view table)
{
    const auto chars = characters(text);
    const auto tbl = characters(table);
    size_t from = chars.size();
    if (start >= 1 && static_cast<size_t>(start) < from) from = static_cast<size_t>(start);
    for (size_t i = from; i > 0; --i)
        if (inTable(chars[i - 1], tbl)) return static_cast<int32_t>(i);
    return 0;
}

// The counterpart to InstrTbl: the first character from start on that is not in the table, or 0
// when every one is.
int32_t NotInstr(int32_t start, std::string_view text, std::string_view table)
{
    const auto chars = characters(text);
    const auto tbl = characters(table);
    for (size_t i = start < 1 ? 0 : static_cast<size_t>(start) - 1; i < chars.size(); ++i)
        if (!inTable(chars[i], tbl)) return static_cast<int32_t>(i + 1);
    return 0;
}

std::u32string QInstr2Chars(std::string_view text) { return folded(text); }

// Searches without regard to case by folding both texts. Folding keeps the number of characters,
// so the position found also holds in the original text.
int32_t QInstr2(int32_t start, std::string_view text, std::string_view search)
{
    const std::u32string t = folded(text);
    const std::u32string s = folded(search);
    const size_t from = start < 1 ? 0 : static_cast<size_t>(start) - 1;
    // An empty search is found at start, as InStr finds it.
    if (s.empty()) return !t.empty() && from <= t.size() ? static_cast<int32_t>(from + 1) : 0;
    if (from >= t.size()) return 0;
    const size_t at = t.find(s, from);
    return at == std::u32string::npos ? 0 : static_cast<int32_t>(at + 1);
}

// ---- files -------------------------------------------------------------------

int16_t Exist(std::string_view path)
{
    // An empty path counts as missing. Otherwise -1 stands for found and 0 for not found, and a
    // folder counts as found as well.
    if (path.empty()) return 0;
    struct stat st {};
    return ::stat(existingPath(path).c_str(), &st) == 0 ? -1 : 0;
}

int32_t FileSize(std::string_view path)
{
    if (path.empty()) return -1;
    // The name as given first: only a name not there is looked for in
    // another case.
    const std::string given = files::normalizePath(path);
    struct stat st {};
    // The second stat runs only if the first one fails, so st describes the file that was actually
    // found.
    if (::stat(given.c_str(), &st) != 0 && ::stat(files::resolveExistingPath(given).c_str(), &st) != 0) return -1;
    if (!S_ISREG(st.st_mode)) return -1;
    // Sizes beyond the 32-bit range are reported as 2147483647 instead of wrapping to a negative
    // number, which would look like the error value.
    return st.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(st.st_size);
}

// Counts the regular files in one folder whose names match the last part of the pattern.
// Subfolders are neither counted nor entered, and a folder that cannot be opened gives 0.
int32_t FCount(std::string_view pattern)
{
    const std::string norm = files::normalizePath(pattern);
    std::string folder = files::folderOf(norm);
    const std::string pat = files::fileNameOf(norm);
    if (pat.empty()) return 0;
    // A pattern without a folder part refers to the current directory.
    folder = folder.empty() ? std::string(".") : files::resolveExistingPath(folder);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return 0;
    int32_t count = 0;
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (!files::matchesWildcard(name, pat)) continue;
        struct stat st {};
        if (::stat(files::joinPath(folder, name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ++count;
    }
    ::closedir(dir);
    return count;
}

// Raises error 5 for a negative size, 53 if there is no such regular file and 75 if the system
// refuses the change.
void ClipFile(std::string_view path, int32_t size)
{
    const std::string context = "ClipFile " + std::string(path);
    if (size < 0) base::raiseError(5, context);
    const std::string p = existingPath(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) base::raiseError(53, context);
    // truncate sets the exact length, so a size above the current one extends the file with zero
    // bytes.
    if (::truncate(p.c_str(), size) != 0) base::raiseError(75, context + ": " + std::strerror(errno));
}

// ---- day and time numbers ------------------------------------------------------

int32_t Date2Num(std::string_view dateText) { return dayNumberOf(dateText); }

int32_t EDate2Num(std::string_view dateText) { return dayNumberOf(dateText); }

std::string ENum2Date(int32_t dayNumber)
{
    // Numbers outside the range give ten blanks, the same width as a date.
    if (dayNumber < kFirstDayNumber || dayNumber > kLastDayNumber) return std::string(10, ' ');
    int y = 0, m = 0, d = 0;
    civilFromDays(static_cast<int64_t>(dayNumber) + kEpoch1980, y, m, d);
    // "dd.mm.yyyy" by hand: grids show thousands of dates at a time, and
    // the range keeps every part within its digits.
    std::string text(10, '.');
    // Overwrites the dots at the digit positions and leaves those at 2 and 5 as separators. For
    // day 0 the year 1980 is written as 19 and 80, giving "01.01.1980".
    auto twoDigits = [&](std::size_t at, int v) {
        text[at] = char('0' + v / 10);
        text[at + 1] = char('0' + v % 10);
    };
    twoDigits(0, d);
    twoDigits(3, m);
    twoDigits(6, y / 100);
    twoDigits(8, y % 100);
    return text;
}

// Reads hours and minutes with optional seconds and gives the seconds since midnight: "7:05" is 7
// * 3600 + 5 * 60 = 25500. Failure is -1, because 0 already means midnight.
int32_t Time2Num(std::string_view timeText)
{
    const std::string t = QPTrim(timeText);
    const std::string_view s = t;
    size_t pos = 0;
    int h = 0, m = 0, sec = 0;
    // pos is compared with the length before s[pos++] reads the colon, so a text that ends after
    // the hour is rejected without reading past it.
    if (!readNumber(s, pos, 1, 2, h) || pos >= s.size() || s[pos++] != ':' || !readNumber(s, pos, 1, 2, m))
        return -1;
    if (pos < s.size()) {
        if (s[pos++] != ':' || !readNumber(s, pos, 1, 2, sec) || pos != s.size()) return -1;
    }
    if (h > 23 || m > 59 || sec > 59) return -1;
    return h * 3600 + m * 60 + sec;
}

// The reverse of Time2Num, with seconds always written: 25500 gives "07:05:00". A number outside
// one day gives an empty text.
std::string Num2Time(int32_t timeNumber)
{
    if (timeNumber < 0 || timeNumber >= 86400) return {};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", timeNumber / 3600, timeNumber / 60 % 60, timeNumber % 60);
    return buf;
}

// ---- byte conversions ----------------------------------------------------------

std::string MKI(int16_t value) { return bytesOf(&value, 2); }
// Lowest byte first, so 1 becomes the bytes 01 00 00 00; CVL reads them back.
std::string MKL(int32_t value) { return bytesOf(&value, 4); }
std::string MKD(double value) { return bytesOf(&value, 8); }

bool GetBit(std::string_view bits, int32_t n)
{
    // The sign needs its own test: -1 / 8 is 0 in C++, so the size test alone would let small
    // negative numbers through.
    if (n < 0 || std::size_t(n / 8) >= bits.size())
        return false;
    // Bits count from the lowest of each byte: bit 10 is in byte 1 at position 2.
    return (static_cast<unsigned char>(bits[std::size_t(n / 8)]) >> (n % 8)) & 1u;
}

// Numbers bits as GetBit does, but raises error 5 for a bit outside the buffer, where GetBit just
// answers false. The buffer is not enlarged.
void SetBit(std::string& bits, int32_t n, bool on)
{
    if (n < 0 || std::size_t(n / 8) >= bits.size())
        base::raiseError(5, "SetBit: Bit " + std::to_string(n) + " ausserhalb von " +
                                std::to_string(bits.size() * 8) + " Bits");
    auto& b = reinterpret_cast<unsigned char&>(bits[std::size_t(n / 8)]);
    const auto mask = static_cast<unsigned char>(1u << (n % 8));
    b = on ? static_cast<unsigned char>(b | mask) : static_cast<unsigned char>(b & ~mask);
}

// Reads the first two bytes and ignores the rest; fewer than two raise error 5. memcpy is used
// because the bytes in a text need not be aligned for an integer.
int16_t CVI(std::string_view bytes)
{
    needBytes(bytes, 2, "CVI");
    int16_t v;
    std::memcpy(&v, bytes.data(), 2);
    return v;
}

int32_t CVL(std::string_view bytes)
{
    needBytes(bytes, 4, "CVL");
    int32_t v;
    std::memcpy(&v, bytes.data(), 4);
    return v;
}

double CVD(std::string_view bytes)
{
    needBytes(bytes, 8, "CVD");
    double v;
    std::memcpy(&v, bytes.data(), 8);
    return v;
}

// ---- enciphering -----------------------------------------------------------------

void Encrypt(std::string& text, std::string_view key) { xorWithKey(text, key); }

// Same operation as Encrypt, for byte vectors; in both cases a second call with the same key
// deciphers.
void Encrypt2(std::vector<uint8_t>& bytes, std::string_view key) { xorWithKey(bytes, key); }

} // namespace addon
