// The drawing objects of the drawing control: lines, rectangles, ellipses
// and rounded rectangles (CDrawShape), Bezier polygons (CDrawPolygon), text
// fields (CDrawTextField), pictures (CDrawImage), dimension lines
// (CDrawDimension) and quarter-ellipse arcs (CDrawArc).
//
// What stays true:
// - Coordinates are 32-bit logical units; the defining rectangle keeps the
//   direction in which it was drawn (x1, y1 is where drawing started) and is
//   normalised only where an operation says so.
// - Handles are numbered from 1; HitTest gives -1 for a miss, 0 for the
//   body and n for handle n.
// - Texts and face names are UTF-8 here and ANSI in the drawing buffer;
//   picture bytes are kept exactly as loaded and never converted.
// - Records of the drawing buffer (layout in DrawBuffer.cpp) are read only
//   between start and end: a record that claims more bytes than remain is
//   refused (ReadRecord gives -1) and its object dropped by the document.
#pragma once

#include "controls/skitzel/Geometry.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace skitzel {

// DrawObjectKind: the same numbers in objects, records and Add.
enum DrawObjectKind : std::int16_t {
    KindLine = 1,
    KindRectangle = 2,
    KindEllipse = 3,
    KindRoundRect = 4,
    KindPolygon = 5,
    KindTextField = 6,
    KindImage = 7,
    KindDimension = 8,
    KindArc = 9,
};

// TrackerMode.
enum TrackerMode : std::int32_t { TrackerNone = 0, TrackerSelected = 1, TrackerPrimary = 2, TrackerRotate = 3 };

// The defining rectangle as drawn (not normalised).
struct DrawRect {
    std::int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    gfx::Rect normalized() const;
    friend bool operator==(const DrawRect&, const DrawRect&) = default;
};

struct LogPen {
    std::int32_t style = 0;   // PS_SOLID
    std::int32_t widthX = 1;  // the pen width everywhere
    std::int32_t widthY = 1;
    std::uint32_t color = 0;  // COLORREF
    friend bool operator==(const LogPen&, const LogPen&) = default;
};

struct LogBrush {
    std::int32_t style = 1;          // BS_HOLLOW
    std::uint32_t color = 0xC0C0C0;
    std::int32_t hatch = 0;
    friend bool operator==(const LogBrush&, const LogBrush&) = default;
};

// LOGFONTA's fields; the face is UTF-8 here, at most 31 ANSI bytes stored.
struct LogFont {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charSet = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName = "Arial";
    friend bool operator==(const LogFont&, const LogFont&) = default;
};

// The canvas font of a logical font.
gfx::Font toCanvasFont(const LogFont& f);

// Reads a record's fields between start and end (end inclusive). Every
// read checks the bytes that remain; a failed read marks the reader failed
// and gives 0, so a damaged record is detected once at its end.
class RecordReader {
public:
    RecordReader(std::span<const std::uint8_t> data, std::int64_t index, std::int64_t end)
        : data_(data), pos_(index), end_(std::min<std::int64_t>(end, std::int64_t(data.size()) - 1)) {}
    std::int32_t i32();
    std::int16_t i16();
    std::uint8_t u8();
    double f64();
    // n bytes; fewer remaining: fails and gives none.
    std::vector<std::uint8_t> bytes(std::int64_t n);
    void skip(std::int64_t n);
    bool failed() const { return failed_; }
    std::int64_t position() const { return pos_; }

private:
    bool take(std::int64_t n);
    std::span<const std::uint8_t> data_;
    std::int64_t pos_;
    std::int64_t end_;
    bool failed_ = false;
};

// Writes little-endian values into a caller's buffer at a position.
class RecordWriter {
public:
    RecordWriter(std::span<std::uint8_t> buffer, std::size_t position) : buf_(buffer), pos_(position) {}
    void i32(std::int32_t v);
    void i16(std::int16_t v);
    void u8(std::uint8_t v);
    void f64(double v);
    void bytes(std::span<const std::uint8_t> b);
    void skip(std::size_t n) { pos_ += n; }
    std::size_t position() const { return pos_; }

private:
    std::span<std::uint8_t> buf_;
    std::size_t pos_;
};

class CDrawObject {
public:
    virtual ~CDrawObject() = default;

    // --- State
    void SetAngle(double a) { m_dAngle = a; OnAngleChanged(0); }
    double GetAngle() const { return m_dAngle; }
    std::string GetText() const { return m_strText; }
    virtual void SetText(const std::string& text) { m_strText = text; }
    void SetRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) { m_rect = {x1, y1, x2, y2}; }
    const DrawRect& GetRect() const { return m_rect; }
    std::int16_t GetKind() const { return m_nKind; }

    // Scales every coordinate (truncated toward zero), the font height
    // (limited to +-400000 first) by sy and the pen widths.
    virtual void Scale(double sx, double sy);
    // Everything the object paints: the normalised rectangle, widened by 3
    // across an axis of zero extent.
    virtual gfx::Rect GetBoundRect() const;
    virtual void MoveBy(std::int32_t dx, std::int32_t dy);
    // face (cut to 31 characters), size in points (through the screen's
    // logical pixels) or in units, colour, bold (weight 800, else 500).
    void SetFont(const std::string& face, std::int32_t size, std::uint32_t color, bool bold, bool underline,
                 bool italic, bool sizeInPoints);

    bool GetOutline() const { return m_bOutline; }
    bool GetFill() const { return m_bFill; }
    virtual void SetFill(bool fill) { m_bFill = fill; }
    void SetOutline(bool outline) { m_bOutline = outline; }
    std::uint32_t GetBrushColor() const { return m_logbrush.color; }
    std::uint32_t GetPenColor() const { return m_logpen.color; }
    void SetBrush(std::uint32_t color, std::int32_t style, std::int32_t hatch) { m_logbrush = {style, color, hatch}; }
    void SetPenColor(std::uint32_t color) { m_logpen.color = color; }
    void SetPen(std::uint32_t color, std::int32_t width, std::int32_t style);
    const LogPen& GetLogPen() const { return m_logpen; }
    void SetLogPen(const LogPen& p) { m_logpen = p; }
    const LogBrush& GetLogBrush() const { return m_logbrush; }
    void SetLogBrush(const LogBrush& b) { m_logbrush = b; }
    const LogFont& GetLogFont() const { return m_logfont; }
    void SetLogFont(const LogFont& f) { m_logfont = f; }
    std::uint32_t GetTextColor() const { return m_crText; }
    std::uint32_t SetTextColor(std::uint32_t c) { return std::exchange(m_crText, c); }
    // 2 stores centred, 3 right, anything else left; returns the stored
    // value before (0, 1, 2). GetTextAlign answers 1 left, 2 centred, 3 right.
    std::int16_t SetTextAlign(std::int32_t value);
    std::int32_t GetTextAlign() const { return m_nTextAlign + 1; }
    std::uint32_t GetLayer() const { return m_nLayer; }
    std::uint32_t SetLayer(std::uint32_t bits) { return std::exchange(m_nLayer, bits); }
    bool GetAutoSize() const { return m_bAutoSize; }
    void SetAutoSize(bool v) { m_bAutoSize = v; }
    void SetFullPreview(bool v) { m_bFullPreview = v; }
    bool IsRotatable() const { return m_bRotatable; }

    // 3 becomes 1 for an object that may not rotate.
    void SetTrackerMode(std::int32_t mode) { m_nTrackerMode = (mode == TrackerRotate && !m_bRotatable) ? TrackerSelected : mode; }
    std::int32_t GetTrackerMode() const { return m_nTrackerMode; }

    // --- Handles and hit tests
    virtual int GetHandleCount() const { return 8; }
    // Point of handle n; an unknown number gives (0, 0).
    virtual gfx::Point GetHandle(int n) const;
    // Cursor name of the handle ("sizenwse", "sizens", "sizenesw", "sizewe",
    // "point"); empty for a handle without one.
    virtual std::string GetHandleCursor(int n) const;
    gfx::Rect GetHandleRect(int n) const;
    virtual void MoveHandleTo(int n, std::int32_t x, std::int32_t y);
    // -1 miss, 0 body, n handle n (handlesOnly 1).
    virtual int HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const;

    // --- Painting
    virtual void Draw(gfx::Canvas& dc) const = 0;
    virtual void DrawTracker(gfx::Canvas& dc) const;

    // --- Copies and records
    virtual std::unique_ptr<CDrawObject> Clone() const = 0;
    // Writes the record at position; returns its length (without the gap byte).
    std::size_t WriteRecord(std::span<std::uint8_t> buffer, std::size_t position) const;
    // Reads the record from index (record offset 19) for a buffer of
    // version; returns the index after the record, -1 when the record
    // claims more bytes than remain before end (nothing is kept from it then).
    std::int64_t ReadRecord(std::span<const std::uint8_t> data, std::int64_t index, std::int64_t start,
                            std::int64_t end, int version);
    // The record's length plus its gap byte.
    std::size_t GetRecordSize() const;

    // RotatePoint: p about (cx, cy) by angle (radians); returns 1.
    static int RotatePoint(gfx::Point& p, double angle, int cx, int cy);

    // Fields carried through records and copies; nothing else reads them.
    std::int32_t m_nReserved = 0;
    std::int16_t m_wReserved = 0;
    std::uint8_t m_bReserved = 1;

protected:
    CDrawObject(std::int16_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    CDrawObject(const CDrawObject&) = default;
    // Copies the common data that Clone carries onto a new object.
    void copyCommonTo(CDrawObject& o) const;
    virtual void OnAngleChanged(int) {}

    // The kind's extension of the record.
    virtual std::size_t extensionSize() const = 0;
    virtual void writeExtension(RecordWriter& w) const = 0;
    virtual void readExtension(RecordReader& r, int version) = 0;

    // The pen of the drawing tools: cosmetic below width 2, else geometric
    // (flat ends when flatEnds).
    gfx::Pen toolPen(bool flatEnds) const;
    gfx::Brush toolBrush() const;
    // Selects brush and pen by the fill and outline flags; restored by the guard.
    struct Tools {
        gfx::Canvas& dc;
        gfx::Pen oldPen;
        gfx::Brush oldBrush;
        ~Tools() { dc.selectPen(oldPen); dc.selectBrush(oldBrush); }
    };
    Tools selectTools(gfx::Canvas& dc, bool flatEnds, bool always = false) const;

    int rectHandleHit(std::int32_t x, std::int32_t y) const;
    bool baseBodyHit(std::int32_t x, std::int32_t y) const;
    // Whether p lies near a segment of the chain (closing segment with
    // closeTolerance >= 0).
    bool outlineHit(const std::vector<gfx::Point>& pts, std::int32_t x, std::int32_t y, int tolerance,
                    int closeTolerance) const;
    static gfx::Point rectHandle(const DrawRect& r, int n);
    static void moveRectHandle(DrawRect& r, int n, std::int32_t x, std::int32_t y);
    static std::string rectHandleCursor(int n);
    void drawHandleSquares(gfx::Canvas& dc, int from, int to) const;
    void DrawRotateTracker(gfx::Canvas& dc) const;
    gfx::Rect GetTrackerHandleRect(int n) const;
    static void PaintControlPoint(gfx::Canvas& dc, int x, int y);

public:
    DrawRect m_rect;
    bool m_bAutoSize = false;
    bool m_bFullPreview = true;
    std::uint32_t m_nLayer = 0;
    LogBrush m_logbrush;
    LogPen m_logpen;
    LogFont m_logfont;
    std::string m_strText;
    std::int16_t m_nKind = 0;
    std::int16_t m_nTextAlign = 0;
    bool m_bOutline = true;
    bool m_bFill = false;
    std::int32_t m_nTrackerMode = TrackerNone;
    std::uint32_t m_crText = 0;
    double m_dAngle = 0;
    bool m_bRotatable = false;
};

// Line, rectangle, ellipse and rounded rectangle.
class CDrawShape : public CDrawObject {
public:
    CDrawShape(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int16_t kind);
    void Scale(double sx, double sy) override;
    int GetHandleCount() const override;
    gfx::Point GetHandle(int n) const override;
    std::string GetHandleCursor(int n) const override;
    void MoveHandleTo(int n, std::int32_t x, std::int32_t y) override;
    int HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const override;
    void Draw(gfx::Canvas& dc) const override;
    void DrawTracker(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;

    std::int32_t m_nCornerWidth = 16;
    std::int32_t m_nCornerHeight = 16;

protected:
    std::size_t extensionSize() const override { return 12; }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;
};

class CDrawTextField : public CDrawObject {
public:
    CDrawTextField(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // A text holding CR LF makes the field non-rotatable (a rotating field
    // drops to mode 1 and angle 0).
    void SetText(const std::string& text) override;
    // A text field always fills its background.
    void SetFill(bool) override { m_bFill = true; }
    void Draw(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;

protected:
    std::size_t extensionSize() const override { return 14; }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;
};

// A picture: the bytes of a bitmap file (kind 1) or of an enhanced
// metafile (kind 2), decoded in memory.
class CDrawImage : public CDrawObject {
public:
    enum PictureKind : std::int16_t { PictureNone = 0, PictureBitmap = 1, PictureEmf = 2 };
    CDrawImage(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // 1 loaded; -4 not a loadable bitmap (also a missing file); -3 the file
    // could not be read. Bit 0 of flags sizes the rectangle to the picture.
    int LoadBitmapFile(const std::string& path, int flags);
    // The bytes of a bitmap file: 1, or -4 when they are not a bitmap.
    int SetBitmapBytes(std::vector<std::uint8_t> bytes);
    // 1, or -3 when the bytes are not an enhanced metafile.
    int SetEmfBits(std::span<const std::uint8_t> bytes);
    std::int16_t GetPictureKind() const { return m_nPictureKind; }
    const std::vector<std::uint8_t>& GetPictureBytes() const { return m_bytes; }
    const gfx::Image& GetBitmap() const { return m_bitmap; }
    void Draw(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;

protected:
    std::size_t extensionSize() const override { return 10 + m_bytes.size(); }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;

private:
    std::int16_t m_nPictureKind = PictureNone;
    std::vector<std::uint8_t> m_bytes;
    gfx::Image m_bitmap;
    gfx::Metafile m_emf;
};

// A chain of cubic Bezier segments: point 1 an anchor, then two control
// points and an anchor per segment.
class CDrawPolygon : public CDrawObject {
public:
    CDrawPolygon(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Appends a straight segment to p (the first point alone).
    virtual void AddPoint(gfx::Point p);
    // The points' bounding box becomes the rectangle (nothing without points).
    virtual void RecalcBounds();
    // Moves the points with the rectangle's top-left corner.
    virtual void MoveRectTo(const DrawRect& r);
    // Accepts 0 and 1; returns the previous flag.
    std::int16_t SetClosed(std::int32_t value);
    bool IsClosed() const { return m_bClosed != 0; }
    void RemoveLastSegment();
    void AppendPoint(std::int32_t x, std::int32_t y, bool recalc);
    const std::vector<gfx::Point>& Points() const { return m_points; }
    // The straight control points from L to P (a fifth of the way in).
    static void StraightControls(gfx::Point L, gfx::Point P, gfx::Point& c1, gfx::Point& c2);

    void Scale(double sx, double sy) override;
    void MoveBy(std::int32_t dx, std::int32_t dy) override;
    int GetHandleCount() const override { return static_cast<int>(m_points.size()); }
    gfx::Point GetHandle(int n) const override;
    std::string GetHandleCursor(int n) const override;
    void MoveHandleTo(int n, std::int32_t x, std::int32_t y) override;
    int HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const override;
    void Draw(gfx::Canvas& dc) const override;
    void DrawTracker(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;

protected:
    std::size_t extensionSize() const override { return 10 + 8 * m_points.size(); }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;

private:
    std::int16_t m_bClosed = 0;
    std::vector<gfx::Point> m_points;
};

// A measured line with end ticks, end dots and its text along the line.
class CDrawDimension : public CDrawObject {
public:
    CDrawDimension(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void Scale(double sx, double sy) override;
    gfx::Rect GetBoundRect() const override;
    int GetHandleCount() const override { return 2; }
    gfx::Point GetHandle(int n) const override;
    std::string GetHandleCursor(int n) const override;
    void MoveHandleTo(int n, std::int32_t x, std::int32_t y) override;
    int HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const override;
    void Draw(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;
    // The line's ends pushed apart by the extension.
    void GetLinePoints(gfx::Point& a, gfx::Point& b) const;
    // The label's start point and its escapement (for tests and the text fit).
    gfx::Point LabelOrigin(gfx::Canvas& dc, int& escapement) const;

    std::int32_t m_nTickLength = 20;
    std::int32_t m_nExtension = 10;

protected:
    std::size_t extensionSize() const override { return 4; }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;

private:
    void DrawLabel(gfx::Canvas& dc, int dx, int dy) const;
};

// A quarter of the ellipse in the rectangle, from start to end
// counter-clockwise; the ends are unset (-1) until computed or moved.
class CDrawArc : public CDrawObject {
public:
    CDrawArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    void ComputeEnds();
    int GetDragDirection() const;
    bool EndsUnset() const;
    // The rectangle and the ends to draw with (defaults while unset).
    void GetArcPoints(gfx::Point& start, gfx::Point& end) const;
    gfx::Point GetStart() const { return m_start; }
    gfx::Point GetEnd() const { return m_end; }
    void ProjectEnds();
    int GetEndQuadrant(gfx::Point p) const;

    void Scale(double sx, double sy) override;
    void MoveBy(std::int32_t dx, std::int32_t dy) override;
    int GetHandleCount() const override { return 10; }
    gfx::Point GetHandle(int n) const override;
    std::string GetHandleCursor(int n) const override;
    void MoveHandleTo(int n, std::int32_t x, std::int32_t y) override;
    int HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const override;
    void Draw(gfx::Canvas& dc) const override;
    void DrawTracker(gfx::Canvas& dc) const override;
    std::unique_ptr<CDrawObject> Clone() const override;

    std::int16_t m_nArcValue = 0;

protected:
    std::size_t extensionSize() const override { return 38; }
    void writeExtension(RecordWriter& w) const override;
    void readExtension(RecordReader& r, int version) override;

private:
    void defaultEnds(gfx::Point& start, gfx::Point& end) const;
    gfx::Point m_start{-1, -1};
    gfx::Point m_end{-1, -1};
    double m_dStartX = -1;
    double m_dEndX = -1;
};

} // namespace skitzel
