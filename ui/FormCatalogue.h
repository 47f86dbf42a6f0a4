// The forms of ui/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace ui {

// Registers each form of the folder, by its name, with the library "ui".
void registerForms();

} // namespace ui
