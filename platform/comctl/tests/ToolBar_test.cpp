// The tool bar through the test backend: layout of the tool kinds, clicks,
// check and group tools, hot tracking with tool tips, and what it paints in
// its states.
#include "platform/comctl/ToolBar.h"

#include "platform/base/testing/ErrorNumber.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/TestSupport.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using base::Variant;
using base::test::errorNumberOf;
using comctl::ToolStyle;

constexpr gfx::Color kMagenta = gfx::rgb(255, 0, 255);
constexpr gfx::Color kRed = gfx::rgb(220, 0, 0);

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 1500); }
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9000, 450}};
};

// A 16 x 16 picture: a red square on the mask colour.
gfx::Image redSquare() {
    gfx::Image img(16, 16, kMagenta);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x) img.setPixel(x, y, kRed);
    return img;
}

class ToolBarTest : public forms::FormsTest {
protected:
    void SetUp() override {
        images.setMaskColor(kMagenta);
        images.listImages().Add(Variant(), Variant(), redSquare());
        images.listImages().Add(Variant(), Variant("blue"), gfx::Image(16, 16, gfx::rgb(0, 0, 200)));
        bar.setImageList(&images);
        auto& t = bar.Tools();
        t.Add(Variant(1), Variant("ID_New"), "", 0, Variant(1)).setToolTipText("Neu");
        t.Add(Variant(2), Variant(), "", 3);
        t.Add(Variant(3), Variant("ID_Check"), "", 1, Variant(1)).setToolTipText("Prüfen");
        t.Add(Variant(4), Variant("ID_G1"), "", 2, Variant(1));
        t.Add(Variant(5), Variant("ID_G2"), "", 2, Variant("blue"));
        t.Add(Variant(6), Variant("ID_G3"), "", 2, Variant(1));
        auto& ph = t.Add(Variant(7), Variant("ID_Show"), "Text", 4);
        ph.setWidth(1500);
        ph.setWidthMode(comctl::tbrWidthFixed);
        t.Add(Variant(8), Variant("ID_Off"), "", 0, Variant(1)).setEnabled(false);
        bar.ButtonClick = [this](comctl::Tool& tool) { clicks.push_back(tool.Key()); };
        forms::Load(host);
    }
    // The centre of tool n in client pixels.
    std::pair<int, int> centre(int n) const {
        const auto r = bar.toolRects()[static_cast<std::size_t>(n - 1)];
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    void clickTool(int n) {
        auto [x, y] = centre(n);
        ui.mouseMove(bar, 0, x, y);
        ui.mouseDown(bar, forms::vbLeftButton, x, y);
        ui.mouseUp(bar, forms::vbLeftButton, x, y);
    }
    gfx::Image paintBar() const {
        gfx::Image img(bar.clientWidth(), bar.clientHeight(), 0x000000);
        auto canvas = gfx::createImageCanvas(img);
        bar.paint(*canvas);
        return img;
    }

    Host host;
    comctl::ToolBar& bar = host.ToBa;
    comctl::ImageList images;
    std::vector<std::string> clicks;
};

TEST_F(ToolBarTest, LaysOutEachKindOfTool) {
    const auto r = bar.toolRects();
    ASSERT_EQ(r.size(), 8u);
    struct Row {
        int tool;
        int width;
    } rows[] = {{1, 23}, {2, 8}, {3, 23}, {4, 23}, {5, 23}, {6, 23}, {7, 100}, {8, 23}};
    int x = 2;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tool);
        const auto& tr = r[static_cast<std::size_t>(row.tool - 1)];
        EXPECT_EQ(tr.left, x);
        EXPECT_EQ(tr.width(), row.width);
        EXPECT_EQ(tr.height(), 22);
        x += row.width;
    }
    EXPECT_DOUBLE_EQ(bar.Tools()(Variant(7)).actualWidth(), 1500);
    EXPECT_DOUBLE_EQ(bar.ButtonHeight(), 22 * 15);
    // A hidden tool takes no room and no clicks.
    bar.Tools()(Variant(2)).setVisible(false);
    EXPECT_EQ(bar.toolRects()[2].left, 2 + 23);
    EXPECT_EQ(bar.toolRects()[1].width(), 0);
}

TEST_F(ToolBarTest, ClickRaisesButtonClickWithTheTool) {
    clickTool(1);
    ASSERT_EQ(clicks, std::vector<std::string>{"ID_New"});
    EXPECT_EQ(bar.Tools()(Variant("ID_New")).Value(), comctl::tbrUnpressed);  // a plain button stays up
    EXPECT_EQ(bar.pressedTool(), nullptr);
}

TEST_F(ToolBarTest, SeparatorsPlaceholdersAndDisabledToolsTakeNoClicks) {
    for (int n : {2, 7, 8}) {
        SCOPED_TRACE(n);
        clickTool(n);
        EXPECT_EQ(bar.pressedTool(), nullptr);
    }
    // Beside the tools, and on the right button, nothing either.
    ui.mouseDown(bar, forms::vbLeftButton, 500, 10);
    ui.mouseUp(bar, forms::vbLeftButton, 500, 10);
    auto [x, y] = centre(1);
    ui.mouseDown(bar, forms::vbRightButton, x, y);
    ui.mouseUp(bar, forms::vbRightButton, x, y);
    EXPECT_TRUE(clicks.empty());
    // The disabled tool clicks once enabled again.
    bar.Tools()(Variant("ID_Off")).setEnabled(true);
    clickTool(8);
    EXPECT_EQ(clicks, std::vector<std::string>{"ID_Off"});
}

TEST_F(ToolBarTest, ReleasingOutsideThePressedToolCancelsTheClick) {
    auto [x, y] = centre(1);
    ui.mouseDown(bar, forms::vbLeftButton, x, y);
    EXPECT_EQ(bar.pressedTool(), &bar.Tools()(Variant(1)));
    auto [x3, y3] = centre(3);
    ui.mouseMove(bar, forms::vbLeftButton, x3, y3);
    EXPECT_EQ(bar.hotTool(), nullptr);  // only the pressed tool lights while held
    ui.mouseUp(bar, forms::vbLeftButton, x3, y3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(bar.Tools()(Variant(3)).Value(), comctl::tbrUnpressed);
}

TEST_F(ToolBarTest, CheckToolToggles) {
    clickTool(3);
    EXPECT_EQ(bar.Tools()(Variant("ID_Check")).Value(), comctl::tbrPressed);
    clickTool(3);
    EXPECT_EQ(bar.Tools()(Variant("ID_Check")).Value(), comctl::tbrUnpressed);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ID_Check", "ID_Check"}));
}

TEST_F(ToolBarTest, OneToolOfAGroupIsPressed) {
    auto value = [&](const char* key) { return bar.Tools()(Variant(key)).Value(); };
    clickTool(4);
    EXPECT_EQ(value("ID_G1"), 1);
    clickTool(6);
    EXPECT_EQ(value("ID_G1"), 0);
    EXPECT_EQ(value("ID_G3"), 1);
    clickTool(6);  // clicking the pressed one keeps it pressed
    EXPECT_EQ(value("ID_G3"), 1);
    // Set from code, the group follows as well; the check tool outside the
    // group is not touched.
    bar.Tools()(Variant("ID_Check")).setValue(1);
    bar.Tools()(Variant("ID_G2")).setValue(1);
    EXPECT_EQ(value("ID_G3"), 0);
    EXPECT_EQ(value("ID_G2"), 1);
    EXPECT_EQ(value("ID_Check"), 1);
    EXPECT_EQ(errorNumberOf([&] { bar.Tools()(Variant("ID_G2")).setValue(2); }), 380);
    EXPECT_EQ(clicks, (std::vector<std::string>{"ID_G1", "ID_G3", "ID_G3"}));
}

TEST_F(ToolBarTest, HotToolShowsItsTip) {
    auto [x, y] = centre(3);
    ui.mouseMove(bar, 0, x, y);
    EXPECT_EQ(bar.hotTool(), &bar.Tools()(Variant(3)));
    EXPECT_EQ(bar.ToolTipText(), "Prüfen");
    auto [x1, y1] = centre(1);
    ui.mouseMove(bar, 0, x1, y1);
    EXPECT_EQ(bar.ToolTipText(), "Neu");
    // A tip changed while the tool is lit shows at once.
    bar.Tools()(Variant(1)).setToolTipText("Neu <Strg+N>");
    EXPECT_EQ(bar.ToolTipText(), "Neu <Strg+N>");
    // Over a separator or a disabled tool nothing is lit.
    for (int n : {2, 8}) {
        SCOPED_TRACE(n);
        auto [xs, ys] = centre(n);
        ui.mouseMove(bar, 0, xs, ys);
        EXPECT_EQ(bar.hotTool(), nullptr);
        EXPECT_EQ(bar.ToolTipText(), "");
    }
}

TEST_F(ToolBarTest, LeavingTheBarOrDisablingItPutsTheLightOut) {
    auto [x, y] = centre(1);
    ui.mouseMove(bar, 0, x, y);
    ASSERT_NE(bar.hotTool(), nullptr);
    ui.mouseLeave(bar);
    EXPECT_EQ(bar.hotTool(), nullptr);
    EXPECT_EQ(bar.ToolTipText(), "");
    // A disabled bar takes no clicks and paints every tool grey.
    bar.setEnabled(false);
    bar.WindowProc(forms::WM_MOUSEMOVE, 0, forms::MAKELPARAM(x, y));
    bar.WindowProc(forms::WM_LBUTTONDOWN, forms::MK_LBUTTON, forms::MAKELPARAM(x, y));
    bar.WindowProc(forms::WM_LBUTTONUP, 0, forms::MAKELPARAM(x, y));
    EXPECT_EQ(bar.hotTool(), nullptr);
    EXPECT_TRUE(clicks.empty());
    const gfx::Image img = paintBar();
    const auto r = bar.toolRects()[0];
    const gfx::Color c = img.pixel(r.left + 3 + 8, r.top + 3 + 8);
    EXPECT_EQ(gfx::redOf(c), gfx::blueOf(c));
}

TEST_F(ToolBarTest, PaintsHotPressedCheckedAndDisabledTools) {
    const gfx::Color face = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace));
    const gfx::Color shadow = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnShadow));
    const gfx::Color light = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnHighlight));
    const auto r = bar.toolRects();
    auto rectOf = [&](int n) { return r[static_cast<std::size_t>(n - 1)]; };

    gfx::Image idle = paintBar();
    // Tool 1: flat, with its picture centred and the mask left as face.
    EXPECT_EQ(idle.pixel(rectOf(1).left, rectOf(1).top), face);
    EXPECT_EQ(idle.pixel(rectOf(1).left + 3 + 8, rectOf(1).top + 3 + 8), kRed);
    EXPECT_EQ(idle.pixel(rectOf(1).left + 3 + 1, rectOf(1).top + 3 + 1), face);
    // Tool 8 (disabled): the red square turns grey.
    const gfx::Color off = idle.pixel(rectOf(8).left + 3 + 8, rectOf(8).top + 3 + 8);
    EXPECT_EQ(gfx::redOf(off), gfx::greenOf(off));
    EXPECT_EQ(gfx::greenOf(off), gfx::blueOf(off));
    EXPECT_GT(gfx::redOf(off), 128);

    // Hot: a raised frame (light top left).
    auto [x, y] = centre(1);
    ui.mouseMove(bar, 0, x, y);
    gfx::Image hot = paintBar();
    EXPECT_EQ(hot.pixel(rectOf(1).left, rectOf(1).top + 5), light);
    EXPECT_EQ(hot.pixel(rectOf(1).right - 1, rectOf(1).top + 5), shadow);

    // Pressed: a sunken frame and the picture one pixel down and right.
    ui.mouseDown(bar, forms::vbLeftButton, x, y);
    gfx::Image pressed = paintBar();
    EXPECT_EQ(pressed.pixel(rectOf(1).left, rectOf(1).top + 5), shadow);
    EXPECT_EQ(pressed.pixel(rectOf(1).left + 3 + 4, rectOf(1).top + 3 + 4), face);
    EXPECT_EQ(pressed.pixel(rectOf(1).left + 3 + 12, rectOf(1).top + 3 + 12), kRed);
    ui.mouseUp(bar, forms::vbLeftButton, x, y);

    // Checked: sunken on a light face.
    bar.Tools()(Variant("ID_Check")).setValue(1);
    gfx::Image checked = paintBar();
    EXPECT_EQ(checked.pixel(rectOf(3).left, rectOf(3).top + 5), shadow);
    EXPECT_EQ(checked.pixel(rectOf(3).left + 3, rectOf(3).top + 3), light);
}

TEST_F(ToolBarTest, ToolsCollectionErrors) {
    auto& t = bar.Tools();
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"position 0", [&] { t.Item(Variant(0)); }, 35600},
        {"position after the last", [&] { t.Item(Variant(9)); }, 35600},
        {"unknown key", [&] { t.Item(Variant("ID_Nix")); }, 35601},
        {"empty key", [&] { t.Item(Variant("")); }, 35601},
        {"Empty", [&] { t.Item(Variant()); }, 13},
        {"used key", [&] { t.Add(Variant(), Variant("ID_New")); }, 35602},
        {"insert after Count + 1", [&] { t.Add(Variant(10), Variant("x")); }, 35600},
        {"style 6", [&] { t.Add(Variant(), Variant("y"), "", 6); }, 380},
        {"negative width", [&] { t.Item(Variant(1)).setWidth(-1); }, 380},
        {"width mode 1", [&] { t.Item(Variant(1)).setWidthMode(1); }, 380},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumberOf(c.call), c.error);
    }
    EXPECT_EQ(t.Count(), 8);
    // Tools without key may repeat; insertion renumbers.
    t.Add(Variant(2), Variant(), "", 3);
    EXPECT_EQ(t.Item(Variant("ID_Check")).Index(), 4);
    t.Remove(Variant("ID_New"));
    EXPECT_EQ(t.Item(Variant("ID_Check")).Index(), 3);
}

TEST_F(ToolBarTest, RemovingTheHotToolClearsItsTip) {
    auto [x, y] = centre(1);
    ui.mouseMove(bar, 0, x, y);
    ASSERT_EQ(bar.ToolTipText(), "Neu");
    bar.Tools().Remove(Variant(1));
    EXPECT_EQ(bar.hotTool(), nullptr);
    EXPECT_EQ(bar.ToolTipText(), "");
    bar.Tools().Clear();
    EXPECT_EQ(bar.Tools().Count(), 0);
    EXPECT_EQ(bar.toolAtPixel(x, y), nullptr);
}

} // namespace

TEST_F(ToolBarTest, DropDownToolOpensOnTheWholeButtonAtThePress) {
    auto& t = bar.Tools();
    t.Add(Variant(), Variant("ID_Menu"), "", 5, Variant(1));
    std::vector<std::string> drops;
    bar.ButtonDropDown = [&](comctl::Tool& tool) { drops.push_back(tool.Key()); };
    // Button width plus room for the arrow.
    EXPECT_EQ(bar.toolRects()[8].width(), 23 + 10);
    // The press alone opens it, anywhere on the button; the release clicks nothing.
    const auto r = bar.toolRects()[8];
    ui.mouseDown(bar, forms::vbLeftButton, r.left + 2, r.top + 5);
    EXPECT_EQ(drops, std::vector<std::string>{"ID_Menu"});
    ui.mouseUp(bar, forms::vbLeftButton, r.left + 2, r.top + 5);
    ui.mouseDown(bar, forms::vbLeftButton, r.right - 3, r.top + 5);
    ui.mouseUp(bar, forms::vbLeftButton, r.right - 3, r.top + 5);
    EXPECT_EQ(drops.size(), 2u);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(t(Variant("ID_Menu")).Value(), comctl::tbrUnpressed);
    t(Variant("ID_Menu")).setEnabled(false);
    ui.mouseDown(bar, forms::vbLeftButton, r.left + 2, r.top + 5);
    EXPECT_EQ(drops.size(), 2u);
}

namespace {

// A bar whose drop-down tools have separate arrows: the face clicks, the
// arrow opens the menu.
class SplitDropDownTest : public ToolBarTest {
protected:
    void SetUp() override {
        ToolBarTest::SetUp();
        bar.setSeparateDropDownArrows(true);
        bar.Tools().Add(Variant(), Variant("ID_Menu"), "", 5, Variant(1));
        bar.ButtonDropDown = [this](comctl::Tool& tool) { drops.push_back(tool.Key()); };
        menu = bar.toolRects()[8];
    }
    std::vector<std::string> drops;
    forms::PixelRect menu;
};

TEST_F(SplitDropDownTest, TheFaceClicksAndOnlyTheArrowOpensTheMenu) {
    ASSERT_EQ(menu.width(), 23 + 10);
    const struct {
        int x;  // from the tool's left edge
        bool opens;
    } rows[] = {
        {0, false},                   // first pixel of the face
        {menu.width() - 11, false},   // last pixel of the face
        {menu.width() - 10, true},    // first pixel of the arrow
        {menu.width() - 1, true},     // last pixel of the arrow
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x);
        clicks.clear();
        drops.clear();
        const int x = menu.left + row.x, y = menu.top + 5;
        ui.mouseMove(bar, 0, x, y);
        ui.mouseDown(bar, forms::vbLeftButton, x, y);
        // The menu opens at the press; the face clicks only at the release.
        EXPECT_EQ(drops.size(), row.opens ? 1u : 0u);
        EXPECT_TRUE(clicks.empty());
        ui.mouseUp(bar, forms::vbLeftButton, x, y);
        EXPECT_EQ(clicks, row.opens ? std::vector<std::string>{} : std::vector<std::string>{"ID_Menu"});
        EXPECT_EQ(drops.size(), row.opens ? 1u : 0u);
    }
    EXPECT_EQ(bar.Tools()(Variant("ID_Menu")).Value(), comctl::tbrUnpressed);
}

TEST_F(SplitDropDownTest, AFaceReleasedElsewhereOrADisabledToolDoesNothing) {
    const int y = menu.top + 5;
    ui.mouseDown(bar, forms::vbLeftButton, menu.left + 3, y);
    ui.mouseMove(bar, forms::vbLeftButton, menu.right + 20, y);
    ui.mouseUp(bar, forms::vbLeftButton, menu.right + 20, y);
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(drops.empty());
    bar.Tools()(Variant("ID_Menu")).setEnabled(false);
    for (int x : {menu.left + 3, menu.right - 3}) {
        ui.mouseDown(bar, forms::vbLeftButton, x, y);
        ui.mouseUp(bar, forms::vbLeftButton, x, y);
    }
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(drops.empty());
}

TEST_F(SplitDropDownTest, APressedFaceSinksAndTheArrowStaysRaisedInItsPlace) {
    const gfx::Color shadow = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnShadow));
    const gfx::Color light = gfx::resolveColor(gfx::sysColor(gfx::ColorBtnHighlight));
    const int faceRight = menu.right - 10;
    const int x = menu.left + 5, y = menu.top + 5;
    ui.mouseMove(bar, 0, x, y);
    const gfx::Image hot = paintBar();
    // Lit: face and arrow raised apart (the face's right edge dark, the
    // arrow's left edge light).
    EXPECT_EQ(hot.pixel(menu.left, y), light);
    EXPECT_EQ(hot.pixel(faceRight - 1, y), shadow);
    EXPECT_EQ(hot.pixel(faceRight, y), light);
    ui.mouseDown(bar, forms::vbLeftButton, x, y);
    const gfx::Image pressed = paintBar();
    EXPECT_EQ(pressed.pixel(menu.left, y), shadow);
    EXPECT_EQ(pressed.pixel(faceRight, y), light);
    EXPECT_EQ(pressed.pixel(menu.right - 1, y), shadow);
    // The arrow does not move with the face.
    for (int ay = menu.top + 1; ay < menu.bottom - 1; ++ay)
        for (int ax = faceRight + 1; ax < menu.right - 1; ++ax)
            ASSERT_EQ(pressed.pixel(ax, ay), hot.pixel(ax, ay)) << ax << "," << ay;
    ui.mouseUp(bar, forms::vbLeftButton, x, y);
}

} // namespace
