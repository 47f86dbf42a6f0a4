// The project windows keep the main window's contract: while one of them is
// loaded the main window's background and quick-menu panel give way, and
// they come back when it unloads.
#include "project/SGAendProtFrm.h"
#include "project/SGAllgProjDat01Frm.h"
#include "project/SGPrjVWFrm.h"
#include "project/frmNeuesProjekt.h"

#include "project/Projektdateien.h"
#include "ProjektTestSupport.h"

#include "core/MainWindowLink.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A main window that only keeps its panel's state and the calls it got.
class Hauptfenster : public core::MainWindowLink {
public:
    // The windows' status texts play no part in these tests, so they are dropped.
    void StatusBar_Handler(int16_t, int32_t, int32_t, const std::string&) override {}
    void QMggfWeg() override
    {
        aufrufe.push_back("Weg");
        panelSichtbar = false;
    }
    void QMggfHer(bool DoNotCheckFormsCount) override
    {
        aufrufe.push_back(DoNotCheckFormsCount ? "Her(true)" : "Her(false)");
        panelSichtbar = true;
    }
    // Keeps the calls in order together with the flag they came with, so a repeated or missing
    // call shows as well as a wrong final state.
    std::vector<std::string> aufrufe;
    bool panelSichtbar = true;
};

// Makes a project from the template, sets it as the current one and registers haupt as the main
// window. The windows opened through Form_Open need a current project and return false without
// one.
class HauptfensterTest : public projekttest::ProjektTest {
protected:
    void SetUp() override
    {
        ProjektTest::SetUp();
        vorlageKopieren();
        // A failed assertion leaves SetUp here, before the current project and the link are set.
        // The test body is then skipped, but TearDown still runs and copes with both being unset.
        ASSERT_TRUE(project::PrjAusVorlageAnlegen(core::glStmPf + "SG_Default", prj("Bau"), "TESTER"));
        core::AktProjekt = prj("Bau");
        core::setMainWindowLink(&haupt);
    }
    void TearDown() override
    {
        // The link holds the address of the member haupt, so it has to be cleared before the
        // fixture is destroyed. Otherwise a later test's window would call into a dead object.
        core::setMainWindowLink(nullptr);
        core::AktProjekt.clear();
        ProjektTest::TearDown();
    }
    Hauptfenster haupt;
};

TEST_F(HauptfensterTest, ProjectWindowsLetThePanelGiveWayWhileLoadedAndBringItBack)
{
    struct Fall {
        const char* name;
        // Opens the window and returns a step that closes it again.
        std::function<std::function<void()>()> öffnen;
    };
    // The windows are declared ahead of the table because its lambdas, and the closing steps they
    // return, hold them by reference.
    project::SGAllgProjDat01Frm daten;
    project::SGAendProtFrm protokoll;
    project::SGPrjVWFrm verwaltung;
    project::frmNeuesProjekt neu;
    const Fall fälle[] = {
        {"SGAllgProjDat01Frm",
         [&]() -> std::function<void()> {
             EXPECT_TRUE(daten.Form_Open());
             return [&] { ui.click(daten.Cmd(1)); };
         }},
        {"SGAendProtFrm",
         [&]() -> std::function<void()> {
             EXPECT_TRUE(protokoll.Form_Open());
             return [&] { ui.click(protokoll.Cmd(project::SGAendProtFrm::Abbrechen)); };
         }},
        {"SGPrjVWFrm",
         [&]() -> std::function<void()> {
             // This window takes its project from ProjName, which has to be set before Show.
             verwaltung.ProjName = prj("Bau");
             verwaltung.Show();
             return [&] { ui.click(verwaltung.Cmd(project::SGPrjVWFrm::Schliessen)); };
         }},
        {"frmNeuesProjekt",
         [&]() -> std::function<void()> {
             forms::Load(neu);
             return [&] { forms::Unload(neu); };
         }},
    };
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.name);
        // One haupt serves all four cases, so the calls of the previous window must go before the
        // next one opens.
        haupt.aufrufe.clear();
        auto schliessen = c.öffnen();
        EXPECT_FALSE(haupt.panelSichtbar);
        EXPECT_EQ(haupt.aufrufe, std::vector<std::string>{"Weg"});
        schliessen();
        EXPECT_TRUE(haupt.panelSichtbar);
        // Exactly one call each way is expected. "Her(false)" also fixes the argument: a window
        // that passed true for DoNotCheckFormsCount would fail here.
        EXPECT_EQ(haupt.aufrufe, (std::vector<std::string>{"Weg", "Her(false)"}));
    }
}

TEST_F(HauptfensterTest, WindowThatDoesNotOpenLeavesThePanelAlone)
{
    core::AktProjekt.clear();
    project::SGAllgProjDat01Frm daten;
    EXPECT_FALSE(daten.Form_Open());
    project::SGAendProtFrm protokoll;
    EXPECT_FALSE(protokoll.Form_Open());
    EXPECT_TRUE(haupt.aufrufe.empty());
    EXPECT_TRUE(haupt.panelSichtbar);
}

TEST_F(HauptfensterTest, WithoutMainWindowTheWindowsOpenAndCloseAsBefore)
{
    // Undoes the registration from SetUp before the window opens. An empty call list at the end
    // then shows that nothing reached the old link.
    core::setMainWindowLink(nullptr);
    project::SGAllgProjDat01Frm daten;
    ASSERT_TRUE(daten.Form_Open());
    ui.click(daten.Cmd(1));
    EXPECT_FALSE(daten.isLoaded());
    EXPECT_TRUE(haupt.aufrufe.empty());
}

} // namespace
