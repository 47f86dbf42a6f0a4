// The tool bars of the later-works, trade and search-table windows, the
// position window and the template copy: each window lists its tools as
// rows (key, picture of the main window's tool image list, tip) and hands
// them to the shared tool-bar builder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace comctl {
class ToolBar;
}
namespace forms {
class Control;
class Form;
class PictureBox;
}
namespace grid {
class Spread;
}

namespace plan {

struct Werkzeug {
    std::string Key;  // "" for a separator
    int16_t Bild = 0;
    std::string Tip;
};
// A separator row.
inline Werkzeug Trenner() { return {}; }

// Builds the bar's tools from the rows through L_ToolBarInit (mode 1):
// running numbers from 1, kind 3 for separators, 0 for buttons.
void WerkzeugleisteAufbauen(comctl::ToolBar& bar, const std::vector<Werkzeug>& zeilen);
// The rows followed by the paging tools ("zum Beginn", "Eine <schritt>
// zurück", "Eine <schritt> nach vor", "zum Ende") and, after a separator,
// the help tool.
std::vector<Werkzeug> MitBlaetternUndHilfe(std::vector<Werkzeug> zeilen, const std::string& schritt = "Seite");
// Fits a mask's bar into its picture box: no border, the height of a
// button and a margin, the bar filling the box.
void WerkzeugleisteEinpassen(forms::PictureBox& rahmen, comctl::ToolBar& bar);
// The first activation of a mask (offen still true) puts the focus into its
// first field: the tool bar's holder comes first in tab order and takes no
// typing. Later activations leave the focus where the user had it.
void ErsterFokus(bool& offen, forms::Control& feld);
// Enables or disables the tool with the key when the bar holds it.
void WerkzeugFreigeben(comctl::ToolBar& bar, const std::string& key, bool on);
// The paging and help tools of a list table: "ID_HOME", "ID_PGUP", "ID_PGDN"
// and "ID_END" send the grid's keys, "ID_Help" shows the window's help.
// Returns false for any other key.
bool BlaetterWerkzeug(forms::Form& fenster, const std::string& key);
// Lays out a table window: the bar along the top, the grid filling the rest.
void BalkenUndTabelleAnordnen(forms::Form& fenster, comctl::ToolBar& bar, grid::Spread& tabelle);

} // namespace plan
