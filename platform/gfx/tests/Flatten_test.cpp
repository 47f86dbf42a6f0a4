// Flattened outlines: points on the curves, the ends of arcs and Bezier
// chains, and degenerate boxes.
#include "platform/gfx/Flatten.h"

#include "platform/base/Error.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"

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
        // The box has its centre at 50,30 and half axes of 50 and 30, so a point on the curve
        // gives 1. The tolerance covers rounding to whole pixels: half a pixel is 0.017 of the
        // shorter axis and moves the squared sum by about 0.03.
        const double u = (p.x - 50) / 50.0, v = (p.y - 30) / 30.0;
        EXPECT_NEAR(u * u + v * v, 1.0, 0.05) << p.x << "," << p.y;
    }
    EXPECT_EQ(flattenEllipse({5, 5, 5, 20}).size(), 4u); // no area: the box's corners
}

TEST(Flatten, BezierKeepsItsAnchorsAndIgnoresAPartialSegment)
{
    // A chain is one start point plus three points per segment. The first four make a full segment
    // and the fifth belongs to no complete one, so the outline must end at 100,0 and never leave y
    // 0.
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
    // With y pointing down, counter-clockwise from the right end to the top is the upper right
    // quarter. An arc run the other way would cover the other three quarters and break the bounds
    // below.
    const auto q = flattenArc({0, 0, 100, 100}, {100, 50}, {50, 0});
    EXPECT_EQ(q.front(), (Point{100, 50}));
    EXPECT_EQ(q.back(), (Point{50, 0}));
    for (const Point p : q) {
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.y, 50);
    }
    // Corner ellipses of 20 x 20 have a radius of 10, so the top edge runs from x 10 to 90 and the
    // sides from y 10 to 50.
    const auto rr = flattenRoundRect({0, 0, 100, 60}, 20, 20);
    // The corner arcs end where the straight edges begin.
    for (const Point edge : {Point{90, 0}, Point{10, 0}, Point{0, 50}, Point{100, 10}})
        EXPECT_NE(std::find(rr.begin(), rr.end(), edge), rr.end()) << edge.x << "," << edge.y;
}

TEST(ImageBytes, DecodesOurBitmapFilesAndRefusesOthers)
{
    // At 24 bits a row of five pixels takes 15 bytes and is padded to 16; at 32 bits it needs no
    // padding. The single red pixel in a top corner reveals flipped rows or swapped colour
    // channels.
    Image img(5, 3, 0x00FF00);
    img.setPixel(4, 0, 0x0000FF);
    for (int bits : {24, 32}) {
        const auto bytes = bmpFileBytes(img, bits);
        const Image back = Image::fromBytes(bytes, "BMP");
        EXPECT_EQ(back.width(), 5);
        EXPECT_EQ(back.pixel(4, 0), 0x0000FFu) << bits;
        EXPECT_EQ(back.pixel(0, 2), 0x00FF00u) << bits;
    }
    // The bytes start with the bitmap signature but stop long before a full header.
    const std::uint8_t junk[] = {'B', 'M', 1, 2, 3};
    EXPECT_THROW(Image::fromBytes(junk, "BMP"), base::RuntimeError);
    EXPECT_THROW(Image::fromBytes({}, ""), base::RuntimeError);
}

} // namespace
} // namespace gfx

namespace gfx {
namespace {

TEST(PathPoints, FlattenedPathOfShapesAndText)
{
    Image img(200, 100);
    const auto dc = createImageCanvas(img);
    EXPECT_TRUE(dc->pathPoints().empty()); // no path
    dc->beginPath();
    dc->rectangle(10, 20, 60, 50);
    EXPECT_TRUE(dc->pathPoints().empty()); // not ended yet
    dc->endPath();
    const auto rect = dc->pathPoints();
    ASSERT_GE(rect.size(), 4u);
    for (const Point p : rect) {
        // The right edge may be given as the last pixel, 59, or as the limit, 60; both are
        // accepted.
        EXPECT_TRUE(p.x == 10 || p.x == 59 || p.x == 60) << p.x;
        EXPECT_TRUE(p.y == 20 || p.y == 49 || p.y == 50) << p.y;
    }
    EXPECT_EQ(dc->pathPoints(), rect); // the path stays
    dc->abortPath();

    // A recording keeps its path on its measuring canvas.
    DeviceCaps caps;
    caps.width = caps.physicalWidth = 800;
    caps.height = caps.physicalHeight = 600;
    RecordingCanvas rec(caps);
    rec.beginPath();
    rec.ellipse(0, 0, 100, 50);
    rec.endPath();
    EXPECT_GT(rec.pathPoints().size(), 8u);

    // A text's outline: its points lie within the text's extent.
    {
        Canvas* c = dc.get();
        Font f;
        f.height = -20;
        c->selectFont(f);
        c->setBkMode(BkMode::Transparent);
        c->beginPath();
        Rect r{0, 0, 0, 0};
        c->drawText("Plan", r, dt::NoClip);
        c->endPath();
        const auto pts = c->pathPoints();
        ASSERT_FALSE(pts.empty());
        const Size ext = c->textExtent("Plan");
        int maxX = 0;
        for (const Point p : pts) {
            EXPECT_GE(p.x, -1);
            EXPECT_LE(p.x, ext.cx + 1);
            EXPECT_GE(p.y, -1);
            EXPECT_LE(p.y, ext.cy + 1);
            maxX = std::max(maxX, p.x);
        }
        // Reaching past half the width shows that the outline covers more than the first letters.
        EXPECT_GT(maxX, ext.cx / 2);
    }
}

} // namespace
} // namespace gfx
