// The picture workbook: libxlsxwriter is loaded by the first one, the
// picture lands in the workbook byte for byte, and a failure keeps the
// file that was there.
#include "platform/xls/PictureWorkbook.h"

#include "platform/base/Error.h"
#include "platform/base/SystemLibrary.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using base::test::TempFolder;

// Whether libxlsxwriter was in the process before main(): a program that
// links the picture workbook must not load it at its start.
const bool xlsxwriterLoadedAtStart = base::SystemLibrary::isLoaded("libxlsxwriter.so.4");

// A picture of 2 x 1 pixels, green and blue.
const std::string png("\x89PNG\r\n\x1a\n"
                      "\x00\x00\x00\x0dIHDR\x00\x00\x00\x02\x00\x00\x00\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd"
                      "\x00\x00\x00\x0dIDAT\x78\x9c\x63\xf8\xcf\x00\x04\xff\x01\x07\x00\x01\xff\xe2\x23\x9e\x59"
                      "\x00\x00\x00\x00IEND\xae\x42\x60\x82",
                      70);

// The bytes of one member of a zip archive, as unzip gives them.
std::string member(const std::string& archive, const std::string& name)
{
    std::string out;
    if (FILE* p = ::popen(("unzip -p '" + archive + "' '" + name + "' 2>/dev/null").c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

TEST(PictureWorkbook, LibxlsxwriterIsLoadedByTheFirstWorkbookWhichHoldsThePictureByteForByte)
{
    EXPECT_FALSE(xlsxwriterLoadedAtStart);
    TempFolder tmp;
    base::test::writeFile(tmp / "Bild.png", png);
    xls::writePictureWorkbook(tmp / "Bau.xlsx", tmp / "Bild.png");
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libxlsxwriter.so.4"));
    EXPECT_EQ(member(tmp / "Bau.xlsx", "xl/media/image1.png"), png);
    const std::string sheet = member(tmp / "Bau.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("showGridLines=\"0\""), std::string::npos) << sheet;
    EXPECT_NE(sheet.find("showZeros=\"0\""), std::string::npos) << sheet;
}

TEST(PictureWorkbook, AMissingPictureIsError75AndKeepsTheOldWorkbook)
{
    TempFolder tmp;
    base::test::writeFile(tmp / "Bau.xlsx", "alte Mappe");
    try {
        xls::writePictureWorkbook(tmp / "Bau.xlsx", tmp / "fehlt.png");
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
        EXPECT_FALSE(e.description().empty());
    }
    EXPECT_EQ(base::test::readFile(tmp / "Bau.xlsx"), "alte Mappe");
}

} // namespace
