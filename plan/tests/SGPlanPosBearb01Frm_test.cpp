// The position window on the real plan editor and a fixture plan: loading,
// saving (the change day only when the bytes differ), the frame's keys and
// stepping, the predecessors grid, the labels and the text tabs. Results are
// judged from the plan file's bytes and the chart's state afterwards.
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/PlanDruckLink.h"

#include "PlanTestSupport.h"

#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/ValueHelpers.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "plan/GWSatz.h"
#include "plan/PSGSatz.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "platform/forms/CommonDialog.h"
#include "ui/TextEditors.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include "platform/wordproc/Rtf.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using plantest::Pos;
using plan::SGPlanPosBearb01Frm;

const std::vector<Pos> kPlan = {
    {"01", 0, "Baustelleneinrichtung", 0, 0},
    {"01.01", 1, "Absturz", 0, 0},
    {"01.01.01", 2, "Geländer", 4001, 10, 0, 0x00FF00, 3},
    {"01.01.02", 2, "Netze", 4005, 4.5, 0, 0x00FF00, 3},
    {"01.01.03", 2, "ohne Termin", 0, 0},
};

class PositionsFensterTest : public plantest::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        planAnlegen(kPlan);
        ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
        ed = &*plan::gSGBZPlanBearb02;
        a = ed->GetTaskIDFromRow(3);
        b = ed->GetTaskIDFromRow(4);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
    }
    void TearDown() override
    {
        if (plan::gSGBZPlanBearb02.exists() && plan::gSGBZPlanBearb02->isLoaded())
            forms::Unload(*plan::gSGBZPlanBearb02);
        PlanTest::TearDown();
    }
    void zeile(int32_t r)
    {
        ed->SetCellEditor(2);
        ed->SS(0).setRow(r);
        ed->SS(0).setCol(4);
        ed->SS(0).setAction(grid::ActionActiveCell);
    }
    // Opens the window on row r; fn plays the user and ends it.
    void oeffnen(int32_t r, std::function<void(SGPlanPosBearb01Frm&)> fn)
    {
        zeile(r);
        ui.onShow<SGPlanPosBearb01Frm>("SGPlanPosBearb01Frm", std::move(fn));
        ui.click(ed->menBearbeiten(7));
    }
    plan::PSGSatz satz(int32_t row) { return plan::PSGSatzAus(psgSatz(row + 20)); }

    plan::SGBZPlanBearb02Frm* ed = nullptr;
    int32_t a = 0, b = 0;
};

TEST_F(PositionsFensterTest, LoadingAMeasureShowsRecordChartAndLinks)
{
    ed->BZP.setTaskCaption(a, 3, "rechts");
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EE, -5, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        EXPECT_EQ(w.L(3).Caption(), "01.01.01");
        EXPECT_EQ(w.Im.Text(), "Geländer");
        EXPECT_EQ(w.Cmb.ListIndex(), 2);
        EXPECT_EQ(w.L(7).Caption(), core::G_Num2Datum(4001));
        EXPECT_EQ(w.L(9).Caption(), core::G_Num2Datum(ed->BZP.FEd(a)));
        EXPECT_EQ(w.L(11).Caption(), "10");
        EXPECT_EQ(int32_t(w.Pic1.BackColor()), 0x00FF00);
        EXPECT_TRUE(w.Pic2.Enabled());
        EXPECT_EQ(w.ImTxt(1).Text(), "rechts");  // box 1 shows caption line 3
        EXPECT_FALSE(w.ImTxt(0).ctrl().ReadOnly());
        EXPECT_FALSE(w.CmdApply.Enabled());
        ASSERT_EQ(w.SSV.MaxRows(), 1);
        EXPECT_EQ(w.SSV.cellText(0, 1), "4");
        EXPECT_EQ(w.SSV.cellText(2, 1), "Netze");
        EXPECT_EQ(w.SSV.cellText(3, 1), "EE");
        EXPECT_EQ(w.SSV.cellText(4, 1), "-5");
        w.Cmd(1).Click();
    });
}

TEST_F(PositionsFensterTest, PositionWithoutBarHasReadOnlyLabelsAndAHazardNoDates)
{
    oeffnen(5, [&](SGPlanPosBearb01Frm& w) {
        EXPECT_EQ(w.TaskNummer(), 0);
        EXPECT_TRUE(w.ImTxt(0).ctrl().ReadOnly());
        EXPECT_FALSE(w.ChkApply(0).Enabled());
        EXPECT_EQ(w.L(9).Caption(), "");
        for (int i = 0; i < 3; ++i)
            ui.press(w, forms::vbKeyF11);  // up to the hazard
        EXPECT_EQ(w.L(3).Caption(), "01.01");
        EXPECT_EQ(w.Cmb.ListIndex(), 1);
        EXPECT_EQ(w.L(11).Caption(), "");
        EXPECT_FALSE(w.Pic2.Enabled());
        EXPECT_FALSE(w.btnBalkenMuster.Enabled());
        w.Cmd(1).Click();
    });
}

TEST_F(PositionsFensterTest, ChangeDayOnlyWhenTheBytesDiffer)
{
    const std::string vorher = psgSatz(23);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) { w.Cmd(0).Click(); });
    EXPECT_EQ(psgSatz(23), vorher);  // nothing changed: change day stays 100

    // The chart's colour differs from the record's: the record takes it.
    ed->BZP.setFarbe(a, 0x0000FF);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) { w.Cmd(2).Click(), w.Cmd(1).Click(); });
    plan::PSGSatz s = satz(3);
    EXPECT_EQ(s.Farbe, 0x0000FF);
    EXPECT_EQ(s.AendDatum, projekttest::kHeute);
    EXPECT_EQ(ed->SS(0).cellText(17, 3), core::G_Num2Datum(projekttest::kHeute));
    EXPECT_EQ(psgSatz(23).substr(183), vorher.substr(183));  // the reserve is kept
}

TEST_F(PositionsFensterTest, EscSavesAndTheCloseBoxDoesNot)
{
    oeffnen(1, [&](SGPlanPosBearb01Frm& w) {
        ui.select(w.Cmb, 1);
        EXPECT_TRUE(ui.closeBox(w) || !w.Visible());
    });
    EXPECT_EQ(satz(1).Art, 0);
    oeffnen(1, [&](SGPlanPosBearb01Frm& w) {
        ui.select(w.Cmb, 1);  // a trade row becomes a hazard without a question
        ui.press(w, forms::vbKeyEscape);
    });
    EXPECT_EQ(satz(1).Art, 1);
    EXPECT_EQ(satz(1).AendDatum, projekttest::kHeute);
}

TEST_F(PositionsFensterTest, StartTabOutsideOneToEightOpensTabOneAndTheTabLastShownIsKept)
{
    for (int16_t t : {0, 9}) {
        SCOPED_TRACE(t);
        ed->StartTab = t;
        oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
            EXPECT_EQ(w.pStartTab(), 1);
            EXPECT_TRUE(w.Cmb.Enabled());
            w.TabStrip.Tabs().Item(6).setSelected(true);
            EXPECT_EQ(w.pStartTab(), 6);
            EXPECT_FALSE(w.Cmb.Enabled());
            EXPECT_TRUE(w.SSPan(3).Enabled());
            EXPECT_FALSE(w.SSPan(0).Enabled());
            w.Cmd(1).Click();
        });
        EXPECT_EQ(ed->StartTab, 6);
    }
}

TEST_F(PositionsFensterTest, SteppingSavesAndStopsAtTheEnds)
{
    oeffnen(4, [&](SGPlanPosBearb01Frm& w) {
        ui.press(w, forms::vbKeyF12);
        EXPECT_EQ(w.L(3).Caption(), "01.01.03");
        ui.press(w, forms::vbKeyF12);  // the last row: saved and shown again
        EXPECT_EQ(ed->SS(0).ActiveRow(), 5);
        ui.press(w, forms::vbKeyHome, forms::vbAltMask);
        EXPECT_EQ(w.L(3).Caption(), "01");
        ui.press(w, forms::vbKeyF11);
        EXPECT_EQ(ed->SS(0).ActiveRow(), 1);
        ui.press(w, forms::vbKeyEnd, forms::vbAltMask);
        EXPECT_EQ(ed->SS(0).ActiveRow(), 5);
        w.Cmd(1).Click();
    });
}

TEST_F(PositionsFensterTest, MeasureGivenAnotherKindLosesBarLinksAndTimeAsWarned)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(a, b, plantrel::EA, 0, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        ui.answerMsgBox(forms::vbCancel, "Sie verändern eine Maßnahme.");
        ui.select(w.Cmb, 1);
        EXPECT_EQ(w.Cmb.ListIndex(), 2);  // Cancel: the measure stays
        ui.answerMsgBox(forms::vbOK, "zeitliche Lage verloren");
        ui.select(w.Cmb, 1);
        EXPECT_EQ(w.Cmb.ListIndex(), 1);
        w.Cmd(0).Click();
    });
    plan::PSGSatz s = satz(3);
    EXPECT_EQ(s.Art, 1);
    EXPECT_EQ(s.TaskID, 0);
    EXPECT_EQ(s.Beginn, 0);
    EXPECT_EQ(s.Dauer, 0.0);
    EXPECT_EQ(ed->BZP.TaskNr(a), -1);
    EXPECT_EQ(ed->BZP.GetVorg2Task(b), "");
    EXPECT_EQ(ed->GetTaskIDFromRow(3), 0);
    // A hazard becomes a measure without a question.
    oeffnen(2, [&](SGPlanPosBearb01Frm& w) {
        ui.select(w.Cmb, 2);
        w.Cmd(1).Click();
    });
}

TEST_F(PositionsFensterTest, PredecessorTextIsSplitAtItsSeparators)
{
    // Second entry with a four-character lag: the third stays in place.
    const std::string t = std::string("\x16") + "000004" + "1" + "-05" + "2" + "\x16" + "000007" + "3" + "1200" +
                          "1" + "\x16" + "000000" + "2" + "000" + "2" + "\x16" + "000009" + "4" + "005" + "2";
    const auto l = plan::VorgaengerListe(t);
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[0].Nr, 4);
    EXPECT_EQ(l[0].Abstand, -5);
    EXPECT_EQ(l[1].Nr, 7);
    EXPECT_EQ(l[1].Art, 3);
    EXPECT_EQ(l[1].Abstand, 1200);
    EXPECT_EQ(l[2].Nr, 0);
    EXPECT_EQ(l[3].Nr, 9);
    EXPECT_EQ(l[3].Art, 4);
    EXPECT_EQ(l[3].Abstand, 5);
    EXPECT_EQ(plan::VorgArtAusText("AE"), 4);
    EXPECT_EQ(plan::VorgArtAusText("E"), 0);
}

TEST_F(PositionsFensterTest, LinksTakeKindAndLagAndARowWithoutAKindIsSkipped)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EA, 0, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        ASSERT_EQ(w.SSV.MaxRows(), 1);
        w.SSV.SetText(3, 1, base::Variant("AE"));
        w.SSV.SetText(4, 1, base::Variant(7));
        w.Cmd(2).Click();
        EXPECT_EQ(ed->BZP.GetVorg2Task(a).substr(7, 4), "4007");
        w.SSV.SetText(3, 1, base::Variant("E"));  // none of the four kinds
        w.SSV.SetText(4, 1, base::Variant(3));
        w.Cmd(0).Click();
    });
    EXPECT_EQ(ed->BZP.GetVorg2Task(a).substr(7, 4), "4007");
}

TEST_F(PositionsFensterTest, AltDeleteRemovesTheLinkAtOnceEvenWhenCancelled)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EA, 0, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);  // into the grid
        ASSERT_EQ(w.SSV.OperationMode(), grid::OpModeNormal);
        ui.press(w.ItV, forms::vbKeyDelete, forms::vbAltMask);
        EXPECT_EQ(w.SSV.MaxRows(), 0);
        EXPECT_EQ(w.SSV.OperationMode(), grid::OpModeReadOnly);
        ui.click(w.Cmd(1));
    });
    EXPECT_EQ(ed->BZP.GetVorg2Task(a), "");
}

TEST_F(PositionsFensterTest, ApplyMaskSetsOnlyTheTickedCaptionOnEveryBar)
{
    ed->BZP.setTaskCaption(b, 1, "bleibt");
    ed->BZP.setTaskCaption(b, 3, "alt");
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(3).setSelected(true);
        w.ImTxt(1).setText("  neu  ");
        ui.click(w.ChkApply(1));
        EXPECT_TRUE(w.CmdApply.Enabled());
        ui.answerMsgBox(forms::vbOK, "auf alle Balken anwenden");
        ui.click(w.CmdApply);
        ui.click(w.ChkApply(1));
        EXPECT_FALSE(w.CmdApply.Enabled());  // the last tick gone
        w.Cmd(1).Click();
    });
    EXPECT_EQ(ed->BZP.TaskCaption(b, 3), "neu");
    EXPECT_EQ(ed->BZP.TaskCaption(b, 1), "bleibt");
    EXPECT_EQ(ed->BZP.TaskCaption(a, 3), "neu");
}

TEST_F(PositionsFensterTest, LabelsAreStoredTrimmedAndF2InsertsAVariable)
{
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(3).setSelected(true);
        ui.setFocus(w.ImTxt(3));
        w.ImTxt(3).setText("Ende ");
        ui.onShow<ui::YQ4ArrayViewerFrm>("YQ4ArrayViewerFrm", [&](ui::YQ4ArrayViewerFrm& v) {
            for (int i = 0; i < 3; ++i)
                ui.press(v.SS, forms::vbKeyDown);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        ui.press(w.ImTxt(3), forms::vbKeyF2);
        EXPECT_EQ(w.ImTxt(3).Text(), "Ende <FE>");
        w.ImTxt(0).setText("links  ");
        ui.press(w, forms::vbKeyEscape);
    });
    EXPECT_EQ(ed->BZP.TaskCaption(a, 4), "Ende <FE>");
    EXPECT_EQ(ed->BZP.TaskCaption(a, 1), "links");
}

TEST_F(PositionsFensterTest, TextTabsStoreTextsAndASingleCharacterAsEmpty)
{
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(4).setSelected(true);
        w.Txt1.setText("Geländer an allen Absturzkanten");
        w.TabStrip.Tabs().Item(6).setSelected(true);
        w.Txt1.setText("x");
        w.TabStrip.Tabs().Item(5).setSelected(true);
        EXPECT_EQ(w.Text(6), "");
        EXPECT_EQ(w.Text(4).rfind("{\\rtf", 0), 0u);
        ui.mouseDown(w.TXStatBar1, 1, 5, 5);
        w.Txt1.setZoom(398);
        ui.mouseDown(w.TXStatBar1, 1, 5, 5);
        EXPECT_EQ(w.Txt1.zoom(), 400);
        w.Txt1.setZoom(12);
        ui.mouseDown(w.TXStatBar1, 2, 5, 5);
        EXPECT_EQ(w.Txt1.zoom(), 10);
        w.Cmd(0).Click();
    });
    plan::PSGSatz s = satz(3);
    ASSERT_GT(s.Start[0], 0);
    EXPECT_EQ(s.Start[2], 0);
    EXPECT_EQ(s.AendDatum, projekttest::kHeute);
    std::vector<int32_t> k = plan::PosKette(s.Start[0]);
    int32_t psfInd = ed->PSFInd;
    EXPECT_NE(plan::PosTextLesen(ed->PSFKan, psfInd, 0, s.Nr, k).find("Absturzkanten"), std::string::npos);
    // Reopening shows the text; a text that stays not empty keeps its start.
    const std::string vorher = psgSatz(23);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(4).setSelected(true);
        EXPECT_NE(w.Txt1.text().find("Absturzkanten"), std::string::npos);
        w.Txt1.setText("Geländer an allen Kanten");
        w.Cmd(0).Click();
    });
    EXPECT_EQ(psgSatz(23), vorher);
}

TEST_F(PositionsFensterTest, LVLookupInsertsPositionAndShortTextFromTheProjectsBill)
{
    // The project's bill of quantities: a chain in .PSF named by header
    // record 3, position 111 of the plan.
    const std::string lv = core::AktProjekt + "_LV.PLV";
    {
        std::string name = lv;
        int16_t ch = 0;
        int32_t letzter = 0;
        bool w = false;
        core::DB_Open(name, core::DBZugriffRandom, ch, letzter, w);
        ASSERT_NE(ch, 0);
        std::string s(core::LVSatzLaenge, ' ');
        core::SatzPuffer p(s.data(), s.size());
        core::SF_PutText(p, 6, 14, "01.02.0030");
        // 43 characters in the field, the rest in chain "K" of the .PLT.
        core::SF_PutText(p, 20, 43, "Schutzgeländer an allen Deckenrändern, Höhe");
        s.replace(217, 4, std::string("\x02\0\0\0", 4));
        core::DB_PutSatz(ch, 41, int16_t(core::LVSatzLaenge), s);
        core::DB_Close(ch, false);
    }
    {
        // The text file beside it: header (last block 2, first 2, 400, 128), block 2 of kind
        // "K" with the import's blank owner key.
        std::string plt = std::string("\x02\0\0\0\x02\0\0\0\x90\x01\x80\0", 12) + std::string(116, '\0') +
                          std::string(128, ' ');
        plt.replace(128, 10, std::string("\x01\0\0\0\0\0\0\0\x01\0", 10));
        plt[138] = 'K';
        plt.replace(153, 6, " 1,1 m");
        std::ofstream(core::AktProjekt + "_LV.PLT", std::ios::binary) << plt;
    }
    std::vector<int32_t> k(11, 0);
    std::string pfad = lv;
    core::DB_FolgeText(2, 117, " ", "", ed->PSFKan, ed->PSFInd, k, pfad);
    std::string kopf = core::DB_GetSatz(ed->PSGKan, 3, 256);
    std::memcpy(kopf.data() + 110, &k[1], 4);
    core::DB_PutSatz(ed->PSGKan, 3, 256, kopf);
    std::string gefragt;
    auto alt = ui::setLVSuche([&](const std::string& basis, int16_t, int16_t, int32_t& satzNr, const std::string&) {
        gefragt = basis;
        satzNr = 41;
        return true;
    });
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(5).setSelected(true);
        ui.setFocus(w.Txt1);
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbShiftMask);  // no path: nothing
        EXPECT_EQ(gefragt, "");
        // The caret in the middle of the user's sentence, on a later line of
        // its paragraph on the screen: the line goes before the paragraph,
        // as a paragraph of its own.
        const std::string satz = "Der Gehweg entlang der Baugrube wird mit einem Bauzaun abgetrennt, die "
                                 "Absperrung wird bei Dunkelheit beleuchtet, an den Zugängen beschildert, "
                                 "laufend kontrolliert, gesichert und deutlich gekennzeichnet.";
        w.Txt1.setText("Vorwort\n" + satz);
        w.Txt1.setSelStart(180);
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbCtrlMask);
        EXPECT_EQ(w.Txt1.text(), "Vorwort\n01.02.0030\tSchutzgeländer an allen Deckenrändern, Höhe 1,1 m\n" + satz);
        w.Cmd(1).Click();
    });
    ui::setLVSuche(alt);
    EXPECT_EQ(gefragt, core::AktProjekt + "_LV");
}

} // namespace

namespace {

TEST_F(PositionsFensterTest, KeysInTheCellEditorAndTheLabelBoxesStayThere)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EA, 0, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);
        ASSERT_EQ(forms::Screen().ActiveControl(), &w.ItV);
        ui.press(w.ItV, forms::vbKeyF12);  // the cell editor keeps it
        EXPECT_EQ(w.L(3).Caption(), "01.01.01");
        // F2 in a label box inserts a variable, never the position search.
        w.TabStrip.Tabs().Item(3).setSelected(true);
        ui.onShow("YQ4ArrayViewerFrm", [&](forms::Form& f) { f.Hide(); });
        ui.press(w.ImTxt(2), forms::vbKeyF2);
        w.ImTxt(2).setText("oben");
        // Esc from the cell editor saves.
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);
        ui.press(w.ItV, forms::vbKeyEscape);
        EXPECT_FALSE(w.Visible());
    });
    EXPECT_EQ(ed->BZP.TaskCaption(a, 2), "oben");  // box 2 is the top caption
}

TEST_F(PositionsFensterTest, EnterInTheDesignationWithAnEmptyGridStaysAndACancelledColourChangesNothing)
{
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);
        EXPECT_EQ(w.SSV.OperationMode(), grid::OpModeReadOnly);
        w.TabStrip.Tabs().Item(1).setSelected(true);
        ui.cancelDialog(forms::DialogKind::Color);
        ui.click(w.btnBalkenFarbe);
        EXPECT_EQ(int32_t(w.Pic1.BackColor()), 0x00FF00);
        ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
            EXPECT_EQ(int32_t(r.color), 0x00FF00);
            r.color = 0x123456;
            return true;
        });
        ui.click(w.btnBalkenFarbe);
        EXPECT_EQ(int32_t(w.Pic1.BackColor()), 0x123456);
        w.Cmd(0).Click();
    });
    EXPECT_EQ(ed->BZP.Farbe(a), 0x123456);
    EXPECT_EQ(satz(3).Farbe, 0x123456);
}

TEST_F(PositionsFensterTest, PasteOnlyWithTextOnTheClipboardAndPositionSearchSteps)
{
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(4).setSelected(true);
        forms::Clipboard().Clear();
        forms::Clipboard().SetData(forms::vbCFBitmap, {1, 2, 3});
        std::int16_t k = forms::vbKeyV;
        w.Txt1.KeyDown(k, forms::vbCtrlMask);
        EXPECT_EQ(k, 0);  // swallowed: nothing is pasted
        forms::Clipboard().SetText("Text");
        k = forms::vbKeyV;
        w.Txt1.KeyDown(k, forms::vbCtrlMask);
        EXPECT_EQ(k, forms::vbKeyV);
        // F2 outside the LV tab: the position search; its choice is loaded.
        w.TabStrip.Tabs().Item(1).setSelected(true);
        ui.onShow("YQ4ArrayViewerFrm", [&](forms::Form& f) {
            auto& v = dynamic_cast<ui::YQ4ArrayViewerFrm&>(f);
            ui.press(v.SS, forms::vbKeyUp);
            ui.press(v.SS, forms::vbKeyReturn);
        });
        ui.press(w, forms::vbKeyF2);
        EXPECT_EQ(w.L(3).Caption(), "01.01");
        w.Cmd(1).Click();
    });
}

// A coordinator's session: a bar's position opened from the chart, colour,
// a link's lag and a text edited, on to the hazard above, its kind changed,
// closed; after the plan is closed and opened again the files hold it all.
TEST_F(PositionsFensterTest, ScriptedSessionEditsReachTheFiles)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EA, 0, 2), 1);
    ui.onShow<SGPlanPosBearb01Frm>("SGPlanPosBearb01Frm", [&](SGPlanPosBearb01Frm& w) {
        EXPECT_EQ(w.L(3).Caption(), "01.01.01");
        ui.answerDialog(forms::DialogKind::Color, [](forms::DialogRequest& r) {
            r.color = 0x0080FF;
            return true;
        });
        ui.click(w.btnBalkenFarbe);
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);
        ui.press(w.ItV, forms::vbKeyReturn);  // from the kind to the lag
        w.ItV.setText("3");
        w.TabStrip.Tabs().Item(4).setSelected(true);
        w.Txt1.setText("Geländer vor Beginn der Arbeiten");
        for (int i = 0; i < 2; ++i)
            ui.press(w, forms::vbKeyF11);
        EXPECT_EQ(w.L(3).Caption(), "01");
        ui.press(w, forms::vbKeyF12);
        w.TabStrip.Tabs().Item(1).setSelected(true);
        ui.select(w.Cmb, 0);
        ui.press(w, forms::vbKeyEscape);
    });
    int32_t task = a;
    ed->BZP.OnTaskRButtonUp(task);
    EXPECT_EQ(ed->SS(0).ActiveRow(), 2);  // the editor stays on the row last shown
    forms::Unload(*ed);

    ASSERT_TRUE(plan::SGBZPlanBearb02Oeffnen());
    ed = &*plan::gSGBZPlanBearb02;
    EXPECT_EQ(satz(2).Art, 0);
    const plan::PSGSatz s = satz(3);
    EXPECT_EQ(s.Farbe, 0x0080FF);
    ASSERT_GT(s.Start[0], 0);
    std::vector<int32_t> k = plan::PosKette(s.Start[0]);
    int32_t ind = ed->PSFInd;
    EXPECT_NE(plan::PosTextLesen(ed->PSFKan, ind, 0, s.Nr, k).find("vor Beginn"), std::string::npos);
    const int32_t neuA = ed->GetTaskIDFromRow(3);
    EXPECT_EQ(ed->BZP.Farbe(neuA), 0x0080FF);
    EXPECT_EQ(ed->BZP.GetVorg2Task(neuA).substr(8, 3), "003");
}

} // namespace

namespace {

TEST_F(PositionsFensterTest, EnterInTheLagGoesOnToTheKindOfTheNextRow)
{
    ASSERT_EQ(ed->BZP.AddBeziehung(b, a, plantrel::EA, 0, 2), 1);
    const int32_t c = ed->GetTaskIDFromRow(1);
    int32_t neu = 0;
    if (c <= 0) {
        // The trade row has no bar: give the chart a second predecessor.
        ASSERT_EQ(ed->BZP.AddTask(&neu, 5, "x", 4000, 2, 0, 0, 1, 2, 1), 1);
    }
    ASSERT_EQ(ed->BZP.AddBeziehung(c > 0 ? c : neu, a, plantrel::AA, 1, 2), 1);
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        ASSERT_EQ(w.SSV.MaxRows(), 2);
        w.TabStrip.Tabs().Item(2).setSelected(true);
        ui.press(w.Im, forms::vbKeyReturn);
        EXPECT_EQ(w.SSV.Col(), 3);
        ui.press(w.ItV, forms::vbKeyReturn);
        EXPECT_EQ(w.SSV.Col(), 4);
        EXPECT_EQ(w.SSV.Row(), 1);
        ui.press(w.ItV, forms::vbKeyReturn);  // locked columns 1 and 2 are skipped
        EXPECT_EQ(w.SSV.Col(), 3);
        EXPECT_EQ(w.SSV.Row(), 2);
        w.Cmd(1).Click();
    });
}

TEST_F(PositionsFensterTest, LVLookupOnAMissingFileSaysSoAndCreatesNothing)
{
    const std::string fehlt = core::AktProjekt + "_fehlt.PLV";
    std::vector<int32_t> k(11, 0);
    std::string pfad = fehlt;
    core::DB_FolgeText(2, 117, " ", "", ed->PSFKan, ed->PSFInd, k, pfad);
    std::string kopf = core::DB_GetSatz(ed->PSGKan, 3, 256);
    std::memcpy(kopf.data() + 110, &k[1], 4);
    core::DB_PutSatz(ed->PSGKan, 3, 256, kopf);
    bool gefragt = false;
    auto alt = ui::setLVSuche([&](const std::string&, int16_t, int16_t, int32_t&, const std::string&) {
        gefragt = true;
        return true;
    });
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(5).setSelected(true);
        ui.setFocus(w.Txt1);
        // The text names its keys; each key that opens nothing says why.
        EXPECT_NE(w.Txt1.ToolTipText().find("Strg+F2"), std::string::npos);
        ui.answerMsgBox(forms::vbOK, "Die LV-Datei " + fehlt + " ist nicht vorhanden.");
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbCtrlMask);
        const std::string gewerk = base::Trim(ed->SS(0).cellText(6, ed->SS(0).Row()));
        ui.answerMsgBox(forms::vbOK, gewerk.empty() ? "In dieser Zeile ist kein Gewerk eingetragen"
                                                    : "Das Gewerk " + gewerk + " ist nicht angelegt.");
        ui.press(w.Txt1, forms::vbKeyF2);  // no trades file
        w.Cmd(1).Click();
    });
    ui::setLVSuche(alt);
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
    EXPECT_FALSE(gefragt);
    EXPECT_FALSE(std::filesystem::exists(fehlt));
    EXPECT_FALSE(std::filesystem::exists(core::AktProjekt + ".PGW"));
}

// A trade of the project's trades file without a linked LV, in the row: F2
// says so and where the link is made, and names a trade the file does not
// hold; Ctrl+F2 on a project whose header
// names no LV says the same of the project. Neither opens a search.
TEST_F(PositionsFensterTest, LVLookupWithoutALinkedLVSaysWhereTheLinkIsMade)
{
    std::string pgwName = core::AktProjekt + ".PGW";
    int16_t pgw = 0;
    int32_t letzter = 0;
    bool offen = false;
    core::DB_Open(pgwName, core::DBZugriffRandom, pgw, letzter, offen);
    ASSERT_GT(pgw, 0);
    std::string nr = "12";
    int32_t satzNr = 0;
    bool ok = false;
    core::DB_AddNew(pgwName, nr, core::SatzartGW, pgw, letzter, satzNr, ok);
    ASSERT_TRUE(ok);
    plan::GWSatz g = plan::GWSatzLesen(pgw, satzNr);
    g.Bezeichnung = "Baumeister";
    plan::GWSatzSchreiben(pgw, satzNr, g);
    core::DB_Close(pgw, offen);
    bool gefragt = false;
    auto alt = ui::setLVSuche([&](const std::string&, int16_t, int16_t, int32_t&, const std::string&) {
        gefragt = true;
        return true;
    });
    zeile(3);
    ed->SS(0).setCellText(6, 3, "12");
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(5).setSelected(true);
        ui.setFocus(w.Txt1);
        ui.answerMsgBox(forms::vbOK, "Dem Gewerk 12 ist kein LV zugeordnet.\r\nDie LV-Datei (.PLV) des Gewerks wird "
                                     "unter \u201eGewerk bearbeiten\u201c im Feld \u201eProjektzuordnung\u201c eingetragen.");
        ui.press(w.Txt1, forms::vbKeyF2);
        // A number the trades file does not hold.
        ed->SS(0).setCellText(6, 3, "99");
        ui.answerMsgBox(forms::vbOK, "Das Gewerk 99 ist nicht angelegt.");
        ui.press(w.Txt1, forms::vbKeyF2);
        ui.answerMsgBox(forms::vbOK, "Dem Projekt ist kein LV zugeordnet.\r\nDie LV-Datei (.PLV) des Projekts wird in "
                                     "den allgemeinen Projektdaten im Feld \u201eLV-Projekt\u201c eingetragen.");
        ui.press(w.Txt1, forms::vbKeyF2, forms::vbCtrlMask);
        w.Cmd(1).Click();
    });
    ui::setLVSuche(alt);
    EXPECT_EQ(ui.messageBoxes().size(), 3u);
    EXPECT_FALSE(gefragt);
}

} // namespace

namespace {

// The pattern button opens the registered pattern dialog on the editor's
// chart with the bar's pattern; the chosen one reaches bar and record on
// saving. Hazards have no pattern.
TEST_F(PositionsFensterTest, PatternButtonTakesThePatternChosenOnTheEditorsChart)
{
    std::vector<int16_t> angeboten;
    plan::planDruckLink().MusterWaehlen = [&](plantrel::PlantrelCtrl& bzp, int16_t muster) {
        EXPECT_EQ(&bzp, &ed->BZP);
        angeboten.push_back(muster);
        return int16_t(7);
    };
    oeffnen(3, [&](SGPlanPosBearb01Frm& w) {
        ASSERT_TRUE(w.btnBalkenMuster.Enabled());
        ui.click(w.btnBalkenMuster);
        EXPECT_EQ(w.Muster(), 7);
        ui.press(w, forms::vbKeyEscape);
    });
    oeffnen(2, [&](SGPlanPosBearb01Frm& w) {
        EXPECT_FALSE(w.btnBalkenMuster.Enabled());
        w.Cmd(1).Click();
    });
    plan::planDruckLink() = {};
    EXPECT_EQ(angeboten, std::vector<int16_t>{3});
    EXPECT_EQ(ed->BZP.Muster(a), 7);
    EXPECT_EQ(satz(3).Muster, 7);
}

} // namespace

namespace {

TEST_F(PositionsFensterTest, TypingIntoAnEmptyTextKeepsItsOrderAndStartsInTheFirstParagraph)
{
    // The empty text is one paragraph mark; however the caret got into the
    // control (a click below the first line, Ctrl+End, the focus), typed
    // characters stay in their order in the first paragraph.
    struct Case {
        const char* weg;
        std::function<void(SGPlanPosBearb01Frm&)> hin;
    } cases[] = {
        {"nichts", [](SGPlanPosBearb01Frm&) {}},
        {"Klick unter die erste Zeile", [this](SGPlanPosBearb01Frm& w) {
             ui.mouseDown(w.Txt1, 1, 40, 150);
             ui.mouseUp(w.Txt1, 1, 40, 150);
         }},
        {"Strg+Ende", [this](SGPlanPosBearb01Frm& w) { ui.press(w.Txt1, forms::vbKeyEnd, forms::vbCtrlMask); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weg);
        oeffnen(4, [&](SGPlanPosBearb01Frm& w) {
            w.TabStrip.Tabs().Item(4).setSelected(true);
            ASSERT_EQ(w.Txt1.text(), "\n");
            EXPECT_EQ(w.Txt1.property(14).numberValue(), 3);  // scroll bars: both
            ui.setFocus(w.Txt1);
            c.hin(w);
            ui.type(w.Txt1, "Netz");
            EXPECT_EQ(w.Txt1.text(), "Netz\n");
            EXPECT_EQ(w.Txt1.selStart(), 4);
            // Typing at the end of a text without a final paragraph mark
            // appends in order too.
            w.Txt1.setText("ab");
            w.Txt1.setSelStart(2);
            ui.type(w.Txt1, "cd");
            EXPECT_EQ(w.Txt1.text(), "abcd");
            w.Txt1.setText("");
            w.Cmd(1).Click();
        });
    }
}

TEST_F(PositionsFensterTest, CtrlBTurnsBoldOnAndOffInTheText)
{
    // A stored text comes back with its final paragraph mark; typing at its
    // end (Ctrl+End) with Ctrl+B keeps order and format.
    oeffnen(4, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(4).setSelected(true);
        ui.setFocus(w.Txt1);
        ui.type(w.Txt1, "eins ");
        w.Cmd(0).Click();
    });
    oeffnen(4, [&](SGPlanPosBearb01Frm& w) {
        w.TabStrip.Tabs().Item(4).setSelected(true);
        ui.setFocus(w.Txt1);
        ASSERT_EQ(w.Txt1.text(), "eins \n");
        ui.press(w.Txt1, forms::vbKeyEnd, forms::vbCtrlMask);
        ui.press(w.Txt1, forms::vbKeyB, forms::vbCtrlMask);
        ui.type(w.Txt1, "fett");
        ui.press(w.Txt1, forms::vbKeyB, forms::vbCtrlMask);
        ui.type(w.Txt1, " drei");
        ASSERT_EQ(w.Txt1.text(), "eins fett drei\n");
        const wordproc::Document& d = w.Txt1.document();
        struct Row {
            std::size_t pos;  // the character at pos
            bool fett;
        } rows[] = {{0, false}, {4, false}, {5, true}, {8, true}, {9, false}, {13, false}};
        for (const Row& r : rows) {
            SCOPED_TRACE(r.pos);
            EXPECT_EQ(d.charFormatAt(r.pos + 1).bold, r.fett);
        }
        // A selection takes Ctrl+B as a whole.
        w.Txt1.setSelStart(0);
        w.Txt1.setSelLength(4);
        ui.press(w.Txt1, forms::vbKeyB, forms::vbCtrlMask);
        EXPECT_TRUE(d.charFormatAt(1).bold);
        EXPECT_TRUE(d.charFormatAt(4).bold);
        EXPECT_FALSE(d.charFormatAt(5).bold);
        w.Cmd(0).Click();
    });
    const plan::PSGSatz s = satz(4);
    std::vector<int32_t> k = plan::PosKette(s.Start[0]);
    int32_t psfInd = ed->PSFInd;
    wordproc::Document gespeichert;
    wordproc::RtfError e;
    ASSERT_TRUE(wordproc::readRtf(plan::PosTextLesen(ed->PSFKan, psfInd, 0, s.Nr, k), gespeichert, e));
    EXPECT_EQ(gespeichert.plainText().substr(0, 14), "eins fett drei");
    EXPECT_TRUE(gespeichert.charFormatAt(1).bold);
    EXPECT_TRUE(gespeichert.charFormatAt(9).bold);
    EXPECT_FALSE(gespeichert.charFormatAt(10).bold);
}

} // namespace

// F9 from the cell editor and OK: every row keeps its texts (the outline
// buttons go back into their column, not into the one the window addressed
// last), the editor shows its cell, and a row changed afterwards stores its
// designation; with the schedule shown as without.
TEST_F(PositionsFensterTest, AfterThePositionWindowEveryRowKeepsItsTextsAndItsRecord)
{
    for (const bool chart : {false, true}) {
        SCOPED_TRACE(chart ? "schedule shown" : "grid only");
        if (chart && ed->BauzeitPlanAktiv == 0)
            ed->menAnsicht_Click(0);
        std::vector<std::string> vorher;
        for (int32_t r = 1; r <= 5; ++r)
            vorher.push_back(base::Trim(ed->SS(0).cellText(4, r)));
        zeile(2);
        ed->SetCellEditor(1);
        ui.onShow<SGPlanPosBearb01Frm>("SGPlanPosBearb01Frm", [&](SGPlanPosBearb01Frm& w) {
            w.TabStrip.Tabs().Item(3).setSelected(true);
            w.ImTxt(1).setText(chart ? "links im Plan" : "links");
            ui.click(w.Cmd(0));
        });
        ui.press(ed->It, forms::vbKeyF9);
        forms::DoEvents();
        EXPECT_EQ(ed->SS(0).ActiveRow(), 2);
        EXPECT_EQ(base::Trim(ed->It.ctrl().Text()), "Absturz");
        for (int32_t r = 1; r <= 5; ++r)
            EXPECT_EQ(base::Trim(ed->SS(0).cellText(4, r)), vorher[std::size_t(r - 1)]) << r;
        EXPECT_EQ(base::Trim(ed->SS(0).cellText(1, 1)), "-");
        EXPECT_EQ(base::Trim(ed->SS(0).cellText(1, 2)), "-");
        // The row written back after a change keeps its designation.
        ed->Zeilen().ZeileGeaendert = true;
        ed->Zeilen().SavePSGSatz(2, false);
        EXPECT_EQ(base::Trim(satz(2).Bezeichnung), "Absturz");
    }
}
