// Dumpel on the Qt backend (offscreen): a screen dump is the window's own
// rendering and comes back pixel for pixel where the target paints it; and
// the offscreen pictures of the print dialog (all sections, none) and of
// the page-setup dialog in build/screens.
#include "native/dumpel/Dumpel.h"

#include "native/dumpel/CUserPrintDialog.h"
#include "native/pagrel/CUserPageSetupDialog.h"
#include "platform/base/Locale.h"
#include "platform/forms/Forms.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/print/Capabilities.h"
#include "platform/print/Printers.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class PatternForm : public forms::Form {
public:
    PatternForm() : Form("PatternForm") { setClientSize(80 * 15, 60 * 15); }

protected:
    void Form_Paint(gfx::Canvas& c) override
    {
        c.fillRect({0, 0, 40, 60}, gfx::solidBrush(gfx::rgb(200, 0, 0)));
        c.fillRect({40, 0, 80, 60}, gfx::solidBrush(gfx::rgb(0, 0, 200)));
        c.fillRect({10, 10, 20, 20}, gfx::solidBrush(gfx::rgb(0, 200, 0)));
    }
};

class TargetForm : public forms::Form {
public:
    TargetForm() : Form("TargetForm")
    {
        setClientSize(120 * 15, 90 * 15);
        Box.setBorderStyle(0);
        Box.setBackColor(0xFFFFFF);
        // As the preview does: the box draws the held picture on every repaint.
        Box.Paint = [this](gfx::Canvas&) { DrawScreenDump(Box.hWnd(), 0, 0, 80, 60); };
    }
    forms::PictureBox Box{this, "Box", {0, 0, 120 * 15, 90 * 15}};
};

class DumpelQt : public ::testing::Test {
protected:
    void SetUp() override { base::setLocale("de_AT"); }
    void TearDown() override { DeleteScreenDump(); }
    qtbackend::Session session;
};

TEST_F(DumpelQt, TheDrawnPictureEqualsTheGrabbedWindow)
{
    PatternForm source;
    source.Show();
    TargetForm target;
    target.Show();
    qtbackend::processEvents();
    const gfx::Image grabbed = forms::grabWindow(source.hWnd());
    ASSERT_FALSE(grabbed.isNull());
    ASSERT_GE(grabbed.width(), 80);
    ASSERT_GE(grabbed.height(), 60);
    EXPECT_EQ(grabbed.pixel(15, 15), gfx::rgb(0, 200, 0));

    ASSERT_EQ(MakeScreenDump(source.hWnd()), 1);
    // Drawn now, outside the box's paint: the box repaints with the picture.
    EXPECT_EQ(DrawScreenDump(target.Box.hWnd(), 0, 0, 80, 60), 1);
    const gfx::Image drawn = forms::grabWindow(target.Box.hWnd());
    ASSERT_FALSE(drawn.isNull());
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(drawn.pixel(x, y), grabbed.pixel(x, y)) << x << "," << y;
    EXPECT_EQ(drawn.pixel(100, 80), gfx::rgb(255, 255, 255));

    EXPECT_EQ(DeleteScreenDump(), 1);
    EXPECT_EQ(DrawScreenDump(target.Box.hWnd(), 0, 0, 80, 60), 0);
    forms::Unload(target);
    forms::Unload(source);
}

std::string screenFile(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(CUSTRA_BINARY_DIR) / "screens";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST_F(DumpelQt, PrintDialogPictures)
{
    struct Case {
        const char* file;
        bool sections;
    } cases[] = {{"print-dialog-all-sections.png", true}, {"print-dialog-no-sections.png", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dumpel::PrintDialogData data;
        data.coverNames = {"Baustellenordnung", "Deckblatt SiGe-Plan"};
        data.showCover = data.showFirstPage = c.sections;
        data.showScreen = c.sections;
        data.printCover = true;
        data.pageRange = "1,3,5-12";
        data.printerName = print::pdfPrinterName;
        dumpel::CUserPrintDialog dialog(data);
        dialog.Show();
        qtbackend::processEvents();
        const std::string file = screenFile(c.file);
        ASSERT_TRUE(qtbackend::saveFormImage(dialog, file));
        const gfx::Image picture = gfx::Image::load(file);
        // 288 x 279 dialog units, less both sections without them.
        EXPECT_EQ(picture.width(), 432);
        EXPECT_EQ(picture.height(), c.sections ? 453 : 453 - 141);
        const auto ok = qtbackend::widgetInfo(dialog.item(1));
        EXPECT_TRUE(ok.visible);
        EXPECT_EQ(ok.y, c.sections ? 418 : 276);
        // Every control inside, no caption (such as "Kommentar:") wider
        // than its control and so over the value beside it.
        for (const auto& z : qtbackend::controlsOutsideClientArea(dialog))
            ADD_FAILURE() << "outside: " << z;
        for (const auto& z : qtbackend::captionsWiderThanControls(dialog))
            ADD_FAILURE() << "too wide: " << z;
        forms::Unload(dialog);
    }
}

TEST_F(DumpelQt, PageSetupDialogPicture)
{
    pagrel::PageSetupData data;
    data.printer = *print::printerCapabilities(print::pdfPrinterName);
    data.settings = data.printer.defaults;
    data.paperWidth = 21000;
    data.paperHeight = 29700;
    data.margins = {2500, 2000, 1500, 2000};
    data.header = 125;
    data.footer = 120;
    data.flags = 32;
    pagrel::CUserPageSetupDialog dialog(data);
    dialog.Show();
    qtbackend::processEvents();
    const std::string file = screenFile("page-setup-dialog.png");
    ASSERT_TRUE(qtbackend::saveFormImage(dialog, file));
    const gfx::Image picture = gfx::Image::load(file);
    EXPECT_EQ(picture.width(), 360);
    EXPECT_EQ(picture.height(), 471);
    // The sample page is white inside its box.
    const auto sample = qtbackend::widgetInfo(dialog.item(1080));
    EXPECT_EQ(picture.pixel(sample.x + sample.width / 2, sample.y + sample.height / 2), gfx::rgb(255, 255, 255));
    forms::Unload(dialog);
}

} // namespace
