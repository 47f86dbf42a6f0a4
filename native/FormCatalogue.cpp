// The print and page dialogs of the native libraries, each set up as its
// library's entry point sets it up: on the built-in PDF printer (which
// every machine has), with the print server's cover sheets; and Comlet's
// hidden windows, which its file search and details reader make.
#include "native/FormCatalogue.h"

#include "native/comlet/Comlet_p.h"
#include "native/dumpel/CPrinterPropertiesDialog.h"
#include "native/dumpel/CUserPrintDialog.h"
#include "native/pagrel/CPrinterChoiceDialog.h"
#include "native/pagrel/CUserPageSetupDialog.h"
#include "platform/base/Error.h"
#include "platform/forms/FormCatalogue.h"
#include "platform/print/Capabilities.h"
#include "platform/print/Printers.h"

#include <memory>

namespace native {

namespace {

print::PrinterCapabilities pdfPrinter() {
    auto caps = print::printerCapabilities(print::pdfPrinterName);
    if (!caps) throw base::RuntimeError(482, "the built-in PDF printer does not answer");
    return *caps;
}

struct Drucken {
    dumpel::PrintDialogData data;
    std::unique_ptr<dumpel::CUserPrintDialog> dialog;
    Drucken() {
        data.coverNames = {"Deckblatt Bauherr", "Deckblatt Baustelle"};
        data.showScreen = true;
        data.printerName = print::pdfPrinterName;
        data.startSettings = pdfPrinter().defaults;
        data.pageRange = "1,3,5-12";
        dialog = std::make_unique<dumpel::CUserPrintDialog>(data);
    }
};

struct Eigenschaften {
    print::PrinterCapabilities printer = pdfPrinter();
    print::DeviceSettings settings = printer.defaults;
    dumpel::CPrinterPropertiesDialog dialog{printer, settings};
};

// A4 upright with margins of 2 cm, header and footer 12 mm from the edge.
struct SeiteEinrichten {
    pagrel::PageSetupData data;
    std::unique_ptr<pagrel::CUserPageSetupDialog> dialog;
    SeiteEinrichten() {
        data.printer = pdfPrinter();
        data.settings = data.printer.defaults;
        data.paperWidth = 21000;
        data.paperHeight = 29700;
        data.margins = {2000, 2000, 2000, 2000};
        dialog = std::make_unique<pagrel::CUserPageSetupDialog>(data);
    }
};

template <class T>
std::shared_ptr<forms::Form> dialogOf(std::shared_ptr<T> ctx, forms::Form& dialog) {
    return std::shared_ptr<forms::Form>(std::move(ctx), &dialog);
}

} // namespace

void registerForms() {
    forms::registerForm({"native", "CUserPrintDialog", [] {
                             auto ctx = std::make_shared<Drucken>();
                             return dialogOf(ctx, *ctx->dialog);
                         }});
    forms::registerForm({"native", "CPrinterPropertiesDialog", [] {
                             auto ctx = std::make_shared<Eigenschaften>();
                             return dialogOf(ctx, ctx->dialog);
                         }});
    forms::registerForm({"native", "CUserPageSetupDialog", [] {
                             auto ctx = std::make_shared<SeiteEinrichten>();
                             return dialogOf(ctx, *ctx->dialog);
                         }});
    forms::registerForm({"native", "CPrinterChoiceDialog",
                         [] { return std::make_shared<pagrel::CPrinterChoiceDialog>(print::pdfPrinterName); }});
    // The sweeps send the hidden windows no messages: their handler has none to take.
    for (const char* name : {"MyFileSearchInterfaceWindow", "MyPrjVWFileDetailsWindow"})
        forms::registerForm({"native", name, [name] {
                                 return std::shared_ptr<forms::Form>(std::make_shared<comlet::detail::VerstecktesFenster>(
                                     name, 1, 0, [](forms::UINT) {}));
                             }});
}

} // namespace native
