// The quick-menu customisation dialog rendered offscreen into a PNG beside
// the build (the Qt application object is made by the about box's picture
// test environment of this binary).
#include "app/QMAnpassenFrm.h"

#include "OptionenTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/comctl/ImageList.h"
#include "platform/gfx/Image.h"
#include "platform/qt/QtBackend.h"

using namespace app;

namespace {

class QMAnpassenFrmBildTest : public optionentest::OptionenTest {};

TEST_F(QMAnpassenFrmBildTest, DialogOffscreenPicture)
{
    writeFile(programm() + "Korvane_Austria.RED", "x");
    writeFile(programm() + "Korvane_Austria.REP", "x");
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    core::glQMJaText = lang::Sprache().ResS(3880);
    core::glQMNeinText = lang::Sprache().ResS(3875);
    core::glAnpassen = -1;
    core::FormScaleFactor = 1;
    core::glScreenFont = "MS Sans Serif";
    // Stand-in pictures for the item ids: one colour per group.
    comctl::ImageList bilder;
    const char* ids[] = {"QM_SG_PrjDat", "QM_SG_SiGePlan", "QM_SG_Unterlagen", "QM_SG_DokuVw", "QM_SG_ÄProt",
                         "QM_SG_Gewerke", "QM_ADR_Bearb", "QM_Exit", "QM_Prj_Vw"};
    for (std::size_t i = 0; i < std::size(ids); ++i)
        bilder.listImages().Add(base::Variant(), base::Variant(std::string(ids[i])),
                                gfx::Image(32, 32, gfx::rgb(40 + 20 * static_cast<int>(i), 90, 200)));

    qtbackend::Session session;
    QMAnpassenFrm f(&bilder);
    f.Show();
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/QMAnpassenFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);

    // The property list painted itself: the current first row is
    // highlighted and the first item shows its picture.
    const auto info = qtbackend::widgetInfo(f.QMCreateSUI);
    ASSERT_TRUE(info.exists);
    const gfx::Image bild = gfx::Image::load(png);
    auto zählen = [&](const forms::PixelRect& r, gfx::Color c) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                n += bild.pixel(info.x + x, info.y + y) == c;
        return n;
    };
    EXPECT_GT(zählen(f.QMCreateSUI.rowRect(1), gfx::resolveColor(forms::vbHighlight)), 0);
    EXPECT_GT(zählen(f.QMCreateSUI.rowRect(2), gfx::rgb(40, 90, 200)), 20);
    EXPECT_EQ(qtbackend::widgetInfo(f.CMD1(0)).text, "&OK");

    // The choice list of the first item opened by the keyboard.
    f.QMCreateSUI.setCurrentRow(2);
    f.QMCreateSUI.SetFocus();
    qtbackend::sendKey(f.QMCreateSUI, 0x01000004 /* Qt::Key_Return */, "\r");
    qtbackend::processEvents();
    ASSERT_TRUE(f.QMCreateSUI.isDroppedDown());
    const std::string liste = folder + "/QMAnpassenFrm_Auswahl.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, liste));
    const gfx::Image offen = gfx::Image::load(liste);
    const forms::PixelRect ja = f.QMCreateSUI.choiceRect(0);
    int markiert = 0;
    for (int y = ja.top; y < ja.bottom; ++y)
        for (int x = ja.left; x < ja.right; ++x)
            markiert += offen.pixel(info.x + x, info.y + y) == gfx::resolveColor(forms::vbHighlight);
    EXPECT_GT(markiert, 20);  // the current entry "Ja" is highlighted
    forms::Unload(f);
}

} // namespace
