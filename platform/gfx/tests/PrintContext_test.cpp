// The print context: both canvases share one viewport origin, the attribute
// canvas can be replaced and given back, and handles name a context and
// its output only while the context lives.
#include "platform/gfx/PrintContext.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::referenceScreen;

TEST(PrintContext, StartsAnisotropicOneToOneWithBothOriginsAtZero)
{
    PrintContext ctx(referenceScreen());
    EXPECT_EQ(ctx.output().mapMode(), MapMode::Anisotropic);
    EXPECT_EQ(ctx.output().windowExt(), (Size{1, 1}));
    EXPECT_EQ(ctx.output().viewportExt(), (Size{1, 1}));
    EXPECT_EQ(ctx.viewportOrg(), (Point{0, 0}));
    EXPECT_EQ(&ctx.attribute(), &ctx.output());
    EXPECT_EQ(ctx.output().lpToDp(Point{7, 9}), (Point{7, 9}));
}

TEST(PrintContext, ViewportOriginAppliesToOutputAndAttributeCanvas)
{
    PrintContext ctx(referenceScreen());
    Image window(50, 20);
    auto windowCanvas = createImageCanvas(window);
    ctx.setViewportOrg(Point{-30, 12});
    EXPECT_EQ(ctx.setAttribute(windowCanvas.get()), nullptr);
    EXPECT_EQ(&ctx.attribute(), windowCanvas.get());
    // The replaced attribute canvas takes the context's origin at once.
    EXPECT_EQ(windowCanvas->viewportOrg(), (Point{-30, 12}));
    EXPECT_EQ(ctx.setViewportOrg(Point{5, 6}), (Point{-30, 12}));
    EXPECT_EQ(windowCanvas->viewportOrg(), (Point{5, 6}));
    EXPECT_EQ(ctx.output().viewportOrg(), (Point{5, 6}));
    // Device to logical through the attribute canvas agrees with the output.
    EXPECT_EQ(ctx.attribute().dpToLp(Point{15, 16}), ctx.output().dpToLp(Point{15, 16}));
    EXPECT_EQ(ctx.setAttribute(nullptr), windowCanvas.get());
    EXPECT_EQ(&ctx.attribute(), &ctx.output());
}

TEST(PrintContext, HandlesNameTheContextAndItsOutputWhileItLives)
{
    std::int32_t handle = 0;
    std::int32_t dc = 0;
    {
        PrintContext ctx(referenceScreen());
        handle = ctx.handle();
        dc = ctx.hDC();
        EXPECT_NE(handle, 0);
        EXPECT_NE(dc, 0);
        EXPECT_NE(handle, dc);
        EXPECT_EQ(printContextFromHandle(handle), &ctx);
        EXPECT_EQ(canvasFromHandle(dc), &ctx.output());
        // A handle of the other kind names nothing.
        EXPECT_EQ(canvasFromHandle(handle), nullptr);
        EXPECT_EQ(printContextFromHandle(dc), nullptr);
    }
    EXPECT_EQ(printContextFromHandle(handle), nullptr);
    EXPECT_EQ(canvasFromHandle(dc), nullptr);
    EXPECT_EQ(printContextFromHandle(0), nullptr);
    EXPECT_EQ(canvasFromHandle(0), nullptr);
    // A new context never gets a handle of a destroyed one.
    PrintContext next(referenceScreen());
    EXPECT_NE(next.handle(), handle);
    EXPECT_NE(next.hDC(), dc);
}

TEST(PrintContext, CanvasHandleGivesAPaintingWindowAnHdc)
{
    Image img(10, 10);
    auto canvas = createImageCanvas(img);
    std::int32_t h = 0;
    {
        CanvasHandle painting(*canvas);
        h = painting.hDC();
        EXPECT_GT(h, 0);
        EXPECT_EQ(canvasFromHandle(h), canvas.get());
    }
    EXPECT_EQ(canvasFromHandle(h), nullptr);
}

TEST(PrintContext, DrawingGoesIntoTheMetafileAtTheViewportOrigin)
{
    PrintContext ctx(referenceScreen());
    ctx.setViewportOrg(Point{100, 40});
    ctx.output().rectangle(0, 0, 10, 10);
    const Metafile mf = ctx.close();
    EXPECT_TRUE(ctx.isClosed());
    EXPECT_EQ(mf.header().bounds, (Rect{100, 40, 109, 49}));
    EXPECT_TRUE(ctx.close().isNull());
}

TEST(PrintContext, ABandClipFromAPathPlaysBackAndItsRemovalToo)
{
    PrintContext ctx(referenceScreen());
    Image window(200, 50);
    auto windowCanvas = createImageCanvas(window);
    ctx.setAttribute(windowCanvas.get());
    ctx.setViewportOrg(Point{0, 0});
    Canvas& out = ctx.output();
    // The band x 20..60 as a region from a path, converted through the attribute canvas.
    const Point a = ctx.attribute().dpToLp(Point{20, 0});
    const Point b = ctx.attribute().dpToLp(Point{60, 30});
    out.beginPath();
    out.rectangle(a.x, a.y, b.x, b.y);
    out.endPath();
    const Region band = out.pathToRegion();
    out.selectClipRegion(&band);
    out.selectPen(nullPen());
    out.fillRect(Rect{0, 0, 100, 30}, solidBrush(0x0000FF));
    out.selectClipRegion(nullptr);
    out.fillRect(Rect{0, 40, 100, 45}, solidBrush(0xFF0000));
    ctx.setAttribute(nullptr);
    const Metafile mf = ctx.close();
    EXPECT_EQ(mf.header().bounds, (Rect{0, 0, 99, 44}));
    Image img(100, 45, 0xFFFFFF);
    mf.play(*createImageCanvas(img), Rect{0, 0, 100, 45});
    EXPECT_EQ(img.pixel(30, 10), 0x0000FFu);
    EXPECT_EQ(img.pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(img.pixel(70, 10), 0xFFFFFFu);
    EXPECT_EQ(img.pixel(10, 42), 0xFF0000u); // after the clip was removed
}

} // namespace
} // namespace gfx
