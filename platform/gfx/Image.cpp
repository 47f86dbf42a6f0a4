// Raster pictures in memory, held as a QImage.
#include "platform/gfx/Image.h"

#include "platform/base/Error.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/gfx/Qt_p.h"

#include <QFileInfo>
#include <QPainter>

namespace gfx {

// Keeps the pixels in a heap-held Impl around one QImage and leaves decoding, encoding and pixel
// access to Qt. impl_ is never left null, not even in a moved-from object, so the methods
// dereference it without a check. A picture without pixels is a null QImage inside a live Impl.
// load and fromBytes bring what they decode to a 32-bit format before returning it.
Image::Image() : impl_(std::make_unique<Impl>()) {}

Image::Image(int width, int height, Color fill) : impl_(std::make_unique<Impl>())
{
    if (width < 1 || height < 1)
        return;
    impl_->image = QImage(width, height, QImage::Format_RGB32);
    impl_->image.fill(toQColor(fill));
}

Image::Image(const Image& other) : impl_(std::make_unique<Impl>(*other.impl_)) {}
// The source gets a fresh Impl, because with a null impl_ even isNull() on it would crash.
Image::Image(Image&& other) noexcept : impl_(std::move(other.impl_)) { other.impl_ = std::make_unique<Impl>(); }
Image& Image::operator=(const Image& other)
{
    if (this != &other)
        *impl_ = *other.impl_;
    return *this;
}
Image& Image::operator=(Image&& other) noexcept
{
    // Swapping leaves the other object holding this one's old picture, so both keep a live Impl.
    if (this != &other)
        std::swap(impl_, other.impl_);
    return *this;
}
Image::~Image() = default;

Image Image::load(const std::string& path)
{
    const QString file = QString::fromStdString(path);
    if (!QFileInfo::exists(file))
        base::raiseError(53, "LoadPicture " + path);
    Image img;
    if (!img.impl_->image.load(file))
        base::raiseError(481, "LoadPicture " + path);
    // On an indexed picture QImage::setPixel takes a palette index, not a colour, so such pictures
    // become 32-bit here.
    img.impl_->image = img.impl_->image.convertToFormat(
        img.impl_->image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return img;
}

Image Image::fromBytes(std::span<const std::uint8_t> bytes, const std::string& format)
{
    Image img;
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF ||
        !img.impl_->image.loadFromData(bytes.data(), static_cast<int>(bytes.size()),
                                       format.empty() ? nullptr : format.c_str()))
        base::raiseError(481, "LoadPicture (memory)");
    img.impl_->image = img.impl_->image.convertToFormat(
        img.impl_->image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    return img;
}

void Image::save(const std::string& path) const
{
    if (impl_->image.isNull() || !impl_->image.save(QString::fromStdString(path)))
        base::raiseError(75, "SavePicture " + path);
}

bool Image::isNull() const { return impl_->image.isNull(); }
int Image::width() const { return impl_->image.width(); }
int Image::height() const { return impl_->image.height(); }

Color Image::pixel(int x, int y) const
{
    if (!impl_->image.valid(x, y))
        return invalidColor;
    return fromQColor(QColor(impl_->image.pixel(x, y)));
}

void Image::setPixel(int x, int y, Color c)
{
    if (!impl_->image.valid(x, y))
        return;
    // rgb() carries full alpha, so a pixel written into an ARGB32 picture becomes opaque.
    impl_->image.setPixel(x, y, toQColor(c).rgb());
}

} // namespace gfx
