// PrevoraFrm: the print server's preview window ("Druckvorschau"), one per
// process. It hosts the page display of the preview control in which every
// document is built, and offers the commands on it by tool key: page
// navigation, zoom, print, find, export, archive, send, page and printer
// setup, the document structure and close.
//
// The window is made and loaded at its first use and lives until it is
// closed, Quit, or a direct print unloads it; its zoom persists through the
// registry value "Zoom" ("U|1" page width, "U|2" several pages, "U|3" two
// pages, "U|4" whole page, "P|<percent>"), read at load and written at
// unload. InvisibleElements is read when the window loads: its bits leave
// out the "OPTIONS" button (1) or its entries.
#pragma once

#include "platform/comctl/StatusBar.h"
#include "platform/comctl/ToolBar.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Forms.h"
#include "platform/preview/PreviewView.h"

#include <memory>
#include <string>
#include <vector>

namespace prevora {

class PrevoraFrm : public forms::Form {
public:
    PrevoraFrm();
    ~PrevoraFrm() override;

    comctl::ToolBar SmartToolbar{this, "SmartToolbar", {0, 0, 11000, 420}};
    preview::PreviewView VSPrinter;
    forms::CheckBox chkSelected{this, "chkSelected", {0, 0, 1900, 300}};
    forms::PictureBox picTreeContainer{this, "picTreeContainer", {0, 420, 2500, 6000}};
    comctl::TreeView Tree{&picTreeContainer, "Tree", {0, 0, 2500, 6000}};
    forms::PictureBox picSplitter{this, "picSplitter", {2500, 420, 60, 6000}};
    comctl::StatusBar StatusBar{this, "StatusBar", {0, 7600, 11000, 330}};
    forms::ProgressBar ProgressBar{this, "ProgressBar", {0, 7650, 2000, 200}};
    forms::CommonDialog ComDlg{this, "ComDlg"};
    // Stands in for the page display while printing: a still picture of it.
    forms::PictureBox PicBox{this, "PicBox", {0, 420, 11000, 7180}};
    // The entries of the "ZOOM" and "OPTIONS" menu buttons, named by key.
    forms::Menu mnuZoom{this, "mnuZoom", "ZOOM"};
    forms::Menu mnuOptions{this, "mnuOptions", "OPTIONS"};

    // True while the tree and the splitter are shown.
    bool TreeShown = false;
    // True while PicBox shows the still picture of the page display.
    bool ScreenDumpShown = false;
    // The attachment format of the last send: 0 PDF, 1 saved print document.
    std::int16_t LastSendFormat = 0;

    // The send command: the format dialog, the document into a temporary
    // file, the mail program's compose window with it as "Druck-Dokument.PDF"
    // or ".ZDD"; the file is deleted afterwards. Nothing while a document
    // is built or when the dialog is cancelled.
    void SendDocument();
    // The mail's text: the program and version that made the document and
    // where to find out more.
    static std::string MailText(const std::string& program, const std::string& version);

    // The print command (tool "PRINT", F8, Ctrl+P): the print dialog for the
    // finished document; when the client asked to build the document again
    // for the new settings, AfterPrintDocumentCanceled tells it to.
    void PrintDocumentProc();
    // While printing from the preview the page display gives way to a
    // still picture of itself and the tool bar is disabled; the second
    // call brings both back and frees the picture, letting pending events
    // run when asked.
    void showStillPicture();
    void hideStillPicture(bool runEvents);
    // The page-setup command: the page-setup dialog on the control's
    // printer, paper, orientation and margins; a confirmed choice goes to
    // the control and the client hears PageSettingsChanged with Action 2.
    void PageSetup();

    // The page display "n <von> m" and the page check box.
    void UpdatePage_N_of_X();
    // Runs the command of a tool or menu entry by its key; unknown keys do
    // nothing.
    void runCommand(const std::string& key);
    // The menu entry of a key, or nullptr.
    forms::Menu* entry(const std::string& key) const;
    // The printer name in status panel 2.
    void ShowPrinterName();
    // Lays the controls out for the window's size.
    void layout();

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void addEntry(forms::Menu& menu, const std::string& key, const std::string& caption, std::int16_t keyCode = 0,
                  std::int16_t shift = 0);
    void showZoomCaption(const std::string& text);
    void applySavedZoom();
    // The splitter follows the mouse while the left button holds it,
    // between 10 % and 90 % of the window's inner width.
    void dragSplitter(double x);
    bool dragging_ = false;
    void closeCommand();
    std::vector<std::unique_ptr<forms::Menu>> entries_;
};

// The window of the process, made at first use (not loaded).
PrevoraFrm& PrevoraWindow();
// The window when it is loaded, else nullptr.
PrevoraFrm* LoadedPrevoraWindow();

} // namespace prevora
