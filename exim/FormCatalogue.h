// The forms of exim/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace exim {

// Registers each form of the folder, by its name, with the library "exim".
void registerForms();

} // namespace exim
