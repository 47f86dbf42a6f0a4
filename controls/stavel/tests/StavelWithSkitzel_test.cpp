// The status bar bound to a drawing control on one form: the drawing
// control's reports reach the panes through SendMessage.
#include "controls/skitzel/Skitzel.h"
#include "controls/stavel/Stavel.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace stavel::testing {
namespace {

// Puts a drawing control and the status bar on one form and checks that actions on the first
// appear as pane texts in the second. The form is shown before the two are linked, because the
// link is the bar's window handle. Both are then initialised before any input, since initialising
// the bar empties its panes.
class DrawForm : public forms::Form {
public:
    DrawForm() : Form("DrawFrm") { setClientSize(6000, 4500); }
    skitzel::Skitzel Drawing{this, "Drawing", {0, 0, 6000, 4000}};
    Stavel Status{this, "Status", {0, 4000, 6000, 330}};
};

class BoundBarsTest : public forms::FormsTest {
protected:
    BoundBarsTest() { ui.setTwipsPerPixel(15); }
};

TEST_F(BoundBarsTest, PointerAndModeReachThePanes)
{
    DrawForm f;
    f.Show();
    f.Drawing.ctrl().SetStatusBar(f.Status.hWnd());
    f.Status.InitControl(0);
    f.Drawing.ctrl().InitControl(0);
    forms::SendMessage(f.Drawing.hWnd(), skitzel::DBM_RULERS, 0, 1);
    // With the rulers on, the reported position is 22 less on both axes: 17 gives -5 and 34 gives
    // 12.
    ui.mouseMove(f.Drawing, 0, 17, 34);
    EXPECT_EQ(f.Status.panes()[0].text, " x = -5  y = 12");
    forms::SendMessage(f.Drawing.hWnd(), skitzel::DBM_TOOL, skitzel::ToolLine, 0);
    EXPECT_EQ(f.Status.panes()[3].text, " Aktueller Modus: Zeichnen von Linien");
    ui.mouseDown(f.Drawing, forms::vbLeftButton, 100, 100);
    // Straight up by 50 pixels: y falls from 100 to 50, which reads as 90 degrees and length 50.
    ui.mouseMove(f.Drawing, forms::vbLeftButton, 100, 50);
    EXPECT_EQ(f.Status.panes()[1].text, " Winkel =  90.0 \u00B0");
    EXPECT_EQ(f.Status.panes()[2].text, " L\u00E4nge = 50 ");
    ui.mouseUp(f.Drawing, forms::vbLeftButton, 100, 50);
    // Ending the line clears the angle and the measures.
    EXPECT_EQ(f.Status.panes()[1].text, "");
    EXPECT_EQ(f.Status.panes()[2].text, "");
    forms::Unload(f);
}

} // namespace
} // namespace stavel::testing
