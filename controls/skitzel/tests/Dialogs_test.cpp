// The drawing dialogs through the test backend: the text dialog's read
// back, the picture dialog's check box, the grid dialog's spacing, and the
// drawing control's messages that open them.
#include "controls/skitzel/Dialogs.h"
#include "controls/skitzel/Skitzel.h"

#include "platform/forms/CommonDialog.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace skitzel::testing {
namespace {

// Stands where the tool bar would: records DBM_SNAP.
class SnapRecorder : public forms::CustomControl {
public:
    using CustomControl::CustomControl;
    std::string_view TypeName() const override { return "SnapRecorder"; }
    // Every message from 0x400 up is answered with 1 and stays away from the base class, so
    // whatever the drawing control sends to its tool bar in that range ends here. DBM_SNAP is
    // recorded before that answer is chosen.
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
    {
        if (msg == DBM_SNAP) snaps.push_back(l);
        return msg >= 0x400 ? 1 : CustomControl::WindowProc(msg, w, l);
    }
    // Holds the lParam of each DBM_SNAP in order of arrival, so comparing the whole vector also
    // catches a message sent twice.
    std::vector<forms::LPARAM> snaps;
};

class DrawForm : public forms::Form {
public:
    DrawForm() : Form("DrawFrm") { setClientSize(6000, 4500); }
    Skitzel Drawing{this, "Drawing", {0, 0, 6000, 4000}};
    SnapRecorder Bar{this, "Bar", {0, 4000, 6000, 400}};
};

class DialogsTest : public forms::FormsTest {
protected:
    // 15 twips per pixel means 1440 / 15 = 96 pixels per inch, which the font heights below rely
    // on. The font list is fixed so that an index such as 2 for Tahoma holds on any machine. Both
    // are set before the form is shown.
    DialogsTest()
    {
        ui.setTwipsPerPixel(15);
        ui.setFonts({"Arial", "Liberation Serif", "Tahoma"});
        f.Show();
        // The recorder takes the tool bar's place; the grid test reads what arrives there.
        c.SetToolBar(f.Bar.hWnd());
    }
    ~DialogsTest() override { forms::Unload(f); }
    // Add gives an index, which GetObject turns into a pointer. The object stays with the
    // document, so a test must not delete it.
    CDrawObject* text(const std::string& t)
    {
        CDrawObject* o = c.m_document.GetObject(c.Add(KindTextField, 10, 10, 80, 40, 0));
        o->SetText(t);
        return o;
    }
    DrawForm f;
    // Bound to the control inside f, so f has to be declared first.
    CSkitzelCtrl& c = f.Drawing.ctrl();
};

TEST_F(DialogsTest, TextDialogReadsBackTrimmedTextFontAndAlignment)
{
    CDrawObject* o = text("Alt");
    o->SetTextAlign(4); // stored as left
    // Passing false adds to the selection; the tests below select two objects this way and find
    // both of them changed.
    c.Select(o, false);
    // The callback is registered before the message is sent, because the modal dialog runs inside
    // SendMessage and has to be ended by a button click from here.
    ui.onShow<CMyFontDialog>("MyFontDialog", [](CMyFontDialog& d) {
        EXPECT_EQ(d.Caption(), "Text bearbeiten");
        EXPECT_TRUE(d.AlignLeft.Value());
        EXPECT_TRUE(d.Text.Enabled());
        EXPECT_EQ(d.Text.Text(), "Alt");
        EXPECT_EQ(d.FontName.List(d.FontName.ListIndex()), "Arial");
        // Just the end is trimmed: the space after the 2, the line break and the tab go, while the
        // inner line break and the double space stay.
        d.Text.setText("Zeile 1\r\nZeile  2 \r\n \t");
        d.AlignRight.setValue(true);
        d.AutoSize.setValue(forms::vbChecked);
        d.Underline.setValue(forms::vbChecked);
        // Entry 2 of the style list gives weight 700; entry 1, used in the sample test, gives
        // italic without bold.
        d.FontStyle.setListIndex(2);
        // 12 points at 96 pixels per inch are 12 * 96 / 72 = 16 pixels, stored as the negative
        // height -16.
        d.FontSize.setText("12");
        d.Color.setListIndex(9);
        d.OkButton.Click();
    });
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_EDITTEXT, 0, 0), 0);
    EXPECT_EQ(o->GetText(), "Zeile 1\r\nZeile  2");
    EXPECT_EQ(o->GetTextAlign(), 3);
    EXPECT_TRUE(o->GetAutoSize());
    EXPECT_EQ(o->GetLogFont().underline, 1);
    EXPECT_EQ(o->GetLogFont().weight, 700);
    EXPECT_EQ(o->GetLogFont().height, -16);
    EXPECT_EQ(o->GetTextColor(), 0x0000FFu);
    // Auto size keeps the left edge at 10 even with right alignment; the right edge is what moves
    // away from 80.
    EXPECT_EQ(o->GetRect().x1, 10); // fitted to the text
    EXPECT_NE(o->GetRect().x2, 80);
}

// The sample shows its text in the field's font and colour as soon as the
// dialog opens, and follows each choice after.
TEST_F(DialogsTest, TextDialogSampleShowsTheChosenFontAtOnce)
{
    // The dialog is used here without the control, so its font and colour are set by hand before
    // DoModal.
    CMyFontDialog d;
    d.m_lf.faceName = "Liberation Serif";
    d.m_lf.height = -16; // 12 points at 96 pixels per inch
    d.m_lf.weight = 700;
    d.m_lf.italic = 1;
    d.m_lf.underline = 1;
    d.m_color = 0x0000FF;
    struct Expected {
        const char* name;
        double size;
        bool bold, italic, underline, strikeOut;
        forms::OLE_COLOR color;
    };
    // Compares every property of the sample, so a choice that resets another one shows up too.
    auto shows = [](CMyFontDialog& dlg, const Expected& e) {
        const forms::Font& font = dlg.Sample.font();
        EXPECT_TRUE(dlg.Sample.Visible());
        EXPECT_EQ(dlg.Sample.Caption(), "AaBbYyZz");
        EXPECT_EQ(font.Name, e.name);
        EXPECT_DOUBLE_EQ(font.Size, e.size);
        EXPECT_EQ(font.Bold, e.bold);
        EXPECT_EQ(font.Italic, e.italic);
        EXPECT_EQ(font.Underline, e.underline);
        EXPECT_EQ(font.Strikethrough, e.strikeOut);
        EXPECT_EQ(dlg.Sample.ForeColor(), e.color);
    };
    // Without this flag the test would pass with no check made if the dialog did not open.
    bool shown = false;
    ui.onShow<CMyFontDialog>("MyFontDialog", [&](CMyFontDialog& dlg) {
        shown = true;
        {
            SCOPED_TRACE("on opening");
            shows(dlg, {"Liberation Serif", 12, true, true, true, false, 0x0000FF});
        }
        dlg.FontName.setListIndex(2); // Tahoma
        dlg.FontStyle.setListIndex(1);
        // Typing the size is enough to change the sample; nothing else is clicked before it is
        // checked.
        dlg.FontSize.setText("20");
        dlg.Underline.setValue(forms::vbUnchecked);
        dlg.StrikeOut.setValue(forms::vbChecked);
        dlg.Color.setListIndex(12); // Blau
        {
            SCOPED_TRACE("after the choices");
            shows(dlg, {"Tahoma", 20, false, true, false, true, 0xFF0000});
        }
        dlg.CancelButton.Click();
    });
    EXPECT_EQ(d.DoModal(), IDCANCEL);
    EXPECT_TRUE(shown);
}

TEST_F(DialogsTest, SeveralTextFieldsShareTheDialogWithoutTheirText)
{
    CDrawObject* a = text("A");
    CDrawObject* b = text("B");
    c.Select(a, false);
    c.Select(b, false);
    ui.onShow<CMyFontDialog>("MyFontDialog", [](CMyFontDialog& d) {
        EXPECT_FALSE(d.Text.Enabled());
        // b was selected last, which makes it the primary one. Its text is shown but locked, so OK
        // must leave both texts as they were.
        EXPECT_EQ(d.Text.Text(), "B"); // the primary selection's
        d.AlignCenter.setValue(true);
        d.OkButton.Click();
    });
    // The result is 1 after OK and 2 after a cancel or when the selection holds another kind.
    EXPECT_EQ(c.EditSelectionFont(), 1);
    EXPECT_EQ(a->GetText(), "A");
    EXPECT_EQ(a->GetTextAlign(), 2);
    EXPECT_EQ(b->GetTextAlign(), 2);
    // A cancel changes nothing; a selection with another kind opens nothing.
    ui.onShow<CMyFontDialog>("MyFontDialog", [](CMyFontDialog& d) {
        d.AlignRight.setValue(true);
        d.CancelButton.Click();
    });
    EXPECT_EQ(c.EditSelectionFont(), 2);
    EXPECT_EQ(a->GetTextAlign(), 2);
    // The rectangle joins the two text fields, and this mixed selection is enough to give 2.
    c.Select(c.m_document.GetObject(c.Add(KindRectangle, 0, 0, 5, 5, 0)), false);
    EXPECT_EQ(c.EditSelectionFont(), 2);
    EXPECT_EQ(TrimTrailingSpace(" a b \t\r\n"), " a b");
}

TEST_F(DialogsTest, PictureDialogCheckBoxFollowsTheSelectedFile)
{
    // The callback plays the user in the open dialog: fileSelected stands for highlighting a file,
    // and returning true accepts the last one. The extension is compared without regard to case,
    // so PLAN.BMP enables the box.
    ui.answerDialog(forms::DialogKind::Open, [](forms::DialogRequest& r) {
        EXPECT_EQ(r.checkBoxCaption, "Bitmap in seiner Originalgröße einfügen");
        EXPECT_FALSE(r.checkBoxEnabled);
        r.fileSelected("/tmp/PLAN.BMP");
        EXPECT_TRUE(r.checkBoxEnabled);
        r.checkBoxValue = true;
        r.fileSelected("/tmp/plan.emf");
        EXPECT_FALSE(r.checkBoxEnabled);
        EXPECT_FALSE(r.checkBoxValue);
        r.fileSelected("/tmp/plan.bmp");
        // Going to the metafile cleared the tick, and coming back to a bitmap enables the box
        // without restoring it.
        EXPECT_TRUE(r.checkBoxEnabled);
        EXPECT_FALSE(r.checkBoxValue);
        r.checkBoxValue = true;
        return true;
    });
    const PictureChoice choice = ChoosePictureFile();
    EXPECT_EQ(choice.result, IDOK);
    EXPECT_EQ(choice.path, "/tmp/plan.bmp");
    EXPECT_TRUE(choice.originalSize);
    // A file of another kind is refused with the message.
    ui.answerFile(forms::DialogKind::Open, "/tmp/plan.gif");
    ui.answerMsgBox(forms::vbOK, "Die Extension der ausgew");
    CDrawObject* img = c.m_document.GetObject(c.Add(KindImage, 0, 0, 50, 50, 0));
    // A refused file and a cancelled dialog both give 0.
    EXPECT_EQ(c.AssignImage(img), 0);
    EXPECT_TRUE(c.m_bModified);
    ui.cancelDialog(forms::DialogKind::Open);
    EXPECT_EQ(c.AssignImage(img), 0);
}

TEST_F(DialogsTest, GridDialogKeepsItsRangeAndTellsTheToolBar)
{
    ui.onShow<CGridDialog>("GridDialog", [](CGridDialog& d) {
        EXPECT_EQ(d.Caption(), "Gitternetz");
        EXPECT_EQ(d.SpacingX.Text(), "10");
        EXPECT_EQ(d.SpinX.ctrl().Min(), 5);
        EXPECT_EQ(d.SpinX.ctrl().Max(), 100);
        EXPECT_EQ(d.Snap.Value(), forms::vbUnchecked);
        d.SpacingX.setText("");   // cleared: keeps 10
        d.SpacingY.setText("25");
        d.Snap.setValue(forms::vbChecked);
        d.OkButton.Click();
    });
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_GRIDDIALOG, 0, 0), 1);
    EXPECT_EQ(c.m_nGridX, 10);
    EXPECT_EQ(c.m_nGridY, 25);
    EXPECT_TRUE(c.m_bSnapToGrid);
    // Exactly one DBM_SNAP with 1 for the switched-on snap.
    EXPECT_EQ(f.Bar.snaps, std::vector<forms::LPARAM>{1});
    ui.onShow<CGridDialog>("GridDialog", [](CGridDialog& d) {
        EXPECT_EQ(d.SpacingY.Text(), "25");
        // 200 lies above the spinner's 100, but Cancel throws it away, so this does not show how
        // OK would treat such a value.
        d.SpacingX.setText("200");
        d.CancelButton.Click();
    });
    forms::SendMessage(f.Drawing.hWnd(), DBM_GRIDDIALOG, 0, 0);
    EXPECT_EQ(c.m_nGridX, 10);
    EXPECT_EQ(f.Bar.snaps.size(), 1u);
}

TEST_F(DialogsTest, RemoveOutsideAsksAndDropsWhatLeftTheFrame)
{
    c.Add(KindRectangle, 0, 0, 200, 200, 0);
    // The rectangle leaves the document when it becomes the frame: two more are added below and
    // the count is then 2, not 3.
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_SETFRAME, 0, 0), 1);
    CDrawObject* in = c.m_document.GetObject(c.Add(KindRectangle, 10, 10, 50, 50, 0));
    CDrawObject* out = c.m_document.GetObject(c.Add(KindRectangle, 300, 300, 350, 350, 0));
    c.Select(in, false);
    c.Select(out, false);
    ui.answerMsgBox(forms::vbNo, "ausserhalb des gültigen Bereichs");
    // The message returns 1 although the user said no, so the count has to tell whether anything
    // was removed.
    EXPECT_EQ(forms::SendMessage(f.Drawing.hWnd(), DBM_REMOVEOUTSIDE, 0, 0), 1);
    EXPECT_EQ(c.m_document.GetCount(), 2);
    ui.answerMsgBox(forms::vbYes);
    forms::SendMessage(f.Drawing.hWnd(), DBM_REMOVEOUTSIDE, 0, 0);
    ASSERT_EQ(c.m_document.GetCount(), 1);
    EXPECT_EQ(c.m_document.GetObject(0), in);
    // The removed object must also leave the selection, which holds plain pointers and would
    // otherwise keep one to a deleted object.
    EXPECT_EQ(c.m_selection, std::vector<CDrawObject*>{in});
}

} // namespace
} // namespace skitzel::testing
