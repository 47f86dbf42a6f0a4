// The schedule print on the opened plan window: its common blocks are the
// window's own lists of common installations, responsibilities and trades.
#include "printing/plan/PlanDruckRegistrierung.h"

#include "DruckTestSupport.h"

#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/tests/PlanTestSupport.h"
#include "platform/base/Strings.h"
#include "printing/plan/BZPlanEMF.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using plantest::Pos;

class PlanDruckGemeinsamTest : public plantest::PlanTest {
protected:
    void TearDown() override
    {
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        plantest::PlanTest::TearDown();
    }
};

TEST_F(PlanDruckGemeinsamTest, CommonBlocksPrintTheWindowsListsAndTheTabShownComesBack)
{
    planAnlegen({{"01", 2, "Fassadengerüst", 4000, 10},
                 {"02", 2, "Dachfanggerüst", 4005, 10},
                 {"03", 2, "Baukran", 4020, 5},
                 {"04", 2, "Baustrom", 4030, 4}});
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& f = *plan::gSGBZPlanBearb02;
    const char* zeilen[4][2] = {{"GER", "11"}, {"GER", "22"}, {"KRAN", "33"}, {"", "44"}};
    for (int32_t r = 1; r <= 4; ++r) {
        f.SS(0).SetText(5, r, base::Variant(std::string(zeilen[r - 1][0])));
        f.SS(0).SetText(6, r, base::Variant(std::string(zeilen[r - 1][1])));
    }
    f.SSTab.Tabs().Item(2).setSelected(true);
    f.SSTab.Tabs().Item(1).setSelected(true);
    auto fenster = printing::PlanFensterFuerDruck(f);
    ASSERT_EQ(fenster->SSTabTab(), 0);

    printing::BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    const std::string emf = core::AktProjekt + ".EMF";
    ASSERT_TRUE(printing::ErzeugeEMF(*fenster, wahl, false, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}));

    // Installations and responsibilities: the GER group of two trades.
    for (int16_t g : {int16_t(1), int16_t(2)}) {
        SCOPED_TRACE(g);
        ASSERT_GE(f.SS(g).MaxRows(), 1);
        EXPECT_EQ(base::Trim(f.SS(g).cellText(5, 1)), "GER");
        EXPECT_EQ(base::Trim(f.SS(g).cellText(4, 1)), "Fassadengerüst");
    }
    EXPECT_EQ(f.SS(2).MaxRows(), 2);
    EXPECT_EQ(f.SS(3).MaxRows(), 4);
    // The list of the tab on show was built again last, its grid alone visible.
    EXPECT_EQ(f.SS(1).MaxRows(), 1);
    EXPECT_EQ(f.BZPG.NumRows(), 2);
    EXPECT_TRUE(f.SS(1).Visible());
    EXPECT_FALSE(f.SS(2).Visible());
    EXPECT_FALSE(f.SS(3).Visible());

    drucktest::run("emf2svg-conv -i '" + emf + "' -o '" + emf + ".svg' 2>&1");
    std::ifstream in(emf + ".svg");
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* t : {"Gemeinsame Schutzeinrichtungen", "Gemeinsame Zuständigkeiten", "Zuständige Gewerke", "GER",
                          "Fassadengerüst"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(svg.find(t), std::string::npos);
    }
}

} // namespace
