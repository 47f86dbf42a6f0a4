// The branch list editor: what it shows of the directory, adding (sorted,
// duplicates refused), deleting, editing names and notes, and what each way
// out writes back.
#include "AdressTestSupport.h"

#include "address/ADRBranchenBearbFrm.h"
#include "platform/base/Strings.h"
#include "ui/YQ4InputBoxFrm.h"

using adrtest::AdressTest;

namespace {

// Runs the branch editor as a modal window over a branch table and compares the table stored
// afterwards with what was typed. A test fills the table through verzeichnis, hands zeigen a
// script that works on the shown window, and reads the result through gespeichert once the window
// has closed. Inside a script, the input box text or message box answer is queued first and the
// call that opens the box follows.
class BranchenEditorTest : public AdressTest {
protected:
    void verzeichnis(const std::vector<std::array<std::string, 3>>& rows)
    {
        // Index 0 stays blank and the branches start at 1, so two rows need a table of size 3.
        // gespeichert skips index 0 in the same way.
        address::Tabelle<3> t(rows.size() + 1);
        for (std::size_t i = 0; i < rows.size(); ++i)
            t[i + 1] = {"", rows[i][0], rows[i][1], rows[i][2]};
        adr->PutBRA(t);
    }
    std::vector<std::string> gespeichert()
    {
        address::Tabelle<3> t;
        adr->GetBRA(t);
        std::vector<std::string> out;
        // Only the padding on the right is cut, so leading blanks stay visible to the comparison.
        // Starting at 1 with i < size also yields an empty list for a table of size 0 or 1.
        for (std::size_t i = 1; i < t.size(); ++i)
            out.push_back(base::RTrim(t[i][1]) + "|" + base::RTrim(t[i][2]) + "|" + base::RTrim(t[i][3]));
        return out;
    }
    void zeigen(const std::function<void(address::ADRBranchenBearbFrm&)>& play)
    {
        forms::FormRef<address::ADRBranchenBearbFrm> f;
        f->setPcADR(adr.get());
        // Registered before Show, because the modal Show returns only after the window has closed;
        // the script therefore runs inside that call and has to close the window itself.
        ui.onShow<address::ADRBranchenBearbFrm>("ADRBranchenBearbFrm", [&](address::ADRBranchenBearbFrm& w) { play(w); });
        f->Show(forms::vbModal);
        EXPECT_FALSE(f->isLoaded());
    }
    // The next input box: the text typed and Enter, or Escape.
    void eingabe(std::optional<std::string> text)
    {
        // The text is captured by value since the script runs later, when eingabe has already
        // returned.
        ui.onShow<ui::YQ4InputBoxFrm>("YQ4InputBoxFrm", [text, this](ui::YQ4InputBoxFrm& b) {
            if (!text) {
                ui.press(b.Im, forms::vbKeyEscape);
                return;
            }
            EXPECT_EQ(b.Im.Tag(), "M");
            b.Im.setText(*text);
            ui.press(b.Im, forms::vbKeyReturn);
        });
    }
    static std::string zelle(grid::Spread& ss, int c, int r)
    {
        base::Variant v;
        ss.GetText(c, r, v);
        return base::CStr(v);
    }
};

TEST_F(BranchenEditorTest, AnEmptyDirectoryStartsDisabledAndTheFirstBranchEnablesTheFields)
{
    open();
    zeigen([&](address::ADRBranchenBearbFrm& f) {
        EXPECT_EQ(f.SS.MaxRows(), 0);
        EXPECT_FALSE(f.Im(0).Enabled());
        EXPECT_FALSE(f.Tx.Enabled());
        eingabe(std::string("10"));
        f.BrancheAnlegen();
        EXPECT_TRUE(f.Im(0).Enabled());
        EXPECT_TRUE(f.Tx.Enabled());
        EXPECT_EQ(f.SS.MaxRows(), 1);
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(gespeichert(), (std::vector<std::string>{"10||"}));
}

TEST_F(BranchenEditorTest, ANewNumberIsSortedInSelectedAndADuplicateIsRefused)
{
    open();
    verzeichnis({{"10", "Baumeister", "n10"}, {"30", "Elektriker", ""}});
    zeigen([&](address::ADRBranchenBearbFrm& f) {
        EXPECT_EQ(f.Im(0).Text(), "Baumeister");
        EXPECT_EQ(f.Tx.text(), "n10");
        eingabe(std::string("20"));
        f.BrancheAnlegen();
        // 20 lands in row 2, between 10 and 30, and becomes the active row; the fields below must
        // then be empty and no longer show the texts of 10.
        EXPECT_EQ(base::RTrim(zelle(f.SS, 1, 2)), "20");
        EXPECT_EQ(f.SS.ActiveRow(), 2);
        EXPECT_EQ(f.Im(0).Text(), "");
        EXPECT_EQ(f.Tx.text(), "");
        // The trailing blank is deliberate: "30 " must count as the existing "30", so the row
        // count stays at 3.
        eingabe(std::string("30 "));
        ui.answerMsgBox(forms::vbOK, "Nummer bereits vorhanden!");
        f.BrancheAnlegen();
        EXPECT_EQ(f.SS.MaxRows(), 3);
        eingabe(std::nullopt);  // cancelled: nothing
        f.BrancheAnlegen();
        EXPECT_EQ(f.SS.MaxRows(), 3);
        ui.press(f, forms::vbKeyEscape);  // Escape closes and saves
    });
    EXPECT_EQ(gespeichert(), (std::vector<std::string>{"10|Baumeister|n10", "20||", "30|Elektriker|"}));
}

TEST_F(BranchenEditorTest, EditsGoToTheActiveRowAndOnlyCancelDiscardsThem)
{
    struct Case {
        int knopf;
        // The same edits are played twice: button 0 stores them, button 1 must leave both rows as
        // they were.
        std::vector<std::string> danach;
    } cases[] = {{0, {"10|Baumeister|n10", "30|  Licht|mit Rand"}}, {1, {"10|Baumeister|n10", "30|Elektriker|"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.knopf);
        open();
        verzeichnis({{"10", "Baumeister", "n10"}, {"30", "Elektriker", ""}});
        zeigen([&](address::ADRBranchenBearbFrm& f) {
            ui.setFocus(f.SS);
            ui.press(f.SS, forms::vbKeyDown);
            EXPECT_EQ(f.SS.ActiveRow(), 2);
            EXPECT_EQ(f.Im(0).Text(), "Elektriker");
            ui.setFocus(f.Im(0));
            f.Im(0).setText("  Licht");
            ui.setFocus(f.Tx);
            ui.type(f.Tx, "  mit Rand  ");
            // The name is already in column 2 of the active row once the focus has moved on,
            // before a button is clicked.
            EXPECT_EQ(zelle(f.SS, 2, 2), "  Licht");
            ui.click(f.Cmd(c.knopf));
        });
        // The name keeps its leading blanks, while the note has lost them. As gespeichert cuts
        // only on the right, they were removed before the note was stored.
        EXPECT_EQ(gespeichert(), c.danach);
        adr->CloseADR();
    }
}

TEST_F(BranchenEditorTest, DeletingTheLastBranchDisablesTheFieldsAndOkWritesAnEmptyDirectory)
{
    open();
    verzeichnis({{"10", "Baumeister", ""}});
    zeigen([&](address::ADRBranchenBearbFrm& f) {
        // Answering No must leave the row in place; the second call, answered Yes, removes it.
        ui.answerMsgBox(forms::vbNo, "Wollen Sie diese Branche wirklich löschen?");
        f.BrancheLöschen();
        EXPECT_EQ(f.SS.MaxRows(), 1);
        ui.answerMsgBox(forms::vbYes, "Wollen Sie diese Branche wirklich löschen?");
        f.BrancheLöschen();
        EXPECT_EQ(f.SS.MaxRows(), 0);
        EXPECT_FALSE(f.Im(0).Enabled());
        EXPECT_FALSE(f.Tx.Enabled());
        ui.click(f.Cmd(0));
    });
    EXPECT_TRUE(gespeichert().empty());
}

} // namespace
