// The catalogue of the system's forms, for the checks that walk every form
// (its texts on the test backend, its layout on the Qt backend). Each
// library lists its forms in a registration function of its own that the
// sweep programs call explicitly (no static initialisers: a library that
// nothing else references would never register).
//
// An entry builds its form ready to be loaded and shown: the sweep provides
// what every form needs (settings in a temporary folder, the program folder
// with the language texts loaded) and, where an entry asks for it, an open
// project made from the template.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Form;

struct CatalogueEntry {
    std::string library;  // the folder that registers it: "app", "address" ...
    std::string name;     // unique in the catalogue: the form's name, or "Form:state"
    // The form, ready for Load/Show; the pointer may keep what the form
    // needs alive (a model, a store) through its deleter.
    std::function<std::shared_ptr<Form>()> make;
    bool needsProject = false;  // an open project (core::AktProjekt) before make runs
};

// Adds an entry; a name registered again replaces the earlier entry.
void registerForm(CatalogueEntry entry);
// Shorthand: a form of class T made by its default constructor.
template <class T>
void registerForm(std::string library, std::string name, bool needsProject = false) {
    registerForm(CatalogueEntry{std::move(library), std::move(name), [] { return std::make_shared<T>(); }, needsProject});
}
// The entries in the order registered.
const std::vector<CatalogueEntry>& formCatalogue();
void clearFormCatalogue();

} // namespace forms
