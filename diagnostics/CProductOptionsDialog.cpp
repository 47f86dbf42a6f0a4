// The product option dialog of one product.
#include "diagnostics/CProductOptionsDialog.h"

#include "diagnostics/OptionDialogs_p.h"
#include "diagnostics/Product.h"

namespace diagnostics {

// The product is held by reference and must outlive the dialog: Form_Load reads the setting from
// it and ok() writes it back.
CProductOptionsDialog::CProductOptionsDialog(CProduct& product) : Form("CProductOptionsDialog"), product_(product)
{
    detail::setUpOptionDialog(*this, "Optionen setzen", 219, 49, okButton, cancelButton);
    escUnload.setCaption("Schließen jedes Fensters mit der Escape-Taste aktivieren");
    okButton.Click = [this] { ok(); };
    cancelButton.Click = [this] {
        confirmed_ = false;
        Hide();
    };
}

void CProductOptionsDialog::Form_Load()
{
    escUnload.setValue(product_.GetMdiChildEscUnload() ? forms::vbChecked : forms::vbUnchecked);
}

void CProductOptionsDialog::ok()
{
    // Switching off asks nothing, as && stops at a false value. With the box checked the question
    // comes at each OK, even when the option was already on.
    const bool on = escUnload.Value() == forms::vbChecked;
    if (on &&
        forms::MsgBox("Sie haben festgelegt, dass jedes Fenster mit der ESCAPE-Taste geschlossen werden kann.\n"
                      "Dieses Verhalten entspricht nicht dem Windows-Standard und kann zu Instabilitäten in den "
                      "Zelm-Programmen führen.\n\nDas Setzen dieser Option erfolgt auf eigene Gefahr und wird nicht "
                      "empfohlen!",
                      forms::vbOKCancel | forms::vbExclamation, std::string("Schließen jedes Fensters mit Escape")) ==
            forms::vbCancel)
        return;
    // Reached with the box unchecked or the question confirmed. The product is written before
    // Hide, so it holds the new value by the time the dialog disappears.
    product_.SetMdiChildEscUnload(on);
    confirmed_ = true;
    Hide();
}

} // namespace diagnostics
