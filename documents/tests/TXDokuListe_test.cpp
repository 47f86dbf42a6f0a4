// The cells and sort keys of the document manager's file list.
#include "documents/TXDokuListe.h"

#include "platform/base/Locale.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using documents::FormatFileDate;
using documents::FormatFileSize;

// Checks the texts of the file list and the hidden keys it is sorted by. The formatting functions
// take a flag that chooses between the shown text and the key, and the last test reads a real
// folder to see both arrive in the entries. The locale is set first because the thousands
// separators and the date order depend on it.
class DokuListe : public ::testing::Test {
protected:
    void SetUp() override { base::setLocale("de_AT"); }
};

TEST_F(DokuListe, SizesInThousandsOfBytesAndTwelveDigitKeys)
{
    // Shown sizes are divided by 1000, not 1024, and rounded: 1234567 gives 1234.567 and so "1.235
    // KB". Keys keep the exact bytes.
    const struct {
        std::int64_t size;
        const char* shown;
        const char* key;
    } rows[] = {
        {0, "0 KB", "000000000000"},
        {1, "0 KB", "000000000001"},
        {400, "0 KB", "000000000400"},
        {499, "0 KB", "000000000499"},
        {500, "1 KB", "000000000500"},  // halves go up
        {1234567, "1.235 KB", "000001234567"},
        {5LL << 30, "5.368.709 KB", "005368709120"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.size);
        EXPECT_EQ(FormatFileSize(r.size, false), r.shown);
        EXPECT_EQ(FormatFileSize(r.size, true), r.key);
    }
    EXPECT_LT(FormatFileSize(0, true), FormatFileSize(1, true));
    // Keys are compared as text. Without the leading zeros "999999999" would sort after
    // "5368709120", because 9 is greater than 5.
    EXPECT_LT(FormatFileSize(999999999, true), FormatFileSize(5LL << 30, true));
}

TEST_F(DokuListe, DatesShortWithMinutesAndFourteenDigitKeys)
{
    // 16.12.2026 07:05:09 as an OLE date.
    const double d = 46372.0 + (7 * 3600 + 5 * 60 + 9) / 86400.0;
    EXPECT_EQ(FormatFileDate(d, false), "16.12.2026 07:05");
    // Year first and seconds last, so that text order is time order; the shown form drops the 9
    // seconds.
    EXPECT_EQ(FormatFileDate(d, true), "20261216070509");
    // One second later sorts after it.
    EXPECT_LT(FormatFileDate(d, true), FormatFileDate(d + 1.0 / 86400, true));
    // Far outside the range of OLE dates: both forms are empty instead of an error.
    EXPECT_EQ(FormatFileDate(-1e9, false), "");
    EXPECT_EQ(FormatFileDate(-1e9, true), "");
}

TEST_F(DokuListe, NamesLoseOnlyTheirLastExtension)
{
    // A leading dot starts a name, not an extension, so .profile stays whole, while "Plan." loses
    // its bare dot.
    const std::pair<const char*, const char*> rows[] = {
        {"Brief.ZTD", "Brief"}, {"a.b.c", "a.b"}, {".profile", ".profile"}, {"README", "README"},
        {"Plan.", "Plan"}, {"x.tar.gz", "x.tar"},
    };
    for (const auto& [name, shown] : rows)
        EXPECT_EQ(documents::DokuListName(name), shown) << name;
}

TEST_F(DokuListe, AttributeLettersInTheirFixedOrder)
{
    EXPECT_EQ(documents::GetAttributesText(0), "");
    EXPECT_EQ(documents::GetAttributesText(1 | 32), "RA");
    // The letters do not follow the bit values: 4 gives the S in front, then come 1, 2 and 32.
    EXPECT_EQ(documents::GetAttributesText(1 | 2 | 4 | 32), "SRHA");
    // 16 marks a folder and has no letter.
    EXPECT_EQ(documents::GetAttributesText(16), "");
}

TEST_F(DokuListe, FolderListsItsFilesNotItsSubFoldersOrHiddenFiles)
{
    base::test::TempFolder tmp{"dokuliste"};
    std::filesystem::create_directories(tmp / "Unterordner");
    std::ofstream(tmp / "Brief.ZTD") << std::string(1234, 'x');
    std::ofstream(tmp / "a.b.c") << "";
    // LibreOffice's lock file of an open document, hidden on the desktop.
    std::ofstream(tmp / ".~lock.Brief.doc#") << "x";
    const auto l = documents::DokuListeLesen(tmp.path());
    // Four entries were created; the sub-folder and the file with a leading dot drop out.
    ASSERT_EQ(l.size(), 2u);
    // Searched by text, so that the test does not depend on the order of the list.
    const auto brief = std::find_if(l.begin(), l.end(), [](const auto& e) { return e.text == "Brief"; });
    ASSERT_NE(brief, l.end());
    EXPECT_EQ(brief->key, tmp / "Brief.ZTD");
    EXPECT_EQ(brief->size, "1 KB");
    EXPECT_EQ(brief->sizeKey, "000000001234");
    EXPECT_EQ(brief->dateKey.size(), 14u);
    EXPECT_EQ(brief->attribs, "A");
    EXPECT_FALSE(brief->type.empty());
    // A missing folder gives an empty list, not an exception.
    EXPECT_TRUE(documents::DokuListeLesen(tmp / "fehlt").empty());
}

} // namespace
