// Helpers of the metafile tests: the fixed reference screen, a walk over the
// records of a metafile's bytes, and little-endian field access.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace gfx::testing {

// The screen of the tests: 96 dpi, 1280 x 1024 pixels.
inline DeviceCaps referenceScreen()
{
    DeviceCaps caps;
    caps.kind = DeviceKind::Screen;
    caps.dpiX = caps.dpiY = 96;
    caps.width = caps.physicalWidth = 1280;
    caps.height = caps.physicalHeight = 1024;
    return caps;
}

inline std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline std::int32_t i32At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::int32_t>(u32At(b, at));
}
inline std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct RecordAt {
    std::uint32_t type;
    std::size_t offset;
    std::uint32_t size;
};

// Every record of an EMF in order (header first, end record last).
inline std::vector<RecordAt> records(const std::vector<std::uint8_t>& b)
{
    std::vector<RecordAt> out;
    std::size_t at = 0;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = u32At(b, at + 4);
        out.push_back(RecordAt{u32At(b, at), at, size});
        if (size < 8)
            break;
        at += size;
    }
    return out;
}

inline std::size_t countOf(const std::vector<RecordAt>& rs, std::uint32_t type)
{
    std::size_t n = 0;
    for (const RecordAt& r : rs)
        n += r.type == type ? 1 : 0;
    return n;
}

// The number of pixels in which two images of the same size differ.
inline int differing(const Image& a, const Image& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace gfx::testing
