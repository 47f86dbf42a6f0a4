// The wizard window driven through the test backend: the steps of the
// actions, the list-kind options, the hand-over and control-file actions
// from the buttons, the master sheet's quick print and Esc.
#include "AdressTestSupport.h"
#include "DruckTestSupport.h"

#include "address/ADRDruckenFrm.h"
#include "address/ADRtoOutLookFrm.h"
#include "platform/forms/Runtime.h"
#include "printserver/PrevoraCls.h"

using adrtest::AdressTest;

namespace {

// Runs the wizard modally over three addresses and checks both its controls and what it leaves
// behind: a file, a printed document or another dialog. SetUp creates the addresses, zeigen sets
// the window's properties and shows it, and the test's script clicks through the steps while Show
// blocks. The window object stays in the fixture afterwards, so a test can still examine it.
// Settings in core are global to the program, which is why the tests that set a print template or
// a system name clear it again.
class WizardTest : public AdressTest {
protected:
    void SetUp() override
    {
        AdressTest::SetUp();
        // Sends the hand-over file Adressexport.tmp into the test's own directory, where the tests
        // look for it. File names are appended directly, so dir has to end with a separator.
        core::glTmpPf = dir;
        open();
        add("ALPHA", "Alpha Bau");
        add("BETA", "Beta Installationen");
        add("GAMMA", "Gamma Elektro");
    }
    // Opens the wizard modally; play runs while it shows.
    void zeigen(std::int16_t aktion, const std::function<void(address::ADRDruckenFrm&)>& play,
                const std::string& von = {}, const std::string& bis = {}, bool quick = false,
                const std::string& steuer = {})
    {
        // Without a play function no script is registered, as in the quick print, where the window
        // is never shown.
        if (play) ui.onShow<address::ADRDruckenFrm>("ADRDruckenFrm", [&](address::ADRDruckenFrm& f) { play(f); });
        f = std::make_unique<address::ADRDruckenFrm>();
        f->setPcADR(adr.get());
        f->setP_Aktion(aktion);
        f->setMatchVon(von);
        f->setMatchBis(bis);
        f->setStammBlattQuickPrint(quick);
        f->setP_SteuerDatName(steuer);
        f->setBildschirmModus(prevora::PREV_MODE_BILDSCHIRM_INVISIBLE);
        f->Show(forms::vbModal);
    }
    // Kept here and not local to zeigen, because the quick print test reads the print object after
    // Show has returned. A further call of zeigen would replace the window.
    std::unique_ptr<address::ADRDruckenFrm> f;
};

TEST_F(WizardTest, TheHandOverActionStartsOnTheCriteriaAndWritesTheMarkedRows)
{
    zeigen(address::AktionUebergabe, [&](address::ADRDruckenFrm& w) {
        EXPECT_EQ(w.Caption(), "Adressen auswählen");
        EXPECT_EQ(w.Schritt(), 1);
        // This action begins at step 1, so there is nothing to go back to; the list action begins
        // at step 0.
        EXPECT_FALSE(w.Cmd(0).Enabled());
        EXPECT_FALSE(w.Frm(3).Visible());
        EXPECT_EQ(w.CmdPrint(0).Caption(), "&OK");
        ui.click(w.Cmd(1));
        EXPECT_EQ(w.Schritt(), 2);
        ASSERT_EQ(w.SS.MaxRows(), 3);
        ui.press(w.SS, forms::vbKeyF5);  // all unmarked
        w.SS.CellClick(1, 2);             // BETA marked again
        ui.click(w.CmdPrint(0));
    });
    // One line per marked row, ended by CR and LF. With everything unmarked and row 2 marked
    // again, only BETA remains.
    EXPECT_EQ(adrtest::readFile(dir + "Adressexport.tmp"), "BETA\r\n");
}

TEST_F(WizardTest, EscClosesWithoutAction)
{
    zeigen(address::AktionUebergabe, [&](address::ADRDruckenFrm& w) { ui.press(w, forms::vbKeyEscape); });
    EXPECT_FALSE(std::filesystem::exists(dir + "Adressexport.tmp"));
}

TEST_F(WizardTest, TheControlFileActionShowsBothCriteriaPagesAndOneButton)
{
    const std::string datei = dir + "brief.SBSt";
    zeigen(
        address::AktionSteuerdatei,
        [&](address::ADRDruckenFrm& w) {
            EXPECT_EQ(w.Caption(), "Serienbrief-Steuerdatei erstellen");
            EXPECT_TRUE(w.Frm(1).Visible());
            EXPECT_TRUE(w.Frm(3).Visible());
            EXPECT_GT(w.Frm(3).Top(), w.Frm(1).Top());
            EXPECT_FALSE(w.Cmd(0).Enabled());
            // Only the first bound is set. ALPHA sorts before BETA and drops out, and the empty
            // upper bound leaves the range open, so BETA and GAMMA remain.
            w.Im(0).setText("BETA");
            ui.click(w.Cmd(1));
            EXPECT_FALSE(w.CmdPrint(1).Visible());
            EXPECT_EQ(w.CmdPrint(0).Caption(), "&Erstellen");
            ui.click(w.CmdPrint(0));
        },
        {}, {}, false, datei);
    forms::Form h{"H"};
    // The control file is read back through a grid of its own, which needs a parent form; h is
    // declared first so that it outlives g.
    grid::Spread g{&h, "G", {}};
    ASSERT_TRUE(g.LoadFromFile(datei)) << g.FileError();
    EXPECT_EQ(g.MaxRows(), 2);
    EXPECT_EQ(g.cellText(1, 1), "BETA");
    EXPECT_EQ(g.cellText(1, 2), "GAMMA");
}

TEST_F(WizardTest, ListKindsSwitchThePrintOptions)
{
    zeigen(address::AktionListe, [&](address::ADRDruckenFrm& w) {
        EXPECT_EQ(w.Schritt(), 0);
        EXPECT_EQ(w.Cmb0.ListCount(), 4);
        // The array starts at 0 but the options at 1, hence an[i - 1]: for kind 2, options 1 and 4
        // are enabled. Kind 0 comes first and last to show that the options disabled in between
        // are enabled again.
        struct Fall {
            int art;
            bool an[5];  // page break, notes, branches, contact persons, further addresses
        } fälle[] = {{0, {false, true, true, true, true}},
                     {2, {true, false, false, true, false}},
                     {1, {true, false, false, false, false}},
                     {3, {true, false, false, false, false}},
                     {0, {false, true, true, true, true}}};
        for (const Fall& fall : fälle) {
            SCOPED_TRACE(fall.art);
            ui.select(w.Cmb0, fall.art);
            for (std::int16_t i = 1; i <= 5; ++i) EXPECT_EQ(w.Chk(i).Enabled(), fall.an[i - 1]) << i;
            EXPECT_TRUE(w.Chk(0).Enabled());
            // The free list waits for its template.
            EXPECT_EQ(w.Cmd(1).Enabled(), fall.art != 3);
            EXPECT_EQ(w.cmdFreieListen.Visible(), fall.art == 3);
        }
        // An option that a kind unchecked stays unchecked when enabled again.
        EXPECT_EQ(w.Chk(2).Value(), forms::vbUnchecked);
        EXPECT_EQ(w.Chk(0).Value(), forms::vbChecked);
        ui.click(w.Cmd(1));
        EXPECT_TRUE(w.Cmd(0).Enabled());
        ui.click(w.Cmd(1));
        ASSERT_EQ(w.SS.MaxRows(), 3);
        // Unmarks row 1, so that finding it marked later proves the list was rebuilt and not
        // merely shown again.
        address::MarkeUmschalten(w.SS, 1);
        // Back and forward again: the list is built anew with every row marked.
        ui.click(w.Cmd(0));
        ui.click(w.Cmd(1));
        EXPECT_TRUE(address::ZeileGewaehlt(w.SS, 1));
        ui.click(w.Cmd(2));
    });
}

TEST_F(WizardTest, QuickPrintShowsTheMasterSheetOfThePresetAddressWithoutTheWindow)
{
    adrtest::DruckUmgebung druck;
    druck.an(dir);
    ASSERT_TRUE(druck.bereit);
    std::filesystem::copy_file(std::string(CUSTRA_BINARY_DIR) + "/bin/PPStandard.dkf", dir + "PPStandard.dkf");
    core::glPPDruckKopfFile = "PPStandard";
    // No script: the window runs and unloads itself before it is ever shown.
    zeigen(address::AktionListe, nullptr, "BETA", "BETA", true);
    // Cleared before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the template set for later tests.
    core::glPPDruckKopfFile.clear();
    EXPECT_FALSE(f->isLoaded());
    EXPECT_FALSE(f->Visible());
    ASSERT_NE(f->listenDruck(), nullptr);
    ASSERT_NE(f->listenDruck()->pp(), nullptr);
    const std::string pdf = dir + "quick.pdf";
    // The document is saved after the window has unloaded, so the print object must survive the
    // unload. Its text may hold BETA only, as both bounds were BETA.
    f->listenDruck()->pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
    const std::string text = adrtest::run("pdftotext -layout '" + pdf + "' - 2>/dev/null");
    EXPECT_NE(text.find("BETA"), std::string::npos) << text;
    EXPECT_EQ(text.find("ALPHA"), std::string::npos) << text;
    EXPECT_EQ(text.find("GAMMA"), std::string::npos) << text;
}

} // namespace

// Stands outside the unnamed namespace but can still use WizardTest, because that namespace is
// visible throughout this source file.
TEST_F(WizardTest, TheSynchronisationActionHandsTheMarkedRowsToTheSynchronisationDialog)
{
    // No profile and the log-on cancelled: the dialog opens with "&Ok"
    // disabled; the wizard is hidden meanwhile and shows its grid.
    core::glOS = "NT 6.1";
    // Expectations inside a script that never runs would pass unnoticed; this flag proves that the
    // dialog really appeared.
    bool gesehen = false;
    zeigen(address::AktionOutlook, [&](address::ADRDruckenFrm& w) {
        ui.click(w.Cmd(1));
        ASSERT_EQ(w.SS.MaxRows(), 3);
        // All three responses are queued before the button is clicked, because the log-on, the
        // message and the dialog open during that click.
        ui.onShow("BIB_CDOAnmeldenFrm", [&](forms::Form& a) { forms::Unload(a); });
        ui.answerMsgBox(forms::vbOK, "Anmeldung an Outlook konnte nicht erfolgen!");
        ui.onShow<ADRtoOutLookFrm>("ADRtoOutLookFrm", [&](ADRtoOutLookFrm& s) {
            gesehen = true;
            EXPECT_FALSE(w.Visible());
            EXPECT_FALSE(w.Enabled());
            EXPECT_FALSE(s.Command1(0).Enabled());
            ui.click(s.Command1(1));
        });
        ui.click(w.CmdPrint(0));
    });
    EXPECT_TRUE(gesehen);
    // Reached even if the ASSERT in the script fails, as that leaves only the lambda and not the
    // test.
    core::glOS.clear();
}
