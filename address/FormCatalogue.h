// The forms of address/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace address {

// Registers each form of the folder, by its name, with the library "address".
void registerForms();

} // namespace address
