// The shared grid routines (see SSRoutines.h). They keep no state of their
// own besides gSSBusy and the forgotten left-button press; everything else
// is the grid's and the editor's.
#include "ui/SSRoutines.h"

#include "controls/entrel/Entrel.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/Format.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "ui/InputFields.h"

#include <algorithm>
#include <cmath>

namespace ui {

bool gSSBusy = false;

namespace {

std::function<bool()> gLeftButtonSource;
bool gLeftButtonForgotten = false;

// Sets gSSBusy for a scope; cleared on every way out, errors included, so
// that a failing move does not leave the editor frozen.
struct BusyScope {
    BusyScope() { gSSBusy = true; }
    ~BusyScope() { gSSBusy = false; }
};

bool isNumberKind(const std::string& kind) {
    return kind.find_first_of("#0+-") != std::string::npos;
}

std::string entryText(const base::Variant& settings, std::int32_t col, std::int32_t entry) {
    return base::CStr(settings.at(col, entry));
}

bool hasMaskEntry(const base::Variant& settings) { return settings.dimensions() >= 2 && settings.ubound(2) >= 3; }

// The number formatting of input fields: the value with the kind as mask.
std::string formatNumber(const std::string& text, const std::string& kind) {
    return base::Trim(base::Format(base::Variant(base::CDbl(base::Variant(text))), kind));
}

bool cellLocked(grid::Spread& ss, std::int32_t col, std::int32_t row) {
    ss.setCol(col);
    ss.setRow(row);
    return ss.Lock();
}

bool rowHidden(grid::Spread& ss, std::int32_t row) {
    ss.setRow(row);
    return ss.RowHidden();
}

void focusIfPossible(forms::Control& c) {
    if (c.isFocusable()) c.SetFocus();
}

} // namespace

void setLeftButtonSource(std::function<bool()> source) {
    gLeftButtonSource = std::move(source);
    gLeftButtonForgotten = false;
}

bool leftButtonDown() {
    bool down = gLeftButtonSource ? gLeftButtonSource() : forms::GetKeyState(forms::vbLeftButton) < 0;
    if (!down) gLeftButtonForgotten = false;  // released: the next press counts again
    return down && !gLeftButtonForgotten;
}

// ------------------------------------------------------------ formatting

void SS_SetBlock(grid::Spread& ss, std::int16_t action, const base::Variant& value, std::int32_t firstRow,
                 std::int32_t lastRow, std::int32_t firstCol, std::int32_t lastCol,
                 const std::optional<base::Variant>& extra) {
    const std::int32_t savedRow = ss.Row(), savedCol = ss.Col();
    ss.setCol(firstCol);
    ss.setRow(firstRow);
    const bool bold = ss.FontBold(), italic = ss.FontItalic(), strike = ss.FontStrikethru();
    ss.setCol2(lastCol);
    ss.setRow2(lastRow);
    ss.setBlockMode(true);
    auto separator = [&](bool setHeight) {
        const bool wasOn = ss.ReDraw();
        ss.setReDraw(false);
        ss.setFontBold(false);
        if (base::CBool(value)) {
            ss.setCellBorderStyle(grid::BorderStyleSolid);
            ss.setCellBorderType(grid::BorderTypeTop);
            ss.setAction(grid::ActionSetCellBorder);
            if (setHeight) ss.setRowHeight(firstRow, 1.5 * ss.RowHeight(0));
        } else {
            ss.setCellBorderStyle(grid::BorderStyleNone);
            ss.setCellBorderType(0);
            ss.setAction(grid::ActionSetCellBorder);
            ss.setRowHeight(firstRow, ss.RowHeight(0));
        }
        if (wasOn) ss.setReDraw(true);
    };
    switch (action) {
    case 1:
        ss.setLock(base::CBool(value));
        break;
    case 2:
        if (base::CBool(value) != bold) ss.setFontBold(base::CBool(value));
        break;
    case 3:
        separator(true);
        break;
    case 31:
        separator(false);
        break;
    case 4:
        ss.setCellBorderStyle(base::CBool(value) ? grid::BorderStyleSolid : grid::BorderStyleNone);
        ss.setCellBorderType(base::CBool(value) ? grid::BorderTypeBottom : 0);
        ss.setAction(grid::ActionSetCellBorder);
        break;
    case 5:
        if (extra) {
            ss.setCellBackColor(static_cast<forms::OLE_COLOR>(base::CDbl(*extra)));
        } else if (base::CBool(value)) {
            ss.setCellBackColor(forms::vbHighlight);
            ss.setCellForeColor(forms::vbHighlightText);
        } else {
            ss.setCellBackColor(forms::vbWindowBackground);
            ss.setCellForeColor(forms::vbWindowText);
        }
        break;
    case 6:
        ss.setRowHeight(firstRow, 1.5 * ss.RowHeight(0));
        ss.setTypeVAlign(grid::VAlignTop);
        break;
    case 7:
        ss.setAction(grid::ActionClear);
        break;
    case 8:
        // The further cell setting is the multi-line display of the cells.
        if (extra) ss.setTypeEditMultiLine(base::CBool(*extra));
        break;
    case 21:
        if (base::CBool(value) != strike) ss.setFontStrikethru(base::CBool(value));
        break;
    case 22:
        if (base::CBool(value) != italic) ss.setFontItalic(base::CBool(value));
        break;
    case 23:
        ss.setFontUnderline(base::CBool(value));
        break;
    case 24:
        if (extra) ss.setFontSize(base::CDbl(*extra));
        break;
    case 51:
        if (extra) ss.setCellForeColor(static_cast<forms::OLE_COLOR>(base::CDbl(*extra)));
        break;
    default:
        // Other codes only address the block.
        break;
    }
    ss.setBlockMode(false);
    ss.setRow(savedRow);
    ss.setCol(savedCol);
}

void SS_SetColType(grid::Spread& ss, std::int16_t column, std::int16_t parameter, std::int32_t cellType) {
    ss.setCol(column);
    ss.setCellType(cellType);
    ss.setTypeEditCharCase(1);
    switch (cellType) {
    case grid::CellTypeEdit: ss.setTypeMaxEditLen(parameter); break;
    case grid::CellTypeFloat: ss.setTypeFloatDecimalPlaces(parameter); break;
    case grid::CellTypeCheckBox: ss.setTypeHAlign(grid::HAlignCenter); break;
    case grid::CellTypeNumber: ss.setTypeNumberDecPlaces(parameter); break;
    default: break;  // other types take no parameter
    }
}

void SS_FitColumn(grid::Spread& ss, std::int32_t column) {
    ss.setReDraw(false);
    double clientW = 0, clientH = 0;
    ss.GetClientArea(clientW, clientH);
    double sum = 0;
    int count = 0;
    // A hidden column takes no room: the grid keeps its width for when it
    // is shown again, so it counts as width 0.
    const std::int32_t col = ss.Col();
    for (std::int32_t c = 0; c <= ss.MaxCols(); ++c) {
        ss.setCol(c);
        double w = ss.ColHidden() ? 0 : ss.ColWidth(c);
        if (w > 0) {
            sum += w;
            ++count;
        }
    }
    ss.setCol(col);
    double twips = grid::Spread::ColWidthToTwips(sum) + (count - 2) * forms::Screen().TwipsPerPixelX();
    double diff = clientW - twips;
    double sign = diff < 0 ? -1.0 : 1.0;
    double correction = diff < 0 ? -0.1 : 0.0;
    double converted = grid::Spread::TwipsToColWidth(std::abs(diff));
    double width = ss.ColWidth(column) + sign * converted + correction;
    ss.setColWidth(column, width > 3 ? width : 3);
    ss.setReDraw(true);
}

std::int32_t SS_ColsWidth(grid::Spread& ss, std::int16_t firstCol, std::int16_t lastCol) {
    double sum = 0;
    for (std::int32_t c = firstCol; c <= lastCol; ++c) sum += grid::Spread::ColWidthToTwips(ss.ColWidth(c));
    return sum > 10 ? static_cast<std::int32_t>(std::lround(sum)) : static_cast<std::int32_t>(std::lround(ss.Width()));
}

base::Variant SS_NumValue(base::Variant& value) {
    if (!base::IsNumeric(value)) return base::Variant(std::string());
    if (std::abs(base::CDbl(value)) > 1E20) value = base::Variant(std::int16_t{0});
    if (std::abs(base::CDbl(value)) >= 1E-9) return value;
    return base::Variant(std::string());
}

void SS_SetCellValue(grid::Spread& ss, std::int32_t column, std::int32_t row, const base::Variant& value,
                     bool clean) {
    base::Variant v;
    switch (value.varType()) {
    case base::vbInteger:
    case base::vbLong:
    case base::vbSingle:
    case base::vbDouble:
        if (clean) {
            base::Variant copy = value;
            v = SS_NumValue(copy);
        } else {
            v = value;
        }
        break;
    case base::vbString:
        v = base::Variant(base::Trim(value.stringValue()));
        break;
    default:
        v = base::Variant(std::string());
        break;
    }
    ss.SetText(column, row, v);
}

// --------------------------------------------------------- cell editing

bool SS_CellEditable(grid::Spread& ss, std::int32_t col, std::int32_t row, bool restore) {
    if (ss.OperationMode() > 1) return true;
    const std::int32_t savedCol = ss.Col(), savedRow = ss.Row();
    ss.setCol(col);
    ss.setRow(row);
    const bool editable = !ss.RowHidden() && !ss.ColHidden() && !ss.Lock() && ss.CellType() != grid::CellTypeComboBox;
    if (restore) {
        ss.setCol(savedCol);
        ss.setRow(savedRow);
        if (!editable) ss.setAction(grid::ActionActiveCell);
    }
    return editable;
}

bool SS_EditCheck(grid::Spread& ss, std::int32_t& col, std::int32_t& row, bool restore) {
    bool result = SS_CellEditable(ss, col, row, restore);
    if (row <= 0) {
        // A header click: forget the press so that the next move is not
        // taken for a click into a cell.
        gLeftButtonForgotten = true;
        result = false;
    }
    if (!result) {
        col = ss.Col();
        row = ss.Row();
    }
    return result;
}

void SetSSUnReDo(grid::Spread& ss, entrel::Entrel& editor, std::int32_t& oldCol, std::int32_t& oldRow,
                 std::int32_t& newCol, std::int32_t& newRow, const base::Variant& settings) {
    const std::int32_t maxRows = ss.MaxRows();
    if (maxRows < 1) return;
    BusyScope busy;
    const std::int32_t maxCols = ss.MaxCols();

    std::int32_t colStep = newCol >= 1 && oldCol >= 1 ? newCol - oldCol : 0;
    int rowStep = newRow > oldRow ? 1 : -1;
    const bool writeOnly = newCol == -1 && newRow == -1;
    newRow = std::clamp(newRow, 1, maxRows);
    newCol = std::max(newCol, 1);

    if (leftButtonDown() && !SS_CellEditable(ss, ss.Col(), ss.Row(), true)) {
        ss.setAction(grid::ActionActiveCell);
        if (editor.Visible()) focusIfPossible(editor);
        return;
    }
    const std::int32_t savedCol = ss.Col(), savedRow = ss.Row();

    // Column search in the direction of the move, by the full step.
    if (colStep != 0) {
        auto rejected = [&](std::int32_t c) {
            if (ss.ColWidth(c) < 0.5) return true;
            ss.setCol(c);
            ss.setRow(newRow);
            return ss.Lock() || ss.ColHidden() || ss.CellType() == grid::CellTypeComboBox;
        };
        bool wrapped = false;
        std::int32_t c = newCol;
        while (true) {
            if (newRow > maxRows) break;
            if (c >= 1 && c <= maxCols && !rejected(c)) {
                newCol = c;
                break;
            }
            if (c >= 1 && c <= maxCols) c += colStep;
            if (c < 1) {
                newCol = savedCol;
                break;
            }
            if (c > maxCols) {
                if (wrapped) {
                    // A second wrap finds nothing either: stay on the old cell
                    // (a row without editable cells above a hidden row would
                    // otherwise be searched for ever).
                    newCol = oldCol;
                    newRow = oldRow;
                    break;
                }
                wrapped = true;
                newCol = 1;
                if (newRow + 1 > maxRows || !rowHidden(ss, newRow + 1)) {
                    ++newRow;
                    rowStep = 1;
                }
                c = newCol;
            }
        }
    }
    if (newRow > maxRows) {
        newCol = oldCol;
        newRow = oldRow;
    }

    // Row search in the direction of the row step; a write-back alone places
    // nothing, so it searches nothing (the search walks the whole grid when
    // no row of the column takes the editor).
    if (!writeOnly) {
        const std::int32_t col = std::max<std::int32_t>(newCol, 1);
        auto acceptable = [&](std::int32_t r) { return !cellLocked(ss, col, r) && !rowHidden(ss, r); };
        std::int32_t r = newRow;
        while (r >= 1 && r <= maxRows && !acceptable(r)) r += rowStep;
        if (r < 1 || r > maxRows) {
            std::int32_t found = oldRow;
            if (r < 1) {
                for (std::int32_t k = 1; k <= maxRows; ++k)
                    if (acceptable(k)) {
                        found = k;
                        break;
                    }
            } else {
                for (std::int32_t k = maxRows; k >= 1; --k)
                    if (acceptable(k)) {
                        found = k;
                        break;
                    }
            }
            r = found;
        }
        newRow = r;
    }
    ss.setCol(savedCol);
    ss.setRow(savedRow);

    // Write back into the cell the editor leaves; a locked or hidden cell
    // takes no input, so an editor that came to stand on one (the grid's own
    // keys move the active cell) never writes its text there.
    const bool oldGesperrt = oldCol >= 1 && oldRow >= 1 && oldCol <= maxCols && oldRow <= maxRows &&
                             ss.OperationMode() <= 1 && !SS_CellEditable(ss, oldCol, oldRow, false);
    ss.setCol(savedCol);
    ss.setRow(savedRow);
    if ((oldCol > 0 || oldRow > 0) && !editor.ctrl().ReadOnly() && !oldGesperrt) {
        const std::string kind = oldCol >= 1 ? entryText(settings, oldCol, 1) : std::string();
        if (kind == "L") {
            // A locked column shows its text; the editor never writes it.
        } else {
            if (isNumberKind(kind)) {
                std::string compact = addon::Compact(editor.Text());
                editor.setText(base::IsNumeric(base::Variant(compact)) ? formatNumber(compact, kind) : std::string());
            }
            // The cell's text before the edit, for a date refused below.
            const std::string vorher = ss.cellText(oldCol, oldRow);
            ss.SetText(oldCol, oldRow, base::Variant(editor.Text()));
            if (kind == "J" || kind == "j") {
                if (base::Trim(editor.ctrl().RawData()).empty()) ss.SetText(oldCol, oldRow, base::Variant(std::string()));
            } else if (kind == "D" || kind == "d") {
                if (base::Trim(editor.ctrl().RawData()).empty()) {
                    ss.SetText(oldCol, oldRow, base::Variant(std::string()));
                } else {
                    // A two-digit year gets its century, as a date field's does
                    // when it is left.
                    const std::string getippt = E_JahrErgaenzen(editor.Text());
                    editor.setText(E_DatumPruefen(getippt));
                    if (!base::Trim(editor.ctrl().RawData()).empty())
                        ss.SetText(oldCol, oldRow, base::Variant(editor.Text()));
                    if (base::Trim(editor.ctrl().RawData()).empty()) {
                        // A refused date is not stored: the cell keeps the date it
                        // held, so the row (its duration, end and bar) stays as it
                        // was. The editor stays on its cell with what was typed,
                        // focused, so that the user corrects it by typing on.
                        ss.SetText(oldCol, oldRow, base::Variant(vorher));
                        if (!writeOnly) {
                            editor.setText(getippt);
                            ss.setCol(oldCol);
                            ss.setRow(oldRow);
                            ss.setAction(grid::ActionActiveCell);
                            newCol = oldCol;
                            newRow = oldRow;
                            editor.ctrl().setSelStart(0);
                            if (editor.Visible() && editor.Enabled()) focusIfPossible(editor);
                            return;
                        }
                        focusIfPossible(editor);
                    }
                }
            }
        }
    }
    if (writeOnly) return;

    // Placement over the cell reached.
    newCol = std::max<std::int32_t>(newCol, 1);
    const std::string kind = entryText(settings, newCol, 1);
    const bool dateKind = kind == "d" || kind == "D";
    {
        // The column's settings are laid into the editor on every placement
        // (the same column gives the same settings).
        editor.ctrl().setMask("");
        ss.setCol(newCol);
        editor.setTag(kind);
        editor.ctrl().setMaxLength(static_cast<std::int16_t>(base::CLng(settings.at(newCol, 2))));
        if (hasMaskEntry(settings)) {
            std::string mask = entryText(settings, newCol, 3);
            if (!mask.empty()) editor.ctrl().setMask(mask);
        }
        if (kind == "t" || kind == "T") editor.ctrl().setMask("%%:%%");
        if (dateKind) editor.ctrl().setMask("%%.%%.%%%%");
    }
    if (newRow != ss.Row()) ss.setRow(std::min(newRow, maxRows));
    ss.setCol(newCol);
    ss.setAction(grid::ActionActiveCell);

    // The text of the cell reached, as the editor shows it.
    std::string text = base::RTrim(ss.cellText(newCol, newRow));
    if (isNumberKind(kind) && !text.empty() && base::IsNumeric(base::Variant(text))) {
        text = base::Replace(formatNumber(text, kind), core::glTausenderSep, "");
    }
    if (kind == "J" && text == "0") text.clear();
    double x = 0, y = 0, w = 0, h = 0;
    if (SS_EditorCellPos(ss, newCol, newRow, x, y, w, h)) {
        const double px = forms::Screen().TwipsPerPixelX();
        const double py = forms::Screen().TwipsPerPixelY();
        const double bx = ss.BorderStyle() ? px : 0, by = ss.BorderStyle() ? py : 0;
        editor.setText("");
        editor.Move(ss.Left() + x + bx, ss.Top() + y + by, std::max(1.0, w + px), std::max(1.0, h + py));
        if (dateKind) {
            editor.ctrl().setMask("%%.%%.%%%%");
            editor.ctrl().setInsert(false);
        }
        editor.setText(text);
        gFokusText = text;
        if (editor.ctrl().ReadOnly()) {
            editor.setBackColor(ss.BackColor());
            editor.setForeColor(ss.ForeColor());
        } else {
            editor.setBackColor(static_cast<forms::OLE_COLOR>(core::glHfE));
            editor.setForeColor(static_cast<forms::OLE_COLOR>(core::glVfE));
        }
        E_InsertSync(editor);
        editor.ctrl().setSelStart(0);
        if (editor.Visible() && editor.Enabled()) focusIfPossible(editor);
        forms::DoEvents();
    } else {
        // The cell is not on screen: the editor stays where it is, but it
        // belongs to the cell reached now and holds its text. Keeping the
        // text of the cell it left would write that text into this cell
        // once the editor follows it into view.
        if (dateKind) editor.ctrl().setMask("%%.%%.%%%%");
        editor.setText(text);
        gFokusText = text;
    }
}

namespace {

void openEditor(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& settings) {
    if (editor.Visible() || ss.MaxRows() < 1) return;
    ss.setOperationMode(grid::OpModeNormal);
    ss.setSelectBlockOptions(0);
    std::int32_t c = ss.Col(), r = ss.Row(), nc = -1, nr = -1;
    SetSSUnReDo(ss, editor, c, r, nc, nr, settings);
    if (ss.ActiveRow() > 0 && ss.ActiveRow() != ss.Row()) ss.setRow(ss.ActiveRow());
    if (ss.ActiveCol() > 0 && ss.ActiveCol() != ss.Col()) ss.setCol(ss.ActiveCol());
    editor.setText(ss.cellText(ss.Col(), ss.Row()));
    std::int32_t m1 = -1, m2 = -1, tc = ss.Col(), tr = ss.Row();
    SetSSUnReDo(ss, editor, m1, m2, tc, tr, settings);
    editor.ZOrder(0);
    editor.setVisible(true);
    focusIfPossible(editor);
}

} // namespace

void SS_CellEditor(std::int16_t action, grid::Spread& ss, entrel::Entrel& editor, std::int16_t skip,
                   const base::Variant& settings) {
    if (gSSBusy) return;
    if (action == 2) {
        openEditor(ss, editor, settings);
        return;
    }
    if (action != 1 || skip != 0) return;
    // The editor stays over the shown part of a column cut at the right edge
    // (the grid does not scroll sideways to such a cell), not over a row cut
    // at the bottom.
    double x = 0, y = 0, w = 0, h = 0, areaW = 0, areaH = 0;
    ss.GetClientArea(areaW, areaH);
    const double by = ss.BorderStyle() ? forms::Screen().TwipsPerPixelY() : 0;
    if (!SS_EditorCellPos(ss, ss.Col(), ss.Row(), x, y, w, h) || y + h > by + areaH + 0.5) {
        // The cell left the view: park the editor behind the read-only grid.
        const std::int32_t pc = ss.Col(), pr = ss.Row();
        const bool gesperrt = pc >= 1 && pr >= 1 && pr <= ss.MaxRows() && !SS_CellEditable(ss, pc, pr, false);
        ss.setCol(pc);
        ss.setRow(pr);
        if (editor.Visible() && !editor.ctrl().ReadOnly() && !gesperrt) {
            // Written back as on every leave of the cell: an empty mask leaves
            // its cell empty, a date is checked (a refused one leaves the cell
            // as it was), never the mask's placeholders.
            std::int32_t oc = pc, orow = pr, nc = -1, nr = -1;
            SetSSUnReDo(ss, editor, oc, orow, nc, nr, settings);
            ss.setCol(pc);
            ss.setRow(pr);
        }
        ss.setOperationMode(grid::OpModeReadOnly);
        focusIfPossible(ss);
        editor.setVisible(false);
        editor.ZOrder(1);
        return;
    }
    const bool wasOpen = editor.Visible();
    const bool wasNormal = ss.OperationMode() == grid::OpModeNormal;
    openEditor(ss, editor, settings);
    std::int32_t c = ss.Col(), r = ss.Row();
    if (wasNormal && wasOpen) {
        std::int32_t oc = c, orow = r;
        SetSSUnReDo(ss, editor, oc, orow, c, r, settings);
    } else {
        std::int32_t m1 = -1, m2 = -1;
        SetSSUnReDo(ss, editor, m1, m2, c, r, settings);
    }
    ss.setOperationMode(grid::OpModeNormal);
}

bool SS_EditorCellPos(const grid::Spread& ss, std::int32_t col, std::int32_t row, double& x, double& y, double& w,
                      double& h) {
    if (!ss.GetCellPos(col, row, x, y, w, h)) return false;
    double areaW = 0, areaH = 0;
    ss.GetClientArea(areaW, areaH);
    // The editor is laid one border further right and one pixel wider than
    // the cell (over its grid line): cut so that it ends at the shown area's
    // right edge.
    const double px = forms::Screen().TwipsPerPixelX();
    const double border = ss.BorderStyle() ? px : 0;
    const double right = border + areaW;
    if (x + w > right + 0.5) w = std::max(0.0, right - x - px - border);
    return true;
}

std::int16_t SS_VisibleRows(grid::Spread& ss, std::int32_t col) {
    ss.setMaxRows(ss.MaxRows());
    std::int32_t n = 0;
    for (std::int32_t r = ss.TopRow(); r <= ss.MaxRows() && n < 32767; ++r) {
        if (!ss.IsVisible(col, r, false)) break;
        ++n;
    }
    return static_cast<std::int16_t>(n);
}

void SS_GotoNextFreeRow(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& settings,
                        const std::vector<std::int32_t>&) {
    std::int32_t r = ss.Row();
    while (r > 0 && base::Trim(ss.cellText(1, r)).empty()) --r;
    if (r != ss.Row()) {
        std::int32_t oc = ss.Col(), orow = ss.Row(), nc = 1, nr = r + 1;
        SetSSUnReDo(ss, editor, oc, orow, nc, nr, settings);
        if (ss.OperationMode() == grid::OpModeNormal) ss.setAction(grid::ActionDeselectBlock);
    }
    ss.Refresh();
}

void SS_MouseWheel(entrel::Entrel& editor, grid::Spread& ss, std::int16_t direction, std::int16_t extra,
                   const base::Variant& settings) {
    {
        BusyScope busy;
        std::int32_t top = direction > 0 ? std::max(1, ss.TopRow() - 3) : std::min(ss.TopRow() + 3, ss.MaxRows() - 2);
        ss.setTopRow(std::max(1, top));
    }
    SS_CellEditor(1, ss, editor, extra, settings);
}

} // namespace ui
