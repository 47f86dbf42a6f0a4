// Byte, RK and text helpers of the BIFF8 reader and writer.
#include "platform/xls/Biff_p.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace xls::biff {

// Converts between the raw bytes of spreadsheet records and C++ values: little-endian doubles,
// packed 32-bit RK numbers, and text in UTF-8, UTF-16 and Latin-1. The functions keep no shared
// state, and the append and put helpers add to the caller's buffer without clearing it. The RK
// encoder runs a candidate back through the decoder before accepting it, and both UTF-8 writers go
// through one code point encoder. Pointer arguments carry no bounds check, so reading a double
// needs eight readable bytes.
double f64(const std::uint8_t* p) {
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
    return std::bit_cast<double>(bits);
}

void putF64(std::vector<std::uint8_t>& out, double v) {
    std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

// Bit 1 marks a signed 30-bit integer, otherwise the upper 30 bits are the top of a double; bit 0
// divides by 100. For example, 49383 is 12345 * 4 + 3 and gives 123.45.
double rkToDouble(std::uint32_t rk) {
    double v;
    if (rk & 2) {
        v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        v = std::bit_cast<double>(bits);
    }
    return (rk & 1) ? v / 100.0 : v;
}

// Tries the exact forms before the hundredths form. On false, rk is left untouched and the caller
// needs another way to store the value.
bool doubleToRk(double value, std::uint32_t& rk) {
    // Infinity has its low 34 bits clear, so without this test it would pass the bit check below.
    if (!std::isfinite(value)) return false;
    // A whole number within 30 bits.
    if (value == std::floor(value) && value >= -536870912.0 && value <= 536870911.0) {
        // The shift is done on the unsigned value so that negatives wrap predictably: -1 becomes
        // 0xFFFFFFFE.
        rk = (static_cast<std::uint32_t>(static_cast<std::int32_t>(value)) << 2) | 2;
        return true;
    }
    // A double whose low 34 bits are zero.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // 32 of these bits are dropped and the other two must be free for the flags. 1.5 is stored as
    // 0x3FF80000, with both flags clear.
    if ((bits & 0x3FFFFFFFFull) == 0) {
        rk = static_cast<std::uint32_t>(bits >> 32);
        return true;
    }
    // Hundredths of a whole number, when dividing gives the value back.
    double scaled = value * 100.0;
    if (scaled == std::floor(scaled) && scaled >= -536870912.0 && scaled <= 536870911.0) {
        std::uint32_t cand = (static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) << 2) | 3;
        if (rkToDouble(cand) == value) {
            rk = cand;
            return true;
        }
    }
    return false;
}

std::u16string toUtf16(std::string_view s) {
    std::u16string out;
    // Enough for the whole result, since no input byte yields more than one unit.
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            bool ok = i + len <= s.size();
            // Keeps the payload bits of the lead byte: five, four or three for lengths 2, 3 and 4.
            char32_t v = c & (0x7F >> len);
            for (std::size_t k = 1; ok && k < len; ++k) {
                unsigned char cc = static_cast<unsigned char>(s[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                v = (v << 6) | (cc & 0x3F);
            }
            static const char32_t minOf[5] = {0, 0, 0x80, 0x800, 0x10000};
            // Overlong forms, surrogates and values past U+10FFFF are refused. A refused sequence
            // advances one byte only, so a cut-off E2 82 gives two U+FFFD.
            if (ok && v >= minOf[len] && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF)) {
                cp = v;
            } else {
                len = 1;
            }
        }
        i += len;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

namespace {
// Does not reject surrogates; callers replace them beforehand.
void putCodePoint(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

void appendUtf8(std::string& out, const char16_t* u, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = u[i];
        // Only a high half directly followed by a low half is joined; a lone half becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (u[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        putCodePoint(out, cp);
    }
}

// Each byte value is its own code point, so 0xE9 is written as C3 A9.
void appendLatin1(std::string& out, const std::uint8_t* bytes, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) putCodePoint(out, bytes[i]);
}

// Counts units without converting; the result equals the length of toUtf16 for well-formed input.
std::size_t utf16Length(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80) ++n;       // a lead byte starts a character
        if ((c & 0xF8) == 0xF0) ++n;       // four-byte forms take two units
    }
    return n;
}

// True for empty text as well.
bool fitsLatin1(const std::u16string& units) {
    for (char16_t u : units)
        if (u > 0xFF) return false;
    return true;
}

// Ids not listed give an empty view. The others point at string literals, so they stay valid for
// the whole run.
std::string_view builtinFormat(std::uint16_t id) {
    switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    // The backslash breaks up a trigraph; the resulting text is still two question marks on each
    // side of the slash.
    case 13: return "# ?\?/??";
    case 14: return "m/d/yy";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "m/d/yy h:mm";
    case 37: return "#,##0 ;(#,##0)";
    case 38: return "#,##0 ;[Red](#,##0)";
    case 39: return "#,##0.00;(#,##0.00)";
    case 40: return "#,##0.00;[Red](#,##0.00)";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return {};
    }
}

} // namespace xls::biff
