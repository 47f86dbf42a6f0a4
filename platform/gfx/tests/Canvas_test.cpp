// The canvas on an image: primitives are drawn into pixels and checked at
// known points, so that GDI's pixel rules (excluded right/bottom edges,
// mapping modes, hatches, clipping, raster operations) hold.
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace gfx {
namespace {

// Draws through a canvas bound to a small white image, then reads single pixels or pixel counts
// back and compares them with values worked out by hand. The fixture makes a new image and canvas
// for each of its tests, so no drawing, mapping, clip or selected object passes from one test to
// another. Within a test that state does accumulate, so the order of calls matters and later
// checks often rely on pixels left by earlier ones. The tests outside the fixture check plain
// values: transforms, colours, pens and rectangles.
constexpr Color white = 0xFFFFFF;
constexpr Color black = 0x000000;
// Colours hold blue, green and red from the high byte to the low one, so red is the low byte here
// and blue the high one.
constexpr Color red = 0x0000FF;
constexpr Color blue = 0xFF0000;
constexpr Color green = 0x00FF00;

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = Image(100, 100, white);
        // The image has to be assigned first, because the canvas is bound to it. The fixed mapping
        // expectations rest on the 96: one inch, or 1440 twips, comes to 96 pixels.
        canvas = createImageCanvas(image, 96);
    }
    // Reads the image directly rather than through the canvas, so x and y are device pixels
    // whatever mapping or clip a test has set.
    Color at(int x, int y) const { return image.pixel(x, y); }
    // Number of pixels of colour c in [x0, x1) x [y0, y1).
    int count(Color c, int x0, int y0, int x1, int y1) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += at(x, y) == c;
        return n;
    }
    // Needs x0 <= x1 and y0 <= y1: the area is a plain product, while the loops in count just do
    // not run for a swapped box.
    int countNot(Color c, int x0, int y0, int x1, int y1) const { return (x1 - x0) * (y1 - y0) - count(c, x0, y0, x1, y1); }

    Image image;
    // Declared after the image so that it is destroyed first, while the image it draws into still
    // exists.
    std::unique_ptr<Canvas> canvas;
};

TEST_F(CanvasTest, FillRectCoversLeftTopButNotRightBottom)
{
    canvas->fillRect(Rect{10, 20, 30, 40}, solidBrush(red));
    EXPECT_EQ(at(10, 20), red);
    EXPECT_EQ(at(29, 39), red);
    EXPECT_EQ(at(30, 39), white);
    EXPECT_EQ(at(29, 40), white);
    EXPECT_EQ(at(9, 20), white);
    // Counting over the whole image also catches stray pixels that the single probes would miss.
    EXPECT_EQ(count(red, 0, 0, 100, 100), 20 * 20);
}

TEST_F(CanvasTest, FillRectWithSwappedCornersFillsTheSameArea)
{
    // Both corners of the previous test's rectangle are swapped. Pixel (10, 20) must still be
    // painted, so the edges are put in order before the right and bottom ones are left out.
    canvas->fillRect(Rect{30, 40, 10, 20}, solidBrush(red));
    EXPECT_EQ(count(red, 0, 0, 100, 100), 20 * 20);
    EXPECT_EQ(at(10, 20), red);
}

TEST_F(CanvasTest, RectangleOutlinesInsideTheBoxAndFillsWithTheBrush)
{
    canvas->selectPen(makePen(0, 1, blue));
    canvas->selectBrush(solidBrush(red));
    canvas->rectangle(10, 10, 20, 20);
    // Outline on columns 10 and 19, rows 10 and 19.
    EXPECT_EQ(at(10, 10), blue);
    EXPECT_EQ(at(19, 19), blue);
    EXPECT_EQ(at(19, 15), blue);
    EXPECT_EQ(at(15, 19), blue);
    EXPECT_EQ(at(20, 15), white);
    EXPECT_EQ(at(15, 20), white);
    EXPECT_EQ(at(15, 15), red);
    // A 10 by 10 box has 4 * 10 - 4 = 36 border pixels, the corners counted once, and 8 * 8 = 64
    // inside.
    EXPECT_EQ(count(blue, 0, 0, 100, 100), 36);
    EXPECT_EQ(count(red, 0, 0, 100, 100), 64);
}

TEST_F(CanvasTest, RectangleWithNullBrushLeavesTheInside)
{
    canvas->selectPen(blackPen());
    canvas->selectBrush(nullBrush());
    canvas->rectangle(10, 10, 20, 20);
    EXPECT_EQ(at(15, 15), white);
    EXPECT_EQ(at(10, 15), black);
}

TEST_F(CanvasTest, LineToLeavesOutTheEndPixelAndMovesTheCurrentPosition)
{
    canvas->selectPen(makePen(0, 0, red));
    // moveTo returns the position before the move, which is (0, 0) on a new canvas. The
    // parentheses around the point keep the comma within its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(canvas->moveTo(10, 50), (Point{0, 0}));
    canvas->lineTo(20, 50);
    EXPECT_EQ(canvas->currentPosition(), (Point{20, 50}));
    EXPECT_EQ(at(10, 50), red);
    EXPECT_EQ(at(19, 50), red);
    EXPECT_EQ(at(20, 50), white);
    EXPECT_EQ(count(red, 0, 0, 100, 100), 10);
    // The next segment starts where the last ended.
    canvas->lineTo(20, 60);
    EXPECT_EQ(at(20, 50), red);
    EXPECT_EQ(at(20, 59), red);
    EXPECT_EQ(at(20, 60), white);
}

TEST_F(CanvasTest, NullPenDrawsNoLine)
{
    canvas->selectPen(nullPen());
    canvas->moveTo(10, 10);
    canvas->lineTo(90, 10);
    EXPECT_EQ(count(white, 0, 0, 100, 100), 100 * 100);
}

TEST_F(CanvasTest, CosmeticDashedPenLeavesGapsAndOpaqueModeFillsThem)
{
    canvas->selectPen(makePen(static_cast<int>(PenStyle::Dash), 0, black));
    canvas->setBkMode(BkMode::Transparent);
    canvas->moveTo(0, 10);
    canvas->lineTo(100, 10);
    // The exact dash lengths are left open: more than half of the row must be drawn, but not all
    // of it.
    const int dashed = count(black, 0, 10, 100, 11);
    EXPECT_GT(dashed, 50);
    EXPECT_LT(dashed, 100);
    EXPECT_EQ(count(white, 0, 10, 100, 11), 100 - dashed);

    canvas->setBkMode(BkMode::Opaque);
    canvas->setBkColor(green);
    canvas->moveTo(0, 20);
    canvas->lineTo(100, 20);
    // The line starts at the same x as the transparent one, so the same number of pixels must be
    // black. The background colour takes exactly the remaining ones.
    EXPECT_EQ(count(black, 0, 20, 100, 21), dashed);
    EXPECT_EQ(count(green, 0, 20, 100, 21), 100 - dashed);
}

TEST_F(CanvasTest, WidePenFromCreatePenDrawsDashedStylesSolid)
{
    // The width makes the difference: a makePen pen of width 0 keeps its gaps, as the cosmetic
    // test shows, while this one of width 3 must draw solid.
    canvas->selectPen(makePen(static_cast<int>(PenStyle::Dot), 3, black));
    canvas->moveTo(10, 50);
    canvas->lineTo(90, 50);
    // Three pixels thick and without gaps along its middle.
    EXPECT_EQ(count(black, 15, 50, 85, 51), 70);
    EXPECT_EQ(at(50, 49), black);
    EXPECT_EQ(at(50, 51), black);
    EXPECT_EQ(at(50, 53), white);
}

TEST_F(CanvasTest, GeometricPenKeepsItsStyleScaledToTheWidth)
{
    // Unlike a wide pen from makePen, a geometric one keeps its gaps. Its four rows around y 50
    // start at row 48, and x 1 lies within the first dash.
    canvas->selectPen(makeGeometricPen(PenStyle::Dash, 4, black, LineCap::Flat));
    canvas->moveTo(0, 50);
    canvas->lineTo(100, 50);
    const int onMiddle = count(black, 0, 50, 100, 51);
    EXPECT_GT(onMiddle, 50);
    EXPECT_LT(onMiddle, 100);
    EXPECT_EQ(at(1, 48), black); // four pixels wide
    EXPECT_EQ(at(1, 46), white);
}

TEST_F(CanvasTest, EllipseFillsItsMiddleAndNotTheCorners)
{
    canvas->selectPen(makePen(0, 1, blue));
    canvas->selectBrush(solidBrush(red));
    // The right and bottom edges are excluded, so the ellipse spans pixels 10 to 50 with its
    // centre at 30. That is why its outermost columns are 10 and 50.
    canvas->ellipse(10, 10, 51, 51);
    EXPECT_EQ(at(30, 30), red);
    EXPECT_EQ(at(11, 11), white);
    EXPECT_EQ(at(49, 49), white);
    EXPECT_EQ(at(10, 30), blue);
    EXPECT_EQ(at(50, 30), blue);
    EXPECT_EQ(at(30, 10), blue);
}

TEST_F(CanvasTest, PolygonFillModesDifferOnOverlaps)
{
    // Two overlapping squares drawn as one polygon, both turning the same way.
    const std::array<Point, 10> pts{{{10, 10}, {60, 10}, {60, 60}, {10, 60}, {10, 10},
                                     {30, 30}, {80, 30}, {80, 80}, {30, 80}, {30, 30}}};
    // Without an outline, each red pixel comes from the fill alone.
    canvas->selectPen(nullPen());
    canvas->selectBrush(solidBrush(red));
    canvas->setPolyFillMode(FillMode::Alternate);
    canvas->polygon(pts);
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(45, 45), white); // overlap: even-odd leaves it
    EXPECT_EQ(at(70, 70), red);

    canvas->setPolyFillMode(FillMode::Winding);
    canvas->polygon(pts);
    // The overlap is enclosed twice in the same direction: an even count for Alternate, but a
    // nonzero winding number for Winding. Alternate has to be tried first, since its white overlap
    // shows that this red comes from the second call.
    EXPECT_EQ(at(45, 45), red);
}

TEST_F(CanvasTest, PieFillsOnlyItsSector)
{
    // The ellipse is centred on (50, 50), and each of the four probes lies in a different quarter.
    // The start point (90, 50) and the end point (50, 10) only give directions from that centre.
    canvas->selectPen(nullPen());
    canvas->selectBrush(solidBrush(red));
    // Counter-clockwise from 3 o'clock to 12 o'clock: the upper right quarter.
    canvas->pie(10, 10, 91, 91, 90, 50, 50, 10);
    EXPECT_EQ(at(70, 30), red);
    EXPECT_EQ(at(30, 30), white);
    EXPECT_EQ(at(30, 70), white);
    EXPECT_EQ(at(70, 70), white);

    // Clockwise the same ends give the other three quarters.
    canvas->setArcDirection(ArcDirection::Clockwise);
    canvas->selectBrush(solidBrush(blue));
    canvas->pie(10, 10, 91, 91, 90, 50, 50, 10);
    // Still red from the first pie: the clockwise one covers the other three quarters and must not
    // touch this one.
    EXPECT_EQ(at(70, 30), red);
    EXPECT_EQ(at(30, 30), blue);
    EXPECT_EQ(at(30, 70), blue);
    EXPECT_EQ(at(70, 70), blue);
}

TEST_F(CanvasTest, ArcWithEqualEndsIsTheWholeEllipseAndIsNeverFilled)
{
    canvas->selectPen(makePen(0, 1, blue));
    canvas->selectBrush(solidBrush(red));
    // Start and end are both (50, 30), the 3 o'clock point. Equal ends mean a full turn, not an
    // empty arc, and the selected red brush must have no effect on an arc.
    canvas->arc(10, 10, 51, 51, 50, 30, 50, 30);
    EXPECT_EQ(at(30, 30), white);
    EXPECT_EQ(at(10, 30), blue);
    EXPECT_EQ(at(30, 50), blue);
    EXPECT_EQ(at(50, 30), blue);
}

TEST_F(CanvasTest, ChordFillsBetweenTheEnds)
{
    canvas->selectPen(nullPen());
    canvas->selectBrush(solidBrush(red));
    // Upper half: from 3 o'clock counter-clockwise to 9 o'clock.
    canvas->chord(10, 10, 91, 91, 90, 50, 10, 50);
    // The chord runs along y 50 between the two ends, so the probes lie on either side of it.
    EXPECT_EQ(at(50, 20), red);
    EXPECT_EQ(at(50, 80), white);
}

// One row of the mapping table: a logical point and the device point it must map to, checked in
// both directions.
struct MapCase {
    const char* name;
    MapMode mode;
    Point logical;
    Point device;
};

TEST_F(CanvasTest, FixedMappingModesScaleByTheResolution)
{
    // Logical y grows upwards in the metric, English and twips modes, so points below the origin
    // have a negative y. For twips 1440 / 96 = 15 units make a pixel; for LoMetric 254 units are
    // 25.4 mm, one inch, hence 96 pixels. The rows are chosen to come out in whole pixels, so the
    // way back yields the same logical point without rounding.
    const MapCase cases[] = {
        {"pixels", MapMode::Text, {10, 20}, {10, 20}},
        {"twips, y up", MapMode::Twips, {1440, -720}, {96, 48}},
        {"twips, one pixel", MapMode::Twips, {15, -15}, {1, 1}},
        {"0.1 mm, y up", MapMode::LoMetric, {254, -127}, {96, 48}},
        {"0.01 mm", MapMode::HiMetric, {2540, -2540}, {96, 96}},
        {"0.01 inch", MapMode::LoEnglish, {100, -50}, {96, 48}},
        {"0.001 inch", MapMode::HiEnglish, {1000, 0}, {96, 0}},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas->setMapMode(c.mode);
        EXPECT_EQ(canvas->lpToDp(c.logical), c.device);
        EXPECT_EQ(canvas->dpToLp(c.device), c.logical);
    }
}

TEST_F(CanvasTest, FillRectInTwipsLandsOnThePixelsOfTheInchFraction)
{
    // Device y is -y / 15, so -300 becomes row 20 and -750 row 50. The rectangle's top is
    // therefore numerically greater than its bottom.
    canvas->setMapMode(MapMode::Twips);
    // 150..600 twips across, 300..750 down: pixels 10..40 and 20..50.
    canvas->fillRect(Rect{150, -300, 600, -750}, solidBrush(red));
    EXPECT_EQ(count(red, 0, 0, 100, 100), 30 * 30);
    EXPECT_EQ(at(10, 20), red);
    EXPECT_EQ(at(39, 49), red);
    EXPECT_EQ(at(40, 49), white);
}

TEST_F(CanvasTest, AnisotropicMappingUsesOriginsAndExtents)
{
    // The mode has to be set before the extents, because the fixed modes refuse them.
    canvas->setMapMode(MapMode::Anisotropic);
    canvas->setWindowOrg(Point{100, 100});
    canvas->setWindowExt(Size{1000, 1000});
    canvas->setViewportOrg(Point{10, 10});
    canvas->setViewportExt(Size{50, 25});
    EXPECT_EQ(canvas->lpToDp(Point{100, 100}), (Point{10, 10}));
    // Across, (1100 - 100) * 50 / 1000 + 10 = 60; down, (1100 - 100) * 25 / 1000 + 10 = 35.
    EXPECT_EQ(canvas->lpToDp(Point{1100, 1100}), (Point{60, 35}));
    EXPECT_EQ(canvas->dpToLp(Point{60, 35}), (Point{1100, 1100}));
    // The extents are refused in the fixed modes and when zero.
    canvas->setWindowExt(Size{0, 5});
    // A zero in one direction refuses the whole size, so the valid 5 is not taken either.
    EXPECT_EQ(canvas->windowExt(), (Size{1000, 1000}));
    canvas->setMapMode(MapMode::Twips);
    canvas->setWindowExt(Size{7, 7});
    // Switching to twips replaced the extent by the mode's own 1440, and the refused call left
    // that in place.
    EXPECT_EQ(canvas->windowExt(), (Size{1440, 1440}));
}

TEST_F(CanvasTest, IsotropicMappingKeepsBothAxesAtTheSameScale)
{
    canvas->setMapMode(MapMode::Isotropic);
    // The extents ask for 80 / 100 = 0.8 across and 40 / 100 = 0.4 down, so only the x scale has
    // to give way.
    canvas->setWindowExt(Size{100, 100});
    canvas->setViewportExt(Size{80, 40});
    // The smaller scale wins: 100 logical units are 40 pixels on both axes.
    EXPECT_EQ(canvas->lpToDp(Point{100, 100}), (Point{40, 40}));
}

TEST_F(CanvasTest, ViewportOriginMovesTheDrawing)
{
    canvas->setViewportOrg(Point{-20, 5});
    canvas->fillRect(Rect{30, 0, 40, 10}, solidBrush(red));
    EXPECT_EQ(at(10, 5), red);
    EXPECT_EQ(at(30, 5), white);
    // The call returns the origin from before the move, and the step is added to it: -20 + 20 = 0
    // and 5 - 5 = 0.
    EXPECT_EQ(canvas->offsetViewportOrg(20, -5), (Point{-20, 5}));
    EXPECT_EQ(canvas->viewportOrg(), (Point{0, 0}));
}

TEST_F(CanvasTest, FontHeightForPointsFollowsTheMapping)
{
    // A point is 1/72 inch, so 12 * 96 / 72 = 16 pixels, and in twips 12 * 20 = 240. The negative
    // sign asks for character height rather than cell height, and it stays negative even where y
    // grows upwards.
    EXPECT_EQ(canvas->fontHeightForPoints(12), -16); // 12 pt at 96 dpi
    canvas->setMapMode(MapMode::Twips);
    EXPECT_EQ(canvas->fontHeightForPoints(12), -240);
}

TEST_F(CanvasTest, ClipRectanglesLimitEveryOutput)
{
    canvas->intersectClipRect(20, 20, 40, 40);
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(red));
    EXPECT_EQ(count(red, 0, 0, 100, 100), 400);
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(40, 40), white);
    EXPECT_EQ(canvas->clipBox(), (Rect{20, 20, 40, 40}));

    // The hole is cut out of the clip already in force, so its pixels keep the red of the earlier
    // fill.
    canvas->excludeClipRect(25, 25, 35, 35);
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(blue));
    EXPECT_EQ(at(30, 30), red);
    EXPECT_EQ(at(21, 21), blue);

    // A null region removes the clip altogether, both the intersection and the hole.
    canvas->selectClipRegion(nullptr);
    canvas->fillRect(Rect{0, 0, 10, 10}, solidBrush(green));
    EXPECT_EQ(at(5, 5), green);
    EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 100, 100}));
}

TEST_F(CanvasTest, ClipRegionCombinesByItsOperation)
{
    const Region left = Region::fromRect(Rect{0, 0, 50, 100});
    const Region top = Region::fromRect(Rect{0, 0, 100, 50});
    // The left half covers q1 and q3 and the top half q1 and q2, so the four probes tell the
    // operations apart. Diff takes the new region away from the current one, which leaves q3; Copy
    // ignores the current one.
    struct Case {
        const char* name;
        RegionOp op;
        Color q1, q2, q3, q4; // upper left, upper right, lower left, lower right
    } cases[] = {
        {"and", RegionOp::And, red, white, white, white},
        {"or", RegionOp::Or, red, red, red, white},
        {"xor", RegionOp::Xor, white, red, red, white},
        {"diff", RegionOp::Diff, white, white, red, white},
        {"copy", RegionOp::Copy, red, red, white, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip left by the previous row has to go first, or the white fill would not reach the
        // red pixels outside it.
        canvas->selectClipRegion(nullptr);
        canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(white));
        canvas->selectClipRegion(&left);
        canvas->selectClipRegion(&top, c.op);
        canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(red));
        EXPECT_EQ(at(25, 25), c.q1);
        EXPECT_EQ(at(75, 25), c.q2);
        EXPECT_EQ(at(25, 75), c.q3);
        EXPECT_EQ(at(75, 75), c.q4);
    }
}

TEST_F(CanvasTest, RestoreDCBringsBackClipObjectsAndMapping)
{
    // Selected before the first save, so this is the pen that the return to that level must bring
    // back.
    canvas->selectPen(makePen(0, 0, red));
    const int level = canvas->saveDC();
    EXPECT_EQ(level, 1);
    canvas->intersectClipRect(0, 0, 10, 10);
    canvas->setMapMode(MapMode::Twips);
    canvas->selectPen(makePen(0, 0, blue));
    EXPECT_EQ(canvas->saveDC(), 2);
    canvas->setTextColor(green);

    // A negative level counts back from the latest save. Only the text colour was changed after
    // that one, so the twips mode set before it stays.
    EXPECT_TRUE(canvas->restoreDC(-1));
    EXPECT_EQ(canvas->textColor(), black);
    EXPECT_EQ(canvas->mapMode(), MapMode::Twips);
    // A positive level names the save itself, as saveDC returned it.
    EXPECT_TRUE(canvas->restoreDC(level));
    EXPECT_EQ(canvas->mapMode(), MapMode::Text);
    EXPECT_EQ(canvas->pen().color, red);
    // This square lies outside the 10 by 10 clip, and in twips it would land elsewhere, so a red
    // (55, 55) shows that both clip and mapping are back.
    canvas->fillRect(Rect{50, 50, 60, 60}, solidBrush(red));
    EXPECT_EQ(at(55, 55), red);
    // Levels that were never saved.
    EXPECT_FALSE(canvas->restoreDC(1));
    // Going back to level 1 also used it up, so no save is left to return to.
    EXPECT_FALSE(canvas->restoreDC(-1));
    EXPECT_FALSE(canvas->restoreDC(0));
}

TEST_F(CanvasTest, RestoreDCBringsBackAClipAfterOutputWithANarrowerOne)
{
    canvas->intersectClipRect(0, 0, 50, 50);
    canvas->saveDC();
    canvas->intersectClipRect(0, 0, 10, 10);
    // Drawing between the narrowing and the restore puts the narrower clip to use. A restore that
    // brought back only the reported clip box, but not the clip that drawing obeys, would fail at
    // (30, 30) below.
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(blue));
    EXPECT_EQ(at(5, 5), blue);
    EXPECT_NE(at(30, 30), blue);

    EXPECT_TRUE(canvas->restoreDC(-1));
    EXPECT_EQ(canvas->clipBox(), (Rect{0, 0, 50, 50}));
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(red));
    EXPECT_EQ(at(30, 30), red);
    EXPECT_NE(at(75, 75), red);
}

TEST_F(CanvasTest, WorldTransformScalesAndMovesBeforeTheMappingAndIsSaved)
{
    canvas->setViewportOrg(Point{10, 0});
    const int level = canvas->saveDC();
    // The setter returns the transform that was in force before, here the identity.
    EXPECT_TRUE(canvas->setWorldTransform(Transform{2.0, 3.0, 5.0, 1.0}).isIdentity());
    // page = (x * 2 + 5, y * 3 + 1), then the viewport origin.
    EXPECT_EQ(canvas->lpToDp(Point{10, 10}), (Point{35, 31}));
    EXPECT_EQ(canvas->dpToLp(Point{35, 31}), (Point{10, 10}));
    canvas->fillRect(Rect{0, 0, 10, 10}, solidBrush(red)); // device (15, 1)-(35, 31)
    EXPECT_EQ(at(15, 1), red);
    EXPECT_EQ(at(34, 30), red);
    EXPECT_NE(at(35, 31), red);
    EXPECT_NE(at(14, 1), red);
    // Pen widths and clip rectangles scale with it.
    canvas->selectPen(makePen(0, 2, blue));
    canvas->moveTo(0, 20);
    canvas->lineTo(10, 20); // device y 61, 4 pixels wide
    EXPECT_EQ(at(20, 59), blue);
    EXPECT_EQ(at(20, 62), blue);
    canvas->intersectClipRect(0, 0, 5, 5);
    // The clip box is given in logical units, so it is mapped back for the check: x runs from 0 *
    // 2 + 5 + 10 = 15 to 5 * 2 + 5 + 10 = 25, and y from 1 to 5 * 3 + 1 = 16.
    EXPECT_EQ(canvas->lpToDp(canvas->clipBox()), (Rect{15, 1, 25, 16}));
    // A zero scale is refused.
    EXPECT_EQ(canvas->setWorldTransform(Transform{0.0, 1.0, 0.0, 0.0}), (Transform{2.0, 3.0, 5.0, 1.0}));
    EXPECT_TRUE(canvas->restoreDC(level));
    EXPECT_TRUE(canvas->worldTransform().isIdentity());
    // The viewport origin was set before the save, so it outlives the restore: 10 + 10 = 20.
    EXPECT_EQ(canvas->lpToDp(Point{10, 10}), (Point{20, 10}));
}

TEST_F(CanvasTest, DrawImageWithASourceBeyondThePictureDrawsOnlyItsInsidePart)
{
    Image pic(4, 4, red);
    // Source (2, 2)-(12, 12) of a 4 x 4 picture onto (0, 0)-(50, 50): only
    // (2, 2)-(4, 4) exists, which lands on (0, 0)-(10, 10).
    canvas->drawImage(Rect{0, 0, 50, 50}, pic, Rect{2, 2, 12, 12});
    // Each source pixel becomes 50 / 10 = 5 canvas pixels, so the two that exist in each direction
    // cover 0 to 9.
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(9, 9), red);
    EXPECT_EQ(at(11, 11), white);
    canvas->drawImage(Rect{0, 60, 10, 70}, pic, Rect{100, 100, 200, 200}); // entirely outside
    EXPECT_EQ(at(5, 65), white);
}

TEST_F(CanvasTest, AFontOfAbsurdWidthDrawsWithoutFailing)
{
    // The width of a damaged metafile's font, turned a little.
    Font f;
    f.faceName = "Arial";
    f.height = -12;
    f.width = -83886081;
    f.escapement = -1;
    canvas->selectFont(f);
    canvas->setBkMode(BkMode::Transparent);
    canvas->textOut(0, 0, "Ab");
    // The extent must come out positive although the font's width is negative.
    EXPECT_GT(canvas->textExtent("Ab").cx, 0);
    EXPECT_GT(countNot(white, 0, 0, 100, 20), 0);
}

TEST(Transform, AfterComposesOuterWithInner)
{
    const Transform inner{2.0, 3.0, 1.0, 1.0};
    const Transform outer{10.0, 10.0, -5.0, 0.0};
    // The inner transform is applied first: sx = 10 * 2 = 20 and dx = 10 * 1 - 5 = 5, which gives
    // 20 * 4 + 5 = 85.
    const Transform both = outer.after(inner);
    // outer(inner(4, 5)) = outer(9, 16) = (85, 160)
    EXPECT_DOUBLE_EQ(both.sx * 4 + both.dx, 85.0);
    EXPECT_DOUBLE_EQ(both.sy * 5 + both.dy, 160.0);
}

// Whether pattern pixel (x, y) of a hatch is set, as the brush documents it.
bool hatchSet(HatchStyle h, int x, int y)
{
    // The 64 keeps x - y from going negative for the coordinates below 40 used here, and as a
    // multiple of 8 it does not shift the pattern.
    const bool hor = y % 8 == 0, ver = x % 8 == 0, fall = (x - y + 64) % 8 == 0, rise = (x + y) % 8 == 0;
    switch (h) {
    case HatchStyle::Horizontal:
        return hor;
    case HatchStyle::Vertical:
        return ver;
    case HatchStyle::FDiagonal:
        return fall;
    case HatchStyle::BDiagonal:
        return rise;
    case HatchStyle::Cross:
        return hor || ver;
    case HatchStyle::DiagCross:
        return fall || rise;
    }
    // Reached only by a value outside the six styles.
    return false;
}

TEST_F(CanvasTest, HatchedBrushesDrawTheirPatternFromTheBrushOrigin)
{
    for (int h = 0; h <= 5; ++h) {
        SCOPED_TRACE(h);
        const HatchStyle style = static_cast<HatchStyle>(h);
        // In opaque mode each pixel is either hatch or background colour, so every one can be
        // compared, and each round fully covers the pattern of the round before.
        canvas->setBkMode(BkMode::Opaque);
        canvas->setBkColor(green);
        canvas->fillRect(Rect{0, 0, 40, 40}, hatchBrush(h, red));
        // Mismatches are added up and checked once, so a broken hatch gives one failure rather
        // than up to 1600.
        int wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                wrong += at(x, y) != (hatchSet(style, x, y) ? red : green);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CanvasTest, TransparentHatchLeavesTheSurfaceBetweenItsLines)
{
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(blue));
    canvas->setBkMode(BkMode::Transparent);
    canvas->fillRect(Rect{0, 0, 16, 16}, hatchBrush(static_cast<int>(HatchStyle::Horizontal), red));
    // Rows 0 and 8 are hatch lines within 16 rows: 2 * 16 = 32 pixels.
    EXPECT_EQ(count(red, 0, 0, 16, 16), 32);
    EXPECT_EQ(count(blue, 0, 0, 16, 16), 256 - 32);
    // A moved brush origin moves the lines.
    canvas->setBrushOrigin(Point{0, 3});
    // With the origin at y 3 the lines fall on rows 3 and 11. The rectangle is placed over blue
    // that the first hatch did not touch.
    canvas->fillRect(Rect{50, 0, 66, 16}, hatchBrush(static_cast<int>(HatchStyle::Horizontal), red));
    EXPECT_EQ(at(55, 3), red);
    EXPECT_EQ(at(55, 0), blue);
}

TEST_F(CanvasTest, FrameRectDrawsAOneUnitBorderInside)
{
    canvas->frameRect(Rect{10, 10, 20, 20}, solidBrush(red));
    EXPECT_EQ(count(red, 0, 0, 100, 100), 36);
    EXPECT_EQ(at(15, 15), white);
    EXPECT_EQ(at(19, 19), red);
}

TEST_F(CanvasTest, RasterOpNotInvertsAndTwiceRestores)
{
    canvas->fillRect(Rect{0, 0, 50, 100}, solidBrush(red));
    // Not inverts what is on the surface, so the pen's colour plays no part.
    canvas->setRop2(Rop2::Not);
    canvas->moveTo(0, 10);
    canvas->lineTo(100, 10);
    EXPECT_EQ(at(10, 10), 0xFFFF00u); // not red
    EXPECT_EQ(at(70, 10), black);     // not white
    // The first line left the current position at its end, so the start has to be set again to
    // cover the same pixels.
    canvas->moveTo(0, 10);
    canvas->lineTo(100, 10);
    EXPECT_EQ(at(10, 10), red);
    EXPECT_EQ(at(70, 10), white);
}

TEST_F(CanvasTest, RasterOpsCombinePenAndSurface)
{
    // Each expected value follows bit by bit: 0x00FFFF xor 0x0000FF is 0x00FF00, 0x00FFFF and
    // 0xFF00FF is 0x0000FF, and the complement of red is 0xFFFF00.
    struct Case {
        Rop2 rop;
        Color surface, pen, expected;
    } cases[] = {
        {Rop2::CopyPen, white, red, red},       {Rop2::XorPen, 0x00FFFF, red, 0x00FF00},
        {Rop2::MaskPen, 0x00FFFF, 0xFF00FF, red}, {Rop2::MergePen, red, blue, 0xFF00FF},
        {Rop2::NotCopyPen, white, red, 0xFFFF00}, {Rop2::Nop, white, red, white},
        {Rop2::Black, white, red, black},       {Rop2::White, black, red, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rop));
        // Keeps the background fill independent of the operation chosen by the previous row.
        canvas->setRop2(Rop2::CopyPen);
        canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(c.surface));
        canvas->setRop2(c.rop);
        canvas->selectPen(makePen(0, 0, c.pen));
        canvas->moveTo(0, 50);
        canvas->lineTo(100, 50);
        EXPECT_EQ(at(50, 50), c.expected);
    }
}

TEST_F(CanvasTest, FocusRectDrawnTwiceRestoresThePixels)
{
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(0x336699));
    canvas->drawFocusRect(Rect{10, 10, 30, 30});
    // Which border pixels change is left open; at least one in the top row must.
    EXPECT_GT(countNot(0x336699, 10, 10, 30, 11), 0);
    EXPECT_EQ(at(20, 20), 0x336699u);
    canvas->drawFocusRect(Rect{10, 10, 30, 30});
    EXPECT_EQ(countNot(0x336699, 0, 0, 100, 100), 0);
}

TEST_F(CanvasTest, SunkenEdgeHasShadowTopLeftAndHighlightBottomRight)
{
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(sysColor(ColorBtnFace)));
    // The edge is two pixels thick: the outer lines are row 10 and row 49, the inner ones rows 11
    // and 48. The probes at x 20 stay clear of the corners, where the sides meet.
    canvas->drawEdge(Rect{10, 10, 50, 50}, edge::Sunken, edge::BfRect);
    EXPECT_EQ(at(20, 10), 0x808080u); // outer top: button shadow
    EXPECT_EQ(at(20, 49), 0xFFFFFFu); // outer bottom: button highlight
    EXPECT_EQ(at(20, 11), rgb(64, 64, 64));    // inner top: dark shadow
    EXPECT_EQ(at(20, 48), rgb(212, 208, 200)); // inner bottom: 3-D light
    EXPECT_EQ(at(30, 30), rgb(212, 208, 200));
}

TEST_F(CanvasTest, PathIsDrawnOnlyWhenStrokedOrFilled)
{
    canvas->selectPen(makePen(0, 1, blue));
    canvas->selectBrush(solidBrush(red));
    canvas->beginPath();
    canvas->rectangle(10, 10, 40, 40);
    canvas->endPath();
    // Between beginPath and endPath the rectangle is only collected, so the image must still be
    // untouched.
    EXPECT_EQ(count(white, 0, 0, 100, 100), 100 * 100);
    canvas->strokeAndFillPath();
    EXPECT_EQ(at(20, 20), red);
    EXPECT_EQ(at(10, 20), blue);
    // The path is used up.
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(white));
    // The earlier stroke and fill consumed the path, so this call finds nothing to fill and the
    // fresh white must survive.
    canvas->fillPath();
    EXPECT_EQ(count(white, 0, 0, 100, 100), 100 * 100);
}

TEST_F(CanvasTest, FillPathClosesOpenFigures)
{
    canvas->selectBrush(solidBrush(red));
    canvas->beginPath();
    // The three points leave the side from (60, 60) back to (10, 10) open. Closing it gives the
    // diagonal y = x, with (50, 20) above it and (20, 50) below.
    canvas->moveTo(10, 10);
    canvas->lineTo(60, 10);
    canvas->lineTo(60, 60);
    canvas->endPath();
    canvas->fillPath();
    EXPECT_EQ(at(50, 20), red);   // inside the closed triangle
    EXPECT_EQ(at(20, 50), white); // beyond its diagonal
}

TEST_F(CanvasTest, PathBecomesRegionAndClip)
{
    canvas->beginPath();
    canvas->ellipse(0, 0, 61, 61);
    canvas->endPath();
    const Region r = canvas->pathToRegion();
    EXPECT_TRUE(r.contains(Point{30, 30}));
    // This point is inside the ellipse's bounding box but outside its curve, so the region must
    // follow the shape and not the box.
    EXPECT_FALSE(r.contains(Point{2, 2}));
    EXPECT_FALSE(r.contains(Point{80, 30}));

    canvas->beginPath();
    canvas->rectangle(20, 20, 41, 41);
    canvas->endPath();
    canvas->selectClipPath(RegionOp::Copy);
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(red));
    EXPECT_EQ(at(30, 30), red);
    EXPECT_EQ(at(10, 10), white);
    EXPECT_EQ(at(50, 50), white);
}

TEST_F(CanvasTest, BezierPassesThroughItsEnds)
{
    // Halfway along, the curve is at x = (10 + 3 * 30 + 3 * 70 + 90) / 8 = 50 and y = (50 + 3 * 10
    // + 3 * 10 + 50) / 8 = 20.
    const std::array<Point, 4> pts{{{10, 50}, {30, 10}, {70, 10}, {90, 50}}};
    canvas->selectPen(makePen(0, 1, red));
    canvas->polyBezier(pts);
    EXPECT_GT(count(red, 9, 48, 12, 51), 0);  // starts at its first point
    EXPECT_GT(count(red, 88, 48, 91, 51), 0); // ends at its last
    EXPECT_GT(count(red, 45, 15, 55, 25), 0); // its top near y = 20
    // This is the middle of the straight line between the two ends: the curve must not be closed.
    EXPECT_EQ(at(50, 50), white);
    // A count that does not fit draws nothing.
    canvas->fillRect(Rect{0, 0, 100, 100}, solidBrush(white));
    // A Bezier needs one start point and then three more for each segment, so three points do not
    // make one.
    canvas->polyBezier(std::span<const Point>(pts.data(), 3));
    EXPECT_EQ(count(white, 0, 0, 100, 100), 100 * 100);
}

TEST_F(CanvasTest, PolylineToMovesTheCurrentPosition)
{
    const std::array<Point, 2> pts{{{50, 10}, {50, 50}}};
    canvas->selectPen(makePen(0, 0, red));
    canvas->moveTo(10, 10);
    // The line starts at the current position, not at the first point of the array, which is why
    // (30, 10) is painted.
    canvas->polylineTo(pts);
    EXPECT_EQ(canvas->currentPosition(), (Point{50, 50}));
    EXPECT_EQ(at(30, 10), red);
    EXPECT_EQ(at(50, 30), red);
}

TEST_F(CanvasTest, DrawImageStretchesAndMirrorsWithSwappedCorners)
{
    Image src(2, 1, red);
    src.setPixel(1, 0, blue);
    // Each source pixel is stretched to ten columns: red on 0 to 9, blue on 10 to 19.
    canvas->drawImage(Rect{0, 0, 20, 10}, src, Rect{0, 0, 2, 1});
    EXPECT_EQ(at(2, 5), red);
    EXPECT_EQ(at(17, 5), blue);
    // With left at 60 and right at 40 the same columns are covered as with 40 and 60, but the
    // picture is mirrored, so blue comes first.
    canvas->drawImage(Rect{60, 0, 40, 10}, src, Rect{0, 0, 2, 1});
    EXPECT_EQ(at(42, 5), blue);
    EXPECT_EQ(at(57, 5), red);
}

TEST_F(CanvasTest, AMirroredPartOfAPictureInsideAClipLandsReflected)
{
    // Upside down through the world transform, clipped, with a source that
    // reaches beyond the picture: the picture's inside part, reflected.
    Image src(2, 2, red);
    src.setPixel(0, 1, blue);
    src.setPixel(1, 1, blue); // bottom row blue
    // Set before the world transform, so these are plain device pixels.
    canvas->intersectClipRect(0, 0, 60, 60);
    canvas->setWorldTransform(Transform{1.0, -1.0, 0.0, 40.0});
    canvas->drawImage(Rect{0, 0, 20, 20}, src, Rect{0, 0, 2, 4}); // device y 40 down to 20
    // Device y is 40 - y and each source row takes 20 / 4 = 5 pixels, so row 0 covers 35 to 39 and
    // row 1 covers 30 to 34. The missing rows would have covered 20 to 29.
    EXPECT_EQ(at(5, 38), red);  // the top row lands at the bottom
    EXPECT_EQ(at(5, 32), blue);
    EXPECT_EQ(at(5, 25), white); // rows 2 and 3 of the source do not exist
}

TEST_F(CanvasTest, PixelsAreReadAndWrittenThroughTheMapping)
{
    canvas->setPixel(3, 4, red);
    EXPECT_EQ(canvas->pixel(3, 4), red);
    EXPECT_EQ(image.pixel(3, 4), red);
    EXPECT_EQ(canvas->pixel(-1, 0), invalidColor);
    canvas->setViewportOrg(Point{10, 10});
    // -7 + 10 = 3 and -6 + 10 = 4: the pixel written above, now read through the moved origin.
    EXPECT_EQ(canvas->pixel(-7, -6), red);
}

TEST_F(CanvasTest, SystemColoursResolveWhenDrawing)
{
    canvas->fillRect(Rect{0, 0, 10, 10}, solidBrush(sysColor(ColorBtnFace)));
    EXPECT_EQ(at(5, 5), rgb(212, 208, 200));
}

TEST(Colors, ResolveColorTable)
{
    // With a high byte of 0x80 the rest is an index into the system colours, and the index
    // 0xFFFFFF, which names none, gives black. The other high byte tried, 0x12, is simply dropped.
    struct Case {
        Color in, out;
    } cases[] = {
        {0x00123456, 0x123456}, {0x12345678, 0x345678}, {0x8000000F, rgb(212, 208, 200)}, {0x80000005, 0xFFFFFF},
        {0x80000008, 0x000000}, {0x8000000D, rgb(10, 36, 106)}, {0x80000018, 0xE1FFFF}, {0x80000019, 0x000000},
        {0x80FFFFFF, 0x000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(resolveColor(c.in), c.out);
    }
    EXPECT_EQ(rgb(1, 2, 3), 0x030201u);
    EXPECT_EQ(redOf(0x030201), 1);
    EXPECT_EQ(blueOf(0x030201), 3);
}

TEST(Pens, CreatePenNormalisesItsArguments)
{
    // An unknown style falls back to solid, while 5 is a style of its own, the null pen. A
    // negative width becomes 0 rather than its absolute value.
    EXPECT_EQ(makePen(9, 2, red).style, PenStyle::Solid);
    EXPECT_EQ(makePen(5, 2, red).style, PenStyle::Null);
    EXPECT_EQ(makePen(0, -3, red).width, 0);
    EXPECT_FALSE(makePen(0, 3, red).geometric);
    EXPECT_TRUE(makeGeometricPen(PenStyle::Dot, 3, red).geometric);
    // A hatch number out of range falls back to horizontal; 5 is the last valid one.
    EXPECT_EQ(hatchBrush(17, red).hatch, HatchStyle::Horizontal);
    EXPECT_EQ(hatchBrush(5, red).hatch, HatchStyle::DiagCross);
}

TEST(Rects, IntersectAndUnite)
{
    EXPECT_EQ(intersect(Rect{0, 0, 10, 10}, Rect{5, 5, 20, 20}), (Rect{5, 5, 10, 10}));
    // The rectangles touch at x 10, but the right edge is excluded, so they share no pixel. The
    // result is the plain empty rectangle, not one with leftover coordinates.
    EXPECT_EQ(intersect(Rect{0, 0, 10, 10}, Rect{10, 0, 20, 10}), Rect{});
    EXPECT_EQ(unite(Rect{0, 0, 10, 10}, Rect{5, 5, 20, 20}), (Rect{0, 0, 20, 20}));
    // An empty rectangle adds nothing to a union. Taken as a point at the origin, it would stretch
    // the result to (0, 0).
    EXPECT_EQ(unite(Rect{}, Rect{5, 5, 20, 20}), (Rect{5, 5, 20, 20}));
    EXPECT_EQ((Rect{10, 10, 0, 0}).normalized(), (Rect{0, 0, 10, 10}));
    EXPECT_TRUE((Rect{0, 0, 10, 10}).contains(Point{0, 0}));
    EXPECT_FALSE((Rect{0, 0, 10, 10}).contains(Point{10, 5}));
}

} // namespace
} // namespace gfx
