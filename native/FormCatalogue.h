// The print and page dialogs of the native libraries for the form
// catalogue (platform/forms/FormCatalogue.h): the sweeps over every form
// call registerForms() before they walk it.
#pragma once

namespace native {

// Registers the dialogs with the library "native", each set up as its
// library's entry point sets it up, on the built-in PDF printer.
void registerForms();

} // namespace native
