// The grid print preview: navigation, orientation, header and footer, and a
// printout on the PDF printer checked with pdftotext and pdfinfo.
#include "ui/SSQuickPrintFrm.h"

#include "UiTestSupport.h"
#include "core/MainWindowLink.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/grid/Spread.h"
#include "platform/print/Printers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Plays a user in the print preview of a 150-row grid and checks what that does to the form, the
// grid's print settings and the printed PDF. A test hands a lambda to preview(), which registers
// it, shows the form and so lets the lambda act on the live window. The grid belongs to the
// fixture and outlives each preview, so margins, footer and page range can still be read after the
// window has closed. The printing tests then run pdfinfo and pdftotext on the output file and
// search their reports.
class ListFrm : public forms::Form {
public:
    ListFrm() : Form("ListFrm") {}
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

// The number after "Pages:" in pdfinfo's report; -1 when missing.
int pdfPages(const std::string& info) {
    auto at = info.find("Pages:");
    // The 6 skips "Pages:" itself; atoi then passes over the padding blanks and stops at the line
    // end, so "Pages:   12" gives 12. A label without a number gives 0, not -1.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Captures standard output only and drops the exit status, so a tool that fails shows up as empty
// or short text and the caller's search then fails.
std::string run(const std::string& command) {
    std::string out;
    // pclose as the deleter closes the pipe and waits for the command on every way out; it is not
    // called for a null pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

class SSQuickPrintFrmTest : public uitest::UiTest {
protected:
    void SetUp() override {
        uitest::UiTest::SetUp();
        // Anything but -1 ends SetUp here and skips the test body, yet TearDown still runs.
        ASSERT_EQ(lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria",
                                                "Austria"),
                  -1);
        // These three globals reappear in the expected header and footer: the font after /fn, the
        // company at the header's right, the project path at the footer's left.
        core::glPPFont = "Arial";
        core::gFirmenname = "Baukoordination Huber";
        core::AktProjekt = "/home/a/Projekte/Schule";
        // Without shuffling gtest reports seed 0, so it is the test name that keeps the
        // directories apart and a later run meets the same path again.
        dir = std::filesystem::temp_directory_path() /
              ("ssquickprint_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run left; the cancel test relies on no old PDF lying here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        g.setMaxCols(4);
        g.setMaxRows(rows);
        // Row 0 is the header row; the PDF test looks for its "Spalte 2".
        for (int c = 1; c <= 4; ++c) g.SetText(c, 0, base::Variant("Spalte " + std::to_string(c)));
        for (int r = 1; r <= rows; ++r) {
            g.SetText(1, r, base::Variant(std::to_string(r)));
            g.SetText(2, r, base::Variant("Maßnahme " + std::to_string(r)));
        }
        g.PrinterName = print::pdfPrinterName;
        g.PrintOutputFile = (dir / "liste.pdf").string();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir);
        uitest::UiTest::TearDown();
    }
    // Shows the preview; action plays the user in it.
    void preview(const std::string& doc, std::function<void(ui::SSQuickPrintFrm&)> action) {
        // Must be registered before ShowPreview, which has to run it before returning: the lambda
        // holds action by reference, and the tests read their results straight after preview().
        ui.onShow<ui::SSQuickPrintFrm>("SSQuickPrintFrm", [&](ui::SSQuickPrintFrm& f) {
            action(f);
            // An action may already have closed the window, so CLOSE is sent only while it is
            // loaded.
            if (f.isLoaded()) f.SmartToolbar_ItemClick("CLOSE");
        });
        ui::SSQuickPrintFrm frm;
        frm.ShowPreview(g, doc);
        caption = frm.Caption();
    }
    const int rows = 150;
    ListFrm host;
    // Bound to the grid inside host, so host must stay declared before it.
    grid::Spread& g = host.SS;
    std::filesystem::path dir;
    std::string caption;
};

TEST_F(SSQuickPrintFrmTest, SetsMarginsHeaderFooterAndCaption) {
    preview("Suchtabelle", [](ui::SSQuickPrintFrm& f) {
        EXPECT_EQ(f.checkedOrientation(), "PRINT_PORTRAIT");
        EXPECT_EQ(f.SpreadPreview.PageCurrent(), 1);
    });
    EXPECT_EQ(caption, "Suchtabelle - Druckvorschau");
    EXPECT_DOUBLE_EQ(g.PrintMarginLeft, 567);
    EXPECT_DOUBLE_EQ(g.PrintMarginRight, 1134);
    EXPECT_DOUBLE_EQ(g.PrintMarginTop, 850.5);
    EXPECT_DOUBLE_EQ(g.PrintMarginBottom, 567);
    EXPECT_EQ(g.PrintHeader, "/fn\"Arial\"/fz\"14\"/fb1/fi0/fu0/fk0/fs1/lSuchtabelle/fn\"Arial\"/fz\"10\"/fb0/fi0/fu0/"
                             "fk0/fs2/rBaukoordination Huber/n");
    // "/p" stands for the page number and is filled in when printing, while the total is fixed
    // text; the footer must therefore be rebuilt whenever the page count changes.
    EXPECT_EQ(g.PrintFooter, "/fn\"Arial\"/fz\"10\"/fb0/fi0/fu0/fk0/fs2/l/home/a/Projekte/Schule/rSeite /p/" +
                                 std::to_string(g.PrintPageCount()));
    // Without a document name the caption also loses the " - " separator.
    preview("", [](ui::SSQuickPrintFrm&) {});
    EXPECT_EQ(caption, "Druckvorschau");
}

TEST_F(SSQuickPrintFrmTest, PageNavigation) {
    // Enough rows for well over ten pages.
    g.setMaxRows(1000);
    for (int r = 1; r <= 1000; ++r) g.SetText(1, r, base::Variant(std::to_string(r)));
    preview("Liste", [](ui::SSQuickPrintFrm& f) {
        const int count = f.SpreadPreview.PageCount();
        // The steps below start as far in as page 15. A failure leaves only this lambda, and
        // preview() still closes the window.
        ASSERT_GT(count, 15);
        struct Step {
            const char* key;
            int from, to;
        };
        // The XTO keys jump ten pages and stop at the ends: 15 goes to 5, 10 goes to 1 instead of
        // 0, and count - 5 goes to count. NEXT on the last page and PREV on the first stay put.
        const Step steps[] = {{"XTOSTART", 10, 1}, {"XTOSTART", 11, 1}, {"XTOSTART", 15, 5},
                              {"XTOEND", 1, 11},   {"NEXT", 3, 4},      {"PREV", 3, 2},
                              {"PREV", 1, 1},      {"TOSTART", 7, 1},   {"NEXT", count, count},
                              {"XTOEND", count - 5, count}};
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << s.key << " from " << s.from);
            f.SpreadPreview.setPageCurrent(s.from);
            f.SmartToolbar_ItemClick(s.key);
            EXPECT_EQ(f.SpreadPreview.PageCurrent(), s.to);
        }
        f.SmartToolbar_ItemClick("TOEND");
        EXPECT_EQ(f.SpreadPreview.PageCurrent(), count);
        EXPECT_EQ(f.PageDisplay.Caption(), std::to_string(count) + " von " + std::to_string(count));
    });
}

TEST_F(SSQuickPrintFrmTest, LandscapeChangesOrientationBeforeThePageCount) {
    int portrait = 0, landscape = 0;
    preview("Liste", [&](ui::SSQuickPrintFrm& f) {
        portrait = f.SpreadPreview.PageCount();
        f.SmartToolbar_ItemClick("PRINT_LANDSCAPE");
        EXPECT_EQ(g.PrintOrientation, 2);
        EXPECT_EQ(f.checkedOrientation(), "PRINT_LANDSCAPE");
        landscape = f.SpreadPreview.PageCount();
        EXPECT_EQ(f.PageDisplay.Caption(), "1 von " + std::to_string(landscape));
    });
    EXPECT_GT(landscape, portrait);  // fewer rows fit on a landscape page
    // Holds only if the grid is turned before its pages are counted for the footer; the other way
    // round the portrait total would remain.
    EXPECT_NE(g.PrintFooter.find("/p/" + std::to_string(landscape)), std::string::npos);
}

// The options item drops down both orientations (the test backend fails on
// an entry the menu does not hold); each choice turns the preview.
TEST_F(SSQuickPrintFrmTest, TheOptionsItemOffersPortraitAndLandscape) {
    int portrait = 0, landscape = 0, again = 0;
    preview("Liste", [&](ui::SSQuickPrintFrm& f) {
        forms::CommandButton& options = f.TB(8);
        // Guards the index: if the toolbar's order changes, the test stops here instead of
        // clicking another button.
        ASSERT_EQ(options.Tag(), "OPTIONS");
        portrait = f.SpreadPreview.PageCount();
        // The choice is set before the click, because the click opens the menu that consumes it.
        ui.choosePopup("PRINT_LANDSCAPE");
        ui.click(options);
        EXPECT_EQ(g.PrintOrientation, 2);
        EXPECT_EQ(f.checkedOrientation(), "PRINT_LANDSCAPE");
        landscape = f.SpreadPreview.PageCount();
        EXPECT_EQ(f.PageDisplay.Caption(), "1 von " + std::to_string(landscape));
        ui.choosePopup("PRINT_PORTRAIT");
        ui.click(options);
        EXPECT_EQ(g.PrintOrientation, 1);
        EXPECT_EQ(f.checkedOrientation(), "PRINT_PORTRAIT");
        again = f.SpreadPreview.PageCount();
        // Closed without a choice: nothing changes.
        ui.choosePopup("");
        ui.click(options);
        EXPECT_EQ(g.PrintOrientation, 1);
    });
    EXPECT_NE(landscape, portrait);
    EXPECT_EQ(again, portrait);
    int popups = 0;
    for (const auto& s : ui.shown())
        if (s.kind == forms::TestBackend::Kind::Popup && s.name == "OPTIONS") ++popups;
    // The menu closed without a choice counts as well.
    EXPECT_EQ(popups, 3);
}

TEST_F(SSQuickPrintFrmTest, PrintsToThePdfPrinterWithHeaderFooterAndPageNumbers) {
    int count = 0;
    preview("Suchtabelle", [&](ui::SSQuickPrintFrm& f) {
        f.SmartToolbar_ItemClick("PRINT_LANDSCAPE");
        count = f.SpreadPreview.PageCount();
        ui.answerDialog(forms::DialogKind::Printer, [](forms::DialogRequest& r) {
            r.printerName = print::pdfPrinterName;
            r.copies = 1;
            return true;
        });
        f.SmartToolbar_ItemClick("PRINT");
    });
    ASSERT_TRUE(std::filesystem::exists(g.PrintOutputFile));
    // With one page, "Seite 1/n" and "Seite n/n" below would be the same text.
    ASSERT_GE(count, 2);
    std::string info = run("pdfinfo '" + g.PrintOutputFile + "'");
    EXPECT_EQ(pdfPages(info), count) << info;
    // Landscape A4: the page is wider than high (842 x 595 points).
    EXPECT_NE(info.find("842 x 595"), std::string::npos) << info;
    // The final "-" sends the text to standard output, where run() reads it.
    std::string text = run("pdftotext -layout '" + g.PrintOutputFile + "' -");
    EXPECT_NE(text.find("Suchtabelle"), std::string::npos);
    EXPECT_NE(text.find("Baukoordination Huber"), std::string::npos);
    EXPECT_NE(text.find("/home/a/Projekte/Schule"), std::string::npos);
    EXPECT_NE(text.find("Seite 1/" + std::to_string(count)), std::string::npos) << text;
    EXPECT_NE(text.find("Seite " + std::to_string(count) + "/" + std::to_string(count)), std::string::npos);
    // The last row shows that printing reached the end of the grid.
    EXPECT_NE(text.find("Maßnahme 150"), std::string::npos) << text;
    EXPECT_NE(text.find("Spalte 2"), std::string::npos);
}

TEST_F(SSQuickPrintFrmTest, PageRangeAndCopiesAndCancel) {
    int printed = 0;
    preview("Liste", [&](ui::SSQuickPrintFrm& f) {
        // Cancelled: nothing is printed.
        ui.cancelDialog(forms::DialogKind::Printer);
        f.SmartToolbar_ItemClick("PRINT");
        EXPECT_FALSE(std::filesystem::exists(g.PrintOutputFile));
        // Pages 2 to 2, three copies: the print action runs three times.
        // The dialog offers the range of the preview's pages.
        ui.answerDialog(forms::DialogKind::Printer, [count = f.SpreadPreview.PageCount()](forms::DialogRequest& r) {
            EXPECT_EQ(r.minPage, 1);
            EXPECT_EQ(r.maxPage, count);
            // Bit 8 is the common dialog's flag for disabling the page range; bit 2, set below,
            // marks the range as chosen.
            EXPECT_EQ(r.flags & 8, 0) << "page numbers offered";
            r.printerName = print::pdfPrinterName;
            r.flags |= 2;
            r.fromPage = 2;
            r.toPage = 2;
            r.copies = 3;
            return true;
        });
        f.SmartToolbar_ItemClick("PRINT");
        printed = 1;
    });
    // Shows that the lambda ran to its end; its expectations would otherwise be skipped unnoticed.
    ASSERT_EQ(printed, 1);
    EXPECT_EQ(g.PrintType, grid::PrintTypePageRange);
    EXPECT_EQ(g.PrintPageStart, 2);
    EXPECT_EQ(g.PrintPageEnd, 2);
    // Each copy is one job; the PDF printer writes a file per job.
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir)) files += e.path().extension() == ".pdf";
    EXPECT_GE(files, 1);
    std::string info = run("pdfinfo '" + g.PrintOutputFile + "'");
    EXPECT_EQ(pdfPages(info), 1) << info;
    std::string text = run("pdftotext '" + g.PrintOutputFile + "' -");
    // The page keeps its number from the whole document, although it is the only one in the file.
    EXPECT_NE(text.find("Seite 2/"), std::string::npos) << text;
}

} // namespace
