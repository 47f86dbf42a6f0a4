// The view file of the plan window (<project>.PSGA and the user's *.PSGA),
// an INI file read and written key by key, so that sections and keys this
// routine does not know (schedule printing's [BZP_DRUCKOPTIONEN] among
// them) survive a write unchanged. New files get the keys in this order:
//
//   [ALLGEMEIN]  BauzeitPlanAktiv% GZ_keitenAktiv% HSplitTop& VSplitLeft&
//                MDIMainArrange%
//   [SS]         Col01 .. Col21: column widths of the position grid (reals)
//   [BZP]        BZP.ShowRaster BZP.ShowQuickInfo BZP.ShowBeziehungen
//                BZP.TaskHoehe BZP.Task2TaskAbstand BZP.CenterBalken
//                BZP.AutoScrollSize BZP.ShowWeekend BZP.ShowLinkDialog
//                BZP.ShowText BZP.LinkMode BZP.BarHeight, then per scale n
//                0..3 TimeScaleType_n TimeScaleAlign_n TimeScaleFormat_n,
//                ZoomSkala BZP.WeekendDefaultColor BZP.WeekendDefaultPattern
//
// Integers are plain decimal text, booleans -1/0. Reals are written with
// the user's decimal separator (other installations read them so); reading
// takes "," or "." as the separator. A value that does not convert gives
// that key's default and reading goes on; redrawing is restored either way.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace grid {
class Spread;
}
namespace plantrel {
class PlantrelCtrl;
}
namespace tembar {
class CTembarCtrl;
}

namespace plan {

// The window fields the view file carries.
struct PlanAnsicht {
    int16_t BauzeitPlanAktiv = 0;
    int16_t GZ_keitenAktiv = 0;
    int32_t HSplitTop = 0;
    int32_t VSplitLeft = 0;
    int16_t MDIMainArrange = 2;
    int16_t ZoomSkala = 50;
};

// Base widths of the 21 grid columns (index 0 unused), before the form
// scale factor.
extern const std::array<double, 22> kSpaltenBasisBreite;

// The views that reading and writing work on.
struct AnsichtZiel {
    PlanAnsicht& ansicht;
    grid::Spread& ss;
    plantrel::PlantrelCtrl& bzp;  // the chart's display settings go to and come from it
    tembar::CTembarCtrl& bzLst;
    int32_t planBeginn = 0;
    int32_t planEnde = 0;
};

// Modus 1 reads datei and applies it; 2 writes the view into datei; other
// values do nothing. A missing file reads as every default.
void AnsichtLesenSchreiben(int16_t Modus, const std::string& datei, AnsichtZiel ziel);

// A real in the user's locale ("7,5" in de_AT), and back ("," or ".");
// false for a text that is no number.
std::string RealText(double wert);
bool RealWert(const std::string& text, double& wert);

} // namespace plan
