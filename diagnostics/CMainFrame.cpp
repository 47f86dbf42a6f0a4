/*
 * Builds the main window from the command tables and leads menu clicks, tool clicks and the save
 * shortcut through Execute, which asks the document whether a command is enabled, runs it and then
 * renews the enabled states. The view paints the report into a picture box, shifted by the scroll
 * bar values; moving a bar or a change in the document just asks for a repaint. Painting can
 * change the report's size, so the scroll ranges are checked after it as well as after a resize.
 */
#include "diagnostics/CMainFrame.h"

#include "diagnostics/CAboutDlg.h"
#include "diagnostics/DiagvelCommands.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/forms/DialogUnits.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace diagnostics {

namespace {

// The text before the first line feed (the status line), or after it (the tip).
std::string statusLine(const char* text)
{
    const std::string s = text;
    return s.substr(0, s.find('\n'));
}
std::string tipOf(const char* text)
{
    const std::string s = text;
    const std::size_t lf = s.find('\n');
    // A text without a line feed serves whole as the status line and as the tip.
    return lf == std::string::npos ? s : s.substr(lf + 1);
}

// The shortcut after the tab of a caption: Strg+<letter> or nothing.
void setShortcutFromCaption(forms::Menu& item, const std::string& caption)
{
    const std::size_t tab = caption.find('\t');
    if (tab == std::string::npos)
        return;
    const std::string key = caption.substr(tab + 1);
    // Six characters are the five of "Strg+" and one letter: in "Strg+O" key[5] is 'O'. A longer
    // text such as "Strg+F4" sets no shortcut.
    if (key.size() == 6 && key.rfind("Strg+", 0) == 0)
        item.setShortcut(static_cast<std::int16_t>(key[5]), forms::vbCtrlMask);
}

// The tool bar's picture of a command.
void drawTool(comctl::PicturePainter& p, int id)
{
    using comctl::DocumentPicture;
    constexpr int height = 15;
    switch (id) {
    case cmdNewProfile: comctl::drawDocumentPicture(p, DocumentPicture::New, height); break;
    case cmdOpen: comctl::drawDocumentPicture(p, DocumentPicture::Open, height); break;
    case cmdSaveAs: comctl::drawDocumentPicture(p, DocumentPicture::Save, height); break;
    case cmdMailReport: comctl::drawDocumentPicture(p, DocumentPicture::Mail, height); break;
    case cmdPrintPreview: comctl::drawDocumentPicture(p, DocumentPicture::Preview, height); break;
    case cmdPrint: comctl::drawDocumentPicture(p, DocumentPicture::Print, height); break;
    case cmdAbout: p.text(0, 0, 16, height, "?", comctl::palette::kBlue, 14); break;
    default: break;
    }
}

// Whether a tool's picture holds text: finding and measuring its font is
// the longest step of building the window, so it is drawn once the window
// stands (DrawTextPictures) and a blank picture of its size holds its place.
bool pictureHasText(int id) { return id == cmdAbout; }

// The picture of a tool at the list's size on its mask colour; blank
// leaves it empty.
gfx::Image toolPicture(const comctl::ImageList& list, int id, bool blank)
{
    if (blank)
        return gfx::Image(list.ImageWidth(), list.ImageHeight(), list.MaskColor());
    return comctl::drawnPicture(list.ImageWidth(), list.ImageHeight(), list.MaskColor(),
                                [id](comctl::PicturePainter& p) { drawTool(p, id); });
}

} // namespace

CMainFrame::CMainFrame(CDiagvelDoc& doc) : Form("CMainFrame"), doc_(doc), view_(doc)
{
    setCaption(frameTitle);
    // Lets the form see a key before the control with the focus does; Form_KeyDown needs this for
    // saving and scrolling.
    setKeyPreview(true);
    setClientSize(12000, 8005);
    buildMenu();
    buildToolBar();
    statusBar.setPanes({{0, 200, true, "Bereit"}, {59137, 30, false, ""}, {59138, 34, false, ""},
                        {59139, 30, false, ""}});
    // The lock panes were just created empty; this shows the keys' present state without waiting
    // for a key to be released.
    UpdateLockPanes();
    report.setBorderStyle(0);
    report.setBackColor(gfx::sysColor(gfx::ColorWindow)); // the report is painted on the window colour
    report.setOLEDropMode(1); // manual: files dropped on the report open
    report.OLEDragDrop = [this](forms::DataObject& data, std::int32_t&, std::int16_t, std::int16_t, double, double) {
        // The result is not looked at, so a file that cannot be read does not stop the ones after
        // it.
        for (const std::string& file : data.Files)
            OpenFile(file);
    };
    report.Paint = [this](gfx::Canvas& canvas) { paintReport(canvas); };
    vScroll.Change = [this] { report.Refresh(); };
    vScroll.Scroll = [this] { report.Refresh(); };
    hScroll.Change = [this] { report.Refresh(); };
    hScroll.Scroll = [this] { report.Refresh(); };
    doc_.m_updateAllViews = [this] { report.Refresh(); };
}

// The callback captures this frame, so it is taken away before the frame goes. The document must
// therefore outlive the frame.
CMainFrame::~CMainFrame() { doc_.m_updateAllViews = nullptr; }

void CMainFrame::buildMenu()
{
    // Keyed by the whole path, with '|' between the levels, so equal captions under different
    // parents stay separate menus.
    std::map<std::string, forms::Menu*> popups;
    // Shared by pop-ups and separators, so no generated number comes twice; command items are
    // named by their id instead.
    int n = 0;
    const auto popup = [&](const std::string& path) -> forms::Menu* {
        if (auto it = popups.find(path); it != popups.end())
            return it->second;
        const std::size_t bar = path.rfind('|');
        forms::Menu* parent = nullptr;
        std::string caption = path;
        if (bar != std::string::npos) {
            const std::string parentPath = path.substr(0, bar);
            // The outer menu must have been made before its sub-menu: a path whose parent is not
            // found gets none, just like the four top menus.
            auto pit = popups.find(parentPath);
            parent = pit != popups.end() ? pit->second : nullptr;
            caption = path.substr(bar + 1);
            // The sub-menus stand after a separator.
            menus_.push_back(std::make_unique<forms::Menu>(this, "mnuSep" + std::to_string(++n), "-", parent));
        }
        menus_.push_back(std::make_unique<forms::Menu>(this, "mnu" + std::to_string(++n), caption, parent));
        popups[path] = menus_.back().get();
        return menus_.back().get();
    };
    // Made before the table is read, so the order of the menu bar does not depend on the order of
    // the entries.
    for (const char* top : {"&Datei", "&Ansicht", "&Extras", "&?"})
        popup(top);
    for (const MenuEntry& e : MenuTable()) {
        forms::Menu* parent = popup(e.popup);
        const std::string caption = e.caption;
        menus_.push_back(std::make_unique<forms::Menu>(this, "mnuCmd" + std::to_string(e.id),
                                                       caption.substr(0, caption.find('\t')), parent));
        // This pointer stays valid while menus_ grows: the vector moves its unique_ptrs, not the
        // menus they own.
        forms::Menu* item = menus_.back().get();
        setShortcutFromCaption(*item, caption);
        const int id = e.id;
        item->Click = [this, id] { Execute(id); };
        items_[id] = item;
        if (e.separatorAfter)
            menus_.push_back(std::make_unique<forms::Menu>(this, "mnuSep" + std::to_string(++n), "-", parent));
    }
    // Both commands must stand in MenuTable, since items_[] would otherwise insert a null pointer
    // and the call would go through it.
    items_[cmdToolBar]->setChecked(true);
    items_[cmdStatusBar]->setChecked(true);
}

void CMainFrame::buildToolBar()
{
    // The size is set before the first picture is made, because toolPicture reads it from the
    // list.
    toolPictures.setImageWidth(16);
    toolPictures.setImageHeight(15);
    toolBar.setImageList(&toolPictures);
    for (int id : ToolBarTable()) {
        // Id 0 marks a gap. Its separator gets no key, so every later loop that finds tools or
        // pictures by key has to skip it.
        if (id == 0) {
            toolBar.Tools().Add({}, {}, {}, static_cast<std::int16_t>(comctl::ToolStyle::Separator));
            continue;
        }
        const std::string key = std::to_string(id);
        // The id as text is the key of both the picture and its tool, and ButtonClick turns it
        // back into the command with stoi.
        toolPictures.listImages().Add({}, base::Variant(key), toolPicture(toolPictures, id, pictureHasText(id)));
        comctl::Tool& t = toolBar.Tools().Add({}, base::Variant(key), {}, 0, base::Variant(key));
        t.setToolTipText(tipOf(StatusTextOf(id)));
    }
    toolBar.ButtonClick = [this](comctl::Tool& t) { Execute(std::stoi(t.Key())); };
}

void CMainFrame::DrawTextPictures()
{
    comctl::ListImages& images = toolPictures.listImages();
    for (int id : ToolBarTable()) {
        if (id == 0 || !pictureHasText(id))
            continue;
        const base::Variant key(std::to_string(id));
        // Read before Remove takes the entry away; the finished picture then goes to the same
        // position under the same key.
        const std::int32_t at = images(key).Index();
        images.Remove(key);
        images.Add(base::Variant(at), key, toolPicture(toolPictures, id, false));
    }
    toolBar.Refresh();
}

forms::Menu* CMainFrame::MenuItem(int id) const
{
    auto it = items_.find(id);
    return it == items_.end() ? nullptr : it->second;
}

void CMainFrame::UpdateCommandUI()
{
    for (const auto& [id, item] : items_)
        item->setEnabled(doc_.IsCommandEnabled(id));
    for (int id : ToolBarTable())
        if (id != 0)
            toolBar.Tools()(base::Variant(std::to_string(id))).setEnabled(doc_.IsCommandEnabled(id));
}

void CMainFrame::Form_Load()
{
    // The layout comes first because the scroll ranges depend on the size of the report box.
    layout();
    OnInitialUpdate();
}

void CMainFrame::Form_Resize() { layout(); }

void CMainFrame::layout()
{
    const double w = ScaleWidth(), h = ScaleHeight();
    // A hidden bar counts as height 0, so the report takes over its space.
    const double bar = toolBar.Visible() ? toolBar.Height() : 0;
    const double status = statusBar.Visible() ? statusBar.Height() : 0;
    const double sb = 255;
    toolBar.Move(0, 0, w, toolBar.Height());
    // With a client area of 12000 x 8005 and bars 420 and 330 high, the report gets 12000 - 255 =
    // 11745 by 8005 - 420 - 330 - 255 = 7000. A window too small for the bars gives 0, not a
    // negative size.
    const double viewW = std::max(0.0, w - sb), viewH = std::max(0.0, h - bar - status - sb);
    report.Move(0, bar, viewW, viewH);
    vScroll.Move(viewW, bar, sb, viewH);
    hScroll.Move(0, bar + viewH, viewW, sb);
    statusBar.Move(0, h - status, w, statusBar.Height());
    adjustScrollBars();
}

void CMainFrame::adjustScrollBars()
{
    // The scroll bars count pixels while the box is measured in twips: 7000 twips at 15 per pixel
    // make a page of 466.
    const double tpp = forms::Screen().TwipsPerPixelX();
    const int pageH = static_cast<int>(report.ScaleHeight() / tpp);
    const int pageW = static_cast<int>(report.ScaleWidth() / tpp);
    const gfx::Size size = view_.ScrollSize();
    // A report 1000 pixels high on a page of 466 can move by 534; one that fits gives 0 and leaves
    // nothing to scroll.
    const int maxV = std::max(0, size.cy - pageH), maxH = std::max(0, size.cx - pageW);
    vScroll.setMax(std::max(maxV, 0));
    vScroll.setLargeChange(std::max(1, pageH));
    vScroll.setSmallChange(9);
    // When the report has shrunk or the window has grown, the old position can lie past the new
    // end and is pulled back to it.
    if (vScroll.Value() > maxV)
        vScroll.setValue(maxV);
    hScroll.setMax(std::max(maxH, 0));
    hScroll.setLargeChange(std::max(1, pageW));
    if (hScroll.Value() > maxH)
        hScroll.setValue(maxH);
}

void CMainFrame::paintReport(gfx::Canvas& canvas)
{
    const gfx::Size before = view_.ScrollSize();
    // The negative origin moves the report up and left: at a vertical value of 100 its pixel row
    // 100 falls on the top edge of the box.
    canvas.setViewportOrg({-hScroll.Value(), -vScroll.Value()});
    view_.OnDraw(canvas);
    // Only a changed size sets the ranges anew. A repaint that follows from this finds the size
    // settled, so painting and adjusting do not keep setting each other off.
    if (view_.ScrollSize() != before)
        adjustScrollBars();
}

void CMainFrame::OnInitialUpdate()
{
    view_.OnInitialUpdate();
    vScroll.setValue(0);
    hScroll.setValue(0);
    setCaption(doc_.m_title.empty() ? std::string(frameTitle) : doc_.m_title + " - " + frameTitle);
    UpdateCommandUI();
    // Works with the size the view has at this moment; if the next paint arrives at another,
    // paintReport corrects the ranges.
    adjustScrollBars();
    report.Refresh();
}

void CMainFrame::Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift)
{
    // Strg+S saves (an accelerator without menu item).
    if (KeyCode == 'S' && Shift == forms::vbCtrlMask) {
        // A zero key code marks the key as used up, so the control with the focus does not act on
        // it too.
        KeyCode = 0;
        Execute(cmdSave);
        return;
    }
    ScrollRange r{vScroll.Min(), vScroll.Max(), vScroll.LargeChange(), vScroll.Value()};
    // The view only works out a position from the key and the copied range; the bar itself is
    // moved here.
    vScroll.setValue(CDiagvelView::KeyScrollPosition(KeyCode, r));
    hScroll.setValue(0); // every key returns to the left edge
}

// By the time a lock key is released its state has switched, so the panes are brought up to date
// here.
void CMainFrame::Form_KeyUp(std::int16_t&, std::int16_t) { UpdateLockPanes(); }

void CMainFrame::UpdateLockPanes()
{
    const struct {
        int pane;
        int key;
        const char* text;
    } panes[] = {{1, forms::vbKeyCapital, "UF"}, {2, forms::vbKeyNumlock, "NUM"}, {3, forms::vbKeyScrollLock, "RF"}};
    for (const auto& p : panes) {
        // The low bit of GetKeyState is the toggle state; the high bit, which tells whether the
        // key is held down, does not matter for a lock.
        const std::string text = (forms::GetKeyState(p.key) & 1) != 0 ? p.text : "";
        // Written only on a difference, so ordinary typing leaves the panes alone.
        if (statusBar.paneText(p.pane) != text)
            statusBar.setPaneText(p.pane, text);
    }
}

bool CMainFrame::OpenFile(const std::string& path)
{
    // A failed open returns before OnInitialUpdate, so title and scroll position stay as they are.
    if (!doc_.OnOpenDocument(path))
        return false;
    OnInitialUpdate();
    return true;
}

void CMainFrame::showAbout()
{
    CAboutDlg about;
    about.Show(forms::vbModal, this);
    forms::Unload(about);
}

void CMainFrame::Execute(int id)
{
    // Saving by shortcut has no menu item that could be greyed, so this test is what stops it
    // while the document does not allow it.
    if (!doc_.IsCommandEnabled(id))
        return;
    statusBar.setPaneText(0, statusLine(StatusTextOf(id)));
    switch (id) {
    case cmdNewProfile: {
        if (doc_.OnNewDocument())
            OnInitialUpdate();
        break;
    }
    case cmdOpen: {
        fileDialog.DialogTitle = "Öffnen";
        fileDialog.Filter = "Dateityp YQDiag (*.yq4d)|*.yq4d|Alle Dateien (*.*)|*.*";
        fileDialog.FilterIndex = 1;
        // Emptied because the dialog object is kept between calls and would still hold the file
        // chosen last.
        fileDialog.FileName.clear();
        if (fileDialog.ShowOpen())
            OpenFile(fileDialog.FileName);
        break;
    }
    case cmdSave:
    case cmdSaveAs: {
        // In the user's documents folder: the program folder, where the
        // program runs, is not the user's to write.
        std::error_code ec;
        std::filesystem::path folder = print::documentsFolder();
        // With the error code the check returns false instead of throwing when the folder cannot
        // be examined, which also leads to the home folder.
        if (!std::filesystem::is_directory(folder, ec))
            if (const char* home = std::getenv("HOME"); home && *home)
                folder = home;  // no documents folder yet: the home folder
        const std::string proposal = (folder / (doc_.m_title.empty() ? "YQDiag.yq4d" : doc_.m_title)).string();
        const auto file = forms::GetSaveFileName("Speichern unter", proposal, "Dateityp YQDiag (*.yq4d)|*.yq4d", "yq4d");
        // Without a chosen file nothing is saved. The title is read after a successful save, so a
        // title changed by it is shown.
        if (file && doc_.OnSaveDocument(*file))
            setCaption(doc_.m_title + " - " + frameTitle);
        break;
    }
    case cmdPrint: view_.PrintReport(false, doc_.m_title); break;
    case cmdPrintPreview: view_.PrintReport(true, doc_.m_title); break;
    case cmdMailReport: doc_.MailReport(); break;
    // The window is closing, so this returns without touching the status bar and the enabled
    // states below.
    case cmdExit: forms::Unload(*this); return;
    case cmdToolBar:
        toolBar.setVisible(!toolBar.Visible());
        items_[cmdToolBar]->setChecked(toolBar.Visible());
        // A toggled bar changes the space left for the report, so the controls are placed and the
        // scroll ranges set again.
        layout();
        break;
    case cmdStatusBar:
        statusBar.setVisible(!statusBar.Visible());
        items_[cmdStatusBar]->setChecked(statusBar.Visible());
        layout();
        break;
    case cmdRegisterDlls: doc_.RegisterProductFiles(1); break;
    case cmdRegisterOcxs: doc_.RegisterProductFiles(2); break;
    case cmdRegisterChosen: doc_.RegisterChosenFiles(); break;
    case cmdDeleteWrongDlls: doc_.DeleteWrongVersionFiles(1); break;
    case cmdDeleteWrongOcxs: doc_.DeleteWrongVersionFiles(2); break;
    case cmdResetSetup: doc_.ResetSetupInformation(); break;
    case cmdTakeOverSettings: doc_.TakeOverPreviousSettings(); break;
    case cmdConfigureUpdate: doc_.ConfigureUpdateService(); break;
    case cmdConfigureProduct: doc_.ConfigureProduct(); break;
    case cmdMailPrintErrorLog: doc_.MailPrintErrorLog(); break;
    case cmdDeletePrintErrorLog: doc_.DeletePrintErrorLog(); break;
    case cmdMailStartProtocol: doc_.MailStartProtocol(); break;
    case cmdConfigureTracing: doc_.ConfigureTracing(); break;
    case cmdMailTraceLog: doc_.MailTraceLog(); break;
    case cmdAbout: showAbout(); break;
    default: break;
    }
    statusBar.setPaneText(0, "Bereit");
    // The command may have changed what the document allows, so every enabled state is asked for
    // again.
    UpdateCommandUI();
}

} // namespace diagnostics
