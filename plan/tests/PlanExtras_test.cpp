/*
 * Drives the plan window through its menus with scripted dialog answers and checks what reaches
 * the disk, the grid and the print hooks. A small plan is written to files, the window is opened
 * on it, answers are queued, and a menu click then consumes them. The print and plan-header hooks
 * live in one global structure, the options hook in another place; both outlive a window, so they
 * are set before the window that is to use them is opened and cleared afterwards.
 */
#include "plan/PlanDruckLink.h"

#include "PlanTestSupport.h"

#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/ini/Profile.h"

#include <filesystem>

namespace {

using plantest::Pos;
namespace fs = std::filesystem;

class PlanExtrasTest : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // The positions become records 21 to 23 of the plan file and grid rows 1 to 3, so row 3 is
        // record 23. Only "Netze" has a start date and a duration.
        planAnlegen({{"01", 0, "Gewerk"}, {"01.01", 1, "Gefahr"}, {"01.01.01", 2, "Netze", projekttest::kHeute, 3}});
    }
    void TearDown() override
    {
        // The hooks capture locals of a test by reference. Left in the global structure, they
        // would dangle in the next test, and its window would find the items enabled.
        plan::planDruckLink() = {};
        PlanTest::TearDown();
    }
    plan::SGBZPlanBearb02Frm& oeffnen()
    {
        // EXPECT and not ASSERT: the ASSERT macros return without a value and so cannot stand in a
        // function that returns a reference.
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        return *plan::gSGBZPlanBearb02;
    }
    void speichern(plan::SGBZPlanBearb02Frm& f, const std::string& datei)
    {
        // The answer has to be queued first, because the dialog is run inside the click.
        ui.answerFile(forms::DialogKind::Save, datei);
        ui.click(f.menExt(1));
    }
};

TEST_F(PlanExtrasTest, AViewIsSavedBesideAPlanNameAndNeverIntoAFileThatIsNoView)
{
    auto& f = oeffnen();
    const std::string ordner = core::glPrjPf;
    // A plan ending in either letter case gives way to PSGA, and what follows the first dot goes
    // with it: "Bau.Teil.PSG" becomes "Bau.PSGA". "AnsichtA" ends in the letter A but has no dot,
    // so it gets the full ending.
    const std::pair<std::string, std::string> faelle[] = {
        {"Bau.Teil.PSG", "Bau.PSGA"},
        {"x.psg", "x.PSGA"},
        {"Eigene.PSGA", "Eigene.PSGA"},
        {"Ansicht", "Ansicht.PSGA"},   // no ending: the view files' one
        {"AnsichtA", "AnsichtA.PSGA"},
        {"Ansicht.alt", "Ansicht.alt"},  // an ending of the user's own stays
    };
    for (const auto& [gewaehlt, geschrieben] : faelle) {
        SCOPED_TRACE(gewaehlt);
        speichern(f, ordner + gewaehlt);
        EXPECT_TRUE(fs::exists(ordner + geschrieben));
        // "fehlt" comes back when the key is absent, so any other value shows that a view was
        // really written there and not just an empty file.
        EXPECT_NE(ini::GetPrivateProfileString("ALLGEMEIN", "MDIMainArrange%", "fehlt", ordner + geschrieben), "fehlt");
    }
    EXPECT_FALSE(fs::exists(ordner + "Bau.Teil.PSG"));
    // An existing file of another kind is not written over.
    const std::string psfVorher = psf();
    // This is the open plan's own block file, the costliest thing to overwrite. The contents are
    // compared inside EXPECT_TRUE so that a failure does not print raw bytes.
    ui.answerFile(forms::DialogKind::Save, core::AktProjekt + ".PSF");
    ui.answerMsgBox(forms::vbOK, "Bau.PSF' ist keine Ansicht-Datei");
    ui.click(f.menExt(1));
    EXPECT_TRUE(psfVorher == psf());
    // Nor one that opening would find in other letter case.
    schreiben(core::AktProjekt + ".PSGZ", "V001 Zeichnung");
    ui.answerFile(forms::DialogKind::Save, core::AktProjekt + ".psgz");
    ui.answerMsgBox(forms::vbOK, "Bau.PSGZ' ist keine Ansicht-Datei");
    ui.click(f.menExt(1));
    EXPECT_EQ(lesen(core::AktProjekt + ".PSGZ"), "V001 Zeichnung");
    // Where letter case counts, both names can exist side by side. The old file must keep its text
    // and no second one may appear.
    EXPECT_FALSE(fs::exists(core::AktProjekt + ".psgz"));
    // Cancel writes nothing.
    ui.cancelDialog(forms::DialogKind::Save);
    ui.click(f.menExt(1));
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanExtrasTest, LoadingAViewAppliesItsPanesKeepsTheActiveCellAndTheFolder)
{
    auto& f = oeffnen();
    ASSERT_EQ(f.BauzeitPlanAktiv, 0);
    // The view is saved with the chart on and loaded with it off. Without this difference a load
    // that did nothing would pass.
    f.BauzeitPlanAktiv = -1;
    const std::string datei = core::glPrjPf + "Mit Plan.PSGA";
    speichern(f, datei);
    f.BauzeitPlanAktiv = 0;
    // Row and column only address a cell; the action makes it the active one. The load must leave
    // it at 2/4.
    f.SS(0).setRow(2);
    f.SS(0).setCol(4);
    f.SS(0).setAction(grid::ActionActiveCell);
    const fs::path vorher = fs::current_path();
    ui.answerFile(forms::DialogKind::Open, datei);
    ui.click(f.menExt(0));
    EXPECT_EQ(f.BauzeitPlanAktiv, -1);
    EXPECT_TRUE(f.menAnsicht(0).Checked());
    EXPECT_EQ(f.SS(0).ActiveRow(), 2);
    EXPECT_EQ(f.SS(0).ActiveCol(), 4);
    EXPECT_EQ(fs::current_path(), vorher);
    // An empty file is not read.
    schreiben(core::glPrjPf + "Leer.PSGA", "");
    // Back to off, since the load before switched it on; a value of -1 afterwards could only come
    // from this second load.
    f.BauzeitPlanAktiv = 0;
    ui.answerFile(forms::DialogKind::Open, core::glPrjPf + "Leer.PSGA");
    ui.click(f.menExt(0));
    EXPECT_EQ(f.BauzeitPlanAktiv, 0);
    EXPECT_TRUE(f.It.Visible());  // the cell editor is back
    EXPECT_TRUE(ui.pendingScript().empty());
    EXPECT_TRUE(forms::Unload(f));
}

// Loaded twice and saved again, a view is the view that was saved: the
// time scales are not added to the ones shown, the file says the same.
TEST_F(PlanExtrasTest, LoadingAViewTwiceGivesTheSavedTimeScalesNotDoubledOnes)
{
    auto& f = oeffnen();
    auto& bar = f.BZLst.ctrl();
    const int16_t vorher = bar.TimeScalesCount();
    // With no scale shown, the comparisons below would run over nothing and prove nothing.
    ASSERT_GE(vorher, 1);
    std::vector<int16_t> typen;
    for (int16_t n = 0; n < vorher; ++n)
        typen.push_back(bar.TimeScaleType(n));
    const std::string a = core::glPrjPf + "A.PSGA", b = core::glPrjPf + "B.PSGA";
    speichern(f, a);
    // If loading appended, two scales would become four after the first round and six after the
    // second. The count is an ASSERT because the loop after it indexes by the old count.
    for (int mal = 1; mal <= 2; ++mal) {
        SCOPED_TRACE(mal);
        ui.answerFile(forms::DialogKind::Open, a);
        ui.click(f.menExt(0));
        ASSERT_EQ(bar.TimeScalesCount(), vorher);
        for (int16_t n = 0; n < vorher; ++n)
            EXPECT_EQ(bar.TimeScaleType(n), typen[std::size_t(n)]) << n;
    }
    speichern(f, b);
    EXPECT_EQ(ini::GetPrivateProfileSection("BZP", b), ini::GetPrivateProfileSection("BZP", a));
    EXPECT_EQ(ini::GetPrivateProfileString("BZP", "TimeScaleType_3", "fehlt", b),
              ini::GetPrivateProfileString("BZP", "TimeScaleType_3", "fehlt", a));
    // A view with fewer scales replaces the shown ones.
    ini::WritePrivateProfileString("BZP", "TimeScaleType_1", "0", a);
    // Slots 1 and 2 are emptied while 0 and 3 stay as saved, which leaves a gap in the middle.
    ini::WritePrivateProfileString("BZP", "TimeScaleType_2", "0", a);
    ui.answerFile(forms::DialogKind::Open, a);
    ui.click(f.menExt(0));
    // The expected scales are read from the file itself, skipping "0". Slots holding 5, 0, 0, 7
    // would give {5, 7}: the scales close up, and slot 3 is then found at index 1.
    std::vector<int16_t> bleibend;
    for (const char* k : {"TimeScaleType_0", "TimeScaleType_1", "TimeScaleType_2", "TimeScaleType_3"})
        if (const std::string t = ini::GetPrivateProfileString("BZP", k, "0", a); t != "0")
            bleibend.push_back(int16_t(std::stoi(t)));
    ASSERT_EQ(bar.TimeScalesCount(), int16_t(bleibend.size()));
    for (std::size_t n = 0; n < bleibend.size(); ++n)
        EXPECT_EQ(bar.TimeScaleType(int16_t(n)), bleibend[n]) << n;
    EXPECT_TRUE(forms::Unload(f));
}

TEST_F(PlanExtrasTest, PrintItemsHandOverChannelsAndCaptionsWithTheLatestInput)
{
    // Without their print windows the items stay disabled.
    {
        auto& f = oeffnen();
        for (int16_t i : {0, 1, 3})
            EXPECT_FALSE(f.menDruck(i).Enabled()) << i;
        EXPECT_TRUE(forms::Unload(f));
    }
    // Pairs of menu index and handed-over data, in the order of the calls.
    std::vector<std::pair<int, plan::PlanDruckUebergabe>> aufrufe;
    std::string satzBeimDruck;
    plan::planDruckLink().SiGePlanDrucken = [&](int16_t psgKan, int32_t psgInd, int16_t psfKan, int32_t psfInd,
                                                const std::array<std::string, 3>& frei, const plantrel::Model* bzp) {
        // This hook gets separate arguments; packing them into the same structure lets one loop
        // check the three calls.
        aufrufe.emplace_back(0, plan::PlanDruckUebergabe{psgKan, psgInd, psfKan, psfInd, frei});
        // The record is read from the file during the call, which proves that the pending input is
        // written before printing starts and not after it.
        satzBeimDruck = psgSatz(23);
        EXPECT_EQ(bzp, &plan::gSGBZPlanBearb02->BZP);
    };
    plan::planDruckLink().AuszuschreibendePosDrucken = [&](const plan::PlanDruckUebergabe& u) { aufrufe.emplace_back(1, u); };
    plan::planDruckLink().BauzeitenplanDrucken = [&](const plan::PlanDruckUebergabe& u) {
        aufrufe.emplace_back(3, u);
        plan::gSGBZPlanBearb02->SS(0).setRow(1);  // the dialog works on the grid
    };
    auto& f = oeffnen();
    // The two captions left unset are handed over as "&".
    f.FreieSpBez[0] = "Firma";
    // With the chart off the schedule print says what it needs.
    EXPECT_TRUE(f.menDruck(3).Enabled());
    ui.answerMsgBox(forms::vbOK, "Balkendiagramm");
    ui.click(f.menDruck(3));
    EXPECT_TRUE(aufrufe.empty()) << "the schedule print needs the chart";
    EXPECT_EQ(ui.messageBoxes().back().caption, "Hinweis");
    ui.click(f.menAnsicht(0));  // the chart on
    ASSERT_NE(f.BauzeitPlanAktiv, 0);
    for (int16_t i : {0, 1, 3})
        EXPECT_TRUE(f.menDruck(i).Enabled()) << i;
    // Text typed into the cell editor and not confirmed reaches the record.
    f.SS(0).setRow(3);
    f.SS(0).setCol(4);
    f.SS(0).setAction(grid::ActionActiveCell);
    // The text is now in the editor only; neither the grid cell nor the record has it until the
    // menu click takes it over.
    f.SetCellEditor(1);
    f.It.setText("Netze neu");
    f.Zeilen().ZeileGeaendert = true;  // as typing into the cell marks the row
    ui.click(f.menDruck(0));
    ASSERT_EQ(aufrufe.size(), 1u);
    // The designation starts at offset 12 of the record, and "Netze neu" is nine characters long.
    EXPECT_EQ(satzBeimDruck.substr(12, 9), "Netze neu");
    ui.click(f.menDruck(1));
    ui.click(f.menDruck(3));
    ASSERT_EQ(aufrufe.size(), 3u);
    for (const auto& [index, u] : aufrufe) {
        SCOPED_TRACE(index);
        EXPECT_EQ(u.PSGKan, f.PSGKan);
        // 20 header records and three positions make 23 the last record.
        EXPECT_EQ(u.PSGInd, 23);
        EXPECT_EQ(u.PSFKan, f.PSFKan);
        EXPECT_EQ(u.PSFInd, f.PSFInd);
        EXPECT_EQ(u.FreieSpBez, (std::array<std::string, 3>{"Firma", "&", "&"}));
    }
    EXPECT_EQ(aufrufe[2].first, 3);
    // The schedule hook moved the addressed row to 1, so 3 shows that the menu item restored it.
    EXPECT_EQ(f.SS(0).Row(), 3);  // the addressed row is the one from before
    EXPECT_TRUE(forms::Unload(f));
}

} // namespace

TEST_F(PlanExtrasTest, PlanHeaderItemOpensTheEditorWhenThePrintLayerIsThere)
{
    {
        auto& f = oeffnen();
        EXPECT_FALSE(f.menExt(7).Enabled()) << "no plan-header editor without the print layer";
        EXPECT_TRUE(forms::Unload(f));
    }
    int geoeffnet = 0;
    // Set after the first window is closed, so that the second one opens with the hook in place.
    plan::planDruckLink().PlankopfBearbeiten = [&] { ++geoeffnet; };
    auto& f = oeffnen();
    ASSERT_TRUE(f.menExt(7).Enabled());
    ui.click(f.menExt(7));
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_TRUE(forms::Unload(f));
}

// The plan's menu bar replaces the main window's while the plan is shown:
// its Extras menu offers the program's options, which the main window
// links in.
TEST_F(PlanExtrasTest, TheOptionsAreReachableFromThePlansExtrasMenu)
{
    {
        auto& f = oeffnen();
        EXPECT_EQ(f.menExt(9).Caption(), "&Optionen");
        EXPECT_FALSE(f.menExt(9).Enabled()) << "no options without the main window";
        EXPECT_TRUE(forms::Unload(f));
    }
    int gezeigt = 0;
    plan::setOptionenLink([&] { ++gezeigt; });
    auto& f = oeffnen();
    ASSERT_TRUE(f.menExt(9).Enabled());
    ui.click(f.menExt(9));
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(forms::Unload(f));
    // TearDown resets the print hooks but not this one, which refers to the local counter and must
    // not outlive it.
    plan::setOptionenLink({});
}
