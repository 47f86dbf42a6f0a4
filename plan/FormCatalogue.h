// The forms of plan/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace plan {

// Registers each form of the folder, by its name, with the library "plan".
void registerForms();

} // namespace plan
