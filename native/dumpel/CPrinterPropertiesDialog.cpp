// The printer properties form (see CPrinterPropertiesDialog.h).
#include "native/dumpel/CPrinterPropertiesDialog.h"

#include "platform/base/Locale.h"

namespace dumpel {
namespace {

// rfind with start 0 can only match at the first character, so this is a prefix test: "de_AT"
// counts as German, "nl_DE" does not.
bool german() { return base::currentLocale().name.rfind("de", 0) == 0; }

// Selects the entry whose item data is value, if there is one.
void selectData(forms::ComboBox& list, int value)
{
    // With several equal entries the last one wins. Without a match the selection is left alone,
    // and ok() then keeps the current setting if nothing is selected.
    for (int i = 0; i < list.ListCount(); ++i)
        if (list.ItemData(i) == value)
            list.setListIndex(i);
}

void addItem(forms::ComboBox& list, const std::string& text, int data)
{
    list.AddItem(text);
    // NewIndex means the entry added last, so the code has to be attached before the next AddItem.
    list.setItemData(list.NewIndex(), data);
}

} // namespace

CPrinterPropertiesDialog::CPrinterPropertiesDialog(const print::PrinterCapabilities& printer,
                                                   print::DeviceSettings& settings)
    : Form("CPrinterPropertiesDialog"), printer_(printer), settings_(settings)
{
    const bool de = german();
    setCaption(de ? "Eigenschaften von " + printer.deviceName : printer.deviceName + " Properties");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(220 * forms::twipsPerDialogUnitX, 144 * forms::twipsPerDialogUnitY);
    for (forms::ComboBox* list : {&paperList, &sourceList, &duplexList, &colorList})
        list->setStyle(2);

    paperLabel.setCaption(de ? "Papier&format:" : "Paper &size:");
    for (const print::PrinterPaper& p : printer.papers)
        addItem(paperList, p.name, p.number);
    selectData(paperList, settings.paperSize);
    sourceLabel.setCaption(de ? "Papier&quelle:" : "Paper s&ource:");
    for (const print::PaperSource& s : printer.sources)
        addItem(sourceList, s.name, s.code);
    selectData(sourceList, settings.defaultSource);
    orientationGroup.setCaption(de ? "Ausrichtung" : "Orientation");
    portrait.setCaption(de ? "&Hochformat" : "&Portrait");
    landscape.setCaption(de ? "&Querformat" : "&Landscape");
    (settings.orientation == 2 ? landscape : portrait).setValue(true);

    duplexLabel.setCaption(de ? "&Beidseitig:" : "&Two-sided:");
    // One-sided is offered even without duplex, so the disabled list still shows an entry for the
    // value 1; ok() reads disabled lists too.
    addItem(duplexList, de ? "Einseitig" : "One-sided", 1);
    if (printer.duplex) {
        addItem(duplexList, de ? "Lange Kante" : "Long edge", 2);
        addItem(duplexList, de ? "Kurze Kante" : "Short edge", 3);
    }
    selectData(duplexList, settings.duplex);
    duplexList.setEnabled(printer.duplex);
    colorLabel.setCaption(de ? "&Farbe:" : "&Colour:");
    addItem(colorList, de ? "Schwarzweiß" : "Monochrome", 1);
    if (printer.color)
        addItem(colorList, de ? "Farbe" : "Colour", 2);
    selectData(colorList, settings.color);
    colorList.setEnabled(printer.color);

    okButton.setCaption("OK");
    okButton.setDefault(true);
    cancelButton.setCaption(de ? "Abbrechen" : "Cancel");
    cancelButton.setCancel(true);
    okButton.Click = [this] { ok(); };
    // No handler writes to the settings before ok() runs, so hiding the form is all that Cancel
    // needs.
    cancelButton.Click = [this] { Hide(); };
}

void CPrinterPropertiesDialog::ok()
{
    // An entry gives its item data, while a list without a selection keeps the current value. A
    // paper size the printer does not list can therefore survive OK.
    const auto chosen = [](const forms::ComboBox& list, std::int16_t current) {
        return list.ListIndex() >= 0 ? static_cast<std::int16_t>(list.ItemData(list.ListIndex())) : current;
    };
    settings_.paperSize = chosen(paperList, settings_.paperSize);
    settings_.defaultSource = chosen(sourceList, settings_.defaultSource);
    // Just two values come back: an orientation of 0 was shown as portrait and is stored as 1.
    settings_.orientation = landscape.Value() ? 2 : 1;
    settings_.duplex = chosen(duplexList, settings_.duplex);
    settings_.color = chosen(colorList, settings_.color);
    // The form is hidden, not unloaded; showProperties unloads it after its modal Show returns.
    Hide();
}

} // namespace dumpel
