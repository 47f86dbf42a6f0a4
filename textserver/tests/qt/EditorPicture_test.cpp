// The editor window on the Qt backend (offscreen): shown with a document
// and saved as a picture into the build folder; a key typed through Qt
// reaches the text and marks the document changed.
#include "platform/base/Variant.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"
#include "platform/wordproc/ParagraphDialog.h"
#include "textserver/TXDocPropertiesFrm.h"
#include "textserver/TXFormatFrm.h"
#include "textserver/TXImagePropertiesFrm.h"
#include "textserver/TXInsertTabFrm.h"
#include "textserver/TextoraBas.h"
#include "textserver/TextoraCls.h"
#include "textserver/TextoraFrm.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using base::Variant;
using com::Value;
using namespace textserver;

// Sets a property the way an automation client does, by slot id through invoke, so the tests pass
// through the server's dispatch and not around it.
void let(TextoraCls& s, std::string_view name, Variant v)
{
    com::Args a{{Value(std::move(v)), false}};
    s.invoke(slotId(name, SlotKind::Let), com::InvokeKind::PropertyLet, a);
}

// Takes the widget's rectangle as a position inside the form's picture and clips it at the right
// and bottom edge, so that a control reaching past the picture is counted as far as it shows.
int darkPixels(const gfx::Image& img, const qtbackend::WidgetInfo& w)
{
    int dark = 0;
    for (int y = w.y; y < w.y + w.height && y < img.height(); ++y)
        for (int x = w.x; x < w.x + w.width && x < img.width(); ++x) dark += gfx::redOf(img.pixel(x, y)) < 100;
    return dark;
}

TEST(EditorQt, ShowsTheDocumentAndTakesTyping)
{
    base::test::TempFolder tmp{"textora-qt"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    // Declared after the folder and before the server, so that at the end of the test the local
    // server reference goes first, then the session, then the folder.
    qtbackend::Session session;
    auto server = TextoraCls::create();
    let(*server, "UseDocTemplate", Variant(false));
    com::Args show;
    server->invoke(slotId("Show", SlotKind::Method), com::InvokeKind::Method, show);
    TextoraFrm* f = LoadedEditor();
    ASSERT_NE(f, nullptr);
    qtbackend::processEvents();
    // The picture of the empty editor is the baseline: whatever is dark in the text area without a
    // text must not count as text later. It is needed for the comparison only and so stays in the
    // temporary folder.
    const std::string empty = tmp / "leer.png";
    ASSERT_TRUE(qtbackend::saveFormImage(*f, empty));
    // Measured once and used for both pictures, which holds as long as the window is neither moved
    // nor resized in between.
    const auto area = qtbackend::widgetInfo(f->TXTextControl);
    ASSERT_TRUE(area.visible);
    const int darkEmpty = darkPixels(gfx::Image::load(empty), area);

    let(*server, "Text", Variant("Sehr geehrte Damen und Herren,\n\nanbei der Sicherheits- und "
                                 "Gesundheitsschutzplan für die Baustelle.\n\nMit freundlichen Grüßen"));
    // The start is set before the length. The 30 characters are exactly the first line, "Sehr
    // geehrte Damen und Herren,", comma included, and FontBold then applies to this selection.
    let(*server, "SelStart", Variant(std::int32_t{0}));
    let(*server, "SelLength", Variant(std::int32_t{30}));
    let(*server, "FontBold", Variant(true));
    qtbackend::processEvents();
    const std::string path = std::string(CUSTRA_BINARY_DIR) + "/textora_editor.png";
    std::filesystem::remove(path);
    ASSERT_TRUE(qtbackend::saveFormImage(*f, path));
    const gfx::Image img = gfx::Image::load(path);
    ASSERT_FALSE(img.isNull());
    EXPECT_GT(darkPixels(img, area), darkEmpty + 200);

    // A key typed through Qt lands in the text and changes the document.
    Module().Modified = false;
    // Puts the insertion point before the first letter, so the typed X gives "XS". Had the
    // selected first line still been replaced by the key, the text would begin with X and a line
    // break.
    f->TXTextControl.setSelStart(0);
    qtbackend::sendKey(f->TXTextControl, 'X', "X");
    qtbackend::processEvents();
    EXPECT_EQ(f->TXTextControl.text().substr(0, 2), "XS");
    EXPECT_TRUE(Module().Modified);

    // The typed key has marked the document changed, so the message is turned off before the form
    // is unloaded. The module's state is shared by the tests of this program, hence the explicit
    // clearing up at the end.
    Module().ShowSaveChangesMsg = false;
    forms::Unload(*f);
    EXPECT_FALSE(Module().EditorInitialised);
    Module().ServerObject.reset();
    unsetenv("CUSTRA_REGISTRY_DIR");
}

TEST(EditorQt, DocumentPropertiesDialogAndAPageWithItsHeader)
{
    base::test::TempFolder tmp{"textora-qt-dialogs"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    qtbackend::Session session;
    auto server = TextoraCls::create();
    let(*server, "UseDocTemplate", Variant(false));
    com::Args show;
    server->invoke(slotId("Show", SlotKind::Method), com::InvokeKind::Method, show);
    TextoraFrm* f = LoadedEditor();
    ASSERT_NE(f, nullptr);
    // Title and author are set before the dialog is opened; the ink counted in its first text box
    // further down is this title.
    Module().CurrentDoc.DocTitle = "Wohnanlage Nord";
    Module().CurrentDoc.DocAuthor = "Huber";
    f->TXTextControl.setText("Sicherheits- und Gesundheitsschutzplan\nBaustelle Nord");

    {
        TXDocPropertiesFrm dlg;
        dlg.SetTextControl(f->TXTextControl);
        dlg.Show(forms::vbModeless);
        qtbackend::processEvents();
        const std::string path = std::string(CUSTRA_BINARY_DIR) + "/textora_docproperties.png";
        std::filesystem::remove(path);
        ASSERT_TRUE(qtbackend::saveFormImage(dlg, path));
        const gfx::Image img = gfx::Image::load(path);
        ASSERT_FALSE(img.isNull());
        EXPECT_GT(darkPixels(img, qtbackend::widgetInfo(dlg.TB[0])), 50); // the title shows
        forms::Unload(dlg);
    }

    // Page 1 with its header and footer, as the printer gets it.
    f->EnterHeadersAndFooters(true, HEADER);
    // While the header is entered, the selection belongs to it and not to the body, so the text
    // lands there. The next call goes straight on to the footer, and the one with false returns to
    // the body.
    f->TXTextControl.setSelText("Kopfzeile der Baustelle");
    f->EnterHeadersAndFooters(true, FOOTER);
    f->TXTextControl.setSelText("Fusszeile");
    f->EnterHeadersAndFooters(false, 0);
    gfx::Image page(827, 1169); // A4 at 100 dpi
    {
        auto canvas = gfx::createImageCanvas(page, 100);
        const int saved = canvas->saveDC();
        // Maps twips to the picture's pixels: 1440 units, one inch, become 100 pixels. A point 720
        // twips from the edge is drawn at pixel 50, and the page's 827 pixels stand for 8.27
        // inches.
        canvas->setMapMode(gfx::MapMode::Anisotropic);
        canvas->setWindowExt({1440, 1440});
        canvas->setViewportExt({100, 100});
        f->TXTextControl.paintPage(*canvas, 1);
        canvas->restoreDC(saved);
    }
    const std::string pagePath = std::string(CUSTRA_BINARY_DIR) + "/textora_page_header.png";
    page.save(pagePath);
    int headerInk = 0;
    // Rows 40 to 69 lie 0.4 to 0.7 inches below the top edge at 100 dpi, the band where the header
    // line is expected. The footer is drawn too but not measured.
    for (int y = 40; y < 70; ++y)
        for (int x = 0; x < page.width(); ++x)
            headerInk += gfx::redOf(page.pixel(x, y)) < 100;
    EXPECT_GT(headerInk, 50);

    Module().ShowSaveChangesMsg = false;
    forms::Unload(*f);
    Module().ServerObject.reset();
    unsetenv("CUSTRA_REGISTRY_DIR");
}

TEST(EditorQt, TheTableAndFormatDialogsAndAPageWithATable)
{
    base::test::TempFolder tmp{"textora-qt-tables"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    qtbackend::Session session;
    auto server = TextoraCls::create();
    let(*server, "UseDocTemplate", Variant(false));
    com::Args show;
    server->invoke(slotId("Show", SlotKind::Method), com::InvokeKind::Method, show);
    TextoraFrm* f = LoadedEditor();
    ASSERT_NE(f, nullptr);
    wordproc::TextControl& tx = f->TXTextControl;
    tx.setText("Leistungen\nSumme");
    // Saves a dialog shown modeless; the ink inside one of its controls.
    auto shot = [&](forms::Form& dlg, const char* name, forms::Control& inked) {
        // The dialog is still loaded when the lambda returns, so that the caller can read its
        // fields; unloading it is the caller's part.
        dlg.Show(forms::vbModeless);
        qtbackend::processEvents();
        const std::string path = std::string(CUSTRA_BINARY_DIR) + "/" + name;
        std::filesystem::remove(path);
        // EXPECT and not ASSERT, because ASSERT leaves with a plain return, which does not compile
        // in a lambda that returns a number.
        EXPECT_TRUE(qtbackend::saveFormImage(dlg, path));
        const gfx::Image img = gfx::Image::load(path);
        EXPECT_FALSE(img.isNull());
        return darkPixels(img, qtbackend::widgetInfo(inked));
    };
    {
        TXInsertTabFrm dlg;
        dlg.TxControlRef = &tx;
        EXPECT_GT(shot(dlg, "textora_inserttable.png", dlg.cboCols), 10);
        forms::Unload(dlg);
    }
    {
        tx.selectAll();
        // Both properties are set on the selected text before the dialog exists, so that its
        // preview has a frame to draw.
        tx.setProperty(19, Variant(std::int32_t(1 + 8)));
        tx.setProperty(18, Variant(std::int32_t(40)));
        TXFormatFrm dlg;
        dlg.TXControl = &tx;
        EXPECT_GT(shot(dlg, "textora_paragraphborder.png", dlg.TXPreview), 50); // sample text and its frame
        forms::Unload(dlg);
    }
    {
        // The control's own paragraph dialog, over a paragraph with indents.
        tx.selectAll();
        // The dialog shows these twips in other units: 567 are one centimetre, hence "1,00", and a
        // line spacing of 300 is 15 points at 20 twips each, hence "15,0".
        tx.changeParaFormat([](wordproc::ParaFormat& p) {
            p.leftIndent = 567;
            p.spaceAfter = 120;
            p.lineSpacing = 300;
            p.align = wordproc::Align::Justify;
        });
        // The subfolder may not exist yet in a fresh build folder; an existing one is no error.
        std::filesystem::create_directories(std::string(CUSTRA_BINARY_DIR) + "/screens");
        wordproc::ParagraphDialog dlg(tx);
        EXPECT_GT(shot(dlg, "screens/textora_paragraph.png", dlg.txtValue[0]), 5); // "1,00"
        EXPECT_EQ(dlg.txtValue[5].Text(), "15,0");
        forms::Unload(dlg);
    }
    {
        TXImagePropertiesFrm dlg;
        dlg.SetObjectMode(2);
        // Loaded without being shown, so that the zoom is set on the finished form before the
        // picture is taken.
        forms::Load(dlg);
        dlg.setZoom(1, 100);
        EXPECT_GT(shot(dlg, "textora_imageproperties.png", dlg.Text[4]), 5);
        forms::Unload(dlg);
    }

    // A page with a 2 x 3 table whose first row has a line under it.
    tx.selectAll();
    tx.setProperty(19, Variant(std::int32_t(0xFF * 256)));
    // The last argument, 12, is the number by which the cell calls below address this table; a
    // result of 0 means that no table was inserted.
    ASSERT_NE(tx.insertTable(2, 3, 11, 12), 0);
    const char* cells[2][3] = {{"Position", "Menge", "Preis"}, {"Gerüst", "120", "1.234,50"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c) {
            // Rows and columns of the table count from 1, the array from 0: cells[1][2],
            // "1.234,50", goes to row 2, column 3.
            tx.setCellText(12, r + 1, c + 1, cells[r][c]);
            if (r == 0)
                tx.setCellAttribute(12, 1, c + 1, wordproc::TextControl::cellRule, 30);
        }
    gfx::Image page(827, 1169); // A4 at 100 dpi
    {
        auto canvas = gfx::createImageCanvas(page, 100);
        const int saved = canvas->saveDC();
        canvas->setMapMode(gfx::MapMode::Anisotropic);
        canvas->setWindowExt({1440, 1440});
        canvas->setViewportExt({100, 100});
        tx.paintPage(*canvas, 1);
        canvas->restoreDC(saved);
    }
    page.save(std::string(CUSTRA_BINARY_DIR) + "/textora_page_table.png");
    // The line under the first row runs across the three cells: a dark row
    // of pixels longer than any text line.
    int longest = 0;
    for (int y = 0; y < 400; ++y) {
        int run = 0, best = 0;
        for (int x = 0; x < page.width(); ++x) {
            // Counts dark pixels in a row and starts again at a light one: dark, dark, light, dark
            // gives 1, 2, 0, 1 and a best of 2. The gaps between letters keep the runs of text
            // short.
            run = gfx::redOf(page.pixel(x, y)) < 100 ? run + 1 : 0;
            best = std::max(best, run);
        }
        longest = std::max(longest, best);
    }
    // More than 300 pixels is over three inches at 100 dpi.
    EXPECT_GT(longest, 300);

    Module().ShowSaveChangesMsg = false;
    forms::Unload(*f);
    Module().ServerObject.reset();
    unsetenv("CUSTRA_REGISTRY_DIR");
}

} // namespace
