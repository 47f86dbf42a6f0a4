// The list-view control of the common controls in report view: column
// headers, list items with sub-items, check boxes, single or multiple
// selection, sorting by a column, a vertical scroll bar when the rows do not
// fit, and the list-view messages for the extended style and the item count.
//
// Numbering. Column headers and list items are numbered from 1, as the
// classic collections are; a bad index raises 35600, an unknown key 35601,
// a key that is already used 35602. Items and headers stay at their address
// while they are in the list (the collections hold them by pointer), so a
// reference to one is valid until it is removed or the list is cleared.
//
// Events. ItemClick follows a selection by mouse or key; ItemCheck a check
// box toggled by the user (never one set from code); ColumnClick a click on
// a column header. Click and DblClick are the stock ones.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

// List-view messages (wParam, lParam as the common controls take them).
inline constexpr forms::UINT LVM_FIRST = 0x1000;
// -> number of items.
inline constexpr forms::UINT LVM_GETITEMCOUNT = LVM_FIRST + 4;
// wParam: mask of the bits to change (0: all), lParam: the new bits;
// -> the extended style before the change.
inline constexpr forms::UINT LVM_SETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 54;
// -> the extended style.
inline constexpr forms::UINT LVM_GETEXTENDEDLISTVIEWSTYLE = LVM_FIRST + 55;

// Extended style bits.
inline constexpr std::uint32_t LVS_EX_GRIDLINES = 0x1;
inline constexpr std::uint32_t LVS_EX_CHECKBOXES = 0x4;
inline constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20;

// View.
inline constexpr std::int16_t lvwIcon = 0;
inline constexpr std::int16_t lvwSmallIcon = 1;
inline constexpr std::int16_t lvwList = 2;
inline constexpr std::int16_t lvwReport = 3;
// Column alignment.
inline constexpr std::int16_t lvwColumnLeft = 0;
inline constexpr std::int16_t lvwColumnRight = 1;
inline constexpr std::int16_t lvwColumnCenter = 2;
// SortOrder.
inline constexpr std::int16_t lvwAscending = 0;
inline constexpr std::int16_t lvwDescending = 1;

// Errors of the collections.
inline constexpr int ErrIndexOutOfBounds = 35600;
inline constexpr int ErrElementNotFound = 35601;
inline constexpr int ErrKeyNotUnique = 35602;

class ListView;
class ImageList;
class ListImage;

class ColumnHeader {
public:
    // Position in ColumnHeaders, from 1.
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Key() const noexcept { return key_; }
    const std::string& Text() const noexcept { return text_; }
    void setText(std::string text);
    // Width in twips; negative values raise 380.
    double Width() const noexcept { return width_; }
    void setWidth(double twips);
    std::int16_t Alignment() const noexcept { return alignment_; }
    void setAlignment(std::int16_t a);
    // The sub-item this column shows (Index - 1; 0 is the item's text).
    std::int32_t SubItemIndex() const noexcept { return index_ - 1; }
    std::string Tag;

private:
    friend class ColumnHeaders;
    explicit ColumnHeader(ListView& owner) : owner_(&owner) {}
    ListView* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string text_;
    double width_ = 0;
    std::int16_t alignment_ = lvwColumnLeft;
};

class ColumnHeaders {
public:
    // Inserts a header before position index (1 .. Count + 1; 0 or -1
    // appends); width negative takes the default 1440 twips. Other indexes
    // raise 35600, a used key 35602 (an empty key is never "used").
    ColumnHeader& Add(std::int32_t index = -1, std::string key = {}, std::string text = {}, double width = -1,
                      std::int16_t alignment = lvwColumnLeft);
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // Header i (1 .. Count, else 35600) or by key (else 35601).
    ColumnHeader& Item(std::int32_t index) const;
    ColumnHeader& Item(const std::string& key) const;
    void Remove(std::int32_t index);
    void Remove(const std::string& key);
    void Clear();

private:
    friend class ListView;
    explicit ColumnHeaders(ListView& owner) : owner_(&owner) {}
    void renumber();
    ListView* owner_;
    std::vector<std::unique_ptr<ColumnHeader>> items_;
};

class ListItem {
public:
    // Position in ListItems, from 1 (changes when the list is sorted).
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Key() const noexcept { return key_; }
    const std::string& Text() const noexcept { return text_; }
    void setText(std::string text);
    // A key another item holds raises 35602 (an empty key is never used).
    void setKey(std::string key);
    // Sub-item i (1 .. column count - 1; else 380); unset ones are "".
    std::string SubItems(std::int32_t i) const;
    void setSubItems(std::int32_t i, std::string text);
    // Sub-item i (from 1) also beyond the columns, as the sub-item
    // collection's Add: a key the list sorts by without showing it.
    void addSubItem(std::int32_t i, std::string text);
    // Selecting from code fires no event; in a single-selection list it
    // clears the other items' selection and makes this the SelectedItem.
    bool Selected() const noexcept { return selected_; }
    void setSelected(bool on);
    // The check box (shown with LVS_EX_CHECKBOXES); setting it fires nothing.
    bool Checked() const noexcept { return checked_; }
    void setChecked(bool on);
    // Text colour of the item (and of its sub-items).
    forms::OLE_COLOR ForeColor() const noexcept { return fore_; }
    void setForeColor(forms::OLE_COLOR c);
    bool Bold() const noexcept { return bold_; }
    void setBold(bool on);
    // The picture of the list's SmallIcons drawn before the text: a key
    // (text) or a position (number); Empty, or one the list does not hold,
    // shows none.
    const base::Variant& SmallIcon() const noexcept { return smallIcon_; }
    void setSmallIcon(base::Variant indexOrKey);
    // Scrolls the list so that the item shows.
    void EnsureVisible();
    std::string Tag;

private:
    friend class ListItems;
    friend class ListView;
    explicit ListItem(ListView& owner) : owner_(&owner) {}
    ListView* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string text_;
    std::vector<std::string> sub_;
    bool selected_ = false;
    bool checked_ = false;
    bool bold_ = false;
    forms::OLE_COLOR fore_ = forms::vbWindowText;
    base::Variant smallIcon_;
};

class ListItems {
public:
    // Inserts an item before position index (1 .. Count + 1; 0 or -1
    // appends; in a sorted list it goes to its sorted place). Bad indexes
    // raise 35600, a used key 35602.
    ListItem& Add(std::int32_t index = -1, std::string key = {}, std::string text = {});
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    ListItem& Item(std::int32_t index) const;
    ListItem& Item(const std::string& key) const;
    void Remove(std::int32_t index);
    void Remove(const std::string& key);
    void Clear();

private:
    friend class ListView;
    friend class ListItem;
    explicit ListItems(ListView& owner) : owner_(&owner) {}
    void renumber();
    ListView* owner_;
    std::vector<std::unique_ptr<ListItem>> items_;
};

class ListView : public forms::CustomControl {
public:
    ListView(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    ~ListView() override;
    std::string_view TypeName() const override { return "ListView"; }

    // The two collections.
    comctl::ColumnHeaders& ColumnHeaders() noexcept { return headers_; }
    const comctl::ColumnHeaders& ColumnHeaders() const noexcept { return headers_; }
    comctl::ListItems& ListItems() noexcept { return items_; }
    const comctl::ListItems& ListItems() const noexcept { return items_; }

    // The item with the focus (the one last selected); nullptr when none.
    ListItem* SelectedItem() const noexcept { return selected_; }
    // Selects the item (nullptr: none) without an event.
    void setSelectedItem(ListItem* item);

    // Only the report view (lvwReport) is drawn with columns; the other
    // views show the item texts one per row.
    std::int16_t View() const noexcept { return view_; }
    void setView(std::int16_t v);
    // The extended style bits; the three properties below read and write them.
    std::uint32_t ExtendedStyle() const noexcept { return exStyle_; }
    void setExtendedStyle(std::uint32_t bits);
    bool FullRowSelect() const noexcept { return exStyle_ & LVS_EX_FULLROWSELECT; }
    void setFullRowSelect(bool on);
    bool GridLines() const noexcept { return exStyle_ & LVS_EX_GRIDLINES; }
    void setGridLines(bool on);
    bool CheckBoxes() const noexcept { return exStyle_ & LVS_EX_CHECKBOXES; }
    void setCheckBoxes(bool on);

    // The image list of the items' small icons (nullptr: none, the
    // default). The list is not owned; it must outlive the binding. While
    // bound, every row leaves room for a picture before its text.
    comctl::ImageList* SmallIcons() const noexcept { return smallIcons_; }
    void setSmallIcons(comctl::ImageList* list);

    bool MultiSelect() const noexcept { return multiSelect_; }
    void setMultiSelect(bool on);
    // False keeps the selection shown while the list has no focus.
    bool HideSelection() const noexcept { return hideSelection_; }
    void setHideSelection(bool on);
    // 0 automatic, 1 manual: in-place editing of the item text (no editor
    // here; the value is kept for the code that sets it).
    std::int16_t LabelEdit() const noexcept { return labelEdit_; }
    void setLabelEdit(std::int16_t v) { labelEdit_ = v; }
    bool HideColumnHeaders() const noexcept { return hideHeaders_; }
    void setHideColumnHeaders(bool on);
    // 0 none, 1 fixed single.
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);

    // Sorting: while Sorted, the items are kept in the order of column
    // SortKey (0: the item text, k: sub-item k) compared as texts without
    // regard to case; equal texts keep their order.
    bool Sorted() const noexcept { return sorted_; }
    void setSorted(bool on);
    std::int32_t SortKey() const noexcept { return sortKey_; }
    void setSortKey(std::int32_t column);
    std::int16_t SortOrder() const noexcept { return sortOrder_; }
    void setSortOrder(std::int16_t order);

    // The item under the point (twips of the client area); nullptr when none.
    ListItem* HitTest(double x, double y) const;
    // First item on screen (1-based); scrolling keeps it in 1 .. Count.
    std::int32_t TopIndex() const noexcept { return top_; }
    void setTopIndex(std::int32_t index);
    // Rows that fit wholly below the header.
    std::int32_t visibleRows() const;
    // Whether the vertical scroll bar shows (more rows than fit).
    bool hasScrollBar() const;
    // The row of an item (all columns) and the header of column i (1 ..)
    // in pixels of the client area; empty when not on screen.
    forms::PixelRect itemRect(const ListItem& item) const;
    forms::PixelRect headerRect(std::int32_t column) const;
    // The width in twips that column i (1 ..) needs to show its header and
    // every item's text in it whole, the first column with its check box
    // and picture room (as a list view's autosize gives); 0 for a column
    // that does not exist.
    double columnFitWidth(std::int32_t column) const;
    // Row height and header height in pixels for the current font.
    int rowHeightPixels() const;
    int headerHeightPixels() const;

    forms::Event<ListItem& /*Item*/> ItemClick;
    forms::Event<ListItem& /*Item*/> ItemCheck;
    forms::Event<ColumnHeader& /*ColumnHeader*/> ColumnClick;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the list as it shows now at one pixel per screen pixel.
    void paint(gfx::Canvas& canvas) const;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void setFont(const forms::Font& f) override;

private:
    friend class ColumnHeader;
    friend class comctl::ColumnHeaders;
    friend class ListItem;
    friend class comctl::ListItems;
    // Called by the collections and items when something shown changed.
    void contentChanged();
    void itemSelected(ListItem& item, bool on);
    void itemRemoved(ListItem& item);
    void sortNow();
    void clampTop();
    // Width in pixels kept before the first column's texts for the small
    // icons (0 without an image list), and an item's picture.
    int iconRoom() const;
    const ListImage* iconOf(const ListItem& item) const;
    // User actions.
    void selectByUser(ListItem& item, std::int16_t shift);
    void toggleByUser(ListItem& item);
    void keyDown(std::int16_t key, std::int16_t shift);
    void mouseDown(int x, int y, std::int16_t shift);
    void scrollBarPress(int y);
    // The scroll bar's track start and the thumb's top, height and the
    // span it can travel, in pixels.
    void thumbGeometry(int& trackTop, int& thumbTop, int& thumbHeight, int& span) const;

    comctl::ColumnHeaders headers_;
    comctl::ListItems items_;
    ListItem* selected_ = nullptr;
    std::int32_t anchor_ = 0; // index of the item a Shift click selects from; 0: none
    ListItem* pendingSingle_ = nullptr; // pressed among several selected: alone once released in place
    int downX_ = 0, downY_ = 0;         // where it was pressed, pixels
    std::int16_t view_ = lvwIcon;
    std::uint32_t exStyle_ = 0;
    bool multiSelect_ = false;
    bool hideSelection_ = true;
    std::int16_t labelEdit_ = 0;
    bool hideHeaders_ = false;
    std::int16_t borderStyle_ = 1;
    bool sorted_ = false;
    std::int32_t sortKey_ = 0;
    std::int16_t sortOrder_ = lvwAscending;
    std::int32_t top_ = 1;
    bool hasFocus_ = false;
    comctl::ImageList* smallIcons_ = nullptr;
    // Dragging the scroll bar's thumb, grabbed this many pixels below its top.
    bool thumbDrag_ = false;
    int thumbGrab_ = 0;
};

} // namespace comctl
