// Property-set streams laid out by hand for the summary readers' fixtures:
// the header, one section, and narrow texts (VT_LPSTR) or file times
// (VT_FILETIME) under their ids.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace txtest {

using Bytes = std::vector<std::uint8_t>;


inline void add32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A value as the set stores it: type, padding, data padded to 4 bytes.
inline Bytes lpstr(const std::string& ansi)
{
    Bytes v;
    add32(v, 30);
    add32(v, static_cast<std::uint32_t>(ansi.size() + 1));
    v.insert(v.end(), ansi.begin(), ansi.end());
    v.push_back(0);
    while (v.size() % 4)
        v.push_back(0);
    return v;
}
// 100-ns ticks since 1601 (UTC).
inline Bytes filetime(std::uint64_t ticks)
{
    Bytes v;
    add32(v, 64);
    add32(v, static_cast<std::uint32_t>(ticks));
    add32(v, static_cast<std::uint32_t>(ticks >> 32));
    return v;
}

// A property-set stream of one section with the given values.
inline Bytes properties(const std::uint8_t (&fmtid)[16], const std::vector<std::pair<std::uint32_t, Bytes>>& values)
{
    Bytes b = {0xFE, 0xFF, 0, 0, 0x0A, 0x00, 0x02, 0x00};
    b.insert(b.end(), 16, 0);
    add32(b, 1);
    b.insert(b.end(), fmtid, fmtid + 16);
    add32(b, 48);
    Bytes data;
    std::vector<std::uint32_t> offsets;
    const std::uint32_t head = 8 + 8 * static_cast<std::uint32_t>(values.size());
    for (const auto& [id, v] : values) {
        offsets.push_back(head + static_cast<std::uint32_t>(data.size()));
        data.insert(data.end(), v.begin(), v.end());
    }
    add32(b, head + static_cast<std::uint32_t>(data.size()));
    add32(b, static_cast<std::uint32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        add32(b, values[i].first);
        add32(b, offsets[i]);
    }
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline const std::uint8_t kSummary[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                   0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
inline const std::uint8_t kDocSummary[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                      0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

} // namespace txtest
