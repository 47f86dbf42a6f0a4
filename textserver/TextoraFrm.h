// The editor window of a Textora process: the word-processor control with
// its button bar, ruler and status bar, the hidden scratch control and the
// address-match button. Its load opens the editor for the client
// (EditorInitialised), its unload closes the document, raises OnClosed and
// lets the server object go; the control's notifications become the
// document-changed flag and the insert-mode switch.
//
// The window owns the document half (Dok) with its file commands
// (Commands: New, Open, Save, Save as, Close) and is the host of both:
// containers, own files, templates and the editor's saves go through them.
// The server's record of the current document stays the one the members
// read and let; each document call hands it to Dok first and takes Dok's
// record back after, and an event raised in the middle of a command hands
// the record over both ways around the client's handler, so both always
// describe the same document.
//
// The window exists once per process, created hidden on first use
// (Editor()). Its commands come through the menu bar, the right-click
// menu and the tool bars (TextoraFrmMenus.cpp, TextoraFrmCommands.cpp).
#pragma once

#include "textdoc/FormatCopy.h"
#include "textdoc/TextoraDok.h"
#include "textdoc/TextoraDokCommands.h"
#include "platform/base/Variant.h"
#include "platform/com/Dispatch.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/PrintSettingsBag.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace textserver {

class TXMagnifierFrm;

class TextoraFrm : public forms::Form, private documents::TextoraDokHost, private documents::TextoraCommandsHost {
public:
    TextoraFrm();
    ~TextoraFrm() override;

    wordproc::TextControl TXTextControl{this, "TXTextControl", {0, 735, 15240, 6540}};
    wordproc::TextControl TmpTxTextControl{this, "TmpTxTextControl", {0, 0, 1000, 500}};
    forms::CommandButton btnAdrMatch{this, "btnAdrMatch", {9720, 30, 1335, 315}};
    wordproc::ButtonBar TXButtonBar{this, "TXButtonBar", {0, 360, 15240, 375}};
    wordproc::Ruler TXRuler{this, "TXRuler", {0, 735, 15240, 300}};
    wordproc::StatusBar TXStatusBar{this, "TXStatusBar", {0, 7530, 15240, 345}};

    // The bar band at the top: main tool bar, the control's button bar and,
    // while a header or footer is edited, the header/footer tool bar.
    comctl::ImageList imlToolbarIcons;
    comctl::ImageList imlHeaderFooter;
    comctl::ToolBar MainToolbar{this, "MainToolbar", {0, 0, 15240, 390}};
    comctl::ToolBar HeaderFooterToolBar{this, "HeaderFooterToolBar", {0, 0, 15240, 390}};

    // The menu bar; items are control arrays dispatched by index.
    forms::Menu MenuDatei{this, "MenuDatei", "&Datei"};
    forms::ControlArray<forms::Menu> menDatei{this, "menDatei"};
    forms::ControlArray<forms::Menu> menDateiSend{this, "menDateiSend"};
    forms::Menu MenuBearbeiten{this, "MenuBearbeiten", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu MenuAnsicht{this, "MenuAnsicht", "&Ansicht"};
    forms::ControlArray<forms::Menu> menAnsicht{this, "menAnsicht"};
    forms::ControlArray<forms::Menu> menZoom{this, "menZoom"};
    forms::Menu menuEinfugen{this, "menuEinfugen", "&Einfügen"};
    forms::ControlArray<forms::Menu> menEinfugen{this, "menEinfugen"};
    forms::ControlArray<forms::Menu> menEinfugenGrafik{this, "menEinfugenGrafik"};
    forms::Menu menuFormat{this, "menuFormat", "&Format"};
    forms::ControlArray<forms::Menu> menFormat{this, "menFormat"};
    forms::Menu menuExtras{this, "menuExtras", "E&xtras"};
    forms::ControlArray<forms::Menu> menExtras{this, "menExtras"};
    forms::Menu menuTabelle{this, "menuTabelle", "&Tabelle"};
    forms::ControlArray<forms::Menu> menTabelle{this, "menTabelle"};
    forms::ControlArray<forms::Menu> menTabelleEinfugen{this, "menTabelleEinfugen"};
    forms::ControlArray<forms::Menu> menTabelleLoeschen{this, "menTabelleLoeschen"};
    forms::ControlArray<forms::Menu> menTabelleMarkieren{this, "menTabelleMarkieren"};
    forms::Menu menuHilfe{this, "menuHilfe", "&?"};
    // The right-click menu's holder, never shown in the menu bar.
    forms::Menu menuPopup1{this, "menuPopup1", "Popup1"};
    forms::ControlArray<forms::Menu> menPopup1{this, "menPopup1"};

    // Menus, views and screen elements (TextoraFrmMenus.cpp).
    // Every captioned item from its screen text.
    void SetMenuCaptions();
    // Clamped to 10..400 percent.
    void SetZoom(std::int16_t nZoom);
    // Bits 1 main tool bar, 2 button bar, 4 ruler, 8 status bar, 32
    // magnifier; 16 and others nothing. bRefresh lays the window out again.
    void ShowHideScreenElement(std::int32_t nElement, bool bVisible, bool bRefresh);
    // The menu items (and buttons) of the bits of nMenu; bit 1 the whole
    // File menu with its items.
    void ShowHideMenu(std::int32_t nMenu, bool bVisible);
    // "ID_FIELDS" shown as the module's FieldModeEnabled.
    void ShowHideFieldMode();
    // The address-match button, its tool-bar place and the Extras item.
    void ShowAdrMatch(bool visible);
    // Enables and shows the right-click menu's items, then pops it up.
    void ShowPopupMenu();
    // The opening of the Edit, View, Extras and Table menus: captions,
    // enabling and check marks from the control's state.
    void MenuBearbeitenOpened();
    void MenuAnsichtOpened();
    void MenuExtrasOpened();
    void MenuTabelleOpened();
    void SetPopupMenuState();
    bool magnifierShown() const { return m_bMagnifier; }
    TXMagnifierFrm* magnifierWindow() const { return m_MagnifierWindow.get(); }

    // Commands (TextoraFrmCommands.cpp).
    // Builds the main tool bar, the address-match controls and the
    // header/footer tool bar's tips.
    void InitToolbars();
    void MainToolbarClick(const std::string& key);
    void HeaderFooterToolbarClick(const std::string& key);
    void UndoProc();
    void RedoProc();
    void CutProc();
    void CopyProc();
    void PasteProc();
    void ClearSelectionProc();
    void SelectAllProc();
    void FindReplaceProc(std::int16_t n);
    void TextColorProc(bool bBackColor, bool bShowDialog, std::int32_t lColor);
    void InsertTableProc();
    void DeleteTableRowsProc(bool bAsk);
    void DeleteTableColumnsProc(bool bAsk);
    // Selects the whole table at the caret and deletes it, without a question.
    void DeleteTableProc();
    // 0 off, 1 copy once, 2 copy repeatedly; 1 and 2 take the selection's format.
    void SetCopyFormatMode(std::int32_t nMode);
    std::int32_t copyFormatMode() const;
    // 1 takes the selection's format, 2 gives it to the selection.
    void CopyFormatProc(std::int32_t action);
    // Steps the selection's font size, or the paragraph's left indent to
    // the next or previous tab stop.
    void ChangeFontSize(bool bLarger);
    void ChangeIndent(bool bLarger);
    // The password dialog: bOpening asks for the password of a document
    // being opened; else it protects the document or lifts its protection.
    // True when the dialog ended successfully.
    bool ProtectDocProc(bool bOpening);
    // "Felder auflösen": after the user's OK every field of the document
    // becomes plain text holding its value (the contents shown for it),
    // the document is marked changed and a message says it is done. Cancel
    // changes nothing.
    void BreakUpFieldsProc();
    // Sends the document as a mail attachment: a copy in format into the
    // print server's temporary folder (the document keeps its flag and
    // name), named fileName (text 23815 when empty) with the format's
    // extension when asked; the mail program's result (1 sent), 0 when no
    // copy could be written.
    std::int32_t SendDoc(const std::string& fileName, std::int32_t format, bool appendFileExt);
    void SendDocProc();
    // The extension of the first enabled file type of a store format; "" none.
    std::string GetFileExtForFormat(std::int32_t format) const;
    // The spelling of the whole text through the general routines.
    void DocCheckSpelling();
    // The document-properties dialog, modal.
    void DocPropertiesProc();
    // RTF text into the selection; nothing for an empty text.
    void InsertRTFText(const std::string& strRTF);
    // The control's answer to a state query by dispatch id. stateQuery,
    // when set, answers instead (for the table members of other controls).
    base::Variant ControlState(int dispid);
    std::function<base::Variant(int dispid)> stateQuery;

    // The caption: screen text 6855, then " [<store name>]" when one is set.
    void UpdateCaption();
    // The file commands with the server's settings (save mode, default
    // folder and format, template, file types, settings of new documents):
    // SaveDocProc / SaveDocAsProc 1 saved, 0 not, -1 cancelled in the
    // dialog; OpenDocProc the result of loading (0 stopped or cancelled);
    // NewDocProc a new document in standalone mode, else OnNewDocument with
    // sender; InitNewDocument a new document from the template or the
    // defaults; CloseCurDoc true when the caller may go on.
    std::int32_t SaveDocProc();
    std::int32_t SaveDocAsProc();
    std::int32_t OpenDocProc();
    void NewDocProc(std::int16_t sender);
    void InitNewDocument();
    bool CloseCurDoc();
    // The document members of the automation class, with the results of
    // the document half: GetDocument 1 done / 0 refused; SetDocument 1, 0,
    // or -1 for bytes that are no container; SaveDocument 1 saved / 0;
    // LoadDocument nonzero when loaded.
    std::int32_t GetDocument(std::vector<std::uint8_t>& doc, std::int32_t format, bool resetModified);
    std::int32_t SetDocument(const std::vector<std::uint8_t>& doc, std::int32_t format, bool showErrorMsg);
    std::int32_t SaveDocument(const std::string& fileName, std::int32_t format);
    std::int32_t LoadDocument(const std::string& fileName, std::int32_t format, bool showErrorMsg);
    // Empties the control as its reset does: no user edit, so the
    // document-changed flag stays as it was.
    void ResetControl();
    // The view mode of the control: 0 normal, 2 centred.
    void SetTXViewMode(std::int32_t mode);
    // 1 restores the window state and size from the registry, 2 saves them.
    void WindowPlacement(std::int16_t nMode);
    // The address-match button: asks the client for the match code.
    void btnAdrMatch_Click();

    // Headers and footers (TextoraFrmHeaders.cpp). The parts 1 header,
    // 2 first-page header, 4 footer, 8 first-page footer, 16 main text;
    // -1 (entering only) the first-page header when there is one.
    // Creates the parts of the document at its header and footer distances.
    void InitHeadersAndFooters();
    // Steps into part nWhat (bEnter) or back to the main text.
    void EnterHeadersAndFooters(bool bEnter, std::int32_t nWhat);
    // Selects a part through the control; the Error event when it cannot.
    void SelectHeadersAndFooters(std::int32_t nWhat);
    // Header to footer and back, of the same page kind.
    void SwitchBetweenHeaderAndFooter();
    std::int32_t activeHeaderFooter() const { return m_nActiveHeaderFooter; }

    // Inserting files, pictures and objects (TextoraFrmInsert.cpp).
    // A text or RTF file (RTF by its ending) at the caret; with
    // bShowFileDialog the file comes from the open dialog.
    void InsertFile(std::string strFileName, bool bShowFileDialog);
    // A picture file from the open dialog, as a character (bAsChar) or
    // placed at nLeft and the control's vertical offset plus nTop; with
    // bWithDialog the image-properties dialog sets the scales (and, placed,
    // distances and text flow) first.
    void InsertImageProc(std::int16_t bAsChar, std::int16_t nLeft, std::int16_t nTop, std::int16_t nValue9,
                         std::int16_t nValue8, std::int16_t nScale1, std::int16_t nScale2, std::int16_t bWithDialog);
    void InsertObject(bool bInsertAsCharacter, std::int16_t nLeft, std::int16_t nTop);
    // A picture of the document activated: its scales in the image-properties dialog.
    void ImageActivated(std::int16_t nObject);

    // Table selection at the caret (TextoraFrmTables.cpp): the whole table,
    // its row, or one cell with its end mark; -1 for row or column means
    // the caret's (written back). SelectTable outside a table does nothing.
    void SelectTable();
    void SelectTableRow();
    void SelectTableCell(std::int16_t& row, std::int16_t& col);

    // The page-setup dialog on the document's page; its result becomes the
    // control's page, part distances and part set, and the document's
    // settings (TextoraFrmPrint.cpp).
    void PageSetup();
    // Prints the document (TextoraFrmPrint.cpp): bPreview into the print
    // server's preview, else to the printer after its print dialog; with
    // bQuitAfterPreview a closed preview or a cancelled run ends the editor
    // without a save question. Fields print their contents when the module
    // says so.
    void PrintDocProc(bool bPreview, bool bQuitAfterPreview);
    // Renders pages lPageFrom..lPageTo (clamped to the document) into the
    // client's open print object pp, appended or replacing its pages, with
    // the client's header sizes and, when asked, its footer; the fields show
    // their contents meanwhile. Nothing for a cancelled print object.
    void PrintPages(std::int32_t lPageFrom, std::int32_t lPageTo, const com::ObjectPtr& pp, bool bAppend,
                    bool bUsePPFooter, const std::string& PreviewTitle);
    // Serial letters: numLetters letters into one print-server document;
    // before each the client may fill the fields or skip the letter, each
    // letter's pages follow on new pages. 1 printed; 0 when the print job
    // did not start or was cancelled. With bQuitAfterPreviewClosed the
    // editor ends when the preview closes.
    struct SerialLetterEvents {
        std::function<void(std::int32_t letter, const com::ObjectPtr& pp, bool& skip)> before;
        std::function<void(const com::ObjectPtr& pp)> done;
    };
    std::int32_t PrintSerialLetters(std::int32_t numLetters, const std::string& title, std::int32_t preview,
                                    bool bQuitAfterPreviewClosed, const std::string& drucker,
                                    const forms::PrintSettingsBag* settings, const SerialLetterEvents& events);
    // The print server of a run that ends the editor when its preview closes.
    const std::shared_ptr<prevora::PrevoraCls>& heldPrintServer() const { return m_Prevora; }

    documents::TextoraDok Dok{*this};
    documents::TextoraDokCommands Commands{Dok, *this};

protected:
    void Form_Load() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    // After a dialog of the client that a command here asked for (the
    // address search, the text-block chooser): the user goes on in the
    // editor, which has the focus again.
    void takeFocusBack();
    // The document half's host.
    wordproc::TextControl& textControl() override { return TXTextControl; }
    void raiseError(std::int32_t number, const std::string& description) override;
    void serverErrorBox(std::int32_t code, const std::string& text, const std::string& source) override;
    void raiseBeforeLoadingText() override;
    bool askDocPassword(bool askToOpen) override;
    void initNewDocument() override { InitNewDocument(); }
    std::int16_t fieldMode() const override;
    bool fieldModeSwitchable() const override;
    bool mergingLetters() const override;
    void setFieldMode(std::int16_t mode) override;
    void updateFields(bool reRead) override;
    void settingsApplied(const documents::TextoraDocSettings& settings) override;
    void setAdrMatchCaption(const std::string& caption) override;
    void captionChanged() override;
    void documentSaved(const std::string& path) override;
    void documentLoaded(const std::string& path) override;

    // Menu construction and the handlers of items and bars.
    void buildMenus();
    // The pictures of both image lists (TextoraFrmPictures.cpp).
    void buildPictures();
    void bindMenus();
    void bindToolbars();
    void menuDateiClick(std::int16_t index);
    void menuBearbeitenClick(std::int16_t index);
    void menuAnsichtClick(std::int16_t index);
    void menuEinfugenClick(std::int16_t index);
    void menuFormatClick(std::int16_t index);
    void menuExtrasClick(std::int16_t index);
    void menuTabelleClick(const std::string& menu, std::int16_t index);
    void menuPopupClick(std::int16_t index);
    void toggleFieldModeFromMenu();
    // The header/footer tool bar follows the part being edited.
    void headerFooterBarFollows();
    bool m_bMagnifier = false;
    std::int16_t m_nNumPreviewChars = 0;
    std::unique_ptr<TXMagnifierFrm> m_MagnifierWindow;
    bool magnifierClosing_ = false;
    void showMagnifier();
    void hideMagnifier();
    // The characters under the mouse into the magnifier.
    void fillMagnifier(double x, double y);
    std::uint32_t lastFormatClick_ = 0;
    documents::FormatCopy formatCopy_;
    // A left-button release: the copied format onto the new selection.
    void formatCopyOnMouseUp();
    forms::CommonDialog ComDlg{this, "ComDlg"};

    // The control's part notifications keep the part being edited.
    void bindHeaderFooterEvents();
    void reportPartFailure(std::int32_t nWhat);
    std::int32_t m_nActiveHeaderFooter = 0;
    struct PreviewWatch;
    void previewClosed();
    // Keeps pp so that its closed preview ends the editor.
    void holdUntilPreviewCloses(const std::shared_ptr<prevora::PrevoraCls>& pp);
    std::shared_ptr<prevora::PrevoraCls> m_Prevora;
    std::shared_ptr<PreviewWatch> previewWatch_;
    // The commands' host: the client's events and the remembered types.
    void raiseOnSaveDocument(const std::string& name, std::int32_t& result) override;
    void raiseOnSaveDocumentAs(const std::string& name, std::int32_t& result) override;
    void raiseOnOpenDocument(std::int32_t& result) override;
    void raiseOnNewDocument(std::int16_t sender) override;
    std::optional<std::string> readSetting(const std::string& name) override;
    void writeSetting(const std::string& name, const std::string& value) override;

    // A copy of the document in a file; flag, name and events untouched.
    std::int32_t saveCopy(const std::string& fileName, std::int32_t format);
    // The server's record into Dok, and Dok's record back.
    void handRecordToDok();
    void takeRecordFromDok();
    // The server's settings into the commands.
    void prepareCommands();
    // Runs a file command on Dok with the server's settings and takes the
    // outcome back into the server's record.
    template <class F>
    auto runCommand(F command);
    // Around an event raised by a command: the client's handler sees the
    // command's state and may call members; the command goes on with what
    // the handler left.
    template <class F>
    void aroundEvent(F raise);

    int dokDepth_ = 0;          // document calls running on Dok
    bool startingNewDoc_ = false; // a new document loads its template
};

// The editor window, created and loaded (hidden) when needed.
TextoraFrm& Editor();
// The editor window when it is loaded; nullptr otherwise.
TextoraFrm* LoadedEditor();

} // namespace textserver
