// The grid print preview window: sets the grid's margins, header and
// footer, shows its pages with page navigation, switches the orientation
// and prints through the print dialog. The grid keeps the print settings
// written here after the window closes.
#pragma once

#include "platform/forms/Forms.h"
#include "platform/grid/SpreadPreview.h"

#include <string>

namespace grid {
class Spread;
}

namespace ui {

class SSQuickPrintFrm : public forms::Form {
public:
    SSQuickPrintFrm();

    // Prepares the grid's print settings and shows the window modally;
    // returns when the window is closed.
    void ShowPreview(grid::Spread& ss, const std::string& docName);
    // A tool-bar item or drop-down entry chosen by its key ("TOSTART",
    // "XTOSTART", "PREV", "NEXT", "XTOEND", "TOEND", "PRINT",
    // "PRINT_PORTRAIT", "PRINT_LANDSCAPE", "CLOSE"); "OPTIONS" drops down
    // the two orientation entries and runs the one chosen.
    void SmartToolbar_ItemClick(const std::string& key);
    // The marked orientation entry ("PRINT_PORTRAIT" / "PRINT_LANDSCAPE").
    const std::string& checkedOrientation() const { return checked_; }

    forms::PictureBox TBPic{this, "TBPic", {0, 0, 9000, 420}};
    // The tool bar's items: buttons whose Tag is the item's key.
    forms::ControlArray<forms::CommandButton> TB{&TBPic, "TB"};
    forms::Label PageDisplay{&TBPic, "PAGE_N_OF_X", {3000, 60, 1200, 300}};
    grid::SpreadPreview SpreadPreview{this, "SpreadPreview", {0, 420, 9000, 6000}};
    forms::Label StatusBar1{this, "StatusBar1", {0, 6420, 4500, 300}};
    forms::Label StatusBar2{this, "StatusBar2", {4500, 6420, 4500, 300}};
    forms::CommonDialog ComDlg{this, "ComDlg"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void setHeaderFooter();
    void updatePageDisplay();
    void printGrid();
    // Pops up the orientation entries below the options item; the key of
    // the one chosen, "" when the menu closed without a choice.
    std::string optionsMenu();

    grid::Spread* ss_ = nullptr;
    std::string docName_;
    std::string checked_ = "PRINT_PORTRAIT";
};

} // namespace ui
