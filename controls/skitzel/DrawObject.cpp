// The common behaviour of the drawing objects, and the shapes, text fields
// and pictures.
#include "controls/skitzel/DrawObject.h"

#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Flatten.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace skitzel {

namespace {

// Supplies what the drawing objects share: scaling, handles, hit tests, pens, brushes and
// selection marks, and on top of it the shapes, the text field and the picture. Handle code goes
// through GetHandle and GetHandleCount, so a kind that numbers its handles differently still gets
// working hit tests and trackers. Hit tests answer with a handle number, 0 for the body or -1.
// Clone builds an object from the rectangle, and copyCommonTo adds the shared fields. A picture
// keeps its source bytes beside the decoded form so that a copy can be rebuilt. truncMul cuts
// towards zero and clamps to the 32-bit range.
std::int32_t truncMul(std::int32_t v, double f)
{
    const double r = std::trunc(double(v) * f);
    if (r > 2147483647.0) return 2147483647;
    if (r < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

} // namespace

// Stored corners may be in reverse order after a drag; this gives a sorted copy and leaves the
// object as it is.
gfx::Rect DrawRect::normalized() const { return gfx::Rect{x1, y1, x2, y2}.normalized(); }

gfx::Font toCanvasFont(const LogFont& f)
{
    gfx::Font font;
    font.height = f.height;
    font.width = f.width;
    font.escapement = f.escapement;
    font.orientation = f.orientation;
    font.weight = f.weight;
    // The style fields are numbers in LogFont, and any value other than 0 switches the style on.
    font.italic = f.italic != 0;
    font.underline = f.underline != 0;
    font.strikeOut = f.strikeOut != 0;
    font.charSet = f.charSet;
    font.faceName = f.faceName;
    return font;
}

// The corners are stored in the order given, not sorted, because lines and arcs read their
// direction from it.
CDrawObject::CDrawObject(std::int16_t kind, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : m_rect{x1, y1, x2, y2}, m_nKind(kind)
{
}

// Leaves out the rectangle and the fields of derived classes, which each Clone must handle itself.
// A new shared field has to be added here or copies lose it. The tracker mode is included, so the
// copy of a selected object is marked as selected too.
void CDrawObject::copyCommonTo(CDrawObject& o) const
{
    o.m_bOutline = m_bOutline;
    o.m_bFill = m_bFill;
    o.m_logpen = m_logpen;
    o.m_logbrush = m_logbrush;
    o.m_logfont = m_logfont;
    o.m_nReserved = m_nReserved;
    o.m_wReserved = m_wReserved;
    o.m_bReserved = m_bReserved;
    o.m_nTrackerMode = m_nTrackerMode;
    o.m_nKind = m_nKind;
    o.m_strText = m_strText;
    o.m_nTextAlign = m_nTextAlign;
    o.m_bAutoSize = m_bAutoSize;
    o.m_crText = m_crText;
    o.m_nLayer = m_nLayer;
}

// Works from the origin, so the position changes along with the size. Results are cut towards
// zero: -7 times 0.5 gives -3, and a pen of width 1 halved becomes 0.
void CDrawObject::Scale(double sx, double sy)
{
    m_rect.x1 = truncMul(m_rect.x1, sx);
    m_rect.x2 = truncMul(m_rect.x2, sx);
    m_rect.y1 = truncMul(m_rect.y1, sy);
    m_rect.y2 = truncMul(m_rect.y2, sy);
    // The height is limited before the multiplication, so an extreme stored value does not grow
    // further.
    m_logfont.height = truncMul(std::clamp(m_logfont.height, -400000, 400000), sy);
    m_logpen.widthX = truncMul(m_logpen.widthX, sx);
    m_logpen.widthY = truncMul(m_logpen.widthY, sy);
}

// Gives a flat side 3 units each way so that level and upright lines still cover an area: top and
// bottom both at 20 become 17 and 23.
gfx::Rect CDrawObject::GetBoundRect() const
{
    gfx::Rect r = m_rect.normalized();
    if (r.left == r.right) {
        r.left = ShiftedCoord(r.left, -3);
        r.right = ShiftedCoord(r.right, 3);
    }
    if (r.top == r.bottom) {
        r.top = ShiftedCoord(r.top, -3);
        r.bottom = ShiftedCoord(r.bottom, 3);
    }
    return r;
}

void CDrawObject::MoveBy(std::int32_t dx, std::int32_t dy)
{
    m_rect.x1 += dx;
    m_rect.x2 += dx;
    m_rect.y1 += dy;
    m_rect.y2 += dy;
}

void CDrawObject::SetFont(const std::string& face, std::int32_t size, std::uint32_t color, bool bold,
                          bool underline, bool italic, bool sizeInPoints)
{
    // At most 31 characters of the face fit the structure.
    std::string f;
    std::size_t chars = 0;
    // Counts characters, not bytes, so that a UTF-8 sequence is not cut in half. The lead byte
    // tells the length: one of 0xC3 starts a two-byte character, which counts once.
    for (std::size_t i = 0; i < face.size() && chars < 31; ++chars) {
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(face[i]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // substr stops at the end of the string, so a last character with missing bytes does no
        // harm to the loop.
        f += face.substr(i, len);
        i += len;
    }
    m_logfont.faceName = f;
    if (sizeInPoints) {
        const int dpi = forms::screenDeviceCaps().dpiY;
        // A point is 1/72 inch, so size 12 at 96 dpi gives -16. The minus sign asks for the height
        // of the characters rather than of the whole line cell.
        m_logfont.height = -static_cast<std::int32_t>(std::lround(double(size) * dpi / 72.0));
    } else {
        m_logfont.height = size;
    }
    m_logfont.weight = bold ? 800 : 500;
    m_logfont.underline = underline ? 1 : 0;
    m_logfont.italic = italic ? 1 : 0;
    m_crText = color;
}

// Both widths get the same value; drawing and hit tests read widthX.
void CDrawObject::SetPen(std::uint32_t color, std::int32_t width, std::int32_t style)
{
    m_logpen.color = color;
    m_logpen.widthX = width;
    m_logpen.widthY = width;
    m_logpen.style = style;
}

// Stores the alignment in the form drawText takes as flags: 2 becomes 1 (centred), 3 becomes 2
// (right) and the rest 0 (left). The result is the earlier value in that stored form, so it cannot
// be passed back in to restore it.
std::int16_t CDrawObject::SetTextAlign(std::int32_t value)
{
    const std::int16_t before = m_nTextAlign;
    m_nTextAlign = value == 2 ? 1 : value == 3 ? 2 : 0;
    return before;
}

// Handles run round the rectangle from the first corner: odd numbers are corners, even ones the
// middles of the sides. The rectangle is not sorted, so after a flip handle 1 need not be the
// upper left.
gfx::Point CDrawObject::rectHandle(const DrawRect& r, int n)
{
    const std::int32_t mx = MidCoord(r.x1, r.x2), my = MidCoord(r.y1, r.y2);
    switch (n) {
    case 1: return {r.x1, r.y1};
    case 2: return {mx, r.y1};
    case 3: return {r.x2, r.y1};
    case 4: return {r.x2, my};
    case 5: return {r.x2, r.y2};
    case 6: return {mx, r.y2};
    case 7: return {r.x1, r.y2};
    case 8: return {r.x1, my};
    default: return {0, 0};
    }
}

// A corner changes two coordinates, a side just one. Nothing stops a handle from passing the
// opposite side; the corners then stay in reverse order, and users of the rectangle must normalise
// it where that matters.
void CDrawObject::moveRectHandle(DrawRect& r, int n, std::int32_t x, std::int32_t y)
{
    switch (n) {
    case 1: r.x1 = x; r.y1 = y; break;
    case 2: r.y1 = y; break;
    case 3: r.y1 = y; r.x2 = x; break;
    case 4: r.x2 = x; break;
    case 5: r.x2 = x; r.y2 = y; break;
    case 6: r.y2 = y; break;
    case 7: r.y2 = y; r.x1 = x; break;
    case 8: r.x1 = x; break;
    default: break;
    }
}

// Opposite handles share a cursor because they resize along the same direction.
std::string CDrawObject::rectHandleCursor(int n)
{
    switch (n) {
    case 1: case 5: return "sizenwse";
    case 2: case 6: return "sizens";
    case 3: case 7: return "sizenesw";
    case 4: case 8: return "sizewe";
    default: return {};
    }
}

// Default numbering for kinds with the eight rectangle handles; kinds with other handles override
// these three together so that position, cursor and movement agree.
gfx::Point CDrawObject::GetHandle(int n) const { return rectHandle(m_rect, n); }
std::string CDrawObject::GetHandleCursor(int n) const { return rectHandleCursor(n); }
void CDrawObject::MoveHandleTo(int n, std::int32_t x, std::int32_t y) { moveRectHandle(m_rect, n, x, y); }

gfx::Rect CDrawObject::GetHandleRect(int n) const
{
    const gfx::Point p = GetHandle(n);
    return {ShiftedCoord(p.x, -3), ShiftedCoord(p.y, -3), ShiftedCoord(p.x, 3), ShiftedCoord(p.y, 3)};
}

// The lowest number wins where handles overlap, as on a very small object.
int CDrawObject::rectHandleHit(std::int32_t x, std::int32_t y) const
{
    const int count = GetHandleCount();
    for (int n = 1; n <= count; ++n)
        if (GetHandleRect(n).contains({x, y})) return n;
    return -1;
}

// One unit of margin on each side lets even a rectangle without width or height be hit.
bool CDrawObject::baseBodyHit(std::int32_t x, std::int32_t y) const
{
    gfx::Rect r = m_rect.normalized();
    r = {ShiftedCoord(r.left, -1), ShiftedCoord(r.top, -1), ShiftedCoord(r.right, 1), ShiftedCoord(r.bottom, 1)};
    return r.contains({x, y});
}

// Tests each edge between neighbouring points with the pen width and a tolerance. The edge from
// the last point back to the first is tested only when closeTolerance is not negative, so open
// curves pass -1.
bool CDrawObject::outlineHit(const std::vector<gfx::Point>& pts, std::int32_t x, std::int32_t y, int tolerance,
                             int closeTolerance) const
{
    const IPoint p{x, y};
    const int w = m_logpen.widthX;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        if (PointNearSegment({pts[i].x, pts[i].y}, {pts[i + 1].x, pts[i + 1].y}, p, w, tolerance)) return true;
    if (closeTolerance >= 0 && pts.size() > 1 &&
        PointNearSegment({pts.back().x, pts.back().y}, {pts.front().x, pts.front().y}, p, w, closeTolerance))
        return true;
    return false;
}

int CDrawObject::HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const
{
    // Only the value 1 asks for handles here; otherwise the whole rectangle counts as body.
    if (handlesOnly == 1) return rectHandleHit(x, y);
    return baseBodyHit(x, y) ? 0 : -1;
}

// Thin pens take their style as stored. From width 2 a geometric pen is used, which has defined
// line ends, and a style outside 0 to 6 becomes 0, solid, before the cast to the enumeration.
gfx::Pen CDrawObject::toolPen(bool flatEnds) const
{
    if (m_logpen.widthX < 2) return gfx::makePen(m_logpen.style, m_logpen.widthX, m_logpen.color);
    const int style = m_logpen.style >= 0 && m_logpen.style <= 6 ? m_logpen.style : 0;
    return gfx::makeGeometricPen(static_cast<gfx::PenStyle>(style), m_logpen.widthX, m_logpen.color,
                                 flatEnds ? gfx::LineCap::Flat : gfx::LineCap::Round);
}

// Styles other than 0 (solid) and 2 (hatched) draw without filling, including 1, hollow.
gfx::Brush CDrawObject::toolBrush() const
{
    switch (m_logbrush.style) {
    case 0: return gfx::solidBrush(m_logbrush.color);
    case 2: return gfx::hatchBrush(m_logbrush.hatch, m_logbrush.color);
    default: return gfx::nullBrush();
    }
}

// Switched-off fill or outline is replaced by a null tool, so the drawing code need not ask for
// the flags. With always set the flags are ignored. The result holds the canvas with the pen and
// brush that were selected before.
CDrawObject::Tools CDrawObject::selectTools(gfx::Canvas& dc, bool flatEnds, bool always) const
{
    const gfx::Brush b = (always || m_bFill) ? toolBrush() : gfx::nullBrush();
    const gfx::Pen p = (always || m_bOutline) ? toolPen(flatEnds) : gfx::nullPen();
    return Tools{dc, dc.selectPen(p), dc.selectBrush(b)};
}

// The primary selected object gets squares of 8 units, other selected ones 6.
gfx::Rect CDrawObject::GetTrackerHandleRect(int n) const
{
    const gfx::Point p = GetHandle(n);
    const int d = m_nTrackerMode == TrackerPrimary ? 4 : 3;
    return {ShiftedCoord(p.x, -d), ShiftedCoord(p.y, -d), ShiftedCoord(p.x, d), ShiftedCoord(p.y, d)};
}

// Primary squares are black with a white edge and the others white with a black edge, so both stay
// visible on light and dark ground.
void CDrawObject::drawHandleSquares(gfx::Canvas& dc, int from, int to) const
{
    const bool primary = m_nTrackerMode == TrackerPrimary;
    const gfx::Pen oldPen = dc.selectPen(gfx::makePen(0, 1, primary ? 0xFFFFFF : 0));
    const gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(primary ? 0 : 0xFFFFFF));
    for (int n = from; n <= to; ++n) {
        const gfx::Rect r = GetTrackerHandleRect(n);
        dc.rectangle(r.left, r.top, r.right, r.bottom);
    }
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

void CDrawObject::DrawRotateTracker(gfx::Canvas& dc) const
{
    const gfx::Pen oldPen = dc.selectPen(gfx::blackPen());
    const gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(0x00FF00));
    // The odd numbers are the four corners; the side handles are left out in rotate mode.
    for (int n : {1, 3, 5, 7}) {
        const gfx::Point p = GetHandle(n);
        dc.ellipse(ShiftedCoord(p.x, -4), ShiftedCoord(p.y, -4), ShiftedCoord(p.x, 4), ShiftedCoord(p.y, 4));
    }
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

void CDrawObject::PaintControlPoint(gfx::Canvas& dc, int x, int y)
{
    const gfx::Pen oldPen = dc.selectPen(gfx::blackPen());
    const gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(0x00FFFF));
    const gfx::Point diamond[] = {
        {x, ShiftedCoord(y, -3)}, {ShiftedCoord(x, -3), y}, {x, ShiftedCoord(y, 3)}, {ShiftedCoord(x, 3), y}};
    dc.polygon(diamond);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

void CDrawObject::DrawTracker(gfx::Canvas& dc) const
{
    if (m_nTrackerMode == TrackerNone) return;
    if (m_nTrackerMode == TrackerRotate) return DrawRotateTracker(dc);
    drawHandleSquares(dc, 1, GetHandleCount());
}

// Turns p about (cx, cy) by an angle in radians. As y grows downwards, a positive angle turns
// clockwise on the screen: (10,0) about the origin by a quarter turn gives (0,10).
int CDrawObject::RotatePoint(gfx::Point& p, double angle, int cx, int cy)
{
    // The offsets are taken before p is overwritten, since both new coordinates need both old
    // ones.
    const double dx = p.x - cx, dy = p.y - cy;
    p = {cx + static_cast<int>(std::trunc(std::cos(angle) * dx - std::sin(angle) * dy)),
         cy + static_cast<int>(std::trunc(std::sin(angle) * dx + std::cos(angle) * dy))};
    return 1;
}

// ------------------------------------------------------------------ shapes

CDrawShape::CDrawShape(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int16_t kind)
    : CDrawObject(kind, x1, y1, x2, y2)
{
    m_nTrackerMode = TrackerNone;
}

void CDrawShape::Scale(double sx, double sy)
{
    CDrawObject::Scale(sx, sy);
    // Only a rounded rectangle uses the corner size, so other shapes leave it alone.
    if (m_nKind == KindRoundRect) {
        m_nCornerWidth = truncMul(m_nCornerWidth, sx);
        m_nCornerHeight = truncMul(m_nCornerHeight, sy);
    }
}

// A line has its two ends, a rounded rectangle the eight usual handles and a ninth for the corner
// size.
int CDrawShape::GetHandleCount() const
{
    return m_nKind == KindLine ? 2 : m_nKind == KindRoundRect ? 9 : 8;
}

gfx::Point CDrawShape::GetHandle(int n) const
{
    if (m_nKind == KindLine) return n == 1 ? rectHandle(m_rect, 1) : n == 2 ? rectHandle(m_rect, 5) : gfx::Point{};
    if (m_nKind == KindRoundRect && n == 9) {
        const gfx::Rect r = m_rect.normalized();
        // The ninth handle lies half a corner ellipse in from the lower right corner: with right
        // 100, bottom 60 and corners of 20 by 10 it is at (90,55).
        return {ShiftedCoord(r.right, -(m_nCornerWidth / 2)), ShiftedCoord(r.bottom, -(m_nCornerHeight / 2))};
    }
    return rectHandle(m_rect, n);
}

std::string CDrawShape::GetHandleCursor(int n) const
{
    if (m_nKind == KindLine) return n == 1 ? rectHandleCursor(1) : n == 2 ? rectHandleCursor(5) : std::string{};
    if (m_nKind == KindRoundRect && n == 9) return "point";
    return rectHandleCursor(n);
}

void CDrawShape::MoveHandleTo(int n, std::int32_t x, std::int32_t y)
{
    if (m_nKind == KindLine) {
        // The line's second handle is corner 5 of the rectangle, the same mapping as in GetHandle.
        if (n == 1 || n == 2) moveRectHandle(m_rect, n == 2 ? 5 : 1, x, y);
        return;
    }
    if (m_nKind == KindRoundRect && n == 9) {
        const gfx::Rect r = m_rect.normalized();
        const int right = ShiftedCoord(r.right, -1), bottom = ShiftedCoord(r.bottom, -1);
        // Holds the handle between the centre and one unit inside the edge, so a corner measures
        // at least 2. The upper limit is tested first instead of using std::clamp, because with
        // zero width the centre lies beyond it and the bounds would be in the wrong order.
        const int hx = x > right ? right : std::max(x, MidCoord(r.left, r.right));
        const int hy = y > bottom ? bottom : std::max(y, MidCoord(r.top, r.bottom));
        // Twice the distance to the corner, held within the range.
        m_nCornerWidth = ShiftedCoord(0, 2 * (std::int64_t(r.right) - hx));
        m_nCornerHeight = ShiftedCoord(0, 2 * (std::int64_t(r.bottom) - hy));
        return;
    }
    moveRectHandle(m_rect, n, x, y);
}

int CDrawShape::HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const
{
    if (handlesOnly == 1) return rectHandleHit(x, y);
    if (m_nKind == KindLine)
        return PointNearSegment({m_rect.x1, m_rect.y1}, {m_rect.x2, m_rect.y2}, {x, y}, m_logpen.widthX, 3) ? 0 : -1;
    // This platform counts as NT: a hollow figure is hit along its outline.
    if (m_logbrush.style == 1) {
        // The figure is turned into a chain of points matching its kind, and only its outline
        // counts. A filled figure is hit in its whole rectangle, so for an ellipse the empty
        // corners count too.
        const gfx::Rect r = m_rect.normalized();
        const std::vector<gfx::Point> pts = m_nKind == KindRectangle ? gfx::flattenRectangle(r)
                                            : m_nKind == KindEllipse ? gfx::flattenEllipse(r)
                                                                     : gfx::flattenRoundRect(r, m_nCornerWidth, m_nCornerHeight);
        if (outlineHit(pts, x, y, 3, 3)) return 0;
        // A handle may lie off the outline, like the corner handles of an ellipse; it then counts
        // as body so that it can be grabbed.
        return rectHandleHit(x, y) > 0 ? 0 : -1;
    }
    return baseBodyHit(x, y) ? 0 : -1;
}

void CDrawShape::Draw(gfx::Canvas& dc) const
{
    const Tools tools = selectTools(dc, true);
    // The line below uses the stored corners instead, since sorting them would turn a rising line
    // into a falling one.
    const gfx::Rect r = m_rect.normalized();
    switch (m_nKind) {
    case KindLine:
        dc.moveTo(m_rect.x1, m_rect.y1);
        dc.lineTo(m_rect.x2, m_rect.y2);
        break;
    case KindRectangle: dc.rectangle(r.left, r.top, r.right, r.bottom); break;
    case KindEllipse: dc.ellipse(r.left, r.top, r.right, r.bottom); break;
    case KindRoundRect: dc.roundRect(r.left, r.top, r.right, r.bottom, m_nCornerWidth, m_nCornerHeight); break;
    default: break;
    }
}

void CDrawShape::DrawTracker(gfx::Canvas& dc) const
{
    if (m_nTrackerMode == TrackerNone) return;
    if (m_nTrackerMode == TrackerRotate) return DrawRotateTracker(dc);
    if (m_nKind == KindRoundRect) {
        // The ninth handle is shown as a diamond to set it apart from the eight that resize.
        drawHandleSquares(dc, 1, 8);
        const gfx::Point p = GetHandle(9);
        PaintControlPoint(dc, p.x, p.y);
        return;
    }
    drawHandleSquares(dc, 1, GetHandleCount());
}

std::unique_ptr<CDrawObject> CDrawShape::Clone() const
{
    auto c = std::make_unique<CDrawShape>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2, m_nKind);
    // Also replaces the tracker mode that the constructor has just cleared.
    copyCommonTo(*c);
    c->m_nCornerWidth = m_nCornerWidth;
    c->m_nCornerHeight = m_nCornerHeight;
    return c;
}

// -------------------------------------------------------------- text field

CDrawTextField::CDrawTextField(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : CDrawObject(KindTextField, x1, y1, x2, y2)
{
    // A text field starts with a white background; the negative height means 16 units of character
    // height, and character set 1 is the system default.
    m_bFill = true;
    m_logbrush.color = 0xFFFFFF;
    m_logfont = LogFont{};
    m_logfont.height = -16;
    m_logfont.weight = 500;
    m_logfont.charSet = 1;
    m_bRotatable = true;
}

void CDrawTextField::SetText(const std::string& text)
{
    // Only the pair of carriage return and line feed makes a text count as multi-line; a single
    // one of the two leaves it rotatable.
    m_bRotatable = text.find("\r\n") == std::string::npos;
    // A selected field that may no longer rotate leaves rotate mode.
    if (m_nTrackerMode != TrackerNone && !m_bRotatable) {
        m_nTrackerMode = TrackerSelected;
        SetAngle(0);
    }
    m_strText = text;
}

void CDrawTextField::Draw(gfx::Canvas& dc) const
{
    const Tools tools = selectTools(dc, false);
    const gfx::Font oldFont = dc.selectFont(toCanvasFont(m_logfont));
    const gfx::Color oldColor = dc.setTextColor(m_crText);
    gfx::Rect r = m_rect.normalized();
    dc.rectangle(r.left, r.top, r.right, r.bottom);
    // Keeps the text 2 units away from the frame on each side.
    r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    // Otherwise the letters would paint their own background over the filling just drawn.
    const gfx::BkMode oldMode = dc.setBkMode(gfx::BkMode::Transparent);
    // The stored alignment is already a drawText flag. NoPrefix keeps an ampersand as a character
    // instead of underlining the next one.
    dc.drawText(m_strText, r, static_cast<unsigned>(m_nTextAlign) | gfx::dt::WordBreak | gfx::dt::NoPrefix);
    dc.setBkMode(oldMode);
    dc.setTextColor(oldColor);
    dc.selectFont(oldFont);
}

std::unique_ptr<CDrawObject> CDrawTextField::Clone() const
{
    auto c = std::make_unique<CDrawTextField>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
    copyCommonTo(*c);
    return c;
}

// ------------------------------------------------------------------- image

CDrawImage::CDrawImage(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : CDrawObject(KindImage, x1, y1, x2, y2)
{
    // A picture starts with sorted corners, so that it is not mirrored by the direction it was
    // drawn in.
    const gfx::Rect r = m_rect.normalized();
    m_rect = {r.left, r.top, r.right, r.bottom};
}

// The kind is cleared first and set last, so after a failure Draw finds no picture even though an
// older bitmap may still be held. Gives 1, or -4 when the bytes are not a bitmap; other errors are
// passed on.
int CDrawImage::SetBitmapBytes(std::vector<std::uint8_t> bytes)
{
    m_nPictureKind = PictureNone;
    try {
        m_bitmap = gfx::Image::fromBytes(bytes, "BMP");
    } catch (const base::RuntimeError& e) {
        // Not a bitmap: the image stays without a picture.
        if (e.number() != 481) throw;
        return -4;
    }
    // One picture is held at a time. The source bytes are kept because Clone decodes them again.
    m_emf = gfx::Metafile();
    m_bytes = std::move(bytes);
    m_nPictureKind = PictureBitmap;
    return 1;
}

// Gives -4 when the file cannot be opened, -3 when reading fails, and otherwise the result of
// SetBitmapBytes.
int CDrawImage::LoadBitmapFile(const std::string& path, int flags)
{
    m_nPictureKind = PictureNone;
    std::ifstream in(path, std::ios::binary);
    if (!in) return -4;
    // The extra parentheses keep this from being read as the declaration of a function.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return -3;
    const int result = SetBitmapBytes(std::move(bytes));
    if (result != 1) return result;
    // Bit 0 fits the rectangle to the picture, keeping the upper left corner: a picture of 64 by
    // 32 at (10,20) ends at (74,52).
    if (flags & 1) {
        const gfx::Rect r = m_rect.normalized();
        m_rect = {r.left, r.top, r.left + m_bitmap.width(), r.top + m_bitmap.height()};
    }
    return 1;
}

// The bytes must not be a view of this object's own m_bytes, which is emptied before they are
// read. On failure both the metafile and the bytes are gone and the result is -3.
int CDrawImage::SetEmfBits(std::span<const std::uint8_t> bytes)
{
    m_nPictureKind = PictureNone;
    m_bytes.clear();
    try {
        m_emf = gfx::Metafile::fromBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } catch (const base::RuntimeError& e) {
        // Rejected metafile bits: the image stays without a picture.
        if (e.number() != 481) throw;
        m_emf = gfx::Metafile();
        return -3;
    }
    m_bitmap = gfx::Image();
    m_bytes.assign(bytes.begin(), bytes.end());
    m_nPictureKind = PictureEmf;
    return 1;
}

// Draws whichever picture the kind names, and the outline afterwards so that the picture does not
// cover it. The fill flag has no effect here.
void CDrawImage::Draw(gfx::Canvas& dc) const
{
    if (m_nPictureKind == PictureEmf && !m_emf.isNull()) {
        try {
            m_emf.play(dc, gfx::Rect{m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2});
        } catch (const base::RuntimeError& e) {
            // A damaged record ends the picture; what came before stays drawn.
            if (e.number() != 481) throw;
        }
    } else if (m_nPictureKind == PictureBitmap && !m_bitmap.isNull()) {
        dc.drawImage(gfx::Rect{m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2}, m_bitmap,
                     gfx::Rect{0, 0, m_bitmap.width(), m_bitmap.height()});
    } else if (m_nPictureKind == PictureBitmap) {
        // A bitmap kind without a decoded image shows a message in place of the picture.
        const gfx::Font oldFont = dc.selectFont(gfx::defaultGuiFont());
        gfx::Rect r = m_rect.normalized();
        dc.drawText("Die Vorschau ist bei dieser Operation nicht verfügbar", r,
                    gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
        dc.selectFont(oldFont);
    }
    if (m_bOutline) {
        const gfx::Pen oldPen = dc.selectPen(toolPen(false));
        // A filling brush would paint over the picture inside the frame.
        const gfx::Brush oldBrush = dc.selectBrush(gfx::nullBrush());
        dc.rectangle(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
        dc.selectPen(oldPen);
        dc.selectBrush(oldBrush);
    }
}

std::unique_ptr<CDrawObject> CDrawImage::Clone() const
{
    auto c = std::make_unique<CDrawImage>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
    copyCommonTo(*c);
    // The constructor sorted the corners; this puts back their real order, so a flipped picture
    // stays flipped in the copy.
    c->m_rect = m_rect;
    // The copy rebuilds its picture from the same bytes, in memory.
    if (m_nPictureKind == PictureBitmap) c->SetBitmapBytes(m_bytes);
    else if (m_nPictureKind == PictureEmf) c->SetEmfBits(m_bytes);
    return c;
}

} // namespace skitzel
