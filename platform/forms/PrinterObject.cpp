// The program's one Printer object, created on first use.
#include "platform/forms/PrinterObject.h"

namespace forms {

print::Printer& Printer() {
    // Never destroyed: an open document at exit is simply not printed.
    static auto* p = new print::Printer();
    return *p;
}

std::vector<print::PrinterInfo> Printers() { return print::printers(); }

} // namespace forms
