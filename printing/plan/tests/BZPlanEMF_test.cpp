// The schedule plan picture: column widths, preview fitting and the
// recording of a fixture plan through a plan editor of the test's own.
#include "printing/plan/BZPlanEMF.h"

#include "DruckTestSupport.h"

#include "controls/metavue/MetavueCtrl.h"
#include "platform/gfx/Image.h"
#include "printing/plan/PrintWMFBas.h"

#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Metafile.h"
#include "platform/grid/Spread.h"
#include "printing/SiGePosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using drucktest::run;
using printing::BZPlanDruckWahl;

// A plan editor with the controls the schedule print reaches.
class TestEditor : public forms::Form, public printing::BZPlanEditor {
public:
    TestEditor() : forms::Form("TestEditor")
    {
        // Grid 0 is the plan's table; grids 1 to 3 take the blocks that GeneriereGemeinsames fills
        // for kinds 0 to 2.
        for (std::int16_t i = 0; i <= 3; ++i)
            Grids.add(i, {0, 0, 4500, 2500});
        for (std::int16_t i = 0; i <= 3; ++i)
            Grids(i).setMaxCols(16);
        Grids(0).setMaxRows(0);
    }
    forms::ControlArray<grid::Spread> Grids{this, "SS"};
    tembar::Tembar Lst{this, "BZLst", {0, 0, 4000, 600}};
    plantrel::PlantrelCtrl Bzp{this, "BZP", {0, 600, 4000, 3000}};
    plantrel::PlantrelCtrl Bzpg{this, "BZPG", {0, 0, 4000, 1500}};
    // The kind on show, as reported by SSTabTab. The picture fills the blocks of all kinds and
    // must end with this one.
    int tab = 0;
    // Logs the kinds in the order they were asked for, so a test can check the order as well as
    // the set.
    std::vector<int> generiert;

    plantrel::PlantrelCtrl& BZP() override { return Bzp; }
    plantrel::PlantrelCtrl& BZPG() override { return Bzpg; }
    tembar::Tembar& BZLst() override { return Lst; }
    grid::Spread& SS(int index) override { return Grids(static_cast<std::int16_t>(index)); }
    int SSTabTab() const override { return tab; }
    // Stands in for the editor's own generation: it logs the kind and fills grid kind + 1 with two
    // rows, the keys G1 and G2 in column 5 and one name per kind in column 2. A repeated call
    // writes the same cells again, so making a kind twice changes nothing but the log.
    void GeneriereGemeinsames(int kind) override
    {
        generiert.push_back(kind);
        grid::Spread& g = Grids(static_cast<std::int16_t>(kind + 1));
        g.setMaxRows(2);
        for (int k = 1; k <= 2; ++k)
            g.SetText(5, k, base::Variant("G" + std::to_string(k)));
        g.SetText(2, 1, base::Variant(std::string(kind == 0 ? "Gerüst" : kind == 1 ? "Kran" : "Elektro")));
    }
    std::string psiaElem(int column) const override { return column == 6 ? "D" : "M"; }
    bool GZ_keitenAktiv() const override { return true; }
};

class Spaltenbreiten : public forms::FormsTest {};

TEST_F(Spaltenbreiten, ByColumnAndChoice)
{
    TestEditor ed;
    ed.Grids(0).setColWidth(3, 10);
    ed.Grids(0).setColWidth(5, 8);
    // These rows belong to grid 1, not to the plan's table, which has none here; the extra width
    // of column 5 is counted from them.
    ed.Grids(1).setMaxRows(6);
    gfx::RecordingCanvas dc(forms::screenDeviceCaps());
    const double tpp = forms::Screen().TwipsPerPixelX();
    // The plain width of column 5, against which the extra for the coordination lines is measured
    // below.
    const int w5 = static_cast<int>(std::lround(grid::Spread::ColWidthToTwips(8)));
    BZPlanDruckWahl wahl;
    // Chk[3] with LenSpin[0] governs column 12, and Chk[5] governs column 14.
    wahl.Chk[3] = 1;
    wahl.Chk[5] = 0;
    wahl.LenSpin[0] = 100;

    EXPECT_EQ(printing::SpaltenBreite(dc, 3, ed, wahl), std::lround(grid::Spread::ColWidthToTwips(10)));
    EXPECT_FALSE(printing::SpalteAktiv(14, wahl));
    // A column that is switched off has the width 0, whatever its length setting.
    EXPECT_EQ(printing::SpaltenBreite(dc, 14, ed, wahl), 0);
    wahl.Chk[5] = 2; // grayed prints
    EXPECT_TRUE(printing::SpalteAktiv(14, wahl));
    // The width comes from a sample sentence: a chosen length of 100 measures its first 105
    // characters in the canvas font, in pixels, and turns them into twips.
    EXPECT_EQ(printing::SpaltenBreite(dc, 12, ed, wahl),
              std::lround(dc.textExtent(base::fromAnsi(base::toAnsi(base::Left(
                              "Um ein Element in der Systemsteuerung zu öffnen, klicken Sie auf Start, zeigen auf "
                              "Einstellungen, klicken auf Systemsteuerung und doppelklicken dann auf das gewünschte "
                              "Symbol.",
                              105))))
                              .cx *
                          tpp));
    // The lengths 0 and 101 lie just outside the range at either end and give no width, while the
    // 100 chosen above is still measured.
    EXPECT_EQ(printing::MusterTextBreite(dc, 0), 0);
    EXPECT_EQ(printing::MusterTextBreite(dc, 101), 0);
    // Coordination lines ticked: 10 pixels for each of the 6 rows plus 40.
    EXPECT_EQ(printing::SpaltenBreite(dc, 5, ed, wahl), w5);
    wahl.Chk[2] = 1;
    EXPECT_EQ(printing::SpaltenBreite(dc, 5, ed, wahl), w5 + std::lround(100 * tpp));
    // For the coordination lines the grayed state counts as off, unlike for column 14 above, where
    // it prints. The two kinds of box must not share one test for "not 0".
    wahl.Chk[2] = 2;
    EXPECT_EQ(printing::SpaltenBreite(dc, 5, ed, wahl), w5);
}

TEST(VorschauAnpassen, KeepsTheProportionsInsideTheFrame)
{
    const printing::VorschauRahmen frame{100, 200, 8000, 4000};
    struct Fall {
        double w, h;
        bool passt;
        double breite, hoehe;
    };
    // The tall case traces as 0.9 * 4000 = 3600 high and 3600 / 3 = 1200 wide. Sizes without a
    // positive width are refused.
    for (const Fall& f : {Fall{3000, 2000, true, 7600, 7600 * 2.0 / 3.0}, {1000, 1000, true, 7600, 7600},
                          {1000, 3000, true, 1200, 3600}, {0, 2000, false, 0, 0}, {-1, -1, false, 0, 0}}) {
        SCOPED_TRACE(std::to_string(f.w) + "x" + std::to_string(f.h));
        printing::VorschauRahmen pic;
        ASSERT_EQ(printing::VorschauAnpassen(frame, f.w, f.h, pic), f.passt);
        // For a refused size the return value is all that is checked; the rectangle is not looked
        // at.
        if (!f.passt)
            continue;
        EXPECT_DOUBLE_EQ(pic.Width, f.breite);
        EXPECT_DOUBLE_EQ(pic.Height, f.hoehe);
        // The corner does not depend on the picture's shape: 100 + 20 = 120 from the left and 200
        // + 200 = 400 from the top in each fitting case.
        EXPECT_DOUBLE_EQ(pic.Left, 100 + 0.0025 * 8000);
        EXPECT_DOUBLE_EQ(pic.Top, 200 + 0.05 * 4000);
    }
}

class BZPlanEMFTest : public drucktest::DruckTest {
protected:
    // Closes the channels that were opened, before the base class tears down its part. A channel
    // of 0 was never opened, which also covers a test that stopped early.
    void TearDown() override
    {
        if (psgKan)
            core::DB_Close(psgKan, false);
        if (psfKan)
            core::DB_Close(psfKan, false);
        DruckTest::TearDown();
    }
    // The project's record and block files, opened.
    void dateienOeffnen()
    {
        // The number and the flag that come back for the record file are not needed here. For the
        // block file the number is kept in psfInd, because writing text chains and making the
        // picture both work with it.
        std::int32_t letzter = 0;
        bool offen = false;
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
    }
    // A plan of three positions; the first has a long text.
    void planAnlegen()
    {
        dateienOeffnen();
        // A failed assertion leaves this helper, not the test that called it, which then goes on
        // without the plan.
        ASSERT_NE(psgKan, 0);
        // The heading record is read, changed in its first 43 characters and written back whole,
        // so its other fields stay. The span points into kopf, so what is put through it lands in
        // the string that is saved.
        std::string kopf = core::DB_GetSatz(psgKan, 6, 256);
        std::span<char> k6(kopf.data(), kopf.size());
        core::SF_PutText(k6, 0, 43, "Bauzeitplan Seestadt");
        core::DB_PutSatz(psgKan, 6, 256, kopf);
        const char* nr[3] = {"1", "2", "3"};
        for (int i = 0; i < 3; ++i) {
            // Each record starts as blanks and is then initialised, before any field is put. The
            // span w writes straight into s.
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, nr[i]);
            core::SF_PutText(w, 12, 43, "Position " + std::to_string(i + 1));
            if (i == 0) {
                std::vector<std::int32_t> bloecke(10002, 0);
                std::string ansi = base::toAnsi("Absturzsicherung\tan allen Kanten\nanbringen");
                // The position number is read back from the record, so it must have been put there
                // first. The chain has to be written before the record is saved, because its first
                // block number is known only afterwards; bloecke[1] then goes into the record at
                // offset 99 and ties the text to the position.
                core::DB_FolgeText(2, 107, "T", core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke, ansi, 32);
                core::SF_PutI32(w, 99, bloecke[1]);
            }
            // The positions start at record 21, so three of them fill 21 to 23, and the last
            // record number set after the loop must match.
            core::DB_PutSatz(psgKan, 21 + i, 256, s);
        }
        core::DB_SetLastSatzNr(23, psgKan);
    }
    void editorFuellen(TestEditor& ed)
    {
        grid::Spread& ss = ed.Grids(0);
        ss.setMaxRows(3);
        // Row 0 of the grid holds the captions; the positions start at row 1.
        ss.SetText(2, 0, base::Variant(std::string("Nr.")));
        // A caption the grid hyphenates; in a wide column it joins again.
        ss.SetText(3, 0, base::Variant(std::string("Bezeich- nung")));
        ss.setColWidth(3, 30);
        ss.SetText(6, 0, base::Variant(std::string("Ge- werk")));
        // With a width of 2 this column is too narrow to join its caption, so "Ge-" must still be
        // found in the finished picture.
        ss.setColWidth(6, 2);
        for (int k = 1; k <= 3; ++k) {
            ss.SetText(2, k, base::Variant(std::to_string(k)));
            ss.SetText(4, k, base::Variant("Position " + std::to_string(k)));
            // Column 5 carries the keys that GeneriereGemeinsames writes into column 5 of its
            // blocks, which gives rows and blocks something to be matched by: row 2 belongs to G1,
            // rows 1 and 3 to G2.
            ss.SetText(5, k, base::Variant(std::string(k == 2 ? "G1" : "G2")));
        }
        ed.Lst.ctrl().AddTimeScale(1, 16800, 16860);
        // One more than the three rows of the grid, so a chart left at the grid's count would be
        // noticed when the test asks for its 4 rows again.
        ed.Bzp.setNumRows(4);
    }
    // A plan of n positions with a text chain each, in the grid with a
    // bar each over a time scale of eleven weeks.
    void planMitBalken(TestEditor& ed, int n)
    {
        dateienOeffnen();
        // As in planAnlegen, a failure here ends the helper and not the calling test.
        ASSERT_NE(psgKan, 0);
        grid::Spread& ss = ed.Grids(0);
        ss.setMaxRows(n);
        ss.SetText(2, 0, base::Variant(std::string("Nr.")));
        ss.SetText(4, 0, base::Variant(std::string("Bezeichnung")));
        ss.setColWidth(4, 30);
        ed.Bzp.setNumRows(n);
        for (int i = 0; i < n; ++i) {
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, std::to_string(100 + i));
            core::SF_PutText(w, 12, 43, "Seitenschutz an Deckenrändern " + std::to_string(i + 1));
            std::vector<std::int32_t> bloecke(10002, 0);
            std::string ansi = base::toAnsi("Absturzsicherung an allen Rändern vor Beginn anbringen und täglich prüfen");
            // The same order as in planAnlegen: number first, then the chain, then its first block
            // into the record, then the record to the file.
            core::DB_FolgeText(2, 107, "T", core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke, ansi, 32);
            core::SF_PutI32(w, 99, bloecke[1]);
            core::DB_PutSatz(psgKan, 21 + i, 256, s);
            ss.SetText(2, i + 1, base::Variant(std::to_string(100 + i)));
            ss.SetText(4, i + 1, base::Variant("Seitenschutz an Deckenrändern " + std::to_string(i + 1)));
            // The keys run from G1 to G4 while the generated blocks hold G1 and G2, so a plan has
            // rows with and without a counterpart.
            ss.SetText(5, i + 1, base::Variant("G" + std::to_string(i % 4 + 1)));
            std::int32_t nr = 0;
            // The bars are staggered to spread over the sheets. They start at most 59 days after
            // 16800 and are at most 5 + 8 = 13 long, so they end by day 72 and stay inside the 77
            // days of the time scale.
            ed.Bzp.AddTask(&nr, i + 1, "Maßnahme", 16800 + (i * 7) % 60, std::int16_t(5 + i % 9), 0, 0, 0, 2,
                           plantrel::kAddNewNumber);
        }
        // Records 21 to 20 + n were written; for 40 positions the last one is 60.
        core::DB_SetLastSatzNr(20 + n, psgKan);
        ed.Lst.ctrl().AddTimeScale(2, 16800, 16877);
        ed.Lst.ctrl().AddTimeScale(4, 16800, 16877);
    }
    // Hands out the channels as they are at the moment of the call, so it is of use only after one
    // of the plan helpers has opened the files.
    printing::BZPlanDateien dateien() const { return {psgKan, psfKan, psfInd}; }
    // 0 means not open: the plan helpers assert on it and TearDown goes by it.
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psfInd = 0;
};

std::vector<std::uint8_t> lies(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(BZPlanEMFTest, PlanPictureIsAMetafileWithTableHeaderAndHeading)
{
    planAnlegen();
    TestEditor ed;
    editorFuellen(ed);
    BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    // The long text of position 1 is cut after 12 characters, which gives the "Absturzsiche..."
    // looked for below.
    wahl.LenSpin[0] = 12;
    const std::string emf = tmp.dir() + "Bau.EMF";
    // Kind 1 is on show, so after the blocks 0, 1 and 2 it has to be generated once more for the
    // editor to look as before.
    ed.tab = 1;
    ASSERT_TRUE(printing::ErzeugeEMF(ed, wahl, true, 0, "", dateien(), emf, {}));

    const auto b = lies(emf);
    // An enhanced metafile begins with its header record: type 1 in the first byte and the
    // signature at offset 40. The size check comes first and stops the test, so the reads below
    // stay inside the data.
    ASSERT_GT(b.size(), 108u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(std::string(b.begin() + 40, b.begin() + 44), " EMF");
    // An outside converter reads the picture, so the texts are found the way another program sees
    // them and not through the code that wrote them.
    run("emf2svg-conv -i '" + emf + "' -o '" + tmp.dir() + "plan.svg' 2>&1");
    const std::string svg = run("cat '" + tmp.dir() + "plan.svg'");
    // Set by hand to keep the picture for a look. The value is put directly in front of the file
    // names, so a folder needs its closing slash.
    if (const char* d = std::getenv("PLAN_PDF_DUMP")) {
        fs::copy_file(tmp.dir() + "plan.svg", std::string(d) + "plan.svg", fs::copy_options::overwrite_existing);
        fs::copy_file(emf, std::string(d) + "plan.emf", fs::copy_options::overwrite_existing);
    }
    for (const char* t : {"Gefährdung", "Bezeichnung", "Ge-", "Position 2", "Absturzsiche...", "Bauherr",
                          "Plannummer", "Bauzeitplan Seestadt", "Gemeinsame Schutzeinrichtungen", "Kran",
                          "Elektro"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(svg.find(t), std::string::npos);
    }
    // The blocks were made in their order, and the kind on show came back.
    EXPECT_EQ(ed.generiert, (std::vector<int>{0, 1, 2, 1}));
    // The chart has its redrawing and its row count back.
    EXPECT_TRUE(ed.Bzp.AutoRedraw());
    EXPECT_EQ(ed.Bzp.NumRows(), 4);
    // The recording is saved under a temporary name with the process number first; after a success
    // nothing of that name may remain.
    EXPECT_FALSE(fs::exists(emf + ".tmp" + std::to_string(::getpid())));
}

// The plan window keeps its cell editor on the grid's addressed cell: the
// picture walks the grid's cells and leaves the cell it found, so the
// editor never shows (and writes back) another row's text.
TEST_F(BZPlanEMFTest, MakingThePictureLeavesTheGridOnTheCellItWasOn)
{
    planAnlegen();
    TestEditor ed;
    editorFuellen(ed);
    BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    grid::Spread& ss = ed.Grids(0);
    const std::string emf = tmp.dir() + "Zelle.EMF";
    // Column and row, in this order. The three cells differ in both, so a picture that left the
    // grid on some fixed cell could not pass for all of them.
    for (std::pair<std::int32_t, std::int32_t> zelle : {std::pair{4, 1}, {2, 2}, {5, 3}}) {
        SCOPED_TRACE(std::to_string(zelle.first) + "/" + std::to_string(zelle.second));
        ss.setCol(zelle.first);
        ss.setRow(zelle.second);
        ASSERT_TRUE(printing::ErzeugeEMF(ed, wahl, true, 0, "", dateien(), emf, {}));
        EXPECT_EQ(ss.Col(), zelle.first);
        EXPECT_EQ(ss.Row(), zelle.second);
    }
}

// A date column narrower than its dates in the print font is widened to
// them, so no digit is lost and the next column does not run into it: the
// picture of the same table grows when the narrow column holds dates.
TEST_F(BZPlanEMFTest, AColumnNarrowerThanItsDatesInThePrintFontIsWidenedToThem)
{
    planAnlegen();
    BZPlanDruckWahl wahl;
    wahl.Chk = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Makes the picture with dates or with empty cells in column 6 and returns the width of its
    // bounds. Each call fills an editor of its own, so the two pictures compared differ in nothing
    // but those cells. The font goes in through a global, which the test must put back.
    auto breite = [&](bool mitDaten, const std::string& schrift) {
        core::glPPFont = schrift;
        TestEditor ed;
        editorFuellen(ed);
        grid::Spread& ss = ed.Grids(0);
        ss.setColWidth(6, 1);  // about one digit on the screen
        for (int k = 1; k <= 3; ++k)
            ss.SetText(6, k, base::Variant(std::string(mitDaten ? "15.06.2026" : "")));
        const std::string emf = tmp.dir() + "Breite.EMF";
        EXPECT_TRUE(printing::ErzeugeEMF(ed, wahl, true, 0, "", dateien(), emf, {}));
        const auto b = lies(emf);
        EXPECT_GT(b.size(), 24u);
        // EXPECT_GT goes on after a failure, and ASSERT_GT cannot leave a lambda that returns a
        // value, so this keeps the reads up to byte 19 inside the data.
        if (b.size() <= 24u)
            return 0;
        // Puts a little-endian number together byte by byte, which works at any alignment. The
        // shifts are done unsigned, so a set top bit gives a negative number without overflowing.
        auto i32 = [&](std::size_t at) {
            return std::int32_t(std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
                                std::uint32_t(b[at + 3]) << 24);
        };
        // The bounds start at offset 8 as left, top, right and bottom, four bytes each, which puts
        // the right edge at 16.
        return i32(16) - i32(8);  // the bounds' right minus left
    };
    // The checks in the loop do not stop the test, so the line that restores the font is reached
    // after a failed comparison too.
    const std::string vorher = core::glPPFont;
    for (const char* schrift : {"Arial", "DejaVu Serif"}) {
        SCOPED_TRACE(schrift);
        EXPECT_GT(breite(true, schrift), breite(false, schrift));
    }
    core::glPPFont = vorher;
}

TEST_F(BZPlanEMFTest, FailedGenerationLeavesNoOlderPicture)
{
    planAnlegen();
    TestEditor ed;
    editorFuellen(ed);
    const std::string emf = tmp.dir() + "Bau.EMF";
    // A file already stands under the target name. It must be gone after the failure, so that
    // nobody prints an outdated plan in the belief that it is the new one.
    std::ofstream(emf) << "ein altes Bild eines anderen Projekts";
    // The temporary name is taken by a folder: the recording cannot be saved.
    fs::create_directories(emf + ".tmp" + std::to_string(::getpid()) + "/x");
    // The answer has to be laid ready before the call, which shows this message while it runs.
    ui.answerMsgBox(forms::vbOK, "Der Bauzeitenplan-Ausdruck konnte nicht aktualisiert werden!");
    EXPECT_FALSE(printing::ErzeugeEMF(ed, BZPlanDruckWahl{}, false, 0, "", dateien(), emf, {}));
    EXPECT_FALSE(fs::exists(emf));
    // The chart must get its redrawing back on the failing path as well.
    EXPECT_TRUE(ed.Bzp.AutoRedraw());
}

// Each sheet of a tiled print is drawn only from what lies on it; the
// pages look exactly as when every record of the plan is played onto every
// sheet (100 dpi, pixel for pixel), and the document is smaller.
TEST_F(BZPlanEMFTest, TiledSheetsLookAsWhenEveryRecordIsPlayed)
{
    TestEditor ed;
    planMitBalken(ed, 40);
    BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    // Long texts and all boxes ticked make the plan large, so tiling it leaves plenty of records
    // that do not touch a given sheet.
    wahl.LenSpin = {40, 40, 40, 40, 40};
    const std::string emf = tmp.dir() + "Bau.EMF";
    ASSERT_TRUE(printing::ErzeugeEMF(ed, wahl, true, 0, "", dateien(), emf, {}));
    metavue::CMetavueCtrl viewer;
    // The switch is static and would carry over into later tests. The destructor sets it back even
    // when an ASSERT leaves the test early.
    struct Reset {
        ~Reset() { gfx::Metafile::setSkipHidden(true); }
    } reset;
    // Prints the picture on breit by hoch sheets with or without the skipping, turns the pages
    // into images and returns the size of the PDF. The PDF is made before Quit and killDoc, while
    // the document still exists.
    auto drucken = [&](int breit, int hoch, bool skip, const std::string& name) {
        gfx::Metafile::setSkipHidden(skip);
        auto pp = prevora::PrevoraCls::create();
        printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, breit, hoch, "Q", {}, *pp, 100, 0, 100, 100);
        alsPdf(name);
        pp->Quit();
        prevora::PreviewCtl().killDoc();
        run("pdftoppm -r 100 -png '" + tmp.dir() + name + ".pdf' '" + tmp.dir() + name + "'");
        return fs::file_size(tmp.dir() + name + ".pdf");
    };
    for (auto [breit, hoch] : {std::pair{1, 1}, {2, 1}, {2, 2}}) {
        const std::string fall = std::to_string(breit) + "x" + std::to_string(hoch);
        SCOPED_TRACE(fall);
        const auto alle = drucken(breit, hoch, false, "alle" + fall);
        const auto sichtbar = drucken(breit, hoch, true, "sichtbar" + fall);
        // The sheets the plan reaches (its proportions kept): no empty one.
        int seiten = 0;
        // Counts the pages by their images. At most four sheets are asked for, so page numbers
        // have one digit and the plain number fits the file name.
        while (fs::exists(tmp.dir() + "alle" + fall + "-" + std::to_string(seiten + 1) + ".png"))
            ++seiten;
        ASSERT_GE(seiten, 1);
        ASSERT_LE(seiten, breit * hoch);
        long gesamt = 0;
        for (int s = 1; s <= seiten; ++s) {
            SCOPED_TRACE("sheet " + std::to_string(s));
            // pdftoppm numbers pages with as many digits as the last one has.
            const std::string nr = "-" + std::to_string(s) + ".png";
            const gfx::Image a = gfx::Image::load(tmp.dir() + "alle" + fall + nr);
            const gfx::Image b = gfx::Image::load(tmp.dir() + "sichtbar" + fall + nr);
            ASSERT_FALSE(a.isNull());
            // The sizes must agree before the loops below, which use one set of coordinates for
            // both images.
            ASSERT_EQ(a.width(), b.width());
            ASSERT_EQ(a.height(), b.height());
            int anders = 0, tinte = 0;
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    // Each comparison adds 0 or 1. Differences and ink are counted apart, because
                    // two blank sheets would also be equal.
                    anders += a.pixel(x, y) != b.pixel(x, y);
                    tinte += a.pixel(x, y) != 0xFFFFFF;
                }
            EXPECT_EQ(anders, 0);
            EXPECT_GT(tinte, 0); // every sheet holds part of the plan (or its cut marks)
            gesamt += tinte;
        }
        // The sum over the sheets shows that the plan itself was drawn and not just a few marks.
        EXPECT_GT(gesamt, 20000);
        EXPECT_FALSE(fs::exists(tmp.dir() + "alle" + fall + "-" + std::to_string(seiten + 1) + ".png"));
        // On a single sheet the whole plan is visible, so skipping need not save anything; the
        // smaller file is expected from two sheets on.
        if (seiten > 1) {
            EXPECT_LT(sichtbar, alle);
        }
    }
}

} // namespace
