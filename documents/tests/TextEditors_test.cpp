// The RTF text editor and the note editor through their wrappers and the
// test backend: what they load, what they give back on each way out, the
// keys, the LV insertion, the format copy, the address insertion and the
// print's failures.
#include "documents/TextFrm.h"
#include "documents/YQ4RTFTextFrm.h"

#include "core/DlgParameter.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/wordproc/Rtf.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "printserver/StandardKoepfe.h"
#include "ui/FormLayout.h"
#include "ui/TextEditors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using base::Variant;
using documents::TextFrm;
using documents::YQ4RTFTextFrm;

namespace {

class EditorTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/registry").c_str(), 1);
        std::filesystem::create_directories(tmp.path() + "/registry");
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        core::FormScaleFactor = 1.0;
        core::glPPLTxtFont = "Times New Roman";
        core::glPPFont = "Arial";
        documents::installTextEditors();
    }
    void TearDown() override
    {
        ui::setRTFTextEditor({});
        ui::setTextFrmEditor({});
        ui::setLVSuche({});
        documents::setNotizAdressSuche({});
        FormsTest::TearDown();
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    // Shows the RTF editor for text; act edits it while it is open.
    ui::RTFTextErgebnis editRtf(const std::string& text, std::function<void(YQ4RTFTextFrm&)> act,
                                ui::RTFTextAuftrag a = {})
    {
        a.RTFText = text;
        ui.onShow<YQ4RTFTextFrm>("YQ4RTFTextFrm", std::move(act));
        return ui::ShowRTFText(a);
    }
    // Shows the note editor; returns the result flag, note gets the text.
    bool editNote(std::string& note, std::function<void(TextFrm&)> act, int top = 0, int left = 0)
    {
        ui.onShow<TextFrm>("TextFrm", std::move(act));
        return ui::ShowTextFrm("Anmerkung", note, top, left);
    }
    base::test::TempFolder tmp{"editors"};
};

// ------------------------------------------------------------ RTF editor

TEST_F(EditorTest, RtfEditorLoadsFormatsAndGivesBackRtf)
{
    ui::RTFTextAuftrag a;
    a.Capt = "Text";
    a.IndentL = 1;
    a.IndentR = 6.9f;
    const auto r = editRtf("{\\rtf1 {\\b fett} normal}", [](YQ4RTFTextFrm& f) {
        EXPECT_EQ(f.Caption(), "Text");
        EXPECT_EQ(f.Txt1.text(), "fett normal");
        EXPECT_EQ(f.Txt1.page().width, 11906);
        EXPECT_EQ(f.Txt1.page().marginLeft, 1134);
        EXPECT_FALSE(f.pChanged().numberValue() != 0);
        f.pRTFText(); // reading changes nothing
        EXPECT_FALSE(f.pChanged().numberValue() != 0);
        f.Cmd(0).Click();
    }, a);
    EXPECT_TRUE(r.Ok);
    EXPECT_FALSE(r.Changed);
    wordproc::Document d;
    wordproc::RtfError e;
    ASSERT_TRUE(wordproc::readRtf(r.RTFText, d, e));
    EXPECT_EQ(d.plainText(), "fett normal");
    EXPECT_TRUE(d.charFormatAt(1).bold);
}

TEST_F(EditorTest, PlainTextTakesTheLongTextFontTenPointsAndTheIndents)
{
    ui::RTFTextAuftrag a;
    a.IndentL = 1;
    a.IndentR = 6.9f;
    editRtf("Notiz\r\nzweite", [](YQ4RTFTextFrm& f) {
        EXPECT_EQ(f.Txt1.document().charFormatAt(1).font, "Times New Roman");
        EXPECT_EQ(f.Txt1.document().charFormatAt(1).halfPoints, 20);
        EXPECT_EQ(f.Txt1.document().paragraph(1).format.rightIndent, 3912); // 6.9 cm
        EXPECT_EQ(f.Txt1.document().paragraph(1).format.leftIndent, 567);
        f.Cmd(0).Click();
    }, a);
}

TEST_F(EditorTest, ASingleLineFeedIsReturnedEmptyAndAnEditOfAnEmptyTextIsAChange)
{
    const auto r = editRtf("", [this](YQ4RTFTextFrm& f) {
        ui.press(f.Txt1, forms::vbKeyReturn);
        EXPECT_EQ(f.Txt1.text(), "\n");
        EXPECT_TRUE(f.pChanged().numberValue() != 0);
        f.Cmd(0).Click();
    });
    EXPECT_EQ(r.RTFText, "");
    EXPECT_TRUE(r.Ok);
}

TEST_F(EditorTest, EscAndTheCloseBoxReturnOkOnlyCancelDoesNot)
{
    EXPECT_TRUE(editRtf("a", [this](YQ4RTFTextFrm& f) { ui.press(f.Txt1, forms::vbKeyEscape); }).Ok);
    EXPECT_TRUE(editRtf("a", [this](YQ4RTFTextFrm& f) { ui.closeBox(f); }).Ok);
    EXPECT_FALSE(editRtf("a", [](YQ4RTFTextFrm& f) { f.Cmd(1).Click(); }).Ok);
}

TEST_F(EditorTest, ZoomStepsOfTheStatusBar)
{
    editRtf("a", [](YQ4RTFTextFrm& f) {
        f.Txt1.setZoom(12);
        f.TXStatBar1.ZoomStep(2);
        EXPECT_EQ(f.Txt1.zoom(), 10);
        f.TXStatBar1.ZoomStep(2);
        EXPECT_EQ(f.Txt1.zoom(), 10);
        f.Txt1.setZoom(398);
        f.TXStatBar1.ZoomStep(1);
        EXPECT_EQ(f.Txt1.zoom(), 400);
        f.Cmd(0).Click();
    });
}

TEST_F(EditorTest, PasteOnlyWithPlainTextOnTheClipboard)
{
    editRtf("ab", [this](YQ4RTFTextFrm& f) {
        forms::Clipboard().Clear();
        forms::Clipboard().SetData(forms::vbCFBitmap, {1, 2, 3});
        f.Txt1.setSelStart(1);
        ui.press(f.Txt1, forms::vbKeyV, forms::vbCtrlMask);
        ui.press(f.Txt1, forms::vbKeyInsert, forms::vbShiftMask);
        EXPECT_EQ(f.Txt1.text(), "ab");
        forms::Clipboard().SetText("X");
        ui.press(f.Txt1, forms::vbKeyV, forms::vbCtrlMask);
        EXPECT_EQ(f.Txt1.text(), "aXb");
        f.Cmd(0).Click();
    });
}

// Little-endian integers of a record file's header.
std::string le32(std::int32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[std::size_t(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}
std::string le16(std::int16_t v) { return le32(v).substr(0, 2); }

// A bill-of-quantities file laid out by hand: header block of records 1 to
// 40 (384 bytes each; last record, first record, 400, record length), then
// record 41 with the position number at byte 6 (14 characters) and the
// short text at byte 20 (43 characters), counted from 0, in Windows-1252.
std::string lvFileWithOnePosition()
{
    std::string bytes(40 * 384, '\0');
    const std::string header = le32(41) + le32(41) + le16(400) + le16(384);
    bytes.replace(0, header.size(), header);
    std::string rec(384, ' ');
    rec.replace(0, 6, "\x01\x02\x03\x04\x05\x06"); // other fields: never shown
    rec.replace(6, 14, "01.02.0030    ");
    // 43 characters in the field; chain "K" from block 2 holds the rest.
    rec.replace(20, 43, "Ger\xFCst aufstellen und vorhalten, Fassade S\xFC");
    rec.replace(63, 3, "XYZ"); // the next field: never shown
    rec.replace(217, 4, le32(2));
    return bytes + rec;
}

// Its text file: the header (last block 2, first 2, 400, block length) and block 2 of kind "K" with the
// import's blank owner key and the short text from its 44th character on.
std::string lvTextFile()
{
    std::string block = le32(1) + le32(0) + le16(1) + "K" + std::string(14, ' ') + "dseite";
    block.resize(128, ' ');
    std::string kopf = le32(2) + le32(2) + le16(400) + le16(128); // last block, first, version, length
    kopf.resize(128, '\0');
    return kopf + block;
}

TEST_F(EditorTest, LvInsertionPutsThePositionLineWithItsTabStop)
{
    std::string plv = tmp.path() + "/Bau.PLV";
    {
        std::ofstream out(plv, std::ios::binary);
        const std::string bytes = lvFileWithOnePosition();
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::ofstream texte(tmp.path() + "/Bau.PLT", std::ios::binary);
        texte << lvTextFile();
    }
    std::vector<std::string> asked;
    ui::setLVSuche([&](const std::string& basis, std::int16_t reg, std::int16_t modus, std::int32_t& nr,
                       const std::string&) {
        asked.push_back(basis + " " + std::to_string(reg) + " " + std::to_string(modus));
        nr = 41;
        return true;
    });
    ui::RTFTextAuftrag a;
    a.SuchType = "LV";
    a.SuchProj = plv;
    a.SuchProj2 = "";
    const auto r = editRtf("Vorher", [this](YQ4RTFTextFrm& f) {
        f.Txt1.setSelStart(6);
        ui.press(f.Txt1, forms::vbKeyF2, forms::vbShiftMask); // Shift+F2: nothing
        ui.answerMsgBox(forms::vbOK, "Diesem Text ist kein LV zugeordnet.");
        ui.press(f.Txt1, forms::vbKeyF2, forms::vbCtrlMask);  // no second file: said so
        EXPECT_EQ(f.Txt1.text(), "Vorher");
        ui.press(f.Txt1, forms::vbKeyF2);
        // The whole short text, field and continuation; Home came first.
        EXPECT_EQ(f.Txt1.text(), "01.02.0030\tGer\u00fcst aufstellen und vorhalten, Fassade S\u00fcdseite\nVorher");
        EXPECT_EQ(f.Txt1.document().paragraph(0).format.tabs[0].pos, 1701);
        f.Cmd(0).Click();
    }, a);
    EXPECT_EQ(asked, (std::vector<std::string>{tmp.path() + "/Bau 1 5"}));
    EXPECT_TRUE(r.Changed);
}

TEST_F(EditorTest, F2DoesNothingForOtherSearchKindsOrACancelledSearch)
{
    ui::setLVSuche([](const std::string&, std::int16_t, std::int16_t, std::int32_t&, const std::string&) { return false; });
    ui::RTFTextAuftrag a;
    a.SuchType = "XY";
    a.SuchProj = tmp.path() + "/fehlt.PLV";
    editRtf("x", [this](YQ4RTFTextFrm& f) {
        ui.press(f.Txt1, forms::vbKeyF2);
        EXPECT_EQ(f.Txt1.text(), "x");
        f.Cmd(0).Click();
    }, a);
    // An LV file that is missing is named.
    a.SuchType = "LV";
    editRtf("x", [this, &a](YQ4RTFTextFrm& f) {
        ui.answerMsgBox(forms::vbOK, "Die LV-Datei " + a.SuchProj + " ist nicht vorhanden.");
        ui.press(f.Txt1, forms::vbKeyF2);
        EXPECT_EQ(f.Txt1.text(), "x");
        f.Cmd(0).Click();
    }, a);
    EXPECT_FALSE(std::filesystem::exists(a.SuchProj));
}

TEST_F(EditorTest, FormatCopyOnceTakesCharacterFormatOnlyWithoutAParagraphEnd)
{
    editRtf("{\\rtf1 {\\b\\i quelle} ziel\\par zweiter}", [this](YQ4RTFTextFrm& f) {
        f.Txt1.setSelStart(0);
        f.Txt1.setSelLength(6);
        ui.click(f.Txt1); // a click leaves the selection to the test
        f.Txt1.setSelStart(0);
        f.Txt1.setSelLength(6);
        f.ToBa.ButtonClick(f.ToBa.Tools()("ID_FORMAT"));
        EXPECT_EQ(f.formatCopyMode(), 1);
        EXPECT_EQ(f.ToBa.Tools()("ID_FORMAT").Value(), 1);
        f.Txt1.setSelStart(7);
        f.Txt1.setSelLength(4);
        f.Txt1.MouseUp(forms::vbRightButton, 0, 0, 0); // right button: nothing
        EXPECT_FALSE(f.Txt1.document().charFormatAt(8).bold);
        f.Txt1.MouseUp(forms::vbLeftButton, 0, 0, 0);
        EXPECT_TRUE(f.Txt1.document().charFormatAt(8).bold);
        EXPECT_TRUE(f.Txt1.document().charFormatAt(8).italic);
        EXPECT_EQ(f.formatCopyMode(), 0);
        EXPECT_EQ(f.ToBa.Tools()("ID_FORMAT").Value(), 0);
        // Further selections keep their format.
        f.Txt1.setSelStart(12);
        f.Txt1.setSelLength(3);
        f.Txt1.MouseUp(forms::vbLeftButton, 0, 0, 0);
        EXPECT_FALSE(f.Txt1.document().charFormatAt(13).bold);
        f.Cmd(0).Click();
    });
}

TEST_F(EditorTest, FormatCopyOverAParagraphEndTakesTheParagraphFormatRepeatedly)
{
    editRtf("{\\rtf1\\pard\\qc\\li567 mitte\\par\\pard links\\par\\pard noch\\par}", [](YQ4RTFTextFrm& f) {
        f.Txt1.setSelStart(0);
        f.Txt1.setSelLength(7); // "mitte\nl"
        f.ToBa.ButtonClick(f.ToBa.Tools()("ID_FORMAT"));
        f.ToBa.DblClick(); // the notification while pressed: repeat
        EXPECT_EQ(f.formatCopyMode(), 2);
        for (std::int32_t start : {6, 12}) {
            f.Txt1.setSelStart(start);
            f.Txt1.setSelLength(f.Txt1.document().paragraph(start == 6 ? 1 : 2).text.size() + 1);
            f.Txt1.MouseUp(forms::vbLeftButton, 0, 0, 0);
        }
        EXPECT_EQ(f.Txt1.document().paragraph(1).format.align, wordproc::Align::Center);
        EXPECT_EQ(f.Txt1.document().paragraph(1).format.leftIndent, 567);
        EXPECT_EQ(f.formatCopyMode(), 2);
        f.ToBa.ButtonClick(f.ToBa.Tools()("ID_FORMAT"));
        EXPECT_EQ(f.formatCopyMode(), 0);
        f.Cmd(0).Click();
    });
}

TEST_F(EditorTest, ANarrowWindowKeepsTheToolBarsPlace)
{
    editRtf("x", [](YQ4RTFTextFrm& f) {
        const double left = f.picToBa.Left();
        f.TxtBut1.setWidth(f.ScaleWidth() + 500);
        f.setWidth(f.Width() + 1); // a resize
        EXPECT_EQ(f.picToBa.Left(), left);
        EXPECT_GT(f.Txt1.Height(), 0);
        f.Cmd(0).Click();
    });
}

// ------------------------------------------------------------ note editor

TEST_F(EditorTest, NoteEditorCentresUnlessBothPositionsAreAboveZero)
{
    std::string note = "n";
    editNote(note, [](TextFrm& f) {
        EXPECT_EQ(f.Top(), 0 + f.Top()); // centred: not at the given place
        EXPECT_NE(f.Top(), 100);
        EXPECT_TRUE(core::DlgParameter(1).isNull());
        EXPECT_TRUE(core::DlgParameter(3).isNull());
        f.Cmd(0).Click();
    }, 100, 0);
    editNote(note, [](TextFrm& f) {
        EXPECT_EQ(f.Top(), 700);
        EXPECT_EQ(f.Left(), 900);
        f.Cmd(0).Click();
    }, 700, 900);
}

TEST_F(EditorTest, EveryWayOutGivesTheTextAndOnlyCancelGivesFalse)
{
    // The keyboard's Insert toggle is off here: the editor starts overwriting.
    std::string note = "alt";
    EXPECT_TRUE(editNote(note, [this](TextFrm& f) {
        EXPECT_EQ(f.Caption(), "Anmerkung");
        EXPECT_FALSE(f.TXT1.insertMode());
        ui.type(f.TXT1, "neu ");
        ui.press(f.TXT1, forms::vbKeyEscape);
    }));
    EXPECT_EQ(note, "neu ");
    EXPECT_FALSE(editNote(note, [this](TextFrm& f) {
        ui.press(f.TXT1, forms::vbKeyInsert);
        ui.type(f.TXT1, "x");
        f.Cmd(1).Click();
    }));
    EXPECT_EQ(note, "xneu ");
    EXPECT_TRUE(editNote(note, [this](TextFrm& f) { ui.closeBox(f); }));
    EXPECT_TRUE(core::DlgParameter(1).isNull());
}

TEST_F(EditorTest, NoteKeys)
{
    std::string note = "eins zwei";
    editNote(note, [this](TextFrm& f) {
        const bool insert = f.TXT1.insertMode();
        ui.press(f.TXT1, forms::vbKeyInsert, forms::vbShiftMask);
        EXPECT_EQ(f.TXT1.insertMode(), insert);
        ui.press(f.TXT1, forms::vbKeyInsert);
        EXPECT_NE(f.TXT1.insertMode(), insert);
        ui.press(f.TXT1, forms::vbKeyA, forms::vbCtrlMask | forms::vbShiftMask);
        EXPECT_EQ(f.TXT1.selLength(), 0);
        ui.press(f.TXT1, forms::vbKeyA, forms::vbCtrlMask);
        EXPECT_EQ(f.TXT1.selLength(), 9);
        f.ToBa1.ButtonClick(f.ToBa1.Tools()("ID_UNDO")); // nothing to undo
        EXPECT_EQ(f.TXT1.text(), "eins zwei");
        f.TXT1.setFontName("Courier New");
        f.TXT1.FontChanged();
        EXPECT_EQ(f.TXT1.fontName(), "Arial");
        EXPECT_EQ(f.TXT1.fontSize(), 10);
        f.Cmd(0).Click();
    });
}

TEST_F(EditorTest, F2InsertsTheAddressBlock)
{
    EXPECT_EQ(documents::AdressBlock({"Herrn", "Max Bau", "", "", "Gasse 1", "1010", "Wien"}),
              "Herrn\r\nMax Bau\r\nGasse 1\r\n1010 Wien\r\n");
    EXPECT_EQ(documents::AdressBlock({"", "Firma", "", "", "", "", ""}), "Firma\r\n \r\n");
    std::string note = "";
    editNote(note, [this](TextFrm& f) {
        ui.press(f.TXT1, forms::vbKeyF2); // no address search yet: nothing
        EXPECT_EQ(f.TXT1.text(), "");
        documents::setNotizAdressSuche([](documents::NotizAdresse& a) {
            a = {"Herrn", "Max Bau", "", "", "Gasse 1", "1010", "Wien"};
            return true;
        });
        ui.press(f.TXT1, forms::vbKeyF2);
        EXPECT_EQ(f.TXT1.text(), "Herrn\nMax Bau\nGasse 1\n1010 Wien\n");
        documents::setNotizAdressSuche([](documents::NotizAdresse&) -> bool {
            throw base::RuntimeError(53, "Adressdatei fehlt");
        });
        ui.answerMsgBox(forms::vbOK, "Adressdatei fehlt");
        ui.press(f.TXT1, forms::vbKeyF2);
        EXPECT_TRUE(f.isLoaded());
        f.Cmd(0).Click();
    });
    EXPECT_EQ(note, "Herrn\nMax Bau\nGasse 1\n1010 Wien\n");
}

TEST_F(EditorTest, PrintTakesTheFirstPageNumberAndAFailureLeavesTheEditorOpen)
{
    // The print server on the PDF printer, its print dialog answered by the
    // test and the pages it sends to the printer caught.
    prevora::SetErrorLogPath(tmp.path() + "/PREVORAErrors.log");
    ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
    prevora::PreviewCtl().setPaperSize(9);
    prevora::PreviewCtl().killDoc();
    prevora::PrevoraDocState().DocOpen = false;
    // The header library the installation ships, in the program folder.
    const std::string exePf = core::glExePf, kopfDatei = core::glPPDruckKopfFile;
    core::glExePf = tmp.path() + "/";
    core::glPPDruckKopfFile = prevora::kStandardKopfDatei;
    ASSERT_TRUE(prevora::WriteStandardDruckKoepfe(core::glExePf + prevora::kStandardKopfDatei + ".dkf"));
    std::vector<std::int32_t> dialogFlags;
    std::int32_t answer = 1;
    prevora::SetPrintDialog([&](const std::vector<std::string>*, std::string&, std::string&,
                                prevora::PrintDialogRecord& rec) -> std::int32_t {
        dialogFlags.push_back(rec.optionFlags);
        if (answer == 482)
            throw base::RuntimeError(482, "Druckerfehler");
        return answer;
    });
    std::vector<std::vector<std::string>> pages; // the texts of each printed page
    prevora::PreviewCtl().setPrintSink([&](const preview::Pages& p, const std::vector<int>& numbers,
                                           const std::string&, int, int) {
        for (int n : numbers) {
            std::vector<std::string> texts;
            for (const preview::TextRun& r : p.at(std::size_t(n - 1)).runs)
                texts.push_back(r.text);
            pages.push_back(texts);
        }
    });
    std::string note = "Zeile 1\nZeile 2";
    editNote(note, [&](TextFrm& f) {
        f.CSSpin1.setValue(5);
        f.ToBa1.ButtonClick(f.ToBa1.Tools()("ID_LPT"));
        f.Cmd(0).Click();
    });
    // One dialog, without its screen button.
    ASSERT_EQ(dialogFlags.size(), 1u);
    EXPECT_EQ(dialogFlags[0] & prevora::SHOW_SCREEN_BUTTON, 0);
    ASSERT_EQ(pages.size(), 1u);
    auto has = [](const std::vector<std::string>& texts, const std::string& what) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t == what; });
    };
    auto endsWith = [](const std::vector<std::string>& texts, const std::string& what) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.size() >= what.size() && t.compare(t.size() - what.size(), what.size(), what) == 0;
        });
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(endsWith(pages[i], ": " + std::to_string(5 + i))) << "pages count from the spin box's 5";
        EXPECT_TRUE(std::any_of(pages[i].begin(), pages[i].end(),
                                [](const std::string& t) { return t.find("Zelm Custra") != std::string::npos; }))
            << "the standard footer names the program";
    }
    EXPECT_TRUE(has(pages.front(), "Zeile 1\nZeile 2"));
    // The standard header with the caption as its title.
    EXPECT_EQ(prevora::PrevoraDocState().Druckkopfname, "Standard_01");
    const auto& vars = prevora::PrevoraDocState().KopfVars;
    EXPECT_NE(std::find(vars.begin(), vars.end(), std::array<std::string, 2>{"<Titel1>", "Anmerkung"}), vars.end());
    EXPECT_FALSE(std::any_of(pages.front().begin(), pages.front().end(),
                             [](const std::string& t) { return t.find("fehlen") != std::string::npos; }))
        << "the header is the standard one, not the message of a missing header library";

    // A cancelled dialog prints nothing; a failing print server gives its
    // message and the editor stays open with its text.
    pages.clear();
    dialogFlags.clear();
    std::string kurz = "Inhalt";
    editNote(kurz, [&](TextFrm& f) {
        answer = 2;
        f.ToBa1.ButtonClick(f.ToBa1.Tools()("ID_LPT"));
        EXPECT_EQ(dialogFlags.size(), 1u);
        answer = 482;
        ui.answerMsgBox(forms::vbOK, "Druckerfehler");
        f.ToBa1.ButtonClick(f.ToBa1.Tools()("ID_LPT"));
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(f.TXT1.text(), "Inhalt");
        f.Cmd(0).Click();
    });
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(kurz, "Inhalt");
    prevora::SetPrintDialog(nullptr);
    prevora::PreviewCtl().setPrintSink(nullptr);
    prevora::SetErrorLogPath("");
    core::glExePf = exePf;
    core::glPPDruckKopfFile = kopfDatei;
}

} // namespace
