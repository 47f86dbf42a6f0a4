// Printing the time bar into a print context: the handle check (0, stale,
// a canvas handle), where the bar lands in the recording, the band of
// PrintEMFEx, and the context's frame, clip and attribute canvas left as
// they were.
#include "FakeWindow_p.h"

#include "controls/tembar/TembarCtrl.h"
#include "platform/base/Locale.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/PrintContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace tembar::testing {
namespace {

gfx::DeviceCaps screen96()
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Screen;
    caps.dpiX = caps.dpiY = 96;
    caps.width = caps.physicalWidth = 1280;
    caps.height = caps.physicalHeight = 1024;
    return caps;
}

struct PrintBar {
    FakeWindow window;
    CTembarCtrl ctrl{window};
    PrintBar()
    {
        base::setLocale("de_AT");
        ctrl.OnResetState();
        ctrl.OnCreate();
        ctrl.AddTimeScale(MonthScale, 1, 10); // 150 x 30 pixels
        ctrl.AddTimeScale(DayScale, 1, 10);
    }
};

TEST(TembarPrint, DcNamingNoLivePrintContextGivesZeroAndDrawsNothing)
{
    PrintBar b;
    gfx::PrintContext ctx(screen96());
    std::int32_t stale = 0;
    {
        gfx::PrintContext gone(screen96());
        stale = gone.handle();
    }
    for (std::int32_t dc : {0, stale, ctx.hDC(), -1, 0x7FFFFFFF}) {
        SCOPED_TRACE(dc);
        EXPECT_EQ(b.ctrl.PrintEMF(dc, 0, 0), 0);
        EXPECT_EQ(b.ctrl.PrintEMFEx(dc, 0, 0, -1, -1, 0), 0);
    }
    EXPECT_TRUE(ctx.close().header().boundsEmpty());
    gfx::PrintContext closed(screen96());
    closed.close();
    EXPECT_EQ(b.ctrl.PrintEMF(closed.handle(), 0, 0), 0);
}

TEST(TembarPrint, BarLandsAtMinusXMinusYOfTheContextsFrame)
{
    struct Case {
        std::int32_t x, y;
        gfx::Point origin; // the context's viewport origin
        gfx::Rect bounds;  // inclusive pixels of the recording
    };
    const Case cases[] = {
        {0, 31, {0, 0}, {0, -31, 150, -1}}, // the plan's band above the chart
        {0, 0, {0, 0}, {0, 0, 150, 30}},
        {-20, 5, {0, 0}, {20, -5, 170, 25}},
        {10, 0, {100, 50}, {90, 50, 240, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        PrintBar b;
        gfx::PrintContext ctx(screen96());
        ctx.setViewportOrg(c.origin);
        EXPECT_EQ(b.ctrl.PrintEMF(ctx.handle(), c.x, c.y), 1);
        EXPECT_EQ(ctx.viewportOrg(), c.origin);
        EXPECT_EQ(ctx.output().windowOrg(), (gfx::Point{0, 0}));
        EXPECT_EQ(&ctx.attribute(), &ctx.output()); // its own attribute canvas again
        EXPECT_EQ(ctx.close().header().bounds, c.bounds);
    }
}

TEST(TembarPrint, PrintEMFExWithMinusOneEdgesDrawsAsPrintEMF)
{
    PrintBar b;
    gfx::PrintContext whole(screen96()), band(screen96());
    EXPECT_EQ(b.ctrl.PrintEMF(whole.handle(), 0, 31), 1);
    EXPECT_EQ(b.ctrl.PrintEMFEx(band.handle(), 0, 31, -1, -1, 12345), 1);
    EXPECT_EQ(whole.close().header().bounds, band.close().header().bounds);
}

TEST(TembarPrint, PrintEMFExKeepsItsBandAndLeavesTheCallersClip)
{
    PrintBar b;
    gfx::PrintContext ctx(screen96());
    ctx.output().intersectClipRect(-500, -500, 500, 500);
    const gfx::Rect clipBefore = ctx.output().clipBox();
    EXPECT_EQ(b.ctrl.PrintEMFEx(ctx.handle(), 0, 0, 30, 90, 0), 1);
    EXPECT_EQ(ctx.output().clipBox(), clipBefore);
    // The band is one clip rectangle in the bar's frame, its right and
    // bottom edge one past the bar's last column and row for the borders.
    const std::vector<std::uint8_t> bytes = ctx.close().bytes();
    std::vector<gfx::Rect> clips;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        std::uint32_t type = 0, size = 0;
        std::memcpy(&type, &bytes[at], 4);
        std::memcpy(&size, &bytes[at + 4], 4);
        ASSERT_GE(size, 8u);
        if (type == 30) { // EMR_INTERSECTCLIPRECT
            std::int32_t r[4];
            std::memcpy(r, &bytes[at + 8], 16);
            clips.push_back({r[0], r[1], r[2], r[3]});
        }
        at += size;
    }
    EXPECT_EQ(clips.back(), (gfx::Rect{30, 0, 91, 31}));
}

TEST(TembarPrint, PrintedBarIsSavedAsAnEnhancedMetafile)
{
    PrintBar b;
    gfx::PrintContext ctx(screen96());
    ASSERT_EQ(b.ctrl.PrintEMF(ctx.handle(), 0, 0), 1);
    const gfx::Metafile emf = ctx.close();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Tembar_Druck.emf";
    emf.save(path);
    const gfx::Metafile back = gfx::Metafile::load(path);
    EXPECT_EQ(back.bytes(), emf.bytes());
    EXPECT_EQ(back.header().bounds, (gfx::Rect{0, 0, 150, 30}));
    EXPECT_GT(back.header().records, 20u); // cells and labels
}

// The recording of a bar printed at (0, 0), played onto an image of its size.
gfx::Image playPrinted(bool band, const std::string& png = {})
{
    PrintBar b;
    gfx::PrintContext ctx(screen96());
    EXPECT_EQ(band ? b.ctrl.PrintEMFEx(ctx.handle(), 0, 0, -1, -1, 0) : b.ctrl.PrintEMF(ctx.handle(), 0, 0), 1);
    gfx::Metafile emf = ctx.close();
    if (!png.empty()) {
        // Saved and read back, as the print server gets it.
        const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(folder);
        emf.save(folder + "/" + png + ".emf");
        emf = gfx::Metafile::load(folder + "/" + png + ".emf");
    }
    gfx::Image image(151, 31, 0xFF00FF);
    auto canvas = gfx::createImageCanvas(image);
    emf.play(*canvas, {0, 0, 151, 31});
    if (!png.empty())
        image.save(std::string(CUSTRA_BINARY_DIR) + "/screens/" + png + ".png");
    return image;
}

bool dark(gfx::Color c)
{
    return gfx::redOf(c) < 0x60 && gfx::greenOf(c) < 0x60 && gfx::blueOf(c) < 0x60;
}

TEST(TembarPrint, PlayedPrintShowsWhiteCellsWithSharedBlackBordersAndNo3DFrame)
{
    const gfx::Image played = playPrinted(false, "Tembar_Druck");
    auto px = [&](int x, int y) { return played.pixel(x, y) & 0xFFFFFF; };
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(dark(px(15 * k, 22)));
        EXPECT_TRUE(dark(px(15 * k, 15))) << "the line between the rows";
    }
    for (int x = 0; x < 150; ++x)
        for (int y : {1, 14, 16, 29}) {
            if (x == 0 || (x % 15 == 0 && y > 15))
                continue;
            EXPECT_EQ(px(x, y), 0xFFFFFFu) << x << "," << y; // white, no highlight or shadow
        }
    EXPECT_TRUE(dark(px(75, 0)));
    EXPECT_TRUE(dark(px(75, 30)));
    // It matches the bar drawn straight onto an image.
    PrintBar direct;
    gfx::Image image(151, 31, 0xFF00FF), window(1, 1);
    auto canvas = gfx::createImageCanvas(image);
    auto windowDC = gfx::createImageCanvas(window);
    direct.ctrl.DrawPrintStyle(*canvas, *windowDC, 0, 0);
    // Cell lines and the margins beside them agree pixel for pixel; the
    // labels' glyphs are placed by the player's own text layout.
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 151; ++x) {
            const bool margin = x % 15 <= 1 || x % 15 == 14 || y <= 1 || y == 14 || y == 15 || y == 16 || y >= 29;
            if (margin) {
                EXPECT_EQ(image.pixel(x, y) & 0xFFFFFF, px(x, y)) << x << "," << y;
            }
        }
}

TEST(TembarPrint, PlayedPrintEMFExWithMinusOneEdgesEqualsPrintEMF)
{
    const gfx::Image whole = playPrinted(false), band = playPrinted(true);
    int differ = 0;
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 151; ++x)
            differ += whole.pixel(x, y) != band.pixel(x, y);
    EXPECT_EQ(differ, 0);
}

} // namespace
} // namespace tembar::testing
