// The position window on tabs 1 to 4 and the template-copy window beside
// the plan editor, rendered offscreen into PNGs beside the build.
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SGPlanPosCopyFrm.h"

#include "plan/PSGSatz.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/SatzFeld.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Opens and closes one Session before the first test. The unnamed namespace keeps this class apart
// from one of the same name in another test source.
class QtAnwendung : public ::testing::Environment {
public:
    void SetUp() override { qtbackend::Session session; }
};
[[maybe_unused]] const auto* const kQtAnwendung = ::testing::AddGlobalTestEnvironment(new QtAnwendung);

// One row of the test plans, with just the fields that differ between positions; planSchreiben
// fills in the rest.
struct Pos {
    const char* nr;
    int16_t art;
    const char* text;
    int32_t beginn;
    double dauer;
};
// The order matters: the first four rows form a complete branch, so a plan cut after them still
// has its parent rows, and the last three are the branch that only the longer template holds.
const Pos kPositionen[] = {
    {"01", 0, "Baustelleneinrichtung", 0, 0},
    {"01.01", 1, "Absturz von Personen", 0, 0},
    {"01.01.01", 2, "Seitenschutz an Deckenrändern", 16952, 12},
    {"01.01.02", 2, "Auffangnetze im Dachbereich", 16960, 8},
    {"02", 0, "Rohbau", 0, 0},
    {"02.01", 1, "Einsturz von Baugruben", 0, 0},
    {"02.01.01", 2, "Verbau und Böschung prüfen", 16966, 20},
};

// Writes the first anzahl rows of kPositionen as a plan under basis, so anzahl may be at most 7.
// Both files are open together because a record has to carry the start of its text chain.
void planSchreiben(const std::string& basis, int anzahl, const std::string& text)
{
    std::string psg = basis + ".PSG", psf = basis + ".PSF";
    int16_t ch = 0, f = 0;
    int32_t letzter = 0, psfInd = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    core::DB_Open(psf, core::DBZugriffBinaer, f, psfInd, offen);
    for (int i = 0; i < anzahl; ++i) {
        const Pos& p = kPositionen[i];
        plan::PSGSatz s = plan::PSGSatzNeu();
        s.Nr = p.nr;
        s.Art = p.art;
        s.Bezeichnung = p.text;
        s.Beginn = p.beginn;
        s.Dauer = p.dauer;
        s.Farbe = 0x00A0FF;
        s.Muster = 1;
        s.AendDatum = 16950;
        // Only measures, type 2, get a text; with an empty text the PSF file receives none.
        if (!text.empty() && p.art == 2) {
            std::vector<int32_t> k = plan::PosKette(0);
            plan::PosTextSchreiben(f, psfInd, 0, s.Nr, k, text);
            // k[1] is known only after the text has been written, and it must be in the record
            // before PSGSatzSchreiben stores it, or the text could not be found from its position.
            s.Start[0] = k[1];
        }
        plan::PSGSatzSchreiben(ch, 21 + i, s);
    }
    // Records start at 21, so four positions end at 24 and seven at 27.
    core::DB_SetLastSatzNr(20 + anzahl, ch);
    core::DB_Close(ch, false);
    core::DB_Close(f, false);
}

// Sets up two plans per test in a temporary folder: the current project with four positions and no
// texts, and a template with seven positions whose measures have texts.
class PositionBildTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        base::setFixedClock(46188.5);
        std::string tmpl = (std::filesystem::temp_directory_path() / "posbild-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        setenv("CUSTRA_REGISTRY_DIR", (dir_ + "/registry").c_str(), 1);
        std::filesystem::create_directories(dir_ + "/registry");
        core::AktProjekt = dir_ + "/Bau";
        planSchreiben(core::AktProjekt, 4, "");
        planSchreiben(dir_ + "/Vorlage", 7,
                      "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Seitenschutz aus Geländer, "
                      "Zwischenholm und Bordbrett an allen Absturzkanten.\\par}");
        folder_ = std::string(CUSTRA_BINARY_DIR) + "/screens";
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        base::clearFixedClock();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Runs pending events, saves the picture and checks its size. A failed save leaves only this
    // helper, so the calling test goes on; it also keeps file_size from throwing on a missing
    // file.
    void bild(forms::Form& f, const std::string& name)
    {
        qtbackend::processEvents();
        const std::string png = folder_ + "/" + name + ".png";
        ASSERT_TRUE(qtbackend::saveFormImage(f, png));
        EXPECT_GT(std::filesystem::file_size(png), 1000u);
    }
    std::string dir_, folder_;
};

TEST_F(PositionBildTest, PositionWindowTabsOneToFour)
{
    qtbackend::Session session;
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& ed = *plan::gSGBZPlanBearb02;
    // Rows 3 and 4 are the two measures 01.01.01 and 01.01.02.
    const int32_t a = ed.GetTaskIDFromRow(3), b = ed.GetTaskIDFromRow(4);
    // The relation and the caption are entered before the position window is filled, so row 4 has
    // something to show on the tabs for them.
    ed.BZP.AddBeziehung(a, b, plantrel::EA, 2, 2);
    ed.BZP.setTaskCaption(b, 3, "<BEZ>");
    // Row and column only address a cell; the action then makes it the active one, which has to
    // happen before the window opens.
    ed.SS(0).setRow(4);
    ed.SS(0).setCol(4);
    ed.SS(0).setAction(grid::ActionActiveCell);
    plan::SGPlanPosBearb01Frm w;
    // The window works on the editor's own channels and does not open the files itself, so it has
    // to be unloaded before the editor.
    w.pEditor = &ed;
    w.PSGKan = ed.PSGKan;
    w.PSGInd = ed.PSGInd;
    w.PSFKan = ed.PSFKan;
    w.PSFInd = ed.PSFInd;
    // Shown without its modal loop, so that the picture can be taken.
    w.Show(forms::vbModeless);
    bild(w, "SGPlanPosBearb01Frm_1_Allgemein");
    for (int t = 2; t <= 4; ++t) {
        w.TabStrip.Tabs().Item(t).setSelected(true);
        if (t == 4)
            w.Txt1.setText("Auffangnetze unter der gesamten Dachfläche vor Beginn der Dacharbeiten spannen.");
        // Indexed by tab number. The first two entries stay empty because tab 1 has its picture
        // already and the loop starts at 2.
        const char* namen[] = {"", "", "SGPlanPosBearb01Frm_2_Vorgaenger", "SGPlanPosBearb01Frm_3_Beschriftung",
                               "SGPlanPosBearb01Frm_4_Text"};
        bild(w, namen[t]);
    }
    // Each control reaching beyond the window gives a failure of its own, so one run names them
    // all.
    for (const std::string& z : qtbackend::controlsOutsideClientArea(w))
        ADD_FAILURE() << z;
    forms::Unload(w);
    EXPECT_TRUE(forms::Unload(ed));
}

TEST_F(PositionBildTest, TemplateWindowBesideTheEditor)
{
    qtbackend::Session session;
    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    auto& ed = *plan::gSGBZPlanBearb02;
    ed.setWindowState(forms::vbNormal);
    ed.Move(0, 0, 9000, 7000);
    // The template stored in the plan, as the window's choice leaves it.
    {
        std::vector<int32_t> k(11, 0);
        std::string pfad = dir_ + "/Vorlage";
        core::DB_FolgeText(2, 117, " ", "", ed.PSFKan, ed.PSFInd, k, pfad);
        // Record 2 is read whole, its first four bytes are replaced by the chain's start, and it
        // is written back, so its other bytes stay as they were.
        std::string b = core::DB_GetSatz(ed.PSGKan, 2, 256);
        core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, k[1]);
        core::DB_PutSatz(ed.PSGKan, 2, 256, b);
    }
    plan::EinzelnePositionenKopieren(ed);
    auto& w = *plan::gSGPlanPosCopy;
    // Shows that the template was found through the path stored above; the copying below needs it
    // open.
    ASSERT_TRUE(w.VorlageOffen());
    w.Move(9000, 0, 7000, 7000);
    // A measure the plan lacks, with its hazard and trade rows.
    w.SSV.setRow(7);
    w.SSV.setCol(2);
    w.SSV.setAction(grid::ActionActiveCell);
    w.CopyPosition();
    // Four rows of the plan plus 02, 02.01 and 02.01.01 make seven.
    EXPECT_EQ(ed.SS(0).MaxRows(), 7);
    bild(w, "SGPlanPosCopyFrm");
    bild(ed, "SGPlanPosCopyFrm_Editor");
    forms::Unload(w);
    EXPECT_TRUE(forms::Unload(ed));
}

} // namespace
