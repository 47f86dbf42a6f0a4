// The word-processor control routines on the real control: texts in and
// out, the unreadable-RTF fallback, the caret fix, the zoom steps, the
// printer for the layout, the spell check of formatted text, and the two
// editor wrappers through their registered hooks.
#include "ui/TXRoutines.h"
#include "ui/TextEditors.h"

#include "core/DlgParameter.h"
#include "lang/RechtschreibFrm.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Error.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/TestSupport.h"
#include "platform/wordproc/Rtf.h"
#include "platform/wordproc/TextControl.h"

#include <gtest/gtest.h>

namespace {

// The window is loaded and shown in the constructor, so each test body finds a live control in t.
// Tests queue their dialog answers first and then call the routine, because the dialogs are
// answered while that call is still running.
class TXTest : public forms::FormsTest {
protected:
    struct Host : forms::Form {
        Host() : Form("Host") { setClientSize(8000, 5000); }
        wordproc::TextControl Txt{this, "Txt", {0, 0, 8000, 5000}};
    };
    TXTest()
    {
        forms::Load(host);
        host.Show();
    }
    // The form has to be unloaded while it still exists; the host member is destroyed only after
    // this body.
    ~TXTest() override { forms::Unload(host); }
    Host host;
    // Must stay below host: members are initialised in the order of their declaration, and this
    // reference is bound to a part of it.
    wordproc::TextControl& t = host.Txt;
};

// TX_SetText consumes its argument: the string is empty afterwards, so a caller that still needs
// the text must keep a copy.
TEST_F(TXTest, RtfReplacesTheContentAndTheVariableIsEmptied)
{
    t.setText("alt");
    std::string s = "{\\rtf1 {\\b neu}\\par}";
    ui::TX_SetText(t, s, false);
    EXPECT_EQ(t.text(), "neu");
    EXPECT_TRUE(t.document().charFormatAt(1).bold);
    EXPECT_EQ(s, "");
    EXPECT_EQ(t.selStart(), 0);
}

// The RTF test is case-sensitive. Text that starts with {\RTF1 goes in as plain text, braces
// included, and the variable is emptied on the fallback path as well.
TEST_F(TXTest, TheOpeningWordInUpperCaseShowsTheSource)
{
    std::string s = "{\\RTF1 x}";
    ui::TX_SetText(t, s, false);
    EXPECT_EQ(t.text(), "{\\RTF1 x}");
    // Damaged RTF that the control refuses (its error 20029) shows the source too.
    s = "{\\rtf1 \\'zz}";
    ui::TX_SetText(t, s, false);
    EXPECT_EQ(t.text(), "{\\rtf1 \\'zz}");
    EXPECT_EQ(s, "");
}

TEST_F(TXTest, PlainTextKeepsTheFontAndStaysSelectedInSelectionMode)
{
    t.setFontName("Courier New");
    t.setFontSize(14);
    std::string s = "eins\r\nzwei";
    ui::TX_SetText(t, s, true);
    EXPECT_EQ(t.text(), "eins\nzwei");
    EXPECT_EQ(t.selStart(), 0);
    // CR and LF become one line break, so the selection covers 4 + 1 + 4 = 9 characters.
    EXPECT_EQ(t.selLength(), 9);
    // Position 7 lies in "zwei", which shows that the second line has the format too; 14 points
    // are 28 half-points.
    EXPECT_EQ(t.document().charFormatAt(7).halfPoints, 28);
    EXPECT_EQ(t.document().charFormatAt(7).font, "Courier New");
    s = "{\\rtf1 X}";
    // With the caret behind "eins" and nothing selected, the RTF is inserted before the line break
    // and the rest of the text stays.
    t.setSelStart(4);
    ui::TX_SetText(t, s, true); // RTF into the selection
    EXPECT_EQ(t.text(), "einsX\nzwei");
}

// With an empty string the content is kept in both modes. Only the mode without selection puts the
// caret back to 0.
TEST_F(TXTest, AnEmptyTextOnlyMovesTheCaret)
{
    t.setText("bleibt");
    t.setSelStart(3);
    std::string s;
    ui::TX_SetText(t, s, false);
    EXPECT_EQ(t.text(), "bleibt");
    EXPECT_EQ(t.selStart(), 0);
    t.setSelStart(3);
    ui::TX_SetText(t, s, true);
    EXPECT_EQ(t.selStart(), 3);
}

TEST_F(TXTest, GetRtfGivesTheWholeTextOrTheSelection)
{
    std::string s = "{\\rtf1 one {\\i two}}";
    ui::TX_SetText(t, s, false);
    wordproc::Document d;
    wordproc::RtfError e;
    // The RTF is read back into a document instead of being compared as a string, so the test does
    // not depend on how the writer arranges its control words.
    ASSERT_TRUE(wordproc::readRtf(ui::TX_GetRTF(t, false), d, e));
    EXPECT_EQ(d.plainText(), "one two");
    t.setSelStart(4);
    t.setSelLength(3);
    ASSERT_TRUE(wordproc::readRtf(ui::TX_GetRTF(t, true), d, e));
    EXPECT_EQ(d.plainText(), "two");
    EXPECT_TRUE(d.charFormatAt(1).italic);
}

// A caret behind the last character moves back by one, here from 3 to 2. It stays put when there
// is a selection, and in an empty text it does not go below 0.
TEST_F(TXTest, CaretFixAndZoomSteps)
{
    t.setText("abc");
    t.setSelStart(3);
    ui::TX_CaretFix(t);
    EXPECT_EQ(t.selStart(), 2);
    t.setSelStart(1);
    t.setSelLength(2); // a selection reaching the end: nothing
    ui::TX_CaretFix(t);
    EXPECT_EQ(t.selStart(), 1);
    EXPECT_EQ(t.selLength(), 2);
    t.setText("");
    ui::TX_CaretFix(t);
    EXPECT_EQ(t.selStart(), 0);
    // Direction 1 adds 5 and direction 2 takes 5 away, held between 10 and 400: 398 + 5 = 403
    // gives 400, and 12 - 5 = 7 gives 10. Direction 3 changes nothing.
    struct Case {
        std::int16_t from, direction, to;
    } cases[] = {{398, 1, 400}, {400, 1, 400}, {12, 2, 10}, {10, 2, 10}, {100, 3, 100}, {100, 1, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        t.setZoom(c.from);
        ui::TX_ZoomStep(c.direction, t);
        EXPECT_EQ(t.zoom(), c.to);
    }
}

TEST_F(TXTest, SetPrinterLaysOutForTheRuntimesPrinter)
{
    // The result of findPrinter is dereferenced at once, so the PDF printer has to be known to the
    // print layer.
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    ui::TX_SetPrinter(t, 1);
    EXPECT_EQ(t.printerName(), print::pdfPrinterName);
}

TEST_F(TXTest, SpellCheckOfTheRtfKeepsACorrectedWordBold)
{
    base::test::TempFolder tmp{"txspell"};
    lang::YQ4AllgemCls allg;
    allg.setTempPfad(tmp.path() + "/");
    std::string s = "{\\rtf1 Das {\\b Hauss} steht.}";
    ui::TX_SetText(t, s, false);
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Hauss");
        f.TxtWort.setText("Haus");
        ui.click(f.Cmd(0));
    });
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    allg.RechtschreibPrüfungInWord(lang::RTFText, t);
    EXPECT_EQ(t.text(), "Das Haus steht.");
    // In "Das Haus steht." position 5 lies in the replaced word and position 2 in "Das", so the
    // bold format has neither been lost nor spread.
    EXPECT_TRUE(t.document().charFormatAt(5).bold);
    EXPECT_FALSE(t.document().charFormatAt(2).bold);
}

TEST_F(TXTest, SpellCheckOfThePlainTextChangesTheControlsText)
{
    t.setText("Eine Zeyle.");
    ui.onShow<lang::RechtschreibFrm>("RechtschreibFrm", [&](lang::RechtschreibFrm& f) {
        EXPECT_EQ(f.LWort.Caption(), "Nicht im Wörterbuch: Zeyle");
        f.TxtWort.setText("Zeile");
        ui.click(f.Cmd(0));
    });
    ui.answerMsgBox(forms::vbOK, "Die Rechtschreibprüfung ist abgeschlossen!");
    // NURTEXT checks the plain text and needs no temporary folder here, unlike the RTFText call in
    // the test before.
    lang::YQ4AllgemCls().RechtschreibPrüfungInWord(lang::NURTEXT, t);
    EXPECT_EQ(t.text(), "Eine Zeile.");
}

TEST_F(TXTest, TheWrappersReachTheRegisteredEditors)
{
    // Setting an editor returns the one registered before. Both are put back at the end, because
    // the registration outlives this test.
    const auto oldRtf = ui::setRTFTextEditor({});
    const auto oldNote = ui::setTextFrmEditor({});
    std::string text = "x";
    // With no editor registered the call fails with error 5 and leaves text at "x"; the later
    // result "x!" depends on that.
    try {
        ui::ShowRTFText("C", "", 0, 0, 0, text);
        ADD_FAILURE() << "no editor: error 5 expected";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    ui::setRTFTextEditor([](const ui::RTFTextAuftrag& a) {
        EXPECT_EQ(a.Capt, "Titel");
        EXPECT_FLOAT_EQ(a.IndentR, 6.9f);
        return ui::RTFTextErgebnis{a.RTFText + "!", true, true};
    });
    EXPECT_TRUE(ui::ShowRTFText("Titel", "Arial", 10, 0, 6.9f, text));
    EXPECT_EQ(text, "x!");
    // This editor takes no arguments: the title and the old text arrive in dialog parameters 1 and
    // 2. It answers in the same two places with the new text and a flag, and 0 makes ShowTextFrm
    // return false.
    ui::setTextFrmEditor([] {
        EXPECT_EQ(core::DlgParameter(1).stringValue(), "Anmerkung");
        EXPECT_EQ(core::DlgParameter(2).stringValue(), "alt");
        EXPECT_EQ(forms::Screen().MousePointer(), forms::vbHourglass);
        core::DlgParameterReset();
        core::DlgParameter(1) = base::Variant("neu");
        core::DlgParameter(2) = base::Variant(std::int16_t(0));
    });
    std::string note = "alt";
    EXPECT_FALSE(ui::ShowTextFrm("Anmerkung", note));
    EXPECT_EQ(note, "neu");
    // The wrapper clears the parameter after reading it, so the answer cannot be taken for the
    // input of the next dialog.
    EXPECT_TRUE(core::DlgParameter(1).isNull());
    EXPECT_NE(forms::Screen().MousePointer(), forms::vbHourglass);
    ui::setRTFTextEditor(oldRtf);
    ui::setTextFrmEditor(oldNote);
}

} // namespace
