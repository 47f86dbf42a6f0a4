// The grid's Excel 97 members: the BIFF8 test, opening a workbook with its
// sheet list, loading one sheet into the grid and saving the grid as a
// workbook of one sheet. The workbook format itself is platform/xls; here
// cells become grid texts and settings and back.
//
// A load reads the whole sheet before the grid changes, so a damaged
// sheet leaves the grid as it was. A save builds the whole workbook
// first and writes it beside the target, so a refused or failed save
// leaves the old file as it was.
#include "platform/grid/Spread.h"

#include "platform/grid/Spread_p.h"

#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/xls/Workbook.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace grid {

// The open workbooks of one grid: handle, reader and log file.
struct ExcelBooks {
    // One workbook that opened successfully. The reader stays alive between calls, because
    // ImportExcelSheet fetches its sheets from it later, under the handle alone.
    struct Book {
        std::int16_t handle = 0;
        std::string fileName;
        // Remembered from the open, so that each import can append its lines to the same log
        // without being given the name again.
        std::string logFileName;
        std::unique_ptr<xls::WorkbookReader> reader;
    };
    std::vector<Book> books;
    // Runs from 1 to 32767 and then starts again at 1, so 0 and negative numbers are never valid
    // handles.
    std::int16_t nextHandle = 1;

    // Returns null for a handle that was never given out or whose workbook has been dropped. The
    // pointer leads into the vector, so it must not be kept across an insertion or removal.
    Book* find(std::int16_t handle) {
        for (Book& b : books)
            if (b.handle == handle) return &b;
        return nullptr;
    }
};

namespace {

// How many workbooks stay open at once. Opening a ninth drops the oldest one, and an import with
// that one's handle then fails.
constexpr std::size_t kOpenBooks = 8;
// The workbook's date format for the grid's date cells.
constexpr const char* kDateFormatCode = "DD.MM.YYYY";

// Appends lines to a log file; an empty name writes nothing. A log that
// cannot be written does not fail the operation it records, but the
// reason is reported with the result.
bool writeLog(const std::string& fileName, const std::vector<std::string>& lines, bool replace,
              std::string& problem) {
    // Having no log counts as success, so callers need no check of their own.
    if (fileName.empty()) return true;
    // The file is opened even when there are no lines: replacing then leaves an empty log, and
    // appending creates a log that does not exist yet.
    std::ofstream out(fileName, replace ? std::ios::trunc : std::ios::app);
    for (const std::string& line : lines) out << line << '\n';
    // Flushing before the test brings out errors of buffered output, which would otherwise appear
    // only in the destructor, where nobody sees them. A failed open sets the stream's state too,
    // so the one test below covers opening, writing and flushing.
    out.flush();
    if (!out) {
        problem = "log file " + fileName + " cannot be written";
        return false;
    }
    return true;
}

// Builds the text for excelError_ and the log, for example "Fehler 9: ..." followed by the context
// in parentheses if there is one.
std::string describe(const base::RuntimeError& e) {
    std::string text = "Fehler " + std::to_string(e.number()) + ": " + e.description();
    if (!e.context().empty()) text += " (" + e.context() + ")";
    return text;
}

// Error cells carry their code in the cell's number, hence the double. 7 gives "#DIV/0!", and a
// code not in the list reads as "#N/A".
std::string errorText(double code) {
    switch (static_cast<int>(code)) {
    case 0x00: return "#NULL!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALUE!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NAME?";
    case 0x24: return "#NUM!";
    case 0x2A: return "#N/A";
    default: return "#N/A";
    }
}

// Expects numbers counted from 1, as the grid counts. The import adds 1 to the workbook's indexes
// before calling, while the export passes its own as they are.
std::string cellName(std::uint32_t row, std::uint32_t col) {
    return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

// The cell types whose text the export tries to store as a number. Dates are not among them, since
// they go through parseDateText.
bool isNumericType(int type) {
    switch (type) {
    case CellTypeFloat:
    case CellTypeInteger:
    case CellTypeCurrency:
    case CellTypeNumber:
    case CellTypePercent:
        return true;
    default:
        return false;
    }
}

} // namespace

bool Spread::IsExcelFile(const std::string& fileName) const { return xls::isBiff8Workbook(fileName); }

// Opens the workbook and keeps its reader under a new handle for ImportExcelSheet. list, listCount
// and workbookHandle are set only once the file has opened and its sheet count has passed the
// check. A log that cannot be written leaves the result true but fills excelError_, so success
// must be judged by the return value.
bool Spread::GetExcelSheetList(const std::string& fileName, std::vector<std::string>& list, std::int16_t& listCount,
                               const std::string& logFileName, std::int16_t& workbookHandle, bool replace) {
    excelError_.clear();
    if (!excelBooks_) excelBooks_ = std::make_shared<ExcelBooks>();
    ExcelBooks& books = *excelBooks_;
    std::vector<std::string> log;
    try {
        auto reader = std::make_unique<xls::WorkbookReader>(fileName);
        // listCount is a 16-bit signed number; a larger count would not survive the cast below.
        if (reader->sheetNames().size() > 32767) base::raiseError(321, fileName + ": too many sheets");
        list = reader->sheetNames();
        listCount = static_cast<std::int16_t>(list.size());
        // New books are appended, so the first is the oldest. It is dropped only after the new
        // file has opened, so a failed open costs no workbook already in use.
        if (books.books.size() >= kOpenBooks) books.books.erase(books.books.begin());
        ExcelBooks::Book book;
        book.handle = books.nextHandle;
        // A number comes round again only after 32767 opens. Only the last few opened books are
        // kept, so two open books cannot share a handle.
        books.nextHandle = static_cast<std::int16_t>(books.nextHandle == 32767 ? 1 : books.nextHandle + 1);
        book.fileName = fileName;
        book.logFileName = logFileName;
        book.reader = std::move(reader);
        workbookHandle = book.handle;
        books.books.push_back(std::move(book));
    } catch (const base::RuntimeError& e) {
        // The failure is the answer; the reason goes to the log as well.
        excelError_ = describe(e);
        log.push_back(excelError_);
        // A failure to write the log is discarded here, so that excelError_ keeps the reason why
        // the workbook did not open.
        std::string ignored;
        writeLog(logFileName, log, replace, ignored);
        return false;
    }
    std::string problem;
    if (!writeLog(logFileName, log, replace, problem)) excelError_ = problem;
    return true;
}

// Replaces the grid's cells with one sheet, counted from 0. The workbook stays open, so further
// sheets can be loaded with the same handle. Header rows and sheet-wide settings are not touched.
bool Spread::ImportExcelSheet(std::int16_t workbookHandle, std::int16_t sheetIndex) {
    excelError_.clear();
    ExcelBooks::Book* book = excelBooks_ ? excelBooks_->find(workbookHandle) : nullptr;
    if (!book) {
        excelError_ = "no open workbook with handle " + std::to_string(workbookHandle);
        return false;
    }
    std::vector<std::string> log;
    xls::Sheet sheet;
    try {
        // Checked before the cast below, which would turn -1 into a huge index. The error is
        // caught a few lines further down, so it is logged like a failure of the reader.
        if (sheetIndex < 0) base::raiseError(9, book->fileName + ": no sheet " + std::to_string(sheetIndex));
        sheet = book->reader->readSheet(static_cast<std::size_t>(sheetIndex), &log);
    } catch (const base::RuntimeError& e) {
        excelError_ = describe(e);
        log.push_back(excelError_);
        std::string ignored;
        writeLog(book->logFileName, log, false, ignored);
        return false;
    }
    // Holds no sheets, only the styles and the date system, which isDate and the style lookup need
    // for each cell.
    xls::Workbook styles;
    styles.styles = book->reader->styles();
    styles.date1904 = book->reader->date1904();

    // The sheet is in memory: now it replaces the grid's cells.
    Impl& im = impl();
    const std::int32_t rows = static_cast<std::int32_t>(sheet.rowCount());
    const std::int32_t cols = static_cast<std::int32_t>(sheet.colCount());
    im.rows.clear();
    im.rows.resize(static_cast<std::size_t>(rows));
    // The old spans belong to cells that no longer exist.
    im.spans.clear();
    // Grid columns count from 1, so a sheet of 3 columns needs 4 entries. Entry 0 has no
    // counterpart in the sheet and keeps its present settings.
    std::vector<ColData> newCols(static_cast<std::size_t>(cols) + 1);
    newCols[0] = im.cols.empty() ? ColData{} : im.cols[0];
    im.cols = std::move(newCols);
    for (std::int32_t c = 1; c <= cols; ++c) {
        ColData& col = im.cols[static_cast<std::size_t>(c)];
        col.width = sheet.columnWidth(static_cast<std::uint16_t>(c - 1));
        col.hidden = sheet.columnHidden(static_cast<std::uint16_t>(c - 1));
    }
    for (const xls::Cell& cell : sheet.cells()) {
        // The workbook counts from 0 and the grid from 1: the cell at row 0, column 0 becomes row
        // 1, column 1, whose RowData is im.rows[0].
        const std::int32_t r = static_cast<std::int32_t>(cell.row) + 1;
        const std::int32_t c = static_cast<std::int32_t>(cell.col) + 1;
        RowData& row = im.rows[static_cast<std::size_t>(r - 1)];
        const xls::CellStyle& style = styles.styles[cell.style];
        std::string text;
        switch (cell.kind) {
        case xls::CellKind::Text:
            text = std::string(sheet.text(cell));
            break;
        case xls::CellKind::Number:
            if (styles.isDate(cell)) {
                xls::CivilDate d;
                // A day below 1 is no calendar day, such as the day 0 of January 1900 that Excel
                // shows for serial 0. Such a cell leaves this block, is logged and keeps its plain
                // number as text.
                if (xls::serialToDate(cell.number, styles.date1904, d) && d.day >= 1) {
                    // Each setting takes a fresh stamp. Settings compete by stamp and the newer
                    // one wins, as in columnSetting, so these must be newer than whatever was set
                    // before.
                    im.setCellSlot(row, c, &Fmt::type, {CellTypeDate, ++im.stamp});
                    im.dateTypeSet = true;
                    im.setCellSlot(row, c, &Fmt::dateFormat, {DateFormatDDMMYY, ++im.stamp});
                    im.setCellSlot(row, c, &Fmt::dateSeparator, {std::string("."), ++im.stamp});
                    im.setCellSlot(row, c, &Fmt::dateCentury, {true, ++im.stamp});
                    // Must match the four settings above, because the export reads the text back
                    // by the cell's date format. 5 March 2024 becomes "05.03.2024".
                    text = formatDateText({d.year, d.month, d.day}, DateFormatDDMMYY, ".", true);
                    break;
                }
                log.push_back(sheet.name() + ", " + cellName(cell.row + 1, cell.col + 1) +
                              ": date outside the calendar, taken as number");
            }
            text = base::CStr(base::Variant(cell.number));
            break;
        case xls::CellKind::Boolean:
            text = base::CStr(base::Variant(cell.number != 0));
            break;
        case xls::CellKind::Error:
            text = errorText(cell.number);
            break;
        // The text stays empty, but the bold and alignment settings below still apply to the cell.
        case xls::CellKind::Blank:
            break;
        }
        row.set(c, text);
        if (style.bold) im.setCellSlot(row, c, &Fmt::bold, {true, ++im.stamp});
        switch (style.align) {
        // Sets nothing, so the cell goes on following wider settings or the default.
        case xls::HAlign::General: break;
        case xls::HAlign::Left: im.setCellSlot(row, c, &Fmt::halign, {HAlignLeft, ++im.stamp}); break;
        case xls::HAlign::Center: im.setCellSlot(row, c, &Fmt::halign, {HAlignCenter, ++im.stamp}); break;
        case xls::HAlign::Right: im.setCellSlot(row, c, &Fmt::halign, {HAlignRight, ++im.stamp}); break;
        }
    }
    // The old view may lie beyond the new sheet: top row 40 on a sheet of 10 rows becomes 10. The
    // lower bound of 1 keeps the positions valid for an empty sheet.
    if (topRow_ > std::max(1, rows)) topRow_ = std::max(1, rows);
    if (leftCol_ > std::max(1, cols)) leftCol_ = std::max(1, cols);
    activeRow_ = std::min(activeRow_, std::max(1, rows));
    activeCol_ = std::min(activeCol_, std::max(1, cols));
    std::string problem;
    // The grid has already changed, so a log failure is only reported and the import still counts
    // as done.
    if (!writeLog(book->logFileName, log, false, problem)) excelError_ = problem;
    changedView();
    return true;
}

// Builds the sheet in memory from the optional header row, the cells and the column widths, then
// writes it. Refusals raised here and errors from the writer end in the same catch. Unlike an
// import, each export starts its log afresh.
bool Spread::ExportToExcel(const std::string& fileName, const std::string& sheetName, const std::string& logFileName,
                           std::optional<std::int32_t> headerRow) {
    excelError_.clear();
    std::vector<std::string> log;
    const Impl& im = impl();
    try {
        xls::Workbook book;
        book.sheets.emplace_back(sheetName);
        xls::Sheet& sheet = book.sheets.back();
        // Added once and shared by the date cells that are neither bold nor specially aligned.
        const std::uint16_t dateStyle = book.addStyle({kDateFormatCode, false, xls::HAlign::General});
        // Where the sheet has contents: beyond BIFF8's rows and columns the
        // save is refused (checkWorkbook), never cut.
        std::size_t textBytes = 0;
        for (const RowData& r : im.rows)
            textBytes += r.text.textBytes();
        sheet.reserve(static_cast<std::size_t>(im.maxRows()) * 4, textBytes);
        // The chosen column-header row goes first, as texts; the rows follow.
        std::uint32_t firstRow = 0;
        if (headerRow) {
            const int h = im.headerIndex(*headerRow);
            if (h < 0 || static_cast<std::size_t>(h) >= im.headers.size())
                base::raiseError(5, "row " + std::to_string(*headerRow) + " is no column-header row of the grid");
            const RowData& head = im.headers[static_cast<std::size_t>(h)];
            // Index 0 of a row's texts is not a cell, and a row may hold fewer texts than the grid
            // has columns. With 4 entries and 10 columns the loop covers columns 1 to 3; a row
            // without texts skips it.
            const std::int32_t last = std::min<std::int32_t>(head.text.size() - 1, im.maxCols());
            for (std::int32_t c = 1; c <= last; ++c) {
                const std::string_view text = head.text.at(c);
                if (text.empty()) continue;
                // Tested after the empty check, so a wider grid can be saved as long as the
                // columns beyond the limit hold no text.
                if (c > static_cast<std::int32_t>(xls::MaxCols))
                    base::raiseError(5, "sheet \"" + sheetName + "\" has " + std::to_string(c) +
                                            " columns; an Excel 97 sheet holds at most 256");
                sheet.setText(0, static_cast<std::uint16_t>(c - 1), text, book.addStyle({}));
            }
            // The header takes its row even if all its texts are empty.
            firstRow = 1;
        }
        for (std::int32_t r = 1; r <= im.maxRows(); ++r) {
            const RowData& row = im.rows[static_cast<std::size_t>(r - 1)];
            const std::int32_t last = std::min<std::int32_t>(row.text.size() - 1, im.maxCols());
            for (std::int32_t c = 1; c <= last; ++c) {
                // Empty cells are left out altogether, so their bold or alignment settings are not
                // saved.
                if (row.text.at(c).empty()) continue;
                const std::string text(row.text.at(c));
                const int type = im.resolve(&Fmt::type, c, r, CellTypeEdit);
                xls::CellStyle style;
                style.bold = im.resolve(&Fmt::bold, c, r, false);
                switch (im.resolve(&Fmt::halign, c, r, HAlignLeft)) {
                case HAlignRight: style.align = xls::HAlign::Right; break;
                case HAlignCenter: style.align = xls::HAlign::Center; break;
                // Left is also the fallback when nothing is set, so an explicit left cannot be
                // told apart here and is saved as General too.
                default: style.align = xls::HAlign::General; break;
                }
                // Grid row 1 goes to sheet row 0, or to row 1 below a header.
                const std::uint32_t xr = static_cast<std::uint32_t>(r - 1) + firstRow;
                if (c > static_cast<std::int32_t>(xls::MaxCols))
                    base::raiseError(5, "sheet \"" + sheetName + "\" has " + std::to_string(c) +
                                            " columns; an Excel 97 sheet holds at most 256");
                const std::uint16_t xc = static_cast<std::uint16_t>(c - 1);
                if (type == CellTypeDate) {
                    DateParts d;
                    // The cell's own order decides the reading: "03.04.2024" is 3 April with day
                    // first but 4 March with month first. The file then stores a serial number
                    // shown in the fixed format, whatever the cell's display form was.
                    if (parseDateText(text, im.resolve(&Fmt::dateFormat, c, r, kDefaultDateFormat), d)) {
                        style.numberFormat = kDateFormatCode;
                        std::uint16_t s = style.bold || style.align != xls::HAlign::General ? book.addStyle(style) : dateStyle;
                        sheet.setNumber(xr, xc, xls::dateToSerial({d.year, d.month, d.day}, false), s);
                        continue;
                    }
                    log.push_back(cellName(r, c) + ": \"" + text + "\" is no date, saved as text");
                } else if (isNumericType(type)) {
                    double v = 0;
                    if (base::parseLocaleNumber(base::Trim(text), v)) {
                        sheet.setNumber(xr, xc, v, book.addStyle(style));
                        continue;
                    }
                    log.push_back(cellName(r, c) + ": \"" + text + "\" is no number, saved as text");
                } else if (type == CellTypePic || type == CellTypePicture) {
                    // Only picture cells with a text get here; empty ones were passed over above
                    // without a log line.
                    log.push_back(cellName(r, c) + ": picture cell skipped");
                    continue;
                }
                // Reached by text cells and by date or number cells whose text could not be read.
                // The date format is set only after a successful reading, so it never ends up on a
                // text.
                sheet.setText(xr, xc, text, book.addStyle(style));
            }
        }
        // Widths and hidden flags of the columns up to the last one that
        // differs from the default.
        std::int32_t lastCol = 0;
        // The grid may have more columns than the format allows, provided they are empty, so the
        // widths stop at the format's limit.
        for (std::int32_t c = 1; c <= std::min<std::int32_t>(im.maxCols(), xls::MaxCols); ++c) {
            const ColData& col = im.cols[static_cast<std::size_t>(c)];
            if (col.hidden || col.width != 9.0) lastCol = c;
        }
        // If only column 5 is hidden, columns 1 to 5 are written, the first four with their
        // default width.
        for (std::int32_t c = 1; c <= lastCol; ++c) {
            const ColData& col = im.cols[static_cast<std::size_t>(c)];
            sheet.setColumnWidth(static_cast<std::uint16_t>(c - 1), col.width);
            sheet.setColumnHidden(static_cast<std::uint16_t>(c - 1), col.hidden);
        }
        xls::writeWorkbook(book, fileName);
    } catch (const base::RuntimeError& e) {
        // A refused or failed save answers False; the old file stays.
        excelError_ = describe(e);
        // Follows the lines about cells handled before the error, so the log also shows how far
        // the save had come.
        log.push_back(excelError_);
        std::string ignored;
        writeLog(logFileName, log, true, ignored);
        return false;
    }
    std::string problem;
    if (!writeLog(logFileName, log, true, problem)) excelError_ = problem;
    return true;
}

} // namespace grid
