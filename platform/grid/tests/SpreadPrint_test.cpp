// Printing the grid: how the sheet divides into pages, and a page's
// header and footer codes on the PDF printer.
#include "platform/grid/Spread.h"

#include "platform/forms/TestSupport.h"
#include "platform/print/Printers.h"
#include "platform/base/testing/PdfPruefer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

class Host : public forms::Form {
public:
    Host() : Form("Host") {}
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
};

class SpreadPrintTest : public forms::FormsTest {
protected:
    SpreadPrintTest() {
        g.setMaxCols(3);
        g.setMaxRows(400);
        g.PrinterName = print::pdfPrinterName;
    }
    void fill(int rows) {
        for (int r = 1; r <= rows; ++r) g.SetText(1, r, base::Variant(std::to_string(r)));
    }
    Host host;
    grid::Spread& g = host.SS;
};

TEST_F(SpreadPrintTest, PagesFollowTheDataRowsHiddenRowsOrientationAndCodes) {
    EXPECT_EQ(g.PrintPageCount(), 1);  // an empty sheet still prints one page
    fill(100);
    const int portrait = g.PrintPageCount();
    EXPECT_GE(portrait, 2);
    // Only rows up to the last one with a text count.
    fill(200);
    EXPECT_GT(g.PrintPageCount(), portrait);
    g.setCol(-1);
    g.setRow(101);
    g.setRow2(200);
    g.setBlockMode(true);
    g.setRowHidden(true);
    g.setBlockMode(false);
    EXPECT_EQ(g.PrintPageCount(), portrait);
    g.PrintOrientation = 2;
    EXPECT_GT(g.PrintPageCount(), portrait);
    g.PrintOrientation = 1;
    // Header lines and margins take room from the rows.
    g.PrintHeader = "/lA/nB/nC/nD/nE/nF/nG/nH/nI/nJ/nK/nL";
    g.PrintMarginTop = 2000;
    EXPECT_GT(g.PrintPageCount(), portrait);
    // Wide columns split the sheet across pages too.
    g.PrintHeader.clear();
    g.PrintMarginTop = 0;
    g.SetText(3, 1, base::Variant("x"));
    g.setColWidth(-1, 60);
    EXPECT_EQ(g.PrintPageCount(), 3 * portrait);
}

std::string pdfText(const std::string& file) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdftotext -layout '" + file + "' -").c_str(), "r"), pclose);
    std::array<char, 4096> buf;
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), pipe.get())) out.append(buf.data(), n);
    return out;
}

TEST_F(SpreadPrintTest, HeaderAndFooterCodesOnThePages) {
    fill(100);
    auto dir = std::filesystem::temp_directory_path() / ("spread_print_codes_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    g.PrintOutputFile = (dir / "codes.pdf").string();
    g.PrintHeader = "/fn\"Arial\"/fz\"14\"/fb1/lLinks oben/c//Mitte//" "/r/fz\"8\"Rechts/nZweite Zeile";
    g.PrintFooter = "/lProjekt/rBlatt /p von " + std::to_string(g.PrintPageCount());
    g.PrintType = grid::PrintTypePageRange;
    g.PrintPageStart = 2;
    g.PrintPageEnd = 2;
    g.setAction(grid::ActionPrint);
    std::string text = pdfText(g.PrintOutputFile);
    EXPECT_NE(text.find("Links oben"), std::string::npos) << text;
    EXPECT_NE(text.find("/Mitte/"), std::string::npos);
    EXPECT_NE(text.find("Rechts"), std::string::npos);
    EXPECT_NE(text.find("Zweite Zeile"), std::string::npos);
    EXPECT_NE(text.find("Blatt 2 von"), std::string::npos);
    EXPECT_EQ(text.find("Blatt 1 von"), std::string::npos);  // only page 2
    EXPECT_EQ(text.find("/fz"), std::string::npos);           // codes never print
    std::filesystem::remove_all(dir);
}

// A column as wide as its dates on the screen (9 characters, as the
// contact query sets it) holds them whole on paper, where the print font
// draws them wider: no date runs into the next column (clipped there,
// "16.03.2026" would read "16.03.202").
TEST_F(SpreadPrintTest, AColumnFittedOnTheScreenHoldsItsDatesOnPaper) {
    for (int r = 1; r <= 30; ++r) {
        g.SetText(1, r, base::Variant((r < 10 ? "0" : "") + std::to_string(r) + ".03.2026"));
        g.SetText(2, r, base::Variant("Name" + std::to_string(r)));
    }
    g.setColWidth(1, 9);
    auto dir = std::filesystem::temp_directory_path() / ("spread_print_dates_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (int lage : {1, 2}) {
        SCOPED_TRACE(lage);
        g.PrintOrientation = lage;
        g.PrintOutputFile = (dir / ("dates" + std::to_string(lage) + ".pdf")).string();
        g.setAction(grid::ActionPrint);
        base::test::PdfPruefer p(g.PrintOutputFile);
        const base::test::Wort* name = p.finde("Name1");
        ASSERT_TRUE(name);
        std::string text;
        for (int r = 1; r <= 30; ++r)
            text += (r < 10 ? "0" : "") + std::to_string(r) + ".03.2026 ";
        EXPECT_TRUE(p.fehlend(text).empty());
        // The column's right edge lies 30 twips (1.5 pt) before the name,
        // whose cell insets its text so far: no date reaches past it.
        std::string ueber;
        for (const auto& w : p.ueberSpalte(0, name->x - 1.5))
            ueber += w.text + " ";
        EXPECT_EQ(ueber, "");
    }
    std::filesystem::remove_all(dir);
}

} // namespace
