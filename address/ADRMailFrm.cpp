// The serial e-mail dialog: pages, options, attachments, mail text, the
// capture of the merged letters and the two send commands. The run itself
// is in ADRMailFrmLauf.cpp.
#include "address/ADRMailFrm.h"

#include "address/ADRMailEinstellungen.h"
#include "address/ADRMailOptFrm.h"
#include "address/ADRMailFrm_p.h"
#include "address/BIB_CDO.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/TextEditors.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

// Builds the dialog, fills it from the stored settings and passes the recipients to the send run.
// Form_Load sets up pages, language and settings in a fixed order, and m_Loaded keeps the option
// handlers quiet until it is done. While a text server is attached, its letter events arrive in
// onTextoraEvent, where each merged letter is saved to a temporary file and listed in
// m_LetterFiles. m_Running blocks closing during a run, and m_Cancel carries the wish to stop into
// the letter events. Unloading saves the settings and gives the text server its former handler
// back.
forms::FormRef<ADRMailFrm> gADRMailFrm;

namespace adrmail {

std::string res(std::int32_t number)
{
    return lang::Sprache().ResS(number);
}

// The values are wrapped as Variants in the order given, because S_ErsetzeMehrfach takes a list of
// those to put into the resource text.
std::string text(std::int32_t number, const std::vector<std::string>& values)
{
    std::vector<base::Variant> v;
    for (const std::string& s : values)
        v.emplace_back(s);
    return lang::YQ4AllgemCls::S_ErsetzeMehrfach(res(number), v);
}

}  // namespace adrmail

using adrmail::res;
using adrmail::text;

namespace {

// The error number that a common dialog raises on cancelling when CancelError is set. The file
// commands below compare with it to end without a message.
constexpr std::int32_t kErrCancel = 32755;

// The tab keys in the order of the strip.
const char* const kPageKeys[] = {"GENERAL", "ATTACHMENT", "TEXT", "STATE", "SETTINGS"};

}  // namespace

// The index given to each control is its identity: the click dispatch, Sprachzuweisung and
// Form_Load address controls by these numbers, so renumbering one means changing all of them. The
// German captions set here are mostly replaced by resource texts during Form_Load.
ADRMailFrm::ADRMailFrm() : Form("ADRMailFrm")
{
    setCaption("Serien-E-Mail");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(6310, 4880);
    m_DefaultAttachmentName = res(23815);

    L.add(0, {120, 150, 1000, 255}).setCaption("Betreff");
    // The subject keeps every character of the code page ("–", "€", „“).
    Im.add(0, {1200, 120, 5040, 315}).setTag(ui::kFreitextAnsi);

    // The panel index equals the position of the page's key in kPageKeys; ShowPage depends on this
    // match.
    for (std::int16_t i = 0; i <= 4; ++i)
        Panels.add(i, {120, 900, 6060, 3360}).setBevelOuter(0);
    Panels(0).setCaption("Allgemeines");
    Panels(1).setCaption("Anlagen");
    Panels(2).setCaption("E-Mail-Text");
    Panels(3).setCaption("Status");
    Panels(4).setCaption("Einstellungen");

    // Page GENERAL: mail type, mail format, format of the attached letter.
    Frm.add(0, {60, 60, 5940, 1260}).setCaption("Mail-Art");
    Frm(0).setContainer(&Panels(0));
    Frm.add(1, {60, 1440, 2880, 1380}).setCaption("Mail-Format");
    Frm(1).setContainer(&Panels(0));
    Frm.add(2, {3060, 1440, 2940, 1380}).setCaption("Format der Dokumentanlage");
    Frm(2).setContainer(&Panels(0));
    auto inFrame = [this](forms::Control& c, std::int16_t frame) { c.setContainer(&Frm(frame).innerFrame()); };
    inFrame(optMailType.add(0, {120, 240, 5640, 255}), 0);
    optMailType(0).setCaption("Seriendokument als E-Mail-Text verwenden");
    inFrame(optMailType.add(1, {120, 540, 5640, 255}), 0);
    optMailType(1).setCaption("Seriendokument als Anlage senden");
    inFrame(L.add(4, {360, 900, 1300, 255}), 0);
    L(4).setCaption("Bezeichnung");
    inFrame(Im.add(1, {1700, 860, 4000, 315}), 0);
    // Both option groups share this list. The mail format loop stops after HTML, so PDF is offered
    // only for the attached letter, whose loop runs over all four entries.
    const char* formats[] = {"Nur Text", "RTF", "HTML", "PDF"};
    for (std::int16_t i = 0; i < 3; ++i) {
        inFrame(optMailFormat.add(i, {120, 260.0 + 320 * i, 2600, 255}), 1);
        optMailFormat(i).setCaption(formats[i]);
    }
    for (std::int16_t i = 0; i < 4; ++i) {
        inFrame(optSBDocFormat.add(i, {120, 240.0 + 270 * i, 2600, 255}), 2);
        optSBDocFormat(i).setCaption(formats[i]);
    }

    // Page ATTACHMENT.
    L.add(1, {60, 60, 5940, 480}).setCaption(
        "Geben Sie hier zusätzliche Dateien an, die mit dem Mail als Anlage versendet werden sollen.");
    L(1).setContainer(&Panels(1));
    L.add(2, {60, 600, 2000, 255}).setCaption("Dateiliste");
    L(2).setContainer(&Panels(1));
    ListViewAttachments.Move(60, 870, 4500, 2400);
    ListViewAttachments.setContainer(&Panels(1));
    cmd.add(4, {4680, 870, 1320, 375}).setCaption("Hinzufügen");
    cmd(4).setContainer(&Panels(1));
    cmd.add(3, {4680, 1320, 1320, 375}).setCaption("Entfernen");
    cmd(3).setContainer(&Panels(1));

    // Page TEXT.
    cmd.add(5, {60, 60, 1900, 375}).setCaption("Text bearbeiten");
    cmd.add(7, {2040, 60, 1900, 375}).setCaption("Text laden ...");
    cmd.add(6, {4020, 60, 1980, 375}).setCaption("Text speichern ...");
    for (std::int16_t i : {5, 7, 6})
        cmd(i).setContainer(&Panels(2));
    Frm.add(4, {60, 540, 5940, 2100}).setCaption("Textvorschau");
    Frm(4).setContainer(&Panels(2));
    TxMailText.Move(120, 240, 5700, 1740);
    inFrame(TxMailText, 4);
    L.add(3, {60, 2700, 5940, 600})
        .setCaption("Hier wird der Text der E-Mail angezeigt. Klicken Sie auf 'Text bearbeiten' um den Text zu "
                    "ändern, 'Text laden' um einen Vorlagetext zu laden oder 'Text speichern' um den aktuellen Text "
                    "zu speichern.");
    L(3).setContainer(&Panels(2));

    // Page STATE.
    Frm.add(3, {60, 60, 5940, 3180}).setCaption("Aktuelle Aktion - ");
    Frm(3).setContainer(&Panels(3));
    inFrame(L.add(8, {120, 330, 1500, 255}), 3);
    L(8).setCaption("Fortschritt");
    ProgressBar1.Move(1700, 300, 4000, 285);
    inFrame(ProgressBar1, 3);
    // Each row ties a caption label to the label that shows its number. The rows start at y = 800
    // and move down by 360, giving 800, 1160, 1520 and 1880.
    const struct {
        std::int16_t label;
        widgora::YQLabel* value;
        const char* caption;
    } counters[] = {{5, &lblNumDests, "Anzahl Empfänger:"},
                    {6, &lblNumSentMails, "Anzahl erfolgreich gesendete Mails:"},
                    {7, &lblNumSendFailures, "Anzahl fehlerhaft gesendete Mails:"},
                    {9, &lblNumSkippedDests, "Anzahl übersprungene Empfänger:"}};
    double y = 800;
    for (const auto& c : counters) {
        inFrame(L.add(c.label, {120, y, 4200, 255}), 3);
        L(c.label).setCaption(c.caption);
        c.value->Move(4400, y, 1300, 255);
        inFrame(*c.value, 3);
        y += 360;
    }
    inFrame(cmd.add(8, {120, 2500, 2600, 375}), 3);
    cmd(8).setCaption("Sendebericht anzeigen");

    // Page SETTINGS.
    auto onSettings = [this](forms::Control& c) { c.setContainer(&Panels(4)); };
    onSettings(L.add(10, {60, 60, 5940, 450}));
    L(10).setCaption("Bitte wählen Sie aus, wie die Serien-Mails versendet werden sollen.");
    onSettings(optSendEngine.add(0, {60, 560, 5940, 255}));
    optSendEngine(0).setCaption("Integrierte Mailfunktion verwenden (empfohlen)");
    onSettings(L.add(11, {360, 860, 5640, 480}));
    L(11).setCaption("Für die integrierte Mailfunktion wird die Adresse Ihres SMTP-Servers benötigt. Bei Fragen "
                     "wenden Sie sich an Ihren Administrator.");
    onSettings(L.add(12, {360, 1410, 2000, 255}));
    L(12).setCaption("SMTP-Server-Adresse");
    onSettings(Im.add(2, {2400, 1380, 3600, 315}));
    onSettings(cmd.add(10, {2400, 1780, 2700, 375}));
    cmd(10).setCaption("Erweiterte Einstellungen");
    onSettings(optSendEngine.add(1, {60, 2300, 5940, 255}));
    optSendEngine(1).setCaption("Standard E-Mail Programm verwenden");
    onSettings(optSendEngine.add(2, {60, 2660, 5940, 255}));
    optSendEngine(2).setCaption("CDO-Libraries verwenden (Nur mit Microsoft Outlook verfügbar)");

    // Bottom row.
    cmd.add(2, {120, 4380, 1900, 375}).setCaption("Testmail senden");
    cmd.add(1, {2160, 4380, 1900, 375}).setCaption("&Alle senden");
    cmd.add(0, {4200, 4380, 1980, 375}).setCaption("&Schließen");
    // The cancel button takes the same place as button 1. Form_Load hides it at first and aligns
    // the two again after the form has been fitted.
    cmd.add(9, {2160, 4380, 1900, 375}).setCaption("&Abbrechen");

    // The handlers capture the field itself and not the loop counter, which no longer exists when
    // they run. The fields belong to the form and so live as long as their handlers.
    for (std::int16_t i = 0; i <= 2; ++i) {
        entrel::Entrel& field = Im(i);
        field.GotFocus = [&field] { ui::E_GotFocus(field); };
        field.LostFocus = [&field] { ui::E_LostFocus(field); };
        field.KeyDown = [&field](std::int16_t& KeyCode, std::int16_t Shift) { ui::E_KeyDown("M", field, KeyCode, Shift); };
        field.KeyPress = [&field](std::int16_t& KeyAscii) { ui::E_KeyPress(field, KeyAscii); };
    }
    optMailType.on(&forms::OptionButton::Click, [this](std::int16_t i) { optMailType_Click(i); });
    optSendEngine.on(&forms::OptionButton::Click, [this](std::int16_t i) { optSendEngine_Click(i); });
    // BeforeClick comes while SelectedItem is still the page being left, and Click comes when it
    // is the new one. Together they hide the old page and show the new one. The bool argument is
    // left alone, so a page change is not refused here.
    TabStrip1.BeforeClick = [this](bool&) {
        if (comctl::Tab* t = TabStrip1.SelectedItem())
            ShowPage(t->Key(), false);
    };
    TabStrip1.Click = [this] {
        if (comctl::Tab* t = TabStrip1.SelectedItem())
            ShowPage(t->Key(), true);
    };
    // Button 9 only sets a flag. The run goes on until it next looks at m_Cancel, for example
    // after the current letter in m_Textora_AfterLetterPrinted.
    cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        switch (i) {
        case 0: CloseDialog(); return;
        case 1: CmdSendAllProc(); return;
        case 2: CmdSendTestMailProc(); return;
        case 3: CmdRemoveAttachmentProc(); return;
        case 4: CmdAddAttachmentProc(); return;
        case 5: CmdEditTextProc(); return;
        case 6: CmdSaveTextProc(); return;
        case 7: CmdLoadTextProc(); return;
        case 8: ShowLog(); return;
        case 9: m_Cancel = true; return;
        case 10: EditAdvancedSettings(); return;
        default: return;
        }
    });
}

ADRMailFrm::~ADRMailFrm()
{
    // The event handler holds a pointer to this form and the text server may live longer than the
    // form, so the handler has to be taken off before the form is gone.
    releaseTextora();
}

// ---------------------------------------------------------------- recipients

void ADRMailFrm::AddDestination(const std::string& strAddress, const std::string& strAlias)
{
    // The entries keep the order of the calls, and an address added twice is held twice.
    m_Destinations.push_back({strAddress, strAlias});
}

void ADRMailFrm::RemoveAllDestinations()
{
    m_Destinations.clear();
}

// --------------------------------------------------------------- text server

void ADRMailFrm::setTextora(TextoraPtr tx)
{
    // Setting the same server again changes nothing. Any other value first detaches the old
    // server, and a null pointer leaves the form without one.
    if (tx == m_Textora)
        return;
    releaseTextora();
    m_Textora = std::move(tx);
    if (!m_Textora)
        return;
    // The former handler has to be fetched before ours is set, otherwise it would be lost and
    // could be neither called for foreign events nor restored.
    m_PreviousHandler = m_Textora->eventHandler();
    m_Textora->setEventHandler([this](std::int32_t id, com::Args& a) { onTextoraEvent(id, a); });
}

// Gives the server its former handler back and lets go of it. Both members are empty afterwards,
// so a second call, such as the destructor's after Form_Unload, does nothing.
void ADRMailFrm::releaseTextora()
{
    if (m_Textora)
        m_Textora->setEventHandler(std::move(m_PreviousHandler));
    // A moved-from std::function has an unspecified content, so it is cleared explicitly.
    m_PreviousHandler = nullptr;
    m_Textora.reset();
}

// Takes the two letter events and passes every other event to the handler that was there before.
// In both letter events argument 0 is the letter number and argument 2 a flag that goes both ways.
void ADRMailFrm::onTextoraEvent(std::int32_t id, com::Args& a)
{
    switch (id) {
    case textserver::EvBeforePrintingLetter: {
        // With no callback set the event belongs to the former handler, if there is one. With a
        // callback the former handler is not asked.
        if (!OnBeforePrintingLetter) {
            if (m_PreviousHandler)
                m_PreviousHandler(id, a);
            return;
        }
        bool skip = base::CBool(a.at(2).value.variant);
        OnBeforePrintingLetter(base::CLng(a.at(0).value.variant), skip);
        // The flag is written back into the arguments, because the callback changed only the local
        // copy. Without this the server would not learn that a letter is to be skipped.
        a.at(2).value = com::Value(base::Variant(skip));
        return;
    }
    case textserver::EvAfterLetterPrinted: {
        bool cancel = base::CBool(a.at(2).value.variant);
        m_Textora_AfterLetterPrinted(base::CLng(a.at(0).value.variant), cancel);
        a.at(2).value = com::Value(base::Variant(cancel));
        return;
    }
    default:
        if (m_PreviousHandler)
            m_PreviousHandler(id, a);
        return;
    }
}

// Saves the letter just merged, moves the progress bar and answers whether to stop. A letter that
// can't be saved is logged and its place in m_LetterFiles is left as it was; the merge itself goes
// on.
void ADRMailFrm::m_Textora_AfterLetterPrinted(std::int32_t CurLetter, bool& Cancel)
{
    // Form_Load leaves m_TempPath empty when the folder can't be used. Then no file is written,
    // but progress and cancelling still work.
    if (!m_TempPath.empty()) {
        // A new file of its own for every letter, readable by its owner only.
        std::string path = m_TempPath + "TmpXXXXXX.tmp";
        // The 4 is the length of the ending ".tmp". mkstemps replaces the six X before it in path
        // itself, so path then names the file that was created.
        const int fd = ::mkstemps(path.data(), 4);
        if (fd >= 0) {
            ::close(fd);
            // Only the name is needed from here on, as the server opens and writes the file by
            // itself.
            WriteLog(text(27535, {std::to_string(CurLetter)}));
            com::Args refs;
            const bool saved = base::CBool(
                m_Textora
                    ->method("SaveDocument",
                             {com::Value(base::Variant(path)),
                              com::Value(base::Variant(GetDocStoreFormat("optSBDocFormat")))},
                             &refs)
                    .variant);
            // The server writes a new file in place of ours: keep it private.
            if (saved && ::chmod(path.c_str(), 0600) == 0) {
                // Letters count from 1 and the vector from 0, so letter 3 goes to index 2. The
                // test keeps a number outside the vector from writing beyond its ends.
                if (CurLetter >= 1 && CurLetter <= static_cast<std::int32_t>(m_LetterFiles.size()))
                    m_LetterFiles[static_cast<std::size_t>(CurLetter - 1)] = path;
                WriteLog(text(27540, {std::to_string(CurLetter)}));
            } else {
                // Reached when saving failed or when the access rights could not be set. The file
                // is removed in both cases, so no letter stays behind readable by others.
                std::remove(path.c_str());
                WriteLog(text(27545, {std::to_string(CurLetter)}));
            }
        }
    }
    StepProgressBar(CurLetter);
    // Pending events are handled before m_Cancel is read. A click on the cancel button during this
    // letter therefore stops the run now and not one letter later.
    forms::DoEvents();
    // Replaces whatever the server passed in; onTextoraEvent hands the value back to it.
    Cancel = m_Cancel;
}

// ------------------------------------------------------------ load and pages

void ADRMailFrm::Form_Load()
{
    // While this is false, the option handlers only enable or disable controls. They neither
    // rebuild the tabs nor move the focus when the defaults are set below.
    m_Loaded = false;
    setClientSize(6310, 4880);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));

    // Read after the form has been fitted, so that pages 1 to 4 lie exactly over page 0 in its
    // final size.
    const double left = Panels(0).Left(), top = Panels(0).Top(), w = Panels(0).Width(), h = Panels(0).Height();
    Panels(0).setCaption("");
    for (std::int16_t i = 1; i <= 4; ++i) {
        Panels(i).setVisible(false);
        Panels(i).setCaption("");
        Panels(i).Move(left, top, w, h);
    }
    cmd(9).setVisible(false);
    cmd(9).Move(cmd(1).Left(), cmd(1).Top(), cmd(1).Width(), cmd(1).Height());
    Im(1).setText(m_DefaultAttachmentName);
    // Has to be set before BuildTabs, which leaves out the TEXT page when this option is on.
    optMailType(0).setValue(true);
    optMailFormat(0).setValue(true);
    optSBDocFormat(0).setValue(true);
    // There is no finished report to show and no mail text to save yet. FinishLog enables the
    // first button, loading or editing a text the second.
    cmd(8).setEnabled(false);
    cmd(6).setEnabled(false);
    BuildTabs();
    InitAttachmentList();

    // The page set-up is changed in a local copy and takes effect only with setPage.
    wordproc::PageSetup page = TxMailText.page();
    page.width = 11906;
    page.height = 16837;
    TxMailText.setPage(page);
    // The font applies to the selection, so everything is selected first and the selection is
    // dropped again afterwards.
    TxMailText.selectAll();
    TxMailText.setFontName(core::glPPFont);
    TxMailText.setSelStart(0);
    forms::DoEvents();

    Sprachzuweisung();

    // The integrated mail function is part of the program; the messaging
    // session only where the set-up registered it.
    optSendEngine(2).setEnabled(address::CDO_IsMessagingAvailable("OLEMessaging"));

    // Has to come after the engine options are enabled or disabled, because loading passes their
    // Enabled states on to find an engine that is offered.
    SaveLoadSettings(false);

    // Name and address of the sender come from the Common key and not from the key of this form,
    // so they are the same for every form Tag.
    m_SenderName = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UsrName",
                                                 base::Variant(std::string())));
    m_SenderEmail = base::Trim(base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "UserEmail",
                                                             base::Variant(std::string()))));
    // The user's own temporary folder: the merged letters are nobody
    // else's business.
    m_TempPath = base::Trim(core::glTmpPf);
    // File names are appended directly to the folder, so it has to end with a slash.
    if (!m_TempPath.empty() && m_TempPath.back() != '/')
        m_TempPath += '/';
    struct stat st {};
    // A path that is missing or not a directory is cleared, which switches off the saving of
    // letters in m_Textora_AfterLetterPrinted.
    if (m_TempPath.empty() || ::stat(m_TempPath.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        m_TempPath.clear();
    m_Loaded = true;
}

void ADRMailFrm::Form_Activate()
{
    // Runs on each activation, so the subject field takes the focus again whenever the form
    // becomes active.
    ui::L_SetFocus(Im(0));
}

void ADRMailFrm::Sprachzuweisung()
{
    // The title shows the number of recipients at this moment. AddDestination and
    // RemoveAllDestinations do not refresh it.
    setCaption(text(27415, {std::to_string(NumDests())}));
    // The suffix adds the colon for the counter labels, whose resource texts are used without one.
    const struct {
        std::int16_t index;
        std::int32_t number;
        const char* suffix;
    } labels[] = {{0, 25515, ""},  {4, 1585, ""},   {1, 27435, ""},  {2, 27440, ""},  {3, 27445, ""},
                  {8, 21440, ""},  {5, 27420, ":"}, {6, 27425, ":"}, {7, 27430, ":"}, {9, 27450, ":"},
                  {10, 27860, ""}, {11, 27865, ""}, {12, 27870, ""}};
    for (const auto& l : labels)
        L(l.index).setCaption(res(l.number) + l.suffix);
    const std::pair<std::int16_t, std::int32_t> frames[] = {{0, 27510}, {1, 27515}, {2, 27520}, {4, 27530}};
    for (const auto& [i, n] : frames)
        Frm(i).setCaption(res(n));
    Frm(3).setCaption(res(27525) + " - ");
    optMailType(0).setCaption(res(27455));
    optMailType(1).setCaption(res(27460));
    optMailFormat(0).setCaption(res(24270));
    optMailFormat(1).setCaption("RTF");
    optMailFormat(2).setCaption("HTML");
    optSBDocFormat(0).setCaption(res(24270));
    optSBDocFormat(1).setCaption("RTF");
    optSBDocFormat(2).setCaption("HTML");
    optSBDocFormat(3).setCaption("PDF");
    optSendEngine(0).setCaption(res(27465));
    optSendEngine(1).setCaption(res(27470));
    optSendEngine(2).setCaption(res(27475));
    const std::pair<std::int16_t, std::int32_t> buttons[] = {{4, 27490}, {3, 27120}, {5, 16605}, {7, 27500},
                                                             {6, 27495}, {8, 27505}, {10, 29335}, {2, 27485},
                                                             {1, 27480}, {9, 815},   {0, 35}};
    for (const auto& [i, n] : buttons)
        cmd(i).setCaption(res(n));
    // The counters stay blank until a run writes numbers into them.
    for (widgora::YQLabel* v : {&lblNumDests, &lblNumSentMails, &lblNumSendFailures, &lblNumSkippedDests})
        v->setCaption("");
}

// Without the TEXT page the tabs move up: STATE is then the fourth tab instead of the fifth, while
// its panel keeps index 3. Pages are therefore looked up by key and never by tab position.
void ADRMailFrm::BuildTabs()
{
    TabStrip1.Tabs().Clear();
    const std::int32_t captions[] = {27630, 27635, 27640, 1592, 27100};
    for (int i = 0; i < 5; ++i) {
        // When the merged document itself is the mail text, there is no separate text to edit.
        if (i == 2 && optMailType(0).Value())
            continue;
        TabStrip1.Tabs().Add(-1, kPageKeys[i], res(captions[i]));
    }
    // The strip starts on its first page again; only that page shows.
    for (const char* key : kPageKeys)
        ShowPage(key, key == std::string("GENERAL"));
}

// Touches only the panel of the given key; hiding the other pages is up to the caller. An unknown
// key changes nothing.
void ADRMailFrm::ShowPage(const std::string& key, bool visible)
{
    for (std::int16_t i = 0; i < 5; ++i)
        if (key == kPageKeys[i])
            Panels(i).setVisible(visible);
}

// Tabs are counted from 1. A key that has no tab at the moment, such as TEXT when BuildTabs left
// it out, keeps the current selection.
void ADRMailFrm::selectTab(const std::string& key)
{
    for (std::int32_t i = 1; i <= TabStrip1.Tabs().Count(); ++i)
        if (TabStrip1.Tabs().Item(i).Key() == key)
            TabStrip1.setSelectedItem(TabStrip1.Tabs().Item(i));
}

// The headers are cleared first, so a repeated call does not double the columns. Several rows can
// be selected for CmdRemoveAttachmentProc, and the selection stays visible when the focus moves on
// to a button.
void ADRMailFrm::InitAttachmentList()
{
    comctl::ListView& l = ListViewAttachments;
    l.setView(comctl::lvwReport);
    l.ColumnHeaders().Clear();
    l.ColumnHeaders().Add(-1, "ID_NAME", res(24930), l.Width() / 2);
    l.ColumnHeaders().Add(-1, "ID_PATH", res(1240), l.Width() / 2);
    l.setLabelEdit(1);
    l.setMultiSelect(true);
    l.setHideSelection(false);
    l.setFullRowSelect(true);
    l.setBorderStyle(1);
}

// ------------------------------------------------------------------ options

void ADRMailFrm::optMailType_Click(std::int16_t Index)
{
    // Document format and attachment name count only when the letter goes out as an attachment,
    // which is type 1.
    const bool attach = Index != 0;
    Frm(2).setEnabled(attach);
    L(4).setEnabled(attach);
    Im(1).setEnabled(attach);
    if (!m_Loaded)
        return;
    // The mail type decides whether the TEXT page exists, so the strip is built anew and starts on
    // GENERAL again.
    BuildTabs();
    if (attach)
        ui::L_SetFocus(Im(1));
}

// The SMTP server address is needed by engine 0 only, so its field and labels are disabled for the
// others. During loading the focus is left alone.
void ADRMailFrm::optSendEngine_Click(std::int16_t Index)
{
    const bool integrated = Index == 0;
    L(11).setEnabled(integrated);
    L(12).setEnabled(integrated);
    Im(2).setEnabled(integrated);
    if (integrated && m_Loaded)
        ui::L_SetFocus(Im(2));
}

// ------------------------------------------------------------- attachments

void ADRMailFrm::CmdAddAttachmentProc()
{
    // ComDlg is shared with the text commands, so each command sets title, filter and flags anew
    // and clears the last file name. Cancelling raises an error and jumps to the handler before
    // the list is touched.
    try {
        ComDlg.DialogTitle = res(27550);
        ComDlg.Filter = res(10175) + " (*.*)|*.*";
        ComDlg.Flags = 0x81A04;
        ComDlg.FileName.clear();
        ComDlg.InitDir.clear();
        ComDlg.CancelError = true;
        ComDlg.ShowOpen();
        const std::string answer = ComDlg.FileName;
        std::vector<std::string> paths;
        if (answer.find('\0') != std::string::npos) {
            // Several files: the folder, then the names, separated by NUL.
            std::vector<std::string> parts;
            // The loop cuts at each NUL, and the piece after the last one is added behind it.
            // "/home/u", "a.pdf" and "b.pdf" joined by NUL become /home/u/a.pdf and /home/u/b.pdf.
            std::size_t from = 0;
            for (std::size_t at; (at = answer.find('\0', from)) != std::string::npos; from = at + 1)
                parts.push_back(answer.substr(from, at - from));
            parts.push_back(answer.substr(from));
            std::string folder = parts[0];
            if (folder.empty() || folder.back() != '/')
                folder += '/';
            // Starts at 1 because part 0 is the folder. Empty parts, as left by a NUL at the end,
            // are passed over.
            for (std::size_t i = 1; i < parts.size(); ++i)
                if (!parts[i].empty())
                    paths.push_back(folder + parts[i]);
        } else if (!answer.empty()) {
            paths.push_back(answer);
        }
        for (const std::string& path : paths) {
            // The lower-case path is the mark for finding duplicates, so two paths that differ
            // only in case count as the same attachment.
            const std::string tag = base::LCase(path);
            bool found = false;
            for (std::int32_t i = 1; i <= ListViewAttachments.ListItems().Count(); ++i)
                found = found || ListViewAttachments.ListItems().Item(i).Tag == tag;
            if (found) {
                // Only this file is left out; the remaining ones of the same choice are still
                // added.
                forms::MsgBox(text(27555, {path}), forms::vbOKOnly + forms::vbExclamation, res(780));
                continue;
            }
            // The folder keeps its slash: /home/u/a.pdf is shown as a.pdf with /home/u/ in the
            // second column. The full path serves as the item's key, which is what the removal
            // uses.
            const std::size_t slash = path.rfind('/');
            const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
            const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            comctl::ListItem& item = ListViewAttachments.ListItems().Add(-1, path, name);
            item.setSubItems(1, folder);
            item.Tag = tag;
        }
    } catch (const base::RuntimeError& e) {
        if (e.number() != kErrCancel)
            core::GlobalErrorMessage(e.number(), e.description(), "ADRMailFrm.CmdAddAttachmentProc");
    }
}

void ADRMailFrm::CmdRemoveAttachmentProc()
{
    try {
        // The selection is gathered before the question, since the question's wording depends on
        // how many rows are chosen.
        std::vector<comctl::ListItem*> chosen;
        for (std::int32_t i = 1; i <= ListViewAttachments.ListItems().Count(); ++i)
            if (ListViewAttachments.ListItems().Item(i).Selected())
                chosen.push_back(&ListViewAttachments.ListItems().Item(i));
        if (chosen.empty())
            return;
        const std::string question =
            chosen.size() == 1 ? text(27560, {}) : text(27565, {std::to_string(chosen.size())});
        if (forms::MsgBox(question, forms::vbYesNo + forms::vbExclamation + forms::vbDefaultButton1, res(780)) !=
            forms::vbYes)
            return;
        // The keys are copied before anything is removed, so the removal loop depends neither on
        // the item pointers nor on positions that shift with each removed row.
        std::vector<std::string> keys;
        for (comctl::ListItem* item : chosen)
            keys.push_back(item->Key());
        for (const std::string& key : keys)
            ListViewAttachments.ListItems().Remove(key);
    } catch (const base::RuntimeError& e) {
        core::GlobalErrorMessage(e.number(), e.description(), "ADRMailFrm.CmdRemoveAttachmentProc");
    }
}

// ---------------------------------------------------------------- mail text

void ADRMailFrm::CmdEditTextProc()
{
    // An empty field is handed over as an empty string and not as an RTF document without text.
    std::string rtf;
    if (!TxMailText.text().empty())
        rtf = TxMailText.save(wordproc::fmtRtf, false);
    // rtf goes in as the present text and comes back as the edited one. A false answer leaves the
    // field as it was.
    if (ui::ShowRTFText(res(27570), "Arial", 10, 0, 0, rtf)) {
        if (rtf.empty())
            TxMailText.setText("");
        else
            TxMailText.load(rtf, wordproc::fmtRtf, false);
    }
    // Saving is offered only while there is a text.
    cmd(6).setEnabled(!TxMailText.text().empty());
}

void ADRMailFrm::CmdLoadTextProc()
{
    try {
        ComDlg.DialogTitle = res(27575);
        ComDlg.Filter = "Textdateien|*.txt|RTF-Dateien|*.rtf";
        ComDlg.Flags = 0x81804;
        ComDlg.FileName.clear();
        ComDlg.InitDir.clear();
        ComDlg.CancelError = true;
        ComDlg.ShowOpen();
        // The old text is cleared only after ShowOpen has returned, so cancelling the dialog keeps
        // it.
        TxMailText.setText("");
        TxMailText.setFormatSelection(false);
        TxMailText.setFontBold(false);
        TxMailText.setFontItalic(false);
        // Filter entries count from 1, so 1 is the *.txt entry. The chosen filter decides how the
        // file is read, not the ending of its name.
        const bool plain = ComDlg.FilterIndex == 1;
        TxMailText.loadFile(ComDlg.FileName, plain ? wordproc::fmtAnsiText : wordproc::fmtRtf, false);
        if (plain) {
            // Plain text brings no font of its own and gets Arial 10, the same font that
            // CmdEditTextProc gives the editor.
            TxMailText.selectAll();
            TxMailText.setFontName("Arial");
            TxMailText.setFontSize(10);
            TxMailText.setSelStart(0);
        }
        cmd(6).setEnabled(!TxMailText.text().empty());
    } catch (const base::RuntimeError& e) {
        if (e.number() != kErrCancel)
            core::GlobalErrorMessage(e.number(), e.description(), "ADRMailFrm.CmdLoadTextProc");
    }
}

void ADRMailFrm::CmdSaveTextProc()
{
    try {
        ComDlg.DialogTitle = res(27580);
        ComDlg.Filter = "Textdateien|*.txt|RTF-Dateien|*.rtf";
        ComDlg.Flags = 0x80804;
        ComDlg.FileName.clear();
        ComDlg.InitDir.clear();
        ComDlg.DefaultExt.clear();
        ComDlg.CancelError = true;
        ComDlg.ShowSave();
        // As in loading, the chosen filter sets the format: entry 1 writes plain text, the other
        // one RTF, whatever ending the name has.
        TxMailText.Save(ComDlg.FileName,
                        static_cast<std::int16_t>(ComDlg.FilterIndex == 1 ? wordproc::fmtAnsiText : wordproc::fmtRtf));
    } catch (const base::RuntimeError& e) {
        if (e.number() != kErrCancel)
            core::GlobalErrorMessage(e.number(), e.description(), "ADRMailFrm.CmdSaveTextProc");
    }
}

// ------------------------------------------------------------ send commands

void ADRMailFrm::CmdSendTestMailProc()
{
    // The last test address is offered again. An empty answer ends the command without sending and
    // keeps the old address.
    const std::string answer =
        base::CStr(ui::ShowInputBox(res(27585), res(27590), base::Variant(m_TestAddress), 60, ""));
    if (answer.empty())
        return;
    // Kept in the member so that SaveLoadSettings stores it when the form is unloaded.
    m_TestAddress = answer;
    // The test goes through the same run as the real sending, with a list of one recipient whose
    // address also serves as the alias.
    const std::vector<MailDestination> one{{answer, answer}};
    ShowResult(InternalSendMails(one, 1, true), true);
}

void ADRMailFrm::CmdSendAllProc()
{
    ShowResult(InternalSendMails(m_Destinations, NumDests(), false), false);
}

// Turns the answer of InternalSendMails into a message. 1 is a completed run, the values -1 to -4
// have texts of their own, and any other value is shown as a number.
void ADRMailFrm::ShowResult(std::int32_t result, bool test)
{
    const std::int32_t warn = forms::vbOKOnly + forms::vbExclamation;
    // For result 1 the counters decide, and mails handed over take precedence over skipped
    // recipients. With one mail sent and two recipients skipped, the message counts both as
    // information; with none sent it appears as a warning.
    switch (result) {
    case 1:
        // The mail program only opened compose windows: nothing is sent yet.
        if (m_HandedOver > 0)
            forms::MsgBox(text(test ? 27895 : 27885, {}), forms::vbOKOnly + forms::vbInformation, res(22730));
        else if (m_Skipped > 0)
            // Not all went out: the message says what the run did.
            forms::MsgBox(std::to_string(m_Sent) + (m_Sent == 1 ? " Mail wurde" : " Mails wurden") + " gesendet, " +
                              std::to_string(m_Skipped) +
                              (m_Skipped == 1 ? " Empfänger wurde" : " Empfänger wurden") +
                              " übersprungen (siehe Sendebericht).",
                          m_Sent > 0 ? forms::vbOKOnly + forms::vbInformation : warn, res(22730));
        else
            forms::MsgBox(text(test ? 27595 : 27615, {}), forms::vbOKOnly + forms::vbInformation, res(22730));
        return;
    case -1:
        // A test that ends with -1 stays silent; only the full run reports it.
        if (!test)
            forms::MsgBox(text(27620, {}), warn, res(1110));
        return;
    case -2:
        forms::MsgBox(text(27600, {}), warn, res(1110));
        return;
    case -3:
        forms::MsgBox(text(test ? 27605 : 27625, {}), warn, res(1110));
        return;
    case -4:
        forms::MsgBox(text(test ? 27605 : 27905, {}), warn, res(1110));
        return;
    default:
        forms::MsgBox(text(27610, {std::to_string(result)}), warn, res(1110));
        return;
    }
}

// ------------------------------------------------------------ keys, closing

void ADRMailFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    // The form sees keys before its controls because of KeyPreview. Setting KeyCode to 0 uses the
    // key up, so the focused control does not act on it too. During a run Escape is used up but
    // closes nothing.
    if (KeyCode == forms::vbKeyEscape && Shift == 0) {
        KeyCode = 0;
        if (!m_Running)
            CloseDialog();
    } else if (KeyCode == forms::vbKeyF1 && Shift == 0) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    }
}

void ADRMailFrm::CloseDialog()
{
    // The run handles events while it works, so a click on the close button can arrive in the
    // middle of it.
    if (m_Running)
        return;
    forms::Unload(*this);
}

// Covers the ways of closing that do not pass through CloseDialog, such as the window's own close
// box: during a run the unload is refused.
void ADRMailFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t)
{
    if (m_Running)
        Cancel = 1;
}

// Settings are saved on every unload, whether or not anything was sent.
void ADRMailFrm::Form_Unload(std::int16_t&)
{
    SaveLoadSettings(true);
    releaseTextora();
}

// ----------------------------------------------------------------- settings

void ADRMailFrm::SaveLoadSettings(bool Save)
{
    // Both directions stand in one method, so a new setting has to be added to each half. The
    // log-on data live in members because the form that edits them is unloaded after use.
    if (Save) {
        ui::L_FormLayoutSave(*this);
        ADRMailEinstellungen s;
        s.TestAddress = m_TestAddress;
        s.SMTPServer = Im(2).Text();
        s.Engine = ui::GetOptionIndex(*this, "optSendEngine");
        s.Authentication = m_Authentication;
        s.AuthMode = m_AuthMode;
        s.SmtpUser = m_SmtpUser;
        s.Pop3Server = m_Pop3Server;
        s.PopUser = m_PopUser;
        s.SaveSmtpPassword = m_SaveSmtpPassword;
        s.SavePopPassword = m_SavePopPassword;
        s.SmtpPassword = m_SmtpPassword;
        s.PopPassword = m_PopPassword;
        ADRMail_SpeichereEinstellungen(Tag(), s);
        return;
    }
    ui::L_FormLayoutRestore(*this);
    // The Tag selects the set of settings. The three Enabled states limit the stored engine to one
    // that can be chosen now.
    const ADRMailEinstellungen s = ADRMail_LadeEinstellungen(
        Tag(), {optSendEngine(0).Enabled(), optSendEngine(1).Enabled(), optSendEngine(2).Enabled()});
    m_TestAddress = s.TestAddress;
    Im(2).setText(s.SMTPServer);
    // -1 means that no engine is offered; no option is set then.
    if (s.Engine >= 0)
        optSendEngine(static_cast<std::int16_t>(s.Engine)).setValue(true);
    m_Authentication = s.Authentication;
    m_AuthMode = static_cast<std::int16_t>(s.AuthMode);
    m_SmtpUser = s.SmtpUser;
    m_Pop3Server = s.Pop3Server;
    m_PopUser = s.PopUser;
    m_SaveSmtpPassword = s.SaveSmtpPassword;
    m_SavePopPassword = s.SavePopPassword;
    // Nothing can be kept without a Secret Service: the passwords are asked for.
    if (!ADRMail_KennwortSpeicherbar())
        m_SaveSmtpPassword = m_SavePopPassword = false;
    // An empty stored password does not replace one already in memory, so a password entered
    // earlier for this form survives a load that finds nothing.
    if (!s.SmtpPassword.empty())
        m_SmtpPassword = s.SmtpPassword;
    if (!s.PopPassword.empty())
        m_PopPassword = s.PopPassword;
}

void ADRMailFrm::EditAdvancedSettings()
{
    // The dialog works on copies: the values go in before it is shown, and they come back only
    // when it ends with result 1. Any other end leaves the members unchanged.
    ADRMailOptFrm& o = *gADRMailOptFrm;
    o.setAuthenticationMode(m_AuthMode);
    o.setAuthenticationNeeded(m_Authentication);
    o.setSmtpUserName(m_SmtpUser);
    o.setSmtpPassword(m_SmtpPassword);
    o.setSaveSmtpPassword(m_SaveSmtpPassword);
    o.setPopUserName(m_PopUser);
    o.setPopServer(m_Pop3Server);
    o.setPopPassword(m_PopPassword);
    o.setSavePopPassword(m_SavePopPassword);
    o.Show(forms::vbModal);
    if (o.DialogResult() == 1) {
        m_AuthMode = o.AuthenticationMode();
        m_Authentication = o.AuthenticationNeeded();
        m_SmtpUser = o.SmtpUserName();
        m_SmtpPassword = o.SmtpPassword();
        m_SaveSmtpPassword = o.SaveSmtpPassword();
        m_PopUser = o.PopUserName();
        m_Pop3Server = o.PopServer();
        m_PopPassword = o.PopPassword();
        m_SavePopPassword = o.SavePopPassword();
    }
    // Unloaded last, because the results are read from the form after it has closed.
    forms::Unload(o);
}

// ---------------------------------------------------------------- send log

void ADRMailFrm::FinishLog()
{
    // Without an open log nothing happens, so it can be called at any end of a run. The report
    // button becomes usable only once a log has been finished.
    if (!m_Log.Offen())
        return;
    m_Log.FinishLog();
    cmd(8).setEnabled(true);
}

void ADRMailFrm::ShowLog()
{
    m_Log.ShowLog();
}

// The letter events above and the run write their lines through this one method into the shared
// log.
void ADRMailFrm::WriteLog(const std::string& Text, bool NewLine, bool Bold, bool NewPage)
{
    m_Log.WriteLog(Text, NewLine, Bold, NewPage);
}
