// Qt helpers shared by the sources of platform/gfx only.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <QImage>
#include <QPainterPath>

namespace gfx {

struct Image::Impl {
    QImage image;
};

// The area of a region as a painter path in device pixels.
QPainterPath regionToPath(const Region& region);
// A region of the path's subpath polygons, rounded to whole pixels.
Region pathToRegionValue(const QPainterPath& path, FillMode fill);

// The folder of the fonts-wine package, which fontconfig does not scan.
inline constexpr const char* wineFontFolder = "/usr/share/wine/fonts";


} // namespace gfx
