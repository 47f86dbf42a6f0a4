// A drawing surface with the semantics of a classic GDI device context: the
// selected pen, brush and font, text colour and background mode, the current
// position, a mapping from logical to device units, a clip region, paths and
// raster operations. Custom-painted controls, print output and metafiles draw
// through this one interface, so a paint routine serves screen, printer and
// recording alike.
//
// Conventions kept by every implementation:
// - Coordinates are logical units, turned into device pixels by the mapping
//   mode (window and viewport origin and extent), exactly as GDI does it: in
//   the fixed modes (twips, 0.1 mm ...) y grows upwards, in MM_TEXT downwards.
// - Rectangles exclude their right and bottom edge when filled (FillRect) and
//   include the outline inside them when drawn with a pen (Rectangle), as GDI.
// - Colours are 0x00BBGGRR; a value with the high bit set (0x8000000F) names a
//   system colour and is resolved through resolveColor().
// - Texts are UTF-8.
// - Objects are plain values: "selecting" a pen copies it into the canvas and
//   returns the one it displaced, so there are no handles to delete.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gfx {

class Image;

// ---------------------------------------------------------------------------
// Colours

using Color = std::uint32_t;

// The value GetPixel gives where there is no pixel to read.
inline constexpr Color invalidColor = 0xFFFFFFFFu;

constexpr Color rgb(int r, int g, int b)
{
    return static_cast<Color>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int redOf(Color c) { return static_cast<int>(c & 0xFF); }
constexpr int greenOf(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blueOf(Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// System colour indices (the low byte of 0x800000nn).
enum SysColor : int {
    ColorScrollBar = 0,
    ColorBackground = 1,
    ColorActiveCaption = 2,
    ColorInactiveCaption = 3,
    ColorMenu = 4,
    ColorWindow = 5,
    ColorWindowFrame = 6,
    ColorMenuText = 7,
    ColorWindowText = 8,
    ColorCaptionText = 9,
    ColorActiveBorder = 10,
    ColorInactiveBorder = 11,
    ColorAppWorkspace = 12,
    ColorHighlight = 13,
    ColorHighlightText = 14,
    ColorBtnFace = 15,
    ColorBtnShadow = 16,
    ColorGrayText = 17,
    ColorBtnText = 18,
    ColorInactiveCaptionText = 19,
    ColorBtnHighlight = 20,
    Color3dDkShadow = 21,
    Color3dLight = 22,
    ColorInfoText = 23,
    ColorInfoBk = 24,
};

// The colour value that names system colour `index` (0x80000000 | index).
constexpr Color sysColor(SysColor index) { return 0x80000000u | static_cast<Color>(index); }
constexpr bool isSysColor(Color c) { return (c & 0x80000000u) != 0 && c != invalidColor; }

// The RGB value of c: a system colour from the fixed table of the classic
// desktop scheme (button face 0xC0C0C0 ...), an unknown system index gives
// black; any other value keeps its low 24 bits.
Color resolveColor(Color c);

// ---------------------------------------------------------------------------
// Geometry

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    // right - left and bottom - top, saturated to the int range (rectangles
    // from files may span more than an int holds).
    int width() const { return saturated(static_cast<long long>(right) - left); }
    int height() const { return saturated(static_cast<long long>(bottom) - top); }
    // Empty when it has no area (right <= left or bottom <= top).
    bool isEmpty() const { return right <= left || bottom <= top; }
    // The same rectangle with left <= right and top <= bottom.
    Rect normalized() const;
    // Left and top inclusive, right and bottom exclusive.
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    friend bool operator==(const Rect&, const Rect&) = default;

private:
    static int saturated(long long v)
    {
        return v > 2147483647LL ? 2147483647 : v < -2147483648LL ? static_cast<int>(-2147483648LL) : static_cast<int>(v);
    }
};

// The overlap of two normalised rectangles; an empty Rect{} when none.
Rect intersect(const Rect& a, const Rect& b);
// The smallest rectangle holding both; an empty one counts for nothing.
Rect unite(const Rect& a, const Rect& b);

// ---------------------------------------------------------------------------
// Pens, brushes, fonts

// Pen styles with GDI's numbers (PS_SOLID 0 ... PS_INSIDEFRAME 6).
enum class PenStyle : int { Solid = 0, Dash = 1, Dot = 2, DashDot = 3, DashDotDot = 4, Null = 5, InsideFrame = 6 };
// End caps and joins of geometric pens (PS_ENDCAP_*, PS_JOIN_* in order).
enum class LineCap : int { Round = 0, Square = 1, Flat = 2 };
enum class LineJoin : int { Round = 0, Bevel = 1, Miter = 2 };

// A pen. Cosmetic pens (CreatePen) are one device pixel wide when width is 0,
// otherwise width logical units wide but never thinner than one pixel; a
// cosmetic pen wider than one pixel draws dashed styles solid, as GDI does.
// Geometric pens (ExtCreatePen with PS_GEOMETRIC) are width logical units
// wide, keep their style with dashes scaled to the width, and use cap and
// join. Dash gaps are filled with the background colour in opaque mode.
struct Pen {
    PenStyle style = PenStyle::Solid;
    int width = 0;
    Color color = 0;
    bool geometric = false;
    LineCap cap = LineCap::Round;
    LineJoin join = LineJoin::Round;
    friend bool operator==(const Pen&, const Pen&) = default;
};

// CreatePen(style, width, color): a style number outside 0..6 is taken as solid.
Pen makePen(int style, int width, Color color);
// ExtCreatePen(PS_GEOMETRIC | style | cap | join, width, solid brush of color).
Pen makeGeometricPen(PenStyle style, int width, Color color, LineCap cap = LineCap::Round,
                     LineJoin join = LineJoin::Round);

// Brush styles with GDI's numbers (BS_SOLID 0, BS_NULL/BS_HOLLOW 1, BS_HATCHED 2).
enum class BrushStyle : int { Solid = 0, Null = 1, Hatched = 2 };
// Hatch styles with GDI's numbers (HS_HORIZONTAL 0 ... HS_DIAGCROSS 5).
enum class HatchStyle : int { Horizontal = 0, Vertical = 1, FDiagonal = 2, BDiagonal = 3, Cross = 4, DiagCross = 5 };

// A brush. A hatched brush draws its lines in color on an 8 x 8 pixel
// pattern aligned to the brush origin (on printers pixels of 1/96 inch, so
// that hatches stay visible at high resolutions); between the lines it
// paints the background colour in opaque mode and leaves the surface alone
// in transparent mode. Pattern: horizontal lines on rows 0, 8 ...; vertical
// on columns 0, 8 ...; FDiagonal (falling to the right) where x - y is a
// multiple of 8; BDiagonal (rising) where x + y is one; Cross and DiagCross
// combine them. Pattern pixels count from the brush origin.
struct Brush {
    BrushStyle style = BrushStyle::Solid;
    Color color = 0xFFFFFF;
    HatchStyle hatch = HatchStyle::Horizontal;
    friend bool operator==(const Brush&, const Brush&) = default;
};

Brush solidBrush(Color color);
// A hatch number outside 0..5 is taken as horizontal.
Brush hatchBrush(int hatch, Color color);
Brush nullBrush();

// Stock objects (GetStockObject).
Pen blackPen();
Pen whitePen();
Pen nullPen();
Brush whiteBrush();
Brush blackBrush();
Brush grayBrush();      // 0x808080
Brush lightGrayBrush(); // 0xC0C0C0
Brush darkGrayBrush();  // 0x404040

// A logical font as LOGFONT describes it. height < 0: the character (em)
// height in logical units; height > 0: the cell height (ascent + descent);
// 0: the default size of 12 points. width 0 keeps the natural aspect; other
// widths stretch to that average character width. escapement is the angle of
// the text line in tenths of a degree, counter-clockwise. weight 400 is
// normal, 700 and more bold. The face is found by family name through the
// font list (Fonts.h); an unknown face falls back to the system's sans-serif.
struct Font {
    int height = 0;
    int width = 0;
    int escapement = 0;
    int orientation = 0;
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
    std::string faceName = "Arial";
    friend bool operator==(const Font&, const Font&) = default;
};

// The default GUI font (DEFAULT_GUI_FONT): "MS Sans Serif", 8 points at 96 dpi.
Font defaultGuiFont();

struct TextMetrics {
    int height = 0;          // ascent + descent
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0; // height minus the em height
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    friend bool operator==(const TextMetrics&, const TextMetrics&) = default;
};

// ---------------------------------------------------------------------------
// Modes and flags (GDI's numbers)

enum class BkMode : int { Transparent = 1, Opaque = 2 };
enum class FillMode : int { Alternate = 1, Winding = 2 };
enum class ArcDirection : int { CounterClockwise = 1, Clockwise = 2 };

enum class MapMode : int {
    Text = 1,       // one unit one pixel, y down
    LoMetric = 2,   // 0.1 mm, y up
    HiMetric = 3,   // 0.01 mm, y up
    LoEnglish = 4,  // 0.01 inch, y up
    HiEnglish = 5,  // 0.001 inch, y up
    Twips = 6,      // 1/1440 inch, y up
    Isotropic = 7,  // window/viewport extents, equal scale on both axes
    Anisotropic = 8 // window/viewport extents as given
};

// Binary raster operations (SetROP2), R2_BLACK 1 ... R2_WHITE 16. Surfaces
// without pixels to combine with (PDF, printers) draw every mode except Nop
// as CopyPen.
enum class Rop2 : int {
    Black = 1, NotMergePen = 2, MaskNotPen = 3, NotCopyPen = 4, MaskPenNot = 5, Not = 6,
    XorPen = 7, NotMaskPen = 8, MaskPen = 9, NotXorPen = 10, Nop = 11, MergeNotPen = 12,
    CopyPen = 13, MergePenNot = 14, MergePen = 15, White = 16
};

// Ternary raster operations of PatBlt.
enum class PatRop : std::uint32_t {
    PatCopy = 0x00F00021,   // paint the brush
    PatInvert = 0x005A0049, // brush XOR destination
    DstInvert = 0x00550009, // invert the destination
    Blackness = 0x00000042,
    Whiteness = 0x00FF0062
};

// How a new clip area combines with the current one (RGN_AND 1 ... RGN_COPY 5).
enum class RegionOp : int { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

// SetTextAlign flags: a horizontal and a vertical part, and whether text
// starts at (and moves) the current position.
namespace ta {
inline constexpr unsigned NoUpdateCP = 0;
inline constexpr unsigned UpdateCP = 1;
inline constexpr unsigned Left = 0;
inline constexpr unsigned Right = 2;
inline constexpr unsigned Center = 6;
inline constexpr unsigned Top = 0;
inline constexpr unsigned Bottom = 8;
inline constexpr unsigned Baseline = 24;
} // namespace ta

// DrawText format flags.
namespace dt {
inline constexpr unsigned Top = 0x0;
inline constexpr unsigned Left = 0x0;
inline constexpr unsigned Center = 0x1;
inline constexpr unsigned Right = 0x2;
inline constexpr unsigned VCenter = 0x4;   // only with SingleLine
inline constexpr unsigned Bottom = 0x8;    // only with SingleLine
inline constexpr unsigned WordBreak = 0x10;
inline constexpr unsigned SingleLine = 0x20;
inline constexpr unsigned ExpandTabs = 0x40;
inline constexpr unsigned NoClip = 0x100;
inline constexpr unsigned CalcRect = 0x400;
inline constexpr unsigned NoPrefix = 0x800;
} // namespace dt

// DrawEdge edges and border flags.
namespace edge {
inline constexpr unsigned RaisedOuter = 0x1;
inline constexpr unsigned SunkenOuter = 0x2;
inline constexpr unsigned RaisedInner = 0x4;
inline constexpr unsigned SunkenInner = 0x8;
inline constexpr unsigned Raised = RaisedOuter | RaisedInner; // EDGE_RAISED
inline constexpr unsigned Sunken = SunkenOuter | SunkenInner; // EDGE_SUNKEN
inline constexpr unsigned Etched = SunkenOuter | RaisedInner; // EDGE_ETCHED
inline constexpr unsigned Bump = RaisedOuter | SunkenInner;   // EDGE_BUMP
inline constexpr unsigned BfLeft = 0x1;
inline constexpr unsigned BfTop = 0x2;
inline constexpr unsigned BfRight = 0x4;
inline constexpr unsigned BfBottom = 0x8;
inline constexpr unsigned BfRect = 0xF;
} // namespace edge

// ---------------------------------------------------------------------------
// Regions

// An area in device pixels: a sequence of parts, each an area of polygons
// (closed implicitly, filled by its fill mode) combined with the area so far
// by its operation, starting from nothing. A value type, so that a
// recording canvas can keep it as it is.
class Region {
public:
    struct Part {
        RegionOp op = RegionOp::Or;
        FillMode fill = FillMode::Alternate;
        std::vector<std::vector<Point>> polygons;
        friend bool operator==(const Part&, const Part&) = default;
    };

    Region() = default;
    explicit Region(std::vector<Part> parts) : parts_(std::move(parts)) {}
    // The rectangle with right and bottom excluded; an empty one gives an empty region.
    static Region fromRect(const Rect& r);
    // A polygon; fewer than 3 points give an empty region.
    static Region fromPolygon(std::span<const Point> points, FillMode fill = FillMode::Alternate);

    // CombineRgn(this, this, other, op): Copy replaces the area with other's.
    void combine(const Region& other, RegionOp op);
    // Moves the whole area by (dx, dy).
    void offset(int dx, int dy);

    bool isEmpty() const;
    // Whether the pixel at p lies inside.
    bool contains(Point p) const;
    // The smallest rectangle holding the area (empty Rect{} for none).
    Rect bounds() const;

    const std::vector<Part>& parts() const { return parts_; }
    friend bool operator==(const Region&, const Region&) = default;

private:
    std::vector<Part> parts_;
};

// ---------------------------------------------------------------------------
// World transform

// A scale and an offset applied to logical coordinates before the mapping
// mode: page x = x * sx + dx, page y = y * sy + dy (a world transform
// without rotation or shear). Pen widths, font heights and clip rectangles
// given in logical units scale with it. Metafile playback uses it to fit a
// picture onto its destination.
struct Transform {
    double sx = 1.0;
    double sy = 1.0;
    double dx = 0.0;
    double dy = 0.0;
    bool isIdentity() const { return sx == 1.0 && sy == 1.0 && dx == 0.0 && dy == 0.0; }
    // Applies this transform after inner: (this * inner)(p) = this(inner(p)).
    Transform after(const Transform& inner) const
    {
        return Transform{sx * inner.sx, sy * inner.sy, sx * inner.dx + dx, sy * inner.dy + dy};
    }
    friend bool operator==(const Transform&, const Transform&) = default;
};

// ---------------------------------------------------------------------------
// Device description

enum class DeviceKind : int { Screen, Image, Printer, Pdf, Metafile };

// What GetDeviceCaps reports. For printers, width/height are the printable
// area and offsetX/offsetY its distance from the sheet's corner.
struct DeviceCaps {
    DeviceKind kind = DeviceKind::Screen;
    int dpiX = 96;           // LOGPIXELSX
    int dpiY = 96;           // LOGPIXELSY
    int width = 0;           // HORZRES, pixels
    int height = 0;          // VERTRES, pixels
    int physicalWidth = 0;   // PHYSICALWIDTH, pixels (= width for screens and images)
    int physicalHeight = 0;  // PHYSICALHEIGHT
    int offsetX = 0;         // PHYSICALOFFSETX
    int offsetY = 0;         // PHYSICALOFFSETY
    bool rasterOps = true;   // raster operations combine with existing pixels
};

// ---------------------------------------------------------------------------
// The canvas

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual DeviceCaps deviceCaps() const = 0;

    // --- State
    // SaveDC: pushes the whole state (objects, colours, modes, mapping, clip,
    // current position) and returns its level, counting from 1.
    virtual int saveDC() = 0;
    // RestoreDC: level > 0 pops to that saved level, level < 0 pops that many
    // levels back (-1 the last). False, with nothing changed, for a level that
    // was never saved.
    virtual bool restoreDC(int level) = 0;

    // --- Objects (each returns the previously selected one)
    virtual Pen selectPen(const Pen& pen) = 0;
    virtual Brush selectBrush(const Brush& brush) = 0;
    virtual Font selectFont(const Font& font) = 0;
    virtual Pen pen() const = 0;
    virtual Brush brush() const = 0;
    virtual Font font() const = 0;

    // --- Attributes (each setter returns the previous value)
    virtual Color setTextColor(Color c) = 0;
    virtual Color textColor() const = 0;
    virtual Color setBkColor(Color c) = 0;
    virtual Color bkColor() const = 0;
    virtual BkMode setBkMode(BkMode m) = 0;
    virtual BkMode bkMode() const = 0;
    virtual unsigned setTextAlign(unsigned flags) = 0; // ta:: flags
    virtual unsigned textAlign() const = 0;
    virtual Rop2 setRop2(Rop2 rop) = 0;
    virtual Rop2 rop2() const = 0;
    virtual FillMode setPolyFillMode(FillMode m) = 0;
    virtual FillMode polyFillMode() const = 0;
    virtual ArcDirection setArcDirection(ArcDirection d) = 0;
    virtual ArcDirection arcDirection() const = 0;
    // The device point on which hatch patterns are aligned.
    virtual Point setBrushOrigin(Point deviceOrigin) = 0;

    // --- Mapping
    // SetMapMode: the fixed modes set the extents from the device resolution;
    // Isotropic starts from the extents of 0.1 mm, Anisotropic keeps those of
    // the previous mode (as GDI).
    virtual MapMode setMapMode(MapMode mode) = 0;
    virtual MapMode mapMode() const = 0;
    virtual Point setWindowOrg(Point p) = 0;
    virtual Point windowOrg() const = 0;
    virtual Point setViewportOrg(Point p) = 0; // device pixels
    virtual Point viewportOrg() const = 0;
    virtual Point offsetViewportOrg(int dx, int dy) = 0;
    virtual Point offsetWindowOrg(int dx, int dy) = 0;
    // Extents only change in Isotropic and Anisotropic mode (ignored
    // otherwise, as GDI); a zero extent is refused. Isotropic shrinks the
    // viewport extent so both axes get the same scale.
    virtual Size setWindowExt(Size s) = 0;
    virtual Size windowExt() const = 0;
    virtual Size setViewportExt(Size s) = 0;
    virtual Size viewportExt() const = 0;
    // The world transform (identity at the start); saved by saveDC. A scale
    // of 0 is refused and leaves the transform as it was. Returns the previous one.
    virtual Transform setWorldTransform(const Transform& t) = 0;
    virtual Transform worldTransform() const = 0;
    // LPtoDP and DPtoLP (world transform and mapping), rounding to the nearest unit.
    virtual Point lpToDp(Point p) const = 0;
    virtual Point dpToLp(Point p) const = 0;
    Rect lpToDp(const Rect& r) const;
    Rect dpToLp(const Rect& r) const;
    // The logical height of a font of `points` points on this canvas's mapping
    // (negative: an em height), as the classic -MulDiv(points, LOGPIXELSY, 72).
    int fontHeightForPoints(double points) const;

    // --- Lines and shapes
    // MoveToEx: returns the previous current position.
    virtual Point moveTo(int x, int y) = 0;
    virtual Point currentPosition() const = 0;
    // LineTo: draws from the current position to (x, y), excluding the end
    // pixel, and makes (x, y) the current position.
    virtual void lineTo(int x, int y) = 0;
    // Polyline (fewer than 2 points draw nothing) and PolylineTo (from the
    // current position, which moves to the last point).
    virtual void polyline(std::span<const Point> points) = 0;
    virtual void polylineTo(std::span<const Point> points) = 0;
    // Polygon: outlined with the pen and filled with the brush by the poly
    // fill mode; fewer than 2 points draw nothing.
    virtual void polygon(std::span<const Point> points) = 0;
    // PolyBezier: 1 + 3n points (start, then control, control, end per
    // segment); PolyBezierTo: 3n points from the current position. A count
    // that does not fit draws nothing.
    virtual void polyBezier(std::span<const Point> points) = 0;
    virtual void polyBezierTo(std::span<const Point> points) = 0;
    // Rectangle, Ellipse, RoundRect: outlined with the pen, filled with the
    // brush; the box excludes its right and bottom edge.
    virtual void rectangle(int left, int top, int right, int bottom) = 0;
    virtual void ellipse(int left, int top, int right, int bottom) = 0;
    virtual void roundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) = 0;
    // Arc, Chord, Pie: the part of the box's ellipse between the rays from
    // its centre through the start and the end point, in the arc direction.
    // Equal start and end give the whole ellipse.
    virtual void arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual void chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    virtual void pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
    // FillRect with a given brush (the selected one stays); no outline.
    virtual void fillRect(const Rect& r, const Brush& brush) = 0;
    // FrameRect: a one-unit border inside r drawn with the brush.
    virtual void frameRect(const Rect& r, const Brush& brush) = 0;
    // InvertRect: inverts the pixels of r (on raster surfaces).
    virtual void invertRect(const Rect& r) = 0;
    // DrawFocusRect: a dotted frame XOR-ed onto the surface; drawing it
    // twice restores the pixels. Nothing on surfaces without raster ops.
    virtual void drawFocusRect(const Rect& r) = 0;
    // DrawEdge in the system's 3-D colours (edge:: flags).
    virtual void drawEdge(const Rect& r, unsigned edgeFlags, unsigned borderFlags) = 0;
    // PatBlt with the selected brush; PatInvert and DstInvert do nothing on
    // surfaces without raster ops.
    virtual void patBlt(int x, int y, int width, int height, PatRop rop) = 0;
    virtual void setPixel(int x, int y, Color c) = 0;
    // GetPixel; invalidColor outside the surface or on surfaces without pixels.
    virtual Color pixel(int x, int y) const = 0;

    // --- Text
    // TextOut: the text's reference point (by the text alignment) at (x, y),
    // or at the current position with ta::UpdateCP, which then moves by the
    // text's width. Drawn in the text colour, behind it the background colour
    // in opaque mode, turned by the font's escapement.
    virtual void textOut(int x, int y, std::string_view text) = 0;
    // GetTextExtentPoint32: width and height of one line in logical units.
    virtual Size textExtent(std::string_view text) const = 0;
    virtual TextMetrics textMetrics() const = 0;
    // DrawText into r with dt:: flags. Line breaks ("\r\n", "\n", "\r") start
    // new lines unless SingleLine; WordBreak breaks at blanks to fit r's width;
    // "&" marks a mnemonic (underlined, "&&" gives "&") unless NoPrefix;
    // ExpandTabs expands tabs to 8 average character widths. Without NoClip
    // the output is clipped to r. With CalcRect nothing is drawn and r's
    // right and bottom are set to enclose the text (right = left + the widest
    // line; a word wider than r widens it). Returns the height of the text in
    // logical units; 0 for an empty text.
    virtual int drawText(std::string_view text, Rect& r, unsigned format) = 0;

    // --- Paths
    // Between beginPath and endPath every line, shape and text outline goes
    // into the path instead of onto the surface.
    virtual void beginPath() = 0;
    virtual void endPath() = 0;
    virtual void abortPath() = 0;
    virtual void closeFigure() = 0;
    // Each consumes the path; nothing happens without a closed path.
    virtual void strokePath() = 0;
    virtual void fillPath() = 0;
    virtual void strokeAndFillPath() = 0;
    // PathToRegion (device pixels, poly fill mode); consumes the path.
    virtual Region pathToRegion() = 0;
    // SelectClipPath: combines the path's area with the clip; consumes the path.
    virtual void selectClipPath(RegionOp op) = 0;

    // --- Clipping
    // SelectClipRgn / ExtSelectClipRgn: the region is in device pixels; a
    // null region with Copy removes the clip.
    virtual void selectClipRegion(const Region* region, RegionOp op = RegionOp::Copy) = 0;
    virtual void intersectClipRect(int left, int top, int right, int bottom) = 0;
    virtual void excludeClipRect(int left, int top, int right, int bottom) = 0;
    // GetClipBox in logical units: the clip's bounds, or the whole surface
    // without a clip.
    virtual Rect clipBox() const = 0;

    // --- Pictures
    // StretchBlt with SRCCOPY: the part src (image pixels) of the image into
    // the logical rectangle dest; a dest whose corners are swapped mirrors.
    virtual void drawImage(const Rect& dest, const Image& image, const Rect& src) = 0;

    // --- Paths, read back
    // FlattenPath and GetPath: the points of the ended path, its curves and
    // text outlines turned into lines, in logical units, figure after figure;
    // the path stays. Empty without an ended path (and on surfaces that keep
    // no path).
    virtual std::vector<Point> pathPoints() const { return {}; }
};

} // namespace gfx
