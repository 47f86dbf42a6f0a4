// Makes the print dialogs of this layer what the plan windows open
// (plan/PlanDruckLink.h). Called by the program's start routine.
#pragma once

#include <memory>

namespace plan {
class SGBZPlanBearb02Frm;
}

namespace printing {

class BZPlanEditor;

void RegisterPlanDruck();
// The plan window as the schedule print reaches it: its charts, grids and
// time bar, the tab shown and its common lists.
std::unique_ptr<BZPlanEditor> PlanFensterFuerDruck(plan::SGBZPlanBearb02Frm& ed);

} // namespace printing
