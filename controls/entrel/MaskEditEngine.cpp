// The edit engine under an input mask: cells from the mask, field-wise caret
// moves, deleting by shifting within a run of one kind, and the text views
// with literals and fill characters.
#include "controls/entrel/MaskEditEngine.h"

#include <algorithm>
#include <stdexcept>

namespace entrel {

// The maxLength argument only reaches the base class: ParseMask then replaces it with the mask's
// length. An empty mask throws, so a caller must choose the plain engine for that case. The caret
// is placed last because FirstEditPos needs the parsed cells.
CMaskEditEngine::CMaskEditEngine(EngineHost* host, bool insert, int maxLength, bool readOnly, bool useFillChar,
                                 int justification, int verticalAlign, unsigned char fillChar, const std::string& mask)
    : CTextEditEngine(host, insert, maxLength, readOnly, useFillChar, justification, verticalAlign, fillChar)
{
    isMask_ = true;
    if (!ParseMask(mask))
        throw std::invalid_argument("empty input mask");
    SetCaret(FirstEditPos());
}

CMaskEditEngine::~CMaskEditEngine() = default;

// Returns false for an empty mask before touching anything, so the existing cells and mask_
// survive. Otherwise each mask character yields at most one cell and an end cell closes the row:
// "##.##" gives two cells of kind 5, one of kind 2, two more of kind 5, then the end.
bool CMaskEditEngine::ParseMask(const std::string& mask)
{
    if (mask.empty())
        return false;
    Clear();
    for (char m : mask) {
        const unsigned char c = static_cast<unsigned char>(m);
        const int kind = c == '%' ? 4 : c == '#' ? 5 : c == '*' ? 1 : 2;
        if (std::optional<CEditCell> cell = CreateCell(kind, kind == 1 ? 0 : c))
            cells_.push_back(*cell);
    }
    cells_.emplace_back(CellKind::End, ' ');
    // Literals count towards the length, the end cell does not: 5 for "##.##".
    maxLength_ = static_cast<int>(mask.size());
    mask_ = mask;
    return true;
}

unsigned char CMaskEditEngine::DisplayChar(const CEditCell& cell, bool passwordView) const
{
    // Decided before the base class sees the cell, so an empty place shows the fill character in
    // the password view too.
    if (cell.isEmpty())
        return fillChar();
    return CTextEditEngine::DisplayChar(cell, passwordView);
}

int CMaskEditEngine::FirstEditPos() const
{
    for (int i = 0; i < GetCellCount(); ++i)
        if (cells_[i].isEditable())
            return i;
    return 0;
}

int CMaskEditEngine::LastEditPos() const
{
    for (int i = GetCellCount() - 1; i >= 0; --i)
        if (cells_[i].isEditable())
            return i; // the end cell
    return 0;
}

void CMaskEditEngine::SetCaret(int p)
{
    // A mask that holds nothing yet takes typing from its first place, where
    // ever the click or the caller put the caret: digits typed into the year
    // of an empty date would leave day and month empty.
    if (GetRawData().empty())
        p = FirstEditPos();
    caret_ = std::clamp(p, FirstEditPos(), std::max(FirstEditPos(), LastEditPos()));
    // On a literal the caret slides right to the next editable cell: in a partly filled "##.##",
    // position 2 becomes 3. MoveRight starts from caret_, which therefore has to be set first.
    if (caret_ < GetCellCount() && !cells_[caret_].isEditable())
        MoveRight(0);
}

bool CMaskEditEngine::isFieldStart(int i) const
{
    // A field at position 0 has no left neighbour and is not reported; PrevWordPos reaches it
    // through its FirstEditPos fallback.
    return i >= 1 && isEditableAt(i) && !isEditableAt(i - 1);
}

// With "##.##", position 0 leads to 3, and 3 leads to the end cell at 5.
int CMaskEditEngine::NextWordPos() const
{
    for (int r = caret_ + 1; r < GetCellCount(); ++r)
        if (isFieldStart(r))
            return r;
    return LastEditPos();
}

int CMaskEditEngine::PrevWordPos() const
{
    for (int r = std::min(caret_, GetCellCount()) - 1; r >= 1; --r)
        if (isFieldStart(r))
            return r;
    return FirstEditPos();
}

bool CMaskEditEngine::MoveRight(int shift)
{
    const int last = LastEditPos();
    if (caret_ >= last)
        return false;
    const bool withShift = shift & kShift;
    const bool withCtrl = shift & kCtrl;
    int target;
    if (withShift && withCtrl) {
        target = NextWordPos();
        if (target < last)
            --target; // the selection ends before the literal that opens the next field
    } else if (withShift) {
        // Shift alone moves a single cell and may stop on a literal, whereas the plain move below
        // skips literals.
        target = caret_ + 1;
    } else if (withCtrl) {
        target = NextWordPos();
    } else {
        target = caret_ + 1;
        while (target < last && !cells_[target].isEditable())
            ++target;
    }
    if (target <= caret_)
        return false;
    // The selection needs the old caret, so it is toggled before caret_ changes.
    if (withShift)
        toggleSelection(caret_, target);
    caret_ = target;
    return true;
}

bool CMaskEditEngine::MoveLeft(int shift)
{
    const int first = FirstEditPos();
    if (caret_ <= first)
        return false;
    const bool withShift = shift & kShift;
    const bool withCtrl = shift & kCtrl;
    int target;
    if (withCtrl) {
        target = PrevWordPos();
    } else if (withShift) {
        target = caret_ - 1;
    } else {
        target = caret_ - 1;
        while (target > first && !cells_[target].isEditable())
            --target;
    }
    if (target >= caret_)
        return false;
    // The lower position goes first, the reverse of the order in MoveRight.
    if (withShift)
        toggleSelection(target, caret_);
    caret_ = target;
    return true;
}

bool CMaskEditEngine::DeleteAt(int p)
{
    const int n = GetCellCount();
    if (p < 0 || p >= n)
        return false;
    const CellKind kind = cells_[p].kind();
    if (kind != CellKind::Literal && kind != CellKind::End) {
        int end = p + 1; // one past the run of this kind
        while (end < n && cells_[end].kind() == kind)
            ++end;
        // Works left to right so each character is read before its cell is overwritten: deleting
        // at the start of a run holding 123 leaves 23 and an empty last cell. Gaps shift along
        // too, and a refused character leaves its cell empty.
        for (int i = p; i + 1 < end; ++i) {
            const CEditCell& next = cells_[i + 1];
            if (next.isEmpty() || !cells_[i].setCharacter(next.character()))
                cells_[i].clear();
        }
        cells_[end - 1].clear();
    }
    NotifyChange(); // reported for literal and end positions too
    return true;
}

// Sends no notification itself; SetText does that afterwards.
void CMaskEditEngine::ClearInput()
{
    for (CEditCell& c : cells_)
        c.clear();
    caret_ = FirstEditPos();
}

// Characters are matched by position, literals included: on "##.##", "12.34" fills all four
// places, while in "1234" the 3 falls on the literal and is dropped. Cells beyond a shorter text
// keep their content.
void CMaskEditEngine::SetText(const std::string& text)
{
    if (text.empty()) {
        ClearInput();
    } else {
        const std::size_t n = std::min<std::size_t>(text.size(), cells_.size());
        for (std::size_t i = 0; i < n; ++i) {
            CEditCell& c = cells_[i];
            if (c.kind() == CellKind::Literal)
                continue;
            if (!c.setCharacter(static_cast<unsigned char>(text[i])))
                c.clear();
        }
    }
    SetCaret(FirstEditPos());
    UpdateCaret();
    NotifyChange(); // whether or not anything changed
}

// Gaps are not recorded: with only the first and last places of "##.##" filled by 1 and 4 the
// result is "14", which SetRawData would put into the first two places.
std::string CMaskEditEngine::GetRawData() const
{
    std::string raw;
    for (const CEditCell& c : cells_) {
        const CellKind k = c.kind();
        if ((k == CellKind::Free || k == CellKind::Digit || k == CellKind::Numeric) && !c.isEmpty())
            raw.push_back(static_cast<char>(c.character()));
    }
    return raw;
}

void CMaskEditEngine::SetRawData(const std::string& raw)
{
    std::size_t next = 0;
    for (CEditCell& c : cells_) {
        if (next >= raw.size())
            break; // positions after the end of raw keep their content
        // Literals use up no character, unlike in SetText, so "1234" fills "##.##" as 12.34.
        if (c.kind() == CellKind::Literal)
            continue;
        if (!c.setCharacter(static_cast<unsigned char>(raw[next])))
            c.clear();
        // A refused character is used up as well, so the following ones keep their places.
        ++next;
    }
    SetCaret(FirstEditPos());
    UpdateCaret();
    NotifyChange();
}

bool CMaskEditEngine::CanPaste()
{
    return !readOnly() && enabled() && ClipboardHasText();
}

} // namespace entrel
