// The forms of documents/ for the form catalogue (platform/forms/FormCatalogue.h):
// the sweeps over every form call registerForms() before they walk it.
#pragma once

namespace documents {

// Registers each form of the folder, by its name, with the library "documents".
void registerForms();

} // namespace documents
