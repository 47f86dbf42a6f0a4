// What the print dialogs of the lists and the plan share: the fixed dialog
// window, the choice of the print form, the first-page number, the row of buttons "&Bildschirm",
// "&Drucker", "&Abbrechen", their keys, and a click on the row that prints
// at most once and always closes the dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace forms {
class ComboBox;
class CommandButton;
class Form;
template <class T>
class ControlArray;
}
namespace widgora {
class SpinCtl;
class YQLabel;
}

namespace printing {

// A fixed dialog without minimise and maximise buttons and task-bar entry,
// previewing the keys, with the caption and client size (twips).
void DruckDialogEinrichten(forms::Form& dialog, const std::string& caption, double breite, double hoehe);
// The labels L(0) "Druckmaske" and L(1) "Nummer der ersten Seite" and the
// drop-down list Cmb of the print forms, first in the tab order.
void DruckmaskeAnlegen(forms::ControlArray<widgora::YQLabel>& L, forms::ComboBox& Cmb);
// While the dialog loads: both labels without a border, the list filled
// with the print forms and the first one chosen (its Click runs).
void DruckmaskenLaden(forms::ControlArray<widgora::YQLabel>& L, forms::ComboBox& Cmb,
                      std::initializer_list<const char*> masken);
// The first-page number: 1 to 1000, at most four digits, starting at 1.
void ErsteSeiteEinrichten(widgora::SpinCtl& Spn, std::int16_t tabIndex);
// Cmd(0) "&Bildschirm", Cmd(1) "&Drucker", Cmd(2) "&Abbrechen" from x 120
// at oben, each breite wide and abstand after the former one's left edge,
// tab indexes from ersterTab.
void DruckKnoepfeAnlegen(forms::ControlArray<forms::CommandButton>& Cmd, double oben, double breite, double abstand,
                         std::int16_t ersterTab);
// F1 shows the dialog's help; Escape closes the dialog (the key is swallowed).
void DruckDialogTaste(forms::Form& dialog, std::int16_t& KeyCode);
// A click on button index of the row: the dialog hides, index 0 prints to
// the screen (drucken(true)), 1 to the printer (drucken(false)), 2 prints
// nothing; the dialog unloads afterwards, also when the run fails (the
// error goes on to the caller).
void DruckKnopfAusfuehren(forms::Form& dialog, std::int16_t index, const std::function<void(bool bildschirm)>& drucken);

} // namespace printing
