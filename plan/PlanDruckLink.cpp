/*
 * Hands all callers the same link object, by reference.
 */
#include "plan/PlanDruckLink.h"

namespace plan {

PlanDruckLink& planDruckLink()
{
    // Built on first call, so even static initialisers can register.
    static PlanDruckLink link;
    return link;
}

} // namespace plan
