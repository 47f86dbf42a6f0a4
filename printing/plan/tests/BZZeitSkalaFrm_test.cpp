// The schedule's time-scale dialog on a preview of the caller's time bar.
#include "printing/plan/BZZeitSkalaFrm.h"

#include "controls/tembar/Tembar.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;

// Plays the plan editor that opens the dialog. Its time bar is the one the dialog reads on loading
// and writes to on OK, so the tests look at it before and after.
struct Editor : forms::Form {
    Editor() : Form("SGBZPlanBearb02Frm") {}
    tembar::Tembar BZLst{this, "BZLst", {0, 0, 4000, 600}};
};

// SetUp gives every test the same start: a written language, a loaded editor and a caller's bar
// with a single month scale of format 203 and 16 units per day. The tests then call vorbereiten,
// show the dialog and drive it from an onShow handler.
class ZeitSkalaTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        // The tests match list entries and message boxes by text, so the strings must be real
        // ones. Entry 31470 filled with 4 and "Tag" gives "4. Skala: Tag", which then goes into
        // 31465 as the question about removing it.
        std::vector<lang::ResEintrag> t;
        for (auto [n, s] : std::vector<std::pair<int, const char*>>{
                 {780, "Frage"},         {815, "&Abbrechen"}, {820, "&Ok"},       {4350, "&Rechts"},
                 {4355, "&Links"},       {4848, "Vorschau"},  {5360, "Einheit"},  {8515, "zentriert"},
                 {14270, "Hinweis"},     {14870, "Achtung"},  {18775, "Tag"},     {21840, "Zeitskala"},
                 {22255, "Bauzeit"},     {22260, "Baubeginn"}, {22265, "Bauende"}, {22285, "Vergrößerung"},
                 {22565, "Kalenderwoche"}, {22640, "Ausrichtung"}, {27120, "&Entfernen"}, {28380, "Jahr"},
                 {28385, "Monat"},       {29505, "&Hinzufügen"}, {31435, "An&passen"}, {31440, "Wählen"},
                 {31445, "Beschriftung"}, {31450, "Skala"}, {31455, "Klicken"},
                 {31460, "Das Bauende liegt vor dem Baubeginn.¶Bitte korrigieren."},
                 {31465, "Soll {1} entfernt werden?"}, {31470, "{1}. Skala: {2}"},
                 {31475, "Baubeginn auf {1} gesetzt."}, {31480, "Bauende auf {1} gesetzt."},
                 {31485, "Angepasst."}})
            t.push_back({n, s});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED", t);
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", {{1, "P1"}});
        // Both language files have to be on disk before this call reads the folder. ASSERT leaves
        // SetUp on any result but -1, so the editor is then not loaded.
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        forms::Load(editor);
        auto& b = editor.BZLst.ctrl();
        // Clearing first makes the month scale index 0 and the count exactly 1, which the tests
        // rely on.
        b.RemoveAllTimeScales();
        b.AddTimeScale(2, beginn, ende);
        b.setTimeScaleTextFormat(0, 203);
        b.setSingleDayWidth(16);
    }
    void TearDown() override
    {
        forms::Unload(editor);
        forms::FormsTest::TearDown();
    }
    // Hands over what the dialog needs and must run before Load or Show. The first task begins on
    // 01.03. and the last ends on 30.06., so the bar from 01.02. to 31.12. covers both with room
    // to spare.
    void vorbereiten(BZZeitSkalaFrm& f)
    {
        f.BeginDate = beginn;
        f.FinishDate = ende;
        f.LatestBeginDate = core::G_Datum2Num("01.03.2027");
        f.EarliestFinishDate = core::G_Datum2Num("30.06.2027");
        f.setBZPLstRef(&editor.BZLst.ctrl());
        f.setZoomFactor(100);
    }
    langtest::TempFolder tmp;
    Editor editor;
    std::int32_t beginn = core::G_Datum2Num("01.02.2027"), ende = core::G_Datum2Num("31.12.2027");
};

// The zoom is kept within 10 to 200 percent and scales the caller's 16 units per day. 5 becomes
// 10, and 1.6 units round to 2; 250 becomes 200 and gives 32.
TEST_F(ZeitSkalaTest, ZoomIsClamped)
{
    BZZeitSkalaFrm f;
    vorbereiten(f);
    for (auto [in, aus, breite] : {std::tuple{5, 10, 2}, {250, 200, 32}, {100, 100, 16}}) {
        f.setZoomFactor(static_cast<std::int16_t>(in));
        forms::Load(f);
        EXPECT_EQ(f.ZoomFactor(), aus) << in;
        EXPECT_EQ(f.Vorschau.ctrl().SingleDayWidth(), breite) << in;
        // The form object is reused, so it is unloaded to let the next pass load it with the next
        // zoom.
        forms::Unload(f);
    }
}

// Typing a zoom digit by digit keeps every digit; the preview takes the
// value when the field is left.
TEST_F(ZeitSkalaTest, TypedZoomKeepsEveryDigit)
{
    const struct {
        const char* getippt;
        std::int16_t zoom;
        std::int16_t breite;
    } faelle[] = {{"100", 100, 16}, {"150", 150, 24}, {"200", 200, 32}, {"10", 10, 2}, {"5", 10, 2}, {"250", 200, 32}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        BZZeitSkalaFrm f;
        vorbereiten(f);
        // No case expects 50, so a field that ignored the typing would fail each of them.
        f.setZoomFactor(50);
        ui.onShow<BZZeitSkalaFrm>("BZZeitSkalaFrm", [&](BZZeitSkalaFrm& d) {
            forms::TextBox& feld = d.SpinScaleFactor.textBox();
            ui.setFocus(feld);
            // Selecting the whole text makes the first key replace the old "50" instead of being
            // inserted into it.
            feld.setSelStart(0);
            feld.setSelLength(static_cast<std::int32_t>(feld.Text().size()));
            ui.type(feld, fall.getippt);
            // Checked while the field still has the focus. The "1" that begins "150" is below the
            // minimum of 10, so limiting the value on each key would spoil the text.
            EXPECT_EQ(feld.Text(), fall.getippt);
            ui.setFocus(d.cmbScale);
            EXPECT_EQ(d.ZoomFactor(), fall.zoom);
            EXPECT_EQ(d.Vorschau.ctrl().SingleDayWidth(), fall.breite);
            // The handler has to close the dialog itself, because the modal Show below returns
            // only then.
            ui.click(d.cmd(0));
        });
        f.Show(forms::vbModal);
        forms::Unload(f);
    }
}

// Follows scales through adding, refusing, removing and changing units on the preview, then shows
// that cmd(1) carries the result to the caller's bar.
TEST_F(ZeitSkalaTest, AddAndRemoveScalesOnThePreviewOnly)
{
    BZZeitSkalaFrm f;
    vorbereiten(f);
    ui.onShow<BZZeitSkalaFrm>("BZZeitSkalaFrm", [&](BZZeitSkalaFrm& d) {
        auto& t = d.Vorschau.ctrl();
        ASSERT_EQ(t.TimeScalesCount(), 1);
        EXPECT_EQ(d.cmbScale.List(0), "1. Skala: Monat");
        EXPECT_EQ(d.cmbScaleLabel.ListIndex(), 3) << "format 203 of a month";
        EXPECT_FALSE(d.cmd(3).Enabled()) << "one scale cannot be removed";
        // Three clicks fill the bar to four scales. Each new one is a step finer than the last
        // until the day is reached: month 2, week 4, day 8, and day 8 again.
        ui.click(d.cmd(2));
        ui.click(d.cmd(2));
        ui.click(d.cmd(2));
        ASSERT_EQ(t.TimeScalesCount(), 4);
        EXPECT_EQ(t.TimeScaleType(1), 4) << "after a month a week";
        EXPECT_EQ(t.TimeScaleType(2), 8);
        EXPECT_EQ(t.TimeScaleType(3), 8) << "after a day another day";
        EXPECT_FALSE(d.cmd(2).Enabled());
        EXPECT_EQ(editor.BZLst.ctrl().TimeScalesCount(), 1) << "the caller's bar is untouched";
        // Removing the last entry selects the new last one.
        ui.select(d.cmbScale, 3);
        // The answer is queued before the click because the box opens and closes within it. The
        // text given is only a part of the expected question.
        ui.answerMsgBox(forms::vbYes, "4. Skala: Tag");
        ui.click(d.cmd(3));
        EXPECT_EQ(t.TimeScalesCount(), 3);
        EXPECT_EQ(d.cmbScale.ListIndex(), 2);
        // No keeps it.
        ui.answerMsgBox(forms::vbNo, "Soll");
        ui.click(d.cmd(3));
        EXPECT_EQ(t.TimeScalesCount(), 3);
        // Another unit takes that unit's defaults.
        ui.select(d.cmbScale, 0);
        // List position and type number differ here: entry 0 of the unit list is the year, which
        // the control knows as type 1.
        ui.select(d.cmbScaleUnit, 0);
        EXPECT_EQ(t.TimeScaleType(0), 1);
        EXPECT_EQ(d.cmbScale.List(0), "1. Skala: Jahr");
        ui.select(d.cmbScaleLabel, 2);
        EXPECT_EQ(t.TimeScaleTextFormat(0), 302);
        ui.select(d.cmbScaleAlign, 2);
        EXPECT_EQ(t.TimeScaleTextAlign(0), 2);
        ui.click(d.cmd(1));
    });
    f.Show(forms::vbModal);
    EXPECT_TRUE(f.DialogResultOk());
    auto& b = editor.BZLst.ctrl();
    // One scale plus three added, less one removed, makes three. The removal answered with No must
    // not count.
    ASSERT_EQ(b.TimeScalesCount(), 3);
    EXPECT_EQ(b.TimeScaleType(0), 1);
    EXPECT_EQ(b.TimeScaleTextFormat(0), 302);
    EXPECT_EQ(b.TimeScaleTextAlign(0), 2);
    forms::Unload(f);
}

TEST_F(ZeitSkalaTest, AnEndBeforeTheBeginKeepsTheDialogOpen)
{
    BZZeitSkalaFrm f;
    vorbereiten(f);
    // Overrides the value from vorbereiten before the form loads. Zero stands for no known last
    // task end, which is why cmd(4) is disabled.
    f.EarliestFinishDate = 0;
    ui.onShow<BZZeitSkalaFrm>("BZZeitSkalaFrm", [&](BZZeitSkalaFrm& d) {
        EXPECT_FALSE(d.cmd(4).Enabled()) << "no last task end: no adjusting";
        // Both dates are valid by themselves, and the begin is still before the latest allowed
        // 01.03. Only their order is wrong, so only that message is due.
        d.Im(0).setText("15.02.2027");
        d.Im(1).setText("01.02.2027");
        ui.answerMsgBox(forms::vbOK, "Bauende liegt vor");
        ui.click(d.cmd(1));
        EXPECT_FALSE(d.DialogResultOk());
        EXPECT_TRUE(d.Visible());
        ui.click(d.cmd(0));
    });
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.DialogResultOk());
    EXPECT_EQ(editor.BZLst.ctrl().TimeScaleTextFormat(0), 203) << "the caller's bar is untouched";
    forms::Unload(f);
}

// Adjusting leaves a day of margin on each side of the tasks: 01.03. gives a begin of 28.02., and
// 30.06. gives an end of 01.07.
TEST_F(ZeitSkalaTest, AdjustingAndCorrectionsToTheTasks)
{
    BZZeitSkalaFrm f;
    vorbereiten(f);
    ui.onShow<BZZeitSkalaFrm>("BZZeitSkalaFrm", [&](BZZeitSkalaFrm& d) {
        ui.answerMsgBox(forms::vbOK, "Angepasst");
        ui.click(d.cmd(4));
        EXPECT_EQ(d.Im(0).Text(), "28.02.2027");
        EXPECT_EQ(d.Im(1).Text(), "01.07.2027");
        // A begin after the first task and an end before the last are
        // corrected, and OK goes on.
        d.Im(0).setText("15.03.2027");
        // The begin of 15.03. is still before the end of 01.05., so the order check lets them
        // pass. Each is then moved to its task limit with a message of its own.
        d.Im(1).setText("01.05.2027");
        ui.answerMsgBox(forms::vbOK, "Baubeginn auf 01.03.2027");
        ui.answerMsgBox(forms::vbOK, "Bauende auf 30.06.2027");
        ui.click(d.cmd(1));
    });
    f.Show(forms::vbModal);
    EXPECT_TRUE(f.DialogResultOk());
    EXPECT_EQ(f.BeginDate, core::G_Datum2Num("01.03.2027"));
    EXPECT_EQ(f.FinishDate, core::G_Datum2Num("30.06.2027"));
    forms::Unload(f);
}

// Skips vorbereiten on purpose, so the dialog loads without a time bar reference.
TEST_F(ZeitSkalaTest, WithoutTheCallersTimeBarTheDialogReportsAnError)
{
    BZZeitSkalaFrm f;
    int fehler = 0;
    // The error may reach the handler or come out of Load as an exception. Both ways store the
    // number, and a start value of 0 makes the test fail if neither happens.
    forms::setErrorHandler([&](const std::exception& e, const std::string&) {
        if (auto* r = dynamic_cast<const base::RuntimeError*>(&e))
            fehler = r->number();
    });
    try {
        forms::Load(f);
    } catch (const base::RuntimeError& e) {
        fehler = e.number();
    }
    // The handler refers to the local fehler, so it must be removed before the test returns.
    forms::setErrorHandler(nullptr);
    EXPECT_EQ(fehler, 91);
}

} // namespace
