// The print choice dialog through its wrapper ui::ShowPPAuswahl.
#include "printing/PPAuswahlFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "lang/tests/LangTestSupport.h"
#include "platform/forms/TestSupport.h"
#include "ui/Call02Bas.h"

#include <gtest/gtest.h>

namespace {

using namespace printing;
using base::Variant;

// Fixture that gives each test a language folder and a registered dialog. Tests reach the dialog
// through frage, so they see it as a caller of the wrapper would.
class PPAuswahlTest : public forms::FormsTest {
protected:
    // The files must be written before InitResArrays reads the folder. A load that does not return
    // -1 ends the set-up there, before the dialog is registered.
    void SetUp() override
    {
        langtest::writeLanguageFile(tmp.dir(), "Austria", "RED",
                                    {{815, "&Abbrechen"},
                                     {4840, "&Drucker"},
                                     {4845, "&Bildschirm"},
                                     {14640, "Ausgabe auf"},
                                     {14645, "Erste Seitennummer:"}});
        langtest::writeLanguageFile(tmp.dir(), "Austria", "REP", {{1, "P1"}});
        ASSERT_EQ(lang::Sprache().InitResArrays(tmp.dir(), "Korvane", "Austria", "Austria"), -1);
        RegisterPPAuswahl();
    }
    void TearDown() override
    {
        // The registration is held outside the fixture, so it is taken back here or it would
        // outlast this test.
        ui::setPPAuswahlDialog(nullptr);
        forms::FormsTest::TearDown();
    }
    // One call of the wrapper; the user acts through act.
    struct Ergebnis {
        // The wrapper's return value together with the arguments it may have changed, so a test
        // can check both at once.
        bool weiter, vorschau;
        std::int16_t nr;
        Variant o1, o2;
    };
    // The last four arguments are taken by value: the wrapper changes these local copies, and the
    // result carries them back. The defaults ask for page number 1, hide no button and give both
    // options an empty text.
    Ergebnis frage(std::function<void(PPAuswahlFrm&)> act, std::int16_t nr = 1, std::int16_t hide = 0,
                   Variant o1 = Variant(""), Variant o2 = Variant(""))
    {
        // The action has to be in place before the wrapper is called, because it plays the user
        // while the dialog is showing.
        ui.onShow<PPAuswahlFrm>("PPAuswahlFrm", act);
        // Starts as true so that a false in the result proves the wrapper wrote it.
        bool vorschau = true;
        bool weiter = ui::ShowPPAuswahl(vorschau, nr, hide, o1, o2);
        return {weiter, vorschau, nr, o1, o2};
    }
    langtest::TempFolder tmp;
};

// Enter counts as the printer button even from the number box, and Esc as cancel even from the
// screen button. Every way out that cancels also leaves the preview flag false.
TEST_F(PPAuswahlTest, ButtonsAndKeysChooseWhereTheDocumentGoes)
{
    struct Case {
        const char* was;
        std::function<void(forms::TestBackend&, PPAuswahlFrm&)> act;
        bool weiter, vorschau;
    } cases[] = {
        {"printer", [](auto& ui, PPAuswahlFrm& f) { ui.click(f.Cmd(0)); }, true, false},
        {"screen", [](auto& ui, PPAuswahlFrm& f) { ui.click(f.Cmd(1)); }, true, true},
        {"cancel", [](auto& ui, PPAuswahlFrm& f) { ui.click(f.Cmd(2)); }, false, false},
        {"Enter", [](auto& ui, PPAuswahlFrm& f) { ui.press(f.CSSpin1.textBox(), forms::vbKeyReturn); }, true, false},
        {"Esc", [](auto& ui, PPAuswahlFrm& f) { ui.press(f.Cmd(1), forms::vbKeyEscape); }, false, false},
        {"close box", [](auto& ui, PPAuswahlFrm& f) { ui.closeBox(f); }, false, false},
    };
    for (const auto& c : cases) {
        auto r = frage([&](PPAuswahlFrm& f) { c.act(ui, f); });
        EXPECT_EQ(r.weiter, c.weiter) << c.was;
        EXPECT_EQ(r.vorschau, c.vorschau) << c.was;
        // The entry is not touched in these cases, so the number comes back as 1 even after
        // cancelling.
        EXPECT_EQ(r.nr, 1) << c.was;
    }
}

TEST_F(PPAuswahlTest, TheCloseBoxAfterAnEarlierChoiceDoesNotPrintAgain)
{
    auto first = frage([&](PPAuswahlFrm& f) { ui.click(f.Cmd(1)); });
    EXPECT_TRUE(first.weiter);
    auto second = frage([&](PPAuswahlFrm& f) {
        // The choice of the first showing must be gone when the dialog opens again; otherwise the
        // close box would return it as a new yes.
        EXPECT_FALSE(f.Weiter());
        ui.closeBox(f);
    });
    EXPECT_FALSE(second.weiter);
    EXPECT_FALSE(second.vorschau);
}

TEST_F(PPAuswahlTest, LoadShowsCaptionsEntriesAndOptionsAsWritten)
{
    auto r = frage(
        [&](PPAuswahlFrm& f) {
            EXPECT_EQ(f.Caption(), "Ausgabe auf");
            EXPECT_EQ(f.Label1.Caption(), "Erste Seitennummer:");
            EXPECT_EQ(f.Cmd(0).Caption(), "&Drucker");
            EXPECT_EQ(f.Cmd(1).Caption(), "&Bildschirm");
            EXPECT_EQ(f.Cmd(2).Caption(), "&Abbrechen");
            EXPECT_TRUE(f.CSSpin1.Visible());
            // The written number only decides whether the entry shows.
            EXPECT_EQ(f.CSSpin1.Value(), 1);
            EXPECT_EQ(f.CSSpin1.Min(), 1);
            EXPECT_EQ(f.CSSpin1.Max(), 1000);
            EXPECT_TRUE(f.Chk(0).Visible());
            EXPECT_EQ(f.Chk(0).Caption(), "Langtexte drucken");
            EXPECT_FALSE(f.Chk(1).Visible());
            ui.click(f.Chk(0));
            f.CSSpin1.setValue(7);
            ui.click(f.Cmd(1));
        },
        5, 0, Variant("Langtexte drucken"), Variant(""));
    EXPECT_TRUE(r.weiter);
    EXPECT_TRUE(r.vorschau);
    EXPECT_EQ(r.nr, 7);
    // The options go in as caption texts and come back as Booleans: true for the box clicked,
    // false for the one that was hidden.
    EXPECT_TRUE(r.o1.sameAs(Variant(true)));
    EXPECT_TRUE(r.o2.sameAs(Variant(false)));
}

// A hide value of 3 removes both output buttons, and 2 removes the screen button alone. Number -1
// hides the entry with its label, and the result is then 1. An Empty option hides its box just as
// an empty text does.
TEST_F(PPAuswahlTest, HiddenEntriesAndButtons)
{
    auto r = frage(
        [&](PPAuswahlFrm& f) {
            EXPECT_FALSE(f.Label1.Visible());
            EXPECT_FALSE(f.CSSpin1.Visible());
            EXPECT_FALSE(f.Cmd(0).Visible());
            EXPECT_FALSE(f.Cmd(1).Visible());
            EXPECT_TRUE(f.Cmd(2).Visible());
            EXPECT_FALSE(f.Chk(0).Visible());
            EXPECT_FALSE(f.Chk(1).Visible());
            // Enter still chooses the printer.
            ui.press(f, forms::vbKeyReturn);
        },
        -1, 3, Variant(), Variant(""));
    EXPECT_TRUE(r.weiter);
    EXPECT_FALSE(r.vorschau);
    EXPECT_EQ(r.nr, 1);
    EXPECT_TRUE(r.o1.sameAs(Variant(false)));
    EXPECT_TRUE(r.o2.sameAs(Variant(false)));

    auto only2 = frage([&](PPAuswahlFrm& f) {
        EXPECT_TRUE(f.Cmd(0).Visible());
        EXPECT_FALSE(f.Cmd(1).Visible());
        ui.click(f.Cmd(0));
    }, 1, 2);
    EXPECT_TRUE(only2.weiter);
}

TEST(PPAuswahlOhneDialog, WithoutARegisteredDialogNothingPrints)
{
    // This test has no fixture, so it brings its own backend and clears the registration itself.
    forms::TestBackend backend;
    ui::setPPAuswahlDialog(nullptr);
    bool vorschau = true;
    std::int16_t nr = 1;
    Variant o1(""), o2("");
    EXPECT_FALSE(ui::ShowPPAuswahl(vorschau, nr, 0, o1, o2));
    // The flag went in as true, so the wrapper resets it even when there is no dialog to ask.
    EXPECT_FALSE(vorschau);
}

} // namespace
