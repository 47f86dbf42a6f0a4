// The report view: its scroll height, key scrolling, the page count of a
// printout, the page number, and the report printed through the print
// server onto the PDF printer (read back with the poppler tools).
#include "diagnostics/CDiagvelView.h"
#include "diagnostics/DiagvelDoc.h"
#include "diagnostics/tests/SpyCanvas.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "platform/print/tests/PrintTestSupport.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

using diagnostics::CDiagvelDoc;
using diagnostics::CDiagvelView;
using diagnostics::ScrollRange;
using diagnostics::testing::printerCaps;
using diagnostics::testing::screenCaps;
using diagnostics::testing::SpyCanvas;

// A report with n products of 12 components each.
void fill(CDiagvelDoc& doc, int products)
{
    // Fixed header values. The fax number comes back in the title line of the report, where the
    // PDF test looks for "(Fax Nr. 01 234)".
    doc.m_strDateTime = "16.12.2026 04:00:00";
    doc.m_strOSName = "Debian GNU/Linux";
    doc.m_strOSVersion = "12";
    doc.m_strDotNetVersions = "";
    doc.m_strHotlineFaxNumber = "01 234";
    // Products are appended to what the document already holds, and the numbering starts again at
    // Produkt 1. A second call therefore makes the report longer. With 6 products the last one is
    // Produkt 6 at version 10.0.0.5.
    for (int i = 0; i < products; ++i) {
        auto p = std::make_unique<diagnostics::CProduct>();
        p->m_strName = "Produkt " + std::to_string(i + 1);
        p->m_strVersion = "10.0.0." + std::to_string(i);
        p->m_installed = 1;
        for (int k = 0; k < 12; ++k) {
            diagnostics::ComponentEntry c;
            c.name = "teil" + std::to_string(k) + ".so";
            c.foundPath = "/opt/custra/lib/teil" + std::to_string(k) + ".so";
            c.requiredVersion = "1.0.0.0";
            c.installedVersion = "1.0.0.1";
            c.status = "Ok";
            p->m_components.push_back(c);
        }
        // The document takes ownership of the product, so p must not be used after the move.
        doc.m_products.push_back(std::move(p));
    }
}

TEST(CDiagvelView, ScrollHeightFollowsTheFirstPaintAfterAnUpdate)
{
    CDiagvelDoc doc;
    fill(doc, 1);
    CDiagvelView view(doc);
    // The update sets a provisional scroll size of 3000 by 3000, because no height is known before
    // the report has been painted. The first paint afterwards replaces the height and leaves the
    // width at 3000.
    view.OnInitialUpdate();
    EXPECT_EQ(view.ScrollSize(), (gfx::Size{3000, 3000}));
    SpyCanvas screen(screenCaps());
    view.OnDraw(screen);
    // Kept in a variable because ReportHeight follows the latest paint and changes once the
    // document has grown.
    const int first = view.ReportHeight();
    EXPECT_GT(first, 0);
    EXPECT_EQ(view.ScrollSize(), (gfx::Size{3000, first}));
    // Later paints keep the scroll size, even when the report grew.
    fill(doc, 1);
    // The document now holds two products, so the painted height grows. The scroll size still
    // stays, since it is taken over just once after an update.
    SpyCanvas again(screenCaps());
    view.OnDraw(again);
    EXPECT_GT(view.ReportHeight(), first);
    EXPECT_EQ(view.ScrollSize(), (gfx::Size{3000, first}));
    // Another update makes the view ready to take over a height again, so the next paint brings
    // the scroll size level with the longer report.
    view.OnInitialUpdate();
    SpyCanvas third(screenCaps());
    view.OnDraw(third);
    EXPECT_EQ(view.ScrollSize(), (gfx::Size{3000, view.ReportHeight()}));
}

TEST(CDiagvelView, KeysScrollWithinTheRange)
{
    // The results show how the four numbers of the range act: lowest position, highest position,
    // page step and current position.
    struct Row {
        const char* what;
        int key;
        ScrollRange range;
        int expected;
    };
    // The page keys move by the page step, so 100 becomes 500, while 1800 + 400 stops at 2000. The
    // arrow keys move by 9, so 100 becomes 109 or 91, and a shorter way to either end stops there.
    // Other keys give back the current position, and an empty range stays at 0.
    const Row rows[] = {
        {"Bild-ab", diagnostics::vkNext, {0, 2000, 400, 100}, 500},
        {"Bild-ab near the end", diagnostics::vkNext, {0, 2000, 400, 1800}, 2000},
        {"Bild-auf", diagnostics::vkPrior, {0, 2000, 400, 500}, 100},
        {"Bild-auf near the top", diagnostics::vkPrior, {0, 2000, 400, 100}, 0},
        {"Ende", diagnostics::vkEnd, {0, 2000, 400, 100}, 2000},
        {"Pos1", diagnostics::vkHome, {0, 2000, 400, 700}, 0},
        {"Pfeil-ab", diagnostics::vkDown, {0, 2000, 400, 100}, 109},
        {"Pfeil-auf", diagnostics::vkUp, {0, 2000, 400, 100}, 91},
        {"Pfeil-auf at 5", diagnostics::vkUp, {0, 2000, 400, 5}, 0},
        {"Pfeil-ab at the end keeps it", diagnostics::vkDown, {0, 2000, 400, 2000}, 2000},
        {"Pfeil-ab 3 before the end", diagnostics::vkDown, {0, 2000, 400, 1997}, 2000},
        {"a letter keeps the position", 'A', {0, 2000, 400, 321}, 321},
        {"empty range", diagnostics::vkNext, {0, 0, 0, 0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(CDiagvelView::KeyScrollPosition(r.key, r.range), r.expected);
    }
}

TEST(CDiagvelView, PagesNeededByHeight)
{
    struct Row {
        int height, resolution, pages;
    };
    // The division rounds up, and a report of height 0 still takes one page. A page filled exactly
    // opens no further one: 4960 gives 1 page, 4961 gives 2, and 2 * 4960 is still 2.
    const Row rows[] = {
        {0, 4960, 1}, {1, 4960, 1}, {4960, 4960, 1}, {4961, 4960, 2},
        {2 * 4960, 4960, 2}, {2 * 4960 + 1, 4960, 3}, {10 * 4960, 4960, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.height);
        EXPECT_EQ(CDiagvelView::PagesNeeded(r.height, r.resolution), r.pages);
    }
}

TEST(CDiagvelView, PrintedPagesShiftTheReportAndCarryTheirNumber)
{
    CDiagvelDoc doc;
    fill(doc, 6);
    CDiagvelView view(doc);
    const gfx::DeviceCaps caps = printerCaps(600);
    SpyCanvas page1(caps);
    // A page must be painted before the count is worked out, because ReportHeight has its value
    // from painting.
    ASSERT_TRUE(view.PrintPage(page1, 1));
    const int pages = CDiagvelView::PagesNeeded(view.ReportHeight(), caps.height);
    // The checks below need a second page; six products are enough to fill it at this resolution.
    ASSERT_GE(pages, 2);
    // The last page counts as printable and the one after it ends the printout, so the comparison
    // must include the page count itself.
    EXPECT_TRUE(view.ContinuePrinting(pages, caps.height));
    EXPECT_FALSE(view.ContinuePrinting(pages + 1, caps.height));

    SpyCanvas page2(caps);
    ASSERT_TRUE(view.PrintPage(page2, 2));
    ASSERT_FALSE(page2.texts.empty());
    // The page number is painted ahead of the report lines. That order matters here: texts[0] is
    // the number and texts[1] the first line of the report.
    const auto& number = page2.texts.front();
    EXPECT_EQ(number.text, "Seite 2");
    EXPECT_EQ(number.font.weight, 800);
    EXPECT_EQ(number.font.height, -83);
    EXPECT_EQ(number.y, caps.height); // the top of page 2 in report units
    // A second canvas with the same device data measures the number in its own font. Adding that
    // width to x must give the page width, which proves the right alignment without a fixed x in
    // the test.
    gfx::RecordingCanvas probe(caps);
    probe.selectFont(number.font);
    EXPECT_EQ(number.x + probe.textExtent("Seite 2").cx, caps.width);
    // The report itself is painted at the same places on every page.
    EXPECT_EQ(page2.texts[1].y, 0);
    EXPECT_EQ(page2.texts[1].x, 150);
}

TEST(CDiagvelView, ContinuePrintingByTheLastPaintedHeight)
{
    // A document painting nothing (no resolution) gives height 0: page 1 only.
    CDiagvelDoc doc;
    fill(doc, 1);
    CDiagvelView view(doc);
    // Without a vertical resolution the page cannot be laid out, so PrintPage has to return false
    // before it paints a text.
    gfx::DeviceCaps broken = printerCaps(600);
    broken.dpiY = 0;
    SpyCanvas dc(broken);
    EXPECT_FALSE(view.PrintPage(dc, 1));
    EXPECT_TRUE(dc.texts.empty());
    EXPECT_TRUE(view.ContinuePrinting(1, broken.height));
    EXPECT_FALSE(view.ContinuePrinting(2, broken.height));
}

// Prepares the print server for a printout onto the PDF printer. The preview control, the document
// state, the dialog handler and the log path are reached through global functions and outlive a
// test, so they are set before it and put back after it.
class ReportPrint : public forms::FormsTest {
protected:
    void SetUp() override
    {
        prevora::SetErrorLogPath(temp / "PREVORAErrors.log");
        // A fatal failure in SetUp keeps the test body from running, so a missing PDF printer ends
        // the test here and not with misleading page counts.
        ASSERT_TRUE(prevora::PreviewCtl().setDevice(print::pdfPrinterName));
        prevora::PreviewCtl().setPaperSize(9);
        // A document left open by an earlier test would otherwise be continued, so it is dropped
        // and its open flag cleared.
        prevora::PreviewCtl().killDoc();
        prevora::PrevoraDocState().DocOpen = false;
    }
    void TearDown() override
    {
        prevora::PreviewCtl().killDoc();
        // The handler may hold references to local variables of the finished test, so it has to be
        // taken out before something else opens the print dialog.
        prevora::SetPrintDialog(nullptr);
        prevora::SetErrorLogPath("");
        forms::FormsTest::TearDown();
    }
    base::test::TempFolder temp{"diagprint"};
};

// Takes the page count from the "Pages:" line of the pdfinfo output. Without such a line the
// result is -1, which cannot equal a real page count, so a failed tool run fails the comparison.
int pdfPages(const std::string& info)
{
    std::smatch m;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

TEST_F(ReportPrint, ReportPrintedToThePdfPrinterInLandscape)
{
    CDiagvelDoc doc;
    fill(doc, 6);
    CDiagvelView view(doc);
    std::string chosenPrinter;
    // The handler stands in for the print dialog. Its return value decides: 1 confirms, while the
    // cancel test further down returns 2.
    prevora::SetPrintDialog([&](const std::vector<std::string>*, std::string& printer, std::string&,
                                prevora::PrintDialogRecord&) {
        chosenPrinter = printer;
        return 1;
    });
    const std::string pdf = temp / "Diagnose.pdf";
    // The answer must be waiting before PrintReport starts, since the PDF printer asks for its
    // file name during that call.
    ui.answerFile(forms::DialogKind::Save, pdf);
    const int pages = view.PrintReport(false, "Diagnose");
    ASSERT_GE(pages, 2);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // Kept in a named string because the match results below point into it. The tools pdfinfo and
    // pdftotext must be installed for this test.
    const std::string info = print::testing::run("pdfinfo '" + pdf + "'");
    EXPECT_EQ(pdfPages(info), pages) << info;
    std::smatch size;
    ASSERT_TRUE(std::regex_search(info, size, std::regex("Page size:\\s+([0-9.]+) x ([0-9.]+)"))) << info;
    // The conversion stops at the decimal point, so a width of 841.89 counts as 841. That is exact
    // enough to tell landscape from portrait.
    EXPECT_GT(std::stoi(size[1]), std::stoi(size[2])) << "not landscape: " << info;
    const std::string text = print::testing::run("pdftotext -layout '" + pdf + "' -");
    // The texts are taken from the title, the sections, the page numbers and the last product, so
    // a printout that ends too early is noticed as well.
    for (const char* wanted : {"Diagnose der installierten Zelm-Produkte (Fax Nr. 01 234)", "Allgemeine Angaben",
                               "Seite 1", "Seite 2", "Komponentenliste:", "Produkt 6"})
        EXPECT_NE(text.find(wanted), std::string::npos) << wanted;
    // With 2 pages returned, "Seite 3" must not occur: the returned count and the numbers on the
    // paper have to agree.
    EXPECT_EQ(text.find("Seite " + std::to_string(pages + 1)), std::string::npos);
}

TEST_F(ReportPrint, ThePrintIsNamedAfterTheReportWithoutItsFileType)
{
    struct Row {
        const char* title;
        const char* name;
    };
    // The file type is removed in upper or lower case. If nothing remains, the name falls back to
    // "Diagnosebericht"; a title without the file type is kept whole.
    const Row rows[] = {{"Bericht.yq4d", "Bericht"}, {"Bericht.YQ4D", "Bericht"}, {".yq4d", "Diagnosebericht"},
                        {"", "Diagnosebericht"}, {"Lokales Profil", "Lokales Profil"}};
    for (const Row& r : rows)
        EXPECT_EQ(CDiagvelView::DocumentName(r.title), r.name) << r.title;
    // The PDF printer proposes that name.
    CDiagvelDoc doc;
    fill(doc, 1);
    CDiagvelView view(doc);
    prevora::SetPrintDialog(
        [](const std::vector<std::string>*, std::string&, std::string&, prevora::PrintDialogRecord&) { return 1; });
    std::string proposed;
    // The handler notes the proposed name and returns false. The result of the printout is not
    // looked at, because this test is about the name.
    ui.answerDialog(forms::DialogKind::Save, [&](forms::DialogRequest& q) {
        proposed = q.fileName;
        return false;
    });
    // The title consists of the file type alone, so this call takes the fallback through the whole
    // print path and ends at "Diagnosebericht.pdf".
    view.PrintReport(false, ".yq4d");
    EXPECT_EQ(std::filesystem::path(proposed).filename().string(), "Diagnosebericht.pdf") << proposed;
}

TEST_F(ReportPrint, CancelledPrintDialogPrintsNothing)
{
    CDiagvelDoc doc;
    fill(doc, 1);
    CDiagvelView view(doc);
    prevora::SetPrintDialog(
        [](const std::vector<std::string>*, std::string&, std::string&, prevora::PrintDialogRecord&) { return 2; });
    // A cancelled dialog gives 0 pages, which a caller can tell from a printout, since that has at
    // least one page.
    EXPECT_EQ(view.PrintReport(false, "Diagnose"), 0);
    // The folder may hold the error log of the print server, so it need not be empty; what counts
    // is that there is no PDF.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()) ||
                !std::filesystem::exists(temp / "Diagnose.pdf"));
}

} // namespace
