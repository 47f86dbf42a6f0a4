// The spreadsheet helpers: cell addresses, version classes, column formats,
// column assignment, number cleaning, cells read and written, workbooks
// saved for xlrd and read from xlwt, offer workbooks, damaged workbooks.
#include "EximTestSupport.h"
#include "exim/modExpImp.h"
#include "platform/cfb/CompoundFile.h"

namespace {

using namespace exim;

// Supplies the TEST_F cases below with dir, where workbooks are written, and ui, which answers
// message boxes; the conversions under plain TEST need neither. Cases that open a file share one
// order: put the file on disk, register the answer if a box is expected, then call ExcelOpen with
// an app and a workbook that are still empty.
class ExcelTest : public eximtest::EximTest {};

TEST(ExcelCellAddressTest, LettersOfColumnsAndRanges)
{
    // Row -1 stands for a whole column, and a single cell is still written as a range with both
    // ends equal. The column letters count in base 26 without a zero digit: 52 is 1*26+26 and
    // gives AZ, 53 is 2*26+1 and gives BA, 702 is 26*26+26 and gives ZZ. A plain remainder of 0
    // therefore has to become Z with the next digit one lower, which is what columns 26, 52 and
    // 702 check.
    const struct {
        std::int32_t row, col;
        const char* address;
    } rows[] = {
        {-1, 1, "A:A"},   {-1, 2, "B:B"},     {3, 2, "B3:B3"},    {-1, 26, "Z:Z"},   {-1, 27, "AA:AA"},
        {-1, 52, "AZ:AZ"}, {-1, 53, "BA:BA"}, {-1, 702, "ZZ:ZZ"}, {1, 27, "AA1:AA1"}, {65536, 256, "IV65536:IV65536"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.address);
        EXPECT_EQ(ExcelCellAddress(r.row, r.col), r.address);
    }
}

TEST(ExcelVersionTest, ClassOfVersionTexts)
{
    // The class does not rise with the version: 12.0 and 16.0 give 0, like the empty text, while
    // 17.0 gives 1 and 18.0 gives 2 again. A plain "greater than" comparison would break these
    // rows.
    const struct {
        const char* text;
        std::int16_t klasse;
    } rows[] = {{"7.0", 1}, {"8.0", 2}, {"9.0", 2}, {"10.0", 2}, {"11.0", 2}, {"12.0", 0},
                {"16.0", 0}, {"17.0", 1}, {"18.0", 2}, {"", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(ExcelVersionKlasse(r.text), r.klasse);
    }
    // Class 2 is also what most calls of ExcelSetValue and ExcelGetValue below pass in.
    EXPECT_EQ(ExcelVersion(), 2);
}

TEST(SpaltenFormatTest, NumberFormatOfFormatCodes)
{
    const struct {
        const char* code;
        const char* format;
    } rows[] = {{"M10", "@"},       {"M6", "@"},           {"a", "@"},           {"A", "@"},
                {"T", "@"},         {"t", "@"},            {"D", "dd.mm.yyyy"},  {"#,0.00;;\\ \\", "#,0.00"},
                {"#,0.00", "#,0.00"}, {"0000", "0000"},    {"#,0.;;\\ \\", "#,0."}, {"x", ""},
                {"", ""},           {"9", ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.code);
        EXPECT_EQ(SpaltenFormat(r.code), r.format);
    }
}

TEST(ZuordnungTest, AssignmentLinesAreSplitAfterOneSkippedCharacter)
{
    // The character after the arrow is dropped whatever it is, so "Nummer<==>Nr" loses the N and
    // yields "r". What remains is trimmed at both ends, inner blanks stay, and only the first
    // arrow splits: "a <==> b <==> c" keeps "b <==> c" as its column. An empty column still counts
    // as a valid line.
    const struct {
        const char* zeile;
        bool ok;
        const char* feld;
        const char* spalte;
    } rows[] = {{"Nummer <==> Nr", true, "Nummer", "Nr"}, {"Nummer<==>Nr", true, "Nummer", "r"},
                {" Name  <==>  Vor Name ", true, "Name", "Vor Name"}, {"Nummer <==>", true, "Nummer", ""},
                {"Nummer = Nr", false, "", ""}, {"a <==> b <==> c", true, "a", "b <==> c"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.zeile);
        std::string f, s;
        EXPECT_EQ(ZuordnungZerlegen(r.zeile, f, s), r.ok);
        // On a line without an arrow only the return value is fixed; what f and s then hold is
        // left open.
        if (r.ok) {
            EXPECT_EQ(f, r.feld);
            EXPECT_EQ(s, r.spalte);
        }
    }
}

TEST(ZuordnungTest, HeaderColumnsGoToTheFirstMatchingLine)
{
    std::vector<std::string> ohne;
    // Both "Name" columns go to Feld1, and " Nr" matches despite its leading blank. "Ort" has no
    // line and is passed over silently, whereas a line whose caption is absent from the header is
    // reported through the last argument.
    const auto paare = SpaltenZuordnen({"Name", "Ort", "Name", " Nr", std::string(60, 'x')}, 0,
                                       {"Feld1 <==> Name", "Feld2 <==> Nr", "Feld3 <==> " + std::string(55, 'x'),
                                        "Feld4 <==> Fehlt"},
                                       &ohne);
    // Must stop the test on a wrong size, because the lines below index up to paare[3].
    ASSERT_EQ(paare.size(), 4u);
    EXPECT_EQ(paare[0].feld, "Feld1");
    // Column numbers count from 0 and include unmatched columns: "Ort" takes 1, so the second
    // "Name" is 2.
    EXPECT_EQ(paare[0].spalte, 0);
    EXPECT_EQ(paare[1].feld, "Feld1");
    EXPECT_EQ(paare[1].spalte, 2);
    EXPECT_EQ(paare[2].feld, "Feld2");
    EXPECT_EQ(paare[2].spalte, 3);
    // Captions over 50 characters are compared by their first 50.
    EXPECT_EQ(paare[3].feld, "Feld3");
    EXPECT_EQ(ohne, std::vector<std::string>{"Fehlt"});
    // Never more pairs than lines.
    EXPECT_EQ(SpaltenZuordnen({"A", "A", "A"}, 1, {"F <==> A"}).size(), 1u);
}

TEST_F(ExcelTest, ZahlNormierenReplacesWhatIsNoNumber)
{
    // Text that is not wholly a number becomes "0" instead of being cut to its leading digits, as
    // "12.5x" shows. Valid numbers keep their German spelling, including the thousands point in
    // "1.234,5".
    const struct {
        std::string in, out;
    } rows[] = {{"", "0"}, {"   ", "0"}, {"abc", "0"}, {"12,5", "12,5"}, {"1.234,5", "1.234,5"}, {"-3", "-3"},
                {"12.5x", "0"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        std::string v = r.in;
        // The argument is changed in place as well as returned, so the result and v are both
        // compared.
        EXPECT_EQ(ZahlNormieren(v), r.out);
        EXPECT_EQ(v, r.out);
        base::Variant w(r.in);
        EXPECT_EQ(base::CStr(ZahlOderNull(w)), r.out);
    }
}

TEST_F(ExcelTest, SavedWorkbookShowsBoldHeaderAndColumnFormatsToXlrd)
{
    ExcelApp app;
    ExcelWb wb;
    ASSERT_TRUE(ExcelOpen(app, wb));
    // Bold belongs to the row, not to the single cell: it shows as the 1 before "Arial" in the
    // three lines of row 0 and as 0 in the others.
    wb->fetteZeile = 1;
    ExcelSpaltenFormat(*wb, 1, "@");
    ExcelSpaltenFormat(*wb, 2, "#,0.00");
    ExcelSpaltenFormat(*wb, 3, "dd.mm.yyyy");
    ExcelSetValue(wb.get(), 1, 1, base::Variant("Nr"), 2);
    ExcelSetValue(wb.get(), 1, 2, base::Variant("Betrag"), 2);
    ExcelSetValue(wb.get(), 1, 3, base::Variant("Datum"), 2);
    // The column format decides how a text is stored. Under "@" the text "0010" keeps its leading
    // zeros, while "1.234,5" under "#,0.00" is saved as the number 1234.5; the caption "Betrag" in
    // that same column is no number and remains text.
    ExcelSetValue(wb.get(), 2, 1, base::Variant("0010"), 2);
    ExcelSetValue(wb.get(), 2, 2, base::Variant("1.234,5"), 2);
    ExcelSetValue(wb.get(), 2, 3, base::Variant::date(45000), 2);
    ExcelSetValue(wb.get(), 3, 2, base::Variant(7.25), 2);
    ExcelSetValue(wb.get(), 3, 1, base::Variant("x"), 0);  // class 0 writes nothing
    ExcelAutoFit(*wb);
    ExcelSpeichern(*wb, dir + "A.xls");
    ExcelQuit(app, wb);
    // ExcelQuit also clears the caller's app, so everything checked from here on comes from the
    // saved file.
    EXPECT_FALSE(app);
    const std::string out = eximtest::xlrdZellen(dir, dir + "A.xls") + eximtest::python(dir,
        "import sys, xlrd\nb = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
        "print('w', b.sheet_by_index(0).colinfo_map[0].width > 0)\n", "'" + dir + "A.xls'");
    // xlrd counts rows and columns from 0, so cell (2, 3) above is "1 2" here. The third figure is
    // xlrd's cell type: 0 empty, 1 text, 2 number, 3 date. Cells never written, and the one
    // written with class 0, come out empty with General instead of their column's format.
    EXPECT_EQ(out, "0 0 1 'Nr' @ 1 Arial\n"
                   "0 1 1 'Betrag' #,0.00 1 Arial\n"
                   "0 2 1 'Datum' dd.mm.yyyy 1 Arial\n"
                   "1 0 1 '0010' @ 0 Arial\n"
                   "1 1 2 1234.5 #,0.00 0 Arial\n"
                   "1 2 3 45000.0 dd.mm.yyyy 0 Arial\n"
                   "2 0 0 '' General 0 Arial\n"
                   "2 1 2 7.25 #,0.00 0 Arial\n"
                   "2 2 0 '' General 0 Arial\n"
                   "w True\n");
}

TEST_F(ExcelTest, WorkbookFromXlwtIsReadAsTrimmedTexts)
{
    const std::string out = eximtest::python(
        dir,
        "import sys, xlwt, datetime\n"
        "b = xlwt.Workbook()\n"
        "s = b.add_sheet('Daten')\n"
        "s.write(0, 0, '  Nr  ')\n"
        "s.write(1, 0, 12.5)\n"
        "s.write(1, 1, 'M\\u00fcller')\n"
        "s.write(1, 2, datetime.date(2024, 12, 24), xlwt.easyxf(num_format_str='dd.mm.yyyy'))\n"
        "s.write(1, 3, True)\n"
        "s.write(1, 4, '   ')\n"
        "b.add_sheet('Zwei')\n"
        "b.save(sys.argv[1])\n"
        "print('ok')\n",
        "'" + dir + "B.xls'");
    // The script prints "ok" only after saving, so a failure in Python ends the test here and is
    // not mistaken for a reading error.
    ASSERT_EQ(out, "ok\n");
    ExcelApp app;
    ExcelWb wb;
    ASSERT_TRUE(ExcelOpen(app, wb, dir + "B.xls"));
    // Rows and columns count from 1 here but from 0 in the script. Values arrive as German text:
    // 12.5 as "12,5", True as "Wahr", blanks as an empty text. Cell (2, 2) holds "Müller", yet
    // class 0 returns nothing for it. Row 0, column 300 and the unused row 3 also give an empty
    // text, not an error.
    const struct {
        std::int32_t row, col;
        std::int16_t klasse;
        const char* text;
    } rows[] = {{1, 1, 2, "Nr"},        {2, 1, 2, "12,5"}, {2, 2, 1, "Müller"}, {2, 3, 2, "24.12.2024"},
                {2, 4, 2, "Wahr"},      {2, 5, 2, ""},     {3, 1, 2, ""},       {2, 2, 0, ""},
                {0, 1, 2, ""},          {2, 300, 2, ""}};
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.row) + "/" + std::to_string(r.col));
        EXPECT_EQ(ExcelGetValue(wb.get(), r.row, r.col, r.klasse), r.text);
    }
    EXPECT_FALSE(XL_IsOfferWorkbook(wb.get()));
    EXPECT_EQ(ExcelGetValue(nullptr, 1, 1, 2), "");
}

TEST_F(ExcelTest, OfferWorkbookByItsFirstTwoSheetNames)
{
    // The names are compared without outer blanks and without regard to case, but their order
    // counts: the same two sheets swapped are no offer. Further sheets do no harm, and a workbook
    // with only one sheet is refused.
    const struct {
        std::string namen;
        bool angebot;
    } rows[] = {{"' angebotspreise ','Zusammenstellung'", true},
                {"'ANGEBOTSPREISE','ZUSAMMENSTELLUNG','X'", true},
                {"'ANGEBOTSPREISE'", false},
                {"'ZUSAMMENSTELLUNG','ANGEBOTSPREISE'", false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.namen);
        const std::string out = eximtest::python(dir,
                                                 "import sys, xlwt\n"
                                                 "b = xlwt.Workbook()\n"
                                                 "for n in [" + r.namen + "]:\n"
                                                 "  b.add_sheet(n).write(0, 0, 'Positionsnummer')\n"
                                                 "b.save(sys.argv[1])\n",
                                                 "'" + dir + "O.xls'");
        // The script prints nothing when it succeeds, so any output ends the test before an O.xls
        // left by the previous round could be opened.
        ASSERT_EQ(out, "");
        ExcelApp app;
        ExcelWb wb;
        ASSERT_TRUE(ExcelOpen(app, wb, dir + "O.xls"));
        EXPECT_EQ(XL_IsOfferWorkbook(wb.get()), r.angebot);
    }
}

TEST_F(ExcelTest, DamagedOrMissingWorkbookGivesAMessageNotACrash)
{
    // A compound-file signature followed by garbage; one with a few bytes.
    const std::string rows[] = {std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\x7f'),
                                std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00", 10)};
    for (const auto& bytes : rows) {
        SCOPED_TRACE(bytes.size());
        eximtest::writeFile(dir + "D.xls", bytes);
        // The answer has to be registered first, since ExcelOpen raises the box before it returns.
        ui.answerMsgBox(forms::vbOK, "Verbindung mit MS-EXCEL konnte nicht hergestellt werden!");
        ExcelApp app;
        ExcelWb wb;
        EXPECT_FALSE(ExcelOpen(app, wb, dir + "D.xls"));
        // A failed open still leaves the app set; only the workbook stays empty. Callers must
        // therefore go by the return value or the workbook, not by the app.
        EXPECT_TRUE(app);
        EXPECT_FALSE(wb);
    }
    ui.answerMsgBox(forms::vbOK, "Verbindung mit MS-EXCEL");
    ExcelApp app;
    ExcelWb wb;
    EXPECT_FALSE(ExcelOpen(app, wb, dir + "FEHLT.xls"));
}

TEST_F(ExcelTest, WorkbookOfAnotherFormatIsNamedWithHowToSaveIt)
{
    // LibreOffice's and Gnumeric's files renamed to .xls (tests/data/mappen,
    // made by its make.sh), and a BIFF4 sheet's BOF record laid out by hand
    // (record 0409, 6 bytes: version 0, worksheet 0010, 0).
    const std::string daten = std::string(CUSTRA_TEST_DATA) + "/mappen/";
    // The explicit length of 10 is needed because the bytes contain NULs, at which a plain literal
    // would end.
    eximtest::writeFile(dir + "excel4.xls", std::string("\x09\x04\x06\x00\x00\x00\x10\x00\x00\x00", 10));
    const struct {
        std::string datei;
        const char* art;
    } rows[] = {
        {daten + "lo_xlsx.xls", "eine Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx)"},
        {daten + "gnumeric_xlsx.xls", "eine Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx)"},
        {daten + "lo_ods.xls", "eine OpenDocument-Tabelle (.ods)"},
        {daten + "gnumeric_excel95.xls", "eine Arbeitsmappe von Excel 5.0/95"},
        {dir + "excel4.xls", "eine Tabelle von Excel 2.x bis 4.0"},
        {dir + "text.xls", "eine Textdatei (etwa CSV), die nur den Namen einer Excel-Datei trägt"},
        {dir + "seite.xls", "eine Webseite (HTML), die nur den Namen einer Excel-Datei trägt"},
    };
    // The table above only names these paths; the files themselves must exist before the loop
    // opens them.
    eximtest::writeFile(dir + "text.xls", "Nr\tName\r\n");
    eximtest::writeFile(dir + "seite.xls", "<html><body><table><tr><td>Nr</td></tr></table></body></html>");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.datei);
        ui.answerMsgBox(forms::vbOK, "ist keine Excel-97-2003-Arbeitsmappe");
        ExcelApp app;
        ExcelWb wb;
        EXPECT_FALSE(ExcelOpen(app, wb, r.datei));
        EXPECT_FALSE(wb);
        // The box just answered is the last in the list. Its text is checked in two parts, first
        // the path with the detected kind, then the advice on how to save the file.
        const std::string text = ui.messageBoxes().back().text;
        EXPECT_NE(text.find("´" + r.datei + "´ ist keine Excel-97-2003-Arbeitsmappe, sondern " + r.art + "."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("im Format „Excel 97-2003 (*.xls)“ oder als CSV-Datei mit „;“ als Trennzeichen."),
                  std::string::npos)
            << text;
    }
    // A workbook with a password, and an empty file.
    cfb::CompoundWriter geheim;
    // This is a real compound file holding a single stream, so the protection must be recognised
    // from the content of "Workbook", not from the first bytes of the file.
    geheim.addStream("Workbook", std::vector<std::uint8_t>{0x09, 0x08, 0x10, 0x00, 0x00, 0x06, 0x05, 0x00, 0, 0, 0, 0, 0, 0,
                                                           0, 0, 0, 0, 0, 0, 0x2F, 0x00, 0x06, 0x00, 0, 0, 1, 0, 1, 0});
    cfb::writeFileReplacing(dir + "geheim.xls", geheim.finish());
    eximtest::writeFile(dir + "leer.xls", "");
    // Each text starts at the mark that closes the path; the check in the loop puts the beginning
    // of the sentence and the path in front of it.
    const struct {
        std::string datei;
        const char* text;
    } andere[] = {
        {dir + "geheim.xls", "´ ist mit einem Kennwort geschützt (verschlüsselt) und kann nicht gelesen werden. Öffnen "
                             "Sie sie in Excel oder LibreOffice Calc mit dem Kennwort und speichern Sie sie mit „Speichern "
                             "unter“ ohne Kennwort im Format „Excel 97-2003 (*.xls)“ oder als CSV-Datei mit „;“ als "
                             "Trennzeichen."},
        {dir + "leer.xls", "´ ist leer und enthält keine Tabelle."},
    };
    for (const auto& r : andere) {
        SCOPED_TRACE(r.datei);
        ui.answerMsgBox(forms::vbOK, r.text);
        ExcelApp app;
        ExcelWb wb;
        EXPECT_FALSE(ExcelOpen(app, wb, r.datei));
        // Compares the whole message, unlike the partial text given to answerMsgBox. The empty
        // file is called "Datei", because nothing in it shows a workbook, and the protected one
        // "Arbeitsmappe".
        EXPECT_EQ(ui.messageBoxes().back().text, "Die " + std::string(r.datei == dir + "leer.xls" ? "Datei" : "Arbeitsmappe") +
                                                     " ´" + r.datei + r.text);
    }
}

} // namespace
