// A canvas for the report tests: it records every call on the recording
// canvas of the device it is made for, and keeps the texts and lines it was
// asked to paint, with their logical positions and the font in use, so a
// test can check where each piece of the report landed.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Metafile.h"

#include <string>
#include <vector>

namespace diagnostics::testing {

// The screen of the report tests: 96 dpi, 1280 x 1024 pixels.
inline gfx::DeviceCaps screenCaps()
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Screen;
    caps.dpiX = caps.dpiY = 96;
    // Logical and physical size are equal, so the device has no unprintable margin.
    caps.width = caps.physicalWidth = 1280;
    caps.height = caps.physicalHeight = 1024;
    return caps;
}

// A landscape A4 page's printable area at dpi.
inline gfx::DeviceCaps printerCaps(int dpi)
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Printer;
    caps.dpiX = caps.dpiY = dpi;
    // 2970 and 2100 are tenths of a millimetre and 254 of them make an inch. Multiplying first
    // keeps the precision, and the division then cuts off: at 600 dpi the page is 7015 x 4960
    // pixels.
    caps.width = caps.physicalWidth = 2970 * dpi / 254;
    caps.height = caps.physicalHeight = 2100 * dpi / 254;
    return caps;
}

// One entry per painting call. SpyCanvas fills it by position in braces, so the order of the
// fields must match the lists in textOut and drawText.
struct PaintedText {
    // The position as the caller passed it. For drawText it is the top left corner of the
    // rectangle, so centred or right-aligned text starts elsewhere.
    int x = 0, y = 0;
    std::string text;
    // The font at the moment of the call; selecting another one later does not change the entry.
    gfx::Font font;
    gfx::Rect rect;        // drawText: the rectangle; textOut: empty
    unsigned format = 0;   // drawText's flags
    bool drawn = false;    // true for drawText, false for textOut
};

// One lineTo call, in logical coordinates. The start is the current position before the call,
// which the caller set by an earlier moveTo or drawing call.
struct PaintedLine {
    gfx::Point from, to;
};

// Keeps no drawing state of its own: fonts, mapping, clipping and the current position live in
// inner_, and the spy reads them from there when it makes an entry. Only textOut, drawText and
// lineTo add to the lists. Other drawing calls, such as polyline, rectangle or fillRect, are
// passed on without an entry, so a test cannot find a border drawn with them in lines.
class SpyCanvas final : public gfx::Canvas {
public:
    // Both members get the same capabilities, so the recording measures for the device that
    // deviceCaps reports.
    explicit SpyCanvas(const gfx::DeviceCaps& caps) : caps_(caps), inner_(caps) {}

    // Entries stay in painting order and nothing here clears them, so a canvas used for two
    // reports holds the texts of both.
    std::vector<PaintedText> texts;
    std::vector<PaintedLine> lines;

    // The first text equal to t (nullptr when none).
    const PaintedText* find(const std::string& t) const
    {
        // The comparison is exact, and of several equal texts the one painted first wins. The
        // pointer leads into the vector, so the next recorded text may make it invalid.
        for (const PaintedText& p : texts)
            if (p.text == t)
                return &p;
        return nullptr;
    }

    void textOut(int x, int y, std::string_view text) override
    {
        // The view is copied into a string because the caller's characters need not outlive the
        // call.
        texts.push_back({x, y, std::string(text), inner_.font(), {}, 0, false});
        inner_.textOut(x, y, text);
    }
    int drawText(std::string_view text, gfx::Rect& r, unsigned format) override
    {
        // A CalcRect call only measures and paints nothing. A report that measures a text and then
        // paints it therefore leaves one entry, not two. The rectangle is stored before the call
        // below, which may change it.
        if (!(format & gfx::dt::CalcRect))
            texts.push_back({r.left, r.top, std::string(text), inner_.font(), r, format, true});
        // The caller's own rectangle is passed on, so a measured size gets back to the caller.
        return inner_.drawText(text, r, format);
    }
    void lineTo(int x, int y) override
    {
        // The start must be read before the line is drawn, because drawing moves the current
        // position to the end. After moveTo(10, 20), lineTo(110, 20) and lineTo(110, 70), the
        // second entry runs from (110, 20) to (110, 70).
        lines.push_back({inner_.currentPosition(), {x, y}});
        inner_.lineTo(x, y);
    }

    // The device it stands for (the recording itself reports a metafile).
    gfx::DeviceCaps deviceCaps() const override { return caps_; }
    int saveDC() override { return inner_.saveDC(); }
    // Restoring brings back the state of the recording only; texts and lines recorded since the
    // save stay in the lists.
    bool restoreDC(int level) override { return inner_.restoreDC(level); }
    gfx::Pen selectPen(const gfx::Pen& pen) override { return inner_.selectPen(pen); }
    gfx::Brush selectBrush(const gfx::Brush& brush) override { return inner_.selectBrush(brush); }
    // The selection has to reach inner_, since textOut and drawText take the font of their entries
    // from there.
    gfx::Font selectFont(const gfx::Font& font) override { return inner_.selectFont(font); }
    gfx::Pen pen() const override { return inner_.pen(); }
    gfx::Brush brush() const override { return inner_.brush(); }
    gfx::Font font() const override { return inner_.font(); }
    gfx::Color setTextColor(gfx::Color c) override { return inner_.setTextColor(c); }
    gfx::Color textColor() const override { return inner_.textColor(); }
    gfx::Color setBkColor(gfx::Color c) override { return inner_.setBkColor(c); }
    gfx::Color bkColor() const override { return inner_.bkColor(); }
    gfx::BkMode setBkMode(gfx::BkMode m) override { return inner_.setBkMode(m); }
    gfx::BkMode bkMode() const override { return inner_.bkMode(); }
    unsigned setTextAlign(unsigned flags) override { return inner_.setTextAlign(flags); }
    unsigned textAlign() const override { return inner_.textAlign(); }
    gfx::Rop2 setRop2(gfx::Rop2 rop) override { return inner_.setRop2(rop); }
    gfx::Rop2 rop2() const override { return inner_.rop2(); }
    gfx::FillMode setPolyFillMode(gfx::FillMode m) override { return inner_.setPolyFillMode(m); }
    gfx::FillMode polyFillMode() const override { return inner_.polyFillMode(); }
    gfx::ArcDirection setArcDirection(gfx::ArcDirection d) override { return inner_.setArcDirection(d); }
    gfx::ArcDirection arcDirection() const override { return inner_.arcDirection(); }
    gfx::Point setBrushOrigin(gfx::Point deviceOrigin) override { return inner_.setBrushOrigin(deviceOrigin); }
    // Entries keep the logical units in force when they were made. Positions taken under different
    // mappings, origins or extents cannot be compared directly.
    gfx::MapMode setMapMode(gfx::MapMode mode) override { return inner_.setMapMode(mode); }
    gfx::MapMode mapMode() const override { return inner_.mapMode(); }
    gfx::Point setWindowOrg(gfx::Point p) override { return inner_.setWindowOrg(p); }
    gfx::Point windowOrg() const override { return inner_.windowOrg(); }
    gfx::Point setViewportOrg(gfx::Point p) override { return inner_.setViewportOrg(p); }
    gfx::Point viewportOrg() const override { return inner_.viewportOrg(); }
    gfx::Point offsetViewportOrg(int dx, int dy) override { return inner_.offsetViewportOrg(dx, dy); }
    gfx::Point offsetWindowOrg(int dx, int dy) override { return inner_.offsetWindowOrg(dx, dy); }
    gfx::Size setWindowExt(gfx::Size s) override { return inner_.setWindowExt(s); }
    gfx::Size windowExt() const override { return inner_.windowExt(); }
    gfx::Size setViewportExt(gfx::Size s) override { return inner_.setViewportExt(s); }
    gfx::Size viewportExt() const override { return inner_.viewportExt(); }
    gfx::Transform setWorldTransform(const gfx::Transform& t) override { return inner_.setWorldTransform(t); }
    gfx::Transform worldTransform() const override { return inner_.worldTransform(); }
    gfx::Point lpToDp(gfx::Point p) const override { return inner_.lpToDp(p); }
    gfx::Point dpToLp(gfx::Point p) const override { return inner_.dpToLp(p); }
    // Sets the point from which the next lineTo entry starts, although the move itself is not
    // listed.
    gfx::Point moveTo(int x, int y) override { return inner_.moveTo(x, y); }
    gfx::Point currentPosition() const override { return inner_.currentPosition(); }
    void polyline(std::span<const gfx::Point> points) override { inner_.polyline(points); }
    void polylineTo(std::span<const gfx::Point> points) override { inner_.polylineTo(points); }
    void polygon(std::span<const gfx::Point> points) override { inner_.polygon(points); }
    void polyBezier(std::span<const gfx::Point> points) override { inner_.polyBezier(points); }
    void polyBezierTo(std::span<const gfx::Point> points) override { inner_.polyBezierTo(points); }
    void rectangle(int left, int top, int right, int bottom) override { inner_.rectangle(left, top, right, bottom); }
    void ellipse(int left, int top, int right, int bottom) override { inner_.ellipse(left, top, right, bottom); }
    void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) override { inner_.roundRect(left, top, right, bottom, cornerWidth, cornerHeight); }
    void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override { inner_.arc(left, top, right, bottom, xStart, yStart, xEnd, yEnd); }
    void chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override { inner_.chord(left, top, right, bottom, xStart, yStart, xEnd, yEnd); }
    void pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override { inner_.pie(left, top, right, bottom, xStart, yStart, xEnd, yEnd); }
    void fillRect(const gfx::Rect& r, const gfx::Brush& brush) override { inner_.fillRect(r, brush); }
    void frameRect(const gfx::Rect& r, const gfx::Brush& brush) override { inner_.frameRect(r, brush); }
    void invertRect(const gfx::Rect& r) override { inner_.invertRect(r); }
    void drawFocusRect(const gfx::Rect& r) override { inner_.drawFocusRect(r); }
    void drawEdge(const gfx::Rect& r, unsigned edgeFlags, unsigned borderFlags) override { inner_.drawEdge(r, edgeFlags, borderFlags); }
    void patBlt(int x, int y, int width, int height, gfx::PatRop rop) override { inner_.patBlt(x, y, width, height, rop); }
    void setPixel(int x, int y, gfx::Color c) override { inner_.setPixel(x, y, c); }
    gfx::Color pixel(int x, int y) const override { return inner_.pixel(x, y); }
    // Measured with the font selected in inner_, the same one that a following text entry records.
    gfx::Size textExtent(std::string_view text) const override { return inner_.textExtent(text); }
    gfx::TextMetrics textMetrics() const override { return inner_.textMetrics(); }
    // The lists take no notice of paths: a lineTo inside one is listed at once, even if the path
    // is later dropped or used for clipping.
    void beginPath() override { inner_.beginPath(); }
    void endPath() override { inner_.endPath(); }
    void abortPath() override { inner_.abortPath(); }
    void closeFigure() override { inner_.closeFigure(); }
    void strokePath() override { inner_.strokePath(); }
    void fillPath() override { inner_.fillPath(); }
    void strokeAndFillPath() override { inner_.strokeAndFillPath(); }
    gfx::Region pathToRegion() override { return inner_.pathToRegion(); }
    void selectClipPath(gfx::RegionOp op) override { inner_.selectClipPath(op); }
    void selectClipRegion(const gfx::Region* region, gfx::RegionOp op) override { inner_.selectClipRegion(region, op); }
    // Clipping does not filter the lists either; a text outside the clip area is recorded like a
    // visible one.
    void intersectClipRect(int left, int top, int right, int bottom) override { inner_.intersectClipRect(left, top, right, bottom); }
    void excludeClipRect(int left, int top, int right, int bottom) override { inner_.excludeClipRect(left, top, right, bottom); }
    gfx::Rect clipBox() const override { return inner_.clipBox(); }
    void drawImage(const gfx::Rect& dest, const gfx::Image& image, const gfx::Rect& src) override { inner_.drawImage(dest, image, src); }

private:
    // Kept apart from the recording so that code asking for the resolution or page size lays
    // itself out for the screen or printer under test.
    gfx::DeviceCaps caps_;
    gfx::RecordingCanvas inner_;
};

} // namespace diagnostics::testing
