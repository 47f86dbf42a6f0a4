// The polygon, the dimension line and the arc: the kinds with geometry of
// their own beyond the defining rectangle.
#include "controls/skitzel/DrawObject.h"

#include "platform/gfx/Flatten.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace skitzel {

namespace {

// Keeps the points of a polygon, the ticks and label of a dimension line and the two ends of an
// arc in step with the base class rectangle, then draws and hit-tests them. For a polygon the
// points are the source and RecalcBounds derives m_rect from them; for the other two kinds m_rect
// is the source. Arc ends carry an exact x beside the integer one, and ProjectEnds works out y
// from x after a handle has moved. Polygon and arc flatten their curve before testing its area or
// outline. Values computed as doubles become coordinates through truncTo, which drops the fraction
// and clamps to the 32-bit range.
std::int32_t truncTo(double v)
{
    // NaN is the one value unequal to itself; like a value out of range, it must be caught before
    // the cast, whose result would be undefined.
    if (!(v == v)) return 0;
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(std::trunc(v));
}

// Points are counted from 1 in the pattern anchor, control, control, so 1, 4 and 7 are anchors and
// 2, 3, 5 and 6 are Bézier controls.
bool isAnchor(int n) { return (n - 1) % 3 == 0; }

} // namespace

// ----------------------------------------------------------------- polygon

CDrawPolygon::CDrawPolygon(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : CDrawObject(KindPolygon, x1, y1, x2, y2)
{
    // The rectangle passed in holds only until the first RecalcBounds with points, which replaces
    // it by their extent.
    m_bFill = false;
    m_bOutline = true;
}

// Puts the two controls on the straight line from L to P, a fifth of its length in from each end,
// so that the Bézier segment looks straight. From (0,0) to (10,0) the offset is 2, giving c1 (2,0)
// and c2 (8,0).
void CDrawPolygon::StraightControls(gfx::Point L, gfx::Point P, gfx::Point& c1, gfx::Point& c2)
{
    Vec v{double(P.x) - L.x, double(P.y) - L.y};
    const double n = VecLength(&v);
    Vec u = v;
    // Two equal points have no direction; the zero vector puts both controls on the points
    // themselves.
    if (n == 0) u = Vec{0, 0};
    else VecNormalize(&u);
    const std::int32_t ox = truncTo(u.x * n * 0.2), oy = truncTo(u.y * n * 0.2);
    c1 = {L.x + ox, L.y + oy};
    c2 = {P.x - ox, P.y - oy};
}

// The first call stores one anchor and later calls store two controls and an anchor, so the count
// stays at 3k + 1, the form a chain of Bézier segments needs.
void CDrawPolygon::AddPoint(gfx::Point p)
{
    if (m_points.empty()) {
        m_points.push_back(p);
    } else {
        gfx::Point c1, c2;
        StraightControls(m_points.back(), p, c1, c2);
        m_points.push_back(c1);
        m_points.push_back(c2);
        m_points.push_back(p);
    }
    RecalcBounds();
}

// Stores the point as given and makes no controls, so the caller must supply them in anchor,
// control, control order. With recalc false m_rect stays out of date until a later RecalcBounds,
// which saves a full pass for each point of a long list.
void CDrawPolygon::AppendPoint(std::int32_t x, std::int32_t y, bool recalc)
{
    // Capacity grows in steps of 30 points, as the stored array did.
    if (m_points.size() == m_points.capacity()) m_points.reserve(m_points.capacity() + 30);
    m_points.push_back({x, y});
    if (recalc) RecalcBounds();
}

// Controls count as well as anchors, so the box can be larger than the visible curve, but the
// curve cannot leave it. Without points the old rectangle stays.
void CDrawPolygon::RecalcBounds()
{
    if (m_points.empty()) return;
    DrawRect r{m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y};
    for (const gfx::Point& p : m_points) {
        r.x1 = std::min(r.x1, p.x);
        r.y1 = std::min(r.y1, p.y);
        r.x2 = std::max(r.x2, p.x);
        r.y2 = std::max(r.y2, p.y);
    }
    m_rect = r;
}

// Shifts the points by the difference of the x1/y1 corners alone; a rectangle of another size does
// not stretch them. Moving x1 from 10 to 15 adds 5 to each x.
void CDrawPolygon::MoveRectTo(const DrawRect& r)
{
    if (r == m_rect) return;
    const std::int32_t dx = r.x1 - m_rect.x1, dy = r.y1 - m_rect.y1;
    for (gfx::Point& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    m_rect = r;
}

// Values other than 0 and 1 are ignored; the result is the state before the call in either case.
std::int16_t CDrawPolygon::SetClosed(std::int32_t value)
{
    const std::int16_t before = m_bClosed;
    if (value == 0 || value == 1) m_bClosed = static_cast<std::int16_t>(value);
    return before;
}

// Takes off the last anchor with its two controls, so 7 points become 4. With 4 points only one
// segment is left, and it stays.
void CDrawPolygon::RemoveLastSegment()
{
    if (m_points.size() < 5) return;
    m_points.resize(m_points.size() - 3);
    RecalcBounds();
}

// Scales about the origin and derives the rectangle afresh from the truncated points, so that the
// two cannot drift apart through rounding.
void CDrawPolygon::Scale(double sx, double sy)
{
    for (gfx::Point& p : m_points) {
        p.x = truncTo(p.x * sx);
        p.y = truncTo(p.y * sy);
    }
    RecalcBounds();
}

void CDrawPolygon::MoveBy(std::int32_t dx, std::int32_t dy)
{
    for (gfx::Point& p : m_points) {
        p.x += dx;
        p.y += dy;
    }
    RecalcBounds();
}

// Anchors and controls are both handles, numbered from 1 in list order; a number out of range
// gives (0,0), which is also a possible real position.
gfx::Point CDrawPolygon::GetHandle(int n) const
{
    if (n < 1 || n > static_cast<int>(m_points.size())) return {0, 0};
    return m_points[n - 1];
}

std::string CDrawPolygon::GetHandleCursor(int) const { return "point"; }

// Moving a control bends its segment. Moving an anchor keeps straight segments straight by
// computing their controls anew; a segment that is already curved keeps its controls where they
// are.
void CDrawPolygon::MoveHandleTo(int n, std::int32_t x, std::int32_t y)
{
    const int count = static_cast<int>(m_points.size());
    if (n < 1 || n > count || m_points[n - 1] == gfx::Point{x, y}) return;
    if (isAnchor(n)) {
        // A segment from anchor a (1-based) to a + 3, when it has all its points.
        auto straight = [&](int a) {
            if (a < 1 || a + 3 > count) return false;
            const gfx::Point p0 = m_points[a - 1], p3 = m_points[a + 2];
            // Here k is a 0-based index: with a the 1-based start anchor, m_points[a] and
            // m_points[a + 1] are the two controls between the ends. Both must lie close to the
            // line, with some slack because they were truncated to integers.
            for (int k : {a, a + 1}) {
                const gfx::Point c = m_points[k];
                if (!PointNearSegment({p0.x, p0.y}, {p3.x, p3.y}, {c.x, c.y}, 1, 2)) return false;
            }
            return true;
        };
        auto restraighten = [&](int a, bool movedIsStart) {
            gfx::Point c1, c2;
            const gfx::Point moved{x, y};
            if (movedIsStart) {
                StraightControls(moved, m_points[a + 2], c1, c2);
                m_points[a] = c1;
                m_points[a + 1] = c2;
            } else {
                // Run from the moved end backwards, so c1 is the control next to the moved anchor
                // and belongs in the later slot. For (0,0), (2,0), (8,0), (10,0) with the end
                // moved to (20,0), c1 is (16,0) and c2 is (4,0).
                StraightControls(moved, m_points[a - 1], c1, c2);
                m_points[a + 1] = c1;
                m_points[a] = c2;
            }
        };
        const bool hasBefore = n - 3 >= 1, hasAfter = n + 3 <= count;
        // An end anchor has one neighbouring segment. An inner anchor has two, and they are
        // straightened only when both were straight; otherwise both sets of controls stay.
        if (n == 1) {
            if (straight(1)) restraighten(1, true);
        } else if (n == count) {
            if (straight(n - 3)) restraighten(n - 3, false);
        } else if (hasBefore && hasAfter && straight(n - 3) && straight(n)) {
            restraighten(n - 3, false);
            restraighten(n, true);
        }
    }
    // Stored last, because the straightness tests above need the anchor's old position.
    m_points[n - 1] = {x, y};
    RecalcBounds();
}

// Gives a handle number when only handles are asked for, otherwise 0 for the body and -1 for a
// miss. In the body test a handle counts as body too, so a point can be grabbed slightly off the
// curve.
int CDrawPolygon::HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const
{
    if (handlesOnly != 0) return rectHandleHit(x, y);
    if (m_points.empty()) return -1;
    const std::vector<gfx::Point> path = gfx::flattenBezier(m_points);
    bool hit;
    // Brush style 1 is hollow: inside the box just the outline counts, and the closing edge only
    // for a closed polygon, where -1 switches it off. With another brush the enclosed area is hit.
    if (m_logbrush.style != 1 || !baseBodyHit(x, y))
        hit = gfx::Region::fromPolygon(path).contains({x, y});
    else
        hit = outlineHit(path, x, y, 3, IsClosed() ? 5 : -1);
    if (hit) return 0;
    return rectHandleHit(x, y) > 0 ? 0 : -1;
}

// A closed polygon is recorded as a path first, since strokeAndFillPath works on the recorded
// path; an open one is drawn as a line without a filling.
void CDrawPolygon::Draw(gfx::Canvas& dc) const
{
    if (m_points.empty()) return;
    if (IsClosed()) {
        dc.beginPath();
        const Tools tools = selectTools(dc, false);
        dc.polyBezier(m_points);
        dc.endPath();
        dc.strokeAndFillPath();
    } else {
        const Tools tools = selectTools(dc, false);
        dc.polyBezier(m_points);
    }
}

void CDrawPolygon::DrawTracker(gfx::Canvas& dc) const
{
    if (m_nTrackerMode == TrackerNone) return;
    if (m_nTrackerMode == TrackerRotate) return DrawRotateTracker(dc);
    for (int n = 1; n <= static_cast<int>(m_points.size()); ++n) {
        // Squares mark anchors and diamonds mark controls, so the user can tell which points the
        // curve passes through.
        if (isAnchor(n)) drawHandleSquares(dc, n, n);
        else PaintControlPoint(dc, m_points[n - 1].x, m_points[n - 1].y);
    }
}

std::unique_ptr<CDrawObject> CDrawPolygon::Clone() const
{
    // copyCommonTo leaves out the rectangle, so it goes through the constructor; the points are
    // then copied without a RecalcBounds.
    auto c = std::make_unique<CDrawPolygon>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
    copyCommonTo(*c);
    c->m_bClosed = m_bClosed;
    c->m_points = m_points;
    return c;
}

// ---------------------------------------------------------- dimension line

CDrawDimension::CDrawDimension(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : CDrawObject(KindDimension, x1, y1, x2, y2)
{
    m_logfont = LogFont{};
    m_logfont.height = 24;
    m_logfont.weight = 500;
}

// Ticks follow the vertical factor and the extension the horizontal one, whatever the slope of the
// line. A tick of 10 with sy 0.5 becomes 5.
void CDrawDimension::Scale(double sx, double sy)
{
    CDrawObject::Scale(sx, sy);
    m_nTickLength = truncTo(m_nTickLength * sy);
    m_nExtension = truncTo(m_nExtension * sx);
}

// A level or upright line has an empty rectangle, so the base version first widens the flat side
// by 3. The tick length is then added all round: (10,20)-(110,20) with ticks of 8 gives left 2,
// top 9, right 118, bottom 31.
gfx::Rect CDrawDimension::GetBoundRect() const
{
    gfx::Rect r = m_rect.normalized();
    if (r.isEmpty()) r = CDrawObject::GetBoundRect();
    return {r.left - m_nTickLength, r.top - m_nTickLength, r.right + m_nTickLength, r.bottom + m_nTickLength};
}

// Two handles stand for the line's ends, which are corners 1 and 5 in the eight-handle numbering
// of the rectangle.
gfx::Point CDrawDimension::GetHandle(int n) const
{
    return n == 1 ? rectHandle(m_rect, 1) : n == 2 ? rectHandle(m_rect, 5) : gfx::Point{};
}

std::string CDrawDimension::GetHandleCursor(int n) const
{
    return n == 1 ? rectHandleCursor(1) : n == 2 ? rectHandleCursor(5) : std::string{};
}

void CDrawDimension::MoveHandleTo(int n, std::int32_t x, std::int32_t y)
{
    moveRectHandle(m_rect, n == 2 ? 5 : n, x, y);
}

int CDrawDimension::HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const
{
    if (handlesOnly == 1) return rectHandleHit(x, y);
    // The tick length serves as tolerance, so longer ticks make the line easier to hit.
    return PointNearSegment({m_rect.x1, m_rect.y1}, {m_rect.x2, m_rect.y2}, {x, y}, m_logpen.widthX, m_nTickLength)
               ? 0
               : -1;
}

// Lengthens the line at both ends by m_nExtension along its own direction. From (0,0) to (100,0)
// with an extension of 10, a is (-10,0) and b is (110,0).
void CDrawDimension::GetLinePoints(gfx::Point& a, gfx::Point& b) const
{
    const DrawRect& r = m_rect;
    // The upright line is handled apart because the slope would divide by zero.
    const double theta = r.x1 == r.x2 ? std::numbers::pi / 2 : std::atan(double(r.y2 - r.y1) / (double(r.x2) - r.x1));
    const std::int32_t ex = truncTo(std::abs(m_nExtension * std::cos(theta)));
    const std::int32_t ey = truncTo(std::abs(m_nExtension * std::sin(theta)));
    a = {r.x1, r.y1};
    b = {r.x2, r.y2};
    // ex and ey are absolute amounts; these comparisons give them their sign, so the ends move
    // apart however the line was drawn.
    if (r.x1 <= r.x2) {
        a.x -= ex;
        b.x += ex;
    } else {
        a.x += ex;
        b.x -= ex;
    }
    if (r.y1 <= r.y2) {
        a.y -= ey;
        b.y += ey;
    } else {
        a.y += ey;
        b.y -= ey;
    }
}

// Finds the top left corner of the text so that it sits centred along the line and beside it, and
// the angle it is written at. For (0,0)-(100,0) and a text 40 wide and 16 high, h is 30 and the
// origin (30,-16), just above the line.
gfx::Point CDrawDimension::LabelOrigin(gfx::Canvas& dc, int& escapement) const
{
    const DrawRect& r = m_rect;
    const double dx = double(r.x1) - r.x2, dy = double(r.y1) - r.y2;
    double g = std::numbers::pi / 2;
    if (dx != 0) {
        // Negated because y grows downwards while text angles count anticlockwise; adding a full
        // turn keeps the angle from being negative.
        g = -std::atan(dy / dx);
        if (g < 0) g += 2 * std::numbers::pi;
    }
    // Font angles are given in tenths of a degree, half a turn being 1800.
    escapement = truncTo(g * 1800 / std::numbers::pi);
    LogFont f = m_logfont;
    f.escapement = f.orientation = escapement;
    const gfx::Font old = dc.selectFont(toCanvasFont(f));
    const gfx::Size ext = dc.textExtent(m_strText);
    dc.selectFont(old);
    const double W = ext.cx, H = ext.cy;
    const double n = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction to divide by, so the text would start at the point
    // itself.
    if (n == 0) return {r.x1, r.y1};
    // h is the free length on each side of the text. It turns negative when the text is longer
    // than the line, which then overhangs equally at both ends.
    const double h = (n - W) * 0.5, ux = dx / n, uy = dy / n;
    if (r.x1 > r.x2)
        return {r.x2 + truncTo(ux * h) + truncTo(uy * H), r.y2 + truncTo(uy * h) - truncTo(ux * H)};
    // Upright text reads upwards, so its origin is the lower end: y from 0 to 100 with a width of
    // 40 starts at 70 and runs to 30.
    if (r.x1 == r.x2) return {r.x1 - truncTo(H), truncTo((double(r.y1) + r.y2 + W) * 0.5)};
    return {r.x1 - truncTo(ux * h) - truncTo(uy * H), r.y1 - truncTo(uy * h) + truncTo(ux * H)};
}

// dx and dy serve only to recognise a line without length; they are squared as doubles so that
// long lines do not overflow.
void CDrawDimension::DrawLabel(gfx::Canvas& dc, int dx, int dy) const
{
    if (double(dx) * dx + double(dy) * dy == 0 || m_strText.empty()) return;
    int esc = 0;
    const gfx::Point at = LabelOrigin(dc, esc);
    LogFont f = m_logfont;
    f.escapement = f.orientation = esc;
    const gfx::Font oldFont = dc.selectFont(toCanvasFont(f));
    // LabelOrigin computes a top left corner, so the alignment must match it whatever the canvas
    // had before.
    const unsigned oldAlign = dc.setTextAlign(gfx::ta::Left | gfx::ta::Top);
    const gfx::BkMode oldMode = dc.setBkMode(gfx::BkMode::Transparent);
    dc.textOut(at.x, at.y, m_strText);
    dc.setBkMode(oldMode);
    dc.setTextAlign(oldAlign);
    dc.selectFont(oldFont);
}

// Draws the extended line, the ticks and dots at the true ends and then the label. Pen and brush
// are fixed here, so the object's own pen does not affect the drawing.
void CDrawDimension::Draw(gfx::Canvas& dc) const
{
    const gfx::Pen oldPen = dc.selectPen(gfx::makePen(0, 1, 0));
    const gfx::Brush oldBrush = dc.selectBrush(gfx::solidBrush(0));
    const DrawRect& r = m_rect;
    gfx::Point a, b;
    GetLinePoints(a, b);
    dc.moveTo(b.x, b.y);
    dc.lineTo(a.x, a.y);
    const double thetaP = r.x1 == r.x2 ? std::numbers::pi / 2 : std::atan(double(r.y1 - r.y2) / (double(r.x1) - r.x2));
    // The complement of the slope angle turns the tick across the line. For a level line phi is a
    // quarter turn, tx is 0 and ty the whole tick length, giving an upright tick.
    const double phi = std::numbers::pi / 2 - thetaP;
    const std::int32_t tx = truncTo(m_nTickLength * std::cos(phi)), ty = truncTo(m_nTickLength * std::sin(phi));
    for (const gfx::Point p : {gfx::Point{r.x1, r.y1}, gfx::Point{r.x2, r.y2}}) {
        dc.moveTo(p.x + tx, p.y - ty);
        dc.lineTo(p.x, p.y);
        dc.moveTo(p.x - tx, p.y + ty);
        dc.lineTo(p.x, p.y);
    }
    // Right and bottom edges are excluded, so -2 to +3 centres a dot of 5 units on the end.
    for (const gfx::Point p : {gfx::Point{r.x2, r.y2}, gfx::Point{r.x1, r.y1}}) dc.ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
    DrawLabel(dc, r.x1 - r.x2, r.y1 - r.y2);
    dc.selectPen(oldPen);
    dc.selectBrush(oldBrush);
}

std::unique_ptr<CDrawObject> CDrawDimension::Clone() const
{
    auto c = std::make_unique<CDrawDimension>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
    copyCommonTo(*c);
    c->m_nTickLength = m_nTickLength;
    c->m_nExtension = m_nExtension;
    return c;
}

// --------------------------------------------------------------------- arc

CDrawArc::CDrawArc(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
    : CDrawObject(KindArc, x1, y1, x2, y2)
{
}

// Four times -1 marks an arc whose ends were not set. Code that moves or scales the ends must test
// this first, or the mark is lost.
bool CDrawArc::EndsUnset() const
{
    return m_start.x == -1 && m_start.y == -1 && m_end.x == -1 && m_end.y == -1;
}

// Tells how the rectangle was drawn: 1 right and down, 2 left and down, 3 left and up, 4 right and
// up. What remains for 0 is zero width drawn upwards.
int CDrawArc::GetDragDirection() const
{
    const DrawRect& r = m_rect;
    if (r.x2 >= r.x1 && r.y2 >= r.y1) return 1;
    if (r.x2 < r.x1 && r.y2 >= r.y1) return 2;
    if (r.x2 < r.x1 && r.y2 < r.y1) return 3;
    if (r.x2 > r.x1 && r.y2 < r.y1) return 4;
    return 0;
}

// Picks a quarter of the ellipse from the drag direction. For (0,0)-(100,50), direction 1, the arc
// starts at (100,25) and ends at (50,0).
void CDrawArc::defaultEnds(gfx::Point& start, gfx::Point& end) const
{
    const gfx::Rect n = m_rect.normalized();
    const int mx = MidCoord(n.left, n.right), my = MidCoord(n.top, n.bottom);
    switch (GetDragDirection()) {
    case 1: start = {n.right, my}; end = {mx, n.top}; break;
    case 2: start = {mx, n.top}; end = {n.left, my}; break;
    case 3: start = {n.left, my}; end = {mx, n.bottom}; break;
    case 4: start = {mx, n.bottom}; end = {n.right, my}; break;
    // Zero width drawn upwards has no area: both ends on the line's middle.
    default: start = end = {mx, my}; break;
    }
}

void CDrawArc::GetArcPoints(gfx::Point& start, gfx::Point& end) const
{
    if (EndsUnset()) defaultEnds(start, end);
    else {
        start = m_start;
        end = m_end;
    }
}

// Makes the default ends permanent and starts the exact x values from them.
void CDrawArc::ComputeEnds()
{
    defaultEnds(m_start, m_end);
    m_dStartX = m_start.x;
    m_dEndX = m_end.x;
}

// Quadrants count anticlockwise from the upper right; a point on a centre line belongs to the
// right or upper side.
int CDrawArc::GetEndQuadrant(gfx::Point p) const
{
    const int cx = MidCoord(m_rect.x1, m_rect.x2), cy = MidCoord(m_rect.y1, m_rect.y2);
    if (p.x >= cx && p.y <= cy) return 1;
    if (p.x < cx && p.y <= cy) return 2;
    if (p.x < cx && p.y > cy) return 3;
    return 4;
}

// Puts both ends on the ellipse by keeping x and solving for y. With a 50, b 25 and an end 30
// right of the centre, k is 20, so y is 5 in the upper half or 45 in the lower for a box starting
// at 0. The half-axes are signed, which is why a drag of an end normalises the rectangle first.
void CDrawArc::ProjectEnds()
{
    const double a = (double(m_rect.x2) - m_rect.x1) / 2, b = (double(m_rect.y2) - m_rect.y1) / 2;
    if (a == 0) return;
    auto project = [&](gfx::Point& p) {
        const double u = (double(p.x) - m_rect.x1) - a;
        if (u > a) return false;
        // Left of the ellipse the square root would be of a negative number:
        // the end is taken as lying on the ellipse's left edge.
        const double rad = std::max(0.0, b * b * (a * a - u * u) / (a * a));
        const double k = std::trunc(std::sqrt(rad));
        // Taken from the old y, which decides between the upper and lower solution before it is
        // overwritten.
        const int q = GetEndQuadrant(p);
        p.y = truncTo(q == 1 || q == 2 ? m_rect.y1 + b - k : m_rect.y1 + b + k);
        return true;
    };
    if (!project(m_start)) return;
    project(m_end);
}

void CDrawArc::Scale(double sx, double sy)
{
    CDrawObject::Scale(sx, sy);
    // Scaling the mark by 2 would turn -1 into -2 and make it look like a real end.
    if (EndsUnset()) return;
    m_dStartX = std::trunc(m_dStartX * sx);
    m_dEndX = std::trunc(m_dEndX * sx);
    m_start = {truncTo(m_start.x * sx), truncTo(m_start.y * sy)};
    m_end = {truncTo(m_end.x * sx), truncTo(m_end.y * sy)};
}

void CDrawArc::MoveBy(std::int32_t dx, std::int32_t dy)
{
    CDrawObject::MoveBy(dx, dy);
    if (EndsUnset()) return;
    m_start = {m_start.x + dx, m_start.y + dy};
    m_end = {m_end.x + dx, m_end.y + dy};
    m_dStartX += dx;
    m_dEndX += dx;
}

// 1 to 8 are the rectangle's handles, 9 the start and 10 the end of the arc.
gfx::Point CDrawArc::GetHandle(int n) const
{
    if (n >= 1 && n <= 8) return rectHandle(m_rect, n);
    if (n == 9) return m_start;
    if (n == 10) return m_end;
    return {0, 0};
}

std::string CDrawArc::GetHandleCursor(int n) const
{
    if (n == 9 || n == 10) return "point";
    return rectHandleCursor(n);
}

void CDrawArc::MoveHandleTo(int n, std::int32_t x, std::int32_t y)
{
    // Width and edges are noted before the rectangle changes, because the shift of the ends is
    // measured against them.
    const std::int32_t w0 = m_rect.x2 - m_rect.x1;
    const std::int32_t oldX1 = m_rect.x1, oldX2 = m_rect.x2;
    if (n == 9 || n == 10) {
        // std::clamp needs its lower bound first, which the normalised rectangle guarantees; the
        // end cannot be dragged out of the box.
        const gfx::Rect r = m_rect.normalized();
        m_rect = {r.left, r.top, r.right, r.bottom};
        x = std::clamp(x, r.left, r.right);
        y = std::clamp(y, r.top, r.bottom);
        (n == 9 ? m_start : m_end) = {x, y};
        (n == 9 ? m_dStartX : m_dEndX) = x;
    } else if (n >= 1 && n <= 8) {
        moveRectHandle(m_rect, n, x, y);
        std::int32_t d = 0;
        bool left = false;
        // Handles 1, 7 and 8 move the x1 edge and 3, 4 and 5 the x2 edge. Handles 2 and 6 leave x
        // alone, so d stays 0 and just y is worked out again.
        if (n == 1 || n == 7 || n == 8) {
            d = oldX1 - m_rect.x1;
            left = true;
        } else if (n == 3 || n == 4 || n == 5) {
            d = oldX2 - m_rect.x2;
        }
        if (w0 != 0 && d != 0 && !EndsUnset()) {
            // Keeps the end at the same fraction of the width. With x from 0 to 100, an end at 80
            // and the right edge pulled to 200, d is -100 and the end moves to 160. The exact
            // value keeps the fraction that p.x loses, so a long drag in small steps drifts less.
            auto keep = [&](double& exact, gfx::Point& p) {
                exact = left ? exact - double(d) * (double(m_rect.x2) - p.x) / w0
                             : exact - double(d) * (double(p.x) - m_rect.x1) / w0;
                p.x = truncTo(exact);
            };
            keep(m_dStartX, m_start);
            keep(m_dEndX, m_end);
        }
    } else {
        return;
    }
    if (!EndsUnset()) ProjectEnds();
}

int CDrawArc::HitTest(std::int32_t x, std::int32_t y, int handlesOnly) const
{
    // The ends are tried first, as a default end lies exactly on a side handle and would otherwise
    // be hidden by it.
    if (handlesOnly != 0) {
        if (GetHandleRect(9).contains({x, y})) return 9;
        if (GetHandleRect(10).contains({x, y})) return 10;
        return rectHandleHit(x, y);
    }
    gfx::Point s, e;
    GetArcPoints(s, e);
    const std::vector<gfx::Point> path =
        gfx::flattenArc(gfx::Rect{m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2}, s, e);
    bool hit;
    if (m_logbrush.style != 1 || !baseBodyHit(x, y))
        hit = gfx::Region::fromPolygon(path).contains({x, y});
    else
        hit = outlineHit(path, x, y, 3, -1);
    if (hit) return 0;
    return rectHandleHit(x, y) > 0 ? 0 : -1;
}

void CDrawArc::Draw(gfx::Canvas& dc) const
{
    gfx::Point s, e;
    GetArcPoints(s, e);
    // The last argument makes pen and brush apply whatever the outline and fill flags say.
    const Tools tools = selectTools(dc, false, true);
    const DrawRect& r = m_rect;
    // A hollow arc is a bare curve; with another brush it goes through a path so that the area can
    // be filled.
    if (m_logbrush.style == 1) {
        dc.arc(r.x1, r.y1, r.x2, r.y2, s.x, s.y, e.x, e.y);
    } else {
        dc.beginPath();
        dc.arc(r.x1, r.y1, r.x2, r.y2, s.x, s.y, e.x, e.y);
        dc.endPath();
        dc.strokeAndFillPath();
    }
}

void CDrawArc::DrawTracker(gfx::Canvas& dc) const
{
    if (m_nTrackerMode == TrackerNone) return;
    if (m_nTrackerMode == TrackerRotate) return DrawRotateTracker(dc);
    drawHandleSquares(dc, 1, 8);
    PaintControlPoint(dc, m_start.x, m_start.y);
    PaintControlPoint(dc, m_end.x, m_end.y);
}

std::unique_ptr<CDrawObject> CDrawArc::Clone() const
{
    // The ends are copied together with their exact x values, so a copy resizes just as its source
    // would.
    auto c = std::make_unique<CDrawArc>(m_rect.x1, m_rect.y1, m_rect.x2, m_rect.y2);
    copyCommonTo(*c);
    c->m_nArcValue = m_nArcValue;
    c->m_start = m_start;
    c->m_end = m_end;
    c->m_dStartX = m_dStartX;
    c->m_dEndX = m_dEndX;
    return c;
}

} // namespace skitzel
