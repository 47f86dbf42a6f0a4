// The bitmap file writer.
#include "platform/gfx/Bmp.h"

#include "platform/gfx/Image.h"

namespace gfx {
namespace {

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    // Low byte first whatever the host's byte order; b must already reach at + 1, as nothing here
    // grows it.
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// Rounds up to the next listed depth: 5 gives 8, zero or less gives 1, above 32 gives 32.
int roundedDepth(int bits)
{
    for (int b : {1, 4, 8, 16, 24, 32})
        if (b >= bits) return b;
    return 32;
}

} // namespace

int bmpColorTableEntries(int bitsPerPixel)
{
    const int b = roundedDepth(bitsPerPixel);
    return b < 24 ? 1 << b : 0;
}

std::vector<std::uint8_t> bmpFileBytes(const Image& image, int bitsPerPixel)
{
    if (image.isNull()) return {};
    int bits = roundedDepth(bitsPerPixel);
    // After this only 16 bits has a colour table, so offset is either 54 or 54 + 262144.
    if (bits < 16) bits = 24;
    const int entries = bmpColorTableEntries(bits);
    const std::uint32_t w = static_cast<std::uint32_t>(image.width());
    const std::uint32_t h = static_cast<std::uint32_t>(image.height());
    // Rows are padded to whole 32-bit units: 3 pixels at 24 bits are 72 bits, rounded up to 96, so
    // 12 bytes.
    const std::uint32_t stride = ((w * bits + 31) & ~31u) / 8;
    const std::uint32_t imageSize = stride * h;
    const std::uint32_t offset = 14 + 40 + 4u * entries;
    // The zero fill supplies the colour table, row padding and every header field not set below.
    std::vector<std::uint8_t> b(offset + imageSize, 0);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, offset + imageSize);
    put32(b, 10, offset);
    put32(b, 14, 40);
    put32(b, 18, w);
    put32(b, 22, h);
    put16(b, 26, 1);
    put16(b, 28, bits);
    put32(b, 30, 0);
    put32(b, 34, imageSize);
    put32(b, 46, entries);
    for (std::uint32_t y = 0; y < h; ++y) {
        // Image row 0 goes last, since a positive height means bottom-up rows.
        std::size_t at = offset + std::size_t(h - 1 - y) * stride;
        for (std::uint32_t x = 0; x < w; ++x) {
            const Color c = image.pixel(int(x), int(y));
            const int r = redOf(c), g = greenOf(c), bl = blueOf(c);
            if (bits == 16) {
                put16(b, at, ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3));
                at += 2;
            } else {
                b[at] = bl;
                b[at + 1] = g;
                b[at + 2] = r;
                // At 32 bits this skips the fourth byte, which stays 0.
                at += bits / 8;
            }
        }
    }
    return b;
}

} // namespace gfx
