// Code page tables (0x80-0xFF) and UTF-8 conversion.
#include "platform/base/CodePage.h"

#include "platform/base/Utf8_p.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace base {

namespace {

// Converts text between UTF-8 and single-byte character sets and guesses which set unknown bytes
// are in. Each set is a table for the bytes from 0x80 on; the bytes below stand for themselves, so
// pure ASCII text passes through without a look-up. The ANSI functions work with three Windows
// code pages in both directions and, if none is named, with the process-wide setting held here.
// The charset functions only decode, over a partly different choice of tables, and detectCharset
// ranks the single-byte sets by how well the bytes read as names.
std::atomic<CodePage> g_codePage{CodePage::Windows1252};

// Upper halves of the code pages: code point of byte 0x80 + i. Undefined bytes
// map to the C1 control of the same value.
constexpr std::array<char16_t, 128> kCp1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

// Like its neighbours indexed by byte - 0x80, sixteen entries to a row. The order is the data: an
// entry moved or left out shifts the meaning of the bytes after it, and reverseOf builds the way
// back from the same table.
constexpr std::array<char16_t, 128> kCp1250 = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, 0x0088, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, 0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, 0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Reached through CodePage only; charsetToUnicode has no case for it.
constexpr std::array<char16_t, 128> kCp1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Used for decoding through charsetToUnicode; it has no reverse map, so text cannot be written
// back in this set. The same letter sits elsewhere than in the Windows tables: ä is 0x84 here and
// 0xE4 there.
constexpr std::array<char16_t, 128> kCp850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// For decoding only, like the table above. It holds a private-use character and two ligatures,
// which signWeight counts strongly against this set when bytes are scored.
constexpr std::array<char16_t, 128> kMacRoman = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// A value outside the three cases falls back to Windows-1252, the same as in reverseOf, so that
// both directions agree.
const std::array<char16_t, 128>& tableOf(CodePage cp)
{
    switch (cp) {
    case CodePage::Windows1250: return kCp1250;
    case CodePage::Windows1251: return kCp1251;
    case CodePage::Windows1252: return kCp1252;
    }
    return kCp1252;
}

const std::unordered_map<char32_t, unsigned char>& reverseOf(CodePage cp)
{
    // The maps hold the upper half only. Undefined bytes are in the tables as C1 controls, so they
    // get entries too and survive the way to Unicode and back: 0x81 becomes U+0081 and 0x81 again.
    static const auto build = [](const std::array<char16_t, 128>& t) {
        std::unordered_map<char32_t, unsigned char> m;
        for (int i = 0; i < 128; ++i)
            m.emplace(t[i], static_cast<unsigned char>(0x80 + i));
        return m;
    };
    // All three maps are built at the first call, whichever page is asked for. Initialisation of
    // local statics is thread-safe and the maps do not change afterwards, so the references can be
    // shared without a lock.
    static const auto r1250 = build(kCp1250);
    static const auto r1251 = build(kCp1251);
    static const auto r1252 = build(kCp1252);
    switch (cp) {
    case CodePage::Windows1250: return r1250;
    case CodePage::Windows1251: return r1251;
    case CodePage::Windows1252: return r1252;
    }
    return r1252;
}

} // namespace

// Atomic, so one thread may change the setting while others convert.
CodePage ansiCodePage() { return g_codePage.load(); }
void setAnsiCodePage(CodePage cp) { g_codePage.store(cp); }

char32_t ansiToUnicode(unsigned char byte, CodePage cp)
{
    return byte < 0x80 ? char32_t(byte) : char32_t(tableOf(cp)[byte - 0x80]);
}

int unicodeToAnsi(char32_t codePoint, CodePage cp)
{
    // Answered here because the reverse maps have no entries below 0x80.
    if (codePoint < 0x80)
        return int(codePoint);
    const auto& rev = reverseOf(cp);
    auto it = rev.find(codePoint);
    // -1 tells the caller that the page lacks the character; a byte value is never negative.
    return it == rev.end() ? -1 : int(it->second);
}

// The setting is read once and handed down, so a change during the conversion cannot mix two pages
// in one text.
std::string toAnsi(std::string_view utf8) { return toAnsi(utf8, ansiCodePage()); }
std::string fromAnsi(std::string_view ansi) { return fromAnsi(ansi, ansiCodePage()); }

namespace {

// The offset of the first byte at or above 0x80, or ansi.size().
std::size_t firstNonAscii(std::string_view ansi)
{
    std::size_t i = 0;
    // Eight bytes at a time: a word without a high bit is all ASCII.
    constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
    for (std::uint64_t w = 0; i + 8 <= ansi.size(); i += 8) {
        // memcpy reads the word without any demand on alignment. The mask is the same in each
        // byte, so byte order plays no part.
        std::memcpy(&w, ansi.data() + i, 8);
        // Leaves i at the start of this word; the byte loop below then finds the exact place. It
        // also handles the last up to seven bytes.
        if (w & kHighBits)
            break;
    }
    while (i < ansi.size() && static_cast<unsigned char>(ansi[i]) < 0x80)
        ++i;
    return i;
}

// Appends the UTF-8 form of ansi to out; ansi[0..ascii) is known ASCII.
void appendFromAnsi(std::string& out, std::string_view ansi, std::size_t ascii, CodePage cp)
{
    // A quarter more is only a starting size: bytes from 0x80 on take two or three bytes in UTF-8,
    // and the string grows if there are many.
    out.reserve(out.size() + ansi.size() + ansi.size() / 4);
    // ASCII bytes stand for themselves: copied in runs without a table
    // look-up (record texts are mostly ASCII and converted cell by cell).
    std::size_t i = 0, j = ascii;
    // At the top of each round [i, j) is a run of ASCII and j is at a high byte or the end. The
    // bytes 61 E4 62 in Windows-1252 append "a", then C3 A4 for the middle byte, then "b". A round
    // passes at least one byte, even when the run is empty.
    while (i < ansi.size()) {
        out.append(ansi.data() + i, j - i);
        if (j < ansi.size()) {
            detail::appendUtf8(out, ansiToUnicode(static_cast<unsigned char>(ansi[j]), cp));
            ++j;
        }
        i = j;
        while (j < ansi.size() && static_cast<unsigned char>(ansi[j]) < 0x80)
            ++j;
    }
}

} // namespace

std::string fromAnsi(std::string_view ansi, CodePage cp)
{
    const std::size_t ascii = firstNonAscii(ansi);
    // Covers empty text as well.
    if (ascii == ansi.size())
        return std::string(ansi);
    std::string out;
    appendFromAnsi(out, ansi, ascii, cp);
    return out;
}

std::string_view fromAnsiView(std::string_view ansi, std::string& buffer)
{
    return fromAnsiView(ansi, ansiCodePage(), buffer);
}

std::string_view fromAnsiView(std::string_view ansi, CodePage cp, std::string& buffer)
{
    // The result points either into ansi or into buffer, so it is valid only while both are left
    // alone. For ASCII text the buffer keeps its old content. ansi must not itself point into
    // buffer, which is cleared before ansi is read.
    const std::size_t ascii = firstNonAscii(ansi);
    if (ascii == ansi.size())
        return ansi;
    buffer.clear();
    appendFromAnsi(buffer, ansi, ascii, cp);
    return buffer;
}

std::string toAnsi(std::string_view s, CodePage cp)
{
    if (firstNonAscii(s) == s.size())
        return std::string(s);  // ASCII is the same in UTF-8 and every code page
    std::string out;
    // Each decoded character becomes one byte, so the input length is enough.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        std::size_t len = 0;
        // decodeAt reports through len how many bytes the character took; the loop advances by
        // that amount.
        const char32_t code = detail::decodeAt(s, i, len);
        const int b = unicodeToAnsi(code, cp);
        // A character the page lacks becomes a question mark, so this direction can lose text.
        out += b < 0 ? '?' : static_cast<char>(b);
        i += len;
    }
    return out;
}

namespace {

// How a character of a single-byte set reads in a name: the letters of
// German, Czech, Polish, Slovak, Hungarian and Croatian by how often they
// occur, other Latin letters a little, and characters no name holds
// (undefined bytes, box drawing, mathematical signs) strongly against.
int letterWeight(char32_t u)
{
    // The groups are tried from the highest weight down, and the first hit decides. 0 is the mark
    // for "no letter", on which isLetter and singleByteScore rely, so a letter added here needs a
    // weight above 0.
    static const std::u32string_view kCommon = U"äöüÄÖÜßáéíóúÁÉÍÓÚ";
    static const std::u32string_view kCentral = U"čšžřěłćęąśńżőűýůČŠŽŘĚŁĆĘĄŚŃŻŐŰÝŮ";
    static const std::u32string_view kRare = U"ďťňźđĎŤŇŹĐĺľŕĹĽŔ";
    static const std::u32string_view kWestern = U"àâçèêëîïôûùñÀÂÇÈÊËÎÏÔÛÙÑ";
    if (kCommon.find(u) != std::u32string_view::npos)
        return 4;
    if (kCentral.find(u) != std::u32string_view::npos)
        return 3;
    if (kRare.find(u) != std::u32string_view::npos || kWestern.find(u) != std::u32string_view::npos)
        return 2;
    // The rest of the accented Latin letters; the two code points left out are the multiplication
    // and division signs, which lie in the middle of the range.
    if ((u >= 0xC0 && u <= 0x24F && u != 0xD7 && u != 0xF7) || u == 0x0152 || u == 0x0153 || u == 0x0178)
        return 1;
    return 0;
}

bool isLetter(char32_t u)
{
    // ASCII letters have weight 0 in letterWeight and are therefore tested on their own.
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || letterWeight(u) > 0;
}

// A character that is no letter: what it costs in a text of names.
int signWeight(char32_t u)
{
    // Only characters without letter weight get here. The penalty outweighs the best letter, so
    // one such reading cancels more than one good one.
    if (u < 0xA0 || (u >= 0x2190 && u <= 0x25FF) || (u >= 0xE000 && u <= 0xF8FF) || u == 0xFB01 || u == 0xFB02)
        return -6;  // C1 controls, arrows, mathematics, box drawing, private use
    switch (u) {
    case 0x20AC: case 0x00B0: case 0x00A7: case 0x00B2: case 0x00B3: case 0x00B5: case 0x00A0:
    case 0x201E: case 0x201C: case 0x201D: case 0x2018: case 0x2019: case 0x2013: case 0x2014:
    case 0x00AB: case 0x00BB: case 0x00B4: case 0x2026: case 0x00BD: case 0x00BC:
        return 0;  // signs a text of addresses holds
    default:
        return -2;
    }
}

// The score of bytes read in a single-byte set: every byte above 127 by what
// it reads as, with a sign between two letters counted against once more.
int singleByteScore(std::string_view bytes, Charset cs)
{
    int score = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes read the same in each set and cannot tell them apart.
        if (b < 0x80)
            continue;
        const char32_t u = charsetToUnicode(b, cs);
        const int w = letterWeight(u);
        if (w > 0) {
            score += w;
            continue;
        }
        score += signWeight(u);
        // The neighbours are read in the same set as the byte itself, and the ends of the text
        // count as no letter. Byte FC in "M?ller" gives +4 as ü in Windows-1252, but in Dos850 a
        // superscript three: 0, less 2 for standing between letters.
        const bool before = i > 0 && isLetter(charsetToUnicode(static_cast<unsigned char>(bytes[i - 1]), cs));
        const bool after =
            i + 1 < bytes.size() && isLetter(charsetToUnicode(static_cast<unsigned char>(bytes[i + 1]), cs));
        if (before && after)
            score -= 2;
    }
    return score;
}

// Whether bytes are valid UTF-8 holding a byte above 127; a character cut
// at the end counts as valid unless the bytes are the whole text.
bool validUtf8(std::string_view s, bool complete)
{
    // Stays false for pure ASCII and empty text, so that detectCharset can treat them apart and
    // use the preferred set.
    bool high = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        high = true;
        // The number of continuation bytes the lead byte asks for. Stray continuation bytes, C0,
        // C1 and everything from F5 on give 0 and end the test.
        const std::size_t n = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : 0;
        if (n == 0)
            return false;
        for (std::size_t k = 1; k <= n; ++k) {
            // The bytes of the cut character seen so far have passed. A sample from the start of a
            // longer text may end like this, a whole text may not.
            if (i + k >= s.size())
                return !complete;
            const auto d = static_cast<unsigned char>(s[i + k]);
            // Continuation bytes are 80 to BF; the first one is narrowed further for some lead
            // bytes. ED A0, for one, would begin the surrogate U+D800.
            bool ok = (d & 0xC0) == 0x80;
            // Overlong forms, surrogates and values beyond U+10FFFF.
            if (ok && k == 1)
                ok = c == 0xE0 ? d >= 0xA0 : c == 0xED ? d < 0xA0 : c == 0xF0 ? d >= 0x90 : c == 0xF4 ? d < 0x90 : true;
            if (!ok)
                return false;
        }
        i += n + 1;
    }
    return high;
}

} // namespace

bool isSingleByte(Charset cs)
{
    // A further multi-byte set has to be named here, or it would be decoded byte by byte with the
    // default table of charsetToUnicode.
    return cs != Charset::Utf8 && cs != Charset::Utf16LE && cs != Charset::Utf16BE;
}

char32_t charsetToUnicode(unsigned char byte, Charset cs)
{
    if (byte < 0x80)
        return byte;
    // The default also takes the UTF sets, for which a single byte says nothing; callers check
    // isSingleByte first or pass single-byte sets only.
    switch (cs) {
    case Charset::Windows1250: return kCp1250[byte - 0x80];
    case Charset::Dos850: return kCp850[byte - 0x80];
    case Charset::MacRoman: return kMacRoman[byte - 0x80];
    default: return kCp1252[byte - 0x80];
    }
}

std::string fromCharset(std::string_view bytes, Charset cs)
{
    // Bytes in a UTF set come back as they are. For the two UTF-16 sets the result is therefore
    // still UTF-16 and not UTF-8.
    if (!isSingleByte(cs) || firstNonAscii(bytes) == bytes.size())
        return std::string(bytes);
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            detail::appendUtf8(out, charsetToUnicode(b, cs));
    }
    return out;
}

CharsetGuess detectCharset(std::string_view s, bool complete, Charset preferred)
{
    // substr stops at the end of s, so a text shorter than the mark just compares unequal.
    auto starts = [&](std::string_view m) { return s.substr(0, m.size()) == m; };
    if (starts("\xEF\xBB\xBF"))
        return {Charset::Utf8, true};
    if (starts("\xFF\xFE"))
        return {Charset::Utf16LE, true};
    if (starts("\xFE\xFF"))
        return {Charset::Utf16BE, true};
    // UTF-16 without its mark: text of ASCII letters has a NUL in every
    // other byte and none in the others.
    if (s.size() >= 4) {
        // Counts NULs at even and odd offsets. "AB" in little-endian form is 41 00 42 00: none at
        // even, two at odd offsets.
        std::size_t nul[2] = {0, 0};
        for (std::size_t i = 0; i < s.size(); ++i)
            nul[i & 1] += s[i] == '\0';
        // One side needs NULs in at least 40 percent of its bytes, the other in fewer than 5
        // percent, which leaves room for some characters beyond ASCII. This must run before the
        // tests below: NUL is below 0x80, so such text would pass for plain ASCII.
        const std::size_t half = s.size() / 2;
        if (nul[1] * 10 >= half * 4 && nul[0] * 20 < half)
            return {Charset::Utf16LE, false};
        if (nul[0] * 10 >= half * 4 && nul[1] * 20 < half)
            return {Charset::Utf16BE, false};
    }
    // Tested before the scoring, because text in a single-byte set seldom happens to form valid
    // UTF-8 sequences.
    if (validUtf8(s, complete))
        return {Charset::Utf8, false};
    // Plain ASCII and empty text give no hint, so the preference decides. A preferred UTF set is
    // replaced by Windows-1252, as the result here is a single-byte set.
    if (firstNonAscii(s) == s.size())
        return {isSingleByte(preferred) ? preferred : Charset::Windows1252, false};
    // The preferred set starts as the best, and the strict comparison below lets it keep a tie. ü
    // is byte FC in both Windows-1252 and Windows-1250, so a text with no other high byte scores 4
    // in both and stays with the preferred one. Among the rest, the earlier in the list wins.
    Charset best = isSingleByte(preferred) ? preferred : Charset::Windows1252;
    int bestScore = singleByteScore(s, best);
    for (Charset cs : {Charset::Windows1252, Charset::Windows1250, Charset::Dos850, Charset::MacRoman}) {
        const int score = singleByteScore(s, cs);
        if (score > bestScore)
            best = cs, bestScore = score;
    }
    return {best, false};
}

} // namespace base
