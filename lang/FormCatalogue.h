// The forms of lang/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace lang {

// Registers each form of the folder, by its name, with the library "lang".
void registerForms();

} // namespace lang
