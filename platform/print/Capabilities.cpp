// Printer capabilities from CUPS and for the PDF printer (see
// Capabilities.h), and the scheduler connection with its time limit.
#include "platform/print/Capabilities.h"

#include "platform/base/Locale.h"
#include "platform/print/Cups_p.h"
#include "platform/print/Printers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace print {
namespace detail {

namespace {
// How often a waiting request looks at the clock, in seconds.
constexpr double waitSlice = 0.1;
} // namespace

// The deadline is fixed before connecting, so time spent on the connection counts against it. CUPS
// keeps the pointer to this object for the callback, so the object must stay in place while the
// connection is open. A failed connection leaves http_ null.
CupsConnection::CupsConnection(int timeoutMs)
    : deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs))
{
    http_ = detail::cups().httpConnect2(detail::cups().cupsServer(), detail::cups().ippPort(), nullptr, AF_UNSPEC, detail::cups().cupsEncryption(), 1, timeoutMs, nullptr);
    if (http_)
        detail::cups().httpSetTimeout(http_, waitSlice, keepWaiting, this);
}

// The steady clock is used because a change of the system time does not move it.
bool CupsConnection::expired() const { return std::chrono::steady_clock::now() >= deadline_; }

// Called by CUPS after each slice of waiting: 0 ends the request.
int CupsConnection::keepWaiting(http_t*, void* self) { return static_cast<CupsConnection*>(self)->expired() ? 0 : 1; }

CupsConnection::~CupsConnection()
{
    if (http_)
        detail::cups().httpClose(http_);
}

// Asks for the list only while the connection stands and time is left. A negative count is turned
// into 0, so find() and the destructor see an empty list.
CupsDestinations::CupsDestinations(const CupsConnection& connection)
{
    if (!connection.http() || connection.expired())
        return;
    count_ = detail::cups().cupsGetDests2(connection.http(), &dests_);
    if (count_ < 0)
        count_ = 0;
}

// Frees the entries that find() hands out, so no pointer from find() may outlive this object.
CupsDestinations::~CupsDestinations() { detail::cups().cupsFreeDests(count_, dests_); }

// A name may carry an instance after a slash: "Laser/Entwurf" looks for queue "Laser", instance
// "Entwurf". Without one, null asks for the queue itself. The result is null when nothing matches.
cups_dest_t* CupsDestinations::find(std::string_view deviceName) const
{
    const std::string name(deviceName);
    const auto slash = name.find('/');
    const std::string queue = name.substr(0, slash);
    const std::string instance = slash == std::string::npos ? "" : name.substr(slash + 1);
    return detail::cups().cupsGetDest(queue.c_str(), instance.empty() ? nullptr : instance.c_str(), count_, dests_);
}

} // namespace detail

namespace {

bool german() { return base::currentLocale().name.rfind("de", 0) == 0; }

// PWG media-source keywords and the classic bin codes with their names.
struct SourceName {
    const char* keyword;
    int code;
    const char* german;
    const char* english;
};
// Two keywords may share a code, as "top" and "upper" share 1; printerCapabilities() resolves the
// clash when a printer offers both.
const SourceName sourceTable[] = {
    {"auto", 7, "Automatisch auswählen", "Automatically select"},
    {"top", 1, "Oberes Fach", "Upper tray"},
    {"upper", 1, "Oberes Fach", "Upper tray"},
    {"bottom", 2, "Unteres Fach", "Lower tray"},
    {"lower", 2, "Unteres Fach", "Lower tray"},
    {"middle", 3, "Mittleres Fach", "Middle tray"},
    {"manual", 4, "Manuelle Zufuhr", "Manual feed"},
    {"envelope", 5, "Umschlagzufuhr", "Envelope feeder"},
    {"large-capacity", 11, "Großraumfach", "Large capacity tray"},
    {"main", 15, "Hauptfach", "Main tray"},
};

const SourceName* findSource(std::string_view keyword)
{
    for (const SourceName& s : sourceTable)
        if (keyword == s.keyword)
            return &s;
    return nullptr;
}

// A keyword the table does not name: "tray-3" shows as "Fach 3" / "Tray 3".
std::string sourceDisplayName(std::string_view keyword)
{
    if (const SourceName* s = findSource(keyword))
        return german() ? s->german : s->english;
    if (keyword.rfind("tray-", 0) == 0)
        return std::string(german() ? "Fach " : "Tray ") + std::string(keyword.substr(5));
    return std::string(keyword);
}

// A missing option comes back as "", so callers need no null check.
std::string optionOf(const cups_dest_t& d, const char* name)
{
    const char* v = detail::cups().cupsGetOption(name, d.num_options, d.options);
    return v ? v : "";
}

bool supports(http_t* http, cups_dest_t* d, cups_dinfo_t* info, const char* option, const char* value)
{
    return detail::cups().cupsCheckDestSupported(http, d, info, option, value) != 0;
}

// Built from the paper table alone, without asking CUPS, so it works when no scheduler is running.
std::optional<PrinterCapabilities> pdfCapabilities()
{
    PrinterCapabilities caps;
    caps.deviceName = pdfPrinterName;
    caps.driverName = "PDF";
    caps.port = "FILE:";
    caps.model = "Custra PDF";
    for (const PaperSize& p : paperSizes()) {
        // A number that repeats a paper under the same name is not offered twice.
        const bool repeated = std::any_of(caps.papers.begin(), caps.papers.end(),
                                          [&](const PrinterPaper& q) { return q.name == p.mediaName; });
        if (!repeated)
            caps.papers.push_back({p.code, p.mediaName, p.width, p.height});
    }
    // The single source has no keyword, as no printer stands behind it.
    caps.sources.push_back({7, sourceDisplayName("auto"), ""});
    caps.color = true;
    caps.defaults.fields = field::orientation | field::paperSize | field::defaultSource | field::color |
                           field::printQuality;
    caps.defaults.color = 2;
    return caps;
}

} // namespace

// Accepts the PWG name or the table's own media name and returns 0 for others. The test for an
// empty PWG name keeps empty media from matching papers that have none.
int paperNumberOfMedia(std::string_view media)
{
    for (const PaperSize& p : paperSizes())
        if ((!p.pwgName.empty() && media == p.pwgName) || media == p.mediaName)
            return p.code;
    return 0;
}

// Returns 0 for a keyword outside the table; no entry there uses 0.
int binCodeOfSource(std::string_view keyword)
{
    const SourceName* s = findSource(keyword);
    return s ? s->code : 0;
}

// Gives nothing for an unknown printer, without a connection, or when the time runs out. The steps
// follow each other's results: connection, list of printers, the printer's details, then the
// single capabilities.
std::optional<PrinterCapabilities> printerCapabilities(std::string_view deviceName)
{
    if (deviceName == pdfPrinterName)
        return pdfCapabilities();
    const detail::CupsConnection connection;
    if (!connection.http())
        return std::nullopt;
    const detail::CupsDestinations dests(connection);
    cups_dest_t* d = dests.find(deviceName);
    if (!d)
        return std::nullopt;
    http_t* http = connection.http();
    // Once the time is up the request is not even started.
    cups_dinfo_t* info = connection.expired() ? nullptr : detail::cups().cupsCopyDestInfo(http, d);
    if (!info)
        return std::nullopt; // no answer in time, or the printer's attributes are missing

    PrinterCapabilities caps;
    caps.deviceName = std::string(deviceName);
    caps.driverName = "CUPS";
    // The device address is preferred; the printer's own URI stands in when it is missing.
    caps.port = optionOf(*d, "device-uri");
    if (caps.port.empty())
        caps.port = optionOf(*d, "printer-uri-supported");
    caps.model = optionOf(*d, "printer-make-and-model");
    caps.location = optionOf(*d, "printer-location");
    caps.comment = optionOf(*d, "printer-info");
    const std::string state = optionOf(*d, "printer-state");
    // In IPP 4 means processing and 5 stopped. Everything else, a missing state included, counts
    // as idle.
    caps.state = state == "4" ? PrinterState::Printing : state == "5" ? PrinterState::Stopped : PrinterState::Idle;
    caps.stateMessage = optionOf(*d, "printer-state-message");

    // Papers: the classic number and size for media the table knows, the
    // user-defined numbers 256 and up for the others.
    const int mediaCount = detail::cups().cupsGetDestMediaCount(http, d, info, CUPS_MEDIA_FLAGS_DEFAULT);
    int userNumber = 256;
    for (int i = 0; i < mediaCount; ++i) {
        cups_size_t size{};
        if (!detail::cups().cupsGetDestMediaByIndex(http, d, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &size))
            continue;
        PrinterPaper paper;
        paper.number = paperNumberOfMedia(size.media);
        if (paper.number != 0) {
            // Needs no check, as the number was just taken from the same table.
            const PaperSize known = *findPaperSize(paper.number);
            paper.name = known.mediaName;
            paper.width = known.width;
            paper.height = known.height;
        } else {
            // The numbers follow the printer's order: the first unknown medium gets 256, the next
            // 257.
            paper.number = userNumber++;
            const char* local = detail::cups().cupsLocalizeDestMedia(http, d, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
            paper.name = local ? local : size.media;
            // CUPS measures in hundredths of a millimetre.
            paper.width = static_cast<int>(std::lround(size.width / 10.0));
            paper.height = static_cast<int>(std::lround(size.length / 10.0));
        }
        caps.papers.push_back(std::move(paper));
    }

    // Sources: the classic bin codes, unless the printer has two keywords
    // for one code; the rest get the printer's own codes from 256.
    int userBin = 256;
    if (ipp_attribute_t* a = detail::cups().cupsFindDestSupported(http, d, info, "media-source")) {
        for (int i = 0; i < detail::cups().ippGetCount(a); ++i) {
            const char* keyword = detail::cups().ippGetString(a, i, nullptr);
            if (!keyword)
                continue;
            int code = binCodeOfSource(keyword);
            // If a printer offers "top" and "upper", the first keeps code 1 and the second gets
            // 256. Code 0, a keyword outside the table, also leads to a code of the printer's own,
            // so codes stay distinct.
            const bool taken = std::any_of(caps.sources.begin(), caps.sources.end(),
                                           [&](const PaperSource& s) { return s.code == code; });
            if (code == 0 || taken)
                code = userBin++;
            caps.sources.push_back({code, sourceDisplayName(keyword), keyword});
        }
    }

    caps.duplex = supports(http, d, info, "sides", "two-sided-long-edge");
    caps.color = supports(http, d, info, "print-color-mode", "color");
    caps.collate = supports(http, d, info, "multiple-document-handling", "separate-documents-collated-copies");

    DeviceSettings& s = caps.defaults;
    // These fields are set for every printer; the ones below are added only where the printer
    // supports them.
    s.fields = field::orientation | field::paperSize | field::copies | field::printQuality | field::ttOption;
    if (!caps.sources.empty())
        s.fields |= field::defaultSource;
    if (caps.duplex)
        s.fields |= field::duplex;
    if (caps.color)
        s.fields |= field::color;
    if (caps.collate)
        s.fields |= field::collate;
    // The printer's default medium (the media attribute's default; CUPS's
    // own default-size guess goes by the client's locale, not the printer).
    if (!caps.papers.empty())
        s.paperSize = static_cast<std::int16_t>(caps.papers.front().number);
    // The first paper stays the default unless the printer's own default has a number in the table
    // and is among the papers offered.
    if (ipp_attribute_t* a = detail::cups().cupsFindDestDefault(http, d, info, "media"))
        if (const char* media = detail::cups().ippGetString(a, 0, nullptr)) {
            const int number = paperNumberOfMedia(media);
            for (const PrinterPaper& p : caps.papers)
                if (number != 0 && p.number == number)
                    s.paperSize = static_cast<std::int16_t>(number);
        }
    if (!caps.sources.empty()) {
        // Here keywords are compared, not codes, so a source that got a number from 256 up can
        // still be the default.
        s.defaultSource = static_cast<std::int16_t>(caps.sources.front().code);
        if (ipp_attribute_t* a = detail::cups().cupsFindDestDefault(http, d, info, "media-source"))
            if (const char* keyword = detail::cups().ippGetString(a, 0, nullptr))
                for (const PaperSource& src : caps.sources)
                    if (src.keyword == keyword)
                        s.defaultSource = static_cast<std::int16_t>(src.code);
    }
    if (ipp_attribute_t* a = detail::cups().cupsFindDestDefault(http, d, info, "printer-resolution")) {
        ipp_res_t units{};
        int yres = 0;
        const int xres = detail::cups().ippGetResolution(a, 0, &yres, &units);
        // Values per centimetre are converted to dots per inch: 118 becomes 299.72, rounded to
        // 300.
        if (xres > 0)
            s.printQuality = static_cast<std::int16_t>(units == IPP_RES_PER_CM ? std::lround(xres * 2.54) : xres);
    }
    // 2 stands for colour and 1 for monochrome. A colour printer without the option set counts as
    // colour.
    s.color = caps.color && optionOf(*d, "print-color-mode") != "monochrome" ? 2 : 1;
    // Freed before the last check, so the late return does not leak it.
    detail::cups().cupsFreeDestInfo(info);
    if (connection.expired())
        return std::nullopt; // an answer came too late: the printer counts as not reachable
    return caps;
}

} // namespace print
