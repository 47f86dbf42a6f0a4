// The printer list of the report and the mapping of the scheduler's queue
// data onto the classic printer bits and their texts.
#include "diagnostics/PrinterList.h"

#include "platform/print/Printers.h"
#include "platform/print/QueueDetails.h"

#include <sys/utsname.h>

namespace diagnostics {

const BitText PrinterAttributeTexts[14] = {
    {0x00000004, "Standard-Drucker"},
    {0x00000002, "Druckaufträge laufen nicht über Spooler"},
    {0x00000200, "PRINTER_ATTRIBUTE_DO_COMPLETE_FIRST"},
    {0x00000800, "Bidirektionale Kommunikation"},
    {0x00000080, "PRINTER_ATTRIBUTE_ENABLE_DEVQ"},
    {0x00000100, "Beendete Aufrtäge nicht löschen"},
    {0x00000001, "Druckaufträge laufen über Spooler"},
    {0x00000008, "Drucker ist freigegeben"},
    {0x00000400, "Offline arbeiten"},
    {0x00002000, "PRINTER_ATTRIBUTE_PUBLISHED"},
    {0x00000010, "Netzwerkdrucker"},
    {0x00000020, "Reserviert"},
    {0x00000040, "Lokaler Drucker"},
    {0x00001000, "PRINTER_ATTRIBUTE_RAW_ONLY"},
};

const BitText PrinterStatusTexts[25] = {
    {0x00000200, "Drucker ist beschäftigt"},
    {0x00400000, "Drucker-Lade ist geöffnet"},
    {0x00000002, "Drucker meldet einen Fehler"},
    {0x00008000, "Drucker initialisiert gerade"},
    {0x00000100, "Datenübertragung läuft gerade"},
    {0x00000020, "Modus manuelle Papierzufuhr"},
    {0x00040000, "Kein Toner"},
    {0x00001000, "Drucker ist nicht verfügbar"},
    {0x00000080, "Drucker ist offline"},
    {0x00200000, "Speicherüberlauf"},
    {0x00000800, "Ausgabeschacht ist voll"},
    {0x00080000, "Daten zu komplex"},
    {0x00000008, "Papierstau"},
    {0x00000010, "Kein Papier mehr"},
    {0x00000040, "Papierproblem"},
    {0x00000001, "Drucker ist angehaltent"},
    {0x00000004, "Druckauftrag wird gelöscht"},
    {0x01000000, "Drucker schläft"},
    {0x00000400, "Druckt gerade"},
    {0x00004000, "Auftrag wird bearbeitet"},
    {0x00800000, "Status unbekannt"},
    {0x00020000, "Wenig Toner"},
    {0x00100000, "Drucker wartet auf Fehlerbehebung durch Benutzer"},
    {0x00002000, "Drucker wartet"},
    {0x00010000, "Drucker wärmt auf"},
};

namespace {

// printer-type bits of the scheduler.
constexpr std::uint32_t typeRemote = 0x2;
constexpr std::uint32_t typeRejecting = 0x80000;
constexpr std::uint32_t typeNotShared = 0x200000;

// printer-state-reasons keywords (without their -error, -warning or
// -report suffix) and the status bit each stands for.
struct ReasonBit {
    const char* keyword;
    std::uint32_t bit;
};
constexpr ReasonBit reasonBits[] = {
    {"paused", 0x00000001},
    {"media-jam", 0x00000008},
    {"media-empty", 0x00000010},
    {"media-needed", 0x00000010},
    {"media-low", 0x00000040},
    {"input-tray-missing", 0x00000040},
    {"offline", 0x00000080},
    {"output-area-full", 0x00000800},
    {"output-tray-missing", 0x00000800},
    {"timed-out", 0x00001000},
    {"connecting-to-device", 0x00008000},
    {"toner-low", 0x00020000},
    {"developer-low", 0x00020000},
    {"marker-supply-low", 0x00020000},
    {"toner-empty", 0x00040000},
    {"developer-empty", 0x00040000},
    {"marker-supply-empty", 0x00040000},
    {"cups-missing-filter", 0x00100000},
    {"spool-area-full", 0x00200000},
    {"door-open", 0x00400000},
    {"cover-open", 0x00400000},
};

std::string withoutSuffix(const std::string& reason)
{
    for (const char* suffix : {"-error", "-warning", "-report"}) {
        const std::string s = suffix;
        if (reason.size() > s.size() && reason.compare(reason.size() - s.size(), s.size(), s) == 0)
            return reason.substr(0, reason.size() - s.size());
    }
    return reason;
}

std::string machineEnvironment()
{
    utsname u {};
    if (::uname(&u) != 0)
        return "Linux";
    return std::string(u.sysname) + " " + u.machine;
}

} // namespace

std::uint32_t AttributesFromQueue(const print::QueueDetails& q)
{
    // Every job of the scheduler is spooled.
    std::uint32_t a = 0x00000001;
    if (q.isDefault)
        a |= 0x00000004;
    if ((q.printerType & typeNotShared) == 0)
        a |= 0x00000008;
    a |= (q.printerType & typeRemote) ? 0x00000010 : 0x00000040;
    if (q.printerType & typeRejecting)
        a |= 0x00000400;
    return a;
}

std::uint32_t StatusFromQueue(const print::QueueDetails& q)
{
    std::uint32_t s = 0;
    if (q.state == 4)
        s |= 0x00000400; // processing: printing
    else if (q.state == 5)
        s |= 0x00000001; // stopped: paused
    for (const std::string& r : q.stateReasons) {
        const std::string k = withoutSuffix(r);
        for (const ReasonBit& rb : reasonBits)
            if (k == rb.keyword)
                s |= rb.bit;
        if (r.size() > 6 && r.compare(r.size() - 6, 6, "-error") == 0)
            s |= 0x00000002;
    }
    return s;
}

bool DriverBrokenFromQueue(const print::QueueDetails& q)
{
    for (const std::string& r : q.stateReasons) {
        const std::string k = withoutSuffix(r);
        if (k == "cups-missing-filter" || k == "cups-insecure-filter")
            return true;
    }
    return false;
}

void CPrinterList::Clear()
{
    drivers_.clear();
    printers_.clear();
}

void CPrinterList::Add(PrinterEntry printer, PrinterDriverEntry driver)
{
    printers_.push_back(std::move(printer));
    drivers_.push_back(std::move(driver));
}

std::int16_t CPrinterList::GetCount() const
{
    return printers_.empty() ? std::int16_t(-1) : static_cast<std::int16_t>(printers_.size());
}

const PrinterEntry* CPrinterList::GetPrinter(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < printers_.size() ? &printers_[index] : nullptr;
}

const PrinterDriverEntry* CPrinterList::GetDriver(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < drivers_.size() ? &drivers_[index] : nullptr;
}

void CPrinterList::Enumerate()
{
    Clear();
    const std::string environment = machineEnvironment();
    bool anyDefault = false;
    for (const print::QueueDetails& q : print::queueDetails()) {
        PrinterEntry p;
        p.printerName = q.name;
        p.server = q.host.empty() ? "Lokal" : q.host;
        p.port = q.deviceUri;
        p.driverName = q.makeAndModel;
        p.attributes = AttributesFromQueue(q);
        p.status = StatusFromQueue(q);
        p.driverBroken = DriverBrokenFromQueue(q) ? 1 : 0;
        p.isDefault = q.isDefault ? 1 : 0;
        anyDefault = anyDefault || q.isDefault;
        PrinterDriverEntry d;
        d.driverName = q.makeAndModel;
        d.driverFile = q.ppdPath;
        d.environment = environment;
        if (!q.ppdFileVersion.empty())
            d.versionText = q.ppdFileVersion + "; ";
        if (!q.ppdLanguageVersion.empty())
            d.languageText = q.ppdLanguageVersion + "; ";
        Add(std::move(p), std::move(d));
    }
    // The built-in PDF printer is a printer of this machine; it is the
    // default when the scheduler names none.
    PrinterEntry pdf;
    pdf.printerName = print::pdfPrinterName;
    pdf.server = "Lokal";
    pdf.port = "FILE:";
    pdf.driverName = "PDF";
    pdf.isDefault = anyDefault ? 0 : 1;
    pdf.attributes = 0x00000040 | (anyDefault ? 0 : 0x00000004);
    PrinterDriverEntry pdfDriver;
    pdfDriver.driverName = "PDF";
    pdfDriver.environment = environment;
    Add(std::move(pdf), std::move(pdfDriver));
    BuildTexts();
}

void CPrinterList::BuildTexts()
{
    for (PrinterEntry& p : printers_) {
        p.attributeText.clear();
        for (const BitText& t : PrinterAttributeTexts)
            if (p.attributes & t.bit)
                p.attributeText += std::string(t.text) + "; ";
        p.statusText.clear();
        if (p.status == 0) {
            p.statusText = "Drucker ist bereit";
        } else if (p.driverBroken) {
            p.statusText = "Der Druckertreiber muß neu installiert werden !!!";
        } else {
            for (const BitText& t : PrinterStatusTexts)
                if (p.status & t.bit)
                    p.statusText += std::string(t.text) + "; ";
        }
    }
}

} // namespace diagnostics
