// The 3-D panel: bevels as drawn, the caption, and the panel as a container
// whose controls follow its Enabled and Visible.
#include "platform/comctl/Panel3D.h"

#include "platform/forms/Controls.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace {

// Paints a panel into an image and reads single pixels to check its bevel and caption, and uses a
// button placed on it to check that the container's state reaches its controls. The form puts the
// button into the panel in its constructor, and the fixture shows the form before each test. Panel
// settings change between paints, so each check paints anew.
class Host : public forms::Form {
public:
    Host() : Form("Host")
    {
        setClientSize(6000, 4000);
        Knopf.setContainer(&Pan);
    }
    comctl::Panel3D Pan{this, "Pan", {0, 0, 3000, 1500}};
    forms::CommandButton Knopf{this, "Knopf", {100, 100, 900, 300}};
};

class Panel3DTest : public forms::FormsTest {
protected:
    Panel3DTest()
    {
        forms::Load(host);
        host.Show();
    }
    // Each call paints a fresh image, so a bevel set just before is seen. The mask keeps the three
    // colour bytes only.
    uint32_t px(int x, int y)
    {
        gfx::Image img(host.Pan.clientWidth(), host.Pan.clientHeight());
        auto canvas = gfx::createImageCanvas(img, 96);
        host.Pan.paint(*canvas);
        return img.pixel(x, y) & 0xFFFFFF;
    }
    Host host;
};

TEST_F(Panel3DTest, RaisedBevelIsLightTopLeftAndInsetIsTheReverse)
{
    const int w = host.Pan.clientWidth(), h = host.Pan.clientHeight();
    ASSERT_GT(w, 10);
    EXPECT_EQ(px(0, h / 2), 0xFFFFFFu);
    EXPECT_NE(px(w - 1, h / 2), 0xFFFFFFu);
    host.Pan.setBevelOuter(2);
    EXPECT_NE(px(0, h / 2), 0xFFFFFFu);
    EXPECT_EQ(px(w - 1, h / 2), 0xFFFFFFu);
    host.Pan.setBevelOuter(0);
    EXPECT_EQ(px(0, h / 2), px(w / 2, 2));  // no edge: background only
}

TEST_F(Panel3DTest, CaptionIsDrawnAndControlsOnThePanelFollowIt)
{
    const int w = host.Pan.clientWidth(), h = host.Pan.clientHeight();
    auto dunkel = [&] {
        gfx::Image img(w, h);
        auto canvas = gfx::createImageCanvas(img, 96);
        host.Pan.paint(*canvas);
        int n = 0;
        // Two pixels are left out on each side so that dark bevel lines are not counted as caption
        // text.
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) < 0x404040)
                    ++n;
        return n;
    };
    EXPECT_EQ(dunkel(), 0);
    host.Pan.setCaption("Kopf");
    EXPECT_GT(dunkel(), 0);
    EXPECT_EQ(host.Pan.Caption(), "Kopf");

    host.Pan.setEnabled(false);
    // The button's own Enabled is never touched; it loses the focus through its container alone.
    EXPECT_FALSE(host.Knopf.isFocusable());
    host.Pan.setEnabled(true);
    EXPECT_TRUE(host.Knopf.isFocusable());
}

} // namespace
