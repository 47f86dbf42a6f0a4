// The word-processor control through the test backend: its members by
// dispatch id, typing and undo, insert and overwrite, formats of the
// selection, clipboard in plain text and RTF, the line messages, the
// companions, and printing to the PDF printer.
#include "platform/wordproc/TextControl.h"

#include "platform/wordproc/Companions.h"
#include "platform/wordproc/Rtf.h"

#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/TestSupport.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace wordproc;
using base::Variant;

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    TextControl Txt{this, "Txt", {0, 600, 9000, 4800}};
    Ruler Rul{this, "Rul", {0, 300, 9000, 300}};
    ButtonBar Bar{this, "Bar", {0, 0, 9000, 300}};
    StatusBar Stat{this, "Stat", {0, 5400, 9000, 300}};
};

class TextControlTest : public forms::FormsTest {
protected:
    TextControlTest()
    {
        forms::Load(host);
        host.Show();
        t.Change = [this] { ++changes; };
    }
    ~TextControlTest() override { forms::Unload(host); }
    int errorOf(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const base::RuntimeError& e) {
            return e.number();
        }
        return 0;
    }
    Host host;
    TextControl& t = host.Txt;
    int changes = 0;
};

} // namespace

TEST_F(TextControlTest, EveryDispatchIdHasOneMemberAndUnknownIdsRaise438)
{
    std::vector<int> ids;
    for (const TextControl::Member& m : TextControl::dispatchTable()) {
        EXPECT_EQ(std::count(ids.begin(), ids.end(), m.dispid), 0) << m.dispid;
        ids.push_back(m.dispid);
        EXPECT_TRUE(m.get || m.set || m.call) << m.role;
    }
    for (int id : {2, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 22, 24, 26, 27, 29, 30, 31, 32, 37, 39, 44,
                   46, 53, 55, 56, 57, 68, 69, 70, 75, 76, 77, 78, 79, 80, 87, 88, 90, 123, 127, 128, 149, 150, 153, 154,
                   155, -513, -550})
        EXPECT_NE(std::count(ids.begin(), ids.end(), id), 0) << id;
    EXPECT_EQ(errorOf([&] { t.property(9999); }), 438);
    EXPECT_EQ(errorOf([&] { t.invoke(15, {}); }), 438);
    // A value only the bought control knew reads back as set.
    t.setProperty(14, Variant(std::int16_t(3)));
    EXPECT_EQ(t.property(14).numberValue(), 3);
}

TEST_F(TextControlTest, TextAndSelectionByDispatchId)
{
    t.setProperty(15, Variant("eins\r\nzwei\rdrei"));
    EXPECT_EQ(t.property(15).stringValue(), "eins\nzwei\ndrei");
    t.setProperty(31, Variant(std::int32_t(5)));
    t.setProperty(30, Variant(std::int32_t(-1)));
    EXPECT_EQ(t.property(32).stringValue(), "zwei\ndrei");
    t.setProperty(32, Variant("2"));
    EXPECT_EQ(t.text(), "eins\n2");
    EXPECT_EQ(t.selStart(), 6);
    EXPECT_EQ(t.selLength(), 0);
    t.setProperty(31, Variant(std::int32_t(100))); // clamped
    EXPECT_EQ(t.selStart(), 6);
    EXPECT_EQ(errorOf([&] { t.setProperty(39, Variant(std::int16_t(401))); }), 380);
    EXPECT_EQ(errorOf([&] { t.setProperty(16, Variant(std::int16_t(4))); }), 380);
}

TEST_F(TextControlTest, TypingIsOneUndoStepAndUndoWithNothingDoesNothing)
{
    t.invoke(87, {}); // nothing to undo
    EXPECT_EQ(t.text(), "");
    EXPECT_EQ(t.property(68).numberValue(), 0);
    ui.type(t, "Hallo");
    ui.press(t, forms::vbKeyReturn);
    ui.type(t, "Welt");
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    EXPECT_NE(t.property(68).numberValue(), 0);
    t.invoke(87, {});
    EXPECT_EQ(t.text(), "");
    EXPECT_NE(t.property(69).numberValue(), 0);
    t.invoke(88, {});
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    ui.press(t, forms::vbKeyBack);
    ui.press(t, forms::vbKeyHome);
    ui.press(t, forms::vbKeyDelete);
    EXPECT_EQ(t.text(), "Hallo\nel");
    t.undo();
    t.undo();
    EXPECT_EQ(t.text(), "Hallo\nWelt");
    EXPECT_GT(changes, 0);
}

TEST_F(TextControlTest, InsertTogglesOverwriteWhichKeepsParagraphEnds)
{
    t.setText("abc\nd");
    ui.press(t, forms::vbKeyInsert);
    EXPECT_FALSE(t.insertMode());
    ui.type(t, "XYZW");
    EXPECT_EQ(t.text(), "XYZW\nd"); // the fourth character goes in before the paragraph end
    ui.press(t, forms::vbKeyInsert, forms::vbShiftMask); // Shift+Insert pastes, no toggle
    EXPECT_FALSE(t.insertMode());
    ui.press(t, forms::vbKeyInsert);
    EXPECT_TRUE(t.insertMode());
}

TEST_F(TextControlTest, FormatsApplyToTheSelectionOrToTheWholeText)
{
    t.setText("one two");
    t.setFormatSelection(true);
    t.setSelStart(4);
    t.setSelLength(3);
    t.setProperty(6, Variant(true));
    t.setProperty(-513, Variant(std::int32_t(0x0000FF)));
    t.setProperty(123, Variant(std::int16_t(2)));
    EXPECT_TRUE(t.document().charFormatAt(5).bold);
    EXPECT_FALSE(t.document().charFormatAt(2).bold);
    EXPECT_EQ(t.property(-513).numberValue(), 0x0000FF);
    EXPECT_EQ(t.document().charFormatAt(5).underline, Underline::Double);
    // Without format-selection, the whole text takes a font.
    t.setFormatSelection(false);
    t.setProperty(8, Variant("Courier New"));
    t.setProperty(9, Variant(14.0f));
    EXPECT_EQ(t.document().charFormatAt(1).font, "Courier New");
    EXPECT_EQ(t.document().charFormatAt(6).halfPoints, 28);
    EXPECT_TRUE(t.document().charFormatAt(6).bold); // other attributes stay
    // Typing in an empty control takes the format set before.
    t.setText("");
    t.setProperty(9, Variant(20.0f));
    ui.type(t, "x");
    EXPECT_EQ(t.document().charFormatAt(1).halfPoints, 40);
}

TEST_F(TextControlTest, ParagraphValuesTabsAndIndents)
{
    t.setText("a\nb\nc");
    t.setSelStart(2);
    t.setSelLength(2); // "b\n": paragraphs 2 and 3
    t.setProperty(75, Variant(std::int32_t(567)));
    t.setProperty(44, Variant(std::int16_t(3)));
    t.setProperty(46, Variant(std::int32_t(1701)));
    for (int id : {17, 18, 19, 53, 77, 78, 79})
        t.setProperty(id, Variant(std::int32_t(id == 17 ? 15 : 20 + id)));
    EXPECT_EQ(t.document().paragraph(0).format.leftIndent, 0);
    EXPECT_EQ(t.document().paragraph(1).format.leftIndent, 567);
    EXPECT_EQ(t.document().paragraph(2).format.tabs[2].pos, 1701);
    EXPECT_EQ(t.property(46).numberValue(), 1701);
    EXPECT_EQ(t.property(18).numberValue(), 38);
    EXPECT_EQ(t.property(79).numberValue(), 99);
    EXPECT_EQ(errorOf([&] { t.setProperty(44, Variant(std::int16_t(15))); }), 380);
    t.undo(); // the last paragraph value
    EXPECT_EQ(t.property(79).numberValue(), 0);
}

TEST_F(TextControlTest, ListAttributeSetsApplyThroughTheirSelector)
{
    t.setText("item");
    EXPECT_EQ(t.property(155).numberValue(), 1);
    t.setProperty(155, Variant(std::int32_t(1)));
    t.setProperty(153, Variant(true), 4);
    t.setProperty(153, Variant(std::int16_t(300)), 1);
    t.setProperty(155, Variant(std::int32_t(2)));
    EXPECT_EQ(t.property(155).numberValue(), 2);
    EXPECT_EQ(t.document().paragraph(0).format.list.indent, 300);
    t.setProperty(155, Variant(std::int32_t(1)));
    t.setProperty(154, Variant(true), 4);
    t.setProperty(154, Variant(std::int16_t(7)), 2);
    t.setProperty(155, Variant(std::int32_t(4)));
    EXPECT_EQ(t.property(155).numberValue(), 4);
    EXPECT_EQ(t.property(154, 2).numberValue(), 7);
}

TEST_F(TextControlTest, ClipboardCarriesPlainTextAndRtf)
{
    t.setText("plain bold");
    t.setFormatSelection(true);
    t.setSelStart(6);
    t.setSelLength(4);
    t.setFontBold(true);
    t.invoke(90, {Variant(std::int16_t(2))});
    EXPECT_EQ(forms::Clipboard().GetText(forms::vbCFText), "bold");
    EXPECT_TRUE(isRtf(forms::Clipboard().GetText(forms::vbCFRTF)));
    t.setSelStart(0);
    t.invoke(90, {Variant(std::int16_t(3))});
    EXPECT_EQ(t.text(), "boldplain bold");
    EXPECT_TRUE(t.document().charFormatAt(1).bold);
    forms::Clipboard().Clear();
    forms::Clipboard().SetText("x\r\ny");
    t.invoke(90, {Variant(std::int16_t(3))});
    EXPECT_EQ(t.text(), "boldx\nyplain bold");
    t.selectAll();
    t.invoke(90, {Variant(std::int16_t(1))});
    EXPECT_EQ(t.text(), "");
}

TEST_F(TextControlTest, RtfLoadAndSaveAndTheUnreadableError)
{
    t.invoke(127, {Variant("{\\rtf1 {\\b fett}\\par zwei}"), Variant(std::int32_t(5)), Variant(false)});
    EXPECT_EQ(t.text(), "fett\nzwei");
    t.setSelStart(5);
    t.invoke(127, {Variant("{\\rtf1 {\\i neu }}"), Variant(std::int32_t(5)), Variant(true)});
    EXPECT_EQ(t.text(), "fett\nneu zwei");
    try {
        t.invoke(127, {Variant("{\\rtf1 \\'zz}"), Variant(std::int32_t(5)), Variant(false)});
        FAIL();
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), errRtfUnreadable);
        EXPECT_NE(std::string(e.what()).find("7"), std::string::npos) << e.what();
    }
    EXPECT_EQ(t.text(), "fett\nneu zwei"); // unchanged
    const std::string rtf = t.invoke(128, {Variant(std::int32_t(5)), Variant(false)}).stringValue();
    Document back;
    RtfError err;
    ASSERT_TRUE(readRtf(rtf, back, err));
    EXPECT_TRUE(sameContent(back, t.document()));
    EXPECT_EQ(t.invoke(128, {Variant(std::int32_t(1)), Variant(false)}).stringValue(), "fett\nneu zwei");
}

TEST_F(TextControlTest, LineMessagesGiveLineStartsOnTheLandscapePage)
{
    PageSetup p = t.page();
    p.width = 16837;
    p.height = 11906;
    t.setPage(p);
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += "Wort" + std::to_string(i) + " ";
    t.setText(longLine + "\nzweiter Absatz");
    const auto k = static_cast<std::size_t>(forms::SendMessage(t.hWnd(), msgLineStart, 1, 0));
    ASSERT_GT(k, 0u);
    ASSERT_LT(k, longLine.size());
    EXPECT_EQ(longLine[k - 1], ' ');
    const auto lines = forms::SendMessage(t.hWnd(), msgLineCount, 0, 0);
    EXPECT_GE(lines, 3);
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgLineStart, static_cast<forms::WPARAM>(lines), 0),
              static_cast<forms::LRESULT>(t.text().size()));
    t.setText("eine Zeile");
    EXPECT_EQ(forms::SendMessage(t.hWnd(), msgLineStart, 1, 0), 10);
}

TEST_F(TextControlTest, CompanionsFollowTheCaretAndChangeTheText)
{
    t.setStatusBar(&host.Stat);
    t.setRuler(&host.Rul);
    t.setButtonBar(&host.Bar);
    host.Stat.setProperty(7, Variant("Zeile"));
    t.setText("ab\ncd");
    t.setSelStart(4);
    EXPECT_EQ(host.Stat.fields()[1], "Zeile 2");
    EXPECT_EQ(host.Stat.fields()[2], "Spalte 2");
    std::vector<int> steps;
    host.Stat.ZoomStep = [&](std::int16_t n) { steps.push_back(n); };
    const int w = host.Stat.clientWidth(), h = host.Stat.clientHeight();
    ui.mouseUp(host.Stat, forms::vbLeftButton, w - h / 2, h / 2);
    ui.mouseUp(host.Stat, forms::vbLeftButton, w - h - h / 2, h / 2);
    EXPECT_EQ(steps, (std::vector<int>{1, 2}));
    // The button bar's bold works on the selection and tells FontChanged.
    int fontNotes = 0;
    t.FontChanged = [&] { ++fontNotes; };
    t.setSelStart(0);
    t.setSelLength(2);
    host.Bar.press(0);
    EXPECT_TRUE(t.document().charFormatAt(1).bold);
    EXPECT_EQ(fontNotes, 1);
    // A press on the ruler's scale sets a tab stop there.
    const int x = t.pixelAtTwips(1417);
    ui.mouseDown(host.Rul, forms::vbLeftButton, x, host.Rul.clientHeight() / 2);
    ui.mouseUp(host.Rul, forms::vbLeftButton, x, host.Rul.clientHeight() / 2);
    EXPECT_NEAR(t.document().paragraph(0).format.tabs[0].pos, 1417, 80);
}

TEST_F(TextControlTest, ZoomChangesThePictureNotTheLayout)
{
    t.setText("abc");
    t.setSelStart(3);
    const forms::PixelRect r100 = t.caretRect();
    t.setProperty(39, Variant(std::int16_t(200)));
    const forms::PixelRect r200 = t.caretRect();
    EXPECT_NEAR(r200.bottom - r200.top, 2 * (r100.bottom - r100.top), 2);
    EXPECT_EQ(t.property(70).numberValue(), 1);
}

class TextControlPrint : public TextControlTest {
protected:
    base::test::TempFolder temp{"wordproc"};
};

TEST_F(TextControlPrint, AThreePageTextPrintsThreePagesInOrder)
{
    const std::string pdf = temp.path() + "/text.pdf";
    forms::Printer().setPrinter(*print::findPrinter(print::pdfPrinterName));
    forms::Printer().setOutputFile(pdf);
    forms::SendMessage(t.hWnd(), msgSetPrinter, 0,
                       reinterpret_cast<forms::LPARAM>((std::string(print::pdfPrinterName) + ",PDF,FILE:").c_str()));
    EXPECT_EQ(t.printerName(), print::pdfPrinterName);
    std::string text;
    int n = 0;
    while (t.pageCount() < 3) {
        text += "Zeile" + std::to_string(++n) + "\n";
        t.setText(text + "Ende");
    }
    ASSERT_EQ(t.pageCount(), 3);
    t.invoke(149, {Variant("Test"), Variant(std::int32_t(1)), Variant(t.pageCount()), Variant(std::int32_t(1))});
    EXPECT_EQ(print::testing::pdfPages(pdf), 3);
    std::istringstream words(print::testing::pdfText(pdf));
    std::vector<std::string> got;
    for (std::string w; words >> w;)
        got.push_back(w);
    ASSERT_EQ(got.size(), static_cast<std::size_t>(n + 1));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], "Zeile" + std::to_string(i + 1));
    EXPECT_EQ(got.back(), "Ende");
}

TEST_F(TextControlTest, UndoOfTypingOverAPictureGivesItBackOnce)
{
    t.load("{\\rtf1 a{\\pict\\wmetafile8 0102}b}", fmtRtf, false);
    t.selectAll();
    ui.type(t, "x");
    EXPECT_EQ(t.text(), "x");
    EXPECT_TRUE(t.document().paragraph(0).raw.empty());
    t.undo();
    EXPECT_EQ(t.text(), "ab");
    ASSERT_EQ(t.document().paragraph(0).raw.size(), 1u);
    EXPECT_NE(t.save(fmtRtf, false).find("{\\pict\\wmetafile8 0102}"), std::string::npos);
    t.redo();
    EXPECT_EQ(t.text(), "x");
    EXPECT_TRUE(t.document().paragraph(0).raw.empty());
}

TEST_F(TextControlTest, TheViewScrollsToKeepTheCaretInSight)
{
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Zeile " + std::to_string(i) + "\n";
    t.setText(text);
    ui.press(t, forms::vbKeyEnd, forms::vbCtrlMask);
    EXPECT_EQ(t.selStart(), static_cast<std::int32_t>(text.size()));
    forms::PixelRect r = t.caretRect();
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, t.clientHeight());
    ui.press(t, forms::vbKeyHome, forms::vbCtrlMask);
    r = t.caretRect();
    EXPECT_EQ(t.selStart(), 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.bottom, t.clientHeight());
    // Shift extends the selection with the arrow keys.
    ui.press(t, forms::vbKeyDown, forms::vbShiftMask);
    EXPECT_EQ(t.selText(), "Zeile 0\n");
}

TEST_F(TextControlTest, DraggingTheRulersLeftMarkerMovesTheIndent)
{
    t.setRuler(&host.Rul);
    t.setText("abc");
    const int y = host.Rul.clientHeight() - 2; // the lower marker
    const int from = t.pixelAtTwips(0), to = t.pixelAtTwips(567);
    ui.mouseDown(host.Rul, forms::vbLeftButton, from, y);
    ui.mouseUp(host.Rul, forms::vbLeftButton, to, y);
    EXPECT_NEAR(t.indentLeft(), 567, 5);
    EXPECT_NEAR(t.indentLeft() + t.paragraphValue(77), 0, 5); // the first line stays
}

// A control that loads text after text on a measuring device lays each out
// as a control that loaded only that text: nothing of the earlier text's
// layout stays, while the measured advances are kept.
TEST_F(TextControlTest, EachLoadedTextIsLaidOutAsInAFreshControl)
{
    auto lines = [](TextControl& c) {
        std::vector<std::tuple<std::uint32_t, std::uint32_t, std::size_t, int, int, int>> out;
        for (const LineInfo& l : c.layout().lines())
            out.emplace_back(l.para, l.length, l.position, l.page, l.top, l.width);
        return out;
    };
    auto prepare = [](TextControl& c) {
        c.setPrinter("");
        PageSetup p = c.page();
        p.width = 6000;
        c.setPage(p);
    };
    const std::string texts[] = {
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs28 Vor Beginn der Arbeiten ist der \\b Seitenschutz\\b0  "
        "an allen Deckenr\\'e4ndern anzubringen.\\par Zweiter Absatz\\par Dritter\\par}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Kurz\\par}",
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Courier New;}}\\f0\\fs24 Gel\\'e4nder und Fangnetze pr\\'fcfen, "
        "t\\'e4glich und nach jedem Sturm.\\par}",
    };
    prepare(t);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        t.load(text, fmtRtf, false);
        Host other;
        forms::Load(other);
        prepare(other.Txt);
        other.Txt.load(text, fmtRtf, false);
        EXPECT_EQ(lines(t), lines(other.Txt));
        EXPECT_GE(lines(t).size(), 1u);
        forms::Unload(other);
    }
}

TEST_F(TextControlTest, TypedAnsiCharactersAreStoredAsTheCharactersTheyAre)
{
    // Typing hands the control the character's byte in the ANSI code page
    // (Windows-1252 here); the text and the RTF carry the character itself.
    struct Case {
        const char* typed;
        const char* rtf; // the character's part of the RTF body
    } cases[] = {
        {"\u20ac", "\\u8364\\'80"},   // euro sign: byte 0x80
        {"\u201e", "\\u8222\\'84"},   // low double quote: 0x84
        {"\u0160", "\\u352\\'8a"},    // S caron: 0x8a
        {"\u0178", "\\u376\\'9f"},    // Y diaeresis: 0x9f, the last byte of the range
        {"\u00e4", "\\u228\\'e4"},    // a umlaut: the same value in both
        {"~", "~"},                   // 7-bit stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        t.setText("");
        ui.type(t, c.typed);
        EXPECT_EQ(t.text(), c.typed);
        const std::string rtf = t.save(fmtRtf, false);
        EXPECT_NE(rtf.find(c.rtf), std::string::npos) << rtf;
        EXPECT_EQ(rtf.find("\\u128?"), std::string::npos) << rtf;
        Document back;
        RtfError e;
        ASSERT_TRUE(readRtf(rtf, back, e)) << e.reason;
        EXPECT_EQ(back.plainText(), c.typed);
    }
}

TEST_F(TextControlPrint, ASaveThatDiesHalfWayLeavesTheOldFileWhole)
{
    // The child process may write at most `limit` bytes into any file; the
    // write past it ends the process (SIGXFSZ) in the middle of the save.
    const std::string target = temp / "Brief.rtf";
    t.setText("Der alte Brief, drei Zeilen lang.\nZweite Zeile.\nDritte Zeile.");
    t.Save(target, fmtRtf);
    const std::string before = base::test::readFile(target);
    t.setText(std::string(4000, 'n') + "\nDer neue, viel l\u00e4ngere Brief.");
    const std::string after = t.save(fmtRtf, false);
    ASSERT_GT(after.size(), before.size());
    const std::size_t limits[] = {0, 1, 64, before.size(), after.size() / 2, after.size() - 1};
    for (std::size_t limit : limits) {
        SCOPED_TRACE(limit);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            try {
                t.Save(target, fmtRtf);
            } catch (...) {
                ::_exit(3);
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save was to fail";
        EXPECT_EQ(base::test::readFile(target), before);
        Document back;
        RtfError e;
        RtfWarning w;
        ASSERT_TRUE(readRtf(base::test::readFile(target), back, e, w));
        EXPECT_FALSE(w.cutOff);
        EXPECT_EQ(back.plainText(), "Der alte Brief, drei Zeilen lang.\nZweite Zeile.\nDritte Zeile.");
    }
    // Without a limit the new text replaces the old one.
    t.Save(target, fmtRtf);
    EXPECT_EQ(base::test::readFile(target), after);
}

TEST_F(TextControlPrint, AFileCutBeforeItsGroupsCloseLoadsWithAWarning)
{
    t.setText("Erste Zeile.\nZweite Zeile.");
    const std::string whole = t.save(fmtRtf, false);
    ASSERT_EQ(whole.back(), '}');
    struct Case {
        std::string bytes;
        bool warned;
    } cases[] = {
        {whole, false},
        {whole + "\r\n", false},                        // line end after the last brace
        {whole.substr(0, whole.size() - 1), true},      // only the last brace is missing
        {whole.substr(0, whole.size() * 2 / 3), true},  // cut in the text
        {whole.substr(0, whole.find("\\fonttbl") + 3), true}, // cut in the font table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const std::string file = temp / "Teil.rtf";
        base::test::writeFile(file, c.bytes);
        t.Load(file, fmtRtf);
        if (c.warned) {
            EXPECT_NE(t.loadWarning().find(file + ": "), std::string::npos) << t.loadWarning();
            EXPECT_NE(t.loadWarning().find("Byte " + std::to_string(c.bytes.size())), std::string::npos)
                << t.loadWarning();
        } else {
            EXPECT_EQ(t.loadWarning(), "");
            EXPECT_EQ(t.text(), "Erste Zeile.\nZweite Zeile.");
        }
    }
    // A whole text loaded afterwards clears the warning.
    t.load(whole, fmtRtf, false);
    EXPECT_EQ(t.loadWarning(), "");
}
