// The address-book synchronisation dialog.
#include "address/ADRtoOutLookFrm.h"
#include "address/Fenster_p.h"

#include "address/BIB_CDO.h"
#include "core/MainWindowLink.h"
#include "core/Tracing.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/forms/Runtime.h"
#include "platform/messaging/Session.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

namespace {

// Ties a messaging session to the life of a dialog: loading logs on and fills the folder tree,
// "&Ok" runs the export, and unloading logs off. The chosen address book is a plain pointer
// obtained from the session, set either while the tree is filled or by a click on a folder node.
// It is usable only until the log-off, so the export has to finish before the form unloads. The
// option buttons and the name list are passed on by index, which makes their order part of the
// call to the export.
constexpr const char* kModul = "ADRtoOutLook";

} // namespace

ADRtoOutLookFrm::ADRtoOutLookFrm() : Form("ADRtoOutLookFrm")
{
    setCaption("Outlook - Sychronisation");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setClientSize(6840, 4920);
    SSTab1.Tabs().Clear();
    SSTab1.Tabs().Add(-1, {}, "MS-Outlook");
    SSTab1.Tabs().Add(-1, {}, "nach Outlook");
    SSTab1.Tabs().Add(-1, {}, "Outlook nach");
    for (std::int16_t i = 0; i <= 2; ++i)
        Seite(i).setBorderStyle(0);
    lblZiel.setCaption("Zielordner der Adressen in Outlook");
    tvFolders.setHideSelection(false);

    FraExport.setCaption("Export von Adressen");
    // The index of the selected button is the value given to CDO_ExportADRtoOutLook: 0 all, 1
    // marked only, 2 none. Reordering these lines would change what an export does. The same holds
    // for Option3 and, with the winner of a conflict, for Option1.
    Option2.add(0, {120, 300, 5800, 315}).setCaption("Alle Adressen nach Outlook exportieren");
    Option2.add(1, {120, 660, 5800, 315}).setCaption("nur jene Adressen exportieren, welche dafür markiert sind");
    Option2.add(2, {120, 1020, 5800, 315}).setCaption("keine Adressen exportieren");
    FraNeu.setCaption("Neue Adressen");
    lblSpeichern.setCaption("Speichern unter...");
    // Style 2 is the drop-down list without free typing, so the choice can be read as a list
    // index.
    Combo1.setStyle(2);

    FraKonflikt.setCaption("Bei Konflikten gewinnt ...");
    Option1.add(0, {120, 300, 5800, 315}).setCaption("Zelm Custra");
    Option1.add(1, {120, 620, 5800, 315}).setCaption("MS-Outlook");
    FraAbgleich.setCaption("Abgleich von Adressen");
    Option3.add(0, {120, 300, 5800, 315}).setCaption("Alle Adressen automatisch abgleichen");
    Option3.add(1, {120, 660, 5800, 315}).setCaption("nur jene Adressen abgleichen, welche dafür markiert sind");
    Option3.add(2, {120, 1020, 5800, 315}).setCaption("keine Adressen abgleichen");
    // The starting choice neither exports nor synchronises anything. The user has to select a
    // wider option first.
    Option2(2).setValue(true);
    Option1(0).setValue(true);
    Option3(2).setValue(true);

    Command1.add(0, {4200, 4440, 1215, 375}).setCaption("&Ok");
    Command1.add(1, {5520, 4440, 1215, 375}).setCaption("&Abbrechen");
    Command1.on(&forms::CommandButton::Click, [this](std::int16_t i) { Command1_Click(i); });
    SSTab1.Click = [this] { ZeigeSeite(SSTab1.selectedIndex()); };
    // Keys carry a one-letter prefix, "I" for a store and "F" for a folder, which is cut off to
    // get the id: "F12" asks the session for folder "12".
    tvFolders.NodeClick = [this](comctl::Node& node) {
        // A store node keeps the chosen book.
        if (!node.Key().empty() && node.Key()[0] == 'F' && address::gCDOSession)
            TargetFolder_ = address::gCDOSession->getFolder(node.Key().substr(1));
    };
    ZeigeSeite(1);
}

void ADRtoOutLookFrm::ZeigeSeite(std::int32_t tab)
{
    // Tabs count from 1 and pages from 0, so tab 2 shows Seite(1) and hides the other two.
    for (std::int16_t i = 0; i <= 2; ++i)
        Seite(i).setVisible(i + 1 == tab);
}

void ADRtoOutLookFrm::Form_Load()
{
    core::TraceIf(kModul, "Load()", 1);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    // The program name is put in at load time, replacing the captions set by the constructor.
    SSTab1.Tabs().Item(2).setCaption(core::gProgName + " nach Outlook");
    SSTab1.Tabs().Item(3).setCaption("Outlook nach " + core::gProgName);
    Option1(0).setCaption(core::gProgName);
    Combo1.Clear();
    for (const char* e : {"Match", "Name 1", "Name 1 Name 2"})
        Combo1.AddItem(e);
    // The list position becomes the name mode of the export: 0 for "Match", 1 for "Name 1", 2 for
    // "Name 1 Name 2".
    Combo1.setListIndex(0);
    SSTab1.Tabs().Item(1).setSelected(true);
    ZeigeSeite(1);

    forms::Screen().setMousePointer(forms::vbHourglass);
    // CDO_LogOn returns true for a failure. In that case the session is not touched and the tree
    // is not filled.
    const bool fehler = address::CDO_LogOn(address::CDO_GetDefaultProfile());
    if (fehler) {
        // The pointer is restored before the message box, so the user does not answer it under an
        // hourglass.
        forms::Screen().setMousePointer(forms::vbDefault);
        Command1(0).setEnabled(false);
        forms::MsgBox("Anmeldung an Outlook konnte nicht erfolgen!", forms::vbExclamation, forms::App().Title);
    } else {
        core::TraceIf(kModul, "Reading DefaultFolder ...", 4);
        // Must be read before LoadFolderList(), because LoadFolder() compares each folder with it.
        // If there is no default book, none is marked and TargetFolder_ stays null until the user
        // clicks one.
        DefaultContactsFolder_ = address::gCDOSession->defaultContactsFolder();
        if (!DefaultContactsFolder_)
            core::TraceIf2(kModul, "Error Reading DefaultFolder. Nr={1}, Description={2}",
                           base::Variant(address::MAPI_E_NOT_FOUND), base::Variant("Kein Adressbuch"), 4);
        core::TraceIf(kModul, "Reading DefaultFolder ... ok", 4);
        tvFolders.setLineStyle(comctl::tvwRootLines);
        LoadFolderList();
        Command1(0).setEnabled(true);
        forms::Screen().setMousePointer(forms::vbDefault);
    }
    core::TraceIf(kModul, "~Load()", 1);
}

void ADRtoOutLookFrm::LoadFolderList()
{
    core::TraceIf(kModul, "LoadFolderList()", 1);
    tvFolders.Nodes().Clear();
    core::TraceIf(kModul, "Iterating InfoStores ...", 4);
    for (const messaging::InfoStore& s : address::gCDOSession->infoStores()) {
        core::TraceIf(kModul, "Adding InfoStore to tree view", 4);
        // The prefix keeps store keys apart from folder keys and lets NodeClick tell the two kinds
        // of node apart.
        const std::string key = "I" + s.id;
        comctl::Node& n = tvFolders.Nodes().Add({}, comctl::tvwLast, key, s.name);
        core::TraceIf1(kModul, "StoreName='{1}'", base::Variant(s.name), 4);
        // The root folder itself gets no node. Its subfolders hang directly below the store, which
        // is why the store's key is passed as the parent. The store node must already exist at
        // this point.
        LoadFolder(key, s.root);
        n.setExpanded(true);
    }
    core::TraceIf(kModul, "Iterating InfoStores ... ok", 4);
    core::TraceIf(kModul, "~LoadFolderList()", 1);
}

// Adds the address books directly below Folder and calls itself for each one, so a parent's node
// exists before its children refer to it by key. The recursion ends at a folder without address
// books below it.
void ADRtoOutLookFrm::LoadFolder(const std::string& ParentKey, const messaging::Folder& Folder)
{
    core::TraceIf(kModul, "LoadFolder()", 1);
    core::TraceIf1(kModul, "FolderName='{1}'", base::Variant(Folder.name), 4);
    for (const messaging::Folder& sub : Folder.folders) {
        core::TraceIf1(kModul, "New SubFolder. Name='{1}'", base::Variant(sub.name), 4);
        const std::string key = "F" + sub.id;
        // Only address books are listed, and only below the store or below
        // a listed address book.
        if (!sub.contacts)
            continue;
        // The null test comes first because a session may have no default book. The book's url()
        // and the folder's id are compared as the same identifier.
        const bool standard = DefaultContactsFolder_ && DefaultContactsFolder_->url() == sub.id;
        comctl::Node& n =
            tvFolders.Nodes().Add(ParentKey, comctl::tvwChild, key, sub.name + (standard ? " (Standardeinstellung)" : ""));
        if (standard) {
            // The target is set here directly, so the preselected book counts as chosen without
            // any click on its node.
            TargetFolder_ = DefaultContactsFolder_;
            n.EnsureVisible();
            tvFolders.setSelectedItem(&n);
        }
        LoadFolder(key, sub);
    }
    core::TraceIf(kModul, "~LoadFolder()", 1);
}

void ADRtoOutLookFrm::Command1_Click(std::int16_t Index)
{
    // Without a grid "&Ok" exports nothing and just closes the dialog, as "&Abbrechen" does.
    if (Index == 0 && SS_) {
        // Returns the index of the selected button in the named group. A negative result from
        // GetOptionIndex is turned into 0.
        const auto gewaehlt = [this](const char* name) {
            const std::int16_t i = ui::GetOptionIndex(*this, name);
            return static_cast<std::int16_t>(i < 0 ? 0 : i);
        };
        // ListIndex is -1 when nothing is selected. Such a value is raised to 0, the "Match" mode.
        const std::int16_t namensModus = static_cast<std::int16_t>(std::max(0, Combo1.ListIndex()));
        // Has to run before the Unload below, since Form_Unload ends the session and clears
        // TargetFolder_. The target is passed on as it is and can be null if no book was chosen.
        address::CDO_ExportADRtoOutLook(TargetFolder_, gewaehlt("Option1"), namensModus, *SS_, gewaehlt("Option2"),
                                        gewaehlt("Option3"));
    }
    forms::Unload(*this);
}

void ADRtoOutLookFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t) { address::FensterTaste(*this, KeyCode); }

void ADRtoOutLookFrm::Form_Unload(std::int16_t&)
{
    // Hidden first, so the window is already gone while the log-off runs.
    Hide();
    forms::Screen().setMousePointer(forms::vbHourglass);
    // Runs on every unload, also after a failed log-on. The two book pointers are cleared right
    // after it because they came from that session. The form does not delete them.
    address::CDO_LogOff();
    TargetFolder_ = nullptr;
    DefaultContactsFolder_ = nullptr;
    forms::Screen().setMousePointer(forms::vbDefault);
}

void ShowADRtoOutLookFrm(grid::Spread& SS)
{
    // The form lives on the stack, and the modal Show returns only when the dialog has been
    // closed. The grid is therefore needed just for the length of this call, and it is set before
    // the user can reach "&Ok".
    ADRtoOutLookFrm f;
    f.setSS(&SS);
    f.Show(forms::vbModal);
    forms::Unload(f);
}
