// The property list: rows, the current row, keyboard and mouse, the
// in-place editor and choice list, and the one paint routine.
//
// Geometry (client pixels): a one-pixel frame; then per shown row, from the
// top, rowHeight() pixels: the gutter (expand box of categories), the
// picture column (when a picture lookup is set), the name up to
// nameWidth(), the value cell to the right edge, less the scroll bar when
// the rows do not fit. layout() computes it once for paint and hit tests.
#include "platform/comctl/PropertyList.h"

#include "platform/base/Error.h"
#include "platform/comctl/ImageList.h"
#include "platform/forms/Input.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace comctl {

namespace {

// Shows rows of names and values under categories that fold, and lets the user edit them in place.
// Row indices start at 1, and current_ is 0 while there are no rows; top_ counts the shown rows
// scrolled past. The rectangle methods, the hit tests and paint() take their geometry from
// layout(), so what is drawn and what is clicked agree. Changes by the user end in takeValue(),
// which raises ValueChanged; a row's own setters raise no event. An open editor or choice list
// belongs to the current row and is closed before current_ moves to another.
constexpr int kGutter = 12;      // expand box column
constexpr int kScrollBar = 16;   // width of the vertical scroll bar
constexpr int kBox = 9;          // expand box
constexpr int kCheck = 13;       // check box

gfx::Color rgbOf(forms::OLE_COLOR c) { return gfx::resolveColor(static_cast<gfx::Color>(c)); }

gfx::Rect toRect(const forms::PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool inside(const forms::PixelRect& r, int x, int y)
{
    // The right and bottom edges are outside, so neighbouring rectangles never share a pixel. The
    // empty rectangle returned for hidden rows holds no point, which lets callers test it
    // unchecked.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Start of the UTF-8 character before / after byte offset i.
int prevChar(const std::string& s, int i)
{
    if (i <= 0) return 0;
    // Continuation bytes look like 10xxxxxx and are skipped, so the caret never lands inside a
    // character: in "aé", three bytes long, offset 3 goes back to 1.
    --i;
    while (i > 0 && (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0xC0) == 0x80) --i;
    return i;
}
int nextChar(const std::string& s, int i)
{
    const int n = static_cast<int>(s.size());
    if (i >= n) return n;
    ++i;
    while (i < n && (static_cast<unsigned char>(s[static_cast<std::size_t>(i)]) & 0xC0) == 0x80) ++i;
    return i;
}

} // namespace

// ------------------------------------------------------------------ rows

PropertyRow::PropertyRow(PropertyList& list, std::string key, std::string caption, ValueKind kind,
                         std::string pictureKey)
    : list_(list), key_(std::move(key)), caption_(std::move(caption)), kind_(kind), pictureKey_(std::move(pictureKey))
{
    if (kind_ == ValueKind::Boolean) value_ = "0";
}

void PropertyRow::setCaption(std::string caption)
{
    caption_ = std::move(caption);
    list_.rowChanged();
}

void PropertyRow::setValue(std::string value)
{
    if (kind_ == ValueKind::Category) return;  // categories hold no value
    value_ = std::move(value);
    list_.rowChanged();
}

void PropertyRow::addChoice(std::string text, std::string key)
{
    choices_.push_back({std::move(text), std::move(key)});
    list_.rowChanged();
}

void PropertyRow::clearChoices()
{
    choices_.clear();
    list_.rowChanged();
}

void PropertyRow::setExpanded(bool on)
{
    if (kind_ != ValueKind::Category || expanded_ == on) return;
    expanded_ = on;
    // The current row may not vanish into a collapsed group: it moves to
    // the category.
    if (!on && list_.current_ > 0 && list_.rows_[static_cast<std::size_t>(list_.current_ - 1)]->category_ == this) {
        // Both belong to the row at current_, so they are closed first; the typed text is dropped,
        // and no ValueChanged is raised from here.
        list_.endEdit(false);
        list_.dropDown(false);
        list_.current_ = index_;
    }
    // Folding changes how many rows are shown; this also pulls top_ back when it lies past the new
    // end.
    list_.ensureVisible(list_.current_);
    list_.rowChanged();
}

// ------------------------------------------------------------------ list

struct PropertyList::Layout {
    int left = 1, top = 1, right = 0, bottom = 0;  // inner area
    int rowH = 18;
    int pictureW = 0;
    int nameRight = 0;      // x where the value cell starts
    int valueRight = 0;     // x where the value cell ends
    int visible = 1;        // rows that fit
    bool scrollBar = false;
    // Holds 1-based row indices, while top_ counts 0-based positions in it. With rows 2 and 3
    // folded away, shown is {1, 4} and row 4 sits at position 1.
    std::vector<int> shown; // positions of the rows shown, in order
};

PropertyList::PropertyList(forms::Parent p, std::string name, forms::Geometry g) : CustomControl(p, std::move(name), g)
{
    setBackColor(forms::vbWindowBackground);
    setForeColor(forms::vbWindowText);
}

PropertyList::~PropertyList() = default;

void PropertyList::setPictures(PictureLookup lookup)
{
    pictures_ = std::move(lookup);
    rowChanged();
}

void PropertyList::setXP(bool on)
{
    xp_ = on;
    Invalidate();
}

// Wraps the list in a lookup that runs at paint time. Only the pointer is kept, so the image list
// must outlive this control or be taken off with null; an unknown key gives an empty image, which
// paint() skips.
void PropertyList::setImageList(const ImageList* list)
{
    if (!list) {
        setPictures({});
        return;
    }
    setPictures([list](const std::string& key) {
        return list->listImages().exists(key) ? list->listImages().Item(base::Variant(key)).Picture() : gfx::Image();
    });
}

// Appends the row. Each row is held by its own unique_ptr, so the returned reference stays valid
// as rows_ grows, until clear().
PropertyRow& PropertyList::addRow(std::string key, std::string caption, ValueKind kind, std::string pictureKey)
{
    auto r = std::unique_ptr<PropertyRow>(
        new PropertyRow(*this, std::move(key), std::move(caption), kind, std::move(pictureKey)));
    r->index_ = rowCount() + 1;
    if (kind != ValueKind::Category) {
        // The nearest category above takes the row in. A category itself gets none, so groups are
        // one level deep, and rows before the first category belong to no group.
        for (auto it = rows_.rbegin(); it != rows_.rend(); ++it)
            if ((*it)->kind_ == ValueKind::Category) {
                r->category_ = it->get();
                break;
            }
    }
    rows_.push_back(std::move(r));
    if (current_ == 0) current_ = 1;
    rowChanged();
    return *rows_.back();
}

// Takes a 1-based index and raises error 9 outside 1 to rowCount(), so 0 for "no row" must be
// handled before the call.
PropertyRow& PropertyList::row(int index)
{
    if (index < 1 || index > rowCount()) base::raiseError(9, "row " + std::to_string(index) + " of " + Name());
    return *rows_[static_cast<std::size_t>(index - 1)];
}

const PropertyRow& PropertyList::row(int index) const
{
    return const_cast<PropertyList*>(this)->row(index);
}

// Searches from the top and returns the first match, so with duplicate keys the later rows are not
// found; null when no row has the key.
PropertyRow* PropertyList::findRow(const std::string& key)
{
    for (auto& r : rows_)
        if (r->key_ == key) return r.get();
    return nullptr;
}

// Resets the flags directly instead of through endEdit(), so typed text is lost without
// ValueChanged. References and pointers to rows end here.
void PropertyList::clear()
{
    editing_ = dropped_ = false;
    edit_.clear();
    rows_.clear();
    current_ = top_ = 0;
    rowChanged();
}

PropertyRow* PropertyList::currentRow() noexcept
{
    return current_ > 0 ? rows_[static_cast<std::size_t>(current_ - 1)].get() : nullptr;
}

void PropertyList::setCurrentRow(int index)
{
    PropertyRow& r = row(index);
    if (r.category_ && !r.category_->expanded_) r.category_->setExpanded(true);
    moveTo(index);
}

int PropertyList::nameWidth() const
{
    if (nameWidth_ >= 0) return nameWidth_;
    // Without a set width the names take half the inner area: a client width of 202 gives (202 -
    // 2) / 2 = 100.
    return std::max(0, (clientWidth() - 2) / 2);
}

void PropertyList::setNameWidth(int pixels)
{
    nameWidth_ = std::max(kGutter, pixels);
    rowChanged();
}

int PropertyList::rowHeight() const
{
    // Font size in pixels (20 twips per point) plus room above and below.
    const double tpp = forms::Screen().TwipsPerPixelY();
    const int px = static_cast<int>(std::lround(font().Size * 20.0 / tpp));
    // At 15 twips per pixel, 12 points are 16 pixels and give a row of 23; 8 points round to 11
    // and give 18.
    return std::max(18, px + 7);
}

std::vector<int> PropertyList::shownRows() const
{
    std::vector<int> out;
    for (const auto& r : rows_)
        if (!r->category_ || r->category_->expanded_) out.push_back(r->index_);
    return out;
}

// Nothing is cached: each call reads the size, font, rows and folding afresh. Code that folds rows
// must take a new Layout afterwards.
PropertyList::Layout PropertyList::layout() const
{
    Layout L;
    L.right = std::max(1, clientWidth() - 1);
    L.bottom = std::max(1, clientHeight() - 1);
    L.rowH = rowHeight();
    L.shown = shownRows();
    // Whole rows only, and at least 1 so that paging always has a step: a client height of 202
    // with rows of 18 gives (201 - 1) / 18 = 11.
    L.visible = std::max(1, (L.bottom - L.top) / L.rowH);
    L.scrollBar = static_cast<int>(L.shown.size()) > L.visible;
    L.valueRight = L.scrollBar ? std::max(L.left, L.right - kScrollBar) : L.right;
    // One row with a picture key, shown or folded away, is enough to open the column for all, so
    // the names line up and stay put when groups fold.
    if (pictures_)
        for (const auto& r : rows_)
            if (!r->pictureKey_.empty()) {
                L.pictureW = L.rowH;
                break;
            }
    // The inner max keeps the upper bound from falling below the lower one in a very narrow list,
    // which std::clamp requires.
    L.nameRight = std::clamp(L.left + nameWidth(), L.left + kGutter, std::max(L.left + kGutter, L.valueRight - 1));
    return L;
}

// index_ is derived from the position in rows_, and current_ may not point past the end. top_ is
// left alone, so a caller that folds rows calls ensureVisible() itself.
void PropertyList::rowChanged()
{
    for (int i = 0; i < rowCount(); ++i) rows_[static_cast<std::size_t>(i)]->index_ = i + 1;
    if (current_ > rowCount()) current_ = rowCount();
    Invalidate();
}

// Empty when the row is folded away or scrolled out, and also for index 0; the other rectangles
// build on this and test the width before they call row(). With rows of 18 and top_ at 2, the row
// at position 4 spans y 37 to 55.
forms::PixelRect PropertyList::rowRect(int index) const
{
    const Layout L = layout();
    auto it = std::find(L.shown.begin(), L.shown.end(), index);
    if (it == L.shown.end()) return {};
    const int n = static_cast<int>(it - L.shown.begin()) - top_;
    if (n < 0 || n >= L.visible) return {};
    const int y = L.top + n * L.rowH;
    return {L.left, y, L.valueRight, y + L.rowH};
}

forms::PixelRect PropertyList::valueRect(int index) const
{
    forms::PixelRect r = rowRect(index);
    if (r.width() == 0 || row(index).kind_ == ValueKind::Category) return {};
    r.left = layout().nameRight + 1;
    return r;
}

// Serves two boxes, both centred on the row: the expand box in the gutter and the check box in the
// value cell. In a row from y 1 to 19 the expand box runs from 6 to 15.
forms::PixelRect PropertyList::boxRect(int index) const
{
    const forms::PixelRect r = rowRect(index);
    if (r.width() == 0) return {};
    const int cy = (r.top + r.bottom) / 2;
    switch (row(index).kind_) {
    case ValueKind::Category: {
        const int x = r.left + (kGutter - kBox) / 2;
        return {x, cy - kBox / 2, x + kBox, cy - kBox / 2 + kBox};
    }
    case ValueKind::Boolean: {
        const int x = layout().nameRight + 4;
        return {x, cy - kCheck / 2, x + kCheck, cy - kCheck / 2 + kCheck};
    }
    case ValueKind::Text:
    case ValueKind::Choice:
    case ValueKind::Color:
    case ValueKind::File: return {};
    }
    return {};
}

forms::PixelRect PropertyList::buttonRect(int index) const
{
    const forms::PixelRect v = valueRect(index);
    if (v.width() == 0) return {};
    const ValueKind k = row(index).kind_;
    const bool hasButton = k == ValueKind::Color || k == ValueKind::File || (k == ValueKind::Choice && index == current_);
    if (!hasButton) return {};
    const int w = std::min(v.width(), v.height());
    return {v.right - w, v.top, v.right, v.bottom - 1};
}

forms::PixelRect PropertyList::choiceRect(int n) const
{
    if (!dropped_ || current_ == 0) return {};
    const PropertyRow& r = row(current_);
    const int count = static_cast<int>(r.choices_.size());
    if (n < 0 || n >= count) return {};
    const forms::PixelRect v = valueRect(current_);
    if (v.width() == 0) return {};
    const int h = v.height();
    // Below the row when the list fits there, else above it.
    const bool below = v.bottom + count * h <= clientHeight() - 1 || v.top - count * h < 1;
    // Example: value cell from y 163 to 181, five choices of 18, client height 202. Below would
    // end at 271, so the list starts at 163 - 90 = 73. Where neither side has room it hangs below.
    const int top = below ? v.bottom : v.top - count * h;
    return {v.left, top + n * h, v.right, top + (n + 1) * h};
}

int PropertyList::rowAt(int x, int y) const
{
    const Layout L = layout();
    // y is tested against the top before the division, which rounds towards zero and would put y 0
    // in the first row.
    if (x < L.left || x >= L.valueRight || y < L.top) return 0;
    const int n = (y - L.top) / L.rowH;
    if (n >= L.visible) return 0;
    const int k = top_ + n;
    return k < static_cast<int>(L.shown.size()) ? L.shown[static_cast<std::size_t>(k)] : 0;
}

// Scrolls no further than needed: with 11 rows visible from top_ 0, position 11 sets top_ to 1.
// For a row that is not shown, or index 0, it only brings top_ back into range.
void PropertyList::ensureVisible(int index)
{
    const Layout L = layout();
    auto it = std::find(L.shown.begin(), L.shown.end(), index);
    const int maxTop = std::max(0, static_cast<int>(L.shown.size()) - L.visible);
    if (it != L.shown.end()) {
        const int k = static_cast<int>(it - L.shown.begin());
        if (k < top_) top_ = k;
        if (k >= top_ + L.visible) top_ = k - L.visible + 1;
    }
    top_ = std::clamp(top_, 0, maxTop);
}

void PropertyList::moveTo(int index)
{
    if (index == current_) {
        ensureVisible(index);
        Invalidate();
        return;
    }
    // The edited text goes to the row at current_, so this must run before current_ changes;
    // ValueChanged may be raised here, while the old row is still current.
    endEdit(true);
    dropDown(false);
    current_ = index;
    ensureVisible(index);
    Invalidate();
}

// Equal text is no change and raises nothing. The new value is stored before the handler runs, so
// the handler can read it from the row.
void PropertyList::takeValue(PropertyRow& r, std::string value)
{
    if (r.value_ == value) return;
    r.value_ = std::move(value);
    Invalidate();
    if (ValueChanged) ValueChanged(r);
}

void PropertyList::toggle(PropertyRow& r)
{
    switch (r.kind_) {
    case ValueKind::Category: r.setExpanded(!r.expanded_); return;
    case ValueKind::Boolean: takeValue(r, r.isChecked() ? "0" : "-1"); return;
    case ValueKind::Choice: stepChoice(r); return;
    case ValueKind::Text:
    case ValueKind::Color:
    case ValueKind::File: return;
    }
}

void PropertyList::stepChoice(PropertyRow& r)
{
    if (r.choices_.empty()) return;
    // next stays 0 for a value that is not among the choices, so stepping starts at the first.
    // With three choices the last one, i = 2, wraps to (2 + 1) % 3 = 0.
    std::size_t next = 0;
    for (std::size_t i = 0; i < r.choices_.size(); ++i)
        if (r.choices_[i].text == r.value_) {
            next = (i + 1) % r.choices_.size();
            break;
        }
    takeValue(r, r.choices_[next].text);
}

void PropertyList::pressButton(PropertyRow& r)
{
    Invalidate();
    if (ButtonClick) ButtonClick(r);
}

// Starts only on a text row. The editor works on the copy edit_, so typing leaves value_ as it was
// until endEdit(true). caret_ is a byte offset into edit_ and must lie on the start of a
// character.
void PropertyList::beginEdit()
{
    PropertyRow* r = currentRow();
    if (!r || r->kind_ != ValueKind::Text) return;
    ensureVisible(current_);
    editing_ = true;
    edit_ = r->value_;
    caret_ = static_cast<int>(edit_.size());
    Invalidate();
}

// Closes the editor and, with take, stores the text. State is reset before takeValue() so that a
// ValueChanged handler that moves the current row finds no open editor and does not store again.
void PropertyList::endEdit(bool take)
{
    if (!editing_) return;
    editing_ = false;
    std::string text = std::move(edit_);
    edit_.clear();
    caret_ = 0;
    Invalidate();
    if (take && current_ > 0) takeValue(row(current_), std::move(text));
}

// Opening works for a choice row that has choices and is ignored otherwise; the highlight starts
// on the row's value, or on the first choice if the value is not among them. Closing only hides
// the list: dropIndex_ stays, and callers take the value themselves.
void PropertyList::dropDown(bool open)
{
    if (open) {
        PropertyRow* r = currentRow();
        if (!r || r->kind_ != ValueKind::Choice || r->choices_.empty()) return;
        ensureVisible(current_);
        dropIndex_ = 0;
        for (std::size_t i = 0; i < r->choices_.size(); ++i)
            if (r->choices_[i].text == r->value_) dropIndex_ = static_cast<int>(i);
    }
    if (dropped_ == open) return;
    dropped_ = open;
    Invalidate();
}

void PropertyList::setFont(const forms::Font& f)
{
    CustomControl::setFont(f);
    ensureVisible(current_);
    Invalidate();
}

// ------------------------------------------------------------------ input

forms::LRESULT PropertyList::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        std::int16_t shift = 0;
        if (forms::GetKeyState(forms::vbKeyShift) < 0) shift |= forms::vbShiftMask;
        if (forms::GetKeyState(forms::vbKeyControl) < 0) shift |= forms::vbCtrlMask;
        if (forms::GetKeyState(forms::vbKeyMenu) < 0) shift |= forms::vbAltMask;
        if (KeyDown) KeyDown(key, shift);
        if (key != 0) keyDown(key, shift);
        return 0;
    }
    case forms::WM_CHAR: {
        auto ch = static_cast<std::int16_t>(wParam);
        if (KeyPress) KeyPress(ch);
        if (ch != 0) keyChar(ch);
        return 0;
    }
    case forms::WM_LBUTTONDOWN:
        mouseDown(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam), false);
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONDBLCLK:
        mouseDown(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam), true);
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_MOUSEWHEEL: {
        // The wheel delta is signed, 120 to a notch, hence the cast of the high word. One notch up
        // gives 3 * 120 / 120 = 3 rows less in top_.
        const int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        const Layout L = layout();
        top_ = std::clamp(top_ - 3 * delta / 120, 0, std::max(0, static_cast<int>(L.shown.size()) - L.visible));
        // The choice list hangs on its row's place and closes; an open editor stays and keeps its
        // text even when its row scrolls out.
        dropDown(false);
        Invalidate();
        return 0;
    }
    case forms::WM_SIZE:
        ensureVisible(current_);
        Invalidate();
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS:
        // Leaving the list takes the edited text, as leaving a text box does.
        endEdit(true);
        dropDown(false);
        return CustomControl::WindowProc(msg, wParam, lParam);
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

// Works in three modes, tested in this order: the editor, the open choice list, then the rows. In
// the editor, Up and Down store the text and go on to move the current row.
void PropertyList::keyDown(std::int16_t key, std::int16_t)
{
    PropertyRow* r = currentRow();
    if (!r) return;
    if (editing_) {
        switch (key) {
        case forms::vbKeyLeft: caret_ = prevChar(edit_, caret_); break;
        case forms::vbKeyRight: caret_ = nextChar(edit_, caret_); break;
        case forms::vbKeyHome: caret_ = 0; break;
        case forms::vbKeyEnd: caret_ = static_cast<int>(edit_.size()); break;
        case forms::vbKeyDelete:
            edit_.erase(static_cast<std::size_t>(caret_), static_cast<std::size_t>(nextChar(edit_, caret_) - caret_));
            break;
        case forms::vbKeyUp:
        case forms::vbKeyDown: endEdit(true); break;
        default: return;  // Enter, Escape and characters come as WM_CHAR
        }
        Invalidate();
        if (key != forms::vbKeyUp && key != forms::vbKeyDown) return;
    }
    if (dropped_) {
        const int n = static_cast<int>(r->choices_.size());
        if (key == forms::vbKeyUp) dropIndex_ = std::max(0, dropIndex_ - 1);
        else if (key == forms::vbKeyDown) dropIndex_ = std::min(n - 1, dropIndex_ + 1);
        else if (key == forms::vbKeyHome) dropIndex_ = 0;
        else if (key == forms::vbKeyEnd) dropIndex_ = n - 1;
        Invalidate();
        return;
    }
    const Layout L = layout();
    auto it = std::find(L.shown.begin(), L.shown.end(), current_);
    const int k = it == L.shown.end() ? 0 : static_cast<int>(it - L.shown.begin());
    const int last = static_cast<int>(L.shown.size()) - 1;
    // Clamping stops at the first and last shown row: with 12 rows shown and 11 visible, Page Down
    // from position 5 asks for 16 and gets 11. last is -1 when no row is shown, a range std::clamp
    // does not allow.
    auto go = [&](int to) {
        if (last >= 0) moveTo(L.shown[static_cast<std::size_t>(std::clamp(to, 0, last))]);
    };
    switch (key) {
    case forms::vbKeyUp: go(k - 1); break;
    case forms::vbKeyDown: go(k + 1); break;
    case forms::vbKeyHome: go(0); break;
    case forms::vbKeyEnd: go(last); break;
    case forms::vbKeyPageUp: go(k - L.visible); break;
    case forms::vbKeyPageDown: go(k + L.visible); break;
    case forms::vbKeyLeft:
        // Left on a row inside a group goes to its category first; a second Left folds it.
        if (r->kind_ == ValueKind::Category) r->setExpanded(false);
        else if (r->category_) moveTo(r->category_->index_);
        break;
    case forms::vbKeyRight:
        if (r->kind_ == ValueKind::Category) r->setExpanded(true);
        break;
    case forms::vbKeyF2: beginEdit(); break;
    default: break;
    }
}

void PropertyList::keyChar(std::int16_t ch)
{
    PropertyRow* r = currentRow();
    if (!r) return;
    if (editing_) {
        if (ch == forms::vbKeyReturn) endEdit(true);
        else if (ch == forms::vbKeyEscape) endEdit(false);
        else if (ch == forms::vbKeyBack) {
            const int p = prevChar(edit_, caret_);
            edit_.erase(static_cast<std::size_t>(p), static_cast<std::size_t>(caret_ - p));
            caret_ = p;
        } else if (ch >= 32 || ch < 0) {
            // Codes above 32767 turn negative in std::int16_t and still count as characters; other
            // control codes below 32 are dropped. The text may be several bytes, and caret_ moves
            // by their number.
            const std::string t = forms::input::textOfKeyAscii(ch);
            edit_.insert(static_cast<std::size_t>(caret_), t);
            caret_ += static_cast<int>(t.size());
        }
        Invalidate();
        return;
    }
    if (dropped_) {
        if (ch == forms::vbKeyReturn) {
            // dropIndex_ outlives the closing, and a handler called by takeValue() finds the list
            // closed. The index is checked because the choices may have changed while the list was
            // open.
            dropDown(false);
            if (dropIndex_ >= 0 && dropIndex_ < static_cast<int>(r->choices_.size()))
                takeValue(*r, r->choices_[static_cast<std::size_t>(dropIndex_)].text);
        } else if (ch == forms::vbKeyEscape) {
            dropDown(false);
        }
        return;
    }
    if (ch == forms::vbKeyReturn) {
        switch (r->kind_) {
        case ValueKind::Category: toggle(*r); break;
        case ValueKind::Boolean: break;
        case ValueKind::Text: beginEdit(); break;
        case ValueKind::Choice: dropDown(true); break;
        case ValueKind::Color:
        case ValueKind::File: pressButton(*r); break;
        }
    } else if (ch == forms::vbKeySpace) {
        // On a choice row this steps to the next choice without opening the list.
        toggle(*r);
    }
}

void PropertyList::mouseDown(int x, int y, bool dbl)
{
    // The open list lies over the rows, so it is asked first. A click beside it closes it and then
    // counts as an ordinary click, unless it hits the value cell.
    if (dropped_) {
        PropertyRow& r = row(current_);
        for (int n = 0; n < static_cast<int>(r.choices_.size()); ++n)
            if (inside(choiceRect(n), x, y)) {
                dropDown(false);
                takeValue(r, r.choices_[static_cast<std::size_t>(n)].text);
                return;
            }
        dropDown(false);
        if (inside(valueRect(current_), x, y)) return;  // a second click on the value closes the list
    }
    const Layout L = layout();
    if (L.scrollBar && x >= L.valueRight && x < L.right && y >= L.top && y < L.bottom) {
        const int maxTop = std::max(0, static_cast<int>(L.shown.size()) - L.visible);
        // The arrow ends move one row; a click on the track moves a page towards it. current_ does
        // not change, so it can scroll out of view.
        if (y < L.top + kScrollBar) top_ = std::max(0, top_ - 1);
        else if (y >= L.bottom - kScrollBar) top_ = std::min(maxTop, top_ + 1);
        else {
            const int track = std::max(1, L.bottom - L.top - 2 * kScrollBar);
            const int thumb = L.top + kScrollBar + track * top_ / std::max(1, static_cast<int>(L.shown.size()));
            top_ = std::clamp(y < thumb ? top_ - L.visible : top_ + L.visible, 0, maxTop);
        }
        Invalidate();
        return;
    }
    const int index = rowAt(x, y);
    if (index == 0) return;
    // Noted before moveTo() makes the row current: on text and choice rows the first click on the
    // value selects and the next one opens.
    const bool wasCurrent = index == current_;
    // Going on would reach beginEdit(), which reloads edit_ from the row and loses what was typed.
    if (editing_ && wasCurrent && inside(valueRect(index), x, y)) return;  // clicks inside the editor
    moveTo(index);
    PropertyRow& r = row(index);
    switch (r.kind_) {
    case ValueKind::Category:
        if (dbl || inside(boxRect(index), x, y)) toggle(r);
        return;
    case ValueKind::Boolean:
        if (inside(boxRect(index), x, y) || (dbl && inside(valueRect(index), x, y))) toggle(r);
        return;
    case ValueKind::Text:
        if (inside(valueRect(index), x, y) && (dbl || wasCurrent)) beginEdit();
        return;
    case ValueKind::Choice:
        // A choice row has its button only while current, but moveTo() has just run, so a click
        // where the button now appears opens the list at once.
        if (dbl) stepChoice(r);
        else if (inside(valueRect(index), x, y) && (wasCurrent || inside(buttonRect(index), x, y))) dropDown(true);
        return;
    case ValueKind::Color:
    case ValueKind::File:
        if (inside(buttonRect(index), x, y)) pressButton(r);
        return;
    }
}

// --------------------------------------------------------------- painting

void PropertyList::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

// Draws in layers: the background, the shown rows, the scroll bar, the open choice list over them
// and the frame last. It changes nothing in the list.
void PropertyList::paint(gfx::Canvas& canvas) const
{
    const Layout L = layout();
    const int w = clientWidth(), h = clientHeight();
    const double tpp = forms::Screen().TwipsPerPixelY();
    auto fill = [&](const gfx::Rect& r, forms::OLE_COLOR c) { canvas.fillRect(r, gfx::solidBrush(rgbOf(c))); };
    auto line = [&](int x1, int y1, int x2, int y2, forms::OLE_COLOR c) {
        canvas.selectPen(gfx::makePen(0, 0, rgbOf(c)));
        canvas.moveTo(x1, y1);
        canvas.lineTo(x2, y2);
    };
    auto selectFont = [&](bool bold) {
        gfx::Font f;
        f.faceName = font().Name;
        f.height = -static_cast<int>(std::lround(font().Size * 20.0 / tpp));
        f.weight = bold || font().Bold ? 700 : 400;
        f.italic = font().Italic;
        f.underline = font().Underline;
        canvas.selectFont(f);
    };
    auto text = [&](const std::string& t, gfx::Rect r, forms::OLE_COLOR c, unsigned align = gfx::dt::Left) {
        canvas.setTextColor(rgbOf(c));
        canvas.drawText(t, r, align | gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix);
    };
    auto button = [&](const gfx::Rect& r) {
        fill(r, forms::vbButtonFace);
        canvas.drawEdge(r, gfx::edge::Raised, gfx::edge::BfRect);
    };

    canvas.saveDC();
    canvas.setBkMode(gfx::BkMode::Transparent);
    fill({0, 0, w, h}, BackColor());
    canvas.intersectClipRect(L.left, L.top, L.right, L.bottom);
    const forms::OLE_COLOR grid = forms::vbButtonFace;

    for (int n = 0; n < L.visible && top_ + n < static_cast<int>(L.shown.size()); ++n) {
        const int index = L.shown[static_cast<std::size_t>(top_ + n)];
        const PropertyRow& r = *rows_[static_cast<std::size_t>(index - 1)];
        const int y = L.top + n * L.rowH;
        const gfx::Rect whole{L.left, y, L.valueRight, y + L.rowH};
        const bool current = index == current_;
        if (r.kind_ == ValueKind::Category) {
            fill(whole, xp_ ? forms::RGB(221, 231, 248) : forms::vbButtonFace);
            const gfx::Rect box = toRect(boxRect(index));
            fill(box, forms::vbWindowBackground);
            canvas.frameRect(box, gfx::solidBrush(rgbOf(forms::vbButtonShadow)));
            const int cy = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
            line(box.left + 2, cy, box.right - 2, cy, forms::vbWindowText);
            // The horizontal stroke alone is a minus; the second one makes it a plus for a folded
            // category.
            if (!r.expanded_) line(cx, box.top + 2, cx, box.bottom - 2, forms::vbWindowText);
            selectFont(true);
            gfx::Rect t{L.left + kGutter + 2, y, L.valueRight - 2, y + L.rowH - 1};
            if (current) {
                const gfx::Size ext = canvas.textExtent(r.caption_);
                fill({t.left - 1, y + 1, std::min(t.right, t.left + ext.cx + 3), y + L.rowH - 1}, forms::vbHighlight);
            }
            text(r.caption_, {t.left + 1, t.top, t.right, t.bottom}, current ? forms::vbHighlightText : ForeColor());
            line(L.left, y + L.rowH - 1, L.valueRight, y + L.rowH - 1, forms::vbButtonShadow);
            continue;
        }
        fill({L.left, y, L.left + kGutter, y + L.rowH}, forms::vbButtonFace);
        int x = L.left + kGutter;
        if (L.pictureW > 0) {
            // A row without a picture still moves x on, so its name lines up with the others.
            if (!r.pictureKey_.empty()) {
                const gfx::Image pic = pictures_(r.pictureKey_);
                if (!pic.isNull())
                    canvas.drawImage({x + 1, y + 1, x + L.pictureW - 1, y + L.rowH - 1}, pic,
                                     {0, 0, pic.width(), pic.height()});
            }
            x += L.pictureW;
        }
        const gfx::Rect name{x, y, L.nameRight, y + L.rowH - 1};
        if (current) fill(name, forms::vbHighlight);
        selectFont(false);
        text(r.caption_, {name.left + 2, name.top, name.right - 1, name.bottom},
             current ? forms::vbHighlightText : ForeColor());

        const gfx::Rect value = toRect(valueRect(index));
        gfx::Rect vt{value.left + 3, value.top, value.right - 2, value.bottom - 1};
        const gfx::Rect btn = toRect(buttonRect(index));
        if (btn.width() > 0) vt.right = btn.left - 1;
        switch (r.kind_) {
        case ValueKind::Category: break;
        case ValueKind::Boolean: {
            const gfx::Rect box = toRect(boxRect(index));
            fill(box, forms::vbWindowBackground);
            canvas.drawEdge(box, gfx::edge::Sunken, gfx::edge::BfRect);
            if (r.isChecked()) {
                canvas.selectPen(gfx::makePen(0, 2, rgbOf(forms::vbWindowText)));
                canvas.moveTo(box.left + 3, box.top + 6);
                canvas.lineTo(box.left + 5, box.top + 9);
                canvas.lineTo(box.right - 3, box.top + 3);
            }
            break;
        }
        case ValueKind::Text:
            if (current && editing_) {
                const gfx::Rect ed{value.left + 1, value.top + 1, value.right - 1, value.bottom - 1};
                fill(ed, forms::vbWindowBackground);
                canvas.frameRect(ed, gfx::solidBrush(rgbOf(forms::vbWindowFrame)));
                text(edit_, vt, forms::vbWindowText);
                // The caret stands after the measured text in front of it; the measure relies on
                // the plain font selected for this row's name, so no other font may be selected in
                // between.
                const int cx = vt.left + canvas.textExtent(std::string_view(edit_).substr(0, caret_)).cx;
                line(cx, value.top + 3, cx, value.bottom - 3, forms::vbWindowText);
            } else {
                text(r.value_, vt, ForeColor());
            }
            break;
        case ValueKind::Choice:
            text(r.value_, vt, ForeColor());
            if (btn.width() > 0) {
                button(btn);
                // The drop arrow.
                const int cx = (btn.left + btn.right) / 2, cy = (btn.top + btn.bottom) / 2;
                for (int i = 0; i < 4; ++i) line(cx - 3 + i, cy - 1 + i, cx + 4 - i, cy - 1 + i, forms::vbButtonText);
            }
            break;
        case ValueKind::Color: {
            const gfx::Rect sw{vt.left, value.top + 3, vt.left + L.rowH, value.bottom - 4};
            char* end = nullptr;
            // The value is read as a decimal number. Text that does not start with one, such as
            // "&HFF", gives 0.
            const auto c = static_cast<forms::OLE_COLOR>(std::strtoul(r.value_.c_str(), &end, 10));
            fill(sw, c);
            canvas.frameRect(sw, gfx::solidBrush(rgbOf(forms::vbWindowText)));
            text(r.value_, {sw.right + 4, vt.top, vt.right, vt.bottom}, ForeColor());
            if (btn.width() > 0) {
                button(btn);
                text("...", btn, forms::vbButtonText, gfx::dt::Center);
            }
            break;
        }
        case ValueKind::File:
            text(r.value_, vt, ForeColor());
            if (btn.width() > 0) {
                button(btn);
                text("...", btn, forms::vbButtonText, gfx::dt::Center);
            }
            break;
        }
        line(L.left + kGutter, y + L.rowH - 1, L.valueRight, y + L.rowH - 1, grid);
        line(L.nameRight, y, L.nameRight, y + L.rowH, grid);
    }

    if (L.scrollBar) {
        const gfx::Rect bar{L.valueRight, L.top, L.right, L.bottom};
        fill(bar, forms::vbScrollBars);
        button({bar.left, bar.top, bar.right, bar.top + kScrollBar});
        button({bar.left, bar.bottom - kScrollBar, bar.right, bar.bottom});
        // The arrows: small triangles pointing up and down.
        const int cx = (bar.left + bar.right) / 2;
        for (int i = 0; i < 4; ++i) {
            const int up = bar.top + kScrollBar / 2 - 2 + i, down = bar.bottom - kScrollBar / 2 + 1 - i;
            line(cx - i, up, cx + i + 1, up, forms::vbButtonText);
            line(cx - i, down, cx + i + 1, down, forms::vbButtonText);
        }
        const int total = std::max(1, static_cast<int>(L.shown.size()));
        const int track = std::max(1, bar.height() - 2 * kScrollBar);
        // With 11 of 22 rows visible on a track of 168 the thumb is 84 high. Dividing by total -
        // L.visible brings it to the end of the track when top_ is largest: for a bar from y 1 to
        // 201, top_ 11 gives 17 + 84 = 101, and 101 + 84 = 185 is where the lower arrow begins.
        const int thumbH = std::max(8, track * L.visible / total);
        const int thumbY = bar.top + kScrollBar + (track - thumbH) * top_ / std::max(1, total - L.visible);
        button({bar.left, thumbY, bar.right, thumbY + thumbH});
    }

    if (dropped_ && current_ > 0) {
        const PropertyRow& r = *rows_[static_cast<std::size_t>(current_ - 1)];
        // The choice list is not held to the clip of the rows, so that clip is lifted here.
        canvas.selectClipRegion(nullptr);
        selectFont(false);
        const int count = static_cast<int>(r.choices_.size());
        const gfx::Rect first = toRect(choiceRect(0)), lastR = toRect(choiceRect(count - 1));
        const gfx::Rect box{first.left, first.top, first.right, lastR.bottom};
        fill(box, forms::vbWindowBackground);
        for (int n = 0; n < count; ++n) {
            const gfx::Rect e = toRect(choiceRect(n));
            if (n == dropIndex_) fill(e, forms::vbHighlight);
            text(r.choices_[static_cast<std::size_t>(n)].text, {e.left + 3, e.top, e.right - 2, e.bottom},
                 n == dropIndex_ ? forms::vbHighlightText : forms::vbWindowText);
        }
        canvas.frameRect(box, gfx::solidBrush(rgbOf(forms::vbWindowFrame)));
    }
    // Ends the clip set above, which would have cut off the frame's pixels.
    canvas.restoreDC(-1);
    // The frame around the list.
    canvas.frameRect({0, 0, w, h}, gfx::solidBrush(rgbOf(forms::vbButtonShadow)));
}

} // namespace comctl
