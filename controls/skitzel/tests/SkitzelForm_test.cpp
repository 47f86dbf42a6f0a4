// The drawing control on a form: scripted mouse input through the test
// backend reaches the control, the bar messages go through SendMessage,
// the handled positions stay inside the drawing area while captured.
#include "controls/skitzel/Skitzel.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace skitzel::testing {
namespace {

// A status bar stand-in that records what reaches it.
class RecordingBar : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "RecordingBar"; }
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
    {
        // One range test catches the bar messages, so it relies on the DBM_ values from
        // DBM_POSITION to DBM_STATUSTEXT being consecutive. A message in the range ends here with
        // 1; the rest go to the base class.
        if (msg >= DBM_POSITION && msg <= DBM_STATUSTEXT) {
            messages.push_back({msg, w, l});
            return 1;
        }
        return CustomControl::WindowProc(msg, w, l);
    }
    // Keeps the raw parameters. If l carries a pointer, the text behind it is not copied, so only
    // the number may be used once the call is over.
    struct Msg {
        forms::UINT msg;
        forms::WPARAM w;
        forms::LPARAM l;
    };
    std::vector<Msg> messages;
};

class DrawForm : public forms::Form {
public:
    DrawForm() : Form("DrawFrm") { setClientSize(6000, 4500); }
    // Positions are in twips. At the fixture's 15 twips per pixel the drawing is 400 pixels wide,
    // while the scripted mouse positions are in pixels.
    Skitzel Drawing{this, "Drawing", {0, 0, 6000, 4000}};
    RecordingBar Status{this, "Status", {0, 4000, 6000, 500}};
};

class SkitzelFormTest : public forms::FormsTest {
protected:
    SkitzelFormTest() { ui.setTwipsPerPixel(15); }
};

TEST_F(SkitzelFormTest, ScriptedDragDrawsARectangleAndReportsToTheStatusBar)
{
    DrawForm f;
    f.Show();
    CSkitzelCtrl& c = f.Drawing.ctrl();
    // The control reaches the bar only through this window handle, so it is read after Show.
    c.m_hStatusBar = f.Status.hWnd();
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_TOOL, ToolRectangle, 0), 1);
    ui.mouseDown(f.Drawing, forms::vbLeftButton, 40, 30);
    EXPECT_EQ(f.Drawing.cursorName(), "cross");
    EXPECT_TRUE(f.Drawing.hasCapture());
    ui.mouseMove(f.Drawing, forms::vbLeftButton, 90, 70);
    ui.mouseUp(f.Drawing, forms::vbLeftButton, 90, 70);
    EXPECT_FALSE(f.Drawing.hasCapture());
    ASSERT_EQ(c.m_document.GetCount(), 1);
    // The rectangle reads left, top, right, bottom: the press at (40, 30) gives the first corner
    // and the release at (90, 70) the second.
    EXPECT_EQ(c.m_document.GetObject(0)->GetRect(), (DrawRect{40, 30, 90, 70}));
    std::vector<forms::UINT> kinds;
    for (const auto& m : f.Status.messages) kinds.push_back(m.msg);
    // Compares the whole list, so a missing, repeated or reordered message fails the test. Press,
    // one move and release together give these five.
    EXPECT_EQ(kinds, (std::vector<forms::UINT>{DBM_STATUSTEXT, DBM_MEASURES, DBM_POSITION, DBM_CLEARANGLE,
                                               DBM_CLEARMEASURES}));
    forms::Unload(f);
}

TEST_F(SkitzelFormTest, CapturedPositionsStayOutOfTheRulers)
{
    DrawForm f;
    f.Show();
    CSkitzelCtrl& c = f.Drawing.ctrl();
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_RULERS, 0, 1), 1);
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_TOOL, ToolLine, 0), 1);
    ui.mouseDown(f.Drawing, forms::vbLeftButton, 100, 100);
    ui.mouseMove(f.Drawing, forms::vbLeftButton, 5, -40);
    ui.mouseUp(f.Drawing, forms::vbLeftButton, 5, -40);
    ASSERT_EQ(c.m_document.GetCount(), 1);
    // The release at (5, -40) lies outside the area that the rulers leave free, and both
    // coordinates are raised to 22. The start point stays first although it is the larger one, so
    // a line's rectangle is not sorted.
    EXPECT_EQ(c.m_document.GetObject(0)->GetRect(), (DrawRect{100, 100, 22, 22}));
    forms::Unload(f);
}

TEST_F(SkitzelFormTest, DisabledControlIgnoresTheMouse)
{
    DrawForm f;
    f.Show();
    // Sets the flag on the inner control and not through the form control, so the mouse still
    // reaches the window and the inner control has to ignore it.
    f.Drawing.ctrl().m_bEnabled = false;
    forms::SendMessage(f.Drawing.hWnd(), DBM_TOOL, ToolRectangle, 0);
    ui.mouseDown(f.Drawing, forms::vbLeftButton, 40, 30);
    ui.mouseUp(f.Drawing, forms::vbLeftButton, 60, 50);
    EXPECT_EQ(f.Drawing.ctrl().m_document.GetCount(), 0);
    // A press that is ignored must not take the capture either, or later mouse input would stay
    // tied to this control.
    EXPECT_FALSE(f.Drawing.hasCapture());
    forms::Unload(f);
}

} // namespace
} // namespace skitzel::testing
