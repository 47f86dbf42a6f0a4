// The vector helpers and the near-segment rule of the hit tests.
#include "controls/skitzel/Geometry.h"

#include <gtest/gtest.h>

namespace skitzel {
namespace {

TEST(Geometry, VectorsAndMissingArguments)
{
    Vec zero{0, 0};
    VecNormalize(&zero);
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    Vec v{3, 4};
    EXPECT_EQ(VecLength(&v), 5);
    VecNormalize(&v);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_EQ(VecLength(nullptr), 0);
    EXPECT_EQ(VecDot(&v, nullptr), 0);
    Vec out{7, 7};
    EXPECT_EQ(VecDiff(&v, nullptr, &out), nullptr);
    // Projection on the zero direction leaves the result alone.
    Projection pr;
    pr.parallelLength = 9;
    VecProject(Vec{1, 1}, Vec{0, 0}, pr);
    EXPECT_EQ(pr.parallelLength, 9);
    VecProject(Vec{3, 4}, Vec{10, 0}, pr);
    EXPECT_EQ(pr.parallelLength, 3);
    EXPECT_EQ(pr.perpendicularLength, 4);
}

TEST(Geometry, PointNearSegmentTable)
{
    struct Case {
        IPoint a, b, p;
        int pen, tol, near;
    } cases[] = {
        {{0, 0}, {100, 0}, {50, -3}, 1, 3, 1},  // 3 above the middle
        {{0, 0}, {100, 0}, {50, 3}, 1, 3, 0},   // 3 below: the bottom edge is excluded
        {{0, 0}, {100, 0}, {50, -4}, 1, 3, 0},
        {{0, 0}, {100, 0}, {50, 4}, 1, 3, 0},
        {{0, 0}, {100, 0}, {104, 0}, 1, 3, 0},  // on the extension beyond the end
        {{0, 0}, {100, 0}, {-3, 0}, 1, 3, 1},
        {{0, 0}, {100, 0}, {50, -4}, 5, 2, 1},  // r = 2 + 5 / 2 = 4
        {{0, 0}, {100, 0}, {50, -5}, 5, 2, 0},
        {{0, 0}, {100, 100}, {52, 48}, 1, 3, 1},
        {{10, 10}, {10, 10}, {12, 11}, 1, 3, 1}, // zero-length: measured to the end point
        {{10, 10}, {10, 10}, {13, 12}, 1, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.p.x << "," << c.p.y << " pen " << c.pen << " tol " << c.tol);
        EXPECT_EQ(PointNearSegment(c.a, c.b, c.p, c.pen, c.tol), c.near);
    }
    EXPECT_DOUBLE_EQ(PointLineDistance({0, 0}, {0, 0}, {3, 4}), 5);
}

TEST(Geometry, SystemErrorText)
{
    EXPECT_FALSE(CSysErrorText()(2).empty());
    EXPECT_TRUE(CSysErrorText()(999999).empty());
}

} // namespace
} // namespace skitzel
