// TXDokuVwFrm ("Dokumentverwaltung"): the document manager, a child window
// of the main window that shows the document store of the open project (a
// folder tree beside the project files) as a folder tree on the left and the
// files of the current folder as a list on the right, with a properties
// panel below the list that shows the summary properties of the selected
// file. Own text documents open in the text server through a client that
// the window keeps until it unloads.
//
// The view state (splitter positions, list view, panel shown) is kept under
// the window's layout key beside the placement the layout memory stores.
#pragma once

#include "documents/DokuVWFileOperation.h"
#include "documents/TXDokuOeffnen.h"
#include "documents/SavedForwarder.h"
#include "documents/TxDokuVwFavorites.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ListView.h"
#include "platform/comctl/ToolBar.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace documents {

class TXAllgCls;

// The template choice behind "Von Vorlage...": the chosen template's path,
// nullopt when cancelled; registered by the template choice dialog. Until
// one is registered the command offers nothing.
void setTemplateChoice(std::function<std::optional<std::string>()> choice);

class TXDokuVwFrm : public forms::Form {
public:
    TXDokuVwFrm();
    ~TXDokuVwFrm() override;

    // 1 plan projects (<project>.sgdocs), 0 bill-of-quantities projects
    // (PrjDocsFolder); set before the window is shown.
    void setAktion(std::int32_t aktion) { aktion_ = aktion; }
    std::uint32_t ClipFormat() const { return m_ClipFormat; }
    std::int16_t ClipFormatInt() const { return m_ClipFormatInt; }

    // Builds the store of the open project when it is missing (after a
    // question) and fills tree and list; false when there is none to show.
    bool OpenDocumentStore();

    // Tree and list.
    void FillSubFolders(comctl::Node& node);
    void FillFileList(comctl::Node& node);
    bool HasSubFolders(const comctl::Node& node) const;
    void RemoveChildNodes(comctl::Node& node);
    void InitListColumns();
    // The name column as wide as the longest name in it (never narrower
    // than its first third), the room taken from the type column down to
    // what its texts need.
    void FitNameColumn();
    void SetCurrentFolderNode(comctl::Node& node);
    // The column-header click: toggles the order, sorts by the column's
    // text or, for size and date, by their hidden fixed-width keys.
    void ListView_ColumnClick(comctl::ColumnHeader& column);
    // Reads the current folder's sub-folders and files again.
    void RefreshProc();
    // True for the store's root node (the first of the tree); showMessage
    // first tells the user (text 25480).
    bool IsRootNode(const comctl::Node* node, bool showMessage);

    // Opening: every selected entry (all) or the focused one.
    std::int32_t OpenSelectedDocuments(bool all);
    void OpenTextDocument(const std::string& path);
    void OpenPrintDocument(const std::string& path);
    const std::vector<std::shared_ptr<TXAllgCls>>& m_TxEditors() const { return editors_.m_TxEditors(); }

    // Properties panel.
    void ShowFilePropertiesProc();
    bool IsSelectionPrintable();
    // Shows or hides the panel and its splitter and lays the panes out.
    void ShowPropPanel(bool show);
    bool PropPanelShown() const { return showFileProperties_; }

    // Told by a client after its editor saved (index, path).
    virtual void OnTextoraDocumentSaved(std::int32_t& index, std::string& filePath);

    const std::string& m_RootPath() const { return rootPath_; }
    const std::string& m_ProjectName() const { return projectName_; }
    const std::string& m_RootName() const { return rootName_; }
    comctl::Node* m_CurrentNode() const { return currentNode_; }
    bool m_StoreOpen() const { return storeOpen_; }
    bool m_Loaded() const { return loaded_; }
    std::int32_t DefaultTxKind() const { return defaultTxKind_; }

    // ---- commands: file operations, clipboard and drag and drop, tree,
    // splitters, menus and tool bar
    // A name without any of \ / : * ? < > | (the empty name passes);
    // showMessage tells the user about a refused one.
    bool IsValidFileName(const std::string& name, bool showMessage);
    void NewFolderProc();
    void FileRenameProc();
    void FileDeleteProc();
    // The question before the items (paths each ended by NUL) go to the
    // trash: one file, one folder with its contents, or several; true on Yes.
    static bool ConfirmMoveToTrash(const std::string& items, bool folder);
    void FilePropertiesProc();
    // A transfer bag with its values written in their fixed order.
    std::shared_ptr<DokuVWFileOperation> InitFileOperationPropBag(const std::string& strFileList,
                                                                  const std::string& strSourceDir,
                                                                  std::int32_t nOperation, std::int16_t nSourceType,
                                                                  std::int16_t nVersion);
    // Copies or moves the bag's items into target's folder (override
    // 32767: the bag's operation), asking per file that exists there.
    void ExecuteFileOperation(comctl::Node* target, const DokuVWFileOperation* bag, std::int32_t operationOverride);
    void FileImportProc();
    static std::int32_t CountChar(const std::string& text, char c);
    // The shell's target list of a transfer: each item's name in folder.
    static std::string TransferTargets(const std::string& files, const std::string& folder);

    // Copy (1) or cut (2) of the acting control's items to the clipboard
    // under the window's own format; the paste takes that format, else the
    // file list of another program (always a copy).
    void FileCopyProc(std::int32_t operation);
    void FilePasterProc();
    // The tree node whose label lies under (x, y) twips of the tree.
    comctl::Node* GetNodeAtPoint(double x, double y);
    // Whether (x, y) twips of the tree lie on the node's label.
    bool NodeLabelHitTest(const comctl::Node& node, double x, double y) const;
    // A transfer bag from clipboard or drag bytes. This process's own bag
    // is taken as it is while every item exists (trusted); any other bag
    // becomes a copy of the items that exist. nullopt: no bag, or nothing
    // of it exists.
    static std::optional<DokuVWFileOperation> TransferBagFromBytes(const std::vector<std::uint8_t>& bytes,
                                                                   bool* trusted);
    // The file list's events.
    void ListView_MouseDown(std::int16_t Button, std::int16_t Shift, double x, double y);
    void ListView_MouseMove(std::int16_t Button, std::int16_t Shift, double x, double y);
    void ListView_MouseUp(std::int16_t Button, std::int16_t Shift, double x, double y);
    // The list as drag source: the data of a drag with the logical left
    // (move) or right (copy) button.
    void ListView_OLEStartDrag(forms::DataObject& Data, std::int32_t& AllowedEffects, std::int16_t Button);
    void ListView_OLECompleteDrag();
    void ListView_OLEDragDrop(forms::DataObject& Data, std::int32_t& Effect, std::int16_t Button, std::int16_t Shift,
                              double x, double y);
    void ListView_DragDrop(forms::Control& Source, double x, double y);
    void ListView_DblClick();
    void ListView_KeyPress(std::int16_t& KeyAscii);
    bool m_OwnDrag() const { return ownDrag_; }
    // The keys of the list's selected items in list order, each followed
    // by NUL.
    std::string SelectedItemKeys() const;
    // Whether the clipboard offers the own format or a file list.
    bool ClipboardHasFiles() const;

    // Tree events and drops, splitters.
    void SmartTree_NodeClick(comctl::Node& node);
    void SmartTree_Expand(comctl::Node& node);
    void SmartTree_Collapse(comctl::Node& node);
    void SmartTree_MouseDown(std::int16_t Button, std::int16_t Shift, double x, double y);
    void SmartTree_MouseUp(std::int16_t Button, std::int16_t Shift, double x, double y);
    // x, y: twips of the tree container.
    void SmartTreeContainer_OLEDragOver(forms::DataObject& Data, std::int32_t& Effect, std::int16_t Button,
                                        std::int16_t Shift, double x, double y, std::int16_t State);
    void SmartTreeContainer_OLEDragDrop(forms::DataObject& Data, std::int32_t& Effect, std::int16_t Button,
                                        std::int16_t Shift, double x, double y);
    // A splitter dropped on target at (x, y) twips of target.
    void SplitterDropped(forms::Control& target, forms::Control& source, double x, double y);
    // Puts a splitter at pos (window twips), kept within 10 % to 90 % of the
    // window's inner width (VSplitter) or height (HSplitter), and lays out.
    void PlaceSplitter(forms::PictureBox& splitter, double pos);
    const std::string& m_DropHighlightKey() const { return dropHighlightKey_; }
    void ShowTemplateManager();
    void SelectAllProc();

    // Menus (control arrays dispatched by index) and the tool bar.
    void InitMenus();
    void InitToolbar();
    // Hides what the operation mode and the machine do not offer.
    void ApplyMenuRules();
    void menuDatei_Click();
    void menuBearbeiten_Click();
    void menDatei_Click(std::int16_t Index);
    void menDateiNeu_Click(std::int16_t Index);
    void menDateiDrucken_Click(std::int16_t Index);
    void menDateiSenden_Click(std::int16_t Index);
    void menBearbeiten_Click(std::int16_t Index);
    void menAnsicht_Click(std::int16_t Index);
    void menExtras_Click(std::int16_t Index);
    void menTreeView_Click(std::int16_t Index);
    void menListViewFileSel_Click(std::int16_t Index);
    void menListViewNoFileSel_Click(std::int16_t Index);
    void Toolbar_ButtonClick(comctl::Tool& Button);
    // Opens the drop-down entries of "ID_NEW" below its button.
    void Toolbar_ButtonDropDown(comctl::Tool& Button);
    // An entry of a button's drop-down menu, by its key.
    void Toolbar_ButtonMenuClick(const std::string& key);

    forms::CommonDialog ComDlg{this, "ComDlg"};
    forms::Menu menuDatei{this, "menuDatei", "&Datei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};
    forms::ControlArray<forms::Menu> menDateiNeu{this, "menDateiNeu"};
    forms::ControlArray<forms::Menu> menDateiDrucken{this, "menDateiDrucken"};
    forms::ControlArray<forms::Menu> menDateiSenden{this, "menDateiSenden"};
    forms::Menu menuBearbeiten{this, "menuBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menuAnsicht{this, "menuAnsicht", "&Ansicht"};
    forms::ControlArray<forms::Menu> menAnsicht{this, "menAnsicht"};
    forms::Menu menExt{this, "menExt", "&Extras"};
    forms::ControlArray<forms::Menu> menExtras{this, "menExtras"};
    forms::Menu menuTreeView{this, "menuTreeView", "TreeView"};
    forms::ControlArray<forms::Menu> menTreeView{this, "menTreeView"};
    forms::Menu menuListViewFileSel{this, "menuListViewFileSel", "ListViewFileSel"};
    forms::ControlArray<forms::Menu> menListViewFileSel{this, "menListViewFileSel"};
    forms::ControlArray<forms::Menu> menListViewFileSelDrucken{this, "menListViewFileSelDrucken"};
    forms::ControlArray<forms::Menu> menListViewFileSelSenden{this, "menListViewFileSelSenden"};
    forms::Menu menuListViewNoFileSel{this, "menuListViewNoFileSel", "ListViewNoFileSel"};
    forms::ControlArray<forms::Menu> menListViewNoFileSel{this, "menListViewNoFileSel"};
    forms::ControlArray<forms::Menu> menListViewNoFileSelNew{this, "menListViewNoFileSelNew"};
    comctl::ImageList TbImageList;
    comctl::ToolBar Toolbar{this, "Toolbar", {0, 0, 9300, 390}};

    forms::ComboBox ComboFavorites{this, "ComboFavorites", {60, 60, 4260, 315}};
    forms::PictureBox SmartTreeContainer{this, "SmartTreeContainer", {60, 420, 4260, 4800}};
    comctl::TreeView SmartTree{&SmartTreeContainer, "SmartTree", {0, 0, 4200, 4740}};
    forms::PictureBox VSplitter{this, "VSplitter", {4320, 60, 40, 5160}};
    comctl::ListView ListView{this, "ListView", {4360, 60, 4900, 3600}};
    forms::PictureBox PicSmallIcons{this, "PicSmallIcons", {0, 0, 270, 270}};
    forms::PictureBox PicLargeIcons{this, "PicLargeIcons", {0, 0, 240, 240}};
    // The folder images of the tree and one picture per listed file.
    comctl::ImageList TreeImages;
    comctl::ImageList LVSmallIcons;
    forms::PictureBox HSplitter{this, "HSplitter", {4360, 3660, 4900, 40}};
    comctl::Panel3D PropPanel{this, "PropPanel", {4390, 3700, 4870, 1500}};
    forms::ControlArray<forms::Label> L{&PropPanel, "L"};
    forms::ControlArray<forms::TextBox> txProperties{&PropPanel, "txProperties"};

    // ---- new documents, office documents, print, mail, search, project
    // change and favourites (TXDokuVwNeu.cpp, TXDokuVwAktionen.cpp,
    // TXDokuVwFavoriten.cpp); the save and open dialogs use ComDlg.
    // A new own text document of Kind (2, 4, DefaultTxKind) in the current
    // folder, named in the save dialog, opened in a new editor and saved
    // there at once; TemplateFile: the template it starts from or "".
    void CreateTxDocumentProc(std::int32_t Kind, const std::string& TemplateFile);
    // The template choice dialog, then CreateTxDocumentProc with its file.
    void NewFromTemplateProc();
    // An empty office document (0 Word, 1 Excel, 2 PowerPoint) named in an
    // input box, made in the current folder and opened by the desktop.
    void CreateOfficeDocumentProc(std::int16_t Kind);
    // Whether the office kind (0..5) can be created here.
    static bool IsOfficeKindAvailable(std::int16_t Kind);
    // Prints (or previews) every selected own text document in a hidden
    // editor of its own.
    void FilePrintProc(bool Preview);
    // Mails the selected files as attachments (none selected: a message).
    void FileSendProc();
    // The search window for the current folder (none: the store root).
    void FileSearchProc();
    // -1: a plan file chosen in the open dialog; 0: the current project;
    // n: favourite n. Opens the project and shows its store.
    void ChangeProjectProc(std::int16_t Index);
    // The favourites (the editor works through these).
    bool AddFavorite(const std::string& strFileName, const std::string& strFavoriteName = {});
    bool RemoveFavorite(std::int16_t nIndex, bool bUpdateCombo = false);
    bool EditFavoriteName(std::int16_t nIndex, const std::string& strNewName);
    bool MoveFavoriteUp(std::int32_t lIndex);
    bool MoveFavoriteDown(std::int32_t lIndex);
    bool GetFavoriteArray(std::vector<std::array<std::string, 2>>& FavoriteArray);
    TxDokuVwFavorites& m_Favorites() { return favorites_; }
    // Entry 0 "[Aktuelles Projekt]", then the favourites' names; selects 0.
    void FillFavoritesCombo();
    // The favourites editor (modal), then FillFavoritesCombo.
    void ShowFavoritesEditor();
    // A choice in ComboFavorites (ignored while loading or with none).
    void ComboFavorites_Click();
    // The mode the window was set to.
    std::int32_t Aktion() const { return aktion_; }

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void InitPropertiesPanel();
    void readViewState();
    void writeViewState();

    std::int32_t aktion_ = 0;
    std::string rootPath_;
    std::string projectName_;
    std::string rootName_;
    comctl::Node* currentNode_ = nullptr;
    std::uint32_t m_ClipFormat = 0;
    std::int16_t m_ClipFormatInt = 0;
    bool storeOpen_ = false;
    bool loaded_ = false;
    bool showFileProperties_ = false;
    std::int32_t defaultTxKind_ = 0;
    double toolbarHeight_ = 0;
    std::shared_ptr<SavedForwarder<TXDokuVwFrm>> forwarder_;
    // Commands: the list's drag flags, the tree's drop highlight.
    void buildCommands();
    bool dragReady_ = false;
    bool ownDrag_ = false;
    std::string dropHighlightKey_;
    bool newFrontPageShown_ = true;
    TXDokuEditoren editors_;
    TxDokuVwFavorites favorites_;
    // The search window, made at the first search and kept between searches.
    std::unique_ptr<forms::Form> search_;
};

} // namespace documents
