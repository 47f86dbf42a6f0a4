// What the plan windows open of the print layer above them: the SiGe plan
// print, the later-works and trades prints, the pattern choice and the
// plan-header editor. The
// print layer registers them at start-up; without it (tools, tests of this
// folder) they are empty and the windows keep their print items disabled.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace grid {
class Spread;
}
namespace plantrel {
class Model;
class PlantrelCtrl;
}

namespace plan {

// What the plan window hands to a printout: the open plan's channels and
// last record numbers and the captions of the three free columns ("&" for
// an empty one).
struct PlanDruckUebergabe {
    std::int16_t PSGKan = 0;
    std::int32_t PSGInd = 0;
    std::int16_t PSFKan = 0;
    std::int32_t PSFInd = 0;
    std::array<std::string, 3> FreieSpBez;
};

struct PlanDruckLink {
    // The print dialog of the SiGe plan on the editor's open plan and block
    // files, its free-column captions and its chart.
    std::function<void(std::int16_t psgKan, std::int32_t psgInd, std::int16_t psfKan, std::int32_t psfInd,
                       const std::array<std::string, 3>& freieSpBez, const plantrel::Model* bzp)>
        SiGePlanDrucken;
    // "&Liste der auszuschreibenden LV-Positionen": the tender list.
    std::function<void(const PlanDruckUebergabe&)> AuszuschreibendePosDrucken;
    // "SiGe &Bauzeitenplan": the schedule print, which works on the plan
    // window's grid and chart directly.
    std::function<void(const PlanDruckUebergabe&)> BauzeitenplanDrucken;
    // The later-works documentation on the table's open files and grid.
    std::function<void(std::int16_t psaKan, std::int32_t psaInd, std::int16_t psfKan, std::int32_t psfInd,
                       grid::Spread* ss)>
        SpArDrucken;
    // The trades list on the table's open trades file and grid.
    std::function<void(std::int16_t pgwKan, std::int32_t pgwInd, grid::Spread* ss)> GewerkeDrucken;
    // The pattern choice painted by the chart: the chosen pattern.
    std::function<std::int16_t(plantrel::PlantrelCtrl& bzp, std::int16_t muster)> MusterWaehlen;
    // "&Benutzerdefinierte Planköpfe bearbeiten ...": the plan-header
    // templates in the drawing editor.
    std::function<void()> PlankopfBearbeiten;
};

PlanDruckLink& planDruckLink();

} // namespace plan
