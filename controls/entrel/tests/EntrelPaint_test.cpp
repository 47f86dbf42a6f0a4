// Painting of the Entrel control on an image: the frame under the platform
// style for each border and appearance, and the client area's text,
// selection and disabled colours.
#include "FakeHost_p.h"

#include "controls/entrel/EntrelCtrl.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace entrel::testing {
namespace {

int countColour(const gfx::Image& image, const gfx::Rect& r, gfx::Color c)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) == c;
    return n;
}

struct PaintFixture {
    FakeHost window;
    CEntrelCtrl ctrl{window};
    gfx::Image image{40, 20, 0x00FF00FF}; // magenta: not painted
    std::unique_ptr<gfx::Canvas> canvas = gfx::createImageCanvas(image);
    PaintFixture()
    {
        ctrl.OnResetState();
        window.hwnd = 1;
        ctrl.OnCreate();
    }
};

TEST(EntrelPaint, ThemedFrameForEachBorderStyleAndAppearance)
{
    struct Case {
        std::int16_t border, appearance;
        bool enabled;
        gfx::Color outer;
        gfx::Color inner; // the ring one pixel in; magenta: untouched
    };
    const Case cases[] = {
        {1, 1, true, 0x7A7A7A, 0xFFFFFF},
        {1, 0, true, 0x7A7A7A, 0xFF00FF},
        {1, 1, false, 0xBFBFBF, 0xFFFFFF}, // the disabled state's colour
        {0, 1, true, 0xFF00FF, 0xFF00FF},  // no frame at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.border) + "/" + std::to_string(c.appearance) + (c.enabled ? "" : " disabled"));
        PaintFixture f;
        f.ctrl.setBorderStyle(c.border);
        f.ctrl.setAppearance(c.appearance);
        f.ctrl.setEnabled(c.enabled);
        EXPECT_TRUE(f.ctrl.OnNcPaint(*f.canvas, 40, 20));
        EXPECT_EQ(f.image.pixel(0, 0) & 0xFFFFFF, c.outer);
        EXPECT_EQ(f.image.pixel(39, 19) & 0xFFFFFF, c.outer);
        EXPECT_EQ(f.image.pixel(1, 10) & 0xFFFFFF, c.inner);
        EXPECT_EQ(f.image.pixel(20, 10) & 0xFFFFFF, 0xFF00FFu); // the client area is not the frame's
    }
}

TEST(EntrelPaint, WithoutThemeColourTheFrameIsBlack)
{
    PaintFixture f;
    f.window.themeColour.reset();
    f.ctrl.OnNcPaint(*f.canvas, 40, 20);
    EXPECT_EQ(f.image.pixel(0, 0) & 0xFFFFFF, 0x000000u);
}

TEST(EntrelPaint, ClientAreaShowsSelectionHighlightOnlyWithFocusAndGreyWhenDisabled)
{
    PaintFixture f;
    f.window.client = {0, 0, 40, 20};
    f.ctrl.onSize();
    f.ctrl.setText("WWW");
    f.ctrl.setSelStart(0);
    f.ctrl.setSelLength(3);
    const gfx::Rect all{0, 0, 40, 20};
    f.ctrl.OnDraw(*f.canvas, all);
    EXPECT_EQ(countColour(f.image, all, 0xD77800), 0); // not focused: no highlight
    EXPECT_EQ(countColour(f.image, all, 0xFF00FF), 0); // the whole invalid part painted
    f.ctrl.onSetFocus();
    f.ctrl.OnDraw(*f.canvas, all);
    EXPECT_GT(countColour(f.image, {2, 2, 35, 18}, 0xD77800), 100);
    EXPECT_EQ(countColour(f.image, {36, 0, 40, 20}, 0xD77800), 0);
    f.ctrl.setEnabled(false);
    f.ctrl.OnDraw(*f.canvas, all);
    EXPECT_EQ(countColour(f.image, all, 0xD77800), 0);
    EXPECT_GT(countColour(f.image, all, 0x6D6D6D), 0); // grey text
}

} // namespace
} // namespace entrel::testing
