// The document manager's menu bar, context menus and tool bar: their
// entries, captions, shortcuts, the mode and machine rules, the enabling
// when a menu drops down, and the dispatch of every entry.
#include "documents/TXDokuVwFrm.h"

#include "core/MailBrowser.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/forms/PopupMenu.h"
#include "platform/forms/Runtime.h"
#include "ui/ToolBarInit.h"

#include <string>

namespace documents {

namespace {

// Builds the form's menus and tool bar as arrays of numbered entries, then turns each click into a
// call to one of the form's command procedures. buildCommands creates the entries and wires the
// handlers, so it has to run before InitMenus and ApplyMenuRules, which reach entries by index. An
// entry's position is its identity: creation, captions, visibility and the click switches must
// agree on the same number. The tool bar works by key strings instead. Mode rules live in aktion_,
// and ApplyMenuRules derives from it defaultTxKind_ and newFrontPageShown_, which the New commands
// and the tool bar's drop-down list read later.
std::string T(std::int32_t n) { return lang::Sprache().ResS(n); }
// Appends a blank and three dots to the translated text, for entries whose resource text is stored
// without them.
std::string Dots(std::int32_t n) { return T(n) + " ..."; }
std::string NoAmp(std::int32_t n) { return lang::Sprache().ResS(n, true); }

using forms::addMenuItem;
using forms::vbCtrlMask;

// The entries for new items (the Datei submenu and its list twin).
void addNewItems(forms::ControlArray<forms::Menu>& items, forms::Menu& parent, const std::string& fromTemplate)
{
    // The positions 0 to 13 are shared with captionNewItems, the visibility loop in InitMenus and
    // the switch in menDateiNeu_Click, so inserting an entry means changing all of them. The
    // nullptr at 6 marks the one caption that differs between the two menus; the loop puts
    // fromTemplate there.
    const char* captions[] = {"&Ordner",
                              "-",
                              "&Textdokument",
                              "&Rechnungsdeckblatt",
                              "&Dokumentvorlage",
                              "-",
                              nullptr,
                              "-",
                              "Microsoft Word-Dokument",
                              "Microsoft Excel-Arbeitsblatt",
                              "Microsoft PowerPoint-Präsentation",
                              "Microsoft Office Publisher-Dokument",
                              "Microsoft Project-Dokument",
                              "Microsoft Visio-Zeichnung"};
    for (std::int16_t i = 0; i < 14; ++i)
        addMenuItem(items, parent, i, captions[i] ? captions[i] : fromTemplate);
}

void captionNewItems(forms::ControlArray<forms::Menu>& items)
{
    // Runs parallel to the captions in addNewItems. A 0 stands at the separators 1, 5 and 7, whose
    // "-" must stay, because that caption is what makes them separators. Entry 6 takes its text
    // through Dots, so 25305 is shown with " ..." behind it.
    const std::int32_t texts[] = {25285, 0, 25290, 25295, 25300, 0, 25305, 0, 31585, 31590, 31595, 31600, 31605, 31610};
    for (std::int16_t i = 0; i < 14; ++i)
        if (texts[i])
            items(i).setCaption(i == 6 ? Dots(texts[i]) : T(texts[i]));
}

} // namespace

// Creates every entry with a built-in German caption, which InitMenus later replaces where it has
// a text number. Entries are added in index order, and a submenu's parent has to exist before its
// children, since the parent is fetched by index from the array just filled.
void TXDokuVwFrm::buildCommands()
{
    addMenuItem(menDatei, menuDatei, 0, "&Neu");
    // Hangs the fourteen new-item entries under entry 0, which the line before has just created.
    // The same helper fills the list's context menu further down, so both menus keep identical
    // numbering.
    addNewItems(menDateiNeu, menDatei(0), "Von &Vorlage...");
    addMenuItem(menDatei, menuDatei, 1, "&Öffnen");
    addMenuItem(menDatei, menuDatei, 2, "-");
    addMenuItem(menDatei, menuDatei, 3, "&Löschen").setShortcut(forms::vbKeyDelete);
    addMenuItem(menDatei, menuDatei, 4, "&Umbenennen").setShortcut(forms::vbKeyF2);
    addMenuItem(menDatei, menuDatei, 5, "&Eigenschaften");
    addMenuItem(menDatei, menuDatei, 6, "Drucken");
    addMenuItem(menDateiDrucken, menDatei(6), 0, "&Bildschirm...");
    addMenuItem(menDateiDrucken, menDatei(6), 1, "&Drucker...");
    addMenuItem(menDatei, menuDatei, 7, "Senden an");
    addMenuItem(menDateiSenden, menDatei(7), 0, "&E-Mail-Empfänger");
    addMenuItem(menDatei, menuDatei, 8, "-");
    addMenuItem(menDatei, menuDatei, 9, "&Importieren...");
    addMenuItem(menDatei, menuDatei, 10, "Su&chen...").setShortcut(forms::vbKeyF3);
    addMenuItem(menDatei, menuDatei, 11, "-");
    addMenuItem(menDatei, menuDatei, 12, "Projekt &wechseln...");
    addMenuItem(menDatei, menuDatei, 13, "-");
    addMenuItem(menDatei, menuDatei, 14, "&Schließen");

    addMenuItem(menBearbeiten, menuBearbeiten, 0, "&Ausschneiden").setShortcut('X', vbCtrlMask);
    addMenuItem(menBearbeiten, menuBearbeiten, 1, "&Kopieren").setShortcut('C', vbCtrlMask);
    addMenuItem(menBearbeiten, menuBearbeiten, 2, "&Einfügen").setShortcut('V', vbCtrlMask);
    addMenuItem(menBearbeiten, menuBearbeiten, 3, "-");
    addMenuItem(menBearbeiten, menuBearbeiten, 4, "&Alles markieren").setShortcut('A', vbCtrlMask);

    addMenuItem(menAnsicht, menuAnsicht, 0, "&Datei-Eigenschaften");
    addMenuItem(menAnsicht, menuAnsicht, 1, "-");
    addMenuItem(menAnsicht, menuAnsicht, 2, "&Aktualisieren").setShortcut(forms::vbKeyF5);

    addMenuItem(menExtras, menExt, 0, "&Serienbrief ...");
    addMenuItem(menExtras, menExt, 1, "&Favoriten bearbeiten ...");
    addMenuItem(menExtras, menExt, 2, "&Vorlagen-Manager ...");

    // The context menus repeat commands of the menu bar under their own numbers: Löschen is 3 in
    // the Datei menu, 7 here and 5 in the file list's menu. Each therefore needs its own click
    // handler. The keyboard shortcuts are set on the menu bar's entries alone.
    const char* tree[] = {"Erweitern/Reduzieren", "-", "&Ausschneiden", "&Kopieren", "&Einfügen", "&Suchen...",
                          "-", "&Löschen", "&Umbenennen", "-", "&Eigenschaften"};
    for (std::int16_t i = 0; i < 11; ++i)
        addMenuItem(menTreeView, menuTreeView, i, tree[i]);
    const char* fileSel[] = {"&Öffnen", "-", "&Ausschneiden", "&Kopieren", "-", "&Löschen",
                             "&Umbenennen", "-", "Drucken", "Senden an", "-", "&Eigenschaften"};
    for (std::int16_t i = 0; i < 12; ++i)
        addMenuItem(menListViewFileSel, menuListViewFileSel, i, fileSel[i]);
    // Entries 8 and 9 of this menu are the parents for printing and sending. Moving them in the
    // list above would hang these submenus under the wrong entry.
    addMenuItem(menListViewFileSelDrucken, menListViewFileSel(8), 0, "&Bildschirm...");
    addMenuItem(menListViewFileSelDrucken, menListViewFileSel(8), 1, "&Drucker...");
    addMenuItem(menListViewFileSelSenden, menListViewFileSel(9), 0, "&E-Mail-Empfänger");
    const char* noSel[] = {"&Einfügen", "-", "&Neu", "-", "Dateien &importieren ..."};
    for (std::int16_t i = 0; i < 5; ++i)
        addMenuItem(menListViewNoFileSel, menuListViewNoFileSel, i, noSel[i]);
    addNewItems(menListViewNoFileSelNew, menListViewNoFileSel(2), "&Von Vorlage...");

    using forms::Menu;
    // Both drop-down handlers run when the menu opens and refresh the enabled state of one entry,
    // so that state is worked out at that moment and not tracked in between.
    menuDatei.Click = [this] { menuDatei_Click(); };
    menuBearbeiten.Click = [this] { menuBearbeiten_Click(); };
    menDatei.on(&Menu::Click, [this](std::int16_t i) { menDatei_Click(i); });
    menDateiNeu.on(&Menu::Click, [this](std::int16_t i) { menDateiNeu_Click(i); });
    // The list's twin of the Neu submenu goes to the same handler as the Datei submenu, which
    // works because addNewItems numbers both alike. The print and send submenus below are paired
    // in the same way.
    menListViewNoFileSelNew.on(&Menu::Click, [this](std::int16_t i) { menDateiNeu_Click(i); });
    menDateiDrucken.on(&Menu::Click, [this](std::int16_t i) { menDateiDrucken_Click(i); });
    menListViewFileSelDrucken.on(&Menu::Click, [this](std::int16_t i) { menDateiDrucken_Click(i); });
    menDateiSenden.on(&Menu::Click, [this](std::int16_t i) { menDateiSenden_Click(i); });
    menListViewFileSelSenden.on(&Menu::Click, [this](std::int16_t i) { menDateiSenden_Click(i); });
    menBearbeiten.on(&Menu::Click, [this](std::int16_t i) { menBearbeiten_Click(i); });
    menAnsicht.on(&Menu::Click, [this](std::int16_t i) { menAnsicht_Click(i); });
    menExtras.on(&Menu::Click, [this](std::int16_t i) { menExtras_Click(i); });
    menTreeView.on(&Menu::Click, [this](std::int16_t i) { menTreeView_Click(i); });
    menListViewFileSel.on(&Menu::Click, [this](std::int16_t i) { menListViewFileSel_Click(i); });
    menListViewNoFileSel.on(&Menu::Click, [this](std::int16_t i) { menListViewNoFileSel_Click(i); });
    Toolbar.ButtonClick = [this](comctl::Tool& t) { Toolbar_ButtonClick(t); };
    Toolbar.ButtonDropDown = [this](comctl::Tool& t) { Toolbar_ButtonDropDown(t); };

    ListView.MouseDown = [this](std::int16_t b, std::int16_t s, double x, double y) { ListView_MouseDown(b, s, x, y); };
    ListView.MouseMove = [this](std::int16_t b, std::int16_t s, double x, double y) { ListView_MouseMove(b, s, x, y); };
    ListView.MouseUp = [this](std::int16_t b, std::int16_t s, double x, double y) { ListView_MouseUp(b, s, x, y); };
    ListView.DblClick = [this] { ListView_DblClick(); };
    ListView.KeyPress = [this](std::int16_t& k) { ListView_KeyPress(k); };
    ListView.setOLEDropMode(1);
    ListView.OLEDragDrop = [this](forms::DataObject& d, std::int32_t& e, std::int16_t b, std::int16_t s, double x,
                                  double y) { ListView_OLEDragDrop(d, e, b, s, x, y); };
    ListView.DragDrop = [this](forms::Control& src, double x, double y) { ListView_DragDrop(src, x, y); };

    SmartTree.NodeClick = [this](comctl::Node& n) { SmartTree_NodeClick(n); };
    SmartTree.Expand = [this](comctl::Node& n) { SmartTree_Expand(n); };
    SmartTree.Collapse = [this](comctl::Node& n) { SmartTree_Collapse(n); };
    SmartTree.MouseDown = [this](std::int16_t b, std::int16_t s, double x, double y) { SmartTree_MouseDown(b, s, x, y); };
    SmartTree.MouseUp = [this](std::int16_t b, std::int16_t s, double x, double y) { SmartTree_MouseUp(b, s, x, y); };
    // The tree covers its container: drops land on the tree and are
    // handled as drops on the container.
    for (forms::Control* c : {static_cast<forms::Control*>(&SmartTreeContainer), static_cast<forms::Control*>(&SmartTree)}) {
        c->setOLEDropMode(1);
        // The container handlers expect container coordinates, while a drop on the tree reports
        // tree coordinates. The factor is 1 for the tree and 0 for the container, so the offset is
        // added just once: with the tree at Left 30, an x of 10 arrives as 40, whereas a drop on
        // the container itself keeps its x.
        const double dx = c == &SmartTree ? 1 : 0;
        // c and dx are captured by value because the loop variables are gone when the event fires;
        // a capture by reference would dangle.
        c->OLEDragOver = [this, c, dx](forms::DataObject& d, std::int32_t& e, std::int16_t b, std::int16_t s, double x,
                                       double y, std::int16_t st) {
            SmartTreeContainer_OLEDragOver(d, e, b, s, x + dx * c->Left(), y + dx * c->Top(), st);
        };
        c->OLEDragDrop = [this, c, dx](forms::DataObject& d, std::int32_t& e, std::int16_t b, std::int16_t s, double x,
                                       double y) {
            SmartTreeContainer_OLEDragDrop(d, e, b, s, x + dx * c->Left(), y + dx * c->Top());
        };
    }
    // Splitters: dragged as controls, placed by the control they drop on.
    for (forms::PictureBox* sp : {&VSplitter, &HSplitter}) {
        // Only the left button starts a drag, so a right click on a splitter does not begin to
        // move it.
        sp->MouseDown = [sp](std::int16_t b, std::int16_t, double, double) {
            if (b == forms::vbLeftButton)
                sp->Drag(forms::vbBeginDrag);
        };
    }
    // The splitters are targets too, since a short drag can end on the splitter itself. ListView
    // is not in this list because its DragDrop already has a handler of its own, set above.
    for (forms::Control* target :
         std::initializer_list<forms::Control*>{&SmartTreeContainer, &SmartTree, &PropPanel, &ComboFavorites, &VSplitter,
                                                &HSplitter}) {
        target->DragDrop = [this, target](forms::Control& src, double x, double y) {
            SplitterDropped(*target, src, x, y);
        };
    }
}

// Puts the current language's texts on entries that buildCommands has made. Separators are left
// out, either by not naming their index or by a 0 in the tables, and so keep their "-".
void TXDokuVwFrm::InitMenus()
{
    menuDatei.setCaption(T(2295));
    menDatei(0).setCaption(T(2355));
    menDatei(1).setCaption(T(7150));
    menDatei(3).setCaption(T(1425));
    menDatei(4).setCaption(T(1430));
    menDatei(5).setCaption(T(3995));
    menDatei(6).setCaption(NoAmp(280));
    menDatei(7).setCaption(T(25310));
    menDatei(9).setCaption(Dots(25320));
    menDatei(10).setCaption(Dots(25325));
    menDatei(12).setCaption(Dots(25330));
    menDatei(14).setCaption(T(35));
    captionNewItems(menDateiNeu);
    captionNewItems(menListViewNoFileSelNew);
    for (auto* a : {&menDateiDrucken, &menListViewFileSelDrucken}) {
        (*a)(0).setCaption(Dots(4845));
        (*a)(1).setCaption(Dots(4840));
    }
    menDateiSenden(0).setCaption(T(25315));
    menListViewFileSelSenden(0).setCaption(T(25315));
    menuBearbeiten.setCaption(T(50));
    const std::int32_t edit[] = {25335, 1420, 2485, 0, 1435};
    for (std::int16_t i = 0; i < 5; ++i)
        if (edit[i])
            menBearbeiten(i).setCaption(T(edit[i]));
    menuAnsicht.setCaption(T(2410));
    menAnsicht(0).setCaption(T(25340));
    menAnsicht(2).setCaption(T(25345));
    menExt.setCaption(T(510));
    menExtras(0).setCaption(Dots(25350));
    menExtras(1).setCaption(Dots(25355));
    menExtras(2).setCaption(lang::Sprache().ResS(26295, false, 1) + " ...");
    // Index for index the same order as the tree menu's captions in buildCommands. Entry 5, the
    // search, is the one that gets the dots added.
    const std::int32_t tree[] = {25360, 0, 25335, 1420, 2485, 1190, 0, 1425, 1430, 0, 3995};
    for (std::int16_t i = 0; i < 11; ++i)
        if (tree[i])
            menTreeView(i).setCaption(i == 5 ? Dots(tree[i]) : T(tree[i]));
    const std::int32_t fileSel[] = {7150, 0, 25335, 1420, 0, 1425, 1430, 0, 1085, 25310, 0, 3995};
    for (std::int16_t i = 0; i < 12; ++i)
        if (fileSel[i])
            menListViewFileSel(i).setCaption(T(fileSel[i]));
    menListViewNoFileSel(0).setCaption(T(2485));
    menListViewNoFileSel(2).setCaption(T(2355));
    menListViewNoFileSel(4).setCaption(Dots(27405));
    // The office entries follow the machine's office programs; the
    // separator before them goes when none is there.
    static const std::int16_t office[] = {0, 1, 2, 4, 3, 5};
    // Collects whether at least one office entry is visible. If just the spreadsheet component is
    // found, entry 9 alone is shown and the separator at 7 stays; with none found, the separator
    // would otherwise be left dangling at the end of the menu.
    bool any = false;
    for (std::int16_t i = 8; i <= 13; ++i) {
        const bool on = IsOfficeKindAvailable(office[i - 8]);
        any = any || on;
        menDateiNeu(i).setVisible(on);
        menListViewNoFileSelNew(i).setVisible(on);
    }
    menDateiNeu(7).setVisible(any);
    menListViewNoFileSelNew(7).setVisible(any);
}

// Copies the needed pictures from the shared strip into the form's own image list under the tools'
// keys, then builds the tools. The pictures have to come first, because each tool looks up its key
// in the list at the moment it is added.
void TXDokuVwFrm::InitToolbar()
{
    TbImageList.setMaskColor(gfx::rgb(255, 0, 255));
    TbImageList.setUseMaskColor(true);
    // The cell numbers count from 0 and the strip's items from 1. ID_NEW with cell 29 is therefore
    // item 30, and it is copied only if the strip holds at least 30 pictures.
    const struct {
        const char* key;
        std::int16_t cell;
    } pictures[] = {{"ID_NEW", 29},   {"ID_OPEN", 30},   {"ID_DELETE", 24},  {"ID_COPY", 4},
                    {"ID_CUT", 5},    {"ID_PASTE", 6},   {"ID_IMPORT", 20},  {"ID_FAVORIT", 108},
                    {"ID_TEMPLATE_MANAGER", 109}};
    // Without a strip, or with one that is too short, the picture is skipped and the tool still
    // appears, just without an image.
    comctl::ImageList* strip = ui::ToolImageList();
    TbImageList.listImages().Clear();
    for (const auto& p : pictures)
        if (strip && p.cell + 1 <= strip->listImages().Count())
            TbImageList.listImages().Add(base::Variant(), base::Variant(std::string(p.key)),
                                         strip->listImages().Item(base::Variant(std::int32_t(p.cell + 1))).Picture());
    auto& tools = Toolbar.Tools();
    tools.Clear();
    Toolbar.setImageList(&TbImageList);
    // The New button's face creates a document, its arrow opens the list.
    Toolbar.setSeparateDropDownArrows(true);
    // A separator passes nullptr as key and is added with an empty Variant for both key and
    // picture. A real key is also the string that Toolbar_ButtonClick compares, so a changed key
    // must be changed there too.
    auto add = [&](const char* key, comctl::ToolStyle style, const std::string& tip) {
        const bool hasPicture = key && TbImageList.listImages().exists(key);
        comctl::Tool& t = tools.Add(base::Variant(), key ? base::Variant(std::string(key)) : base::Variant(), "",
                                    static_cast<std::int16_t>(style),
                                    hasPicture ? base::Variant(std::string(key)) : base::Variant());
        t.setToolTipText(tip);
        return &t;
    };
    add("ID_NEW", comctl::ToolStyle::DropDown, T(25370));
    add("ID_OPEN", comctl::ToolStyle::Button, T(25375));
    add(nullptr, comctl::ToolStyle::Separator, "");
    add("ID_DELETE", comctl::ToolStyle::Button, T(25380));
    add("ID_CUT", comctl::ToolStyle::Button, T(25385));
    add("ID_COPY", comctl::ToolStyle::Button, T(25390));
    add("ID_PASTE", comctl::ToolStyle::Button, T(25395));
    add(nullptr, comctl::ToolStyle::Separator, "");
    add("ID_IMPORT", comctl::ToolStyle::Button, T(25400));
    add(nullptr, comctl::ToolStyle::Separator, "");
    add("ID_FAVORIT", comctl::ToolStyle::Button, NoAmp(25355));
    comctl::Tool* last = add("ID_TEMPLATE_MANAGER", comctl::ToolStyle::Button, T(26295));
    // The bar takes its height from the last button, so this has to follow the adding of the
    // tools.
    Toolbar.setHeight(last->Height());
}

// Applies what depends on the mode in aktion_ and on the machine. It changes visibility and two
// members but no captions, and needs the entries from buildCommands.
void TXDokuVwFrm::ApplyMenuRules()
{
    // Set both ways: the window's menus outlive an unload.
    menuListViewFileSel.setVisible(false);
    // The three context menus are top-level menus like those of the bar and are hidden here so
    // that they do not show up in it.
    menuListViewNoFileSel.setVisible(false);
    menuTreeView.setVisible(false);
    // Mode 1 hides the Extras menu and entry 3, the invoice cover sheet, in both Neu menus.
    const bool plan = aktion_ == 1;
    menExt.setVisible(!plan);
    menDateiNeu(3).setVisible(!plan);
    menListViewNoFileSelNew(3).setVisible(!plan);
    // The tool bar's drop-down list is built anew at each opening and has no lasting entry to
    // hide, so the rule is kept in this flag for Toolbar_ButtonDropDown.
    newFrontPageShown_ = !plan;
    // Mode 1 gives kind 16 and mode 0 gives kind 8; in other modes defaultTxKind_ keeps the value
    // it had. CreateTxDocumentProc compares its Kind with this member to preselect the first file
    // filter, and takes the member's value when the user picks that filter.
    if (plan)
        defaultTxKind_ = 16;
    else if (aktion_ == 0)
        defaultTxKind_ = 8;
    // Without mail support on the machine the send entries disappear from both menus, and their
    // submenus with them.
    const bool mail = core::IsMAPIAvailable();
    menDatei(7).setVisible(mail);
    menListViewFileSel(9).setVisible(mail);
}

// ------------------------------------------------------------ drop-downs

void TXDokuVwFrm::menuDatei_Click() { menDatei(6).setEnabled(IsSelectionPrintable()); }

// Paste is enabled only while the clipboard holds files, asked afresh at each opening because
// other programs can change the clipboard at any time.
void TXDokuVwFrm::menuBearbeiten_Click() { menBearbeiten(2).setEnabled(ClipboardHasFiles()); }

// ------------------------------------------------------------ dispatch

void TXDokuVwFrm::menDatei_Click(std::int16_t Index)
{
    // Entries 0, 6 and 7 only open submenus, whose children have their own handlers, and the
    // separators do nothing, so all of these end in default. Nothing in this handler touches the
    // form after Unload.
    switch (Index) {
    case 1: OpenSelectedDocuments(true); break;
    case 3: FileDeleteProc(); break;
    case 4: FileRenameProc(); break;
    case 5: FilePropertiesProc(); break;
    case 9: FileImportProc(); break;
    case 14: forms::Unload(*this); break;
    case 10: FileSearchProc(); break;
    case 12: ChangeProjectProc(-1); break;
    default: break;
    }
}

void TXDokuVwFrm::menDateiNeu_Click(std::int16_t Index)
{
    // The office kinds of entries 8 to 13.
    static const std::int16_t office[] = {0, 1, 2, 4, 3, 5};
    // Serves both Neu menus. Entry 2 follows the mode through defaultTxKind_, while entries 3 and
    // 4 pass the fixed kinds 2 and 4. The empty second argument means that no template file is
    // given.
    switch (Index) {
    case 0: NewFolderProc(); break;
    case 2: CreateTxDocumentProc(defaultTxKind_, ""); break;
    case 3: CreateTxDocumentProc(2, ""); break;
    case 4: CreateTxDocumentProc(4, ""); break;
    case 6: NewFromTemplateProc(); break;
    default:
        // The range check keeps the table index between 0 and 5 and lets the separators fall
        // through. Entry 9 gives office[1], so kind 1 is created.
        if (Index >= 8 && Index <= 13)
            CreateOfficeDocumentProc(office[Index - 8]);
        break;
    }
}

void TXDokuVwFrm::menDateiDrucken_Click(std::int16_t Index)
{
    // The flag tells the screen from the printer: entry 0 passes true for the screen, entry 1
    // false for the printer.
    if (Index == 0 || Index == 1)
        FilePrintProc(Index == 0);
}

void TXDokuVwFrm::menDateiSenden_Click(std::int16_t Index)
{
    if (Index == 0)
        FileSendProc();
}

void TXDokuVwFrm::menBearbeiten_Click(std::int16_t Index)
{
    // Cut and copy share one procedure and differ only in the operation passed to it.
    switch (Index) {
    case 0: FileCopyProc(kFileOpMove); break;
    case 1: FileCopyProc(kFileOpCopy); break;
    case 2: FilePasterProc(); break;
    case 4: SelectAllProc(); break;
    default: break;
    }
}

void TXDokuVwFrm::menAnsicht_Click(std::int16_t Index)
{
    // The entry's check mark serves as the panel's state: an unchecked entry asks for the panel to
    // be shown, a checked one for it to be hidden. The mark is not changed in this handler.
    if (Index == 0)
        ShowPropPanel(!menAnsicht(0).Checked());
    else if (Index == 2)
        RefreshProc();
}

void TXDokuVwFrm::menExtras_Click(std::int16_t Index)
{
    // 0 "Serienbrief" starts nothing.
    if (Index == 1)
        ShowFavoritesEditor();
    else if (Index == 2)
        ShowTemplateManager();
}

void TXDokuVwFrm::menTreeView_Click(std::int16_t Index)
{
    // Lets waiting events run before the command starts, so the selected node is read after they
    // have been handled.
    forms::DoEvents();
    switch (Index) {
    case 0:
        // The selection can be empty, in which case entry 0 does nothing. Otherwise one entry
        // serves both directions by inverting the node's expanded state.
        if (comctl::Node* n = SmartTree.SelectedItem())
            n->setExpanded(!n->Expanded());
        break;
    case 2: FileCopyProc(kFileOpMove); break;
    case 3: FileCopyProc(kFileOpCopy); break;
    case 4: FilePasterProc(); break;
    case 7: FileDeleteProc(); break;
    case 8: FileRenameProc(); break;
    case 10: FilePropertiesProc(); break;
    case 5: FileSearchProc(); break;
    default: break;
    }
}

void TXDokuVwFrm::menListViewFileSel_Click(std::int16_t Index)
{
    // Entries 8 and 9 are missing here because they only open the print and send submenus, which
    // are wired to the handlers of the Datei menu.
    switch (Index) {
    case 0: OpenSelectedDocuments(true); break;
    case 2: FileCopyProc(kFileOpMove); break;
    case 3: FileCopyProc(kFileOpCopy); break;
    case 5: FileDeleteProc(); break;
    case 6: FileRenameProc(); break;
    case 11: FilePropertiesProc(); break;
    default: break;
    }
}

void TXDokuVwFrm::menListViewNoFileSel_Click(std::int16_t Index)
{
    // The focus goes to the list before the command runs, wherever it was when the menu opened.
    // Entry 2 is the parent of the Neu submenu and needs no branch.
    if (Index == 0) {
        ListView.SetFocus();
        FilePasterProc();
    } else if (Index == 4) {
        ListView.SetFocus();
        FileImportProc();
    }
}

void TXDokuVwFrm::Toolbar_ButtonClick(comctl::Tool& Button)
{
    // Compares keys and not positions, so tools can be reordered in InitToolbar without a change
    // here. Separators have no key and match no branch.
    const std::string& key = Button.Key();
    if (key == "ID_OPEN")
        OpenSelectedDocuments(true);
    else if (key == "ID_DELETE")
        FileDeleteProc();
    else if (key == "ID_CUT")
        FileCopyProc(kFileOpMove);
    else if (key == "ID_COPY")
        FileCopyProc(kFileOpCopy);
    else if (key == "ID_PASTE")
        FilePasterProc();
    else if (key == "ID_IMPORT")
        FileImportProc();
    else if (key == "ID_TEMPLATE_MANAGER")
        ShowTemplateManager();
    else if (key == "ID_NEW")
        CreateTxDocumentProc(defaultTxKind_, "");
    else if (key == "ID_FAVORIT")
        ShowFavoritesEditor();
}

// Builds the New button's list at each opening, shows it below the button and hands the chosen
// entry's key to Toolbar_ButtonMenuClick. The office documents of the Neu menus are not offered
// here.
void TXDokuVwFrm::Toolbar_ButtonDropDown(comctl::Tool& Button)
{
    if (Button.Key() != "ID_NEW")
        return;
    std::vector<forms::PopupItem> items;
    auto entry = [&](std::int32_t id, const char* key, std::string text) {
        forms::PopupItem it;
        it.id = id;
        it.name = key ? key : "";
        it.text = std::move(text);
        items.push_back(std::move(it));
    };
    // The ids only serve to find the chosen entry again; separators carry 0 and no name. They are
    // fixed per entry, so when the cover sheet is left out, id 3 is simply unused and the template
    // entry is still 4.
    entry(1, "ID_NEW_FOLDER", NoAmp(25285));
    entry(0, nullptr, "-");
    entry(2, "ID_NEW_DOCUMENT", NoAmp(25290));
    if (newFrontPageShown_)
        entry(3, "ID_NEW_RE_FRONTPAGE", T(24315));
    entry(4, "ID_NEW_TEMPLATE", NoAmp(25300));
    entry(0, nullptr, "-");
    entry(5, "ID_NEW_FROM_TEMPLATE", NoAmp(25305) + " ...");
    // Tool indexes count from 1 and the rectangles from 0, so the first tool, New, uses rectangle
    // 0. The list opens at that rectangle's lower left corner.
    const forms::PixelRect r = Toolbar.toolRects().at(static_cast<std::size_t>(Button.Index() - 1));
    const std::int32_t chosen = forms::TrackPopupMenu(Toolbar, "ID_NEW", items, r.left, r.bottom);
    // The result points into items, so it has to be used before the vector goes out of scope. If
    // no entry belongs to the returned id, no command runs.
    if (const forms::PopupItem* it = forms::findPopupItem(items, chosen))
        Toolbar_ButtonMenuClick(it->name);
}

void TXDokuVwFrm::Toolbar_ButtonMenuClick(const std::string& key)
{
    // These keys exist only in the drop-down list, and the branches make the same calls as entries
    // 0, 2, 3, 4 and 6 in menDateiNeu_Click. A change to one of those calls belongs in both
    // places.
    if (key == "ID_NEW_FOLDER")
        NewFolderProc();
    else if (key == "ID_NEW_DOCUMENT")
        CreateTxDocumentProc(defaultTxKind_, "");
    else if (key == "ID_NEW_RE_FRONTPAGE")
        CreateTxDocumentProc(2, "");
    else if (key == "ID_NEW_TEMPLATE")
        CreateTxDocumentProc(4, "");
    else if (key == "ID_NEW_FROM_TEMPLATE")
        NewFromTemplateProc();
}

void TXDokuVwFrm::SelectAllProc()
{
    // List items count from 1, hence the loop up to and including Count. With an empty list
    // nothing is selected and the list just receives the focus.
    for (std::int32_t i = 1; i <= ListView.ListItems().Count(); ++i)
        ListView.ListItems().Item(i).setSelected(true);
    ListView.SetFocus();
}

} // namespace documents
