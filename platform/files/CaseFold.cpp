// Simple one-to-one case folding of UTF-8 text.
#include "platform/files/CaseFold.h"

namespace files {

namespace {

// Folds UTF-8 text to lower case one code point at a time, for comparing text without regard to
// case. foldCase decodes each sequence, maps it through range tests for Latin, Greek and Cyrillic
// letters and encodes it again, while bytes that form no sequence are copied through. equalsNoCase
// compares two ASCII strings directly and otherwise folds both. Nothing depends on the locale.
char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)
        return c + 0x20;
    // In these pairs the capital is even and the small letter odd, so 0x100 becomes 0x101 and
    // 0x101 stays; from 0x139 the parity is the other way round.
    if (c >= 0x100 && c <= 0x137)
        return c | 1;
    if (c >= 0x139 && c <= 0x148)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177)
        return c | 1;
    if (c == 0x178)
        return 0xFF;
    if (c >= 0x179 && c <= 0x17E)
        return (c & 1) ? c + 1 : c;
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        return c + 0x20;
    if (c >= 0x410 && c <= 0x42F)
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    return c;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool isAscii(std::string_view s)
{
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

std::string foldCase(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The number of bytes that follow: 0xC3 >> 5 is 6, so one; a stray continuation byte such
        // as 0x84 gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra == 0) {
            out += char(foldCodePoint(b));
            ++i;
            continue;
        }
        // A malformed lead byte or a truncated sequence is kept as it is.
        if (extra < 0 || i + extra >= s.size()) {
            out += char(b);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits. For C3 84 that is 3, then 3 << 6 | 4 = 0xC4, which
        // folds to 0xE4 and is written as C3 A4.
        char32_t c = b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (cb & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is passed on, so the bytes after it are read afresh and a letter
            // among them is still folded.
            out += char(b);
            ++i;
            continue;
        }
        appendUtf8(out, foldCodePoint(c));
        i += extra + 1;
    }
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (isAscii(a) && isAscii(b)) {
        // ASCII folds byte for byte, so different lengths settle it.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (foldCodePoint(static_cast<unsigned char>(a[i])) != foldCodePoint(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    }
    return foldCase(a) == foldCase(b);
}

} // namespace files
