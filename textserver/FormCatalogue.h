// The forms of textserver/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace textserver {

// Registers each form of the folder, by its name, with the library "textserver".
void registerForms();

} // namespace textserver
