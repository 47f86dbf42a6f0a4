// The drawing objects: defaults, handles, hit tests, handle moves, scaling,
// text fields, polygons, dimension lines and arcs.
#include "controls/skitzel/DrawObject.h"

#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace skitzel {
namespace {

using forms::FormsTest;

// Builds drawing objects directly, without a document or control, and checks the numbers they hold
// after each call. Handles are numbered from 1 and tie the checks together: GetHandle and
// GetHandleRect place them, HitTest finds them and MoveHandleTo changes the geometry through them.
// With 1 as its last argument HitTest answers with a handle number, with 0 it answers 0 for a hit,
// and -1 is a miss either way. Objects carry their state from step to step, so many expectations
// depend on the calls before them.
TEST(DrawObject, NewObjectsHaveTheirKindsDefaults)
{
    CDrawShape r(0, 0, 100, 60, KindRectangle);
    EXPECT_FALSE(r.GetFill());
    EXPECT_TRUE(r.GetOutline());
    EXPECT_EQ(r.GetLogBrush(), (LogBrush{1, 0xC0C0C0, 0}));
    EXPECT_EQ(r.GetLogPen(), (LogPen{0, 1, 1, 0}));
    EXPECT_EQ(r.GetLogFont().faceName, "Arial");
    EXPECT_EQ(r.GetLogFont().height, 0);
    EXPECT_EQ(r.m_nCornerWidth, 16);

    CDrawTextField t(0, 0, 100, 40);
    EXPECT_TRUE(t.GetFill());
    EXPECT_EQ(t.GetLogBrush().style, 1);
    EXPECT_EQ(t.GetBrushColor(), 0xFFFFFFu);
    EXPECT_EQ(t.GetLogFont().height, -16);
    EXPECT_EQ(t.GetLogFont().weight, 500);
    EXPECT_EQ(t.GetLogFont().charSet, 1);
    // The fill flag of a text field cannot be switched off: the call is accepted, yet GetFill
    // still answers true.
    t.SetFill(false);
    EXPECT_TRUE(t.GetFill());

    CDrawDimension d(0, 0, 100, 0);
    EXPECT_EQ(d.GetLogFont().height, 24);
    EXPECT_EQ(d.m_nTickLength, 20);
    EXPECT_EQ(d.m_nExtension, 10);

    CDrawImage img(100, 80, 0, 0);
    EXPECT_EQ(img.GetRect(), (DrawRect{0, 0, 100, 80})); // the image normalises
}

TEST(DrawObject, HandlesByKind)
{
    CDrawShape line(10, 20, 110, 70, KindLine);
    EXPECT_EQ(line.GetHandleCount(), 2);
    EXPECT_EQ(line.HitTest(110, 70, 1), 2);
    EXPECT_EQ(line.GetHandleCursor(2), "sizenwse");
    line.MoveHandleTo(2, 5, 6);
    EXPECT_EQ(line.GetRect(), (DrawRect{10, 20, 5, 6}));

    // The rectangle keeps its drawing direction: handle 1 is where it started.
    CDrawShape r(100, 60, 0, 0, KindRectangle);
    // Handles run round the outline from the starting corner: odd numbers are corners, even ones
    // the middles between them, so number 5 is always x2/y2.
    const gfx::Point expected[] = {{100, 60}, {50, 60}, {0, 60}, {0, 30}, {0, 0}, {50, 0}, {100, 0}, {100, 30}};
    for (int n = 1; n <= 8; ++n) EXPECT_EQ(r.GetHandle(n), expected[n - 1]) << n;
    EXPECT_EQ(r.GetHandleCursor(9), "");
    // Handle 4 is the middle of the x2 side and moves only x2, to -10; the 999 for y is ignored.
    r.MoveHandleTo(4, -10, 999);
    EXPECT_EQ(r.GetRect(), (DrawRect{100, 60, -10, 0}));
    // A plain rectangle has no handle 12, and moving it must leave the geometry alone.
    r.MoveHandleTo(12, 1, 1);
    EXPECT_EQ(r.GetRect(), (DrawRect{100, 60, -10, 0}));
}

TEST(DrawObject, RoundRectCornerHandle)
{
    struct Case {
        // The corner size is twice the distance from x2/y2, kept between 2 and the rectangle's own
        // size. (80, 40) gives 2 * 20 = 40 both ways; (10, 10) would give 180 x 100 and is cut to
        // 100 x 60; (200, 200) lies past the corner and gives 2.
        int x, y, cw, ch;
    } cases[] = {{50, 30, 100, 60}, {200, 200, 2, 2}, {10, 10, 100, 60}, {80, 40, 40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        CDrawShape rr(0, 0, 100, 60, KindRoundRect);
        EXPECT_EQ(rr.GetHandleCount(), 9);
        rr.MoveHandleTo(9, c.x, c.y);
        EXPECT_EQ(rr.m_nCornerWidth, c.cw);
        EXPECT_EQ(rr.m_nCornerHeight, c.ch);
        EXPECT_EQ(rr.GetRect(), (DrawRect{0, 0, 100, 60}));
    }
    CDrawShape rr(0, 0, 100, 60, KindRoundRect);
    // The default corner of 16 puts the handle half of that inside x2/y2: 100 - 8 and 60 - 8.
    EXPECT_EQ(rr.GetHandle(9), (gfx::Point{92, 52}));
    EXPECT_EQ(rr.GetHandleCursor(9), "point");
}

TEST(DrawObject, HandlesAtTheEndsOfTheCoordinateRangeDoNotWrap)
{
    constexpr std::int32_t lo = INT32_MIN, hi = INT32_MAX;
    struct Case {
        DrawRect rect;
        // The middle is counted from the starting corner, so direction matters: lo plus half of
        // 4294967295, cut to 2147483647, is -1, while hi minus the same half is 0. The full
        // distance does not fit in 32 signed bits.
        gfx::Point middleTop;      // handle 2
        gfx::Rect cornerBox;       // GetHandleRect(5), around x2/y2
    } const cases[] = {
        {{lo, lo, hi, hi}, {-1, lo}, {hi - 3, hi - 3, hi, hi}},
        {{hi, hi, lo, lo}, {0, hi}, {lo, lo, lo + 3, lo + 3}},
        {{hi, 0, hi, 10}, {hi, 0}, {hi - 3, 7, hi, 13}},
        {{lo, 0, lo + 2, 10}, {lo + 1, 0}, {lo, 7, lo + 5, 13}},
        {{-10, 0, 10, 10}, {0, 0}, {7, 7, 13, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rect.x1 << "," << c.rect.y1 << " - " << c.rect.x2 << "," << c.rect.y2);
        CDrawShape r(c.rect.x1, c.rect.y1, c.rect.x2, c.rect.y2, KindRectangle);
        EXPECT_EQ(r.GetHandle(2), c.middleTop);
        EXPECT_EQ(r.GetHandleRect(5), c.cornerBox);
        // A box leaves out its right and bottom edges. Where it is cut off at hi, the corner point
        // itself lies on that excluded edge and no handle is found.
        EXPECT_EQ(r.HitTest(c.rect.x2, c.rect.y2, 1), c.rect.x2 == hi || c.rect.y2 == hi ? -1 : 5);
        const gfx::Rect bound = r.GetBoundRect();
        EXPECT_LE(bound.left, bound.right);
        EXPECT_LE(bound.top, bound.bottom);
    }
    // A line that is one point at the range's end still gets a box around it.
    CDrawShape point(hi, lo, hi, lo, KindLine);
    EXPECT_EQ(point.GetBoundRect(), (gfx::Rect{hi - 3, lo, hi, lo + 3}));
    // The round corner's handle of a rectangle across the whole range.
    CDrawShape rr(lo, lo, hi, hi, KindRoundRect);
    // Twice the distance to the corner and the rectangle's width both exceed 32 signed bits, so
    // the corner size stops at hi instead of turning negative.
    rr.MoveHandleTo(9, lo, lo);
    EXPECT_EQ(rr.m_nCornerWidth, hi);
    EXPECT_EQ(rr.m_nCornerHeight, hi);
    EXPECT_EQ(rr.GetHandle(9), (gfx::Point{hi - hi / 2, hi - hi / 2}));
}

TEST(DrawObject, HitTestsOfBodies)
{
    CDrawShape hollow(0, 0, 100, 100, KindRectangle);
    CDrawShape solid(0, 0, 100, 100, KindRectangle);
    // Body hits follow the brush style, not the fill flag, which is why this rectangle is hit in
    // its middle and the hollow one is not.
    solid.SetBrush(0xFF, 0, 0); // solid style, fill flag still 0
    CDrawShape ellipse(0, 0, 100, 100, KindEllipse);
    CDrawShape line(0, 0, 100, 0, KindLine);
    CDrawTextField text(0, 0, 100, 100);
    // Hollow bodies are hit only near the outline, solid ones over their whole area. The ellipse's
    // (0, 0) hits through its corner handle, while (3, 3) is just outside that handle's box and
    // too far from the curve.
    struct Case {
        const CDrawObject* o;
        int x, y, result;
        const char* what;
    } cases[] = {
        {&hollow, 50, 50, -1, "inside a hollow rectangle, far from the outline"},
        {&hollow, 50, 2, 0, "near the outline"},
        {&hollow, 50, 102, 0, "near the closing bottom edge"},
        {&hollow, 50, 105, -1, "beyond tolerance"},
        {&solid, 50, 50, 0, "solid style: anywhere inside"},
        {&solid, 100, 100, 0, "widened by 1"},
        {&solid, 101, 50, -1, "right edge excluded"},
        {&ellipse, 50, 1, 0, "top of the ellipse"},
        {&ellipse, 3, 3, -1, "corner outside the ellipse's outline"},
        {&ellipse, 0, 0, 0, "a handle hits"},
        {&line, 50, -3, 0, "above the line"},
        {&line, 50, 3, -1, "below is excluded"},
        {&text, 50, 50, 0, "text field: base body rule"},
        {&text, 101, 50, -1, "text field: outside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.o->HitTest(c.x, c.y, 0), c.result);
    }
}

TEST(DrawObject, ScaleTruncatesAndLimitsTheFont)
{
    CDrawShape r(10, 10, 33, 33, KindRoundRect);
    r.SetPen(0, 3, 0);
    r.Scale(2, 3);
    EXPECT_EQ(r.GetRect(), (DrawRect{20, 30, 66, 99}));
    EXPECT_EQ(r.GetLogPen().widthX, 6);
    EXPECT_EQ(r.GetLogPen().widthY, 9);
    EXPECT_EQ(r.m_nCornerWidth, 32);
    EXPECT_EQ(r.m_nCornerHeight, 48);
    LogFont f = r.GetLogFont();
    // Doubling 500000 would give 1000000; the height is held at 800000.
    f.height = 500000;
    r.SetLogFont(f);
    r.Scale(1, 2);
    EXPECT_EQ(r.GetLogFont().height, 800000);
    CDrawShape n(-7, -7, 7, 7, KindRectangle);
    // -3.5 becomes -3 and 3.5 becomes 3, so truncation toward zero keeps the rectangle
    // symmetrical; rounding down would give -4.
    n.Scale(0.5, 0.5);
    EXPECT_EQ(n.GetRect(), (DrawRect{-3, -3, 3, 3}));
}

TEST(DrawObject, TextAlignTrackerAndRotation)
{
    CDrawTextField t(0, 0, 100, 40);
    struct Case {
        int set, get;
    } cases[] = {{2, 2}, {3, 3}, {1, 1}, {7, 1}, {0, 1}};
    for (const Case& c : cases) {
        t.SetTextAlign(c.set);
        EXPECT_EQ(t.GetTextAlign(), c.get) << c.set;
    }
    CDrawShape r(0, 0, 10, 10, KindRectangle);
    r.SetTrackerMode(3);
    EXPECT_EQ(r.GetTrackerMode(), 1);
    t.SetTrackerMode(3);
    EXPECT_EQ(t.GetTrackerMode(), 3);
    // Mode 3 and the angle do not survive a text with a line break: afterwards the field is not
    // rotatable, its mode is 1 and its angle 0.
    t.SetAngle(1.5);
    t.SetText("a\r\nb");
    EXPECT_EQ(t.GetTrackerMode(), 1);
    EXPECT_EQ(t.GetAngle(), 0);
    EXPECT_FALSE(t.IsRotatable());
    gfx::Point p{10, 0};
    EXPECT_EQ(CDrawObject::RotatePoint(p, 3.14159265358979 / 4, 0, 0), 1);
    EXPECT_EQ(p, (gfx::Point{7, 7})); // 7.07 truncated toward zero
}

TEST_F(FormsTest, SetFontInPointsUsesTheScreen)
{
    CDrawTextField t(0, 0, 100, 40);
    // The last argument 1 means points: 12 points at 96 dots per inch are 12 * 96 / 72 = 16,
    // stored as a negative height. This needs a screen, hence the forms fixture.
    t.SetFont("Arial", 12, 0xFF, 1, 0, 0, 1);
    EXPECT_EQ(t.GetLogFont().height, -16);
    EXPECT_EQ(t.GetLogFont().weight, 800);
    EXPECT_EQ(t.GetTextColor(), 0xFFu);
    // With 0 as last argument the size is taken as it stands. The face name is cut to 31
    // characters, which leaves room for the terminator in a GDI font record.
    t.SetFont(std::string(40, 'x'), 20, 0, 0, 1, 1, 0);
    EXPECT_EQ(t.GetLogFont().faceName.size(), 31u);
    EXPECT_EQ(t.GetLogFont().height, 20);
    EXPECT_EQ(t.GetLogFont().weight, 500);
}

TEST(DrawPolygon, PointsSegmentsAndStraightening)
{
    CDrawPolygon p(0, 0, 0, 0);
    p.AddPoint({0, 0});
    p.AddPoint({100, 0});
    // Each further point adds a curve segment of three: two control points at 20 and 80 percent of
    // the way, then the anchor. Handles 1, 4, 7 are therefore anchors, the others control points.
    EXPECT_EQ(p.Points(), (std::vector<gfx::Point>{{0, 0}, {20, 0}, {80, 0}, {100, 0}}));
    p.RemoveLastSegment(); // 4 points: nothing
    EXPECT_EQ(p.GetHandleCount(), 4);
    // The segment is still straight, so its control points are laid out afresh for the new length:
    // 20 and 80 percent of 200.
    p.MoveHandleTo(4, 200, 0);
    EXPECT_EQ(p.Points(), (std::vector<gfx::Point>{{0, 0}, {40, 0}, {160, 0}, {200, 0}}));
    EXPECT_EQ(p.GetRect(), (DrawRect{0, 0, 200, 0}));
    // A bent segment stays bent when its anchor moves.
    p.MoveHandleTo(2, 20, 30);
    p.MoveHandleTo(4, 300, 0);
    EXPECT_EQ(p.Points()[1], (gfx::Point{20, 30}));
    EXPECT_EQ(p.Points()[2], (gfx::Point{160, 0}));
    p.AddPoint({300, 100});
    EXPECT_EQ(p.GetHandleCount(), 7);
    p.RemoveLastSegment();
    EXPECT_EQ(p.GetHandleCount(), 4);
    // Numbers outside the existing handles, 0 as well as 9, give the origin instead of reading
    // past the points.
    EXPECT_EQ(p.GetHandle(0), (gfx::Point{0, 0}));
    EXPECT_EQ(p.GetHandle(9), (gfx::Point{0, 0}));
    EXPECT_EQ(p.GetHandleCursor(1), "point");
    // Both calls return 0, so only IsClosed tells that 5 was refused and 1 was taken.
    EXPECT_EQ(p.SetClosed(5), 0);
    EXPECT_FALSE(p.IsClosed());
    EXPECT_EQ(p.SetClosed(1), 0);
    EXPECT_TRUE(p.IsClosed());

    CDrawPolygon s(0, 0, 0, 0);
    s.AddPoint({10, 10});
    s.AddPoint({20, 30});
    s.SetPen(0, 3, 0);
    // Only the points are scaled; the pen keeps its width of 3, unlike that of a shape, which
    // grows with the factors.
    s.Scale(2, 3);
    EXPECT_EQ(s.Points().front(), (gfx::Point{20, 30}));
    EXPECT_EQ(s.GetLogPen().widthX, 3);
}

TEST(DrawPolygon, HitTests)
{
    CDrawPolygon open(0, 0, 0, 0);
    for (gfx::Point p : {gfx::Point{0, 0}, {100, 0}, {100, 100}}) open.AddPoint(p);
    EXPECT_EQ(open.HitTest(100, 50, 0), 0);   // on the second segment
    EXPECT_EQ(open.HitTest(50, 50, 0), -1);   // inside but hollow: the diagonal is no segment
    EXPECT_EQ(open.HitTest(100, 100, 1), 7);  // handle of the last point
    CDrawPolygon closed = open;
    closed.SetClosed(1);
    EXPECT_EQ(closed.HitTest(50, 52, 0), 0);  // near the closing segment (tolerance 5)
    CDrawPolygon filled = open;
    filled.SetBrush(0, 0, 0);
    // The point is 20 away from the nearest segment, so only the area can hit. The path counts as
    // an area although the polygon was never closed.
    EXPECT_EQ(filled.HitTest(80, 40, 0), 0);  // region test of the path
    // Without points there is nothing to hit, even inside the rectangle given to the constructor.
    CDrawPolygon empty(5, 5, 10, 10);
    EXPECT_EQ(empty.HitTest(7, 7, 0), -1);
}

TEST(DrawDimension, LinePointsAndLabel)
{
    CDrawDimension d(0, 0, 100, 0);
    gfx::Point a, b;
    // The line runs past both measured points by the extension of 10.
    d.GetLinePoints(a, b);
    EXPECT_EQ(a, (gfx::Point{-10, 0}));
    EXPECT_EQ(b, (gfx::Point{110, 0}));
    gfx::Image img(300, 300);
    const auto dc = gfx::createImageCanvas(img);
    d.SetText("5,00 m");
    // Starting at -1 shows that LabelOrigin really sets the escapement, even when the answer is 0.
    int esc = -1;
    const gfx::Point at = d.LabelOrigin(*dc, esc);
    gfx::Font f = toCanvasFont(d.GetLogFont());
    dc->selectFont(f);
    const gfx::Size ext = dc->textExtent("5,00 m");
    EXPECT_EQ(esc, 0);
    EXPECT_EQ(at, (gfx::Point{(100 - ext.cx) / 2, -ext.cy}));

    CDrawDimension v(0, 0, 0, 100);
    v.SetText("5,00 m");
    const gfx::Point av = v.LabelOrigin(*dc, esc);
    EXPECT_EQ(esc, 900);
    f.escapement = f.orientation = 900;
    dc->selectFont(f);
    const gfx::Size ev = dc->textExtent("5,00 m");
    // At 900 tenths of a degree the text runs upwards, so it starts at the lower end: half its
    // length below the middle, and its height to the left of the line.
    EXPECT_EQ(av, (gfx::Point{-ev.cy, (100 + ev.cx) / 2}));
    // Tolerance of the body test is the tick half-length.
    EXPECT_EQ(d.HitTest(50, -20, 0), 0);
    EXPECT_EQ(d.GetBoundRect(), (gfx::Rect{-20, -23, 120, 23})); // zero height widened by 3, then by the tick
    // On this horizontal line the tick follows the vertical factor, 20 * 0.5, and the extension
    // the horizontal one, 10 * 2.
    d.Scale(2, 0.5);
    EXPECT_EQ(d.m_nTickLength, 10);
    EXPECT_EQ(d.m_nExtension, 20);
}

TEST(DrawArc, EndsDirectionsAndProjection)
{
    CDrawArc a(0, 0, 100, 100);
    EXPECT_TRUE(a.EndsUnset());
    gfx::Point s, e;
    // With unset ends the points come from the drag direction: a quarter from the middle of one
    // side to the middle of the next.
    a.GetArcPoints(s, e);
    EXPECT_EQ(s, (gfx::Point{100, 50}));
    EXPECT_EQ(e, (gfx::Point{50, 0}));
    CDrawArc back(100, 100, 0, 0);
    back.ComputeEnds();
    EXPECT_EQ(back.GetStart(), (gfx::Point{0, 50}));
    EXPECT_EQ(back.GetEnd(), (gfx::Point{50, 100}));

    a.ComputeEnds();
    // Handle 9 is the start and is put back on the ellipse: x stays 75, and y is 50 - sqrt(2500 -
    // 625) = 6.7, rounded to 7.
    a.MoveHandleTo(9, 75, 10);
    EXPECT_EQ(a.GetStart(), (gfx::Point{75, 7}));
    // An x beyond the ellipse is held at its edge, 100, where the only height is the middle one.
    a.MoveHandleTo(9, 150, 20);
    EXPECT_EQ(a.GetStart(), (gfx::Point{100, 50}));
    EXPECT_EQ(a.HitTest(100, 50, 1), 9);
    EXPECT_EQ(a.GetHandleCursor(10), "point");

    // Unset ends stay unset through moves and scaling.
    CDrawArc u(0, 0, 100, 100);
    u.MoveBy(10, 10);
    u.Scale(2, 2);
    EXPECT_TRUE(u.EndsUnset());
    u.GetArcPoints(s, e);
    EXPECT_EQ(s, (gfx::Point{220, 120}));

    // Directions, including the zero-width arc drawn upwards.
    struct Case {
        // Directions 1 to 4 stand for right-down, left-down, left-up and right-up; zero width
        // belongs to none of them and gives 0.
        DrawRect r;
        int dir;
    } cases[] = {{{0, 0, 10, 10}, 1}, {{10, 0, 0, 10}, 2}, {{10, 10, 0, 0}, 3}, {{0, 10, 10, 0}, 4}, {{5, 10, 5, 0}, 0}};
    for (const Case& c : cases) {
        CDrawArc x(c.r.x1, c.r.y1, c.r.x2, c.r.y2);
        EXPECT_EQ(x.GetDragDirection(), c.dir);
    }
    // An end left of the ellipse is clamped, not a root of a negative number:
    // it lands on the ellipse's middle height.
    CDrawArc l(0, 0, 100, 100);
    l.ComputeEnds();          // end (50, 0)
    // The end stays at (50, 0), now left of the edge at 60. From the new centre at 110 the root
    // would be taken of 2500 - 3600.
    l.SetRect(60, 0, 160, 100);
    l.MoveHandleTo(2, 0, 0);  // the top edge stays; the ends are projected
    EXPECT_EQ(l.GetEnd(), (gfx::Point{50, 50}));
}

TEST(DrawArc, HitTests)
{
    CDrawArc a(0, 0, 100, 100); // upper-right quarter
    EXPECT_EQ(a.HitTest(85, 15, 0), 0);  // on the curve
    EXPECT_EQ(a.HitTest(25, 85, 0), -1); // the other side of the ellipse
    CDrawArc filled(0, 0, 100, 100);
    filled.SetBrush(0, 0, 0);
    // The point lies between the chord and the curve: 46 from the centre, and x - y is 65 where
    // the chord has 50.
    EXPECT_EQ(filled.HitTest(85, 20, 0), 0); // inside the chord's area
}

} // namespace
} // namespace skitzel
