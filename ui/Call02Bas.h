// The call wrappers of the shared modal dialogs: each fills the dialog's
// inputs, shows it modally over the main window, reads its results and
// unloads it. Each dialog exists at most once (created on first use).
#pragma once

#include "platform/base/Variant.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace forms {
class Form;
}

namespace ui {

// The message box of DlgParameter (YQ4MsgBoxFrm): the pressed button 0..2,
// -1 after Esc or the close box. Every slot is Null afterwards.
base::Variant ShowMsgBox(const std::string& caption, const std::string& message, const std::string& button0,
                         const std::string& button1, const std::string& button2,
                         const base::Variant& fontName = base::Variant(std::string()),
                         const base::Variant& alignment = base::Variant(std::int16_t(7)),
                         const base::Variant& number1 = base::Variant(std::int32_t(0)),
                         const base::Variant& number2 = base::Variant(std::int32_t(0)));
// The input box: the trimmed text when confirmed, "" when cancelled.
base::Variant ShowInputBox(const std::string& caption, const std::string& label, const base::Variant& preset,
                           std::int16_t maxLength, const std::string& fieldKind,
                           std::optional<std::string> passwordChar = std::nullopt);
// The folder picker of the forms runtime starting at startFolder: the
// chosen folder with a closing "/", or "" when cancelled.
std::string BrowseForFolder(forms::Form* owner, const std::string& title, const std::string& startFolder);
// Names of the active form, the active control, a form's active control;
// "" when there is none.
std::string GetActiveFormName();
std::string GetActiveControlName();
std::string GetFormActiveControlName(const forms::Form& form);

// The print choice dialog (printer or screen, first page number, two
// optional yes/no options) as ShowPPAuswahl drives it. The printing layer
// provides the window and registers it at start-up.
class PPAuswahlDialog {
public:
    virtual ~PPAuswahlDialog() = default;
    // Written before the dialog loads: a value below 0 hides the page entry.
    virtual void setNrErste(std::int16_t v) = 0;
    // The number in the page entry.
    virtual std::int16_t NrErste() = 0;
    // Bit 1 hides the printer button, bit 2 the screen button.
    virtual void setHideScreenButton(std::int16_t v) = 0;
    // Written: the option's caption ("" for none); read: True when checked.
    virtual void setDruckOption(int index, const base::Variant& caption) = 0;
    virtual base::Variant DruckOption(int index) = 0;
    // Shows the dialog modally over the main window.
    virtual void ShowModal() = 0;
    virtual bool Vorschau() = 0;
    virtual bool Weiter() = 0;
    virtual void UnloadDialog() = 0;
};
// The dialog that ShowPPAuswahl uses; nullptr (none registered) makes every
// call a cancel.
void setPPAuswahlDialog(std::function<PPAuswahlDialog*()> provider);

// Asks where a document goes. Writes the inputs, shows the dialog modally,
// reads the choice back into the arguments, unloads the dialog and returns
// whether to print (Vorschau: to the screen; NrErste: the first page
// number; the options: True when checked).
bool ShowPPAuswahl(bool& Vorschau, std::int16_t& NrErste, std::int16_t HideScreenButton,
                   base::Variant& DruckOption1, base::Variant& DruckOption2);

// The export and import controller: ShowExImContr puts data kind,
// direction (0 import, 1 export), option bits, price block number and a
// 32-bit value into DlgParameter slots 1 to 5 and shows the controller
// modally without an owner; it returns when the window has closed. The
// controller registers itself at start-up; without one, or while an
// exchange is under way (the controller refuses a second start), nothing
// runs and the slots are reset.
void setExImContr(std::function<bool()> show);
void ShowExImContr(std::int16_t& kind, std::int16_t& direction, std::int16_t& options, std::int16_t& priceBlock,
                   std::int32_t& value);

} // namespace ui
