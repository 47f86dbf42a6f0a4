// The grid's storage, shared by the sources of platform/grid only.
//
// Rows hold their cell texts (index 0 is the row-header cell; one block per
// row, see RowTexts.h), their own settings and the settings of single cells; a
// sort or an insertion moves a row with everything it holds. Columns hold
// width, hidden flag and column settings. Each setting carries the stamp
// of the write that set it; the newest stamp among cell, row, column and
// sheet decides (a stamp of 0 means "not set here").
#pragma once

#include "platform/grid/Spread.h"
#include "platform/grid/RowTexts.h"

#include <bit>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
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

// One setting of one cell: field is the offset of its member in Fmt;
// flags, numbers and colours are held in value, texts and fractional
// numbers as an index into the grid's pools (a cell costs 16 bytes per
// setting instead of a whole Fmt).
struct CellSetting {
    std::int32_t col;
    std::uint16_t field;
    std::uint16_t unused;
    std::uint32_t stamp;
    std::uint32_t value;
};

// The field number of a setting.
template <class T>
std::uint16_t fieldOf(Slot<T> Fmt::*f) {
    static const Fmt probe{};
    return static_cast<std::uint16_t>(reinterpret_cast<const char*>(&(probe.*f)) -
                                      reinterpret_cast<const char*>(&probe));
}

struct RowData {
    RowTexts text;                  // by column; columns past its size are empty
    std::unique_ptr<Fmt> fmt;       // row settings
    // Settings of single cells, by column and then field.
    std::vector<CellSetting> cells;
    double height = kDefaultHeight; // points; NaN: the sheet's default
    bool hidden = false;
    bool selected = false;          // selection operation modes

    RowData() = default;
    RowData(RowData&&) noexcept = default;
    RowData& operator=(RowData&&) noexcept = default;

    std::string_view at(std::int32_t col) const { return text.at(col); }
    void set(std::int32_t col, std::string_view value) { text.set(col, value); }

    // The first setting of col at or after field (cells.end() if none).
    std::vector<CellSetting>::const_iterator findCell(std::int32_t col, std::uint16_t field) const {
        auto it = cells.begin();
        while (it != cells.end() && (it->col < col || (it->col == col && it->field < field))) ++it;
        return it;
    }
    const CellSetting* cellSetting(std::int32_t col, std::uint16_t field) const {
        auto it = findCell(col, field);
        return it != cells.end() && it->col == col && it->field == field ? &*it : nullptr;
    }
    void putCellSetting(const CellSetting& s) {
        auto it = cells.begin() + (findCell(s.col, s.field) - cells.cbegin());
        if (it != cells.end() && it->col == s.col && it->field == s.field) *it = s;
        else cells.insert(it, s);
    }
    // The settings of col, all of them.
    std::vector<CellSetting> cellSettings(std::int32_t col) const {
        std::vector<CellSetting> out;
        for (auto it = findCell(col, 0); it != cells.end() && it->col == col; ++it) out.push_back(*it);
        return out;
    }
    void eraseCellFmt(std::int32_t col) {
        std::erase_if(cells, [col](const CellSetting& s) { return s.col == col; });
    }
    Fmt& rowFmtMut() {
        if (!fmt) fmt = std::make_unique<Fmt>();
        return *fmt;
    }
};

// A column's settings, made on the first one set: a grid starts with 500
// columns, most of which never get one, and a whole Fmt for each would be
// most of a new grid's memory. Copies copy the settings.
class ColFmt {
public:
    ColFmt() = default;
    ColFmt(const ColFmt& o) : fmt_(o.fmt_ ? std::make_unique<Fmt>(*o.fmt_) : nullptr) {}
    ColFmt(ColFmt&&) noexcept = default;
    ColFmt& operator=(const ColFmt& o) {
        if (this != &o) fmt_ = o.fmt_ ? std::make_unique<Fmt>(*o.fmt_) : nullptr;
        return *this;
    }
    ColFmt& operator=(ColFmt&&) noexcept = default;

    // The settings, nullptr while none was set.
    const Fmt* get() const noexcept { return fmt_.get(); }
    // The settings for reading; an unset column reads as a Fmt of stamps 0.
    const Fmt& read() const noexcept {
        static const Fmt none{};
        return fmt_ ? *fmt_ : none;
    }
    Fmt& mut() {
        if (!fmt_) fmt_ = std::make_unique<Fmt>();
        return *fmt_;
    }

private:
    std::unique_ptr<Fmt> fmt_;
};

struct ColData {
    ColFmt fmt;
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
    // Bytes of texts in the row written last, and the most of the rows
    // before it, fading by an eighth a row: a fresh row is given room for
    // the longer at once, so rows of two kinds in turn (short and long)
    // move no text to grow. Bounded, so one long row does not widen every
    // other.
    std::uint32_t rowBytesHint = 0;
    std::uint32_t rowBytesHintMost = 0;
    std::vector<Span> spans;
    // Values of cell settings that do not fit a CellSetting: each distinct
    // one once.
    std::vector<std::string> cellTexts;
    std::unordered_map<std::string, std::uint32_t> cellTextIds;
    std::vector<double> cellNumbers;
    std::unordered_map<std::uint64_t, std::uint32_t> cellNumberIds;  // by the number's bits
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
        if (validCol(col)) consider(cols[static_cast<std::size_t>(col)].fmt.get());
        if (const RowData* r = rowRef(row)) {
            consider(r->fmt.get());
            const CellSetting* c = r->cells.empty() ? nullptr : r->cellSetting(col, fieldOf(f));
            if (c && c->stamp > best->stamp) return decode<T>(c->value);
        }
        return best->stamp ? best->v : def;
    }

    // A cell's own setting f, when it has one.
    template <class T>
    bool cellSlot(const RowData& r, std::int32_t col, Slot<T> Fmt::*f, Slot<T>& out) const {
        const CellSetting* c = r.cellSetting(col, fieldOf(f));
        if (!c) return false;
        out = {decode<T>(c->value), c->stamp};
        return true;
    }
    template <class T>
    void setCellSlot(RowData& r, std::int32_t col, Slot<T> Fmt::*f, const Slot<T>& slot) {
        r.putCellSetting({col, fieldOf(f), 0, slot.stamp, encode(slot.v)});
    }

    template <class T>
    std::uint32_t encode(const T& v) {
        if constexpr (std::is_same_v<T, std::string>) {
            auto [it, fresh] = cellTextIds.try_emplace(v, static_cast<std::uint32_t>(cellTexts.size()));
            if (fresh) cellTexts.push_back(v);
            return it->second;
        } else if constexpr (std::is_same_v<T, double>) {
            auto [it, fresh] =
                cellNumberIds.try_emplace(std::bit_cast<std::uint64_t>(v), static_cast<std::uint32_t>(cellNumbers.size()));
            if (fresh) cellNumbers.push_back(v);
            return it->second;
        } else {
            return static_cast<std::uint32_t>(v);
        }
    }
    template <class T>
    T decode(std::uint32_t v) const {
        if constexpr (std::is_same_v<T, std::string>) return cellTexts[v];
        else if constexpr (std::is_same_v<T, double>) return cellNumbers[v];
        else if constexpr (std::is_same_v<T, bool>) return v != 0;
        else return static_cast<T>(v);
    }

    double rowHeight(const RowData& r) const { return std::isnan(r.height) ? defaultRowHeight : r.height; }
};

[[gnu::always_inline]] inline Spread::Impl& Spread::impl() const {
    if (defaultRowsPending_ || defaultColsPending_) [[unlikely]] makeDefaults();
    return *store_;
}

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
