// The forms of printserver/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace prevora {

// Registers each form of the folder, by its name, with the library "printserver".
void registerForms();

} // namespace prevora
