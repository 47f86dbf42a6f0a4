// Cells of the edit engine and the locale's decimal separator.
#include "controls/entrel/EditCell.h"

#include "controls/entrel/Locale_p.h"

namespace entrel {

// Digit and numeric cells ignore the character passed in: a digit cell made with '5' still holds
// 0, the mark for empty.
CEditCell::CEditCell(CellKind kind, unsigned char character) : kind_(kind), character_(character)
{
    if (kind_ == CellKind::Digit || kind_ == CellKind::Numeric)
        character_ = 0; // new digit and numeric cells start empty
    else if (kind_ == CellKind::End)
        character_ = ' ';
}

// The separator test follows the locale: with a comma as separator, a numeric cell takes ',' and
// refuses '.'.
bool CEditCell::accepts(unsigned char c) const
{
    switch (kind_) {
    case CellKind::Free:
        return true;
    case CellKind::Literal:
    case CellKind::End:
        return false;
    case CellKind::Digit:
        return c >= '0' && c <= '9';
    case CellKind::Numeric:
        return (c >= '0' && c <= '9') || c == '-' || c == decimalSeparator();
    }
    return false;
}

// A refused character leaves the cell as it was. Digit and numeric cells refuse 0 too, so they are
// emptied through clear().
bool CEditCell::setCharacter(unsigned char c)
{
    if (!accepts(c))
        return false;
    character_ = c;
    return true;
}

bool CEditCell::isEmpty() const
{
    switch (kind_) {
    case CellKind::Literal:
    case CellKind::End:
        return false;
    case CellKind::Free:
    case CellKind::Digit:
    case CellKind::Numeric:
        return character_ == 0;
    }
    return false;
}

void CEditCell::clear()
{
    if (kind_ != CellKind::Literal)
        character_ = 0;
}

bool CEditCell::isEditable() const
{
    return kind_ != CellKind::Literal;
}

// Codes 1, 2, 4 and 5 give a cell; any other, such as 3, gives nullopt, so callers must check. No
// code makes an End cell.
std::optional<CEditCell> CreateCell(int kind, unsigned char c)
{
    switch (kind) {
    case 1:
        return CEditCell(CellKind::Free, c);
    case 2:
        return CEditCell(CellKind::Literal, c);
    case 4:
        return CEditCell(CellKind::Digit, 0);
    case 5:
        decimalSeparator(); // read the separator when the first numeric cell is made
        return CEditCell(CellKind::Numeric, 0);
    default:
        return std::nullopt;
    }
}

unsigned char decimalSeparator()
{
    // Read once and kept for the process; a later change of locale has no effect.
    static const unsigned char separator = static_cast<unsigned char>(localeDecimalSeparator());
    return separator;
}

} // namespace entrel
