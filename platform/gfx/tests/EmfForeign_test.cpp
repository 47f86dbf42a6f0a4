// Records that other programs write and our recordings do not: world
// transforms, poly-polygons, DIB blits of other depths, EMF+ comments with
// their EMF fallback, stock objects.
#include "platform/gfx/Metafile.h"

#include "platform/gfx/Emf_p.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

constexpr Color white = 0xFFFFFF;
constexpr Color red = 0x0000FF;
constexpr Color blue = 0xFF0000;

// A metafile of hand-written records over the frame of bounds.
class Builder {
public:
    emf::Writer w;
    Builder() { w.bytes.resize(108); w.records = 1; }
    Metafile done(const Rect& bounds, std::uint16_t handles = 4)
    {
        const std::size_t at = w.begin(emf::Eof);
        w.u32(0);
        w.u32(16);
        w.u32(20);
        w.end(at);
        emf::writeHeader(w.bytes, bounds, testing::referenceScreen(), w.records, handles);
        return Metafile::fromBytes(w.bytes);
    }
    void brush(std::uint32_t h, Color c)
    {
        const std::size_t at = w.begin(emf::CreateBrushIndirect);
        w.u32(h);
        w.u32(0);
        w.u32(c);
        w.u32(0);
        w.end(at);
        w.one(emf::SelectObject, h);
    }
    void nullPen() { w.one(emf::SelectObject, emf::stockObject | 8); }
    void world(float m11, float m12, float m21, float m22, float dx, float dy)
    {
        const std::size_t at = w.begin(emf::SetWorldTransform);
        for (float v : {m11, m12, m21, m22, dx, dy})
            w.f32(v);
        w.end(at);
    }
    void rectangle(const Rect& r)
    {
        const std::size_t at = w.begin(emf::Rectangle);
        w.rect(r);
        w.end(at);
    }
};

TEST(EmfForeign, WorldTransformScalesAndRotatedRectanglesBecomePolygons)
{
    Builder b;
    b.nullPen();
    b.brush(1, red);
    b.world(2, 0, 0, 2, 10, 0); // x2 and 10 to the right
    b.rectangle(Rect{0, 0, 11, 11});
    const Metafile mf = b.done(Rect{0, 0, 99, 99});
    Image img(100, 100, white);
    mf.play(*createImageCanvas(img), Rect{0, 0, 100, 100});
    EXPECT_EQ(img.pixel(11, 1), red);
    EXPECT_EQ(img.pixel(28, 18), red);
    EXPECT_EQ(img.pixel(5, 5), white);
    EXPECT_EQ(img.pixel(33, 5), white);

    Builder rot;
    rot.nullPen();
    rot.brush(1, blue);
    rot.world(0, 1, -1, 0, 50, 0); // a quarter turn about (50, 0)
    rot.rectangle(Rect{0, 0, 20, 40});
    Image turned(100, 100, white);
    rot.done(Rect{0, 0, 99, 99}).play(*createImageCanvas(turned), Rect{0, 0, 100, 100});
    // (x, y) goes to (50 - y, x): the 20 x 40 box lies at x 10..50, y 0..20.
    EXPECT_EQ(turned.pixel(30, 10), blue);
    EXPECT_EQ(turned.pixel(55, 10), white);
    EXPECT_EQ(turned.pixel(30, 30), white);
}

TEST(EmfForeign, PolyPolygonsAndStockObjects)
{
    Builder b;
    b.w.one(emf::SelectObject, emf::stockObject | 4); // BLACK_BRUSH
    b.nullPen();
    const std::size_t at = b.w.begin(emf::PolyPolygon16);
    b.w.rect(Rect{0, 0, 60, 20});
    b.w.u32(2); // polygons
    b.w.u32(8); // points
    b.w.u32(4);
    b.w.u32(4);
    for (int v : {0, 0, 20, 0, 20, 20, 0, 20, 40, 0, 60, 0, 60, 20, 40, 20})
        b.w.u16(static_cast<std::uint16_t>(v));
    b.w.end(at);
    Image img(100, 30, white);
    b.done(Rect{0, 0, 99, 29}).play(*createImageCanvas(img), Rect{0, 0, 100, 30});
    EXPECT_EQ(img.pixel(10, 10), 0x000000u);
    EXPECT_EQ(img.pixel(50, 10), 0x000000u);
    EXPECT_EQ(img.pixel(30, 10), white);
}

TEST(EmfForeign, TwentyFourBitStretchDIBitsIsDrawnBottomUp)
{
    Builder b;
    const std::size_t at = b.w.begin(emf::StretchDIBits);
    b.w.rect(Rect{0, 0, 19, 19});
    for (int v : {0, 0, 0, 0, 2, 2})
        b.w.i32(v);
    b.w.u32(80);
    b.w.u32(40);
    b.w.u32(120);
    b.w.u32(16);
    b.w.u32(0);
    b.w.u32(emf::srcCopy);
    b.w.i32(20);
    b.w.i32(20);
    // BITMAPINFOHEADER of 2 x 2 pixels, 24 bits
    for (std::uint32_t v : {40u, 2u, 2u})
        b.w.u32(v);
    b.w.u16(1);
    b.w.u16(24);
    for (int i = 0; i < 6; ++i)
        b.w.u32(0);
    // bottom row: blue, blue; top row: red, white (rows padded to 4 bytes)
    for (int v : {0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0})
        b.w.u8(static_cast<std::uint8_t>(v));
    b.w.end(at);
    Image img(20, 20, 0x808080);
    b.done(Rect{0, 0, 19, 19}).play(*createImageCanvas(img), Rect{0, 0, 20, 20});
    EXPECT_EQ(img.pixel(2, 2), red);
    EXPECT_EQ(img.pixel(15, 2), white);
    EXPECT_EQ(img.pixel(2, 15), blue);
}

TEST(EmfForeign, EmfPlusCommentsAreSkippedAndTheirFallbackDrawn)
{
    Builder b;
    // An EMF+ comment claiming a fill of the whole picture.
    const std::size_t at = b.w.begin(emf::GdiComment);
    b.w.u32(16);
    b.w.u32(0x2B464D45); // "EMF+"
    for (int i = 0; i < 3; ++i)
        b.w.u32(0xFFFFFFFF);
    b.w.end(at);
    b.nullPen();
    b.brush(1, red);
    b.rectangle(Rect{0, 0, 11, 11});
    Image img(20, 20, white);
    b.done(Rect{0, 0, 19, 19}).play(*createImageCanvas(img), Rect{0, 0, 20, 20});
    EXPECT_EQ(img.pixel(5, 5), red);
    EXPECT_EQ(img.pixel(15, 15), white);
}

// A clip region of n rectangles, each 2 x 2 pixels, along the diagonal.
void clipRegion(Builder& b, int n, int step)
{
    const std::size_t at = b.w.begin(emf::ExtSelectClipRgn);
    b.w.u32(32 + 16 * static_cast<std::uint32_t>(n));
    b.w.u32(5); // RGN_COPY
    b.w.u32(32);
    b.w.u32(1);
    b.w.u32(static_cast<std::uint32_t>(n));
    b.w.u32(16 * static_cast<std::uint32_t>(n));
    b.w.rect(Rect{0, 0, step * n, step * n});
    for (int i = 0; i < n; ++i)
        b.w.rect(Rect{step * i, step * i, step * i + 2, step * i + 2});
    b.w.end(at);
}

TEST(EmfForeign, ClipRegionsNarrowTheTargetsClipAndLargeOnesStayFast)
{
    Builder b;
    clipRegion(b, 2, 40); // (0, 0)-(2, 2) and (40, 40)-(42, 42)
    b.nullPen();
    b.brush(1, red);
    b.rectangle(Rect{0, 0, 81, 81});
    Image img(80, 80, white);
    auto target = createImageCanvas(img);
    target->intersectClipRect(0, 0, 41, 80); // the target allows x < 41 only
    b.done(Rect{0, 0, 79, 79}).play(*target, Rect{0, 0, 80, 80});
    EXPECT_EQ(img.pixel(1, 1), red);
    EXPECT_EQ(img.pixel(40, 40), red);
    EXPECT_EQ(img.pixel(41, 41), white); // inside the metafile's clip, outside the target's
    EXPECT_EQ(img.pixel(20, 20), white);
    EXPECT_EQ(target->clipBox(), (Rect{0, 0, 41, 80}));

    // Twenty thousand rectangles: clipped to their bounding box, at once.
    Builder many;
    clipRegion(many, 20000, 0);
    many.nullPen();
    many.brush(1, red);
    many.rectangle(Rect{0, 0, 81, 81});
    Image big(80, 80, white);
    many.done(Rect{0, 0, 79, 79}).play(*createImageCanvas(big), Rect{0, 0, 80, 80});
    EXPECT_EQ(big.pixel(1, 1), red);
    EXPECT_EQ(big.pixel(3, 3), white);
}

} // namespace
} // namespace gfx
