// The document search window.
#include "documents/TXDokSucheFrm.h"

#include "core/RegAccess.h"
#include "documents/DokuVWFileOperation.h"
#include "documents/TXAllgCls.h"
#include "documents/TXDokuVwFrm.h"
#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "native/utilor/Utilor.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/desktop/FileManager.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <exception>

namespace documents {

namespace {

// What the search takes: folder and mask below 260 bytes, text below 256.
constexpr std::size_t kMaxPath = 259;
// Measured after conversion to ANSI, since one character may take several bytes before it.
constexpr std::size_t kMaxText = 255;

// Makes a folder ready for a file name to be appended. "C:/Daten" becomes "C:/Daten/", a folder
// that already ends in "/" stays as it is, and an empty one becomes "/".
std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// Removes the mnemonic marks from menu texts that are reused as tool tips or as a check box
// caption: "&Kopieren" becomes "Kopieren".
std::string noAmpersand(const std::string& s) { return base::Replace(s, "&", ""); }

} // namespace

// Creates the controls and connects their events to the procedures below. The captions set here
// are starting values, most of which Form_Load replaces with texts in the current language. The
// indexes given to add are the ones the handlers and Form_Load use, so they must stay in step.
TXDokSucheFrm::TXDokSucheFrm() : Form("TXDokSucheFrm")
{
    setCaption("Nach Dateien suchen");
    // Lets the form see keys before the focused control does. Form_KeyDown and Form_KeyPress
    // depend on it for F1 and Escape while the focus is in a text box or the grid.
    setKeyPreview(true);
    setClientSize(9600, 5190);
    // The splitter is dragged, never tabbed to: Tab goes from the file
    // names to "Enthaltener Text".
    VSplitter.setTabStop(false);
    L.add(0, {180, 120, 3600, 225}).setCaption("Nach folgenden Dateien suchen:");
    txt.add(0, {180, 360, 3600, 285}).setTabIndex(2);
    L.add(2, {180, 720, 3600, 225}).setCaption("Enthaltener Text:");
    txt.add(1, {180, 960, 3600, 285}).setTabIndex(4);
    L.add(3, {180, 1320, 3600, 225}).setCaption("Suchen in:");
    txt.add(2, {180, 1560, 3600, 285}).setTabIndex(6);
    auto& browse = Cmd.add(0, {3465, 1890, 315, 255});
    browse.setCaption("...");
    browse.setTabIndex(7);
    Chk.add(0, {180, 2160, 3600, 255}).setCaption("Unterordner durchsuchen");
    Chk(0).setTabIndex(8);
    Chk.add(1, {180, 2460, 3600, 255}).setCaption("Groß-/Kleinschreibung beachten");
    Chk(1).setTabIndex(9);
    Cmd.add(1, {540, 3060, 1515, 285}).setCaption("Jetzt &suchen");
    Cmd(1).setTabIndex(10);
    Cmd.add(2, {2220, 3060, 1515, 285}).setCaption("Suche a&bbrechen");
    Cmd(2).setTabIndex(11);
    const char* items[] = {"&Enthaltenden Ordner öffnen", "-", "&Öffnen", "&Kopieren", "Ei&genschaften", "-",
                           "&Schließen"};
    // The separators take up indexes 1 and 5, so the commands sit at 0, 2, 3, 4 and 6. The Click
    // switch below relies on these positions, and an inserted item would shift the ones after it.
    for (std::int16_t i = 0; i < 7; ++i)
        forms::addMenuItem(menDatei, menuDatei, i, items[i]);

    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 0) {
            // The dialog is given the folder now in the field. An empty result leaves that field
            // unchanged.
            const std::string chosen = ui::BrowseForFolder(this, lang::Sprache().ResS(25575), txt(2).Text());
            if (!chosen.empty())
                txt(2).setText(chosen);
        } else if (i == 1) {
            SearchStartProc();
        } else if (i == 2) {
            SearchCancelProc();
        }
    });
    txt.on(&forms::TextBox::KeyPress, [this](std::int16_t, std::int16_t& KeyAscii) {
        if (KeyAscii == forms::vbKeyReturn) {
            // Clearing the character swallows the key, so the text box does not process Return
            // itself after the search has been started.
            KeyAscii = 0;
            SearchStartProc();
        }
    });
    menDatei.on(&forms::Menu::Click, [this](std::int16_t i) {
        switch (i) {
        case 0: OpenFolderProc(); break;
        case 2: FoundFileOpenProc(); break;
        case 3: FoundFileCopyProc(); break;
        case 4: FoundFilePropertiesProc(); break;
        case 6: forms::Unload(*this); break;
        default: break;
        }
    });
    Toolbar.ButtonClick = [this](comctl::Tool& tool) {
        if (tool.Key() == "ID_OPEN")
            FoundFileOpenProc();
        else if (tool.Key() == "ID_COPY")
            FoundFileCopyProc();
    };
    Spread.CellClick = [this](std::int32_t Col, std::int32_t Row) {
        // Row 0 is the header row, so a click there sorts by that column, while a click on a
        // result just selects it.
        if (Row == 0)
            SortProc(Col);
    };
    Spread.CellDblClick = [this](std::int32_t, std::int32_t) { FoundFileOpenProc(); };
    Spread.KeyPress = [this](std::int16_t& KeyAscii) {
        if (KeyAscii == forms::vbKeyReturn)
            FoundFileOpenProc();
    };
    Spread.MouseUp = [this](std::int16_t Button, std::int16_t, double X, double Y) {
        if (Button != forms::vbRightButton)
            return;
        // Both start at -1, so a click that misses the cells ends here without a menu.
        std::int32_t col = -1, row = -1;
        if (!Spread.GetCellFromScreenCoord(X, Y, col, row) || col < 0 || row < 0)
            return;
        // The clicked cell has to become the active one before the menu opens, because the menu
        // commands take their file from the grid's active row. Without this they would act on the
        // row that was active before the right click.
        Spread.selectBlock(col, row, col, row);
        Spread.setCol(col);
        Spread.setRow(row);
        Spread.setAction(grid::ActionActiveCell);
        // The same menu serves the window's menu and the right-click menu. The separator and the
        // Close item are hidden for the popup and shown again after it, so the window's own menu
        // stays complete.
        menDatei(5).setVisible(false);
        menDatei(6).setVisible(false);
        PopupMenu(menuDatei);
        menDatei(5).setVisible(true);
        menDatei(6).setVisible(true);
    };
}

TXDokSucheFrm::~TXDokSucheFrm() = default;

// Just remembers the folder. Form_Load copies it into the search field, so a call after loading
// does not change what the user sees.
void TXDokSucheFrm::SearchDirectory(const std::string& folder) { m_SearchDirectory = withSlash(folder); }

// ------------------------------------------------------------ load, layout, unload

void TXDokSucheFrm::Form_Load()
{
    auto& s = lang::Sprache();
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    VSplitter.setBackColor(BackColor());
    setCaption(s.ResS(25525));
    Cmd(2).setCaption(s.ResS(25530));
    Cmd(1).setCaption(s.ResS(25535));
    Chk(0).setCaption(s.ResS(25540));
    Chk(1).setCaption(noAmpersand(s.ResS(4395)));
    L(3).setCaption(s.ResS(1205));
    L(0).setCaption(s.ResS(25545) + ":");
    L(2).setCaption(s.ResS(25550));
    menuDatei.setCaption(s.ResS(2295));
    menDatei(0).setCaption(s.ResS(25555));
    menDatei(2).setCaption(s.ResS(7150));
    menDatei(3).setCaption(s.ResS(1420));
    menDatei(4).setCaption(s.ResS(23530));
    menDatei(6).setCaption(s.ResS(35));
    InitSearchGrid();
    InitSearchToolbar();
    ui::L_FormLayoutRestore(*this);
    const std::string key = ui::L_FormLayoutKey(*this);
    // The empty default tells a missing value from a stored one. Missing or non-numeric values
    // return false, and the control then keeps its present state. The text is parsed by locale
    // rules, so a decimal separator of the user's locale is understood.
    auto stored = [&](const char* name, double& out) {
        const base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, key, name, base::Variant());
        return !v.isEmpty() && base::parseLocaleNumber(base::CStr(v), out);
    };
    double v = 0;
    if (stored("Chk0", v))
        Chk(0).setValue(static_cast<std::int16_t>(v));
    if (stored("Chk1", v))
        Chk(1).setValue(static_cast<std::int16_t>(v));
    // Sets the position alone. The widths of the search panel and the grid follow from it in
    // Form_Resize.
    if (stored("VSplitter", v))
        VSplitter.setLeft(v);
    txt(2).setText(m_SearchDirectory);
    // Nothing is running yet. SearchStartProc enables this button after a successful start and
    // idle disables it again.
    Cmd(2).setEnabled(false);
}

void TXDokSucheFrm::InitSearchGrid()
{
    auto& s = lang::Sprache();
    Spread.setMaxCols(5);
    Spread.setMaxRows(0);
    const double w = grid::Spread::TwipsToColWidth(Spread.Width());
    // Column 4 is hidden below, so the visible columns take 1/4, 1/4, 1/5 and 1/5 of the width.
    // For a width of 100 that is 25 + 25 + 20 + 20 = 90, leaving a tenth unused.
    const double widths[] = {w / 4, w / 4, w / 5, w / 5, w / 5};
    const int headers[] = {24930, 25595, 1905, 18445, 1600};
    for (std::int32_t c = 1; c <= 5; ++c) {
        Spread.setColWidth(c, widths[c - 1]);
        Spread.SetText(c, 0, base::Variant(s.ResS(headers[c - 1])));
    }
    // Row -1 addresses the whole column, so the file sizes are right-aligned in rows that are
    // added later too.
    Spread.setCol(3);
    Spread.setRow(-1);
    Spread.setTypeHAlign(grid::HAlignRight);
    Spread.setRow(-1);
    ui::SS_SetColType(Spread, 1, 255, grid::CellTypeEdit);
    ui::SS_SetColType(Spread, 2, 255, grid::CellTypeEdit);
    // setColHidden works on the current column, so column 4 has to be selected first. OnFileMatch
    // still writes the file type description into it.
    Spread.setCol(4);
    Spread.setColHidden(true);
}

void TXDokSucheFrm::InitSearchToolbar()
{
    auto& s = lang::Sprache();
    // Emptied first so that a second call would not add the tools twice. The keys given here are
    // the ones the ButtonClick handler compares.
    Toolbar.Tools().Clear();
    Toolbar.Tools().Add({}, base::Variant("ID_OPEN")).setToolTipText(noAmpersand(s.ResS(7150)));
    Toolbar.Tools().Add({}, base::Variant("ID_COPY")).setToolTipText(noAmpersand(s.ResS(1420)));
    Toolbar.setHeight(Toolbar.ButtonHeight());
}

void TXDokSucheFrm::Form_Resize()
{
    // A minimized window has no useful size to lay out.
    if (WindowState() == forms::vbMinimized)
        return;
    const double px = forms::Screen().TwipsPerPixelX(), py = forms::Screen().TwipsPerPixelY();
    const double cap = ui::L_GetSystemMetrics(4), menu = ui::L_GetSystemMetrics(15);
    const double fry = ui::L_GetSystemMetrics(33), frx = ui::L_GetSystemMetrics(32);
    // Each step on its own: a size refused in a very small window leaves
    // the others.
    auto step = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
        }
    };
    step([&] {
        // The panes end above the status bar also where the window's frame
        // and menu bar are higher than the system metrics say.
        const double room = ScaleHeight() - StatusBar.Height() - Toolbar.Height();
        SearchPanel.Move(0, Toolbar.Height(), VSplitter.Left(),
                         std::min(room, Height() - StatusBar.Height() - Toolbar.Height() - cap - menu - fry - 3 * py));
    });
    for (std::int16_t i = 0; i <= 2; ++i)
        step([&] { txt(i).setWidth(SearchPanel.Width() - txt(i).Left() - 10 * px); });
    // Aligns the browse button with the right edge of the folder field, so it must come after that
    // field's new width is set.
    step([&] { Cmd(0).setLeft(txt(2).Left() + txt(2).Width() - Cmd(0).Width()); });
    // Splitter and grid take top and height from the panel, so that all three line up. This is why
    // the panel is placed first.
    step([&] { VSplitter.Move(VSplitter.Left(), SearchPanel.Top(), VSplitter.Width(), SearchPanel.Height()); });
    step([&] {
        const double left = VSplitter.Left() + VSplitter.Width();
        Spread.Move(left, SearchPanel.Top(), Width() - left - 2 * frx, SearchPanel.Height());
    });
}

void TXDokSucheFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ui::Allgem().ContextHelp(*this, "", "");
}

void TXDokSucheFrm::Form_KeyPress(std::int16_t& KeyAscii)
{
    if (KeyAscii == forms::vbKeyEscape)
        forms::Unload(*this);
}

void TXDokSucheFrm::Form_Unload(std::int16_t&)
{
    ui::L_FormLayoutSave(*this);
    const std::string key = ui::L_FormLayoutKey(*this);
    // Stored under the same layout key and the same three names that Form_Load reads back.
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "VSplitter", base::Variant(static_cast<float>(VSplitter.Left())));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "Chk0", base::Variant(static_cast<std::int32_t>(Chk(0).Value())));
    core::Reg_SetValue(core::HKEY_CURRENT_USER, key, "Chk1", base::Variant(static_cast<std::int32_t>(Chk(1).Value())));
    // The search holds this form as its subscriber. It is stopped and the form unsubscribed before
    // the object is released, so that no match or finish event reaches a form that is closing.
    if (m_FileSearch) {
        m_FileSearch->StopSearch();
        m_FileSearch->unsubscribe(this);
        m_FileSearch.reset();
    }
}

// ------------------------------------------------------------ searching

void TXDokSucheFrm::setStatus(const std::string& text)
{
    // The single pane is created on first use, so setStatus may be called before anything else has
    // set up the bar.
    if (StatusBar.paneCount() == 0)
        StatusBar.setPanes({comctl::StatusPane{0, 0, true, {}}});
    StatusBar.setPaneText(0, text);
}

const std::string& TXDokSucheFrm::StatusText() const
{
    // The function returns a reference, so the empty text must outlive the call. A local string
    // would leave the caller with a dangling reference.
    static const std::string none;
    return StatusBar.paneCount() == 0 ? none : StatusBar.paneText(0);
}

// The shared end state of a cancelled and a finished search: Cancel off, Search on, normal
// pointer.
void TXDokSucheFrm::idle()
{
    Cmd(2).setEnabled(false);
    Cmd(1).setEnabled(true);
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Clears the old results and starts a search that reports back through OnSearchDirChanged,
// OnFileMatch and OnSearchFinished. The method returns while those events are still to come, so
// the buttons show the running state until idle is called.
void TXDokSucheFrm::SearchStartProc()
{
    auto& s = lang::Sprache();
    Spread.setMaxRows(0);
    // The search object is created at the first start and then reused until the form unloads,
    // which keeps the subscription to one.
    if (!m_FileSearch) {
        m_FileSearch = std::make_unique<comlet::FileSearch>();
        m_FileSearch->subscribe(this);
    } else {
        // Return in a text box can start a search even while the Search button is disabled, so one
        // that is still running is stopped first.
        m_FileSearch->StopSearch();
    }
    // An empty mask is replaced in the field itself, so the user sees which mask is used.
    if (base::Trim(txt(0).Text()).empty())
        txt(0).setText("*.*");
    // Two flags in one number: 1 for subfolders, 2 for case-sensitive text. With both boxes
    // checked the value is 3.
    const std::int32_t attributes = (Chk(0).Value() == forms::vbChecked ? 1 : 0) + (Chk(1).Value() == forms::vbChecked ? 2 : 0);
    // Must be 0 before the start, since OnFileMatch derives the row of each match from this
    // counter.
    m_FoundCount = 0;
    forms::Screen().setMousePointer(forms::vbArrowHourglass);
    // Longer fields would be another folder, mask or text once cut.
    const bool fits = txt(2).Text().size() <= kMaxPath && txt(0).Text().size() <= kMaxPath &&
                      base::toAnsi(txt(1).Text()).size() <= kMaxText;
    // The length test comes first, so overlong input never reaches the search. It leads to the
    // same message as a start that does not return 1.
    if (fits && m_FileSearch->StartFullTextSearch(txt(2).Text(), txt(0).Text(), txt(1).Text(), attributes) == 1) {
        Cmd(1).setEnabled(false);
        Cmd(2).setEnabled(true);
        setStatus(s.ResS(25585) + " ...");
        return;
    }
    forms::MsgBox(s.ResS(25590), forms::vbCritical | forms::vbOKOnly, s.ResS(780));
    forms::Screen().setMousePointer(forms::vbDefault);
}

// Ends the search but leaves the matches found so far in the grid, where they can still be opened
// or copied.
void TXDokSucheFrm::SearchCancelProc()
{
    if (m_FileSearch)
        m_FileSearch->StopSearch();
    idle();
    setStatus(lang::Sprache().ResS(25580));
}

void TXDokSucheFrm::OnSearchDirChanged(const std::string& SearchDir)
{
    setStatus(lang::Sprache().ResS(1205) + SearchDir);
}

void TXDokSucheFrm::OnFileMatch(const std::string& FilePath, const std::string& FileName,
                                const std::string& FileDateTime, std::int32_t FileSizeLow, std::int32_t,
                                std::int32_t)
{
    const std::string folder = withSlash(FilePath);
    ++m_FoundCount;
    // The counter is also the row number. The first match raises it to 1 while the grid has 0
    // rows, so one row is added before the cells are written.
    if (Spread.MaxRows() < m_FoundCount)
        Spread.setMaxRows(Spread.MaxRows() + 1);
    // The low half of the size arrives signed. Going through the unsigned type keeps sizes from 2
    // GB up positive: -2147483648 becomes 2147483648.
    const double size = static_cast<double>(static_cast<std::uint32_t>(FileSizeLow));
    Spread.SetText(1, m_FoundCount, base::Variant(FileName));
    Spread.SetText(2, m_FoundCount, base::Variant(folder));
    // The comma after the last digit scales the number by 1000, so 15300 bytes show as "15 KB".
    Spread.SetText(3, m_FoundCount, base::Variant(base::Format(base::Variant(size), "###,###,##0, KB")));
    Spread.SetText(5, m_FoundCount, base::Variant(FileDateTime));
    char buffer[256] = {};
    const std::string ansi = base::toAnsi(folder + FileName);
    // The description is written only if the lookup returns 1, otherwise the cell stays empty. The
    // path is passed as ANSI and the answer converted back, because the function works on plain
    // char buffers.
    if (GetFileTypeDescription(ansi.c_str(), buffer) == 1)
        Spread.SetText(4, m_FoundCount, base::Variant(base::Trim(base::fromAnsi(buffer))));
}

void TXDokSucheFrm::OnSearchFinished()
{
    auto& s = lang::Sprache();
    if (m_FoundCount == 0)
        setStatus(s.ResS(25560));
    else if (m_FoundCount == 1)
        setStatus(s.ResS(25565));
    else
        setStatus(base::Replace(s.ResS(25570), "{1}", std::to_string(m_FoundCount)));
    // Cuts the grid to the number of matches, so that no blank rows remain below the last one.
    Spread.setMaxRows(m_FoundCount);
    idle();
}

void TXDokSucheFrm::SortProc(std::int32_t Col)
{
    // The direction flips with each header click, whichever column it hits: after an ascending
    // sort by name, a click on the size column sorts descending. The old order must be read before
    // the new one is set.
    const int order = Spread.SortKeyOrder(1) == grid::SortKeyOrderAscending ? grid::SortKeyOrderDescending
                                                                            : grid::SortKeyOrderAscending;
    Spread.setSortKey(1, Col);
    Spread.setSortKeyOrder(1, order);
    // Whole rows move from row 1 to the last, so a name stays with its folder. Matches that arrive
    // later are appended below and not sorted in.
    Spread.Sort(-1, 1, -1, Spread.MaxRows(), grid::SortByRow, {Col}, {order});
}

// ------------------------------------------------------------ actions

std::string TXDokSucheFrm::GetSelectedFoundFile() const
{
    // Joins folder and name of the active row, and is the one source of the path for opening,
    // copying and properties. The slash is added only if the folder cell lacks it.
    base::Variant folder, name;
    const std::int32_t row = Spread.ActiveRow();
    Spread.GetText(2, row, folder);
    Spread.GetText(1, row, name);
    return withSlash(base::CStr(folder)) + base::CStr(name);
}

void TXDokSucheFrm::FoundFileOpenProc()
{
    const std::string path = GetSelectedFoundFile();
    // A Textora document is opened in the program's own editor if m_TxDokuVwFrm is set. Any other
    // file, or any file without that window, goes to the application the system has registered for
    // it.
    if (m_TxDokuVwFrm && IsValidTextoraFile(path)) {
        auto client = std::make_shared<TXAllgCls>();
        TextoraPtr none;
        forms::Screen().setMousePointer(forms::vbHourglass);
        try {
            client->EditTxFile(1, path, 0, false, "", base::Variant(std::string()), none, 2, true, "", 0, false, 3,
                               "", "", true, false);
        } catch (...) {
            // The pointer belongs to the whole screen, so it is reset on the error path as well
            // before the exception travels on.
            forms::Screen().setMousePointer(forms::vbDefault);
            throw;
        }
        forms::Screen().setMousePointer(forms::vbDefault);
        return;
    }
    const std::string ansi = base::toAnsi(path);
    MyShellExecute(ansi.c_str(), "open", nullptr, nullptr, 5);
}

void TXDokSucheFrm::FoundFileCopyProc()
{
    if (!m_TxDokuVwFrm)
        return;
    std::string list = GetSelectedFoundFile();
    // The list holds one path, and the two null characters end first the entry and then the list.
    list.append(2, '\0');
    const auto bag = m_TxDokuVwFrm->InitFileOperationPropBag(list, txt(2).Text(), kFileOpCopy, kSourceFiles, 1);
    // A named copy keeps the bytes alive while data() is used in the calls below.
    const std::vector<std::uint8_t> bytes = bag->bytes();
    SAFEARRAY* array = nullptr;
    // Stays 0 if the array cannot be built, so that failure and a refused clipboard both end in
    // the same message.
    std::int32_t placed = 0;
    if (BufferToByteArray(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &array) == 1)
        placed = SetClipboardDataFromByteArray(static_cast<std::int32_t>(m_TxDokuVwFrm->ClipFormat()), &array,
                                               static_cast<std::uint32_t>(bytes.size()));
    // The clipboard call receives the pointer's address, so the pointer is tested afterwards and
    // the array destroyed only if it is still set.
    if (array)
        SafeArrayDestroy(array);
    if (placed != 1)
        forms::MsgBox(lang::Sprache().ResS(25450), forms::vbInformation | forms::vbOKOnly, lang::Sprache().ResS(780));
}

void TXDokSucheFrm::FoundFilePropertiesProc() { desktop::ShowItemProperties(GetSelectedFoundFile()); }

void TXDokSucheFrm::OpenFolderProc()
{
    base::Variant folder;
    // Reads just the folder column, which OnFileMatch has already given its closing slash.
    Spread.GetText(2, Spread.ActiveRow(), folder);
    desktop::ShowFolder(base::CStr(folder));
}

} // namespace documents
