// Offscreen pictures of the two pages of the schedule print dialog, drawn by
// the Qt backend, into build/screens/.
#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Clock.h"
#include "platform/grid/Spread.h"
#include "platform/qt/QtBackend.h"
#include "printing/plan/SGBZPlanDruck01Frm.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Shows a print dialog against a small editor form, saves its options page, switches to the second
// page by a button click and saves that too. The environment opens and drops one Qt session before
// the first test, and the test then holds its own for its whole run. Clock, temp folder and
// project name are set before the dialog exists, because they are process-wide state, and are put
// back after it is gone. The options page is also searched for controls outside the form and for
// captions wider than their control.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
// Registration happens while statics are initialised, before the tests run. googletest owns the
// environment and deletes it, so the pointer is kept only to give the call a place.
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

class Editor : public forms::Form, public printing::BZPlanEditor {
public:
    Editor() : forms::Form("Editor")
    {
        for (std::int16_t i = 0; i <= 3; ++i) {
            Grids.add(i, {0, 0, 4500, 2500});
            Grids(i).setMaxCols(6);
            Grids(i).setMaxRows(0);
        }
        Grids(0).setMaxRows(3);
        // The array counts from 0 and the grid rows from 1, so row 1 gets "1" in column 2 and
        // "Erdarbeiten" in column 4.
        const char* zeilen[3] = {"Erdarbeiten", "Baugrube sichern", "Rohbau"};
        for (int k = 1; k <= 3; ++k) {
            Grids(0).SetText(2, k, base::Variant(std::to_string(k)));
            Grids(0).SetText(4, k, base::Variant(std::string(zeilen[k - 1])));
        }
        Lst.ctrl().AddTimeScale(1, 16800, 16830);
    }
    // The controls are built by their member initialisers before the constructor body runs, which
    // is why that body can already fill them.
    forms::ControlArray<grid::Spread> Grids{this, "SS"};
    tembar::Tembar Lst{this, "BZLst", {0, 0, 4000, 600}};
    plantrel::PlantrelCtrl Bzp{this, "BZP", {0, 600, 4000, 3000}};
    plantrel::PlantrelCtrl Bzpg{this, "BZPG", {0, 0, 4000, 1500}};
    plantrel::PlantrelCtrl& BZP() override { return Bzp; }
    plantrel::PlantrelCtrl& BZPG() override { return Bzpg; }
    tembar::Tembar& BZLst() override { return Lst; }
    grid::Spread& SS(int index) override { return Grids(static_cast<std::int16_t>(index)); }
    int SSTabTab() const override { return 0; }
    void GeneriereGemeinsames(int) override {}
    std::string psiaElem(int) const override { return "M"; }
    bool GZ_keitenAktiv() const override { return true; }
};

TEST(BZPlanDruckBild, BothPages)
{
    qtbackend::Session session;
    base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0));
    // The process id keeps parallel runs apart. The closing slash matters, since names are
    // appended directly, as in tmp + "Bau".
    const std::string tmp = (fs::temp_directory_path() / ("bzbild-" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(tmp);
    core::glTmpPf = tmp;
    core::AktProjekt = tmp + "Bau";
    const std::string ordner = std::string(CUSTRA_BINARY_DIR) + "/screens";
    fs::create_directories(ordner);
    {
        // The editor is declared before the dialog and so outlives it; the dialog holds a plain
        // pointer to it.
        Editor ed;
        printing::SGBZPlanDruck01Frm f;
        f.BearbFrm = &ed;
        f.Show();
        qtbackend::processEvents();
        const std::string seite1 = ordner + "/SGBZPlanDruck01Frm_Seite1.png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, seite1));
        EXPECT_GT(fs::file_size(seite1), 1000u);
        // The options page holds every control inside and every caption whole.
        for (const auto& z : qtbackend::controlsOutsideClientArea(f))
            ADD_FAILURE() << "outside: " << z;
        for (const auto& z : qtbackend::captionsWiderThanControls(f))
            ADD_FAILURE() << "too wide: " << z;
        f.Cmd(4).Click();
        // Without this check a click that changed nothing would save the first page again under
        // the second page's name.
        ASSERT_TRUE(f.SSPan(1).Visible());
        qtbackend::processEvents();
        const std::string seite2 = ordner + "/SGBZPlanDruck01Frm_Seite2.png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, seite2));
        EXPECT_GT(fs::file_size(seite2), 1000u);
        forms::Unload(f);
    }
    core::AktProjekt.clear();
    base::clearFixedClock();
    fs::remove_all(tmp);
}

} // namespace
