// The document manager window: store, tree, list, opening, properties panel.
#include "documents/TXDokuVwFrm.h"

#include "core/DocsFolders.h"
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "documents/SavedForwarder.h"
#include "documents/TXAllgCls.h"
#include "documents/TXDokuListe.h"
#include "textdoc/cCompoundFile.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace documents {

namespace {

// In twips; used while no splitter position is stored.
constexpr double kVSplitterLeft = 4320;
constexpr const char* kOpenFolder = "OPEN_FOLDER";
constexpr const char* kClosedFolder = "CLOSED_FOLDER";

// Splits at '/' only. A path without one comes back whole, and a path ending in one gives an empty
// name.
std::string fileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drops only the last extension, so "haus.prj.sgdocs" becomes "haus.prj". A leading dot does not
// count as an extension: ".sgdocs" stays as it is.
std::string withoutExt(const std::string& name)
{
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Node keys are folder paths without a closing slash. The slash is added here so that an entry
// name can be appended directly; an empty key yields "/".
std::string folderOf(const comctl::Node& node)
{
    std::string p = node.Key();
    if (p.empty() || p.back() != '/')
        p += '/';
    return p;
}

// A stored view value as a number; a missing or non-numeric value is none.
bool storedNumber(const std::string& key, const std::string& name, double& out)
{
    // The empty Variant as default tells a missing value apart from a stored 0.
    const base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, key, name, base::Variant());
    if (v.isEmpty())
        return false;
    return base::parseLocaleNumber(base::CStr(v), out);
}

} // namespace


// forwarder_ is declared before editors_ in the class and is therefore built first; editors_
// receives a finished forwarder. Swapping the two members would pass on an empty pointer.
TXDokuVwFrm::TXDokuVwFrm()
    : Form("TXDokuVwFrm"), forwarder_(std::make_shared<SavedForwarder<TXDokuVwFrm>>(this)), editors_(forwarder_)
{
    setCaption("Dokumentverwaltung");
    setMDIChild(true);
    setKeyPreview(true);
    setClientSize(9300, 5300);
    // The tool bar lies along the window's top edge at every width.
    Toolbar.setAlign(forms::vbAlignTop);
    const double x = 120, w = 1000, tx = 1200, tw = 3500;
    L.add(6, {x, 60, 3000, 255}).setCaption("Dokumenteigenschaften:");
    L.add(7, {3200, 60, 1500, 255}).setCaption("#Status");
    const char* caps[] = {"Titel:", "Betreff:", "Kategorie:", "Stichwörter:", "Autor:", "Kommentar:"};
    for (std::int16_t i = 0; i < 6; ++i) {
        // Rows are 240 twips apart: row 0 starts at 360 and row 5 at 1560. The last box, for the
        // comment, is twice as high as the others.
        const double top = 360 + 240.0 * i;
        L.add(i, {x, top, w, 225}).setCaption(caps[i]);
        txProperties.add(i, {tx, top, tw, i == 5 ? 450.0 : 225.0});
    }
    ListView.ColumnClick = [this](comctl::ColumnHeader& c) { ListView_ColumnClick(c); };
    ListView.ItemClick = [this](comctl::ListItem&) { ShowFilePropertiesProc(); };
    buildCommands();
    ComboFavorites.Click = [this] { ComboFavorites_Click(); };
}

// The forwarder is shared and can outlive the window. Clearing its pointer keeps a later holder
// from reaching the destroyed object.
TXDokuVwFrm::~TXDokuVwFrm() { forwarder_->window = nullptr; }

// ------------------------------------------------------------ frame

void TXDokuVwFrm::Form_Load()
{
    // While this is false, Form_Resize and ComboFavorites_Click return at once, so the calls below
    // that would trigger them cannot lay out or switch projects on a half-built window.
    loaded_ = false;
    // Counterpart of QMggfHer(false) in Form_Unload.
    core::QMggfWeg();
    setWidth(9400);
    setHeight(5800);
    auto& s = lang::Sprache();
    setCaption(s.ResS(25280));
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    VSplitter.setBackColor(BackColor());
    HSplitter.setBackColor(BackColor());
    const double tpx = forms::Screen().TwipsPerPixelX(), tpy = forms::Screen().TwipsPerPixelY();
    PicSmallIcons.setAutoRedraw(true);
    PicSmallIcons.Move(0, 0, 18 * tpx, 18 * tpy);
    PicSmallIcons.setVisible(false);
    PicLargeIcons.setAutoRedraw(true);
    PicLargeIcons.Move(0, 0, 16 * tpx, 16 * tpy);
    PicLargeIcons.setVisible(false);
    OrdnerBilderLaden(TreeImages);
    SmartTree.setImageList(&TreeImages);
    InitMenus();
    InitToolbar();
    ApplyMenuRules();
    // Form_Resize computes from this stored height, so it is taken only once the tool bar has been
    // built and the menu rules applied.
    toolbarHeight_ = Toolbar.Height();
    InitListColumns();
    L(0).setCaption(s.ResS(3945));
    L(1).setCaption(s.ResS(25515) + ":");
    L(2).setCaption(s.ResS(15160) + ":");
    L(3).setCaption(base::Replace(s.ResS(24025), "&", "") + ":");
    L(4).setCaption(s.ResS(4050) + ":");
    L(5).setCaption(s.ResS(3955));
    L(6).setCaption(s.ResS(25520));
    // The window's placement comes back before the view state, because the default for HSplitter
    // is three quarters of the current Height().
    ui::L_FormLayoutRestore(*this);
    readViewState();
    const std::uint16_t id = forms::RegisterClipboardFormat("Primeva V3 DokuVW - Clipboard Format");
    m_ClipFormat = id;
    // The same id as a signed 16-bit number: ids from 32768 up turn negative, for example 49200
    // becomes -16336.
    m_ClipFormatInt = static_cast<std::int16_t>(id);
    defaultTxKind_ = aktion_ == 1 ? 16 : aktion_ == 0 ? 8 : 0;
    editors_.setAktion(static_cast<std::int16_t>(aktion_));
    InitPropertiesPanel();
    const base::Variant shown =
        core::Reg_GetValue(core::HKEY_CURRENT_USER, ui::L_FormLayoutKey(*this), "ShowFileProperties", base::Variant());
    double on = 0;
    // The panel appears only for a stored number other than 0; a missing or non-numeric value
    // leaves it hidden.
    ShowPropPanel(!shown.isEmpty() && base::parseLocaleNumber(base::CStr(shown), on) && on != 0);
    const bool open = OpenDocumentStore();
    favorites_.Read(aktion_);
    FillFavoritesCombo();
    loaded_ = true;
    // A failed opening does not stop the load. The flag stays false and Form_Activate then unloads
    // the window.
    storeOpen_ = open;
}

void TXDokuVwFrm::readViewState()
{
    const std::string key = ui::L_FormLayoutKey(*this);
    double v = 0;
    VSplitter.setLeft(storedNumber(key, "VSplitter", v) ? v : kVSplitterLeft);
    HSplitter.setTop(storedNumber(key, "HSplitter", v) ? v : Height() * 3 / 4);
    // Only values from 0 to 3 are taken over as a view; anything else, or nothing stored, gives
    // the report view with its columns. The range test runs before the cast, so an outlying number
    // never reaches it.
    ListView.setView(storedNumber(key, "ListViewMode", v) && v >= 0 && v <= 3 ? static_cast<std::int16_t>(v)
                                                                              : comctl::lvwReport);
}

void TXDokuVwFrm::writeViewState()
{
    // The key and the value names must match those in readViewState. "ShowFileProperties" is the
    // exception: Form_Load reads it, since ShowPropPanel has to apply it.
    const std::string key = ui::L_FormLayoutKey(*this);
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "VSplitter", base::Variant(VSplitter.Left()));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "HSplitter", base::Variant(HSplitter.Top()));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "ListViewMode",
                       base::Variant(static_cast<std::int32_t>(ListView.View())));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "ShowFileProperties", base::Variant(showFileProperties_));
}

bool TXDokuVwFrm::OpenDocumentStore()
{
    auto& s = lang::Sprache();
    projectName_ = fileName(core::AktProjekt);
    // Any mode other than 0 keeps the store beside the project file, under its full name plus
    // ".sgdocs".
    rootPath_ = aktion_ != 0 ? core::AktProjekt + ".sgdocs" : core::PrjDocsFolder();
    if (!core::D_FolderExists(rootPath_)) {
        bool fremd = false;
        std::string fremdName;
        // A missing store that belongs to another project is reported and never created here; only
        // the project's own store is offered for creation below.
        core::PrjDocsFolderOverride(fremd, fremdName, core::AktProjekt);
        if (fremd) {
            forms::MsgBox(lang::YQ4AllgemCls::S_ErsetzeMehrfach(
                              "Die eingestellte Fremd-Dokumentverwaltung existiert nicht mehr!¶¶Die für dieses "
                              "Projekt eingestellte Dokumentverwaltung '{1}' existiert nicht mehr und kann deshalb "
                              "nicht geöffnet werden.¶Prüfen Sie in den allgemeinen Projekteinstellungen ob Pfad und "
                              "Name der Fremd-Dokumentverwaltung korrekt sind.",
                              std::vector<base::Variant>{base::Variant(fremdName)}),
                          forms::vbCritical, "Abbruch");
            return false;
        }
        // Any answer but OK leaves before a folder is made.
        if (s.MyMsgBox(780, 25500, 49, base::Variant(projectName_)) != forms::vbOK)
            return false;
        core::D_CreateDocsFolder(rootPath_, aktion_);
    }
    rootName_ = withoutExt(fileName(rootPath_));
    SmartTree.Nodes().Clear();
    // Clear has just destroyed the node this pointed to. SetCurrentFolderNode would otherwise set
    // a picture on a dead node.
    currentNode_ = nullptr;
    // The root must be the first node added after Clear, because IsRootNode recognises it by index
    // 1. Its key is the store's path, from which folderOf and the children's keys are built.
    comctl::Node& root = SmartTree.Nodes().Add({}, comctl::tvwFirst, rootPath_, rootName_);
    OrdnerBildSetzen(root, kOpenFolder);
    FillSubFolders(root);
    root.setExpanded(true);
    FillFileList(root);
    // Set directly and not through SetCurrentFolderNode: the root already has its open picture, no
    // earlier folder needs closing, and no events are processed halfway through the opening.
    currentNode_ = &root;
    editors_.setCurrentFolder(rootPath_);
    SmartTree.setSelectedItem(&root);
    SmartTree.setCaption(s.ResS(10) + ": " + projectName_);
    return true;
}

void TXDokuVwFrm::Form_Activate()
{
    // Ends a window whose store was missing or refused during Form_Load.
    if (!storeOpen_)
        forms::Unload(*this);
}

void TXDokuVwFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        // Zeroing the code marks the key as handled, so the active control does not get F1 as
        // well.
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyEscape) {
        ui::L_EscUnload(*this);
    }
}

void TXDokuVwFrm::Form_Resize()
{
    forms::Form* main = ui::MainWindow();
    // Before loading ends toolbarHeight_ and the splitters are not settled, and a minimised window
    // has no useful size to divide.
    if (!loaded_ || WindowState() == forms::vbMinimized || (main && main->WindowState() == forms::vbMinimized))
        return;
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    const double cap = ui::L_GetSystemMetrics(4), fry = ui::L_GetSystemMetrics(33), frx = ui::L_GetSystemMetrics(32);
    // Top edge of the panes. With a tool bar of 390 twips and 15 twips per pixel it is 390 + 45 =
    // 435.
    const double A = std::round(toolbarHeight_ + 3 * py);
    const double B = std::round(Height() - toolbarHeight_ - cap - fry - 5 * py);
    const double C = frx;
    // Height of the list: down to HSplitter when the panel is shown, else the full pane height B.
    const double D = showFileProperties_ ? std::round(HSplitter.Top() - cap - fry - 5 * py) : B;
    // Each step on its own: a size the control refuses leaves the others.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([&] { VSplitter.Move(VSplitter.Left(), A, VSplitter.Width(), B); });
    step([&] { ComboFavorites.Move(C, A + py, VSplitter.Left() - C, ComboFavorites.Height()); });
    step([&] {
        SmartTreeContainer.Move(C, A + ComboFavorites.Height() + 3 * py, VSplitter.Left() - C,
                                B - ComboFavorites.Height() - 3 * py);
    });
    step([&] { SmartTree.Move(0, 0, SmartTreeContainer.Width() - 4 * px, SmartTreeContainer.Height() - 5 * py); });
    step([&] {
        // The list starts at the right edge of VSplitter, at 4320 + 40 = 4360 for the initial
        // values. It is placed before HSplitter and PropPanel, which take their left edge and
        // width from it.
        ListView.Move(VSplitter.Left() + VSplitter.Width(), A, Width() - VSplitter.Left() - VSplitter.Width() - 2 * frx,
                      D);
    });
    if (showFileProperties_) {
        step([&] { HSplitter.Move(ListView.Left(), HSplitter.Top(), ListView.Width(), HSplitter.Height()); });
        step([&] {
            // B - D comes to Height() - toolbarHeight_ - HSplitter.Top(), as the caption and frame
            // parts cancel out. With 5800, 390 and 4350 that leaves 1060 twips for the splitter
            // and the panel.
            PropPanel.Move(ListView.Left() + 2 * px, HSplitter.Top() + HSplitter.Height(), ListView.Width() - 2 * px,
                           (B - D) - HSplitter.Height() - 3 * py);
        });
        for (std::int16_t i = 1; i <= 5; ++i)
            step([&] { txProperties(i).setWidth(PropPanel.Width() - L(0).Left() - L(0).Width() - 10 * px); });
        // The comment box fills what is left below its top edge. This and the widths derive from
        // PropPanel, so they must follow its Move.
        step([&] { txProperties(5).setHeight(PropPanel.Height() - txProperties(5).Top() - frx); });
        step([&] { L(7).setWidth(PropPanel.Width() - L(7).Left() - 10 * px); });
    }
}

void TXDokuVwFrm::Form_Unload(std::int16_t&)
{
    // Favourites, placement and view state are written while the controls still hold their values;
    // after that the current folder is withdrawn from editors_ and its clients are dropped.
    favorites_.Write();
    ui::L_FormLayoutSave(*this);
    writeViewState();
    core::QMggfHer(false);
    currentNode_ = nullptr;
    editors_.setCurrentFolder(std::nullopt);
    editors_.clear();
}

// ------------------------------------------------------------ tree and list

bool TXDokuVwFrm::HasSubFolders(const comctl::Node& node) const
{
    // Stops at the first folder found, as only its existence matters for the expand mark.
    for (const files::DirEntry& e : files::findEntries(folderOf(node), "*.*"))
        if (e.isDirectory)
            return true;
    return false;
}

void TXDokuVwFrm::RemoveChildNodes(comctl::Node& node)
{
    // Asks for the first child again on each pass, because a removal invalidates the removed node
    // and can shift the indexes of the others.
    while (comctl::Node* c = node.Child())
        SmartTree.Nodes().Remove(c->Index());
}

void TXDokuVwFrm::FillSubFolders(comctl::Node& node)
{
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    // Old children, a placeholder included, go first. Without this a refresh would add the same
    // path keys a second time.
    RemoveChildNodes(node);
    const std::string folder = folderOf(node);
    for (const files::DirEntry& e : files::findEntries(folder, "*.*")) {
        if (!e.isDirectory)
            continue;
        // Only one level is read. The key is the full path, for example "/p/a.sgdocs/Briefe", and
        // so becomes the folder for the next level.
        comctl::Node& child = SmartTree.Nodes().Add(node.Key(), comctl::tvwChild, folder + e.name, e.name);
        OrdnerBildSetzen(child, kClosedFolder);
        child.setExpanded(false);
        // A placeholder marks a folder with sub-folders as expandable.
        if (HasSubFolders(child))
            SmartTree.Nodes().Add(child.Key(), comctl::tvwChild);
    }
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXDokuVwFrm::FillFileList(comctl::Node& node)
{
    ListView.ListItems().Clear();
    // The pictures are unbound while the list of them is emptied.
    ListView.setSmallIcons(nullptr);
    LVSmallIcons.listImages().Clear();
    const std::vector<DokuListEintrag> files = DokuListeLesen(folderOf(node));
    if (!files.empty())
        forms::Screen().setMousePointer(forms::vbArrowHourglass);
    for (const DokuListEintrag& f : files) {
        comctl::ListItem& item = ListView.ListItems().Add(-1, f.key, f.text);
        item.setSubItems(1, f.size);
        item.setSubItems(3, f.date);
        item.setSubItems(4, f.attribs);
        // Sub-items 5 and 6 have no visible column. They carry the sort keys ListView_ColumnClick
        // uses for size and date.
        item.addSubItem(5, f.sizeKey);
        item.addSubItem(6, f.dateKey);
        item.setSubItems(2, f.type);
        // A result of 0 or less means no picture was added. The image list is bound at the first
        // real picture, so a list without pictures stays unbound.
        if (const std::int32_t bild = DateiBildAnfuegen(LVSmallIcons, f.key); bild > 0) {
            if (!ListView.SmallIcons())
                ListView.setSmallIcons(&LVSmallIcons);
            item.Tag = std::to_string(bild);
            item.setSmallIcon(base::Variant(bild));
        }
    }
    // Has to follow the loop, since the width is measured from the texts just added.
    FitNameColumn();
    ListView.Refresh();
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXDokuVwFrm::FitNameColumn()
{
    auto& h = ListView.ColumnHeaders();
    // The calculation addresses columns 1 to 5; before InitListColumns has run there is nothing to
    // fit.
    if (h.Count() < 5)
        return;
    // The name column takes what the longest name needs, at least its third
    // of the list; the room comes from the type column, which keeps what
    // its own texts need. Size, date and attributes stay.
    const double w = ListView.Width();
    const double least = w / 3;
    const double fixed = h.Item(2).Width() + h.Item(4).Width() + h.Item(5).Width();
    const double typeNeed = ListView.columnFitWidth(3);
    // Example: width 9000, fixed columns 4000 and type texts 900 leave 3500 for the name, with 600
    // kept free. The max keeps room from falling below least, which std::clamp requires of its
    // bounds.
    const double room = std::max(least, w - fixed - typeNeed - 600);
    const double name = std::clamp(ListView.columnFitWidth(1), least, room);
    h.Item(1).setWidth(name);
    // In the same example a name need of 3300 leaves the type column 9000 - 4000 - 3300 - 600 =
    // 1100. A need of 2500 is raised to the minimum of 3000, and the type column then gets its
    // third back.
    h.Item(3).setWidth(name > least ? std::max(typeNeed, w - fixed - name - 600) : w / 3);
}

// The order of the columns is tied to FillFileList: column n shows sub-item n - 1, so type is
// column 3 and sub-item 2. FitNameColumn relies on the same positions.
void TXDokuVwFrm::InitListColumns()
{
    auto& s = lang::Sprache();
    auto& h = ListView.ColumnHeaders();
    h.Clear();
    const double w = ListView.Width();
    h.Add(-1, "ID_NAME", s.ResS(24930), w / 3, comctl::lvwColumnLeft);
    h.Add(-1, "ID_SIZE", s.ResS(1905), w / 6, comctl::lvwColumnRight);
    h.Add(-1, "ID_TYPE", s.ResS(18445), w / 3, comctl::lvwColumnLeft);
    h.Add(-1, "ID_DATE", s.ResS(1600), w / 6, comctl::lvwColumnLeft);
    h.Add(-1, "ID_ATTRIBS", s.ResS(25365), -1, comctl::lvwColumnLeft);
    ListView.setLabelEdit(1);
    ListView.setMultiSelect(true);
    ListView.setHideSelection(false);
}

void TXDokuVwFrm::SetCurrentFolderNode(comctl::Node& node)
{
    // The old folder is closed before the new one is opened. When both are the same node, it
    // therefore ends with the open picture.
    if (currentNode_)
        OrdnerBildSetzen(*currentNode_, kClosedFolder);
    OrdnerBildSetzen(node, kOpenFolder);
    currentNode_ = &node;
    editors_.setCurrentFolder(node.Key());
    // Pending events run here, so the current node and the folder in editors_ must already agree.
    forms::DoEvents();
}

void TXDokuVwFrm::ListView_ColumnClick(comctl::ColumnHeader& column)
{
    // The order flips on every click, whichever column is hit: after an ascending sort by name, a
    // click on the size column sorts descending.
    ToggleListSort(ListView);
    const std::string key = column.Key();
    if (key != "ID_DATE" && key != "ID_SIZE") {
        ListView.setSortKey(column.Index() - 1);
        return;
    }
    // The hidden fixed-width keys sort sizes numerically, dates in time.
    auto& h = ListView.ColumnHeaders();
    comctl::ColumnHeader& sizeSort = h.Add(-1, "ID_SIZESORT", "", 0);
    comctl::ColumnHeader& dateSort = h.Add(-1, "ID_DATESORT", "", 0);
    // With five visible columns the two temporary ones get indexes 6 and 7, giving sort keys 5 and
    // 6, the sub-items with the size and date keys. They exist only while the key is set and are
    // removed at once, so the user is left with five columns.
    ListView.setSortKey((key == "ID_DATE" ? dateSort.Index() : sizeSort.Index()) - 1);
    h.Remove("ID_DATESORT");
    h.Remove("ID_SIZESORT");
}

void TXDokuVwFrm::RefreshProc()
{
    // Without a current folder, as before the store is opened or after unloading, there is nothing
    // to read.
    if (!currentNode_)
        return;
    FillSubFolders(*currentNode_);
    FillFileList(*currentNode_);
    ShowFilePropertiesProc();
}

bool TXDokuVwFrm::IsRootNode(const comctl::Node* node, bool showMessage)
{
    // A null node counts as not being the root and shows no message.
    if (!node || node->Index() != 1)
        return false;
    if (showMessage)
        forms::MsgBox(lang::Sprache().ResS(25480), forms::vbExclamation, lang::Sprache().ResS(780));
    return true;
}

// ------------------------------------------------------------ opening

std::int32_t TXDokuVwFrm::OpenSelectedDocuments(bool all)
{
    // The paths are copied out of the list first, so editors_ works on plain strings and does not
    // depend on the list items. Selection and focus are passed separately; focused stays empty
    // when the list has no current item.
    std::vector<std::string> selected;
    for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
        const comctl::ListItem& item = ListView.ListItems().Item(i);
        if (item.Selected())
            selected.push_back(item.Key());
    }
    std::optional<std::string> focused;
    if (const comctl::ListItem* item = ListView.SelectedItem())
        focused = item->Key();
    return editors_.OpenSelectedDocuments(all, selected, focused);
}

void TXDokuVwFrm::OpenTextDocument(const std::string& path) { editors_.OpenTextDocument(path); }

void TXDokuVwFrm::OpenPrintDocument(const std::string& path) { editors_.OpenPrintDocument(path); }

// ------------------------------------------------------------ properties panel

void TXDokuVwFrm::InitPropertiesPanel()
{
    // The boxes take the window's colour and are read-only; the runtime's
    // text boxes keep their frame.
    for (std::int16_t i = 0; i <= 5; ++i) {
        txProperties(i).setBackColor(BackColor());
        txProperties(i).setLocked(true);
    }
    L(7).setCaption("");
}

void TXDokuVwFrm::ShowPropPanel(bool show)
{
    // Set before Form_Resize, which reads it to split the height between list and panel. During
    // Form_Load that call returns early and only the flag and visibility take effect.
    showFileProperties_ = show;
    menAnsicht(0).setChecked(show);
    HSplitter.setVisible(show);
    PropPanel.setVisible(show);
    Form_Resize();
}

void TXDokuVwFrm::ShowFilePropertiesProc()
{
    const comctl::ListItem* item = ListView.SelectedItem();
    // A hidden panel costs no file access.
    if (!showFileProperties_ || !item)
        return;
    // The order matches the rows built in the constructor: key i fills box i, from the title at 0
    // to the comments at 5.
    static const char* const keys[] = {"DocTitle", "DocSubject", "DocCategory", "DocKeywords", "DocAuthor",
                                       "DocComments"};
    cCompoundFile cf;
    std::shared_ptr<SummaryPropertyBag> props;
    // Both the result 1 and a property bag are needed before anything is read.
    if (cf.GetFileSummaryInformation(item->Key(), props, false) == 1 && props) {
        L(7).setCaption(fileName(item->Key()));
        for (std::int16_t i = 0; i <= 5; ++i)
            {
            const base::Variant v = props->ReadProperty(keys[i]);
            // A property the file lacks is shown as an empty box, not converted.
            txProperties(i).setText(v.isEmpty() || v.isNull() ? std::string() : base::CStr(v));
        }
    } else {
        // The boxes are emptied along with the bracketed notice, so the previous file's values do
        // not stand under this one.
        L(7).setCaption("(" + lang::Sprache().ResS(25505) + ")");
        for (std::int16_t i = 0; i <= 5; ++i)
            txProperties(i).setText("");
    }
}

bool TXDokuVwFrm::IsSelectionPrintable()
{
    try {
        const forms::Control* active = forms::Screen().ActiveControl();
        // The selection counts only while the list itself has the focus; with the tree active the
        // answer is false.
        if (!active || active != &ListView)
            return false;
        bool any = false;
        for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i) {
            const comctl::ListItem& item = ListView.ListItems().Item(i);
            if (!item.Selected())
                continue;
            // One selected entry that is not a valid text document rules out the whole selection.
            // With nothing selected, any stays false.
            if (!IsValidTextoraFile(item.Key()))
                return false;
            any = true;
        }
        return any;
    } catch (const std::exception&) {
        // A failed query counts as not printable, so the caller sees no exception of this kind.
        return false;
    }
}

// An unsorted list starts ascending; from then on each call only reverses the direction and leaves
// the sort key to the caller.
void ToggleListSort(comctl::ListView& list)
{
    if (!list.Sorted()) {
        list.setSortOrder(comctl::lvwAscending);
        list.setSorted(true);
    } else {
        list.setSortOrder(list.SortOrder() == comctl::lvwAscending ? comctl::lvwDescending : comctl::lvwAscending);
    }
}

} // namespace documents
