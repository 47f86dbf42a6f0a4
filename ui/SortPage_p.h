// What the grid tools window and the grid sort dialog share: the sort page
// with three key lists offering the captions of the sortable columns (first
// entry: no key), each with an order list (ascending, descending), and the
// sort of the grid by the chosen keys; the buttons of the column page. Each
// caption stands for one column: the first column with that caption. Not
// for other folders.
#pragma once

#include "platform/forms/Forms.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace grid {
class Spread;
}

namespace ui::detail {

class SortPage {
public:
    SortPage(forms::Form& form, forms::Frame& frame, forms::ControlArray<forms::Label>& L,
             forms::ControlArray<forms::ComboBox>& Cmb, forms::ControlArray<forms::CommandButton>& Cmd)
        : form_(form), frame_(frame), L_(L), Cmb_(Cmb), Cmd_(Cmd)
    {
    }

    // The labels, the six lists (0-2 keys, 3-5 orders) and the two buttons
    // at their design positions; the first button runs onSort, the second
    // unloads the window.
    void create(std::function<void()> onSort);
    // Captions, the window's size and help topic; the key lists hold only
    // the no-key entry, the order lists their two orders; no column offered.
    void load();
    // Offers column col under caption in the three key lists; a caption
    // already offered keeps its first column (false).
    bool addColumn(const std::string& caption, std::int32_t col);
    // Every list on its first entry.
    void selectFirst();
    // Sorts all rows of g by the chosen keys (0: no key) and orders, then
    // shows the first key's order in its column header, and no indicator
    // in the others.
    void sortGrid(grid::Spread& g) const;
    // Forgets the columns offered.
    void clear() { captions_.clear(); }

private:
    forms::Form& form_;
    forms::Frame& frame_;
    forms::ControlArray<forms::Label>& L_;
    forms::ControlArray<forms::ComboBox>& Cmb_;
    forms::ControlArray<forms::CommandButton>& Cmd_;
    // Caption -> column number of the grid.
    std::map<std::string, std::int32_t> captions_;
};

// The three buttons of the column page (show the selection, all columns,
// close) at their design positions.
void createColumnPageButtons(forms::ControlArray<forms::CommandButton>& Cmd2);
// The column page's window caption, button captions, size and help topic.
void loadColumnPage(forms::Form& form, forms::ControlArray<forms::CommandButton>& Cmd2);

} // namespace ui::detail
