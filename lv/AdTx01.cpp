// Tab stops and underlining of the LV detail view.
#include "lv/AdTx01.h"

#include "platform/wordproc/TextControl.h"

#include <cmath>

namespace lv::AdTx01 {

void TabsLoeschen(wordproc::TextControl& tx)
{
    for (int16_t i = 1; i <= wordproc::tabStopCount; ++i) {
        // Selects the stop that the next setter acts on; stops count from 1.
        tx.setCurrentTab(i);
        tx.setTabPosition(tx.page().width + 100);
    }
}

void TabSetzen(wordproc::TextControl& tx, int32_t index, int32_t position, int32_t kind)
{
    tx.setCurrentTab(static_cast<int16_t>(index));
    // Rounds to the nearest twip: position 25 gives 141.75, stored as 142.
    tx.setTabPosition(static_cast<int32_t>(std::lround(position * 5.67)));
    tx.setTabType(static_cast<int16_t>(kind));
}

void TextUnterstreichen(wordproc::TextControl& tx, int32_t start, int32_t end, int16_t style)
{
    const int32_t merk = tx.selStart();
    tx.setSelStart(start);
    // With start 10 and end 15 this selects four characters, 10 to 13. The selection must stand
    // before the underline setters, which act on it.
    tx.setSelLength(end - start - 1);
    tx.setUnderlineStyle(style);
    tx.setFontUnderline(true);
    tx.setSelStart(merk);
}

} // namespace lv::AdTx01
