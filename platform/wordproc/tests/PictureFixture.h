// Picture files for the tests: a 4 x 2 PNG of red pixels, laid out by hand
// (signature, IHDR, IDAT, IEND with their checksums), and a WMF of a red
// rectangle; reading RTF texts.
#pragma once

#include "platform/wordproc/Rtf.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace wordproc::testing {

inline const std::string kRedPngHex =
    "89504e470d0a1a0a0000000d4948445200000004000000020802000000f0caea34000000104944415478da63f8cfc000470cc81c006f"
    "aa07f968ddafa70000000049454e44ae426082";

inline std::string redPngBytes()
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < kRedPngHex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(kRedPngHex.substr(i, 2), nullptr, 16));
    return bytes;
}

// A placeable WMF of a red rectangle, 1000 x 500 units at 1440 a inch:
// the placeable header (key, handle, box, units per inch, reserved,
// checksum: the XOR of its first ten 16-bit words), the standard header
// (type 1, 9 words, version 0x300, size in words, 1 object, largest record,
// no parameters), then window origin and extent, a solid red brush
// selected, the rectangle and the end record. Little-endian.
inline std::string redWmf()
{
    std::string b;
    auto w16 = [&](unsigned v) {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>((v >> 8) & 0xFF);
    };
    auto w32 = [&](unsigned long v) {
        w16(static_cast<unsigned>(v & 0xFFFF));
        w16(static_cast<unsigned>(v >> 16));
    };
    const unsigned placeable[10] = {0xCDD7, 0x9AC6, 0, 0, 0, 1000, 500, 1440, 0, 0};
    unsigned sum = 0;
    for (unsigned v : placeable) {
        w16(v);
        sum ^= v;
    }
    w16(sum);
    w16(1), w16(9), w16(0x0300), w32(40), w16(1), w32(7), w16(0);
    w32(5), w16(0x020B), w16(0), w16(0);      // SETWINDOWORG y, x
    w32(5), w16(0x020C), w16(500), w16(1000); // SETWINDOWEXT y, x
    w32(7), w16(0x02FC), w16(0), w32(0x0000FF), w16(0); // CREATEBRUSHINDIRECT solid red
    w32(4), w16(0x012D), w16(0);              // SELECTOBJECT 0
    w32(7), w16(0x041B), w16(500), w16(1000), w16(0), w16(0); // RECTANGLE bottom, right, top, left
    w32(3), w16(0);                           // EOF
    return b;
}

inline std::string hexOf(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// An RTF text read into a document; a text the reader refuses fails the test.
inline Document readRtfText(std::string_view rtf)
{
    Document d;
    RtfError e;
    EXPECT_TRUE(readRtf(rtf, d, e)) << e.reason << " at " << e.offset;
    return d;
}

} // namespace wordproc::testing
