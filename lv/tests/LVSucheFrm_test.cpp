// The LV position search window on the test backend: start record from
// number or record, OK and cancel on each tab, type-ahead in the list, the
// word search with narrowing, the detail tab, the close box, and what stays
// between two openings of the one loaded window.
#include "lv/LVSucheFrm.h"

#include "LVFensterTestSupport.h"

#include "lv/LVFenster.h"

#include "core/DB_Datei.h"
#include "core/Settings.h"
#include "platform/forms/Input.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class LVSucheFrmTest : public lvtest::LVFensterTest {
protected:
    void SetUp() override
    {
        LVFensterTest::SetUp();
        core::glNk3 = 2;
        core::G_InitFormate();
        core::G_InitZeichensaetze();  // the characters the search input takes
        std::string f = lvDatei({lvSatz("HG", "01", "Rohbau"), lvSatz("  ", "0101", "Wand Beton"),
                                 lvSatz("  ", "0102", "Decke Beton"), lvSatz("  ", "0103", "Wand Ziegel"),
                                 lvSatz("HG", "02", "Ausbau"), lvSatz("  ", "0201", "Putz Wand")});
        f.replace(384 + 287, 2, le16(-1));  // sorted
        writeFile(plv(), f);
        writeFile(plt(), blockDatei({}));
        frm = std::make_unique<lv::LVSucheFrm>();
    }
    void TearDown() override
    {
        if (frm && frm->isLoaded())
            forms::Unload(*frm);
        frm.reset();
        LVFensterTest::TearDown();
    }
    struct Ergebnis {
        int32_t satz;
        std::string posNr;
        bool ok;
    };
    // One opening as the start module does it; play acts while shown.
    Ergebnis oeffnen(int16_t reg, int32_t satz, const std::string& posNr, std::function<void(lv::LVSucheFrm&)> play)
    {
        frm->setPProjName(path("Bau"));
        frm->setPReg(reg);
        frm->setPOpMode(3);
        frm->setPCurrLVSaNr(satz);
        frm->setPPosNr(posNr);
        frm->setPShowBDPtr(base::Variant(false));
        ui.onShow<lv::LVSucheFrm>("LVSucheFrm", [&](lv::LVSucheFrm& f) { play(f); });
        frm->ShowModal();
        return {frm->pCurrLVSaNr(), frm->pPosNr(), frm->pOk()};
    }
    int offeneKanaele() const
    {
        int n = 0;
        for (int16_t k = 1; k <= core::DBKanalAnzahl; ++k)
            n += core::DBKanal[k].Zugriffsart != 0 ? 1 : 0;
        return n;
    }

    std::unique_ptr<lv::LVSucheFrm> frm;
};

TEST_F(LVSucheFrmTest, StartRecordOkAndCancel)
{
    struct Fall {
        const char* name;
        int32_t satz;
        const char* posNr;
        int knopf;  // 0 OK, 1 cancel
        Ergebnis erwartet;
    } faelle[] = {
        {"number decides", 41, "0102", 0, {43, "0102", true}},
        {"number not in the file: where it would stand", 0, "0104", 0, {45, "02", true}},
        {"record", 44, "", 0, {44, "0103", true}},
        {"record below 41", 3, "", 0, {41, "01", true}},
        {"record beyond the last", 99, "", 0, {46, "0201", true}},
        {"cancel hands back the start and the number set", 42, "", 1, {42, "", false}},
        {"cancel with a number", 0, "0103", 1, {44, "0103", false}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Ergebnis e = oeffnen(1, f.satz, f.posNr, [&](lv::LVSucheFrm& w) {
            EXPECT_EQ(w.SS(0).MaxRows(), 6);
            EXPECT_EQ(w.SS(0).ActiveRow(), f.erwartet.satz - 40);
            ui.click(w.CMD1(f.knopf));
        });
        EXPECT_EQ(e.satz, f.erwartet.satz);
        EXPECT_EQ(e.posNr, f.erwartet.posNr);
        EXPECT_EQ(e.ok, f.erwartet.ok);
        EXPECT_FALSE(frm->Visible());
        EXPECT_TRUE(frm->isLoaded());  // hidden, not unloaded
        EXPECT_EQ(offeneKanaele(), 0);
        EXPECT_EQ(frm->SS(0).MaxRows(), 0);
    }
}

TEST_F(LVSucheFrmTest, EmptyLVStartsAt40AndCannotConfirm)
{
    writeFile(plv(), lvDatei({}));
    const Ergebnis e = oeffnen(1, 0, "", [&](lv::LVSucheFrm& w) {
        EXPECT_EQ(w.SS(0).MaxRows(), 0);
        ui.click(w.CMD1(1));
    });
    EXPECT_EQ(e.satz, 40);
    EXPECT_FALSE(e.ok);
}

TEST_F(LVSucheFrmTest, ListFillsOnlyTheRowsInView)
{
    oeffnen(1, 41, "", [&](lv::LVSucheFrm& w) {
        EXPECT_EQ(w.SS(0).cellText(1, 1), "01");
        EXPECT_EQ(w.SS(0).cellText(2, 2), "Wand Beton");
        EXPECT_EQ(w.SS(0).cellText(1, 6), "0201");
        ui.click(w.CMD1(1));
    });
}

TEST_F(LVSucheFrmTest, TypeAheadInTheList)
{
    struct Fall {
        const char* tasten;
        int32_t satz;
        const char* anzeige;
    } faelle[] = {{"0", 41, "0"}, {"010", 42, "010"}, {"0103", 44, "0103"}, {"02", 45, "02"},
                  {"0201", 46, "0201"}, {"09", 41, "09"},  // no hit: nothing moves
                  {"1", 41, "1"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.tasten);
        const Ergebnis e = oeffnen(1, 41, "", [&](lv::LVSucheFrm& w) {
            ui.type(w.SS(0), f.tasten);
            EXPECT_EQ(w.L1_1.Caption(), f.anzeige);
            ui.click(w.CMD1(0));
        });
        EXPECT_EQ(e.satz, f.satz);
    }
    // Backspace back to empty: the first row; a character outside the set changes nothing.
    const Ergebnis e = oeffnen(1, 41, "", [&](lv::LVSucheFrm& w) {
        ui.type(w.SS(0), "02");
        EXPECT_EQ(w.SS(0).ActiveRow(), 5);
        ui.type(w.SS(0), "#");
        EXPECT_EQ(w.L1_1.Caption(), "02");
        ui.press(w.SS(0), forms::vbKeyBack);
        ui.press(w.SS(0), forms::vbKeyBack);
        EXPECT_EQ(w.L1_1.Caption(), "");
        ui.click(w.CMD1(0));
    });
    EXPECT_EQ(e.satz, 41);  // the emptied text moves the list to its first row
}

// The unit column is captioned as a unit; the project path reads from the
// panel's left edge and the typed number stands at its right end, apart
// from it; only the selected tab's panel shows, with its grid or fields.
TEST_F(LVSucheFrmTest, CaptionsPathTypeAheadAndPanelsOfTheTabs)
{
    oeffnen(1, 41, "", [&](lv::LVSucheFrm& w) {
        for (int g = 0; g < 2; ++g)
            EXPECT_EQ(w.SS(g).cellText(5, 0), "Einh.") << g;
        EXPECT_EQ(w.SSPan1.Alignment(), 0);
        EXPECT_EQ(w.L1_1.Alignment(), 1);
        EXPECT_EQ(w.L1_1.Container(), &w.SSPan1);
        EXPECT_GT(w.L1_1.Left(), w.SSPan1.Width() / 2);
        EXPECT_LE(w.L1_1.Left() + w.L1_1.Width(), w.SSPan1.Width());
        for (int16_t tab = 1; tab <= 3; ++tab) {
            SCOPED_TRACE(tab);
            ui.press(w, tab == 1 ? forms::vbKeyF2 : (tab == 2 ? forms::vbKeyF3 : forms::vbKeyF9));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(w.SSPan(i).Visible(), i == tab - 1) << i;
        }
        ui.press(w, forms::vbKeyF2);
        ui.click(w.CMD1(1));
    });
}

TEST_F(LVSucheFrmTest, WordSearchNarrowingAndOk)
{
    const Ergebnis e = oeffnen(2, 41, "", [&](lv::LVSucheFrm& w) {
        EXPECT_FALSE(w.CMD1(0).Enabled());  // no hits yet
        EXPECT_TRUE(w.CMD1(2).Visible());
        ui.type(w.I1, "beton");
        EXPECT_EQ(w.I1.Text(), "beton");
        ui.press(w.I1, forms::vbKeyReturn);
        ASSERT_EQ(w.SS(1).MaxRows(), 2);
        EXPECT_EQ(w.SS(1).cellText(6, 1), "42");
        EXPECT_EQ(w.SS(1).cellText(6, 2), "43");
        EXPECT_EQ(w.ChkNeu.Value(), forms::vbUnchecked);  // the next search narrows
        // Narrowing: "DECKE" hides row 1 and makes row 2 current.
        w.I1.setText("DECKE");
        ui.press(w.I1, forms::vbKeyReturn);
        EXPECT_EQ(w.SS(1).RowHeight(1), 0);
        EXPECT_GT(w.SS(1).RowHeight(2), 0);
        EXPECT_EQ(w.SS(1).ActiveRow(), 2);
        ui.setFocus(w.SS(1));
        EXPECT_TRUE(w.CMD1(0).Enabled());
        ui.click(w.CMD1(0));
    });
    EXPECT_EQ(e.satz, 43);
    EXPECT_EQ(e.posNr, pad("0102", 14));
    EXPECT_TRUE(e.ok);
}

// The user's long-text choice: narrowing reads short texts only, which the
// disabled, unticked box shows with its tool tip; a new search gets the
// choice back.
TEST_F(LVSucheFrmTest, ANewSearchKeepsTheLongTextChoice)
{
    oeffnen(2, 41, "", [&](lv::LVSucheFrm& w) {
        ui.click(w.ChkWo(1));
        ASSERT_EQ(w.ChkWo(1).Value(), forms::vbChecked);
        ui.type(w.I1, "beton");
        ui.press(w.I1, forms::vbKeyReturn);
        EXPECT_EQ(w.ChkNeu.Value(), forms::vbUnchecked);
        EXPECT_EQ(w.ChkWo(1).Value(), forms::vbUnchecked);
        EXPECT_FALSE(w.ChkWo(1).Enabled());
        EXPECT_NE(w.ChkWo(1).ToolTipText().find("Kurztext"), std::string::npos);
        ui.click(w.ChkNeu);  // a new search again
        EXPECT_EQ(w.ChkWo(1).Value(), forms::vbChecked);
        EXPECT_TRUE(w.ChkWo(1).Enabled());
        EXPECT_EQ(w.ChkWo(1).ToolTipText(), "");
        // Narrowing without a hit starts anew, with the choice as well.
        w.I1.setText("beton");
        ui.press(w.I1, forms::vbKeyReturn);
        w.I1.setText("FLIESE");
        ui.press(w.I1, forms::vbKeyReturn);
        EXPECT_EQ(w.ChkNeu.Value(), forms::vbChecked);
        EXPECT_EQ(w.ChkWo(1).Value(), forms::vbChecked);
        // Ctrl+A selects the whole search text.
        ui.setFocus(w.I1);
        w.I1.ctrl().setSelStart(2);
        w.I1.ctrl().setSelLength(0);
        ui.press(w.I1, forms::vbKeyA, forms::vbCtrlMask);
        EXPECT_EQ(w.I1.ctrl().SelStart(), 0);
        EXPECT_EQ(w.I1.ctrl().SelLength(), 6);
        EXPECT_EQ(w.I1.Text(), "FLIESE");
        ui.click(w.CMD1(1));
    });
}

TEST_F(LVSucheFrmTest, NarrowingWithoutHitStartsAnew)
{
    oeffnen(2, 41, "", [&](lv::LVSucheFrm& w) {
        ui.type(w.I1, "wand");
        ui.press(w.I1, forms::vbKeyReturn);
        ASSERT_EQ(w.SS(1).MaxRows(), 3);
        w.I1.setText("FLIESE");
        ui.press(w.I1, forms::vbKeyReturn);
        EXPECT_EQ(w.ChkNeu.Value(), forms::vbChecked);
        // Widening: a new search over the whole LV.
        w.I1.setText("ZIEGEL");
        ui.press(w.I1, forms::vbKeyReturn);
        ASSERT_EQ(w.SS(1).MaxRows(), 1);
        EXPECT_EQ(w.SS(1).cellText(6, 1), "44");
        ui.click(w.CMD1(1));
    });
}

TEST_F(LVSucheFrmTest, DetailTabAndKeys)
{
    oeffnen(3, 43, "", [&](lv::LVSucheFrm& w) {
        EXPECT_FALSE(w.CMD1(0).Enabled());
        EXPECT_FALSE(w.CMD1(1).Enabled());
        EXPECT_TRUE(w.CMD1(4).Visible());
        EXPECT_EQ(w.txt.text().rfind("01 02 \t", 0), 0u) << w.txt.text();
        ui.press(w, forms::vbKeyF3);
        EXPECT_TRUE(w.CMD1(2).Visible());
        ui.press(w, forms::vbKeyF2);
        EXPECT_TRUE(w.CMD1(0).Enabled());
        ui.closeBox(w);  // the close box cancels
    });
    EXPECT_FALSE(frm->pOk());
    EXPECT_TRUE(frm->isLoaded());
    EXPECT_EQ(frm->pCurrLVSaNr(), 43);
}

TEST_F(LVSucheFrmTest, SecondOpeningKeepsSettings)
{
    oeffnen(2, 41, "", [&](lv::LVSucheFrm& w) {
        ui.click(w.ChkWo(2));
        ui.click(w.ChkWo(1));
        ui.type(w.I1, "beton");
        ui.press(w.I1, forms::vbKeyReturn);
        ui.click(w.CMD1(1));
    });
    frm->setPShowBDPtr(base::Variant(true));  // only read while loading
    oeffnen(2, 41, "", [&](lv::LVSucheFrm& w) {
        EXPECT_EQ(w.ChkWo(0).Value(), forms::vbChecked);
        EXPECT_EQ(w.ChkWo(1).Value(), forms::vbUnchecked);
        EXPECT_EQ(w.ChkWo(2).Value(), forms::vbChecked);
        EXPECT_EQ(w.SS(1).MaxRows(), 0);  // earlier hits are gone
        EXPECT_EQ(w.SS(0).MaxCols(), 5);
        EXPECT_EQ(w.ChkNeu.Value(), forms::vbChecked);
        ui.click(w.CMD1(1));
    });
}

TEST_F(LVSucheFrmTest, ExplorerButtonThroughTheOpener)
{
    bool baumOffen = false;
    int aufrufe = 0;
    lv::LVUmgebung u;
    u.lvBaumOffen = [&] { return baumOffen; };
    u.showLVBaum = [&](std::string& pos, int32_t& satz, const base::Variant&, const base::Variant& projekt) {
        ++aufrufe;
        if (baumOffen)
            return int16_t(0);  // the opener refuses a second explorer
        EXPECT_EQ(projekt.stringValue(), path("Bau"));
        EXPECT_EQ(satz, 42);
        // While the explorer shows, the search does not end itself.
        baumOffen = true;
        ui.click(frm->CMD1(0));
        EXPECT_TRUE(frm->Visible());
        baumOffen = false;
        pos = "0201";
        satz = 46;
        return int16_t(-1);
    };
    lv::setLVUmgebung(u);
    const Ergebnis e = oeffnen(1, 42, "", [&](lv::LVSucheFrm& w) {
        EXPECT_TRUE(w.CMD1(3).Visible());
        ui.click(w.CMD1(3));
        EXPECT_EQ(w.SS(0).ActiveRow(), 6);
        // Back from the explorer the list has the focus: keys act at once.
        EXPECT_EQ(forms::Screen().ActiveControl(), &w.SS(0));
        ui.click(w.CMD1(0));
    });
    EXPECT_EQ(aufrufe, 1);
    EXPECT_EQ(e.satz, 46);
    EXPECT_TRUE(e.ok);
    // Opened from a shown explorer: its button hides, Shift+F2 is refused
    // by the opener, and OK ends the search.
    baumOffen = true;
    const Ergebnis zwei = oeffnen(1, 42, "", [&](lv::LVSucheFrm& w) {
        EXPECT_FALSE(w.CMD1(3).Visible());
        ui.press(w, forms::vbKeyF2, forms::vbShiftMask);
        EXPECT_EQ(aufrufe, 2);
        EXPECT_TRUE(w.Visible());
        ui.click(w.CMD1(0));
    });
    EXPECT_EQ(zwei.satz, 42);
    EXPECT_TRUE(zwei.ok);
}

} // namespace

TEST_F(LVSucheFrmTest, AnOpeningSaysThatAnImportIntoTheLVWasCutShort)
{
    const lvtest::MitEngineDialogen engineDialoge;
    writeFile(plv() + ".import~", "C:\\Daten\\Angebot.d83\r\n");
    frm->setPProjName(path("Bau"));
    frm->setPReg(1);
    frm->setPOpMode(3);
    frm->setPCurrLVSaNr(41);
    frm->setPShowBDPtr(base::Variant(false));
    // Shown as the window loads, before it shows.
    ui.answerMsgBox(forms::vbOK, "wurde abgebrochen, seine neuen Positionen können fehlen (Quelle: "
                                 "C:\\Daten\\Angebot.d83)");
    ui.onShow<lv::LVSucheFrm>("LVSucheFrm", [&](lv::LVSucheFrm& w) { ui.click(w.CMD1(0)); });
    frm->ShowModal();
    EXPECT_TRUE(frm->pOk());
    EXPECT_EQ(frm->pCurrLVSaNr(), 41);
    EXPECT_TRUE(std::filesystem::exists(plv() + ".import~"));  // the next import says it too
}
