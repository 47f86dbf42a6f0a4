// The pickers and the tool window: hit tests, the list mappings, the
// reports to the control window, and the drawing control opening and
// closing it.
#include "controls/skitzel/Skitzel.h"
#include "controls/skitzel/ToolWindow.h"

#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace skitzel::testing {
namespace {

TEST(PickerTest, PaletteCellsAndTheGapsBetweenRows)
{
    // The rows are 16 pixels apart, but the last pixel line of each belongs to no cell. The last
    // row covers y 32 to 46, so (119, 45) is still inside the rightmost cell.
    EXPECT_EQ(PaletteColorAt(119, 45), 0x646464u);
    EXPECT_EQ(PaletteColorAt(0, 0), 0x000000u);
    EXPECT_EQ(PaletteColorAt(16, 0), 0xFF0000u);
    EXPECT_EQ(PaletteColorAt(16, 16), 0xAA0000u);
    // 15, 31 and 47 are the gap lines under the rows. -1 needs its own care in the hit test,
    // because integer division rounds toward zero and would put it in row 0.
    for (int y : {15, 31, 47, -1}) EXPECT_FALSE(PaletteColorAt(20, y)) << y;
    EXPECT_FALSE(PaletteColorAt(120, 5));
}

// Stands where the drawing control would: records the tool window's reports.
class Receiver : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "Receiver"; }
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
    {
        // Depends on the report messages being numbered without a break from DBM_TOOLWINDOWCLOSED
        // to DBM_DIMENSIONTEXT. Only their kinds and order are kept.
        if (msg >= DBM_TOOLWINDOWCLOSED && msg <= DBM_DIMENSIONTEXT) {
            got.push_back(msg);
            // l points to the sender's text. It is copied while the message is being handled, so
            // the test can still read it after the sender has let go of its buffer.
            if (msg == DBM_DIMENSIONTEXT) text = reinterpret_cast<const char*>(l);
            return 1;
        }
        return CustomControl::WindowProc(msg, w, l);
    }
    std::vector<forms::UINT> got;
    std::string text;
};

class HostForm : public forms::Form {
public:
    HostForm() : Form("HostFrm") { setClientSize(6000, 4500); }
    Receiver Control{this, "Control", {0, 0, 3000, 3000}};
};

class ToolWindowTest : public forms::FormsTest {
protected:
    // The host is shown before its control's handle is taken, because the tool window gets that
    // handle as the address for its reports. Each test starts on the properties page.
    ToolWindowTest()
    {
        ui.setTwipsPerPixel(15);
        host.Show();
        tw = std::make_unique<CToolWindow>(host.Control.hWnd());
        tw->setClientSize(150 * 15, 300 * 15);
        tw->Show(forms::vbModeless, &host);
        tw->ShowPropertiesPage();
    }
    ~ToolWindowTest() override
    {
        // The close box test has already unloaded the tool window by now, hence the check. The
        // tool window goes before the host that it reports to and is shown over.
        if (tw->isLoaded()) forms::Unload(*tw);
        forms::Unload(host);
    }
    // Returns a reference, so a test can clear the list to leave out the messages of its own
    // setup.
    std::vector<forms::UINT>& got() { return host.Control.got; }
    HostForm host;
    std::unique_ptr<CToolWindow> tw;
};

TEST_F(ToolWindowTest, SettersSendNothingAndMapTheLists)
{
    tw->SetFillColor(0x0000FF);
    tw->SetFrameColor(0x00FF00);
    tw->SetOutlineWidth(3);
    tw->SetDimensionText("1,20 m");
    tw->SetFrameStyle(1);
    tw->SetFillPattern(2, 4);
    // Setters called from code must stay silent. The drawing control fills the window from its
    // selection, and a report sent back would apply those values to the selection again.
    EXPECT_TRUE(got().empty());
    EXPECT_EQ(tw->GetFillColor(), 0x0000FFu);
    EXPECT_EQ(tw->GetOutlineWidth(), 3);
    // The list order differs from the pen style numbers: style 1 stands at index 2, and the getter
    // has to map it back to 1.
    EXPECT_EQ(tw->FrameStyle.ListIndex(), 2);
    EXPECT_EQ(tw->GetFrameStyle(), 1);
    EXPECT_EQ(tw->FillPattern.ListIndex(), 3);
    const struct {
        int style, hatch, index;
    } fills[] = {{1, 0, 0}, {0, 0, 1}, {2, 0, 6}, {2, 1, 7}, {2, 2, 5}, {2, 3, 2}, {2, 5, 4}, {2, 7, -1}, {4, 0, -1}};
    // The hatch counts only for style 2: there, hatches 0 to 5 map to indexes 6, 7, 5, 2, 3 and 4,
    // with hatch 4 covered above. An unknown hatch (2/7) or style (4/0) leaves nothing selected,
    // which is index -1.
    for (const auto& c : fills) {
        tw->SetFillPattern(c.style, c.hatch);
        EXPECT_EQ(tw->FillPattern.ListIndex(), c.index) << c.style << "/" << c.hatch;
    }
    std::int32_t style = -9, hatch = -9;
    // The last table entry left the list without a selection. The getter then returns 0 and does
    // not write to its outputs, so style keeps the -9 it was given.
    EXPECT_EQ(tw->GetFillPattern(&style, &hatch), 0);
    EXPECT_EQ(style, -9);
    tw->SetFrameStyle(5);
    EXPECT_EQ(tw->FrameStyle.ListIndex(), 0);
    tw->SetFrameStyle(9);
    // Style 9 has no entry in the list, so reading it back gives -1 and not the style set before
    // it.
    EXPECT_EQ(tw->GetFrameStyle(), -1);
    // "Vollfarbe" stands for the solid brush.
    ui.select(tw->FillPattern, 1);
    EXPECT_EQ(tw->GetFillPattern(&style, &hatch), 1);
    EXPECT_EQ(style, 0);
    EXPECT_EQ(hatch, 0);
    // A choice made by the user is reported, unlike the setters above, and exactly once.
    EXPECT_EQ(got(), std::vector<forms::UINT>{DBM_APPLYBRUSH});
    ui.select(tw->FrameStyle, 3);
    EXPECT_EQ(got().back(), DBM_APPLYPEN);
    EXPECT_TRUE(got().size() == 2u);
    const auto repaints = tw->Preview.repaints();
    EXPECT_EQ(tw->Preview.SetFillColor(0x0000FF), 0x0000FFu);
    // This fill colour was already set at the start of the test. Setting an equal value must not
    // cause another repaint.
    EXPECT_EQ(tw->Preview.repaints(), repaints);
}

TEST_F(ToolWindowTest, TypingAndThePalette)
{
    // Emptying the box may itself send a report, so the list is cleared before the typing that is
    // to be counted.
    tw->Width.setText("");
    got().clear();
    ui.type(tw->Width, "4");
    EXPECT_EQ(got(), std::vector<forms::UINT>{DBM_APPLYPEN});
    EXPECT_EQ(tw->GetOutlineWidth(), 4);
    ui.type(tw->Width, "x");
    // Text that is not a number gives a width of -1. The edit is reported all the same, which
    // makes two reports, so a receiver must be ready for -1.
    EXPECT_EQ(tw->GetOutlineWidth(), -1);
    EXPECT_EQ(got().size(), 2u);
    got().clear();
    // Left on a cell: fill; right: frame; between the rows: nothing.
    ui.mouseUp(tw->Palette, forms::vbLeftButton, 20, 5);
    ui.mouseUp(tw->Palette, forms::vbRightButton, 20, 20);
    // y 15 and y 31 are gap lines. These two clicks must add nothing to the two reports expected
    // below.
    ui.mouseUp(tw->Palette, forms::vbLeftButton, 20, 15);
    ui.mouseUp(tw->Palette, forms::vbLeftButton, 20, 31);
    EXPECT_EQ(got(), (std::vector<forms::UINT>{DBM_APPLYBRUSH, DBM_APPLYPEN}));
    EXPECT_EQ(tw->GetFillColor(), 0xFF0000u);
    EXPECT_EQ(tw->GetFrameColor(), 0xAA0000u);
    // On the label page the palette takes nothing.
    tw->ShowLabelPage();
    EXPECT_FALSE(tw->Palette.Visible());
    EXPECT_EQ(tw->Tabs.selectedIndex(), 1);
    // The palette is hidden on this page and cannot be clicked, so its pick handler is called
    // directly. The fill colour has to stay at the earlier 0xFF0000.
    tw->Palette.picked(0x00FF00, false);
    EXPECT_EQ(tw->GetFillColor(), 0xFF0000u);
    ui.type(tw->DimensionText, "5");
    EXPECT_EQ(got().back(), DBM_DIMENSIONTEXT);
    EXPECT_EQ(host.Control.text, "5");
}

TEST_F(ToolWindowTest, TheSpinStepsTheWidthWithinOneToFive)
{
    tw->SetOutlineWidth(4);
    EXPECT_TRUE(got().empty());
    EXPECT_EQ(tw->Width.Text(), "4");
    // A point on the up arrow.
    int ux = -1, uy = -1;
    // Looks for a point through the control's own hit test, so the test does not depend on the
    // layout of the arrows. Both loops stop as soon as ux is set.
    for (int y = 0; y < tw->WidthSpin.clientHeight() && ux < 0; ++y)
        for (int x = 0; x < tw->WidthSpin.clientWidth() && ux < 0; ++x)
            if (tw->WidthSpin.hitsUpArrow(x, y)) ux = x, uy = y;
    ASSERT_GE(ux, 0);
    for (int i = 0; i < 3; ++i) {
        ui.mouseDown(tw->WidthSpin, forms::vbLeftButton, ux, uy);
        ui.mouseUp(tw->WidthSpin, forms::vbLeftButton, ux, uy);
    }
    // From 4 the first click reaches 5. The other two are already at the limit, change nothing and
    // therefore send nothing.
    EXPECT_EQ(tw->GetOutlineWidth(), 5);
    EXPECT_EQ(got(), std::vector<forms::UINT>{DBM_APPLYPEN}); // one step, then the end of the range
}

TEST_F(ToolWindowTest, TheCloseBoxReportsOnce)
{
    ui.closeBox(*tw);
    EXPECT_FALSE(tw->isLoaded());
    // Comparing the whole list shows that unloading through the close box does not send the closed
    // report a second time.
    EXPECT_EQ(got(), std::vector<forms::UINT>{DBM_TOOLWINDOWCLOSED});
}

// The unnamed namespace keeps this class apart from a form of the same name in another test
// source.
class DrawForm : public forms::Form {
public:
    DrawForm() : Form("DrawFrm") { setClientSize(9000, 6000); }
    Skitzel Drawing{this, "Drawing", {0, 0, 9000, 6000}};
};

class OwnedToolWindowTest : public forms::FormsTest {};

TEST_F(OwnedToolWindowTest, TheDrawingControlOpensFillsAndClosesItsToolWindow)
{
    ui.setTwipsPerPixel(15);
    DrawForm f;
    f.Show();
    CSkitzelCtrl& c = f.Drawing.ctrl();
    const int id = c.Add(KindDimension, 10, 10, 100, 10, 0);
    // The number returned by Add serves as the index into the document. The pointer is used below
    // to watch the object change.
    CDrawObject* dim = c.m_document.GetObject(id);
    dim->SetText("3,00 m");
    dim->SetPen(0x0000FF, 2, 1);
    // The object is selected before the window opens, because the fields checked below are filled
    // from the selection.
    c.Select(dim, false);
    EXPECT_EQ(c.ShowToolWindow(), 1);
    // A second call while the window is open returns -1 and leaves the open window in place.
    EXPECT_EQ(c.ShowToolWindow(), -1);
    CToolWindow* tw = f.Drawing.toolWindowForm();
    ASSERT_TRUE(tw);
    EXPECT_EQ(tw->Caption(), "Toolfenster");
    EXPECT_TRUE(tw->propertiesShown());
    EXPECT_EQ(tw->GetFrameColor(), 0x0000FFu);
    EXPECT_EQ(tw->GetOutlineWidth(), 2);
    EXPECT_EQ(tw->GetFrameStyle(), 1);
    EXPECT_EQ(tw->DimensionText.Text(), "3,00 m");
    // Changes come back to the selection.
    ui.select(tw->FrameStyle, 0);
    // List index 0 stands for pen style 5, the same pair that SetFrameStyle(5) maps the other way.
    EXPECT_EQ(dim->GetLogPen().style, 5);
    tw->DimensionText.setText("2,50 m"); // as the user's edit does
    EXPECT_EQ(dim->GetText(), "2,50 m");
    ui.mouseUp(tw->Palette, forms::vbLeftButton, 35, 5);
    // Picking a colour replaces only the colour. Brush style 1 comes from the pattern list, which
    // stood at its index 0.
    EXPECT_EQ(dim->GetLogBrush(), (LogBrush{1, 0x00FF00, 0})); // the hollow pattern it showed
    EXPECT_TRUE(dim->GetFill());
    // By DISPID: hide (35), show (32) twice, hide twice.
    EXPECT_EQ(base::CLng(c.Invoke(35, {})), 1);
    EXPECT_EQ(c.toolWindow(), nullptr);
    EXPECT_EQ(f.Drawing.toolWindowForm(), nullptr);
    // The same method is reached by name here and by number on the next line. The window was
    // hidden before, so this call opens it and gives 1.
    EXPECT_EQ(base::CLng(c.Invoke("ShowToolWindow", {})), 1);
    EXPECT_EQ(base::CLng(c.Invoke(32, {})), -1);
    EXPECT_EQ(c.HideToolWindow(), 1);
    // With no window open, hiding reports 0 and does nothing else.
    EXPECT_EQ(c.HideToolWindow(), 0);
    // The window's end closes it too.
    c.ShowToolWindow();
    // Sends the destroy message by hand while the form is still loaded, so the closing can be seen
    // apart from the form's own unload.
    forms::SendMessage(f.Drawing.hWnd(), forms::WM_DESTROY, 0, 0);
    EXPECT_EQ(f.Drawing.toolWindowForm(), nullptr);
    forms::Unload(f);
}

} // namespace
} // namespace skitzel::testing
