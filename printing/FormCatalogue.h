// The forms of printing/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace printing {

// Registers each form of the folder, by its name, with the library "printing".
void registerForms();

} // namespace printing
