// The about box's version text and rows.
#include "app/SGInfoDaten.h"

#include "OptionenTestSupport.h"
#include "app/KorvaneVersion.h"
#include "platform/base/Variant.h"

#include <sys/time.h>

using namespace app;

namespace {

class SGInfoDatenTest : public optionentest::OptionenTest {};

// Padding only fills up to a minimum: minor 5 becomes 05 and revision 7 becomes 007, while
// revision 1000 keeps its four digits. Without a date the brackets are left out as well.
TEST_F(SGInfoDatenTest, VersionTextFormatsMinorAndRevisionWithMinimumWidths)
{
    struct Case {
        std::int16_t major, minor, revision;
        const char* text;
    } cases[] = {{4, 0, 12, "4.00.012"}, {4, 5, 7, "4.05.007"}, {4, 0, 1000, "4.00.1000"}, {10, 12, 0, "10.12.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VersionsText(c.major, c.minor, c.revision, std::nullopt), c.text);
    }
    // A date is a number whose whole part is the day and whose fraction is the time, so the two
    // parts are simply added. A fraction of zero cannot be told from a date without a time.
    double tag = base::DateSerial(2026, 12, 15);
    EXPECT_EQ(VersionsText(4, 0, 12, tag + base::TimeSerial(10, 20, 30)), "4.00.012   (15.12.2026 10:20:30)");
    EXPECT_EQ(VersionsText(4, 0, 12, tag), "4.00.012   (15.12.2026)");  // midnight: no time
}

TEST_F(SGInfoDatenTest, VersionComesFromTheBuild)
{
    // The numbers are compared with the build's own macros, so raising the version needs no change
    // here. The product name is a literal and does.
    auto v = KorvaneVersion();
    EXPECT_EQ(v.Major, KORVANE_VERSION_MAJOR);
    EXPECT_EQ(v.Minor, KORVANE_VERSION_MINOR);
    EXPECT_EQ(v.Revision, KORVANE_VERSION_REVISION);
    EXPECT_EQ(v.ProductName, "Zelm Custra");
}

TEST_F(SGInfoDatenTest, VersionRowNeedsTheProgramFile)
{
    auto v = KorvaneVersion();
    // Fixed numbers keep the expected text below independent of the version being built.
    v.Major = 4;
    v.Minor = 0;
    v.Revision = 12;
    auto ohne = InfoZeilen(v, programm(), "Korvane");
    // Without the program file the row keeps its place and caption; only its value is empty.
    EXPECT_EQ(ohne[5].Caption, "Interne Version ");
    EXPECT_EQ(ohne[5].Wert, "");
    EXPECT_EQ(ohne[0].Wert, v.FileDescription);

    std::string exe = programm() + "Korvane";
    writeFile(exe, "x");
    // 15.12.2026 10:20:30 local time (TZ of the test run)
    struct tm t {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026.
    t.tm_year = 126;
    t.tm_mon = 11;
    t.tm_mday = 15;
    t.tm_hour = 10;
    t.tm_min = 20;
    t.tm_sec = 30;
    // A negative value lets mktime work out itself whether daylight saving time applies.
    t.tm_isdst = -1;
    struct timeval tv[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimes(exe.c_str(), tv), 0);
    auto mit = InfoZeilen(v, programm(), "Korvane");
    EXPECT_EQ(mit[5].Wert, "4.00.012   (15.12.2026 10:20:30)");
    EXPECT_EQ(mit[5].Tabs, 3);
}

} // namespace

#include "platform/print/Printer.h"
#include "platform/print/Printers.h"

namespace {

TEST_F(SGInfoDatenTest, PrintedAboutPageShowsTheVersionRows)
{
    auto pdf = print::findPrinter(print::pdfPrinterName);
    ASSERT_TRUE(pdf.has_value());
    print::Printer printer(*pdf);
    const std::string out = dir() + "/info.pdf";
    printer.setOutputFile(out);
    auto v = KorvaneVersion();
    auto zeilen = InfoZeilen(v, programm(), "Korvane");
    // This test writes no program file, so the version row gets its text by hand, with a known
    // date to look for in the PDF.
    zeilen[5].Wert = VersionsText(4, 0, 12, base::DateSerial(2026, 12, 15) + base::TimeSerial(10, 20, 30));
    SGInfoDrucken(printer, zeilen, "Arial");
    ASSERT_TRUE(std::filesystem::exists(out));
    const std::string txt = dir() + "/info.txt";
    // The page is checked through its extracted text, so pdftotext must be installed where the
    // tests run.
    ASSERT_EQ(std::system(("pdftotext -layout '" + out + "' '" + txt + "'").c_str()), 0);
    std::string text = readFile(txt);
    for (const std::string& s : {std::string("Programminfo"), std::string("Dateibeschreibung"),
                                 std::string("Produktname"), v.ProductName, std::string("Interne Version"),
                                 std::string("4.00.012"), std::string("(15.12.2026 10:20:30)"),
                                 std::string(100, '-'), std::string("ZELM Quillmarode: ")})
        EXPECT_NE(text.find(s), std::string::npos) << s << "\n" << text;
    // Offsets in the extracted text stand for the order on the page: heading, version row, then
    // the dashed line.
    EXPECT_LT(text.find("Programminfo"), text.find("Interne Version"));
    EXPECT_LT(text.find("Interne Version"), text.find(std::string(100, '-')));
}

} // namespace
