// The grid's storage, shared by the sources of platform/grid only.
//
// Rows hold their cell texts (index 0 is the row-header cell, allocated on
// first write), their own settings and the settings of single cells; a
// sort or an insertion moves a row with everything it holds. Columns hold
// width, hidden flag and column settings. Each setting carries the stamp
// of the write that set it; the newest stamp among cell, row, column and
// sheet decides (a stamp of 0 means "not set here").
#pragma once

#include "platform/grid/Spread.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <map>
#include <vector>

namespace grid {

template <class T>
struct Slot {
    T v{};
    std::uint32_t stamp = 0;
};

// Every per-cell setting.
struct Fmt {
    Slot<bool> lock;
    Slot<int> type;
    Slot<int> halign;
    Slot<int> valign;
    Slot<std::int32_t> maxLen;
    Slot<int> decimals;
    Slot<bool> separator;
    Slot<int> charCase;
    Slot<bool> multiLine;
    Slot<std::string> combo;
    Slot<std::uint32_t> back;
    Slot<std::uint32_t> fore;
    Slot<std::string> fontName;
    Slot<double> fontSize;
    Slot<bool> bold;
    Slot<bool> italic;
    Slot<bool> strike;
    Slot<bool> underline;
    Slot<int> borderStyle;
    Slot<int> borderType;
    Slot<std::uint32_t> borderColor;
    Slot<int> dateFormat;
    Slot<std::string> dateSeparator;
    Slot<bool> dateCentury;
};

inline constexpr double kDefaultHeight = std::numeric_limits<double>::quiet_NaN();

struct RowData {
    std::vector<std::string> text;  // index = column; shorter means empty
    std::unique_ptr<Fmt> fmt;       // row settings
    // Settings of single cells, indexed by column (empty or null: none);
    // a look-up is an index, not a hash, since fills read them per cell.
    std::vector<std::unique_ptr<Fmt>> cells;
    double height = kDefaultHeight; // points; NaN: the sheet's default
    bool hidden = false;
    bool selected = false;          // selection operation modes

    RowData() = default;
    RowData(RowData&&) noexcept = default;
    RowData& operator=(RowData&&) noexcept = default;

    const std::string& at(std::int32_t col) const {
        static const std::string empty;
        return col >= 0 && static_cast<std::size_t>(col) < text.size() ? text[static_cast<std::size_t>(col)] : empty;
    }
    void set(std::int32_t col, std::string value) {
        if (static_cast<std::size_t>(col) >= text.size()) {
            if (value.empty()) return;
            text.resize(static_cast<std::size_t>(col) + 1);
        }
        text[static_cast<std::size_t>(col)] = std::move(value);
    }
    const Fmt* cellFmt(std::int32_t col) const {
        return col >= 0 && static_cast<std::size_t>(col) < cells.size() ? cells[static_cast<std::size_t>(col)].get()
                                                                          : nullptr;
    }
    // The same, assigned into the cell's string (its storage is reused).
    void assign(std::int32_t col, std::string_view value) {
        if (static_cast<std::size_t>(col) >= text.size()) {
            if (value.empty()) return;
            text.resize(static_cast<std::size_t>(col) + 1);
        }
        text[static_cast<std::size_t>(col)].assign(value);
    }
    Fmt& cellFmtMut(std::int32_t col) {
        if (static_cast<std::size_t>(col) >= cells.size()) cells.resize(static_cast<std::size_t>(col) + 1);
        std::unique_ptr<Fmt>& f = cells[static_cast<std::size_t>(col)];
        if (!f) f = std::make_unique<Fmt>();
        return *f;
    }
    void eraseCellFmt(std::int32_t col) {
        if (col >= 0 && static_cast<std::size_t>(col) < cells.size()) cells[static_cast<std::size_t>(col)].reset();
    }
    Fmt& rowFmtMut() {
        if (!fmt) fmt = std::make_unique<Fmt>();
        return *fmt;
    }
};

struct ColData {
    Fmt fmt;
    double width = 9.0;            // character units
    bool hidden = false;
    int sortIndicator = SortIndicatorNone;
};

// An addressed range; all* when Col / Row (or Col2 / Row2) is -1.
struct Scope {
    std::int32_t c1 = 1, c2 = 1, r1 = 1, r2 = 1;
    bool allCols = false;
    bool allRows = false;
};

struct Span {
    std::int32_t col, row, cols, rows;
};

struct Spread::Impl {
    std::vector<RowData> rows;     // rows[0] is row 1
    std::vector<RowData> spareRows; // emptied rows cut off by MaxRows, reused when it grows
    std::vector<RowData> headers;  // headers[0] is row 0 / -1000
    std::vector<ColData> cols;     // cols[0] is the row-header column
    Fmt sheet;
    std::map<int, std::int32_t> storedSettings;  // settings kept for the host, by number
    std::uint32_t stamp = 0;
    // Set once any cell, row, column or the sheet gets the date type: until
    // then no text written needs the date form, and fills skip the look-up.
    bool dateTypeSet = false;
    double defaultRowHeight = 12.75;
    std::vector<Span> spans;
    std::int32_t sortKeys[3] = {0, 0, 0};
    int sortOrders[3] = {SortKeyOrderAscending, SortKeyOrderAscending, SortKeyOrderAscending};

    std::int32_t maxRows() const { return static_cast<std::int32_t>(rows.size()); }
    std::int32_t maxCols() const { return static_cast<std::int32_t>(cols.size()) - 1; }

    // The header row index (0-based) that row addresses, or -1.
    int headerIndex(std::int32_t row) const {
        if (row == 0) return 0;
        if (row >= SpreadHeader && row < SpreadHeader + static_cast<std::int32_t>(headers.size()))
            return row - SpreadHeader;
        return -1;
    }
    RowData* rowRef(std::int32_t row) {
        if (row >= 1 && row <= maxRows()) return &rows[static_cast<std::size_t>(row - 1)];
        int h = headerIndex(row);
        return h >= 0 ? &headers[static_cast<std::size_t>(h)] : nullptr;
    }
    const RowData* rowRef(std::int32_t row) const { return const_cast<Impl*>(this)->rowRef(row); }
    bool validCol(std::int32_t col) const { return col >= 0 && col <= maxCols(); }

    // The value of setting f for cell (col, row): the newest of cell, row,
    // column and sheet, else def.
    template <class T>
    T resolve(Slot<T> Fmt::*f, std::int32_t col, std::int32_t row, T def) const {
        const Slot<T>* best = &(sheet.*f);
        auto consider = [&](const Fmt* fmt) {
            if (fmt && (fmt->*f).stamp > best->stamp) best = &(fmt->*f);
        };
        if (validCol(col)) consider(&cols[static_cast<std::size_t>(col)].fmt);
        if (const RowData* r = rowRef(row)) {
            consider(r->fmt.get());
            consider(r->cellFmt(col));
        }
        return best->stamp ? best->v : def;
    }

    double rowHeight(const RowData& r) const { return std::isnan(r.height) ? defaultRowHeight : r.height; }
};

// One column or row of a layout: its number, position and size (twips,
// relative to the control or the page).
struct Band {
    std::int32_t index = 0;
    double pos = 0;
    double size = 0;
};

// What shows of the grid: the header bands, the scrollable columns and rows
// that are (partly) inside the client area, and the client area itself.
struct GridLayout {
    double left = 0, top = 0;          // the client area's top left
    double width = 0, height = 0;      // the client area (headers included)
    Band headerCol;                    // size 0 when the row headers are off
    std::vector<Band> headerRows;      // shown column-header rows
    std::vector<Band> cols;
    std::vector<Band> rows;
    bool vbar = false, hbar = false;   // scroll bars shown
    double barSize = 0;                // their thickness
    double right() const { return left + width; }
    double bottom() const { return top + height; }
};

// Date cells: their text in the cell's display form, when it reads as a
// date (day, month and year in the cell's order, a four-digit year first,
// two-digit years 00..29 as 20xx).
struct DateParts {
    int year = 0, month = 0, day = 0;
};
bool parseDateText(const std::string& text, int order, DateParts& date);
std::string formatDateText(const DateParts& date, int order, const std::string& separator, bool century);
// The dates that the date cells in s hold, read in each cell's order.
struct DateCell {
    std::int32_t col, row;
    DateParts date;
};
std::vector<DateCell> readDateTexts(const Spread::Impl& im, const Scope& s);
// Writes dates into their cells in each cell's display form.
void writeDateTexts(Spread::Impl& im, const std::vector<DateCell>& dates);
// Rewrites the texts of the date cells in s to their display form.
inline void normaliseDateTexts(Spread::Impl& im, const Scope& s) { writeDateTexts(im, readDateTexts(im, s)); }
// The display form of the cell, given its setting slots.
inline constexpr int kDefaultDateFormat = DateFormatDDMMYY;

// Paints a layout on a canvas whose device pixels are scale per twip;
// screen adds the active cell, the selection and the scroll bars.
void paintLayout(const Spread& grid, const Spread::Impl& im, gfx::Canvas& canvas, const GridLayout& layout,
                 double scale, bool screen);

} // namespace grid
