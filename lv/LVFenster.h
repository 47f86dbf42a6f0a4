// What the LV windows take from the program that hosts them, set once at
// start-up: the explorer and search openers of the start module, its flag
// of a shown explorer, the texts the program puts into the detail view and
// the explorer pane, and the main window's pictures for the tree. Unset
// members act as "nothing there": no explorer opens, no text is added.
#pragma once

#include "lv/LVDetail.h"
#include "lv/LVKnoten.h"

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace lv {

struct LVUmgebung {
    // ShowLVBaum: -1 when the explorer closed with OK (posNr, satzNr its).
    std::function<int16_t(std::string& posNr, int32_t& satzNr, const base::Variant& ganzesLV,
                          const base::Variant& projekt)>
        showLVBaum;
    // True while an explorer opened through showLVBaum is shown.
    std::function<bool()> lvBaumOffen;
    // ShowLVSuche: the search window, modally; ok True when closed with OK.
    std::function<void(std::string& projekt, int16_t reg, int16_t opMode, int32_t& satzNr, std::string& posNr,
                       bool& ok)>
        showLVSuche;
    LVDetailHaken detail;
    LVTextHaken knotenText;
    // The main window's picture cell (0 the LV symbol, 16 the logo).
    std::function<std::shared_ptr<const gfx::Image>(int zelle)> bild;
};

const LVUmgebung& lvUmgebung();
void setLVUmgebung(LVUmgebung umgebung);

// Registers the makers of the search window (one loaded window, kept) and
// of the explorer (one per showing) with the start module's link.
void registriereLVFenster();
// True while the registered search window is shown.
bool lvSucheSichtbar();

} // namespace lv
