// Little-endian fields of the chart's exchange buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plantrel::detail {

// Writes the lowest byte first: 0x1234 in two bytes becomes 34 12. The buffer must already reach
// to at + bytes, as nothing here enlarges it, and bytes may be 4 at most.
inline void putLe(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

inline std::uint32_t getLe(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint32_t(b[at + i]) << (8 * i);
    return v;
}

inline std::int16_t getI16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    // Narrowing to 16 bits first brings the sign back: FF FF is read as 65535 and becomes -1.
    return std::int16_t(std::uint16_t(getLe(b, at, 2)));
}

inline std::int32_t getI32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::int32_t(getLe(b, at, 4));
}

inline bool hasVersion(const std::vector<std::uint8_t>& b)
{
    // The size is tested first, so a buffer shorter than four bytes gives false and is not read.
    return b.size() >= 4 && b[0] == 'V' && b[1] == '0' && b[2] == '0' && b[3] == '1';
}

inline void putVersion(std::vector<std::uint8_t>& b)
{
    b[0] = 'V';
    b[1] = '0';
    b[2] = '0';
    b[3] = '1';
}

} // namespace plantrel::detail
