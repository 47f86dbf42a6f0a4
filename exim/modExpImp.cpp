// The spreadsheet helpers over the BIFF8 model. Styles are made when a
// cell is written: the column's number format, bold for the bold row.
#include "exim/modExpImp.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cstdio>

namespace exim {

namespace {

// Workbooks from outside are read within these bounds.
constexpr xls::ReadLimits EinleseGrenzen{2'000'000, 256ull << 20};

// Gives the index of a style built from the column's entry in spaltenFormat and from fetteZeile as
// they stand at this moment. Formats and the bold row therefore have to be set before the cells
// are written; a later change does not reach cells already there. With fetteZeile 0 no row is
// bold, since rows count from 1.
std::uint16_t stilFuer(ExcelMappe& wb, std::int32_t row, std::int32_t col)
{
    xls::CellStyle s;
    if (auto it = wb.spaltenFormat.find(col); it != wb.spaltenFormat.end())
        s.numberFormat = it->second;
    s.bold = row == wb.fetteZeile;
    return wb.book.addStyle(s);
}

// Both callers test this before they subtract 1 and narrow the column to 16 bits, so a row or
// column of 0 or less never reaches the casts.
bool gueltig(std::int32_t row, std::int32_t col)
{
    return row >= 1 && col >= 1 && std::uint32_t(row) <= xls::MaxRows && std::uint32_t(col) <= xls::MaxCols;
}

} // namespace

bool ExcelOpen(ExcelApp& app, ExcelWb& wb, const std::optional<std::string>& datei)
{
    app = std::make_unique<ExcelAnwendung>();
    if (!datei) {
        auto neu = std::make_unique<ExcelMappe>();
        // A workbook needs at least one sheet, because aktiv() takes the front of the list without
        // a test.
        neu->book.sheets.emplace_back("Tabelle1");
        wb = std::move(neu);
        return true;
    }
    // A file of another kind (a workbook of another format or with a
    // password, a web page or a text file under an .xls name) is named, with
    // how to save it as one this program reads.
    if (const std::string grund = xls::refusalText(*datei); !grund.empty()) {
        forms::MsgBox(grund, forms::vbExclamation, lang::Sprache().ResS(780));
        return false;
    }
    // Reading errors and the error thrown below for a workbook without sheets end in the same
    // message. Only base::RuntimeError is caught; any other exception passes to the caller.
    try {
        xls::WorkbookReader reader(*datei, EinleseGrenzen);
        // The workbook is filled apart and moved into wb at the very end, so an error halfway
        // leaves wb as it was.
        auto neu = std::make_unique<ExcelMappe>();
        neu->datei = *datei;
        const auto& namen = reader.sheetNames();
        if (namen.empty())
            throw base::RuntimeError(xls::BadWorkbookError, "Die Arbeitsmappe hat kein Tabellenblatt", *datei);
        // The first sheet is read whole; the others are named only.
        neu->book.sheets.push_back(reader.readSheet(0));
        // These sheets get a name and no cells. XL_IsOfferWorkbook needs no more than the name of
        // the second one.
        for (std::size_t i = 1; i < namen.size(); ++i)
            neu->book.sheets.emplace_back(namen[i]);
        // The cells refer to their style by index, and ExcelGetValue tells dates from plain
        // numbers by the book, so styles and date system must come from the same file as the
        // cells.
        neu->book.styles = reader.styles();
        neu->book.date1904 = reader.date1904();
        wb = std::move(neu);
        return true;
    } catch (const base::RuntimeError& e) {
        // The workbook cannot be used: the caller's references keep the
        // application and no workbook.
        std::string text = "Verbindung mit MS-EXCEL konnte nicht hergestellt werden!\r\n" + e.description();
        if (!e.context().empty())
            text += " (" + e.context() + ")";
        forms::MsgBox(text, forms::vbExclamation, lang::Sprache().ResS(780));
        return false;
    }
}

void ExcelQuit(ExcelApp& app, ExcelWb& wb)
{
    wb.reset();
    app.reset();
}

std::string ExcelCellAddress(std::int32_t row, std::int32_t col)
{
    // Column letters have no zero, so a multiple of 26 ends in Z and takes its first letter one
    // lower. Column 28 gives q 1, r 2 and "AB"; 52 gives q 2, r 0 and "AZ"; 26 gives "Z" alone.
    // Two letters reach up to column 702, "ZZ".
    const std::int32_t q = col / 26;
    const std::int32_t r = col % 26;
    std::string letters;
    if (q > 0 && r != 0)
        letters += char(64 + q);
    else if (r == 0 && q > 1)
        letters += char(63 + q);
    letters += r == 0 ? 'Z' : char(64 + r);
    if (row == -1)
        return letters + ":" + letters;
    const std::string cell = letters + std::to_string(row);
    return cell + ":" + cell;
}

std::int16_t ExcelVersionKlasse(const std::string& v)
{
    if (v.find('7') != std::string::npos)
        return 1;
    for (const char* s : {"8", "9", "10", "11"})
        if (v.find(s) != std::string::npos)
            return 2;
    return 0;
}

std::int16_t ExcelVersion()
{
    ExcelAnwendung app;
    return ExcelVersionKlasse(app.Version);
}

std::string ExcelGetValue(const ExcelMappe* wb, std::int32_t row, std::int32_t col, std::int16_t klasse)
{
    // An unusable position reads as empty here, while ExcelSetValue throws for it. The test for
    // sheets must come before aktiv().
    if (!wb || (klasse != 1 && klasse != 2) || !gueltig(row, col) || wb->book.sheets.empty())
        return {};
    const xls::Sheet& sheet = wb->aktiv();
    const xls::Cell* c = sheet.find(std::uint32_t(row - 1), std::uint16_t(col - 1));
    if (!c)
        return {};
    switch (c->kind) {
    case xls::CellKind::Blank: return {};
    case xls::CellKind::Text: return base::Trim(sheet.text(*c));
    case xls::CellKind::Number:
        // A date is stored as a number and only its style marks it, so this is asked before the
        // plain number is written out. A serial number that gives no date reads as empty; 5 March
        // 2024 reads as "05.03.2024".
        if (wb->book.isDate(*c)) {
            xls::CivilDate d;
            if (!xls::serialToDate(c->number, wb->book.date1904, d))
                return {};
            auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
            return two(d.day) + "." + two(d.month) + "." + std::to_string(d.year);
        }
        return base::Trim(base::CStr(base::Variant(c->number)));
    case xls::CellKind::Boolean: return base::CStr(base::Variant(c->number != 0));
    case xls::CellKind::Error: return {};
    }
    return {};
}

void ExcelSetValue(ExcelMappe* wb, std::int32_t row, std::int32_t col, const base::Variant& value,
                   std::int16_t klasse)
{
    // The class is tested before the position: with class 0 even a cell outside the table is
    // passed over without an error.
    if (!wb || (klasse != 1 && klasse != 2))
        return;
    if (!gueltig(row, col))
        throw base::RuntimeError(1004, "Die Zelle " + ExcelCellAddress(row, col) + " liegt außerhalb der Tabelle");
    xls::Sheet& sheet = wb->aktiv();
    const std::uint16_t stil = stilFuer(*wb, row, col);
    const auto r = std::uint32_t(row - 1);
    const auto c = std::uint16_t(col - 1);
    // Taken after stilFuer, which may add to the style list this reference points into.
    const std::string& format = wb->book.styles[stil].numberFormat;
    const bool textSpalte = format == "@";
    if (base::VarType(value) == base::vbDate) {
        sheet.setNumber(r, c, base::CDate(value), stil);
        return;
    }
    // Values that already have a type skip the text reading below, so a number stays a number even
    // in an "@" column. Booleans are held back here to become boolean cells.
    if (value.isNumberType() && base::VarType(value) != base::vbBoolean) {
        sheet.setNumber(r, c, value.numberValue(), stil);
        return;
    }
    if (base::VarType(value) == base::vbBoolean) {
        sheet.setBoolean(r, c, value.numberValue() != 0, stil);
        return;
    }
    const std::string text = base::CStr(value);
    // A text typed into a date or number column becomes a date or number,
    // as the spreadsheet does with what it can read.
    if (xls::isDateFormat(format) && base::IsDate(base::Variant(text))) {
        sheet.setNumber(r, c, base::CDate(base::Variant(text)), stil);
        return;
    }
    double zahl = 0;
    // Columns with "@" or "General" keep their texts, so a code such as "007" does not lose its
    // zeros there. A text in a date column that is no date still comes through here and is stored
    // as a number if it reads as one.
    if (!textSpalte && format != "General" && base::parseLocaleNumber(text, zahl)) {
        sheet.setNumber(r, c, zahl, stil);
        return;
    }
    sheet.setText(r, c, text, stil);
}

void ExcelSpaltenFormat(ExcelMappe& wb, std::int32_t col, const std::string& format)
{
    wb.spaltenFormat[col] = format;
}

// Works on the cells present, so it belongs after the last write. Columns whose longest entry
// counts 0 keep their width.
void ExcelAutoFit(ExcelMappe& wb)
{
    xls::Sheet& sheet = wb.aktiv();
    std::vector<std::size_t> breite(sheet.colCount(), 0);
    for (const xls::Cell& c : sheet.cells()) {
        std::size_t n = 0;
        // Counts characters, not bytes, as an umlaut takes more than one byte in UTF-8.
        if (c.kind == xls::CellKind::Text)
            n = base::toCodePoints(sheet.text(c)).size();
        else if (c.kind == xls::CellKind::Number)
            n = base::CStr(base::Variant(c.number)).size() + 2;
        // Bold letters run wider: 16 characters count as 16 + 2 + 1 = 19.
        if (c.style < wb.book.styles.size() && wb.book.styles[c.style].bold)
            n += n / 8 + 1;
        breite[c.col] = std::max(breite[c.col], n);
    }
    // One more character is left as a margin, and 255 is the widest column Excel allows.
    for (std::size_t i = 0; i < breite.size(); ++i)
        if (breite[i] > 0)
            sheet.setColumnWidth(std::uint16_t(i), std::min<double>(255, double(breite[i]) + 1.0));
}

void ExcelSpeichern(ExcelMappe& wb, const std::string& path)
{
    xls::writeWorkbook(wb.book, path);
}

bool XL_IsOfferWorkbook(const ExcelMappe* wb)
{
    // The count is tested first, since both names are read by index below.
    if (!wb || wb->book.sheets.size() < 2)
        return false;
    return base::UCase(base::Trim(wb->book.sheets[0].name())) == "ANGEBOTSPREISE" &&
           base::UCase(base::Trim(wb->book.sheets[1].name())) == "ZUSAMMENSTELLUNG";
}

} // namespace exim
