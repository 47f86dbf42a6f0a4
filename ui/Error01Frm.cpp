// The error dialog and its printed protocol.
#include "ui/Error01Frm.h"

#include "core/DBKanal.h"
#include "core/EventLog.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/forms/PrinterObject.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

#include <exception>

namespace ui {

namespace {

// Reports an engine error to the user and returns the chosen answer. ShowErrorDialog first sorts
// out files held by someone else, which get a plain message box; everything else goes to the
// single Error01Frm. Its setters must run before Show, because Form_Load turns the stored values
// into captions and enabled buttons. The three answer buttons store their index and hide the form,
// whereas printing writes the captions on screen to the printer and leaves the dialog open.
forms::FormRef<Error01Frm> gError01Frm;

std::string res(std::int32_t nr) { return lang::Sprache().ResS(nr); }

} // namespace

Error01Frm::Error01Frm() : Form("Error01Frm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(5955, 3480);
    // Labels 0 to 3 are the headings on the left and 4 to 7 their values on the right, so heading
    // k belongs to value k + 4. Form_Load and PrintProtocol both rely on this pairing.
    const forms::Geometry labels[8] = {{900, 120, 1155, 285},   {900, 1020, 1155, 285}, {900, 1335, 1155, 285},
                                       {900, 1650, 1155, 285},  {2100, 120, 3675, 825}, {2100, 1020, 3675, 285},
                                       {2100, 1335, 3675, 285}, {2100, 1620, 3675, 1350}};
    const char* design[4] = {"Fehler", "Form", "Control", "Procedurinfo"};
    for (std::int16_t i = 0; i < 8; ++i) {
        auto& l = L1.add(i, labels[i]);
        forms::Font f;
        f.Name = "MS Sans Serif";
        f.Size = 8.25;
        l.setFont(f);
        if (i < 4)
            l.setCaption(design[i]);
    }
    const forms::Geometry buttons[4] = {
        {180, 3075, 1215, 330}, {1500, 3075, 1215, 330}, {2820, 3075, 1215, 330}, {4800, 3075, 975, 330}};
    const char* captions[4] = {"&Abbrechen", "&Wiederholen", "&Ignorieren", "&Drucken"};
    for (std::int16_t i = 0; i < 4; ++i) {
        auto& b = Cmd1.add(i, buttons[i]);
        b.setCaption(captions[i]);
        b.setTabIndex(i);
    }
    Cmd1.on(&forms::CommandButton::Click, [this](std::int16_t index) { click(index); });
}

void Error01Frm::setErrObj(std::int32_t number, const std::string& description)
{
    // Makes Form_Load show this number and text instead of the internal error fields. No setter
    // takes the flag back.
    errorGiven_ = true;
    errNumber_ = number;
    errText_ = description;
}

void Error01Frm::setErrInProc(const std::string& context) { errInProc_ = base::Replace(context, "|", "\r\n"); }

void Error01Frm::setButtons(const std::string& code) { buttons_ = core::G_PadRight(base::Variant(code), 4); }

void Error01Frm::Form_Load()
{
    L_FormAnpassen(*this);
    for (auto* l : L1.elements())
        l->setBorderStyle(0);
    L1(0).setCaption(res(1110));
    L1(1).setCaption(res(19045));
    L1(2).setCaption(res(19050));
    L1(3).setCaption(res(19055));
    Cmd1(0).setCaption(res(815));
    Cmd1(1).setCaption(res(2370));
    Cmd1(2).setCaption(res(4895));
    Cmd1(3).setCaption(res(280));
    forms::Beep();
    if (errorGiven_) {
        setCaption(res(1110) + " " + std::to_string(errNumber_));
        L1(4).setCaption(errText_);
    } else {
        // An internal number below 1 counts as none, and the title then shows the heading alone.
        setCaption(intErrNr_ < 1 ? res(1110) : res(1110) + " " + std::to_string(intErrNr_));
        L1(4).setCaption(intErrMld_);
    }
    try {
        // The window and control that were active when the error happened.
        forms::Form* active = forms::Screen().ActiveForm();
        // The dialog may itself be the active form by now; its own name would say nothing about
        // where the error arose.
        if (active && active != this) {
            L1(5).setCaption(active->Name());
            if (forms::Control* c = active->ActiveControl())
                L1(6).setCaption(c->Name());
        }
    } catch (const std::exception&) {
        // Without an active window or control the rows stay empty.
    }
    L1(7).setCaption(errInProc_);
    // Position k of the code belongs to button k: "1101" enables everything but Ignorieren. A
    // short code such as "11" was padded with blanks, so the remaining buttons are disabled.
    for (std::int16_t k = 0; k < 4; ++k)
        Cmd1(k).setEnabled(buttons_.size() > static_cast<size_t>(k) && buttons_[static_cast<size_t>(k)] == '1');
    core::LogEvent(core::kEventFehlerdialogGeladen, "Form_Load", "", false);
}

void Error01Frm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ContextHelpOf(*this);
}

void Error01Frm::click(std::int16_t index)
{
    core::LogEvent(core::kEventFehlerdialogTaste, "Cmd1_Click " + std::to_string(index), "", false);
    // Indexes 0 to 2 are the answer codes themselves. Hide ends the modal Show but keeps the form,
    // so ShowErrorDialog can still read errAntw_.
    if (index <= 2) {
        errAntw_ = index;
        Hide();
        return;
    }
    PrintProtocol();
}

void Error01Frm::PrintProtocol()
{
    print::Printer& p = forms::Printer();
    // The left position is set anew for every line, because Print goes back to the margin after
    // each one.
    auto line = [&](const std::string& text) {
        p.setCurrentX(1000);
        p.Print(text);
    };
    p.setCurrentY(500);
    p.setFontBold(true);
    p.setFontSize(12);
    p.setFontUnderline(true);
    line("Fehlerprotokoll");
    p.setFontBold(false);
    p.setFontSize(10);
    p.setFontUnderline(false);
    line(res(17200) + " \t" + Caption());
    // Blanks that bring the design captions to 13 characters each: Fehler 6 + 7, Form 4 + 9,
    // Control 7 + 6, Procedurinfo 12 + 1. Captions loaded from the language texts can have other
    // lengths.
    const int blanks[4] = {7, 9, 6, 1};
    for (std::int16_t k = 0; k < 4; ++k)
        line(L1(k).Caption() + std::string(static_cast<size_t>(blanks[k]), ' ') + "\t\t" + L1(k + 4).Caption());
    p.Print("");
    // One line per channel in use: file, channel number, mode, length, first and the file size.
    // Mode 0 marks a channel that is not open.
    for (std::int16_t n = 1; n <= core::DBKanalAnzahl; ++n) {
        std::string name;
        std::int16_t length = 0, mode = 0, first = 0;
        core::DB_KanalInfo(n, &name, &length, &mode, &first);
        if (mode == 0)
            continue;
        // The name can carry trailing blanks, which have to go before it is used as a path for the
        // size.
        std::string file = base::RTrim(name);
        line(file + "  |  " + std::to_string(n) + "  |  " + std::to_string(mode) + "  |  " + std::to_string(length) +
             "  |  " + std::to_string(first) + "  |  " + std::to_string(addon::FileSize(file)));
    }
    // Closes the print job; until then the lines are only collected on the page.
    p.EndDoc();
}

namespace {

// A file that another holder keeps writers out of (error 70, said in words
// by the engine: the file and, where its note names one, the colleague and
// his computer). That is no fault of the program: it is told as a message
// in German, with the full sentence and without the procedure rows, and may
// be tried again once the colleague has closed it.
bool vonAnderemGehalten(const core::EngineErrorReport& report)
{
    const std::string ende = "kann nicht geöffnet werden.";
    // Number 70 alone is not enough: the text must also begin and end with the engine's wording,
    // otherwise the full dialog appears. The length test precedes the subtraction, which is
    // unsigned and would wrap around for a shorter text.
    return report.errorGiven && report.errorNumber == 70 && report.errorText.rfind("Die Datei ", 0) == 0 &&
           report.errorText.size() > ende.size() &&
           report.errorText.compare(report.errorText.size() - ende.size(), ende.size(), ende) == 0;
}

} // namespace

std::int16_t ShowErrorDialog(const core::EngineErrorReport& report)
{
    if (vonAnderemGehalten(report)) {
        // The report's code is not padded here, hence the size test. "1101" offers Retry and
        // Cancel, "1001" only OK.
        const bool wiederholbar = report.Buttons.size() > 1 && report.Buttons[1] == '1';
        const std::string text = report.errorText + (wiederholbar ? "\r\n\r\nWiederholen Sie, sobald die Datei dort "
                                                                    "geschlossen ist."
                                                                  : std::string());
        const int antwort = forms::MsgBox(text, (wiederholbar ? forms::vbRetryCancel : forms::vbOKOnly) +
                                                    forms::vbExclamation,
                                          "Datei in Bearbeitung");
        // With OK alone the answer is always Abbrechen; with two buttons anything but Retry counts
        // as Abbrechen too.
        return wiederholbar && antwort == forms::vbRetry ? core::ErrAntwWiederholen : core::ErrAntwAbbrechen;
    }
    Error01Frm& f = *gError01Frm;
    // Only one of the two sources is filled, matching the choice Form_Load makes through
    // errorGiven_.
    if (report.errorGiven)
        f.setErrObj(report.errorNumber, report.errorText);
    else {
        f.setIntErrNr(report.IntErrNr);
        f.setIntErrMld(report.IntErrMld);
    }
    f.setErrInProc(report.ErrInProc);
    f.setButtons(report.Buttons);
    f.Show(forms::vbModal);
    // Closed with the close box: the dialog is gone, the answer is 0.
    if (!gError01Frm.exists())
        return core::ErrAntwAbbrechen;
    // The answer is read before Unload ends the form. Unloading lets the next report run Form_Load
    // again with its own values.
    std::int16_t answer = gError01Frm->ErrAntw();
    forms::Unload(*gError01Frm);
    return answer;
}

} // namespace ui
