// The tool bar on the Qt backend (offscreen): realised as a custom-painted
// widget, saved as a picture into the build folder, and clicked through
// Qt's own mouse events.
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ToolBar.h"

#include "platform/base/Variant.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/testing/QtTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using base::Variant;

// Shows a tool bar as a real Qt widget and tests both directions: the painted picture, read back
// pixel by pixel, and Qt mouse clicks, which must arrive as the bar's own events. Each test opens
// a Qt session before it creates the form, then shows the form and lets Qt work through its events
// before it looks at or clicks the bar. Positions come from toolRects or the widget's centre, so
// they follow the bar's own layout.
constexpr gfx::Color kMagenta = gfx::rgb(255, 0, 255);
constexpr gfx::Color kRed = gfx::rgb(220, 0, 0);
constexpr gfx::Color kBlue = gfx::rgb(0, 0, 200);

class BarFrm : public forms::Form {
public:
    BarFrm() : Form("BarFrm") { setClientSize(6000, 1200); }
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 6000, 450}};
};

// A 10 by 10 pixel block of c, columns and rows 3 to 12, on a 16 by 16 ground of the mask colour,
// so that a test can tell picture, mask and face apart.
gfx::Image square(gfx::Color c) {
    gfx::Image img(16, 16, kMagenta);
    for (int y = 3; y < 13; ++y)
        for (int x = 3; x < 13; ++x) img.setPixel(x, y, c);
    return img;
}

TEST(ToolBarQt, PaintsTheToolKindsOnTheScreen) {
    qtbackend::Session session;
    comctl::ImageList images;
    images.setMaskColor(kMagenta);
    images.listImages().Add(Variant(), Variant(), square(kRed));
    images.listImages().Add(Variant(), Variant(), square(kBlue));
    BarFrm f;
    comctl::ToolBar& bar = f.ToBa;
    // The bar gets a pointer; images is declared before f and so outlives it.
    bar.setImageList(&images);
    auto& t = bar.Tools();
    t.Add(Variant(1), Variant("ID_New"), "", 0, Variant(1));
    t.Add(Variant(2), Variant(), "", 3);
    t.Add(Variant(3), Variant("ID_Check"), "", 1, Variant(2)).setValue(1);
    t.Add(Variant(4), Variant("ID_Off"), "", 0, Variant(1)).setEnabled(false);
    auto& ph = t.Add(Variant(5), Variant("ID_Show"), "Adresse 4711", 4);
    ph.setWidth(1500);
    ph.setWidthMode(comctl::tbrWidthFixed);
    t.Add(Variant(6), Variant("ID_Help"), "Hilfe", 0, Variant(2));
    f.Show();
    qtbackend::processEvents();
    ASSERT_TRUE(qtbackend::widgetInfo(bar).exists);

    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/toolbar_qt_view.png";
    // Removes the picture of an earlier run, which could otherwise hide a failed save.
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(f, path));
    gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    const auto r = bar.toolRects();
    auto at = [&](int n, int dx, int dy) {
        // Tools count from 1, the rectangles from 0.
        const auto& tr = r[static_cast<std::size_t>(n - 1)];
        return img.pixel(tr.left + dx, tr.top + dy);
    };
    const gfx::Color face = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace));
    // Tool 1: its picture centred on the face, the mask left out.
    EXPECT_EQ(at(1, 3 + 8, 3 + 8), kRed);
    // The picture starts 3 pixels inside the tool. Its pixel 8 lies in the coloured block, its
    // pixel 1 in the mask ground, where the face must show through.
    EXPECT_EQ(at(1, 3 + 1, 3 + 1), face);
    // Tool 3 (checked): sunken, its picture one pixel down and right.
    EXPECT_EQ(at(3, 4 + 8, 4 + 8), kBlue);
    EXPECT_EQ(at(3, 0, 5), gfx::resolveColor(gfx::sysColor(gfx::ColorBtnShadow)));
    // Tool 4 (disabled): grey.
    const gfx::Color off = at(4, 3 + 8, 3 + 8);
    // The source pixel is kRed, 220 red against 0 blue, so equal parts show that the picture was
    // greyed.
    EXPECT_EQ(gfx::redOf(off), gfx::blueOf(off));
    // The placeholder shows its text: some dark pixels in its box.
    int dark = 0;
    for (int y = 0; y < r[4].height(); ++y)
        for (int x = 0; x < r[4].width(); ++x) dark += gfx::redOf(at(5, x, y)) < 100;
    EXPECT_GT(dark, 10);
    forms::Unload(f);
}

TEST(ToolBarQt, QtMouseClickReachesButtonClick) {
    qtbackend::Session session;
    BarFrm f;
    comctl::ToolBar& bar = f.ToBa;
    // One wide tool, so that the widget's centre lies on it.
    auto& tool = bar.Tools().Add(Variant(), Variant("ID_Wide"), "Breit", 1);
    tool.setWidth(6000);
    tool.setWidthMode(comctl::tbrWidthFixed);
    std::vector<std::string> clicks;
    bar.ButtonClick = [&](comctl::Tool& t) { clicks.push_back(t.Key()); };
    f.Show();
    qtbackend::processEvents();
    qtbackend::sendClick(bar);
    qtbackend::processEvents();
    EXPECT_EQ(clicks, std::vector<std::string>{"ID_Wide"});
    // A tool of style 1 stays pressed after a single click.
    EXPECT_EQ(tool.Value(), comctl::tbrPressed);
    forms::Unload(f);
}

TEST(ToolBarQt, QtClickOnASplitDropDownsFaceClicksAndOnItsArrowOpens) {
    qtbackend::Session session;
    BarFrm f;
    comctl::ToolBar& bar = f.ToBa;
    bar.setSeparateDropDownArrows(true);
    bar.Tools().Add(Variant(), Variant("ID_Plain"), "Eins", 0);
    bar.Tools().Add(Variant(), Variant("ID_New"), "Neu", 5);
    std::vector<std::string> clicks, drops;
    bar.ButtonClick = [&](comctl::Tool& t) { clicks.push_back(t.Key()); };
    bar.ButtonDropDown = [&](comctl::Tool& t) { drops.push_back(t.Key()); };
    f.Show();
    qtbackend::processEvents();
    const auto r = bar.toolRects()[1];
    const int y = (r.top + r.bottom) / 2;
    // Four pixels in from the left is the face, four in from the right the arrow; each press must
    // raise only its own event.
    qtbackend::test::clickAt(bar, r.left + 4, y);
    qtbackend::processEvents();
    EXPECT_EQ(clicks, std::vector<std::string>{"ID_New"});
    EXPECT_TRUE(drops.empty());
    qtbackend::test::clickAt(bar, r.right - 4, y);
    qtbackend::processEvents();
    EXPECT_EQ(drops, std::vector<std::string>{"ID_New"});
    EXPECT_EQ(clicks.size(), 1u);
    forms::Unload(f);
}

} // namespace
