// Offscreen pictures of the print and schedule dialogs, drawn by the Qt
// backend with the Austrian texts, into build/screens/.
#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Clock.h"
#include "platform/qt/QtBackend.h"
#include "printing/PPAuswahlFrm.h"
#include "printing/plan/BZZeitSkalaFrm.h"
#include "printing/plan/BalkenDialoge.h"
#include "printing/plan/GEDruckenFrm.h"
#include "printing/plan/PlanEditorDialoge.h"
#include "printing/plan/SGPlanDruckenFrm.h"
#include "printing/plan/SPADruckenFrm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Shows one dialog after the other with sample data and saves each as a PNG named after its form.
// The language texts are loaded once for the suite, while the clock is pinned and released around
// each test. Every dialog lives in its own block and runs through the same steps: set its inputs,
// show it, save it, unload it. The schedule dialogs that need a plan control or a time scale
// borrow them from one editor form that stays loaded throughout the test.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

// Owns the two controls that the schedule dialogs receive by pointer.
struct Editor : forms::Form {
    Editor() : Form("Editor") {}
    plantrel::PlantrelCtrl BZP{this, "BZP", {0, 0, 4000, 3000}};
    tembar::Tembar BZLst{this, "BZLst", {0, 3000, 4000, 600}};
};

class DruckDialogeBild : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the dialogs already find their texts when
    // they are constructed.
    static void SetUpTestSuite()
    {
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
    }
    void SetUp() override { base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0)); }
    void TearDown() override { base::clearFixedClock(); }
    // Processes pending events, then writes the picture and checks its size. A failed ASSERT
    // leaves only this helper, so the calling test still unloads its form.
    void speichern(forms::Form& f)
    {
        qtbackend::processEvents();
        const std::string ordner = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(ordner);
        const std::string png = ordner + "/" + f.Name() + ".png";
        // A picture left by an earlier run could otherwise pass the size check. Removing a file
        // that does not exist is no error.
        std::filesystem::remove(png);
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u) << png;
    }
    // As a fixture member the session starts before SetUp and ends after TearDown, so it encloses
    // every form a test creates.
    qtbackend::Session session;
};

TEST_F(DruckDialogeBild, PrintDialogs)
{
    {
        printing::PPAuswahlFrm f;
        f.setDruckOption(1, base::Variant("Langtexte drucken"));
        f.Show();
        // Compares with the loaded resource text, which ties the button's caption to the language
        // set-up.
        EXPECT_EQ(f.Cmd(0).Caption(), lang::Sprache().ResS(4840));
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::SGPlanDruckenFrm f;
        f.Show();
        EXPECT_EQ(f.Cmb.ListCount(), 4);
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::SPADruckenFrm f;
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::GEDruckenFrm f;
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
}

TEST_F(DruckDialogeBild, ScheduleDialogs)
{
    // Declared outside the blocks because the dialogs keep pointers into it; it is unloaded last.
    Editor e;
    forms::Load(e);
    {
        printing::frmSGBZMuster f;
        f.setPBZP(&e.BZP);
        f.Muster = 3;
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::SGBZDarstellungFrm f;
        f.setPBZP(&e.BZP);
        f.ShowRaster = true;
        f.ShowWeekend = true;
        f.TaskHoehe = 12;
        f.Task2TaskAbstand = 6;
        f.AutoScrollSize = 20;
        f.m_nWeekendPattern = 2;
        f.m_lWeekendColor = 0x0000C0;
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        // The same two day numbers go to the time scales and to the dialog, so both describe one
        // range. The latest begin, 01.03., and the earliest finish, 30.11., lie inside it.
        const std::int32_t b = core::G_Datum2Num("01.02.2027"), en = core::G_Datum2Num("31.12.2027");
        auto& bar = e.BZLst.ctrl();
        // Clears the bar first, so that it holds just the two scales added next.
        bar.RemoveAllTimeScales();
        bar.AddTimeScale(2, b, en);
        bar.AddTimeScale(4, b, en);
        printing::BZZeitSkalaFrm f;
        f.BeginDate = b;
        f.FinishDate = en;
        f.LatestBeginDate = core::G_Datum2Num("01.03.2027");
        f.EarliestFinishDate = core::G_Datum2Num("30.11.2027");
        f.setBZPLstRef(&bar);
        f.setZoomFactor(100);
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::SGZeitSkalaFrm f;
        f.BauBeginn = core::G_Datum2Num("01.02.2027");
        f.BauEnde = core::G_Datum2Num("31.12.2027");
        f.JaMoKa = 6;
        f.Tage = -1;
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::SGSpBeschFrm f;
        f.setPFreieSpBez(1, "Firma");
        f.setPFreieSpBez(2, "&");
        f.setPFreieSpBez(3, "Termin");
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    {
        printing::frmARBZPSkizzenTxt f;
        f.SkzText = "Kran 1";
        f.Show();
        speichern(f);
        forms::Unload(f);
    }
    forms::Unload(e);
}

} // namespace
