// A drawing window on the Qt backend (offscreen): tool bar, drawing with
// rulers, status bar and tool window as pictures in build/screens/, the
// object menu with its submenus, the text dialog, and copy and paste
// through the desktop's clipboard.
#include "controls/skitzel/Dialogs.h"
#include "controls/skitzel/Skitzel.h"
#include "controls/skitzel/ToolWindow.h"
#include "controls/stavel/Stavel.h"
#include "controls/toolvane/Toolvane.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace skitzel;

// Drives a form with a tool bar, a drawing and a status bar on the Qt backend and checks it
// through window messages, control state and saved pictures. Each test opens its own session
// before it creates a form and ends by unloading that form. The tests that use the drawing window
// show it first and then call bind, which joins the three controls through their window handles. A
// shared helper fills the drawing with a fixed set of objects, and the picture and menu tests
// depend on its coordinates.
class DrawWindow : public forms::Form {
public:
    DrawWindow() : Form("DrawWindow")
    {
        setCaption("Skizze");
        // The three parts stack without a gap: 26 + 512 + 22 = 560 pixels, the client height.
        // Positions are in twips, so each pixel count is multiplied by tpp().
        setClientSize(800 * tpp(), 560 * tpp());
        Tools.Move(0, 0, 800 * tpp(), 26 * tpp());
        Drawing.Move(0, 26 * tpp(), 800 * tpp(), 512 * tpp());
        Status.Move(0, 538 * tpp(), 800 * tpp(), 22 * tpp());
    }
    // Scales heights as well as widths, so the layout assumes equal twips per pixel on both axes.
    static double tpp() { return forms::Screen().TwipsPerPixelX(); }
    toolvane::Toolvane Tools{this, "Tools"};
    Skitzel Drawing{this, "Drawing"};
    stavel::Stavel Status{this, "Status"};
    void bind()
    {
        Drawing.ctrl().SetToolBar(Tools.hWnd());
        Drawing.ctrl().SetStatusBar(Status.hWnd());
        // The link runs both ways: the drawing was given the tool bar's handle above, and here the
        // tool bar gets the drawing's.
        Tools.SetSkitzel(Drawing.hWnd());
        Status.InitControl(0);
        Drawing.ctrl().InitControl(0);
        Tools.setShowRuler(1);
        forms::SendMessage(Tools.hWnd(), DBM_SNAP, 0, 3);
    }
};

std::string screen(const std::string& name)
{
    const std::string dir = std::string(CUSTRA_BINARY_DIR) + "/screens";
    // Does nothing when the directory is already there, so the tests can run in any order or
    // singly.
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// The rectangle goes in first, so it is object 0 of an empty document. The ellipse's left edge, x
// = 340 at half height (80 + 220) / 2 = 150, is the point the menu test right-clicks; moving the
// ellipse means moving that click.
void drawSome(CSkitzelCtrl& c)
{
    const int r = c.Add(KindRectangle, 60, 50, 300, 200, 0);
    c.SetBrush(r, 2, 0xCC6600, 5);
    c.SetPen(r, 0, 2, 0x800000);
    const int e = c.Add(KindEllipse, 340, 80, 520, 220, 0);
    c.SetBrush(e, 0, 0x99CCFF, 0);
    const int t = c.Add(KindTextField, 80, 240, 300, 280, 0);
    c.SetText(t, std::string("Baustelle Wien Nord"), 0);
    c.SetFont(t, 14, 700, 0, 0, 0, "Arial", 0x000080, 0);
    // Comes after the text and font are set, as both decide how much room the text needs.
    c.AutoSizeText(t);
    const int d = c.Add(KindDimension, 60, 320, 300, 320, 0);
    c.SetText(d, std::string("2,40 m"), 0);
    c.Add(KindLine, 340, 260, 560, 360, 0);
}

TEST(DrawingWindowQt, HostWithBarsRulersAndToolWindow)
{
    qtbackend::Session session;
    DrawWindow w;
    w.Show();
    w.bind();
    CSkitzelCtrl& c = w.Drawing.ctrl();
    drawSome(c);
    c.Select(c.m_document.GetObject(0), false);
    // The tool bar's button opens the tool window.
    w.Tools.OnCommand(toolvane::ID_VIEW_TOOLWINDOW);
    // An assertion that stops the test, because the form is dereferenced further down for its
    // picture.
    ASSERT_TRUE(w.Drawing.toolWindowForm());
    // Packs x = 200 and y = 150 into one parameter. The first status pane must later show 178 and
    // 128, which is 22 less on each axis.
    forms::SendMessage(w.Drawing.hWnd(), forms::WM_MOUSEMOVE, 0, forms::MAKELPARAM(200, 150));
    forms::SendMessage(w.Tools.hWnd(), DBM_TOOL, ToolRectangle, 1);
    qtbackend::processEvents();
    EXPECT_EQ(w.Status.panes()[0].text, " x = 178  y = 128"); // snapped, less the rulers
    const std::string host = screen("drawing_window.png");
    ASSERT_TRUE(qtbackend::saveFormImage(w, host));
    ASSERT_TRUE(qtbackend::saveFormImage(*w.Drawing.toolWindowForm(), screen("drawing_tool_window.png")));
    gfx::Image img = gfx::Image::load(host);
    ASSERT_FALSE(img.isNull());
    // The rulers' band is ruler grey, the drawing white beside the objects.
    const gfx::Color band = gfx::resolveColor(gfx::sysColor(gfx::ColorScrollBar));
    // 26 is the tool bar's height, so the two points are (5, 60) and (700, 480) within the
    // drawing. No object is added beyond x = 560 or y = 360, which leaves the second point on bare
    // background.
    EXPECT_EQ(img.pixel(5, 26 + 60), band);
    EXPECT_EQ(img.pixel(700, 26 + 480), 0xFFFFFFu);
    EXPECT_TRUE(w.Tools.isPressed(toolvane::ID_VIEW_TOOLWINDOW));
    // The tool window is a form of its own, so it is hidden separately before its host is
    // unloaded.
    c.HideToolWindow();
    forms::Unload(w);
}

TEST(DrawingWindowQt, ObjectMenuWithItsSubmenus)
{
    qtbackend::Session session;
    DrawWindow w;
    w.Show();
    w.bind();
    CSkitzelCtrl& c = w.Drawing.ctrl();
    drawSome(c);
    qtbackend::processEvents();
    const std::string prefix = screen("object_menu");
    // Has to be set up before the right click: the pictures are looked for as soon as
    // OnContextMenu returns.
    qtbackend::capturePopups(prefix);
    // A right click on the ellipse's left edge: the object menu.
    c.OnContextMenu(340 - c.GetScrollPosition().x, 150);
    EXPECT_TRUE(std::filesystem::exists(prefix + ".png"));
    EXPECT_TRUE(std::filesystem::exists(prefix + "_1.png")); // Füllmuster
    EXPECT_TRUE(std::filesystem::exists(prefix + "_2.png")); // Rahmenstil
    EXPECT_EQ(c.m_selection.size(), 1u);
    forms::Unload(w);
}

TEST(DrawingWindowQt, TextDialog)
{
    qtbackend::Session session;
    CMyFontDialog d;
    d.m_lf.faceName = "Arial";
    // A negative height is the character height in pixels; at 96 dots per inch 16 * 72 / 96 = 12
    // points, the size expected in the dialog below.
    d.m_lf.height = -16;
    d.SetText("Baustelle Wien Nord\r\nBauteil A");
    d.SetAlignment(2);
    d.SetAutoSize(true);
    d.Show();
    qtbackend::processEvents();
    ASSERT_TRUE(qtbackend::saveFormImage(d, screen("text_dialog.png")));
    EXPECT_TRUE(d.AlignCenter.Value());
    EXPECT_EQ(d.FontSize.Text(), "12");
    forms::Unload(d);
}

TEST(DrawingWindowQt, CopyAndPasteThroughTheDesktopClipboard)
{
    qtbackend::Session session;
    DrawWindow w;
    w.Show();
    w.bind();
    CSkitzelCtrl& c = w.Drawing.ctrl();
    c.Select(c.m_document.GetObject(c.Add(KindRectangle, 10, 10, 50, 50, 0)), false);
    // Emptied first, so that the format found afterwards must come from this copy.
    forms::Clipboard().Clear();
    forms::SendMessage(w.Drawing.hWnd(), DBM_COPY, 0, 0);
    // Registering a name that is already registered returns the same number, so the test can find
    // the control's format by name.
    const std::uint16_t format = forms::RegisterClipboardFormat("Skitzel 1.0 Clipboard Format");
    ASSERT_TRUE(forms::Clipboard().GetFormat(format));
    const auto bytes = forms::Clipboard().GetData(format);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "V003");
    // One object exists before the loop, so the count becomes 2 and then 3, and index n is the
    // newest object. Both copies must lie 10 pixels from the original at 10, 10; the offset does
    // not grow with repeated pasting.
    for (int n = 1; n <= 2; ++n) {
        forms::SendMessage(w.Drawing.hWnd(), DBM_PASTE, 0, 0);
        ASSERT_EQ(c.m_document.GetCount(), 1 + n);
        EXPECT_EQ(c.m_document.GetObject(n)->GetRect(), (DrawRect{20, 20, 60, 60}));
    }
    EXPECT_TRUE(w.Tools.isPressed(toolvane::ID_DRAW_SELECT));
    forms::Unload(w);
}

} // namespace
