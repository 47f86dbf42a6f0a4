// Shared by the windows of the address store.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace forms {
class Form;
}
namespace grid {
class Spread;
}
namespace entrel {
class Entrel;
}
namespace base {
class Variant;
}

namespace address {

class ADRV3Cls;

// The chooser over the branch directory of adr (the first row padded to 10
// and 40 characters, which sets its column widths) under caption. True with
// the chosen branch's number (as stored); false when the directory is empty
// or nothing was chosen.
bool BrancheAuswählen(const ADRV3Cls& adr, const std::string& caption, std::string& nummer);

// Ctrl+A (key code and shift state of a KeyDown) on the window's focused
// input field selects its whole text and swallows the key; true then.
bool AllesMarkieren(forms::Form& fenster, std::int16_t& KeyCode, std::int16_t Shift);

// The header variables of a protocol or list under the header layout
// "Standard_02": the title, an empty designation and empty project lines,
// the firm and header text with their defaults, so that no placeholder of
// the layout is printed as it stands (also with no project open).
std::vector<std::array<std::string, 2>> KopfOhneProjekt(const std::string& titel);

// The file dialog of the address windows, starting in the template folder
// glDocVorlPf (made current first; a missing one gives way to the export
// folder): open or save with title, filter, flags and filter index. The
// chosen path; "" when cancelled or failed. With zurück the folder that was
// current before is current again afterwards (when it still exists).
struct DateiDialog {
    bool speichern = false;
    std::string titel, filter;
    std::int32_t flags = 0;
    std::int16_t filterIndex = 1;
    bool zurück = true;
};
std::string DateiWählen(const DateiDialog& d);

// The window keys of the store's dialogs: Escape unloads the form, F1
// opens its context help; either key is swallowed (KeyCode 0).
void FensterTaste(forms::Form& f, std::int16_t& KeyCode);

// Locks columns c1..c2 of every row, drawn in the locked-cell colours of
// the settings (glHfgE, glVfgE).
void GesperrteSpalten(grid::Spread& ss, std::int32_t c1, std::int32_t c2);

// The in-cell editor of a list page: shown places it over the grid's
// current cell and gives it the focus (only while form is the active
// window and the editor is hidden); closed writes its text back into the
// cell and hides it (only while it is visible).
void ZellEditorZeigen(forms::Form& form, grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def);
void ZellEditorSchließen(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def);
// A click on cell (col, row): an editable cell gets the editor, moved
// there between state(true) and state(false); any other cell places the
// editor again over the current cell.
void ZellEditorKlick(grid::Spread& ss, entrel::Entrel& editor, const base::Variant& def, std::int32_t col,
                     std::int32_t row, const std::function<void(bool)>& state);
// Inserts an empty row before, or deletes, the grid's active row; the row
// count stays (a full last row drops out, an empty one comes in).
void ZeileEinfügenLöschen(grid::Spread& ss, bool einfügen);
// The date picker on a date field: the field takes the picker's date.
void DatumWählen(entrel::Entrel& feld);

// A time of the address class ("hh:mm:ss") as hours and minutes
// ("hh:mm"); "" stays "".
std::string StundenMinuten(const std::string& zeit);

// The text of a grid cell.
std::string ZellText(const grid::Spread& ss, std::int32_t c, std::int32_t r);

} // namespace address
