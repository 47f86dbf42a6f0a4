// The command table, the open dispatch, the product choice and the repair
// and configuration commands of the diagnostics program.
#include "diagnostics/DiagvelCommands.h"

#include "diagnostics/CFileChoiceDlg.h"
#include "diagnostics/CProductChoiceDlg.h"
#include "diagnostics/CProductOptionsDialog.h"
#include "diagnostics/CTraceOptionsDialog.h"
#include "diagnostics/CUpdateServiceDlg.h"
#include "diagnostics/DiagUtils.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Forms.h"

#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

constexpr const char* programTitle = "Diagvel";

// One row per command. A '|' in the menu name leads into a submenu, '&' marks the access key, and
// a tab parts the caption from its shortcut. StatusTextOf finds a row by its id, so an id should
// stand here once; a second row with the same id would not be reached.
const MenuEntry menuTable[] = {
    {cmdNewProfile, "&Datei", "&Lokales Profil erstellen\tStrg+N",
     "Erstellt das Profil der lokal installierten Komponenten.\nLokales Profil erstellen", false},
    {cmdOpen, "&Datei", "Ö&ffnen...\tStrg+O", "Öffnet ein bestehendes Dokument.\nÖffnen", false},
    {cmdSaveAs, "&Datei", "Speichern &unter...", "Speichert das aktive Dokument unter neuem Namen.\nSpeichern unter",
     true},
    {cmdPrint, "&Datei", "&Drucken...\tStrg+P", "Druckt das aktive Dokument.\nDrucken", false},
    {cmdPrintPreview, "&Datei", "Sei&tenansicht", "Zeigt ganze Seiten an.\nSeitenansicht", true},
    {cmdMailReport, "&Datei", "Protokoll per Mail senden ...",
     "Versendet das aktuelle Protokoll als E-Mail.\nProtokoll senden", true},
    {cmdExit, "&Datei", "&Beenden",
     "Verläßt die Anwendung; fragt, ob Dokumente gespeichert werden sollen.\nBeenden", false},
    {cmdToolBar, "&Ansicht", "&Symbolleiste", "Blendet die Symbolleiste ein oder aus.\nSymbolleiste ein-/ausschalten",
     false},
    {cmdStatusBar, "&Ansicht", "S&tatusleiste", "Blendet die Statusleiste ein oder aus.\nStatusleiste ein-/ausschalten",
     false},
    {cmdRegisterDlls, "&Extras", "&DLL-Dateien registrieren ...",
     "Registriert die DLL-Dateien eines bestimmten Produktes\nDLL-Dateien registrieren", false},
    {cmdRegisterOcxs, "&Extras", "OCX-Dateien registrieren ...",
     "Registriert die OCX-Dateien eines bestimmten Produktes\nOCX-Dateien registrieren", false},
    {cmdRegisterChosen, "&Extras", "Bestimmte DLL- oder OCX-Datei registrieren ...", "Die Operation wurde ausgeführt.",
     true},
    {cmdDeleteWrongDlls, "&Extras", "DLL-Dateien mit falscher Version löschen ...",
     "Löschen von Dlls mit einer falschen Version\nLöscht alle Dlls einer Komponente, die eine falsche Version haben",
     false},
    {cmdDeleteWrongOcxs, "&Extras", "OCX-Dateien mit falscher Version löschen ...",
     "Löscht von OCX-Dateien mit eine falsche Version haben\nLöscht alle OCX-Dateien einer Komponente, die eine "
     "falsche Version haben",
     true},
    {cmdResetSetup, "&Extras", "Setup zurücksetzen ...",
     "Setzt das Setup-Programm für ein bestimmtes Produkt zurück\nSetup rücksetzen", false},
    {cmdTakeOverSettings, "&Extras", "Benutzereinstellungen von Vorgängerversion übernehmen ...", "", false},
    {cmdConfigureUpdate, "&Extras", "Live-Update konfigurieren ...",
     "Dieser Menüpunkt kann nur von Benutzern mit Administratoren-Rechten ausgeführt werden!", false},
    {cmdConfigureProduct, "&Extras", "Produkt konfigurieren ...", "", true},
    {cmdMailPrintErrorLog, "&Extras|Druck-Fehlerprotokoll", "Protokoll per Mail senden ...",
     "Achtung! Dieser Menüpunkt darf nur auf Anweisung der 'Zelm Quillmarode-Hotline' ausgeführt werden.\nSollten "
     "Sie fortfahren werden alle Informationen zum Deinstallieren des Programmes gelöscht.",
     false},
    {cmdDeletePrintErrorLog, "&Extras|Druck-Fehlerprotokoll", "Protokoll löschen ...",
     "Löscht das Druckserver-Fehlerprotokoll\nDruckserver-Fehlerprotokoll löschen", false},
    {cmdMailStartProtocol, "&Extras|Startprotokoll", "Protokoll per Mail senden ...",
     "Dieser Menüpunkt darf nur auf ausdrückliche Anweisung der Zelm Quillmarode-Hotline ausgeführt werden.\n\nEin "
     "willkürlicher Aufruf dieser Funktion kann zu unvorhersehbaren Problemen auch in anderen Programmen führen.",
     true},
    {cmdConfigureTracing, "&Extras|Tracing", "Tracing konfigurieren ...",
     "Diese Funktion ruft den Dialog zum Konfigurieren von Trace-Einstellungen auf.", false},
    {cmdMailTraceLog, "&Extras|Tracing", "Protokoll per Mail senden ...", "", false},
    {cmdAbout, "&?", "Inf&o über Diagvel...", "Zeigt Programm-, Versions- und Copyright-Informationen an.\nInfo",
     false},
};

const int toolBarTable[] = {cmdNewProfile, cmdOpen, cmdSaveAs, cmdMailReport, 0, cmdPrintPreview, cmdPrint, 0, cmdAbout};

// Compares the last characters without regard to case. The tail is taken as it stands, so "DLL"
// without a dot also matches a name such as "tooldll". The casts to unsigned char are needed
// because toupper is undefined for negative char values.
bool endsWithNoCase(const std::string& s, const char* tail)
{
    const std::size_t n = std::strlen(tail);
    if (s.size() < n)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::toupper(static_cast<unsigned char>(s[s.size() - n + i])) !=
            std::toupper(static_cast<unsigned char>(tail[i])))
            return false;
    return true;
}

bool equalsNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A shared library offered for registration: the three last characters
// "DLL" or "OCX" of the old component names, or this system's ".so".
bool isRegistrationRequest(const std::string& name)
{
    return endsWithNoCase(name, "DLL") || endsWithNoCase(name, "OCX") || endsWithNoCase(name, ".so");
}

// The wait cursor while a long command runs.
struct WaitCursor {
    WaitCursor() { forms::Screen().setMousePointer(forms::vbHourglass); }
    // Runs on each way out of the block, an exception included, so the hourglass cannot stay
    // behind after a command has ended.
    ~WaitCursor() { forms::Screen().setMousePointer(forms::vbDefault); }
    // A copy would set the pointer back when it is destroyed, while the command is still running.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

std::int16_t box(const std::string& text, std::int32_t style, const char* caption = programTitle)
{
    return forms::MsgBox(text, style, std::string(caption));
}

// The product-choice dialog over names: the chosen index, -1 when cancelled.
int chooseName(const std::string& caption, const std::string& prompt, const std::vector<std::string>& names)
{
    CProductChoiceDlg dlg;
    dlg.setTexts(caption, prompt);
    dlg.setItems(names);
    dlg.Show(forms::vbModal);
    // Callers use the result directly as an index into their own vectors, so an index outside
    // names is turned into -1 here. With an empty list the dialog still opens, but the result can
    // only be -1.
    if (!dlg.confirmed() || dlg.ChosenIndex() < 0 || dlg.ChosenIndex() >= static_cast<int>(names.size()))
        return -1;
    return dlg.ChosenIndex();
}

const char* noRightsRegister =
    "Sie verfügen nicht über genügend Rechte um diesen Menüpunkt auszuführen.\nNur Administratoren dürfen Dateien "
    "registrieren.";
const char* hotlineQuestion = "Achtung! Dieser Menüpunkt sollte nur auf Anweisung der 'Zelm Quillmarode'-Hotline "
                              "aufgerufen werden.\nMöchten Sie trotzdem fortfahren?";

} // namespace

std::span<const MenuEntry> MenuTable() { return menuTable; }
std::span<const int> ToolBarTable() { return toolBarTable; }

const char* StatusTextOf(int id)
{
    // An id without a row gives an empty text and not a null pointer, so the result can be used as
    // a string at once.
    for (const MenuEntry& e : menuTable)
        if (e.id == id)
            return e.status;
    return "";
}

// ---------------------------------------------------------------- frame

bool CDiagvelDoc::isAdministrator(bool platformCheck) const
{
    // A test that was set on the document decides alone and replaces the one from DiagUtils; the
    // commands here ask through this method and not directly.
    if (m_isAdministrator)
        return m_isAdministrator(platformCheck);
    return IsAdministrator(platformCheck, m_strProgramFolder);
}

void CDiagvelDoc::updateAllViews() const
{
    if (m_updateAllViews)
        m_updateAllViews();
}

// Commands are enabled unless a case here says otherwise. Being enabled does not mean that a
// command has something to do: the registration, setup and settings commands test for products
// themselves and return without a word when there are none.
bool CDiagvelDoc::IsCommandEnabled(int id) const
{
    switch (id) {
    case cmdRegisterChosen:
        return !m_products.empty();
    case cmdConfigureUpdate:
        // This platform is always of the family the service runs on.
        return std::any_of(m_products.begin(), m_products.end(),
                           [](const auto& p) { return p && p->IsNovalinkSupported() != 0; });
    case cmdEditUndo:
    case cmdEditCut:
    case cmdEditCopy:
    case cmdEditPaste:
    case cmdNextPane:
    case cmdPrevPane:
        return false;
    default:
        return true;
    }
}

// Offers the installed products and gives the chosen one, or nullptr on cancel. The document keeps
// ownership: the pointer holds as long as the entry stays in m_products, so it must not be deleted
// or kept beyond the command.
CProduct* CDiagvelDoc::ChooseProduct(const std::string& caption)
{
    std::vector<CProduct*> listed;
    std::vector<std::string> names;
    for (const auto& p : m_products)
        if (p && p->IsInstalled()) {
            // Both vectors grow together, so the dialog's index fits listed but not m_products.
            // With A installed, B not and C installed, index 1 means C.
            listed.push_back(p.get());
            names.push_back(p->GetName());
        }
    const int chosen = chooseName(caption, "Wählen Sie das betreffende Produkt.", names);
    return chosen < 0 ? nullptr : listed[static_cast<std::size_t>(chosen)];
}

// Handles a registration request or loads a document, and gives true only for a loaded document.
// m_bOpenRefused tells the kinds of failure apart: it is true for a library name and for content
// that Load turns down, false for a file that cannot be read or is damaged.
bool CDiagvelDoc::OnOpenDocument(const std::string& path)
{
    m_bOpenRefused = false;
    const std::string name = fs::path(path).filename().string();
    if (isRegistrationRequest(name)) {
        RegisterOpenedFile(path);
        // Set whatever the registration gave: no document was opened, so the result is false even
        // when the library was registered.
        m_bOpenRefused = true;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        box("Die Datei '" + name + "' konnte nicht geöffnet werden.", forms::vbExclamation);
        return false;
    }
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        // Load has two ways to fail: false means the file is not one for this program, while a
        // RuntimeError means its content is damaged. Each has its own message, and only the first
        // sets m_bOpenRefused.
        if (!Load(bytes, path)) {
            box("Die Datei '" + name + "' kann mit diesem Programm nicht geöffnet werden!",
                forms::vbCritical, "Achtung");
            m_bOpenRefused = true;
            return false;
        }
    } catch (const base::RuntimeError&) {
        // A damaged file: the document is as it was before the open.
        box("Unerwartetes Dateiformat.", forms::vbExclamation);
        return false;
    }
    // Reached only after a successful load, so a failed open leaves the old title in place.
    m_title = name;
    return true;
}

bool CDiagvelDoc::OnSaveDocument(const std::string& path, bool keepTitle)
{
    try {
        // The bytes are complete before the replacement is begun, so an error in Store does not
        // touch the target file. An error while writing jumps past commit into the handler below.
        const std::string bytes = Store();
        files::FileReplacement out(path);
        out.write(bytes.data(), bytes.size());
        out.commit();
    } catch (const base::RuntimeError& e) {
        box("Fehler beim Speichern von '" + path + "': " + e.description(), forms::vbExclamation);
        return false;
    }
    // With keepTitle the document is written to path but goes on under its present name.
    if (!keepTitle)
        m_title = fs::path(path).filename().string();
    return true;
}

// ---------------------------------------------------------------- repair

// Registering needs products, administrator rights and a Ja to the hot
// line's question.
bool CDiagvelDoc::mayRegister() const
{
    // Returns without a message, unlike missing rights below. Both tests stand before the
    // question, so nobody is asked to confirm something that would then be refused.
    if (m_products.empty())
        return false;
    if (!isAdministrator(true)) {
        box(noRightsRegister, forms::vbExclamation);
        return false;
    }
    // Only Ja goes on; any other result of the box counts as a no.
    return box(hotlineQuestion, forms::vbYesNo | forms::vbExclamation) == forms::vbYes;
}

// Registers the components of one kind for a chosen product. kind is passed on as it is; here it
// only selects the caption, where 1 stands for DLL files and any other value gives the OCX text.
void CDiagvelDoc::RegisterProductFiles(int kind)
{
    if (!mayRegister())
        return;
    CProduct* p = ChooseProduct(kind == 1 ? "DLL-Dateien registrieren" : "OCX-Dateien registrieren");
    if (!p)
        return;
    {
        // The inner block ends the wait cursor before the views are updated and the message box
        // waits for the user.
        WaitCursor wait;
        p->RegisterComponents(kind);
    }
    updateAllViews();
    box("Die Komponentenregistrierung wurde durchgeführt", forms::vbInformation);
}

// Registers single files picked from one product's component list. The file dialog works with
// names, and the product finds the component again by the name it gave out, so the entries must go
// into the dialog unchanged.
void CDiagvelDoc::RegisterChosenFiles()
{
    if (!mayRegister())
        return;
    CProduct* p = ChooseProduct("Produkt auswählen");
    if (!p)
        return;
    const std::vector<std::string> names = p->GetComponentNames(true);
    if (names.empty())
        return;
    CFileChoiceDlg dlg;
    dlg.setPrompt("Wählen Sie jene Datei aus, die registriert werden soll.\n(Die Liste ist alphabetisch sortiert)");
    for (const std::string& n : names)
        dlg.AddEntry(n);
    dlg.Show(forms::vbModal);
    if (!dlg.confirmed())
        return;
    bool error = false;
    // A failure does not end the loop: with three files of which the second fails, the third is
    // still registered and one error box appears at the end.
    for (const std::string& n : dlg.Selection())
        if (!p->RegisterComponentByName(n.c_str()))
            error = true;
    // OK with nothing selected shows no message; the views are updated all the same.
    if (dlg.SelectionCount() > 0) {
        if (error)
            box("Eine oder mehrere Dateien konnten nicht ordnungsgemäß registriert werden.\nDie genaue "
                "Fehlernummern finden Sie in der Dateiliste.",
                forms::vbCritical);
        else
            box("Die Datei(en) wurde(n) erfolgreich registriert.", forms::vbExclamation);
    }
    updateAllViews();
}

void CDiagvelDoc::DeleteWrongVersionFiles(int kind)
{
    // The rights are tested before the warning and the product choice, so a user without them sees
    // just the refusal and no step has been taken.
    if (!isAdministrator(true)) {
        box("Dieser Menüpunkt kann nur von Benutzern mit Administratoren-Rechten ausgeführt werden!",
            forms::vbCritical, "Fehler");
        return;
    }
    // The second button is the default, so pressing Enter at once cancels instead of starting the
    // deletion.
    if (box("Dieser Menüpunkt darf nur auf ausdrückliche Anweisung der Zelm Quillmarode-Hotline ausgeführt "
            "werden.\n\nEin willkürlicher Aufruf dieser Funktion kann zu unvorhersehbaren Problemen auch in anderen "
            "Programmen führen.",
            forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2, "Achtung!!!") == forms::vbCancel)
        return;
    CProduct* p = ChooseProduct("Falsche Dateiversionen löschen");
    if (!p)
        return;
    {
        WaitCursor wait;
        p->RegisterComponents(kind);
        // Deletion goes by the cfWrongVersion flag of each component and not by a fresh look at
        // the file's version. It takes files of this kind that lie inside the product's own
        // folders and leaves others where they are. The registration is run again afterwards
        // because the set of files may have changed.
        p->DeleteFilesOfWrongVersion(kind);
        p->RegisterComponents(kind);
    }
    updateAllViews();
    box("Die Operation wurde ausgeführt.", forms::vbInformation, "Hinweis");
}

// Resets the setup information of one product in three stages: collect the products that have a
// setup GUID and are installed, let the user choose, then confirm and carry it out. Nothing is
// changed before the last question has been answered with OK.
void CDiagvelDoc::ResetSetupInformation()
{
    if (m_products.empty())
        return;
    if (!isAdministrator(true)) {
        box("Sie verfügen nicht über genügend Rechte um diesen Menüpunkt auszuführen.\nNur Administratoren dürfen "
            "ein Setup rücksetzen.",
            forms::vbExclamation);
        return;
    }
    std::vector<std::string> names, ids;
    for (const auto& p : m_products)
        if (p && !p->GetSetupGUID().empty() && p->IsInstalled()) {
            // The names are shown and the ids are kept in the same order, so the index chosen in
            // the dialog also picks the right id.
            names.push_back(p->GetName());
            ids.push_back(p->GetSetupGUID());
        }
    if (names.empty()) {
        box("Keines der Produkte hat Setup-Informationen, die zurückgesetzt werden können.", forms::vbInformation,
            "Hinweis");
        return;
    }
    const int chosen =
        chooseName("Setup zurücksetzen", "Das Setup-Programm welches Produkts soll zurückgesetzt werden?", names);
    if (chosen < 0)
        return;
    // The list leaves out products, so its index does not fit m_products; the id is used to find
    // the product again. If the first of three products has no GUID, index 0 means the second one.
    const std::string id = ids[static_cast<std::size_t>(chosen)];
    // Tested against OK and not against cancel, so any other answer stops here. The default is
    // again the cancelling button.
    if (box("Achtung! Dieser Menüpunkt darf nur auf Anweisung der 'Zelm Quillmarode-Hotline' ausgeführt "
            "werden.\nSollten Sie fortfahren werden alle Informationen zum Deinstallieren des Programmes gelöscht.",
            forms::vbOKCancel | forms::vbExclamation | forms::vbDefaultButton2) != forms::vbOK)
        return;
    for (const auto& p : m_products)
        if (p && equalsNoCase(p->GetSetupGUID(), id)) {
            if (p->ResetSetup() == 1)
                box("Die Setup-Informationen wurden zurückgesetzt.", forms::vbInformation);
            else
                box("Fehler! Beim Zurücksetzen der Setup-Informationen ist ein Fehler aufgetreten.",
                    forms::vbExclamation);
            // Ends the search after the first match, so one confirmation leads to one reset and
            // one message.
            break;
        }
}

void CDiagvelDoc::RegisterOpenedFile(const std::string& path)
{
    if (box("Soll die Datei '" + path + "' registriert werden?", forms::vbYesNo | forms::vbExclamation, "Achtung") !=
        forms::vbYes)
        return;
    // A library runs its code when it is loaded: only one that lies in a
    // product's own folder is taken.
    std::error_code ec;
    // Resolves links and ".." parts before the comparison, so a link in a product folder is judged
    // by the file it leads to. The same resolved path is later handed to the registration.
    const fs::path file = fs::weakly_canonical(path, ec);
    bool inProductFolder = false;
    for (const auto& p : m_products) {
        if (!p || p->GetExeFolder().empty())
            continue;
        const fs::path folder = fs::weakly_canonical(p->GetExeFolder(), ec);
        // Comparing path parts instead of text keeps similar names apart. For the folder /opt/p,
        // the file /opt/p/sub/a.so gives "sub/a.so" and passes, while /opt/pq/a.so gives
        // "../pq/a.so" and fails, although its text begins with /opt/p. Subfolders count as
        // inside.
        const fs::path rel = file.lexically_relative(folder);
        if (!rel.empty() && *rel.begin() != ".." && rel.is_relative())
            inProductFolder = true;
    }
    // A file outside the product folders is never loaded; it gets 0, the number
    // RegisterComponentFile also gives for an empty path, and so ends in the same failure box with
    // "Fehler: 0".
    const std::int16_t result = inProductFolder ? RegisterComponentFile(file.string()) : std::int16_t{0};
    if (result == 1)
        box("Die Registrierung wurde erfolgreich durchgeführt!", forms::vbOKOnly);
    else
        box("Die Registrierung schlug fehl! (Fehler: " + std::to_string(result) + ")", forms::vbCritical, "Fehler");
}

// ---------------------------------------------------------------- configuration

void CDiagvelDoc::ConfigureUpdateService()
{
    if (!isAdministrator(false)) {
        box("Sie verfügen nicht über genügend Rechte um diesen Menüpunkt auszuführen.\nNur Administratoren dürfen "
            "das Live-Update konfigurieren.",
            forms::vbExclamation);
        return;
    }
    // Only the library beside the program, by its full path: a library
    // found by search order or in the current folder could be anyone's.
    const std::string library = (fs::path(m_strProgramFolder) / "libServalo.so").string();
    // An empty program folder has to be refused here: the path would shrink to the bare file name,
    // and dlopen looks up a name without a slash along its search path. RTLD_NOW resolves all
    // functions at once, so a missing one shows up here and not in the middle of a later call.
    void* handle = m_strProgramFolder.empty() || library.size() > 259 ? nullptr : ::dlopen(library.c_str(), RTLD_NOW);
    if (!handle) {
        box("Die Datei 'Servalo.dll' wurde nicht gefunden.\nStellen Sie sicher, dass sich die Datei im gleichen "
            "Verzeichnis wie das Diagvel-Programm befindet.",
            forms::vbCritical);
        return;
    }
    // Closes the library on each return below. It is created after the null test, so dlclose gets
    // a valid handle. The function pointers are good only while this object lives, which is why it
    // spans the dialog and the final call.
    struct Release {
        void* h;
        ~Release() { ::dlclose(h); }
    } release{handle};
    using StateFn = std::int32_t (*)(const char*);
    using StartTypeFn = std::int32_t (*)(const char*, std::int32_t);
    const auto isRunning = reinterpret_cast<StateFn>(::dlsym(handle, "IsServiceRunning"));
    const auto setStartType = reinterpret_cast<StartTypeFn>(::dlsym(handle, "SetServiceStartType"));
    // Looked up but not called: its presence is part of the test that the library is the expected
    // one.
    const void* start = ::dlsym(handle, "StartServiceByName");
    if (!isRunning || !setStartType || !start) {
        box("Die Datei 'Servalo.dll' ist beschädigt oder in einer falschen Version vorhanden.\nDie Funktion wird "
            "abgebrochen.",
            forms::vbCritical);
        return;
    }
    const std::int32_t state = isRunning("Sertavo");
    if (state <= 0) {
        // What the number means, so that an administrator knows what to do.
        std::string why;
        if (state == -1)
            why = "Die Dienstverwaltung (systemd) ist nicht erreichbar oder verweigert den Zugriff.\n";
        else if (state == -3)
            why = "Der Dienst Sertavo ist nicht installiert (\"Sertavo -i\" im Programmverzeichnis).\n";
        box("Auf den Live-Update-Dienst konnte nicht zugegriffen werden.\n" + why + "Fehlernummer: " +
                std::to_string(state),
            forms::vbCritical);
        return;
    }
    // States 4 and 1 are the two the dialog can show, as ticked and as cleared. Other positive
    // numbers are taken as a service that is being changed at the moment, and the command stops.
    if (state != 4 && state != 1) {
        box("Der Live-Update-Dienst wird gerade von einem anderen Programm konfiguriert. Die Funktion wird "
            "abgebrochen.\nFehlernummer: " +
                std::to_string(state),
            forms::vbCritical);
        return;
    }
    const std::int16_t initial = state == 4 ? forms::vbChecked : forms::vbUnchecked;
    CUpdateServiceDlg dlg;
    dlg.m_check = initial;
    dlg.Show(forms::vbModal);
    // Without a change nothing is written. With state 1 the box starts cleared; OK without ticking
    // it ends here, while ticking it goes on and sets start type 2. Clearing a box that was ticked
    // sets 3.
    if (!dlg.confirmed() || dlg.m_check == initial)
        return;
    const std::int32_t result = setStartType("Sertavo", dlg.m_check == forms::vbChecked ? 2 : 3);
    if (result == 1)
        box("Live-Update wurde erfolgreich konfiguriert.\nDie Änderungen werden nach dem nächsten System-Neustart "
            "aktiv.",
            forms::vbInformation);
    else
        box("Live-Update konnte nicht konfiguriert werden!\nFehlernummer: " + std::to_string(result),
            forms::vbCritical);
}

// Copies the settings of a previous version into one product. The warning comes first, before it
// is known whether there is a product to offer, so a user may confirm and then learn that there is
// nothing to take over.
void CDiagvelDoc::TakeOverPreviousSettings()
{
    if (m_products.empty())
        return;
    if (box("Achtung! Durch das Übernehmen der Vorgängereinstellungen gehen die aktuellen Einstellungen "
            "verloren.\nMöchten Sie trotzdem fortfahren?",
            forms::vbOKCancel | forms::vbExclamation, "Achtung") == forms::vbCancel)
        return;
    std::vector<std::string> names;
    for (const auto& p : m_products)
        if (p && p->HasPreviousVersionSettings())
            names.push_back(p->GetName());
    if (names.empty()) {
        box("Keines der Produkte hat Einstellungen einer Vorgängerversion, die übernommen werden können.",
            forms::vbInformation, "Hinweis");
        return;
    }
    const int index =
        chooseName("Einstellungen übernehmen", "Für welches Produkt wollen Sie die Vorgängereinstellungen übernehmen?",
                   names);
    if (index < 0)
        return;
    const std::string chosen = names[static_cast<std::size_t>(index)];
    // The list holds only part of m_products, so the product is looked up again by its name and
    // not by the index. The search ends at the first match.
    for (const auto& p : m_products)
        if (p && equalsNoCase(p->GetName(), chosen)) {
            // Only 1 counts as full success. Any other result gets the warning that some settings
            // may not have been copied.
            if (p->CopyPreviousVersionSettings() == 1)
                box("Die Einstellungen wurden erfolgreich übernommen. Starten Sie das Programm und überprüfen Sie "
                    "die Einstellungen.",
                    forms::vbInformation, "Erfolg");
            else
                box("Beim Kopieren der Einstellungen ist ein Fehler aufgetreten. Es konnten nicht alle "
                    "Einstellungen fehlerfrei übernommen werden.\nStarten Sie das Programm und überprüfen Sie die "
                    "aktuellen Einstellungen.",
                    forms::vbExclamation, "Achtung");
            break;
        }
}

void CDiagvelDoc::ConfigureTracing()
{
    if (box("Achtung: Führen Sie diesen Menüpunkt nur auf ausdrückliche Anweisung der 'Zelm-Quillmarode'-Hotline "
            "aus. Möchten Sie trotzdem fortfahren?",
            forms::vbOKCancel | forms::vbExclamation, "Achtung") == forms::vbCancel)
        return;
    CProduct* p = ChooseProduct("Produkt auswählen");
    if (!p)
        return;
    // ChooseProduct offers all installed products, also those without tracing, so support is
    // tested after the choice and answered with a message.
    if (p->IsTracingSupported()) {
        // The dialog works on the product itself and writes the values on OK, so there is no
        // result to read here after Show.
        CTraceOptionsDialog dlg(*p);
        dlg.Show(forms::vbModal);
    } else {
        box("Das ausgewählte Produkt unterstützt kein Tracing.", forms::vbCritical, "Abbruch");
    }
}

// Works like ConfigureTracing but asks no question first. No administrator test is made in this
// method.
void CDiagvelDoc::ConfigureProduct()
{
    CProduct* p = ChooseProduct("Produkt auswählen");
    if (!p)
        return;
    if (p->IsProductConfigurationSupported()) {
        CProductOptionsDialog dlg(*p);
        dlg.Show(forms::vbModal);
    } else {
        box("Das ausgewählte Produkt unterstützt diese Funktion nicht.", forms::vbCritical, "Abbruch");
    }
}

} // namespace diagnostics
