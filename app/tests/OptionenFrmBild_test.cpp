// The five pages of the options dialog (tab strip, folder list and slider
// of the common controls) rendered offscreen into PNGs beside the build (the Qt application object is made by the about box's picture
// test environment of this binary).
#include "app/OptionenFrm.h"

#include "OptionenTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/qt/QtBackend.h"

using namespace app;

namespace {

class OptionenFrmBildTest : public optionentest::OptionenTest {};

TEST_F(OptionenFrmBildTest, FivePagesOffscreenPictures)
{
    writeFile(programm() + "Korvane_Austria.RED", "x");
    writeFile(programm() + "Korvane_Austria.REP", "x");
    // The pictures show the Austrian texts.
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    qtbackend::Session session;
    OptionenFrm f;
    f.Show();
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    for (std::int16_t k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        f.TabWählen(k);
        qtbackend::processEvents();
        ASSERT_EQ(f.TabStrip1.selectedIndex(), k);
        const std::string png = folder + "/OptionenFrm_Seite" + std::to_string(k) + ".png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
        auto info = qtbackend::widgetInfo(f.SSPanTab(static_cast<std::int16_t>(k - 1)));
        EXPECT_TRUE(info.exists);
    }
    auto ok = qtbackend::widgetInfo(f.cmdBeenden(1));
    EXPECT_EQ(ok.text, "&Ok");
    f.SaveOnClose = false;
    forms::Unload(f);
}

} // namespace
