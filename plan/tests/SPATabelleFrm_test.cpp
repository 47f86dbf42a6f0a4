// The later-works table through the test backend: opening with the start
// assistant, rows in step with the records, new, copy, delete, collapse and
// expand, the takeover from the menu, a second Form_Open.
#include "plan/SPATabelleFrm.h"
#include "plan/PlanDruckLink.h"

#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "core/ValueHelpers.h"
#include "core/Settings.h"
#include "plan/tests/ListenTestSupport.h"
#include "project/SGFirstFrm.h"

#include <filesystem>
#include <tuple>

namespace {

// The window under test is one shared instance reached through plan::SPATabelle(), so its state
// outlives a single test. Each test first writes or omits Projekt.PSA, then queues the answers for
// the dialogs it expects, and only then opens the table or clicks, because the dialogs run inside
// those calls.
class SPATabelleTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        core::AktProjekt = pfad("Projekt");
        core::glPrjPf = dir.string() + "/";
    }
    void TearDown() override
    {
        // A window left loaded would carry its open channels into the next test. It is unloaded
        // before the base class tears down what the files stand on.
        if (plan::SPATabelle().isLoaded())
            forms::Unload(plan::SPATabelle());
        ListenTest::TearDown();
    }
    // Opens the table on a documentation that has records.
    plan::SPATabelleFrm& offen()
    {
        plan::SPATabelle().Form_Open();
        // EXPECT rather than ASSERT, because ASSERT_ macros return without a value and this method
        // has to return a reference.
        EXPECT_TRUE(plan::SPATabelle().isLoaded());
        return plan::SPATabelle();
    }
    static int offeneKanaele()
    {
        // Channels are numbered from 1. A non-zero Zugriffsart counts as open, so 0 from here
        // means that no file was left behind.
        int n = 0;
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            n += core::DBKanal[k].Zugriffsart != 0 ? 1 : 0;
        return n;
    }
    // Column 2 of every row, trailing blanks removed.
    static std::vector<std::string> nummern(plan::SPATabelleFrm& t)
    {
        std::vector<std::string> v;
        for (int32_t r = 1; r <= t.SS.MaxRows(); ++r) {
            std::string s = t.SS.cellText(2, r);
            // "01.1      " has its last non-blank at position 3, which gives substr(0, 4). For a
            // cell of blanks only, npos + 1 wraps to 0 and the result is an empty string.
            v.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        }
        return v;
    }
    void aktiv(plan::SPATabelleFrm& t, int32_t row)
    {
        // Column and row are set first because the action applies to the cell they name. Copy and
        // delete then work on this row.
        t.SS.setCol(2);
        t.SS.setRow(row);
        t.SS.setAction(grid::ActionActiveCell);
    }
};

TEST_F(SPATabelleTest, EmptyDocumentationAssistantCancelledLeavesNoWindowAndNoFile)
{
    // No documentation was written, so Form_Open brings up the assistant. The handler has to be
    // registered before that call, which shows the dialog.
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        EXPECT_EQ(f.Aktion, 2);
        ui.click(f.Cmd(1));  // "&Abbrechen"
    });
    plan::SPATabelle().Form_Open();
    EXPECT_FALSE(plan::SPATabelle().isLoaded());
    EXPECT_EQ(offeneKanaele(), 0);
}

TEST_F(SPATabelleTest, ByHandThenNewRecordsGoToTheirSortedRows)
{
    ui.onShow<project::SGFirstFrm>("SGFirstFrm", [&](project::SGFirstFrm& f) {
        ui.click(f.Opt(2));
        ui.click(f.Cmd(0));
    });
    plan::SPATabelleFrm& t = offen();
    EXPECT_EQ(t.SS.MaxRows(), 0);
    // The numbers are entered out of order on purpose: 02, then 01 in front of it, then 01.1
    // between the two.
    for (const char* nr : {"02", "01", "01.1"}) {
        ui.answerInputBox(std::string(nr));
        ui.click(t.menBearbeiten(0));
    }
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"01", "01.1", "02"}));
    // 01.1 was entered last and sorted into row 2, so the active row follows the new record and
    // not the end of the table.
    EXPECT_EQ(t.SS.ActiveRow(), 2);
    EXPECT_EQ(t.SS.cellText(4, 0), "Art der Arbeit");
    // Row 1 carries the "-" of an expanded group because 01.1 lies below 01.
    EXPECT_EQ(t.SS.cellText(1, 1), "-");
    EXPECT_EQ(t.SS.cellText(12, 2), "15.06.2026");
    // The file holds the same order.
    std::string b = lesen(pfad("Projekt.PSA"));
    // Records are 128 bytes long and the first entry is record 20 + 1, so three entries end at
    // record 23.
    ASSERT_EQ(b.size(), 23u * 128u);
    // Byte 21 * 128 is where record 22 begins, the entry of row 2. Its number is padded with
    // blanks to ten characters.
    EXPECT_EQ(b.substr(21 * 128, 10), "01.1      ");
    // An existing number changes nothing.
    aktiv(t, 1);
    ui.answerInputBox(std::string("02"));
    ui.answerMsgBox(forms::vbOK, "bereits vorhanden");
    ui.click(t.menBearbeiten(0));
    EXPECT_EQ(t.SS.MaxRows(), 3);
    EXPECT_EQ(lesen(pfad("Projekt.PSA")), b);
}

TEST_F(SPATabelleTest, CollapseExpandAndDeleteRules)
{
    dokumentation(pfad("Projekt"), {"01", "01.1", "01.2", "02", "02.1"}, "x", false);
    plan::SPATabelleFrm& t = offen();
    ASSERT_EQ(t.SS.MaxRows(), 5);
    t.SS.CellClick(1, 1);  // "-" of group 01
    EXPECT_EQ(t.SS.cellText(1, 1), "+");
    // RowHidden takes no argument and answers for the row last given to setRow, so each check
    // moves the row first.
    for (int32_t r : {2, 3}) {
        t.SS.setRow(r);
        EXPECT_TRUE(t.SS.RowHidden()) << r;
    }
    // Row 4 is 02, the head of the next group, where the collapse of 01 has to stop.
    t.SS.setRow(4);
    EXPECT_FALSE(t.SS.RowHidden());
    // A collapsed group cannot be deleted.
    std::string vorher = lesen(pfad("Projekt.PSA"));
    aktiv(t, 1);
    // The refusal is checked on both sides: the file stays the same byte for byte, and the hidden
    // rows still count in MaxRows.
    ui.click(t.menBearbeiten(2));
    EXPECT_EQ(lesen(pfad("Projekt.PSA")), vorher);
    EXPECT_EQ(t.SS.MaxRows(), 5);
    // '+' typed in the grid expands it again.
    ui.type(t.SS, "+");
    EXPECT_EQ(t.SS.cellText(1, 1), "-");
    t.SS.setRow(2);
    EXPECT_FALSE(t.SS.RowHidden());
    // The last row can neither collapse nor expand.
    aktiv(t, 5);
    // Row 5 is 02.1 with no row after it, so there is nothing to fold and its marker stays empty.
    t.GruppeAufZu('-');
    EXPECT_EQ(t.SS.cellText(1, 5), "");
    // Deleting an entry removes its record and row.
    aktiv(t, 2);
    // The row is 01.1. The later records close the gap, so the last record number falls from 25 to
    // 24, that is 20 + 4 entries.
    ui.click(t.menBearbeiten(2));
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"01", "01.2", "02", "02.1"}));
    EXPECT_EQ(t.pPSAInd(), 24);
    EXPECT_EQ(lesen(pfad("Projekt.PSA")).size(), 24u * 128u);
}

TEST_F(SPATabelleTest, AltDeleteInTheGridDeletesShiftDeleteIsSwallowed)
{
    dokumentation(pfad("Projekt"), {"01", "01.1", "02"}, "x", false);
    plan::SPATabelleFrm& t = offen();
    aktiv(t, 2);
    const std::string vorher = lesen(pfad("Projekt.PSA"));
    // Shift+Delete must not reach the record: both the file and the row count are compared with
    // the state before the key.
    ui.press(t.SS, forms::vbKeyDelete, forms::vbShiftMask);
    EXPECT_EQ(lesen(pfad("Projekt.PSA")), vorher);
    EXPECT_EQ(t.SS.MaxRows(), 3);
    ui.press(t.SS, forms::vbKeyDelete, forms::vbAltMask);
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"01", "02"}));
}

TEST_F(SPATabelleTest, CopyHasSourceFieldsAndIndependentTexts)
{
    dokumentation(pfad("Projekt"), {"01", "01.1"}, "x");
    plan::SPATabelleFrm& t = offen();
    aktiv(t, 2);
    ui.answerInputBox(std::string("01.2"));
    ui.click(t.menBearbeiten(1));
    ASSERT_EQ(t.SS.MaxRows(), 3);
    // The name still reads "x 01.1" in the row of 01.2, because the copy takes the source's fields
    // and gets a new number alone.
    EXPECT_EQ(t.SS.cellText(4, 3).substr(0, 6), "x 01.1");
    // Column 5 shows the "X" of a text that came along with the copy, while column 6 stays blank.
    EXPECT_EQ(t.SS.cellText(5, 3), "X");
    EXPECT_EQ(t.SS.cellText(6, 3), " ");
    // The copy keeps the source's date, day number 100, unlike a takeover, which shows 15.06.2026
    // in this column.
    EXPECT_EQ(t.SS.cellText(12, 3), core::G_Num2Datum(100));
    int32_t psfInd = t.pPSFInd();
    EXPECT_EQ(text(t.pPSAKan(), t.pPSFKan(), psfInd, 23, 1), "x-t-01.1");
    plan::PSASatz q = plan::PSASatzLesen(t.pPSAKan(), 22);
    plan::PSASatz z = plan::PSASatzLesen(t.pPSAKan(), 23);
    // The texts read the same but start at different blocks. With a shared start, editing the copy
    // would also change the text of its source.
    EXPECT_NE(q.TextStart(1), z.TextStart(1));
    EXPECT_EQ(z.Nr, "01.2      ");
}

TEST_F(SPATabelleTest, TakeoverFromTheMenuRefillsTheTable)
{
    dokumentation(pfad("Projekt"), {"01", "02", "03"}, "alt");
    std::filesystem::create_directories(dir / "q");
    dokumentation(pfad("q/A"), {"10", "10.1"}, "neu");
    plan::SPATabelleFrm& t = offen();
    ui.answerMsgBox(forms::vbOK, "werden dabei gelöscht");
    // The chosen name has two dots. The part up to the first one, q/A, names the documentation
    // that is read, so no file A.B.PSA is needed.
    ui.answerFile(forms::DialogKind::Open, pfad("q/A.B.PSA"));
    ui.click(t.menKopieren(0));
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"10", "10.1"}));
    EXPECT_EQ(t.SS.cellText(12, 1), "15.06.2026");
    // Cancel in the warning changes nothing.
    std::string vorher = lesen(pfad("Projekt.PSA"));
    // No file answer is queued here: the warning comes before the file dialog, and cancelling it
    // ends the command.
    ui.answerMsgBox(forms::vbCancel, "werden dabei gelöscht");
    ui.click(t.menKopieren(0));
    EXPECT_EQ(lesen(pfad("Projekt.PSA")), vorher);
}

TEST_F(SPATabelleTest, FormOpenOnAnOpenTableKeepsItsChannels)
{
    dokumentation(pfad("Projekt"), {"01"}, "x");
    plan::SPATabelleFrm& t = offen();
    int16_t psa = t.pPSAKan(), psf = t.pPSFKan();
    int n = offeneKanaele();
    // The second opening has to keep the channels the table already holds. Opening the files again
    // would raise the count and leave channels that Unload does not close.
    t.Form_Open();
    EXPECT_EQ(t.pPSAKan(), psa);
    EXPECT_EQ(t.pPSFKan(), psf);
    EXPECT_EQ(offeneKanaele(), n);
    forms::Unload(t);
    EXPECT_EQ(offeneKanaele(), 0);
}

} // namespace

namespace {

// A stand-in for the template window: a form with the grid "SSV" that
// counts the copies asked of it.
class Vorlage : public forms::Form, public plan::SpArVorlageQuelle {
public:
    Vorlage() : Form("SPAPosCopyFrm") {}
    void CopySpArPosition() override { ++kopien; }
    // The drop test expects a copy from the control named "SSV" and none from "Anderes" on the
    // same form.
    forms::CommandButton SSV{this, "SSV", {0, 0, 1000, 300}};
    forms::CommandButton Anderes{this, "Anderes", {0, 400, 1000, 300}};
    int kopien = 0;
};

TEST_F(SPATabelleTest, ToolBarRunsTheCommandsAndWithholdsTheMissingWindows)
{
    dokumentation(pfad("Projekt"), {"01", "01.1"}, "x", false);
    plan::SPATabelleFrm& t = offen();
    // The count includes separators, such as the one at position 4. A tool is looked up by its key
    // when the Variant holds a string and by its position when it holds a number.
    ASSERT_EQ(t.ToBa.Tools().Count(), 17);
    EXPECT_EQ(t.ToBa.Tools().Item(base::Variant(std::string("ID_DEL"))).ToolTipText(), "Position löschen <Alt+Entf>");
    // No print dialog is registered in this test, so the print tool is disabled.
    EXPECT_FALSE(t.ToBa.Tools().Item(base::Variant(std::string("ID_PRN"))).Enabled());
    EXPECT_TRUE(t.ToBa.Tools().Item(base::Variant(std::string("ID_VORLCOPY"))).Enabled());
    EXPECT_EQ(t.ToBa.Tools().Item(base::Variant(int32_t(4))).Style(), comctl::ToolStyle::Separator);
    aktiv(t, 2);
    ui.answerInputBox(std::string("01.2"));
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_COPY"))));
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"01", "01.1", "01.2"}));
    // No row is chosen between the two clicks. The copy made 01.2 the active row, and the delete
    // removes exactly that one.
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_DEL"))));
    EXPECT_EQ(nummern(t), (std::vector<std::string>{"01", "01.1"}));
    // The paging tools are keys for the grid.
    ui.setFocus(t.SS);
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_END"))));
    EXPECT_EQ(t.SS.ActiveRow(), 2);
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_HOME"))));
    EXPECT_EQ(t.SS.ActiveRow(), 1);
    // The grid begins below the bar.
    EXPECT_GE(t.SS.Top(), t.ToBa.Height() - 1);
}

TEST_F(SPATabelleTest, FourFrozenColumnsAndTipsOverTheMarkerHeaders)
{
    dokumentation(pfad("Projekt"), {"01", "01.1"}, "x", false);
    plan::SPATabelleFrm& t = offen();
    EXPECT_EQ(t.SS.ColsFrozen(), 4);
    double x, y, w, h;
    // Row 0 is the header. ASSERT is needed because x, y, w and h hold no values until GetCellPos
    // succeeds, and the mouse is then moved to the middle of the cell.
    ASSERT_TRUE(t.SS.GetCellPos(8, 0, x, y, w, h));
    t.SS.MouseMove(0, 0, x + w / 2, y + h / 2);
    EXPECT_EQ(t.SS.ToolTipText(), "Sicherheitstechnische Einrichtung");
    ASSERT_TRUE(t.SS.GetCellPos(5, 0, x, y, w, h));
    t.SS.MouseMove(0, 0, x + w / 2, y + h / 2);
    EXPECT_EQ(t.SS.ToolTipText(), "Text");
    ASSERT_TRUE(t.SS.GetCellPos(8, 1, x, y, w, h));
    t.SS.MouseMove(0, 0, x + w / 2, y + h / 2);
    EXPECT_EQ(t.SS.ToolTipText(), "");  // data cells have none
    ASSERT_TRUE(t.SS.GetCellPos(4, 0, x, y, w, h));
    // Column 4 has a header but is no marker column, so moving over it has to leave the tip empty.
    t.SS.MouseMove(0, 0, x + w / 2, y + h / 2);
    EXPECT_EQ(t.SS.ToolTipText(), "");
}

TEST_F(SPATabelleTest, OnlyTheTemplateGridWithItsDragMarkIsTakenWhenDropped)
{
    dokumentation(pfad("Projekt"), {"01"}, "x", false);
    plan::SPATabelleFrm& t = offen();
    Vorlage v;
    forms::Load(v);
    v.Show();
    // Two conditions are checked apart: first the right grid without its mark, then another
    // control while the grid's Tag is "3". Neither may ask for a copy.
    t.SS.DragDrop(v.SSV, 10, 10);  // no drag mark yet
    v.SSV.setTag("3");
    t.SS.DragDrop(v.Anderes, 10, 10);  // another control
    EXPECT_EQ(v.kopien, 0);
    ui.dragDrop(v.SSV, t.SS, 20, 40);
    EXPECT_EQ(v.kopien, 1);
    EXPECT_EQ(forms::Screen().ActiveControl(), &v.SSV);
    forms::Unload(v);
}

} // namespace

namespace {

// The print item and tool hand the table's open files and grid to the
// print layer's dialog; without a registered dialog both stay disabled.
TEST_F(SPATabelleTest, PrintItemHandsTheOpenFilesAndGridToThePrintDialog)
{
    dokumentation(pfad("Projekt"), {"01", "01.1"}, "x", false);
    {
        // This table is opened before a print dialog is registered. It is unloaded again so that
        // the next opening can pick up the registration.
        plan::SPATabelleFrm& t = offen();
        EXPECT_FALSE(t.menDrucken(0).Enabled());
        EXPECT_FALSE(t.ToBa.Tools().Item(base::Variant(std::string("ID_PRN"))).Enabled());
        forms::Unload(t);
    }
    std::vector<std::tuple<int16_t, int32_t, int16_t, int32_t, grid::Spread*>> aufrufe;
    plan::planDruckLink().SpArDrucken = [&](int16_t psa, int32_t psaInd, int16_t psf, int32_t psfInd,
                                            grid::Spread* ss) { aufrufe.emplace_back(psa, psaInd, psf, psfInd, ss); };
    plan::SPATabelleFrm& t = offen();
    EXPECT_TRUE(t.menDrucken(0).Enabled());
    ui.click(t.menDrucken(0));
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_PRN"))));
    // The link is global and its function refers to the local vector. It is cleared before the
    // ASSERT, which could leave the test early and let a later call reach a vector that no longer
    // exists.
    plan::planDruckLink() = {};
    ASSERT_EQ(aufrufe.size(), 2u);
    // Menu and tool have to pass identical values. The grid is compared by address, so a copy of
    // it would not do.
    for (const auto& a : aufrufe)
        EXPECT_EQ(a, std::make_tuple(t.pPSAKan(), t.pPSAInd(), t.pPSFKan(), t.pPSFInd(), &t.SS));
}

} // namespace
