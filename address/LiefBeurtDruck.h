// The print-out of the supplier evaluations that a grid shows (the columns
// of LiefBeurtAdrToSS, the criterion names in header row 2, the total line
// last): a landscape list with the supplier's match code and name, one main
// line per evaluation in grid order, optional detail lines and notes, and
// the line of averages. Every page carries the column captions in its
// legend region, the criterion names rotated by 90 degrees at their
// columns; the print-out draws them in its own EndPage handler.
//
// Positions in tenths of a millimetre from the left of the net area:
// criterion column j ends at 1630 + (j - 1) x step, step 170 for 1..5
// criteria, 150, 135, 115, 100, 90 for 6..10 (10 criteria end at 2440).
#pragma once

#include "printserver/PrevoraEvents.h"
#include "printserver/PrevoraTypes.h"

#include <cstdint>
#include <memory>
#include <string>

namespace grid {
class Spread;
}
namespace prevora {
class PrevoraCls;
}

namespace address {

class LiefBeurtDruck : public prevora::PrevoraEvents {
public:
    // ss: the window's grid; match and name: the supplier shown;
    // anzKrit: the number of criteria (1..10).
    LiefBeurtDruck(grid::Spread& ss, std::string match, std::string name, std::int16_t anzKrit);
    ~LiefBeurtDruck() override;

    // Prints to the hidden screen document (Vorschau) or the printer, with
    // or without the detail lines and the notes. False when StartDoc
    // refused. A screen document is left for the caller to show or save
    // through pp().
    bool drucken(bool Vorschau, std::int16_t NrErste, bool DruckDetails, bool DruckAnmerkung);
    prevora::PrevoraCls* pp() const { return pp_.get(); }
    // Right edge of criterion column j.
    std::int32_t xKrit(std::int32_t j) const { return DruckXKrit + (j - 1) * DruckXSchritt; }

    void EndPage(prevora::PREVORA_PAGETYPE& PageType) override;

private:
    grid::Spread& ss_;
    std::string match_, name_;
    std::int16_t anzKrit_;
    std::shared_ptr<prevora::PrevoraCls> pp_;
    bool details_ = false;
    std::int32_t DruckXKrit = 1630;
    std::int32_t DruckXSchritt = 170;
};

} // namespace address
