// Printers from CUPS plus the built-in PDF printer, and print jobs on them.
// Every job is drawn into a PDF through QPdfWriter: the PDF printer keeps
// that file, a CUPS job hands it to the spooler and removes it.
#include "platform/print/Printers.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/print/Capabilities.h"
#include "platform/print/Cups_p.h"
#include "platform/print/PrinterAnswers.h"
#include "platform/gfx/QtCanvas.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

namespace print {
namespace {

// The runtime's paper numbers with CUPS media names; measures in 0.1 mm.
// The runtime's paper numbers with CUPS media names, the PWG names that
// CUPS destinations report (empty where a number repeats an earlier paper
// or names a landscape sheet) and measures in 0.1 mm.
const PaperSize paperTable[] = {
    {1, "Letter", 2159, 2794, "na_letter_8.5x11in"},        {3, "Tabloid", 2794, 4318, "na_ledger_11x17in"},
    {4, "Ledger", 4318, 2794, ""},                           {5, "Legal", 2159, 3556, "na_legal_8.5x14in"},
    {6, "Statement", 1397, 2159, "na_invoice_5.5x8.5in"},    {7, "Executive", 1842, 2667, "na_executive_7.25x10.5in"},
    {8, "A3", 2970, 4200, "iso_a3_297x420mm"},               {9, "A4", 2100, 2970, "iso_a4_210x297mm"},
    {10, "A4", 2100, 2970, ""},                              {11, "A5", 1480, 2100, "iso_a5_148x210mm"},
    {12, "B4", 2500, 3540, "iso_b4_250x353mm"},              {13, "B5", 1820, 2570, "jis_b5_182x257mm"},
    {14, "Folio", 2159, 3302, "na_foolscap_8.5x13in"},       {15, "Quarto", 2150, 2750, "na_quarto_8.5x10.83in"},
    {17, "Tabloid", 2794, 4318, ""},                         {20, "Env10", 1048, 2413, "na_number-10_4.125x9.5in"},
    {27, "EnvDL", 1100, 2200, "iso_dl_110x220mm"},           {28, "EnvC5", 1620, 2290, "iso_c5_162x229mm"},
    {30, "EnvC4", 2290, 3240, "iso_c4_229x324mm"},           {31, "EnvC6", 1140, 1620, "iso_c6_114x162mm"},
};

PaperSize paperOrA4(int code)
{
    if (auto p = findPaperSize(code))
        return *p;
    return *findPaperSize(9);
}

// The paper of a job: its user-defined sheet or the numbered paper.
PaperSize paperOf(const JobSettings& s)
{
    if (s.paperSize == userPaperSize)
        if (auto p = userPaper(s.paperWidth, s.paperHeight))
            return *p;
    return paperOrA4(s.paperSize);
}

// Millimetres from tenths, without a locale: "82", "82.5".
std::string millimetres(int tenths)
{
    std::string t = std::to_string(tenths / 10);
    if (tenths % 10 != 0)
        t += "." + std::to_string(tenths % 10);
    return t;
}

std::string destName(const cups_dest_t& d)
{
    std::string name = d.name ? d.name : "";
    if (d.instance)
        name += std::string("/") + d.instance;
    return name;
}

PrinterInfo pdfPrinter(bool isDefault)
{
    PrinterInfo p;
    p.deviceName = pdfPrinterName;
    p.driverName = "PDF";
    p.port = "FILE:";
    p.isPdf = true;
    p.isDefault = isDefault;
    return p;
}

// Unprintable margins of a CUPS destination for a medium, in 0.1 mm
// (left, top, right, bottom); zero when CUPS cannot tell.
struct Margins {
    int left = 0, top = 0, right = 0, bottom = 0;
};

Margins askMargins(const std::string& deviceName, const std::string& media)
{
    Margins m;
    const detail::CupsConnection connection;
    const detail::CupsDestinations dests(connection);
    if (cups_dest_t* d = dests.find(deviceName)) {
        if (cups_dinfo_t* info = detail::cups().cupsCopyDestInfo(connection.http(), d)) {
            cups_size_t size;
            if (detail::cups().cupsGetDestMediaByName(connection.http(), d, info, media.c_str(), CUPS_MEDIA_FLAGS_DEFAULT, &size)) {
                // CUPS gives hundredths of a millimetre.
                m.left = size.left / 10;
                m.top = size.top / 10;
                m.right = size.right / 10;
                m.bottom = size.bottom / 10;
            }
            detail::cups().cupsFreeDestInfo(info);
        }
    }
    return m;
}

// Qt's PDF writer takes buffers beyond glibc's mapping threshold for every
// page it compresses and frees them at the page's end; glibc maps and
// unmaps them (or gives the heap's top back) each time, and the page
// faults that follow cost more than drawing a small page. Kept in the
// heap, the next page reuses them: blocks up to 32 MiB come from the heap,
// and up to 64 MiB of free heap stay with the process.
void keepPageBuffersInTheHeap()
{
    static std::once_flag once;
    std::call_once(once, [] {
        ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
        ::mallopt(M_TRIM_THRESHOLD, 64 << 20);
    });
}

// The CUPS medium for a user-defined paper: the printer's own medium of
// that size (a label printer's label; CUPS allows 1.76 mm either way) when
// it has one, else the custom size.
std::string mediaOfSize(const std::string& deviceName, const PaperSize& paper)
{
    const detail::CupsConnection connection;
    const detail::CupsDestinations dests(connection);
    std::string media = paper.mediaName;
    if (cups_dest_t* d = dests.find(deviceName)) {
        if (cups_dinfo_t* info = detail::cups().cupsCopyDestInfo(connection.http(), d)) {
            cups_size_t size;
            // CUPS measures in hundredths of a millimetre.
            if (detail::cups().cupsGetDestMediaBySize(connection.http(), d, info, paper.width * 10, paper.height * 10,
                                       CUPS_MEDIA_FLAGS_DEFAULT, &size) &&
                size.media[0] != '\0' && std::string_view(size.media).rfind("custom_", 0) != 0)
                media = size.media;
            detail::cups().cupsFreeDestInfo(info);
        }
    }
    return media;
}

// What the scheduler answered, asked once per process: each query may wait
// for a scheduler that does not answer until its time limit, and a preview
// or a print run asks for the list and the margins again and again. The
// first caller (or prefetchPrinters in the background) asks; a caller that
// comes meanwhile waits for that answer instead of asking again. Never
// destroyed, so that a query still running when the program ends finds it.
struct Answers {
    std::mutex mutex;
    std::condition_variable done;
    bool asking = false;
    std::optional<std::vector<PrinterInfo>> destinations; // CUPS's, without the PDF printer
    bool unanswered = false;                              // the kept list is that of a failed query
    bool stopWaiting = false; // a caller gave up waiting for the first answer: later ones do not wait
    std::chrono::steady_clock::time_point askedAt;
    std::map<std::pair<std::string, std::string>, Margins> margins;
};
Answers& answers()
{
    static Answers* a = new Answers;
    return *a;
}

// The list of destinations is asked with a short time limit: a scheduler
// that is up answers it at once, and one that hangs must not hold up the
// first preview for long (its printers then stay unknown to this process).
// libcups waits a second at a time before it asks our time-out and may
// connect again, so the query runs in a thread of its own and the caller
// waits for it no longer than this.
constexpr int destinationsTimeoutMs = 500;

// A failed query is asked again in the background at most this often.
constexpr auto retryAfter = std::chrono::seconds(10);

std::vector<PrinterInfo> askDestinations(bool& answered)
{
    std::vector<PrinterInfo> list;
    const detail::CupsConnection connection(destinationsTimeoutMs);
    const detail::CupsDestinations dests(connection);
    answered = connection.http() && !connection.expired();
    for (int i = 0; i < dests.count(); ++i) {
        PrinterInfo p;
        p.deviceName = destName(dests[i]);
        p.driverName = "CUPS";
        const char* uri = detail::cups().cupsGetOption("device-uri", dests[i].num_options, dests[i].options);
        if (!uri)
            uri = detail::cups().cupsGetOption("printer-uri-supported", dests[i].num_options, dests[i].options);
        p.port = uri ? uri : "";
        p.isDefault = dests[i].is_default != 0;
        list.push_back(std::move(p));
    }
    return list;
}

std::optional<std::string> callerServer();
void startAsking(std::optional<std::string> server);

// Asks and keeps the answer; the caller has set asking.
std::vector<PrinterInfo> askAndKeep(std::unique_lock<std::mutex>& lock)
{
    Answers& a = answers();
    lock.unlock();
    std::vector<PrinterInfo> list;
    bool answered = false;
    try {
        list = askDestinations(answered);
    } catch (...) {
        lock.lock();
        a.asking = false;
        a.done.notify_all();
        throw;
    }
    lock.lock();
    a.destinations = list;
    a.unanswered = !answered;
    a.stopWaiting = false;
    a.askedAt = std::chrono::steady_clock::now();
    a.asking = false;
    a.done.notify_all();
    return list;
}

std::vector<PrinterInfo> destinations()
{
    Answers& a = answers();
    std::unique_lock lock(a.mutex);
    if (!a.destinations) {
        // The first answer: asked in a thread (with this thread's scheduler
        // setting) and waited for a short while; while a hung scheduler
        // keeps it from coming, the printers are unknown and later callers
        // do not wait again.
        if (!a.asking) {
            a.asking = true;
            startAsking(callerServer());
        }
        if (!a.stopWaiting &&
            !a.done.wait_for(lock, std::chrono::milliseconds(destinationsTimeoutMs), [&] { return a.destinations.has_value(); }))
            a.stopWaiting = true;
        return a.destinations.value_or(std::vector<PrinterInfo>{});
    }
    // A scheduler that did not answer (still starting, or hung) is asked
    // again now and then, without anyone waiting for it.
    if (a.unanswered && !a.asking && std::chrono::steady_clock::now() - a.askedAt >= retryAfter) {
        a.askedAt = std::chrono::steady_clock::now();
        a.asking = true;
        startAsking(callerServer());
    }
    return *a.destinations;
}

// The scheduler setting of the calling thread, for the query's thread.
// Before libcups is loaded no thread can have made one, so the query then
// takes the default and the caller (the program's start) does not wait for
// libcups to load.
std::optional<std::string> callerServer()
{
    if (!base::SystemLibrary::isLoaded(detail::cupsLibrary))
        return std::nullopt;
    return std::string(detail::cups().cupsServer());
}

// Runs the query that the caller has marked as asking, through server
// (the default when none).
void startAsking(std::optional<std::string> server)
{
    std::thread([server = std::move(server)] {
        if (server)
            detail::cups().cupsSetServer(server->c_str());
        Answers& a = answers();
        std::unique_lock lock(a.mutex);
        try {
            askAndKeep(lock);
        } catch (...) {
            // askAndKeep has ended the query; the next call asks again.
        }
    }).detach();
}

// Starts a query in the background unless one runs or the kept answer is
// a real one. Marked as asking at once, so that a caller coming right after
// waits for this query instead of starting one of its own.
void askInBackground()
{
    Answers& a = answers();
    std::lock_guard lock(a.mutex);
    if (a.asking || (a.destinations && !a.unanswered))
        return;
    a.asking = true;
    startAsking(callerServer());
}

Margins cupsMargins(const std::string& deviceName, const std::string& media)
{
    Answers& a = answers();
    const auto key = std::make_pair(deviceName, media);
    {
        std::lock_guard lock(a.mutex);
        if (auto it = a.margins.find(key); it != a.margins.end())
            return it->second;
    }
    const Margins m = askMargins(deviceName, media);
    std::lock_guard lock(a.mutex);
    a.margins.emplace(key, m);
    return m;
}

int toPixels(int tenthMm, int dpi) { return static_cast<int>(std::lround(tenthMm * dpi / 254.0)); }

} // namespace

std::string documentsFolder()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/Documents");
    return dir.toStdString();
}

std::optional<PaperSize> findPaperSize(int code)
{
    for (const PaperSize& p : paperTable)
        if (p.code == code)
            return p;
    return std::nullopt;
}

std::vector<PaperSize> paperSizes() { return std::vector<PaperSize>(std::begin(paperTable), std::end(paperTable)); }

std::optional<PaperSize> userPaper(int width, int height)
{
    const auto inBounds = [](int v) { return v >= minUserPaper && v <= maxUserPaper; };
    if (!inBounds(width) || !inBounds(height))
        return std::nullopt;
    PaperSize p;
    p.code = userPaperSize;
    p.mediaName = "Custom." + millimetres(width) + "x" + millimetres(height) + "mm";
    p.width = width;
    p.height = height;
    return p;
}

std::vector<PrinterInfo> printers()
{
    std::vector<PrinterInfo> list = destinations();
    bool anyDefault = false;
    for (const PrinterInfo& p : list)
        anyDefault = anyDefault || p.isDefault;
    list.push_back(pdfPrinter(!anyDefault));
    return list;
}

void prefetchPrinters() { askInBackground(); }

void forgetPrinters()
{
    Answers& a = answers();
    std::unique_lock lock(a.mutex);
    a.done.wait(lock, [&] { return !a.asking; });
    a.destinations.reset();
    a.unanswered = false;
    a.stopWaiting = false;
    a.margins.clear();
}

PrinterInfo defaultPrinter()
{
    for (PrinterInfo& p : printers())
        if (p.isDefault)
            return p;
    return pdfPrinter(true);
}

std::optional<PrinterInfo> findPrinter(std::string_view deviceName)
{
    for (PrinterInfo& p : printers())
        if (p.deviceName == deviceName)
            return p;
    return std::nullopt;
}

std::string defaultPdfOutputFile(std::string_view title)
{
    std::string name;
    for (unsigned char c : title) {
        const bool bad = c < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
                         c == '>' || c == '|';
        name += bad ? '_' : static_cast<char>(c);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.'))
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    if (name.empty())
        name = "Dokument";
    const std::filesystem::path dir = documentsFolder();
    std::filesystem::path file = dir / (name + ".pdf");
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = dir / (name + " (" + std::to_string(n) + ").pdf");
    return file.string();
}

gfx::DeviceCaps pageCaps(const PrinterInfo& printer, int paperSize, Orientation orientation, int dpi)
{
    return pageCaps(printer, paperOrA4(paperSize), orientation, dpi);
}

gfx::DeviceCaps pageCaps(const PrinterInfo& printer, const PaperSize& paper, Orientation orientation, int dpi)
{
    Margins m;
    if (!printer.isPdf)
        m = cupsMargins(printer.deviceName, paper.mediaName);
    int w = paper.width, h = paper.height;
    if (orientation == Orientation::Landscape) {
        std::swap(w, h);
        // The sheet turns counter-clockwise: its left edge becomes the bottom.
        m = Margins{m.top, m.right, m.bottom, m.left};
    }
    gfx::DeviceCaps caps;
    caps.kind = printer.isPdf ? gfx::DeviceKind::Pdf : gfx::DeviceKind::Printer;
    caps.dpiX = dpi;
    caps.dpiY = dpi;
    caps.physicalWidth = toPixels(w, dpi);
    caps.physicalHeight = toPixels(h, dpi);
    caps.offsetX = toPixels(m.left, dpi);
    caps.offsetY = toPixels(m.top, dpi);
    caps.width = caps.physicalWidth - caps.offsetX - toPixels(m.right, dpi);
    caps.height = caps.physicalHeight - caps.offsetY - toPixels(m.bottom, dpi);
    caps.rasterOps = false;
    return caps;
}

// --------------------------------------------------------------------------

struct PrintJob::Impl {
    PrinterInfo printer;
    JobSettings settings;
    std::string outputFile;   // the PDF being written
    bool ownsFile = false;    // a temporary spool file (CUPS)
    Orientation orientation;  // of the current page
    Orientation nextOrientation;
    gfx::DeviceCaps caps;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<gfx::Canvas> canvas;
    int pages = 0;
    bool started = false;

    QPageLayout layout(Orientation o) const
    {
        const PaperSize paper = paperOf(settings);
        // A user-defined sheet keeps its measures even where a standard
        // paper lies close by.
        const QPageSize size(QSizeF(paper.width / 10.0, paper.height / 10.0), QPageSize::Millimeter,
                             QString::fromStdString(paper.mediaName),
                             paper.code == userPaperSize ? QPageSize::ExactMatch : QPageSize::FuzzyMatch);
        return QPageLayout(size, o == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    }

    // Puts the canvas's device origin on the printable area's corner.
    void placeOrigin()
    {
        painter->resetTransform();
        painter->translate(caps.offsetX, caps.offsetY);
    }

    void start()
    {
        gfx::ensureGuiApplication();
        if (printer.isPdf) {
            outputFile = settings.outputFile.empty() ? defaultPdfOutputFile(settings.title) : settings.outputFile;
            std::error_code ec;
            const auto parent = std::filesystem::path(outputFile).parent_path();
            if (!parent.empty() && settings.outputFile.empty())
                std::filesystem::create_directories(parent, ec); // the documents folder may be new
        } else {
            std::string tmpl = (std::filesystem::temp_directory_path() / "custra-print-XXXXXX.pdf").string();
            const int fd = ::mkstemps(tmpl.data(), 4);
            if (fd < 0)
                base::raiseError(482, "StartDoc " + printer.deviceName + ": no spool file");
            ::close(fd);
            outputFile = tmpl;
            ownsFile = true;
        }
        orientation = nextOrientation;
        keepPageBuffersInTheHeap();
        writer = std::make_unique<QPdfWriter>(QString::fromStdString(outputFile));
        writer->setResolution(settings.dpi);
        writer->setPageLayout(layout(orientation));
        writer->setTitle(QString::fromStdString(settings.title));
        writer->setCreator(QStringLiteral("Custra"));
        painter = std::make_unique<QPainter>();
        if (!painter->begin(writer.get())) {
            painter.reset();
            writer.reset();
            if (ownsFile)
                std::filesystem::remove(outputFile);
            base::raiseError(printer.isPdf ? 75 : 482, "StartDoc " + outputFile);
        }
        caps = pageCaps(printer, paperOf(settings), orientation, settings.dpi);
        placeOrigin();
        canvas = gfx::createQtCanvas(*painter, caps);
        started = true;
        pages = 1;
    }

    void nextPage()
    {
        if (nextOrientation != orientation) {
            orientation = nextOrientation;
            writer->setPageLayout(layout(orientation));
        }
        writer->newPage();
        caps = pageCaps(printer, paperOf(settings), orientation, settings.dpi);
        placeOrigin();
        gfx::updateQtCanvas(*canvas, caps);
        ++pages;
    }

    void close()
    {
        canvas.reset();
        if (painter)
            painter->end();
        painter.reset();
        writer.reset();
        started = false;
    }
};

PrintJob::PrintJob(PrinterInfo printer, JobSettings settings) : impl_(std::make_unique<Impl>())
{
    impl_->printer = std::move(printer);
    impl_->settings = std::move(settings);
    if (impl_->settings.dpi < 72)
        impl_->settings.dpi = 72;
    if (impl_->settings.copies < 1)
        impl_->settings.copies = 1;
    impl_->orientation = impl_->nextOrientation = impl_->settings.orientation;
}

PrintJob::~PrintJob()
{
    if (impl_->started)
        abort();
}

const PrinterInfo& PrintJob::printer() const { return impl_->printer; }
const JobSettings& PrintJob::settings() const { return impl_->settings; }
const std::string& PrintJob::outputFile() const { return impl_->outputFile; }

gfx::Canvas& PrintJob::canvas()
{
    if (!impl_->started)
        impl_->start();
    return *impl_->canvas;
}

void PrintJob::newPage()
{
    if (!impl_->started)
        impl_->start();
    impl_->nextPage();
}

void PrintJob::setOrientation(Orientation orientation) { impl_->nextOrientation = orientation; }

gfx::DeviceCaps PrintJob::caps() const
{
    if (impl_->started)
        return impl_->caps;
    return pageCaps(impl_->printer, paperOf(impl_->settings), impl_->nextOrientation, impl_->settings.dpi);
}

bool PrintJob::started() const { return impl_->started; }
int PrintJob::pageCount() const { return impl_->pages; }

void PrintJob::finish()
{
    if (!impl_->started)
        return;
    impl_->close();
    if (impl_->printer.isPdf)
        return;
    // Hand the rendered pages to CUPS, then drop the spool file.
    const PaperSize paper = paperOf(impl_->settings);
    cups_option_t* options = nullptr;
    int n = 0;
    n = detail::cups().cupsAddOption("copies", std::to_string(impl_->settings.copies).c_str(), n, &options);
    const std::string media =
        paper.code == userPaperSize ? mediaOfSize(impl_->printer.deviceName, paper) : paper.mediaName;
    n = detail::cups().cupsAddOption("media", media.c_str(), n, &options);
    const JobSettings& s = impl_->settings;
    if (s.paperSource != 0)
        if (auto caps = printerCapabilities(impl_->printer.deviceName))
            for (const PaperSource& source : caps->sources)
                if (source.code == s.paperSource && !source.keyword.empty())
                    n = detail::cups().cupsAddOption("media-source", source.keyword.c_str(), n, &options);
    n = detail::cups().cupsAddOption("sides", s.duplex == 2 ? "two-sided-long-edge" : s.duplex == 3 ? "two-sided-short-edge" : "one-sided",
                      n, &options);
    if (s.copies > 1)
        n = detail::cups().cupsAddOption("multiple-document-handling",
                          s.collate ? "separate-documents-collated-copies" : "separate-documents-uncollated-copies", n,
                          &options);
    if (s.color != 0)
        n = detail::cups().cupsAddOption("print-color-mode", s.color == 2 ? "color" : "monochrome", n, &options);
    const std::string& name = impl_->printer.deviceName;
    const std::string queue = name.substr(0, name.find('/'));
    const std::string title = s.title.empty() ? "Dokument" : s.title;
    const detail::CupsConnection connection;
    const int job = connection.http() ? detail::cups().cupsPrintFile2(connection.http(), queue.c_str(), impl_->outputFile.c_str(),
                                                       title.c_str(), n, options)
                                      : 0;
    detail::cups().cupsFreeOptions(n, options);
    std::error_code ec;
    std::filesystem::remove(impl_->outputFile, ec);
    if (job == 0)
        throw base::RuntimeError(482, {}, "EndDoc " + name + ": " + (connection.http() ? detail::cups().cupsLastErrorString() : "CUPS not reachable"));
}

void PrintJob::abort()
{
    if (!impl_->started)
        return;
    impl_->close();
    std::error_code ec;
    std::filesystem::remove(impl_->outputFile, ec);
}

} // namespace print
