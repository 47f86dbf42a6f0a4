// The status bar: fixed and stretching panes, texts by index, painting.
#include "platform/comctl/StatusBar.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

namespace {

using base::test::errorNumberOf;

// Tests a status bar's pane layout, index checks and painting on a form 6000 twips wide. The
// fixture loads the form before each test body and unloads it afterwards. Each test sets its own
// panes, then reads back rectangles, texts or painted pixels.
class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(6000, 1500); }
    comctl::StatusBar Bar{this, "Bar", {0, 0, 6000, 330}};
};

class StatusBarTest : public forms::FormsTest {
protected:
    StatusBarTest()
    {
        // At 15 twips per pixel the 6000 twip bar is 400 pixels wide, the total the expected pane
        // widths rest on.
        ui.setTwipsPerPixel(15);
        forms::Load(host);
    }
    ~StatusBarTest() override { forms::Unload(host); }
    Host host;
    // Bound to a member of host, so host must stay declared first.
    comctl::StatusBar& bar = host.Bar;
};

TEST_F(StatusBarTest, StretchingPanesShareTheRest)
{
    // The fixed panes take 100 + 50, leaving 250 of 400 pixels: 125 for each stretching pane.
    bar.setPanes({{1, 100, false, "a"}, {2, 0, true, "b"}, {3, 50, false, "c"}, {4, 0, true, "d"}});
    const auto r = bar.paneRects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].width(), 100);
    EXPECT_EQ(r[1].width(), 125);
    EXPECT_EQ(r[2].left, 225);
    EXPECT_EQ(r[3].width(), 400 - 150 - 125);
    EXPECT_EQ(r[3].right, 400);
    // Fixed panes wider than the bar leave the stretching ones nothing.
    bar.setPanes({{1, 500, false, {}}, {2, 0, true, {}}});
    EXPECT_EQ(bar.paneRects()[1].width(), 0);
}

TEST_F(StatusBarTest, TextsByIndexAndWhatIsPainted)
{
    bar.setPanes({{1, 200, false, {}}, {2, 0, true, {}}});
    bar.setPaneText(1, "Bereit");
    EXPECT_EQ(bar.paneText(1), "Bereit");
    // Indexes start at 0, so with two panes 2 is the first one past the end.
    EXPECT_EQ(errorNumberOf([&] { bar.setPaneText(2, "x"); }), 9);
    EXPECT_EQ(errorNumberOf([&] { bar.paneText(-1); }), 9);
    gfx::Image img(bar.clientWidth(), bar.clientHeight(), 0xFFFFFF);
    auto dc = gfx::createImageCanvas(img);
    bar.paint(*dc);
    dc.reset();
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 205; x < 300; ++x) dark += gfx::redOf(img.pixel(x, y)) < 80;
    EXPECT_GT(dark, 10); // the text of the second pane
    int darkFirst = 0;
    // The inset keeps the pane's edges out of the count.
    for (int y = 4; y < img.height() - 2; ++y)
        for (int x = 5; x < 195; ++x) darkFirst += gfx::redOf(img.pixel(x, y)) < 80;
    EXPECT_EQ(darkFirst, 0); // the empty first pane
}

} // namespace
