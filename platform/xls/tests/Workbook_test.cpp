// The workbook model and its BIFF8 form: round trips of every cell kind
// through a file, shared strings cut at CONTINUE records, hand-made
// fixtures of the records other programs write, damaged streams, the
// refusals of what BIFF8 cannot hold, and the calendar of serial days.
#include "platform/xls/Workbook.h"

#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/TempFolder.h"
#include "platform/cfb/CompoundFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using base::test::TempFolder;
using Bytes = std::vector<std::uint8_t>;

// Bytes of a hex dump ("09 08 10 00 ..."), spaces ignored.
Bytes hex(std::string_view text) {
    Bytes out;
    // hi holds the first digit of a pair until its second one arrives; -1 means no digit is
    // waiting. A digit left alone at the end of the dump adds no byte.
    int hi = -1;
    for (char c : text) {
        int v = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        // Every character that is no hex digit is skipped, so spaces can group fields freely. The
        // letters a to f always count as digits, so a dump must not hold words.
        if (v < 0) continue;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}
// Joins the parts in the order given. Fixtures are built from whole records this way, and the
// offsets inside them are worked out only after joining.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// Reads two bytes with the low one first, as BIFF8 stores them: 7E 02 gives 0x027E. There is no
// bounds check, so at + 1 must lie within b.
std::uint16_t u16(const Bytes& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8)); }

// The records of a stream: (offset, id, size).
struct RecInfo {
    std::size_t offset;
    std::uint16_t id, size;
};
// Steps from header to header: two bytes of id, two of size, then the body. The loop ends when
// fewer than four bytes are left, so a header is read only when it is whole. A body is not checked
// against the end of the stream.
std::vector<RecInfo> records(const Bytes& s) {
    std::vector<RecInfo> out;
    for (std::size_t p = 0; p + 4 <= s.size();) {
        out.push_back({p, u16(s, p), u16(s, p + 2)});
        // The size leaves out the four header bytes. A BOF with a size of 16 at offset 0 puts the
        // next record at offset 20.
        p += 4 + u16(s, p + 2);
    }
    return out;
}

// ------------------------------------------------------------ round trips
TEST(WorkbookFile, BoldFontCarriesTheBoldBitBesideItsWeight) {
    xls::Workbook book;
    book.sheets.emplace_back("Fett");
    const std::uint16_t bold = book.addStyle({"0", true, xls::HAlign::General});
    book.sheets[0].setNumber(0, 0, 1, bold);
    const Bytes s = xls::encodeWorkbookStream(book);
    // FONT body: height 2, option flags 2 (bit 0 bold, bit 1 italic), colour 2, weight 2.
    int fonts = 0, boldFonts = 0;
    for (const RecInfo& r : records(s)) {
        if (r.id != 0x0031) continue;
        ++fonts;
        // The + 4 skips the record header, and the + 2 skips the height at the start of the body.
        // The weight then lies at body offset 6, behind the flags and the colour.
        const std::uint16_t flags = u16(s, r.offset + 4 + 2);
        const std::uint16_t weight = u16(s, r.offset + 4 + 6);
        SCOPED_TRACE(testing::Message() << "FONT at " << r.offset);
        EXPECT_TRUE(weight == 400 || weight == 700) << weight;
        // The bit and the weight must agree in both directions: a FONT of weight 400 with the bold
        // bit set fails just as one of weight 700 without it.
        EXPECT_EQ(flags & 0x0001, weight == 700 ? 1 : 0);
        EXPECT_EQ(flags & 0xFFFE, 0);
        boldFonts += weight == 700;
    }
    EXPECT_GE(fonts, 5);
    EXPECT_GE(boldFonts, 1);
    xls::WorkbookReader reader(s, "fett.xls");
    // Style numbers belong to the side that made them, so the cell's index is looked up in the
    // reader's own table and not compared with the one addStyle returned.
    EXPECT_TRUE(reader.styles()[reader.readSheet(0).find(0, 0)->style].bold);
}

// Builds the book for the round trip and failed save tests: each cell kind, texts with and without
// characters beyond Latin-1, numbers of different sizes, the far corner of the grid, and column
// settings. Passing date1904 changes only the flag; the serials stay the same.
xls::Workbook sampleBook(bool date1904) {
    xls::Workbook book;
    book.date1904 = date1904;
    xls::Sheet sheet("Prüfung € 1");
    const std::uint16_t dateStyle = book.addStyle({"DD.MM.YYYY", false, xls::HAlign::General});
    const std::uint16_t boldRight = book.addStyle({"0.00", true, xls::HAlign::Right});
    sheet.setText(0, 0, "Grüße aus Österreich");
    sheet.setText(0, 1, "Preis in €");
    // 32767 characters is the longest text checkWorkbook accepts; one more is refused in
    // SavingRefusesWhatBiff8CannotHold.
    sheet.setText(0, 2, std::string(32767, 'x'));
    // A text of digits must come back as text with its leading zeros, not as the number 1.
    sheet.setText(0, 3, "001");
    // An empty text is a cell of kind text. It must stay distinct from the blank cell set at row
    // 2, column 3, as the kinds are compared after reading.
    sheet.setText(0, 4, "");
    sheet.setNumber(1, 0, -17);
    sheet.setNumber(1, 1, 0.1);
    sheet.setNumber(1, 2, 1.5e300);
    sheet.setNumber(1, 3, -123456789.125, boldRight);
    sheet.setNumber(1, 4, 1234567890123.0);
    sheet.setBoolean(2, 0, true);
    sheet.setBoolean(2, 1, false);
    sheet.setError(2, 2, 0x07);  // #DIV/0!
    sheet.setBlank(2, 3);
    // The remainder keeps the column below 256 and gives each serial its own: 1, 59, 60 and 61
    // stay as they are, while 45000 % 250 is 0. So the last serial is set to the left of those
    // before it. The serials around 60 surround the 29 February 1900 of the 1900 system.
    for (double serial : {1.0, 59.0, 60.0, 61.0, 45000.0}) sheet.setNumber(3, static_cast<std::uint16_t>(serial) % 250, serial, dateStyle);
    // Row 65535 and column 255 are the last ones when counted from zero, which is why the test
    // expects a rowCount of 65536 and a colCount of 256.
    sheet.setText(65535, 255, "last cell");
    sheet.setColumnWidth(0, 25.5);
    sheet.setColumnWidth(3, 4);
    // Column 3 has both a width and the hidden mark, and column 7 only the mark. The two settings
    // must survive together and apart.
    sheet.setColumnHidden(3, true);
    sheet.setColumnHidden(7, true);
    book.sheets.push_back(std::move(sheet));
    xls::Sheet second("Zweites Blatt");
    second.setText(0, 0, "b");
    book.sheets.push_back(std::move(second));
    return book;
}

// Compares a sheet as built with the sheet as read, cell by cell at the same position in cells(),
// so both sides must list their cells in the same order. Texts and styles are resolved through
// their own owners, because the indexes behind them may differ.
void expectSameSheet(const xls::Workbook& a, const xls::Sheet& sa, const xls::WorkbookReader& rb, const xls::Sheet& sb) {
    EXPECT_EQ(sa.name(), sb.name());
    // A different count ends this helper here; otherwise the loop below would index past the end
    // of the shorter list. It does not end the calling test.
    ASSERT_EQ(sa.cells().size(), sb.cells().size());
    for (std::size_t i = 0; i < sa.cells().size(); ++i) {
        const xls::Cell& x = sa.cells()[i];
        const xls::Cell& y = sb.cells()[i];
        SCOPED_TRACE(testing::Message() << "cell " << x.row << "/" << x.col);
        EXPECT_EQ(x.row, y.row);
        EXPECT_EQ(x.col, y.col);
        EXPECT_EQ(x.kind, y.kind);
        // Numbers are compared exactly, without a tolerance: 0.1 and 1.5e300 have to return as the
        // very same doubles.
        EXPECT_EQ(x.number, y.number);
        EXPECT_EQ(sa.text(x), sb.text(y));
        EXPECT_EQ(a.styles[x.style], rb.styles()[y.style]);
    }
    // Ten columns take in the ones sampleBook sets (0, 3 and 7) and their untouched neighbours,
    // which must show the same defaults on both sides.
    for (std::uint16_t c = 0; c < 10; ++c) {
        // BIFF8 stores a column width in 1/256 of a character, so a width may move by up to one
        // such step on its way through the file.
        EXPECT_NEAR(sa.columnWidth(c), sb.columnWidth(c), 1.0 / 256);
        EXPECT_EQ(sa.columnHidden(c), sb.columnHidden(c));
    }
}

TEST(WorkbookFile, EveryCellKindRoundTripsThroughAFile) {
    for (bool date1904 : {false, true}) {
        SCOPED_TRACE(date1904 ? "1904 system" : "1900 system");
        TempFolder tmp;
        xls::Workbook book = sampleBook(date1904);
        xls::writeWorkbook(book, tmp / "book.xls");
        EXPECT_TRUE(xls::isBiff8Workbook(tmp / "book.xls"));
        xls::WorkbookReader reader(tmp / "book.xls");
        EXPECT_EQ(reader.date1904(), date1904);
        ASSERT_EQ(reader.sheetNames(), (std::vector<std::string>{"Prüfung € 1", "Zweites Blatt"}));
        xls::Sheet back = reader.readSheet(0);
        expectSameSheet(book, book.sheets[0], reader, back);
        expectSameSheet(book, book.sheets[1], reader, reader.readSheet(1));
        EXPECT_EQ(back.rowCount(), 65536u);
        EXPECT_EQ(back.colCount(), 256u);
        // The book has sheets 0 and 1, so index 2 is the first one out of range and must raise
        // error 9.
        EXPECT_EQ(base::test::errorNumberOf([&] { reader.readSheet(2); }), 9);
    }
}

TEST(WorkbookFile, WorkbookOverSixPointEightMegabytesRoundTrips) {
    // Past 6.8 MB the container needs DIFAT sectors for its FAT.
    TempFolder tmp;
    xls::Workbook book;
    book.sheets.emplace_back("Groß");
    // The 65536 x 4 texts all differ, so sharing equal strings cannot shrink the file, and every
    // row of the grid is in use.
    for (std::uint32_t r = 0; r < 65536; ++r)
        for (std::uint16_t c = 0; c < 4; ++c) book.sheets[0].setText(r, c, "Zeile " + std::to_string(r) + " Spalte " + std::to_string(c) + " ÄÖÜ");
    xls::writeWorkbook(book, tmp / "gross.xls");
    const std::string bytes = base::test::readFile(tmp / "gross.xls");
    ASSERT_GT(bytes.size(), 6'800'000u);
    // The container's header keeps its count of DIFAT sectors at 0x48, low byte first. The header
    // itself lists 109 FAT sectors. With sectors of 512 bytes, each maps 128 of them, so 109 x 128
    // x 512 = 7,143,424 bytes (about 6.8 MiB) can be covered before a DIFAT sector is needed.
    EXPECT_GE(static_cast<unsigned char>(bytes[0x48]), 1);  // DIFAT sectors in use
    xls::WorkbookReader reader(tmp / "gross.xls");
    xls::Sheet back = reader.readSheet(0);
    ASSERT_EQ(back.cells().size(), 65536u * 4);
    // The last text and one from the middle are checked, so a sector chain that goes wrong after
    // its listed start would show.
    EXPECT_EQ(back.text(*back.find(65535, 3)), "Zeile 65535 Spalte 3 ÄÖÜ");
    EXPECT_EQ(back.text(*back.find(30000, 0)), "Zeile 30000 Spalte 0 ÄÖÜ");
}

TEST(WorkbookFile, SmallStreamGoesToTheMiniStream) {
    // A workbook under 4096 bytes lives in the container's mini stream.
    TempFolder tmp;
    xls::Workbook book;
    book.sheets.emplace_back("Klein");
    book.sheets[0].setNumber(0, 0, 1);
    Bytes stream = xls::encodeWorkbookStream(book);
    // Guards what the test rests on: should the encoder's output grow to 4096 bytes, the workbook
    // would no longer go through the mini stream and the test would prove nothing about it.
    ASSERT_LT(stream.size(), 4096u);
    xls::writeWorkbook(book, tmp / "klein.xls");
    xls::WorkbookReader reader(tmp / "klein.xls");
    EXPECT_EQ(reader.readSheet(0).find(0, 0)->number, 1.0);
}

TEST(WorkbookFile, NumbersUseRkWhereExactAndNumberElse) {
    xls::Workbook book;
    book.sheets.emplace_back("Zahlen");
    // 536870911 and -536870912 are the ends of the signed 30-bit range, 2^29 - 1 and -2^29.
    // 536870912 is one past it and fits RK only in its floating form. The hundredths are kept as
    // whole numbers with a divide-by-100 mark: 12.34 as 1234, 0.1 as 10.
    const double values[] = {0, 1, -1, 536870911, -536870912, 536870912, 12.34, -0.01, 0.1, 3.5, 1e-300};
    // One value per row keeps the cells from being neighbours in a row, where several RK values
    // could share a MULRK record that the count below does not include.
    for (std::size_t i = 0; i < std::size(values); ++i) book.sheets[0].setNumber(static_cast<std::uint32_t>(i), 0, values[i]);
    Bytes s = xls::encodeWorkbookStream(book);
    xls::WorkbookReader reader(s, "zahlen.xls");
    xls::Sheet back = reader.readSheet(0);
    for (std::size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(back.find(static_cast<std::uint32_t>(i), 0)->number, values[i]) << values[i];
    int rk = 0, number = 0;
    // 0x027E is RK and 0x0203 is NUMBER. The two counts add up to the eleven values, so each cell
    // is found in one of the two forms.
    for (const RecInfo& r : records(s)) rk += r.id == 0x027E, number += r.id == 0x0203;
    // Whole numbers within 30 bits, hundredths (12.34, -0.01, 0.1) and
    // doubles with 34 low zero bits (536870912, 3.5) are RK; 1e-300 is not.
    EXPECT_EQ(rk, 10);
    EXPECT_EQ(number, 1);
}

TEST(WorkbookFile, SharedStringsAreCutAtContinueInBothForms) {
    xls::Workbook book;
    book.sheets.emplace_back("Lang");
    // At one byte per character, 20000 characters are more than two full records of 8224 bytes
    // hold. The text therefore touches at least three records and crosses two cuts, which gives
    // the first two flag bytes checked below.
    const std::string latin(20000, 'a');
    std::string euros;
    // Each euro sign takes two bytes in UTF-16, so this text needs 18000 bytes and is cut as well,
    // this time in the wide form.
    for (int i = 0; i < 9000; ++i) euros += "€";
    book.sheets[0].setText(0, 0, latin);
    book.sheets[0].setText(1, 0, euros);
    // Many short texts follow the two long ones, so the reader must find its place again after the
    // cut strings. The last of them lands in row 2 + 2999 = 3001.
    for (int i = 0; i < 3000; ++i) book.sheets[0].setText(2 + i, 1, "Text " + std::to_string(i) + " äöü");
    Bytes s = xls::encodeWorkbookStream(book);

    // Each CONTINUE that goes on inside a string starts with its flag byte:
    // 0 for the compressed 'a's, 1 for the UTF-16 euro signs.
    std::vector<std::uint8_t> flags;
    bool sawExtSst = false;
    for (const RecInfo& r : records(s)) {
        EXPECT_LE(r.size, 8224u);
        // Only the first four CONTINUE records are sampled, where the two long texts are cut. A
        // later one may begin with a new string, and its first byte is then part of a character
        // count and no flag.
        if (r.id == 0x003C && flags.size() < 4) flags.push_back(s[r.offset + 4]);
        sawExtSst |= r.id == 0x00FF;
    }
    ASSERT_GE(flags.size(), 3u);
    EXPECT_EQ(flags[0], 0);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(flags[2], 1);
    EXPECT_TRUE(sawExtSst);

    xls::WorkbookReader reader(s, "lang.xls");
    xls::Sheet back = reader.readSheet(0);
    EXPECT_EQ(back.text(*back.find(0, 0)), latin);
    EXPECT_EQ(back.text(*back.find(1, 0)), euros);
    EXPECT_EQ(back.text(*back.find(3001, 1)), "Text 2999 äöü");
}

// ------------------------------------------------------------ fixtures

// A workbook as another program writes it: a custom date format, an XF
// using it, and a sheet of RK, MULRK, LABEL, FORMULA with a cached string
// and a date NUMBER. The sheet's offset is patched in.
Bytes handMadeWorkbook(const Bytes& extraGlobals = {}, const Bytes& extraCells = {}) {
    // Each dump starts with the record's id and body size, low byte first, so an edit to a body
    // must change its size too. The extra records come straight after the BOF, where FILEPASS or
    // an SST can be placed.
    Bytes globals = cat({
        hex("09 08 10 00  00 06 05 00 BB 0D CC 07 00 00 00 00 06 00 00 00"),      // BOF globals
        extraGlobals,
        hex("1E 04 0F 00  A4 00 0A 00 00 44 44 2F 4D 4D 2F 59 59 59 59"),           // FORMAT 164 "DD/MM/YYYY"
        hex("E0 00 14 00  00 00 00 00 F5 FF 20 00 00 00 00 00 00 00 00 00 00 00 C0 20"),  // XF 0
        hex("E0 00 14 00  00 00 A4 00 01 00 20 00 00 F8 00 00 00 00 00 00 00 00 C0 20"),  // XF 1: format 164
        hex("85 00 0E 00  00 00 00 00 00 00 06 00 42 6C 61 74 74 31"),              // BOUNDSHEET8 "Blatt1"
        hex("0A 00 00 00"),                                                           // EOF
    });
    // The sheet follows the globals directly, so its offset is their length. Without extra records
    // that is 20 + 19 + 24 + 24 + 18 + 4 = 109, written as 6D 00 00 00 into the first four body
    // bytes of BOUNDSHEET8. Computing it here lets extraGlobals have any length.
    std::uint32_t pos = static_cast<std::uint32_t>(globals.size());
    std::size_t at = 0;
    for (const RecInfo& r : records(globals))
        if (r.id == 0x0085) at = r.offset + 4;
    EXPECT_NE(at, 0u) << "fixture records out of step";
    for (int k = 0; k < 4; ++k) globals[at + k] = static_cast<std::uint8_t>(pos >> (8 * k));
    // The low two bits of an RK value give its form: bit 1 marks a whole number, bit 0 a division
    // by 100. AA is 170, and 170 >> 2 is 42. 01EF is 495 with both bits set, and 495 >> 2 is 123,
    // hence 1.23. The FORMULA's FF FF marks a cached value that is no number; its text comes in
    // the STRING, which must follow.
    Bytes sheet = cat({
        hex("09 08 10 00  00 06 10 00 BB 0D CC 07 00 00 00 00 06 00 00 00"),       // BOF worksheet
        hex("7E 02 0A 00  00 00 00 00 00 00 AA 00 00 00"),                           // RK A1 = 42
        hex("7E 02 0A 00  00 00 01 00 00 00 EF 01 00 00"),                           // RK B1 = 1.23 (x100)
        hex("BD 00 18 00  01 00 00 00  00 00 EE FF FF FF  00 00 00 00 0C 40  00 00 92 01 00 00  02 00"),  // MULRK A2:C2 = -5, 3.5, 100
        hex("04 02 0E 00  02 00 00 00 00 00 05 00 00 47 72 FC DF 65"),              // LABEL A3 "Grüße"
        hex("06 00 19 00  03 00 00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 03 00 1E 01 00"),  // FORMULA A4, cached text
        hex("07 02 0B 00  08 00 00 45 72 67 65 62 6E 69 73"),                       // STRING "Ergebnis"
        hex("03 02 0E 00  04 00 00 00 01 00 00 00 00 00 00 F9 E5 40"),              // NUMBER A5 = 45000, XF 1
        extraCells,
        hex("0A 00 00 00"),                                                           // EOF
    });
    // Nothing may be put between the two parts, because the offset patched in above counts on the
    // sheet starting right after the globals.
    return cat({globals, sheet});
}

TEST(WorkbookFixture, RecordsOfOtherWritersAreRead) {
    Bytes s = handMadeWorkbook();
    xls::WorkbookReader reader(s, "fremd.xls");
    ASSERT_EQ(reader.sheetNames(), std::vector<std::string>{"Blatt1"});
    std::vector<std::string> log;
    xls::Sheet sheet = reader.readSheet(0, &log);
    auto number = [&](std::uint32_t r, std::uint16_t c) {
        const xls::Cell* cell = sheet.find(r, c);
        EXPECT_TRUE(cell && cell->kind == xls::CellKind::Number) << r << "/" << c;
        // A missing cell gives NAN, which equals nothing, so the caller's comparison fails too and
        // no null pointer is followed.
        return cell ? cell->number : NAN;
    };
    EXPECT_EQ(number(0, 0), 42);
    EXPECT_DOUBLE_EQ(number(0, 1), 1.23);
    EXPECT_EQ(number(1, 0), -5);
    EXPECT_EQ(number(1, 1), 3.5);
    EXPECT_EQ(number(1, 2), 100);
    EXPECT_EQ(sheet.text(*sheet.find(2, 0)), "Grüße");
    EXPECT_EQ(sheet.text(*sheet.find(3, 0)), "Ergebnis");
    const xls::Cell* date = sheet.find(4, 0);
    ASSERT_TRUE(date);
    xls::Workbook styles;
    // isDate finds a cell's format through its style index, so an otherwise empty workbook that
    // holds the reader's styles is enough. A5 uses XF 1 with format 164 and is a date; A1 uses XF
    // 0 and is not.
    styles.styles = reader.styles();
    EXPECT_TRUE(styles.isDate(*date));
    EXPECT_FALSE(styles.isDate(*sheet.find(0, 0)));
    xls::CivilDate day;
    ASSERT_TRUE(xls::serialToDate(date->number, reader.date1904(), day));
    EXPECT_EQ(day, (xls::CivilDate{2023, 3, 15}));
    EXPECT_TRUE(log.empty());
}

TEST(WorkbookFixture, SharedStringContinuedInTheOtherForm) {
    // "ab" compressed in the SST, "€c" in UTF-16 after the CONTINUE's flag
    // byte; then a rich string with one run and a phonetic block.
    Bytes sst = cat({hex("FC 00 0D 00  02 00 00 00 02 00 00 00 04 00 00 61 62"),
                     hex("3C 00 1A 00  01 AC 20 63 00  02 00 0C 01 00 06 00 00 00 78 79  00 00 01 00  AA BB CC DD EE FF")});
    // Two LABELSST cells, A6 and B6, refer to strings 0 and 1. The first declares four characters,
    // two on each side of the cut. The second has flags 0x0C, for formatting runs and a phonetic
    // block: after "xy" come 4 bytes for the run and 6 phonetic ones, which must not end up in the
    // text.
    Bytes s = handMadeWorkbook(sst, hex("FD 00 0A 00  05 00 00 00 00 00 00 00 00 00   FD 00 0A 00  05 00 01 00 00 00 01 00 00 00"));
    xls::WorkbookReader reader(s, "sst.xls");
    xls::Sheet sheet = reader.readSheet(0);
    EXPECT_EQ(sheet.text(*sheet.find(5, 0)), "ab€c");
    EXPECT_EQ(sheet.text(*sheet.find(5, 1)), "xy");
}

// The error that reading a damaged stream raises, as "number: context".
std::string damageOf(const Bytes& s, xls::ReadLimits limits = {}) {
    // Damage may be noticed while the globals are read or only in the sheet, so both steps are
    // inside the try. Other exception types are not caught and fail the test.
    try {
        xls::WorkbookReader reader(s, "kaputt.xls", limits);
        reader.readSheet(0);
    } catch (const base::RuntimeError& e) {
        return std::to_string(e.number()) + ": " + e.context();
    }
    // This text does not start with the expected prefix, so damage that goes unnoticed fails the
    // case.
    return "no error";
}

TEST(WorkbookFixture, DamagedStreamsGiveErrorsNamingFileOffsetAndRecord) {
    // The first two cases cut this stream from its end. Dropping 4 bytes removes exactly the
    // closing EOF record; dropping 10 also takes 6 bytes from the body of the NUMBER before it.
    Bytes good = handMadeWorkbook();
    // Each case breaks one thing in a stream that is otherwise whole, so the message can be tied
    // to its cause. Columns are reported counting from one: 2C 01 is index 300, and the message
    // says 301. The cap of 4 cells is applied to the intact fixture, which holds 8.
    struct Case {
        const char* what;
        Bytes stream;
        std::string expect;  // part of the message
        xls::ReadLimits limits{};
    } cases[] = {
        {"stream cut inside a record", Bytes(good.begin(), good.end() - 10), "runs past the end of the stream"},
        {"stream without EOF", Bytes(good.begin(), good.end() - 4), "ends before the EOF record"},
        {"record length over 8224", handMadeWorkbook({}, hex("03 02 FF 7F 00")), "record length 32767 over 8224"},
        {"shared string index out of range", handMadeWorkbook({}, hex("FD 00 0A 00 05 00 00 00 00 00 07 00 00 00")),
         "LABELSST: shared string 7 out of range"},
        {"column beyond 256", handMadeWorkbook({}, hex("7E 02 0A 00 05 00 2C 01 00 00 AA 00 00 00")), "RK: column 301 beyond 256"},
        {"text longer than its record", handMadeWorkbook({}, hex("04 02 0A 00 05 00 00 00 00 00 32 00 00 41")),
         "LABEL: text runs past its record"},
        {"MULRK range not matching its length", handMadeWorkbook({}, hex("BD 00 0C 00 05 00 00 00 00 00 AA 00 00 00 09 00")),
         "MULRK: column range 1..10 does not match"},
        {"SST count beyond the stream", handMadeWorkbook(hex("FC 00 08 00 FF FF FF 0F FF FF FF 0F")), "SST: SST count"},
        {"SST string beyond its records", handMadeWorkbook(hex("FC 00 0B 00 01 00 00 00 01 00 00 00 10 00 00")),
         "run past the SST"},
        {"encrypted", handMadeWorkbook(hex("2F 00 06 00 00 00 01 00 01 00")), "encrypted"},
        {"BIFF5 version", cat({hex("09 08 08 00 00 05 05 00 00 00 00 00"), Bytes(good.begin() + 20, good.end())}),
         "not an Excel 97 (BIFF8) workbook"},
        {"sheet offset beyond the stream",
         [&] {
             // The change is made on a copy, as the cases after it still use the intact stream.
             Bytes b = good;
             for (const RecInfo& r : records(b))
                 if (r.id == 0x0085) b[r.offset + 7] = 0x7F;
             return b;
         }(),
         "starts beyond the stream"},
        {"more cells than the cap", good, "more than 4 cells", xls::ReadLimits{4, 1u << 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string message = damageOf(c.stream, c.limits);
        // rfind with position 0 matches only at the very start. The message must begin with the
        // error number, the file, the stream and an offset; the part that differs from case to
        // case is looked for separately.
        EXPECT_EQ(message.rfind("321: kaputt.xls: stream Workbook, offset 0x", 0), 0u) << message;
        EXPECT_NE(message.find(c.expect), std::string::npos) << message;
    }
}

TEST(WorkbookFile, ForeignAndBrokenFilesAreNoBiff8Workbooks) {
    TempFolder tmp;
    base::test::writeFile(tmp / "text.xls", "Nr;Name\n1;Test\n");
    // A BIFF5 file keeps its records in a "Book" stream.
    cfb::CompoundWriter biff5;
    biff5.addStream("Book", hex("09 08 08 00 00 05 05 00 00 00 00 00 0A 00 00 00"));
    Bytes b5 = biff5.finish();
    cfb::writeFileReplacing(tmp / "alt.xls", b5);
    // An encrypted workbook: FILEPASS follows the BOF.
    cfb::CompoundWriter enc;
    enc.addStream("Workbook", handMadeWorkbook(hex("2F 00 06 00 00 00 01 00 01 00")));
    Bytes e = enc.finish();
    cfb::writeFileReplacing(tmp / "geheim.xls", e);
    Bytes cut = e;
    // The first 600 bytes keep the container's signature but lose most of what it points to, so
    // recognising the signature alone must not be enough to accept the file.
    cut.resize(600);
    cfb::writeFileReplacing(tmp / "kurz.xls", cut);
    // The file fehlt.xls is never written: a missing file has to give a plain false here and not
    // an error.
    for (const char* name : {"text.xls", "alt.xls", "geheim.xls", "kurz.xls", "fehlt.xls"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(xls::isBiff8Workbook(tmp / name));
    }
    // The path of a folder is no workbook either, and asking about it must not throw.
    EXPECT_FALSE(xls::isBiff8Workbook(tmp.path()));
    try {
        xls::WorkbookReader r(tmp / "alt.xls");
        ADD_FAILURE() << "BIFF5 read";
    } catch (const base::RuntimeError& err) {
        EXPECT_EQ(err.number(), 321);
        EXPECT_NE(err.description().find("Excel 5.0/95"), std::string::npos) << err.description();
    }
    EXPECT_EQ(base::test::errorNumberOf([&] { xls::WorkbookReader r(tmp / "geheim.xls"); }), 321);
    // Opening a missing file raises error 53, which sets it apart from files that exist but are
    // refused with 321.
    EXPECT_EQ(base::test::errorNumberOf([&] { xls::WorkbookReader r(tmp / "fehlt.xls"); }), 53);
}

// A record as bytes: id, size, body.
Bytes record(std::uint16_t id, const Bytes& body) {
    // Writes the header with the low bytes first: a body of 8224 bytes gives the size bytes 20 20.
    // The size field has 16 bits, so a body must stay below 65536 bytes.
    Bytes out{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(body.size()),
              static_cast<std::uint8_t>(body.size() >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A formula's text of 10,000 characters: a STRING record full to 8,224
// bytes (8,221 compressed "a"), then a CONTINUE whose flag byte switches to
// UTF-16 for the rest ("€"), or stays compressed ("b"); the cell beside it
// must come through as well.
TEST(WorkbookFixture, AFormulasTextContinuedInContinueRecordsIsReadWhole) {
    for (const bool wideRest : {true, false}) {
        SCOPED_TRACE(wideRest ? "continued in UTF-16" : "continued compressed");
        // A full record body has 8224 bytes; the count takes two and the flag byte one, which
        // leaves 8221 characters. The other 10000 - 8221 = 1779 go into the CONTINUE.
        const std::size_t total = 10000, first = 8221;
        Bytes head = {static_cast<std::uint8_t>(total), static_cast<std::uint8_t>(total >> 8), 0x00};
        Bytes string = cat({head, Bytes(first, 'a')});
        // The CONTINUE starts with a flag byte of its own and no new count: the total stands only
        // at the head of the STRING.
        Bytes rest{static_cast<std::uint8_t>(wideRest ? 1 : 0)};
        for (std::size_t i = first; i < total; ++i) {
            if (wideRest) {
                // The euro sign is U+20AC, stored low byte first as AC 20.
                rest.push_back(0xAC);
                rest.push_back(0x20);
            } else {
                rest.push_back('b');
            }
        }
        const Bytes cells = cat({
            hex("06 00 19 00  06 00 00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 03 00 1E 01 00"),  // FORMULA A7, text
            record(0x0207, string),    // STRING, 8224 bytes
            record(0x003C, rest),      // CONTINUE
            hex("03 02 0E 00  06 00 01 00 00 00 00 00 00 00 00 00 F0 3F"),  // NUMBER B7 = 1
        });
        // Makes sure the STRING is filled to the limit, so that the cut falls exactly where a
        // writer would be forced to make it.
        ASSERT_EQ(string.size(), 8224u);
        Bytes s = handMadeWorkbook({}, cells);
        xls::WorkbookReader reader(s, "lang.xls");
        std::vector<std::string> log;
        xls::Sheet sheet = reader.readSheet(0, &log);
        const xls::Cell* a7 = sheet.find(6, 0);
        ASSERT_TRUE(a7);
        ASSERT_EQ(a7->kind, xls::CellKind::Text);
        std::string want(first, 'a');
        for (std::size_t i = first; i < total; ++i) want += wideRest ? "€" : "b";
        EXPECT_EQ(sheet.text(*a7), want);
        // B7 follows the CONTINUE directly. It is found only if the reader goes on at the record
        // after the text, neither too early nor too late.
        ASSERT_TRUE(sheet.find(6, 1));
        EXPECT_EQ(sheet.find(6, 1)->number, 1);
        // The short formula text of the base fixture is read earlier in the same sheet and must
        // not be changed by the long one.
        EXPECT_EQ(sheet.text(*sheet.find(3, 0)), "Ergebnis");
        EXPECT_TRUE(log.empty());
    }
    // A STRING that claims more than its CONTINUE records hold is damage.
    const Bytes cut = cat({
        hex("06 00 19 00  06 00 00 00 00 00 00 00 00 00 00 00 FF FF 00 00 00 00 00 00 03 00 1E 01 00"),
        hex("07 02 05 00  10 00 00 61 62"),
        hex("3C 00 03 00  00 63 64"),
    });
    // The STRING announces 16 characters, but "ab" and the "cd" of its CONTINUE make only four.
    // The text must be reported as damaged and not be returned short.
    EXPECT_NE(damageOf(handMadeWorkbook({}, cut)).find("the formula's text runs past the STRING and its CONTINUE records"),
              std::string::npos)
        << damageOf(handMadeWorkbook({}, cut));
}

// Files under an .xls name that are no Excel 97 workbook, each refused in
// German with what it is and what to do.
TEST(WorkbookFile, FilesOfOtherKindsAreRefusedWithWhatTheyAreAndWhatToDo) {
    TempFolder tmp;
    base::test::writeFile(tmp / "seite.xls", "<!DOCTYPE html>\n<html><body><table><tr><td>1</td></tr></table></body></html>\n");
    base::test::writeFile(tmp / "liste.xls", "Nr;Name\r\n1;Huber\r\n");
    base::test::writeFile(tmp / "archiv.xls", "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"x\"\r\n\r\n"
                                               "--x\r\nContent-Type: text/html; charset=\"utf-8\"\r\n\r\n<html></html>\r\n");
    base::test::writeFile(tmp / "leer.xls", "");
    // The signature and 26 zero bytes make up the 30 bytes of a zip entry's fixed header, so the
    // name xl/workbook.xml begins at offset 30, where the first entry's name belongs.
    base::test::writeFile(tmp / "neu.xls", std::string("PK\x03\x04", 4) + std::string(26, '\0') + "xl/workbook.xml");
    cfb::CompoundWriter pass;
    pass.addStream("Workbook", handMadeWorkbook(hex("2F 00 06 00 00 00 01 00 01 00")));
    cfb::writeFileReplacing(tmp / "geheim.xls", pass.finish());
    cfb::CompoundWriter ooxml;
    // An .xlsx with a password is stored as a compound file with these two streams. It shares the
    // container signature with an .xls, so the streams inside have to tell the two apart. The
    // package holds only filler bytes.
    ooxml.addStream("EncryptionInfo", hex("04 00 04 00 40 00 00 00"));
    ooxml.addStream("EncryptedPackage", Bytes(64, 0x5A));
    cfb::writeFileReplacing(tmp / "verschluesselt.xls", ooxml.finish());
    cfb::CompoundWriter biff5;
    biff5.addStream("Book", hex("09 08 08 00 00 05 05 00 00 00 00 00 0A 00 00 00"));
    cfb::writeFileReplacing(tmp / "alt.xls", biff5.finish());
    cfb::CompoundWriter good;
    good.addStream("Workbook", handMadeWorkbook());
    cfb::writeFileReplacing(tmp / "gut.xls", good.finish());

    // The advice that ends the refusals of unprotected files. Those with a password end with
    // ohneKennwort instead, since they must first be opened with it.
    const std::string csvOderXls = "speichern Sie sie mit „Speichern unter“ im Format „Excel 97-2003 (*.xls)“ oder als "
                                   "CSV-Datei mit „;“ als Trennzeichen.";
    const std::string ohneKennwort = "mit dem Kennwort und speichern Sie sie mit „Speichern unter“ ohne Kennwort im Format "
                                     "„Excel 97-2003 (*.xls)“ oder als CSV-Datei mit „;“ als Trennzeichen.";
    const struct {
        const char* file;
        std::string what;  // the start of the text, after the file's name
        std::string todo;  // its end
    } rows[] = {
        {"seite.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Webseite (HTML)", csvOderXls},
        {"liste.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Textdatei (etwa CSV)", csvOderXls},
        {"archiv.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Webseite als Webarchiv (.mht)", csvOderXls},
        {"neu.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx)",
         csvOderXls},
        {"alt.xls", "´ ist keine Excel-97-2003-Arbeitsmappe, sondern eine Arbeitsmappe von Excel 5.0/95", csvOderXls},
        {"geheim.xls", "´ ist mit einem Kennwort geschützt (verschlüsselt) und kann nicht gelesen werden.", ohneKennwort},
        {"verschluesselt.xls",
         "´ ist eine mit einem Kennwort verschlüsselte Excel-Arbeitsmappe im Format ab Excel 2007 (.xlsx) und kann nicht "
         "gelesen werden.",
         ohneKennwort},
        {"leer.xls", "´ ist leer und enthält keine Tabelle.", ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        const std::string path = tmp / r.file;
        const std::string text = xls::refusalText(path);
        // The text quotes the full path between two ´ marks. The second mark is the first
        // character of r.what, so this search also proves that the reason follows the path
        // directly.
        EXPECT_NE(text.find("´" + path + r.what), std::string::npos) << text;
        // Compares the end of the text. For leer.xls the advice is empty and so is the piece cut
        // out, which makes the check pass whatever the ending. A text shorter than the advice
        // would make substr throw.
        EXPECT_EQ(text.substr(text.size() - r.todo.size()), r.todo) << text;
        // The reader refuses with the same text.
        try {
            xls::WorkbookReader reader(path);
            ADD_FAILURE() << "read";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 321);
            EXPECT_EQ(e.description(), text);
        }
    }
    EXPECT_EQ(xls::refusalText(tmp / "gut.xls"), "");
    // A missing file also gives an empty text, so an empty answer means only that there is no
    // refusal to word and not that the file can be read.
    EXPECT_EQ(xls::refusalText(tmp / "fehlt.xls"), "");
    EXPECT_EQ(xls::WorkbookReader(tmp / "gut.xls").sheetNames(), std::vector<std::string>{"Blatt1"});
}

// ------------------------------------------------------------ refusals

TEST(WorkbookFile, SavingRefusesWhatBiff8CannotHold) {
    struct Case {
        const char* what;
        std::function<void(xls::Sheet&)> make;
        std::string reason;
    } cases[] = {
        {"65537 rows", [](xls::Sheet& s) { s.setNumber(65536, 0, 1); }, "65537 rows"},
        {"257 columns", [](xls::Sheet& s) { s.setNumber(0, 256, 1); }, "257 columns"},
        {"text of 32768 characters", [](xls::Sheet& s) { s.setText(0, 0, std::string(32768, 'y')); }, "more than 32767"},
        {"empty name", [](xls::Sheet& s) { s.setName(""); }, "1 to 31"},
        {"name of 32 characters", [](xls::Sheet& s) { s.setName(std::string(32, 'n')); }, "1 to 31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        xls::Workbook book;
        // The book is valid before make changes it, so the one broken limit is the only reason for
        // a refusal.
        book.sheets.emplace_back("Blatt");
        c.make(book.sheets[0]);
        try {
            xls::checkWorkbook(book);
            ADD_FAILURE() << "accepted";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 5);
            EXPECT_NE(e.context().find(c.reason), std::string::npos) << e.context();
        }
    }
    // Each of these seven characters is tried by itself at the end of a valid name, so all of them
    // must be refused and not just the first.
    for (char bad : std::string(":\\/?*[]")) {
        SCOPED_TRACE(bad);
        xls::Workbook book;
        book.sheets.emplace_back(std::string("Blatt") + bad);
        EXPECT_EQ(base::test::errorNumberOf([&] { xls::checkWorkbook(book); }), 5);
    }
    // The limits themselves are fine: 31 characters, 32767 "€".
    xls::Workbook book;
    // This name has 31 characters but 32 bytes in UTF-8, as the ä takes two. It passes only if the
    // limit counts characters; the 32767 euro signs, 98301 bytes, test the same for cell texts.
    book.sheets.emplace_back(std::string(30, 'n') + "ä");
    std::string euros;
    for (int i = 0; i < 32767; ++i) euros += "€";
    book.sheets[0].setText(0, 0, euros);
    EXPECT_NO_THROW(xls::checkWorkbook(book));
    Bytes s = xls::encodeWorkbookStream(book);
    xls::WorkbookReader reader(s, "grenze.xls");
    xls::Sheet back = reader.readSheet(0);
    EXPECT_EQ(back.text(*back.find(0, 0)), euros);
    // No sheet at all.
    EXPECT_EQ(base::test::errorNumberOf([] { xls::checkWorkbook(xls::Workbook{}); }), 5);
}

TEST(WorkbookFile, FailedSaveKeepsTheOldFile) {
    TempFolder tmp;
    xls::writeWorkbook(sampleBook(false), tmp / "alt.xls");
    const std::string before = base::test::readFile(tmp / "alt.xls");
    xls::Workbook tooBig;
    tooBig.sheets.emplace_back("Blatt");
    // Row index 70000 is beyond the 65536 rows of BIFF8, so the save fails on the contents of the
    // book and not on the file system.
    tooBig.sheets[0].setNumber(70000, 0, 1);
    EXPECT_EQ(base::test::errorNumberOf([&] { xls::writeWorkbook(tooBig, tmp / "alt.xls"); }), 5);
    EXPECT_EQ(base::test::readFile(tmp / "alt.xls"), before);
}

// ------------------------------------------------------------ dates

TEST(SerialDates, TheCalendarOfBothSystems) {
    // Serial 60 is 29 February 1900, a day that never was but that the 1900 system counts, so the
    // serials after it must take it into account. The two systems lie 1462 days apart: 45000 and
    // 43538 are the same day in 2023. Serial 0 is a valid day in the 1904 system.
    struct Row {
        double serial;
        bool date1904;
        xls::CivilDate date;
    } rows[] = {
        {1, false, {1900, 1, 1}},     {59, false, {1900, 2, 28}}, {60, false, {1900, 2, 29}},
        {61, false, {1900, 3, 1}},    {62, false, {1900, 3, 2}},  {45000, false, {2023, 3, 15}},
        {36526.75, false, {2000, 1, 1}}, {0, true, {1904, 1, 1}},   {1, true, {1904, 1, 2}},
        {43538, true, {2023, 3, 15}},   {2958465, false, {9999, 12, 31}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.serial << (r.date1904 ? " (1904)" : " (1900)"));
        xls::CivilDate d;
        ASSERT_TRUE(xls::serialToDate(r.serial, r.date1904, d));
        EXPECT_EQ(d, r.date);
        // The way back gives a whole day, so a time of day is lost: 36526.75 returns as 36526.
        EXPECT_EQ(xls::dateToSerial(r.date, r.date1904), std::floor(r.serial));
    }
    xls::CivilDate d;
    // Both ends are refused by a false return and no exception: a negative serial, and 2958466,
    // the day after 31 December 9999.
    EXPECT_FALSE(xls::serialToDate(-1, false, d));
    EXPECT_FALSE(xls::serialToDate(2958466, false, d));
}

TEST(SerialDates, DateFormatsAreKnownByTheirCode) {
    // A locale tag in brackets or a time beside the date does not stop a format from being a date,
    // and the case of the letters does not matter.
    for (const char* code : {"m/d/yy", "DD.MM.YYYY", "d-mmm-yy", "mmm-yy", "[$-407]dd. mmmm yyyy", "yyyy-mm-dd hh:mm"})
        EXPECT_TRUE(xls::isDateFormat(code)) << code;
    // An m beside h or s stands for minutes, so formats with only a time are no dates. Letters in
    // quotes, in brackets or after a backslash are no date codes: the d of [Red] and the one in
    // 0\d must not be taken for a day.
    for (const char* code : {"General", "0.00", "#,##0", "h:mm", "[h]:mm:ss", "mm:ss", "\"Tag\" 0", "[Red]0.00", "@", "0\\d"})
        EXPECT_FALSE(xls::isDateFormat(code)) << code;
}

} // namespace
