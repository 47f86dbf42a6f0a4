// The print-run set-up: header variables, footer texts and the settings bag.
#include "printing/DruckEinrichtung.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Clock.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;
using base::Variant;

// Checks how the global settings in core turn into the values a print run receives. The fixture
// writes two small language files, loads them, pins the clock and fills the globals; the tests
// then change single settings and call the set-up functions. Results are read back from the print
// object, from strings passed by reference, or from the returned rows and settings bag. As the
// globals outlive a test, whatever the fixture does not reset is put back by the test that changed
// it.
class DruckEinrichtungTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // Both files must exist before InitResArrays reads the folder. Text 35 of the second one
        // is the heading that the first test expects as the default.
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", {{1, "S1"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", {{35, "Sicherheits- und Gesundheitsschutz"}});
        // The call reports success as -1, not as 0 or 1.
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0));
        core::glExePf = "/opt/custra/";
        core::glPPDruckKopfFile = "Koepfe";
        core::glPPLogoFile = "/opt/custra/logo.bmp";
        core::glPPZusAdr = "Hauptstraße 1";
        core::gFirmenname = "Bau & Co";
        core::gProgName = "Zelm Custra";
        core::glUsr = "mayer";
        // The four footer switches start off, so a test sees only the parts it turns on.
        core::glDrPrj = core::glDrDat = core::glDrZeit = core::glDrUID = false;
        core::AktProjekt.clear();
        forms::App().Major = 4;
        forms::App().Minor = 7;
        pp = prevora::PrevoraCls::create();
    }
    void TearDown() override
    {
        // Quit needs the object, so it comes before the pointer is released.
        pp->Quit();
        pp.reset();
        core::AktProjekt.clear();
        core::glExePf.clear();
        core::glPPDruckKopfFile.clear();
        core::glPPLogoFile.clear();
        core::glPPZusAdr.clear();
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }
    langtest::TempFolder tmp;
    std::shared_ptr<prevora::PrevoraCls> pp;
};

TEST_F(DruckEinrichtungTest, EmptyArgumentsTakeTheirDefaultsAndComeBackToTheCaller)
{
    // Layout, company and heading are passed empty and must come back filled, while the empty
    // second designation stays empty.
    std::string t1 = "Titel A", t2 = "Titel B", layout, firma, kopf, bez1 = "Wohnanlage", bez2;
    SetDruckKopf(*pp, t1, t2, layout, firma, kopf, bez1, bez2, prevora::PP_STANDARD_FUSS);
    EXPECT_EQ(layout, "Standard_01");
    EXPECT_EQ(firma, "Bau & Co");
    EXPECT_EQ(kopf, "Sicherheits- und Gesundheitsschutz");
    EXPECT_EQ(bez2, "");
    EXPECT_EQ(pp->Druckkopfname(), "Standard_01");
    EXPECT_EQ(pp->Druckkopfdatei(), "/opt/custra/Koepfe.dkf");
    // The ten header values in row order. Row 7 repeats the first designation of row 3, rows 8 and
    // 9 carry logo and address from the globals, and rows 4 and 10 are empty.
    const std::vector<std::string> want{"Bau & Co",   "Sicherheits- und Gesundheitsschutz",
                                        "Wohnanlage", "",
                                        "Titel A",    "Titel B",
                                        "Wohnanlage", "/opt/custra/logo.bmp",
                                        "Hauptstraße 1", ""};
    // KopfVar counts from 1 and the vector from 0, hence i - 1.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(pp->KopfVar(i), want[i - 1]) << "row " << i;
    EXPECT_EQ(pp->FußZeile(), prevora::PP_STANDARD_FUSS);
}

TEST_F(DruckEinrichtungTest, GivenArgumentsStayAndTheRowsKeepTheirPlaceholders)
{
    std::string f = "Firma X", k = "Kopf", b1, b2 = "Zweite";
    auto rows = KopfVars(f, k, b1, b2, "T1", "T2");
    ASSERT_EQ(rows.size(), 10u);
    // Column 0 of a row holds the placeholder as it appears in a header layout, column 1 the value
    // put in its place.
    const char* names[] = {"<Firma>",  "<KopfText1>", "<ProjBez1>", "<ProjBez2>", "<Titel1>",
                           "<Titel2>", "<Bez>",       "<#LOGO>",    "<#KADR>",    "<Gewerk>"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rows[i][0], names[i]);
    EXPECT_EQ(rows[0][1], "Firma X");
    EXPECT_EQ(rows[1][1], "Kopf");
    // <Bez> follows <ProjBez1> also when both are empty; <Gewerk> is always empty.
    EXPECT_EQ(rows[2][1], "");
    EXPECT_EQ(rows[6][1], "");
    EXPECT_EQ(rows[3][1], "Zweite");
    EXPECT_EQ(rows[9][1], "");
}

TEST_F(DruckEinrichtungTest, WithoutHeaderFileNameTheLibraryIsTheProgramFolderAndDkf)
{
    // Path and extension are joined around the name without a check: "/opt/custra/" + "" + ".dkf".
    // The given layout must survive unchanged.
    core::glPPDruckKopfFile.clear();
    std::string t1, t2, layout = "Standard_02", firma, kopf, b1, b2;
    SetDruckKopf(*pp, t1, t2, layout, firma, kopf, b1, b2, prevora::PP_KEIN_FUSS);
    EXPECT_EQ(pp->Druckkopfdatei(), "/opt/custra/.dkf");
    EXPECT_EQ(pp->Druckkopfname(), "Standard_02");
    EXPECT_EQ(layout, "Standard_02");
}

// Each case is one setting of the three switches. " / " follows the user and " - " stands between
// date and time, so both appear only where there are parts to join. The user's switch decides, not
// the name: switched on with an empty name it still leaves " / 13.12.2026".
TEST_F(DruckEinrichtungTest, UserDateAndTimeAsTheSettingsSwitchThem)
{
    struct Case {
        bool uid, dat, zeit;
        const char* user;
        const char* want;
    } cases[] = {
        {true, true, true, "mayer", "mayer / 13.12.2026 - 09:05"},
        {true, false, true, "mayer", "mayer / 09:05"},
        {true, true, false, "mayer", "mayer / 13.12.2026"},
        {false, true, false, "mayer", "13.12.2026"},
        {false, false, true, "mayer", "09:05"},
        {false, true, true, "mayer", "13.12.2026 - 09:05"},
        {true, false, false, "mayer", "mayer"},
        {true, true, false, "", " / 13.12.2026"},
        {false, false, false, "mayer", ""},
    };
    for (const auto& c : cases) {
        core::glDrUID = c.uid;
        core::glDrDat = c.dat;
        core::glDrZeit = c.zeit;
        core::glUsr = c.user;
        EXPECT_EQ(GetUsDaZe(), c.want) << c.uid << c.dat << c.zeit << " '" << c.user << "'";
    }
}

TEST_F(DruckEinrichtungTest, FooterTextsFollowTheSettings)
{
    core::AktProjekt = "/home/a/Projekte/Bau";
    core::glDrDat = true;
    // The project switch is still off here, so the project stays empty although one is open.
    SetDruckFuss(*pp, prevora::PP_NUR_GEDR_FUSS);
    EXPECT_EQ(pp->FußZeile(), prevora::PP_NUR_GEDR_FUSS);
    EXPECT_EQ(pp->Projekt(), "");
    EXPECT_EQ(pp->UsDaZe(), "13.12.2026");
    EXPECT_EQ(pp->Program(), "Zelm Custra");
    // The minor number is padded to two digits: 4 and 7 give "4.07", while 10 and 12 give "10.12".
    EXPECT_EQ(pp->Ver(), "4.07");
    core::glDrPrj = true;
    SetDruckFuss(*pp, prevora::PP_STANDARD_FUSS);
    EXPECT_EQ(pp->Projekt(), "Bau") << "the project's name, not its folder's path";
    // Now the switch is on but no project is open, which must also give an empty text.
    core::AktProjekt = "";
    SetDruckFuss(*pp, prevora::PP_STANDARD_FUSS);
    EXPECT_EQ(pp->Projekt(), "");
    EXPECT_EQ(VersionText(10, 12), "10.12");
}

TEST_F(DruckEinrichtungTest, TheBagHoldsSevenTypedNamesAndRebuildsEqual)
{
    core::glPPFont = "Times New Roman";
    core::glPPBund = true;
    core::glPPWaZeFile = "/tmp/wz.bmp";
    core::glDruDokPf = "/home/a/Druck/";
    core::glArchPf = "/home/a/Archiv/";
    // Runs the same expectations with and without an open project, since no entry may depend on
    // it.
    for (bool open : {false, true}) {
        core::AktProjekt = open ? "/home/a/Projekte/Bau" : "";
        forms::PrintSettingsBag bag = GetDruckEinstellungen(true);
        EXPECT_EQ(bag.size(), 7u);
        // The types count as well as the values: CenterPrinting is a 16-bit -1 for true,
        // PrintWaterMark a real Boolean.
        struct Want {
            const char* name;
            Variant value;
        } want[] = {
            {"StdDruckFont", Variant("Times New Roman")},
            {"CenterPrinting", Variant(std::int16_t(-1))},
            {"WaterMarkPicture", Variant("/tmp/wz.bmp")},
            {"PrintWaterMark", Variant(true)},
            {"ExportPath", Variant("/home/a/Druck/")},
            {"EnableHelp", Variant(true)},
            // The archive starts where the print-file viewer opens, with a
            // project open or not: an archived document is found there.
            {"ArchivPath", Variant("/home/a/Druck/")},
        };
        for (const auto& w : want) {
            // The default "absent" makes a missing name fail with a visible value instead of an
            // empty one.
            Variant v = bag.ReadProperty(w.name, Variant("absent"));
            EXPECT_TRUE(v.sameAs(w.value)) << w.name << ": " << base::CStr(v) << " type " << v.varType();
        }
        for (const char* never : {"WaterMarkText", "ShadeLegend", "ShadeFooter", "LegendShadeColor", "FooterShadeColor"})
            EXPECT_FALSE(bag.contains(never)) << never;
        // Writing the bag out and reading it back must lose neither a name nor a type.
        auto again = forms::PrintSettingsBag::fromContents(bag.Contents());
        EXPECT_TRUE(again == bag);
    }
    core::glPPBund = false;
    auto off = GetDruckEinstellungen(false);
    EXPECT_TRUE(off.ReadProperty("CenterPrinting").sameAs(Variant(std::int16_t(0))));
    EXPECT_TRUE(off.ReadProperty("PrintWaterMark").sameAs(Variant(false)));
    // SetUp does not touch these settings, so they are put back here for the tests that follow.
    core::glPPFont = "Arial";
    core::glPPWaZeFile.clear();
    core::AktProjekt.clear();
}

} // namespace
