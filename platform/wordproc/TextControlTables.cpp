// The word-processor control's tables: insertion, cells by position, their
// attributes, the enumeration and the deletion of rows and columns.
#include "platform/wordproc/TextControl.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <algorithm>
#include <set>
#include <utility>

namespace wordproc {

namespace {
// Anything outside 1 to 32767 becomes 0, which the callers take as "no such number". A plain cast
// would wrap instead: 65537 would turn into 1 and reach a table that nobody asked for.
std::int16_t id16(std::int32_t v)
{
    return v >= 1 && v <= 32767 ? static_cast<std::int16_t>(v) : std::int16_t(0);
}
} // namespace

// The gate for the methods that take a table, row and column from the caller: numbers out of range
// and cells the document does not know raise error 380 here, so the callers use the span without
// checking it.
Document::ParaSpan TextControl::cell(std::int32_t id, std::int32_t row, std::int32_t col) const
{
    Document::ParaSpan span;
    if (id16(id) == 0 || id16(row) == 0 || id16(col) == 0 ||
        !doc_.cellSpan(id16(id), id16(row), id16(col), span))
        base::raiseError(380, Name() + ".Table");
    return span;
}

// Both ends are inclusive. With an empty selection both are the paragraph of the caret, so loops
// over the span run at least once.
Document::ParaSpan TextControl::selectedParagraphs() const
{
    const auto s = static_cast<std::size_t>(selStart());
    const auto l = static_cast<std::size_t>(selLength());
    return {doc_.locate(s).para, doc_.locate(s + l).para};
}

// Bad arguments, a read-only control or a refusal by the document give 0 rather than an error. An
// id of 0 asks for a free one, a negative pos means the caret.
std::int16_t TextControl::insertTable(std::int32_t rows, std::int32_t cols, std::int32_t pos, std::int32_t id)
{
    if (readOnly_ || rows < 1 || rows > maxTableRows || cols < 1 || cols > maxTableColumns || id < 0 || id > 32767)
        return 0;
    std::int16_t tid = static_cast<std::int16_t>(id);
    if (tid == 0) {
        const std::vector<std::int16_t> used = doc_.tableIds();
        tid = 1;
        // Takes the smallest unused id: with 1, 2 and 4 in use it stops at 3. The bound keeps
        // ++tid from overflowing.
        while (tid < 32767 && std::find(used.begin(), used.end(), tid) != used.end())
            ++tid;
    }
    const std::size_t at = pos < 0 ? caret_ : static_cast<std::size_t>(pos);
    const PageSetup& p = doc_.page();
    // Margins can eat up the page, so at least 1440 is shared out among the columns. A text width
    // of 9000 and 3 columns give 3000 each, and no column gets more than 31680.
    const std::int32_t textWidth = std::max(p.width - p.marginLeft - p.marginRight, 1440);
    if (!doc_.insertTable(at, tid, static_cast<std::int16_t>(rows), static_cast<std::int16_t>(cols), std::min(textWidth / cols, 31680)))
        return 0;
    Document::ParaSpan first;
    doc_.cellSpan(tid, 1, 1, first);
    tableChanged(doc_.paragraphStart(first.first));
    return tid;
}

bool TextControl::canInsertTable() const
{
    return !readOnly_ && tableAtCaret() == 0;
}

// Looks at the start of the selection, not at caret_, so a selection that runs out of a table
// still counts as inside it. 0 means the paragraph is in no table.
std::int16_t TextControl::tableAtCaret() const
{
    return doc_.paragraph(doc_.locate(static_cast<std::size_t>(selStart())).para).format.cell.table;
}

std::int16_t TextControl::tableColumnAtCaret() const
{
    return doc_.paragraph(doc_.locate(static_cast<std::size_t>(selStart())).para).format.cell.col;
}

std::int16_t TextControl::tableRowAtCaret() const
{
    return doc_.paragraph(doc_.locate(static_cast<std::size_t>(selStart())).para).format.cell.row;
}

std::int16_t TextControl::tableRows(std::int32_t id) const
{
    const std::int16_t n = doc_.tableRows(id16(id));
    if (n == 0)
        base::raiseError(380, Name() + ".Table");
    return n;
}

std::int16_t TextControl::tableColumns(std::int32_t id) const
{
    const std::int16_t n = doc_.tableColumns(id16(id));
    if (n == 0)
        base::raiseError(380, Name() + ".Table");
    return n;
}

// Counts from 1, unlike the document's positions; callers in this file subtract 1 before they go
// back to doc_.
std::int32_t TextControl::cellStart(std::int32_t id, std::int32_t row, std::int32_t col) const
{
    const Document::ParaSpan s = cell(id, row, col);
    return static_cast<std::int32_t>(doc_.paragraphStart(s.first)) + 1;
}

// Counts the paragraph ends inside the cell but not the last one. A cell of "ab" and "cde" has its
// last paragraph 3 after its first, so the length is 3 + 3 = 6.
std::int32_t TextControl::cellLength(std::int32_t id, std::int32_t row, std::int32_t col) const
{
    const Document::ParaSpan s = cell(id, row, col);
    return static_cast<std::int32_t>(doc_.paragraphStart(s.last) + doc_.paragraph(s.last).text.size() -
                                     doc_.paragraphStart(s.first));
}

std::string TextControl::cellText(std::int32_t id, std::int32_t row, std::int32_t col) const
{
    const std::int32_t start = cellStart(id, row, col) - 1;
    return doc_.plainText(static_cast<std::size_t>(start), static_cast<std::size_t>(cellLength(id, row, col)));
}

void TextControl::setCellText(std::int32_t id, std::int32_t row, std::int32_t col, const std::string& text)
{
    // Start and length are taken before the read-only test, so a wrong cell raises its error even
    // in a read-only control.
    const auto start = static_cast<std::size_t>(cellStart(id, row, col) - 1);
    const auto len = static_cast<std::size_t>(cellLength(id, row, col));
    if (readOnly_)
        return;
    // Must be read before the removal. The format at a position is that of the character before
    // it, so start + 1 gives the cell's first character; an empty cell has none and is asked at
    // its start.
    const CharFormat fmt = doc_.charFormatAt(len > 0 ? start + 1 : start);
    doc_.remove(start, len);
    // Line ends split the cell's paragraph; the new ones stay in the cell.
    doc_.insertText(start, text, fmt);
    tableChanged(start);
}

// Reads the first paragraph only, which is enough because setCellAttribute writes the value to
// every paragraph of the cell.
std::int32_t TextControl::cellAttribute(std::int32_t id, std::int32_t row, std::int32_t col, std::int32_t which) const
{
    const CellRef& c = doc_.paragraph(cell(id, row, col).first).format.cell;
    switch (which) {
    case cellWidth: return c.width;
    case cellRule: return c.rule;
    default: base::raiseError(380, Name() + ".TableCellAttribute");
    }
}

void TextControl::setCellAttribute(std::int32_t id, std::int32_t row, std::int32_t col, std::int32_t which,
                                   std::int32_t value)
{
    const Document::ParaSpan s = cell(id, row, col);
    switch (which) {
    case cellWidth:
        if (value < 0 || value > 31680)
            base::raiseError(380, Name() + ".TableCellAttribute");
        doc_.changeCells(s.first, s.last, [value](CellRef& c) { c.width = value; });
        break;
    case cellRule:
        if (value < 0 || value > 255)
            base::raiseError(380, Name() + ".TableCellAttribute");
        doc_.changeCells(s.first, s.last, [value](CellRef& c) { c.rule = value; });
        break;
    default: base::raiseError(380, Name() + ".TableCellAttribute");
    }
    relayout();
}

// The continuation is an index into the list of ids, begun at 0. With two tables the calls leave
// it at 1, then 2; the third returns 0 and sets it back to 0 for a new round.
std::int16_t TextControl::nextTable(std::int32_t& continuation) const
{
    const std::vector<std::int16_t> ids = doc_.tableIds();
    if (continuation < 0 || static_cast<std::size_t>(continuation) >= ids.size()) {
        continuation = 0;
        return 0;
    }
    const std::int16_t id = ids[static_cast<std::size_t>(continuation)];
    ++continuation;
    return id;
}

bool TextControl::canInsertTableRow() const
{
    const std::int16_t t = tableAtCaret();
    return !readOnly_ && t != 0 && doc_.tableRows(t) < maxTableRows;
}

bool TextControl::canInsertTableColumn() const
{
    const std::int16_t t = tableAtCaret();
    return !readOnly_ && t != 0 && doc_.tableColumns(t) < maxTableColumns;
}

// A where other than 1 (before the caret's row) or 2 (after it), or a count below 1, raises an
// error; a table without room or a caret outside tables only gives false.
bool TextControl::insertTableRows(std::int32_t where, std::int32_t count)
{
    if ((where != 1 && where != 2) || count < 1)
        base::raiseError(380, Name() + ".TableInsertLines");
    const std::int16_t t = tableAtCaret();
    // Comparing with the room left, instead of adding count to the rows, cannot overflow for a
    // huge count.
    if (!canInsertTableRow() || count > maxTableRows - doc_.tableRows(t))
        return false;
    const std::size_t at =
        doc_.insertTableRows(t, tableRowAtCaret(), where == 2, static_cast<std::int16_t>(count));
    tableChanged(doc_.paragraphStart(at));
    return true;
}

bool TextControl::insertTableColumn(std::int32_t where)
{
    if (where != 1 && where != 2)
        base::raiseError(380, Name() + ".TableInsertColumn");
    if (!canInsertTableColumn())
        return false;
    // The new cell of the caret's row takes the caret.
    const std::int16_t t = tableAtCaret();
    const std::int16_t row = tableRowAtCaret();
    const std::int16_t col = tableColumnAtCaret();
    doc_.insertTableColumn(t, col, where == 2);
    Document::ParaSpan s;
    // Inserted before, the new column takes over the caret's number; inserted after, it is one
    // higher. From column 2 that is cell 2 or cell 3.
    doc_.cellSpan(t, row, where == 2 ? col + 1 : col, s);
    tableChanged(doc_.paragraphStart(s.first));
    return true;
}

bool TextControl::canDeleteTableRows() const
{
    if (readOnly_)
        return false;
    const Document::ParaSpan s = selectedParagraphs();
    for (std::size_t i = s.first; i <= s.last; ++i)
        if (doc_.paragraph(i).format.cell.table != 0)
            return true;
    return false;
}

namespace {
// Removes the cells whose row (byRow) or column the paragraphs of sel
// touch, in every row of their tables, and numbers the tables afresh;
// where the first removed cell began.
std::size_t removeCells(Document& doc, Document::ParaSpan sel, bool byRow)
{
    auto key = [byRow](const CellRef& c) { return byRow ? c.row : c.col; };
    // Pairs of table and row (or column) number, since a selection may touch several tables. Rows
    // 2 and 3 of table 1 give {1,2} and {1,3}.
    std::set<std::pair<std::int16_t, std::int16_t>> hit;
    for (std::size_t i = sel.first; i <= sel.last; ++i) {
        const CellRef& c = doc.paragraph(i).format.cell;
        if (c.table != 0)
            hit.emplace(c.table, key(c));
    }
    std::set<std::int16_t> tables;
    std::size_t caret = doc.paragraphStart(sel.first);
    // From the end, so that the paragraph indices before stay valid.
    for (std::size_t i = doc.paragraphCount(); i-- > 0;) {
        const CellRef c = doc.paragraph(i).format.cell;
        if (c.table == 0 || !hit.count({c.table, key(c)}))
            continue;
        std::size_t first = i;
        while (first > 0) {
            const CellRef& p = doc.paragraph(first - 1).format.cell;
            // By rows the run grows over all cells of the row; by columns it stops at the edge of
            // the one cell, whose paragraphs go together.
            if (p.table != c.table || p.row != c.row || (!byRow && p.col != c.col))
                break;
            --first;
        }
        tables.insert(c.table);
        // Overwritten by each removal. The last one lies nearest the document's start, and nothing
        // before it is removed later, so its position stays right.
        caret = doc.paragraphStart(first);
        doc.removeParagraphs(first, i - first + 1);
        // The loop's own decrement then goes on with the paragraph before the gap: after removing
        // 4 to 6, number 3 is next.
        i = first;
    }
    // Only after the scan, because hit holds the old numbers; renumbering in between would make
    // later comparisons find the wrong rows or columns.
    for (std::int16_t t : tables)
        doc.renumberTable(t);
    return caret;
}
} // namespace

bool TextControl::deleteTableRows()
{
    if (!canDeleteTableRows())
        return false;
    tableChanged(removeCells(doc_, selectedParagraphs(), true));
    return true;
}

bool TextControl::deleteTableColumns()
{
    if (!canDeleteTableColumns())
        return false;
    tableChanged(removeCells(doc_, selectedParagraphs(), false));
    return true;
}

// Walks the cells row by row and selects the content of the one it reaches. With 3 columns, going
// back from row 2, column 1 leads to row 1, column 3.
void TextControl::tabToCell(bool back)
{
    const std::int16_t t = tableAtCaret();
    if (t == 0)
        return;
    const std::int16_t rows = doc_.tableRows(t), cols = doc_.tableColumns(t);
    std::int32_t row = tableRowAtCaret(), col = tableColumnAtCaret();
    if (back) {
        if (--col < 1) {
            col = cols;
            if (--row < 1)
                return; // the first cell: nothing before it
        }
    } else if (++col > cols) {
        col = 1;
        if (++row > rows) {
            // The last cell: a new row below, the caret in its first cell.
            if (!readOnly_)
                insertTableRows(2, 1);
            return;
        }
    }
    const std::int32_t start = cellStart(t, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col)) - 1;
    const std::int32_t len = cellLength(t, static_cast<std::int16_t>(row), static_cast<std::int16_t>(col));
    // Anchor at the start and caret at the end select the whole cell; in an empty cell both fall
    // together.
    anchor_ = static_cast<std::size_t>(start);
    caret_ = static_cast<std::size_t>(start + len);
    selectionChanged();
}

} // namespace wordproc
