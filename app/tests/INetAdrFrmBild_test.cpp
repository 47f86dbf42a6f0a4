// The internet links dialog rendered offscreen into PNGs beside the build,
// one per mode (the Qt application object is made by the about box's
// picture test environment of this binary).
#include "app/INetAdrFrm.h"

#include "app/INetAdr.h"
#include "OptionenTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/qt/QtBackend.h"

using namespace app;

namespace {

class INetAdrFrmBildTest : public optionentest::OptionenTest {};

// Both lists are stored before the first window opens, because a window takes its rows from the
// registry when it is shown. Stored entries start at row 4, below the three default rows, so each
// picture shows both kinds.
TEST_F(INetAdrFrmBildTest, BothModesOffscreenPictures)
{
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    std::vector<INetZeile> rows(kINetEinträge);
    rows[0] = {"Baustellenportal", "https://portal.example", "Unterlagen", ""};
    rows[1] = {"Arbeitsinspektorat", "https://ai.example", "", ""};
    ASSERT_TRUE(INetAdrSchreiben("INetLink", rows));
    rows[0] = {"Polier", "polier@bau.example", "Baustelle Nord", ""};
    // The vector is used again for the second list, so the link left at index 1 has to be emptied,
    // or it would be stored among the mail addresses.
    rows[1] = {};
    ASSERT_TRUE(INetAdrSchreiben("EMailAdr", rows));

    qtbackend::Session session;
    const std::string folder = std::string(CUSTRA_BINARY_DIR) + "/screens";
    std::filesystem::create_directories(folder);
    const struct {
        std::int16_t aktion;
        const char* datei;
        const char* knopf;
    } fälle[] = {{1, "INetAdrFrm_Links.png", "Link öffnen..."}, {2, "INetAdrFrm_EMail.png", "E-Mail schreiben..."}};
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.aktion);
        ShowINetAdr(c.aktion);
        INetAdrFrm* f = OffenesINetAdrFrm();
        ASSERT_NE(f, nullptr);
        qtbackend::processEvents();
        const std::string png = folder + "/" + c.datei;
        ASSERT_TRUE(qtbackend::saveFormImage(*f, png));
        // The picture's content is not compared; more than 1000 bytes just tells a real image from
        // an empty or broken file.
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
        auto knopf = qtbackend::widgetInfo(f->Cmd(2));
        EXPECT_TRUE(knopf.visible);
        EXPECT_EQ(knopf.text, c.knopf);
        auto editor = qtbackend::widgetInfo(f->It);
        EXPECT_TRUE(editor.exists);
        EXPECT_TRUE(editor.visible);
        // Cancel releases the window object, so f must not be used after this click and the check
        // asks for the open window instead.
        f->Cmd(0).Click();
        EXPECT_EQ(OffenesINetAdrFrm(), nullptr);
    }
}

} // namespace
