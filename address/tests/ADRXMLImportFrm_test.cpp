// The options dialog of the XML import: what it hands over on each way out,
// the refusal without an address option, a cancelled second file choice.
#include "AdressTestSupport.h"
#include "address/ADRXMLImportFrm.h"


using adrtest::AdressTest;

namespace {

// Plays the options dialog from opening to closing and checks what it leaves in the caller's
// XMLImportWahl. zeigen() ties a result struct to the dialog, runs the given user steps while the
// modal Show blocks, and returns the struct once the dialog has unloaded. In these tests an
// accepted OK passes on the chosen file and the flags, while Cancel passes on an empty file name.
class ImportDialogTest : public AdressTest {
protected:
    address::XMLImportWahl zeigen(const std::function<void(address::ADRXMLImportFrm&)>& play)
    {
        address::XMLImportWahl wahl;
        wahl.pXMLImportQuellDatei = "vorher";  // the dialog must overwrite it on every way out
        forms::FormRef<address::ADRXMLImportFrm> dlg;
        // The dialog gets the address of the local struct, so wahl has to outlive Show.
        dlg->setZiel(&wahl);
        ui.onShow<address::ADRXMLImportFrm>("ADRXMLImportFrm", [&](address::ADRXMLImportFrm& f) { play(f); });
        dlg->Show(forms::vbModal);
        EXPECT_FALSE(dlg->isLoaded());
        return wahl;
    }
};

TEST_F(ImportDialogTest, CancelWithoutAFileHandsOverNoFile)
{
    const auto w = zeigen([&](address::ADRXMLImportFrm& f) {
        EXPECT_EQ(f.Caption(), "Adressimport aus XML-Datei");
        // Command1(0) is OK and stays disabled while no file is chosen; Command1(1) is Cancel.
        EXPECT_FALSE(f.Command1(0).Enabled());
        for (std::int16_t i = 0; i < 3; ++i)
            EXPECT_EQ(f.Check1(i).Value(), forms::vbChecked);
        ui.click(f.Command1(1));
    });
    EXPECT_EQ(w.pXMLImportQuellDatei, "");
}

TEST_F(ImportDialogTest, TheOptionsAreHandedOverAsTheBoxesStand)
{
    struct Case {
        std::vector<std::int16_t> abhaken;  // boxes to untick
        std::array<std::int16_t, 3> flags;
    } cases[] = {{{}, {-1, -1, -1}}, {{1, 2}, {-1, 0, 0}}, {{0}, {0, -1, -1}}};
    for (const Case& c : cases) {
        // The trace number packs the flags: {-1, 0, 0} gives -100 and {0, -1, -1} gives -11.
        SCOPED_TRACE(c.flags[0] * 100 + c.flags[1] * 10 + c.flags[2]);
        const auto w = zeigen([&](address::ADRXMLImportFrm& f) {
            ui.answerFile(forms::DialogKind::Open, dir + "a.xml");
            ui.click(f.Command2);
            // The boxes start ticked, so one click unticks them.
            for (std::int16_t i : c.abhaken)
                ui.click(f.Check1(i));
            ui.click(f.Command1(0));
        });
        EXPECT_EQ(w.pXMLImportQuellDatei, dir + "a.xml");
        EXPECT_EQ(w.pXMLImportFlag1, c.flags[0]);
        EXPECT_EQ(w.pXMLImportFlag2, c.flags[1]);
        EXPECT_EQ(w.pXMLImportFlag3, c.flags[2]);
    }
}

TEST_F(ImportDialogTest, WithoutAnAddressOptionOkIsRefusedAndTheDialogStays)
{
    const auto w = zeigen([&](address::ADRXMLImportFrm& f) {
        ui.answerFile(forms::DialogKind::Open, dir + "a.xml");
        ui.click(f.Command2);
        // Box 2 stays ticked but does not count as an address option, so OK must still refuse.
        ui.click(f.Check1(0));
        ui.click(f.Check1(1));
        ui.answerMsgBox(forms::vbOK, "Wählen Sie bitte mindestens eine der beiden Optionen aus!");
        ui.click(f.Command1(0));
        EXPECT_TRUE(f.isLoaded());
        EXPECT_EQ(ui.messageBoxes().back().caption, "Adressimport aus XML-Datei");
        // Cancel drops even a file that was already chosen.
        ui.click(f.Command1(1));
    });
    EXPECT_EQ(w.pXMLImportQuellDatei, "");
}

TEST_F(ImportDialogTest, ACancelledSecondChoiceKeepsTheFirstFile)
{
    const auto w = zeigen([&](address::ADRXMLImportFrm& f) {
        ui.answerFile(forms::DialogKind::Open, dir + "erste.xml");
        ui.click(f.Command2);
        ui.cancelDialog(forms::DialogKind::Open);
        ui.click(f.Command2);
        // Cancelling the second file dialog changes neither the path shown nor the enabled OK
        // button.
        EXPECT_EQ(f.Label1.Caption(), dir + "erste.xml");
        EXPECT_TRUE(f.Command1(0).Enabled());
        const auto dialoge = ui.shown();
        EXPECT_EQ(dialoge.back().caption, "Adressen aus XML importieren");
        ui.click(f.Command1(0));
    });
    EXPECT_EQ(w.pXMLImportQuellDatei, dir + "erste.xml");
}

} // namespace
