// The one window of the diagnostics program: the menu of the command
// table, the tool bar, the report view with its scroll bars and the status
// bar with the message pane and the caps, num and scroll lock panes. The
// view paints the document's report on the screen canvas; commands go to
// the document, print and preview to the view. Files dropped on the window
// open one after the other.
#pragma once

#include "diagnostics/CDiagvelView.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Forms.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace diagnostics {

class CDiagvelDoc;

// The document template's window title.
inline constexpr const char* frameTitle = "Quillmarode Diagnose (V1.0.1.41)";

class CMainFrame : public forms::Form {
public:
    explicit CMainFrame(CDiagvelDoc& doc);
    ~CMainFrame() override;

    // Runs a command of the table (menu, tool bar or accelerator); a
    // disabled one does nothing.
    void Execute(int id);
    // Opens a file as Öffnen does; true when a report was read.
    bool OpenFile(const std::string& path);
    // After New or Open: the title, the scroll size from the next paint.
    void OnInitialUpdate();
    // The menu item of a command (nullptr for none).
    forms::Menu* MenuItem(int id) const;
    // Draws the tool pictures that hold text, blank until the window
    // stands: their font is found and measured after the first frame.
    void DrawTextPictures();
    // Sets every item's and tool's enabled state from the document.
    void UpdateCommandUI();
    CDiagvelView& View() { return view_; }

    // The tool bar's pictures of 16 x 15 pixels, keyed by command id.
    comctl::ImageList toolPictures;
    comctl::ToolBar toolBar{this, "ToolBar", {0, 0, 12000, 420}};
    forms::PictureBox report{this, "View", {0, 420, 11700, 7000}};
    forms::VScrollBar vScroll{this, "VScroll", {11700, 420, 255, 7000}};
    forms::HScrollBar hScroll{this, "HScroll", {0, 7420, 11700, 255}};
    comctl::StatusBar statusBar{this, "StatusBar", {0, 7675, 12000, 330}};
    forms::CommonDialog fileDialog{this, "CommonDialog1"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_KeyUp(std::int16_t& KeyCode, std::int16_t Shift) override;
    // The caps, num and scroll lock panes: "UF", "NUM", "RF" while the key is on.
    void UpdateLockPanes();

private:
    void buildMenu();
    void buildToolBar();
    void layout();
    void adjustScrollBars();
    void paintReport(gfx::Canvas& canvas);
    void showAbout();

    CDiagvelDoc& doc_;
    CDiagvelView view_;
    std::vector<std::unique_ptr<forms::Menu>> menus_;
    std::map<int, forms::Menu*> items_;
};

} // namespace diagnostics
