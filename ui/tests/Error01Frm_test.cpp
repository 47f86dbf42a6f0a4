// The error dialog: button codes, title and message rows, answers by button
// and close box, the protocol printed to the PDF printer with the open
// channels, and the engine's dialog link.
#include "UiTestSupport.h"

#include "core/DBKanal.h"
#include "core/EngineDialogs.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"
#include "platform/print/Printers.h"
#include "HelpTestSupport.h"
#include "ui/Error01Frm.h"
#include "ui/UiDialogs.h"

#include <cstdio>
#include <fstream>
#include <memory>

using uitest::UiTest;

namespace {

// Exercises the error dialog by three ways: ShowErrorDialog, the engine's link to it, and the form
// shown modally by itself. Most tests fill an error report, register a handler that plays the user
// and compare the answer returned. The setup registers the dialogs with the engine and points the
// program folder at the test folder. The engine link and the channel table are global, so the
// teardown clears both before the base class finishes; otherwise a later test would find this
// one's channels.
class ErrorDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        core::glExePf = dir + "/";
        ui::RegisterUiDialogs();
    }
    void TearDown() override
    {
        core::setEngineDialogs(nullptr);
        for (auto& k : core::DBKanal)
            k = core::DBKanalEintrag();
        UiTest::TearDown();
    }
    static std::string res(int nr) { return lang::Sprache().ResS(nr); }
};

// Runs pdftotext and collects its output in pieces of up to 4095 characters. The path stands in
// single quotes in the shell command, so it must not contain one itself. If the command cannot be
// started the result is empty, and the pointer's deleter closes the pipe on return.
std::string pdfText(const std::string& pdf)
{
    std::string cmd = "pdftotext -layout '" + pdf + "' -";
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p.get()))
        out += buf;
    return out;
}

} // namespace

TEST_F(ErrorDialogTest, ButtonCodeEnablesTheButtonsOneByOne)
{
    // Position k of the code belongs to button k, and only a "1" enables it: "1x1 " enables
    // buttons 0 and 2, while the letter and the blank disable theirs.
    struct Case {
        const char* code;
        bool enabled[4];
    } cases[] = {
        {"1101", {true, true, false, true}},
        {"11", {true, true, false, false}},       // missing positions disable
        {"110111", {true, true, false, true}},    // only four characters count
        {"", {false, false, false, false}},
        {"1x1 ", {true, false, true, false}},
        {"1111", {true, true, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        core::EngineErrorReport r;
        r.Buttons = c.code;
        ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
            // Codes that are too short or too long are brought to four characters, so both "" and
            // "110111" give a length of 4.
            EXPECT_EQ(f.Buttons().size(), 4u);
            for (std::int16_t k = 0; k < 4; ++k) {
                EXPECT_EQ(f.Cmd1(k).Enabled(), c.enabled[k]) << k;
                EXPECT_TRUE(f.Cmd1(k).Visible());
            }
            ui.closeBox(f);
        });
        EXPECT_EQ(ui::ShowErrorDialog(r), core::ErrAntwAbbrechen);
    }
}

TEST_F(ErrorDialogTest, AnswersByButtonAndCloseBox)
{
    // Button 3 is left out because it prints and does not close the dialog. The close box gives 0,
    // the same answer as button 0.
    struct Case {
        std::int16_t button;  // -1: close box
        std::int16_t answer;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        core::EngineErrorReport r;
        r.Buttons = "1111";
        ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
            if (c.button < 0)
                ui.closeBox(f);
            else
                ui.click(f.Cmd1(c.button));
        });
        EXPECT_EQ(core::Engine_ErrorDialog(r), c.answer);  // through the engine's link
    }
}

TEST_F(ErrorDialogTest, TitleAndRowsFromTheErrorObjectOrTheCallersMessage)
{
    // The report carries both an error object and the caller's own number and message. The error
    // object wins: the title ends in 53, not 5, and the message row shows its text.
    core::EngineErrorReport r;
    r.errorGiven = true;
    r.errorNumber = 53;
    r.errorText = "Datei nicht gefunden";
    r.IntErrNr = 5;
    r.IntErrMld = "eigene Meldung";
    r.ErrInProc = "DB_Open | /daten/Plan.PSG | 101";
    r.Buttons = "1101";
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
        EXPECT_EQ(f.Caption(), res(1110) + " 53");
        EXPECT_EQ(f.L1(4).Caption(), "Datei nicht gefunden");
        EXPECT_EQ(f.ErrInProc(), "DB_Open \r\n /daten/Plan.PSG \r\n 101");  // blanks around the bars stay
        EXPECT_EQ(f.L1(0).Caption(), res(1110));
        EXPECT_EQ(f.Cmd1(3).Caption(), res(280));
        ui.click(f.Cmd1(0));
    });
    ui::ShowErrorDialog(r);
    // The next showing starts afresh: only the caller's number and message.
    core::EngineErrorReport own;
    own.IntErrNr = 5;
    own.IntErrMld = "eigene Meldung";
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
        EXPECT_EQ(f.Caption(), res(1110) + " 5");
        EXPECT_EQ(f.L1(4).Caption(), "eigene Meldung");
        ui.closeBox(f);
    });
    ui::ShowErrorDialog(own);
    // With number 0 the title stands alone, without a "0" behind it.
    own.IntErrNr = 0;
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
        EXPECT_EQ(f.Caption(), res(1110));
        ui.closeBox(f);
    });
    ui::ShowErrorDialog(own);
}

TEST_F(ErrorDialogTest, ProtocolOnThePdfPrinterListsTheOpenChannels)
{
    auto pdf = print::findPrinter(print::pdfPrinterName);
    // Asserted before use, because the handler below dereferences the optional.
    ASSERT_TRUE(pdf.has_value());
    std::string out = dir + "/protokoll.pdf";
    std::string out2 = dir + "/protokoll2.pdf";
    std::string data = dir + "/Plan.PSG";
    // The file has to exist with a known size: the last figure of the protocol row, 5120, is not
    // in the channel entry and can only come from the file. The temporary stream is closed at the
    // end of this statement, so the size is final before the dialog reads it.
    std::ofstream(data, std::ios::binary) << std::string(5120, 'x');
    core::DBKanal[3].Zugriffsart = 101;
    core::DBKanal[3].DateiName = core::DBKanalName(data);
    core::DBKanal[3].SatzLaenge = 512;
    core::DBKanal[3].ErsterSatz = 2;
    core::DBKanal[7].Zugriffsart = 0;  // a free entry is skipped

    core::EngineErrorReport r;
    r.errorGiven = true;
    r.errorNumber = 70;
    r.errorText = "Zugriff verweigert";
    r.ErrInProc = "DB_Open|Plan.PSG";
    r.Buttons = "1101";
    // Printer and output file are set inside the handler, before the click that prints. The second
    // press gets its own file, so that both protocols remain for the comparison below.
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
        forms::Printer().setPrinter(*pdf);
        forms::Printer().setOutputFile(out);
        ui.click(f.Cmd1(3));
        EXPECT_TRUE(f.Visible());  // Drucken leaves the dialog open
        forms::Printer().setOutputFile(out2);
        ui.click(f.Cmd1(3));
        // Printing is no answer: the value is still 0, and it is the click on button 1 that ends
        // the dialog.
        EXPECT_EQ(f.ErrAntw(), 0);
        ui.click(f.Cmd1(1));
    });
    EXPECT_EQ(ui::ShowErrorDialog(r), 1);

    std::string text = pdfText(out);
    EXPECT_NE(text.find("Fehlerprotokoll"), std::string::npos) << text;
    EXPECT_NE(text.find(res(17200)), std::string::npos) << text;
    EXPECT_NE(text.find("Zugriff verweigert"), std::string::npos) << text;
    // pdftotext gives runs of blanks as one.
    std::string flat;
    // Drops a blank that follows another blank and keeps line breaks, so "a   b" becomes "a b" and
    // the row can be searched without knowing the column spacing.
    for (char c : text)
        if (!(c == ' ' && !flat.empty() && flat.back() == ' '))
            flat += c;
    // The row reads file, channel number, access kind, record length, first record and file size,
    // joined by bars.
    EXPECT_NE(flat.find(data + " | 3 | 101 | 512 | 2 | 5120"), std::string::npos) << text;
    EXPECT_EQ(flat.find("| 7 |"), std::string::npos);
    EXPECT_EQ(pdfText(out2), text);  // the second press prints the same protocol
}

TEST_F(ErrorDialogTest, F1OpensTheDialogsHelpTopicAndTheDialogStays)
{
    uitest::HelpIndex help(dir, {{"Error01Frm", "html\\fehler.htm"}});
    // The form is shown without ShowErrorDialog, so the test sets number and buttons itself. It
    // also unloads the form itself, after reading the answer.
    ui::Error01Frm f;
    f.setIntErrNr(5);
    f.setButtons("1111");
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& d) {
        ui.press(d, forms::vbKeyF1);
        EXPECT_TRUE(d.Visible());
        ui.click(d.Cmd1(1));
    });
    f.Show(forms::vbModal);
    EXPECT_EQ(f.ErrAntw(), 1);
    forms::Unload(f);
    // Exactly one page was opened. The index names it with a backslash, while the page is asked
    // for with a forward slash.
    EXPECT_EQ(help.pages, std::vector<std::string>{help.page("html/fehler.htm")});
}

TEST_F(ErrorDialogTest, F1WithoutAHelpIndexSaysTheHelpIsMissingAndTheDialogStays)
{
    // No index in the help folder: the user reads that the help is not
    // installed; no file error reaches the error trap.
    lang::YQ4AllgemCls allgem;
    allgem.setHelpPfad(dir + "/nohelp/");
    allgem.setHelpName("Hilfe");
    // From here on the interface holds a pointer to a local object. It is set back to null before
    // the test returns, as is the error handler, which refers to the local list.
    ui::setAllgem(&allgem);
    std::vector<int> trapped;
    forms::setErrorHandler([&](const std::exception& e, const std::string&) {
        auto* r = dynamic_cast<const base::RuntimeError*>(&e);
        // Notes the error's number, or -1 for an exception of another type, so that any error
        // reaching the trap makes the list non-empty.
        trapped.push_back(r ? r->number() : -1);
    });
    ui::Error01Frm f;
    f.setButtons("1");
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& d) {
        // The answer is queued before F1 is pressed, because the message box opens during the key
        // press.
        ui.answerMsgBox(forms::vbOK, ui::kKeineHilfe);
        ui.press(d, forms::vbKeyF1);
        EXPECT_TRUE(d.Visible());
        ui.click(d.Cmd1(0));
    });
    f.Show(forms::vbModal);
    forms::setErrorHandler(nullptr);
    ui::setAllgem(nullptr);
    EXPECT_EQ(f.ErrAntw(), 0);
    forms::Unload(f);
    EXPECT_TRUE(trapped.empty());
    ASSERT_FALSE(ui.messageBoxes().empty());
    EXPECT_EQ(ui.messageBoxes().back().text, ui::kKeineHilfe);
}

// A plan a colleague has open on another workstation: the engine's words
// for it (file and colleague) come as a German message with the whole
// sentence, without the error dialog's procedure rows and number; retry
// and cancel answer as the dialog's buttons do.
TEST_F(ErrorDialogTest, AFileAColleagueHoldsIsToldInWordsWithoutProcedureDetails)
{
    const std::string satz = "Die Datei Wohnanlage Süd mit einem langen Namen.PSG wird gerade von polier auf dem "
                             "Rechner baustelle-pc bearbeitet und kann nicht geöffnet werden.";
    core::EngineErrorReport r;
    r.errorGiven = true;
    r.errorNumber = 70;
    r.errorText = satz;
    r.ErrInProc = "DB_Open | /daten/Projekte/Wohnanlage Süd mit einem langen Namen.PSG | 103";
    // The button code decides which message box appears. With "1101" button 1 is enabled, so the
    // text gains the sentence about retrying, and retry or cancel is answered. With "1001" it is
    // disabled: the text is the bare sentence, and OK counts as cancelling.
    const struct {
        const char* buttons;
        int antwort;
        std::string text;
        std::int16_t ergebnis;
    } fälle[] = {
        {"1101", forms::vbRetry, satz + "\r\n\r\nWiederholen Sie, sobald die Datei dort geschlossen ist.",
         core::ErrAntwWiederholen},
        {"1101", forms::vbCancel, satz + "\r\n\r\nWiederholen Sie, sobald die Datei dort geschlossen ist.",
         core::ErrAntwAbbrechen},
        {"1001", forms::vbOK, satz, core::ErrAntwAbbrechen},
    };
    for (const auto& f : fälle) {
        SCOPED_TRACE(f.buttons);
        r.Buttons = f.buttons;
        // The list of message boxes grows over the passes, so the count before the call is needed
        // to see that exactly one was added.
        const auto vorher = ui.messageBoxes().size();
        ui.answerMsgBox(f.antwort, f.text);
        EXPECT_EQ(ui::ShowErrorDialog(r), f.ergebnis);
        ASSERT_EQ(ui.messageBoxes().size(), vorher + 1);
        EXPECT_EQ(ui.messageBoxes().back().text, f.text);
        EXPECT_EQ(ui.messageBoxes().back().caption, "Datei in Bearbeitung");
    }
    // Any other error keeps the dialog.
    r.errorText = "Permission denied";
    r.Buttons = "1101";
    // The flag proves that the form itself came up; the cancel answer alone could also have come
    // from the message box. Error number 70 is unchanged here, so the wording of the text makes
    // the difference.
    bool dialog = false;
    ui.onShow<ui::Error01Frm>("Error01Frm", [&](ui::Error01Frm& f) {
        dialog = true;
        ui.click(f.Cmd1(0));
    });
    EXPECT_EQ(ui::ShowErrorDialog(r), core::ErrAntwAbbrechen);
    EXPECT_TRUE(dialog);
}
