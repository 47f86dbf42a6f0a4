// Regions as values: construction, combination and offset.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Qt_p.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace gfx {
namespace {

// Builds small regions from rectangles and point lists, combines or shifts them, and probes the
// result with contains(), bounds() and isEmpty(). The later tests run each case twice, once on
// regions made with fromRect and once on five-point outlines of the same areas, and require equal
// answers over a grid of points. regionRect() tells the two forms apart: it holds a value where
// the region is known as a rectangle and none otherwise.
TEST(Region, RectangleExcludesItsRightAndBottomEdge)
{
    const Region r = Region::fromRect(Rect{10, 10, 20, 20});
    EXPECT_TRUE(r.contains(Point{10, 10}));
    EXPECT_TRUE(r.contains(Point{19, 19}));
    EXPECT_FALSE(r.contains(Point{20, 15}));
    EXPECT_FALSE(r.contains(Point{15, 20}));
    EXPECT_EQ(r.bounds(), (Rect{10, 10, 20, 20}));
    // Left equals right, so no column remains once the right edge is excluded.
    EXPECT_TRUE(Region::fromRect(Rect{10, 10, 10, 20}).isEmpty());
    EXPECT_TRUE(Region{}.isEmpty());
    EXPECT_EQ(Region{}.bounds(), Rect{});
}

TEST(Region, PolygonNeedsThreePoints)
{
    const std::array<Point, 2> two{{{0, 0}, {10, 10}}};
    EXPECT_TRUE(Region::fromPolygon(two).isEmpty());
    // The slanted side runs along x + y = 20: (2, 2) sums to 4 and is inside, while (15, 15) sums
    // to 30 and is outside although the bounding box holds it.
    const std::array<Point, 3> three{{{0, 0}, {20, 0}, {0, 20}}};
    const Region r = Region::fromPolygon(three);
    EXPECT_TRUE(r.contains(Point{2, 2}));
    EXPECT_FALSE(r.contains(Point{15, 15}));
}

TEST(Region, CombineTable)
{
    // The probes at x = 5, 15 and 25 lie in a only, in both and in b only, so the three answers
    // tell the operations apart. Diff keeps a without b; Copy drops a and takes b.
    const Region a = Region::fromRect(Rect{0, 0, 20, 10});
    const Region b = Region::fromRect(Rect{10, 0, 30, 10});
    struct Case {
        const char* name;
        RegionOp op;
        bool left, middle, right;
    } cases[] = {
        {"and", RegionOp::And, false, true, false},
        {"or", RegionOp::Or, true, true, true},
        {"xor", RegionOp::Xor, true, false, true},
        {"diff", RegionOp::Diff, true, false, false},
        {"copy", RegionOp::Copy, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // combine() changes the object it is called on, so each case needs its own copy of a.
        Region r = a;
        r.combine(b, c.op);
        EXPECT_EQ(r.contains(Point{5, 5}), c.left);
        EXPECT_EQ(r.contains(Point{15, 5}), c.middle);
        EXPECT_EQ(r.contains(Point{25, 5}), c.right);
    }
}

TEST(Region, CombiningWithNothing)
{
    Region r = Region::fromRect(Rect{0, 0, 10, 10});
    r.combine(Region{}, RegionOp::Or);
    EXPECT_TRUE(r.contains(Point{5, 5}));
    r.combine(Region{}, RegionOp::And);
    EXPECT_TRUE(r.isEmpty());
    Region empty;
    empty.combine(Region::fromRect(Rect{0, 0, 10, 10}), RegionOp::Diff);
    EXPECT_TRUE(empty.isEmpty());
    // The same object goes on from the Diff above, which left it empty.
    empty.combine(Region::fromRect(Rect{0, 0, 10, 10}), RegionOp::Or);
    EXPECT_TRUE(empty.contains(Point{5, 5}));
}

TEST(Region, OffsetMovesTheArea)
{
    Region r = Region::fromRect(Rect{0, 0, 10, 10});
    r.offset(100, 50);
    EXPECT_EQ(r.bounds(), (Rect{100, 50, 110, 60}));
    EXPECT_FALSE(r.contains(Point{5, 5}));
}

} // namespace
} // namespace gfx

namespace gfx {
namespace {

// The same rectangle with a fifth corner on its top edge: never taken for
// a rectangle, so its area is worked out the general way.
Region generalRect(const Rect& r)
{
    // The extra corner is the middle of the top edge, (20, 0) for {0, 0, 40, 30}. The rectangle
    // must be at least 2 wide, or the rounded middle can fall on a corner.
    const std::array<Point, 5> pts{{{r.left, r.top}, {(r.left + r.right) / 2, r.top}, {r.right, r.top},
                                    {r.right, r.bottom}, {r.left, r.bottom}}};
    return Region::fromPolygon(pts);
}

TEST(Region, RectangleAreasAgreeWithTheGeneralOutlines)
{
    const Rect a{0, 0, 40, 30};
    struct Case {
        const char* name;
        Rect other;
        RegionOp op;
        bool rectangle; // whether the result is known as a rectangle
    };
    // The touching case starts at x = 40, the column a excludes, so the result is empty; an empty
    // result still counts as a known rectangle.
    const Case cases[] = {
        {"and overlapping", {20, 10, 60, 50}, RegionOp::And, true},
        {"and inside", {5, 5, 10, 10}, RegionOp::And, true},
        {"and touching edge", {40, 0, 60, 30}, RegionOp::And, true},
        {"and apart", {100, 100, 120, 120}, RegionOp::And, true},
        {"or holding it", {-10, -10, 50, 40}, RegionOp::Or, true},
        {"or inside", {5, 5, 10, 10}, RegionOp::Or, true},
        {"or overlapping", {20, 10, 60, 50}, RegionOp::Or, false},
        {"copy", {3, 4, 5, 6}, RegionOp::Copy, true},
        {"diff", {5, 5, 10, 10}, RegionOp::Diff, false},
        {"xor", {20, 10, 60, 50}, RegionOp::Xor, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Region fast = Region::fromRect(a);
        fast.combine(Region::fromRect(c.other), c.op);
        Region general = generalRect(a);
        general.combine(generalRect(c.other), c.op);
        // If the general form were known as a rectangle too, the comparison below would no longer
        // set two different forms against each other.
        ASSERT_FALSE(regionRect(general));
        EXPECT_EQ(regionRect(fast).has_value(), c.rectangle);
        EXPECT_EQ(fast.bounds(), general.bounds());
        EXPECT_EQ(fast.isEmpty(), general.isEmpty());
        // The even steps still hit the small areas: 5 to 10 is probed at 6 and 8, and 3 to 5 at 4.
        for (int y = -12; y <= 62; y += 2)
            for (int x = -12; x <= 62; x += 2)
                ASSERT_EQ(fast.contains(Point{x, y}), general.contains(Point{x, y})) << x << "," << y;
    }
}

TEST(Region, RectangleOfPartsInAnyCornerOrder)
{
    // Clockwise or not, from any corner; a bow tie or a fifth point is none.
    const std::vector<std::vector<Point>> rects{
        {{0, 0}, {10, 0}, {10, 5}, {0, 5}},
        {{10, 5}, {10, 0}, {0, 0}, {0, 5}},
        {{0, 5}, {0, 0}, {10, 0}, {10, 5}},
    };
    for (const auto& poly : rects) {
        const Region r = Region::fromPolygon(poly);
        ASSERT_TRUE(regionRect(r));
        EXPECT_EQ(*regionRect(r), (Rect{0, 0, 10, 5}));
    }
    // In order: the right four corners joined crosswise, a fifth point on the bottom edge, and one
    // corner moved from x = 0 to x = 1.
    const std::vector<std::vector<Point>> others{
        {{0, 0}, {10, 5}, {10, 0}, {0, 5}},
        {{0, 0}, {10, 0}, {10, 5}, {5, 5}, {0, 5}},
        {{0, 0}, {10, 0}, {10, 5}, {1, 5}},
    };
    for (const auto& poly : others) EXPECT_FALSE(regionRect(Region::fromPolygon(poly)));
    EXPECT_EQ(regionRect(Region{}), Rect{});
}

} // namespace
} // namespace gfx
