// The search-table editor: offered kinds, the grid of a kind, texts stored
// when the editor leaves its row, new entries, deleting, closing.
#include "plan/SuchTab3Frm.h"

#include "core/DBKanal.h"
#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "plan/PSTSatz.h"
#include "platform/base/Strings.h"
#include "plan/SuchTabNeu3Frm.h"
#include "plan/tests/ListenTestSupport.h"
#include "platform/base/testing/Kindprozess.h"
#include "platform/files/FileNumbers.h"
#include "platform/forms/Input.h"

#include <filesystem>
#include <map>
#include "ui/SSQuickPrintFrm.h"

namespace {

// Keys are a kind letter followed by a code, and records are kept in key order from record 2 on.
// So C0011 is record 2, L001 is 3, and the customer categories O000001 to O000003 are 4, 5 and 6,
// the numbers the tests pass to text().
class SuchTab3Test : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        // -1 is the result expected for success. A failed ASSERT in SetUp keeps the test body from
        // running without its texts.
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        int32_t letzter = 0;
        int16_t kanal = oeffnen(datei, core::DBZugriffRandom, letzter);
        ASSERT_GT(kanal, 0);
        for (const auto& [key, text] : std::vector<std::pair<std::string, std::string>>{
                 {"C0011", "Decke"}, {"L001", "Januar"}, {"O000001", "Stammkunde"}, {"O000002", "Laufkunde"},
                 {"O000003", "Behörde"}}) {
            std::string k = key;
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(datei, k, core::SatzartPST, kanal, letzter, n, ok);
            ASSERT_TRUE(ok);
            // DB_AddNew creates the record from the key and returns its number in n, and the text
            // is written to that record afterwards.
            plan::PSTBezeichnungSchreiben(kanal, n, text);
        }
        core::DB_Close(kanal, false);
    }

    // Opens the editor on base with the kinds given visible (all when
    // empty); play acts on it while shown, then the window is closed.
    void zeigen(const std::vector<int16_t>& sichtbar, std::function<void(plan::SuchTab3Frm&)> play)
    {
        forms::FormRef<plan::SuchTab3Frm> frm;
        // The kinds have to be chosen before Form_Open builds the tree. All are switched off
        // first, then the wanted ones on again, counted from 1.
        if (!sichtbar.empty()) {
            for (int16_t k = 1; k <= frm->AnzSuchTabAry(); ++k)
                frm->SuchTabVisible(k, false);
            for (int16_t k : sichtbar)
                frm->SuchTabVisible(k, true);
        }
        ui.onShow<plan::SuchTab3Frm>("SuchTab3Frm", [&](plan::SuchTab3Frm& f) {
            play(f);
            // A test may close the window itself, and then there is no button left to click.
            if (f.isLoaded())
                ui.click(f.Cmd);
        });
        frm->Form_Open(basis);
    }

    // Read through a channel of their own (or the editor's, which stays open).
    std::string text(int32_t n)
    {
        int32_t letzter = 0;
        bool warOffen = false;
        int16_t kanal = oeffnen(datei, core::DBZugriffRandomLesen, letzter, &warOffen);
        std::string t = plan::PSTSatzLesen(kanal, n).Bezeichnung;
        core::DB_Close(kanal, warOffen);
        return base::RTrim(t);
    }
    // The result is a record number and not a count of entries: with the five entries of SetUp it
    // is 6, because entries start at record 2.
    int32_t letzterSatz()
    {
        int32_t letzter = 0;
        bool warOffen = false;
        int16_t kanal = oeffnen(datei, core::DBZugriffRandomLesen, letzter, &warOffen);
        core::DB_Close(kanal, warOffen);
        return letzter;
    }
    // The editor on the current cell, its text replaced by typing.
    void tippen(plan::SuchTab3Frm& f, const std::string& neu)
    {
        ui.press(f.It, forms::vbKeyEnd);
        // 45 backspaces are more than the 40 characters a text can hold, so the old text is gone
        // whatever its length.
        for (std::size_t i = 0; i < 45; ++i)
            ui.press(f.It, forms::vbKeyBack);
        ui.type(f.It, neu);
    }

    std::string basis = pfad("STAMM___");
    std::string datei = basis + ".PST";
};

TEST_F(SuchTab3Test, OnlyTheCustomerCategoryOfferedShowsItsEntriesAtOnce)
{
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        // Kinds that are not offered still have their node: the tree holds 26 and shows one.
        EXPECT_EQ(f.SmUITree.Nodes().Count(), 26);
        ASSERT_EQ(f.SmUITree.shownNodes().size(), 1u);
        EXPECT_EQ(f.SmUITree.shownNodes()[0]->Text(), "Kundenkategorie");
        EXPECT_EQ(f.AktuelleArt(), "O");
        EXPECT_EQ(f.AktuelleLaenge(), 6);  // "6 " counts as 6
        ASSERT_EQ(f.SS.MaxRows(), 3);
        // The code appears without its kind letter, so O000001 reads "000001".
        EXPECT_EQ(f.SS.cellText(1, 1), "000001");
        EXPECT_EQ(f.SS.cellText(2, 3), "Behörde");
        EXPECT_EQ(f.SS.cellText(3, 1), "4");  // the record number
        EXPECT_EQ(f.L.Caption(), datei);
        // The import stays hidden; delete waits for the editor's focus.
        EXPECT_FALSE(f.menBearbeiten(5).Visible());
        EXPECT_FALSE(f.menBearbeiten(4).Visible());
        EXPECT_FALSE(f.menBearbeiten(1).Enabled());
        EXPECT_EQ(f.ToBa1.Tools().Count(), 6);
    });
}

TEST_F(SuchTab3Test, WithoutVisibleKindsTheTreeAndGridStayEmpty)
{
    // Kind 1 has one entry, C0011. This shows that the table does have contents before the same
    // file is opened without kinds.
    zeigen({1}, [&](plan::SuchTab3Frm& f) { EXPECT_EQ(f.SS.MaxRows(), 1); });
    forms::FormRef<plan::SuchTab3Frm> frm;
    // zeigen() cannot be used here, because an empty list there means that all kinds are offered.
    for (int16_t k = 1; k <= 26; ++k)
        frm->SuchTabVisible(k, false);
    ui.onShow<plan::SuchTab3Frm>("SuchTab3Frm", [&](plan::SuchTab3Frm& f) {
        EXPECT_TRUE(f.SmUITree.shownNodes().empty());
        EXPECT_EQ(f.SS.MaxRows(), 0);
        EXPECT_EQ(f.AktuelleArt(), "");
        f.NeuerEintrag();  // no kind: no dialog
        ui.click(f.Cmd);
    });
    frm->Form_Open(basis);
}

TEST_F(SuchTab3Test, ATextIsStoredWhenTheEditorLeavesItsRowByKey)
{
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        ui.setFocus(f.SmUITree);
        // Return in the tree leads to the text column of row 1, where the editor opens.
        ui.press(f.SmUITree, forms::vbKeyReturn);  // into the editor
        ASSERT_TRUE(f.It.Visible());
        ASSERT_EQ(f.SS.Col(), 2);
        ASSERT_EQ(f.SS.Row(), 1);
        tippen(f, "Großkunde");
        // Read from the file, not from the grid: typing alone must not write anything.
        EXPECT_EQ(text(4), "Stammkunde");  // still in the row
        // Leaving the row stores its text first and then moves on, so the file, the grid cell and
        // the new row are all checked after this one key.
        ui.press(f.It, forms::vbKeyDown);
        EXPECT_EQ(f.SS.Row(), 2);
        EXPECT_EQ(text(4), "Großkunde");
        EXPECT_EQ(f.SS.cellText(2, 1), "Großkunde");
    });
}

TEST_F(SuchTab3Test, ClosingAndTheTreeFocusStoreAPendingText)
{
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        ui.press(f.SmUITree, forms::vbKeyReturn);
        ui.press(f.It, forms::vbKeyDown);
        tippen(f, "Gelegenheit");
        // Losing the focus to the tree stores the text just as a change of row does. Afterwards
        // nothing is pending, and delete is disabled because the editor no longer has the focus.
        ui.setFocus(f.SmUITree);
        EXPECT_EQ(text(5), "Gelegenheit");
        EXPECT_FALSE(f.Bearbeitet());
        EXPECT_FALSE(f.menBearbeiten(1).Enabled());
        ui.press(f.SmUITree, forms::vbKeyReturn);
        EXPECT_TRUE(f.menBearbeiten(1).Enabled());
        // Return starts again at row 1, so this step is needed to reach record 5, where the text
        // is expected in the end.
        ui.press(f.It, forms::vbKeyDown);
        tippen(f, "Amt");
    });  // closed with the text pending in the editor
    EXPECT_EQ(text(5), "Amt");
}

// Another workstation adds entries in front of the customer categories
// (C...) or removes the entry after the one being edited, while the editor
// shows them: a text typed, and a delete asked for, reach the entry of the
// row, and every other entry keeps its text.
TEST_F(SuchTab3Test, TextsAndDeletesReachTheRowsEntryAfterAnotherWorkstationChangedTheTable)
{
    struct Fall {
        const char* titel;
        std::vector<std::string> neu;  // keys the other workstation adds
        std::string weg;               // the key it removes, or ""
    };
    // The added keys sort before C0011 and push every customer record back. After C0001 the entry
    // O000001 moves from record 4 to 5, and 4 is now L001. After five additions it is record 9,
    // and 4 is C0004. In the third case O000003 moves up from 6 to 5.
    const std::vector<Fall> fälle = {
        {"one added in front", {"C0001"}, ""},
        {"five added in front", {"C0002", "C0003", "C0004", "C0005", "C0006"}, ""},
        {"the next removed", {}, "O000002"},
    };
    const auto andererArbeitsplatz = [&](const Fall& fall) {
        return anderenArbeitsplatzEinfuegen(datei, fall.neu, [&](int16_t kanal, int32_t& letzter) {
            if (fall.weg.empty())
                return 0;
            std::string k = fall.weg;
            int32_t n = 0;
            bool gefunden = false;
            core::DB_Seek(k, letzter, core::SatzartPST, kanal, n, gefunden, false);
            // A result other than 0 reports that the key to remove was not there, which would make
            // the case meaningless.
            if (!gefunden)
                return 4;
            core::DB_DeleteSatz(datei, n);
            return 0;
        });
    };
    // Every entry's text by its key, read from the file.
    const auto texte = [&] {
        std::map<std::string, std::string> out;
        // Entries begin at record 2, so the loop starts there and leaves out record 1.
        for (int32_t n = 2; n <= letzterSatz(); ++n) {
            int32_t letzter = 0;
            bool warOffen = false;
            int16_t kanal = oeffnen(datei, core::DBZugriffRandomLesen, letzter, &warOffen);
            const plan::PSTSatz s = plan::PSTSatzLesen(kanal, n);
            core::DB_Close(kanal, warOffen);
            // Letter and trimmed code together give the full key, for example "O" and "000001", so
            // entries can be compared wherever their records have moved.
            out[s.Art + base::RTrim(s.Nr)] = base::RTrim(s.Bezeichnung);
        }
        return out;
    };
    const std::string vorher = pfad("vorher.PST");
    std::filesystem::copy_file(datei, vorher);
    for (const Fall& fall : fälle) {
        SCOPED_TRACE(fall.titel);
        // Each case changes the table, so each starts again from the untouched copy.
        std::filesystem::copy_file(vorher, datei, std::filesystem::copy_options::overwrite_existing);
        std::map<std::string, std::string> erwartet;
        zeigen({20}, [&](plan::SuchTab3Frm& f) {
            ui.press(f.SmUITree, forms::vbKeyReturn);  // into the editor, row 1: O000001
            tippen(f, std::string("Neu ") + fall.titel);
            ASSERT_EQ(andererArbeitsplatz(fall), 0);
            // Taken after the other workstation's change and before the pending text is stored.
            // From here on the editor may alter just the one entry in the map.
            erwartet = texte();
            ui.press(f.It, forms::vbKeyDown);
            erwartet["O000001"] = std::string("Neu ") + fall.titel;
            EXPECT_EQ(texte(), erwartet);
            // The last row's entry removed: the one of that row, no other.
            ui.press(f.It, forms::vbKeyDown);
            // The question has to name the code of row 3, which shows that the delete is aimed at
            // that entry and not at whatever now has its old record number.
            ui.answerMsgBox(forms::vbYes, "000003");
            ui.press(f.It, forms::vbKeyDelete, forms::vbAltMask);
            erwartet.erase("O000003");
            EXPECT_EQ(texte(), erwartet);
        });
    }
}

TEST_F(SuchTab3Test, AltDeleteAsksWithTheCodeAndRemovesTheEntry)
{
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        ui.press(f.SmUITree, forms::vbKeyReturn);
        ui.press(f.It, forms::vbKeyDown);
        // With No the entry has to stay, so the same key can ask again for the same code.
        ui.answerMsgBox(forms::vbNo, "000002");
        ui.press(f.It, forms::vbKeyDelete, forms::vbAltMask);
        EXPECT_EQ(f.SS.MaxRows(), 3);
        ui.answerMsgBox(forms::vbYes, "000002");
        ui.press(f.It, forms::vbKeyDelete, forms::vbAltMask);
        ASSERT_EQ(f.SS.MaxRows(), 2);
        // The next entry moves up into row 2, and the editor stays open on it.
        EXPECT_EQ(f.SS.cellText(1, 2), "000003");
        EXPECT_TRUE(f.It.Visible());
    });
    EXPECT_EQ(letzterSatz(), 5);
    // Record 5 was O000002. After its removal the entry behind it has moved up from record 6.
    EXPECT_EQ(text(5), "Behörde");
    const auto boxen = ui.messageBoxes();
    ASSERT_EQ(boxen.size(), 2u);
    EXPECT_EQ(boxen[0].caption, "Hinweis");
}

TEST_F(SuchTab3Test, ANewEntryIsReadBackAndBecomesTheCurrentRow)
{
    zeigen({}, [&](plan::SuchTab3Frm& f) {
        // All kinds offered: the first is the component code.
        EXPECT_EQ(f.AktuelleArt(), "C");
        EXPECT_EQ(f.SmUITree.shownNodes().size(), 26u);
        // A node scrolled out of view has no rectangle to click, so it is brought into view before
        // nodeRect is asked.
        f.SmUITree.Nodes().Item(20).EnsureVisible();
        forms::PixelRect r = f.SmUITree.nodeRect(f.SmUITree.Nodes().Item(20));
        ASSERT_GT(r.height(), 0);
        ui.mouseDown(f.SmUITree, forms::vbLeftButton, r.left + 60, (r.top + r.bottom) / 2);
        ui.mouseUp(f.SmUITree, forms::vbLeftButton, r.left + 60, (r.top + r.bottom) / 2);
        ASSERT_EQ(f.AktuelleArt(), "O");
        ui.onShow<plan::SuchTabNeu3Frm>("SuchTabNeu3Frm", [&](plan::SuchTabNeu3Frm& d) {
            // The dialog proposes the number after the highest one in use, here 000003 + 1.
            EXPECT_EQ(d.Im(0).Text(), "000004");
            d.Im(0).setText("00000a");
            d.Im(1).setText("Neukunde");
            ui.click(d.Cmd1(0));
        });
        // Alt+Insert is pressed in the editor, so Return has to lead there first.
        ui.press(f.SmUITree, forms::vbKeyReturn);
        ui.press(f.It, forms::vbKeyInsert, forms::vbAltMask);
        ASSERT_EQ(f.SS.MaxRows(), 4);
        EXPECT_EQ(f.SS.Row(), 4);
        // The typed "00000a" is stored in capitals. A letter sorts after a digit, so it comes
        // behind 000003 and lands in row 4.
        EXPECT_EQ(f.SS.cellText(1, 4), "00000A");
        EXPECT_EQ(f.SS.cellText(2, 4), "Neukunde");
        EXPECT_TRUE(f.It.Visible());
    });
    EXPECT_EQ(letzterSatz(), 7);
}

TEST_F(SuchTab3Test, PageDownMovesByTheRowsShownWhenTheKindWasShown)
{
    int32_t letzter = 0;
    int16_t kanal = oeffnen(datei, core::DBZugriffRandom, letzter);
    for (int i = 10; i < 60; ++i) {
        // i has two digits throughout, which keeps the code at six characters, O000010 to O000059.
        // With the three entries of SetUp that makes 53 rows.
        std::string k = "O0000" + std::to_string(i);
        int32_t n = 0;
        bool ok = false;
        core::DB_AddNew(datei, k, core::SatzartPST, kanal, letzter, n, ok);
    }
    core::DB_Close(kanal, false);
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        ASSERT_EQ(f.SS.MaxRows(), 53);
        const int16_t seite = f.SeitenZeilen();
        ASSERT_GT(seite, 3);
        ui.press(f.SmUITree, forms::vbKeyReturn);
        ui.press(f.It, forms::vbKeyPageDown);
        // From row 1 the key moves on by exactly the number of rows shown, and Page Up takes the
        // same step back.
        EXPECT_EQ(f.SS.Row(), 1 + seite);
        ui.press(f.It, forms::vbKeyPageUp);
        EXPECT_EQ(f.SS.Row(), 1);
    });
}

TEST_F(SuchTab3Test, ATextCannotGrowBeyondFortyCharacters)
{
    zeigen({20}, [&](plan::SuchTab3Frm& f) {
        ui.press(f.SmUITree, forms::vbKeyReturn);
        tippen(f, std::string(45, 'x'));
        // The limit applies while typing, so the last five of the 45 characters are not accepted
        // and 40 reach the file.
        EXPECT_EQ(f.It.Text().size(), 40u);
        ui.press(f.It, forms::vbKeyDown);
    });
    EXPECT_EQ(text(4), std::string(40, 'x'));
}

TEST_F(SuchTab3Test, PrintShowsTheGridPreviewTitledWithTheKindWithoutAccessKey)
{
    zeigen({13}, [&](plan::SuchTab3Frm& f) {
        ASSERT_EQ(f.AktuelleArt(), "D");
        // The preview opens inside the click on the tool, so the handler that closes it has to be
        // registered first.
        ui.onShow<ui::SSQuickPrintFrm>("SSQuickPrintFrm", [&](ui::SSQuickPrintFrm& p) { ui.click(p.TB(9)); });
        f.ToBa1.ButtonClick(f.ToBa1.Tools().Item(base::Variant(std::string("ID_Print"))));
        EXPECT_EQ(f.SS.PrintJobName, "Land");  // "Lan&d" in the tree
    });
}

} // namespace
