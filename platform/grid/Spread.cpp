// The grid's sheet: addressing, sizes, cell texts and settings, spans,
// actions, insertion and deletion, and sorting. The view (layout, painting,
// input) is in SpreadView.cpp, printing in SpreadPrint.cpp.
#include "platform/grid/Spread.h"

#include "platform/grid/Spread_p.h"

#include "platform/base/Error.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <algorithm>
#include <numeric>
#include <type_traits>

namespace grid {

namespace {

// Rows and columns of a sheet whose size was never set. The column list gets one more element,
// because index 0 is the row header column.
constexpr std::int32_t kDefaultMax = 500;

// Does not return, so callers may go on to use the value they have just checked without an else.
[[noreturn]] void invalidValue(const char* what) { base::raiseError(380, what); }

// Sort key of one cell, computed once per sort.
struct Key {
    // The defaults describe an empty cell. makeKey then fills either number or folded, never both.
    bool empty = true;
    bool numeric = false;
    double number = 0;
    std::string folded;  // lower-case text
};

// A text of blanks only counts as empty. Whatever parses as a number sorts by its value, so "9"
// comes before "10" and " 7 " ties with "7"; other texts are compared without regard to case.
Key makeKey(std::string_view text) {
    Key k;
    std::string t = base::Trim(text);
    if (t.empty()) return k;
    k.empty = false;
    double v = 0;
    if (base::parseLocaleNumber(t, v)) {
        k.numeric = true;
        k.number = v;
    } else {
        k.folded = base::LCase(t);
    }
    return k;
}

// -1, 0, 1 in ascending order: numbers before texts; empty handled by caller.
int compareKeys(const Key& a, const Key& b) {
    // The caller turns the result round for a descending key, and this rule with it: 9, 10, "abc"
    // ascending becomes "abc", 10, 9.
    if (a.numeric != b.numeric) return a.numeric ? -1 : 1;
    if (a.numeric) return a.number < b.number ? -1 : (a.number > b.number ? 1 : 0);
    int c = a.folded.compare(b.folded);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The stable order of n entries by their keys (table[k][i]: key k of entry
// i), each key ascending or descending; empty keys last in either order.
std::vector<std::int32_t> orderByKeys(const std::vector<std::vector<Key>>& table, const std::vector<bool>& descending,
                                      std::int32_t n) {
    // order[i] is the old index of the entry that belongs at place i. The keys 3, empty, 1 give
    // {2, 0, 1} ascending and {0, 2, 1} descending.
    std::vector<std::int32_t> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        for (std::size_t k = 0; k < table.size(); ++k) {
            const Key& ka = table[k][static_cast<std::size_t>(a)];
            const Key& kb = table[k][static_cast<std::size_t>(b)];
            if (ka.empty != kb.empty) return kb.empty;  // empty last in both orders
            // Two empty keys are a tie, so the next key decides.
            if (ka.empty) continue;
            int c = compareKeys(ka, kb);
            if (c != 0) return descending[k] ? c > 0 : c < 0;
        }
        // Equal in every key: neither comes first, and the stable sort keeps their old order, for
        // descending keys too.
        return false;
    });
    return order;
}

} // namespace

// Ranks texts handed in by the caller with the same rules as Sort, without touching a sheet. Keys
// after the third are ignored, a key without an order is ascending, and keys that take part must
// have the same number of entries. The views need to last only for the call, since the sort keys
// hold copies.
std::vector<std::int32_t> Spread::SortOrder(const std::vector<std::vector<std::string_view>>& keys,
                                            const std::vector<int>& orders) {
    std::vector<std::vector<Key>> table;
    std::vector<bool> descending;
    std::int32_t n = -1;
    for (std::size_t k = 0; k < keys.size() && k < 3; ++k) {
        const int order = k < orders.size() ? orders[k] : SortKeyOrderAscending;
        if (order == SortKeyOrderNone) continue;
        if (n < 0) n = static_cast<std::int32_t>(keys[k].size());
        if (static_cast<std::int32_t>(keys[k].size()) != n) invalidValue("SortOrder");
        std::vector<Key> column(keys[k].size());
        for (std::size_t i = 0; i < keys[k].size(); ++i) column[i] = makeKey(keys[k][i]);
        table.push_back(std::move(column));
        descending.push_back(order == SortKeyOrderDescending);
    }
    // No key takes part, so the result is the unchanged order 0, 1, 2 and so on, as long as the
    // first key.
    if (n < 0) n = keys.empty() ? 0 : static_cast<std::int32_t>(keys[0].size());
    return orderByKeys(table, descending, n);
}

Spread::Spread(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), store_(std::make_unique<Impl>()) {
    // One header row exists from the start. The default rows and columns are not built here;
    // makeDefaults does that while their pending flags are set.
    store_->headers.resize(1);
    setBackColor(forms::vbWindowBackground);
    setForeColor(forms::vbWindowText);
}

Spread::~Spread() = default;

// ------------------------------------------------------------ addressing

Scope Spread::scope() const {
    Scope s;
    // Outside block mode the second corner equals the first, so one cell is addressed. The corners
    // may come in either order: columns 5 and 2 give 2 to 5.
    std::int32_t c2 = blockMode_ ? col2_ : col_;
    std::int32_t r2 = blockMode_ ? row2_ : row_;
    s.allCols = col_ == -1 || c2 == -1;
    s.allRows = row_ == -1 || r2 == -1;
    s.c1 = std::min(col_, c2);
    s.c2 = std::max(col_, c2);
    s.r1 = std::min(row_, r2);
    s.r2 = std::max(row_, r2);
    // A -1 in either corner takes the whole axis from 1, so header column 0 is left out; it is
    // reached only by addressing 0 itself.
    if (s.allCols) {
        s.c1 = 1;
        s.c2 = impl().maxCols();
    }
    if (s.allRows) {
        s.r1 = 1;
        s.r2 = impl().maxRows();
    }
    return s;
}

// Getters answer for a single cell. When a whole axis is addressed they read its first column or
// row.
std::int32_t Spread::readCol() const { return col_ == -1 ? 1 : col_; }
std::int32_t Spread::readRow() const { return row_ == -1 ? 1 : row_; }

namespace {

// Writes setting f over the addressed range at the right level.
template <class T>
void writeFmt(Spread::Impl& im, const Scope& s, Slot<T> Fmt::*f, const T& v) {
    // One new, higher number per write, shared by every slot the write fills, so later writes can
    // be told from earlier ones.
    std::uint32_t stamp = ++im.stamp;
    Slot<T> slot{v, stamp};
    // The comparison compiles only for int settings, hence the constexpr test. Once set, the flag
    // stays until the store is replaced; setCellText skips its type lookup while it is false.
    if constexpr (std::is_same_v<T, int>)
        if (f == &Fmt::type && v == CellTypeDate) im.dateTypeSet = true;
    // The level depends on what is addressed: one slot for the whole sheet, one per row for whole
    // rows, one per column for whole columns, and otherwise one per cell. Addressing a full axis
    // therefore stores far less than a block with the same cells.
    if (s.allCols && s.allRows) {
        im.sheet.*f = slot;
    } else if (s.allCols) {
        for (std::int32_t r = s.r1; r <= s.r2; ++r)
            if (RowData* row = im.rowRef(r)) row->rowFmtMut().*f = slot;
    } else if (s.allRows) {
        // Columns outside the sheet are cut off here, since s may hold numbers below 0 or past the
        // last column.
        for (std::int32_t c = std::max(0, s.c1); c <= std::min(s.c2, im.maxCols()); ++c)
            im.cols[static_cast<std::size_t>(c)].fmt.mut().*f = slot;
    } else {
        for (std::int32_t r = s.r1; r <= s.r2; ++r) {
            RowData* row = im.rowRef(r);
            if (!row) continue;
            for (std::int32_t c = std::max(0, s.c1); c <= std::min(s.c2, im.maxCols()); ++c)
                im.setCellSlot(*row, c, f, slot);
        }
    }
}

} // namespace

// ------------------------------------------------------------------ size

void Spread::makeDefaults() const {
    // May run any number of times, as each flag lets its part be built once. The columns become 0
    // to 500 with a width of 5 for column 0, the rows 1 to 500.
    if (defaultColsPending_) {
        store_->cols.resize(kDefaultMax + 1);
        store_->cols[0].width = 5.0;
        defaultColsPending_ = false;
    }
    if (defaultRowsPending_) {
        store_->rows.resize(kDefaultMax);
        defaultRowsPending_ = false;
    }
}

// Answers from the flag, so asking for the size does not build the 500 default rows.
std::int32_t Spread::MaxRows() const noexcept { return defaultRowsPending_ ? kDefaultMax : store_->maxRows(); }
std::int32_t Spread::MaxCols() const noexcept { return defaultColsPending_ ? kDefaultMax : store_->maxCols(); }

void Spread::setMaxRows(std::int32_t n) {
    if (n < 0) invalidValue("MaxRows");
    // Default rows not made yet are empty rows: the grid starts from none.
    defaultRowsPending_ = false;
    Impl& im = *store_;
    const std::size_t want = static_cast<std::size_t>(n);
    if (want < im.rows.size()) {
        // Rows cut off keep their text storage for the next growth, so a
        // grid emptied and filled again (a query run after run) writes into
        // strings it already has instead of allocating every cell anew.
        for (std::size_t i = want; i < im.rows.size(); ++i) {
            RowData& r = im.rows[i];
            if (r.text.capacity() == 0 && r.cells.capacity() == 0)
                continue;  // holds no storage worth keeping
            // The row must look new when it comes back, so all it carried is reset here; clear
            // keeps the block of texts. kDefaultHeight means that the row has no height of its
            // own.
            r.text.clear();
            r.fmt.reset();
            r.cells.clear();
            r.height = kDefaultHeight;
            r.hidden = false;
            r.selected = false;
            im.spareRows.push_back(std::move(r));
        }
        im.rows.resize(want);
    } else if (want > im.rows.size()) {
        // Spare rows come first, new ones fill the rest. Going from 10 filled rows to 4 sets six
        // aside, and going on to 12 takes those six back and makes two. They are all blank, so
        // their order does not matter.
        while (im.rows.size() < want && !im.spareRows.empty()) {
            im.rows.push_back(std::move(im.spareRows.back()));
            im.spareRows.pop_back();
        }
        im.rows.resize(want);
    }
    // Only spans that start below the last row go. One that starts inside and reaches past the end
    // is kept as it is.
    im.spans.erase(std::remove_if(im.spans.begin(), im.spans.end(), [n](const Span& s) { return s.row > n; }),
                   im.spans.end());
    // The top row stays at least 1, even in a sheet without rows.
    if (topRow_ > std::max(1, n)) topRow_ = std::max(1, n);
    changedView();
}

void Spread::setMaxCols(std::int32_t n) {
    if (n < 0) invalidValue("MaxCols");
    Impl& im = *store_;
    if (defaultColsPending_) {
        // Nothing was written while the default columns were not made:
        // the grid gets its columns as defaults straight away.
        defaultColsPending_ = false;
        im.cols.resize(static_cast<std::size_t>(n) + 1);
        im.cols[0].width = 5.0;
    }
    std::size_t old = im.cols.size();
    im.cols.resize(static_cast<std::size_t>(n) + 1);
    if (static_cast<std::size_t>(n) + 1 < old) {
        // Column numbers include the header column 0, so keeping columns 0 to n means n + 1 slots.
        // Texts and settings past n are dropped for good: columns added again later must come back
        // blank.
        auto cut = [n](RowData& r) {
            r.text.truncate(n + 1);
            std::erase_if(r.cells, [n](const CellSetting& s) { return s.col > n; });
        };
        for (auto& r : im.rows) cut(r);
        for (auto& r : im.headers) cut(r);
    }
    if (leftCol_ > std::max(1, n)) leftCol_ = std::max(1, n);
    changedView();
}

std::int32_t Spread::ColHeaderRows() const noexcept { return static_cast<std::int32_t>(store_->headers.size()); }

// Accepts 1 to 10. Lowering the number drops header rows from the end of the list together with
// their texts.
void Spread::setColHeaderRows(std::int32_t n) {
    if (n < 1 || n > 10) invalidValue("ColHeaderRows");
    impl().headers.resize(static_cast<std::size_t>(n));
    changedView();
}

void Spread::setColHeadersShow(bool on) {
    colHeadersShow_ = on;
    changedView();
}

void Spread::setRowHeadersShow(bool on) {
    rowHeadersShow_ = on;
    changedView();
}

double Spread::ColWidth(std::int32_t col) const {
    if (!impl().validCol(col)) invalidValue("ColWidth");
    return impl().cols[static_cast<std::size_t>(col)].width;
}

void Spread::setColWidth(std::int32_t col, double width) {
    if (width < 0) invalidValue("ColWidth");
    if (col == -1) {
        // Starts at 1: the width for all columns does not touch the row header column, which has
        // to be set by its own number 0.
        for (std::size_t c = 1; c < impl().cols.size(); ++c) impl().cols[c].width = width;
    } else {
        if (!impl().validCol(col)) invalidValue("ColWidth");
        impl().cols[static_cast<std::size_t>(col)].width = width;
    }
    changedView();
}

double Spread::RowHeight(std::int32_t row) const {
    const RowData* r = impl().rowRef(row);
    // rowRef gives null for a row the sheet does not have. invalidValue throws then, so r is valid
    // on the next line.
    if (!r) invalidValue("RowHeight");
    return impl().rowHeight(*r);
}

void Spread::setRowHeight(std::int32_t row, double height) {
    if (height < 0) invalidValue("RowHeight");
    // The sheet's height and a header row's make no default rows: those
    // not made yet take the sheet's height when they are.
    if (row == -1) {
        store_->defaultRowHeight = height;
        // Heights set earlier for single rows are given up, otherwise those rows would not follow
        // the new sheet height.
        for (auto& r : store_->rows) r.height = kDefaultHeight;
    } else {
        // A header row is fetched from store_ directly, a sheet row through impl().
        RowData* r = row >= 1 ? impl().rowRef(row) : store_->rowRef(row);
        if (!r) invalidValue("RowHeight");
        r->height = height;
    }
    changedView();
}

bool Spread::ColHidden() const {
    std::int32_t c = readCol();
    return impl().validCol(c) && impl().cols[static_cast<std::size_t>(c)].hidden;
}

void Spread::setColHidden(bool on) {
    Scope s = scope();
    // Column 0 is hidden only if it is addressed by number; -1 covers 1 to the last column.
    for (std::int32_t c = std::max(0, s.c1); c <= std::min(s.c2, impl().maxCols()); ++c)
        impl().cols[static_cast<std::size_t>(c)].hidden = on;
    changedView();
}

bool Spread::RowHidden() const {
    const RowData* r = impl().rowRef(readRow());
    return r && r->hidden;
}

void Spread::setRowHidden(bool on) {
    Scope s = scope();
    for (std::int32_t r = s.r1; r <= s.r2; ++r)
        if (RowData* row = impl().rowRef(r)) row->hidden = on;
    changedView();
}

// ------------------------------------------------------------ selection

void Spread::selectBlock(std::int32_t col, std::int32_t row, std::int32_t col2, std::int32_t row2) {
    // Stores the corners as given, in any order and with -1 for a whole axis. This selection is
    // separate from the addressed cell in col_ and row_.
    selCol_ = col;
    selRow_ = row;
    selCol2_ = col2;
    selRow2_ = row2;
    changedView();
}

bool Spread::SelModeSelected() const {
    const RowData* r = impl().rowRef(readRow());
    return r && r->selected;
}

void Spread::setSelModeSelected(bool on) {
    Scope s = scope();
    // Header rows cannot be marked: the range is cut to the rows 1 to the last, so index r - 1 is
    // valid.
    for (std::int32_t r = std::max(1, s.r1); r <= std::min(s.r2, impl().maxRows()); ++r)
        impl().rows[static_cast<std::size_t>(r - 1)].selected = on;
    changedView();
}

// A row counts as marked through its own flag or through the selected block. A block from row 8 to
// row 3 marks 3 to 8, and a first corner with row -1 marks every row; header rows are not marked.
bool Spread::isRowMarked(std::int32_t row) const {
    const RowData* r = impl().rowRef(row);
    if (!r || row < 1) return false;
    if (r->selected) return true;
    if (!hasBlockSelection()) return false;
    bool allRows = selRow_ == -1;
    std::int32_t lo = std::min(selRow_, selRow2_), hi = std::max(selRow_, selRow2_);
    return allRows || (row >= lo && row <= hi);
}

// ------------------------------------------------------------ cell texts

std::string Spread::cellText(std::int32_t col, std::int32_t row) const { return std::string(cellTextRef(col, row)); }

std::string_view Spread::cellTextRef(std::int32_t col, std::int32_t row) const {
    const RowData* r = impl().rowRef(row);
    // A cell outside the sheet reads as empty, without an error. Otherwise the view points into
    // the row's block and holds until that row's texts change; cellText returns a copy for callers
    // that keep the text longer.
    if (!r || !impl().validCol(col)) return {};
    return r->at(col);
}

std::string Spread::Text() const { return cellText(readCol(), readRow()); }

void Spread::setText(const std::string& text) {
    Scope s = scope();
    for (std::int32_t r = s.r1; r <= s.r2; ++r) {
        RowData* row = impl().rowRef(r);
        if (!row) continue;
        for (std::int32_t c = std::max(0, s.c1); c <= std::min(s.c2, impl().maxCols()); ++c) row->set(c, text);
    }
    // Runs once after all cells are written, so date cells among them are handled together and the
    // view is told once.
    normaliseDateTexts(impl(), s);
    changedView();
}

bool Spread::GetText(std::int32_t col, std::int32_t row, base::Variant& value) const {
    const RowData* r = impl().rowRef(row);
    if (!r || !impl().validCol(col)) {
        // The caller's value is replaced even on failure. False means a cell outside the sheet; an
        // empty cell inside gives an empty string and true.
        value = base::Variant(std::string());
        return false;
    }
    value = base::Variant(std::string(r->at(col)));
    return true;
}

void Spread::SetText(std::int32_t col, std::int32_t row, const base::Variant& value) {
    // Strings go in without a conversion, and Null empties the cell before CStr would have to deal
    // with it.
    if (value.isString()) setCellText(col, row, value.stringValue());
    else if (value.isNull()) setCellText(col, row, {});
    else setCellText(col, row, base::CStr(value));
}

void Spread::setCellText(std::int32_t col, std::int32_t row, std::string_view text) {
    Impl& im = impl();
    RowData* r = im.rowRef(row);
    if (!r || !im.validCol(col)) return;
    // First text of a row: guesses how much room the row will need. The largest size seen lately
    // shrinks by an eighth per new row, but not below what the last written row uses. With 80 in
    // use and a largest of 160 it becomes 140, and 140 + 17 = 157 bytes are asked for.
    if (r->text.capacity() == 0)
        im.rowBytesHintMost = std::max(im.rowBytesHint, im.rowBytesHintMost - im.rowBytesHintMost / 8);
    r->text.set(col, text, im.rowBytesHintMost + im.rowBytesHintMost / 8);
    // Remembered for the next row. The cap of 1024 keeps one very long text from making all
    // following rows large.
    im.rowBytesHint = std::min<std::uint32_t>(r->text.usedBytes(), 1024);
    // The flag is tested first because it is cheap and this runs for every text written. Header
    // cells are left as typed, even when a date type covers their column.
    if (im.dateTypeSet && row >= 1 && col >= 1 && im.resolve(&Fmt::type, col, row, CellTypeEdit) == CellTypeDate)
        normaliseDateTexts(im, Scope{col, col, row, row});
    changedView();
}

bool Spread::rowHasTexts(std::int32_t row) const {
    const RowData* r = impl().rowRef(row);
    return r && r->text.size() > 0;
}

std::string Spread::displayText(std::int32_t col, std::int32_t row) const {
    std::string t = cellText(col, row);
    // Header cells are shown as stored; types apply to sheet cells only.
    if (row < 1 || col < 1) return t;
    int type = impl().resolve(&Fmt::type, col, row, CellTypeEdit);
    switch (type) {
    case CellTypeCheckBox:
        return {};
    case CellTypeFloat:
    case CellTypeNumber:
    case CellTypeCurrency: {
        double v = 0;
        std::string trimmed = base::Trim(t);
        // Blanks, or a text that is not a number, are shown exactly as stored, outer blanks
        // included.
        if (trimmed.empty() || !base::parseLocaleNumber(trimmed, v)) return t;
        int decimals = impl().resolve(&Fmt::decimals, col, row, 2);
        // Two decimals with the separator give the mask "#,##0.00", no decimals without it give
        // "0".
        std::string mask = impl().resolve(&Fmt::separator, col, row, false) ? "#,##0" : "0";
        if (decimals > 0) mask += "." + std::string(static_cast<std::size_t>(decimals), '0');
        return base::Format(base::Variant(v), mask);
    }
    default:
        return t;
    }
}

// ---------------------------------------------------------- cell settings

bool Spread::Lock() const { return impl().resolve(&Fmt::lock, readCol(), readRow(), false); }
// The setters from here on write over the whole addressed range, while the getters resolve one
// cell and pass the default as the last argument.
void Spread::setLock(bool on) { writeFmt(impl(), scope(), &Fmt::lock, on), changedView(); }
int Spread::CellType() const { return impl().resolve(&Fmt::type, readCol(), readRow(), CellTypeEdit); }
void Spread::setCellType(int type) {
    // The type has to be in place before the texts are brought into date form, as only then are
    // these cells date cells.
    writeFmt(impl(), scope(), &Fmt::type, type);
    if (type == CellTypeDate) normaliseDateTexts(impl(), scope());
    changedView();
}
int Spread::TypeDateFormat() const { return impl().resolve(&Fmt::dateFormat, readCol(), readRow(), kDefaultDateFormat); }
void Spread::setTypeDateFormat(int format) {
    // A range test, so it relies on the format constants being consecutive from DDMONYY to YYMMDD.
    if (format < DateFormatDDMONYY || format > DateFormatYYMMDD) invalidValue("TypeDateFormat");
    // The cells' dates are read in the old form and written in the new one.
    std::vector<DateCell> dates = readDateTexts(impl(), scope());
    writeFmt(impl(), scope(), &Fmt::dateFormat, format);
    writeDateTexts(impl(), dates);
    changedView();
}
std::string Spread::TypeDateSeparator() const {
    return impl().resolve(&Fmt::dateSeparator, readCol(), readRow(), std::string("."));
}
void Spread::setTypeDateSeparator(const std::string& separator) {
    // The cells' dates are read in the old form and written in the new one.
    std::vector<DateCell> dates = readDateTexts(impl(), scope());
    writeFmt(impl(), scope(), &Fmt::dateSeparator, separator);
    writeDateTexts(impl(), dates);
    changedView();
}
bool Spread::TypeDateCentury() const { return impl().resolve(&Fmt::dateCentury, readCol(), readRow(), true); }
void Spread::setTypeDateCentury(bool on) {
    // The cells' dates are read in the old form and written in the new one.
    std::vector<DateCell> dates = readDateTexts(impl(), scope());
    writeFmt(impl(), scope(), &Fmt::dateCentury, on);
    writeDateTexts(impl(), dates);
    changedView();
}
void Spread::setTypeDate(int format, const std::string& separator, bool century) {
    // Checked before anything is written, so a wrong format leaves all four settings as they were.
    if (format < DateFormatDDMONYY || format > DateFormatYYMMDD) invalidValue("TypeDateFormat");
    const Scope s = scope();
    if (!readDateTexts(impl(), s).empty()) {
        // Date cells among them: each setting rewrites them in turn.
        setTypeDateFormat(format);
        setTypeDateSeparator(separator);
        setTypeDateCentury(century);
        setCellType(CellTypeDate);
        return;
    }
    // The settings rewrite nothing before the type makes date cells.
    writeFmt(impl(), s, &Fmt::dateFormat, format);
    writeFmt(impl(), s, &Fmt::dateSeparator, separator);
    writeFmt(impl(), s, &Fmt::dateCentury, century);
    writeFmt(impl(), s, &Fmt::type, static_cast<int>(CellTypeDate));
    // One pass over the texts, after format, separator, century and type are all in place.
    normaliseDateTexts(impl(), s);
    changedView();
}
int Spread::TypeHAlign() const { return impl().resolve(&Fmt::halign, readCol(), readRow(), HAlignLeft); }
void Spread::setTypeHAlign(int a) { writeFmt(impl(), scope(), &Fmt::halign, a), changedView(); }
int Spread::TypeVAlign() const { return impl().resolve(&Fmt::valign, readCol(), readRow(), VAlignCenter); }
void Spread::setTypeVAlign(int a) { writeFmt(impl(), scope(), &Fmt::valign, a), changedView(); }
std::int32_t Spread::TypeMaxEditLen() const { return impl().resolve(&Fmt::maxLen, readCol(), readRow(), 60); }
// Leaves the view alone, like the setters for the character case and the combo box list; the other
// setters here end with changedView.
void Spread::setTypeMaxEditLen(std::int32_t n) { writeFmt(impl(), scope(), &Fmt::maxLen, n); }
int Spread::TypeFloatDecimalPlaces() const { return impl().resolve(&Fmt::decimals, readCol(), readRow(), 2); }
void Spread::setTypeFloatDecimalPlaces(int n) { writeFmt(impl(), scope(), &Fmt::decimals, n), changedView(); }
bool Spread::TypeFloatSeparator() const { return impl().resolve(&Fmt::separator, readCol(), readRow(), false); }
void Spread::setTypeFloatSeparator(bool on) { writeFmt(impl(), scope(), &Fmt::separator, on), changedView(); }
int Spread::TypeEditCharCase() const { return impl().resolve(&Fmt::charCase, readCol(), readRow(), 1); }
void Spread::setTypeEditCharCase(int c) { writeFmt(impl(), scope(), &Fmt::charCase, c); }
bool Spread::TypeEditMultiLine() const { return impl().resolve(&Fmt::multiLine, readCol(), readRow(), false); }
void Spread::setTypeEditMultiLine(bool on) { writeFmt(impl(), scope(), &Fmt::multiLine, on), changedView(); }
std::string Spread::TypeComboBoxList() const {
    return impl().resolve(&Fmt::combo, readCol(), readRow(), std::string());
}
void Spread::setTypeComboBoxList(const std::string& items) { writeFmt(impl(), scope(), &Fmt::combo, items); }
forms::OLE_COLOR Spread::CellBackColor() const {
    return impl().resolve(&Fmt::back, readCol(), readRow(), 0xFFFFFFFFu);
}
void Spread::setCellBackColor(forms::OLE_COLOR c) { writeFmt(impl(), scope(), &Fmt::back, c), changedView(); }
forms::OLE_COLOR Spread::CellForeColor() const {
    return impl().resolve(&Fmt::fore, readCol(), readRow(), 0xFFFFFFFFu);
}
void Spread::setCellForeColor(forms::OLE_COLOR c) { writeFmt(impl(), scope(), &Fmt::fore, c), changedView(); }
// The font getters fall back to the control's own font as it is at the time of the call, so a cell
// without a setting follows later changes of that font.
std::string Spread::FontName() const { return impl().resolve(&Fmt::fontName, readCol(), readRow(), font().Name); }
void Spread::setFontName(const std::string& name) { writeFmt(impl(), scope(), &Fmt::fontName, name), changedView(); }
double Spread::FontSize() const { return impl().resolve(&Fmt::fontSize, readCol(), readRow(), font().Size); }
void Spread::setFontSize(double points) {
    if (points <= 0) invalidValue("FontSize");
    writeFmt(impl(), scope(), &Fmt::fontSize, points), changedView();
}
bool Spread::FontBold() const { return impl().resolve(&Fmt::bold, readCol(), readRow(), font().Bold); }
void Spread::setFontBold(bool on) { writeFmt(impl(), scope(), &Fmt::bold, on), changedView(); }
bool Spread::FontItalic() const { return impl().resolve(&Fmt::italic, readCol(), readRow(), font().Italic); }
void Spread::setFontItalic(bool on) { writeFmt(impl(), scope(), &Fmt::italic, on), changedView(); }
bool Spread::FontStrikethru() const {
    return impl().resolve(&Fmt::strike, readCol(), readRow(), font().Strikethrough);
}
void Spread::setFontStrikethru(bool on) { writeFmt(impl(), scope(), &Fmt::strike, on), changedView(); }
bool Spread::FontUnderline() const {
    return impl().resolve(&Fmt::underline, readCol(), readRow(), font().Underline);
}
void Spread::setFontUnderline(bool on) { writeFmt(impl(), scope(), &Fmt::underline, on), changedView(); }

bool Spread::hasRowSettings(std::int32_t row) const {
    const RowData* r = impl().rowRef(row);
    // Looks at the row's own settings and those of its cells. Settings of a column or of the sheet
    // do not count.
    return r && (r->fmt || !r->cells.empty());
}

void Spread::copyCellSettings(std::int32_t from, std::int32_t to) {
    Impl& im = impl();
    const RowData* a = im.rowRef(from);
    RowData* b = im.rowRef(to);
    // A missing row is ignored. Copying a row onto itself would otherwise renew the stamps of all
    // its settings.
    if (!a || !b || a == b) return;
    // Replaces all cell settings of the target. Its texts and its row-level settings stay.
    b->cells = a->cells;
    const std::uint16_t type = fieldOf(&Fmt::type);
    for (CellSetting& c : b->cells) {
        // The copies count as written now, so they get new stamps in place of those of the source
        // row.
        c.stamp = ++im.stamp;
        // The target keeps its own text, which may not yet be in date form where a date type has
        // just arrived.
        if (c.field == type && c.value == static_cast<std::uint32_t>(CellTypeDate))
            normaliseDateTexts(im, Scope{c.col, c.col, to, to});
    }
    changedView();
}

// ------------------------------------------------------------------ spans

void Spread::AddCellSpan(std::int32_t col, std::int32_t row, std::int32_t numCols, std::int32_t numRows) {
    if (numCols < 1 || numRows < 1) invalidValue("AddCellSpan");
    RemoveCellSpan(col, row);
    // A new span replaces the spans it overlaps.
    std::erase_if(impl().spans, [&](const Span& s) {
        // Both ranges end before start + count. A span at column 2 with 3 columns covers 2 to 4,
        // so a new one at column 5 does not touch it.
        return s.col < col + numCols && col < s.col + s.cols && s.row < row + numRows && row < s.row + s.rows;
    });
    // A span of a single cell is not stored, so adding one only removes the spans that lay there.
    if (numCols > 1 || numRows > 1) impl().spans.push_back({col, row, numCols, numRows});
    changedView();
}

void Spread::RemoveCellSpan(std::int32_t col, std::int32_t row) {
    // Only the anchor cell identifies a span; any other cell inside it removes nothing.
    std::erase_if(impl().spans, [&](const Span& s) { return s.col == col && s.row == row; });
    changedView();
}

bool Spread::GetCellSpan(std::int32_t col, std::int32_t row, std::int32_t& anchorCol, std::int32_t& anchorRow,
                         std::int32_t& numCols, std::int32_t& numRows) const {
    for (const Span& s : impl().spans) {
        // The first span that covers the cell is reported. If there is none, the four output
        // values are left unchanged.
        if (col >= s.col && col < s.col + s.cols && row >= s.row && row < s.row + s.rows) {
            anchorCol = s.col;
            anchorRow = s.row;
            numCols = s.cols;
            numRows = s.rows;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- sorting

std::int32_t Spread::SortKey(int i) const {
    // Keys are numbered from 1 to 3 outside and from 0 in the array.
    if (i < 1 || i > 3) invalidValue("SortKey");
    return impl().sortKeys[i - 1];
}
void Spread::setSortKey(int i, std::int32_t key) {
    if (i < 1 || i > 3) invalidValue("SortKey");
    // Only stored: the key is checked against the sheet when Sort runs, so it may name a column
    // that does not exist yet.
    impl().sortKeys[i - 1] = key;
}
int Spread::SortKeyOrder(int i) const {
    if (i < 1 || i > 3) invalidValue("SortKeyOrder");
    return impl().sortOrders[i - 1];
}
void Spread::setSortKeyOrder(int i, int order) {
    if (i < 1 || i > 3) invalidValue("SortKeyOrder");
    impl().sortOrders[i - 1] = order;
}

int Spread::ColUserSortIndicator(std::int32_t col) const {
    // Reading a missing column gives no indicator, while setting one raises an error. The
    // indicator is a mark on the column and sorts nothing.
    return impl().validCol(col) ? impl().cols[static_cast<std::size_t>(col)].sortIndicator : SortIndicatorNone;
}
void Spread::setColUserSortIndicator(std::int32_t col, int indicator) {
    if (!impl().validCol(col)) invalidValue("ColUserSortIndicator");
    impl().cols[static_cast<std::size_t>(col)].sortIndicator = indicator;
    changedView();
}

void Spread::Sort(std::int32_t col, std::int32_t row, std::int32_t col2, std::int32_t row2, int sortBy,
                  const std::vector<std::int32_t>& keys, const std::vector<int>& orders) {
    Impl& im = impl();
    // A -1 in either corner takes the whole axis. Everything is cut to the sheet from 1 on, so
    // header rows and the header column are never part of the block.
    std::int32_t c1 = col == -1 || col2 == -1 ? 1 : std::max(1, std::min(col, col2));
    std::int32_t c2 = col == -1 || col2 == -1 ? im.maxCols() : std::min(im.maxCols(), std::max(col, col2));
    std::int32_t r1 = row == -1 || row2 == -1 ? 1 : std::max(1, std::min(row, row2));
    std::int32_t r2 = row == -1 || row2 == -1 ? im.maxRows() : std::min(im.maxRows(), std::max(row, row2));
    if (c1 > c2 || r1 > r2) return;

    // The keys that take part: a column (rows sort) or row (columns sort)
    // inside the sheet, with an order.
    struct Active {
        std::int32_t key;
        bool descending;
    };
    std::vector<Active> active;
    for (std::size_t i = 0; i < keys.size() && i < 3; ++i) {
        int order = i < orders.size() ? orders[i] : SortKeyOrderAscending;
        std::int32_t k = keys[i];
        // Keys are sheet numbers, not positions in the block, and may lie outside it: columns 2 to
        // 3 can be sorted by column 5. A key outside the sheet is dropped without an error.
        bool inside = sortBy == SortByRow ? (k >= 1 && k <= im.maxCols()) : (k >= 1 && k <= im.maxRows());
        if (!inside || order == SortKeyOrderNone) continue;
        active.push_back({k, order == SortKeyOrderDescending});
    }
    if (active.empty()) return;

    // The number of entries to order: rows of the block when sorting by row, otherwise its
    // columns.
    const std::int32_t n = sortBy == SortByRow ? r2 - r1 + 1 : c2 - c1 + 1;
    std::vector<std::vector<Key>> table(active.size(), std::vector<Key>(static_cast<std::size_t>(n)));
    std::vector<bool> descending;
    for (std::size_t k = 0; k < active.size(); ++k) {
        descending.push_back(active[k].descending);
        for (std::int32_t i = 0; i < n; ++i) {
            // All keys are made before anything moves. Row r is element r - 1 of the list, so
            // entry i is row r1 + i in one case and column c1 + i in the other.
            const std::string_view t = sortBy == SortByRow ? im.rows[static_cast<std::size_t>(r1 + i - 1)].at(active[k].key)
                                                       : im.rows[static_cast<std::size_t>(active[k].key - 1)].at(c1 + i);
            table[k][static_cast<std::size_t>(i)] = makeKey(t);
        }
    }
    const std::vector<std::int32_t> order = orderByKeys(table, descending, n);

    if (sortBy == SortByRow) {
        // With all columns in the block the rows themselves move, which takes along the header
        // column's text, the height and the marks.
        if (c1 == 1 && c2 == im.maxCols()) {
            // Whole rows move with their settings.
            std::vector<RowData> moved(static_cast<std::size_t>(n));
            // Goes through a second list, because moving in place would overwrite rows not yet
            // taken. With r1 = 3 and the order {2, 0, 1}, row 5 goes to 3, row 3 to 4 and row 4 to
            // 5.
            for (std::int32_t i = 0; i < n; ++i)
                moved[static_cast<std::size_t>(i)] = std::move(im.rows[static_cast<std::size_t>(r1 - 1 + order[static_cast<std::size_t>(i)])]);
            for (std::int32_t i = 0; i < n; ++i)
                im.rows[static_cast<std::size_t>(r1 - 1 + i)] = std::move(moved[static_cast<std::size_t>(i)]);
        } else {
            // Only the block's cells move (texts and cell settings).
            std::vector<std::vector<std::string>> texts(static_cast<std::size_t>(n));
            std::vector<std::vector<std::vector<CellSetting>>> fmts(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) {
                RowData& src = im.rows[static_cast<std::size_t>(r1 - 1 + order[static_cast<std::size_t>(i)])];
                // Copies, not views: the second pass writes into the same rows, and a view ends
                // when its row changes.
                for (std::int32_t c = c1; c <= c2; ++c) {
                    texts[static_cast<std::size_t>(i)].emplace_back(src.at(c));
                    fmts[static_cast<std::size_t>(i)].push_back(src.cellSettings(c));
                }
            }
            for (std::int32_t i = 0; i < n; ++i) {
                RowData& dst = im.rows[static_cast<std::size_t>(r1 - 1 + i)];
                for (std::int32_t c = c1; c <= c2; ++c) {
                    std::size_t j = static_cast<std::size_t>(c - c1);
                    dst.set(c, texts[static_cast<std::size_t>(i)][j]);
                    // Without this, a setting the old cell had and the new one lacks would stay
                    // behind.
                    dst.eraseCellFmt(c);
                    for (const CellSetting& f : fmts[static_cast<std::size_t>(i)][j]) dst.putCellSetting(f);
                }
            }
        }
    } else {
        for (std::int32_t r = r1; r <= r2; ++r) {
            RowData& row = im.rows[static_cast<std::size_t>(r - 1)];
            std::vector<std::string> texts;
            // Every row is rearranged by the same order. All its texts are copied out first, since
            // the first set ends the views into the row.
            for (std::int32_t i = 0; i < n; ++i) texts.emplace_back(row.at(c1 + order[static_cast<std::size_t>(i)]));
            for (std::int32_t i = 0; i < n; ++i) row.set(c1 + i, texts[static_cast<std::size_t>(i)]);
        }
    }
    changedView();
}

// ---------------------------------------------------------------- actions

std::int32_t Spread::storedSetting(int number) const {
    // A number never stored reads as 0, and looking it up does not create an entry.
    auto it = impl().storedSettings.find(number);
    return it == impl().storedSettings.end() ? 0 : it->second;
}

void Spread::setStoredSetting(int number, std::int32_t value) { impl().storedSettings[number] = value; }

void Spread::InsertRows(std::int32_t row, std::int32_t count) {
    Impl& im = impl();
    // Row maxRows + 1 is allowed and appends at the end. Calls that fit nowhere are ignored.
    if (count < 1 || row < 1 || row > im.maxRows() + 1) return;
    // Row texts can be moved but not copied, so empty rows are made in a list and moved in;
    // inserting count copies of one row would not compile.
    std::vector<RowData> fresh(static_cast<std::size_t>(count));
    im.rows.insert(im.rows.begin() + (row - 1), std::make_move_iterator(fresh.begin()),
                   std::make_move_iterator(fresh.end()));
    // A span that starts at or below the new rows moves down whole. One that starts above keeps
    // its place and size, even if the rows go in between.
    for (Span& s : im.spans)
        if (s.row >= row) s.row += count;
    changedView();
}

void Spread::DeleteRows(std::int32_t row, std::int32_t count) {
    Impl& im = impl();
    if (count < 1 || row < 1 || row > im.maxRows()) return;
    // Cut to what is there: with 10 rows, deleting 5 from row 8 removes 3.
    count = std::min(count, im.maxRows() - row + 1);
    im.rows.erase(im.rows.begin() + (row - 1), im.rows.begin() + (row - 1 + count));
    // Has to come before the shift. With rows 3 and 4 deleted, a span at row 5 moves to 3 and
    // would then be taken for a deleted one.
    std::erase_if(im.spans, [&](const Span& s) { return s.row >= row && s.row < row + count; });
    for (Span& s : im.spans)
        if (s.row >= row + count) s.row -= count;
    // The active row and the top row must stay on existing rows, or on 1 when none are left.
    if (activeRow_ > im.maxRows()) activeRow_ = std::max(1, im.maxRows());
    if (topRow_ > std::max(1, im.maxRows())) topRow_ = std::max(1, im.maxRows());
    changedView();
}

namespace {

void shiftCols(RowData& r, std::int32_t col, std::int32_t delta) {
    // delta > 0: insert delta columns before col; < 0: remove -delta from col.
    if (delta > 0) r.text.insert(col, delta);
    else r.text.erase(col, col - delta);
    // Settings in the removed columns go first, then the rest shift. With delta -2 at column 4, a
    // setting at 5 disappears and one at 7 moves to 5; shifting first would mix up the two.
    if (delta < 0) std::erase_if(r.cells, [&](const CellSetting& s) { return s.col >= col && s.col < col - delta; });
    for (CellSetting& s : r.cells)
        if (s.col >= col) s.col += delta;
}

} // namespace

void Spread::InsertCols(std::int32_t col, std::int32_t count) {
    Impl& im = impl();
    if (count < 1 || col < 1 || col > im.maxCols() + 1) return;
    // Index 0 is the header column, so column col is element col, unlike the rows, whose list
    // starts with row 1.
    im.cols.insert(im.cols.begin() + col, static_cast<std::size_t>(count), ColData{});
    for (auto& r : im.rows) shiftCols(r, col, count);
    // Header rows are shifted along with the sheet's rows, otherwise titles would stand over the
    // wrong columns.
    for (auto& r : im.headers) shiftCols(r, col, count);
    for (Span& s : im.spans)
        if (s.col >= col) s.col += count;
    changedView();
}

void Spread::DeleteCols(std::int32_t col, std::int32_t count) {
    Impl& im = impl();
    if (count < 1 || col < 1 || col > im.maxCols()) return;
    count = std::min(count, im.maxCols() - col + 1);
    im.cols.erase(im.cols.begin() + col, im.cols.begin() + col + count);
    for (auto& r : im.rows) shiftCols(r, col, -count);
    for (auto& r : im.headers) shiftCols(r, col, -count);
    // Same order as in DeleteRows: spans starting in the removed columns go before the others move
    // left.
    std::erase_if(im.spans, [&](const Span& s) { return s.col >= col && s.col < col + count; });
    for (Span& s : im.spans)
        if (s.col >= col + count) s.col -= count;
    if (activeCol_ > im.maxCols()) activeCol_ = std::max(1, im.maxCols());
    if (leftCol_ > std::max(1, im.maxCols())) leftCol_ = std::max(1, im.maxCols());
    changedView();
}

void Spread::setAction(int code) {
    Impl& im = impl();
    switch (code) {
    case ActionActiveCell:
        // Only a cell of the sheet can become active. A header cell or a whole row or column
        // leaves the active cell where it is.
        if (col_ >= 1 && col_ <= im.maxCols() && row_ >= 1 && row_ <= im.maxRows()) {
            activeCol_ = col_;
            activeRow_ = row_;
            // The active cell is brought into view as the keyboard would, but
            // a column cut at the right edge keeps the grid where it is
            // sideways: the next click lands in the column it was aimed at.
            if (!IsVisible(col_, row_, false)) scrollIntoView(col_, row_, -1, true);
            changedView();
        }
        break;
    case ActionGotoCell:
        scrollIntoView(col_, row_, position_);
        break;
    case ActionSelectBlock:
        selectBlock(col_, row_, col2_, row2_);
        break;
    case ActionClear:
    case ActionClearText: {
        // Clears the texts of the block; cell settings stay.
        std::int32_t c1 = col_ == -1 || col2_ == -1 ? 1 : std::min(col_, col2_);
        std::int32_t c2 = col_ == -1 || col2_ == -1 ? im.maxCols() : std::max(col_, col2_);
        std::int32_t r1 = row_ == -1 || row2_ == -1 ? 1 : std::min(row_, row2_);
        std::int32_t r2 = row_ == -1 || row2_ == -1 ? im.maxRows() : std::max(row_, row2_);
        for (std::int32_t r = r1; r <= r2; ++r) {
            RowData* row = im.rowRef(r);
            if (!row) continue;
            // Emptying a column past the row's last slot stores nothing, so clearing a large empty
            // block takes no memory.
            for (std::int32_t c = std::max(0, c1); c <= std::min(c2, im.maxCols()); ++c)
                row->text.set(c, {});
        }
        changedView();
        break;
    }
    case ActionDeleteCol:
        // In block mode the distance of the corners gives the count: columns 3 and 5 make three.
        // Otherwise one column is removed. The row and insert actions count the same way.
        DeleteCols(col_, blockMode_ ? std::abs(col2_ - col_) + 1 : 1);
        break;
    case ActionDeleteRow:
        DeleteRows(row_, blockMode_ ? std::abs(row2_ - row_) + 1 : 1);
        break;
    case ActionInsertCol:
        InsertCols(col_, blockMode_ ? std::abs(col2_ - col_) + 1 : 1);
        break;
    case ActionInsertRow:
        InsertRows(row_, blockMode_ ? std::abs(row2_ - row_) + 1 : 1);
        break;
    case ActionPrint:
        printNow();
        break;
    case ActionDeselectBlock:
        // Zeros stand for no selected block, the same state ActionReset leaves.
        selectBlock(0, 0, 0, 0);
        break;
    case ActionSetCellBorder: {
        Scope s = scope();
        // Style, type and colour were set aside beforehand and reach the cells only with this
        // action, all three over the same range.
        writeFmt(im, s, &Fmt::borderStyle, borderPendingStyle_);
        writeFmt(im, s, &Fmt::borderType, borderPendingType_);
        writeFmt(im, s, &Fmt::borderColor, static_cast<std::uint32_t>(borderPendingColor_));
        changedView();
        break;
    }
    case ActionSort:
        // Hands over the three stored keys as they are; a key of 0 lies outside the sheet and
        // drops out in Sort.
        Sort(col_, row_, col2_, row2_, sortBy_, {im.sortKeys[0], im.sortKeys[1], im.sortKeys[2]},
             {im.sortOrders[0], im.sortOrders[1], im.sortOrders[2]});
        break;
    case ActionReset: {
        // This destroys the old store, so im must not be used in the rest of this case. Texts,
        // settings, spans, sort keys, stored settings and spare rows all go with it.
        store_ = std::make_unique<Impl>();
        store_->headers.resize(1);
        // Puts the sheet back to its default size; the rows and columns are built again by
        // makeDefaults, as after construction.
        defaultRowsPending_ = defaultColsPending_ = true;
        col_ = row_ = col2_ = row2_ = 1;
        blockMode_ = false;
        topRow_ = leftCol_ = activeRow_ = activeCol_ = 1;
        selCol_ = selRow_ = selCol2_ = selRow2_ = 0;
        sortBy_ = SortByRow;
        changedView();
        break;
    }
    case ActionSelModeClear:
        // Clears only the flags of the rows. A selected block stays and still marks its rows in
        // isRowMarked.
        for (auto& r : im.rows) r.selected = false;
        changedView();
        break;
    default:
        // Other codes have no meaning here.
        break;
    }
}

} // namespace grid
