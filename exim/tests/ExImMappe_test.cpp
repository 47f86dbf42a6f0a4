// Workbook exchange files through the engine: a personnel export read by
// xlrd, imports of workbooks written by xlwt, the end at the first empty
// row, the row limit of the format, damaged workbooks.
#include "EximTestSupport.h"
#include "lv/SECls.h"

namespace {

using eximtest::person;
using eximtest::python;

// The workbooks to import are made by Python's xlwt, not by the program's own export, so a mistake
// shared by export and import would still show.
class MappeTest : public eximtest::EximTest {
protected:
    // A workbook with the rows given (lists of cells), written by xlwt.
    void xlwtMappe(const std::string& file, const std::string& rows)
    {
        // The rows are pasted into the script as Python source, so a caller writes Python
        // literals: '10' gives a text cell, 20 a number cell and None no cell at all. enumerate
        // counts from 0, so index 0 is row 1 of the sheet.
        const std::string out = python(dir,
                                       "import sys, xlwt\n"
                                       "b = xlwt.Workbook()\n"
                                       "s = b.add_sheet('Personal')\n"
                                       "for r, row in enumerate(" + rows + "):\n"
                                       "  for c, v in enumerate(row):\n"
                                       "    if v is not None: s.write(r, c, v)\n"
                                       "b.save(sys.argv[1])\n",
                                       "'" + file + "'");
        // The script prints nothing when it succeeds, so any text that comes back counts as a
        // failure. ASSERT_EQ leaves this helper alone; the calling test goes on.
        ASSERT_EQ(out, "");
    }
};

TEST_F(MappeTest, PersonnelExportGivesBoldHeaderAndTextColumns)
{
    writePersonnel({person("10", "Meier", "", "", 12.5), person("20", base::toAnsi("Müller"))});
    // The second argument 1 makes the run an export, 0 an import. The extension in mixed case must
    // still give a workbook, which xlrd opens below.
    auto& l = neuerLauf(300, 1, dir + "LISTE.Xls", {"Personalnummer", "Name", "KV-Lohn"});
    // The completion box names the file as it is spelt (paths are case-sensitive here).
    ui.answerMsgBox(forms::vbOK, dir + "LISTE.Xls");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    // Each line holds row, column, xlrd's cell type (1 text, 2 number), value, number format, bold
    // flag and font. The personnel number stays text although it looks like a number, and the
    // person without a wage gets 0.0, not an empty cell.
    EXPECT_EQ(eximtest::xlrdZellen(dir, dir + "LISTE.Xls"), "0 0 1 'Personalnummer' @ 1 Arial\n"
                                           "0 1 1 'Name' @ 1 Arial\n"
                                           "0 2 1 'KV-Lohn' @ 1 Arial\n"
                                           "1 0 1 '10' @ 0 Arial\n"
                                           "1 1 1 'Meier' @ 0 Arial\n"
                                           "1 2 2 12.5 @ 0 Arial\n"
                                           "2 0 1 '20' @ 0 Arial\n"
                                           "2 1 1 'Müller' @ 0 Arial\n"
                                           "2 2 2 0.0 @ 0 Arial\n");
}

TEST_F(MappeTest, ExcelVersionDecidesTheFontSizeOrRefusesTheRun)
{
    // 240 twentieths are 12 points, 200 are 10. Each text holds two heights because the sheet has
    // a header row and one person.
    const struct {
        const char* version;
        const char* erwartet;  // font height of every cell (twentieths), or no file
    } faelle[] = {{"7.0", "240 240\n"}, {"11.0", "200 200\n"}, {"12.0", nullptr}};
    writePersonnel({person("10", "Meier")});
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.version);
        // This is a static member shared by all runs, so it must be set before the run that is to
        // see it.
        exim::ExcelAnwendung::StandardVersion = f.version;
        // Without this, the refused version would find the workbook of the case before it and the
        // check for a missing file would fail.
        std::filesystem::remove(dir + "LISTE.XLS");
        auto& l = neuerLauf(300, 1, dir + "LISTE.XLS", {"Personalnummer"});
        ui.answerMsgBox(forms::vbOK, f.erwartet ? std::string("LISTE.XLS") : lang::Sprache().ResS(17015));
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        // Put back before the checks and the continue, so that no later case or test inherits the
        // version of this one.
        exim::ExcelAnwendung::StandardVersion = "11.0";
        if (!f.erwartet) {
            EXPECT_FALSE(std::filesystem::exists(dir + "LISTE.XLS"));
            continue;
        }
        // xlrd loads the cell formats only with formatting_info=True. The height is reached from
        // the cell through its format entry to the font that entry names.
        EXPECT_EQ(python(dir,
                         "import sys, xlrd\n"
                         "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                         "s = b.sheet_by_index(0)\n"
                         "print(*[b.font_list[b.xf_list[s.cell_xf_index(r, 0)].font_index].height for r in range(s.nrows)])\n",
                         "'" + dir + "LISTE.XLS'"),
                  f.erwartet);
    }
}

TEST_F(MappeTest, XlsxNameIsATextFile)
{
    writePersonnel({person("10", "Meier")});
    auto& l = neuerLauf(300, 1, dir + "LISTE.xlsx", {"Personalnummer"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    exim::ImportOptionen o{};
    l.ExImDurchfuehren(o);
    // The name ends in .xlsx, yet the content is the plain text form: a TAB after each value, the
    // last one too, then CR LF.
    EXPECT_EQ(eximtest::readFile(dir + "LISTE.xlsx"), "Personalnummer\t\r\n10\t\r\n");
}

// An empty row ends the list; the rows after it are named in the protocol.
TEST_F(MappeTest, ImportEndsAtTheFirstEmptyRowNamingTheRowsAfterIt)
{
    writePersonnel({person("10", "Meier")});
    // The header ' Nr ' must match despite its blanks, and the keys come both as text ('10') and
    // as a number (20). Index 4 is the empty row 5 of the sheet, so 'E' stands in row 6.
    xlwtMappe(dir + "P.xls", "[['Name', ' Nr ', 'Lohn'], ['Neu', '10', '1,5'], ['B', 20, 2.25], "
                             "['C', '30', 0], [None, None, None], ['E', '50', 1]]");
    auto& l = neuerLauf(300, 0, dir + "P.xls",
                        {"Personalnummer <==> Nr", "Name <==> Name", "KV-Lohn <==> Lohn"});
    ui.answerMsgBox(forms::vbOK, "abgeschlossen");
    ui.answerMsgBox(forms::vbOK, "Zeile 5 ist leer: der Import endet dort. Die Zeilen 6 bis 6 wurden nicht eingelesen.");
    auto o = optionen(true, false, {2});
    l.ExImDurchfuehren(o);
    EXPECT_TRUE(ui.pendingScript().empty());
    // Record 1 holds no person and 10 was there as record 2, so just 20 and 30 are added; 'E' lies
    // behind the empty row.
    EXPECT_EQ(ppsLast(), 4);
    // Person 10 exists and field 2, the name, is the one chosen for updating, so the wage 1,5 of
    // this row is not taken over.
    EXPECT_EQ(ppsRecord(2), person("10", "Neu"));
    EXPECT_EQ(ppsRecord(3), person("20", "B", "", "", 2.25));
    EXPECT_EQ(ppsRecord(4), person("30", "C"));
}

TEST_F(MappeTest, RowWithAWageThatIsNoNumberStopsNamingTheRow)
{
    writePersonnel({});
    xlwtMappe(dir + "P.xls", "[['Nr', 'Lohn'], ['10', 1], ['20', 'viel'], ['30', 3]]");
    auto& l = neuerLauf(300, 0, dir + "P.xls", {"Personalnummer <==> Nr", "KV-Lohn <==> Lohn"});
    ui.answerMsgBox(forms::vbOK, "Zeile 3");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    // Row 2 was stored before the stop in row 3 and stays; row 4 is not read any more.
    EXPECT_EQ(ppsLast(), 2);
}

TEST_F(MappeTest, DamagedWorkbookImportsNothingAndClaimsNoSuccess)
{
    writePersonnel({});
    // The length is given because the bytes end in NULs, at which a plain literal would be cut
    // off.
    eximtest::writeFile(dir + "K.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10));
    auto& l = neuerLauf(300, 0, dir + "K.xls", {"Personalnummer <==> Nr"});
    ui.answerMsgBox(forms::vbOK, "Verbindung mit MS-EXCEL");
    auto o = optionen(true, false);
    l.ExImDurchfuehren(o);
    EXPECT_EQ(ppsLast(), 1);
    EXPECT_TRUE(l.Abbruch);
}

TEST_F(MappeTest, RowLimitOfTheFormat)
{
    // 65,535 records fill rows 2 to 65,536; one more needs row 65,537,
    // which the format does not have: the export stops and saves nothing.
    const struct {
        int records;
        bool saved;
    } rows[] = {{65535, true}, {65536, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.records);
        // The count passed is one higher than the number of persons, since record 1 is not a
        // person. Each record has 192 bytes.
        std::string f = eximtest::header(r.records + 1, 192);
        // The larger case needs 65,536 times 192 bytes, about 12.6 million, so the space is taken
        // once instead of growing with the appends.
        f.reserve(f.size() + std::size_t(r.records) * 192u);
        // The first 8 characters are the personnel number. The rest is the same for all persons
        // and is built once.
        const std::string rest = person("", "N").substr(8);
        for (int i = 0; i < r.records; ++i) {
            // Counting starts at 0 and the number is filled with zeros to 8 places: 12 becomes
            // 00000012, and the last of 65,535 persons is 00065534.
            std::string nr = std::to_string(i);
            f += std::string(8 - nr.size(), '0') + nr + rest;
        }
        eximtest::writeFile(pps(), f);
        // The second case must not find the workbook that the first one saved.
        std::filesystem::remove(dir + "VOLL.xls");
        auto& l = neuerLauf(300, 1, dir + "VOLL.xls", {"Personalnummer"});
        ui.answerMsgBox(forms::vbOK, r.saved ? dir + "VOLL.xls" : std::string("65.536"));
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        EXPECT_EQ(l.Abbruch, !r.saved);
        EXPECT_EQ(std::filesystem::exists(dir + "VOLL.xls"), r.saved);
        if (r.saved) {
            // xlrd counts rows from 0, so index 65535 is row 65,536, the last one. The leading
            // zeros survive because the number is a text cell.
            EXPECT_EQ(python(dir,
                             "import sys, xlrd\n"
                             "s = xlrd.open_workbook(sys.argv[1]).sheet_by_index(0)\n"
                             "print(s.nrows, s.cell_value(65535, 0))\n",
                             "'" + dir + "VOLL.xls'"),
                      "65536 00065534\n");
        }
    }
}

} // namespace

namespace {

class ZielTest : public eximtest::EximTest {};

TEST_F(ZielTest, ExchangeFileThatCannotBeWrittenIsReportedNotClaimedDone)
{
    // A folder that does not exist: the text file cannot be created, the
    // workbook cannot be saved. Either way the run reports it (title 780)
    // and shows no closing message.
    const std::string rows[] = {"X.TXT", "X.xls"};
    for (const auto& name : rows) {
        SCOPED_TRACE(name);
        writePersonnel({eximtest::person("10", "Meier")});
        auto& l = neuerLauf(300, 1, dir + "fehlt/" + name, {"Personalnummer"});
        ui.answerMsgBox(forms::vbOK, "fehlt/" + name);
        exim::ImportOptionen o{};
        l.ExImDurchfuehren(o);
        EXPECT_TRUE(l.Abbruch);
        // The test has to stop here if no message was shown, because back() of an empty list is
        // undefined.
        ASSERT_FALSE(ui.shown().empty());
        // The last message carries the error title, which also shows that no closing message came
        // after it.
        EXPECT_EQ(ui.shown().back().caption, lang::Sprache().ResS(780));
    }
}

} // namespace
