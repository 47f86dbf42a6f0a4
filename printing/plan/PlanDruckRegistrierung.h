// Makes the print dialogs of this layer what the plan windows open
// (plan/PlanDruckLink.h). Called by the program's start routine.
#pragma once

namespace printing {
void RegisterPlanDruck();
}
