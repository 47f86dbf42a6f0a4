// Enhanced metafiles (EMF): a recording canvas that turns every Canvas call
// into EMF records, the in-memory metafile it closes into, and a reader that
// answers header queries and plays the records into any Canvas.
//
// What stays true:
// - A Metafile holds bytes that passed the structural check of fromBytes:
//   a header record of type 1 with the signature " EMF" at offset 40, record
//   sizes that are multiples of 4 and stay inside the file, and an end
//   record. Bytes come from other machines (logos, plan graphics), so every
//   count, offset, object index and bitmap size inside a record is checked
//   again while playing; damage is error 481 naming the record, never a
//   crash or an allocation beyond the file's own size.
// - Playback leaves the target's state (objects, attributes, mapping, world
//   transform, clip, current position) as it found it, and a clip that the
//   metafile selects only narrows the target's clip, never widens it.
// - The frame of a recording is the frame of what was drawn: the header's
//   bounds are the inclusive device pixels of the reference device that the
//   output touches, (0, 0, -1, -1) when nothing was drawn; the frame is the
//   same area in 0.01 mm, its right and bottom edges at bounds + 1.
//
// Header layout (ENHMETAHEADER, little-endian, 108 bytes as written here):
//   0 type = 1 | 4 size | 8 bounds l, t, r, b (pixels, inclusive)
//   24 frame l, t, r, b (0.01 mm) | 40 signature " EMF" (0x464D4520)
//   44 version 0x10000 | 48 bytes of the file | 52 records | 56 handles (16 bit)
//   58 reserved | 60 description length | 64 description offset | 68 palette entries
//   72 device size (pixels) | 80 device size (mm) | 88 pixel format size, offset
//   96 OpenGL flag | 100 device size (micrometres)
#pragma once

#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {

// The fields of a metafile header.
struct EmfHeader {
    Rect bounds{0, 0, -1, -1}; // reference-device pixels, right and bottom inclusive
    Rect frame{0, 0, -1, -1};  // 0.01 mm, right and bottom inclusive
    std::uint32_t bytes = 0;
    std::uint32_t records = 0;
    std::uint16_t handles = 0;
    Size devicePixels;         // the reference device's surface
    Size deviceMillimeters;
    Size deviceMicrometers;    // 0 x 0 when the header is shorter than 108 bytes
    // Whether nothing was drawn (right < left or bottom < top).
    bool boundsEmpty() const { return bounds.right < bounds.left || bounds.bottom < bounds.top; }
};

// The picture's size in pixels as the metafile control reports it: bounds
// right - left and bottom - top (without adding 1). An axis whose bounds are
// empty (right - left = -1, bottom - top = -1) falls back to the frame: its
// right (bottom) edge less the bounds' left (top), in whole millimetres,
// times the screen's whole pixels per millimetre (its width in pixels over
// its width in millimetres, integer division).
Size measuredPixelSize(const EmfHeader& header, const DeviceCaps& screen);

class Metafile {
public:
    // A null metafile: no bytes, header() all defaults, play() draws nothing.
    Metafile();
    ~Metafile();
    Metafile(const Metafile&);
    Metafile(Metafile&&) noexcept;
    Metafile& operator=(const Metafile&);
    Metafile& operator=(Metafile&&) noexcept;

    // The bytes of an enhanced metafile; not one (bad header, a record size
    // outside the file, no end record): error 481 naming the damage.
    static Metafile fromBytes(std::vector<std::uint8_t> bytes);
    // Reads a file. Missing: error 53; not to be opened: 75; not a regular
    // file or a read failure: 57; above 1 GiB: 7; not a metafile: 481.
    static Metafile load(const std::string& path);
    // Writes the bytes to a temporary file beside path and renames it over
    // path, so that a failed save leaves the old file; failure: error 75
    // (a null metafile: error 5).
    void save(const std::string& path) const;

    bool isNull() const;
    const std::vector<std::uint8_t>& bytes() const;
    const EmfHeader& header() const;

    // Plays the records into target: the frame is fitted onto dest, given in
    // the target's logical units (swapped corners mirror). The target's state
    // is as before afterwards. A record damaged inside (a count or an object
    // index beyond what the record or table holds): what came before stays
    // drawn, the target's state is restored and error 481 names the record.
    // EMF+ comments are skipped and their EMF fallback is drawn.
    void play(Canvas& target, const Rect& dest) const;
    // Whether play skips drawing records that lie wholly outside the
    // target's clip (on by default; tests compare with it off).
    static void setSkipHidden(bool on);


private:
    struct Data;
    std::shared_ptr<const Data> data_;
};

// A canvas that records. Texts are measured on the reference device (the
// screen: forms::screenDeviceCaps()), whose resolution the mapping modes
// and the header use; deviceCaps() reports it as kind Metafile. Nothing is
// painted, so pixel() gives invalidColor and drawFocusRect records nothing
// (a focus rectangle is screen feedback, not output).
class RecordingCanvas final : public Canvas {
public:
    explicit RecordingCanvas(const DeviceCaps& reference);
    ~RecordingCanvas() override;
    RecordingCanvas(const RecordingCanvas&) = delete;
    RecordingCanvas& operator=(const RecordingCanvas&) = delete;

    // Ends the recording with the end record and the header's bounds, frame
    // and counts. Afterwards the canvas records nothing more (drawing calls
    // are ignored, queries still answer) and a second close gives a null
    // metafile.
    Metafile close();
    bool isClosed() const;

    DeviceCaps deviceCaps() const override;
    int saveDC() override;
    bool restoreDC(int level) override;
    Pen selectPen(const Pen& pen) override;
    Brush selectBrush(const Brush& brush) override;
    Font selectFont(const Font& font) override;
    Pen pen() const override;
    Brush brush() const override;
    Font font() const override;
    Color setTextColor(Color c) override;
    Color textColor() const override;
    Color setBkColor(Color c) override;
    Color bkColor() const override;
    BkMode setBkMode(BkMode m) override;
    BkMode bkMode() const override;
    unsigned setTextAlign(unsigned flags) override;
    unsigned textAlign() const override;
    Rop2 setRop2(Rop2 rop) override;
    Rop2 rop2() const override;
    FillMode setPolyFillMode(FillMode m) override;
    FillMode polyFillMode() const override;
    ArcDirection setArcDirection(ArcDirection d) override;
    ArcDirection arcDirection() const override;
    Point setBrushOrigin(Point deviceOrigin) override;
    MapMode setMapMode(MapMode mode) override;
    MapMode mapMode() const override;
    Point setWindowOrg(Point p) override;
    Point windowOrg() const override;
    Point setViewportOrg(Point p) override;
    Point viewportOrg() const override;
    Point offsetViewportOrg(int dx, int dy) override;
    Point offsetWindowOrg(int dx, int dy) override;
    Size setWindowExt(Size s) override;
    Size windowExt() const override;
    Size setViewportExt(Size s) override;
    Size viewportExt() const override;
    Transform setWorldTransform(const Transform& t) override;
    Transform worldTransform() const override;
    Point lpToDp(Point p) const override;
    Point dpToLp(Point p) const override;
    using Canvas::dpToLp;
    using Canvas::lpToDp;
    Point moveTo(int x, int y) override;
    Point currentPosition() const override;
    void lineTo(int x, int y) override;
    void polyline(std::span<const Point> points) override;
    void polylineTo(std::span<const Point> points) override;
    void polygon(std::span<const Point> points) override;
    void polyBezier(std::span<const Point> points) override;
    void polyBezierTo(std::span<const Point> points) override;
    void rectangle(int left, int top, int right, int bottom) override;
    void ellipse(int left, int top, int right, int bottom) override;
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override;
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
    void fillRect(const Rect& r, const Brush& brush) override;
    void frameRect(const Rect& r, const Brush& brush) override;
    void invertRect(const Rect& r) override;
    void drawFocusRect(const Rect& r) override;
    void drawEdge(const Rect& r, unsigned edgeFlags, unsigned borderFlags) override;
    void patBlt(int x, int y, int width, int height, PatRop rop) override;
    void setPixel(int x, int y, Color c) override;
    Color pixel(int x, int y) const override;
    void textOut(int x, int y, std::string_view text) override;
    Size textExtent(std::string_view text) const override;
    TextMetrics textMetrics() const override;
    int drawText(std::string_view text, Rect& r, unsigned format) override;
    void beginPath() override;
    void endPath() override;
    void abortPath() override;
    void closeFigure() override;
    void strokePath() override;
    void fillPath() override;
    void strokeAndFillPath() override;
    Region pathToRegion() override;
    void selectClipPath(RegionOp op) override;
    std::vector<Point> pathPoints() const override;
    void selectClipRegion(const Region* region, RegionOp op = RegionOp::Copy) override;
    void intersectClipRect(int left, int top, int right, int bottom) override;
    void excludeClipRect(int left, int top, int right, int bottom) override;
    Rect clipBox() const override;
    void drawImage(const Rect& dest, const Image& image, const Rect& src) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The rectangles (right and bottom excluded) that make up a region's area,
// in rows from the top: the form in which metafiles store clip regions.
std::vector<Rect> regionRects(const Region& region);

} // namespace gfx
