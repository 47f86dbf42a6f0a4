// The list view: collections, selection, sorting, layout, painting and the
// user's input. Layout in pixels of the client area, top to bottom: the
// border, the header row (report view with headers shown), then one row per
// item from TopIndex; the vertical scroll bar takes the right edge when the
// rows do not fit. Columns take their header widths from the left.
#include "platform/comctl/ListView.h"

#include "platform/comctl/Comctl_p.h"
#include "platform/comctl/ImageList.h"

#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace comctl {

using detail::fill;
using detail::line;

namespace {

// Used by ColumnHeaders::Add for a negative width; at 1440 twips to the inch this is one inch.
constexpr double kDefaultColumnWidth = 1440;  // twips
constexpr int kCheckBox = 13;                  // pixels

// Returns a position from 1, so that 0 can mean "not found" and the result works directly as a
// condition. Keys are compared exactly, and the search is linear, so each lookup by key costs time
// in proportion to the length of the collection.
template <class Vec>
std::int32_t findKey(const Vec& items, const std::string& key)
{
    // Elements without a key all hold "", so an empty key must match nothing; otherwise a second
    // Add without a key would be refused as a duplicate.
    if (key.empty())
        return 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i]->Key() == key)
            return static_cast<std::int32_t>(i) + 1;
    return 0;
}

// Where an Add puts its element: 0-based slot, or an error for bad indexes.
std::size_t insertSlot(std::int32_t index, std::size_t count, const char* what)
{
    // Zero and negative indexes append. With 3 elements, index 2 gives slot 1, index 4 gives slot
    // 3 (the same as appending) and index 5 raises the error.
    if (index <= 0)
        return count;
    if (static_cast<std::size_t>(index) > count + 1)
        detail::raiseCollectionError(ErrIndexOutOfBounds, std::string(what) + ".Add " + std::to_string(index));
    return static_cast<std::size_t>(index - 1);
}

using detail::barWidth;

} // namespace

// ------------------------------------------------------------ ColumnHeader

void ColumnHeader::setText(std::string text)
{
    text_ = std::move(text);
    owner_->contentChanged();
}

void ColumnHeader::setWidth(double twips)
{
    // Unlike ColumnHeaders::Add, where a negative width asks for the default, a negative width is
    // an error here.
    if (twips < 0)
        base::raiseError(380, "ColumnHeader.Width");
    width_ = twips;
    owner_->contentChanged();
}

void ColumnHeader::setAlignment(std::int16_t a)
{
    if (a < lvwColumnLeft || a > lvwColumnCenter)
        base::raiseError(380, "ColumnHeader.Alignment");
    alignment_ = a;
    owner_->contentChanged();
}

// ------------------------------------------------------------ ColumnHeaders

ColumnHeader& ColumnHeaders::Add(std::int32_t index, std::string key, std::string text, double width,
                                 std::int16_t alignment)
{
    // The slot, key and alignment are checked before the header is created, so a refused Add
    // leaves the collection as it was.
    std::size_t slot = insertSlot(index, items_.size(), "ColumnHeaders");
    if (findKey(items_, key))
        detail::raiseCollectionError(ErrKeyNotUnique, "ColumnHeaders.Add \"" + key + "\"");
    if (alignment < lvwColumnLeft || alignment > lvwColumnCenter)
        base::raiseError(380, "ColumnHeaders.Add alignment");
    auto h = std::unique_ptr<ColumnHeader>(new ColumnHeader(*owner_));
    h->key_ = std::move(key);
    h->text_ = std::move(text);
    h->width_ = width < 0 ? kDefaultColumnWidth : width;
    h->alignment_ = alignment;
    // The reference is taken before the move below, since h is null afterwards. It outlives later
    // insertions and sorts because the vector holds pointers and the header itself never moves in
    // memory.
    ColumnHeader& ref = *h;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(h));
    renumber();
    owner_->contentChanged();
    return ref;
}

ColumnHeader& ColumnHeaders::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        detail::raiseCollectionError(ErrIndexOutOfBounds, "ColumnHeaders(" + std::to_string(index) + ")");
    return *items_[static_cast<std::size_t>(index - 1)];
}

ColumnHeader& ColumnHeaders::Item(const std::string& key) const
{
    std::int32_t i = findKey(items_, key);
    if (!i)
        detail::raiseCollectionError(ErrElementNotFound, "ColumnHeaders(\"" + key + "\")");
    return *items_[static_cast<std::size_t>(i - 1)];
}

void ColumnHeaders::Remove(std::int32_t index)
{
    // Called only for its range check, which raises the error before erase could be given a bad
    // iterator.
    Item(index);
    items_.erase(items_.begin() + (index - 1));
    renumber();
    owner_->contentChanged();
}

// The key is turned into a position before anything is erased, so the caller may pass a reference
// to the element's own key.
void ColumnHeaders::Remove(const std::string& key) { Remove(Item(key).Index()); }

void ColumnHeaders::Clear()
{
    items_.clear();
    owner_->contentChanged();
}

// Index() returns a stored number, so this must run after every change of the order or the count
// of the elements.
void ColumnHeaders::renumber()
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<std::int32_t>(i) + 1;
}

// ------------------------------------------------------------ ListItem

void ListItem::setText(std::string text)
{
    text_ = std::move(text);
    // Key 0 sorts by the item's own text, so only then can a new text change the order. The sort
    // moves pointers, so this item stays at its address while its Index() may change.
    if (owner_->Sorted() && owner_->SortKey() == 0)
        owner_->sortNow();
    owner_->contentChanged();
}

void ListItem::setKey(std::string key)
{
    // Setting the same key again must return here, because the search below would find this very
    // item and report its key as a duplicate.
    if (key == key_)
        return;
    if (findKey(owner_->ListItems().items_, key))
        detail::raiseCollectionError(ErrKeyNotUnique, "ListItem.Key \"" + key + "\"");
    key_ = std::move(key);
}

std::string ListItem::SubItems(std::int32_t i) const
{
    // Column 1 shows the item's own text, so sub item i belongs to column i + 1. With 4 columns
    // the valid numbers are 1 to 3.
    if (i < 1 || i >= owner_->ColumnHeaders().Count())
        base::raiseError(380, "ListItem.SubItems(" + std::to_string(i) + ")");
    // The stored texts may be fewer than the columns; one that was never set reads as "".
    return static_cast<std::size_t>(i) <= sub_.size() ? sub_[static_cast<std::size_t>(i - 1)] : std::string();
}

void ListItem::setSubItems(std::int32_t i, std::string text)
{
    if (i < 1 || i >= owner_->ColumnHeaders().Count())
        base::raiseError(380, "ListItem.SubItems(" + std::to_string(i) + ")");
    addSubItem(i, std::move(text));
}

// Checks only the lower bound, so texts can be stored before their columns exist. setSubItems adds
// the check against the columns and then comes here.
void ListItem::addSubItem(std::int32_t i, std::string text)
{
    if (i < 1)
        base::raiseError(380, "ListItem.ListSubItems.Add(" + std::to_string(i) + ")");
    // Grows the list just far enough and fills the gap with empty texts: setting number 3 on an
    // item that has one text leaves number 2 as "".
    if (sub_.size() < static_cast<std::size_t>(i))
        sub_.resize(static_cast<std::size_t>(i));
    sub_[static_cast<std::size_t>(i - 1)] = std::move(text);
    if (owner_->Sorted() && owner_->SortKey() == i)
        owner_->sortNow();
    owner_->contentChanged();
}

// The view does the work, because selecting one item may deselect others and moves the view's
// selected item. Setting it from code raises no ItemClick.
void ListItem::setSelected(bool on) { owner_->itemSelected(*this, on); }

void ListItem::setChecked(bool on)
{
    // Raises no ItemCheck; that event comes only from toggleByUser, so a handler can set check
    // marks without being called again.
    checked_ = on;
    owner_->contentChanged();
}

void ListItem::setForeColor(forms::OLE_COLOR c)
{
    fore_ = c;
    owner_->contentChanged();
}

void ListItem::setBold(bool on)
{
    bold_ = on;
    owner_->contentChanged();
}

void ListItem::setSmallIcon(base::Variant indexOrKey)
{
    smallIcon_ = std::move(indexOrKey);
    owner_->contentChanged();
}

void ListItem::EnsureVisible()
{
    ListView& lv = *owner_;
    // At least one row is assumed, so that a control too low for a whole row still scrolls to the
    // item instead of one past it.
    const std::int32_t rows = std::max(1, lv.visibleRows());
    // Scrolls by the least amount that shows the item. With 10 rows and top 1, item 15 sets the
    // top to 15 - 10 + 1 = 6, which shows rows 6 to 15; an item above the top becomes the top row.
    if (index_ < lv.top_)
        lv.setTopIndex(index_);
    else if (index_ >= lv.top_ + rows)
        lv.setTopIndex(index_ - rows + 1);
}

// ------------------------------------------------------------ ListItems

ListItem& ListItems::Add(std::int32_t index, std::string key, std::string text)
{
    std::size_t slot = insertSlot(index, items_.size(), "ListItems");
    if (findKey(items_, key))
        detail::raiseCollectionError(ErrKeyNotUnique, "ListItems.Add \"" + key + "\"");
    auto item = std::unique_ptr<ListItem>(new ListItem(*owner_));
    item->key_ = std::move(key);
    item->text_ = std::move(text);
    ListItem& ref = *item;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(slot), std::move(item));
    renumber();
    // In a sorted list the requested index only decides the order among equal texts; the item's
    // final place is its Index() after the sort. Each Add sorts the whole list again, so a long
    // list is filled faster with Sorted off and switched on at the end.
    if (owner_->Sorted())
        owner_->sortNow();
    owner_->contentChanged();
    return ref;
}

ListItem& ListItems::Item(std::int32_t index) const
{
    if (index < 1 || index > Count())
        detail::raiseCollectionError(ErrIndexOutOfBounds, "ListItems(" + std::to_string(index) + ")");
    return *items_[static_cast<std::size_t>(index - 1)];
}

ListItem& ListItems::Item(const std::string& key) const
{
    std::int32_t i = findKey(items_, key);
    if (!i)
        detail::raiseCollectionError(ErrElementNotFound, "ListItems(\"" + key + "\")");
    return *items_[static_cast<std::size_t>(i - 1)];
}

void ListItems::Remove(std::int32_t index)
{
    ListItem& item = Item(index);
    // Must come before the erase: the view drops its pointers to the item while the item still
    // exists.
    owner_->itemRemoved(item);
    items_.erase(items_.begin() + (index - 1));
    renumber();
    // With one item fewer, the top row may lie past the last allowed position.
    owner_->clampTop();
    owner_->contentChanged();
}

void ListItems::Remove(const std::string& key) { Remove(Item(key).Index()); }

void ListItems::Clear()
{
    // The view's pointers into the list are cleared before the items are destroyed, so that none
    // is left dangling.
    owner_->selected_ = nullptr;
    owner_->anchor_ = 0;
    owner_->pendingSingle_ = nullptr;
    items_.clear();
    owner_->top_ = 1;
    owner_->contentChanged();
}

void ListItems::renumber()
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        items_[i]->index_ = static_cast<std::int32_t>(i) + 1;
}

// ------------------------------------------------------------ ListView

ListView::ListView(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry), headers_(*this), items_(*this)
{
    setBackColor(forms::vbWindowBackground);
    setForeColor(forms::vbWindowText);
}

ListView::~ListView() = default;

void ListView::setSmallIcons(comctl::ImageList* list)
{
    // The view keeps the bare pointer and does not own the list. The image list must outlive the
    // view or be taken away with a null pointer, since layout and painting read it each time.
    smallIcons_ = list;
    // The height of the pictures can change the row height, and with it the number of rows that
    // fit.
    clampTop();
    Invalidate();
}

int ListView::iconRoom() const
{
    // One pixel is left on either side of the picture, so pictures 16 pixels wide take 18. A list
    // whose image size is not set yet takes no room.
    return smallIcons_ && smallIcons_->ImageWidth() > 0 ? smallIcons_->ImageWidth() + 2 : 0;
}

const ListImage* ListView::iconOf(const ListItem& item) const
{
    // An item without a picture still keeps the room for one, because the painter indents every
    // row alike and the texts stay in line.
    if (!smallIcons_ || item.smallIcon_.isEmpty())
        return nullptr;
    // find gives null for an unknown key or position, where Item would raise an error in the
    // middle of painting.
    return smallIcons_->listImages().find(item.smallIcon_);
}

// The common end of changes that can alter the layout: the top row is brought back into range
// first, then the control is repainted.
void ListView::contentChanged()
{
    clampTop();
    Invalidate();
}

void ListView::setSelectedItem(ListItem* item)
{
    // Null clears the whole selection, in multiple selection too. An item is added to the
    // selection when several may be selected, and replaces it otherwise.
    if (!item) {
        for (auto& i : items_.items_)
            i->selected_ = false;
        selected_ = nullptr;
        Invalidate();
        return;
    }
    itemSelected(*item, true);
}

void ListView::itemSelected(ListItem& item, bool on)
{
    if (on) {
        // With multiple selection on, the other items keep their state, so callers that want this
        // item alone must clear the rest themselves, as selectByUser does.
        if (!multiSelect_)
            for (auto& i : items_.items_)
                i->selected_ = false;
        item.selected_ = true;
        selected_ = &item;
    } else {
        item.selected_ = false;
        // When the current item loses its selection, the first item still selected takes its
        // place; if there is none, the view has no current item.
        if (selected_ == &item) {
            selected_ = nullptr;
            for (auto& i : items_.items_)
                if (i->selected_) {
                    selected_ = i.get();
                    break;
                }
        }
    }
    Invalidate();
}

void ListView::itemRemoved(ListItem& item)
{
    // A press waiting for its release must not refer to an item that is about to be destroyed.
    if (pendingSingle_ == &item)
        pendingSingle_ = nullptr;
    if (selected_ == &item) {
        selected_ = nullptr;
        for (auto& i : items_.items_)
            if (i.get() != &item && i->selected_) {
                selected_ = i.get();
                break;
            }
    }
}

void ListView::setView(std::int16_t v)
{
    if (v < lvwIcon || v > lvwReport)
        base::raiseError(380, "ListView.View");
    view_ = v;
    contentChanged();
}

void ListView::setExtendedStyle(std::uint32_t bits)
{
    exStyle_ = bits;
    Invalidate();
}

void ListView::setFullRowSelect(bool on)
{
    setExtendedStyle(on ? exStyle_ | LVS_EX_FULLROWSELECT : exStyle_ & ~LVS_EX_FULLROWSELECT);
}

void ListView::setGridLines(bool on)
{
    setExtendedStyle(on ? exStyle_ | LVS_EX_GRIDLINES : exStyle_ & ~LVS_EX_GRIDLINES);
}

void ListView::setCheckBoxes(bool on)
{
    setExtendedStyle(on ? exStyle_ | LVS_EX_CHECKBOXES : exStyle_ & ~LVS_EX_CHECKBOXES);
}

void ListView::setMultiSelect(bool on)
{
    // Set before itemSelected is called, because that method deselects the other items only while
    // multiple selection is off.
    multiSelect_ = on;
    if (!on && selected_)
        itemSelected(*selected_, true);  // keeps only the focused item selected
    Invalidate();
}

void ListView::setHideSelection(bool on)
{
    hideSelection_ = on;
    Invalidate();
}

void ListView::setHideColumnHeaders(bool on)
{
    hideHeaders_ = on;
    contentChanged();
}

void ListView::setBorderStyle(std::int16_t s)
{
    if (s != 0 && s != 1)
        base::raiseError(380, "ListView.BorderStyle");
    borderStyle_ = s;
    contentChanged();
}

void ListView::setSorted(bool on)
{
    // Switching sorting off leaves the items in their present order; the order in which they were
    // added is not kept anywhere.
    sorted_ = on;
    if (on)
        sortNow();
    Invalidate();
}

void ListView::setSortKey(std::int32_t column)
{
    // There is no upper bound: a key beyond an item's stored texts compares as "", so the column
    // may be added later. Key 0 is the item's text, key k its sub item k.
    if (column < 0)
        base::raiseError(380, "ListView.SortKey");
    sortKey_ = column;
    if (sorted_)
        sortNow();
    Invalidate();
}

void ListView::setSortOrder(std::int16_t order)
{
    if (order != lvwAscending && order != lvwDescending)
        base::raiseError(380, "ListView.SortOrder");
    sortOrder_ = order;
    if (sorted_)
        sortNow();
    Invalidate();
}

void ListView::sortNow()
{
    auto keyOf = [this](const ListItem& i) -> const std::string& {
        // keyOf returns a reference, so the empty text for a missing sub item must outlive the
        // call.
        static const std::string empty;
        if (sortKey_ == 0)
            return i.text_;
        return static_cast<std::size_t>(sortKey_) <= i.sub_.size() ? i.sub_[static_cast<std::size_t>(sortKey_ - 1)]
                                                                   : empty;
    };
    const bool desc = sortOrder_ == lvwDescending;
    // The sort is stable and ignores case. Descending order tests c > 0 instead of reversing the
    // result, so items with equal texts keep their relative order both ways, and the comparison
    // stays strict, as the algorithm requires.
    std::stable_sort(items_.items_.begin(), items_.items_.end(), [&](const auto& a, const auto& b) {
        int c = base::StrComp(keyOf(*a), keyOf(*b), base::vbTextCompare);
        return desc ? c > 0 : c < 0;
    });
    items_.renumber();
}

// ----------------------------------------------------------- layout

int ListView::rowHeightPixels() const
{
    // The tallest of text, check box and picture decides, and all rows share that height; HitTest
    // and itemRect rely on this to find a row by plain arithmetic.
    int h = detail::lineHeight(font()) + 3;
    if (CheckBoxes())
        h = std::max(h, kCheckBox + 3);
    if (iconRoom() > 0)
        h = std::max(h, smallIcons_->ImageHeight() + 1);
    return h;
}

int ListView::headerHeightPixels() const
{
    if (view_ != lvwReport || hideHeaders_)
        return 0;
    return detail::lineHeight(font()) + 6;
}

std::int32_t ListView::visibleRows() const
{
    const int border = borderStyle_ ? 2 : 0;
    const int avail = clientHeight() - 2 * border - headerHeightPixels();
    // Counts whole rows only. With a height of 200, a border of 2, a header of 20 and rows of 17
    // pixels, 176 / 17 gives 10. A control lower than its header gives 0, not a negative number.
    return std::max(0, avail / std::max(1, rowHeightPixels()));
}

// Depends on the height alone. The bar narrows the rows but never changes how many fit, so the
// layout needs no second pass.
bool ListView::hasScrollBar() const { return items_.Count() > visibleRows(); }

void ListView::clampTop()
{
    // The last allowed top row puts the last item at the bottom: 50 items with 10 visible rows
    // give 41. The lower limit of 1 also serves an empty list and keeps the range valid for
    // std::clamp.
    const std::int32_t maxTop = std::max<std::int32_t>(1, items_.Count() - visibleRows() + 1);
    top_ = std::clamp<std::int32_t>(top_, 1, maxTop);
}

void ListView::setTopIndex(std::int32_t index)
{
    std::int32_t old = top_;
    top_ = index;
    clampTop();
    // Compared after clamping, so scrolling further at either end causes no repaint.
    if (top_ != old)
        Invalidate();
}

forms::PixelRect ListView::itemRect(const ListItem& item) const
{
    const int border = borderStyle_ ? 2 : 0;
    const std::int32_t pos = item.Index() - top_;
    // One row more than fits whole is accepted, because the painter also draws a row cut off at
    // the bottom edge. For items scrolled out of view the result is an empty rectangle.
    if (pos < 0 || pos >= visibleRows() + 1)
        return {};
    const int rowH = rowHeightPixels();
    const int top = border + headerHeightPixels() + pos * rowH;
    int right = clientWidth() - border - (hasScrollBar() ? barWidth() : 0);
    if (top >= clientHeight() - border)
        return {};
    return {border, top, right, std::min(top + rowH, clientHeight() - border)};
}

forms::PixelRect ListView::headerRect(std::int32_t column) const
{
    const int border = borderStyle_ ? 2 : 0;
    const int h = headerHeightPixels();
    if (h == 0 || column < 1 || column > headers_.Count())
        return {};
    int x = border;
    // Each column is rounded to pixels by itself and then added, just as the painter does;
    // rounding the sum instead could put the edges a pixel apart from the painted ones.
    for (std::int32_t c = 1; c < column; ++c)
        x += static_cast<int>(std::lround(headers_.Item(c).Width() / detail::tppX()));
    int w = static_cast<int>(std::lround(headers_.Item(column).Width() / detail::tppX()));
    if (view_ == lvwReport && column == headers_.Count()) {
        // The last column fills the room left, as it is painted.
        const int right = clientWidth() - border - (hasScrollBar() ? barWidth() : 0);
        w = std::max(w, right - x);
    }
    return {x, border, x + w, border + h};
}

double ListView::columnFitWidth(std::int32_t column) const
{
    if (column < 1 || column > headers_.Count())
        return 0;
    // Each text between the 3 pixels the painter leaves on either side.
    int widest = detail::textWidth(font(), headers_.Item(column).Text());
    for (std::int32_t i = 1; i <= items_.Count(); ++i) {
        const ListItem& item = items_.Item(i);
        const std::string* text = nullptr;
        // Column 1 is the item's text and column c is sub_[c - 2], so column 3 reads sub_[1].
        // Items without that text do not count.
        if (column == 1)
            text = &item.Text();
        else if (static_cast<std::size_t>(column - 1) <= item.sub_.size())
            text = &item.sub_[static_cast<std::size_t>(column - 2)];
        if (text) {
            // Bold items are painted in the bold font and take more room, so each text is measured
            // in the font that will show it.
            forms::Font f = font();
            if (item.Bold()) {
                f.Bold = true;
                f.Weight = 700;
            }
            widest = std::max(widest, detail::textWidth(f, *text));
        }
    }
    // Only the first column carries the check box and the picture in front of its text.
    const int lead = column == 1 ? (CheckBoxes() ? kCheckBox + 4 : 0) + iconRoom() : 0;
    return (widest + lead + 6 + 2) * detail::tppX();
}

ListItem* ListView::HitTest(double x, double y) const
{
    // Rounded down, so that a point just left of or above the control becomes -1 and fails the
    // test below, where truncation would turn it into pixel 0.
    const int px = static_cast<int>(std::floor(x / detail::tppX()));
    const int py = static_cast<int>(std::floor(y / detail::tppY()));
    const int border = borderStyle_ ? 2 : 0;
    const int top = border + headerHeightPixels();
    const int right = clientWidth() - border - (hasScrollBar() ? barWidth() : 0);
    if (px < border || px >= right || py < top || py >= clientHeight() - border)
        return nullptr;
    // The rows start below the header. With the rows starting at 22 and 17 pixels high, y = 60
    // gives 38 / 17 = 2, which is the item two below the top one.
    const std::int32_t index = top_ + (py - top) / std::max(1, rowHeightPixels());
    if (index < 1 || index > items_.Count())
        return nullptr;
    return &items_.Item(index);
}

// ----------------------------------------------------------- painting

void ListView::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void ListView::paint(gfx::Canvas& cv) const
{
    const int W = clientWidth(), H = clientHeight();
    const int border = borderStyle_ ? 2 : 0;
    const bool bar = hasScrollBar();
    const int right = W - border - (bar ? barWidth() : 0);
    const int bottom = H - border;
    const double tpp = detail::tppX();
    fill(cv, {0, 0, W, H}, Enabled() ? BackColor() : forms::vbButtonFace);
    if (border)
        cv.drawEdge({0, 0, W, H}, gfx::edge::Sunken, gfx::edge::BfRect);

    const int saved = cv.saveDC();
    // Keeps wide columns and the cut-off last row out of the border and the scroll bar. The bar
    // lies outside this area, so it is painted only after the restore below.
    cv.intersectClipRect(border, border, right, bottom);
    cv.setBkMode(gfx::BkMode::Transparent);

    // Column edges; the views other than report show one column of texts.
    std::vector<std::pair<int, int>> cols;
    if (view_ == lvwReport) {
        int x = border;
        for (std::int32_t c = 1; c <= headers_.Count(); ++c) {
            int w = static_cast<int>(std::lround(headers_.Item(c).Width() / tpp));
            cols.emplace_back(x, x + w);
            x += w;
        }
        // Room left of the list goes to the last column (as Linux list views
        // do), so its texts are not cut short beside empty space; the
        // column's own width stays as set.
        if (!cols.empty() && cols.back().second < right)
            cols.back().second = right;
    } else {
        cols.emplace_back(border, right);
    }
    // The right end of full-row highlights and horizontal grid lines. In report view without
    // columns it is the left border, so those have no width and no texts are drawn.
    const int rowsRight = cols.empty() ? border : cols.back().second;

    const int headerH = headerHeightPixels();
    if (headerH) {
        cv.selectFont(detail::canvasFont(font(), false));
        fill(cv, {border, border, right, border + headerH}, forms::vbButtonFace);
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const ColumnHeader& h = headers_.Item(static_cast<std::int32_t>(c) + 1);
            gfx::Rect r{cols[c].first, border, cols[c].second, border + headerH};
            if (r.width() <= 0)
                continue;
            cv.drawEdge(r, gfx::edge::Raised, gfx::edge::BfRect);
            gfx::Rect tr{r.left + 6, r.top, r.right - 6, r.bottom};
            unsigned flags = gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix;
            flags |= h.Alignment() == lvwColumnRight ? gfx::dt::Right
                     : h.Alignment() == lvwColumnCenter ? gfx::dt::Center
                                                        : gfx::dt::Left;
            cv.setTextColor(detail::rgb(forms::vbButtonText));
            if (tr.right > tr.left)
                cv.drawText(h.Text(), tr, flags);
        }
    }

    const int rowH = rowHeightPixels();
    const bool focused = hasFocus_;
    // Without the focus the selection is hidden when HideSelection is on, and otherwise shown in
    // the button colour instead of the highlight colour.
    const bool showSel = focused || !hideSelection_;
    const forms::OLE_COLOR selBack = focused ? forms::vbHighlight : forms::vbButtonFace;
    const forms::OLE_COLOR selFore = focused ? forms::vbHighlightText : forms::vbWindowText;
    const bool checks = CheckBoxes();
    const int checkW = checks ? kCheckBox + 4 : 0;
    // The picture sits between the check box and the text, outside the
    // selection's highlight.
    const int icons = iconRoom();
    const int lead = checkW + icons;
    int y = border + headerH;
    // Stops at the bottom edge rather than after visibleRows(), so the partly visible last row is
    // painted too.
    for (std::int32_t i = top_; i <= items_.Count() && y < bottom; ++i, y += rowH) {
        const ListItem& item = items_.Item(i);
        const bool sel = item.Selected() && showSel;
        cv.selectFont(detail::canvasFont(font(), item.Bold()));
        const int firstRight = cols.empty() ? right : cols.front().second;
        if (sel) {
            if (FullRowSelect() && view_ == lvwReport)
                fill(cv, {border + lead, y, rowsRight, y + rowH}, selBack);
            else {
                // Without full-row selection the highlight covers just the text with 3 pixels on
                // either side, and never runs past the first column.
                int tw = detail::textWidth(font(), item.Text()) + 6;
                fill(cv, {border + lead, y, std::min(firstRight, border + lead + tw), y + rowH}, selBack);
            }
        }
        if (const ListImage* picture = iconOf(item)) {
            const int saved2 = cv.saveDC();
            // Clipped to the room for the picture and to the first column, so a narrow column does
            // not let the picture run into its neighbour.
            cv.intersectClipRect(border + checkW, y, std::min(firstRight, border + lead), y + rowH);
            picture->Draw(cv, border + checkW + 1, y + (rowH - smallIcons_->ImageHeight()) / 2);
            cv.restoreDC(saved2);
        }
        if (checks) {
            gfx::Rect box{border + 2, y + (rowH - kCheckBox) / 2, border + 2 + kCheckBox,
                          y + (rowH - kCheckBox) / 2 + kCheckBox};
            fill(cv, box, forms::vbWindowBackground);
            cv.frameRect(box, gfx::solidBrush(detail::rgb(forms::vbButtonShadow)));
            if (item.Checked()) {
                cv.selectPen(gfx::makePen(0, 2, detail::rgb(forms::vbWindowText)));
                std::vector<gfx::Point> mark{{box.left + 3, box.top + 6}, {box.left + 5, box.top + 9},
                                             {box.left + 10, box.top + 3}};
                cv.polyline(mark);
            }
        }
        for (std::size_t c = 0; c < cols.size(); ++c) {
            const int left = cols[c].first + (c == 0 ? lead : 0);
            gfx::Rect tr{left + 3, y, cols[c].second - 3, y + rowH};
            if (tr.right <= tr.left)
                continue;
            std::string text;
            std::int16_t align = lvwColumnLeft;
            if (c == 0) {
                text = item.Text();
            } else {
                // Column c, counted from 0 here, shows sub item c, which is stored at c - 1; an
                // item with fewer texts leaves the cell empty. The first column ignores its
                // header's alignment and is always set left.
                if (c <= item.sub_.size())
                    text = item.sub_[c - 1];
                align = headers_.Item(static_cast<std::int32_t>(c) + 1).Alignment();
            }
            // Only texts that lie on the highlight take the selection's text colour; with full-row
            // selection off, the other columns keep the item's own.
            const bool selText = sel && (c == 0 || (FullRowSelect() && view_ == lvwReport));
            cv.setTextColor(detail::rgb(selText ? selFore : (Enabled() ? item.ForeColor() : forms::vbGrayText)));
            unsigned flags = gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix;
            flags |= align == lvwColumnRight ? gfx::dt::Right : align == lvwColumnCenter ? gfx::dt::Center : gfx::dt::Left;
            cv.drawText(text, tr, flags);
        }
        // With several items selected, the frame marks the current one, from which the arrow keys
        // move on.
        if (focused && selected_ == &item) {
            int r2 = FullRowSelect() && view_ == lvwReport
                         ? rowsRight
                         : std::min(firstRight, border + lead + detail::textWidth(font(), item.Text()) + 6);
            cv.drawFocusRect({border + lead, y, r2, y + rowH});
        }
        if (GridLines() && view_ == lvwReport)
            line(cv, border, y + rowH - 1, rowsRight, y + rowH - 1, forms::vbButtonFace);
    }
    if (GridLines() && view_ == lvwReport)
        for (const auto& c : cols)
            line(cv, c.second - 1, border + headerH, c.second - 1, bottom, forms::vbButtonFace);
    cv.restoreDC(saved);

    if (bar) {
        // The vertical scroll bar: two arrow buttons, the track and a thumb
        // whose size shows the visible share of the rows.
        int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
        thumbGeometry(trackTop, thumbTop, thumbH, span);
        detail::paintVerticalBar(cv, W - border - barWidth(), barWidth(), border, bottom, thumbTop, thumbH, true);
    }
}

void ListView::setFont(const forms::Font& f)
{
    // The base class takes the font first, because the row height used by contentChanged is
    // measured with it.
    CustomControl::setFont(f);
    contentChanged();
}

// ----------------------------------------------------------- input

void ListView::selectByUser(ListItem& item, std::int16_t shift)
{
    // As on every desktop: a plain click selects the one item, Ctrl adds or
    // takes away one, Shift selects the range from the last item clicked
    // without Shift.
    const std::int32_t count = items_.Count();
    // The item becomes the current one and the anchor even when Ctrl has just taken it out of the
    // selection.
    if (multiSelect_ && (shift & forms::vbCtrlMask)) {
        item.selected_ = !item.selected_;
        selected_ = &item;
        anchor_ = item.Index();
    } else if (multiSelect_ && (shift & forms::vbShiftMask) && (selected_ || (anchor_ >= 1 && anchor_ <= count))) {
        // The anchor stays where it was, so repeated Shift clicks pivot around it: with the anchor
        // at 5, a click on 8 selects 5 to 8, and a following one on 3 selects 3 to 5. If the
        // anchor is out of range, the current item serves instead.
        const std::int32_t from = anchor_ >= 1 && anchor_ <= count ? anchor_ : selected_->Index();
        const std::int32_t a = std::min(from, item.Index());
        const std::int32_t b = std::max(from, item.Index());
        for (auto& i : items_.items_)
            i->selected_ = i->Index() >= a && i->Index() <= b;
        selected_ = &item;
        anchor_ = from;
    } else {
        // Needed because itemSelected leaves the other items alone while multiple selection is on.
        for (auto& i : items_.items_)
            i->selected_ = false;
        itemSelected(item, true);
        anchor_ = item.Index();
    }
    item.EnsureVisible();
    Invalidate();
    // Raised last, when selection and scrolling are settled. The item is not used afterwards, so
    // the handler may remove it.
    if (ItemClick)
        ItemClick(item);
}

void ListView::toggleByUser(ListItem& item)
{
    item.checked_ = !item.checked_;
    Invalidate();
    if (ItemCheck)
        ItemCheck(item);
}

void ListView::keyDown(std::int16_t key, std::int16_t /*shift*/)
{
    const std::int32_t count = items_.Count();
    if (count == 0)
        return;
    // Space toggles the check mark of the current item and never changes the selection.
    if (key == forms::vbKeySpace) {
        if (CheckBoxes() && selected_)
            toggleByUser(*selected_);
        return;
    }
    // 0 stands for no current item: the first arrow key then goes to item 1, and the page keys
    // count from item 1.
    const std::int32_t cur = selected_ ? selected_->Index() : 0;
    // One row less than a full page, so a row of the old page stays in view: with 10 visible rows
    // the step is 9.
    const std::int32_t page = std::max(1, visibleRows() - 1);
    std::int32_t next = cur;
    switch (key) {
    case forms::vbKeyUp: next = cur <= 1 ? 1 : cur - 1; break;
    case forms::vbKeyDown: next = cur == 0 ? 1 : std::min(count, cur + 1); break;
    case forms::vbKeyHome: next = 1; break;
    case forms::vbKeyEnd: next = count; break;
    case forms::vbKeyPageUp: next = std::max(1, (cur == 0 ? 1 : cur) - page); break;
    case forms::vbKeyPageDown: next = std::min(count, (cur == 0 ? 1 : cur) + page); break;
    default: return;
    }
    ListItem& item = items_.Item(next);
    // An unchanged position (at the ends) selects nothing anew.
    if (next == cur && item.Selected())
        return;
    // The keys move the one selection; only the mouse extends it.
    selectByUser(item, 0);
}

void ListView::scrollBarPress(int y)
{
    const int border = borderStyle_ ? 2 : 0;
    const int bw = barWidth();
    const int bottom = clientHeight() - border;
    const std::int32_t page = std::max(1, visibleRows());
    // The arrow buttons are as high as the bar is wide. A press there moves one row, and a press
    // on the track above or below the thumb moves a page.
    if (y < border + bw)
        setTopIndex(top_ - 1);
    else if (y >= bottom - bw)
        setTopIndex(top_ + 1);
    else {
        int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
        thumbGeometry(trackTop, thumbTop, thumbH, span);
        if (y < thumbTop)
            setTopIndex(top_ - page);
        else if (y >= thumbTop + thumbH)
            setTopIndex(top_ + page);
        else {
            thumbDrag_ = true;
            // Remembers where on the thumb it was taken, so that it does not jump to put its top
            // under the pointer at the first move. The mouse is captured so that the drag goes on
            // outside the control.
            thumbGrab_ = y - thumbTop;
            SetCapture();
        }
    }
}

void ListView::thumbGeometry(int& trackTop, int& thumbTop, int& thumbHeight, int& span) const
{
    const int border = borderStyle_ ? 2 : 0;
    // The bar counts its position from 0 and top_ counts from 1. Painting, pressing and dragging
    // all take their geometry from here, so they agree about where the thumb is.
    const detail::BarThumb t = detail::barThumb(border, clientHeight() - border, items_.Count(), visibleRows(), top_ - 1);
    trackTop = t.trackTop;
    thumbTop = t.thumbTop;
    thumbHeight = t.thumbHeight;
    span = t.span;
}

void ListView::mouseDown(int x, int y, std::int16_t shift)
{
    const int border = borderStyle_ ? 2 : 0;
    // The scroll bar is tested before the header and the rows because it runs the full height
    // beside both.
    if (hasScrollBar() && x >= clientWidth() - border - barWidth()) {
        scrollBarPress(y);
        return;
    }
    if (y >= border && y < border + headerHeightPixels()) {
        for (std::int32_t c = 1; c <= headers_.Count(); ++c) {
            forms::PixelRect r = headerRect(c);
            if (x >= r.left && x < r.right) {
                if (ColumnClick)
                    ColumnClick(headers_.Item(c));
                return;
            }
        }
        return;
    }
    ListItem* item = HitTest(detail::toTwipsX(x), detail::toTwipsY(y));
    if (!item)
        return;
    const int checkW = CheckBoxes() ? kCheckBox + 4 : 0;
    // A press in the check box column toggles the mark and leaves the selection alone.
    if (CheckBoxes() && x < border + checkW) {
        toggleByUser(*item);
        return;
    }
    // Without full-row selection only the item's own column selects it.
    if (view_ == lvwReport && !FullRowSelect() && headers_.Count() > 0 && x >= border + static_cast<int>(std::lround(headers_.Item(1).Width() / detail::tppX())))
        return;
    // A plain press on one of several selected items keeps them, so that
    // they can be dragged together; the release selects that item alone.
    pendingSingle_ = nullptr;
    if (multiSelect_ && !(shift & (forms::vbCtrlMask | forms::vbShiftMask)) && item->selected_) {
        int chosen = 0;
        for (const auto& i : items_.items_)
            chosen += i->selected_ ? 1 : 0;
        // The count includes the pressed item, so more than one means that others are selected
        // too. If it is the only one, the press is handled at once as a plain click.
        if (chosen > 1) {
            pendingSingle_ = item;
            downX_ = x;
            downY_ = y;
            return;
        }
    }
    selectByUser(*item, shift);
}

forms::LRESULT ListView::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<forms::LRESULT>(exStyle_);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const std::uint32_t old = exStyle_;
        // A mask of 0 means that all bits are replaced; otherwise only the bits in the mask
        // change. With old bits 0x21, mask 0x20 and new bits 0, the result is 0x01.
        const std::uint32_t mask = wParam ? static_cast<std::uint32_t>(wParam) : 0xFFFFFFFFu;
        setExtendedStyle((old & ~mask) | (static_cast<std::uint32_t>(lParam) & mask));
        return static_cast<forms::LRESULT>(old);
    }
    case LVM_GETITEMCOUNT: return items_.Count();
    case forms::WM_LBUTTONDOWN: {
        if (isFocusable() && form().ActiveControl() != this)
            SetFocus();
        std::int16_t shift = 0;
        if (wParam & forms::MK_SHIFT)
            shift |= forms::vbShiftMask;
        if (wParam & forms::MK_CONTROL)
            shift |= forms::vbCtrlMask;
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        mouseDown(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam), shift);
        return res;
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        const std::int16_t shift = detail::shiftNow();
        if (KeyDown)
            KeyDown(key, shift);
        // Tested after the handler has run: a key that is 0 by then moves nothing.
        if (key != 0)
            keyDown(key, shift);
        return 0;
    }
    case forms::WM_MOUSEMOVE:
        if (thumbDrag_) {
            // The thumb follows the pointer; the rows follow the thumb.
            int trackTop = 0, thumbTop = 0, thumbH = 0, span = 0;
            thumbGeometry(trackTop, thumbTop, thumbH, span);
            // The number of steps below the first row, so that the end of the track gives the last
            // top row clampTop allows. With 50 items, 10 visible and a span of 80 pixels, a thumb
            // 20 pixels down gives 1 + 20 * 40 / 80 = 11.
            const int maxTop = std::max(1, items_.Count() - visibleRows());
            const int at = forms::GET_Y_LPARAM(lParam) - thumbGrab_ - trackTop;
            if (span > 0)
                setTopIndex(1 + static_cast<std::int32_t>(std::lround(static_cast<double>(at) * maxTop / span)));
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONUP:
        if (thumbDrag_) {
            thumbDrag_ = false;
            ReleaseCapture();
        }
        // The waiting press is dropped in either case; a release more than 4 pixels away counts as
        // a drag and leaves the selection as it is.
        if (ListItem* single = pendingSingle_) {
            // Released where it was pressed, without a drag: that item alone.
            pendingSingle_ = nullptr;
            if (std::abs(forms::GET_X_LPARAM(lParam) - downX_) <= 4 && std::abs(forms::GET_Y_LPARAM(lParam) - downY_) <= 4)
                selectByUser(*single, 0);
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_MOUSEWHEEL: {
        const int delta = static_cast<std::int16_t>(forms::HIWORD(wParam));
        // One notch of the wheel is 120 and moves three rows. Turning it away from the user gives
        // a positive delta and scrolls up, so -120 adds 3 to the top row.
        setTopIndex(top_ - 3 * delta / 120);
        return 0;
    }
    // A higher control shows more rows, so the old top row may now lie too far down and leave
    // empty space under the last item.
    case forms::WM_SIZE: clampTop(); Invalidate(); return 0;
    case forms::WM_SETFOCUS: hasFocus_ = true; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS: hasFocus_ = false; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

} // namespace comctl
