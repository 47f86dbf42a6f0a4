// The forms of diagnostics/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace diagnostics {

// Registers each form of the folder, by its name, with the library "diagnostics".
void registerForms();

} // namespace diagnostics
