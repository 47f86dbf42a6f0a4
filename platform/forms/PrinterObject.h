// The runtime's Printer object and Printers collection. The object is
// platform/print's classic Printer, one per program, on the default printer
// until the program chooses another (Set Printer = Printers(i)).
#pragma once

#include "platform/print/Printer.h"
#include "platform/print/Printers.h"

#include <vector>

namespace forms {

// The program's Printer object (created on first use).
print::Printer& Printer();
// All printers, the CUPS destinations first, then the PDF printer.
std::vector<print::PrinterInfo> Printers();

} // namespace forms
