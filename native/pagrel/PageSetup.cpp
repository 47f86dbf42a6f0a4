// ShowPageSetupDlg: the page-setup dialog on a record of the text server.
#include "native/pagrel/Pagrel.h"

#include "native/pagrel/CUserPageSetupDialog.h"
#include "native/pagrel/Pagrel_p.h"
#include "platform/forms/Forms.h"
#include "platform/print/Printers.h"

#include <memory>

namespace {

using pagrel::PageSetupData;

// The printer the dialog starts with when none is named or it cannot be
// asked: the default printer, else the PDF printer, which always answers.
print::PrinterCapabilities defaultPrinterCapabilities()
{
    if (auto caps = print::printerCapabilities(print::defaultPrinter().deviceName))
        return *caps;
    return *print::printerCapabilities(print::pdfPrinterName);
}

std::int16_t tenths(int hundredths) { return static_cast<std::int16_t>(hundredths / 10); }

int32_t showPageSetup(const char* deviceName, PageSetupSettings& record)
{
    PageSetupData data;
    bool named = false;
    if (auto caps = pagrel::capabilitiesOf(deviceName)) {
        data.printer = std::move(*caps);
        named = true;
    } else {
        // A printer that cannot be asked is passed over without a message.
        data.printer = defaultPrinterCapabilities();
    }
    data.settings = data.printer.defaults;
    if (named) {
        // The paper in portrait terms: landscape sheets are asked turned.
        const bool portrait = record.orientation == 1;
        const int w = portrait ? record.paperWidth : record.paperHeight;
        const int h = portrait ? record.paperHeight : record.paperWidth;
        if (const int number = pagrel::paperNumberOf(data.printer, w, h)) {
            data.settings.paperSize = static_cast<std::int16_t>(number);
        } else {
            forms::MsgBox("Could not detect paper size!\nWidth: " + std::to_string(record.paperWidth) +
                              "\nHeight: " + std::to_string(record.paperHeight),
                          forms::vbExclamation, "Error");
        }
        data.settings.orientation = record.orientation == 2 ? 2 : 1;
    }
    data.flags = static_cast<std::uint32_t>(record.flags);
    forms::Component* owner = forms::fromHandle(record.owner);
    data.owner = owner ? &owner->form() : nullptr;
    data.paperWidth = record.paperWidth * 10;
    data.paperHeight = record.paperHeight * 10;
    data.margins = {record.marginLeft * 10, record.marginTop * 10, record.marginRight * 10, record.marginBottom * 10};
    data.firstPageDifferent = record.firstPage != 0;
    data.footer = record.footer > 0 ? record.footer : 12;
    data.header = record.header > 0 ? record.header : 12;

    auto dialog = std::make_unique<pagrel::CUserPageSetupDialog>(data);
    dialog->Show(forms::vbModal, data.owner);
    const bool confirmed = dialog->confirmed();
    forms::Unload(*dialog);
    if (!confirmed)
        return 0;
    record.marginLeft = tenths(data.margins[0]);
    record.marginTop = tenths(data.margins[1]);
    record.marginRight = tenths(data.margins[2]);
    record.marginBottom = tenths(data.margins[3]);
    record.paperWidth = tenths(data.paperWidth);
    record.paperHeight = tenths(data.paperHeight);
    record.header = tenths(data.header);
    record.footer = tenths(data.footer);
    record.firstPage = data.firstPageDifferent ? 1 : 0;
    record.orientation = data.settings.orientation;
    record.paperNumber = data.settings.paperSize;
    return 1;
}

} // namespace

extern "C" int32_t ShowPageSetupDlg(const char* deviceName, PageSetupSettings* settings)
{
    if (!settings)
        return 0;
    try {
        return showPageSetup(deviceName, *settings);
    } catch (...) {
        // No dialog could be shown (no display, no printer): not confirmed.
        return 0;
    }
}
