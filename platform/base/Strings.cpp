// String functions of the runtime on UTF-8 text, character by character.
#include "platform/base/Strings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/base/Utf8_p.h"

#include <algorithm>

namespace base {

namespace detail {

// Works on UTF-8 text by code point: positions and lengths count characters from 1, and this
// decoder decides where each one ends. A malformed byte counts as one character, reported as
// U+FFFD with length 1, so charOffsets and toCodePoints agree on every index. Left, Right, Mid,
// MidAssign and StrReverse cut the original bytes at charOffsets; searching, Replace, Split and
// Like work on decoded arrays, and rebuilt text goes through appendUtf8. Asc and Chr depend on the
// ANSI code page in force. Bad arguments raise error 5, bad Like patterns error 93.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len)
{
    const auto b0 = static_cast<unsigned char>(s[i]);
    len = 1;
    if (b0 < 0x80)
        return b0;
    std::size_t need;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
    } else
        return U'\uFFFD';
    if (i + need >= s.size())
        return U'\uFFFD';
    for (std::size_t k = 1; k <= need; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return U'\uFFFD';
        cp = (cp << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed.
    if ((need == 2 && cp < 0x800) || (need == 3 && cp < 0x10000) || cp > 0x10FFFF
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return U'\uFFFD';
    len = need + 1;
    return cp;
}

// Picks the shortest form for the value: U+00E4 becomes 0xC3 0xA4, its upper bits in the lead byte
// and its low six in the next. Surrogates are not filtered here, so a caller with an arbitrary
// number must replace them first, as ChrW does.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out += static_cast<char>(cp);
    else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns one entry more than there are characters, the last being the byte length: "aäb" gives 0,
// 1, 3, 4. Character k therefore spans off[k] to off[k + 1] without a special case for the last
// one, and an empty text gives just 0.
std::vector<std::size_t> charOffsets(std::string_view s)
{
    std::vector<std::size_t> offsets;
    offsets.reserve(s.size() + 1);
    std::size_t i = 0;
    while (i < s.size()) {
        offsets.push_back(i);
        std::size_t len;
        decodeAt(s, i, len);
        i += len;
    }
    offsets.push_back(s.size());
    return offsets;
}

char32_t toUpperCp(char32_t c)
{
    if (c >= 'a' && c <= 'z')
        return c - 32;
    if (c < 0x80)
        return c;
    // 0xF7 is the division sign, which sits among the letters but has no case. ß (0xDF) lies below
    // the range and stays as it is, since its capital form would need two letters.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return c - 0x20;
    if (c == 0xFF)
        return 0x178;
    // Must come before the odd/even rule below, which would turn the dotless ı (0x131) into İ
    // (0x130).
    if (c == 0x131)
        return 'I';
    if (c == 0x17F)
        return 'S';
    // Capitals and small letters alternate here, capitals on even values. The gaps at 0x138 and
    // 0x149 shift the pairing, so the next block has its capitals on odd values.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 1) ? c - 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 0) ? c - 1 : c;
    // The final sigma shares its capital with the ordinary one; subtracting 0x20 would give 0x3A2,
    // which is no letter.
    if (c == 0x3C2)
        return 0x3A3;
    if (c >= 0x3B1 && c <= 0x3C9)
        return c - 0x20;
    if (c >= 0x430 && c <= 0x44F)
        return c - 0x20;
    if (c >= 0x450 && c <= 0x45F)
        return c - 0x50;
    return c;
}

char32_t toLowerCp(char32_t c)
{
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0x80)
        return c;
    // 0xD7 is the multiplication sign and has no small form.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    if (c == 0x178)
        return 0xFF;
    if (c == 0x130)
        return 'i';
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177))
        return (c % 2 == 0) ? c + 1 : c;
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E))
        return (c % 2 == 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

// Gives the base letters a character sorts by, one or two code points: "Ä" becomes "a", "ß"
// becomes "ss". Lowering the case first is what lets the table list small letters only.
std::u32string primaryKey(char32_t cp)
{
    const char32_t c = toLowerCp(cp);
    struct Fold {
        std::u32string_view from;
        std::u32string_view to;
    };
    static const Fold folds[] = {
        {U"àáâãäåāăą", U"a"}, {U"æ", U"ae"}, {U"çćĉċč", U"c"}, {U"ďđð", U"d"},
        {U"èéêëēĕėęě", U"e"}, {U"ĝğġģ", U"g"}, {U"ĥħ", U"h"}, {U"ìíîïĩīĭįı", U"i"},
        {U"ĵ", U"j"}, {U"ķ", U"k"}, {U"ĺļľŀł", U"l"}, {U"ñńņňŉ", U"n"},
        {U"òóôõöøōŏő", U"o"}, {U"œ", U"oe"}, {U"ŕŗř", U"r"}, {U"śŝşšſ", U"s"},
        {U"ß", U"ss"}, {U"ţťŧ", U"t"}, {U"ùúûüũūŭůűų", U"u"}, {U"ŵ", U"w"},
        {U"ýÿŷ", U"y"}, {U"źżž", U"z"}, {U"þ", U"th"},
    };
    // Every letter in the table lies in this range, so other characters skip the search. A
    // character in the range but not in the table, such as ÷, stands for itself.
    if (c >= 0xC0 && c < 0x180)
        for (const Fold& f : folds)
            if (f.from.find(c) != std::u32string_view::npos)
                return std::u32string(f.to);
    return std::u32string(1, c);
}

// Compares in two passes. The base letters of the whole texts come first, so "ä" sorts between "a"
// and "b"; only when they are equal do the lowered code points decide. "Strasse" and "Straße"
// share the key "strasse", and the second pass puts "Strasse" first because s is below ß. The
// result is 0 only for texts that differ in nothing but case.
int compareText(std::string_view a, std::string_view b)
{
    const std::u32string ca = toCodePoints(a), cb = toCodePoints(b);
    std::u32string ka, kb;
    for (char32_t c : ca)
        ka += primaryKey(c);
    for (char32_t c : cb)
        kb += primaryKey(c);
    if (ka != kb)
        return ka < kb ? -1 : 1;
    // Same letters: accents decide, case never does.
    std::u32string la, lb;
    for (char32_t c : ca)
        la += toLowerCp(c);
    for (char32_t c : cb)
        lb += toLowerCp(c);
    if (la == lb)
        return 0;
    return la < lb ? -1 : 1;
}

bool equalIgnoringCase(char32_t a, char32_t b)
{
    return a == b || toLowerCp(a) == toLowerCp(b);
}

} // namespace detail

using namespace detail;

namespace {

void requireNonNegative(long n)
{
    if (n < 0)
        raiseError(5);
}

// Finds needle in hay (code points) from index from (0-based); npos if none.
std::size_t findCps(const std::u32string& hay, const std::u32string& needle, std::size_t from, int compare)
{
    // The needle must not be empty: it would match at once with no length, and the loops in
    // Replace and Split would never advance. Their callers' checks come before this call. Text
    // comparison pairs one character with one, so "ss" does not find "ß" here although compareText
    // gives both the same key.
    if (needle.size() > hay.size())
        return std::u32string::npos;
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        bool match = true;
        for (std::size_t k = 0; k < needle.size() && match; ++k)
            match = compare == vbTextCompare ? equalIgnoringCase(hay[i + k], needle[k]) : hay[i + k] == needle[k];
        if (match)
            return i;
    }
    return std::u32string::npos;
}

} // namespace

// Yields one element per character, and one U+FFFD for each malformed byte, so an index here is
// also an index into charOffsets of the same text.
std::u32string toCodePoints(std::string_view s)
{
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t len;
        out += decodeAt(s, i, len);
        i += len;
    }
    return out;
}

// Not an exact inverse of toCodePoints: a malformed byte comes back as the three bytes of U+FFFD.
std::string fromCodePoints(std::u32string_view cps)
{
    std::string out;
    out.reserve(cps.size());
    for (char32_t c : cps)
        appendUtf8(out, c);
    return out;
}

// The closing offset is not a character, hence the 1 taken off.
long Len(std::string_view s)
{
    return static_cast<long>(charOffsets(s).size() - 1);
}

std::string Left(std::string_view s, long n)
{
    requireNonNegative(n);
    // No more bytes than n: no more characters either, the whole text.
    if (s.size() <= static_cast<std::size_t>(n))
        return std::string(s);
    const auto off = charOffsets(s);
    // The limit is still needed after the shortcut above: "äöü" has 6 bytes but 3 characters, so n
    // = 5 gets this far and must be cut to 3.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), off.size() - 1);
    return std::string(s.substr(0, off[count]));
}

std::string Right(std::string_view s, long n)
{
    requireNonNegative(n);
    const auto off = charOffsets(s);
    const std::size_t chars = off.size() - 1;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(n), chars);
    // For n = 0 the offset is the byte length itself, which substr accepts and answers with an
    // empty text.
    return std::string(s.substr(off[chars - count]));
}

std::string Mid(std::string_view s, long start, long length)
{
    // A length of -1 stands for "to the end"; anything lower is an error, as is a start below 1.
    if (start < 1 || length < -1)
        raiseError(5);
    const auto off = charOffsets(s);
    const std::size_t chars = off.size() - 1;
    const std::size_t first = static_cast<std::size_t>(start - 1);
    // A start past the end gives an empty text, not an error, and keeps first a valid index into
    // off.
    if (first >= chars)
        return {};
    // Mid("aäb", 2, 1) has first 1 and last 2, which are the bytes from 1 up to 3: "ä".
    const std::size_t last = length == -1 ? chars : std::min(chars, first + static_cast<std::size_t>(length));
    return std::string(s.substr(off[first], off[last] - off[first]));
}

void MidAssign(std::string& target, long start, long length, std::string_view replacement)
{
    const auto off = charOffsets(target);
    const std::size_t chars = off.size() - 1;
    // Stricter than Mid: start must lie on an existing character, so an empty target raises the
    // error for every start.
    if (start < 1 || static_cast<std::size_t>(start) > chars || length < -1)
        raiseError(5);
    const auto roff = charOffsets(replacement);
    // The target never changes its number of characters, though its byte length may change.
    // Putting "XYZ" into "abc" at 2 has room for 2 characters and gives "aXY".
    std::size_t count = std::min(roff.size() - 1, chars - static_cast<std::size_t>(start - 1));
    if (length != -1)
        count = std::min(count, static_cast<std::size_t>(length));
    const std::size_t first = static_cast<std::size_t>(start - 1);
    target.replace(off[first], off[first + count] - off[first], replacement.substr(0, roff[count]));
}

long InStr(std::string_view s, std::string_view find)
{
    return InStr(1, s, find, vbBinaryCompare);
}

long InStr(long start, std::string_view s, std::string_view find, int compare)
{
    if (start < 1)
        raiseError(5);
    const std::u32string hay = toCodePoints(s);
    // Comes before the test for an empty find: in an empty text even that is not found.
    if (hay.empty())
        return 0;
    // An empty find matches at start itself, up to one place past the end: in "abc" start 4 gives
    // 4 and start 5 gives 0.
    if (find.empty())
        return static_cast<std::size_t>(start) <= hay.size() + 1 ? start : 0;
    if (static_cast<std::size_t>(start) > hay.size())
        return 0;
    const std::size_t pos = findCps(hay, toCodePoints(find), static_cast<std::size_t>(start - 1), compare);
    return pos == std::u32string::npos ? 0 : static_cast<long>(pos + 1);
}

long InStrRev(std::string_view s, std::string_view find, long start, int compare)
{
    if (start == 0 || start < -1)
        raiseError(5);
    const std::u32string hay = toCodePoints(s);
    const std::u32string needle = toCodePoints(find);
    const long chars = static_cast<long>(hay.size());
    if (hay.empty())
        return 0;
    // -1 means the last character. It is resolved only after the empty text has left, so start is
    // at least 1 from here on.
    if (start == -1)
        start = chars;
    if (start > chars)
        return 0;
    if (needle.empty())
        return start;
    // The match must end at or before start.
    for (long i = start - static_cast<long>(needle.size()); i >= 0; --i) {
        // findCps searches on to the right, so a hit counts only if it lies exactly at i. "bc" in
        // "abcabc" from 5 begins at i = 3, since the later "bc" would end at 6; the hit at i = 1
        // returns 2. A needle longer than start makes i negative and gives 0.
        if (findCps(hay, needle, static_cast<std::size_t>(i), compare) == static_cast<std::size_t>(i))
            return i + 1;
    }
    return 0;
}

std::string Replace(std::string_view s, std::string_view find, std::string_view replacement, long start, long count,
                    int compare)
{
    if (start < 1 || count < -1)
        raiseError(5);
    const std::u32string hay = toCodePoints(s);
    // An empty text ends here too, as start is at least 1.
    if (static_cast<std::size_t>(start) > hay.size())
        return {};
    // What stands before start is not part of the result: Replace("abcabc", "b", "X", 4) gives
    // "aXc".
    std::u32string rest = hay.substr(static_cast<std::size_t>(start - 1));
    const std::u32string needle = toCodePoints(find);
    if (needle.empty() || count == 0)
        return fromCodePoints(rest);
    const std::u32string repl = toCodePoints(replacement);
    std::u32string out;
    std::size_t pos = 0;
    long done = 0;
    while (count == -1 || done < count) {
        const std::size_t hit = findCps(rest, needle, pos, compare);
        if (hit == std::u32string::npos)
            break;
        out.append(rest, pos, hit - pos);
        out += repl;
        // The search goes on behind the match in the source, so inserted text is never searched
        // again: replacing "aa" with "a" in "aaa" gives "aa".
        pos = hit + needle.size();
        ++done;
    }
    out.append(rest, pos, std::u32string::npos);
    return fromCodePoints(out);
}

namespace {

// Maps every character through map; a malformed byte is kept as it is.
std::string mapCase(std::string_view s, char32_t (*map)(char32_t))
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        // ASCII maps to ASCII: no decoding and encoding for it.
        if (const auto b = static_cast<unsigned char>(s[i]); b < 0x80) {
            // Holds only for a map that keeps ASCII within ASCII, as toUpperCp and toLowerCp do.
            out += static_cast<char>(map(b));
            ++i;
            continue;
        }
        std::size_t len;
        const char32_t cp = decodeAt(s, i, len);
        // The length tells a malformed byte from a real U+FFFD in the text, which takes three
        // bytes.
        if (cp == U'\uFFFD' && len == 1)
            out += s[i];
        else
            appendUtf8(out, map(cp));
        i += len;
    }
    return out;
}

} // namespace

std::string UCase(std::string_view s) { return mapCase(s, toUpperCp); }

std::string LCase(std::string_view s) { return mapCase(s, toLowerCp); }

// Only the blank is trimmed, not tabs or line ends. Searching bytes is enough, because 0x20 never
// occurs inside a longer UTF-8 character.
std::string LTrim(std::string_view s)
{
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string RTrim(std::string_view s)
{
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string Trim(std::string_view s)
{
    // The text RTrim returns lives until the whole expression is done, so LTrim may look into it.
    return LTrim(RTrim(s));
}

std::string Space(long n)
{
    requireNonNegative(n);
    return std::string(static_cast<std::size_t>(n), ' ');
}

std::string String(long n, std::string_view c)
{
    requireNonNegative(n);
    // An empty c is an error even for n = 0, and decodeAt below needs at least one byte.
    if (c.empty())
        raiseError(5);
    std::size_t len;
    decodeAt(c, 0, len);
    // Only the first character is repeated, with all its bytes: String(3, "äb") gives "äää".
    const std::string_view first = c.substr(0, len);
    std::string out;
    out.reserve(first.size() * static_cast<std::size_t>(n));
    for (long k = 0; k < n; ++k)
        out += first;
    return out;
}

std::string String(long n, int code)
{
    // Tested before the remainder, because -256 % 256 is 0 and would pass as a valid code. Larger
    // codes wrap: 321 gives Chr(65).
    if (code < 0)
        raiseError(5);
    return String(n, Chr(code % 256));
}

int Asc(std::string_view s)
{
    if (s.empty())
        raiseError(5);
    std::size_t len;
    const char32_t cp = decodeAt(s, 0, len);
    // A byte that is no valid UTF-8 returns its own value instead of going through the code page.
    if (cp == U'\uFFFD' && len == 1)
        return static_cast<unsigned char>(s[0]);
    const int code = unicodeToAnsi(cp, ansiCodePage());
    return code < 0 ? '?' : code;
}

long AscW(std::string_view s)
{
    if (s.empty())
        raiseError(5);
    std::size_t len;
    // Returns the full code point, also above 65535; a malformed first byte gives 65533.
    return static_cast<long>(decodeAt(s, 0, len));
}

std::string Chr(int code)
{
    if (code < 0 || code > 255)
        raiseError(5);
    std::string out;
    appendUtf8(out, ansiToUnicode(static_cast<unsigned char>(code), ansiCodePage()));
    return out;
}

std::string ChrW(long codePoint)
{
    // The runtime takes -32768..-1 as the UTF-16 units 32768..65535.
    if (codePoint < 0 && codePoint >= -32768)
        codePoint += 65536;
    if (codePoint < 0 || codePoint > 0x10FFFF)
        raiseError(5);
    std::string out;
    const auto cp = static_cast<char32_t>(codePoint);
    // A single surrogate has no valid UTF-8 form: -10240 becomes 55296 (0xD800) and is written as
    // U+FFFD.
    appendUtf8(out, cp >= 0xD800 && cp <= 0xDFFF ? U'\uFFFD' : cp);
    return out;
}

int StrComp(std::string_view a, std::string_view b, int compare)
{
    if (compare == vbTextCompare)
        return compareText(a, b);
    if (compare != vbBinaryCompare)
        raiseError(5);
    // Compares bytes as unsigned values, which for valid UTF-8 is also the order of the code
    // points. Only the sign of c is defined, so it is reduced to -1, 0 or 1.
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

std::vector<std::string> Split(std::string_view s, std::string_view delimiter, long limit, int compare)
{
    if (limit < -1)
        raiseError(5);
    std::vector<std::string> parts;
    // An empty text gives no parts at all, not one empty part.
    if (s.empty() || limit == 0)
        return parts;
    if (delimiter.empty() || limit == 1) {
        parts.emplace_back(s);
        return parts;
    }
    const std::u32string hay = toCodePoints(s);
    const std::u32string delim = toCodePoints(delimiter);
    std::size_t pos = 0;
    // One place is held back for the remainder: "a,b,c" with limit 2 gives "a" and "b,c".
    while (limit == -1 || static_cast<long>(parts.size()) < limit - 1) {
        const std::size_t hit = findCps(hay, delim, pos, compare);
        if (hit == std::u32string::npos)
            break;
        parts.push_back(fromCodePoints(std::u32string_view(hay).substr(pos, hit - pos)));
        pos = hit + delim.size();
    }
    // Added even when nothing is left, so a delimiter at the end gives an empty last part: "a,"
    // becomes "a" and "".
    parts.push_back(fromCodePoints(std::u32string_view(hay).substr(pos)));
    return parts;
}

std::string Join(const std::vector<std::string>& parts, std::string_view delimiter)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out += delimiter;
        out += parts[i];
    }
    return out;
}

namespace {

// One element of a compiled Like pattern.
struct LikeItem {
    // The kind decides which fields count: ch for a Literal, negated and ranges for a List. The
    // other kinds use none of them.
    enum Kind { Literal, AnyOne, AnyRun, Digit, List } kind;
    char32_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char32_t, char32_t>> ranges; // inclusive ranges of a list
};

LikeItem makeItem(LikeItem::Kind kind, char32_t ch = 0)
{
    LikeItem item{kind, ch, false, {}};
    return item;
}

std::vector<LikeItem> compileLike(const std::u32string& p, int compare)
{
    std::vector<LikeItem> items;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == '?')
            items.push_back(makeItem(LikeItem::AnyOne));
        else if (c == '*') {
            // Stars in a row match the same as one, so a single item saves a pass over the text in
            // Like.
            if (items.empty() || items.back().kind != LikeItem::AnyRun)
                items.push_back(makeItem(LikeItem::AnyRun));
        } else if (c == '#')
            items.push_back(makeItem(LikeItem::Digit));
        else if (c == '[') {
            // The first "]" closes the list, so a list cannot contain one. Inside it "?", "*" and
            // "#" are plain characters, which makes "[*]" the way to match a star.
            const std::size_t close = p.find(']', i + 1);
            if (close == std::u32string::npos)
                raiseError(93);
            LikeItem item = makeItem(LikeItem::List);
            std::size_t k = i + 1;
            // "!" negates only in first place; further on it is an ordinary member.
            if (k < close && p[k] == '!') {
                item.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                char32_t lo = p[k];
                // A range needs a character on both sides of the "-" inside the list, so in "[a-]"
                // and "[-a]" the "-" stands for itself.
                if (k + 2 < close && p[k + 1] == '-') {
                    char32_t hi = p[k + 2];
                    // Lowered before the order is checked, so "[a-Z]" is a valid range in text
                    // comparison and raises error 93 in binary comparison.
                    if (compare == vbTextCompare) {
                        lo = toLowerCp(lo);
                        hi = toLowerCp(hi);
                    }
                    if (hi < lo)
                        raiseError(93);
                    item.ranges.emplace_back(lo, hi);
                    k += 2;
                } else {
                    if (compare == vbTextCompare)
                        lo = toLowerCp(lo);
                    item.ranges.emplace_back(lo, lo);
                }
            }
            items.push_back(std::move(item));
            // The loop's own increment then steps past the "]".
            i = close;
        } else
            items.push_back(makeItem(LikeItem::Literal, c));
    }
    return items;
}

bool itemMatches(const LikeItem& item, char32_t c, int compare)
{
    switch (item.kind) {
    case LikeItem::Literal:
        return compare == vbTextCompare ? equalIgnoringCase(item.ch, c) : item.ch == c;
    case LikeItem::AnyOne:
        return true;
    case LikeItem::Digit:
        return c >= '0' && c <= '9';
    case LikeItem::List: {
        const char32_t x = compare == vbTextCompare ? toLowerCp(c) : c;
        bool in = false;
        for (const auto& [lo, hi] : item.ranges)
            in = in || (x >= lo && x <= hi);
        // "[!]" has no ranges, so nothing is in it and any one character matches.
        return in != item.negated;
    }
    case LikeItem::AnyRun:
        return true;
    }
    return false;
}

} // namespace

// Keeps one row of reachable text positions and updates it item by item, so several stars cost no
// backtracking: the work is items times characters. For "ab" like "a*" the row goes from 1,0,0 to
// 0,1,0 after the "a" and to 0,1,1 after the star; its last place says the whole text matched. The
// pattern is compiled first, so a bad one raises its error whatever the text is.
bool Like(std::string_view s, std::string_view pattern, int compare)
{
    const std::vector<LikeItem> items = compileLike(toCodePoints(pattern), compare);
    const std::u32string text = toCodePoints(s);
    // match[j] after processing i items: whether items[0..i) match text[0..j).
    std::vector<char> match(text.size() + 1, 0), next(text.size() + 1, 0);
    match[0] = 1;
    for (const LikeItem& item : items) {
        // After the swap next still holds an older row, whose marks would otherwise count as
        // matches.
        std::fill(next.begin(), next.end(), 0);
        if (item.kind == LikeItem::AnyRun) {
            char any = 0;
            for (std::size_t j = 0; j <= text.size(); ++j) {
                // A star takes zero or more characters, so once one position is reachable, all
                // later ones are too.
                any = any || match[j];
                next[j] = any;
            }
        } else if (item.kind == LikeItem::List && item.ranges.empty() && !item.negated) {
            next = match; // "[]" matches the empty text
        } else {
            for (std::size_t j = 0; j < text.size(); ++j)
                if (match[j] && itemMatches(item, text[j], compare))
                    next[j + 1] = 1;
        }
        std::swap(match, next);
    }
    return match[text.size()] != 0;
}

// Walks the offsets backwards and copies each character's bytes in their own order. A combining
// accent is a character of its own and ends up before its base letter.
std::string StrReverse(std::string_view s)
{
    const auto off = charOffsets(s);
    std::string out;
    out.reserve(s.size());
    for (std::size_t k = off.size() - 1; k > 0; --k)
        out += s.substr(off[k - 1], off[k] - off[k - 1]);
    return out;
}

} // namespace base
