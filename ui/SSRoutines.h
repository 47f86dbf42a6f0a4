// The shared grid routines: formatting blocks, typed columns, widths and
// cell values of a spreadsheet grid, and the in-cell editing through a
// floating Entrel editor that lies over the grid's active cell.
//
// The editor's text always belongs to the grid's current cell (Col, Row):
// every move writes it back into the cell it leaves before it takes the
// text of the cell it reaches.
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace entrel {
class Entrel;
}
namespace grid {
class Spread;
}

namespace ui {

// True while SetSSUnReDo moves the editor or SS_MouseWheel scrolls;
// SS_CellEditor does nothing meanwhile.
extern bool gSSBusy;

// ------------------------------------------------------------ formatting

// One formatting action on the block firstRow..lastRow x firstCol..lastCol
// (-1: all): 1 lock, 2 bold, 3/31 separator line, 4 bottom line,
// 5 highlight, 6 tall row, 7 clear, 8 multi-line cells (extra), 21
// strikethrough, 22 italic, 23 grid font underline, 24 grid font size
// (extra), 51 text colour (extra); other codes only address the block.
// The grid's current cell is restored afterwards.
void SS_SetBlock(grid::Spread& ss, std::int16_t action, const base::Variant& value, std::int32_t firstRow,
                 std::int32_t lastRow, std::int32_t firstCol, std::int32_t lastCol,
                 const std::optional<base::Variant>& extra = std::nullopt);
// Cell type of column (with the current row, usually -1) and its parameter:
// maximum length (edit), decimals (float, number); check boxes centred.
void SS_SetColType(grid::Spread& ss, std::int16_t column, std::int16_t parameter, std::int32_t cellType);
// Column takes the width that is left (or gives back the excess) of the
// client area; never narrower than 3.
void SS_FitColumn(grid::Spread& ss, std::int32_t column);
// Width of columns firstCol..lastCol in twips; the grid's width when the
// sum is 10 twips or less.
std::int32_t SS_ColsWidth(grid::Spread& ss, std::int16_t firstCol, std::int16_t lastCol);
// A number for display: "" for non-numbers, 0 and magnitudes below 1E-9;
// a magnitude above 1E20 also sets the caller's value to 0.
base::Variant SS_NumValue(base::Variant& value);
// Stores numbers as they are (through SS_NumValue when clean), texts
// trimmed, every other type as an empty cell.
void SS_SetCellValue(grid::Spread& ss, std::int32_t column, std::int32_t row, const base::Variant& value,
                     bool clean = false);

// --------------------------------------------------------- cell editing
// settings: the window's column table, a 2-D Variant array (column, entry):
// entry 1 the field kind, entry 2 the maximum length, entry 3 (when the
// array reaches it) an edit mask.

// Writes the editor back into (oldCol, oldRow) and lays it over the next
// editable cell in the direction from old to new; newCol / newRow receive
// the cell reached. old <= 0 writes nothing; new -1/-1 only writes back.
// A column of kind "L" is shown but never formatted or written back. A date
// the calendar refuses leaves the cell with the text it held and the editor
// on it with what was typed.
void SetSSUnReDo(grid::Spread& ss, entrel::Entrel& editor, std::int32_t& oldCol, std::int32_t& oldRow,
                 std::int32_t& newCol, std::int32_t& newRow, const base::Variant& settings);
// action 2 opens the editor over the current cell; action 1 makes it
// follow after scrolling (hidden while its cell is not fully shown);
// skip non-zero makes action 1 do nothing.
void SS_CellEditor(std::int16_t action, grid::Spread& ss, entrel::Entrel& editor, std::int16_t skip,
                   const base::Variant& settings);
// Whether (col, row) may take the editor: not hidden, not locked, no combo
// box; always true in the row and selection modes. restore gives the
// current cell back (and makes it active again when false).
bool SS_CellEditable(grid::Spread& ss, std::int32_t col, std::int32_t row, bool restore = true);
// SS_CellEditable, false for header rows (row <= 0, which also forgets the
// pressed left button); when false col and row get the current cell.
bool SS_EditCheck(grid::Spread& ss, std::int32_t& col, std::int32_t& row, bool restore = true);
// Where the editor goes over (col, row): the cell's place in the grid, its
// width cut at the grid's right edge when its column is only partly shown.
// False when the grid does not show the cell.
bool SS_EditorCellPos(const grid::Spread& ss, std::int32_t col, std::int32_t row, double& x, double& y, double& w,
                      double& h);
// Rows wholly shown from TopRow on (in column col), at most 32767.
std::int16_t SS_VisibleRows(grid::Spread& ss, std::int32_t col = 1);
// Moves the editor to column 1 of the row after the last row (from the
// current one upwards) whose column 1 holds a text.
void SS_GotoNextFreeRow(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& settings,
                        const std::vector<std::int32_t>& columns = {});
// The editor's wheel: direction > 0 scrolls 3 rows towards row 1, else 3
// rows down (top row at most MaxRows - 2); then the editor follows.
void SS_MouseWheel(entrel::Entrel& editor, grid::Spread& ss, std::int16_t direction, std::int16_t extra,
                   const base::Variant& settings);

// Whether the left mouse button counts as pressed for SetSSUnReDo: the
// keyboard state, unless a header click forgot it since it was pressed.
// Tests and the backend may install another source of the state.
void setLeftButtonSource(std::function<bool()> source);
bool leftButtonDown();

} // namespace ui
