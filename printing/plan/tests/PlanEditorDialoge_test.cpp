// The free-column labels, sketch text and SiGe time-bar dialogs.
#include "printing/plan/PlanEditorDialoge.h"

#include "core/ValueHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Error.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;

// Plays the user in three modal dialogs and checks what the caller gets back. A test fills the
// form's inputs, registers an onShow callback that clicks and types while Show runs, then reads
// the results from the same form object before unloading it. The callback has to be registered
// before Show, and an answer to a message box or font dialog before the click that raises it. The
// fixture fixes the clock at 13 December 2026, 9:05.
class EditorDialogeTest : public forms::FormsTest {
protected:
    void SetUp() override { base::setFixedClock(base::DateSerial(2026, 12, 13) + base::TimeSerial(9, 5, 0)); }
    void TearDown() override
    {
        // The clock is set through free functions, not held by the fixture, so without this it
        // would stay fixed for later tests in the same process.
        base::clearFixedClock();
        forms::FormsTest::TearDown();
    }
};

TEST_F(EditorDialogeTest, FreeColumnLabelsTravelAsAmpersandWhenEmpty)
{
    SGSpBeschFrm f;
    // "&" stands for an empty label in both directions: it goes in as "&", the box shows "", and
    // it comes back as "&".
    f.setPFreieSpBez(1, "&");
    f.setPFreieSpBez(2, "Firma");
    f.setPFreieSpBez(3, "  Termin ");
    // Labels are numbered 1 to 3; the setter throws on either side of that range.
    EXPECT_THROW(f.setPFreieSpBez(0, "x"), base::RuntimeError);
    EXPECT_THROW(f.setPFreieSpBez(4, "x"), base::RuntimeError);
    ui.onShow<SGSpBeschFrm>("SGSpBeschFrm", [&](SGSpBeschFrm& d) {
        EXPECT_EQ(d.Im(1).Text(), "");
        EXPECT_EQ(d.Im(2).Text(), "Firma");
        EXPECT_EQ(d.Im(2).ctrl().MaxLength(), 15);
        d.Im(2).setText("   ");
        ui.click(d.Cmd1(0));
    });
    f.Show(forms::vbModal);
    EXPECT_TRUE(f.pAbbruch().sameAs(base::Variant(false)));
    EXPECT_EQ(f.pFreieSpBez(1), "&");
    EXPECT_EQ(f.pFreieSpBez(2), "&") << "blanks only";
    EXPECT_EQ(f.pFreieSpBez(3), "  Termin ") << "kept with its blanks";
    EXPECT_THROW(f.pFreieSpBez(4), base::RuntimeError);
    forms::Unload(f);
}

TEST_F(EditorDialogeTest, FreeColumnLabelsEscapeIsOkAndTheCloseBoxCancels)
{
    {
        SGSpBeschFrm f;
        ui.onShow<SGSpBeschFrm>("SGSpBeschFrm", [&](SGSpBeschFrm& d) {
            d.Im(1).setText("Neu");
            // Escape accepts the typed text here, whereas in the sketch text dialog it cancels.
            ui.press(d.Im(1), forms::vbKeyEscape);
        });
        f.Show(forms::vbModal);
        EXPECT_TRUE(f.pAbbruch().sameAs(base::Variant(false)));
        EXPECT_EQ(f.pFreieSpBez(1), "Neu");
        forms::Unload(f);
    }
    {
        SGSpBeschFrm f;
        ui.onShow<SGSpBeschFrm>("SGSpBeschFrm", [&](SGSpBeschFrm& d) { ui.closeBox(d); });
        f.Show(forms::vbModal);
        EXPECT_TRUE(f.pAbbruch().sameAs(base::Variant(true)));
    }
}

TEST_F(EditorDialogeTest, SketchTextFontChoice)
{
    // Halves round to the even neighbour: 10.5 gives 10 where rounding up would give 11, and 11.5
    // gives 12.
    struct Case {
        double groesse;
        bool durch;
        std::int16_t erwartet;
    } cases[] = {{10.5, false, 10}, {11.5, false, 12}, {14.0, true, 14}};
    for (const auto& c : cases) {
        frmARBZPSkizzenTxt f;
        f.SkzText = "Kran";
        f.ftName = "Arial";
        f.ftGroesse = 8;
        ui.onShow<frmARBZPSkizzenTxt>("frmARBZPSkizzenTxt", [&](frmARBZPSkizzenTxt& d) {
            EXPECT_EQ(d.Im.Text(), "Kran");
            EXPECT_EQ(d.Im.ctrl().MaxLength(), 50);
            // Changes to r.font are the user's choice, and returning true confirms the dialog.
            ui.answerDialog(forms::DialogKind::Font, [&](forms::DialogRequest& r) {
                EXPECT_EQ(r.font.Name, "Arial");
                r.font.Name = "Tahoma";
                r.font.Size = c.groesse;
                r.font.Bold = true;
                r.font.Strikethrough = c.durch;
                return true;
            });
            // Choosing strikethrough raises a message, but the name, size and bold chosen with it
            // are still taken over.
            if (c.durch)
                ui.answerMsgBox(forms::vbOK, "Durchgestrichen");
            ui.click(d.CmdSchrift);
            d.Im.setText("Kran 2");
            ui.click(d.Cmd(0));
        });
        f.Show(forms::vbModal);
        EXPECT_FALSE(f.Abbruch);
        EXPECT_EQ(f.ftName, "Tahoma");
        EXPECT_EQ(f.ftGroesse, c.erwartet) << c.groesse;
        EXPECT_TRUE(f.ftFett);
        // The edited text is read from the text box; SkzText is input only and keeps "Kran" even
        // after OK.
        EXPECT_EQ(f.Im.Text(), "Kran 2");
        EXPECT_EQ(f.SkzText, "Kran");
        forms::Unload(f);
    }
}

TEST_F(EditorDialogeTest, SketchTextCancels)
{
    frmARBZPSkizzenTxt f;
    f.ftGroesse = 9;
    ui.onShow<frmARBZPSkizzenTxt>("frmARBZPSkizzenTxt", [&](frmARBZPSkizzenTxt& d) {
        ui.cancelDialog(forms::DialogKind::Font);
        ui.click(d.CmdSchrift);
        ui.press(d.Im, forms::vbKeyEscape);
    });
    f.Show(forms::vbModal);
    EXPECT_TRUE(f.Abbruch);
    EXPECT_EQ(f.ftGroesse, 9) << "a cancelled font dialog keeps the font";
    forms::Unload(f);
}

TEST_F(EditorDialogeTest, TimeBarDialogRowsZoomAndCorrections)
{
    SGZeitSkalaFrm f;
    f.BauBeginn = core::G_Datum2Num("01.04.2005");
    f.BauEnde = core::G_Datum2Num("30.06.2005");
    f.MinBaubeginn = core::G_Datum2Num("01.03.2005");
    f.MaxBauende = 0;
    // Bit i ticks box i: 5 is binary 101, so boxes 0 and 2 are ticked and box 1 is not.
    f.JaMoKa = 5;
    f.Tage = 0;
    f.ConstTagesbreite = 16;
    f.AktTagesbreite = 24;
    ui.onShow<SGZeitSkalaFrm>("SGZeitSkalaFrm", [&](SGZeitSkalaFrm& d) {
        EXPECT_EQ(d.ChkOb(0).Value(), forms::vbChecked);
        EXPECT_EQ(d.ChkOb(1).Value(), forms::vbUnchecked);
        EXPECT_EQ(d.ChkOb(2).Value(), forms::vbChecked);
        // The zoom is the current day width as a percentage of the constant one: 24 / 16 gives
        // 150. Setting 50 below gives 16 * 0.5 = 8 on OK.
        EXPECT_EQ(d.CSSpin.Value(), 150);
        auto& t = d.Vorschau.ctrl();
        ASSERT_EQ(t.TimeScalesCount(), 2);
        EXPECT_EQ(t.TimeScaleType(0), 1);
        EXPECT_EQ(t.TimeScaleType(1), 4);
        EXPECT_EQ(t.SingleDayWidth(), 24);
        ui.click(d.ChkOb(0));
        ui.click(d.ChkOb(2));
        EXPECT_EQ(t.TimeScalesCount(), 0) << "no row ticked: an empty preview";
        // Box 3 is held in Tage, not in JaMoKa, so OK returns JaMoKa 0 and Tage -1.
        ui.click(d.ChkOb(3));
        d.CSSpin.setValue(50);
        // The start of 1 April lies after MinBaubeginn, so OK reports a correction and moves it
        // back to 1 March. MaxBauende 0 sets no limit, and the end stays at 30 June.
        ui.answerMsgBox(forms::vbOK, "automatisch korrigiert");
        ui.click(d.cmdOkAbbr(1));
    });
    f.Show(forms::vbModal);
    EXPECT_FALSE(f.Abbruch);
    EXPECT_EQ(f.BauBeginn, core::G_Datum2Num("01.03.2005"));
    EXPECT_EQ(f.BauEnde, core::G_Datum2Num("30.06.2005"));
    EXPECT_EQ(f.JaMoKa, 0);
    EXPECT_EQ(f.Tage, -1);
    EXPECT_EQ(f.AktTagesbreite, 8);
    forms::Unload(f);
}

TEST_F(EditorDialogeTest, TimeBarDialogCloseBoxCancelsAndAZeroDayWidthIsError5)
{
    SGZeitSkalaFrm f;
    f.JaMoKa = 2;
    f.AktTagesbreite = 16;
    ui.onShow<SGZeitSkalaFrm>("SGZeitSkalaFrm", [&](SGZeitSkalaFrm& d) {
        // Ticking box 0 would turn 2 into 3; the close box must discard that.
        ui.click(d.ChkOb(0));
        ui.closeBox(d);
        EXPECT_TRUE(d.isLoaded()) << "the close only hides";
    });
    f.Show(forms::vbModal);
    EXPECT_TRUE(f.Abbruch);
    EXPECT_EQ(f.JaMoKa, 2);
    forms::Unload(f);

    SGZeitSkalaFrm null;
    null.ConstTagesbreite = 0;
    int fehler = 0;
    // The load error may arrive at this handler or as an exception at the caller, so both paths
    // store its number. Any other exception type reaching the handler leaves fehler at 0 and fails
    // the check.
    forms::setErrorHandler([&](const std::exception& e, const std::string&) {
        if (auto* r = dynamic_cast<const base::RuntimeError*>(&e))
            fehler = r->number();
    });
    try {
        forms::Load(null);
    } catch (const base::RuntimeError& e) {
        fehler = e.number();
    }
    // The handler refers to the local fehler, so it must be removed before the test returns.
    forms::setErrorHandler(nullptr);
    EXPECT_EQ(fehler, 5);
}

} // namespace
