// Regions as values: construction, combination and offset.
#include "platform/gfx/Canvas.h"

#include <gtest/gtest.h>

#include <array>

namespace gfx {
namespace {

TEST(Region, RectangleExcludesItsRightAndBottomEdge)
{
    const Region r = Region::fromRect(Rect{10, 10, 20, 20});
    EXPECT_TRUE(r.contains(Point{10, 10}));
    EXPECT_TRUE(r.contains(Point{19, 19}));
    EXPECT_FALSE(r.contains(Point{20, 15}));
    EXPECT_FALSE(r.contains(Point{15, 20}));
    EXPECT_EQ(r.bounds(), (Rect{10, 10, 20, 20}));
    EXPECT_TRUE(Region::fromRect(Rect{10, 10, 10, 20}).isEmpty());
    EXPECT_TRUE(Region{}.isEmpty());
    EXPECT_EQ(Region{}.bounds(), Rect{});
}

TEST(Region, PolygonNeedsThreePoints)
{
    const std::array<Point, 2> two{{{0, 0}, {10, 10}}};
    EXPECT_TRUE(Region::fromPolygon(two).isEmpty());
    const std::array<Point, 3> three{{{0, 0}, {20, 0}, {0, 20}}};
    const Region r = Region::fromPolygon(three);
    EXPECT_TRUE(r.contains(Point{2, 2}));
    EXPECT_FALSE(r.contains(Point{15, 15}));
}

TEST(Region, CombineTable)
{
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
