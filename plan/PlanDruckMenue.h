// What the plan window hands to its printouts: the open plan's channels and
// last record numbers and the captions of the three free columns. The
// print dialogs and the tender list sit above the plan window; each
// installs its entry here at start-up, and the window's print menu item
// stays disabled while its entry is empty.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace plan {

struct PlanDruckUebergabe {
    int16_t PSGKan = 0;
    int32_t PSGInd = 0;
    int16_t PSFKan = 0;
    int32_t PSFInd = 0;
    // The captions as the window holds them ("&" for an empty one).
    std::array<std::string, 3> FreieSpBez;
};

using PlanDruckAufruf = std::function<void(const PlanDruckUebergabe&)>;

// "SiGe &Plan": the plan print dialog (shown modally, prints by itself).
extern PlanDruckAufruf gSGPlanDrucken;
// "&Liste der auszuschreibenden LV-Positionen": the tender list.
extern PlanDruckAufruf gDruckAuszuschreibendePos;
// "SiGe &Bauzeitenplan": the schedule print dialog, which works on the
// plan window's grid and chart directly.
extern PlanDruckAufruf gSGBZPlanDrucken;

} // namespace plan
