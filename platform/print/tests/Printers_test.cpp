// The printer list, paper sizes, page measures and print jobs to PDF files.
#include "platform/print/Printers.h"

#include "PrintTestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

namespace print {
namespace {

using testing::errorOf;
using testing::pdfPages;
using testing::pdfPageSize;
using testing::pdfText;

// Looks the PDF printer up afresh and returns a copy. The jobs that use it need no CUPS queue on
// the machine.
PrinterInfo pdf() { return *findPrinter(pdfPrinterName); }

// Holds whatever queues the machine has: CUPS printers may join the list, but the PDF printer
// appears once and a single entry is the default. Which entry that is depends on the machine, so
// only the flag is checked.
TEST(Printers, ThePdfPrinterAlwaysExists)
{
    const auto list = printers();
    ASSERT_FALSE(list.empty());
    int pdfCount = 0, defaults = 0;
    for (const PrinterInfo& p : list) {
        pdfCount += p.isPdf;
        defaults += p.isDefault;
    }
    EXPECT_EQ(pdfCount, 1);
    EXPECT_EQ(defaults, 1);
    const auto found = findPrinter(pdfPrinterName);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->driverName, "PDF");
    EXPECT_EQ(found->port, "FILE:");
    EXPECT_FALSE(findPrinter("Kein Drucker"));
    EXPECT_FALSE(findPrinter("custra pdf")); // exact names only
    EXPECT_TRUE(defaultPrinter().isDefault);
}

// Sizes are in tenths of a millimetre: Letter is 8.5 inches wide, 8.5 * 254 = 2159.
TEST(Printers, PaperSizesByRuntimeNumber)
{
    struct Case {
        int code;
        const char* media;
        int width, height;
    } cases[] = {
        {1, "Letter", 2159, 2794}, {5, "Legal", 2159, 3556}, {8, "A3", 2970, 4200},
        {9, "A4", 2100, 2970},     {11, "A5", 1480, 2100},   {13, "B5", 1820, 2570},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const auto p = findPaperSize(c.code);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->mediaName, c.media);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
    }
    // A number outside the table gives an empty result. Falling back to A4 is left to pageCaps.
    EXPECT_FALSE(findPaperSize(0));
    EXPECT_FALSE(findPaperSize(256));
    EXPECT_FALSE(paperSizes().empty());
}

TEST(Printers, PageCapsOfThePdfPrinter)
{
    const gfx::DeviceCaps portrait = pageCaps(pdf(), 9, Orientation::Portrait, 600);
    EXPECT_EQ(portrait.kind, gfx::DeviceKind::Pdf);
    EXPECT_EQ(portrait.dpiX, 600);
    EXPECT_EQ(portrait.physicalWidth, 4961); // 210 mm at 600 dpi
    // 297 / 25.4 * 600 = 7015.7, rounded to whole dots.
    EXPECT_EQ(portrait.physicalHeight, 7016);
    EXPECT_EQ(portrait.width, portrait.physicalWidth); // a PDF page is printable to its edges
    EXPECT_EQ(portrait.offsetX, 0);
    EXPECT_FALSE(portrait.rasterOps);
    const gfx::DeviceCaps landscape = pageCaps(pdf(), 9, Orientation::Landscape, 600);
    EXPECT_EQ(landscape.physicalWidth, 7016);
    EXPECT_EQ(landscape.physicalHeight, 4961);
    // Unknown paper numbers print on A4.
    EXPECT_EQ(pageCaps(pdf(), 999, Orientation::Portrait, 600).physicalWidth, 4961);
}

// Adds nothing to TempDirTest; it gives the job tests a suite name of their own.
class PrintJobTest : public testing::TempDirTest {};

TEST_F(PrintJobTest, PagesDrawnOnTheCanvasReachThePdf)
{
    JobSettings s;
    s.outputFile = file("job.pdf");
    s.title = "Bauzeitenplan";
    PrintJob job(pdf(), s);
    EXPECT_FALSE(job.started());
    EXPECT_EQ(job.pageCount(), 0);
    // The first call of canvas() starts the job and opens page 1. Until then the job is only a set
    // of settings, with no page counted.
    gfx::Canvas& c = job.canvas();
    EXPECT_TRUE(job.started());
    c.selectFont(gfx::Font{-100, 0, 0, 0, 400, false, false, false, 1, "Arial"});
    c.setBkMode(gfx::BkMode::Transparent);
    c.textOut(600, 600, "Erste Seite");
    // The reference `c` stays good across the page change: what is drawn through it from here on
    // lands on page 2.
    job.newPage();
    c.textOut(600, 600, "Zweite Seite");
    EXPECT_EQ(job.pageCount(), 2);
    job.finish();
    EXPECT_FALSE(job.started());

    ASSERT_TRUE(std::filesystem::exists(s.outputFile));
    EXPECT_EQ(pdfPages(s.outputFile), 2);
    EXPECT_NE(pdfText(s.outputFile, 1).find("Erste Seite"), std::string::npos);
    // The text must be missing here too, otherwise a job that drew everything on both pages would
    // pass.
    EXPECT_EQ(pdfText(s.outputFile, 1).find("Zweite Seite"), std::string::npos);
    EXPECT_NE(pdfText(s.outputFile, 2).find("Zweite Seite"), std::string::npos);
    EXPECT_NE(testing::pdfInfo(s.outputFile, "Title").find("Bauzeitenplan"), std::string::npos);
}

TEST_F(PrintJobTest, HatchesAndShapesKeepTheirColoursInThePdf)
{
    JobSettings s;
    s.outputFile = file("formen.pdf");
    PrintJob job(pdf(), s);
    gfx::Canvas& c = job.canvas();
    c.setMapMode(gfx::MapMode::LoMetric);
    // Without a pen there is no outline, so the colours counted below come from the brushes alone.
    c.selectPen(gfx::nullPen());
    // A transparent background leaves the gaps between the hatch lines unpainted, which the count
    // of white pixels relies on.
    c.setBkMode(gfx::BkMode::Transparent);
    // Colours hold red in the lowest byte, so 0x0000FF is red and 0xFF0000 below is blue.
    c.selectBrush(gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::Cross), 0x0000FF));
    // Y points upwards in LoMetric, so places on the sheet have negative values.
    c.rectangle(100, -100, 600, -600); // 1 to 6 cm from the corner
    c.selectBrush(gfx::solidBrush(0xFF0000));
    c.ellipse(700, -100, 1200, -600);
    job.finish();
    testing::run("pdftoppm -r 100 -png -singlefile " + testing::quoted(s.outputFile) + " " +
                 testing::quoted(file("formen")));
    const gfx::Image page = gfx::Image::load(file("formen.png"));
    int reddish = 0, white = 0;
    // At 100 dpi the square from 1 to 6 cm covers pixels 39 to 236. The window from 60 to 199 lies
    // well inside it and holds 140 * 140 = 19600 pixels.
    for (int y = 60; y < 200; ++y)
        for (int x = 60; x < 200; ++x) {
            const gfx::Color p = page.pixel(x, y);
            // Not an exact comparison, since antialiasing mixes the edges of the lines with white.
            reddish += gfx::redOf(p) > 200 && gfx::greenOf(p) < 120;
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(reddish, 500); // the hatch lines in the brush's colour
    EXPECT_GT(white, 5000);  // and the paper between them
    // The ellipse's centre is at 95 mm and 35 mm: 95 / 25.4 * 100 = 374 and 35 / 25.4 * 100 = 138.
    const gfx::Color middle = page.pixel(374, 138); // centre of the ellipse
    EXPECT_GT(gfx::blueOf(middle), 200);
    EXPECT_LT(gfx::redOf(middle), 50);
}

TEST_F(PrintJobTest, OrientationChangesFromTheNextPage)
{
    JobSettings s;
    s.outputFile = file("turn.pdf");
    PrintJob job(pdf(), s);
    // Opens page 1 while the job is still portrait; a turn after this has to wait for newPage().
    job.canvas();
    job.setOrientation(Orientation::Landscape);
    EXPECT_LT(job.caps().physicalWidth, job.caps().physicalHeight); // page 1 stays portrait
    job.newPage();
    EXPECT_GT(job.caps().physicalWidth, job.caps().physicalHeight);
    // The open canvas must report the new measures too, not just the job, because drawing code
    // takes its size from there.
    EXPECT_GT(job.canvas().deviceCaps().physicalWidth, job.canvas().deviceCaps().physicalHeight);
    job.finish();
    const auto [w1, h1] = pdfPageSize(s.outputFile, 1);
    const auto [w2, h2] = pdfPageSize(s.outputFile, 2);
    EXPECT_NEAR(w1, 595.3, 1);
    EXPECT_NEAR(h1, 841.9, 1);
    EXPECT_NEAR(w2, 841.9, 1);
    EXPECT_NEAR(h2, 595.3, 1);
}

// Both sides must lie between 10 and 50800 tenths of a millimetre, 1 mm to 5080 mm, limits
// included. The name gives millimetres with a decimal only where needed: 820 becomes 82 and 1025
// becomes 102.5.
TEST(Printers, UserPapersAreBoundedAndNamedAsCupsCustomSizes)
{
    struct Case {
        int width, height;
        const char* media; // nullptr: refused
    } cases[] = {
        {820, 420, "Custom.82x42mm"},    {1025, 405, "Custom.102.5x40.5mm"}, {10, 10, "Custom.1x1mm"},
        {50800, 50800, "Custom.5080x5080mm"}, {9, 420, nullptr}, {820, 9, nullptr},
        {50801, 420, nullptr},           {0, 0, nullptr},                   {-820, 420, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const auto p = userPaper(c.width, c.height);
        // An assertion, because the fields below are read only when a paper was both expected and
        // returned.
        ASSERT_EQ(p.has_value(), c.media != nullptr);
        if (!p)
            continue;
        EXPECT_EQ(p->code, userPaperSize);
        EXPECT_EQ(p->mediaName, c.media);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
    }
    // The user number is no entry of the paper table.
    EXPECT_FALSE(findPaperSize(userPaperSize));
}

// A job on a user-defined paper writes PDF pages of exactly that sheet,
// also where it lies close to a standard paper and when a page turns.
TEST_F(PrintJobTest, UserPaperJobsWritePagesOfThatSheet)
{
    // The points follow from the size: 820 / 254 * 72 = 232.44 and 420 / 254 * 72 = 119.06. In the
    // turned case the two change places.
    struct Case {
        const char* name;
        int width, height; // 0.1 mm
        Orientation orientation;
        double w, h; // points of the PDF page
    } cases[] = {
        {"label", 820, 420, Orientation::Portrait, 232.44, 119.06},
        {"odd label", 1027, 365, Orientation::Portrait, 291.12, 103.46},
        {"next to A4", 2100, 2960, Orientation::Portrait, 595.28, 839.06},
        {"turned", 820, 420, Orientation::Landscape, 119.06, 232.44},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobSettings s;
        s.paperSize = userPaperSize;
        s.paperWidth = c.width;
        s.paperHeight = c.height;
        s.orientation = c.orientation;
        s.outputFile = file(std::string(c.name) + ".pdf");
        PrintJob job(pdf(), s);
        // Back from points to dots at 600 dpi: 232.44 / 72 * 600 = 1937. The caps are checked
        // before canvas() is called, so they already reflect the user paper and the orientation.
        const int dots = static_cast<int>(std::lround(c.w / 72.0 * 600));
        EXPECT_NEAR(job.caps().physicalWidth, dots, 1);
        job.canvas().textOut(10, 10, "Etikett");
        job.newPage();
        job.canvas().textOut(10, 10, "zwei");
        job.finish();
        // Qt's PDF writer gives every page whole points (A4 too: 595 x 842).
        for (int page : {1, 2}) {
            const auto [w, h] = pdfPageSize(s.outputFile, page);
            EXPECT_NEAR(w, c.w, 0.5) << page;
            EXPECT_NEAR(h, c.h, 0.5) << page;
        }
    }
    // Measures out of bounds print on A4.
    JobSettings s;
    s.paperSize = userPaperSize;
    // Half a millimetre, below the lower limit of 1 mm. One side out of bounds is enough to lose
    // the whole size, although 420 alone would do.
    s.paperWidth = 5;
    s.paperHeight = 420;
    EXPECT_EQ(PrintJob(pdf(), s).caps().physicalWidth, 4961);
}

TEST_F(PrintJobTest, AbortAndDestructionLeaveNoFile)
{
    {
        JobSettings s;
        s.outputFile = file("weg.pdf");
        PrintJob job(pdf(), s);
        job.canvas().textOut(0, 0, "x");
        // Ends the job at once and takes its file with it, while the object still exists.
        job.abort();
        EXPECT_FALSE(job.started());
        EXPECT_FALSE(std::filesystem::exists(s.outputFile));
    }
    {
        JobSettings s;
        s.outputFile = file("auch-weg.pdf");
        PrintJob job(pdf(), s);
        job.canvas().textOut(0, 0, "x");
    }
    // Checked after the block, once the destructor has run: a job that was never finished counts
    // as discarded.
    EXPECT_FALSE(std::filesystem::exists(file("auch-weg.pdf")));
}

// canvas() was never called, so no page was opened and finish() has nothing to write.
TEST_F(PrintJobTest, FinishWithoutPagesWritesNothing)
{
    JobSettings s;
    s.outputFile = file("leer.pdf");
    PrintJob job(pdf(), s);
    job.finish();
    EXPECT_FALSE(std::filesystem::exists(s.outputFile));
}

TEST_F(PrintJobTest, UnwritableOutputIsError75)
{
    JobSettings s;
    s.outputFile = file("fehlt/job.pdf");
    PrintJob job(pdf(), s);
    // The folder "fehlt" doesn't exist and isn't made for a file the caller named. The error comes
    // when the first page is opened, not from the constructor, and the job stays unstarted.
    EXPECT_EQ(errorOf([&] { job.canvas(); }), 75);
    EXPECT_FALSE(job.started());
}

TEST_F(PrintJobTest, CupsJobToAMissingQueueFailsWithPrinterErrorAndLeavesNoSpoolFile)
{
    // Filled in by hand, since findPrinter would not return a queue that doesn't exist.
    PrinterInfo queue;
    queue.deviceName = "custra-test-missing-queue";
    queue.driverName = "CUPS";
    PrintJob job(queue, JobSettings{});
    job.canvas().textOut(100, 100, "x");
    // The path is read before finish(), as the spool file exists only while the job is open and
    // has to be gone even when the queue refuses it.
    const std::string spool = job.outputFile();
    EXPECT_TRUE(std::filesystem::exists(spool));
    EXPECT_EQ(errorOf([&] { job.finish(); }), 482);
    EXPECT_FALSE(std::filesystem::exists(spool));
    EXPECT_FALSE(job.started());
}

TEST_F(PrintJobTest, DefaultOutputFileIsNamedAfterTheTitleInDocuments)
{
    ::setenv("HOME", dir.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    // HOME and the configuration folder point into the temporary folder, so the Documents path
    // resolves there and not in the folders of the user running the tests.
    const std::string docs = (dir / "Documents").string();
    struct Case {
        const char* title;
        const char* name;
    } cases[] = {
        {"Plan", "Plan.pdf"},
        {"", "Dokument.pdf"},
        {"  ", "Dokument.pdf"},
        {"a/b:c*d?", "a_b_c_d_.pdf"},
        {"Liste.", "Liste.pdf"},
    };
    // None of these files exists yet, so no number is added. Blank titles become "Dokument",
    // characters unfit for a file name become underscores, and a final dot goes, so that "Liste."
    // doesn't end in "..pdf".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(defaultPdfOutputFile(c.title), docs + "/" + c.name);
    }
    std::filesystem::create_directories(docs);
    // The unnamed stream closes at the end of the statement, so the file is there when the next
    // name is chosen. Numbering starts at 2 and goes up to the first free name.
    std::ofstream(docs + "/Plan.pdf") << "x";
    EXPECT_EQ(defaultPdfOutputFile("Plan"), docs + "/Plan (2).pdf");
    std::ofstream(docs + "/Plan (2).pdf") << "x";
    EXPECT_EQ(defaultPdfOutputFile("Plan"), docs + "/Plan (3).pdf");

    // A job without a file writes there, making the folder when needed.
    std::filesystem::remove_all(docs);
    // With the folder gone and no output file set, the job has to choose the name from the title
    // and create Documents itself.
    JobSettings s;
    s.title = "Protokoll";
    PrintJob job(pdf(), s);
    job.canvas().textOut(100, 100, "x");
    job.finish();
    EXPECT_EQ(job.outputFile(), docs + "/Protokoll.pdf");
    EXPECT_TRUE(std::filesystem::exists(docs + "/Protokoll.pdf"));
}

} // namespace
} // namespace print
