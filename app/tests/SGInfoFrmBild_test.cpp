// The about box rendered offscreen into a PNG beside the build.
#include "app/SGInfoFrm.h"

#include "OptionenTestSupport.h"
#include "platform/qt/QtBackend.h"

using namespace app;

namespace {

// Widgets need a QApplication, and Qt allows one application object per
// process: make it before any test paints or prints through a plain
// QGuiApplication.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

class SGInfoFrmBildTest : public optionentest::OptionenTest {};

TEST_F(SGInfoFrmBildTest, AboutBoxOffscreenPicture)
{
    writeFile(programm() + "Korvane", "x");
    qtbackend::Session session;
    SGInfoFrm f;
    f.Show();
    qtbackend::processEvents();
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const std::string png = folder + "/SGInfoFrm.png";
    ASSERT_TRUE(qtbackend::saveFormImage(f, png));
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    auto info = qtbackend::widgetInfo(f.L2(4));
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.text, "Zelm Custra");
    forms::Unload(f);
}

} // namespace
