// The forms of lv/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace lv {

// Registers each form of the folder, by its name, with the library "lv".
void registerForms();

} // namespace lv
