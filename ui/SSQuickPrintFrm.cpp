// The grid print preview window (see SSQuickPrintFrm.h).
#include "ui/SSQuickPrintFrm.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/forms/PopupMenu.h"
#include "platform/grid/Spread.h"
#include "platform/print/Printers.h"

#include <algorithm>

namespace ui {

namespace {

// Runs a modal preview of one grid, from its print settings to the printed pages. ShowPreview
// stores the grid pointer, writes margins, header and footer into the grid, attaches it to the
// preview control and blocks until the window closes. Tool-bar clicks carry their key in the
// button's Tag and meet in SmartToolbar_ItemClick, which pages, changes the orientation, prints or
// closes, and refreshes the page display where the window stays open. The grid belongs to the
// caller; Form_Unload drops the pointer, and later clicks then do nothing.
struct Item {
    const char* key;
    double left, width;
};
// Navigation, page display, zoom, print, options, close.
const Item kItems[] = {{"TOSTART", 60, 330},   {"XTOSTART", 390, 330}, {"PREV", 720, 330},
                       {"NEXT", 4260, 330},    {"XTOEND", 4590, 330},  {"TOEND", 4920, 330},
                       {"ZOOM", 5400, 900},    {"PRINT", 6360, 900},   {"OPTIONS", 7320, 900},
                       {"CLOSE", 8280, 900}};

// The font block of the header and footer codes.
std::string fontBlock(const std::string& size, bool bold) {
    // The quotes belong to the grid's print codes: size "10" without bold ends in
    // /fz"10"/fb0/fi0/fu0/fk0/fs2.
    return "/fn\"" + core::glPPFont + "\"/fz\"" + size + "\"" +
           (bold ? "/fb1/fi0/fu0/fk0/fs1" : "/fb0/fi0/fu0/fk0/fs2");
}

} // namespace

// The buttons get their index from the order of kItems, and Form_Load and optionsMenu address them
// by that number, so a reordered or inserted item must be followed there.
SSQuickPrintFrm::SSQuickPrintFrm() : Form("SSQuickPrintFrm") {
    // Lets the form see keys before the focused control does; Form_KeyDown needs this to catch
    // Escape while a button has the focus.
    setKeyPreview(true);
    setClientSize(9300, 6720);
    TBPic.setBorderStyle(0);
    int16_t i = 0;
    for (const Item& it : kItems) {
        auto& b = TB.add(i++, {it.left, 45, it.width, 330});
        b.setTag(it.key);
    }
    TB.on(&forms::CommandButton::Click, [this](std::int16_t index) { SmartToolbar_ItemClick(TB(index).Tag()); });
    PageDisplay.setCaption("1 / 1");
}

void SSQuickPrintFrm::Form_Load() {
    const auto& s = lang::Sprache();
    StatusBar2.setCaption(print::defaultPrinter().deviceName);
    const int tips[] = {13355, 13360, 13365, 13370, 13375, 13380};
    // The six texts belong to indexes 0 to 5, the navigation buttons.
    for (int k = 0; k < 6; ++k) TB(static_cast<std::int16_t>(k)).setToolTipText(s.ResS(tips[k]));
    TB(0).setCaption("|<");
    TB(1).setCaption("<<");
    TB(2).setCaption("<");
    TB(3).setCaption(">");
    TB(4).setCaption(">>");
    TB(5).setCaption(">|");
    TB(6).setCaption("Zoomfaktor  ");
    // SmartToolbar_ItemClick has no branch for "ZOOM", so the item is just a label.
    TB(6).setEnabled(false);
    TB(7).setCaption(s.ResS(1085));
    TB(7).setToolTipText(s.ResS(1085));
    TB(8).setCaption(s.ResS(875) + "  ");
    TB(9).setCaption(s.ResS(35));
}

void SSQuickPrintFrm::ShowPreview(grid::Spread& ss, const std::string& docName) {
    // Both members must be set before setHeaderFooter, which reads the grid through ss_ and prints
    // docName_ in the header.
    ss_ = &ss;
    docName_ = docName;
    ss.PrintMarginRight = 1134;
    ss.PrintMarginLeft = 567;
    ss.PrintMarginTop = 850.5;
    ss.PrintMarginBottom = 567;
    ss.PrintJobName = docName;
    setHeaderFooter();
    // Orientation 2 is landscape; every other value marks portrait.
    checked_ = ss.PrintOrientation == 2 ? "PRINT_LANDSCAPE" : "PRINT_PORTRAIT";
    // The preview shows the grid from the moment the window opens.
    SpreadPreview.attach(&ss);
    updatePageDisplay();
    const std::string title = lang::Sprache().ResS(22005);
    setCaption(docName.empty() ? title : docName + " - " + title);
    Show(forms::vbModal);
}

void SSQuickPrintFrm::setHeaderFooter() {
    grid::Spread& ss = *ss_;
    ss.PrintHeader = fontBlock("14", true) + "/l" + docName_ + fontBlock("10", false) + "/r" + core::gFirmenname + "/n";
    // The page count goes into the footer as it stands now: the footer's
    // height does not depend on its digits, so the count stays right.
    ss.PrintFooter = fontBlock("10", false) + "/l" + core::AktProjekt + "/r" + lang::Sprache().ResP(90) + " /p/";
    // Counted after the rest of the footer is in place, so the pages are laid out with the
    // footer's height already taken off.
    ss.PrintFooter += std::to_string(ss.PrintPageCount());
}

void SSQuickPrintFrm::updatePageDisplay() {
    PageDisplay.setCaption(std::to_string(SpreadPreview.PageCurrent()) + " " + lang::Sprache().ResS(5840) + " " +
                           std::to_string(SpreadPreview.PageCount()));
}

// Takes button tags and the keys of the options menu alike; an unknown key just refreshes the page
// display.
void SSQuickPrintFrm::SmartToolbar_ItemClick(const std::string& key) {
    if (!ss_) return;
    const std::int32_t page = SpreadPreview.PageCurrent(), count = SpreadPreview.PageCount();
    const std::int32_t step = SpreadPreview.PagesPerScreen();
    // Jumps of ten stop at the ends: of 30 pages, XTOSTART leads from 25 to 15 and from 8 to 1,
    // XTOEND from 15 to 25 and from 25 to 30.
    if (key == "TOSTART") SpreadPreview.setPageCurrent(1);
    else if (key == "TOEND") SpreadPreview.setPageCurrent(count);
    else if (key == "XTOSTART") SpreadPreview.setPageCurrent(page >= 11 ? page - 10 : 1);
    else if (key == "XTOEND") SpreadPreview.setPageCurrent(page + 10 <= count ? page + 10 : count);
    else if (key == "PREV") {
        if (page > 1) SpreadPreview.setPageCurrent(page - step);
    } else if (key == "NEXT") {
        if (page < count) SpreadPreview.setPageCurrent(page + step);
    } else if (key == "PRINT_PORTRAIT" || key == "PRINT_LANDSCAPE") {
        // Turning the paper changes the number of pages, so the footer with its fixed count has to
        // be built again.
        ss_->PrintOrientation = key == "PRINT_PORTRAIT" ? 1 : 2;
        checked_ = key;
        SpreadPreview.attach(ss_);
        setHeaderFooter();
    } else if (key == "OPTIONS") {
        // The drop-down of the options item: the orientation entries, the
        // grid's current one checked; a choice acts as its own item.
        const std::string chosen = optionsMenu();
        // Calls itself one level deep, as the menu returns just the two orientation keys; that
        // inner call has already refreshed the page display.
        if (!chosen.empty()) SmartToolbar_ItemClick(chosen);
        return;
    } else if (key == "PRINT") {
        printGrid();
    } else if (key == "CLOSE") {
        forms::Unload(*this);
        // Leaves before updatePageDisplay, because unloading detaches the grid from the preview.
        return;
    }
    updatePageDisplay();
}

std::string SSQuickPrintFrm::optionsMenu() {
    const auto& s = lang::Sprache();
    std::vector<forms::PopupItem> items(2);
    items[0] = {1, s.ResS(21995), true, checked_ == "PRINT_PORTRAIT", {}, "PRINT_PORTRAIT", nullptr};
    items[1] = {2, s.ResS(22000), true, checked_ == "PRINT_LANDSCAPE", {}, "PRINT_LANDSCAPE", nullptr};
    forms::CommandButton& options = TB(8);
    // The menu offset is in pixels while the button's height is in twips: 330 twips at 15 twips
    // per pixel give 22.
    const int below = static_cast<int>(options.Height() / forms::Screen().TwipsPerPixelY());
    const std::int32_t id = forms::TrackPopupMenu(options, "OPTIONS", items, 0, below);
    const forms::PopupItem* it = forms::findPopupItem(items, id);
    return it ? it->name : std::string();
}

void SSQuickPrintFrm::printGrid() {
    const std::int32_t count = SpreadPreview.PageCount();
    ComDlg.Flags = 0x80004;  // no selection choice, no printing to a file
    ComDlg.Min = 1;
    ComDlg.Max = static_cast<std::int16_t>(count);
    ComDlg.FromPage = 1;
    ComDlg.ToPage = static_cast<std::int16_t>(count);
    // Makes Cancel arrive as an error, which the catch below tells apart from other dialog errors
    // by its number.
    ComDlg.CancelError = true;
    ComDlg.PrinterName = ss_->PrinterName;
    try {
        ComDlg.ShowPrinter();
    } catch (const base::RuntimeError& e) {
        if (e.number() == forms::cdlCancel) return;  // cancelled: nothing is printed
        // Other dialog errors are not reported; printing goes on.
    }
    if (!ComDlg.PrinterName.empty()) ss_->PrinterName = ComDlg.PrinterName;
    // The dialog's page-range flag (2); a range other than all pages counts
    // as the same choice where the dialog does not hand its flags back.
    if ((ComDlg.Flags & 2) || ComDlg.FromPage != 1 || ComDlg.ToPage != count) {
        // With 5 pages, a choice of 2 to 4 prints that range, while 1 to 5 without the flag prints
        // all. The type is set in both branches, since the grid keeps the one from an earlier
        // print.
        ss_->PrintType = grid::PrintTypePageRange;
        ss_->PrintPageStart = ComDlg.FromPage;
        ss_->PrintPageEnd = ComDlg.ToPage;
    } else {
        ss_->PrintType = grid::PrintTypeAll;
    }
    // Copies are made by repeating the whole print action; a count of 0 still prints once.
    for (int copy = 0; copy < std::max<int>(1, ComDlg.Copies); ++copy) ss_->setAction(grid::ActionPrint);
}

void SSQuickPrintFrm::Form_Resize() {
    // A minimized window has no useful client area to lay the controls out in.
    if (WindowState() == forms::vbMinimized) return;
    const double top = TBPic.Top() + TBPic.Height();
    const double statusH = StatusBar1.Height();
    // The preview gets what the tool bar and status line leave: 6720 - 420 - 300 = 6000. The lower
    // bound keeps a very low window from giving a negative height.
    SpreadPreview.Move(0, top, ScaleWidth(), std::max(0.0, ScaleHeight() - TBPic.Height() - statusH));
    StatusBar1.Move(0, ScaleHeight() - statusH, ScaleWidth() / 2, statusH);
    StatusBar2.Move(ScaleWidth() / 2, ScaleHeight() - statusH, ScaleWidth() / 2, statusH);
    TBPic.setWidth(ScaleWidth());
}

void SSQuickPrintFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t) {
    if (KeyCode == forms::vbKeyEscape) {
        // Clearing the code keeps the Escape from being handled again by the focused control.
        KeyCode = 0;
        forms::Unload(*this);
    }
}

void SSQuickPrintFrm::Form_Unload(std::int16_t&) {
    // The preview must let go of the grid here, as the grid lives on with the caller after the
    // window closes.
    SpreadPreview.attach(nullptr);
    ss_ = nullptr;
}

} // namespace ui
