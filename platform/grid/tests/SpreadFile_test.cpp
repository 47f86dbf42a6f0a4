// The grid's own file: the bytes follow the documented layout (fixtures
// laid out by hand), a saved grid loads back with its columns, header and
// cells, every damaged or foreign file is refused without touching the
// grid, a failed save keeps the old file, and the tab-separated save writes
// ANSI lines.
#include "platform/grid/Spread.h"

#include "platform/base/testing/TempFolder.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <sys/resource.h>

namespace {

using base::test::TempFolder;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
    grid::Spread Ziel{this, "Ziel", {0, 0, 6000, 3000}};
};

std::string le16(std::uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string le32(std::uint32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
}
std::string zelle(const std::string& t) { return le32(std::uint32_t(t.size())) + t; }
// One column-table entry: width (hundredths), flags, type, maximum length.
std::string spalte(std::uint32_t breite, std::uint8_t flags, std::uint8_t typ, std::uint32_t len)
{
    return le32(breite) + char(flags) + char(typ) + le16(0) + le32(len);
}
const std::string kMagic("CSGRID\x1A\x00", 8);

// Two columns, one row: column 0 width 5, column 1 an edit cell of at most
// 10 characters, width 12, column 2 hidden, width 7.5, no type set.
std::string zweiSpalten()
{
    return kMagic + le16(1) + le16(0) + le32(2) + le32(1) + spalte(500, 0, 0, 0) + spalte(1200, 6, 1, 10) +
           spalte(750, 1, 0, 0) + zelle("Matchcode") + zelle("Straße") + zelle("MEIER") + zelle("");
}

class SpreadFileTest : public forms::FormsTest {
protected:
    // Fills the grid the way zweiSpalten() describes it.
    void füllen(grid::Spread& g)
    {
        g.setMaxCols(2);
        g.setMaxRows(1);
        g.setColWidth(0, 5);
        g.setColWidth(1, 12);
        g.setColWidth(2, 7.5);
        g.setCol(1);
        g.setRow(-1);
        g.setCellType(grid::CellTypeEdit);
        g.setTypeMaxEditLen(10);
        g.setCol(2);
        g.setColHidden(true);
        g.SetText(1, 0, base::Variant("Matchcode"));
        g.SetText(2, 0, base::Variant("Straße"));
        g.SetText(1, 1, base::Variant("MEIER"));
    }
    std::unique_ptr<Host> host = std::make_unique<Host>();
    TempFolder tmp;
};

TEST_F(SpreadFileTest, SavedBytesFollowTheDocumentedLayout)
{
    füllen(host->SS);
    const std::string f = tmp / "a.SBSt";
    ASSERT_TRUE(host->SS.SaveToFile(f, false)) << host->SS.FileError();
    EXPECT_EQ(base::test::readFile(f), zweiSpalten());
}

TEST_F(SpreadFileTest, AHandLaidFileLoadsWithColumnsHeaderAndCells)
{
    const std::string f = tmp / "b.SBSt";
    base::test::writeFile(f, zweiSpalten());
    grid::Spread& g = host->Ziel;
    g.setMaxCols(5), g.setMaxRows(9);
    g.SetText(4, 9, base::Variant("alt"));
    ASSERT_TRUE(g.LoadFromFile(f)) << g.FileError();
    EXPECT_EQ(g.MaxCols(), 2);
    EXPECT_EQ(g.MaxRows(), 1);
    EXPECT_DOUBLE_EQ(g.ColWidth(0), 5);
    EXPECT_DOUBLE_EQ(g.ColWidth(1), 12);
    EXPECT_DOUBLE_EQ(g.ColWidth(2), 7.5);
    g.setCol(1), g.setRow(1);
    EXPECT_EQ(g.CellType(), grid::CellTypeEdit);
    EXPECT_EQ(g.TypeMaxEditLen(), 10);
    EXPECT_FALSE(g.ColHidden());
    g.setCol(2);
    EXPECT_TRUE(g.ColHidden());
    EXPECT_EQ(g.cellText(1, 0), "Matchcode");
    EXPECT_EQ(g.cellText(2, 0), "Straße");
    EXPECT_EQ(g.cellText(1, 1), "MEIER");
    EXPECT_EQ(g.cellText(2, 1), "");
    EXPECT_TRUE(g.FileError().empty());
}

TEST_F(SpreadFileTest, AGridWithoutRowsKeepsItsHeaderThroughSaveAndLoad)
{
    grid::Spread& g = host->SS;
    füllen(g);
    g.setMaxRows(0);
    const std::string f = tmp / "leer.SBSt";
    ASSERT_TRUE(g.SaveToFile(f));
    ASSERT_TRUE(host->Ziel.LoadFromFile(f));
    EXPECT_EQ(host->Ziel.MaxRows(), 0);
    EXPECT_EQ(host->Ziel.cellText(2, 0), "Straße");
}

TEST_F(SpreadFileTest, DamagedAndForeignFilesAreRefusedAndTheGridStaysAsItWas)
{
    const std::string gut = zweiSpalten();
    const std::string kopf = kMagic + le16(1) + le16(0);
    struct Fall {
        const char* name;
        std::string bytes;
    } fälle[] = {
        {"empty file", ""},
        {"shorter than the head", gut.substr(0, 19)},
        {"another program's grid file", "FPSpread" + gut.substr(8)},
        {"version 2", kMagic + le16(2) + gut.substr(10)},
        {"16385 columns", kopf + le32(16385) + le32(0)},
        {"1048577 rows", kopf + le32(1) + le32(1048577)},
        {"rows the bytes cannot hold", kopf + le32(2) + le32(100000) + gut.substr(20)},
        {"width beyond 1000 units", kopf + le32(0) + le32(0) + spalte(100001, 0, 0, 0) + zelle("")},
        {"unknown flag bit", kopf + le32(0) + le32(0) + spalte(500, 8, 0, 0)},
        {"cell type 15", kopf + le32(0) + le32(0) + spalte(500, 2, 15, 0)},
        {"type without its flag", kopf + le32(0) + le32(0) + spalte(500, 0, 1, 0)},
        {"length without its flag", kopf + le32(0) + le32(0) + spalte(500, 0, 0, 7)},
        {"length 65536", kopf + le32(0) + le32(0) + spalte(500, 4, 0, 65536)},
        {"cut in the last cell", gut.substr(0, gut.size() - 1)},
        {"cell longer than the file", gut.substr(0, gut.size() - 4) + le32(1000)},
        {"cell of 65536 bytes", gut.substr(0, gut.size() - 4) + le32(65536) + std::string(65536, 'x')},
        {"a byte after the last cell", gut + "x"},
    };
    grid::Spread& g = host->Ziel;
    for (const Fall& f : fälle) {
        SCOPED_TRACE(f.name);
        g.setMaxCols(3), g.setMaxRows(2);
        g.SetText(3, 2, base::Variant("bleibt"));
        g.SetText(1, 0, base::Variant("Kopf"));
        const std::string pfad = tmp / "kaputt.SBSt";
        base::test::writeFile(pfad, f.bytes);
        EXPECT_FALSE(g.LoadFromFile(pfad));
        EXPECT_NE(g.FileError().find(pfad), std::string::npos) << g.FileError();
        EXPECT_EQ(g.MaxCols(), 3);
        EXPECT_EQ(g.MaxRows(), 2);
        EXPECT_EQ(g.cellText(3, 2), "bleibt");
        EXPECT_EQ(g.cellText(1, 0), "Kopf");
    }
    EXPECT_FALSE(g.LoadFromFile(tmp / "fehlt.SBSt"));
    EXPECT_EQ(g.cellText(3, 2), "bleibt");
}

TEST_F(SpreadFileTest, AFileOverHalfAGigabyteIsRefusedUnread)
{
    const std::string pfad = tmp / "riesig.SBSt";
    base::test::writeFile(pfad, zweiSpalten());
    std::filesystem::resize_file(pfad, (std::uintmax_t(512) << 20) + 1);  // sparse: no bytes written
    EXPECT_FALSE(host->Ziel.LoadFromFile(pfad));
    EXPECT_NE(host->Ziel.FileError().find("zu groß"), std::string::npos);
    std::filesystem::resize_file(pfad, zweiSpalten().size());
    EXPECT_TRUE(host->Ziel.LoadFromFile(pfad));
}

TEST_F(SpreadFileTest, EveryCutOfAFileIsRefusedAndNoByteFlipCrashes)
{
    const std::string gut = zweiSpalten();
    const std::string pfad = tmp / "c.SBSt";
    for (std::size_t n = 0; n < gut.size(); ++n) {
        SCOPED_TRACE(n);
        base::test::writeFile(pfad, gut.substr(0, n));
        EXPECT_FALSE(host->Ziel.LoadFromFile(pfad));
    }
    // Each byte set to 0x00, 0x7F and 0xFF in turn: the loader answers
    // either way, and what it takes is a grid within the file's limits.
    for (std::size_t i = 0; i < gut.size(); ++i)
        for (unsigned char b : {0x00, 0x7F, 0xFF}) {
            std::string x = gut;
            x[i] = char(b);
            base::test::writeFile(pfad, x);
            if (host->Ziel.LoadFromFile(pfad)) {
                EXPECT_LE(host->Ziel.MaxCols(), 16384);
                EXPECT_LE(host->Ziel.MaxRows(), 1048576);
            }
        }
}

TEST_F(SpreadFileTest, AFailedSaveReportsAndKeepsTheOldFile)
{
    grid::Spread& g = host->SS;
    füllen(g);
    const std::string f = tmp / "alt.SBSt";
    base::test::writeFile(f, "old contents");
    g.setMaxRows(3000);
    for (int r = 1; r <= 3000; ++r) g.SetText(1, r, base::Variant("Zeile " + std::to_string(r)));
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = g.SaveToFile(f);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_NE(g.FileError().find(f), std::string::npos);
    EXPECT_EQ(base::test::readFile(f), "old contents");
    EXPECT_FALSE(g.SaveToFile(tmp / "kein/Ordner.SBSt"));
    EXPECT_FALSE(g.FileError().empty());
}

TEST_F(SpreadFileTest, TheTabSaveWritesAnsiLinesOfRowsOneOn)
{
    grid::Spread& g = host->SS;
    füllen(g);
    g.setMaxRows(3);
    g.SetText(2, 1, base::Variant("Straße"));
    g.SetText(1, 2, base::Variant("mit\tTab"));
    g.SetText(2, 3, base::Variant("zwei\r\nZeilen"));
    const std::string f = tmp / "a.TXT";
    ASSERT_TRUE(g.SaveTabFile(f));
    EXPECT_EQ(base::test::readFile(f), "MEIER\tStra\xDF" "e\r\nmit Tab\t\r\n\tzwei  Zeilen\r\n");
}

} // namespace
