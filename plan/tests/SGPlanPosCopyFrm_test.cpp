// The template copy on the real plan editor and later-works table: which
// template files are accepted, copies with parents, renumbering and new
// text chains, the drop on the editor's grid, groups, and the template
// files left byte-identical.
#include "plan/SGPlanPosCopyFrm.h"
#include "plan/SPAPosCopyFrm.h"

#include "PlanTestSupport.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/SatzFeld.h"
#include "plan/PSASatz.h"
#include "plan/PSGSatz.h"
#include "plan/PlanZiehBild.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SPATabelleFrm.h"
#include "platform/forms/Runtime.h"
#include "project/SGFirstFrm.h"
#include "platform/forms/CommonDialog.h"
#include "platform/gfx/Image.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <filesystem>
#include <memory>

namespace {

using plantest::Pos;

// The project's own plan before a copy: three rows that land in records 21 to 23. None of its
// numbers occurs in kVorlage, so the first copy of a template row never runs into a number already
// in use.
const std::vector<Pos> kProjekt = {
    {"01", 0, "Baustelleneinrichtung"},
    {"01.01", 1, "Absturz"},
    {"01.01.01", 2, "Geländer", 4001, 10, 0},
};

// The template: a trade with a hazard and two measures, a second trade
// whose measure has no hazard of its own, and a common installation.
const std::vector<Pos> kVorlage = {
    {"10", 0, "Gerüstbau"},
    {"10.01", 1, "Absturz vom Gerüst"},
    {"10.01.01", 2, "Seitenschutz", 4100, 5, 33, 0x0000FF, 2},
    {"10.01.02", 2, "Fangnetz"},
    {"20", 0, "Dach"},
    {"20.01.01", 2, "Dachfanggerüst"},
    {"GS01", 3, "Kran"},
};

// Gives each test a project plan and, under dir/Vorlagen, a separate template made of a .PSG plan
// file and a .PSF block file. The usual order is planAnlegen, vorlageAnlegen, perhaps
// vorlageMerken, then editor() and kopie(). The files must be ready first, because the windows
// read them while loading. Dialog answers are queued before the call that raises the dialog.
class VorlageTest : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because dir, used in the next lines, belongs to it. The
        // stored path has no extension; the helpers append .PSG, .PSF or .PSA.
        PlanTest::SetUp();
        std::filesystem::create_directories(dir / "Vorlagen");
        vorlage = (dir / "Vorlagen" / "Vorl").string();
    }
    void TearDown() override
    {
        // The copy windows go before the editor, since the editor's close is refused while its
        // template window stands. The checks let a test unload its windows itself or stop early at
        // a failed ASSERT.
        if (plan::gSGPlanPosCopy.exists() && plan::gSGPlanPosCopy->isLoaded())
            forms::Unload(*plan::gSGPlanPosCopy);
        if (plan::gSPAPosCopy.exists() && plan::gSPAPosCopy->isLoaded())
            forms::Unload(*plan::gSPAPosCopy);
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        PlanTest::TearDown();
    }
    // The template's plan and block file; measure 10.01.01 has a text and
    // notes.
    void vorlageAnlegen(const std::vector<Pos>& positionen)
    {
        int32_t letzter = 0;
        int16_t ch = oeffnen(vorlage + ".PSG", core::DBZugriffRandom, letzter);
        int32_t psfInd = 0;
        int16_t f = oeffnen(vorlage + ".PSF", core::DBZugriffBinaer, psfInd);
        // Position i goes to record 21 + i, as records 1 to 20 are the file's header area. With
        // the seven rows of kVorlage the records are 21 to 27.
        for (std::size_t i = 0; i < positionen.size(); ++i) {
            plan::PSGSatz s = plan::PSGSatzAus(plantest::satz(positionen[i]));
            if (positionen[i].nr == "10.01.01") {
                // Each text gets a fresh chain from PosKette(0). Writing fills in k[1], the
                // chain's first block, and that number is what the position keeps in Start. Slots
                // 0 and 4 are used and the others stay empty, so a copy can be checked for both
                // cases.
                std::vector<int32_t> k = plan::PosKette(0);
                plan::PosTextSchreiben(f, psfInd, 0, s.Nr, k, "Seitenschutz an allen offenen Seiten");
                s.Start[0] = k[1];
                k = plan::PosKette(0);
                plan::PosTextSchreiben(f, psfInd, 4, s.Nr, k, std::string(300, 'n'));
                s.Start[4] = k[1];
            }
            plan::PSGSatzSchreiben(ch, int32_t(21 + i), s);
        }
        // The last record number is stored explicitly, because readers take the row count from it:
        // seven positions give 27. Without it the records would be in the file but not counted.
        core::DB_SetLastSatzNr(int32_t(20 + positionen.size()), ch);
        core::DB_Close(ch, false);
        core::DB_Close(f, false);
    }
    // Stores the template path in the project as the window would.
    void vorlageMerken(const std::string& pfad, const std::string& datei, int16_t laenge)
    {
        // The path itself goes into the project's .PSF as a text chain, and the first four bytes
        // of record 2 in the plan or later-works file hold the chain's start. laenge must be the
        // record length of the file named by datei: 256 for .PSG, 128 for .PSA.
        int32_t l = 0, fi = 0;
        int16_t ch = oeffnen(core::AktProjekt + datei, core::DBZugriffRandom, l);
        int16_t f = oeffnen(core::AktProjekt + ".PSF", core::DBZugriffBinaer, fi);
        std::vector<int32_t> k(11, 0);
        std::string text = pfad;
        core::DB_FolgeText(2, 117, " ", "", f, fi, k, text);
        // Record 2 is read, changed in its first four bytes and written back whole, so the rest of
        // its contents survives.
        std::string b = core::DB_GetSatz(ch, 2, laenge);
        core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, k[1]);
        core::DB_PutSatz(ch, 2, laenge, b);
        core::DB_Close(ch, false);
        core::DB_Close(f, false);
    }
    plan::SGBZPlanBearb02Frm& editor()
    {
        // EXPECT is used because a function that returns a value cannot contain ASSERT. If opening
        // fails, the test is marked as failed but still runs on to the dereference.
        EXPECT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        return *plan::gSGBZPlanBearb02;
    }
    plan::SGPlanPosCopyFrm& kopie(plan::SGBZPlanBearb02Frm& ed)
    {
        // The click loads the copy window, which may ask for a template at once. A test that
        // expects the file dialog must therefore have queued its answer before calling kopie().
        ui.click(ed.menKopieren(0));
        return *plan::gSGPlanPosCopy;
    }
    std::vector<std::string> nummern()
    {
        // Reads the numbers from the file rather than from the grid. The first four bytes hold the
        // last record number, and record r starts at byte (r - 1) * 256, so record 21 starts at
        // 5120. The numbers come back padded with blanks to ten characters.
        std::vector<std::string> n;
        const std::string b = psg();
        for (int32_t r = 21; r <= i32(b, 0); ++r)
            n.push_back(plan::PSGSatzAus(b.substr(std::size_t(r - 1) * 256, 256)).Nr);
        return n;
    }
    plan::PSGSatz satzMit(const std::string& nr)
    {
        // Compares by prefix because stored numbers are padded with blanks. The first match in
        // file order wins, so a shortened number such as "10.01" could also hit "10.01.01" when no
        // hazard row comes before it.
        const std::string b = psg();
        for (int32_t r = 21; r <= i32(b, 0); ++r) {
            plan::PSGSatz s = plan::PSGSatzAus(b.substr(std::size_t(r - 1) * 256, 256));
            if (s.Nr.rfind(nr, 0) == 0)
                return s;
        }
        ADD_FAILURE() << nr << " not in the plan";
        return {};
    }
    void aktiv(grid::Spread& ss, int32_t row)
    {
        // Row and column only address a cell; the action then makes it the active one. The copy
        // works on the active row, so this has to come before a double click or a drop.
        ss.setRow(row);
        ss.setCol(2);
        ss.setAction(grid::ActionActiveCell);
    }

    std::string vorlage;
};

// Record 21, the first position, ends at byte 21 * 256 = 5376. A file of exactly that size is
// refused and one byte more is accepted, so the comparison is strictly greater.
TEST_F(VorlageTest, TemplatePlanFileMustBeLargerThanHeaderAndOnePosition)
{
    struct Fall {
        std::size_t groesse;
        bool offen;
    };
    for (const Fall& f : {Fall{5376, false}, Fall{5377, true}}) {
        SCOPED_TRACE(f.groesse);
        planAnlegen(kProjekt);
        vorlageAnlegen({kVorlage[0]});
        // Cutting or extending the file leaves its stored last record number at 21. The accepted
        // file therefore shows one row; the additional byte does not count as a record.
        std::filesystem::resize_file(vorlage + ".PSG", f.groesse);
        vorlageMerken(vorlage, ".PSG", 256);
        auto& ed = editor();
        if (!f.offen)
            ui.cancelDialog(forms::DialogKind::Open);  // no template: the dialog comes at once
        auto& w = kopie(ed);
        EXPECT_EQ(w.VorlageOffen(), f.offen);
        EXPECT_EQ(w.SSV.MaxRows(), f.offen ? 1 : 0);
        // The editor's flag says that the copy window is loaded, not that a template is open: it
        // is -1 in both cases and returns to 0 on unload.
        EXPECT_EQ(ed.SGPlanPosCopyAktiv, -1);
        forms::Unload(w);
        EXPECT_EQ(ed.SGPlanPosCopyAktiv, 0);
        forms::Unload(ed);
    }
}

// Presses the tool through the bar's ButtonClick and expects the same state as after the menu
// click: window loaded, stored template open, one row, flag set.
TEST_F(VorlageTest, TheToolBarsCopyToolOpensTheTemplateWindowAsTheMenuDoes)
{
    planAnlegen(kProjekt);
    vorlageAnlegen({kVorlage[0]});
    std::filesystem::resize_file(vorlage + ".PSG", 5377);  // one position and a byte: a template
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    comctl::Tool& tool = ed.ToBa.Tools()(base::Variant("ID_POSCOPY"));
    EXPECT_TRUE(tool.Enabled());
    EXPECT_TRUE(ed.menKopieren(0).Enabled());
    ed.ToBa.ButtonClick(tool);
    ASSERT_TRUE(plan::gSGPlanPosCopy.exists() && plan::gSGPlanPosCopy->isLoaded());
    auto& w = *plan::gSGPlanPosCopy;
    EXPECT_TRUE(w.VorlageOffen());
    EXPECT_EQ(w.SSV.MaxRows(), 1);
    EXPECT_EQ(ed.SGPlanPosCopyAktiv, -1);
    forms::Unload(w);
    forms::Unload(ed);
}

// The stored path leads to a plan file that is large enough, yet the missing .PSF alone makes the
// template unusable. The window then asks for another one, hence the queued cancel. The check
// afterwards guards against an open call that creates the missing file.
TEST_F(VorlageTest, TemplateWithoutItsBlockFileIsNotOpenedAndNothingIsCreatedThere)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    std::filesystem::remove(vorlage + ".PSF");
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    ui.cancelDialog(forms::DialogKind::Open);
    auto& w = kopie(ed);
    EXPECT_FALSE(w.VorlageOffen());
    EXPECT_FALSE(std::filesystem::exists(vorlage + ".PSF"));
    // A copy request without an open template does nothing.
    const std::string vorher = psg();
    w.CopyPosition();
    EXPECT_EQ(psg(), vorher);
}

TEST_F(VorlageTest, MeasureBringsItsHazardAndTradeAndNewChains)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    // Both template files are read before the window opens them and compared after it is unloaded,
    // so writes made while closing would show up too.
    const std::string vorlPsg = lesen(vorlage + ".PSG"), vorlPsf = lesen(vorlage + ".PSF");
    auto& ed = editor();
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSG");
    auto& w = kopie(ed);
    ASSERT_TRUE(w.VorlageOffen());
    ASSERT_EQ(w.SSV.MaxRows(), 7);
    EXPECT_EQ(w.SSVPan.Caption(), vorlage);
    // The choice is stored in the project.
    EXPECT_GT(i32(psgSatz(2), 0), 0);

    // Row 3 is 10.01.01. Neither its hazard 10.01 nor its trade 10 is in the project, so both are
    // written ahead of it and the plan grows from three records to six.
    aktiv(w.SSV, 3);
    w.SSV.CellDblClick(2, 3);
    EXPECT_EQ(nummern(), (std::vector<std::string>{"01        ", "01.01     ", "01.01.01  ", "10        ",
                                                   "10.01     ", "10.01.01  "}));
    const plan::PSGSatz m = satzMit("10.01.01");
    // The schedule values belong to the template's project and start at zero in the copy, while
    // colour and pattern are taken over. The change date becomes today's.
    EXPECT_EQ(m.Beginn, 0);
    EXPECT_EQ(m.Dauer, 0.0);
    EXPECT_EQ(m.TaskID, 0);
    EXPECT_EQ(m.Farbe, 0x0000FF);
    EXPECT_EQ(m.Muster, 2);
    EXPECT_EQ(m.AendDatum, projekttest::kHeute);
    EXPECT_EQ(m.Reserviert[0], 0x11111111);
    // Only the slots that had a text in the template have a start here. The numbers point into the
    // project's own .PSF, which is why the text is read back through the editor's channel and not
    // from the template.
    ASSERT_GT(m.Start[0], 0);
    ASSERT_GT(m.Start[4], 0);
    EXPECT_EQ(m.Start[1], 0);
    int32_t psfInd = ed.PSFInd;
    std::vector<int32_t> k = plan::PosKette(m.Start[4]);
    EXPECT_EQ(plan::PosTextLesen(ed.PSFKan, psfInd, 4, m.Nr, k), std::string(300, 'n'));
    // The editor shows the new rows in the file's order.
    ASSERT_EQ(ed.SS(0).MaxRows(), 6);
    EXPECT_EQ(ed.SS(0).cellText(2, 4), "10        ");
    EXPECT_EQ(ed.SS(0).cellText(2, 6), "10.01.01  ");
    EXPECT_EQ(ed.SS(0).cellText(12, 6), "X");
    // The editor's other views of the plan must follow the copy: BZP has one row more than the
    // grid, and PSGInd is the last record number, 20 + 6 = 26.
    EXPECT_EQ(ed.BZP.NumRows(), 7);
    EXPECT_EQ(ed.PSGInd, 26);

    // The measure under a trade without hazards takes the hazard above it.
    aktiv(w.SSV, 6);
    // Row 6 is 20.01.01, and the nearest hazard above it is 10.01, which the plan already has.
    // Only trade 20 and the measure are added, taking six records to eight, with the trade at
    // index 6.
    w.SSV.CellDblClick(2, 6);
    EXPECT_EQ(nummern().size(), 8u);
    EXPECT_EQ(nummern()[6], "20        ");
    // A trade row and a kind-3 row come alone.
    aktiv(w.SSV, 7);
    w.SSV.CellDblClick(2, 7);
    EXPECT_EQ(nummern().size(), 9u);

    forms::Unload(w);
    EXPECT_EQ(lesen(vorlage + ".PSG"), vorlPsg);
    EXPECT_EQ(lesen(vorlage + ".PSF"), vorlPsf);
}

// The drop and the double click lead to the same copy. The drop brings three records, 3 + 3 = 6.
// After that, number 10.01.02 is taken and the copy asks for another through an input box.
TEST_F(VorlageTest, ANumberInUseIsReplacedByTheOneTypedAndADropCopiesTheActiveRow)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    auto& w = kopie(ed);
    aktiv(w.SSV, 4);
    // The mouse press starts the drag and notes the active row, 4, in the grid's Tag.
    ui.mouseDown(w.SSV, forms::vbLeftButton, 5, 40);
    EXPECT_EQ(w.SSV.Tag(), "4");
    ui.dragDrop(w.SSV, ed.SS(0), 10, 10);
    EXPECT_EQ(nummern().size(), 6u);  // the measure, its hazard and trade
    // The answer must be queued before the double click that raises the box. Hazard and trade are
    // present by now and are not added again, so just one record joins under the typed number.
    ui.answerInputBox(std::string("10.01.09"));
    aktiv(w.SSV, 4);
    w.SSV.CellDblClick(2, 4);
    EXPECT_EQ(nummern().size(), 7u);
    EXPECT_EQ(satzMit("10.01.09").Bezeichnung.rfind("Fangnetz", 0), 0u);
    // An empty answer copies nothing.
    ui.answerInputBox(std::string(""));
    w.SSV.CellDblClick(2, 4);
    EXPECT_EQ(nummern().size(), 7u);
}

// Unloading the copy window must undo both changes made to the editor here, the normal window
// state and the hiding; otherwise the user would be left without a visible plan.
TEST_F(VorlageTest, ClosingTheTemplateShowsTheEditorMaximisedAgain)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    auto& w = kopie(ed);
    ed.setWindowState(forms::vbNormal);  // as an arrangement beside the template leaves it
    ed.Hide();
    forms::Unload(w);
    EXPECT_TRUE(ed.Visible());
    EXPECT_EQ(ed.WindowState(), forms::vbMaximized);
    EXPECT_EQ(ed.SGPlanPosCopyAktiv, 0);
}

// The walk of a coordinator: a plan from a template, the window menu's
// arrangement, a row dragged over; once the template window is closed the
// plan window closes by its close box again.
TEST_F(VorlageTest, AfterTheTemplateWindowWasUsedAndClosedThePlanWindowCloses)
{
    planAnlegen({});
    vorlageAnlegen(kVorlage);
    // With an empty plan the assistant appears while the editor is opening, so its handler and the
    // file answer are registered before editor() is called. Option 0 is the choice of a template.
    ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
        auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
        a.Opt(0).setValue(true);
        ui.click(a.Cmd(0));
    });
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSG");
    auto& ed = editor();
    ASSERT_TRUE(plan::gSGPlanPosCopy.exists());
    auto& w = *plan::gSGPlanPosCopy;
    ASSERT_TRUE(w.isLoaded());
    ui.click(w.menFenster(1));
    aktiv(w.SSV, 3);
    ui.mouseDown(w.SSV, forms::vbLeftButton, 5, 40);
    ui.dragDrop(w.SSV, ed.SS(0), 10, 10);
    ASSERT_EQ(ed.SS(0).MaxRows(), 3);
    // While the template window stands the plan window stays, and says why.
    ui.answerMsgBox(forms::vbOK);
    // The close box is refused as long as the copy window is loaded, and the message names that
    // window. The order is therefore copy window first, then the plan; the reverse leaves both
    // standing.
    EXPECT_FALSE(ui.closeBox(ed));
    EXPECT_TRUE(ed.isLoaded());
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_NE(ui.messageBoxes().back().text.find("´SiGe-Plan Vorlageprojekt´"), std::string::npos);
    // Closed windows are deleted once the click is handled.
    EXPECT_TRUE(ui.closeBox(w));
    EXPECT_FALSE(plan::gSGPlanPosCopy.exists() && plan::gSGPlanPosCopy->isLoaded());
    EXPECT_TRUE(ui.closeBox(ed));
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
}

// The main window's drag pictures as the start routine registers them.
struct ZiehBilder {
    std::shared_ptr<const gfx::Image> bild[3] = {std::make_shared<const gfx::Image>(32, 32, 0x0000FF),
                                                 std::make_shared<const gfx::Image>(32, 32, 0x00FF00),
                                                 std::make_shared<const gfx::Image>(32, 32, 0xFF0000)};
    ZiehBilder()
    {
        // Picture numbers count from 1 and the array from 0: number 1 gives bild[0]. Numbers
        // outside 1 to 3 give no picture.
        plan::setZiehBildQuelle([this](int n) { return n >= 1 && n <= 3 ? bild[n - 1] : nullptr; });
    }
    ~ZiehBilder() { plan::setZiehBildQuelle(nullptr); }
};

TEST_F(VorlageTest, DraggingARowShowsTheTemplatePictureAlsoBackOverTheOwnGrid)
{
    ZiehBilder bilder;
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    auto& w = kopie(ed);
    aktiv(w.SSV, 4);
    ui.mouseDown(w.SSV, forms::vbLeftButton, 5, 40);
    ASSERT_EQ(ui.dragging(), &w.SSV);
    EXPECT_EQ(ui.dragPointer(), bilder.bild[0].get());
    // A target elsewhere showed "no drop"; back over the own grid it is 1 again.
    w.SSV.setDragIcon(bilder.bild[2]);
    w.SSV.DragOver(w.SSV, 10, 10, forms::vbOver);
    EXPECT_EQ(ui.dragPointer(), bilder.bild[0].get());
    w.SSV.Drag(forms::vbCancelDrag);
    EXPECT_EQ(ui.dragPointer(), nullptr);
}

// A cancelled template choice at opening: the empty plan and the empty
// template window go, the assistant asks again; cancelled there, nothing
// is open and the plan file is as it was.
TEST_F(VorlageTest, CancellingTheTemplateChooserReturnsToTheAssistant)
{
    planAnlegen({});
    const std::string vorher = psg();
    int gefragt = 0;
    // Registers one appearance of the assistant and counts it when it is shown. The parameter
    // hides the member vorlage and decides between choosing the template option and closing the
    // assistant.
    auto assistent = [this, &gefragt](bool vorlage) {
        ui.onShow("SGFirstFrm", [&gefragt, vorlage, this](forms::Form& frm) {
            ++gefragt;
            auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
            if (!vorlage) {
                forms::Unload(frm);  // the assistant cancelled
                return;
            }
            a.Opt(0).setValue(true);
            ui.click(a.Cmd(0));
        });
    };
    // The three answers are queued in the order the windows will appear: the assistant choosing a
    // template, the file dialog cancelled, the assistant again and closed. All of it happens
    // inside the one opening call, which then returns false.
    assistent(true);
    ui.cancelDialog(forms::DialogKind::Open);
    assistent(false);
    EXPECT_FALSE(plan::SGBZPlanBearb02Oeffnen());
    EXPECT_EQ(gefragt, 2);
    EXPECT_FALSE(plan::gSGPlanPosCopy.exists() && plan::gSGPlanPosCopy->isLoaded());
    EXPECT_FALSE(plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded());
    // A channel with access mode 0 is free. Going through all of them shows that the abandoned
    // opening left no file open, whichever window had opened it.
    for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
        EXPECT_EQ(core::DBKanal[k].Zugriffsart, 0) << k;
    EXPECT_EQ(psg(), vorher);
}

TEST_F(VorlageTest, TheAssistantsTemplateChoiceOpensTheCopyWindowBesideTheEmptyPlan)
{
    planAnlegen({});
    vorlageAnlegen(kVorlage);
    ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
        auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
        ASSERT_TRUE(a.Opt(0).Enabled());
        a.Opt(0).setValue(true);
        ui.click(a.Cmd(0));
    });
    // The copy window asks for its template from the plan's load: the plan
    // window is shown, its grid pane hidden until the copy window stands.
    bool geprueft = false;
    // Runs in the middle of the editor's load, before editor() has returned, so the editor is
    // reached through its global holder. geprueft proves that the handler ran; without it, checks
    // that were never reached would look like success.
    ui.answerDialog(forms::DialogKind::Open, [this, &geprueft](forms::DialogRequest& r) {
        plan::SGBZPlanBearb02Frm& ed = *plan::gSGBZPlanBearb02;
        EXPECT_TRUE(ed.Visible());
        EXPECT_FALSE(ed.Pic(0).Visible());
        EXPECT_EQ(ed.FormBereit, 0);
        geprueft = true;
        r.fileName = vorlage + ".PSG";
        return true;
    });
    auto& ed = editor();
    EXPECT_TRUE(geprueft);
    ASSERT_TRUE(plan::gSGPlanPosCopy.exists());
    auto& w = *plan::gSGPlanPosCopy;
    ASSERT_TRUE(w.isLoaded());
    ASSERT_TRUE(w.VorlageOffen());
    EXPECT_EQ(w.SSV.MaxRows(), 7);
    EXPECT_EQ(ed.SGPlanPosCopyAktiv, -1);
    EXPECT_TRUE(ed.Pic(0).Visible());
    // FormBereit changes from 0 during loading to -1 once the plan is ready, and the pane hidden
    // during the dialog is visible again.
    EXPECT_EQ(ed.FormBereit, -1);
    EXPECT_EQ(ed.SS(0).MaxRows(), 0);
    // The first activation after loading hands the focus to the copy window
    // and uses the choice up; later activations work on the plan again.
    EXPECT_EQ(forms::Screen().ActiveForm(), &w);
    EXPECT_EQ(ed.StartFall, 0);

    aktiv(w.SSV, 3);
    w.SSV.CellDblClick(2, 3);
    EXPECT_EQ(nummern(), (std::vector<std::string>{"10        ", "10.01     ", "10.01.01  "}));
    ASSERT_EQ(ed.SS(0).MaxRows(), 3);
    EXPECT_EQ(ed.SS(0).cellText(2, 3), "10.01.01  ");
    // The plan started empty, so the trade, the hazard and the measure take records 21 to 23, and
    // BZP again has one row more than the grid.
    EXPECT_EQ(ed.PSGInd, 23);
    EXPECT_EQ(ed.BZP.NumRows(), 4);
}

TEST_F(VorlageTest, GroupsCollapseAndExpand)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    vorlageMerken(vorlage, ".PSG", 256);
    auto& ed = editor();
    auto& w = kopie(ed);
    // Setting the row only addresses it for the query and is not meant to move the active cell,
    // which ToggleGruppe works on.
    auto versteckt = [&](int32_t r) {
        w.SSV.setRow(r);
        return w.SSV.RowHidden();
    };
    aktiv(w.SSV, 1);
    w.ToggleGruppe('+');  // already open: nothing
    EXPECT_FALSE(versteckt(2));
    // Collapsing trade 10 in row 1 hides its hazard and both measures, rows 2 to 4, and stops at
    // row 5, the next trade. Collapsing the hazard in row 2 later hides just the measures below
    // it.
    w.ToggleGruppe('-');
    EXPECT_TRUE(versteckt(2));
    EXPECT_TRUE(versteckt(4));
    EXPECT_FALSE(versteckt(5));  // the next trade stays
    EXPECT_EQ(w.SSV.cellText(1, 1), "+");
    w.ToggleGruppe('+');
    EXPECT_FALSE(versteckt(3));
    aktiv(w.SSV, 2);
    w.ToggleGruppe('-');
    EXPECT_TRUE(versteckt(3));
    EXPECT_FALSE(versteckt(5));
    w.SetArtHeader(2);
    EXPECT_EQ(w.SSV.cellText(4, 0), "Gefährdung");
    w.SetArtHeader(3);
    EXPECT_EQ(w.SSV.cellText(4, 0), "Maßnahme");

    // The search does not select a row inside a collapsed group.
    auto waehle = [&](int runter) {
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&, runter](ui::YQ4ArrayViewerFrm& v) {
            for (int i = 0; i < runter; ++i)
                ui.press(v.SS, forms::vbKeyDown);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        ui.click(w.menBearbeiten(0));
    };
    aktiv(w.SSV, 1);
    waehle(2);  // row 3, hidden in the collapsed hazard
    // Row 3 was picked but is hidden, so the active row stays at 1. Once the hazard is expanded,
    // the same two steps reach row 3.
    EXPECT_EQ(w.SSV.ActiveRow(), 1);
    aktiv(w.SSV, 2);
    w.ToggleGruppe('+');
    aktiv(w.SSV, 1);
    waehle(2);
    EXPECT_EQ(w.SSV.ActiveRow(), 3);
    // The window menu's choice is kept by the editor.
    ui.click(w.menFenster(1));
    EXPECT_EQ(ed.MDIMainArrange, 2);
    ui.click(w.menFenster(2));
    EXPECT_EQ(ed.MDIMainArrange, 0);
}

TEST_F(VorlageTest, ARefusedChoiceLeavesNoTemplateOpenAndTheGridEmpty)
{
    planAnlegen(kProjekt);
    vorlageAnlegen(kVorlage);
    vorlageMerken(vorlage, ".PSG", 256);
    const std::string klein = (dir / "Vorlagen" / "Klein").string();
    {
        // Opening and closing without writing a position gives a template whose two files are both
        // there but whose plan file is too small. The refusal is thus due to the size and not to a
        // missing block file.
        int32_t l = 0;
        int16_t ch = oeffnen(klein + ".PSG", core::DBZugriffRandom, l);
        core::DB_Close(ch, false);
        ch = oeffnen(klein + ".PSF", core::DBZugriffBinaer, l);
        core::DB_Close(ch, false);
    }
    auto& ed = editor();
    auto& w = kopie(ed);
    ASSERT_TRUE(w.VorlageOffen());
    // Record 2 holds the start of the stored template path. It is compared after the refused
    // choice, so an unusable file must not replace the template remembered by the project.
    const std::string kopf = psgSatz(2);
    ui.answerFile(forms::DialogKind::Open, klein + ".PSG");
    ui.click(w.menBearbeiten(1));
    EXPECT_FALSE(w.VorlageOffen());
    EXPECT_EQ(w.SSV.MaxRows(), 0);
    EXPECT_EQ(psgSatz(2), kopf);  // the stored template stays
    const std::string vorher = psg();
    w.CopyPosition();
    EXPECT_EQ(psg(), vorher);
}

// ---------------------------------------------------------------- later works

class SpArVorlageTest : public VorlageTest {
protected:
    // The later-works tests start from a project with an empty plan. They write their own .PSA
    // records with psaAnlegen, for the project as well as for the template.
    void SetUp() override
    {
        VorlageTest::SetUp();
        planAnlegen({});
    }
    void psaAnlegen(const std::string& basis, const std::vector<std::pair<std::string, int16_t>>& saetze)
    {
        int32_t l = 0, fi = 0;
        int16_t ch = oeffnen(basis + ".PSA", core::DBZugriffRandom, l);
        int16_t f = oeffnen(basis + ".PSF", core::DBZugriffBinaer, fi);
        for (std::size_t i = 0; i < saetze.size(); ++i) {
            // The change day 5 and the filled reserve are there to be told apart later: a copy
            // must replace the first by today's date and carry the second over unchanged.
            plan::PSASatz s;
            s.Nr = saetze[i].first;
            s.Art = saetze[i].second;
            s.Bezeichnung = "Bez " + saetze[i].first;
            s.AenderungsTag = 5;
            s.Reserve = std::string(40, 'r');
            std::vector<int32_t> k(plan::SpArKettenMax + 1, 0);
            std::string t = "Hinweis zu " + saetze[i].first;
            // The number is padded to ten characters for the chain's key, the form in which it
            // comes back from the record. Reading the text later uses that padded number, so an
            // unpadded key here would not match it.
            core::DB_FolgeText(2, 107, "H", (s.Nr + std::string(10, ' ')).substr(0, 10), f, fi, k, t);
            s.TextStart(7) = k[1];
            plan::PSASatzSchreiben(ch, int32_t(21 + i), s);
        }
        core::DB_SetLastSatzNr(int32_t(20 + saetze.size()), ch);
        core::DB_Close(ch, false);
        core::DB_Close(f, false);
    }
    plan::SPATabelleFrm& tabelle()
    {
        plan::SPATabelle().Form_Open();
        return plan::SPATabelle();
    }
};

// Here a record has 128 bytes, so 21 * 128 = 2688 is the header area and exactly one record, which
// is still too small. Unlike the plan's copy window, this one raises no file dialog, so no answer
// is queued.
TEST_F(SpArVorlageTest, StoredTemplateTooSmallShowsItsPathWithoutRowsAndAsksNothing)
{
    psaAnlegen(core::AktProjekt, {{"01", 0}});
    psaAnlegen(vorlage, {{"A", 0}});
    std::filesystem::resize_file(vorlage + ".PSA", 2688);
    vorlageMerken(vorlage, ".PSA", 128);
    auto& t = tabelle();
    ui.click(t.menKopieren(1));
    auto& w = *plan::gSPAPosCopy;
    EXPECT_FALSE(w.VorlageOffen());
    EXPECT_EQ(w.SSVPan.Caption(), vorlage);
    EXPECT_EQ(w.SSV.MaxRows(), 0);
    forms::Unload(w);
    forms::Unload(t);
}

TEST_F(SpArVorlageTest, DragStartsWithTheTemplatePictureThatTheTableTurnsIntoItsOwn)
{
    ZiehBilder bilder;
    psaAnlegen(core::AktProjekt, {{"01", 0}});
    psaAnlegen(vorlage, {{"A", 0}, {"A01", 1}});
    auto& t = tabelle();
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSA");
    ui.click(t.menKopieren(1));
    auto& w = *plan::gSPAPosCopy;
    ASSERT_EQ(w.SSV.MaxRows(), 2);
    aktiv(w.SSV, 2);
    ui.mouseDown(w.SSV, forms::vbLeftButton, 5, 40);
    ASSERT_EQ(ui.dragging(), &w.SSV);
    EXPECT_EQ(ui.dragPointer(), bilder.bild[0].get());
    // The target table swaps the template picture, number 1, for its own, number 2, as the drag
    // enters it.
    t.SS.DragOver(w.SSV, 10, 10, forms::vbEnter);
    EXPECT_EQ(ui.dragPointer(), bilder.bild[1].get());
    // Here the own grid leaves the picture as it is.
    w.SSV.DragOver(w.SSV, 10, 10, forms::vbOver);
    EXPECT_EQ(ui.dragPointer(), bilder.bild[1].get());
    w.SSV.Drag(forms::vbCancelDrag);
    // Without the main window's pictures a drag keeps the ordinary pointer.
    plan::setZiehBildQuelle(nullptr);
    ui.mouseDown(w.SSV, forms::vbLeftButton, 5, 40);
    EXPECT_EQ(ui.dragging(), &w.SSV);
    EXPECT_EQ(ui.dragPointer(), nullptr);
    w.SSV.Drag(forms::vbCancelDrag);
    forms::Unload(w);
    forms::Unload(t);
}

// "Unterlage aus einer Vorlage erstellen" on an empty documentation asks
// for the template and opens its copy window beside the table, which then
// takes the template's records.
TEST_F(SpArVorlageTest, TheAssistantsTemplateChoiceAsksForTheTemplateAndOpensItsCopyWindow)
{
    // Only the template gets records. The project's documentation stays empty, and that is what
    // brings up the assistant when the table opens.
    psaAnlegen(vorlage, {{"A", 0}, {"A01", 1}, {"B", 0}});
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        EXPECT_EQ(f.Aktion, 2);
        ASSERT_TRUE(f.Opt(0).Enabled());
        ui.click(f.Opt(0));
        ui.click(f.Cmd(0));
    });
    bool gefragt = false;
    ui.answerDialog(forms::DialogKind::Open, [&](forms::DialogRequest& r) {
        // The table stands, its empty grid hidden until the copy window does.
        EXPECT_TRUE(plan::SPATabelle().Visible());
        EXPECT_FALSE(plan::SPATabelle().SS.Visible());
        gefragt = true;
        r.fileName = vorlage + ".PSA";
        return true;
    });
    auto& t = tabelle();
    ASSERT_TRUE(t.isLoaded());
    EXPECT_TRUE(gefragt);
    EXPECT_TRUE(t.SS.Visible());
    ASSERT_TRUE(plan::gSPAPosCopy.exists());
    auto& w = *plan::gSPAPosCopy;
    ASSERT_TRUE(w.isLoaded());
    ASSERT_TRUE(w.VorlageOffen());
    EXPECT_EQ(w.SSV.MaxRows(), 3);
    // The copy window ends up in front of the table, ready for a row to be chosen, while the table
    // itself still has no rows.
    EXPECT_EQ(forms::Screen().ActiveForm(), &w);
    EXPECT_EQ(t.SS.MaxRows(), 0);
    aktiv(w.SSV, 2);
    w.SSV.CellDblClick(2, 2);
    EXPECT_EQ(t.SS.MaxRows(), 2);  // the record and its group
    forms::Unload(w);
    forms::Unload(t);
}

TEST_F(SpArVorlageTest, KindOneRecordBringsItsGroupAndKeepsItsFields)
{
    psaAnlegen(core::AktProjekt, {{"01", 0}});
    psaAnlegen(vorlage, {{"A", 0}, {"A01", 1}, {"B", 0}});
    const std::string vorlPsa = lesen(vorlage + ".PSA");
    auto& t = tabelle();
    ui.answerFile(forms::DialogKind::Open, vorlage + ".PSA");  // asked while loading
    ui.click(t.menKopieren(1));
    auto& w = *plan::gSPAPosCopy;
    ASSERT_TRUE(w.VorlageOffen());
    ASSERT_EQ(w.SSV.MaxRows(), 3);
    EXPECT_EQ(w.SSV.cellText(4, 0), "Anlage / Bauteil");
    aktiv(w.SSV, 2);
    w.SSV.CellDblClick(2, 2);
    const std::string b = lesen(core::AktProjekt + ".PSA");
    // The project had one record, number 21. The group A and the record A01 follow as 22 and 23,
    // so the last number is 23 and they start at bytes 21 * 128 and 22 * 128.
    ASSERT_EQ(i32(b, 0), 23);
    EXPECT_EQ(t.SS.MaxRows(), 3);
    plan::PSASatz a = plan::PSASatzAus(b.substr(21 * 128, 128));
    plan::PSASatz a01 = plan::PSASatzAus(b.substr(22 * 128, 128));
    EXPECT_EQ(a.Nr, "A         ");
    EXPECT_EQ(a01.Nr, "A01       ");
    EXPECT_EQ(a01.Art, 1);
    EXPECT_EQ(a01.Bezeichnung.rfind("Bez A01", 0), 0u);
    EXPECT_EQ(a01.Reserve, std::string(40, 'r'));
    EXPECT_EQ(a01.AenderungsTag, projekttest::kHeute);
    EXPECT_EQ(t.pPSAInd(), 23);
    std::vector<int32_t> k(plan::SpArKettenMax + 1, 0);
    // Reading a chain needs its start in k[1] beforehand. The copied note is read through the
    // table's own block file, which shows that the text was carried over and not merely its old
    // block number.
    k[1] = a01.TextStart(7);
    std::string text;
    int32_t fi = t.pPSFInd();
    core::DB_FolgeText(1, 107, "H", a01.Nr, t.pPSFKan(), fi, k, text);
    EXPECT_EQ(text, "Hinweis zu A01");
    // A kind-0 record comes alone.
    aktiv(w.SSV, 3);
    w.SSV.CellDblClick(2, 3);
    EXPECT_EQ(i32(lesen(core::AktProjekt + ".PSA"), 0), 24);
    forms::Unload(w);
    // The comparison waits until the copy window has been unloaded, so that changes made on
    // closing the template would be noticed as well.
    EXPECT_EQ(lesen(vorlage + ".PSA"), vorlPsa);
    forms::Unload(t);
}

} // namespace
