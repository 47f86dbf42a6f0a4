// The printer list of a diagnostics report: every printer the user can
// reach (the scheduler's queues and the built-in PDF printer) with server,
// port, driver, the driver's file, platform, version and language, and its
// attributes and status as German texts. The attribute and status words
// keep the classic printer bits, which the report file stores; the
// scheduler's printer-type, printer-state and printer-state-reasons are
// mapped onto them (AttributesFromQueue, StatusFromQueue).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace print {
struct QueueDetails;
}

namespace diagnostics {

struct PrinterEntry {
    std::string printerName;
    std::string server; // "Lokal" for a printer of this machine
    std::string port;
    std::string driverName;
    std::uint32_t attributes = 0; // PRINTER_ATTRIBUTE_* bits
    std::uint32_t status = 0;     // PRINTER_STATUS_* bits
    std::string attributeText;
    std::string statusText;
    std::int32_t driverBroken = 0; // the driver must be installed again
    std::int32_t isDefault = 0;
    bool operator==(const PrinterEntry&) const = default;
};

struct PrinterDriverEntry {
    std::string driverName;
    std::string driverFile;
    std::string environment;
    std::string versionText;
    std::string languageText;
    bool operator==(const PrinterDriverEntry&) const = default;
};

struct BitText {
    std::uint32_t bit;
    const char* text;
};
// The 14 attribute and 25 status texts, in the order the texts are joined.
extern const BitText PrinterAttributeTexts[14];
extern const BitText PrinterStatusTexts[25];

// The classic bits of a scheduler queue.
std::uint32_t AttributesFromQueue(const print::QueueDetails& q);
std::uint32_t StatusFromQueue(const print::QueueDetails& q);
// A queue whose filter is missing or refused cannot print until its driver
// is installed again; a driverless queue (no PPD) is not broken.
bool DriverBrokenFromQueue(const print::QueueDetails& q);

class CPrinterList {
public:
    virtual ~CPrinterList() = default;

    // Fills the list from the scheduler and adds the PDF printer.
    void Enumerate();
    // Sets the texts of every printer from its bits (also used after the
    // entries were filled by hand).
    void BuildTexts();
    // -1 while the list is empty.
    std::int16_t GetCount() const;
    // nullptr for an index outside the list.
    const PrinterEntry* GetPrinter(int index) const;
    const PrinterDriverEntry* GetDriver(int index) const;
    // Empties the list (count -1).
    void Clear();
    // Appends one printer with its driver.
    void Add(PrinterEntry printer, PrinterDriverEntry driver);

    bool operator==(const CPrinterList& o) const { return printers_ == o.printers_ && drivers_ == o.drivers_; }

private:
    std::vector<PrinterDriverEntry> drivers_;
    std::vector<PrinterEntry> printers_;
};

} // namespace diagnostics
