// Excel 97 workbooks (BIFF8 in a compound file): a model of named sheets of
// cells, and the reader and writer of its "Workbook" stream.
//
// Model. A cell is blank, text, number, boolean or error, and refers to a
// style (number format, bold, horizontal alignment); style 0 is the
// default. A number cell whose style has a date format is a date: its
// number is the workbook's serial day (1900 system: day 1 is 1 January
// 1900 and day 60 the 29 February 1900 that never was; 1904 system: day 0
// is 1 January 1904). Texts are UTF-8. Columns have widths in characters
// and a hidden flag.
//
// Limits of the format, checked on saving (nothing is cut): 65,536 rows,
// 256 columns, 32,767 UTF-16 units per text, sheet names of 1 to 31
// characters without : \ / ? * [ ].
//
// Reading. A workbook is parsed, never run: formulas give their cached
// values, and macros, links, drawings and embedded objects are skipped.
// Encrypted workbooks, BIFF5 files ("Book" stream) and files of other kinds
// are refused with error 321 and a German description saying what the
// file is and what to do (refusalText). Damaged input throws
// base::RuntimeError 321 whose context names the file, the stream, the
// offset and the record; a sheet is read whole or not at all. Texts that
// run on in CONTINUE records (shared strings, a formula's STRING) are read
// whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace xls {

inline constexpr std::uint32_t MaxRows = 65536;
inline constexpr std::uint32_t MaxCols = 256;
inline constexpr std::size_t MaxTextUnits = 32767;
// The error number of a damaged, encrypted or foreign workbook.
inline constexpr int BadWorkbookError = 321;

enum class CellKind : std::uint8_t { Blank, Text, Number, Boolean, Error };
enum class HAlign : std::uint8_t { General, Left, Center, Right };

struct CellStyle {
    std::string numberFormat = "General";  // Excel's format code
    bool bold = false;
    HAlign align = HAlign::General;
    bool operator==(const CellStyle&) const = default;
};

struct Cell {
    double number = 0;            // Number value; Boolean 1/0; Error code
    std::uint32_t row = 0;        // 0-based
    std::uint32_t textOffset = 0; // Text: into the sheet's text pool
    std::uint32_t textLength = 0; // bytes of UTF-8
    std::uint16_t col = 0;        // 0-based
    std::uint16_t style = 0;      // index into Workbook::styles
    CellKind kind = CellKind::Blank;
};

class Sheet {
public:
    explicit Sheet(std::string name = "Tabelle1") : name_(std::move(name)) {}

    const std::string& name() const noexcept { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    // Setting a cell that exists replaces it. Rows and columns are 0-based;
    // the limits are checked when the workbook is saved.
    void setText(std::uint32_t row, std::uint16_t col, std::string_view utf8, std::uint16_t style = 0);
    void setNumber(std::uint32_t row, std::uint16_t col, double value, std::uint16_t style = 0);
    void setBoolean(std::uint32_t row, std::uint16_t col, bool value, std::uint16_t style = 0);
    void setError(std::uint32_t row, std::uint16_t col, std::uint8_t code, std::uint16_t style = 0);
    void setBlank(std::uint32_t row, std::uint16_t col, std::uint16_t style = 0);

    // The cells ordered by row, then column, one per position.
    const std::vector<Cell>& cells() const;
    // The cell at (row, col), or null.
    const Cell* find(std::uint32_t row, std::uint16_t col) const;
    // The text of a Text cell ("" for the others).
    std::string_view text(const Cell& cell) const;
    // Rows and columns in use: one past the last cell (0, 0 when empty).
    std::uint32_t rowCount() const;
    std::uint32_t colCount() const;
    void reserve(std::size_t cells, std::size_t textBytes);

    // Column width in characters of the default font (8.43 when never set)
    // and hidden flag.
    double columnWidth(std::uint16_t col) const;
    void setColumnWidth(std::uint16_t col, double chars);
    bool columnHidden(std::uint16_t col) const;
    void setColumnHidden(std::uint16_t col, bool hidden);
    // Columns with a width or flag of their own.
    std::uint32_t columnInfoCount() const { return static_cast<std::uint32_t>(columns_.size()); }

    // Largest text of one cell, in UTF-16 units (for the save check).
    std::size_t longestText() const;

private:
    struct ColumnInfo {
        double width = 8.43;
        bool hidden = false;
        bool set = false;
    };
    void put(Cell cell);
    void normalise() const;

    std::string name_;
    mutable std::vector<Cell> cells_;
    mutable bool sorted_ = true;
    std::string pool_;
    std::vector<ColumnInfo> columns_;
};

struct Workbook {
    std::vector<Sheet> sheets;
    std::vector<CellStyle> styles{CellStyle{}};
    bool date1904 = false;
    // Size in points of the workbook's font (Arial), every cell's.
    std::uint16_t fontPoints = 10;

    // The index of style, added when new.
    std::uint16_t addStyle(const CellStyle& style);
    // Whether cell is a number cell shown as a date.
    bool isDate(const Cell& cell) const;
};

// ---------------------------------------------------------------- dates

struct CivilDate {
    int year = 1900, month = 1, day = 1;
    bool operator==(const CivilDate&) const = default;
};
// Whether an Excel number format shows a date (d, m with no time part, y
// outside quotes, escapes and brackets).
bool isDateFormat(std::string_view formatCode);
// The calendar day of a serial (its whole part); false for negative
// serials and serials past 31.12.9999. Serial 60 of the 1900 system gives
// 29.02.1900, serial 0 gives 00.01.1900 (day 0).
bool serialToDate(double serial, bool date1904, CivilDate& date);
// The serial of a calendar day (days before the system's start give a
// negative or zero serial; 1900 dates before 1 March count the leap day
// that never was, as Excel does).
double dateToSerial(const CivilDate& date, bool date1904);

// ---------------------------------------------------------------- files

struct ReadLimits {
    std::uint64_t maxCells = 20'000'000;        // per sheet
    std::uint64_t maxStreamBytes = 1ull << 31;  // the Workbook stream
};

// A workbook opened for reading: its globals (sheet list, styles, shared
// strings, date mode) are read at once; sheets are read on request.
class WorkbookReader {
public:
    // Opens a file: 53 when missing, 75 unreadable, 321 when it is no BIFF8
    // workbook, encrypted or damaged.
    explicit WorkbookReader(const std::string& path, ReadLimits limits = {});
    // Reads a Workbook stream held in memory; name stands for the file in
    // messages. The bytes must outlive the reader.
    WorkbookReader(std::span<const std::uint8_t> workbookStream, std::string name, ReadLimits limits = {});
    ~WorkbookReader();
    WorkbookReader(const WorkbookReader&) = delete;
    WorkbookReader& operator=(const WorkbookReader&) = delete;

    // The names of the worksheets (charts and macro sheets are left out).
    const std::vector<std::string>& sheetNames() const;
    bool date1904() const;
    // The styles that the cells of read sheets refer to.
    const std::vector<CellStyle>& styles() const;
    // Reads worksheet index (0-based; 9 when out of range) whole. Each
    // skipped record (formula without cached value, note, object ...) adds
    // one line to log when log is not null.
    Sheet readSheet(std::size_t index, std::vector<std::string>* log = nullptr);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// Why path is refused, in German for the user: what the file is (a
// password-protected workbook, an encrypted .xlsx, an .xlsx, .xlsb or .ods,
// an Excel 5.0/95 or 2.x-4.0 workbook, a web page or a text file under an
// .xls name, an empty file ...) and what to do (save it as Excel 97-2003
// without a password, or as CSV with ";"). Empty for a file that looks like
// an Excel 97 workbook (its records may still be damaged), a missing or
// unreadable file, or a damaged compound file.
std::string refusalText(const std::string& path);

// Whether path is an Excel 97 (BIFF8) workbook: a compound file with a
// "Workbook" stream that starts with a BIFF8 globals BOF record and is not
// encrypted. Never throws.
bool isBiff8Workbook(const std::string& path) noexcept;

// Checks what BIFF8 cannot hold and throws 5 with the reason (rows,
// columns, text length, sheet name, no sheet).
void checkWorkbook(const Workbook& book);
// The Workbook stream of book (checked first).
std::vector<std::uint8_t> encodeWorkbookStream(const Workbook& book);
// Saves book as path: the compound file is written beside it and renamed
// over it, so a failed save leaves an old file byte-identical. Errors as
// checkWorkbook and cfb::writeFileReplacing.
void writeWorkbook(const Workbook& book, const std::string& path);

} // namespace xls
