// The balloon tool tip on the Qt backend (offscreen): a picture of each
// stem position, written as PNG into the build folder, showing the box,
// the stem's tip at the point and the parent around the balloon's shape.
#include "native/utilor/Utilor.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class WhiteForm : public forms::Form {
public:
    WhiteForm() : Form("WhiteForm")
    {
        setClientSize(320 * 15, 240 * 15);
        setBackColor(0xFFFFFF);
    }
};

class ToolTipQt : public ::testing::Test {
protected:
    void TearDown() override { HideToolTipWindow(); }
    qtbackend::Session session;
};

TEST_F(ToolTipQt, EachStemPositionAsPicture)
{
    struct Case {
        std::int16_t stem;
        int x, y;
        int outsideDx, outsideDy;  // a pixel beside the stem, inside the window but outside its shape
        int insideDy;              // a pixel of the box below or above the tip
    } cases[] = {{1, 60, 40, -4, 2, 30}, {2, 260, 40, 4, 2, 30}, {3, 260, 200, 4, -2, -30}, {0, 60, 200, -4, -2, -30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        WhiteForm host;
        host.Show();
        ASSERT_EQ(ShowToolTipWindow(c.x, c.y, c.stem, "Hinweis zur Baustelle\nZweite Zeile", host.hWnd(), "Arial", 9),
                  1);
        qtbackend::processEvents();
        const gfx::Image picture = forms::grabWindow(host.hWnd());
        ASSERT_FALSE(picture.isNull());
        picture.save(std::string(CUSTRA_BINARY_DIR) + "/tooltip-stem-" + std::to_string(c.stem) + ".png");
        const gfx::Color white = gfx::rgb(255, 255, 255);
        // The tip is framed, the box is filled, beside the stem the form shows.
        bool tipFramed = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                tipFramed = tipFramed || picture.pixel(c.x + dx, c.y + dy) == gfx::rgb(0, 0, 0);
        EXPECT_TRUE(tipFramed);
        EXPECT_NE(picture.pixel(c.x, c.y + c.insideDy), white);
        EXPECT_EQ(picture.pixel(c.x + c.outsideDx, c.y + c.outsideDy), white);
        // Far from the balloon nothing changed.
        EXPECT_EQ(picture.pixel(160, 120), white);
        EXPECT_EQ(HideToolTipWindow(), 1);
        qtbackend::processEvents();
        EXPECT_EQ(forms::grabWindow(host.hWnd()).pixel(c.x, c.y + c.insideDy), white);
    }
}

} // namespace
