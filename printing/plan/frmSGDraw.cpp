// The free drawing window: load and layout, the save question, the file
// commands and the view options. See the header for what stays true.
#include "printing/plan/frmSGDraw.h"

#include "printing/plan/Zeichnungsdateien.h"

#include "controls/skitzel/DrawBarMessages.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"

namespace printing {

// Runs a drawing window around one drawing control: the menus call the file commands, and these
// pass every file through LoadDrawingFile and SaveDrawingFile. dokument_ holds the path that a
// plain save writes to, while the control itself holds the modified mark. Neu, Oeffnen and closing
// go through aenderungenFragen first, and a false result must stop them before the drawing is
// touched. Commands that write clear the mark only after SaveDrawingFile has returned true.
// Form_Load has to finish connecting the three controls before Form_Resize lays them out, which
// geladen_ enforces.
forms::FormRef<frmSGDraw> gfrmSGDraw;

namespace {

const char* const kDateiFilter = "Zelm Grafikdatei (*.YQZ)|*.yqz";
const char* const kExportFilter = "Windows Enhanced Meta File(*.emf)|*.emf|Windows Meta File(*.wmf)|*.wmf|";
// Doubles as the mark for "no file yet": Speichern compares dokument_ with it, so it must stay
// equal to the initial value of dokument_ in the class.
const std::string kUnbenannt = "Unbenannt";

// The message offers OK and Cancel, but the answer is dropped: both only close it.
void ungueltig(const std::string& text)
{
    forms::MsgBox(text, forms::vbExclamation + forms::vbOKCancel, std::string("Achtung"));
}

} // namespace

frmSGDraw::frmSGDraw() : Form("frmSGDraw")
{
    setCaption("Zeichnungen");
    setMDIChild(true);
    setKeyPreview(true);
    // The starting heights add up to the client height: 390 + 4080 + 330 = 4800.
    setClientSize(9000, 4800);
    Toolvane.Move(0, 0, 9000, 390);
    Skitzel.Move(0, 390, 9000, 4080);
    Stavel.Move(0, 4470, 9000, 330);

    // The position in this list is the index that mDatei_Click switches on. The "-" separators use
    // up indexes 4 and 7, so "&Beenden" is 8; inserting an entry shifts every case after it.
    const char* datei[] = {"&Neu", "Ö&ffnen ...", "&Speichern", "Speichern &unter ...", "-",
                           "&Exportieren ...", "&Importieren ...", "-", "&Beenden"};
    for (std::int16_t i = 0; i < 9; ++i)
        forms::addMenuItem(mDatei, menDatei, i, datei[i]);
    forms::addMenuItem(mBearbeiten, menBearbeiten, 0, "&Kopieren");
    forms::addMenuItem(mBearbeiten, menBearbeiten, 1, "&Einfügen");
    forms::addMenuItem(mBearbeiten, menBearbeiten, 2, "Alles &markieren");
    forms::addMenuItem(mExtras, menExtras, 0, "&Lineale anzeigen");
    forms::addMenuItem(mExtras, menExtras, 1, "&Hilfsfenster anzeigen");
    forms::addMenuItem(mExtras, menExtras, 2, "&Gitternetz ...");
    mDatei.on(&forms::Menu::Click, [this](std::int16_t i) { mDatei_Click(i); });
    mBearbeiten.on(&forms::Menu::Click, [this](std::int16_t i) { mBearbeiten_Click(i); });
    mExtras.on(&forms::Menu::Click, [this](std::int16_t i) { mExtras_Click(i); });
    // Switching rulers or tool window on the tool bar moves the check marks.
    Toolvane.ShowRulerEvent = [this](std::int16_t v) { mExtras(0).setChecked(v != 0); };
    Toolvane.ShowToolWindow = [this](std::int16_t v) { mExtras(1).setChecked(v != 0); };
}

void frmSGDraw::Form_Load()
{
    // While this is false, Form_Resize returns at once, so a resize set off by the moves below
    // does no layout. The explicit call at the end makes up for it.
    geladen_ = false;
    core::QMggfWeg();
    Move(Left(), Top(), 9200, 5400);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    // The control and its bars learn each other's window handles before InitControl runs.
    c.SetToolBar(Toolvane.hWnd());
    c.SetStatusBar(Stavel.hWnd());
    Toolvane.SetSkitzel(Skitzel.hWnd());
    c.InitControl(0);
    Stavel.InitControl(0);
    Toolvane.setShowRuler(1);
    mExtras(0).setChecked(true);
    dokument_ = kUnbenannt;
    geladen_ = true;
    Form_Resize();
}

// Stacks tool bar, drawing and status bar from top to bottom at full width. A window too low for
// both bars leaves the drawing and the status bar where they were.
void frmSGDraw::Form_Resize()
{
    if (!geladen_)
        return;
    const double hoehe = ScaleHeight(), breite = ScaleWidth();
    const double tbH = Toolvane.Height(), sbH = Stavel.Height();
    // The tool bar keeps its own bar height whatever it is offered.
    Toolvane.Move(0, 0, breite, hoehe);
    const double h = hoehe - tbH - sbH;
    if (h < 0)
        return;
    Skitzel.Move(0, tbH, breite, h);
    // Works from the height the drawing control really has after its move, not from h. With 4800
    // in all, a tool bar of 390 and a status bar of 330, h is 4080; if the control settled at
    // 4000, the status bar would get 410 and no gap would remain.
    const double rest = hoehe - tbH - Skitzel.Height();
    if (rest < 0)
        return;
    Stavel.Move(0, tbH + Skitzel.Height(), breite, rest);
}

void frmSGDraw::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyEscape) {
        ui::L_EscUnload(*this);
    }
}

void frmSGDraw::Form_QueryUnload(std::int16_t& Cancel, std::int16_t)
{
    // A non-zero Cancel keeps the window open.
    if (!aenderungenFragen())
        Cancel = 1;
}

void frmSGDraw::Form_Unload(std::int16_t&)
{
    // The global instance goes with the unload (FormRef).
    core::QMggfHer(false);
}

// Gives true for an unmodified drawing and for Yes or No; Cancel alone gives false.
bool frmSGDraw::aenderungenFragen()
{
    if (!Skitzel.ctrl().m_bModified)
        return true;
    const std::int16_t antwort =
        forms::MsgBox("Möchten Sie die Änderungen in '" + dokument_ + "' speichern?",
                      forms::vbQuestion + forms::vbYesNoCancel, std::string("Achtung"));
    if (antwort == forms::vbCancel)
        return false;
    if (antwort == forms::vbYes)
        Speichern();  // goes on also when nothing was written
    return true;
}

void frmSGDraw::mDatei_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: Neu(); return;
    case 1: Oeffnen(); return;
    case 2: Speichern(); return;
    case 3: SpeichernUnter(false); return;
    case 5: SpeichernUnter(true); return;
    case 6: Importieren(); return;
    case 8: forms::Unload(*this); return;
    default: return;  // separators
    }
}

void frmSGDraw::mBearbeiten_Click(std::int16_t Index)
{
    // The order must match the indexes of the menBearbeiten entries: 0 copy, 1 paste, 2 select
    // all.
    static constexpr std::uint32_t kNachricht[] = {skitzel::DBM_COPY, skitzel::DBM_PASTE, skitzel::DBM_SELECTALL};
    if (Index >= 0 && Index <= 2)
        anSkitzel(kNachricht[Index]);
}

void frmSGDraw::mExtras_Click(std::int16_t Index)
{
    switch (Index) {
    case 0: {
        // The check mark is the only record of the state here. The tool bar's ShowRulerEvent sets
        // the same mark, so a click toggles from what was last shown.
        const bool an = !mExtras(0).Checked();
        mExtras(0).setChecked(an);
        // lParam bit 0 rulers on, bit 1 also to the drawing control.
        forms::SendMessage(Toolvane.hWnd(), skitzel::DBM_RULERS, 0, an ? 3 : 2);
        return;
    }
    case 1: {
        const bool an = !mExtras(1).Checked();
        mExtras(1).setChecked(an);
        if (an)
            Skitzel.ctrl().ShowToolWindow();
        else
            Skitzel.ctrl().HideToolWindow();
        return;
    }
    case 2: anSkitzel(skitzel::DBM_GRIDDIALOG); return;
    default: return;
    }
}

std::intptr_t frmSGDraw::anSkitzel(std::uint32_t msg)
{
    // A local is enough because SendMessage returns only after the message has been handled; a
    // posted message would outlive this address.
    std::int32_t null = 0;  // the messages carry the address of a 32-bit zero
    return forms::SendMessage(Skitzel.hWnd(), msg, 0, reinterpret_cast<forms::LPARAM>(&null));
}

std::string frmSGDraw::AskFileName(const std::string& titel, const std::string& filter, const std::string& standard,
                                   std::int16_t modus)
{
    // 6400 x 4000 twips at (-1, -1): the host centres itself on the screen.
    ui::frmPosCmDialog host(6400, 4000);
    forms::CommonDialog& d = host.ComDial1;
    d.Flags = modus == 1 ? 6 : 4100;
    d.InitDir = core::glExpPf;
    d.DialogTitle = titel;
    d.Filter = filter;
    d.FilterIndex = 1;
    // The dialog appends the extension without its dot.
    d.DefaultExt = standard.empty() || standard[0] != '.' ? standard : standard.substr(1);
    // Makes a cancelled dialog raise cdlCancel, which the handler below turns into the empty path
    // that callers take as "do nothing".
    d.CancelError = true;
    try {
        if (modus == 2)
            d.ShowOpen();
        else
            d.ShowSave();
    } catch (const base::RuntimeError& e) {
        if (e.number() == forms::cdlCancel)
            return {};
        // Other failures of the dialog: the path it holds is used.
    }
    return d.FileName;
}

void frmSGDraw::Neu()
{
    if (!aenderungenFragen())
        return;
    Skitzel.ctrl().Cls();
    dokument_ = kUnbenannt;
    // Comes after Cls so that a modified mark set by the clearing does not remain on the new
    // drawing.
    Skitzel.ctrl().ResetModified();
}

void frmSGDraw::Oeffnen()
{
    if (!aenderungenFragen())
        return;
    const std::string pfad = AskFileName("Öffnen", kDateiFilter, ".YQZ", 2);
    if (pfad.empty())
        return;
    LoadDrawingFile(pfad);
    dokument_ = pfad;
}

void frmSGDraw::Speichern()
{
    // Without a file yet, the path has to be asked for, and SpeichernUnter then sets both the name
    // and the modified mark itself.
    if (dokument_ == kUnbenannt) {
        SpeichernUnter(false);
        return;
    }
    if (SaveDrawingFile(dokument_))
        Skitzel.ctrl().ResetModified();
}

void frmSGDraw::SpeichernUnter(bool exportieren)
{
    const std::string pfad = exportieren ? AskFileName("Exportieren als", kExportFilter, ".emf", 1)
                                         : AskFileName("Speichern unter ...", kDateiFilter, ".YQZ", 1);
    // The empty test must come first: a cancelled dialog would otherwise reach SaveDrawingFile and
    // be reported as an invalid name.
    if (pfad.empty() || !SaveDrawingFile(pfad))
        return;
    dokument_ = pfad;
    Skitzel.ctrl().ResetModified();
}

// Asks no save question, since the objects are added to the current drawing and nothing in it is
// replaced.
void frmSGDraw::Importieren()
{
    const std::string pfad = AskFileName("Öffnen", kDateiFilter, ".YQZ", 2);
    if (pfad.empty())
        return;
    const bool hinzugefuegt = LoadDrawingFile(pfad, true);
    dokument_ = pfad;
    // The combined drawing is not in any file yet: closing must ask.
    if (hinzugefuegt)
        Skitzel.ctrl().m_bModified = true;
}

bool frmSGDraw::SaveDrawingFile(const std::string& pfad)
{
    // Also keeps size() - 4 below from wrapping around. ".emf" with 4 characters is refused,
    // "a.emf" with 5 passes.
    if (pfad.size() <= 4) {
        ungueltig("Der eingegebene Dateiname '" + pfad + " ' ist ungültig.\r\n" +
                  "Führen Sie die Operation nochmals aus und geben Sie einen anderen Dateinamen ein.");
        return false;
    }
    skitzel::CSkitzelCtrl& c = Skitzel.ctrl();
    // Upper case makes the comparison ignore case: "Plan.yqz" gives ".YQZ".
    const std::string endung = base::UCase(pfad.substr(pfad.size() - 4));
    if (endung == ".YQZ") {
        // The size is signed; leaving at zero or below keeps a negative value from becoming a huge
        // buffer length in the cast.
        const std::int32_t groesse = c.GetDrawingSize();
        if (groesse <= 0)
            return true;  // an empty drawing writes nothing
        std::vector<std::uint8_t> puffer(static_cast<std::size_t>(groesse));
        // The buffer is filled completely before any file is touched, so a failure here leaves the
        // old file as it was.
        if (c.GetDrawing(puffer) != 1)
            return false;
        try {
            // Beside the old file, renamed over it when complete.
            files::writeFileReplacing(pfad, puffer);
        } catch (const base::RuntimeError& e) {
            // The failure ends here as a message and false, so callers keep the old name and the
            // modified mark.
            forms::MsgBox("Die Datei '" + pfad + "' konnte nicht gespeichert werden.\r\n" + e.description(),
                          forms::vbExclamation, std::string("Achtung"));
            return false;
        }
        return true;
    }
    if (endung == ".EMF")
        return c.SaveAsMetafile(pfad, 1) == 1;
    if (endung == ".WMF")
        return c.SaveAsMetafile(pfad, 2) == 1;
    ungueltig("Die eingegebene Dateierweiterung '" + endung + " ' ist ungültig.\r\n" +
              "Führen Sie die Operation nochmals aus und wählen Sie einer der vorgeschlagenen Erweiterungen aus.");
    return false;
}

bool frmSGDraw::LoadDrawingFile(const std::string& pfad, bool import)
{
    const auto bytes = DateiLesen(pfad);
    if (!bytes || bytes->empty())
        return false;  // a missing or empty file changes nothing
    // Mode 2 adds the file's objects to the drawing, mode 1 replaces it; any result other than 1
    // counts as not taken.
    return Skitzel.ctrl().SetDrawing(*bytes, import ? 2 : 1) == 1;
}

} // namespace printing
