// The forms of the control libraries for the form catalogue
// (platform/forms/FormCatalogue.h): the sweeps over every form call
// registerForms() before they walk it.
#pragma once

namespace controls {

// Registers the controls' dialogs and windows, each with the library
// "controls" and filled as its control fills it.
void registerForms();

} // namespace controls
