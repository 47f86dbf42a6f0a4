// A picture file for the tests: a 4 x 2 PNG of red pixels, laid out by hand
// (signature, IHDR, IDAT, IEND with their checksums).
#pragma once

#include <string>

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

} // namespace wordproc::testing
