// Flattened outlines: points on the curves, the ends of arcs and Bezier
// chains, and degenerate boxes.
#include "platform/gfx/Flatten.h"

#include "platform/base/Error.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace gfx {
namespace {

TEST(Flatten, EllipsePointsLieOnTheEllipse)
{
    const auto pts = flattenEllipse({100, 0, 0, 60}); // swapped corners normalise
    ASSERT_GT(pts.size(), 16u);
    for (const Point p : pts) {
        const double u = (p.x - 50) / 50.0, v = (p.y - 30) / 30.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.05) << p.x << "," << p.y;
    }
    EXPECT_EQ(flattenEllipse({5, 5, 5, 20}).size(), 4u); // no area: the box's corners
}

TEST(Flatten, BezierKeepsItsAnchorsAndIgnoresAPartialSegment)
{
    const Point chain[] = {{0, 0}, {20, 0}, {80, 0}, {100, 0}, {100, 50}};
    const auto pts = flattenBezier(chain);
    EXPECT_EQ(pts.front(), (Point{0, 0}));
    EXPECT_EQ(pts.back(), (Point{100, 0}));
    for (const Point p : pts) EXPECT_EQ(p.y, 0);
    const Point one[] = {{7, 8}};
    EXPECT_EQ(flattenBezier(one), (std::vector<Point>{{7, 8}}));
}

TEST(Flatten, ArcRunsCounterClockwiseBetweenItsRays)
{
    const auto q = flattenArc({0, 0, 100, 100}, {100, 50}, {50, 0});
    EXPECT_EQ(q.front(), (Point{100, 50}));
    EXPECT_EQ(q.back(), (Point{50, 0}));
    for (const Point p : q) {
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.y, 50);
    }
    const auto rr = flattenRoundRect({0, 0, 100, 60}, 20, 20);
    // The corner arcs end where the straight edges begin.
    for (const Point edge : {Point{90, 0}, Point{10, 0}, Point{0, 50}, Point{100, 10}})
        EXPECT_NE(std::find(rr.begin(), rr.end(), edge), rr.end()) << edge.x << "," << edge.y;
}

TEST(ImageBytes, DecodesOurBitmapFilesAndRefusesOthers)
{
    Image img(5, 3, 0x00FF00);
    img.setPixel(4, 0, 0x0000FF);
    for (int bits : {24, 32}) {
        const auto bytes = bmpFileBytes(img, bits);
        const Image back = Image::fromBytes(bytes, "BMP");
        EXPECT_EQ(back.width(), 5);
        EXPECT_EQ(back.pixel(4, 0), 0x0000FFu) << bits;
        EXPECT_EQ(back.pixel(0, 2), 0x00FF00u) << bits;
    }
    const std::uint8_t junk[] = {'B', 'M', 1, 2, 3};
    EXPECT_THROW(Image::fromBytes(junk, "BMP"), base::RuntimeError);
    EXPECT_THROW(Image::fromBytes({}, ""), base::RuntimeError);
}

} // namespace
} // namespace gfx
