// The shared sort page of the grid tools window and the grid sort dialog.
#include "ui/SortPage_p.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/grid/Spread.h"

namespace ui::detail {

// Lets the user pick up to three sort keys with an order for each, and applies them to a grid. The
// controls belong to the window and are only referenced here; the page's own state is the map from
// caption to column number. The order of calls is create, load, addColumn for each sortable
// column, then selectFirst, since the lists must exist and hold entries before one is chosen.
// sortGrid then turns the chosen captions back into columns. Two free functions set up the buttons
// of the column page.
void SortPage::create(std::function<void()> onSort)
{
    for (std::int16_t k = 0; k < 3; ++k) {
        L_.add(k, {120, 300.0 + 420 * k, 1800, 255});
        Cmb_.add(k, {2000, 270.0 + 420 * k, 2300, 315}).setStyle(2);
        Cmb_.add(static_cast<std::int16_t>(k + 3), {4400, 270.0 + 420 * k, 1300, 315}).setStyle(2);
    }
    Cmd_.add(0, {6100, 180, 1575, 375});
    Cmd_.add(1, {6100, 660, 1575, 375});
    // The handler keeps a pointer to this page, so the page must live as long as the buttons can
    // be clicked.
    Cmd_.on(&forms::CommandButton::Click, [this, onSort = std::move(onSort)](std::int16_t i) {
        if (i == 0)
            onSort();
        else
            forms::Unload(form_);
    });
}

void createColumnPageButtons(forms::ControlArray<forms::CommandButton>& Cmd2)
{
    Cmd2.add(0, {3240, 120, 1455, 375});
    Cmd2.add(1, {3240, 600, 1455, 375});
    Cmd2.add(2, {3240, 1080, 1455, 375});
}

void SortPage::load()
{
    const auto& s = lang::Sprache();
    // The map is emptied together with the fresh start of the lists, so that no caption from an
    // earlier grid is taken for a duplicate.
    captions_.clear();
    form_.setCaption(s.ResS(28480));
    frame_.setCaption(s.ResS(28535));
    for (std::int16_t k = 0; k < 3; ++k)
        L_(k).setCaption(s.ResS(28530 + k));
    Cmd_(0).setCaption(s.ResS(28540));
    Cmd_(1).setCaption(s.ResS(35));
    form_.setClientSize(8000, 2400);
    form_.setHelpContextID(7006000);
    for (std::int16_t k = 0; k < 3; ++k) {
        Cmb_(k).AddItem(s.ResS(12875));
        // Order list k + 3 belongs to key list k; sortGrid relies on this pairing and on the
        // sequence of these two entries.
        Cmb_(static_cast<std::int16_t>(k + 3)).AddItem(s.ResS(30440));
        Cmb_(static_cast<std::int16_t>(k + 3)).AddItem(s.ResS(30445));
    }
}

bool SortPage::addColumn(const std::string& caption, std::int32_t col)
{
    // emplace leaves an existing caption untouched and reports false, so the lists never offer the
    // same added caption twice.
    if (!captions_.emplace(caption, col).second)
        return false;
    for (std::int16_t k = 0; k < 3; ++k)
        Cmb_(k).AddItem(caption);
    return true;
}

void SortPage::selectFirst()
{
    for (std::int16_t k = 0; k < 6; ++k)
        Cmb_(k).setListIndex(0);
}

void SortPage::sortGrid(grid::Spread& g) const
{
    g.setCol(-1);
    g.setRow(-1);
    g.setCol2(-1);
    g.setRow2(-1);
    g.setSortBy(grid::SortByRow);
    std::int32_t keys[3];
    int orders[3];
    for (int k = 0; k < 3; ++k) {
        auto it = captions_.find(Cmb_(static_cast<std::int16_t>(k)).Text());
        // The no-key entry is not put into the map, so looking it up normally fails and gives 0.
        keys[k] = it == captions_.end() ? 0 : it->second;
        // List positions count from 0 and the order codes from 1: the first entry gives 1, the
        // second 2.
        orders[k] = Cmb_(static_cast<std::int16_t>(k + 3)).ListIndex() + 1;
        g.setSortKey(k + 1, keys[k]);
        g.setSortKeyOrder(k + 1, orders[k]);
    }
    g.setAction(grid::ActionSort);
    // Indicators of an earlier sort are removed from every column first; otherwise two headers
    // could show one.
    for (std::int32_t c = 1; c <= g.MaxCols(); ++c)
        g.setColUserSortIndicator(c, grid::SortIndicatorNone);
    // With no first key there is no column to mark, even if the second or third key is set.
    if (keys[0] >= 1)
        g.setColUserSortIndicator(keys[0], orders[0]);
}

void loadColumnPage(forms::Form& form, forms::ControlArray<forms::CommandButton>& Cmd2)
{
    const auto& s = lang::Sprache();
    form.setCaption(s.ResS(21820));
    Cmd2(0).setCaption(s.ResS(28545));
    Cmd2(1).setCaption(s.ResS(28550));
    Cmd2(2).setCaption(s.ResS(35));
    form.setClientSize(4900, 3900);
    form.setHelpContextID(7003003);
}

} // namespace ui::detail
