// The printer choice of the page-setup dialog (see CPrinterChoiceDialog.h).
#include "native/pagrel/CPrinterChoiceDialog.h"

#include "platform/base/Locale.h"
#include "platform/print/Printers.h"

namespace pagrel {

// Fills a sorted list with the machine's printers and preselects the one whose device name equals
// current; without a match it sets no selection. The Click handlers record the result before
// hiding the form: OK copies the list's text into chosen_, Cancel empties it. Because the form is
// hidden, not unloaded, the caller can still read chosen().
CPrinterChoiceDialog::CPrinterChoiceDialog(const std::string& current) : Form("CPrinterChoiceDialog")
{
    const bool de = base::currentLocale().name.rfind("de", 0) == 0;
    setCaption(de ? "Drucker" : "Printer");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(208 * forms::twipsPerDialogUnitX, 52 * forms::twipsPerDialogUnitY);
    nameLabel.setCaption("&Name:");
    printerList.setStyle(2);
    printerList.setSorted(true);
    for (const print::PrinterInfo& p : print::printers())
        printerList.AddItem(p.deviceName);
    // Runs after the fill, since adding to a sorted list can shift the positions of earlier names.
    for (int i = 0; i < printerList.ListCount(); ++i)
        if (printerList.List(i) == current)
            printerList.setListIndex(i);
    okButton.setCaption("OK");
    okButton.setDefault(true);
    cancelButton.setCaption(de ? "Abbrechen" : "Cancel");
    cancelButton.setCancel(true);
    okButton.Click = [this] {
        chosen_ = printerList.Text();
        Hide();
    };
    cancelButton.Click = [this] {
        chosen_.clear();
        Hide();
    };
}

} // namespace pagrel
