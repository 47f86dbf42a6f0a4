// The send log on the built-in PDF printer: saved in the temporary folder,
// read back through the print server's own loader.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"
#include "address/ADRMailSendebericht.h"
#include "core/Settings.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraCls.h"

#include <filesystem>

namespace {

// Gives each test a printer environment and a temporary folder of its own, writes the log there
// and compares the texts read back from the saved file.
class Sendebericht : public adrtest::AdressTest {
protected:
    // Held by pointer so that TearDown can end it before the base class clears up.
    std::unique_ptr<adrtest::DruckUmgebung> druck;
    void SetUp() override
    {
        AdressTest::SetUp();
        druck = std::make_unique<adrtest::DruckUmgebung>();
        // Needs dir, which is why the base SetUp runs first.
        druck->an(dir);
        ASSERT_TRUE(druck->bereit);
        std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
        // The setting names the copied file without its extension. It and the folder are globals,
        // so TearDown has to clear them.
        core::glPPDruckKopfFile = "PPStandard";
        core::glTmpPf = dir;
    }
    void TearDown() override
    {
        druck.reset();
        core::glPPDruckKopfFile.clear();
        core::glTmpPf.clear();
        AdressTest::TearDown();
    }
    // The texts of each page of the saved log.
    std::vector<std::vector<std::string>> gespeichert()
    {
        auto pp = prevora::PrevoraCls::create();
        // Loads the file from disk, so the tests see what was saved and not what the log object
        // still holds.
        pp->LoadDocument(ADRMailSendebericht::LogPfad(), false, "", false);
        std::vector<std::vector<std::string>> seiten;
        for (const auto& page : prevora::PreviewCtl().pages()) {
            seiten.emplace_back();
            for (const auto& r : page.runs)
                seiten.back().push_back(r.text);
        }
        // The texts have been copied by now, so the result does not depend on the pages after
        // Quit.
        pp->Quit();
        return seiten;
    }
    // Compares whole text runs: "Versand" is not found inside a longer word.
    static bool hat(const std::vector<std::string>& seite, const std::string& text)
    {
        return std::find(seite.begin(), seite.end(), text) != seite.end();
    }
};

TEST_F(Sendebericht, SendPhaseStartsANewPageAndTheNextRunReplacesTheLog)
{
    ADRMailSendebericht log;
    EXPECT_EQ(dir + "R2005_EMail_Sending_Log.log", ADRMailSendebericht::LogPfad());
    log.BeginLog();
    EXPECT_TRUE(log.Offen());
    log.WriteLog("Serienbrief", true, true, false);
    // The last argument is true here alone, and it starts the new page: page 0 holds
    // "Serienbrief", page 1 "Versand" and "Zusammenfassung".
    log.WriteLog("Versand", true, true, true);
    log.WriteLog("Zusammenfassung", true, true, false);
    log.FinishLog();
    EXPECT_FALSE(log.Offen());
    auto seiten = gespeichert();
    ASSERT_EQ(2u, seiten.size());
    EXPECT_TRUE(hat(seiten[0], "Seite: 1"));  // the standard footer
    EXPECT_TRUE(hat(seiten[0], "Serienbrief"));
    EXPECT_FALSE(hat(seiten[0], "Versand"));
    EXPECT_TRUE(hat(seiten[1], "Versand"));
    EXPECT_TRUE(hat(seiten[1], "Zusammenfassung"));

    // The same object begins again, and the new file replaces the old one instead of growing it.
    log.BeginLog();
    log.WriteLog("Zweiter", true, false, false);
    log.FinishLog();
    seiten = gespeichert();
    ASSERT_EQ(1u, seiten.size());
    EXPECT_TRUE(hat(seiten[0], "Zweiter"));
    EXPECT_FALSE(hat(seiten[0], "Serienbrief"));
}

TEST_F(Sendebericht, WritingOutsideARunDoesNothingAndAnUnfinishedLogIsDropped)
{
    ADRMailSendebericht log;
    // Before BeginLog both calls are ignored, so not even an empty file appears.
    log.WriteLog("davor", true, false, false);
    log.FinishLog();
    EXPECT_FALSE(std::filesystem::exists(ADRMailSendebericht::LogPfad()));

    log.BeginLog();
    log.WriteLog("verworfen", true, false, false);
    // A second BeginLog without FinishLog drops the text written so far; one page with "behalten"
    // remains.
    log.BeginLog();
    log.WriteLog("behalten", true, false, false);
    log.FinishLog();
    // Written after FinishLog, so it must not reach the saved file.
    log.WriteLog("danach", true, false, false);
    const auto seiten = gespeichert();
    ASSERT_EQ(1u, seiten.size());
    EXPECT_TRUE(hat(seiten[0], "behalten"));
    EXPECT_FALSE(hat(seiten[0], "verworfen"));
    EXPECT_FALSE(hat(seiten[0], "danach"));
}

}  // namespace
