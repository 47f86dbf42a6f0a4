// A picture file for the tests: a 4 x 2 PNG of red pixels, laid out by hand
// (signature, IHDR, IDAT, IEND with their checksums); reading RTF texts.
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

// An RTF text read into a document; a text the reader refuses fails the test.
inline Document readRtfText(std::string_view rtf)
{
    Document d;
    RtfError e;
    EXPECT_TRUE(readRtf(rtf, d, e)) << e.reason << " at " << e.offset;
    return d;
}

} // namespace wordproc::testing
