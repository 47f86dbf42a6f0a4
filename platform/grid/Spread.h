// The spreadsheet grid control: a sheet of cells with text, per-cell types,
// lock and display settings, rows and columns that can be hidden and sized,
// one or more column-header rows and a row-header column, cell spans,
// block addressing, the action codes, sorting, printing with header and
// footer codes, and the user's mouse and key input.
//
// Addressing. Every cell property is read and written through the current
// cell (Col, Row). -1 in Col means all columns, -1 in Row all rows; with
// BlockMode on, a write reaches every cell from (Col, Row) to (Col2, Row2).
// A property read gives the value of the first addressed cell.
//   Row 0 is the first column-header row; with ColHeaderRows of 2 or more
//   the header rows are also addressed as -1000 (the first, same as 0),
//   -999 (the second), -998 ... Column 0 is the row-header column.
//
// Settings levels. A setting written to the whole sheet, to a column, to a
// row or to a cell applies to every cell it covers; the one written last
// wins (so locking a column after unlocking one of its rows locks that row's
// cell too, and unlocking the row afterwards unlocks it again).
//
// Units. Column widths are in the grid's character units (105 twips each,
// 7 pixels on a 96 dpi screen); row heights in points (20 twips each).
// Hidden columns and rows, and columns of width 0, take no room.
//
// Display. The control paints itself on a gfx::Canvas (paint()), for the
// screen through the forms backend, for a printer page through
// printPage(); one routine lays out both. Painting is suspended while
// ReDraw is False.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Canvas;
}
namespace print {
class PrintJob;
}

namespace grid {

// The workbooks a grid has open for ImportExcelSheet (SpreadExcel.cpp).
struct ExcelBooks;

// Cell types (CellType).
inline constexpr int CellTypeDate = 0;
inline constexpr int CellTypeEdit = 1;
inline constexpr int CellTypeFloat = 2;
inline constexpr int CellTypeInteger = 3;
inline constexpr int CellTypePic = 4;
inline constexpr int CellTypeStaticText = 5;
inline constexpr int CellTypeTime = 6;
inline constexpr int CellTypeButton = 7;
inline constexpr int CellTypeComboBox = 8;
inline constexpr int CellTypePicture = 9;
inline constexpr int CellTypeCheckBox = 10;
inline constexpr int CellTypeOwnerDrawn = 11;
inline constexpr int CellTypeCurrency = 12;
inline constexpr int CellTypeNumber = 13;
inline constexpr int CellTypePercent = 14;

// Action codes.
inline constexpr int ActionActiveCell = 0;
inline constexpr int ActionGotoCell = 1;
inline constexpr int ActionSelectBlock = 2;
inline constexpr int ActionClear = 3;
inline constexpr int ActionDeleteCol = 4;
inline constexpr int ActionDeleteRow = 5;
inline constexpr int ActionInsertCol = 6;
inline constexpr int ActionInsertRow = 7;
inline constexpr int ActionClearText = 12;
inline constexpr int ActionPrint = 13;
inline constexpr int ActionDeselectBlock = 14;
inline constexpr int ActionSetCellBorder = 16;
inline constexpr int ActionSort = 25;
inline constexpr int ActionReset = 28;
inline constexpr int ActionSelModeClear = 29;

// The first column-header row when several are shown; the next one is +1.
inline constexpr std::int32_t SpreadHeader = -1000;

// Position of a cell scrolled into view by ActionGotoCell.
inline constexpr int PositionUpperLeft = 0;
inline constexpr int PositionUpperCenter = 1;
inline constexpr int PositionUpperRight = 2;
inline constexpr int PositionCenterLeft = 3;
inline constexpr int PositionCenter = 4;

// Operation modes.
inline constexpr int OpModeNormal = 0;
inline constexpr int OpModeReadOnly = 1;
inline constexpr int OpModeRow = 2;
inline constexpr int OpModeSingle = 3;
inline constexpr int OpModeMulti = 4;
inline constexpr int OpModeExtended = 5;

// Horizontal alignment (TypeHAlign) and vertical alignment (TypeVAlign).
inline constexpr int HAlignLeft = 0;
inline constexpr int HAlignRight = 1;
inline constexpr int HAlignCenter = 2;
inline constexpr int VAlignTop = 0;
inline constexpr int VAlignBottom = 1;
inline constexpr int VAlignCenter = 2;

// Sort direction (SortBy) and key orders (SortKeyOrder).
inline constexpr int SortByRow = 0;  // rows are reordered (keys are columns)
inline constexpr int SortByCol = 1;  // columns are reordered (keys are rows)
inline constexpr int SortKeyOrderNone = 0;
inline constexpr int SortKeyOrderAscending = 1;
inline constexpr int SortKeyOrderDescending = 2;

// What a header click does (UserColAction).
inline constexpr int UserColActionDefault = 0;
inline constexpr int UserColActionSort = 1;

// Column header sort indicators (ColUserSortIndicator).
inline constexpr int SortIndicatorNone = 0;
inline constexpr int SortIndicatorAscending = 1;
inline constexpr int SortIndicatorDescending = 2;

// Border types of ActionSetCellBorder (bit set) and styles.
inline constexpr int BorderTypeLeft = 1;
inline constexpr int BorderTypeRight = 2;
inline constexpr int BorderTypeTop = 4;
inline constexpr int BorderTypeBottom = 8;
inline constexpr int BorderStyleNone = 0;
inline constexpr int BorderStyleSolid = 1;

// Print type (PrintType).
inline constexpr int PrintTypeAll = 0;
inline constexpr int PrintTypeCellRange = 1;
inline constexpr int PrintTypeCurrentPage = 2;
inline constexpr int PrintTypePageRange = 3;

// Display orders of date cells (TypeDateFormat): day, month abbreviation,
// year; day, month, year; month, day, year; year, month, day.
inline constexpr int DateFormatDDMONYY = 0;
inline constexpr int DateFormatDDMMYY = 1;
inline constexpr int DateFormatMMDDYY = 2;
inline constexpr int DateFormatYYMMDD = 3;

// Text tips (TextTip): none, below the cell, beside the pointer, and the
// same two only while the grid has the focus.
inline constexpr int TextTipOff = 0;
inline constexpr int TextTipFixed = 1;
inline constexpr int TextTipFloating = 2;
inline constexpr int TextTipFixedFocusOnly = 3;
inline constexpr int TextTipFloatingFocusOnly = 4;

// Twips per column-width unit and per row-height unit.
inline constexpr double ColUnitTwips = 105.0;
inline constexpr double RowUnitTwips = 20.0;

// The visible layout of the grid for one paint: which columns and rows
// show, where, and the areas of headers and scroll bars (twips, relative
// to the control's top left).
struct GridLayout;
struct Scope;

// A printed page's frame: the page's pixel size and resolution.
struct PageFrame {
    int width = 0;    // pixels of the printable area
    int height = 0;
    int dpi = 600;
};

class Spread : public forms::CustomControl {
public:
    Spread(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~Spread() override;
    std::string_view TypeName() const override { return "fpSpread"; }

    // ---------------------------------------------------------- addressing
    std::int32_t Col() const noexcept { return col_; }
    void setCol(std::int32_t c) { col_ = c; }
    std::int32_t Row() const noexcept { return row_; }
    void setRow(std::int32_t r) { row_ = r; }
    std::int32_t Col2() const noexcept { return col2_; }
    void setCol2(std::int32_t c) { col2_ = c; }
    std::int32_t Row2() const noexcept { return row2_; }
    void setRow2(std::int32_t r) { row2_ = r; }
    bool BlockMode() const noexcept { return blockMode_; }
    void setBlockMode(bool on) { blockMode_ = on; }

    // ---------------------------------------------------------- size
    // Rows and columns of the sheet (header row and column not counted).
    // Shrinking drops the cells beyond; negative values raise 380.
    std::int32_t MaxRows() const noexcept;
    void setMaxRows(std::int32_t n);
    std::int32_t MaxCols() const noexcept;
    void setMaxCols(std::int32_t n);
    // Number of column-header rows (1 .. 10; else 380).
    std::int32_t ColHeaderRows() const noexcept;
    void setColHeaderRows(std::int32_t n);
    // Whether the header row(s) and the row-header column are shown.
    bool ColHeadersShow() const noexcept { return colHeadersShow_; }
    void setColHeadersShow(bool on);
    bool RowHeadersShow() const noexcept { return rowHeadersShow_; }
    void setRowHeadersShow(bool on);

    // Width of column col (0: the row-header column) in character units;
    // outside 0 .. MaxCols raises 380 (-1 sets every column).
    double ColWidth(std::int32_t col) const;
    void setColWidth(std::int32_t col, double width);
    // Height of row (0 / -1000.. : header rows) in points; -1 sets all rows.
    double RowHeight(std::int32_t row) const;
    void setRowHeight(std::int32_t row, double height);
    // Twips of a column width or row height, and back.
    static double ColWidthToTwips(double width) { return width * ColUnitTwips; }
    static double TwipsToColWidth(double twips) { return twips / ColUnitTwips; }
    static double RowHeightToTwips(double height) { return height * RowUnitTwips; }
    static double TwipsToRowHeight(double twips) { return twips / RowUnitTwips; }
    // The width that fits the longest text of column col (header included),
    // in character units.
    double MaxTextColWidth(std::int32_t col) const;
    // The width that shows the widest of these texts whole in the grid's
    // font, in character units (no texts: the cell padding alone).
    double TextColWidth(const std::vector<std::string>& texts) const;
    // Hidden state of the addressed column(s) (Col, or Col..Col2 in block
    // mode, -1 all) and row(s).
    bool ColHidden() const;
    void setColHidden(bool on);
    bool RowHidden() const;
    void setRowHidden(bool on);

    // ---------------------------------------------------------- view
    // First scrollable row and column on screen (at least 1). Changing them
    // fires TopLeftChange.
    std::int32_t TopRow() const noexcept { return topRow_; }
    void setTopRow(std::int32_t r);
    std::int32_t LeftCol() const noexcept { return leftCol_; }
    void setLeftCol(std::int32_t c);
    // Columns 1..n stay in view when the grid scrolls sideways (0: none);
    // the scrolled columns begin after them (LeftCol is at least n + 1).
    std::int32_t ColsFrozen() const noexcept { return colsFrozen_; }
    void setColsFrozen(std::int32_t n);
    // The active cell (where the user works).
    std::int32_t ActiveRow() const noexcept { return activeRow_; }
    std::int32_t ActiveCol() const noexcept { return activeCol_; }
    // ActionGotoCell's placement of the addressed cell.
    int Position() const noexcept { return position_; }
    void setPosition(int p) { position_ = p; }
    // False suspends painting; True paints what changed meanwhile.
    bool ReDraw() const noexcept { return redraw_; }
    void setReDraw(bool on);
    // 0 none, 1 fixed single (a one-pixel frame around the grid).
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    // 0 none, 1 horizontal, 2 vertical, 3 both.
    int ScrollBars() const noexcept { return scrollBars_; }
    void setScrollBars(int s);
    // True: a scroll bar only shows when the sheet does not fit.
    bool ScrollBarExtMode() const noexcept { return scrollBarExtMode_; }
    void setScrollBarExtMode(bool on);
    // Colours of the grid lines and of locked cells (-1 keeps the cell's).
    forms::OLE_COLOR GridColor() const noexcept { return gridColor_; }
    void setGridColor(forms::OLE_COLOR c);
    // Solid grid lines, or dotted ones when false.
    bool GridSolid() const noexcept { return gridSolid_; }
    void setGridSolid(bool on);
    // Background of the column and row headers.
    forms::OLE_COLOR ShadowColor() const noexcept { return shadowColor_; }
    void setShadowColor(forms::OLE_COLOR c);
    forms::OLE_COLOR LockBackColor() const noexcept { return lockBack_; }
    void setLockBackColor(forms::OLE_COLOR c);
    forms::OLE_COLOR LockForeColor() const noexcept { return lockFore_; }
    void setLockForeColor(forms::OLE_COLOR c);
    // Background behind the last row and column.
    forms::OLE_COLOR GrayAreaBackColor() const noexcept { return grayArea_; }
    void setGrayAreaBackColor(forms::OLE_COLOR c);
    // Client area (inside the border, less the scroll bars) in twips.
    void GetClientArea(double& width, double& height) const;
    // Rectangle of cell (col, row) in twips relative to the control; false
    // when no part of the cell is on screen.
    bool GetCellPos(std::int32_t col, std::int32_t row, double& x, double& y, double& width,
                    double& height) const;
    // Whether the cell is on screen: wholly, or in part with partial true.
    bool IsVisible(std::int32_t col, std::int32_t row, bool partial) const;
    // The cell under a point in twips relative to the control; false when
    // none (header cells give row 0 / col 0).
    bool GetCellFromScreenCoord(double x, double y, std::int32_t& col, std::int32_t& row) const;
    // Rows that fit wholly below TopRow on the client area.
    std::int32_t visibleRowCount() const;

    // ---------------------------------------------------------- behaviour
    int OperationMode() const noexcept { return operationMode_; }
    void setOperationMode(int m);
    // Block-selection options: bit set (1 columns, 2 rows, 4 blocks, 8 all); 0 none.
    int SelectBlockOptions() const noexcept { return selectBlockOptions_; }
    void setSelectBlockOptions(int o) { selectBlockOptions_ = o; }
    // Protect: with True locked cells cannot be edited.
    bool Protect() const noexcept { return protect_; }
    void setProtect(bool on) { protect_ = on; }
    // Users may resize columns (1) and rows (2).
    int UserResize() const noexcept { return userResize_; }
    void setUserResize(int r) { userResize_ = r; }

    // A setting the host stores by its number and reads back, which the
    // grid keeps without acting on it (0 until set).
    std::int32_t storedSetting(int number) const;
    void setStoredSetting(int number, std::int32_t value);

    // ---------------------------------------------------------- text tips
    // When the pointer rests TextTipDelay milliseconds over a cell, a tip
    // window shows the cell's text; TextTipFetch may replace the text or
    // refuse the tip. Moving to another cell starts the wait afresh; a
    // button, a key, scrolling, leaving the grid or losing the focus hides
    // the tip. Modes outside TextTipOff .. TextTipFloatingFocusOnly and
    // negative delays raise 380.
    int TextTip() const noexcept { return textTip_; }
    void setTextTip(int mode);
    std::int32_t TextTipDelay() const noexcept { return textTipDelay_; }
    void setTextTipDelay(std::int32_t ms);
    // The tip window's font and colours (default: the control's font in
    // the system's tip colours); a size of 0 or less raises 380.
    void SetTextTipAppearance(const std::string& fontName, double fontSize, bool bold, bool italic,
                              forms::OLE_COLOR backColor, forms::OLE_COLOR foreColor);
    forms::Font TextTipFont() const { return tipFontSet_ ? tipFont_ : font(); }
    forms::OLE_COLOR TextTipBackColor() const noexcept { return tipBack_; }
    forms::OLE_COLOR TextTipForeColor() const noexcept { return tipFore_; }
    // The cell whose tip shows now (false when none).
    bool textTipCell(std::int32_t& col, std::int32_t& row) const;
    // Hiding the grid takes its tip away with it.
    void setVisible(bool v) override;

    // ---------------------------------------------------------- selection
    // The selected block (-1: whole rows / columns); all 0 when none.
    bool hasBlockSelection() const noexcept { return selCol_ != 0; }
    std::int32_t SelBlockCol() const noexcept { return selCol_; }
    std::int32_t SelBlockRow() const noexcept { return selRow_; }
    std::int32_t SelBlockCol2() const noexcept { return selCol2_; }
    std::int32_t SelBlockRow2() const noexcept { return selRow2_; }
    // Selects a block (-1: whole rows / columns).
    void selectBlock(std::int32_t col, std::int32_t row, std::int32_t col2, std::int32_t row2);
    // Row selection of the selection operation modes, through Row.
    bool SelModeSelected() const;
    void setSelModeSelected(bool on);
    // Whether the user marked row (selection mode or a whole-row block).
    bool isRowMarked(std::int32_t row) const;

    // ---------------------------------------------------------- cells
    // Text of the addressed cell; writing stores into every addressed cell.
    std::string Text() const;
    void setText(const std::string& text);
    // GetText: the cell's text into value (a String); false outside the sheet.
    bool GetText(std::int32_t col, std::int32_t row, base::Variant& value) const;
    // SetText: stores the value's text (numbers in the locale's form);
    // outside the sheet nothing happens.
    void SetText(std::int32_t col, std::int32_t row, const base::Variant& value);
    // The same for a text at hand, stored in place without a Variant or a
    // copy beyond the cell's own (the fill of large sheets). Date cells take
    // their display form as with SetText; outside the sheet nothing happens.
    void setCellText(std::int32_t col, std::int32_t row, std::string_view text);
    // Direct text access (col 0 / row 0 and header rows included); "" outside.
    std::string cellText(std::int32_t col, std::int32_t row) const;
    // The same text without a copy, valid until a text of the cell's row
    // or the sheet's size changes.
    std::string_view cellTextRef(std::int32_t col, std::int32_t row) const;
    // True when a cell of row (its header cell included) holds a text.
    bool rowHasTexts(std::int32_t row) const;
    // The text as shown: float and number cells formatted to their
    // decimals, check boxes as nothing.
    std::string displayText(std::int32_t col, std::int32_t row) const;

    // Cell settings of the addressed cell(s).
    bool Lock() const;
    void setLock(bool on);
    int CellType() const;
    void setCellType(int type);
    int TypeHAlign() const;
    void setTypeHAlign(int a);
    int TypeVAlign() const;
    void setTypeVAlign(int a);
    std::int32_t TypeMaxEditLen() const;
    void setTypeMaxEditLen(std::int32_t n);
    // Decimal places of float and number cells.
    int TypeFloatDecimalPlaces() const;
    void setTypeFloatDecimalPlaces(int n);
    // Number cells shown with the locale's thousands separators.
    bool TypeFloatSeparator() const;
    void setTypeFloatSeparator(bool on);
    int TypeNumberDecPlaces() const { return TypeFloatDecimalPlaces(); }
    void setTypeNumberDecPlaces(int n) { setTypeFloatDecimalPlaces(n); }
    // Character case of edit cells: 0 lower, 1 as typed, 2 upper.
    int TypeEditCharCase() const;
    void setTypeEditCharCase(int c);
    bool TypeEditMultiLine() const;
    void setTypeEditMultiLine(bool on);
    // Date cells: display order (DateFormat*; default day, month, year),
    // separator (default ".") and four-digit year (default True). A text
    // that reads as a date in a date cell is kept in this form, so with the
    // defaults every date cell reads "dd.mm.yyyy"; other texts stay as
    // they are. Writing a setting (or the date cell type) rewrites the
    // addressed cells' texts.
    int TypeDateFormat() const;
    void setTypeDateFormat(int format);
    std::string TypeDateSeparator() const;
    void setTypeDateSeparator(const std::string& separator);
    bool TypeDateCentury() const;
    void setTypeDateCentury(bool on);
    // The date cell type with its display form in one step: the same as the
    // three settings above followed by the date cell type, with the cells'
    // texts rewritten once where none of them is a date cell yet.
    void setTypeDate(int format, const std::string& separator, bool century);
    // Combo-box cells: the items, separated by tab characters.
    std::string TypeComboBoxList() const;
    void setTypeComboBoxList(const std::string& items);
    // Cell colours; -1 (0xFFFFFFFF) means the grid's default.
    forms::OLE_COLOR CellBackColor() const;
    void setCellBackColor(forms::OLE_COLOR c);
    forms::OLE_COLOR CellForeColor() const;
    void setCellForeColor(forms::OLE_COLOR c);
    // Cell font (defaults: the control's font).
    std::string FontName() const;
    void setFontName(const std::string& name);
    double FontSize() const;
    void setFontSize(double points);
    bool FontBold() const;
    void setFontBold(bool on);
    bool FontItalic() const;
    void setFontItalic(bool on);
    bool FontStrikethru() const;
    void setFontStrikethru(bool on);
    bool FontUnderline() const;
    void setFontUnderline(bool on);
    // True when row has settings of its own (the row's or its cells').
    bool hasRowSettings(std::int32_t row) const;
    // The cell settings of row from become those of row to, each written
    // anew: the same as setting them on row to cell by cell now (newer than
    // every setting before; date cells get their date texts). Rows outside
    // the sheet, or from == to: nothing happens.
    void copyCellSettings(std::int32_t from, std::int32_t to);
    // Border settings applied by ActionSetCellBorder.
    int CellBorderStyle() const noexcept { return borderPendingStyle_; }
    void setCellBorderStyle(int s) { borderPendingStyle_ = s; }
    int CellBorderType() const noexcept { return borderPendingType_; }
    void setCellBorderType(int t) { borderPendingType_ = t; }
    forms::OLE_COLOR CellBorderColor() const noexcept { return borderPendingColor_; }
    void setCellBorderColor(forms::OLE_COLOR c) { borderPendingColor_ = c; }
    // Spans: the cell (col, row) covers numCols x numRows cells.
    void AddCellSpan(std::int32_t col, std::int32_t row, std::int32_t numCols, std::int32_t numRows);
    void RemoveCellSpan(std::int32_t col, std::int32_t row);
    // The span that covers (col, row): its anchor and size; false when none.
    bool GetCellSpan(std::int32_t col, std::int32_t row, std::int32_t& anchorCol, std::int32_t& anchorRow,
                     std::int32_t& numCols, std::int32_t& numRows) const;

    // ---------------------------------------------------------- sorting
    int SortBy() const noexcept { return sortBy_; }
    void setSortBy(int s) { sortBy_ = s; }
    // Key i (1 .. 3, else 380): a column (rows sort) or row (columns sort);
    // 0 is no key.
    std::int32_t SortKey(int i) const;
    void setSortKey(int i, std::int32_t key);
    int SortKeyOrder(int i) const;
    void setSortKeyOrder(int i, int order);
    // Sorts the block col..col2 x row..row2 (-1: all) by up to three keys;
    // keys 0 and orders "none" are skipped; equal keys keep their order.
    // Numbers compare as numbers, texts case-insensitively, and empty cells
    // come last in either order.
    void Sort(std::int32_t col, std::int32_t row, std::int32_t col2, std::int32_t row2, int sortBy,
              const std::vector<std::int32_t>& keys, const std::vector<int>& orders);
    // The order Sort gives entries with these key texts (keys[k][i]: the
    // text of key k of entry i, every key with one text per entry; up to
    // three keys, orders as in Sort): the entries' indexes from 0.
    static std::vector<std::int32_t> SortOrder(const std::vector<std::vector<std::string_view>>& keys,
                                               const std::vector<int>& orders);
    // The sort indicator of a column header (through its number).
    int ColUserSortIndicator(std::int32_t col) const;
    void setColUserSortIndicator(std::int32_t col, int indicator);
    // What a click on a column header does: UserColActionDefault nothing,
    // UserColActionSort sorts rows 1..MaxRows by that column, ascending
    // first and reversed on the next click of the same column, after
    // BeforeUserSort has let it (DefaultAction kept at 1).
    int UserColAction() const noexcept { return userColAction_; }
    void setUserColAction(int a) { userColAction_ = a; }
    // The header-click sort as a click runs it (tests call it directly).
    void userSort(std::int32_t col);

    // ---------------------------------------------------------- actions
    // Runs an action code on the current addressing (see the constants);
    // unknown codes do nothing.
    void setAction(int code);
    // Inserts count empty rows before row / deletes count rows from row.
    void InsertRows(std::int32_t row, std::int32_t count);
    void DeleteRows(std::int32_t row, std::int32_t count);
    void InsertCols(std::int32_t col, std::int32_t count);
    void DeleteCols(std::int32_t col, std::int32_t count);
    // Repaints now.
    void Refresh() { Invalidate(); }

    // ---------------------------------------------------------- printing
    double PrintMarginLeft = 0;    // twips
    double PrintMarginRight = 0;
    double PrintMarginTop = 0;
    double PrintMarginBottom = 0;
    // Header and footer with the codes /l /c /r (parts), /n (new line),
    // /p (page number), /fn"name" /fz"size" /fb1 /fi1 /fu1 /fk1 (font) and
    // /fs<n> (font slot; recorded, no meaning of its own).
    std::string PrintHeader;
    std::string PrintFooter;
    std::string PrintJobName;
    int PrintOrientation = 1;      // 1 portrait, 2 landscape
    int PrintType = PrintTypeAll;
    std::int32_t PrintPageStart = 1;
    std::int32_t PrintPageEnd = 1;
    bool PrintGrid = true;
    bool PrintColHeaders = true;
    bool PrintRowHeaders = true;
    // The printer of the print action (device name; empty: the default
    // printer) and, for the PDF printer, the file to write.
    std::string PrinterName;
    std::string PrintOutputFile;
    // The pages the sheet takes on the current printer with the current
    // settings (at least 1).
    std::int32_t PrintPageCount() const;
    // Prints the pages of PrintType to the printer (ActionPrint). Printer
    // failures raise 482.
    void printNow();
    // Prints the pages of PrintType on an open job (one job page each).
    void printTo(print::PrintJob& job);
    // Paints page (1-based) of the printout on canvas as a page of
    // caps.width x caps.height pixels (a preview draws it scaled).
    void printPage(gfx::Canvas& canvas, const PageFrame& frame, std::int32_t page) const;

    // ---------------------------------------------------------- Excel files
    // Excel 97 (BIFF8) workbooks. A workbook is read, never run: formulas
    // give their cached values; macros, links and objects are left out.
    // The members answer False on failure and keep the reason in
    // ExcelError(); the grid is then unchanged. A log-file name of ""
    // means no log; otherwise one line per skipped or changed item is
    // written to it.
    //
    // Whether fileName is an unencrypted BIFF8 workbook; never throws.
    bool IsExcelFile(const std::string& fileName) const;
    // Opens a workbook: list and listCount get its worksheet names,
    // workbookHandle the handle for ImportExcelSheet. replace starts the
    // log file afresh, else lines are appended to it. The grid keeps the
    // last eight handles; older ones are closed.
    bool GetExcelSheetList(const std::string& fileName, std::vector<std::string>& list, std::int16_t& listCount,
                           const std::string& logFileName, std::int16_t& workbookHandle, bool replace);
    // Reads sheet sheetIndex (0-based) of an open workbook whole, then
    // replaces the grid's rows and columns with it: sheet row 1 becomes grid
    // row 1. Texts stay texts, numbers appear in the locale's form, booleans
    // and errors as their texts, date cells as date cells "dd.mm.yyyy";
    // bold, alignment, column widths and hidden columns are taken over.
    bool ImportExcelSheet(std::int16_t workbookHandle, std::int16_t sheetIndex);
    // Saves every cell as a workbook of one sheet named sheetName: edit,
    // static and other text cells as texts ("001" stays text), numeric
    // cells as numbers, date cells as dates, with bold, alignment, widths
    // and hidden columns. What BIFF8 cannot hold (over 65,536 rows or 256
    // columns with contents, a text over 32,767 characters, a sheet name
    // that is empty, over 31 characters or holds : \ / ? * [ ]) is refused,
    // not cut. The file is written beside fileName and renamed over it, so
    // a failed save keeps an old file as it was. With headerRow (a
    // column-header row: 0, SpreadHeader, SpreadHeader + 1, ...) that row's
    // texts become sheet row 1 and grid row 1 follows as sheet row 2; a row
    // that is no column-header row of the grid refuses the save.
    bool ExportToExcel(const std::string& fileName, const std::string& sheetName, const std::string& logFileName,
                       std::optional<std::int32_t> headerRow = std::nullopt);
    // Why the last Excel member answered False ("" after a success).
    const std::string& ExcelError() const noexcept { return excelError_; }

    // ---------------------------------------------------------- own files
    // The grid's saved state, "with formatting": the column count, every
    // column's width, hidden flag, cell type and maximum length (where set
    // on the column), the first header row's texts and every cell text of
    // rows 1..MaxRows. The byte layout stands beside the reader in
    // SpreadFile.cpp. Only this grid's own files load; other programs'
    // grid files are refused like damaged ones.
    //
    // SaveToFile writes beside fileName and renames over it, so a failed
    // save keeps an old file as it was; false on failure (reason in
    // FileError()). dataOnly is accepted for the callers' form; the column
    // settings are written either way.
    bool SaveToFile(const std::string& fileName, bool dataOnly = false);
    // Replaces the grid's columns, header texts and rows with the file's.
    // A missing, damaged or foreign file gives false with the reason in
    // FileError() and leaves the grid as it was.
    bool LoadFromFile(const std::string& fileName);
    // Rows 1..MaxRows as text: columns 1..MaxCols joined by tab characters,
    // each line ended by CR LF, in the ANSI code page (Windows-1252). A tab
    // or line break inside a cell becomes a blank so that the lines keep
    // their columns. Written beside and renamed; false on failure.
    bool SaveTabFile(const std::string& fileName);
    // The clipboard: the selected block (the active cell without one) as
    // tab-separated lines of text; paste writes the clipboard's lines into
    // the cells from the block's top left corner on, within the sheet,
    // leaving locked cells (with Protect) as they are.
    void ClipboardCopy() const;
    void ClipboardPaste();
    // Why the last file member answered False ("" after a success).
    const std::string& FileError() const noexcept { return fileError_; }

    // ---------------------------------------------------------- events
    // Click and DblClick on a cell (header cells report row 0 / col 0).
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/> CellClick;
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/> CellDblClick;
    // After the grid has scrolled.
    forms::Event<std::int32_t /*OldLeft*/, std::int32_t /*OldTop*/, std::int32_t /*NewLeft*/,
                 std::int32_t /*NewTop*/>
        TopLeftChange;
    // The user resized columns col1..col2 / rows row1..row2.
    forms::Event<std::int32_t, std::int32_t> ColWidthChange;
    forms::Event<std::int32_t, std::int32_t> RowHeightChange;
    // The user clicked a button or check-box cell.
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/, std::int16_t /*ButtonDown*/> ButtonClicked;
    // A cell's text was changed by the user (check box toggled).
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/> CellChange;
    // The user moves the active cell (keys or click) from (Col, Row) to
    // (NewCol, NewRow); Cancel True keeps it where it is.
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/, std::int32_t /*NewCol*/, std::int32_t /*NewRow*/,
                 bool& /*Cancel*/>
        LeaveCell;
    // Before and after a header-click sort; DefaultAction 0 refuses it.
    forms::Event<std::int32_t /*Col*/, std::int32_t /*State*/, std::int32_t& /*DefaultAction*/> BeforeUserSort;
    forms::Event<std::int32_t /*Col*/> AfterUserSort;
    // A tip is about to show for cell (Col, Row): TipText holds the cell's
    // text; ShowTip False shows none. MultiLine and TipWidth (twips, 0:
    // as wide as the text) are taken as set.
    forms::Event<std::int32_t /*Col*/, std::int32_t /*Row*/, std::int16_t& /*MultiLine*/, std::int32_t& /*TipWidth*/,
                 std::string& /*TipText*/, bool& /*ShowTip*/>
        TextTipFetch;

    // ---------------------------------------------------------- painting
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the grid as it shows now on canvas, which maps one pixel to
    // twipsPerPixel twips (screen or offscreen picture).
    void paint(gfx::Canvas& canvas, double twipsPerPixel) const;
    // Repaints scheduled while ReDraw was False.
    bool paintPending() const noexcept { return paintPending_; }
    // Number of paints run (for tests of ReDraw).
    int paintCount() const noexcept { return paintCount_; }

    bool wantsTab() const override { return false; }
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

    // The storage, known to the sources of this folder only.
    struct Impl;

private:
    friend struct GridLayout;
    // The addressed range (Col/Row, with Col2/Row2 in block mode).
    Scope scope() const;
    // The first addressed cell, for reading a setting.
    std::int32_t readCol() const;
    std::int32_t readRow() const;
    void changedView();
    void scrollTo(std::int32_t left, std::int32_t top);
    // keepShownCol: a column already partly in view does not scroll the grid
    // sideways.
    void scrollIntoView(std::int32_t col, std::int32_t row, int position, bool keepShownCol = false);
    // false when the press started a column or row resize instead.
    bool startResize(double x, double y);
    void mouseDownAt(std::int16_t button, std::int16_t shift, double x, double y);
    void keyDown(std::int16_t keyCode, std::int16_t shift);
    GridLayout layout() const;
    // Text tips: the pointer moved to (x, y) twips; the
    // wait elapsed; the tip goes (SpreadView.cpp).
    void tipPointerAt(double x, double y);
    void tipDue();
    void hideTextTip();

    // The storage; impl() makes a new grid's default rows and columns
    // first. A grid starts with 500 of each, but most grids are sized
    // before they are used: the defaults are made only when the storage is
    // used while they still stand.
    Impl& impl() const;
    void makeDefaults() const;
    std::unique_ptr<Impl> store_;
    mutable bool defaultRowsPending_ = true;
    mutable bool defaultColsPending_ = true;
    // Workbooks opened by GetExcelSheetList, by handle.
    std::shared_ptr<ExcelBooks> excelBooks_;
    std::string excelError_;
    std::string fileError_;
    std::int32_t col_ = 1, row_ = 1, col2_ = 1, row2_ = 1;
    bool blockMode_ = false;
    bool colHeadersShow_ = true;
    bool rowHeadersShow_ = true;
    std::int32_t topRow_ = 1, leftCol_ = 1;
    std::int32_t colsFrozen_ = 0;
    std::int32_t activeRow_ = 1, activeCol_ = 1;
    int position_ = PositionUpperLeft;
    bool redraw_ = true;
    bool paintPending_ = false;
    mutable int paintCount_ = 0;
    std::int16_t borderStyle_ = 1;
    int scrollBars_ = 3;
    bool scrollBarExtMode_ = false;
    forms::OLE_COLOR gridColor_ = 0xC0C0C0;
    bool gridSolid_ = true;
    forms::OLE_COLOR shadowColor_ = forms::vbButtonFace;
    forms::OLE_COLOR lockBack_ = 0xFFFFFFFF;
    forms::OLE_COLOR lockFore_ = 0xFFFFFFFF;
    forms::OLE_COLOR grayArea_ = forms::vbApplicationWorkspace;
    int operationMode_ = OpModeNormal;
    int userColAction_ = 0;
    // False when LeaveCell cancelled the move to (col, row).
    bool leaving(std::int32_t col, std::int32_t row);
    int selectBlockOptions_ = 15;
    bool protect_ = true;
    int userResize_ = 3;
    std::int32_t selCol_ = 0, selRow_ = 0, selCol2_ = 0, selRow2_ = 0;
    int sortBy_ = SortByRow;
    // A resize by the user: the column (or row) and where the drag began.
    std::int32_t resizeCol_ = 0, resizeRow_ = 0;
    double resizeFrom_ = 0, resizeStart_ = 0;
    int borderPendingStyle_ = BorderStyleSolid;
    int borderPendingType_ = 0;
    forms::OLE_COLOR borderPendingColor_ = forms::vbBlack;
    int textTip_ = TextTipOff;
    std::int32_t textTipDelay_ = 500;
    forms::Font tipFont_;
    bool tipFontSet_ = false;
    forms::OLE_COLOR tipBack_ = forms::vbInfoBackground;
    forms::OLE_COLOR tipFore_ = forms::vbInfoText;
    // The cell the pointer rests on (0: none), where it is, and whether its
    // tip shows.
    std::int32_t tipCol_ = 0, tipRow_ = 0;
    double tipX_ = 0, tipY_ = 0;
    bool tipShown_ = false;
};

} // namespace grid
