// The forms of project/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace project {

// Registers each form of the folder, by its name, with the library "project".
void registerForms();

} // namespace project
