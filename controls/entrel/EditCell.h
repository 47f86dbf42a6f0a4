// One character position of the text-box edit engine. A cell's kind is fixed
// for its life and decides which characters it accepts and what clearing it
// does; literals hold their mask character, the end cell a blank never shown.
#pragma once

#include <optional>

namespace entrel {

enum class CellKind : int {
    Free = 1,    // "*" in a mask, and every typed character without a mask
    Literal = 2, // any other mask character
    Digit = 4,   // "%": 0 to 9
    Numeric = 5, // "#": 0 to 9, "-" and the locale's decimal separator
    End = 6,     // appended after the last mask character
};

class CEditCell {
public:
    CEditCell(CellKind kind, unsigned char character);

    // Whether the cell would store the character.
    bool accepts(unsigned char c) const;
    unsigned char character() const { return character_; }
    // Stores c when the cell accepts it; tells whether it was stored.
    bool setCharacter(unsigned char c);
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    CellKind kind() const { return kind_; }
    // Literals and the end cell are never empty.
    bool isEmpty() const;
    // Empties the cell; a literal keeps its character.
    void clear();
    // The caret may stand on free, digit, numeric and end cells.
    bool isEditable() const;

private:
    CellKind kind_;
    unsigned char character_; // 0: empty
    bool selected_ = false;
};

// The cell for a kind: free (holding c), literal (holding c), or an empty
// digit or numeric cell. Any other kind makes no cell.
std::optional<CEditCell> CreateCell(int kind, unsigned char c);

// The decimal separator that numeric cells accept: the first character of
// the user locale's separator, read once per process; "," when unknown.
unsigned char decimalSeparator();

} // namespace entrel
