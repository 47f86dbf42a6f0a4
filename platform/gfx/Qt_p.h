// Qt helpers shared by the sources of platform/gfx only.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <QImage>
#include <QString>
#include <QPainterPath>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gfx {

struct Image::Impl {
    QImage image;
};

// The area of a region as a painter path in device pixels.
QPainterPath regionToPath(const Region& region);
// A region of the path's subpath polygons, rounded to whole pixels.
Region pathToRegionValue(const QPainterPath& path, FillMode fill);

// One line (or the piece of a line between tabs) that DrawText laid out: the
// top-left corner of its cell in device pixels and the text as shown.
struct TextRun {
    double x = 0;
    double y = 0;
    std::string text;
};

// A canvas for a device it does not paint on (the reference device of a
// recording): mapping, clip, paths, text measures and layout follow caps;
// each drawText appends its lines to runs instead of painting them. runs
// must outlive the canvas.
std::unique_ptr<Canvas> createMeasuringCanvas(const DeviceCaps& caps, std::vector<TextRun>& runs);

// The advance of each UTF-16 unit of text in the canvas's font, in logical
// units, rounded so that their sum is the text's width (for the spacing
// array of metafile text). canvas must be one of this folder's Qt canvases.
std::vector<int> characterAdvances(const Canvas& canvas, const QString& text);
// The same, and the text's line height in logical units: the extent of the
// text is then the advances' sum by that height, as textExtent gives it.
std::vector<int> characterAdvances(const Canvas& canvas, const QString& text, int& lineHeight);

// Whether canvases draw plain text lines as the glyph runs
// Qt's drawText would make of them, kept per font instead of shaped for each
// line (on by default; tests turn it off to compare with drawText).
void setGlyphRuns(bool on);
// How many lines were drawn as such glyph runs in this process so far.
int glyphRunsDrawn();

// Whether canvas is one of this folder's canvases that paints pixels (not
// a recording or a measuring canvas, which keep what is drawn anywhere).
bool paintsPixels(const Canvas& canvas);
// The device pixels of the explicit clip of one of this folder's canvases;
// none without a clip or for another kind of canvas.
std::optional<Rect> clipBounds(const Canvas& canvas);

// The area of a region as one rectangle when its parts show it without
// evaluating their outlines (each part one axis-aligned rectangle, combined
// so that the area stays a rectangle); an empty Rect{} for an empty area,
// nullopt when the area may be no rectangle. Clip records of printed plans
// are rectangles: this spares them the general outline work.
std::optional<Rect> regionRect(const Region& region);

// The folder of the fonts-wine package, which fontconfig does not scan.
inline constexpr const char* wineFontFolder = "/usr/share/wine/fonts";

// A TrueType file (*.ttf in any case) of that folder and the family of its
// first face.
struct ExtraFontFile {
    std::string file;
    std::string family;
};
// Adds the faces of the folder's TrueType files, bitmap-only ones included,
// to the application fonts of the process's fontconfig configuration, as
// fontconfig's cache of the folder holds them (what Qt's own reading of
// each file gives), files by name ignoring case. Qt's font database lists
// them with the system's fonts when it fills itself. Returns the files.
std::vector<ExtraFontFile> addExtraFontFaces();
// Empties the application fonts of that configuration.
void clearApplicationFonts();


} // namespace gfx
