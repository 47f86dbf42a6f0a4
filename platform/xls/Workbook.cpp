// The workbook model: cells kept in one vector with their texts in one
// pool, so a sheet of a million cells costs little more than its bytes;
// the calendar of serial days; and the check of what BIFF8 can hold.
#include "platform/xls/Workbook.h"

#include "platform/base/CivilDays.h"

#include "platform/xls/Biff_p.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <cmath>

namespace xls {

// ---------------------------------------------------------------- sheet

void Sheet::put(Cell cell) {
    if (!cells_.empty()) {
        const Cell& last = cells_.back();
        if (cell.row < last.row || (cell.row == last.row && cell.col <= last.col)) sorted_ = false;
    }
    cells_.push_back(cell);
}

void Sheet::setText(std::uint32_t row, std::uint16_t col, std::string_view utf8, std::uint16_t style) {
    // A text longer than BIFF8 holds is kept whole so that saving refuses
    // it; a pool over 4 GB is more than any sheet can hold.
    if (utf8.size() > (1u << 24) || pool_.size() + utf8.size() > 0xFFFFFFFFu)
        base::raiseError(7, "text of cell " + std::to_string(row + 1) + "/" + std::to_string(col + 1) + " too long");
    Cell c;
    c.row = row;
    c.col = col;
    c.style = style;
    c.kind = CellKind::Text;
    c.textOffset = static_cast<std::uint32_t>(pool_.size());
    c.textLength = static_cast<std::uint32_t>(utf8.size());
    pool_.append(utf8);
    put(c);
}

void Sheet::setNumber(std::uint32_t row, std::uint16_t col, double value, std::uint16_t style) {
    Cell c;
    c.row = row, c.col = col, c.style = style, c.kind = CellKind::Number, c.number = value;
    put(c);
}

void Sheet::setBoolean(std::uint32_t row, std::uint16_t col, bool value, std::uint16_t style) {
    Cell c;
    c.row = row, c.col = col, c.style = style, c.kind = CellKind::Boolean, c.number = value ? 1 : 0;
    put(c);
}

void Sheet::setError(std::uint32_t row, std::uint16_t col, std::uint8_t code, std::uint16_t style) {
    Cell c;
    c.row = row, c.col = col, c.style = style, c.kind = CellKind::Error, c.number = code;
    put(c);
}

void Sheet::setBlank(std::uint32_t row, std::uint16_t col, std::uint16_t style) {
    Cell c;
    c.row = row, c.col = col, c.style = style, c.kind = CellKind::Blank;
    put(c);
}

void Sheet::normalise() const {
    if (sorted_) return;
    std::stable_sort(cells_.begin(), cells_.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.col < b.col;
    });
    // Of cells set more than once the last one stays.
    std::vector<Cell> unique;
    unique.reserve(cells_.size());
    for (const Cell& c : cells_) {
        if (!unique.empty() && unique.back().row == c.row && unique.back().col == c.col)
            unique.back() = c;
        else
            unique.push_back(c);
    }
    cells_.swap(unique);
    sorted_ = true;
}

const std::vector<Cell>& Sheet::cells() const {
    normalise();
    return cells_;
}

const Cell* Sheet::find(std::uint32_t row, std::uint16_t col) const {
    normalise();
    auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{row, col}, [](const Cell& c, auto key) {
        return c.row != key.first ? c.row < key.first : c.col < key.second;
    });
    return it != cells_.end() && it->row == row && it->col == col ? &*it : nullptr;
}

std::string_view Sheet::text(const Cell& cell) const {
    if (cell.kind != CellKind::Text) return {};
    return std::string_view(pool_).substr(cell.textOffset, cell.textLength);
}

std::uint32_t Sheet::rowCount() const {
    const auto& cs = cells();
    return cs.empty() ? 0 : cs.back().row + 1;
}

std::uint32_t Sheet::colCount() const {
    std::uint32_t n = 0;
    for (const Cell& c : cells()) n = std::max<std::uint32_t>(n, c.col + 1u);
    return n;
}

void Sheet::reserve(std::size_t cells, std::size_t textBytes) {
    cells_.reserve(cells);
    pool_.reserve(textBytes);
}

double Sheet::columnWidth(std::uint16_t col) const {
    return col < columns_.size() ? columns_[col].width : 8.43;
}

void Sheet::setColumnWidth(std::uint16_t col, double chars) {
    if (col >= columns_.size()) columns_.resize(col + 1u);
    columns_[col].width = chars;
    columns_[col].set = true;
}

bool Sheet::columnHidden(std::uint16_t col) const { return col < columns_.size() && columns_[col].hidden; }

void Sheet::setColumnHidden(std::uint16_t col, bool hidden) {
    if (col >= columns_.size()) columns_.resize(col + 1u);
    columns_[col].hidden = hidden;
    columns_[col].set = true;
}

std::size_t Sheet::longestText() const {
    std::size_t most = 0;
    for (const Cell& c : cells())
        if (c.kind == CellKind::Text && c.textLength > most)
            most = std::max(most, biff::utf16Length(text(c)));
    return most;
}

// ---------------------------------------------------------------- book

std::uint16_t Workbook::addStyle(const CellStyle& style) {
    for (std::size_t i = 0; i < styles.size(); ++i)
        if (styles[i] == style) return static_cast<std::uint16_t>(i);
    if (styles.size() >= 4000) base::raiseError(7, "more than 4000 cell styles");
    styles.push_back(style);
    return static_cast<std::uint16_t>(styles.size() - 1);
}

bool Workbook::isDate(const Cell& cell) const {
    return cell.kind == CellKind::Number && cell.style < styles.size() && isDateFormat(styles[cell.style].numberFormat);
}

// ---------------------------------------------------------------- dates

bool isDateFormat(std::string_view code) {
    // Only the first section (positive numbers) decides.
    bool date = false, month = false, time = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        char c = code[i];
        if (c == '"') {
            std::size_t end = code.find('"', i + 1);
            if (end == std::string_view::npos) break;
            i = end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is literal (or a fill / space)
        } else if (c == '[') {
            std::size_t end = code.find(']', i + 1);
            if (end == std::string_view::npos) break;
            std::string_view inner = code.substr(i + 1, end - i - 1);
            // [h], [mm], [ss] are elapsed times; colours and locales are not.
            if (!inner.empty() && (inner[0] == 'h' || inner[0] == 'H' || inner[0] == 's' || inner[0] == 'S'))
                time = true;
            i = end;
        } else if (c == ';') {
            break;
        } else if (c == 'd' || c == 'D' || c == 'y' || c == 'Y') {
            date = true;
        } else if (c == 'm' || c == 'M') {
            month = true;
        } else if (c == 'h' || c == 'H' || c == 's' || c == 'S') {
            time = true;
        }
    }
    return date || (month && !time);
}

namespace {
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    return base::epochDaysFromCivil(y, m, d);
}
CivilDate civilFromDays(std::int64_t z) {
    CivilDate date;
    base::civilFromEpochDays(z, date.year, date.month, date.day);
    return date;
}
// 31.12.1899 (day 0 of the 1900 system counts from it) and 1.1.1904.
const std::int64_t kBase1900 = daysFromCivil(1899, 12, 31);
const std::int64_t kBase1904 = daysFromCivil(1904, 1, 1);
} // namespace

bool serialToDate(double serial, bool date1904, CivilDate& date) {
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466) return false;
    std::int64_t day = static_cast<std::int64_t>(std::floor(serial));
    if (date1904) {
        date = civilFromDays(kBase1904 + day);
        return date.year <= 9999;
    }
    if (day == 0) {
        date = {1900, 1, 0};
        return true;
    }
    if (day == 60) {
        date = {1900, 2, 29};
        return true;
    }
    // Excel counts a 29 February 1900: from 1 March on its serials run one
    // ahead of the calendar.
    date = civilFromDays(kBase1900 + (day > 60 ? day - 1 : day));
    return date.year <= 9999;
}

double dateToSerial(const CivilDate& date, bool date1904) {
    if (!date1904 && date.year == 1900 && date.month == 2 && date.day == 29) return 60;
    std::int64_t days = daysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day));
    if (date1904) return static_cast<double>(days - kBase1904);
    std::int64_t serial = days - kBase1900;
    return static_cast<double>(serial >= 60 ? serial + 1 : serial);
}

// ---------------------------------------------------------------- checks

void checkWorkbook(const Workbook& book) {
    if (book.sheets.empty()) base::raiseError(5, "a workbook needs at least one sheet");
    for (const Sheet& sheet : book.sheets) {
        const std::string& name = sheet.name();
        std::size_t units = biff::utf16Length(name);
        if (units == 0 || units > 31)
            base::raiseError(5, "sheet name \"" + name + "\" must have 1 to 31 characters");
        if (name.find_first_of(":\\/?*[]") != std::string::npos)
            base::raiseError(5, "sheet name \"" + name + "\" must not hold : \\ / ? * [ ]");
        if (sheet.rowCount() > MaxRows)
            base::raiseError(5, "sheet \"" + name + "\" has " + std::to_string(sheet.rowCount()) +
                                    " rows; an Excel 97 sheet holds at most 65536");
        if (sheet.colCount() > MaxCols)
            base::raiseError(5, "sheet \"" + name + "\" has " + std::to_string(sheet.colCount()) +
                                    " columns; an Excel 97 sheet holds at most 256");
        for (const Cell& c : sheet.cells()) {
            if (c.style >= book.styles.size()) base::raiseError(5, "cell refers to a missing style");
            if (c.kind == CellKind::Text && c.textLength > MaxTextUnits &&
                biff::utf16Length(sheet.text(c)) > MaxTextUnits)
                base::raiseError(5, "text of cell " + std::to_string(c.row + 1) + "/" + std::to_string(c.col + 1) +
                                        " in sheet \"" + name + "\" has more than 32767 characters");
        }
    }
    for (std::size_t i = 0; i < book.sheets.size(); ++i)
        for (std::size_t j = i + 1; j < book.sheets.size(); ++j)
            if (book.sheets[i].name() == book.sheets[j].name())
                base::raiseError(5, "sheet name \"" + book.sheets[i].name() + "\" appears twice");
}

} // namespace xls
