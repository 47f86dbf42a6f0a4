// The preview window: tool bar, page display, tree, status bar and the
// commands behind their keys.
#include "printserver/PrevoraFrm.h"

#include "core/MailBrowser.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/preview/PreviewControl.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraExport.h"
#include "printserver/PPFindTextFrm.h"
#include "printserver/PPExportFormatFrm.h"
#include "native/dumpel/Dumpel.h"
#include "native/pagrel/Pagrel.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "printserver/PrevoraToolPictures.h"

#include <filesystem>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace prevora {
namespace {

std::string resS(std::int32_t n) { return lang::Sprache().ResS(n); }

// Where a mail's reader finds out more about the program.
constexpr const char* kMakerWebAddress = "https://www.quillmarode.at";

} // namespace

// Wires the controls once per window object; texts, tools and menu entries follow in Form_Load.
// The page display works on the shared control from PreviewCtl(), so zoom, margins and device live
// there and not in the form. Tool-bar clicks, menu entries and shortcuts all end in runCommand,
// with the tool's or entry's key as the command.
PrevoraFrm::PrevoraFrm() : Form("PrevoraFrm"), VSPrinter(this, "VSPrinter", PreviewCtl(), {0, 420, 11000, 7180})
{
    setCaption("Druckvorschau");
    // Lets the form see keys before the focused control does; Form_KeyDown depends on it.
    setKeyPreview(true);
    setClientSize(11000, 7930);
    // Both menus serve only as pop-ups, opened by runCommand under the ZOOM and OPTIONS buttons.
    mnuZoom.setVisible(false);
    mnuOptions.setVisible(false);
    SmartToolbar.ButtonClick = [this](comctl::Tool& tool) { runCommand(tool.Key()); };
    // The tick is stored at index page - 1. A page without an element in SelectedPages is ignored,
    // and UpdatePage_N_of_X sets the box from the same list after each page change.
    chkSelected.Click = [this] {
        auto& sel = PrevoraDocState().SelectedPages;
        const int page = VSPrinter.pageShown();
        if (page >= 1 && page <= static_cast<int>(sel.size()))
            sel[static_cast<std::size_t>(page - 1)] = chkSelected.Value() == forms::vbChecked;
    };
    Tree.NodeClick = [this](comctl::Node& node) {
        // The key's second field is the page.
        const std::string& key = node.Key();
        const auto a = key.find('|');
        const auto b = a == std::string::npos ? a : key.find('|', a + 1);
        if (a != std::string::npos) {
            // In "A|12|B" this is "12". Without a second bar b is npos and the rest of the key is
            // taken; a key without any bar moves nowhere.
            const std::string page = key.substr(a + 1, b == std::string::npos ? b : b - a - 1);
            VSPrinter.setPageShown(std::atoi(page.c_str()));
            UpdatePage_N_of_X();
        }
    };
    VSPrinter.PageChanged = [this] { UpdatePage_N_of_X(); };
    PicBox.setVisible(false);
    PicBox.Paint = [this](gfx::Canvas&) {
        if (!ScreenDumpShown)
            return;
        // The form measures in twips, the dump is drawn in pixels: at 15 twips per pixel, a box
        // 3000 wide is 200 pixels.
        const double tpp = forms::Screen().TwipsPerPixelX();
        DrawScreenDump(PicBox.hWnd(), 0, 0, static_cast<std::int32_t>(std::lround(PicBox.Width() / tpp)),
                       static_cast<std::int32_t>(std::lround(PicBox.Height() / tpp)));
    };
    picSplitter.setMousePointer(forms::vbSizeWE);
    picSplitter.MouseDown = [this](std::int16_t button, std::int16_t, double, double) {
        dragging_ = button == forms::vbLeftButton;
    };
    picSplitter.MouseMove = [this](std::int16_t button, std::int16_t, double x, double) {
        // x is relative to the splitter, so its Left is added to get the position in the window.
        if (dragging_ && (button & forms::vbLeftButton))
            dragSplitter(picSplitter.Left() + x);
    };
    picSplitter.MouseUp = [this](std::int16_t, std::int16_t, double x, double) {
        if (!dragging_)
            return;
        // The drag ends before the last move, so that mouse moves arriving afterwards no longer
        // shift the panes.
        dragging_ = false;
        dragSplitter(picSplitter.Left() + x);
    };
}

// Keeps the splitter between 10% and 90% of the window, so neither pane can vanish: at a width of
// 11000 it stays between 1100 and 9900. Only the horizontal position is set here; layout() then
// fits tree and page to both sides of it.
void PrevoraFrm::dragSplitter(double x)
{
    const double w = ScaleWidth();
    picSplitter.Move(std::clamp(x, 0.1 * w, 0.9 * w), picSplitter.Top(), picSplitter.Width(), picSplitter.Height());
    layout();
}

PrevoraFrm::~PrevoraFrm() = default;

// Creates one menu entry whose name doubles as its command. entries_ owns the menu, and moving the
// unique_ptr into it leaves the object where it is, so the raw pointer in the Click handler stays
// valid as long as the entry exists. A keyCode of 0 means no shortcut.
void PrevoraFrm::addEntry(forms::Menu& menu, const std::string& key, const std::string& caption, std::int16_t keyCode,
                          std::int16_t shift)
{
    auto m = std::make_unique<forms::Menu>(this, key, caption, &menu);
    if (keyCode)
        m->setShortcut(keyCode, shift);
    forms::Menu* raw = m.get();
    m->Click = [this, raw] { runCommand(raw->Name()); };
    entries_.push_back(std::move(m));
}

// The pointer belongs to entries_ and dies when Form_Load clears the list. An unknown key gives
// nullptr.
forms::Menu* PrevoraFrm::entry(const std::string& key) const
{
    for (const auto& m : entries_)
        if (m->Name() == key)
            return m.get();
    return nullptr;
}

// Builds tools and entries from nothing on each load, clearing both lists first so that a second
// load does not double them. The order counts: the saved zoom writes to the ZOOM tool's caption
// and layout() looks for the SEPSELECTION tool, so both come after the tools are added.
void PrevoraFrm::Form_Load()
{
    const PrevoraDocStateT& s = PrevoraDocState();
    const std::int32_t invisible = s.InvisibleElements;
    picTreeContainer.setVisible(false);
    Tree.setVisible(false);
    picSplitter.setVisible(false);
    picSplitter.setBorderStyle(0);
    // The splitter shows as a gap in the window's own colour.
    picSplitter.setBackColor(BackColor());
    picTreeContainer.setBorderStyle(0);
    // Must be false before layout() runs, which otherwise reserves room for the hidden tree.
    TreeShown = false;
    PicBox.setVisible(false);
    ScreenDumpShown = false;

    auto& tools = SmartToolbar.Tools();
    tools.Clear();
    SmartToolbar.setImageList(&PreviewToolPictures());
    // The navigation buttons show their pictures alone; their tips name them.
    struct Nav {
        const char* key;
        std::int32_t tip;
    } const nav[] = {{"TOSTART", 13355}, {"XTOSTART", 13360}, {"PREV", 13365}};
    const auto picture = [](const char* key) { return base::Variant(std::string(key)); };
    for (const auto& n : nav)
        tools.Add({}, std::string(n.key), {}, 0, picture(n.key)).setToolTipText(resS(n.tip));
    auto& pageText = tools.Add({}, std::string("PAGE_N_OF_X"), "1 / 1", static_cast<std::int16_t>(comctl::ToolStyle::Placeholder));
    // A fixed width keeps the buttons to the right in place while the page numbers grow.
    pageText.setWidthMode(comctl::tbrWidthFixed);
    pageText.setWidth(1300);
    struct Nav const nav2[] = {{"NEXT", 13370}, {"XTOEND", 13375}, {"TOEND", 13380}};
    for (const auto& n : nav2)
        tools.Add({}, std::string(n.key), {}, 0, picture(n.key)).setToolTipText(resS(n.tip));
    tools.Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
    // An empty stretch of the tool bar that keeps room for the chkSelected box, which layout()
    // lays over it.
    auto& sel = tools.Add({}, std::string("SEPSELECTION"), {}, static_cast<std::int16_t>(comctl::ToolStyle::Placeholder));
    sel.setWidthMode(comctl::tbrWidthFixed);
    sel.setWidth(1950);
    tools.Add({}, std::string("ZOOM"), resS(17115) + "  ", 0, picture("ZOOM")).setToolTipText(resS(17115));
    tools.Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
    auto& print = tools.Add({}, std::string("PRINT"), lang::Sprache().ResS(1085, true), 0, picture("PRINT"));
    print.setToolTipText(resS(1085));
    tools.Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
    auto& options = tools.Add({}, std::string("OPTIONS"), lang::Sprache().ResS(875, true) + "  ", 0, picture("OPTIONS"));
    options.setToolTipText(resS(875));
    auto& optionsGap = tools.Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
    tools.Add({}, std::string("CLOSE"), resS(35), 0, picture("CLOSE")).setToolTipText(resS(35));

    entries_.clear();
    addEntry(mnuZoom, "WHOLEPAGE", resS(13235), forms::vbKeyG, forms::vbAltMask);
    addEntry(mnuZoom, "PAGEWIDTH", resS(13240), forms::vbKeyB, forms::vbAltMask);
    addEntry(mnuZoom, "TWOPAGES", resS(17080), forms::vbKey2, forms::vbAltMask);
    addEntry(mnuZoom, "MOREPAGES", resS(17085), forms::vbKeyN, forms::vbAltMask);
    addEntry(mnuZoom, "SEPERATOR_ZOOM", "-");
    // Key and caption are the same text; runCommand compares with the same five strings and takes
    // the percentage from them.
    for (const char* p : {"300%", "150%", "100%", "75%", "50%"})
        addEntry(mnuZoom, p, p);

    // The separator after the button goes with it, or two separators would stand side by side.
    if (invisible & BUTTON_OPTIONEN) {
        options.setVisible(false);
        optionsGap.setVisible(false);
    }
    // leftOut is worked out per entry from the client's InvisibleElements bits. The first
    // separator goes only when both set-up entries below it are gone, since one of them still
    // needs it; SEND also goes when the machine has no MAPI.
    struct Option {
        const char* key;
        std::string caption;
        std::int16_t keyCode, shift;
        bool leftOut;
    } const opts[] = {
        {"FIND", resS(17120), forms::vbKeyF3, 0, (invisible & OPTION_NACH_TEXT_SUCHEN) != 0},
        {"EXPORT", resS(17150), forms::vbKeyE, forms::vbAltMask, (invisible & OPTION_DOKUMENT_EXPORTIEREN) != 0},
        {"ARCHIV", resS(25660) + " ...", forms::vbKeyR, forms::vbAltMask,
         (invisible & OPTION_DOKUMENT_ARCHIVIEREN) != 0},
        {"SEND", resS(17155), forms::vbKeyV, forms::vbAltMask,
         (invisible & OPTION_DOKUMENT_SENDEN) != 0 || !core::IsMAPIAvailable()},
        {"SEPERATOR_OPTIONS1", "-", 0, 0,
         (invisible & OPTION_SEITE_EINRICHTEN) != 0 && (invisible & OPTION_DRUCKER_EINRICHTEN) != 0},
        {"PAGESETUP", resS(4500) + " ...", 0, 0, (invisible & OPTION_SEITE_EINRICHTEN) != 0},
        {"PRINTERSETUP", resS(17125), 0, 0, (invisible & OPTION_DRUCKER_EINRICHTEN) != 0},
        {"SEPERATOR_OPTIONS", "-", 0, 0, (invisible & OPTION_DOKUMENTSTRUKTUR) != 0},
        {"DOCSTRUCTURE", resS(17105), 0, 0, (invisible & OPTION_DOKUMENTSTRUKTUR) != 0},
    };
    for (const auto& o : opts) {
        addEntry(mnuOptions, o.key, o.caption, o.keyCode, o.shift);
        // Left-out entries stay in the menu hidden, so that their keys do nothing.
        entry(o.key)->setVisible(!o.leftOut && !(invisible & BUTTON_OPTIONEN));
    }

    // Two panes: the state texts and the printer name, which takes the rest.
    const int pane = static_cast<int>(3600 / forms::Screen().TwipsPerPixelX());
    StatusBar.setPanes({{1, pane, false, {}}, {2, pane, true, {}}});
    ShowPrinterName();
    ProgressBar.setVisible(false);
    // The printing-in-progress window takes the client's texts; an empty
    // one keeps the window's own.
    preview::AbortTexts& abort = PreviewCtl().abortTexts;
    for (const auto& [from, to] : {std::pair{&s.AbortCaption, &abort.caption}, std::pair{&s.AbortTextPage, &abort.page},
                                   std::pair{&s.AbortTextDevice, &abort.device},
                                   std::pair{&s.AbortTextButton, &abort.button}})
        if (!from->empty())
            *to = *from;
    chkSelected.setCaption(resS(13245));
    applySavedZoom();
    MaxErrorLogSizeSetting(1);
    layout();
    UpdatePage_N_of_X();
}

void PrevoraFrm::ShowPrinterName()
{
    // Panes count from 0 here, so 1 is the second pane, the one that takes the rest of the width.
    StatusBar.setPaneText(1, resS(5760) + " " + PreviewCtl().device() + "     ");
}

void PrevoraFrm::showZoomCaption(const std::string& text) { SmartToolbar.Tools().Item(std::string("ZOOM")).setCaption(text); }

// ZoomSetting has already set the control when it returns true; what remains is the button's
// caption. Without a usable saved zoom neither is touched.
void PrevoraFrm::applySavedZoom()
{
    preview::PreviewControl& c = PreviewCtl();
    if (!ZoomSetting(1))
        return;
    // A saved mode runs its entry's command, as a click would.
    static const char* const byMode[] = {nullptr, "MOREPAGES", "TWOPAGES", "WHOLEPAGE", "PAGEWIDTH"};
    // byMode is indexed by the control's zoomMode and must agree with the zooms table in
    // runCommand. Mode 0 is a percentage and has no entry of its own, hence the null in slot 0 and
    // the range test.
    if (c.zoomMode >= 1 && c.zoomMode <= 4)
        runCommand(byMode[c.zoomMode]);
    else
        showZoomCaption(std::to_string(c.zoom) + "%");
}

// Brings tool bar and tick box in line with the page shown and the state of the document. Every
// page move in this window ends here, so a new control that depends on either belongs here too.
void PrevoraFrm::UpdatePage_N_of_X()
{
    // The tools looked up below exist only once Form_Load has added them, while page changes can
    // also reach an unloaded window.
    if (!isLoaded())
        return;
    const int shown = VSPrinter.pageShown();
    SmartToolbar.Tools().Item(std::string("PAGE_N_OF_X"))
        .setCaption(std::to_string(shown) + " " + resS(5840) + " " + std::to_string(PreviewCtl().pageCount()));
    const PrevoraDocStateT& s = PrevoraDocState();
    // While a document is built only navigation and cancelling are offered.
    auto& tools = SmartToolbar.Tools();
    tools.Item(std::string("PRINT")).setEnabled(!s.DocOpen);
    tools.Item(std::string("OPTIONS")).setEnabled(!s.DocOpen);
    // One button serves for both cancelling and closing; closeCommand tells the two apart by the
    // same DocOpen flag.
    tools.Item(std::string("CLOSE")).setCaption(resS(s.DocOpen ? 17130 : 35));
    chkSelected.setEnabled(!s.DocOpen);
    if (!s.DocOpen) {
        // A page beyond the end of SelectedPages counts as not ticked.
        const bool ticked = shown >= 1 && shown <= static_cast<int>(s.SelectedPages.size()) &&
                            s.SelectedPages[static_cast<std::size_t>(shown - 1)];
        chkSelected.setValue(ticked ? forms::vbChecked : forms::vbUnchecked);
    }
    VSPrinter.Invalidate();
}

// The one place where commands are carried out. The tables for page moves and zoom are tried
// first, and a match returns at once; a key that is found nowhere, such as a separator's, does
// nothing.
void PrevoraFrm::runCommand(const std::string& key)
{
    PrevoraDocStateT& s = PrevoraDocState();
    preview::PreviewControl& c = PreviewCtl();
    const int shown = VSPrinter.pageShown();
    // Targets are worked out from the page shown at the time of the call and are passed on
    // unclamped: from page 4, XTOSTART hands -6 to setPageShown.
    struct Move {
        const char* key;
        int page;
    } const moves[] = {{"TOSTART", 1},          {"XTOSTART", shown - 10}, {"PREV", shown - 1},
                       {"NEXT", shown + 1},     {"XTOEND", shown + 10},   {"TOEND", c.pageCount()}};
    for (const auto& m : moves)
        if (key == m.key) {
            VSPrinter.setPageShown(m.page);
            UpdatePage_N_of_X();
            return;
        }
    struct Zoom {
        const char* key;
        int mode;
        std::int32_t text;
    } const zooms[] = {{"WHOLEPAGE", 3, 13235}, {"PAGEWIDTH", 4, 13240}, {"TWOPAGES", 2, 17080}, {"MOREPAGES", 1, 17085}};
    for (const auto& z : zooms)
        if (key == z.key) {
            // The percentage in c.zoom is left as it is, since the mode alone decides here.
            c.zoomMode = z.mode;
            showZoomCaption(" " + resS(z.text));
            VSPrinter.Invalidate();
            return;
        }
    for (const char* p : {"300%", "150%", "100%", "75%", "50%"})
        if (key == p) {
            c.zoomMode = 0;
            // atoi stops at the percent sign: "150%" gives 150.
            c.zoom = std::atoi(p);
            showZoomCaption(" " + key);
            VSPrinter.Invalidate();
            return;
        }
    if (key == "ZOOM" || key == "OPTIONS") {
        const comctl::Tool& t = SmartToolbar.Tools().Item(key);
        // Opens the menu at the button's left edge, just below the tool bar.
        PopupMenu(key == "ZOOM" ? mnuZoom : mnuOptions, t.Left(), SmartToolbar.Top() + SmartToolbar.Height());
    } else if (key == "PRINT") {
        PrintDocumentProc();
    } else if (key == "FIND") {
        FindTextWindow().Show(forms::vbModeless);
    } else if (key == "EXPORT") {
        if (auto cur = CurrentPrevora())
            ExportDocumentProc(*cur, s.ExportPath, "");
    } else if (key == "ARCHIV") {
        // The archive folder is made when it does not exist yet: a dialog
        // asked to start in a missing folder starts wherever the last one
        // stood, and the document is lost there.
        if (!s.ArchivPath.empty()) {
            std::error_code ec;
            // With an error code a folder that cannot be made does not throw, and the export
            // dialog opens all the same.
            std::filesystem::create_directories(s.ArchivPath, ec);
        }
        if (auto cur = CurrentPrevora())
            ExportDocumentProc(*cur, s.ArchivPath, ArchiveName(Caption()));
    } else if (key == "PRINTERSETUP") {
        // The printer choice; a confirmed one tells the client, which may
        // build the document again for the new printer.
        ComDlg.PrinterName = PreviewCtl().device();
        ComDlg.CancelError = false;
        if (ComDlg.ShowPrinter()) {
            // The device is set before the event is raised, so a handler that rebuilds the
            // document already works with the new printer. ShowPrinterName comes last and thereby
            // shows a device the handler itself has set.
            if (!ComDlg.PrinterName.empty())
                PreviewCtl().setDevice(ComDlg.PrinterName);
            if (auto cur = CurrentPrevora())
                cur->RaisePageSettingsChanged(3);
            ShowPrinterName();
        }
    } else if (key == "PAGESETUP") {
        PageSetup();
    } else if (key == "SEND") {
        SendDocument();
    } else if (key == "DOCSTRUCTURE") {
        forms::Menu* m = entry(key);
        // Works as a switch on the entry's check mark. The tree is filled again each time it is
        // turned on, so it matches the current document; turning it off clears the first status
        // pane.
        const bool on = m && !m->Checked();
        if (m)
            m->setChecked(on);
        picTreeContainer.setVisible(on);
        Tree.setVisible(on);
        picSplitter.setVisible(on);
        if (on)
            BuildDocStructure(*this);
        else
            StatusBar.setPaneText(0, "");
        // Set before layout(), which divides the window by this flag.
        TreeShown = on;
        layout();
    } else if (key == "CLOSE") {
        closeCommand();
    }
}

void PrevoraFrm::PrintDocumentProc()
{
    PrintDocument(PREV_MODE_BILDSCHIRM);
    // The client asked to build the document anew for the chosen settings;
    // it prints the remembered choice itself afterwards.
    if (PrevoraDocState().PrintPostponed)
        if (auto cur = CurrentPrevora())
            cur->RaiseAfterPrintDocumentCanceled();
}

// Puts a frozen picture of the page display in its place and locks the tool bar until
// hideStillPicture. A second call returns at once; it would otherwise capture a display that is
// already hidden.
void PrevoraFrm::showStillPicture()
{
    if (ScreenDumpShown)
        return;
    // The display is painted to the end before it is captured, or the dump would hold a half-drawn
    // page.
    VSPrinter.Refresh();
    MakeScreenDump(VSPrinter.hWnd());
    PicBox.Move(VSPrinter.Left(), VSPrinter.Top(), VSPrinter.Width(), VSPrinter.Height());
    PicBox.setBorderStyle(0);
    // PicBox paints nothing while this is false, so it has to be set before the box is shown. The
    // display is hidden only after the picture has been painted over it, which avoids an empty
    // moment between the two.
    ScreenDumpShown = true;
    PicBox.setVisible(true);
    PicBox.ZOrder(0);
    PicBox.Refresh();
    VSPrinter.setVisible(false);
    SmartToolbar.setEnabled(false);
    forms::DoEvents();
}

void PrevoraFrm::hideStillPicture(bool runEvents)
{
    if (!ScreenDumpShown)
        return;
    // Cleared first, so that a late paint of PicBox no longer asks for the dump that is deleted
    // below.
    ScreenDumpShown = false;
    PicBox.setVisible(false);
    VSPrinter.setVisible(true);
    SmartToolbar.setEnabled(true);
    DeleteScreenDump();
    // With runEvents false no pending event is handled here, so no other command can start inside
    // this call.
    if (runEvents)
        forms::DoEvents();
}

namespace {
// Tenths of a millimetre from twips and back, halves to the even one.
std::int16_t tenthsOf(double twips) { return static_cast<std::int16_t>(std::nearbyint(twips / 5.67)); }
// An inch has 1440 twips and 254 tenths of a millimetre, about 5.67 twips per tenth. 200 tenths
// become 1134 twips, and tenthsOf turns these back into 200.
double twipsOf(std::int16_t tenths) { return std::nearbyint(tenths * 5.67); }
} // namespace

// Copies the control's paper, margins and orientation into a record in tenths of a millimetre,
// runs the dialog on it and writes the answer back in twips. The control is left untouched until
// the dialog has been confirmed.
void PrevoraFrm::PageSetup()
{
    preview::PreviewControl& c = PreviewCtl();
    const gfx::Rect sheet = c.sheetSize(c.orientation());
    // The dialog measures margins from the sheet's edge; the control from
    // the printable area unless it works on the whole sheet.
    const auto unprintable = [&c] {
        return c.physicalPage() ? gfx::Rect{} : c.unprintableMargins(c.orientation());
    };
    // Taken with the old paper and orientation; these edges are added to the margins for the
    // dialog, and the new ones are taken off again afterwards.
    const gfx::Rect before = unprintable();
    PageSetupSettings rec{};
    rec.owner = static_cast<std::int32_t>(hWnd());
    // The printer is the printer set-up's business: its button stays off,
    // so the paper offered is always the control's printer's.
    rec.flags = 32;
    rec.paperWidth = tenthsOf(sheet.right - sheet.left);
    rec.paperHeight = tenthsOf(sheet.bottom - sheet.top);
    rec.marginLeft = tenthsOf(c.marginLeft + before.left);
    rec.marginTop = tenthsOf(c.marginTop + before.top);
    rec.marginRight = tenthsOf(c.marginRight + before.right);
    rec.marginBottom = tenthsOf(c.marginBottom + before.bottom);
    rec.header = tenthsOf(c.marginHeader);
    rec.footer = tenthsOf(c.marginFooter);
    // The record counts orientations from 1, the control from 0; the way back below turns 2 into 1
    // and anything else into 0.
    rec.orientation = static_cast<std::int16_t>(c.orientation() + 1);
    // Held in a local because the dialog gets a bare pointer into it. An empty name is passed as a
    // null pointer.
    const std::string device = base::toAnsi(c.device());
    if (ShowPageSetupDlg(device.empty() ? nullptr : device.c_str(), &rec) != 1)
        return; // cancelled: nothing changes and the client hears nothing
    // Paper and orientation go first, since the unprintable edges read next depend on them. A
    // paper number of 0 or less keeps the present size.
    if (rec.paperNumber > 0)
        c.setPaperSize(rec.paperNumber);
    c.setOrientation(rec.orientation == 2 ? 1 : 0);
    // The new paper and orientation have their own unprintable edges.
    const gfx::Rect after = unprintable();
    // Example with an edge of 240 twips: 100 tenths are 567 twips and leave a margin of 327; 30
    // tenths are 170 twips, less than the edge, and give 0 instead of a negative margin.
    const auto margin = [](std::int16_t tenths, int edge) { return std::max(0.0, twipsOf(tenths) - edge); };
    c.marginLeft = margin(rec.marginLeft, after.left);
    c.marginTop = margin(rec.marginTop, after.top);
    c.marginRight = margin(rec.marginRight, after.right);
    c.marginBottom = margin(rec.marginBottom, after.bottom);
    // Header and footer distances are converted only; no edge was added to them above, so none is
    // taken off.
    c.marginHeader = twipsOf(rec.header);
    c.marginFooter = twipsOf(rec.footer);
    // Raised after the last setting is in place, because the handler may build the document anew
    // from them.
    if (auto cur = CurrentPrevora())
        cur->RaisePageSettingsChanged(2);
    ShowPrinterName();
}

std::string PrevoraFrm::MailText(const std::string& program, const std::string& version)
{
    // The two leading line breaks leave room above the text for the sender's own words.
    return "\r\n\r\n" + resS(19035) + " " + program + " V " + version + ".\r\n" + resS(19040) + " " + kMakerWebAddress;
}

// Asks for the format, saves the document to a temporary file, hands that to the mail program and
// deletes it. Nothing happens while a document is being built or when there is no current
// instance.
void PrevoraFrm::SendDocument()
{
    const PrevoraDocStateT& s = PrevoraDocState();
    const auto cur = CurrentPrevora();
    if (s.DocOpen || !cur)
        return;
    cur->BringToTop(false);
    {
        PPExportFormatFrm dialog;
        dialog.nFormat = LastSendFormat;
        dialog.Show(forms::vbModal, this);
        // The answers are read before the dialog is unloaded. The format is kept for the next
        // time, even after a cancel.
        LastSendFormat = dialog.nFormat;
        const bool cancelled = dialog.bAbbruch;
        forms::Unload(dialog);
        if (cancelled)
            return;
    }
    std::string prefix, extension;
    const auto temp = MakeTempFileName(prefix, extension);
    // Without a temporary file there is nothing to attach, so the command ends here.
    if (!temp)
        return;
    const bool pdf = LastSendFormat == 0;
    bool written = true;
    try {
        cur->SaveDocument(*temp, pdf ? DOCTYPE_PDF : DOCTYPE_ZDD);
    } catch (const base::RuntimeError& e) {
        // No mail without its attachment.
        cur->RaiseError(ERROR_UNKNOWN, "SendDocument", e.description() + " (" + e.context() + ")");
        written = false;
    }
    // With the error code a missing file does not throw. file_size then returns a huge number,
    // which passes the test for > 0, so ec has to be checked as well.
    std::error_code ec;
    // A saved print document that failed was reported and left the file empty.
    written = written && std::filesystem::file_size(*temp, ec) > 0 && !ec;
    if (written) {
        // Both texts stay in locals, as the mail call takes pointers that must be valid until it
        // returns.
        const std::string body = base::toAnsi(MailText(cur->Program(), cur->Ver()));
        const std::string path = base::toAnsi(*temp);
        SendMailSimple("", "", "", body.c_str(), path.c_str(), pdf ? "Druck-Dokument.PDF" : "Druck-Dokument.ZDD");
    }
    // Reached after success and failure alike, so no copy of the document stays behind; a failed
    // removal is ignored.
    std::filesystem::remove(*temp, ec);
}

// Closes or cancels depending on what is running. A document being built is killed and the window
// unloaded. During loading or saving only Abgebrochen is set and the window stays, since that work
// is still under way further up the call stack. Otherwise the window is simply unloaded.
void PrevoraFrm::closeCommand()
{
    PrevoraDocStateT& s = PrevoraDocState();
    if (s.DocOpen) {
        PreviewCtl().killDoc();
        s.Abgebrochen = true;
    }
    if (s.LoadingDocument || s.SavingDocument) {
        s.Abgebrochen = true;
        return;
    }
    forms::Unload(*this);
}

// Setting KeyCode to 0 uses the key up, so the focused control does not act on it a second time.
// The fixed keys come before the entries' shortcuts and therefore win over them.
void PrevoraFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        PrevoraContextHelp(*this);
        return;
    }
    if (KeyCode == forms::vbKeyEscape) {
        PrevoraDocStateT& s = PrevoraDocState();
        if (s.DocOpen) {
            s.Abgebrochen = true;
            PreviewCtl().killDoc();
        }
        KeyCode = 0;
        forms::Unload(*this);
        return;
    }
    if (KeyCode == forms::vbKeyF8 || (KeyCode == forms::vbKeyP && Shift == forms::vbCtrlMask)) {
        KeyCode = 0;
        runCommand("PRINT");
        return;
    }
    // The entries' shortcuts, for the visible entries only.
    for (const auto& m : entries_)
        if (m->ShortcutKey() == KeyCode && m->ShortcutShift() == Shift && m->Visible() && KeyCode != 0) {
            KeyCode = 0;
            runCommand(m->Name());
            return;
        }
}

void PrevoraFrm::Form_Resize() { layout(); }

// Places the tool bar at the top, the status bar at the bottom and the page display between them,
// beside the tree when that is shown. It relies on the splitter's Left, which only dragSplitter
// changes, as the dividing line.
void PrevoraFrm::layout()
{
    const double w = ScaleWidth(), h = ScaleHeight();
    // A minimised window has no client area; moving controls then would only produce negative
    // sizes.
    if (w <= 0 || h <= 0)
        return;
    SmartToolbar.Move(0, 0, w, SmartToolbar.Height());
    const double t = SmartToolbar.Top() + SmartToolbar.Height();
    const double b = h - StatusBar.Height();
    StatusBar.Move(0, b, w, StatusBar.Height());
    if (TreeShown) {
        picTreeContainer.Move(0, t, picSplitter.Left(), std::max(0.0, b - t));
        Tree.Move(0, 0, picTreeContainer.Width(), picTreeContainer.Height());
        const double right = picSplitter.Left() + picSplitter.Width();
        // Page and splitter take the height just given to the tree container, so the three always
        // end on the same line.
        VSPrinter.Move(right, t, std::max(0.0, w - right), picTreeContainer.Height());
        picSplitter.Move(picSplitter.Left(), t, picSplitter.Width(), picTreeContainer.Height());
    } else {
        VSPrinter.Move(0, t, w, std::max(0.0, b - t));
    }
    // The first pane, which holds the progress bar, takes a third of the window.
    const double tppx = forms::Screen().TwipsPerPixelX();
    std::vector<comctl::StatusPane> panes = StatusBar.panes();
    if (!panes.empty()) {
        const int first = static_cast<int>(Width() / 3 / tppx);
        // The panes are set again only when the width really changes. A window 12000 twips wide at
        // 15 twips per pixel gives 4000 / 15, cut to 266 pixels.
        if (panes[0].width != first) {
            panes[0].width = first;
            StatusBar.setPanes(panes);
        }
    }
    const double p1 = panes.empty() ? 0.0 : panes[0].width * tppx;
    // Keeps the bar inside the first pane: it starts at 40% and ends at 98% of its width, which
    // leaves the left part for the state text. With a status bar 300 high it begins 75 below the
    // top edge and is 180 high.
    ProgressBar.Move(0.4 * p1, h - 0.75 * StatusBar.Height(), 0.58 * p1, 0.6 * StatusBar.Height());
    const comctl::Tool& sel = SmartToolbar.Tools().exists("SEPSELECTION") ? SmartToolbar.Tools().Item(std::string("SEPSELECTION"))
                                                                         : SmartToolbar.Tools().Item(1);
    // Laid over the placeholder, centred in height, and brought to the front because the tool bar
    // covers the same area.
    chkSelected.Move(sel.Left() + 60, sel.Top() + std::max(0.0, (sel.Height() - chkSelected.Height()) / 2),
                     chkSelected.Width(), chkSelected.Height());
    chkSelected.ZOrder(0);
}

// Runs before Form_Unload and never refuses the unload. The find window goes first, then any
// document still being built is ended.
void PrevoraFrm::Form_QueryUnload(std::int16_t&, std::int16_t)
{
    UnloadFindTextWindow();
    PreviewCtl().killDoc();
    PrevoraDocState().PageType = TYPE_NORMAL;
}

// Saves zoom and log size, then tells the client. The current instance is forgotten last, as the
// event can only be raised while CurrentPrevora still finds it.
void PrevoraFrm::Form_Unload(std::int16_t&)
{
    PrevoraDocStateT& s = PrevoraDocState();
    ZoomSetting(2);
    MaxErrorLogSizeSetting(2);
    if (auto cur = CurrentPrevora())
        cur->RaisePreviewClosed();
    // Changed after the event, so a handler of PreviewClosed still sees the preview marked as
    // shown.
    s.PreviewShown = false;
    s.Abgebrochen = true;
    s.KopfDaten.clear();
    ForgetCurrentPrevora();
}

namespace {
forms::FormRef<PrevoraFrm> gWindow;
} // namespace

PrevoraFrm& PrevoraWindow() { return *gWindow; }

// exists() is tested before the reference is used. A window that exists but is not loaded gives
// nullptr as well, so callers can use the result without a further test.
PrevoraFrm* LoadedPrevoraWindow() { return gWindow.exists() && gWindow->isLoaded() ? &gWindow.get() : nullptr; }

} // namespace prevora
