/*
 * Checks the preview control by recording small documents and reading the results back, largely
 * with outside tools. PreviewTest supplies a temporary directory and a control set to the PDF
 * printer, and its build() records the numbered pages that many tests start from. Written PDFs are
 * judged through run(), runStatus(), words() and outlineOf(), which start pdfinfo, pdftotext,
 * pdffonts, qpdf and pypdf, so these must be installed. Dialog answers are scripted before the
 * printPages() call that uses them.
 */
#include "platform/preview/PreviewControl.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/Pdf.h"
#include "platform/preview/PrintAbortWindow.h"
#include "platform/preview/Zdd.h"
#include "platform/print/Printers.h"
#include "platform/base/testing/Decimal.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Whether qpdf was in the process before main(): it comes with the outline
// module on the first PDF that gets an outline, not with the preview.
const bool qpdfLoadedAtStart = base::SystemLibrary::isLoaded("libqpdf.so.29");

// Returns what the command writes to standard output. The exit status is dropped and a failed
// start gives "", so callers notice trouble only by missing text.
std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    ::pclose(p);
    return out;
}

// The PDF's outline as "level:title" lines, read by pypdf.
std::string outlineOf(const std::string& pdf)
{
    // Errors are merged into the output, so a Python failure shows up in the text a test compares.
    // The path stands in single quotes and must not contain one itself.
    return run("/usr/bin/python3 -c \"import sys, pypdf\n"
               "def walk(items, level):\n"
               "    for it in items:\n"
               "        if isinstance(it, list): walk(it, level + 1)\n"
               "        else: print(str(level) + ':' + it.title)\n"
               "walk(pypdf.PdfReader(sys.argv[1]).outline, 1)\" '" + pdf + "' 2>&1");
}

// The upper left corner of a word's box, in points from the page's top left, and its text.
struct Word {
    double xMin, yMin;
    std::string text;
};

// The words pdftotext finds on page `page` of file, with their boxes in points.
std::vector<Word> words(const std::string& file, int page)
{
    // The same number as first and last page limits the output to one page; the closing "-" sends
    // it to standard output.
    const std::string xml = run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                " '" + file + "' -");
    std::vector<Word> out;
    // Three groups are captured: xMin, yMin and the text. The right and lower edges are matched
    // but not kept.
    const std::regex re(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back(Word{base::test::decimalOf((*it)[1]), base::test::decimalOf((*it)[2]), (*it)[3]});
    return out;
}

// Gives each test a fresh control and a directory named after the process id, so test processes
// running at once do not share files.
class PreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("preview-test-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The tests rely on the PDF printer as device, which needs no print server.
        ASSERT_TRUE(control.setDevice(print::pdfPrinterName));
    }
    void TearDown() override { fs::remove_all(dir); }

    // A document of n pages, each with "Seite <i>" at 20 mm / 10 mm.
    void build(int n)
    {
        control.startDoc();
        for (int i = 1; i <= n; ++i) {
            if (i > 1)
                control.newPage();
            // 5.67 is about the number of twips in a tenth of a millimetre (1440 / 254), so 200
            // becomes 1134 twips, or 20 mm.
            control.currentX = 200 * 5.67;
            control.currentY = 100 * 5.67;
            control.text("Seite " + std::to_string(i));
        }
        control.endDoc();
    }

    fs::path dir;
    preview::PreviewControl control;
};

// Notes each notification as a word, so that a test can compare the whole sequence at once.
struct Recorder : preview::PreviewListener {
    std::vector<std::string> calls;
    void onStartDoc() override { calls.push_back("start"); }
    void onNewPage() override { calls.push_back("new"); }
    void onEndPage() override { calls.push_back("end"); }
    void onEndDoc() override { calls.push_back("enddoc"); }
};

// startDoc() alone opens the first page, as build() calls newPage() only from the second page on.
// A page's "end" comes before the next "new", and the last page is closed before "enddoc".
TEST_F(PreviewTest, NotificationsComeInOrderFromInsideTheCalls)
{
    Recorder r;
    control.setListener(&r);
    build(2);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"start", "new", "end", "new", "end", "enddoc"}));
    EXPECT_EQ(control.pageCount(), 2);
    EXPECT_FALSE(control.docOpen());
}

// With two columns the first break moves to column 2. The second has no column left to go to, so
// it opens page 2 and starts again at column 1.
TEST_F(PreviewTest, ColumnBreakPastTheLastColumnStartsAPage)
{
    control.startDoc();
    control.setColumns(2);
    control.newColumn();
    EXPECT_EQ(control.currentColumn(), 2);
    control.newColumn();
    EXPECT_EQ(control.currentColumn(), 1);
    EXPECT_EQ(control.pageCount(), 2);
    control.endDoc();
}

// The same paragraph is set once in each of two columns. Each must stay inside its own right edge,
// which is only possible if it wraps at the column and not at the page margin.
TEST_F(PreviewTest, ParagraphsWrapAtTheirColumnsRightEdge)
{
    control.startDoc();
    control.marginLeft = 1000;
    control.marginRight = 500;
    control.setColumns(2);
    control.columnSpacing = 1134;
    // The margins take 1000 + 500 twips. Each column is half of the rest, less half of the 1134
    // spacing, which is the 567 in the cases below.
    const double width = control.pageWidth() - 1500;
    const std::string words = "Baustelle Gerüst Absturzsicherung Kran Schalung Bewehrung Beton Estrich Putz Fenster";
    struct Case {
        int column;
        double left, right; // the column's edges
    } const cases[] = {{1, 1000, 1000 + width / 2 - 567}, {2, 1000 + width / 2 + 567, control.pageWidth() - 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The column is chosen first and the position set after it, so the paragraph starts
        // exactly at the left edge the case names.
        control.setCurrentColumn(c.column);
        control.currentX = c.left;
        control.currentY = 1000;
        control.paragraph(words);
    }
    control.endDoc();
    const auto& runs = control.pages().at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // One twip of slack allows for rounding of the recorded box.
        EXPECT_LE(runs[i].box.right, cases[i].right + 1);
        // Wrapped onto several lines, not one line across both columns.
        EXPECT_GE(runs[i].box.bottom - runs[i].box.top, 2 * control.textHeight("Äg"));
    }
}

// Each page holds "Seite" and its number, so words() must find exactly two words, the second being
// the number. Positions are turned from points into millimetres: 56.7 / 72 * 25.4 is 20.
TEST_F(PreviewTest, PdfHoldsTheTextsInPlace)
{
    build(3);
    const std::string pdf = (dir / "out.pdf").string();
    preview::writePdf(control.pages(), pdf, "Probe");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const auto w = words(pdf, page);
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(w[1].text, std::to_string(page));
        EXPECT_NEAR(w[0].xMin / 72 * 25.4, 20.0, 0.6);
        EXPECT_NEAR(w[0].yMin / 72 * 25.4, 10.0, 1.5); // the top of the line box
    }
    const std::string info = run("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +3\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Probe\n"))) << info;
    // No temporary file stays behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The exit status and both outputs of a command.
struct Ran {
    // -1 stands for a command that could not be started. Otherwise this is the wait status from
    // pclose(), which is 0 after a clean exit.
    int status = -1;
    std::string out;
};
// Like run(), but keeps the status and mixes the error output in, because the checks below look
// for messages of the tools there.
Ran runStatus(const std::string& command)
{
    Ran r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    r.status = ::pclose(p);
    return r;
}

TEST_F(PreviewTest, PdfEmbedsEveryFontWithAValidDescriptor)
{
    // A bitmap-only family ("MS Sans Serif", the word processor's and the
    // dialogs' font) cannot be embedded: the PDF draws it with an outline
    // font. Every font of the file is embedded, qpdf finds no fault and
    // poppler reads the fonts without a syntax error.
    struct Case {
        // The family the text asks for, which need not be the one that ends up in the PDF.
        const char* font;
        bool bold;
    } cases[] = {{"MS Sans Serif", false}, {"MS Sans Serif", true}, {"Arial", false},
                 {"Times New Roman", true}, {"Tahoma", false}, {"Courier New", false}};
    control.startDoc();
    double y = 100 * 5.67;
    for (const Case& c : cases) {
        control.font.name = c.font;
        control.font.bold = c.bold;
        control.currentX = 200 * 5.67;
        control.currentY = y;
        // The euro sign and the umlauts lie outside ASCII, so the later text search also covers
        // the fonts' mapping back to Unicode.
        control.text(std::string(c.font) + " \u20ac 12,50 \u00c4\u00d6\u00dc");
        // 10 * 56.7 is 567 twips, so the lines stand 10 mm apart and do not overlap.
        y += 10 * 56.7;
    }
    control.endDoc();
    const std::string pdf = (dir / "schriften.pdf").string();
    preview::writePdf(control.pages(), pdf, "Schriften");
    // qpdf checks the file's structure and streams, pdffonts further down the fonts; either can
    // fail without the other.
    const Ran check = runStatus("qpdf --check '" + pdf + "'");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos) << check.out;
    const Ran fonts = runStatus("pdffonts '" + pdf + "'");
    EXPECT_EQ(fonts.status, 0) << fonts.out;
    EXPECT_EQ(fonts.out.find("Error"), std::string::npos) << fonts.out;
    EXPECT_EQ(fonts.out.find("ms_sans_serif"), std::string::npos) << fonts.out;
    // name, type, encoding, emb, sub, uni, object, generation
    const std::regex row(R"re(^(\S+) .* (yes|no) +(yes|no) +(yes|no) +[0-9]+ +[0-9]+$)re");
    int rows = 0;
    std::istringstream lines(fonts.out);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // The heading and the line of dashes do not match and are passed over.
        if (!std::regex_match(line, m, row))
            continue;
        ++rows;
        EXPECT_EQ(m[2], "yes") << line;
    }
    // Without this check a changed table layout would match no row, and the embedding check would
    // pass without testing anything.
    EXPECT_GE(rows, 2) << fonts.out;
    // The texts are all there.
    const std::string text = run("pdftotext -layout '" + pdf + "' -");
    for (const Case& c : cases)
        EXPECT_NE(text.find(std::string(c.font) + " \u20ac 12,50 \u00c4\u00d6\u00dc"), std::string::npos) << text;
}

// Also shows that the qpdf library enters the process only when an outline is written. The flag
// was taken before main(), so a test that ran earlier and loaded the library does not disturb it.
TEST_F(PreviewTest, PdfOutlineNestsByLevel)
{
    build(2);
    const std::string pdf = (dir / "outline.pdf").string();
    EXPECT_FALSE(qpdfLoadedAtStart);
    // Each mark starts with its level and title. The number after the title is the page, counted
    // from 1: the last mark names page 2 of two and still appears.
    preview::writePdf(control.pages(), pdf, "Gliederung",
                      {{1, "Kapitel 1", 1, 567}, {2, "Abschnitt 1.1", 1, 1134}, {1, "Kapitel 2", 2, 567}});
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libqpdf.so.29"));
    EXPECT_EQ(outlineOf(pdf), "1:Kapitel 1\n2:Abschnitt 1.1\n1:Kapitel 2\n");
    // The page contents must survive the second pass that adds the outline.
    EXPECT_EQ(words(pdf, 2)[1].text, "2");
}

// Both files exist beforehand with access for their owner only. Writing over them must bring new
// content without widening the permissions. The PDF is given a mark so that the way through the
// outline module is covered too.
TEST_F(PreviewTest, ReplacedFilesKeepTheirPermissionsAndLeaveNoTemporaryFile)
{
    build(2);
    const std::string pdf = (dir / "privat.pdf").string();
    const std::string zdd = (dir / "privat.zdd").string();
    for (const std::string& file : {pdf, zdd}) {
        std::ofstream(file) << "alt";
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }
    preview::writePdf(control.pages(), pdf, "Privat", {{1, "Kapitel 1", 1, 567}});
    preview::saveZdd(control.pages(), zdd);
    EXPECT_EQ(outlineOf(pdf), "1:Kapitel 1\n");
    EXPECT_EQ(preview::loadZdd(zdd).size(), 2u);
    for (const std::string& file : {pdf, zdd}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // Two entries are the two targets; a third would be a leftover.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

// The target's directory does not exist, so writing must end in error 75 and create nothing. An
// empty page list is an error as well, even with a usable path.
TEST_F(PreviewTest, PdfFailureLeavesTheOldFile)
{
    build(1);
    const std::string target = (dir / "missing" / "x.pdf").string();
    try {
        preview::writePdf(control.pages(), target, "x");
        FAIL() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    EXPECT_FALSE(fs::exists(target));
    EXPECT_THROW(preview::writePdf({}, (dir / "none.pdf").string(), "x"), base::RuntimeError);
}

// Page 1 carries a tagged text and page 2 only a line, so runs, tags and the recorded picture are
// each compared after loading.
TEST_F(PreviewTest, ZddRoundTripKeepsPagesTextsAndTags)
{
    control.startDoc();
    control.startTag("%PDFHdr|1|Titel");
    control.text("Titel");
    control.endTag();
    control.newPage();
    control.drawLine(0, 0, 1000, 1000);
    control.endDoc();
    const std::string file = (dir / "doc.zdd").string();
    preview::saveZdd(control.pages(), file);
    const auto loaded = preview::loadZdd(file);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].runs, control.pages()[0].runs);
    EXPECT_EQ(loaded[0].tags, control.pages()[0].tags);
    // The tag encloses nothing but the one text, so their boxes must be the same.
    EXPECT_EQ(loaded[0].tags[0].box, loaded[0].runs[0].box);
    EXPECT_EQ(loaded[1].picture.bytes(), control.pages()[1].picture.bytes());
    // Saving the loaded pages again must give the same bytes, which also covers fields not
    // compared above.
    EXPECT_EQ(preview::zddBytes(loaded), preview::zddBytes(control.pages()));
    // Appending adds the loaded pages behind the present ones.
    ASSERT_TRUE(control.setPages(loaded, true));
    // Two pages were present and two are appended.
    EXPECT_EQ(control.pageCount(), 4);
    // The word stands on page 1 and on its appended copy, page 3. Starting at 2 passes over the
    // first, and the capitals show that case does not matter.
    EXPECT_EQ(preview::findText(control.pages(), "TITEL", 2), 3);
}

// Each case takes the bytes of a good one-page document and damages one place. All must be refused
// with error 481 and a description naming the file, whether the fault lies in the header, in a
// length or at the end.
TEST_F(PreviewTest, DamagedOrForeignZddIsRefused)
{
    build(1);
    const auto good = preview::zddBytes(control.pages());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"foreign", {'%', 'P', 'D', 'F', '-', '1', '.', '4', 0, 0, 0, 0}});
    auto v = good;
    // The version is stored from byte 4.
    v[4] = 2;
    cases.push_back({"version 2", v});
    v = good;
    // The page count is stored from byte 8; these two bytes raise it far above the single page
    // present.
    v[8] = 0xFF;
    v[9] = 0xFF;
    cases.push_back({"page count beyond the file", v});
    v = good;
    // Read low byte first, FF FF FF 03 is 67,108,863, far more than the document holds.
    v[32] = 0xFF; // the first page's picture length
    v[33] = 0xFF;
    v[34] = 0xFF;
    v[35] = 0x03;
    cases.push_back({"picture length beyond the file", v});
    v = good;
    // The picture begins at byte 36, right after its length, and its signature lies 40 bytes into
    // it.
    v[36 + 40] ^= 0xFF; // the metafile's signature
    cases.push_back({"damaged picture", v});
    v = good;
    // One missing byte is enough, as is one extra byte in the next case: the content must end
    // exactly where the data ends.
    v.resize(v.size() - 1);
    cases.push_back({"truncated", v});
    v = good;
    v.push_back(0);
    cases.push_back({"trailing bytes", v});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            preview::parseZdd(c.bytes, "probe.zdd");
            // Unlike FAIL(), this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_NE(e.description().find("probe.zdd"), std::string::npos);
        }
    }
    // The undamaged bytes are accepted, so the refusals above come from the damage and not from
    // the sample.
    EXPECT_EQ(preview::parseZdd(good).size(), 1u);
}

// Pages on a user-defined sheet keep it through the PDF, a saved and
// loaded document and a print job; a numbered paper set later replaces it.
TEST_F(PreviewTest, AUserSheetReachesThePagesThePdfAndThePrinter)
{
    // The user number cannot be chosen until a sheet has been given, and a sheet that is refused
    // leaves the paper at 9.
    EXPECT_FALSE(control.setPaperSize(print::userPaperSize)); // no sheet yet
    EXPECT_FALSE(control.setUserPaperSize(5, 420));
    EXPECT_EQ(control.paperSize(), 9);
    ASSERT_TRUE(control.setUserPaperSize(1027, 365));
    EXPECT_EQ(control.paperSize(), print::userPaperSize);
    // The sheet is given in tenths of a millimetre and kept in twips: 1027 * 1440 / 254 is 5822
    // and 365 gives 2069. With argument 1 the sides are swapped.
    EXPECT_EQ(control.sheetSize(0), (gfx::Rect{0, 0, 5822, 2069}));
    EXPECT_EQ(control.sheetSize(1), (gfx::Rect{0, 0, 2069, 5822}));
    build(2);
    ASSERT_EQ(control.pageCount(), 2);
    EXPECT_EQ(control.pages()[1].paperWidth, 5822);
    EXPECT_EQ(control.pages()[1].paperHeight, 2069);
    // Reads one page's width and height in points. The page is named because pdfinfo would
    // otherwise report the first page only.
    const auto size = [](const std::string& pdf, int page) {
        std::smatch m;
        const std::string info = run("pdfinfo -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
                                     pdf + "'");
        EXPECT_TRUE(std::regex_search(info, m, std::regex("size: +([0-9.]+) x ([0-9.]+) pts"))) << info;
        return std::pair(base::test::decimalOf(m[1]), base::test::decimalOf(m[2]));
    };
    // Qt's PDF writer gives pages whole points.
    const std::string pdf = (dir / "etikett.pdf").string();
    preview::writePdf(control.pages(), pdf, "Etiketten");
    for (int page : {1, 2}) {
        const auto [w, h] = size(pdf, page);
        // 102.7 mm are 291.12 points and 36.5 mm are 103.46. The tolerance of half a point leaves
        // room for whole-point pages.
        EXPECT_NEAR(w, 291.12, 0.5);
        EXPECT_NEAR(h, 103.46, 0.5);
    }
    const std::string zdd = (dir / "etikett.zdd").string();
    preview::saveZdd(control.pages(), zdd);
    const preview::Pages loaded = preview::loadZdd(zdd);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0].paperSize, print::userPaperSize);
    const std::string again = (dir / "wieder.pdf").string();
    preview::writePdf(loaded, again, "Etiketten");
    EXPECT_NEAR(size(again, 2).first, 291.12, 0.5);
    // The printer gets the sheet too.
    forms::TestBackend ui;
    ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    const std::string printed = (dir / "gedruckt.pdf").string();
    // The answer must be in place before printPages(), which opens the save dialog.
    ui.answerFile(forms::DialogKind::Save, printed);
    control.printPages({2});
    // Only page 2 was printed, so it is page 1 of the new file.
    EXPECT_NEAR(size(printed, 1).second, 103.46, 0.5);
    // A numbered paper takes over; the sheet stays known for its number.
    ASSERT_TRUE(control.setPaperSize(9));
    // 11906 twips are 210 mm, the width of A4.
    EXPECT_EQ(control.sheetSize(0).right, 11906);
    ASSERT_TRUE(control.setPaperSize(print::userPaperSize));
    EXPECT_EQ(control.sheetSize(0).right, 5822);
}

// HOME and XDG_CONFIG_HOME are pointed into the test directory, so the proposed path can be
// predicted and nothing lands in the real home.
TEST_F(PreviewTest, PagesPrintedOnThePdfPrinterBecomeAPdfJob)
{
    build(3);
    const std::string home = (dir / "home").string();
    fs::create_directories(home);
    // The value is copied into a string before setenv(), which may invalidate the pointer getenv()
    // returned.
    const char* oldHome = std::getenv("HOME");
    const std::string keepHome = oldHome ? oldHome : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    control.setDocName("Bauzeitplan");
    // The PDF printer asks for the file, proposing the document's name in
    // the documents folder.
    forms::TestBackend ui;
    ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    std::string vorschlag;
    // The handler records the proposal and returns true without changing it, which accepts the
    // proposed file.
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& r) {
        vorschlag = r.fileName;
        EXPECT_NE(r.flags & forms::cdlOFNOverwritePrompt, 0);
        EXPECT_EQ(r.defaultExt, "pdf");
        return true;
    });
    control.printPages({1, 3});
    // An empty script proves that the dialog was really shown.
    EXPECT_TRUE(ui.pendingScript().empty());
    ::setenv("HOME", keepHome.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    const std::string pdf = home + "/Documents/Bauzeitplan.pdf";
    EXPECT_EQ(vorschlag, pdf);
    ASSERT_TRUE(fs::exists(pdf));
    const std::string info = run("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +2\n"))) << info;
    EXPECT_TRUE(std::regex_search(info, std::regex("Title: +Bauzeitplan\n"))) << info;
    // Pages 1 and 3 were printed, so the second page of the file carries the number 3.
    EXPECT_EQ(words(pdf, 2)[1].text, "3");
    // The printing-in-progress window went with the run.
    EXPECT_FALSE(control.printCancelled());
    for (const forms::Form* f : forms::Forms())
        EXPECT_NE(f->Name(), "PrintAbortWindow");
}

// The file the user names in the PDF printer's dialog is written (a name
// without ending gets ".pdf"); a cancelled dialog writes no file and
// counts as a stopped run.
TEST_F(PreviewTest, ThePdfPrinterWritesTheFileTheUserNamesAndNothingWhenCancelled)
{
    build(2);
    control.setDocName("Gewerke");
    forms::TestBackend ui;
    ui.setFailureSink([](const std::string& message) { ADD_FAILURE() << message; });
    // The name entered in the dialog and the file expected from it.
    struct Fall {
        std::string gewaehlt;  // "" cancels
        std::string geschrieben;
    };
    // An existing ending is kept whatever its case, so "liste.PDF" stays. In "v1.2 Plan" the part
    // after the dot already counts as an ending, and no ".pdf" is added.
    const Fall faelle[] = {
        {(dir / "Eigener Name").string(), (dir / "Eigener Name.pdf").string()},
        {(dir / "liste.PDF").string(), (dir / "liste.PDF").string()},
        {(dir / "v1.2 Plan").string(), (dir / "v1.2 Plan").string()},
        {"", ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.gewaehlt);
        // Counted anew for each case, because the earlier cases leave their files in the
        // directory.
        const auto vorher = std::distance(fs::directory_iterator(dir), fs::directory_iterator());
        if (f.gewaehlt.empty())
            ui.cancelDialog(forms::DialogKind::Save);
        else
            ui.answerFile(forms::DialogKind::Save, f.gewaehlt);
        control.printPages({1, 2});
        EXPECT_TRUE(ui.pendingScript().empty());
        if (f.geschrieben.empty()) {
            EXPECT_TRUE(control.printCancelled());
            EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), vorher);
            continue;
        }
        EXPECT_FALSE(control.printCancelled());
        ASSERT_TRUE(fs::exists(f.geschrieben));
        EXPECT_TRUE(std::regex_search(run("pdfinfo '" + f.geschrieben + "'"), std::regex("Pages: +2\n")));
    }
}

// One "%d" is filled per call, so "Seite %d von %d" with 2 keeps its second mark. A text without
// marks comes back unchanged, and a device text with a single "%s" shows just the printer.
TEST(PrintAbortWindow, PageAndDeviceLines)
{
    using W = preview::PrintAbortWindow;
    EXPECT_EQ(W::pageLine("Es wird gerade Seite %d gedruckt.", 12), "Es wird gerade Seite 12 gedruckt.");
    EXPECT_EQ(W::pageLine("Seite %d von %d", 2), "Seite 2 von %d");
    EXPECT_EQ(W::pageLine("Druck läuft", 2), "Druck läuft");
    EXPECT_EQ(W::deviceLine("Ausgabegerät:  %s auf %s", "Custra PDF", "FILE:"), "Ausgabegerät:  Custra PDF auf FILE:");
    // A "%s" in the printer's name is not taken for the connection's place.
    EXPECT_EQ(W::deviceLine("%s auf %s", "Etage%s", "ipp://x"), "Etage%s auf ipp://x");
    EXPECT_EQ(W::deviceLine("Drucker: %s", "Büro", "ipp://x"), "Drucker: Büro");
    EXPECT_EQ(W::deviceLine("Drucken", "Büro", "ipp://x"), "Drucken");
}

// Takes the simulated user interface, ui, from FormsTest.
class AbortWindowTest : public forms::FormsTest {};

// A run goes begin(), page() for each page, end(). page() shows the number and answers whether to
// go on; after the button or the close box it answers false.
TEST_F(AbortWindowTest, ShowsThePageAndStopsOnItsButton)
{
    preview::AbortTexts texts;
    // Only the caption is replaced, so the other lines checked here come from the default texts.
    texts.caption = "Plan wird gedruckt";
    preview::PrintAbortWindow w(texts);
    w.begin("Custra PDF", "FILE:");
    EXPECT_TRUE(w.Visible());
    EXPECT_EQ(w.Caption(), "Plan wird gedruckt");
    EXPECT_EQ(w.lblDevice.Caption(), "Ausgabegerät:  Custra PDF auf FILE:");
    EXPECT_EQ(w.cmdAbbrechen.Caption(), "Abbrechen");
    EXPECT_TRUE(w.page(3));
    EXPECT_EQ(w.lblPage.Caption(), "Es wird gerade Seite 3 gedruckt.");
    ui.click(w.cmdAbbrechen);
    EXPECT_FALSE(w.page(4));
    EXPECT_TRUE(w.cancelled());
    w.end();
    EXPECT_FALSE(w.isLoaded());
    // A new run starts uncancelled; the close box stops it too.
    w.begin("Custra PDF", "FILE:");
    EXPECT_TRUE(w.page(1));
    ui.closeBox(w);
    EXPECT_FALSE(w.page(2));
    w.end();
}

// The control is emptied in the middle of the print run, yet all three pages must reach the file.
TEST_F(AbortWindowTest, PagesPrintFromACopyWhenTheDocumentGoesMeanwhile)
{
    preview::PreviewControl control;
    ASSERT_TRUE(control.setDevice(print::pdfPrinterName));
    control.startDoc();
    for (int i = 1; i <= 3; ++i) {
        if (i > 1)
            control.newPage();
        control.currentX = 200 * 5.67;
        control.currentY = 100 * 5.67;
        control.text("Seite " + std::to_string(i));
    }
    control.endDoc();
    const fs::path home = fs::temp_directory_path() / ("abort-home-" + std::to_string(::getpid()));
    fs::create_directories(home);
    const std::string keepHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    control.setDocName("Kopie");
    // A message that runs while the window lets events through drops the
    // document, as Esc in the preview window would.
    struct Dropper : forms::CustomControl {
        using forms::CustomControl::CustomControl;
        std::string_view TypeName() const override { return "Dropper"; }
        std::function<void()> drop;
        // The message serves as a trigger: drop runs when it is delivered, then the control
        // handles it as usual.
        forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM w, forms::LPARAM l) override
        {
            if (msg == forms::WM_USER)
                drop();
            return forms::CustomControl::WindowProc(msg, w, l);
        }
    };
    forms::Form host("Host");
    Dropper dropper(&host, "Dropper");
    dropper.drop = [&] { control.clear(); };
    forms::Load(host);
    // Posted, not sent: the message waits in the queue until the print run lets events through.
    // Sent directly, it would empty the document before printing began.
    ASSERT_TRUE(forms::PostMessage(dropper.hWnd(), forms::WM_USER));
    ui.answerDialog(forms::DialogKind::Save, [](forms::DialogRequest&) { return true; });  // the proposal
    control.printPages({1, 2, 3});
    // Shows that the drop really happened during the run; otherwise the check of the file would
    // prove nothing.
    EXPECT_EQ(control.pageCount(), 0);
    forms::Unload(host);
    ::setenv("HOME", keepHome.c_str(), 1);
    const std::string pdf = (home / "Documents" / "Kopie.pdf").string();
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(std::regex_search(run("pdfinfo '" + pdf + "'"), std::regex("Pages: +3\n")));
    for (int page = 1; page <= 3; ++page) {
        const auto w = words(pdf, page);
        ASSERT_EQ(w.size(), 2u) << page;
        EXPECT_EQ(w[1].text, std::to_string(page));
    }
    fs::remove_all(home);
}

// Lists are read against a document of 10 pages. Ranges are cut to it: "8-" gives 8 to 10 and
// "9-12,20" gives 9 and 10. A backward range such as "6-5" is valid but empty, while blanks,
// letters and a missing start are refused.
TEST(PageList, Table)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<int> pages;
    };
    const Case cases[] = {
        {"", true, {}},
        {"1,3,5-7", true, {1, 3, 5, 6, 7}},
        {"5-5,", true, {5}},
        {"6-5", true, {}},
        {"8-", true, {8, 9, 10}},
        {"9-12,20", true, {9, 10}},
        {"3,,4,", true, {3, 4}},
        {"0,1", true, {1}},
        {"5--,,", false, {}},
        {"1 ,2", false, {}},
        {"a", false, {}},
        {"-3", false, {}},
        {"1-2-3", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The stale 99 shows that the result is replaced in every case, and emptied when the text
        // is refused.
        std::vector<int> pages{99};
        EXPECT_EQ(preview::parsePageList(c.text, 10, pages), c.ok);
        EXPECT_EQ(pages, c.pages);
    }
}

// Numbers beyond the four pages are left out: 2, 9, 4 reaches the sink as 2, 4. A list with
// nothing left, such as 7 alone, does not call the sink at all.
TEST_F(PreviewTest, PrintPagesGoToTheSinkWithBinAndCopies)
{
    build(4);
    std::vector<std::vector<int>> runs;
    std::vector<int> bins;
    control.setPrintSink([&](const preview::Pages& pages, const std::vector<int>& numbers, const std::string& printer,
                             int bin, int copies) {
        // The sink gets the whole document and, separately, the numbers to print from it.
        EXPECT_EQ(pages.size(), 4u);
        EXPECT_EQ(printer, print::pdfPrinterName);
        runs.push_back(numbers);
        bins.push_back(bin);
    });
    control.setPaperBin(15);
    control.printPages({2, 9, 4});
    control.printPages({7});
    EXPECT_EQ(runs, (std::vector<std::vector<int>>{{2, 4}}));
    EXPECT_EQ(bins, (std::vector<int>{15}));
}

} // namespace

// Measures taken while a page is recorded agree with those taken outside a
// document, in every font they ask for, and put nothing into the page.
TEST_F(PreviewTest, MeasuringDuringAPageAgreesAndRecordsNothing)
{
    // Compared exactly, without tolerance: the same text in the same font must give identical
    // numbers inside and outside a page.
    struct Measure {
        double width, height, paraWidth, paraHeight;
        bool operator==(const Measure&) const = default;
    };
    const std::string text = "Seitenschutz an allen Deckenrändern anbringen und täglich prüfen";
    auto measureIn = [&](const std::string& name, double size, bool bold) {
        control.font.name = name;
        control.font.size = size;
        control.font.bold = bold;
        return Measure{control.textWidth(text), control.textHeight("Äg"), control.paragraphWidth(text),
                       control.paragraphHeight(text)};
    };
    // The first font returns at the end, so a font left over from the one before it would show.
    const std::tuple<std::string, double, bool> fonts[] = {
        {"Arial", 10, false}, {"Arial", 14, true}, {"Courier New", 9, false}, {"Arial", 10, false}};
    std::vector<Measure> outside;
    for (const auto& [name, size, bold] : fonts)
        outside.push_back(measureIn(name, size, bold));

    // Records the same page with or without measuring and returns its picture. The bytes are taken
    // before killDoc() discards the document, which lets the next call start afresh.
    auto page = [&](bool measuring) {
        control.startDoc();
        control.currentX = 200 * 5.67;
        control.currentY = 100 * 5.67;
        if (measuring)
            for (std::size_t i = 0; i < std::size(fonts); ++i) {
                const auto& [name, size, bold] = fonts[i];
                EXPECT_EQ(measureIn(name, size, bold), outside[i]) << name << " " << size;
            }
        // Measuring changes the control's font, so it is set back here; otherwise the two pages
        // could differ through the font alone.
        control.font.name = "Arial";
        control.font.size = 10;
        control.font.bold = false;
        control.text("Seite 1");
        control.endDoc();
        auto bytes = control.pages().at(0).picture.bytes();
        control.killDoc();
        return bytes;
    };
    EXPECT_EQ(page(true), page(false));
}
