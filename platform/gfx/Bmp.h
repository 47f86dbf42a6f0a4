// Windows bitmap files (.bmp) written by our own code, so that every header
// field is the one the classic writer puts there.
//
// Layout (little-endian):
//   file header, 14 bytes: 0 "BM" | 2 file size (32) | 6 reserved 0, 0 (16 each)
//     | 10 offset of the bits = 14 + 40 + 4 x entries (32)
//   BITMAPINFOHEADER, 40 bytes: 0 size 40 | 4 width | 8 height (bottom-up)
//     | 12 planes 1 (16) | 14 bits per pixel (16) | 16 compression BI_RGB 0
//     | 20 image size = ((width x bits + 31) & ~31) / 8 x height
//     | 24, 28 resolution 0 | 32 colours used = entries | 36 important 0
//   colour table: entries x 4 bytes (blue, green, red, 0)
//   bits: rows from the bottom, each padded to 4 bytes.
// entries is 2^bits below 24 bits per pixel (65536 at 16) and 0 at 24 and 32.
#pragma once

#include <cstdint>
#include <vector>

namespace gfx {

class Image;

// The colour-table entries of a bitmap of bitsPerPixel (rounded up to 1,
// 4, 8, 16, 24 or 32).
int bmpColorTableEntries(int bitsPerPixel);
// The whole file of image at bitsPerPixel: 32 and 24 store the pixels as
// they are; 16 stores 5-5-5 pixels behind a zero-filled table of 65536
// entries (the classic writer's room for a table it never fills). Other
// depths are written as 24. A null image gives an empty vector.
std::vector<std::uint8_t> bmpFileBytes(const Image& image, int bitsPerPixel = 32);

} // namespace gfx
