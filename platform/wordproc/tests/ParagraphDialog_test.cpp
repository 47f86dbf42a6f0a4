// The control's paragraph dialog (member 84) through the test backend: the
// values it shows for one paragraph and for several that differ, what OK
// writes, refused entries, Cancel and a read-only control.
#include "platform/wordproc/ParagraphDialog.h"

#include "platform/wordproc/TextControl.h"

#include "platform/base/Locale.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

using namespace wordproc;
using base::Variant;

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    TextControl Txt{this, "Txt", {0, 0, 9000, 6000}};
};

class ParagraphDialogTest : public forms::FormsTest {
protected:
    ParagraphDialogTest()
    {
        base::setLocale("de_AT"); // the dialog shows and reads numbers in the user's locale
        forms::Load(host);
        host.Show();
    }
    ~ParagraphDialogTest() override { forms::Unload(host); }
    // Opens the dialog through the member; play acts the user.
    bool open(std::function<void(ParagraphDialog&)> play)
    {
        ui.onShow<ParagraphDialog>("ParagraphDialog", std::move(play));
        return t.invoke(84, {}).numberValue() != 0;
    }
    // Replaces a field's text as the user does.
    void enter(forms::TextBox& box, const std::string& text)
    {
        box.setText("");
        ui.type(box, text);
    }
    const ParaFormat& para(std::size_t i) { return t.document().paragraph(i).format; }
    Host host;
    TextControl& t = host.Txt;
};

TEST_F(ParagraphDialogTest, ShowsTheParagraphsValuesAndWritesOnlyTheChangedOne)
{
    t.setText("Erster Absatz\nzweiter");
    t.changeParaFormat([](ParaFormat& f) {
        f.leftIndent = 567;
        f.firstIndent = -283;
        f.spaceBefore = 120;
        f.lineSpacing = -360;
        f.align = Align::Center;
    });
    const bool ok = open([&](ParagraphDialog& d) {
        EXPECT_EQ(d.Caption(), "Absatz");
        // Centimetres and points in the user's locale; -283 twips is -0.499 cm.
        const char* shown[6] = {"1,00", "0,00", "-0,50", "6,0", "0,0", "18,0"};
        for (std::int16_t i = 0; i < 6; ++i)
            EXPECT_EQ(d.txtValue[i].Text(), shown[i]) << i;
        EXPECT_EQ(d.cboLineSpacing.ListIndex(), 2); // exactly
        EXPECT_EQ(d.cboAlign.ListIndex(), 2);       // centred
        enter(d.txtValue[0], "2,5");
        ui.click(d.cmdOK);
    });
    EXPECT_TRUE(ok);
    // 2.5 cm is 1417.5 twips, rounded to the even 1418; the rest stays,
    // also the first-line indent the field showed rounded.
    EXPECT_EQ(para(0).leftIndent, 1418);
    EXPECT_EQ(para(0).firstIndent, -283);
    EXPECT_EQ(para(0).spaceBefore, 120);
    EXPECT_EQ(para(0).lineSpacing, -360);
    EXPECT_EQ(para(0).align, Align::Center);
    EXPECT_EQ(para(1).leftIndent, 0); // the caret's paragraph only
    // One step takes it back.
    EXPECT_EQ(t.undoKind(), 3);
    t.undo();
    EXPECT_EQ(para(0).leftIndent, 567);
}

TEST_F(ParagraphDialogTest, OverParagraphsThatDifferTheFieldIsEmptyAndEachKeepsItsValue)
{
    t.setText("eins\nzwei\ndrei");
    t.setSelStart(5);
    t.setIndentLeft(720);
    t.setAlignment(1);
    t.selectAll();
    ASSERT_TRUE(open([&](ParagraphDialog& d) {
        EXPECT_EQ(d.txtValue[0].Text(), "");
        EXPECT_EQ(d.cboAlign.ListIndex(), -1);
        EXPECT_EQ(d.txtValue[1].Text(), "0,00");
        enter(d.txtValue[1], "1");
        ui.select(d.cboLineSpacing, 1); // at least, with no value given: 12 pt
        ui.click(d.cmdOK);
    }));
    const int left[3] = {0, 720, 0};
    const Align align[3] = {Align::Left, Align::Right, Align::Left};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(para(i).leftIndent, left[i]);
        EXPECT_EQ(para(i).align, align[i]);
        EXPECT_EQ(para(i).rightIndent, 567);
        EXPECT_EQ(para(i).lineSpacing, 240);
    }
}

TEST_F(ParagraphDialogTest, AnEntryThatIsNoNumberOrOutOfRangeKeepsTheDialogOpen)
{
    t.setText("Absatz");
    const struct {
        std::int16_t field;
        const char* entry;
    } rows[] = {
        {0, "abc"}, {0, "-0,01"}, {0, "56"}, {3, "1585"}, {2, "-56"}, {5, "0"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.entry);
        const bool ok = open([&](ParagraphDialog& d) {
            if (r.field == 5)
                ui.select(d.cboLineSpacing, 2);
            enter(d.txtValue[r.field], r.entry);
            ui.answerMsgBox(forms::vbOK, "Bitte geben Sie eine Zahl von");
            ui.click(d.cmdOK);
            EXPECT_TRUE(d.isLoaded());
            EXPECT_FALSE(d.applied());
            ui.click(d.cmdCancel);
        });
        EXPECT_FALSE(ok);
        EXPECT_TRUE(para(0) == ParaFormat{});
    }
    // The largest values still go in: 55,87 cm is 31678 twips.
    ASSERT_TRUE(open([&](ParagraphDialog& d) {
        enter(d.txtValue[0], "55,87");
        enter(d.txtValue[4], "1584");
        ui.click(d.cmdOK);
    }));
    EXPECT_EQ(para(0).leftIndent, 31678);
    EXPECT_EQ(para(0).spaceAfter, 31680);
}

TEST_F(ParagraphDialogTest, CancelEscapeAndReadOnlyChangeNothing)
{
    t.setText("Absatz");
    EXPECT_FALSE(open([&](ParagraphDialog& d) {
        enter(d.txtValue[0], "3");
        ui.click(d.cmdCancel);
    }));
    EXPECT_FALSE(open([&](ParagraphDialog& d) {
        enter(d.txtValue[0], "3");
        ui.press(d, forms::vbKeyEscape);
    }));
    EXPECT_EQ(para(0).leftIndent, 0);
    EXPECT_FALSE(t.canUndo());
    // Read-only: no dialog at all (the backend fails on an unscripted one).
    t.setReadOnly(true);
    EXPECT_FALSE(t.invoke(84, {}).numberValue() != 0);
}

} // namespace
