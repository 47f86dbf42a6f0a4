// Printer capabilities: the PDF printer's table, the media and source
// tables, a queue of a private scheduler with the test PPD, and the time
// limit on a scheduler that does not answer.
#include "platform/print/Capabilities.h"

#include "platform/base/Locale.h"
#include "platform/print/Printers.h"
#include "platform/print/testing/CupsEnvironment.h"

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <chrono>
#include <map>
#include <sys/socket.h>
#include <sys/un.h>

namespace print {
namespace {

using testing::sharedCups;

TEST(Capabilities, PdfPrinterOffersThePaperTableAndOneAutomaticSource)
{
    // The source name expected below is German, so the locale is set before the capabilities are
    // asked for.
    base::setLocale("de_AT");
    const auto caps = printerCapabilities(pdfPrinterName);
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->driverName, "PDF");
    EXPECT_EQ(caps->port, "FILE:");
    ASSERT_EQ(caps->sources.size(), 1u);
    EXPECT_EQ(caps->sources[0].code, 7);
    EXPECT_EQ(caps->sources[0].name, "Automatisch auswählen");
    int a4 = 0;
    for (const PrinterPaper& p : caps->papers) {
        SCOPED_TRACE(p.name);
        // Every number offered must be one that findPaperSize knows, since a job with an unknown
        // number falls back to A4.
        EXPECT_TRUE(findPaperSize(p.number));
        if (p.name == "A4") {
            ++a4;
            EXPECT_EQ(p.number, 9);
            EXPECT_EQ(p.width, 2100);
            EXPECT_EQ(p.height, 2970);
        }
    }
    EXPECT_EQ(a4, 1); // number 10 repeats A4 and is not offered a second time
    // fields is a bit set of the settings that a printer supports, so a cleared bit means the
    // setting is not offered.
    EXPECT_EQ(caps->defaults.fields & field::copies, 0u); // a PDF file holds one copy
    EXPECT_NE(caps->defaults.fields & field::paperSize, 0u);
}

TEST(Capabilities, MediaNamesAndSourceKeywordsMapToClassicNumbers)
{
    // The same paper may come under its PWG name or its short name, as both A4 rows show. A medium
    // outside the table, or an empty name, gives 0.
    struct Case {
        const char* media;
        int number;
    } media[] = {{"iso_a4_210x297mm", 9}, {"A4", 9},  {"iso_a5_148x210mm", 11}, {"na_letter_8.5x11in", 1},
                 {"iso_a3_297x420mm", 8}, {"na_legal_8.5x14in", 5}, {"iso_dl_110x220mm", 27}, {"custom_1x1mm", 0},
                 {"", 0}};
    for (const Case& c : media) {
        SCOPED_TRACE(c.media);
        EXPECT_EQ(paperNumberOfMedia(c.media), c.number);
    }
    // Keywords without a classic bin code, here "tray-7" and the empty one, give 0, which
    // JobSettings reads as the printer's default source.
    struct Bin {
        const char* keyword;
        int code;
    } bins[] = {{"auto", 7}, {"top", 1}, {"bottom", 2}, {"middle", 3}, {"manual", 4}, {"envelope", 5},
                {"large-capacity", 11}, {"main", 15}, {"tray-7", 0}, {"", 0}};
    for (const Bin& b : bins) {
        SCOPED_TRACE(b.keyword);
        EXPECT_EQ(binCodeOfSource(b.keyword), b.code);
    }
}

TEST(Capabilities, UnknownPrinterHasNone)
{
    // Neither an unlisted name nor an empty one may fall back to the default printer.
    EXPECT_FALSE(printerCapabilities("Kein Drucker"));
    EXPECT_FALSE(printerCapabilities(""));
}

TEST(Capabilities, CupsQueueFromTheTestPpd)
{
    NEED_PRIVATE_CUPS();
    base::setLocale("de_AT");
    // Searches the whole list instead of expecting a position, because printers() also returns the
    // PDF printer.
    bool listed = false;
    for (const PrinterInfo& p : printers())
        listed = listed || p.deviceName == testing::testQueue;
    EXPECT_TRUE(listed);

    const auto caps = printerCapabilities(testing::testQueue);
    // Ends the test when there is no result, since the lines below dereference caps.
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->driverName, "CUPS");
    EXPECT_EQ(caps->port, "file:///dev/null");
    EXPECT_EQ(caps->model, "Custra Test Printer");
    EXPECT_EQ(caps->location, "Baubüro 2");
    EXPECT_EQ(caps->comment, "Testdrucker");
    EXPECT_EQ(caps->state, PrinterState::Idle);

    // The classic numbers and sizes, not the PPD's point-rounded ones.
    ASSERT_EQ(caps->papers.size(), 3u);
    // Keyed by paper number so that the checks don't depend on the order in which the queue lists
    // its papers.
    std::map<int, PrinterPaper> byNumber;
    for (const PrinterPaper& p : caps->papers)
        byNumber[p.number] = p;
    // The count is asserted before the entry is read, because operator[] would silently insert a
    // default paper for a missing number.
    ASSERT_EQ(byNumber.count(9), 1u);
    EXPECT_EQ(byNumber[9].name, "A4");
    EXPECT_EQ(byNumber[9].width, 2100);
    EXPECT_EQ(byNumber[9].height, 2970);
    ASSERT_EQ(byNumber.count(11), 1u);
    EXPECT_EQ(byNumber[11].height, 2100);
    ASSERT_EQ(byNumber.count(1), 1u);
    // Letter is 8.5 inches wide: 8.5 x 25.4 mm = 215.9 mm, or 2159 in units of 0.1 mm.
    EXPECT_EQ(byNumber[1].width, 2159);

    // Sources, unlike the papers, are checked by position: upper tray first, then lower. The size
    // is asserted first so that both indexes exist.
    ASSERT_EQ(caps->sources.size(), 2u);
    EXPECT_EQ(caps->sources[0].code, 1);
    EXPECT_EQ(caps->sources[0].keyword, "top");
    EXPECT_EQ(caps->sources[0].name, "Oberes Fach");
    EXPECT_EQ(caps->sources[1].code, 2);
    EXPECT_EQ(caps->sources[1].name, "Unteres Fach");

    EXPECT_FALSE(caps->duplex);
    EXPECT_FALSE(caps->color);
    EXPECT_TRUE(caps->collate);
    const DeviceSettings& d = caps->defaults;
    EXPECT_EQ(d.paperSize, 9);
    // The default source is a bin code, not an index: 1 is the upper tray listed above.
    EXPECT_EQ(d.defaultSource, 1);
    EXPECT_EQ(d.color, 1);
    EXPECT_EQ(d.printQuality, 300);
    EXPECT_NE(d.fields & field::copies, 0u);
    EXPECT_NE(d.fields & field::defaultSource, 0u);
    EXPECT_NE(d.fields & field::collate, 0u);
    // The queue has neither duplex nor colour, so these bits must be clear even though d.color
    // itself holds a value.
    EXPECT_EQ(d.fields & field::duplex, 0u);
    EXPECT_EQ(d.fields & field::color, 0u);
}

// A scheduler that takes the connection and never answers.
class SilentServer {
public:
    // Listens but never calls accept. The kernel still completes connections up to the backlog, so
    // a client connects successfully and then waits for an answer that doesn't come.
    explicit SilentServer(const std::string& path) : path_(path)
    {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        path.copy(addr.sun_path, sizeof addr.sun_path - 1);
        ::unlink(path.c_str());
        ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(fd_, 8) == 0;
    }
    ~SilentServer()
    {
        if (fd_ >= 0)
            ::close(fd_);
        ::unlink(path_.c_str());
    }
    bool ok() const { return ok_; }

private:
    std::string path_;
    int fd_ = -1;
    bool ok_ = false;
};

TEST(Capabilities, SilentSchedulerFailsAfterTheTimeLimit)
{
    NEED_PRIVATE_CUPS();
    const std::string path = (std::filesystem::path(CUSTRA_BINARY_DIR) / "silent-cups.sock").string();
    SilentServer silent(path);
    // Asserted before the server is switched, so a failure here leaves the CUPS setting as it was.
    ASSERT_TRUE(silent.ok());
    cupsSetServer(path.c_str());
    const auto start = std::chrono::steady_clock::now();
    const auto caps = printerCapabilities(testing::testQueue);
    const auto took = std::chrono::steady_clock::now() - start;
    // Switched back before the results are checked, because the last query of this test and the
    // tests after it need the private scheduler.
    cupsSetServer(sharedCups()->socketPath().c_str());
    EXPECT_FALSE(caps);
    // The lower bound, with 100 ms of tolerance, shows that the query really waited and wasn't
    // refused at once. The upper bound leaves 1.5 s for a slow machine.
    EXPECT_GE(took, std::chrono::milliseconds(queryTimeoutMs - 100));
    EXPECT_LT(took, std::chrono::milliseconds(queryTimeoutMs + 1500));
    // The scheduler answers again once it is back.
    EXPECT_TRUE(printerCapabilities(testing::testQueue));
}

} // namespace
} // namespace print

namespace print {
namespace {

// The attributes of a job as the scheduler holds them.
std::map<std::string, std::string> jobAttributes(int job)
{
    std::map<std::string, std::string> out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    const std::string uri = "ipp://localhost/jobs/" + std::to_string(job);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    // cupsDoRequest frees the request, so only the response is deleted here. Without a response
    // the loop has nothing to visit and the map stays empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        // Attributes without a name are separators between groups.
        if (!ippGetName(a))
            continue;
        char value[256];
        // Writes a value of any type as text, cut to fit the buffer; numbers are therefore
        // compared as strings, such as "2" for copies.
        ippAttributeString(a, value, sizeof value);
        out[ippGetName(a)] = value;
    }
    ippDelete(response);
    return out;
}

// The id of the test queue's last job with that title; 0 when none.
int jobNamed(const std::string& title)
{
    cups_job_t* jobs = nullptr;
    // Asks for the jobs of all users (0) in every state. Finished jobs must be included, since a
    // job on the file device may be done before this query. An error gives a negative count, which
    // skips the loop.
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, testing::testQueue, 0, CUPS_WHICHJOBS_ALL);
    int id = 0;
    for (int i = 0; i < n; ++i)
        if (title == jobs[i].title)
            id = jobs[i].id;
    cupsFreeJobs(n, jobs);
    return id;
}

TEST(Capabilities, JobsTakeSourceDuplexCollateAndColour)
{
    NEED_PRIVATE_CUPS();
    auto queue = findPrinter(testing::testQueue);
    ASSERT_TRUE(queue);
    JobSettings settings;
    // Each setting returns below as an IPP attribute: paper 11 as media "A5", source 2 as
    // "bottom", colour 1 as "monochrome". Duplex is left at its default of 1, which gives
    // "one-sided".
    settings.paperSize = 11;
    settings.copies = 2;
    settings.title = "Quellentest";
    settings.paperSource = 2; // the lower tray
    settings.collate = true;
    settings.color = 1;
    settings.dpi = 72;
    PrintJob job(*queue, settings);
    // The call to canvas() starts the document; without it finish() would do nothing and no job
    // would reach the queue.
    job.canvas().textOut(10, 10, "Seite 1");
    ASSERT_NO_THROW(job.finish());

    const int id = jobNamed("Quellentest");
    ASSERT_GT(id, 0);
    const auto attributes = jobAttributes(id);
    // at() throws when the attribute is missing, which fails the test instead of comparing with an
    // empty string.
    EXPECT_EQ(attributes.at("media-source"), "bottom");
    EXPECT_EQ(attributes.at("sides"), "one-sided");
    EXPECT_EQ(attributes.at("multiple-document-handling"), "separate-documents-collated-copies");
    EXPECT_EQ(attributes.at("print-color-mode"), "monochrome");
    EXPECT_EQ(attributes.at("copies"), "2");
    EXPECT_EQ(attributes.at("media"), "A5");
}

// A user-defined paper goes to CUPS as the printer's own medium of that
// size when it has one, else as the custom size.
TEST(Capabilities, UserPapersReachTheSchedulerAsTheQueuesMediumOrACustomSize)
{
    NEED_PRIVATE_CUPS();
    auto queue = findPrinter(testing::testQueue);
    ASSERT_TRUE(queue);
    // Sides are in 0.1 mm, so 1025 x 365 becomes "102.5x36.5mm" and 820 x 420 drops the decimals.
    // 1480 x 2100 is A5, which the queue has, so its own medium name is expected.
    struct Case {
        const char* title;
        int width, height;
        const char* media;
    } cases[] = {
        {"Etikett", 820, 420, "Custom.82x42mm"},
        {"Etikett schmal", 1025, 365, "Custom.102.5x36.5mm"},
        {"Bogen A5", 1480, 2100, "iso_a5_148x210mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        JobSettings settings;
        settings.paperSize = userPaperSize;
        settings.paperWidth = c.width;
        settings.paperHeight = c.height;
        // The titles differ from case to case, so jobNamed finds the job of this case and not an
        // earlier one.
        settings.title = c.title;
        settings.dpi = 72;
        PrintJob job(*queue, settings);
        job.canvas().textOut(10, 10, "Etikett");
        ASSERT_NO_THROW(job.finish());
        const int id = jobNamed(c.title);
        ASSERT_GT(id, 0);
        EXPECT_EQ(jobAttributes(id).at("media"), c.media);
    }
}

} // namespace
} // namespace print
