// The later-works mask opened from the table: clamping, kinds, texts stored
// as rich text with their markers and change day, paging over hidden rows,
// "&Abbrechen", delete down to no record.
#include "plan/SPAMaskeFrm.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "plan/SPATabelleFrm.h"
#include "plan/tests/ListenTestSupport.h"
#include "lang/YQ4SpracheCls.h"

namespace {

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
        plan::SPATabelleFrm& t = tabelle();
        t.SS.setCol(2);
        t.SS.setRow(row);
        t.SS.setAction(grid::ActionActiveCell);
        ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", play);
        ui.click(t.menBearbeiten(4));
    }
    plan::PSASatz satz(int32_t n)
    {
        plan::SPATabelleFrm& t = plan::SPATabelle();
        return plan::PSASatzLesen(t.pPSAKan(), n);
    }
};

TEST_F(SPAMaskeTest, GroupRowOffersOnlyTheFirstTextAndKindChangeIsStored)
{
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
    EXPECT_EQ(plan::SPATabelle().SS.cellText(12, 1), "15.06.2026");
}

TEST_F(SPAMaskeTest, TypedTextIsStoredAsRichTextWithMarkerAndChangeDay)
{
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
    EXPECT_EQ(text.rfind("{\\rtf", 0), 0u);
    EXPECT_NE(text.find("Absturz"), std::string::npos);
    EXPECT_EQ(satz(23).AenderungsTag, 100);  // shown but unchanged
}

TEST_F(SPAMaskeTest, RewritingAnExistingTextKeepsTheChangeDay)
{
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "eins");
        ui.click(f.Cmd(0));
    });
    // Back to an old day, then change only the text's content.
    plan::PSASatz s = satz(22);
    s.AenderungsTag = 100;
    plan::PSASatzSchreiben(plan::SPATabelle().pPSAKan(), 22, s);
    maske(2, [&](plan::SPAMaskeFrm& f) {
        ui.type(f.Txt(0), "zwei");
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(satz(22).TextStart(1), s.TextStart(1));
    EXPECT_EQ(satz(22).AenderungsTag, 100);
}

TEST_F(SPAMaskeTest, CancelDropsTheTypingOfTheShownRecord)
{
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
    ui.onShow<plan::SPAMaskeFrm>("SPAMaskeFrm", [&](plan::SPAMaskeFrm& f) {
        EXPECT_EQ(f.pCurrSaNr, 21);
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.pCurrSaNr, 24);  // 01.1 and 01.2 are hidden
        ui.press(f.Im(0), forms::vbKeyPageDown);
        ui.press(f.Im(0), forms::vbKeyPageDown);
        EXPECT_EQ(f.pCurrSaNr, 25);  // past the last stays on the last
        ui.press(f.Im(0), forms::vbKeyEnd, forms::vbAltMask);
        EXPECT_EQ(f.pCurrSaNr, 25);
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
    maske(5, [&](plan::SPAMaskeFrm& f) {
        ui.click(f.menBearbeiten(2));
        EXPECT_EQ(f.L(1).Caption(), "02");  // the new last record
        for (int i = 0; i < 4; ++i)
            ui.click(f.menBearbeiten(2));
        EXPECT_EQ(f.pPSAInd, 20);
        EXPECT_FALSE(f.Im(0).Enabled());
        EXPECT_FALSE(f.Txt(0).Enabled());
        EXPECT_EQ(f.L(1).Caption(), "");
        ui.click(f.Cmd(0));
    });
    std::string b = lesen(pfad("Projekt.PSA"));
    EXPECT_EQ(b.size(), 2560u);
    EXPECT_EQ(b.substr(128), std::string(2560 - 128, '\0'));
    EXPECT_EQ(plan::SPATabelle().SS.MaxRows(), 0);
}

} // namespace

namespace {

TEST_F(SPAMaskeTest, TextRefusedAsTooLongKeepsTheFormerChain)
{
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
        ui.type(f.Txt(0), "y");
        ui.answerMsgBox(forms::vbOK, "\xC2\xB4" "01.1\xC2\xB4");  // the refusal names the record
        ui.click(f.Cmd(0));
    });
    EXPECT_EQ(satz(22).TextStart(1), start);
    EXPECT_EQ(lesen(pfad("Projekt.PSF")), psf);
}

} // namespace
