// The editor's table selection: the table, the row or the cell at the caret.
#include "textserver/TextoraFrm.h"

namespace textserver {

void TextoraFrm::SelectTable()
{
    wordproc::TextControl& c = TXTextControl;
    const std::int16_t t = c.tableAtCaret();
    if (t == 0)
        return;
    const std::int16_t rows = c.tableRows(t), cols = c.tableColumns(t);
    c.setSelStart(c.cellStart(t, 1, 1) - 1);
    c.setSelLength(c.cellStart(t, rows, cols) + c.cellLength(t, rows, cols) - c.selStart());
}

void TextoraFrm::SelectTableRow()
{
    // The Table menu offers this only inside a table: outside, the cell
    // members raise.
    wordproc::TextControl& c = TXTextControl;
    const std::int16_t t = c.tableAtCaret();
    const std::int16_t row = c.tableRowAtCaret(), cols = c.tableColumns(t);
    c.setSelStart(c.cellStart(t, row, 1) - 1);
    c.setSelLength(c.cellStart(t, row, cols) + c.cellLength(t, row, cols) - c.selStart());
}

void TextoraFrm::SelectTableCell(std::int16_t& row, std::int16_t& col)
{
    wordproc::TextControl& c = TXTextControl;
    const std::int16_t t = c.tableAtCaret();
    if (t == 0)
        return;
    if (col == -1)
        col = c.tableColumnAtCaret();
    if (row == -1)
        row = c.tableRowAtCaret();
    c.setSelStart(c.cellStart(t, row, col) - 1);
    c.setSelLength(c.cellLength(t, row, col) + 1);
}

} // namespace textserver
