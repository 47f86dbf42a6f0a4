// The forms of update/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace novalink {

// Registers each form of the folder, by its name, with the library "update".
void registerForms();

}  // namespace novalink
