// The search-table import window: source choice, the tree of groups and
// kinds with its check rules, the options and the import run.
#include "plan/SuchTabImportFrm.h"

#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printing/ProtokollDruck.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/frmPosCmDialog.h"

#include <filesystem>

namespace plan {

namespace {

// Lets the user pick a source file and check kinds in a tree, then runs the import and prints its
// protocol. A source must pass QuelleWaehlen before the tree and the Ok button become usable.
// knotenHaken keeps the checks of groups and kinds consistent, and importieren collects the
// checked kinds as "group|kind" texts for SuchTabImportieren. The result decides whether the
// window stays open for another try or closes, with the protocol printed first if the import ran.
constexpr const char* kProtokollTitel = "Übernahmeprotokoll für Suchtabellen";

// Prints the protocol lines into a new document of the print server, with
// the standard page header and footer, and shows it in the preview (also
// when it has no line).
void protokollDrucken(const std::vector<ProtokollZeile>& zeilen)
{
    auto pp = prevora::PrevoraCls::create();
    pp->setDruckkopfdatei(core::glExePf + core::glPPDruckKopfFile + ".dkf");
    pp->setDruckkopfname("Standard_02");
    pp->SetKopfVars({{"<Titel1>", kProtokollTitel}, {"<Bez>", ""}});
    // The legend keys are global state, emptied here so that entries left by an earlier print do
    // not reach this document.
    printing::gLegKey.clear();
    pp->setLegendenHöhe(0);
    printing::SetDruckFuss(*pp, prevora::PP_STANDARD_FUSS);
    printing::SetDruckEinstellungen(*pp, true);
    prevora::PREVORA_PREVIEWMODE modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
    // The result is kept because EndDoc and Show may follow only a started document, while Quit
    // runs either way.
    const bool gestartet = pp->StartDoc(modus, 1, kProtokollTitel, "H", prevora::TYPE_NORMAL);
    // Wraps ProtokollDruck so that each call gets fresh local copies of key and text and its own
    // erstAmEnde; the lines in zeilen stay untouched.
    auto aufruf = [&pp](std::int16_t aktion, const std::string& schluessel, const base::Variant& text,
                        bool sortieren) {
        std::string s = schluessel;
        base::Variant inhalt = text;
        bool erstAmEnde = false;
        printing::ProtokollDruck(aktion, s, inhalt, std::nullopt, base::Variant(sortieren), std::nullopt, pp,
                                 erstAmEnde);
    };
    // The order of calls matters: the title first, then one call per protocol line, and the
    // closing call with 32 after the last line has been handed over.
    aufruf(1, "", base::Variant(kProtokollTitel), false);
    for (const ProtokollZeile& z : zeilen)
        aufruf(2, z.Schluessel, base::Variant(z.Text), false);
    aufruf(32, "", base::Variant(), false);  // in the order collected
    if (gestartet) {
        pp->EndDoc();
        pp->Show(true);
    }
    pp->Quit();
}

} // namespace

// Index 1 of Command1 is Ok and index 0 is Abbrechen; in Check1, index 0 means update and index 1
// insert. The click handler and importieren rely on these numbers.
SuchTabImportFrm::SuchTabImportFrm() : Form("SuchTabImportFrm")
{
    setCaption("Suchtabellen von Projekt übernehmen");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(6495, 5640);
    YQFrame1.setCaption("Quellprojekt");
    Command2.setCaption("...");
    YQLabel2.setCaption("Übernahmeoptionen:");
    Check1.add(0, {120, 4560, 6255, 255}).setCaption("vorhandene Einträge mit gleicher Nummer aktualisieren.");
    Check1.add(1, {120, 4860, 6255, 255}).setCaption("neue Einträge importieren.");
    Command1.add(1, {3840, 5160, 1215, 375}).setCaption("&Ok");
    Command1.add(0, {5160, 5160, 1215, 375}).setCaption("&Abbrechen");
    TreeView.setCheckBoxes(true);
    Command2.Click = [this] { dateiWaehlen(); };
    TreeView.NodeCheck = [this](comctl::Node& n) { knotenHaken(n); };
    Command1.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 1)
            importieren();
        else
            forms::Unload(*this);
    });
}

void SuchTabImportFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    TreeView.setLineStyle(comctl::tvwRootLines);
    TreeView.Nodes().Clear();
    // Groups go in before the kinds because a kind names its group's key as parent. Texts double
    // as keys, so a new name must differ from all others in the tree.
    for (const std::string& g : SuchTabImportGruppen)
        TreeView.Nodes().Add({}, comctl::tvwLast, g, g);
    for (const SuchTabImportArt& a : SuchTabImportArten)
        TreeView.Nodes().Add(a.Gruppe, comctl::tvwChild, a.Name, a.Name);
    // The start values match the defaults of SuchTabImportAuftrag: insert new codes, leave
    // existing ones alone.
    Check1(0).setValue(forms::vbUnchecked);
    Check1(1).setValue(forms::vbChecked);
    // Usable once a source has been chosen.
    TreeView.setEnabled(false);
    Command1(1).setEnabled(false);
    quelle_.clear();
    protokoll_.clear();
}

void SuchTabImportFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    if (keyCode == forms::vbKeyF1) {
        keyCode = 0;
        ui::Allgem().ContextHelp(*this, "", "");
    }
}

void SuchTabImportFrm::dateiWaehlen()
{
    // Declared outside the block so that the path outlives the dialog host, which is destroyed
    // before QuelleWaehlen may show its message.
    std::string gewaehlt;
    {
        ui::frmPosCmDialog host(6400, 4000);
        auto& dlg = host.ComDial1;
        dlg.InitDir = core::glPrjPf;
        dlg.FileName.clear();
        dlg.Filter = "Zelm Primeva Suchtabellen|*.PST";
        dlg.DefaultExt = "PST";
        dlg.Flags = 2623494;
        // Makes a cancelled dialog raise cdlCancel, which the handler below treats as a normal
        // end; other errors are passed on.
        dlg.CancelError = true;
        dlg.DialogTitle = lang::Sprache().ResS(1710);
        try {
            dlg.ShowOpen();
            gewaehlt = dlg.FileName;
        } catch (const base::RuntimeError& e) {
            if (e.number() != forms::cdlCancel)
                throw;
            return;  // cancelled: an earlier choice stays
        }
    }
    if (!gewaehlt.empty())
        QuelleWaehlen(gewaehlt);
}

void SuchTabImportFrm::QuelleWaehlen(const std::string& path)
{
    const std::string eigene = core::AktProjekt + ".PST";
    // The text comparison ignores case and outer blanks and works even if the file does not exist
    // yet; GleicheDatei adds other spellings and links to an existing file.
    if (base::UCase(base::Trim(path)) == base::UCase(base::Trim(eigene)) || GleicheDatei(path, eigene)) {
        forms::MsgBox("Das aktuelle Projekt kann nicht als vorlage gewählt werden!", forms::vbInformation);
        return;  // not taken; an earlier choice stays
    }
    // The full path is kept for the import; the label gets just the shortened form.
    quelle_ = path;
    YQLabel1.setCaption(core::D_ShortPath(path));
    Command1(1).setEnabled(true);
    TreeView.setEnabled(true);
}

// Works in both directions: a changed kind updates its group, a changed group overwrites its
// kinds. With four of the five kinds of "Objektberechnung" checked the group stays unchecked; the
// fifth checks it.
void SuchTabImportFrm::knotenHaken(comctl::Node& node)
{
    if (node.Children() == 0) {
        // A group is checked exactly when all its kinds are.
        comctl::Node* gruppe = node.Parent();
        if (!gruppe)
            return;
        // Assumes a full group and takes the check back at the first unchecked kind.
        gruppe->setChecked(true);
        for (comctl::Node* k = gruppe->Child(); k; k = k->Next())
            if (!k->Checked()) {
                gruppe->setChecked(false);
                break;
            }
    } else {
        for (comctl::Node* k = node.Child(); k; k = k->Next())
            k->setChecked(node.Checked());
    }
}

void SuchTabImportFrm::importieren()
{
    if (quelle_.empty())
        return;  // never without a source
    SuchTabImportAuftrag a;
    a.Quelle = quelle_;
    a.Ziel = core::AktProjekt + ".PST";
    a.Aktualisieren = Check1(0).Value() == forms::vbChecked;
    a.Einfuegen = Check1(1).Value() == forms::vbChecked;
    // Nodes are counted from 1. A checked group is not listed itself, since its kinds carry their
    // own checks; the texts must stay equal to the table's names or the import skips them.
    for (std::int32_t i = 1; i <= TreeView.Nodes().Count(); ++i) {
        comctl::Node& n = TreeView.Nodes().Item(i);
        if (n.Checked() && n.Children() == 0 && n.Parent())
            a.Arten.push_back(n.Parent()->Text() + "|" + n.Text());
    }
    // With no kind checked the run still ends as Importiert and an empty protocol is shown.
    const SuchTabImportErgebnis e = SuchTabImportieren(a, protokoll_);
    // Without an option, or with a source that has gone, the choices stay
    // for another try.
    if (e == SuchTabImportErgebnis::KeineOption || e == SuchTabImportErgebnis::QuelleFehlt)
        return;
    if (e == SuchTabImportErgebnis::Importiert)
        protokollDrucken(protokoll_);
    // Also reached when the source is the project's own file or a file could not be opened; then
    // the window closes without a protocol.
    forms::Unload(*this);
}

} // namespace plan
