// The template manager.
#include "documents/TXVorlManagerFrm.h"

#include "core/FilePaths.h"
#include "documents/SavedForwarder.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "textdoc/DokumentVermerk.h"
#include "textdoc/cCompoundFile.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/Runtime.h"
#include "textserver/TextoraProxy.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/ToolBarInit.h"

#include <exception>

namespace documents {

namespace {

// Lists the template files of one folder and creates, opens, prints, copies, renames and deletes
// them. Form_Load narrows all_ to visible_, the kinds that the menus, the tool bar and the file
// search then use. Tool bar, menus, keys and mouse all end in the same few procedures, which work
// on the selected row; its key is the file name, from which they build the path. Changes to files
// are followed by ReadDeckblaetter, which rebuilds the list from the disk. Editors opened here are
// held in editors_ and report saves back through forwarder_.
std::string nameWithoutExt(const std::string& name)
{
    // The cut is at the last dot, so "a.b.txt" gives "a.b". This is for display; the row's key
    // keeps the full name.
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// "dd.mm.yyyy hh:nn[:ss]" as yyyymmddhhnnss; the digits are taken as they
// stand, so the key never passes through a number conversion.
std::string sortKey(const std::string& shown)
{
    // "05.03.2024 14:07" gives 050320241407, is padded to 05032024140700 and comes out as
    // 20240305140700. Keys of equal length with the year first sort by time when compared as text.
    std::string digits;
    for (char c : shown)
        if (c >= '0' && c <= '9')
            digits += c;
    // A date without a time, or no date, has too few digits and gets an empty key. The fixed
    // positions below need day and month with two digits each.
    if (digits.size() < 12)
        return {};
    if (digits.size() < 14)
        digits.append(14 - digits.size(), '0');
    return digits.substr(4, 4) + digits.substr(2, 2) + digits.substr(0, 2) + digits.substr(8, 6);
}

// A shell file operation takes a list of paths, each ended by a null character, so a single path
// is a list of one. The null is built by count because appending the literal "\0" would add
// nothing.
std::string pathList(const std::string& p) { return p + std::string(1, '\0'); }

} // namespace


// The forwarder is shared because editors hold it too and may outlive this window.
TXVorlManagerFrm::TXVorlManagerFrm() : Form("TXVorlManagerFrm"), forwarder_(std::make_shared<SavedForwarder<TXVorlManagerFrm>>(this))
{
    setCaption("Vorlagen");
    setKeyPreview(true);
    setClientSize(8900, 5000);
    // The label print templates (256) have a row too: the document
    // manager asks for them, and the installation ships one.
    for (std::int32_t bit : {1, 4, 32, 64, 128, 256, 4096})
        all_.push_back({bit, TXAllgCls::GetFileExtensionForKnownDocument(bit),
                        TXAllgCls::GetFileDescForKnownDocument(bit)});
    using forms::addMenuItem;
    addMenuItem(menDatei, menuDatei, 0, "&Neu");
    // The entries are made once and hidden; Form_Load shows one for each visible kind. Nine are
    // enough for the seven kinds above, and more kinds than nine would need more entries here.
    for (std::int16_t i = 0; i < 9; ++i)
        addMenuItem(menDateiNeu, menDatei(0), i, "Vorlage").setVisible(false);
    addMenuItem(menDatei, menuDatei, 1, "Ö&ffnen ...");
    addMenuItem(menDatei, menuDatei, 2, "-");
    addMenuItem(menDatei, menuDatei, 3, "&Drucken");
    addMenuItem(menDrucken, menDatei(3), 0, "&Bildschirm");
    addMenuItem(menDrucken, menDatei(3), 1, "&Drucker");
    addMenuItem(menDatei, menuDatei, 4, "-");
    addMenuItem(menDatei, menuDatei, 5, "&Schließen");
    addMenuItem(menBearbeiten, menuBearbeiten, 0, "&Kopieren");
    addMenuItem(menBearbeiten, menuBearbeiten, 1, "&Umbenennen");
    addMenuItem(menBearbeiten, menuBearbeiten, 2, "&Löschen").setShortcut(forms::vbKeyDelete);
    const char* popup[] = {"Ö&ffnen ...", "-", "&Kopieren", "&Umbenennen", "&Löschen"};
    for (std::int16_t i = 0; i < 5; ++i)
        addMenuItem(menPopup, menuPopup, i, popup[i]);
    // Keeps the popup off the menu bar; ListView_MouseUp brings it up.
    menuPopup.setVisible(false);
    using forms::Menu;
    menDatei.on(&Menu::Click, [this](std::int16_t i) { menDatei_Click(i); });
    menDateiNeu.on(&Menu::Click, [this](std::int16_t i) { NewTemplateProc(static_cast<std::size_t>(i)); });
    // Entry 0 is the screen, so it asks for a preview; entry 1 goes to the printer.
    menDrucken.on(&Menu::Click, [this](std::int16_t i) { PrintTemplateProc(i == 0); });
    menBearbeiten.on(&Menu::Click, [this](std::int16_t i) { menBearbeiten_Click(i); });
    menPopup.on(&Menu::Click, [this](std::int16_t i) { menPopup_Click(i); });
    // The state is worked out each time the menu opens, since the selection can change or vanish
    // with a reread of the list.
    menuBearbeiten.Click = [this] {
        const bool row = ListView.SelectedItem() != nullptr;
        for (std::int16_t i = 0; i < 3; ++i)
            menBearbeiten(i).setEnabled(row);
    };
    // Entry 3 is the parent of the print entries, so disabling it covers both of them.
    menuDatei.Click = [this] {
        const bool row = ListView.SelectedItem() != nullptr;
        menDatei(1).setEnabled(row);
        menDatei(3).setEnabled(row);
    };
    Toolbar.ButtonClick = [this](comctl::Tool& t) { Toolbar_ButtonClick(t); };
    Toolbar.ButtonDropDown = [this](comctl::Tool& t) { Toolbar_ButtonDropDown(t); };
    ListView.MouseUp = [this](std::int16_t b, std::int16_t, double x, double y) { ListView_MouseUp(b, x, y); };
    ListView.ColumnClick = [this](comctl::ColumnHeader& c) { ListView_ColumnClick(c); };
    ListView.DblClick = [this] {
        if (ListView.SelectedItem())
            OpenTemplateProc();
    };
}

// An editor that still holds the forwarder then finds a null window instead of a pointer to a
// destroyed one.
TXVorlManagerFrm::~TXVorlManagerFrm() { forwarder_->window = nullptr; }

// Brings the setting to exactly one trailing slash: "/vorl//" and "/vorl" both give "/vorl/". An
// empty result means that no folder is set, and a lone "/" ends up as that too. The setting is
// read on each call, so a change takes effect at the next command.
std::string TXVorlManagerFrm::TemplateFolder()
{
    std::string f = base::Trim(core::glDocVorlPf);
    while (!f.empty() && f.back() == '/')
        f.pop_back();
    return f.empty() ? f : f + "/";
}

// Finds the kind by the part from the last dot on, dot included and without regard to case, so
// ".ABC" matches ".abc". Hidden kinds are not found. Without a match the entry returned is empty,
// and so is its Ext.
TemplateTypeEntry TXVorlManagerFrm::GetTemplateTypeForFile(const std::string& path) const
{
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos)
        return {};
    const std::string ext = base::LCase(path.substr(dot));
    for (const TemplateTypeEntry& t : visible_)
        if (base::LCase(t.Ext) == ext)
            return t;
    return {};
}

void TXVorlManagerFrm::Form_Load()
{
    setWidth(9000);
    setHeight(5500);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    setCaption(s.ResS(26295));
    visible_.clear();
    // A kind is kept when its bit is set: a mask of 5 keeps 1 and 4 and drops the rest.
    for (const TemplateTypeEntry& t : all_)
        if (visibleDocTypes_ & t.KnownDoc)
            visible_.push_back(t);
    // Entries 2 and 4 of this menu and entry 1 of the popup are separators and keep their "-".
    menuDatei.setCaption(s.ResS(2295));
    menDatei(0).setCaption(s.ResS(2355));
    menDatei(1).setCaption(s.ResS(7150) + " ...");
    menDatei(3).setCaption(s.ResS(1085));
    menDatei(5).setCaption(s.ResS(35));
    menDrucken(0).setCaption(s.ResS(4845));
    menDrucken(1).setCaption(s.ResS(4840));
    menuBearbeiten.setCaption(s.ResS(50));
    menBearbeiten(0).setCaption(s.ResS(1420));
    menBearbeiten(1).setCaption(s.ResS(1430));
    menBearbeiten(2).setCaption(s.ResS(1425));
    menPopup(0).setCaption(s.ResS(7150) + " ...");
    menPopup(2).setCaption(s.ResS(1420));
    menPopup(3).setCaption(s.ResS(1430));
    menPopup(4).setCaption(s.ResS(1425));
    // Goes over all nine entries so that ones shown by an earlier load are hidden again when fewer
    // kinds are visible.
    for (std::int16_t i = 0; i < 9; ++i) {
        const bool shown = static_cast<std::size_t>(i) < visible_.size();
        menDateiNeu(i).setVisible(shown);
        if (shown)
            menDateiNeu(i).setCaption(visible_[static_cast<std::size_t>(i)].Desc);
    }
    auto& h = ListView.ColumnHeaders();
    h.Clear();
    const double w = ListView.Width();
    h.Add(-1, "ID_NAME", s.ResS(24930), w / 2);
    h.Add(-1, "ID_TYPE", s.ResS(18445), w / 4);
    h.Add(-1, "ID_DATE", s.ResS(1600), w / 4);
    ListView.setView(comctl::lvwReport);
    ListView.setLabelEdit(1);
    ListView.setMultiSelect(false);
    ListView.setHideSelection(false);
    ListView.setFullRowSelect(true);
    InitToolbar();
    // Needs visible_ for the search and the columns for its cells, so it comes after both.
    ReadDeckblaetter();
    ui::L_FormLayoutRestore(*this);
    // Set last: until then Form_Resize returns at once, so the size changes above do not lay out a
    // window that is half built.
    loaded_ = true;
}

void TXVorlManagerFrm::Form_Resize()
{
    forms::Form* main = ui::MainWindow();
    // A minimized window has no useful inside size, and the same is taken to hold while the main
    // window is minimized.
    if (!loaded_ || WindowState() == forms::vbMinimized || (main && main->WindowState() == forms::vbMinimized))
        return;
    const double frx = ui::L_GetSystemMetrics(32), fry = ui::L_GetSystemMetrics(33);
    const double cap = ui::L_GetSystemMetrics(4), menu = ui::L_GetSystemMetrics(15);
    try {
        // The tool bar spans the window's inside, as an aligned bar does.
        Toolbar.setWidth(ScaleWidth());
        const double bar = Toolbar.Height();
        // The list starts one frame height below the tool bar and takes what is left. With Height
        // 5500, fry 60, cap 300, menu 300 and bar 400 it is 5500 - 240 - 300 - 300 - 400 = 4260
        // high.
        ListView.Move(frx, bar + fry, Width() - 4 * frx, Height() - 4 * fry - cap - menu - bar);
    } catch (const std::exception&) {
        // A window too small for the list leaves it as it was.
    }
}

void TXVorlManagerFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    // Escape closes and unloads this window.
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(*this);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::ContextHelpOf(*this);
    } else if (KeyCode == forms::vbKeyReturn && forms::Screen().ActiveControl() == &ListView) {
        KeyCode = 0;
        OpenTemplateProc();
    }
}

void TXVorlManagerFrm::Form_Unload(std::int16_t&)
{
    ui::L_FormLayoutSave(*this);
    // Gives up this window's hold on the editors. One that is also held elsewhere lives on and can
    // still use the forwarder.
    editors_.clear();
}

void TXVorlManagerFrm::InitToolbar()
{
    auto& s = lang::Sprache();
    // Magenta in the pictures is drawn as transparent.
    ImageList.setMaskColor(gfx::rgb(255, 0, 255));
    ImageList.setUseMaskColor(true);
    const struct {
        const char* key;
        std::int16_t cell;
    } pictures[] = {{"ID_NEW", 29}, {"ID_OPEN", 30}, {"ID_DELETE", 24}, {"ID_COPY", 4}, {"ID_PRINT", 16},
                    {"ID_PREVIEW", 47}};
    comctl::ImageList* strip = ui::ToolImageList();
    ImageList.listImages().Clear();
    // Cells count from 0 and list images from 1, so cell 29 is image 30. If the strip is missing
    // or too short, the picture is left out and no error is raised.
    for (const auto& p : pictures)
        if (strip && p.cell + 1 <= strip->listImages().Count())
            ImageList.listImages().Add(base::Variant(), base::Variant(std::string(p.key)),
                                       strip->listImages().Item(base::Variant(std::int32_t(p.cell + 1))).Picture());
    auto& tools = Toolbar.Tools();
    tools.Clear();
    Toolbar.setImageList(&ImageList);
    Toolbar.setSeparateDropDownArrows(true);
    auto add = [&](const char* key, comctl::ToolStyle style, const std::string& tip) {
        // The image list must be filled by now. A tool whose picture was left out above is added
        // without one, as naming an unknown key would fail.
        const bool hasPicture = key && ImageList.listImages().exists(key);
        comctl::Tool& t = tools.Add(base::Variant(), key ? base::Variant(std::string(key)) : base::Variant(), "",
                                    static_cast<std::int16_t>(style),
                                    hasPicture ? base::Variant(std::string(key)) : base::Variant());
        t.setToolTipText(tip);
        return &t;
    };
    add("ID_NEW", comctl::ToolStyle::DropDown, s.ResS(25485));
    add("ID_OPEN", comctl::ToolStyle::Button, s.ResS(2860));
    add(nullptr, comctl::ToolStyle::Separator, "");
    add("ID_DELETE", comctl::ToolStyle::Button, s.ResS(26300));
    add("ID_COPY", comctl::ToolStyle::Button, s.ResS(26305));
    add(nullptr, comctl::ToolStyle::Separator, "");
    add("ID_PRINT", comctl::ToolStyle::Button, s.ResS(26310));
    comctl::Tool* last = add("ID_PREVIEW", comctl::ToolStyle::Button, s.ResS(24955));
    // One tool's height sets the height of the bar, which Form_Resize then subtracts from the
    // list's space.
    Toolbar.setHeight(last->Height());
}

void TXVorlManagerFrm::Toolbar_ButtonClick(comctl::Tool& Button)
{
    // The body of "ID_NEW" creates the first visible kind; its arrow is a separate event and leads
    // to Toolbar_ButtonDropDown. Keys must match those given in InitToolbar.
    const std::string& key = Button.Key();
    if (key == "ID_NEW")
        NewTemplateProc(0);
    else if (key == "ID_OPEN")
        OpenTemplateProc();
    else if (key == "ID_DELETE")
        DeleteTemplateProc();
    else if (key == "ID_COPY")
        CopyTemplateProc();
    else if (key == "ID_PRINT")
        PrintTemplateProc(false);
    else if (key == "ID_PREVIEW")
        PrintTemplateProc(true);
}

void TXVorlManagerFrm::Toolbar_ButtonDropDown(comctl::Tool& Button)
{
    if (Button.Key() != "ID_NEW")
        return;
    // Entry i + 1 creates kind i of the visible kinds.
    std::vector<forms::PopupItem> items;
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        forms::PopupItem it;
        // Ids start at 1 so that 0 can stand for a menu closed without a choice.
        it.id = static_cast<std::int32_t>(i + 1);
        it.text = visible_[i].Desc;
        items.push_back(std::move(it));
    }
    // Tool indexes start at 1, the rectangles at 0. The menu opens at the lower left corner of the
    // button.
    const forms::PixelRect r = Toolbar.toolRects().at(static_cast<std::size_t>(Button.Index() - 1));
    const std::int32_t chosen = forms::TrackPopupMenu(Toolbar, "ID_NEW", items, r.left, r.bottom);
    if (chosen >= 1)
        NewTemplateProc(static_cast<std::size_t>(chosen - 1));
}

void TXVorlManagerFrm::menDatei_Click(std::int16_t index)
{
    // Entries 0 and 3 just open submenus, whose entries have handlers of their own, and 2 and 4
    // are separators.
    switch (index) {
    case 1: OpenTemplateProc(); break;
    case 5: forms::Unload(*this); break;
    default: break;
    }
}

void TXVorlManagerFrm::menBearbeiten_Click(std::int16_t index)
{
    // The numbers follow the order in which the constructor adds the entries.
    switch (index) {
    case 0: CopyTemplateProc(); break;
    case 1: RenameTemplateProc(); break;
    case 2: DeleteTemplateProc(); break;
    default: break;
    }
}

void TXVorlManagerFrm::menPopup_Click(std::int16_t index)
{
    // The popup begins with open and a separator, so its numbers differ from the edit menu's: copy
    // is 2 here and 0 there.
    switch (index) {
    case 0: OpenTemplateProc(); break;
    case 2: CopyTemplateProc(); break;
    case 3: RenameTemplateProc(); break;
    case 4: DeleteTemplateProc(); break;
    default: break;
    }
}

void TXVorlManagerFrm::ListView_MouseUp(std::int16_t Button, double x, double y)
{
    // Over a row only: empty space has no menu.
    if (Button != forms::vbRightButton || !ListView.HitTest(x, y))
        return;
    PopupMenu(menuPopup);
}

// Rebuilds the list from the files on disk. It first collects the names for each visible kind,
// then adds a row for each name and reads the saved date from the file itself. The old rows go
// first, so the selection and any pointer to a row are lost with each call.
void TXVorlManagerFrm::ReadDeckblaetter()
{
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    ListView.ListItems().Clear();
    const std::string folder = TemplateFolder();
    try {
        if (!folder.empty()) {
            // The pointers lead into visible_, which must not change before the rows are built.
            std::vector<std::pair<std::string, const TemplateTypeEntry*>> found;
            for (const TemplateTypeEntry& t : visible_) {
                std::vector<std::string> names;
                std::int16_t count = 0;
                core::D_GetFileList(folder + "*" + t.Ext, names, count);
                // The names are filled from index 1, so the last one is names[count].
                for (std::int16_t i = 1; i <= count; ++i)
                    found.emplace_back(names[static_cast<std::size_t>(i)], &t);
            }
            for (const auto& [name, kind] : found) {
                if (base::Trim(name).empty())
                    continue;
                // The key is the file name with its extension: the other procedures append it to
                // the folder to get the path. It also keeps apart two templates that differ in
                // their kind alone.
                comctl::ListItem& row = ListView.ListItems().Add(-1, name, nameWithoutExt(name));
                row.setSubItems(1, kind->Desc);
                cCompoundFile cf;
                std::shared_ptr<SummaryPropertyBag> props;
                // A file whose properties cannot be read is still listed, with name and kind but
                // without a date.
                if (cf.GetFileSummaryInformation(folder + name, props, true) == 1 && props) {
                    const base::Variant v = props->ReadProperty("DocLastSavedStringShort");
                    const std::string shown = v.isEmpty() || v.isNull() ? std::string() : base::CStr(v);
                    row.setSubItems(2, shown);
                    // Cell 3 lies beyond the three columns and is not seen; ListView_ColumnClick
                    // sorts by it.
                    row.addSubItem(3, sortKey(shown));
                }
            }
        }
    } catch (const std::exception&) {
        // The rows read so far stay.
    }
    // Placed after the catch, so the hourglass also goes away when reading failed.
    forms::Screen().setMousePointer(forms::vbDefault);
}

void TXVorlManagerFrm::ListView_ColumnClick(comctl::ColumnHeader& column)
{
    ToggleListSort(ListView);
    if (column.Key() != "ID_DATE") {
        // Columns count from 1, sort keys from 0 with 0 as the row's text: the name column has
        // index 1 and key 0.
        ListView.setSortKey(column.Index() - 1);
        return;
    }
    // The shown date starts with the day, so sorting it as text would put 01.12.2023 before
    // 02.01.2020. The sort must use the hidden key in cell 3 instead. A fourth column of width 0
    // gives index 4 and so sort key 3, and it is there just while the key is set.
    comctl::ColumnHeader& key = ListView.ColumnHeaders().Add(-1, "ID_DATESORT", "", 0);
    ListView.setSortKey(key.Index() - 1);
    ListView.ColumnHeaders().Remove("ID_DATESORT");
}

void TXVorlManagerFrm::keep(const std::shared_ptr<TXAllgCls>& client)
{
    // Through this link the editor's saves arrive at OnTextoraDocumentSaved. The editor gets the
    // forwarder and not the window, so it may outlast the window.
    client->SetTxDokuVWObjRef(forwarder_);
    editors_.push_back(client);
    // Taken after the editor was added, so the first one gets index 1. Removing single entries
    // from editors_ would let a number be given out twice.
    client->setIndex(static_cast<std::int32_t>(editors_.size()));
}

void TXVorlManagerFrm::NewTemplateProc(std::size_t kind)
{
    // Also covers the tool bar's call with 0 when no kind is visible.
    if (kind >= visible_.size())
        return;
    const TemplateTypeEntry& k = visible_[kind];
    auto& s = lang::Sprache();
    const std::string name = base::CStr(ui::ShowInputBox(k.Desc, s.ResS(26285), base::Variant(std::string()), 255, "F"));
    if (name.empty())
        return;
    const std::string folder = TemplateFolder();
    // The extension comes from the kind, so the user enters the bare name.
    const std::string path = folder + name + k.Ext;
    // Saving the new document would replace a template of that name.
    if (core::D_FolderExists(path) &&
        forms::MsgBox("Die Vorlage '" + name + k.Ext + "' ist bereits vorhanden.\r\n\r\nSoll sie ersetzt werden?",
                      forms::vbYesNo | forms::vbQuestion, s.ResS(780)) != forms::vbYes)
        return;
    TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
    auto client = std::make_shared<TXAllgCls>();
    client->EditTxFile(2, path, k.KnownDoc, true, "", base::Variant(folder), tx, 2, true, "", 22, false, 3, "", "",
                       true, false);
    // Saved at once because the list shows files on disk: an unsaved template would be missing
    // from it.
    tx->method("SaveDocument", {com::Value(base::Variant(path)), com::Value(base::Variant(std::int32_t{3}))});
    // Called directly, since the editor gets its link to this window in keep, after this save.
    ReadDeckblaetter();
    keep(client);
}

void TXVorlManagerFrm::OpenTemplateProc()
{
    const comctl::ListItem* row = ListView.SelectedItem();
    // Return and the tool bar lead here without a check for a row, so it is made here.
    if (!row || TemplateFolder().empty())
        return;
    auto client = std::make_shared<TXAllgCls>();
    // No server object is handed in here, while creating and printing make their own because they
    // go on to call it.
    TextoraPtr none;
    client->EditTxFile(1, TemplateFolder() + row->Key(), 0, true, "", base::Variant(TemplateFolder()), none, 2, true,
                       "", 0, false, 3, "", "", true, false);
    // Without this the local pointer would be the window's last hold on the editor, gone when the
    // method returns.
    keep(client);
}

void TXVorlManagerFrm::PrintTemplateProc(bool bPreview)
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    // Made here so that PrintDoc can be sent to it after loading. Neither it nor the client goes
    // into editors_, so this window lets go of both on return.
    TextoraPtr tx = std::make_shared<textserver::proxy::TextoraCls>();
    auto client = std::make_shared<TXAllgCls>();
    client->EditTxFile(1, TemplateFolder() + row->Key(), 0, false, "", base::Variant(std::string()), tx, 2, true, "",
                       0, true, 3, "", "", true, false);
    tx->method("PrintDoc", {com::Value(base::Variant(bPreview)), com::Value(base::Variant(true))});
}

// Shared by copy and rename, which differ in the operation, the texts and the preset name. It asks
// for a name, builds the target in the same folder, has the shell do the work and rereads the
// list. An empty name ends it without a change.
void TXVorlManagerFrm::copyOrMove(std::int16_t operation, std::int32_t caption, std::int32_t label,
                                  const std::string& preset)
{
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty())
        return;
    auto& s = lang::Sprache();
    const std::string name = base::CStr(ui::ShowInputBox(s.ResS(caption), s.ResS(label), base::Variant(preset), 255, "F"));
    if (name.empty())
        return;
    const std::string source = TemplateFolder() + row->Key();
    // The extension is taken from the source, so a template cannot change its kind here:
    // "Brief.abc" with the answer "Neu" becomes "Neu.abc".
    const std::string target = TemplateFolder() + name + GetTemplateTypeForFile(source).Ext;
    // A template of that name open in an editor is not replaced under it.
    if (target != source && !DokumentNirgendsGeoeffnet(target, "ersetzt"))
        return;
    // With FOF_MULTIDESTFILES the targets are a list parallel to the sources, here one path each,
    // so the target names a file and not a folder. FOF_ALLOWUNDO lets the shell keep undo
    // information.
    core::D_ShFileOp(pathList(source), pathList(target), operation, 0,
                     core::FOF_ALLOWUNDO | core::FOF_MULTIDESTFILES, true);
    // Pending events run here and may reread the list, so the row must not be used from here on.
    forms::DoEvents();
    ReadDeckblaetter();
}

// Copying leaves the source as it is, so an open source is no obstacle; copyOrMove checks the
// target.
void TXVorlManagerFrm::CopyTemplateProc() { copyOrMove(core::FO_COPY, 26305, 24975, ""); }

void TXVorlManagerFrm::RenameTemplateProc()
{
    // The preset is the row's text, without the extension, because copyOrMove adds that again.
    const comctl::ListItem* row = ListView.SelectedItem();
    // A template open in an editor keeps its name: the editor's next save
    // would make the old one again.
    if (row && !TemplateFolder().empty() && DokumentNirgendsGeoeffnet(TemplateFolder() + row->Key(), "umbenannt"))
        copyOrMove(core::FO_MOVE, 26315, 24985, row->Text());
}

void TXVorlManagerFrm::DeleteTemplateProc()
{
    // The open check comes last in the condition, as it needs a row and a folder to form the path.
    const comctl::ListItem* row = ListView.SelectedItem();
    if (!row || TemplateFolder().empty() || !DokumentNirgendsGeoeffnet(TemplateFolder() + row->Key(), "gelöscht"))
        return;
    // FOF_ALLOWUNDO makes the shell use the recycle bin where it can. Deleting has no target, so
    // that list is empty.
    core::D_ShFileOp(pathList(TemplateFolder() + row->Key()), "", core::FO_DELETE, 0, core::FOF_ALLOWUNDO, false);
    forms::DoEvents();
    ReadDeckblaetter();
}

// Reached through the forwarder when an editor saves. The whole list is read again, which brings
// in the new date and any file added or removed meanwhile.
void TXVorlManagerFrm::OnTextoraDocumentSaved(std::int32_t&, std::string&) { ReadDeckblaetter(); }

} // namespace documents
