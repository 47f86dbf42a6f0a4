// What the plan windows open of the print layer above them: the SiGe plan
// print, the later-works and trades prints, the pattern choice and the
// plan-header editor, and the plan editor's dialogs of the presentation
// (display, time scale, free column captions, text of a drawn text field). The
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
namespace tembar {
class CTembarCtrl;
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

// The display settings of the schedule chart as the display dialog edits
// them.
struct PlanDarstellung {
    bool ShowRaster = false;
    bool ShowQuickInfo = false;
    bool ShowBeziehungen = false;
    std::int16_t TaskHoehe = 0;
    std::int16_t Task2TaskAbstand = 0;
    bool CenterBalken = false;
    std::int16_t AutoScrollSize = 0;
    bool ShowBalkenBeschriftung = false;
    bool ShowLinkDialog = false;
    std::int16_t GenVerzoegerung = 0;
    bool ShowWeekend = false;
    std::int32_t m_lWeekendColor = 0;
    std::int16_t m_nWeekendPattern = 0;
};

// The time-scale dialog's values in and out.
struct PlanZeitSkala {
    std::int32_t BeginDate = 0;
    std::int32_t FinishDate = 0;
    std::int32_t LatestBeginDate = 0;
    std::int32_t EarliestFinishDate = 0;
    std::int16_t ZoomFactor = 50;
};

// A text field's text and font.
struct PlanSkizzenText {
    std::string Text;
    std::string ftName;
    std::int16_t ftGroesse = 0;
    bool ftFett = false;
    bool ftKursiv = false;
    bool ftUnterstrichen = false;
    std::int32_t ftFarbe = 0;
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
    // "&Darstellung ...": false when the dialog was cancelled (the values
    // are then as handed in).
    std::function<bool(plantrel::PlantrelCtrl& bzp, PlanDarstellung& werte)> DarstellungBearbeiten;
    // "&Zeitskala ...": on OK the dialog has copied the scales and day width
    // to bar and answers true with the chosen values.
    std::function<bool(tembar::CTembarCtrl& bar, PlanZeitSkala& werte)> ZeitSkalaBearbeiten;
    // "&Spalten beschriften ...": the three captions ("&" for none); false
    // when cancelled.
    std::function<bool(std::array<std::string, 3>& freieSpBez)> SpaltenBeschriften;
    // "Text bearbeiten": a text field's text and font; false after
    // "&Abbrechen".
    std::function<bool(PlanSkizzenText& text)> SkizzenTextBearbeiten;
};

PlanDruckLink& planDruckLink();

} // namespace plan
