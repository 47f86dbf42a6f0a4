// A raster picture of 32-bit pixels in memory: loaded from or saved to BMP,
// PNG or JPEG files, read pixel by pixel, and painted on through a Canvas.
// Copies share their pixels until one of them is changed.
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace gfx {

class Image {
public:
    // A null image (no pixels).
    Image();
    // width x height pixels filled with fill; sizes below 1 give a null image.
    Image(int width, int height, Color fill = 0xFFFFFF);
    Image(const Image& other);
    Image(Image&& other) noexcept;
    Image& operator=(const Image& other);
    Image& operator=(Image&& other) noexcept;
    ~Image();

    // Reads a picture file. Missing file: error 53; not a readable picture: 481.
    static Image load(const std::string& path);
    // Decodes a picture held in memory (a bitmap file's bytes kept inside a
    // document); format names the expected kind ("BMP", "PNG" ...) or is
    // empty to guess it. Not a readable picture: error 481.
    static Image fromBytes(std::span<const std::uint8_t> bytes, const std::string& format = {});
    // Writes the picture in the format of the file's extension (.bmp, .png,
    // .jpg); failure: error 75.
    void save(const std::string& path) const;

    bool isNull() const;
    int width() const;
    int height() const;
    // The pixel's colour; invalidColor outside the picture.
    Color pixel(int x, int y) const;
    // Ignored outside the picture.
    void setPixel(int x, int y, Color c);

    struct Impl;
    // For the Qt layer of platform/ only.
    Impl& impl() { return *impl_; }
    const Impl& impl() const { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

// A canvas painting on the image's pixels at dpi dots per inch. The image
// must outlive the canvas; its pixels show each drawing at once.
std::unique_ptr<Canvas> createImageCanvas(Image& image, int dpi = 96);

} // namespace gfx
