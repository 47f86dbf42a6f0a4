// Window, buttons and keys of the print dialogs.
#include "printing/DruckDialog.h"

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"

namespace printing {

void DruckDialogEinrichten(forms::Form& dialog, const std::string& caption, double breite, double hoehe)
{
    dialog.setCaption(caption);
    dialog.setBorderStyle(forms::vbFixedDialog);
    dialog.setMinButton(false);
    dialog.setMaxButton(false);
    dialog.setShowInTaskbar(false);
    // The form sees keys before the focused control does, which DruckDialogTaste needs to catch F1
    // and Escape wherever the focus is.
    dialog.setKeyPreview(true);
    dialog.setClientSize(breite, hoehe);
}

void DruckmaskeAnlegen(forms::ControlArray<widgora::YQLabel>& L, forms::ComboBox& Cmb)
{
    L.add(0, {120, 240, 2055, 255}).setCaption("Druckmaske");
    L.add(1, {120, 645, 2055, 255}).setCaption("Nummer der ersten Seite");
    // Style 2 is the pure drop-down list: the user can pick an entry but not type one.
    Cmb.setStyle(2);
    Cmb.setTabIndex(0);
}

void DruckmaskenLaden(forms::ControlArray<widgora::YQLabel>& L, forms::ComboBox& Cmb,
                      std::initializer_list<const char*> masken)
{
    for (std::int16_t i = 0; i < 2; ++i)
        L(i).setBorderStyle(0);
    // Emptied first, so that loading again does not list the print forms twice.
    Cmb.Clear();
    for (const char* m : masken)
        Cmb.AddItem(m);
    // Comes after the fill, because entry 0 exists only then; masken must therefore not be empty.
    Cmb.setListIndex(0);
}

void ErsteSeiteEinrichten(widgora::SpinCtl& Spn, std::int16_t tabIndex)
{
    Spn.setMin(1);
    Spn.setMax(1000);
    Spn.setMaxLength(4);
    Spn.setValue(1);
    Spn.setTabIndex(tabIndex);
}

void DruckKnoepfeAnlegen(forms::ControlArray<forms::CommandButton>& Cmd, double oben, double breite, double abstand,
                         std::int16_t ersterTab)
{
    const char* knoepfe[3] = {"&Bildschirm", "&Drucker", "&Abbrechen"};
    for (std::int16_t i = 0; i < 3; ++i) {
        // abstand runs from left edge to left edge, so it has to exceed breite to leave a gap:
        // 1500 puts the buttons at 120, 1620 and 3120. The index i is the one DruckKnopfAusfuehren
        // decides on.
        auto& b = Cmd.add(i, {120 + i * abstand, oben, breite, 375});
        b.setCaption(knoepfe[i]);
        b.setTabIndex(static_cast<std::int16_t>(ersterTab + i));
    }
}

void DruckDialogTaste(forms::Form& dialog, std::int16_t& KeyCode)
{
    if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(dialog);
    } else if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(dialog);
    }
}

void DruckKnopfAusfuehren(forms::Form& dialog, std::int16_t index, const std::function<void(bool bildschirm)>& drucken)
{
    // Only hidden here; the form stays loaded until the run is over, so drucken can still work
    // with it.
    dialog.Hide();
    // The dialog prints at most once and closes, also after a failed run.
    struct Schliessen {
        forms::Form& f;
        // Runs on a normal return and also while an error from drucken unwinds. An exception
        // leaving a destructor would end the program, so everything is caught.
        ~Schliessen()
        {
            try {
                forms::Unload(f);
            } catch (...) {
                // Unloading a dialog that is already going away fails; the
                // run's own error, if any, is what the caller must see.
            }
        }
    } schliessen{dialog};
    // Any other index, such as 2 for "&Abbrechen", prints nothing, and schliessen still unloads
    // the dialog.
    if (index == 0)
        drucken(true);
    else if (index == 1)
        drucken(false);
}

} // namespace printing
