// The grid's Excel members: the plan workbook written by the export reads
// back as the import expects it, cell kinds keep their meaning, date cells
// read "dd.mm.yyyy", and refused, failed or damaged files leave the file
// and the grid as they were.
#include "platform/grid/Spread.h"

#include "platform/base/Variant.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"
#include "platform/forms/TestSupport.h"
#include "platform/xls/Workbook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using base::test::TempFolder;

class Host : public forms::Form {
public:
    Host() : Form("Host") { setClientSize(9000, 6000); }
    grid::Spread SS{this, "SS", {0, 0, 6000, 3000}};
    grid::Spread VirtSpread{this, "VirtSpread", {0, 0, 100, 100}};
};

class SpreadExcelTest : public forms::FormsTest {
protected:
    // Opens fileName and loads its first sheet into grid; false on failure.
    bool load(grid::Spread& grid, const std::string& fileName, const std::string& logFile = "") {
        std::vector<std::string> list;
        std::int16_t count = 0, handle = 0;
        if (!grid.GetExcelSheetList(fileName, list, count, logFile, handle, false)) return false;
        return grid.ImportExcelSheet(handle, 0);
    }
    void set(grid::Spread& grid, std::int32_t col, std::int32_t row, const std::string& text) {
        grid.SetText(col, row, base::Variant(text));
    }
    std::vector<std::string> row(grid::Spread& grid, std::int32_t r) {
        std::vector<std::string> out;
        for (std::int32_t c = 1; c <= grid.MaxCols(); ++c) out.push_back(grid.cellText(c, r));
        return out;
    }
    TempFolder tmp;
    Host host;
    grid::Spread& g = host.SS;
    grid::Spread& v = host.VirtSpread;
};

TEST_F(SpreadExcelTest, PlanWorkbookReadsBackAsTheImportExpects) {
    // Staged as the plan export does: reset, 16 columns, headers, one row
    // per position with its bar's schedule texts.
    v.setAction(grid::ActionReset);
    v.setMaxRows(4);
    v.setMaxCols(16);
    const std::vector<std::string> headers = {"Nr", "Name", "Anfang", "Ende", "Dauer", "Meilenstein", "Vorgänger",
                                              "Pos-Nr", "Art", "Gemeinsamkeit", "Zuständigkeit", "Änderungsdatum",
                                              "Frei 1", "Frei 2", "Frei 3"};
    for (std::size_t c = 0; c < headers.size(); ++c) set(v, static_cast<std::int32_t>(c) + 1, 1, headers[c]);
    const std::vector<std::vector<std::string>> rows = {
        {"1", "Gerüst aufstellen", "05.03.2024", "09.03.2024", "5 Tage", "Nein", "", "020", "1", "GERÜST", "BAU",
         "01.02.2024", "a", "", "€ 12"},
        {"2", "Baustelle räumen", "", "", "", "", "", "001", "3", "", "", "", "", "", ""},
        {"3", "Abnahme", "28.02.2024", "28.02.2024", "1 Tage", "Ja", "1EA+0 Tage;2AA-2 Tage", "010", "0", "", "", "",
         "", "x", ""},
    };
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (c == 0)
                v.SetText(1, static_cast<std::int32_t>(r) + 2, base::Variant(static_cast<double>(r + 1)));
            else
                set(v, static_cast<std::int32_t>(c) + 1, static_cast<std::int32_t>(r) + 2, rows[r][c]);
        }
    const std::string file = tmp / "Plan.xls";
    ASSERT_TRUE(v.ExportToExcel(file, "SiGe-Tabelle1", "")) << v.ExcelError();

    // Read back as the plan import does.
    grid::Spread& in = g;
    in.setAction(grid::ActionReset);
    ASSERT_TRUE(in.IsExcelFile(file));
    std::vector<std::string> list;
    std::int16_t count = 0, handle = 0;
    ASSERT_TRUE(in.GetExcelSheetList(file, list, count, "", handle, false)) << in.ExcelError();
    EXPECT_EQ(list, std::vector<std::string>{"SiGe-Tabelle1"});
    EXPECT_EQ(count, 1);
    ASSERT_TRUE(in.ImportExcelSheet(handle, 0)) << in.ExcelError();
    EXPECT_EQ(in.MaxRows(), 4);
    EXPECT_EQ(in.MaxCols(), 15);  // the empty 16th column holds nothing
    in.setBlockMode(true);
    in.setCol(3), in.setCol2(4), in.setRow(2), in.setRow2(in.MaxRows());
    in.setCellType(grid::CellTypeDate);
    in.setTypeDateFormat(grid::DateFormatDDMMYY);
    in.setTypeDateSeparator(".");
    in.setTypeDateCentury(true);
    in.setBlockMode(false);
    for (std::size_t c = 0; c < headers.size(); ++c) EXPECT_EQ(in.cellText(static_cast<std::int32_t>(c) + 1, 1), headers[c]);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        std::vector<std::string> want = rows[r];
        EXPECT_EQ(row(in, static_cast<std::int32_t>(r) + 2), want);
    }
    // Sorted by position number as the import does: "001" stayed text.
    in.setCol(1), in.setCol2(15), in.setRow(2), in.setRow2(in.MaxRows());
    in.setBlockMode(true);
    in.setSortBy(grid::SortByRow);
    in.setSortKey(1, 8);
    in.setSortKeyOrder(1, grid::SortKeyOrderAscending);
    in.setAction(grid::ActionSort);
    EXPECT_EQ(in.cellText(8, 2), "001");
    EXPECT_EQ(in.cellText(8, 3), "010");
    EXPECT_EQ(in.cellText(3, 3), "28.02.2024");
}

TEST_F(SpreadExcelTest, CellTypesKeepTheirMeaningInTheWorkbook) {
    g.setMaxRows(3);
    g.setMaxCols(5);
    set(g, 1, 1, "001");
    set(g, 2, 1, "Grüße €");
    g.setCol(3), g.setRow(1);
    g.setCellType(grid::CellTypeFloat);
    set(g, 3, 1, "-1234,5");
    g.setCol(4), g.setRow(1);
    g.setCellType(grid::CellTypeDate);
    set(g, 4, 1, "1.3.1900");
    g.setCol(5), g.setRow(1);
    g.setCellType(grid::CellTypeInteger);
    set(g, 5, 1, "keine Zahl");
    g.setCol(1), g.setRow(2);
    g.setFontBold(true);
    g.setTypeHAlign(grid::HAlignRight);
    set(g, 1, 2, "fett");
    set(g, 5, 3, "Ende");
    g.setColWidth(2, 30);
    g.setCol(3), g.setRow(-1);
    g.setColHidden(true);
    const std::string file = tmp / "Typen.xls";
    const std::string log = tmp / "typen.log";
    ASSERT_TRUE(g.ExportToExcel(file, "Typen", log)) << g.ExcelError();
    EXPECT_EQ(base::test::readFile(log), "row 1, column 5: \"keine Zahl\" is no number, saved as text\n");

    xls::WorkbookReader reader(file);
    xls::Workbook styles;
    styles.styles = reader.styles();
    xls::Sheet s = reader.readSheet(0);
    EXPECT_EQ(s.find(0, 0)->kind, xls::CellKind::Text);
    EXPECT_EQ(s.find(0, 2)->kind, xls::CellKind::Number);
    EXPECT_EQ(s.find(0, 2)->number, -1234.5);
    ASSERT_TRUE(styles.isDate(*s.find(0, 3)));
    EXPECT_EQ(s.find(0, 3)->number, 61);  // 1 March 1900, after the leap day that never was
    EXPECT_EQ(s.find(0, 4)->kind, xls::CellKind::Text);
    EXPECT_TRUE(styles.styles[s.find(1, 0)->style].bold);
    EXPECT_EQ(styles.styles[s.find(1, 0)->style].align, xls::HAlign::Right);
    EXPECT_TRUE(s.columnHidden(2));
    EXPECT_EQ(s.columnWidth(1), 30);

    // Loaded back: numbers in the locale, the date as a date cell.
    ASSERT_TRUE(load(v, file)) << v.ExcelError();
    EXPECT_EQ(row(v, 1), (std::vector<std::string>{"001", "Grüße €", "-1234,5", "01.03.1900", "keine Zahl"}));
    v.setCol(4), v.setRow(1);
    EXPECT_EQ(v.CellType(), grid::CellTypeDate);
    v.setCol(1), v.setRow(2);
    EXPECT_TRUE(v.FontBold());
    EXPECT_EQ(v.TypeHAlign(), grid::HAlignRight);
    EXPECT_EQ(v.ColWidth(2), 30);
    v.setCol(3), v.setRow(-1);
    EXPECT_TRUE(v.ColHidden());
    EXPECT_EQ(v.cellText(5, 3), "Ende");
    EXPECT_EQ(v.MaxRows(), 3);
}

TEST_F(SpreadExcelTest, LoadedValuesOfOtherWriters) {
    // Booleans, errors, dates of the 1904 system and around 1 March 1900,
    // and large and fractional numbers.
    xls::Workbook book;
    book.date1904 = true;
    book.sheets.emplace_back("Werte");
    std::uint16_t date = book.addStyle({"d-mmm-yy", false, xls::HAlign::General});
    xls::Sheet& s = book.sheets[0];
    s.setBoolean(0, 0, true);
    s.setError(0, 1, 0x07);
    s.setNumber(0, 2, 0, date);        // 1.1.1904
    s.setNumber(0, 3, 43538, date);    // 15.3.2023
    s.setNumber(0, 4, 1.5e10);
    s.setNumber(0, 5, -0.25);
    xls::writeWorkbook(book, tmp / "1904.xls");
    ASSERT_TRUE(load(v, tmp / "1904.xls")) << v.ExcelError();
    EXPECT_EQ(row(v, 1), (std::vector<std::string>{"Wahr", "#DIV/0!", "01.01.1904", "15.03.2023", "15000000000", "-0,25"}));

    xls::Workbook b1900;
    b1900.sheets.emplace_back("1900");
    date = b1900.addStyle({"DD.MM.YYYY", false, xls::HAlign::General});
    for (std::uint16_t i = 0; i < 3; ++i) b1900.sheets[0].setNumber(0, i, 59.0 + i, date);
    xls::writeWorkbook(b1900, tmp / "1900.xls");
    ASSERT_TRUE(load(v, tmp / "1900.xls"));
    EXPECT_EQ(row(v, 1), (std::vector<std::string>{"28.02.1900", "29.02.1900", "01.03.1900"}));
}

TEST_F(SpreadExcelTest, DateCellsReadInTheirDisplayForm) {
    g.setMaxRows(1);
    g.setMaxCols(6);
    const char* texts[] = {"5.3.24", "2024-03-05", "05/03/2024", "5. März 2024", "kein Datum", "31.02.2024"};
    for (int c = 0; c < 6; ++c) set(g, c + 1, 1, texts[c]);
    g.setCol(-1), g.setRow(1);
    g.setCellType(grid::CellTypeDate);
    EXPECT_EQ(row(g, 1), (std::vector<std::string>{"05.03.2024", "05.03.2024", "05.03.2024", "05.03.2024", "kein Datum",
                                                   "31.02.2024"}));
    g.setCol(1);
    g.setTypeDateFormat(grid::DateFormatYYMMDD);
    g.setTypeDateSeparator("-");
    EXPECT_EQ(g.cellText(1, 1), "2024-03-05");
    g.setCol(2);
    g.setTypeDateCentury(false);
    EXPECT_EQ(g.cellText(2, 1), "05.03.24");
    g.setCol(3);
    g.setTypeDateFormat(grid::DateFormatMMDDYY);
    g.setTypeDateSeparator("/");
    EXPECT_EQ(g.cellText(3, 1), "03/05/2024");
    set(g, 4, 1, "1.1.99");  // typed into a date cell
    EXPECT_EQ(g.cellText(4, 1), "01.01.1999");
    g.setCol(4);
    EXPECT_EQ(base::test::errorNumberOf([&] { g.setTypeDateFormat(7); }), 380);
}

// Texts of digits and separators, the form of nearly every date cell, and
// texts with month names or other characters: which are dates and how each
// display form writes them.
TEST_F(SpreadExcelTest, DateTextsInEveryDisplayForm) {
    struct Fall {
        const char* text;
        int format;
        const char* separator;
        bool century;
        const char* shown;
    };
    const Fall faelle[] = {
        {"1.2.2020", grid::DateFormatDDMMYY, ".", true, "01.02.2020"},
        {"  1/2/20 ", grid::DateFormatDDMMYY, ".", true, "01.02.2020"},
        {"1-2-99", grid::DateFormatDDMMYY, ".", true, "01.02.1999"},
        {"1 2 29", grid::DateFormatDDMMYY, ".", true, "01.02.2029"},
        {"1.2.30", grid::DateFormatDDMMYY, ".", true, "01.02.1930"},
        {"2020.2.1", grid::DateFormatDDMMYY, ".", true, "01.02.2020"},
        {"01.02.0100", grid::DateFormatDDMMYY, ".", true, "01.02.0100"},
        {"01.02.0099", grid::DateFormatDDMMYY, ".", true, "01.02.0099"},
        {"29.02.2020", grid::DateFormatDDMMYY, ".", true, "29.02.2020"},
        {"29.02.2021", grid::DateFormatDDMMYY, ".", true, "29.02.2021"},
        {"29.02.1900", grid::DateFormatDDMMYY, ".", true, "29.02.1900"},
        {"1.2", grid::DateFormatDDMMYY, ".", true, "1.2"},
        {"1.2.3.4", grid::DateFormatDDMMYY, ".", true, "1.2.3.4"},
        {"12345.1.1", grid::DateFormatDDMMYY, ".", true, "12345.1.1"},
        {"1.2.2020x", grid::DateFormatDDMMYY, ".", true, "1.2.2020x"},
        {"1,2,2020", grid::DateFormatDDMMYY, ".", true, "1,2,2020"},
        {"1.Feb.2020", grid::DateFormatDDMMYY, ".", true, "01.02.2020"},
        {"1.2.2020", grid::DateFormatDDMMYY, ".", false, "01.02.20"},
        {"1.2.1905", grid::DateFormatDDMMYY, "", false, "010205"},
        {"20.2.1", grid::DateFormatYYMMDD, "-", true, "2020-02-01"},
        {"2024.3.5", grid::DateFormatYYMMDD, "-", false, "24-03-05"},
        {"5.3.2024", grid::DateFormatYYMMDD, "-", false, "5.3.2024"},
        {"2.1.20", grid::DateFormatMMDDYY, "/", true, "02/01/2020"},
        {"13.1.20", grid::DateFormatMMDDYY, "/", true, "13.1.20"},
        {"2024-03-05", grid::DateFormatMMDDYY, " / ", false, "03 / 05 / 24"},
    };
    g.setMaxRows(1);
    g.setMaxCols(1);
    g.setCol(1), g.setRow(1);
    g.setCellType(grid::CellTypeDate);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.text);
        set(g, 1, 1, "");
        g.setTypeDateFormat(f.format);
        g.setTypeDateSeparator(f.separator);
        g.setTypeDateCentury(f.century);
        set(g, 1, 1, f.text);
        EXPECT_EQ(g.cellText(1, 1), f.shown);
    }
    // The month-name form takes the locale's name between day and year.
    set(g, 1, 1, "");
    g.setTypeDateFormat(grid::DateFormatDDMONYY);
    g.setTypeDateSeparator("-");
    g.setTypeDateCentury(true);
    set(g, 1, 1, "7.3.2024");
    const std::string t = g.cellText(1, 1);
    EXPECT_EQ(t.substr(0, 3), "07-");
    EXPECT_EQ(t.substr(t.size() - 5), "-2024");
    EXPECT_GT(t.size(), 8u);
}

// The date type with its form in one step leaves cells and settings as the
// three settings followed by the type do: on plain texts, and on a block
// where some cells are date cells of another form already.
TEST_F(SpreadExcelTest, DateTypeInOneStepAsTheSettingsThenTheType) {
    const char* texts[] = {"5.3.24", "2024-03-05", "kein Datum", "", "1/2/1905", "31.02.2024", "7.8.99", "12.1.2020"};
    auto fuellen = [&](grid::Spread& s, bool vorher) {
        s.setAction(grid::ActionReset);
        s.setMaxRows(4);
        s.setMaxCols(4);
        for (int k = 0; k < 16; ++k) set(s, k % 4 + 1, k / 4 + 1, texts[k % 8]);
        if (vorher) {
            // Columns 2 and 3 of rows 1 to 3: date cells of the month-first form.
            s.setCol(2), s.setCol2(3), s.setRow(1), s.setRow2(3);
            s.setBlockMode(true);
            s.setCellType(grid::CellTypeDate);
            s.setTypeDateFormat(grid::DateFormatMMDDYY);
            s.setTypeDateSeparator("/");
            s.setTypeDateCentury(false);
            s.setBlockMode(false);
        }
        s.setCol(1), s.setCol2(3), s.setRow(2), s.setRow2(4);
        s.setBlockMode(true);
    };
    for (bool vorher : {false, true}) {
        SCOPED_TRACE(vorher);
        fuellen(g, vorher);
        g.setTypeDateFormat(grid::DateFormatDDMMYY);
        g.setTypeDateSeparator(".");
        g.setTypeDateCentury(true);
        g.setCellType(grid::CellTypeDate);
        g.setBlockMode(false);
        fuellen(v, vorher);
        v.setTypeDate(grid::DateFormatDDMMYY, ".", true);
        v.setBlockMode(false);
        for (std::int32_t r = 1; r <= 4; ++r) {
            EXPECT_EQ(row(v, r), row(g, r)) << r;
            for (std::int32_t c = 1; c <= 4; ++c) {
                g.setCol(c), g.setRow(r), v.setCol(c), v.setRow(r);
                EXPECT_EQ(v.CellType(), g.CellType()) << r << "/" << c;
                EXPECT_EQ(v.TypeDateFormat(), g.TypeDateFormat()) << r << "/" << c;
                EXPECT_EQ(v.TypeDateSeparator(), g.TypeDateSeparator()) << r << "/" << c;
                EXPECT_EQ(v.TypeDateCentury(), g.TypeDateCentury()) << r << "/" << c;
            }
        }
        EXPECT_EQ(v.cellText(1, 2), "01.02.1905");
        EXPECT_EQ(v.cellText(3, 3), "kein Datum");
        // A date typed later takes the same form in both.
        set(g, 2, 3, "4/5/06"), set(v, 2, 3, "4/5/06");
        EXPECT_EQ(v.cellText(2, 3), g.cellText(2, 3));
    }
    v.setCol(1), v.setRow(1);
    EXPECT_EQ(base::test::errorNumberOf([&] { v.setTypeDate(7, ".", true); }), 380);
}

TEST_F(SpreadExcelTest, SaveRefusesWhatBiff8CannotHoldAndKeepsTheOldFile) {
    const std::string file = tmp / "alt.xls";
    g.setMaxRows(2), g.setMaxCols(2);
    set(g, 1, 1, "alt");
    ASSERT_TRUE(g.ExportToExcel(file, "Alt", ""));
    const std::string before = base::test::readFile(file);
    struct Case {
        const char* what;
        std::int32_t rows, cols;
        std::int32_t col, row;
        std::string text, sheetName, reason;
    } cases[] = {
        {"65537 rows", 65537, 2, 1, 65537, "x", "Blatt", "65537 rows"},
        {"257 columns", 2, 257, 257, 1, "x", "Blatt", "257 columns"},
        {"text of 32768 characters", 2, 2, 1, 1, std::string(32768, 'x'), "Blatt", "more than 32767"},
        {"empty sheet name", 2, 2, 1, 1, "x", "", "1 to 31"},
        {"long sheet name", 2, 2, 1, 1, "x", std::string(32, 's'), "1 to 31"},
        {"sheet name with [", 2, 2, 1, 1, "x", "Plan[1]", "must not hold"},
        {"sheet name with :", 2, 2, 1, 1, "x", "a:b", "must not hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        v.setAction(grid::ActionReset);
        v.setMaxRows(c.rows), v.setMaxCols(c.cols);
        set(v, c.col, c.row, c.text);
        const std::string log = tmp / "save.log";
        EXPECT_FALSE(v.ExportToExcel(file, c.sheetName, log));
        EXPECT_NE(v.ExcelError().find(c.reason), std::string::npos) << v.ExcelError();
        EXPECT_NE(base::test::readFile(log).find(c.reason), std::string::npos);
        EXPECT_EQ(base::test::readFile(file), before);
    }
    // 65,536 rows and 256 columns are the limits, not beyond them.
    v.setAction(grid::ActionReset);
    v.setMaxRows(65536), v.setMaxCols(256);
    set(v, 256, 65536, "letzte Zelle");
    EXPECT_TRUE(v.ExportToExcel(tmp / "grenze.xls", std::string(31, 's'), "")) << v.ExcelError();
}

TEST_F(SpreadExcelTest, ChosenHeaderRowHeadsTheSheetAndTheRowsFollowIt) {
    // Three header rows with different texts, so the wrong one shows; a
    // date column, so the shifted rows keep their cell kinds.
    v.setMaxCols(3), v.setMaxRows(2);
    v.setColHeaderRows(3);
    for (std::int32_t c = 1; c <= 3; ++c) {
        set(v, c, grid::SpreadHeader, "Gruppe");
        set(v, c, grid::SpreadHeader + 2, "^");
    }
    set(v, 1, grid::SpreadHeader + 1, "Match");
    set(v, 3, grid::SpreadHeader + 1, "Datum");  // column 2 without caption
    v.setCol(3), v.setRow(-1);
    v.setCellType(grid::CellTypeDate);
    set(v, 1, 1, "AAA"), set(v, 2, 1, "x"), set(v, 3, 1, "05.03.2024");
    set(v, 1, 2, "BBB");
    struct Case {
        const char* what;
        std::optional<std::int32_t> headerRow;
        std::vector<std::vector<std::string>> sheet;
    } cases[] = {
        {"no header row", std::nullopt, {{"AAA", "x", "05.03.2024"}, {"BBB", "", ""}}},
        {"second header row", grid::SpreadHeader + 1,
         {{"Match", "", "Datum"}, {"AAA", "x", "05.03.2024"}, {"BBB", "", ""}}},
        {"first header row as row 0", 0,
         {{"Gruppe", "Gruppe", "Gruppe"}, {"AAA", "x", "05.03.2024"}, {"BBB", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = tmp / "kopf.xls";
        ASSERT_TRUE(v.ExportToExcel(file, "Kontakte", "", c.headerRow)) << v.ExcelError();
        g.setAction(grid::ActionReset);
        ASSERT_TRUE(load(g, file)) << g.ExcelError();
        ASSERT_EQ(g.MaxRows(), static_cast<std::int32_t>(c.sheet.size()));
        for (std::size_t r = 0; r < c.sheet.size(); ++r)
            EXPECT_EQ(row(g, static_cast<std::int32_t>(r) + 1), c.sheet[r]) << "sheet row " << r + 1;
        // The date stays a date cell below the header.
        g.setCol(3), g.setRow(g.MaxRows() - 1);
        EXPECT_EQ(g.CellType(), grid::CellTypeDate);
    }
    // A row that is no column-header row refuses the save; the old file stays.
    const std::string file = tmp / "kopf.xls";
    const std::string before = base::test::readFile(file);
    for (std::int32_t bad : {grid::SpreadHeader + 3, 1, -1}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(v.ExportToExcel(file, "Neu", "", bad));
        EXPECT_NE(v.ExcelError().find("no column-header row"), std::string::npos) << v.ExcelError();
        EXPECT_EQ(base::test::readFile(file), before);
    }
}

TEST_F(SpreadExcelTest, InjectedWriteErrorAnswersFalseAndKeepsTheOldFile) {
    const std::string file = tmp / "alt.xls";
    g.setMaxRows(2), g.setMaxCols(2);
    set(g, 1, 1, "alt");
    ASSERT_TRUE(g.ExportToExcel(file, "Alt", ""));
    const std::string before = base::test::readFile(file);
    g.setMaxRows(2000), g.setMaxCols(10);
    for (int r = 1; r <= 2000; ++r) set(g, 1, r, "Zeile " + std::to_string(r) + " mit etwas Text");
    struct rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8192;
    ::setrlimit(RLIMIT_FSIZE, &small);
    bool saved = g.ExportToExcel(file, "Neu", "");
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(g.ExcelError().empty());
    EXPECT_EQ(base::test::readFile(file), before);
}

TEST_F(SpreadExcelTest, ReadOnlyFolderAnswersFalse) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores permission bits";
    g.setMaxRows(1), g.setMaxCols(1);
    set(g, 1, 1, "x");
    ASSERT_TRUE(g.ExportToExcel(tmp / "alt.xls", "Alt", ""));
    const std::string before = base::test::readFile(tmp / "alt.xls");
    ::chmod(tmp.path().c_str(), 0555);
    bool saved = g.ExportToExcel(tmp / "alt.xls", "Neu", "");
    ::chmod(tmp.path().c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_EQ(base::test::readFile(tmp / "alt.xls"), before);
}

// A workbook file whose Workbook stream is given.
void writeStream(const std::string& path, const std::vector<std::uint8_t>& stream) {
    cfb::CompoundWriter w;
    w.addStream("Workbook", stream);
    cfb::writeFileReplacing(path, w.finish());
}

TEST_F(SpreadExcelTest, DamagedFilesLeaveTheGridUnchanged) {
    v.setMaxRows(2), v.setMaxCols(2);
    set(v, 1, 1, "vorher");
    base::test::writeFile(tmp / "text.xls", "Nr;Name\n");
    EXPECT_FALSE(v.IsExcelFile(tmp / "text.xls"));
    EXPECT_FALSE(v.IsExcelFile(tmp / "fehlt.xls"));
    EXPECT_FALSE(load(v, tmp / "text.xls"));
    EXPECT_NE(v.ExcelError().find("text.xls"), std::string::npos) << v.ExcelError();

    // A good workbook whose sheet refers to a shared string it lacks.
    xls::Workbook book;
    book.sheets.emplace_back("Blatt");
    book.sheets[0].setText(0, 0, "a");
    book.sheets[0].setText(1, 0, "b");
    std::vector<std::uint8_t> stream = xls::encodeWorkbookStream(book);
    for (std::size_t p = 0; p + 4 <= stream.size();) {
        std::uint16_t id = static_cast<std::uint16_t>(stream[p] | (stream[p + 1] << 8));
        std::uint16_t size = static_cast<std::uint16_t>(stream[p + 2] | (stream[p + 3] << 8));
        if (id == 0x00FD) stream[p + 4 + 6] = 0x63;  // LABELSST index 99
        p += 4u + size;
    }
    writeStream(tmp / "kaputt.xls", stream);
    EXPECT_TRUE(v.IsExcelFile(tmp / "kaputt.xls"));  // the container and globals are fine
    const std::string log = tmp / "import.log";
    EXPECT_FALSE(load(v, tmp / "kaputt.xls", log));
    const std::string& why = v.ExcelError();
    EXPECT_NE(why.find("kaputt.xls"), std::string::npos) << why;
    EXPECT_NE(why.find("stream Workbook, offset 0x"), std::string::npos) << why;
    EXPECT_NE(why.find("LABELSST: shared string 99 out of range"), std::string::npos) << why;
    EXPECT_NE(base::test::readFile(log).find("shared string 99"), std::string::npos);
    EXPECT_EQ(v.MaxRows(), 2);
    EXPECT_EQ(v.MaxCols(), 2);
    EXPECT_EQ(v.cellText(1, 1), "vorher");
    // An unknown handle and sheet.
    EXPECT_FALSE(v.ImportExcelSheet(999, 0));
    std::vector<std::string> list;
    std::int16_t count = 0, handle = 0;
    ASSERT_TRUE(v.GetExcelSheetList(tmp / "kaputt.xls", list, count, "", handle, true));
    EXPECT_FALSE(v.ImportExcelSheet(handle, 1));
    EXPECT_FALSE(v.ImportExcelSheet(handle, -1));
    EXPECT_EQ(v.cellText(1, 1), "vorher");
}

TEST_F(SpreadExcelTest, LogFileIsReplacedOrAppended) {
    const std::string log = tmp / "liste.log";
    base::test::writeFile(log, "alt\n");
    std::vector<std::string> list;
    std::int16_t count = 0, handle = 0;
    EXPECT_FALSE(v.GetExcelSheetList(tmp / "fehlt.xls", list, count, log, handle, false));
    std::string appended = base::test::readFile(log);
    EXPECT_EQ(appended.rfind("alt\nFehler 53", 0), 0u) << appended;
    EXPECT_FALSE(v.GetExcelSheetList(tmp / "fehlt.xls", list, count, log, handle, true));
    EXPECT_EQ(base::test::readFile(log).rfind("Fehler 53", 0), 0u);
}

} // namespace
