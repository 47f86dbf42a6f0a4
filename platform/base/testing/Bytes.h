// Test helper: little-endian integers read from and made into raw bytes, for
// checking file layouts byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace base::test {

inline int32_t i32(const std::string& b, std::size_t off)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(b.at(off + i));
    return static_cast<int32_t>(v);
}

inline int16_t i16(const std::string& b, std::size_t off)
{
    return static_cast<int16_t>(static_cast<uint8_t>(b.at(off)) | (static_cast<uint8_t>(b.at(off + 1)) << 8));
}

inline std::string le32(int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

inline std::string le16(int16_t v)
{
    std::string s(2, '\0');
    s[0] = static_cast<char>(static_cast<uint16_t>(v) & 0xFF);
    s[1] = static_cast<char>(static_cast<uint16_t>(v) >> 8);
    return s;
}

} // namespace base::test
