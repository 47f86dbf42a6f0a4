// What the trade and later-works tables and their masks share: a maximised
// table window over the main window, a grid whose column 1 carries the
// active row, the keys every list window answers, the file held open shared
// once a write lock has shown that nobody else holds it, and the masks'
// "&Ok" / "&Abbrechen" buttons.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace forms {
class CommandButton;
class Form;
template <class T>
class ControlArray;
}
namespace grid {
class Spread;
}

namespace plan {

// One column of a table: header text and width (characters).
struct Spalte {
    const char* kopf;
    double breite;
};

// Opens the record file with the write lock and, when that works, again in
// shared random access; channel 0 when either open fails (the engine has
// shown why). Returns whether the file is open.
bool ListenDateiOeffnen(const std::string& datei, int16_t& kan, int32_t& ind, bool& warOffen);
// Sizes a table window (9400 x 5800 twips) over the main window, which
// steps aside, and maximises it.
void ListenFensterEinrichten(forms::Form& fenster);
// Sets the grid to the columns (headers in row 0 and widths) and zeilen rows.
void SpaltenEinrichten(grid::Spread& tabelle, std::span<const Spalte> spalten, int32_t zeilen);
// Makes cell (1, row) active and selects its row; nothing on an empty grid.
void ZeileAktivieren(grid::Spread& tabelle, int32_t row);
// F1 shows the window's help (the key is swallowed), Escape unloads it.
void ListenTaste(forms::Form& fenster, std::int16_t& keyCode);
// Alt+Insert runs anlegen, Alt+Delete loeschen, each swallowing the key;
// false for any other key.
bool AnlegenLoeschenTaste(std::int16_t& keyCode, std::int16_t shift, const std::function<void()>& anlegen,
                          const std::function<void()>& loeschen);
// A mask's keys: Escape closes it keeping what was entered (abbrechen
// false, the mask saves while it unloads), F1 shows its help; both keys are
// swallowed.
void MaskenTaste(forms::Form& maske, std::int16_t& keyCode, bool& abbrechen);
// Adds Cmd(0) "&Ok" at (links, oben) and Cmd(1) "&Abbrechen" beside it;
// either closes the mask, "&Abbrechen" with abbrechen true so that the
// mask drops its unsaved entries.
void OkAbbrechenAnlegen(forms::Form& maske, forms::ControlArray<forms::CommandButton>& Cmd, double links, double oben,
                        bool& abbrechen);

} // namespace plan
