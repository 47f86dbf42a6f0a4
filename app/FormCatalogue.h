// The forms of app/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace app {

// Registers each form of the folder, by its name, with the library "app".
void registerForms();

} // namespace app
