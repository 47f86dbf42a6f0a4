// What the scheduler tells about each of its queues beyond the printer
// list: server, device, driver (make and model, PPD and the PPD's version
// keywords), the printer-type bits, the state and its reasons. Asked afresh
// at every call (the diagnostics report wants the state of now, not the
// answer kept for the print dialogs).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace print {

struct QueueDetails {
    std::string name;          // destination "queue" or "queue/instance"
    std::string host;          // server of a remote queue; "" for a queue of this scheduler
    std::string deviceUri;     // device-uri (a remote queue: its printer URI)
    bool isDefault = false;    // the user's default destination
    std::string makeAndModel;  // printer-make-and-model
    std::string ppdPath;       // the PPD as the scheduler keeps it; "" driverless (no PPD)
    std::string ppdFileVersion;     // the PPD's *FileVersion, "" when none
    std::string ppdLanguageVersion; // the PPD's *LanguageVersion, "" when none
    std::uint32_t printerType = 0;  // printer-type bits (CUPS_PRINTER_*)
    int state = 3;                  // printer-state: 3 idle, 4 processing, 5 stopped
    std::vector<std::string> stateReasons; // printer-state-reasons without "none"
};

// The scheduler's queues in its order; empty when it cannot be reached.
std::vector<QueueDetails> queueDetails();

// The *FileVersion and *LanguageVersion values (quotes removed) of a PPD's
// text; "" for a keyword that is missing.
void ppdVersionKeywords(const std::string& ppdText, std::string& fileVersion, std::string& languageVersion);

} // namespace print
