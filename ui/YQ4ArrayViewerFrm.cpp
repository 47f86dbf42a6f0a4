// The array viewer.
#include "ui/YQ4ArrayViewerFrm.h"

#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"
#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ui {

namespace {

// Shows a two-dimensional array as a modal pick list and hands back the number of the chosen row.
// ShowArrayViewer stores the row to preselect, lets Init load the form, build the columns of the
// mode and fill the grid, and then shows the window. Closing handlers set ok_ and hide the window
// instead of unloading it, so pElemNr can still read the grid's active row afterwards. Typing
// works on search_ and lastMatch_, while the F3 filter works on the column in searchCol_.
forms::FormRef<YQ4ArrayViewerFrm> gArrayViewer;
// The search column outlives the window: it is kept from one opening to
// the next within a program run.
std::int32_t gSearchCol = 0;

std::string res(std::int32_t nr) { return lang::Sprache().ResS(nr); }
// Counts the characters of the value's text form, so the number 1250 has length 4; column widths
// and length limits are built on it.
long len(const base::Variant& v) { return base::Len(base::CStr(v)); }
double scaled(double w) { return core::L_Scale(w); }

} // namespace

YQ4ArrayViewerFrm::YQ4ArrayViewerFrm() : Form("YQ4ArrayViewerFrm")
{
    // With key preview the form sees F1 whichever control has the focus.
    setKeyPreview(true);
    SSPan.setBorderStyle(0);
    // These captions are placeholders that Form_Load replaces with texts of the current language;
    // Init sets the left edges once the panel's width is known.
    Cmd.add(0, {0, 60, 1155, 330}).setCaption("&Ok");
    Cmd.add(1, {0, 60, 1155, 330}).setCaption("&Abbrechen");
    Cmd.add(2, {0, 60, 1455, 330}).setCaption("Alles an&zeigen");
    // Visible only while a filter is active: filter() shows it and showAll() hides it again.
    Cmd(2).setVisible(false);
    SS.setColHeaderRows(2);
    SS.setOperationMode(grid::OpModeRow);
    SS.setBorderStyle(0);
    SS.setScrollBarExtMode(true);
    SS.setLockBackColor(static_cast<forms::OLE_COLOR>(core::glHfgE));
    SS.setLockForeColor(static_cast<forms::OLE_COLOR>(core::glVfgE));
    // The marker row shows "$" in the symbol font (a pair of spectacles);
    // the caption row is a little higher.
    SS.setRow(grid::SpreadHeader);
    // Column -1 addresses the whole row, so the font change below reaches the marker cell of each
    // column.
    SS.setCol(-1);
    double size = SS.FontSize();
    SS.setFontName("Wingdings");
    SS.setFontSize(size * 1.2);
    SS.setRowHeight(grid::SpreadHeader + 1, SS.RowHeight(grid::SpreadHeader + 1) * 1.1);
    // Index 0 confirms and 1 cancels, both by hiding the window; 2 only lifts the filter and
    // leaves the window open.
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t i) {
        if (i == 2) {
            showAll();
            return;
        }
        ok_ = i == 0;
        Hide();
    });
    SS.KeyPress = [this](std::int16_t& k) { keyPress(k); };
    SS.KeyDown = [this](std::int16_t& k, std::int16_t s) { keyDown(k, s); };
    SS.KeyUp = [this](std::int16_t& k, std::int16_t) {
        if (k == forms::vbKeyEscape) {
            ok_ = false;
            Hide();
        }
    };
    // The clicked cell's coordinates are not needed, because pElemNr takes its answer from the
    // grid's active row.
    SS.CellDblClick = [this](std::int32_t, std::int32_t) {
        ok_ = true;
        Hide();
    };
    SS.CellClick = [this](std::int32_t col, std::int32_t row) { headerClick(col, row); };
}

void YQ4ArrayViewerFrm::Form_Load()
{
    // preselect_ is left alone here, since ShowArrayViewer sets it before Init loads the form.
    // lastMatch_ needs no reset either, because the first typed character searches from row 1
    // again.
    ok_ = false;
    search_.clear();
    filter_.clear();
    L_FormAnpassen(*this);
    Cmd(0).setCaption(res(820));
    Cmd(1).setCaption(res(815));
    Cmd(2).setCaption(res(14920));
}

void YQ4ArrayViewerFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1)
        ContextHelpOf(*this);
}

void YQ4ArrayViewerFrm::Init(std::int16_t Aktion, const std::string& frmCapt, const base::Variant& W)
{
    // Tested before Load and before the bounds are read, as everything below relies on a row and a
    // column index.
    if (W.dimensions() != 2)
        base::raiseError(9, "YQ4ArrayViewerFrm.Init");
    Load(*this);
    // n is the last array row. Rows 1 to n are shown; row 0 serves for captions in the modes that
    // read it.
    std::int32_t n = W.ubound(1);
    auto w = [&](std::int32_t r, std::int32_t c) -> const base::Variant& { return W.at(r, c); };
    auto lenW = [&](std::int32_t r, std::int32_t c) { return len(w(r, c)); };
    std::int32_t cols = 0;
    std::vector<std::string> captions;
    std::vector<double> widths;
    // Each mode has to supply cols captions and cols widths, because the loop that writes the
    // headers indexes both lists by column. Some modes pass their widths through L_Scale and
    // others give them as they are.
    switch (Aktion) {
    case 1:
        cols = 1;
        captions = {" "};
        // The width follows the text in row 1: 20 characters give 16 before scaling.
        widths = {scaled(lenW(1, 1) * 0.8)};
        break;
    case 2:
        cols = 2;
        // The lower bound tells whether the array brings its own caption row. With bound 0 the
        // captions and widths come from row 0; otherwise the captions are language texts and the
        // widths follow row 1.
        if (W.lbound(1) == 0) {
            captions = {base::CStr(w(0, 1)), base::CStr(w(0, 2))};
            widths = {scaled(lenW(0, 1)), scaled(lenW(0, 2))};
        } else {
            captions = {res(3360), res(1585)};
            widths = {scaled(lenW(1, 1) * 0.8), scaled(lenW(1, 2) * 0.8)};
        }
        break;
    case 3:
        cols = 3;
        captions = {base::CStr(w(0, 1)), base::CStr(w(0, 2)), base::CStr(w(0, 3))};
        widths = {scaled(lenW(0, 1)), scaled(lenW(0, 2)), scaled(lenW(0, 3))};
        // Overrides the kept search column, and the 3 stays in force for later openings with at
        // least three columns.
        gSearchCol = 3;
        break;
    case 21: cols = 2, captions = {res(3200), res(1585)}, widths = {scaled(4), scaled(25)}; break;
    case 22: cols = 2, captions = {"Variable", res(1585)}, widths = {scaled(8), scaled(25)}; break;
    case 23: cols = 2, captions = {"Ansatz", "Ergebnis"}, widths = {scaled(30), scaled(12)}; break;
    case 31: cols = 3, captions = {res(15970), res(15975), res(6075) + "%"}, widths = {5, 40, 8}; break;
    case 32: cols = 3, captions = {res(4190), res(1245), res(14045)}, widths = {10, 12, 20}; break;
    case 33: cols = 3, captions = {res(4190), res(15980), res(7480)}, widths = {12, 12, 30}; break;
    case 41: cols = 4, captions = {"Anrede", "Vorname", "Nach", "Geschl."}, widths = {10, 20, 20, 6}; break;
    case 42:
        cols = 6;
        captions = {"Nr", "Bezeichnung", "EH", "Pos. Nr.", "Grenzwert", "Umr. Faktor"};
        widths = {5, 30, 4, 12, 10, 10};
        break;
    case 103: cols = 3, captions = {res(15985), res(15990), res(15995)}, widths = {50, 10, 12}; break;
    case 104: cols = 3, captions = {res(5050), res(1585), res(16000)}, widths = {6, 21, 13}; break;
    case 105:
        cols = 3;
        captions = {res(3360), res(16005), res(1585)};
        widths = {scaled(lenW(1, 1) * 0.8), scaled(14 * 0.8), scaled(lenW(1, 3) * 0.8)};
        break;
    case 106:
    case 1000:
        // These modes take as many columns as the array has, captioned from row 0. A caption of 8
        // characters gives a width of 16 before scaling in mode 106 and 8 in mode 1000.
        cols = W.ubound(2);
        for (std::int32_t j = 1; j <= cols; ++j) {
            captions.push_back(base::CStr(w(0, j)));
            widths.push_back(scaled(lenW(0, j) * (Aktion == 106 ? 2 : 1)));
        }
        break;
    case 200:
        cols = 3;
        captions = {"Feld", "Bezeichnung", "Wert"};
        widths = {scaled(lenW(1, 1) * 0.8), scaled(lenW(1, 2) * 0.8), scaled(lenW(1, 3) * 0.8)};
        break;
    default: break;  // an unknown mode: no columns
    }
    // Stops before the grid is touched when the mode needs more columns than the array has, for
    // example mode 42 with a five-column array.
    if (cols > W.ubound(2))
        base::raiseError(9, "YQ4ArrayViewerFrm.Init");
    if (Aktion == 103 || Aktion == 104) {
        // Only as many rows as column 1 holds non-empty values, counted
        // over all rows in a 16-bit counter and shown from row 1.
        std::int16_t count = 0;
        for (std::int32_t i = 1; i <= n; ++i) {
            if (base::CStr(w(i, 1)) > std::string()) {
                // Tested before the increment, so the counter raises the overflow error instead of
                // passing its largest value.
                if (count == INT16_MAX)
                    base::raiseError(6, "YQ4ArrayViewerFrm.Init");
                ++count;
            }
        }
        // An array of 50 rows filled in rows 1 to 3 shows 3 rows. From here on n is the number of
        // rows shown, no longer the array's last row.
        n = count;
    }
    SS.setMaxCols(cols);
    SS.setMaxRows(n);
    // keyPress and filter run after Init and use this as their last row.
    rows_ = n;
    for (std::int32_t j = 1; j <= cols; ++j) {
        SS.SetText(j, grid::SpreadHeader + 1, base::Variant(captions[static_cast<size_t>(j - 1)]));
        SS.setColWidth(j, widths[static_cast<size_t>(j - 1)]);
    }
    // Has to follow setMaxCols, since mode 106 reads the column count back from the grid, and
    // comes before the rows are filled, so the cell types are in place when the values arrive.
    setColumnSettings(Aktion, W);
    // Row numbers from 1000 on have four digits, so the row header column gets a fifth more width.
    if (n > 999)
        SS.setColWidth(0, SS.ColWidth(0) * 1.2);

    const double g = L_GetSystemMetrics(32), v = L_GetSystemMetrics(33), c = L_GetSystemMetrics(4);
    // The columns, row header included, decide the width within 6200 to 9000 twips; columns of
    // 5000 still give a grid of 6200.
    double width = std::clamp(static_cast<double>(SS_ColsWidth(SS, 0, static_cast<std::int16_t>(cols))) +
                                  L_GetSystemMetrics(2),
                              6200.0, 9000.0);
    double headerH = grid::Spread::RowHeightToTwips(SS.RowHeight(0));
    // n data rows plus the two header rows, all taken as high as row 0: 10 rows at 255 twips give
    // 12 * 255 = 3060 plus v. The limits keep short lists usable and make long ones scroll.
    double height = std::clamp((n + 2) * headerH + v, 900.0, 5200.0);
    SS.Move(0, 0, width, height);
    setWidth(width + 2 * g);
    setHeight(height + SSPan.Height() + 2 * v + c);
    setCaption(frmCapt + "  (" + res(16010) + ")");
    L_FormZentrieren(*this, MainWindow());
    // The panel takes what the window's inside leaves below the grid, so the window needs its
    // final size first; the lower limit of 0 prevents a negative height.
    SSPan.Move(0, height, ScaleWidth(), std::max(0.0, ScaleHeight() - height));
    L.setCaption("");
    // The buttons are lined up from the right edge: cancel, then OK at a distance of g, then the
    // show-all button at 4 * g. The last one reads OK's position, so OK must be placed before it.
    Cmd(1).setLeft(SSPan.Width() - Cmd(1).Width() - g);
    Cmd(0).setLeft(SSPan.Width() - 2 * Cmd(1).Width() - 2 * g);
    Cmd(2).setLeft(Cmd(0).Left() - Cmd(2).Width() - 4 * g);

    // Grid row i holds array row i, which lets the caller use the returned row directly as an
    // index into its array.
    for (std::int32_t i = 1; i <= n; ++i)
        for (std::int32_t j = 1; j <= cols; ++j)
            SS.SetText(j, i, w(i, j));
    switch (Aktion) {
    case 42: SS_FitColumn(SS, 2); break;
    case 103: SS_FitColumn(SS, 1); break;
    case 105: SS_FitColumn(SS, 3); break;
    default: break;
    }
    // A column kept from an earlier, wider table would test no text at all.
    if (gSearchCol < 1 || gSearchCol > cols)
        gSearchCol = cols > 1 ? 2 : 1;
    searchCol_ = gSearchCol;
    setMarker();
    // A preselection of 0 or beyond the last row is ignored. The position must be set before the
    // go-to action that uses it; the second action then makes the cell active, which is the row
    // pElemNr reports if the user confirms at once.
    if (preselect_ > 0 && preselect_ <= n) {
        SS.setRow(preselect_);
        SS.setCol(1);
        SS.setPosition(grid::PositionCenterLeft);
        SS.setAction(grid::ActionGotoCell);
        SS.setAction(grid::ActionActiveCell);
    }
}

void YQ4ArrayViewerFrm::setColumnSettings(std::int16_t Aktion, const base::Variant& W)
{
    // This is the array's last row, also in modes where Init shows fewer rows.
    const std::int32_t n = W.ubound(1);
    auto lenW = [&](std::int32_t r, std::int32_t c) { return static_cast<std::int16_t>(len(W.at(r, c))); };
    // Settings of a whole column: the current row -1 addresses every row.
    auto column = [&](std::int32_t col) -> grid::Spread& {
        SS.setCol(col);
        SS.setRow(-1);
        return SS;
    };
    auto maxLen = [&](std::int32_t col, std::int32_t length) { column(col).setTypeMaxEditLen(length); };
    auto colType = [&](std::int32_t col, std::int16_t parameter, std::int32_t type) {
        SS.setRow(-1);
        SS_SetColType(SS, static_cast<std::int16_t>(col), parameter, type);
    };
    switch (Aktion) {
    case 1: maxLen(1, lenW(1, 1)); break;
    case 2:
        // A list of no entries under its caption row has only that row.
        maxLen(1, n >= 1 ? lenW(1, 1) : lenW(0, 1));
        maxLen(2, W.lbound(1) == 0 ? lenW(0, 2) : lenW(1, 2));
        break;
    case 23:
        colType(2, 2, grid::CellTypeNumber);
        // Must follow the type setting, because showSeparators tests the column's cell type.
        showSeparators(2);
        break;
    case 31:
        colType(1, 4, grid::CellTypeEdit);
        colType(2, 40, grid::CellTypeEdit);
        colType(3, 2, grid::CellTypeFloat);
        break;
    case 42:
        colType(1, 5, grid::CellTypeEdit);
        colType(2, 40, grid::CellTypeEdit);
        colType(3, 4, grid::CellTypeEdit);
        colType(4, 14, grid::CellTypeEdit);
        colType(5, 2, grid::CellTypeNumber);
        colType(6, 4, grid::CellTypeNumber);
        break;
    case 103:
        maxLen(1, 60);
        maxLen(2, 1);
        maxLen(3, 10);
        column(2).setTypeHAlign(grid::HAlignCenter);
        column(3).setTypeHAlign(grid::HAlignCenter);
        break;
    case 104:
        maxLen(1, 6);
        maxLen(2, 21);
        maxLen(3, 13);
        column(3).setTypeHAlign(grid::HAlignRight);
        break;
    case 105:
        for (std::int32_t j = 1; j <= 3; ++j)
            maxLen(j, lenW(1, j));
        break;
    case 106: {
        const std::int32_t cols = SS.MaxCols();
        for (std::int32_t j = 1; j <= cols; ++j)
            maxLen(j, lenW(n, j));  // the value in the last array row
        // Done before the separators are requested for the last column. With exactly three columns
        // that is this very column, which must already be a number column to get them.
        if (cols >= 3)
            colType(3, 2, grid::CellTypeNumber);
        if (cols >= 1)
            showSeparators(cols);
        break;
    }
    case 200:
        column(3).setTypeEditMultiLine(true);
        // Column 2 is filled like the others but stays out of sight.
        column(2).setColHidden(true);
        break;
    default: break;
    }
}

void YQ4ArrayViewerFrm::showSeparators(std::int32_t col)
{
    // Number columns group their thousands; a text column has nothing to
    // group and stays as it is.
    SS.setCol(col);
    // Row -1 makes both the type test and the setting apply to the column as a whole.
    SS.setRow(-1);
    if (SS.CellType() == grid::CellTypeNumber || SS.CellType() == grid::CellTypeFloat)
        SS.setTypeFloatSeparator(true);
}

// Writes all marker cells, blank or "$", so the mark of the previously chosen column disappears
// without having to be remembered.
void YQ4ArrayViewerFrm::setMarker()
{
    for (std::int32_t j = 1; j <= SS.MaxCols(); ++j)
        SS.SetText(j, grid::SpreadHeader, base::Variant(std::string(j == searchCol_ ? "$" : " ")));
}

// Shared by the typed search and the filter. Making the row active is what matters for the result:
// Enter right afterwards returns exactly this row.
void YQ4ArrayViewerFrm::goTo(std::int32_t row)
{
    SS.setRow(row);
    SS.setCol(1);
    SS.setAction(grid::ActionActiveCell);
    // Scrolled to the upper left: the row on top, column 1 at the left.
    SS.setTopRow(row);
    SS.setLeftCol(1);
}

void YQ4ArrayViewerFrm::setPElemNr(std::int32_t row)
{
    // Applied once Init has filled the table (the wrapper sets it first).
    preselect_ = row;
}

// Must run while the form is still loaded, because the row is read from the grid. It may also
// clear ok_, so pOk gives its final value only after this call.
std::int32_t YQ4ArrayViewerFrm::pElemNr()
{
    if (!ok_)
        return 0;
    std::int32_t row = SS.ActiveRow();
    // An empty table keeps the grid's first row active: no row is chosen.
    if (row < 1 || row > SS.MaxRows()) {
        ok_ = false;
        return 0;
    }
    return row;
}

void YQ4ArrayViewerFrm::keyPress(std::int16_t& KeyAscii)
{
    // Control characters and the space lie below 33 and so leave the search text unchanged. The
    // text also stops growing at 15 characters.
    bool taken = (KeyAscii >= 33 && KeyAscii <= 122) || KeyAscii == 228 || KeyAscii == 246 || KeyAscii == 252 ||
                 KeyAscii == 223;
    if (!taken || base::toCodePoints(search_).size() >= 15)
        return;
    // The search text and the cell text are both upper-cased, so the case typed does not matter.
    search_ += base::UCase(forms::input::textOfKeyAscii(KeyAscii));
    L.setCaption(search_);
    // One character starts at row 1. A longer text goes on from the last match, that row included:
    // if "M" stopped at row 5, "MU" is tested from row 5, as no earlier row began with "M".
    // Without a match the active row stays where it is.
    std::int32_t start = base::toCodePoints(search_).size() == 1 ? 1 : lastMatch_;
    const long n = base::Len(search_);
    for (std::int32_t r = std::max(start, 1); r <= rows_; ++r) {
        if (base::UCase(base::Left(SS.cellText(1, r), n)) == search_) {
            goTo(r);
            lastMatch_ = r;
            break;
        }
    }
}

void YQ4ArrayViewerFrm::keyDown(std::int16_t& KeyCode, std::int16_t)
{
    switch (KeyCode) {
    case forms::vbKeyReturn:
        ok_ = true;
        Hide();
        break;
    case forms::vbKeyUp:
    case forms::vbKeyDown:
    case forms::vbKeyPageUp:
    case forms::vbKeyPageDown:
        // Moving by keyboard ends the typed search, so the next character starts a new one from
        // row 1.
        search_.clear();
        L.setCaption("");
        break;
    case forms::vbKeyF3: filter(); break;
    default: break;
    }
}

void YQ4ArrayViewerFrm::headerClick(std::int32_t col, std::int32_t row)
{
    if (row > 0 || col < 1)
        return;  // only header cells of data columns move the marker
    // Both are set, so the choice holds for this window and for the next opening. It affects the
    // F3 filter; typing keeps searching column 1.
    searchCol_ = gSearchCol = col;
    setMarker();
}

void YQ4ArrayViewerFrm::filter()
{
    // The previous filter text is offered as the preset. An empty answer leaves the rows and the
    // label as they are.
    filter_ = base::CStr(ShowInputBox(res(14935), res(14940), base::Variant(filter_), 20, "A"));
    if (filter_.empty())
        return;
    L.setCaption(filter_);
    Cmd(2).setVisible(true);
    std::string first;
    std::int16_t found = 0;
    // Hands over the filter words before the loop; the calls with 1 and 2 belong together, as
    // those in the loop pass just the row's text.
    core::G_SearchWords(1, filter_, first, found);
    SS.setReDraw(false);
    std::int32_t firstMatch = 0;
    for (std::int32_t r = 1; r <= rows_; ++r) {
        std::string text = SS.cellText(searchCol_, r);
        addon::UpperTbl(text, "äÄöÖüÜ");
        // Cleared for each row, so that the previous row's result cannot count for this one.
        found = 0;
        core::G_SearchWords(2, "", text, found);
        // Rows are hidden here but not shown again, so a second F3 narrows the rows left by the
        // first until showAll brings them all back.
        if (found == 0) {
            SS.setRow(r);
            SS.setRowHidden(true);
        } else if (firstMatch == 0) {
            firstMatch = r;
        }
    }
    if (firstMatch > 0)
        goTo(firstMatch);
    SS.setReDraw(true);
}

void YQ4ArrayViewerFrm::showAll()
{
    SS.setReDraw(false);
    // Row -1 addresses all rows at once. filter_ keeps its text and is the preset of the next F3.
    SS.setRow(-1);
    SS.setRowHidden(false);
    SS.setReDraw(true);
    L.setCaption("");
    Cmd(2).setVisible(false);
    // The button just pressed is now hidden, so the focus goes back to the grid, whose handlers
    // take the typed search, F3 and Enter.
    L_SetFocus(SS);
}

void ShowArrayViewer(std::int16_t mode, const std::string& caption, const base::Variant& values, std::int32_t& row,
                     bool& ok)
{
    YQ4ArrayViewerFrm& f = *gArrayViewer;
    // The order counts: Init applies the preselection after filling the table, so it must be
    // stored first.
    f.setPElemNr(row);
    f.Init(mode, caption, values);
    f.Show(forms::vbModal, MainWindow());
    // A window closed with its close box is already unloaded and has no row left to ask for; that
    // counts as a cancel.
    if (!gArrayViewer.exists()) {
        row = 0;
        ok = false;
        return;
    }
    // The row is read before the flag, because pElemNr clears the flag when the table has no
    // active row, and both are read before the unload.
    row = gArrayViewer->pElemNr();
    ok = gArrayViewer->pOk();
    forms::Unload(*gArrayViewer);
}

} // namespace ui
