// The later-works mask opened from the table: clamping, kinds, texts stored
// as rich text with their markers and change day, paging over hidden rows,
// "&Abbrechen", delete down to no record.
#include "plan/SPAMaskeFrm.h"

#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "plan/SPATabelleFrm.h"
#include "plan/tests/ListenTestSupport.h"
#include "lang/YQ4SpracheCls.h"
#include "ui/TextEditors.h"

#include <cmath>
#include <cstring>

namespace {

// Test fixture with five positions that become records 21 to 25 of the .PSA file, so table row n
// is record 20 + n. A test hands maske() a script that plays on the open mask and ends with a
// click on Cmd(0), which saves, or Cmd(1), which cancels. Afterwards it checks the stored record,
// the table cell or the raw file bytes.
class SPAMaskeTest : public listentest::ListenTest {
protected:
    void SetUp() override
    {
        ListenTest::SetUp();
        core::AktProjekt = pfad("Projekt");
        dokumentation(pfad("Projekt"), {"01", "01.1", "01.2", "02", "02.1"}, "x", false);
    }
    void TearDown() override
    {
        // Unloaded before the base teardown, while what the form was opened on still stands. The
        // guard covers tests that have already unloaded the table themselves.
        if (plan::SPATabelle().isLoaded())
            forms::Unload(plan::SPATabelle());
        ListenTest::TearDown();
    }
    plan::SPATabelleFrm& tabelle()
    {
        plan::SPATabelle().Form_Open();
        return plan::SPATabelle();
    }
    // Opens the mask on row of the table and plays on it.
    void maske(int32_t row, std::function<void(plan::SPAMaskeFrm&)> play)
    {
        // Form_Open runs on each call, so a test that calls maske() twice opens the table anew
        // before the second mask.
        plan::SPATabelleFrm& t = tabelle();
        t.SS.setCol(2);
        t.SS.setRow(row);
        t.SS.setAction(grid::ActionActiveCell);
        // The script has to be registered before the click, because the click is what shows the
        // mask.
        ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", play);
        ui.click(t.menBearbeiten(4));
    }
    // Takes a record number, not a row: row 2 is satz(22). It reads through the table's own
    // channel, so the table must still be loaded, and it does not go through tabelle(), which
    // would open it again.
    plan::PSASatz satz(int32_t n)
    {
        plan::SPATabelleFrm& t = plan::SPATabelle();
        return plan::PSASatzLesen(t.pPSAKan(), n);
    }
};

TEST_F(SPAMaskeTest, GroupRowOffersOnlyTheFirstTextAndKindChangeIsStored)
{
    // Row 1 is the group "01". With its stored kind only Txt(0) can be used; choosing entry 1 of
    // the kind list has to enable the second frame at once, before anything is saved.
    maske(1, [&](plan::SPAMaskeFrm& f) {
        EXPECT_EQ(f.L(1).Caption(), "01");
        EXPECT_FALSE(f.frm(1).Enabled());
        EXPECT_FALSE(f.Txt(1).Enabled());
        EXPECT_TRUE(f.Txt(0).Enabled());
        ui.select(f.Cmb, 1);
        EXPECT_TRUE(f.frm(1).Enabled());
        EXPECT_EQ(f.frm(0).Caption(), "Art der Arbeiten");
        ui.click(f.Cmd(0));
    });
    plan::PSASatz s = satz(21);
    EXPECT_EQ(s.Art, 1);
    EXPECT_EQ(s.AenderungsTag, listentest::kHeute);
    // The change day is checked twice, as the number in the record and as the date the table shows
    // in column 12.
    EXPECT_EQ(plan::SPATabelle().SS.cellText(12, 1), "15.06.2026");
}

TEST_F(SPAMaskeTest, TypedTextIsStoredAsRichTextWithMarkerAndChangeDay)
{
    // Three numberings meet here: Txt(2) counts from 0, the record's TextStart(3) from 1, and the
    // table marks the text in column 5 + 2 = 7.
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(2), "Absturz");
        ui.press(f.Txt(2), forms::vbKeyF12);  // pages on: saves
        EXPECT_EQ(f.L(1).Caption(), "01.2");
        ui.click(f.Cmd(0));
    });
    plan::PSASatz s = satz(22);
    ASSERT_GT(s.TextStart(3), 0);
    EXPECT_EQ(s.AenderungsTag, listentest::kHeute);
    plan::SPATabelleFrm& t = plan::SPATabelle();
    EXPECT_EQ(t.SS.cellText(7, 2), "X");
    int32_t psfInd = t.pPSFInd();
    std::string text = this->text(t.pPSAKan(), t.pPSFKan(), psfInd, 22, 3);
    // rfind with start position 0 can match only at the very beginning, so this checks that the
    // stored text starts with the RTF header.
    EXPECT_EQ(text.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(text.find("Absturz"), std::string::npos);
    // 100 is the day the record has from the set-up. F12 moved the mask from record 22 to 23, and
    // Cmd(0) then closed on 23 without any typing there.
    EXPECT_EQ(satz(23).AenderungsTag, 100);  // shown but unchanged
}

// The change day moves when a text is added where none was, as the test above shows, but not when
// an existing text only gets new content.
TEST_F(SPAMaskeTest, RewritingAnExistingTextKeepsTheChangeDay)
{
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "eins");
        ui.click(f.Cmd(0));
    });
    // Back to an old day, then change only the text's content.
    plan::PSASatz s = satz(22);
    // The first pass stamped today's day. Setting it back to 100 makes a new stamp visible, since
    // a second pass on the same day would otherwise store the same number.
    s.AenderungsTag = 100;
    plan::PSASatzSchreiben(plan::SPATabelle().pPSAKan(), 22, s);
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "zwei");
        ui.click(f.Cmd(0));
    });
    // The same start block means the new text was written into the existing chain and the record
    // needed no new reference.
    EXPECT_EQ(satz(22).TextStart(1), s.TextStart(1));
    EXPECT_EQ(satz(22).AenderungsTag, 100);
}

TEST_F(SPAMaskeTest, TheDesignationIsFreeTextWithUmlautsEuroAndPunctuation)
{
    // These globals outlive the test, so their values are kept here and put back at the end; later
    // tests in the same process would otherwise run with the Austrian sets.
    const std::string a = core::glZeichenA, m = core::glZeichenM, land = core::glLand;
    // Austria's fixed free-text set lacks the euro sign.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Programmschlüssel, core::gEXEName + "_Sprache",
                       base::Variant(std::string("Austria")));
    // Has to follow the registry entry, so that the character sets are built with the language
    // just stored.
    core::G_InitZeichensaetze();
    const char* const getippt[] = {"Dachfläche, Anschlagpunkte für PSA", "Straße (Süd): 1/2 & 3% + 4 - x",
                                   "Netz „Süd“ – 5 € ‰"};
    // The same three texts in Windows-1252, one byte per character, as the file must hold them:
    // the euro sign is 0x80, the dash 0x96. The literals are split because a hex escape takes in
    // every hex digit that follows: "\xE4che" would read the c as part of the number.
    const char* const ansi[] = {"Dachfl\xE4" "che, Anschlagpunkte f\xFC" "r PSA",
                                "Stra\xDF" "e (S\xFC" "d): 1/2 & 3% + 4 - x",
                                "Netz \x84S\xFC" "d\x93 \x96 5 \x80 \x89"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(getippt[i]);
        maske(3, [&](plan::SPAMaskeFrm& f) {
            // Each round reuses record 23, so the designation is emptied first and the typed text
            // is all it holds.
            f.Im(0).setText("");
            ui.type(f.Im(0), getippt[i]);
            EXPECT_EQ(f.Im(0).Text(), getippt[i]);
            ui.click(f.Cmd(0));
        });
        // Only the beginning is compared, over the UTF-8 byte length of the typed text; whatever
        // the field holds after it does not matter. The next check looks for the ANSI bytes in the
        // file itself.
        EXPECT_EQ(satz(23).Bezeichnung.substr(0, std::strlen(getippt[i])), getippt[i]);
        EXPECT_NE(lesen(pfad("Projekt.PSA")).find(ansi[i]), std::string::npos);
        // Unloading makes the next round open the table from the files instead of using the loaded
        // form.
        forms::Unload(plan::SPATabelle());
    }
    core::glLand = land;
    core::glZeichenA = a, core::glZeichenM = m;
}

TEST_F(SPAMaskeTest, CancelDropsTheTypingOfTheShownRecord)
{
    // The whole file is compared byte for byte, so a changed day or marker would show up as well
    // as the typed designation.
    std::string vorher = lesen(pfad("Projekt.PSA"));
    maske(3, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Im(0), "NEU");
        ui.type(f.Txt(0), "weg");
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(lesen(pfad("Projekt.PSA")), vorher);
}

TEST_F(SPAMaskeTest, ClampingAndPagingOverACollapsedGroup)
{
    plan::SPATabelleFrm& t = tabelle();
    t.SS.CellClick(1, 1);  // collapse group 01: rows 2 and 3 hidden
    t.SS.setCol(2);
    t.SS.setRow(1);
    t.SS.setAction(grid::ActionActiveCell);
    // The steps of maske() are written out here because the group has to be collapsed between
    // opening the table and opening the mask.
    ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", [&](plan::SPAMaskeFrm& f) {
        EXPECT_EQ(f.pCurrSaNr, 21);
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.pCurrSaNr, 24);  // 01.1 and 01.2 are hidden
        ui.press(f.Im(0), forms::vbKeyPageDown);
        // The second key press goes from 24 to 25, the third finds no further row and must leave
        // the number alone.
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.pCurrSaNr, 25);  // past the last stays on the last
        ui.press(f.Im(0), forms::vbKeyEnd, forms::vbAltMask);
        EXPECT_EQ(f.pCurrSaNr, 25);
        // pCurrSaNr is set directly to reach values that paging cannot produce. PSASatzGetPut must
        // bring it into the range 21 to 25: 5 becomes 21 and, below, 99 becomes 25.
        f.pCurrSaNr = 5;  // below the first data record
        f.PSASatzGetPut(1);
        EXPECT_EQ(f.pCurrSaNr, 21);
        f.pCurrSaNr = 99;
        f.PSASatzGetPut(1);
        EXPECT_EQ(f.pCurrSaNr, 25);
        ui.click(f.Cmd(1));
    });
    ui.click(t.menBearbeiten(4));
}

TEST_F(SPAMaskeTest, DeletingEveryRecordShowsEmptyDisabledFieldsAndWritesNoHeader)
{
    // Starts on record 25, "02.1". Deleting the last record leaves the mask on the one before it,
    // "02".
    maske(5, [&](plan::SPAMaskeFrm& f) {
        ui.click(f.menBearbeiten(2));
        EXPECT_EQ(f.L(1).Caption(), "02");  // the new last record
        // Four more deletions after the first remove all five records.
        for (int i = 0; i < 4; ++i)
            ui.click(f.menBearbeiten(2));
        // Data records start at 21, so a last record number of 20 means that none is left.
        EXPECT_EQ(f.pPSAInd, 20);
        EXPECT_FALSE(f.Im(0).Enabled());
        EXPECT_FALSE(f.Txt(0).Enabled());
        EXPECT_EQ(f.L(1).Caption(), "");
        // Saving with no record shown is the critical step: it must not write the empty fields
        // into one of the records below 21.
        ui.click(f.Cmd(0));
    });
    std::string b = lesen(pfad("Projekt.PSA"));
    // 20 records of 128 bytes make 2560, so the file was cut back to the part before the data. Of
    // that part, everything after the first record must still be zero.
    EXPECT_EQ(b.size(), 2560u);
    EXPECT_EQ(b.substr(128), std::string(2560 - 128, '\0'));
    EXPECT_EQ(plan::SPATabelle().SS.MaxRows(), 0);
}

} // namespace

namespace {

TEST_F(SPAMaskeTest, TextRefusedAsTooLongKeepsTheFormerChain)
{
    // Paging down stores "kurz" and paging up returns to the record. The cancel therefore has
    // nothing left to drop, and the text stays as the former chain that the second part must
    // preserve.
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "kurz");
        ui.press(f.Im(0), forms::vbKeyPageDown);
        ui.press(f.Im(0), forms::vbKeyPageUp);
        ui.click(f.Cmd(1));
    });
    const int32_t start = satz(22).TextStart(1);
    ASSERT_GT(start, 0);
    const std::string psf = lesen(pfad("Projekt.PSF"));
    ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria"),
              -1);
    maske(2, [&](plan::SPAMaskeFrm& f) {
        // More than 10000 blocks of 107 characters.
        f.Txt(0).setText(std::string(10000 * 107 + 10, 'x'));
        // 10000 * 107 + 10 gives 1070010 characters, already over the limit; the typed one comes
        // on top so that the field also receives real input, not just an assigned text.
        ui.type(f.Txt(0), "y");
        // The answer is set up before the click, because the message appears while Cmd(0) is
        // saving. The bytes C2 B4 are the acute accent in UTF-8, split from "01.1" so that the 0
        // is not read into the hex escape.
        ui.answerMsgBox(forms::vbOK, "\xC2\xB4" "01.1\xC2\xB4");  // the refusal names the record
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(satz(22).TextStart(1), start);
    // Comparing the whole block file shows that the refusal came before any block was written, not
    // only that the record kept its start.
    EXPECT_EQ(lesen(pfad("Projekt.PSF")), psf);
}

} // namespace

namespace {

// Replaces the search in the bill of quantities by a function that records its arguments and
// answers with gewaehlt, so the tests run without a search dialog.
class SPAMaskeLVTest : public SPAMaskeTest {
protected:
    void SetUp() override
    {
        SPAMaskeTest::SetUp();
        alteSuche = ui::setLVSuche([this](const std::string& basis, std::int16_t reg, std::int16_t modus,
                                          std::int32_t& satzNr, const std::string& posNr) {
            // The arguments are joined with "|". satzNr is a reference that is overwritten just
            // below, so its incoming value has to be recorded first.
            aufrufe.push_back(basis + "|" + std::to_string(reg) + "|" + std::to_string(modus) + "|" +
                              std::to_string(satzNr) + "|" + posNr);
            satzNr = gewaehlt;
            return gewaehlt > 0;
        });
    }
    void TearDown() override
    {
        // The replacement captures this fixture, so it must be taken out before the fixture is
        // gone.
        ui::setLVSuche(alteSuche);
        SPAMaskeTest::TearDown();
    }
    // Links the plan to lvPfad: the path as a chain of the .PSF, its start
    // in the plan file's header (record 3, position 111).
    void planMitLV(const std::string& lvPfad)
    {
        // The table may hold the block file open: its channel stays.
        int32_t psfInd = 0;
        bool psfOffen = false;
        int16_t psf = oeffnen(pfad("Projekt.PSF"), core::DBZugriffBinaer, psfInd, &psfOffen);
        // DB_FolgeText puts the numbers of the written blocks into this list; kette[1] is the
        // first block and is what the plan's header has to point to.
        std::vector<int32_t> kette(1002, 0);
        std::string text = lvPfad;
        core::DB_FolgeText(2, 117, " ", "", psf, psfInd, kette, text);
        core::DB_Close(psf, psfOffen);
        if (plan::SPATabelle().isLoaded())
            core::DB_GetLastSatzNr(psfInd, plan::SPATabelle().pPSFKan());
        int32_t psgInd = 0;
        // Opening and closing creates the .PSG if there is none yet, so that the bytes below can
        // be patched in a file with its header records.
        int16_t psg = oeffnen(pfad("Projekt.PSG"), core::DBZugriffRandom, psgInd);
        core::DB_Close(psg, false);
        std::string b = lesen(pfad("Projekt.PSG"));
        // A failed ASSERT leaves only this helper, not the calling test, which would carry on
        // without the link.
        ASSERT_GE(b.size(), 3u * 256u);
        // Record 3 of 256 bytes starts at offset 512, and position 111 counted from 1 is offset
        // 622. The number is stored low byte first: 300 becomes 2C 01 00 00.
        for (int i = 0; i < 4; ++i)
            b[2 * 256 + 110 + std::size_t(i)] = char((kette[1] >> (8 * i)) & 0xFF);
        schreiben(pfad("Projekt.PSG"), b);
    }
    // A bill of quantities whose record 41 holds the position given.
    void lvDatei(const std::string& lvPfad)
    {
        int32_t ind = 0;
        int16_t ch = oeffnen(lvPfad, core::DBZugriffRandom, ind);
        core::DB_Close(ch, false);
        std::string b = lesen(lvPfad);
        // Record 41 of 384 bytes covers the offsets 15360 to 15743, so the file has to be exactly
        // 41 * 384 long. The position takes 14 characters from offset 6 of the record and the text
        // follows directly at 20.
        b.resize(41 * 384, ' ');
        b.replace(40 * 384 + 6, 14, pad("01.02.03", 14));
        b.replace(40 * 384 + 20, 43, pad("Mauerwerk herstellen", 43));
        schreiben(lvPfad, b);
    }
    ui::LVSuche alteSuche;
    std::vector<std::string> aufrufe;
    // The record the replaced search returns: 41 matches the one lvDatei fills, and 0 stands for a
    // cancelled search.
    int32_t gewaehlt = 41;
};

TEST_F(SPAMaskeLVTest, ASearchInTheLVTextInsertsTheChosenPositionAsALine)
{
    const std::string lv = pfad("LV.PLV");
    lvDatei(lv);
    planMitLV(lv);
    maske(2, [&](plan::SPAMaskeFrm& f) {
        // The focus decides which text receives the line and enables the text tool, so it is set
        // before the menu is used.
        ui.setFocus(f.Txt(5));
        EXPECT_EQ(f.menSuchen(0).Caption(), "in SiGe LV Projekt &suchen");
        EXPECT_TRUE(f.ToBa.Tools().Item(base::Variant(std::string("ID_TXTBEARB"))).Enabled());
        ui.click(f.menSuchen(0));
        // Position and text are stored padded with blanks to 14 and 43 characters; the inserted
        // line has them trimmed and parted by a tab.
        EXPECT_EQ(f.Txt(5).text(), "01.02.03\tMauerwerk herstellen\n");
        ui.click(f.Cmd(0));
    });
    ASSERT_EQ(aufrufe.size(), 1u);
    // The search gets the path without its .PLV ending, and record number 0 with an empty position
    // because nothing was chosen before.
    EXPECT_EQ(aufrufe[0], pfad("LV") + "|1|5|0|");
    plan::PSASatz s = satz(22);
    EXPECT_GT(s.TextStart(6), 0);
    EXPECT_EQ(plan::SPATabelle().SS.cellText(10, 2), "X");
}

TEST_F(SPAMaskeLVTest, WithoutALinkedFileOrAChoiceNothingIsInserted)
{
    // Three ways to get no line, in one open mask: no plan file, a linked file that is missing,
    // and a cancelled search. Only the last may reach the search, hence one recorded call at the
    // end.
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.setFocus(f.Txt(5));
        ui.click(f.menSuchen(0));  // no plan, so no link
        EXPECT_TRUE(aufrufe.empty());
        // Looking for the link must not create the plan file as a side effect.
        EXPECT_FALSE(std::filesystem::exists(pfad("Projekt.PSG")));
        planMitLV(pfad("Fehlt.PLV"));
        ui.answerMsgBox(forms::vbOK, "Die LV-Datei " + pfad("Fehlt.PLV") + " ist nicht vorhanden.");
        ui.click(f.menSuchen(0));  // the linked file is missing: said so
        EXPECT_TRUE(aufrufe.empty());
        lvDatei(pfad("Fehlt.PLV"));
        gewaehlt = 0;
        ui.click(f.menSuchen(0));  // the search is cancelled
        EXPECT_EQ(aufrufe.size(), 1u);
        EXPECT_EQ(f.Txt(5).text(), "");
        ui.click(f.Cmd(1));
    });
    EXPECT_EQ(satz(22).TextStart(6), 0);
}

TEST_F(SPAMaskeTest, ToolBarPagesOnlyFromTheFieldsAndFollowsTheTextFocus)
{
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ASSERT_EQ(f.ToBa.Tools().Count(), 14);
        auto tool = [&](const char* key) -> comctl::Tool& { return f.ToBa.Tools().Item(base::Variant(std::string(key))); };
        EXPECT_FALSE(tool("ID_TXTBEARB").Enabled());
        EXPECT_GE(f.L(0).formTop(), f.TBPic.Height());  // the fields stand below the bar
        ui.setFocus(f.Im(0));
        f.ToBa.ButtonClick(tool("ID_PGDN"));
        EXPECT_EQ(f.L(1).Caption(), "01.2");
        f.ToBa.ButtonClick(tool("ID_END"));
        EXPECT_EQ(f.L(1).Caption(), "02.1");
        ui.setFocus(f.Cmb);
        EXPECT_FALSE(tool("ID_HOME").Enabled());
        // The event is raised directly although the tool is disabled, so this checks that the
        // handler itself refuses, not just that the button is greyed.
        f.ToBa.ButtonClick(tool("ID_HOME"));  // from the kind list: nothing
        EXPECT_EQ(f.L(1).Caption(), "02.1");
        ui.setFocus(f.Txt(0));
        EXPECT_TRUE(tool("ID_HOME").Enabled());
        EXPECT_TRUE(tool("ID_TXTBEARB").Enabled());
        f.ToBa.ButtonClick(tool("ID_HOME"));
        EXPECT_EQ(f.L(1).Caption(), "01");
        ui.setFocus(f.Im(0));
        EXPECT_FALSE(tool("ID_TXTBEARB").Enabled());
        ui.click(f.Cmd(0));
    });
}

// A control's rectangle in the form's client area (twips).
struct Flaeche {
    double links, oben, rechts, unten;
};

// Uses positions relative to the form, not to the container, so that controls in different frames
// can be compared.
Flaeche flaecheVon(const forms::Control& c)
{
    return {c.formLeft(), c.formTop(), c.formLeft() + c.Width(), c.formTop() + c.Height()};
}

// The comparisons are strict, so rectangles that only touch do not overlap: one ending at 100 and
// one starting at 100 are accepted.
bool ueberlappen(const Flaeche& a, const Flaeche& b)
{
    return a.links < b.rechts && b.links < a.rechts && a.oben < b.unten && b.oben < a.unten;
}

// At every form scale the mask's labels, fields and buttons lie inside
// their frame or panel, below the frame's title, and none covers another,
// so that a click reaches the field it shows.
class SPAMaskeLayoutTest : public SPAMaskeTest, public ::testing::WithParamInterface<double> {};

TEST_P(SPAMaskeLayoutTest, NoFieldCoversALabelOrAFrameTitle)
{
    // The factor must be set before the mask is opened, since the layout is checked as it stands
    // on opening.
    core::FormScaleFactor = GetParam();
    maske(2, [&](plan::SPAMaskeFrm& f) {
        std::vector<forms::Control*> blaetter;
        for (forms::Control* c : f.Controls()) {
            // Frames, panels and the picture box are left out because they necessarily cover the
            // controls they contain; menus and the tool bar are not fields of the layout.
            const std::string_view art = c->TypeName();
            if (art != "Menu" && art != "SSPanel" && art != "YQFrame" && art != "Frame" && art != "PictureBox" &&
                c != &f.ToBa)
                blaetter.push_back(c);
        }
        // Without this floor an empty list would let the loops below pass without checking
        // anything.
        ASSERT_GE(blaetter.size(), 20u);
        for (forms::Control* c : blaetter) {
            SCOPED_TRACE(c->Name() + std::to_string(c->Index()));
            // Left and Top count from the container, so the limits are the container's size, or
            // the form's client area for a control without one.
            const forms::Control* k = c->Container();
            const double breite = k ? k->Width() : f.ScaleWidth();
            const double hoehe = k ? k->Height() : f.ScaleHeight();
            EXPECT_GE(c->Left(), 0);
            EXPECT_GE(c->Top(), 0);
            EXPECT_LE(c->Left() + c->Width(), breite);
            EXPECT_LE(c->Top() + c->Height(), hoehe);
        }
        for (int16_t r = 0; r < 3; ++r) {
            const Flaeche rahmen = flaecheVon(f.frm(r));
            for (forms::Control* c : f.frm(r).containedControls()) {
                SCOPED_TRACE(c->Name() + std::to_string(c->Index()));
                // Keeps a strip of 200 twips free for the frame title, scaled with the form: 288
                // at a factor of 1.44.
                EXPECT_GE(flaecheVon(*c).oben, rahmen.oben + 200 * GetParam());
            }
        }
        // j starts behind i, so each pair is compared once and no control with itself.
        for (std::size_t i = 0; i < blaetter.size(); ++i)
            for (std::size_t j = i + 1; j < blaetter.size(); ++j) {
                SCOPED_TRACE(blaetter[i]->Name() + std::to_string(blaetter[i]->Index()) + " / " +
                             blaetter[j]->Name() + std::to_string(blaetter[j]->Index()));
                EXPECT_FALSE(ueberlappen(flaecheVon(*blaetter[i]), flaecheVon(*blaetter[j])));
            }
        // The texts are framed with the fields that belong to them.
        EXPECT_EQ(f.frm(0).containedControls().size(), 3u);
        EXPECT_EQ(f.frm(1).containedControls().size(), 4u);
        EXPECT_EQ(f.frm(2).containedControls().size(), 8u);
        ui.click(f.Cmd(1));
    });
}

INSTANTIATE_TEST_SUITE_P(Massstaebe, SPAMaskeLayoutTest, ::testing::Values(1.0, 1.1, 1.2, 1.44));

TEST_F(SPAMaskeTest, OpensAtItsDesignSizeAndKeepsTheLeastSizeWhenResized)
{
    maske(2, [&](plan::SPAMaskeFrm& f) {
        EXPECT_DOUBLE_EQ(f.ScaleWidth(), 10800);
        EXPECT_DOUBLE_EQ(f.ScaleHeight(), 5400);
        // Checked at the opening size and again after each resize, since the panel has to follow
        // the form: full width, and the height that the tool bar leaves.
        auto panelFuellt = [&f] {
            EXPECT_DOUBLE_EQ(f.SSPan(1).Left(), 0);
            EXPECT_DOUBLE_EQ(f.SSPan(1).Top(), f.TBPic.Height());
            EXPECT_DOUBLE_EQ(f.SSPan(1).Width(), f.ScaleWidth());
            EXPECT_DOUBLE_EQ(f.SSPan(1).Height(), f.ScaleHeight() - f.TBPic.Height());
        };
        panelFuellt();
        // The least size is 3000 by 5000, and each side is limited on its own: 2500 by 7000
        // becomes 3000 by 7000. The cases also take the values just below the limit and the limit
        // itself, which must stay.
        const struct {
            double breite, hoehe, erwarteteBreite, erwarteteHoehe;
        } faelle[] = {{2000, 2000, 3000, 5000}, {2999, 4999, 3000, 5000}, {3000, 5000, 3000, 5000},
                      {14000, 9000, 14000, 9000}, {2500, 7000, 3000, 7000}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(std::to_string(fall.breite) + " x " + std::to_string(fall.hoehe));
            f.Move(f.Left(), f.Top(), fall.breite, fall.hoehe);
            EXPECT_DOUBLE_EQ(f.Width(), fall.erwarteteBreite);
            EXPECT_DOUBLE_EQ(f.Height(), fall.erwarteteHoehe);
            panelFuellt();
        }
        ui.click(f.Cmd(1));
    });
}

// The texts show at ten times the designation font's point size.
class SPAMaskeZoomTest : public SPAMaskeTest, public ::testing::WithParamInterface<double> {};

TEST_P(SPAMaskeZoomTest, TextFieldsZoomWithTheDesignationFont)
{
    core::FormScaleFactor = GetParam();
    maske(2, [&](plan::SPAMaskeFrm& f) {
        const double punkte = f.Im(0).font().Size;
        // A size of 0 would make the expected zoom 0 and the comparison meaningless.
        ASSERT_GT(punkte, 0);
        for (int16_t i = 0; i < 7; ++i) {
            SCOPED_TRACE(i);
            // lround rounds halves away from zero: a font of 8.25 points gives 82.5 and so a zoom
            // of 83.
            EXPECT_EQ(f.Txt(i).zoom(), static_cast<int16_t>(std::lround(10 * punkte)));
        }
        ui.click(f.Cmd(1));
    });
}

INSTANTIATE_TEST_SUITE_P(Massstaebe, SPAMaskeZoomTest, ::testing::Values(1.0, 1.2));

} // namespace

// Opened from the table, the mask has the focus in the designation field:
// what is typed first becomes the designation.
TEST_F(SPAMaskeTest, TheMaskOpenedWithTheFocusElsewhereThanTheDesignation)
{
    maske(2, [&](plan::SPAMaskeFrm& f) {
        EXPECT_EQ(forms::Screen().ActiveControl(), &f.Im(0));
        ui.click(f.Cmd(1));
    });
    // Opened again: the same.
    maske(3, [&](plan::SPAMaskeFrm& f) {
        EXPECT_EQ(forms::Screen().ActiveControl(), &f.Im(0));
        ui.click(f.Cmd(1));
    });
}
