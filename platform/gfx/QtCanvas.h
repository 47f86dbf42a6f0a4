// The Qt side of the canvas, for sources in platform/ only (the windowing
// backend and the printing layer): a Canvas on a QPainter, and the bridges
// between our values and Qt's. System code never includes this header.
#pragma once

#include "platform/gfx/Canvas.h"

#include <memory>

class QColor;
class QImage;
class QPainter;

namespace gfx {

class Image;

// A canvas drawing through painter, which the caller keeps active while the
// canvas lives. caps describes the device (resolution, size, kind); the
// painter's own transform at creation is kept beneath the canvas's mapping.
std::unique_ptr<Canvas> createQtCanvas(QPainter& painter, const DeviceCaps& caps);
// Tells a canvas made by createQtCanvas that its device changed (a printer
// page of another orientation) and takes the painter's present transform as
// the new base; the drawing state stays. Other canvases are left alone.
void updateQtCanvas(Canvas& canvas, const DeviceCaps& caps);

QColor toQColor(Color c);
Color fromQColor(const QColor& c);

// The pixels of an image as a QImage (format ARGB32 or RGB32).
QImage& qImage(Image& image);
const QImage& qImage(const Image& image);

// Makes sure a QGuiApplication exists for font and painting services: when
// the program has none yet, one is made for the rest of the process (on the
// offscreen platform when there is no display). Programs with windows make
// their own QApplication in main() before any painting.
void ensureGuiApplication();

// Qt's application object switches the whole C locale to the environment's
// (setlocale(LC_ALL, "")); this sets the numbers back to "C" so that no
// printf or strtod anywhere in the process writes or stops at a ",".
// Called right after every application object is made.
void keepCLocaleNumbers();

// Makes the fonts of the fonts-wine folder ("MS Sans Serif", "Tahoma" ...)
// known to Qt, once per process, so that widgets and canvases draw the
// names the windows ask for in those fonts and not in a wider fallback.
// The widget backend calls it when it makes its application.
void registerExtraFonts();

} // namespace gfx
