// The trades table through the test backend.
#include "plan/GETabelleFrm.h"
#include "plan/PlanDruckLink.h"

#include "core/MainWindowLink.h"
#include "plan/GWSatz.h"
#include "plan/tests/ListenTestSupport.h"
#include "ui/YQ4InputBoxFrm.h"

namespace {

// Starts without any trade, unlike the mask's fixture. A test that needs some calls gewerke before
// it opens the table, otherwise the table asks for a first number.
class GETabelleTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        core::AktProjekt = pfad("Projekt");
    }
    void TearDown() override
    {
        // The table is one shared instance, so left loaded it would carry its rows and channel
        // into the next test. It has to go before the base TearDown closes the channels.
        if (plan::GETabelle().isLoaded())
            forms::Unload(plan::GETabelle());
        ListenTest::TearDown();
    }
    // The next input box is answered with text (nullopt: cancelled).
    void eingabe(std::optional<std::string> text)
    {
        // text is captured by value because the lambda runs when the box appears, long after
        // eingabe has returned. So eingabe has to be called before the command that asks.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [this, text](ui::YQ4InputBoxFrm& f) {
            if (!text) {
                ui.press(f.Im, forms::vbKeyEscape);
                return;
            }
            ui.type(f.Im, *text);
            ui.press(f.Im, forms::vbKeyReturn);
        });
    }
    // Adds the numbers through the record engine alone, without the form. The channel is closed
    // again, so the table opens a finished file.
    void gewerke(const std::vector<std::string>& nummern)
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(pfad("Projekt.PGW"), core::DBZugriffRandom, ind);
        for (std::string nr : nummern) {
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(pfad("Projekt.PGW"), nr, core::SatzartGW, ch, ind, n, ok);
        }
        core::DB_Close(ch, false);
    }
    // Returns the numbers from top to bottom as the table shows them. Cells are padded, so "A"
    // followed by blanks becomes "A"; for a blank cell find_last_not_of gives npos, and npos + 1
    // wraps to 0, which yields an empty string.
    static std::vector<std::string> spalte1(plan::GETabelleFrm& t)
    {
        std::vector<std::string> v;
        for (int32_t r = 1; r <= t.SS.MaxRows(); ++r) {
            std::string s = t.SS.cellText(1, r);
            v.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
        }
        return v;
    }
};

TEST_F(GETabelleTest, EmptyFileAsksForTheFirstNumber)
{
    // The question comes while the table is opening, so the answer has to be in place before
    // Form_Open.
    eingabe(std::string("a1"));
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    ASSERT_TRUE(t.isLoaded());
    // The number was typed as "a1" and is stored in capitals.
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"A1"}));
}

// Cancelling still leaves the table open, with no rows. Delete and copy then have no active trade
// and must report that instead of working on the header record.
TEST_F(GETabelleTest, CancelledFirstNumberGivesEmptyTableWhereCommandsFindNothing)
{
    eingabe(std::nullopt);
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    EXPECT_EQ(t.SS.MaxRows(), 0);
    ui.answerMsgBox(forms::vbOK, "nicht gefunden");
    ui.click(t.menBearbeiten(2));
    ui.answerMsgBox(forms::vbOK, "nicht gefunden");
    ui.click(t.menBearbeiten(1));
    // 512 bytes are the header alone: neither the cancelled question nor the two commands added a
    // record.
    EXPECT_EQ(lesen(pfad("Projekt.PGW")).size(), 512u);
}

TEST_F(GETabelleTest, NewTradeSortsIntoItsRowAndDuplicatesAreRefused)
{
    gewerke({"B", "C"});
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    eingabe(std::string("A"));
    ui.click(t.menBearbeiten(0));
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"A", "B", "C"}));
    // The new trade sorts in front of B and C, and the active row goes with it, so the next
    // command works on A.
    EXPECT_EQ(t.SS.ActiveRow(), 1);
    std::string vorher = lesen(pfad("Projekt.PGW"));
    // Numbers are compared in capitals, so "b" collides with the existing B.
    eingabe(std::string("b"));
    // The literal is split because B is a hex digit too: written in one piece, the escape before
    // it would read on into the letter. The two bytes are the UTF-8 acute accent.
    ui.answerMsgBox(forms::vbOK, "Nummer \xC2\xB4" "B\xC2\xB4 bereits vorhanden.");
    ui.click(t.menBearbeiten(0));
    EXPECT_EQ(lesen(pfad("Projekt.PGW")), vorher);
    EXPECT_EQ(t.SS.MaxRows(), 3);
}

// Shows that view and file order are separate: sorting moves rows, not records, so a command has
// to find its trade by the number in the row.
TEST_F(GETabelleTest, HeaderClickSortsDescendingFirstAndDeleteUsesTheNumber)
{
    gewerke({"A", "B", "C"});
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    t.SS.CellClick(1, 0);
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"C", "B", "A"}));
    t.SS.CellClick(1, 0);
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"A", "B", "C"}));
    t.SS.CellClick(1, 0);  // C B A again; delete the active row's trade (row 1: C)
    t.SS.setCol(1);
    t.SS.setRow(1);
    t.SS.setAction(grid::ActionActiveCell);
    // Row 1 shows C while the first trade in the file is A. Deleting by row position would remove
    // A.
    ui.click(t.menBearbeiten(2));
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"B", "A"}));
    std::string b = lesen(pfad("Projekt.PGW"));
    // The header and two trades remain, still in ascending order: A from byte 512 and B from byte
    // 1024.
    ASSERT_EQ(b.size(), 3u * 512u);
    EXPECT_EQ(b.substr(512, 1), "A");
    EXPECT_EQ(b.substr(1024, 1), "B");
}

// The path lies outside the trade record, in a chain in the PLT file, so copying the record alone
// would leave both trades pointing to the same chain.
TEST_F(GETabelleTest, CopyHasAnIndependentProjektzuordnung)
{
    gewerke({"A"});
    {
        // Trade A with a Projektzuordnung and a name.
        int32_t ind = 0, pltInd = 0;
        int16_t ch = oeffnen(pfad("Projekt.PGW"), core::DBZugriffRandom, ind);
        int16_t plt = oeffnen(pfad("Projekt.PLT"), core::DBZugriffBinaer, pltInd);
        // The chain is counted from 1, hence one element more than the maximum; kette[1] is the
        // block where the text starts. Mode 2 stores the text, and mode 1 further down reads it.
        std::vector<int32_t> kette(plan::GWKettenMax + 1, 0);
        std::string pfadText = "/lv/Projekt.PLV";
        core::DB_FolgeText(2, plan::GWBlockText, " ", "", plt, pltInd, kette, pfadText);
        plan::GWSatz s = plan::GWSatzLesen(ch, 2);
        s.Name1 = "Baumeister";
        s.ProjektzuordnungStart = kette[1];
        // A mark in the reserve shows whether the copy takes over bytes that have no field of
        // their own.
        s.Reserve[5] = 'r';
        plan::GWSatzSchreiben(ch, 2, s);
        core::DB_Close(ch, false);
        core::DB_Close(plt, false);
    }
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    eingabe(std::string("B"));
    ui.click(t.menBearbeiten(1));
    ASSERT_EQ(t.SS.MaxRows(), 2);
    // Read through the table's own channel, which is still open. A is record 2, and the copy B was
    // sorted in behind it as record 3.
    plan::GWSatz a = plan::GWSatzLesen(t.pPGWKan(), 2);
    plan::GWSatz b = plan::GWSatzLesen(t.pPGWKan(), 3);
    EXPECT_EQ(b.Nr, "B         ");
    EXPECT_EQ(b.Name1.substr(0, 10), "Baumeister");
    EXPECT_EQ(b.Reserve[5], 'r');
    // A start of 0 would differ from A's as well, so it has to be ruled out before the two are
    // compared.
    ASSERT_GT(b.ProjektzuordnungStart, 0);
    EXPECT_NE(b.ProjektzuordnungStart, a.ProjektzuordnungStart);
    int32_t pltInd = 0;
    int16_t plt = oeffnen(pfad("Projekt.PLT"), core::DBZugriffBinaer, pltInd);
    std::vector<int32_t> kette(plan::GWKettenMax + 1, 0);
    // Just the start is given; reading follows the chain from there. The same text from another
    // start shows that the path itself was copied.
    kette[1] = b.ProjektzuordnungStart;
    std::string text;
    core::DB_FolgeText(1, plan::GWBlockText, " ", "", plt, pltInd, kette, text);
    EXPECT_EQ(text, "/lv/Projekt.PLV");
    EXPECT_EQ(t.SS.cellText(4, 2).substr(0, 10), "Baumeister");
}

} // namespace

namespace {

TEST_F(GETabelleTest, ToolBarThreeFrozenColumnsAndTheGridBelowTheBar)
{
    gewerke({"A", "B", "C"});
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    ASSERT_EQ(t.ToBa.Tools().Count(), 16);
    auto tool = [&](const char* key) -> comctl::Tool& { return t.ToBa.Tools().Item(base::Variant(std::string(key))); };
    EXPECT_EQ(tool("ID_SUCHEN").ToolTipText(), "Gewerke suchen <F2>");
    EXPECT_FALSE(tool("ID_PRN").Enabled());  // as its menu item
    EXPECT_EQ(t.SS.ColsFrozen(), 3);
    // The grid may overlap the lower edge of the bar by one unit, but not more.
    EXPECT_GE(t.SS.Top(), t.ToBa.Height() - 1);
    t.SS.setCol(1);
    t.SS.setRow(3);
    t.SS.setAction(grid::ActionActiveCell);
    // Row 3 is C in ascending order. Its deletion leaves two rows, which is why ID_END stops at
    // row 2 below.
    t.ToBa.ButtonClick(tool("ID_DEL"));  // no question, as the menu
    EXPECT_EQ(spalte1(t), (std::vector<std::string>{"A", "B"}));
    ui.setFocus(t.SS);
    t.ToBa.ButtonClick(tool("ID_HOME"));
    EXPECT_EQ(t.SS.ActiveRow(), 1);
    t.ToBa.ButtonClick(tool("ID_END"));
    EXPECT_EQ(t.SS.ActiveRow(), 2);
}

} // namespace

namespace {

// The print item and tool hand the table's open file and grid to the print
// layer's dialog; without a registered dialog both stay disabled.
TEST_F(GETabelleTest, PrintItemHandsTheOpenFileAndGridToThePrintDialog)
{
    gewerke({"A", "B"});
    plan::GETabelle().Form_Open();
    EXPECT_FALSE(plan::GETabelle().menDrucken(0).Enabled());
    // The table is closed and opened again around the registration, so that its items are set up
    // once without and once with a dialog.
    forms::Unload(plan::GETabelle());

    struct Aufruf {
        int16_t kan;
        int32_t ind;
        grid::Spread* ss;
    };
    std::vector<Aufruf> aufrufe;
    plan::planDruckLink().GewerkeDrucken = [&](int16_t kan, int32_t ind, grid::Spread* ss) {
        aufrufe.push_back({kan, ind, ss});
    };
    plan::GETabelle().Form_Open();
    plan::GETabelleFrm& t = plan::GETabelle();
    EXPECT_TRUE(t.menDrucken(0).Enabled());
    ui.click(t.menDrucken(0));
    t.ToBa.ButtonClick(t.ToBa.Tools().Item(base::Variant(std::string("ID_PRN"))));
    // Taken back before the first ASSERT, because a failing ASSERT leaves the test at once and
    // later tests would then call into a vector that is gone.
    plan::planDruckLink() = {};
    // One call came from the menu item and one from the tool; both must hand over the same
    // channel, last record number and grid.
    ASSERT_EQ(aufrufe.size(), 2u);
    for (const Aufruf& a : aufrufe) {
        EXPECT_EQ(a.kan, t.pPGWKan());
        EXPECT_EQ(a.ind, t.pPGWInd());
        EXPECT_EQ(a.ss, &t.SS);
    }
}

} // namespace
