// The runtime's Printer object printing to the PDF printer; the pages are
// read back with pdftotext and pdfinfo, and rasterised with pdftoppm where
// a line's place matters.
#include "platform/print/Printer.h"

#include "PrintTestSupport.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <sstream>

namespace print {
namespace {

using testing::errorOf;
using testing::pdfPages;
using testing::pdfPageSize;
using testing::pdfText;

// Fixture that gives each test a Printer on the PDF printer, with its output going to druck.pdf in
// the test's own folder. Drawing calls collect in a document and EndDoc writes it; only then can
// lines(), pdfText or pdfPageSize read the file back. Tests that check measures or positions alone
// never need the file.
class PrinterTest : public testing::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The PDF printer is in every printer list, so the result of findPrinter is dereferenced
        // directly.
        printer = std::make_unique<Printer>(*findPrinter(pdfPrinterName));
        out = file("druck.pdf");
        // Set before anything prints, so that the document lands in the test's folder and `out`
        // names the file the checks read.
        printer->setOutputFile(out);
    }
    // The lines of the PDF's text without surrounding blanks, empty ones dropped.
    std::vector<std::string> lines(int page = 0) const
    {
        std::vector<std::string> result;
        std::istringstream in(pdfText(out, page));
        std::string line;
        while (std::getline(in, line)) {
            // pdftotext ends a page with a form feed, which getline leaves at the front of the
            // following line. Skipping it with the blanks turns "\fSeite zwei" into "Seite zwei",
            // and a line holding nothing but the form feed is dropped.
            const auto a = line.find_first_not_of(" \f");
            if (a == std::string::npos)
                continue;
            // For "  ab " the first character is at 2 and the last at 3, so the length is 3 - 2 +
            // 1 = 2.
            result.push_back(line.substr(a, line.find_last_not_of(' ') - a + 1));
        }
        return result;
    }
    std::unique_ptr<Printer> printer;
    std::string out;
};

TEST_F(PrinterTest, APagePrintedLineByLineReadsBack)
{
    // As the error dialog prints its protocol.
    printer->setCurrentY(500);
    printer->setFontBold(true);
    printer->setFontSize(12);
    printer->setFontUnderline(true);
    printer->setCurrentX(1000);
    printer->Print("Fehlerprotokoll");
    printer->setFontBold(false);
    printer->setFontSize(10);
    printer->setFontUnderline(false);
    // Print without a mode goes back to X 0, so the indent has to be set again before each line.
    printer->setCurrentX(1000);
    printer->Print("Datei: STAMM___.ADR  |  3  |  100");
    printer->setCurrentX(1000);
    printer->Print("Größe in Bytes: 5120");
    printer->EndDoc();

    ASSERT_TRUE(std::filesystem::exists(out));
    EXPECT_EQ(pdfPages(out), 1);
    const auto text = lines();
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], "Fehlerprotokoll");
    // pdftotext rebuilds the blanks from the positions on the page, so the doubled ones around the
    // bars come back single.
    EXPECT_EQ(text[1], "Datei: STAMM___.ADR | 3 | 100");
    EXPECT_EQ(text[2], "Größe in Bytes: 5120");
    const auto [w, h] = pdfPageSize(out, 1);
    EXPECT_NEAR(w, 595.3, 1); // A4 portrait
    EXPECT_NEAR(h, 841.9, 1);
}

TEST_F(PrinterTest, PrintMovesTheCurrentPosition)
{
    // The default scale is twips, 1440 to the inch, so the measures here need no conversion.
    const double lh = printer->TextHeight("Ag");
    EXPECT_GT(lh, 150); // 10 points are 200 twips; a line a bit more
    EXPECT_LT(lh, 300);
    printer->setCurrentX(1000);
    printer->setCurrentY(500);
    printer->Print("Zeile");
    // Without a mode Print ends the line: X returns to the left edge and Y goes down by one line
    // height.
    EXPECT_DOUBLE_EQ(printer->CurrentX(), 0);
    EXPECT_NEAR(printer->CurrentY(), 500 + lh, 1e-6);

    printer->setCurrentX(1000);
    const double y = printer->CurrentY();
    printer->Print("Anfang", PrintMode::Stay);
    // One dot at 600 dpi is 1440 / 600 = 2.4 twips, so the tolerance of 2 stays below a single
    // dot.
    EXPECT_NEAR(printer->CurrentX(), 1000 + printer->TextWidth("Anfang"), 2);
    EXPECT_DOUBLE_EQ(printer->CurrentY(), y);

    // "," goes on to the next zone of 14 average characters.
    printer->setCurrentX(0);
    printer->Print("a", PrintMode::NextZone);
    // Printing began at X 0 and "a" ends inside the first zone, so X now equals the width of one
    // zone. The second Print has to end at twice that.
    const double zone = printer->CurrentX();
    EXPECT_GT(zone, printer->TextWidth("a"));
    printer->Print("b", PrintMode::NextZone);
    EXPECT_NEAR(printer->CurrentX(), 2 * zone, 2);

    // A line break inside the text starts the next line at the left edge.
    printer->setCurrentX(1000);
    const double y2 = printer->CurrentY();
    printer->Print("eins\r\nzwei", PrintMode::Stay);
    // Stay leaves only the last line open: the break moves Y down once, and "zwei" is measured
    // from X 0, not from the 1000 where "eins" began.
    EXPECT_NEAR(printer->CurrentY(), y2 + lh, 1e-6);
    EXPECT_NEAR(printer->CurrentX(), printer->TextWidth("zwei"), 2);
    printer->KillDoc();
}

// "a" and "Langer Text" both end before the first zone does, so the tab takes both to the same
// place. The -layout output keeps columns, which lets the position in the text stand for the
// position on paper.
TEST_F(PrinterTest, TabCharactersAlignOnPrintZones)
{
    printer->Print("a\tSpalte");
    printer->Print("Langer Text\tSpalte");
    printer->EndDoc();
    const auto text = pdfText(out);
    std::istringstream in(text);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_EQ(l1.find("Spalte"), l2.find("Spalte"));
    // Two missing words would also compare equal, so the word has to be found as well.
    EXPECT_NE(l1.find("Spalte"), std::string::npos);
}

TEST_F(PrinterTest, TextMeasuresGrowWithTheFontAndFollowTheScaleMode)
{
    double last = 0;
    for (double size : {6.0, 8.0, 10.0, 12.0, 18.0, 24.0}) {
        SCOPED_TRACE(size);
        printer->setFontSize(size);
        EXPECT_GT(printer->TextHeight("Ag"), last);
        last = printer->TextHeight("Ag");
    }
    printer->setFontSize(10);
    // A line break counts as a further line in the height, while the width is that of the widest
    // line, here "lang".
    EXPECT_NEAR(printer->TextHeight("a\r\nb"), 2 * printer->TextHeight("a"), 1e-6);
    EXPECT_GT(printer->TextWidth("Sicherheitskoordination"), printer->TextWidth("Plan"));
    EXPECT_DOUBLE_EQ(printer->TextWidth("lang\r\nx"), printer->TextWidth("lang"));
    const double twips = printer->TextWidth("Baustelle");
    printer->setScaleMode(ScaleMode::Millimeters);
    // A millimetre is 1440 / 25.4 = 56.6929 twips and a point is 1440 / 72 = 20.
    EXPECT_NEAR(printer->TextWidth("Baustelle"), twips / 56.6929, 0.01);
    printer->setScaleMode(ScaleMode::Points);
    EXPECT_NEAR(printer->TextWidth("Baustelle"), twips / 20, 0.01);
}

TEST_F(PrinterTest, ScaleOfThePrintableArea)
{
    // The PDF printer's printable area is the whole A4 sheet.
    EXPECT_NEAR(printer->Width(), 11906, 2);
    EXPECT_NEAR(printer->Height(), 16838, 2);
    EXPECT_NEAR(printer->ScaleWidth(), 11906, 2);
    printer->setScaleMode(ScaleMode::Millimeters);
    EXPECT_NEAR(printer->ScaleWidth(), 210, 0.1);
    EXPECT_NEAR(printer->ScaleHeight(), 297, 0.1);
    printer->setScaleMode(ScaleMode::Pixels);
    // 210 mm at 600 dpi are 210 / 25.4 * 600 = 4960.6 dots, and a dot is 1440 / 600 = 2.4 twips.
    EXPECT_NEAR(printer->ScaleWidth(), 4961, 1);
    EXPECT_DOUBLE_EQ(printer->TwipsPerPixelX(), 2.4);
    // Setting a scale of one's own switches the mode to User; choosing a named mode later replaces
    // it again.
    printer->Scale(0, 0, 100, 200);
    EXPECT_EQ(printer->ScaleMode(), ScaleMode::User);
    EXPECT_DOUBLE_EQ(printer->ScaleWidth(), 100);
    EXPECT_DOUBLE_EQ(printer->ScaleHeight(), 200);
    // Nothing has been printed yet, so the turn takes effect at once and width and height change
    // places.
    printer->setOrientation(Orientation::Landscape);
    printer->setScaleMode(ScaleMode::Twips);
    EXPECT_NEAR(printer->Width(), 16838, 2);
    EXPECT_NEAR(printer->ScaleHeight(), 11906, 2);
}

// The caps can be read before any output, and neither reading them nor turning the paper moves the
// page number from 1.
TEST_F(PrinterTest, DeviceCapsFollowTheOrientationWithoutADocument)
{
    const gfx::DeviceCaps hoch = printer->deviceCaps();
    EXPECT_EQ(hoch.dpiX, 600);
    EXPECT_NEAR(hoch.physicalWidth, 4961, 1);
    EXPECT_EQ(hoch.offsetX, 0);
    printer->setOrientation(Orientation::Landscape);
    const gfx::DeviceCaps quer = printer->deviceCaps();
    EXPECT_EQ(quer.physicalWidth, hoch.physicalHeight);
    EXPECT_EQ(printer->Page(), 1);
}

TEST_F(PrinterTest, NewPageAndAutomaticPageBreak)
{
    EXPECT_EQ(printer->Page(), 1);
    printer->Print("Seite eins");
    printer->NewPage();
    EXPECT_EQ(printer->Page(), 2);
    EXPECT_DOUBLE_EQ(printer->CurrentY(), 0);
    printer->Print("Seite zwei");
    // More lines than a page holds go on to the next page.
    const int perPage = static_cast<int>(printer->ScaleHeight() / printer->TextHeight("Ag"));
    printer->NewPage();
    // Five lines more than fit. With lines of 230 twips, for example, 16838 / 230 gives 73 per
    // page, so 78 are printed and the last ones go to page 4 without a call of NewPage.
    for (int i = 1; i <= perPage + 5; ++i)
        printer->Print("Zeile " + std::to_string(i));
    EXPECT_EQ(printer->Page(), 4);
    printer->EndDoc();
    EXPECT_EQ(pdfPages(out), 4);
    EXPECT_EQ(lines(1), std::vector<std::string>{"Seite eins"});
    EXPECT_EQ(lines(2), std::vector<std::string>{"Seite zwei"});
    const auto third = lines(3);
    const auto fourth = lines(4);
    ASSERT_FALSE(third.empty());
    ASSERT_FALSE(fourth.empty());
    EXPECT_EQ(third.front(), "Zeile 1");
    EXPECT_EQ(fourth.back(), "Zeile " + std::to_string(perPage + 5));
    // Only the sum is checked: the break may fall a line earlier or later, but no line may be lost
    // or printed twice.
    EXPECT_EQ(third.size() + fourth.size(), static_cast<size_t>(perPage + 5));
    EXPECT_EQ(printer->Page(), 1); // the next document starts anew
}

TEST_F(PrinterTest, LandscapeDocument)
{
    // Set before the first Print, so that page 1 itself is turned.
    printer->setOrientation(Orientation::Landscape);
    printer->Print("Querformat");
    printer->EndDoc();
    const auto [w, h] = pdfPageSize(out, 1);
    EXPECT_NEAR(w, 841.9, 1);
    EXPECT_NEAR(h, 595.3, 1);
    EXPECT_EQ(lines(), std::vector<std::string>{"Querformat"});
}

// A document without output leaves no file, and neither does a discarded one. KillDoc also puts
// the position back to the top, and the same Printer then prints a new document to the same path.
TEST_F(PrinterTest, KillDocAndEmptyEndDocWriteNothing)
{
    printer->EndDoc();
    EXPECT_FALSE(std::filesystem::exists(out));
    printer->Print("verworfen");
    printer->KillDoc();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_DOUBLE_EQ(printer->CurrentY(), 0);
    printer->Print("gedruckt");
    printer->EndDoc();
    EXPECT_EQ(lines(), std::vector<std::string>{"gedruckt"});
}

TEST_F(PrinterTest, LinesAndBoxesLandWhereTheTwipsSay)
{
    // Whatever mapping a caller left on the page's canvas, the Printer's
    // own output keeps to its scale.
    printer->canvas().setMapMode(gfx::MapMode::LoMetric);
    // A filled box 1 inch from the corner, 1 inch wide, and a line below it.
    printer->Line(1440, 1440, 2880, 2880, 0x000000, LineBox::BoxFilled);
    EXPECT_DOUBLE_EQ(printer->CurrentX(), 2880);
    // Antialiasing could blend a very thin line with the paper at 72 dpi, and the pixel on it has
    // to be pure black.
    printer->setDrawWidth(12);
    printer->Line(1440, 4320, 5760, 4320);
    printer->EndDoc();
    // At 72 dpi one inch is 72 pixels.
    testing::run("pdftoppm -r 72 -png -singlefile " + testing::quoted(out) + " " + testing::quoted(file("seite")));
    // With -singlefile pdftoppm adds no page number, just the extension, hence seite.png.
    const gfx::Image page = gfx::Image::load(file("seite.png"));
    // 20 twips make a pixel here, so the box covers 72 to 144 both ways with its centre at 108.
    // The line lies at 4320 / 20 = 216 and ends at 5760 / 20 = 288.
    EXPECT_EQ(page.pixel(108, 108), 0x000000u);  // inside the box
    EXPECT_EQ(page.pixel(60, 108), 0xFFFFFFu);   // left of it
    EXPECT_EQ(page.pixel(160, 108), 0xFFFFFFu);  // right of it
    EXPECT_EQ(page.pixel(200, 216), 0x000000u);  // on the line at 3 inches
    EXPECT_EQ(page.pixel(200, 230), 0xFFFFFFu);
    EXPECT_EQ(page.pixel(300, 216), 0xFFFFFFu);  // beyond its end at 4 inches
}

// A negative angle joins that end of the arc to the centre, which closes the pie. Zero can't carry
// a sign, so the pie starts at -0.0001 instead.
TEST_F(PrinterTest, CirclesAndPies)
{
    printer->setFillStyle(0);
    printer->setFillColor(0x000000);
    // A full disc of 1 inch radius around (2, 2) inches.
    printer->Circle(2880, 2880, 1440);
    // A pie of the upper right quarter around (5, 2) inches.
    printer->Circle(7200, 2880, 1440, std::nullopt, -0.0001, -3.14159265 / 2);
    // Circle leaves the current position at its centre, here that of the pie.
    EXPECT_DOUBLE_EQ(printer->CurrentX(), 7200);
    printer->EndDoc();
    testing::run("pdftoppm -r 72 -png -singlefile " + testing::quoted(out) + " " + testing::quoted(file("kreis")));
    const gfx::Image page = gfx::Image::load(file("kreis.png"));
    // The disc's centre is at 2880 / 20 = 144 and its radius is 72 pixels, so its top edge is at
    // 72: row 80 is inside, row 66 outside.
    EXPECT_EQ(page.pixel(144, 144), 0x000000u); // centre of the disc
    EXPECT_EQ(page.pixel(144, 80), 0x000000u);  // near its top
    EXPECT_EQ(page.pixel(144, 66), 0xFFFFFFu);  // beyond its radius
    // The pie's centre is pixel (360, 144); this point is 20 to the right and 24 above, well
    // within the radius of 72.
    EXPECT_EQ(page.pixel(380, 120), 0x000000u); // in the pie's quarter
    EXPECT_EQ(page.pixel(340, 120), 0xFFFFFFu); // the upper left stays empty
    EXPECT_EQ(page.pixel(380, 170), 0xFFFFFFu); // and the lower right
    // 7.0 is more than a full turn of 2 pi, about 6.28, and is refused.
    EXPECT_EQ(errorOf([&] { printer->Circle(0, 0, 100, std::nullopt, 7.0, 1.0); }), 5);
    EXPECT_EQ(errorOf([&] { printer->Circle(0, 0, 100, std::nullopt, std::nullopt, std::nullopt, 0); }), 5);
    printer->KillDoc();
}

// A refused property value raises 380, whereas Scale, a method, raises 5 for a scale without
// width.
TEST_F(PrinterTest, PropertyErrors)
{
    EXPECT_EQ(errorOf([&] { printer->setFontSize(0); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setFontSize(3000); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setCopies(0); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setPaperSize(99); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setDrawWidth(0); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setDrawStyle(7); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setFillStyle(8); }), 380);
    EXPECT_EQ(errorOf([&] { printer->setFontName(""); }), 380);
    EXPECT_EQ(errorOf([&] { printer->Scale(0, 0, 0, 10); }), 5);
    // A refused value leaves the earlier one in force.
    EXPECT_DOUBLE_EQ(printer->FontSize(), 10);
    EXPECT_EQ(printer->Copies(), 1);
}

TEST_F(PrinterTest, DeviceAndFonts)
{
    EXPECT_EQ(printer->DeviceName(), pdfPrinterName);
    EXPECT_EQ(printer->DriverName(), "PDF");
    EXPECT_EQ(printer->Port(), "FILE:");
    const auto fonts = printer->Fonts();
    EXPECT_EQ(static_cast<int>(fonts.size()), printer->FontCount());
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Arial"), fonts.end());
    EXPECT_NE(std::find(fonts.begin(), fonts.end(), "Wingdings"), fonts.end());
}

TEST_F(PrinterTest, PaperSizeReachesThePdf)
{
    printer->setPaperSize(11); // A5
    printer->Print("A5");
    printer->EndDoc();
    // A5 is 148 x 210 mm; 148 / 25.4 * 72 gives 419.5 points.
    const auto [w, h] = pdfPageSize(out, 1);
    EXPECT_NEAR(w, 419.5, 1);
    EXPECT_NEAR(h, 595.3, 1);
}

} // namespace
} // namespace print
