// The picture list of side panels: a self-painting column of entries in the
// manner of an explorer bar. An entry of the group kind (1301) paints as a
// header bar with its caption and an open/closed mark; every other kind
// paints as an item row with its picture (from the control's image list,
// drawn at the list's image size) and its caption beside it.
//
// A group entry whose Value is the text "Name" or "Name(index)" of a control
// in the same container hosts that control: Arrange() places it under the
// header, full width, as tall as its content (a hosted SmartList: its
// PreferredHeight), while the group is visible and expanded, and hides it
// otherwise. Clicking an enabled group header toggles its expansion. A
// hosted SmartList with BackStyle 0 shows the group's content colour behind
// it; one that no group hosts shows its container's back colour.
//
// An item caption wraps at blanks to the width beside the picture; a word
// wider than that breaks after a hyphen or, failing that, where it fills
// the line. At most three lines show; the row grows with them.
//
// Scrolling: when the content (PreferredHeight) is taller than the client
// area, a list that no group hosts shows a vertical scroll bar at its right
// edge (arrow buttons, track paging, thumb drag) and the mouse wheel scrolls
// it. The rows and the hosted controls move up by the scroll offset; the
// hosted controls keep out of the bar's width, and one partly above the top
// gets a negative top inside the container, which clips it. A hosted list
// hands the wheel to the list that hosts it. Arrange() clamps the offset
// (groups collapsed, entries changed, the control resized).
//
// Input: the mouse hovers rows (painted hot; the control's tool tip follows
// the hovered entry), a left press and release on the same enabled row
// selects it and raises EntryClick. The stock events (MouseDown, MouseUp,
// Click ...) reach the control's handlers as with any custom control; a
// disabled control takes no entry clicks.
//
// Errors of the entry collection as the classic controls raise them: a
// position outside 1..Count 35600, an unknown key 35601, a key already used
// 35602; a BackStyle other than 0 or 1 raises 380.
#pragma once

#include "platform/base/Variant.h"
#include "platform/forms/CustomControl.h"
#include "platform/gfx/Canvas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

class ImageList;
class SmartList;

// One entry of a SmartList. References stay valid until Clear().
class SmartListEntry {
public:
    const std::string& Key() const noexcept { return key_; }
    // Position in the list, from 1.
    std::int32_t Index() const noexcept { return index_; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    std::int32_t Kind() const noexcept { return kind_; }
    bool isGroup() const noexcept;
    // Key of the entry's picture in the image list; "" none.
    const std::string& PictureKey() const noexcept { return picture_; }
    // A value of any type; on a group entry a text naming the hosted control.
    const base::Variant& Value() const noexcept { return value_; }
    void setValue(base::Variant value);
    bool Visible() const noexcept { return visible_; }
    void setVisible(bool on);
    // A disabled entry paints grey and takes no clicks.
    bool Enabled() const noexcept { return enabled_; }
    void setEnabled(bool on);
    const std::string& ToolTipText() const noexcept { return tip_; }
    void setToolTipText(std::string tip);
    // Group entries: whether the hosted control shows (true at creation).
    bool Expanded() const noexcept { return expanded_; }
    void setExpanded(bool on);

private:
    friend class SmartList;
    SmartListEntry(SmartList& owner, std::string key, std::string caption, std::int32_t kind, std::string picture);
    SmartList* owner_;
    std::int32_t index_ = 0;
    std::string key_;
    std::string caption_;
    std::int32_t kind_ = 0;
    std::string picture_;
    base::Variant value_;
    bool visible_ = true;
    bool enabled_ = true;
    std::string tip_;
    bool expanded_ = true;
    // The caption's lines for the width and font they were measured with
    // (width -1: not measured yet).
    mutable std::vector<std::string> lines_;
    mutable int linesWidth_ = -1;
    mutable forms::Font linesFont_;
};

class SmartList : public forms::CustomControl {
public:
    static constexpr std::int32_t kKindGroup = 1301;
    static constexpr std::int32_t kKindItem = 400;

    SmartList(forms::Parent p, std::string name, forms::Geometry g = {});
    ~SmartList() override;
    std::string_view TypeName() const override { return "SmartList"; }

    // ---- entries
    // Removes every entry (selection and hover go with them).
    void Clear();
    // Appends an entry (relative is the classic placement argument; only 0,
    // the end of the list, exists here, other values raise 35600). A
    // non-empty key used already raises 35602.
    SmartListEntry& Add(std::int16_t relative, const std::string& key, const std::string& caption,
                        std::int32_t kind, const std::string& pictureKey = "");
    std::int32_t Count() const noexcept { return static_cast<std::int32_t>(entries_.size()); }
    // By key (exact; unknown or "" raises 35601) or by position (1..Count,
    // else 35600).
    SmartListEntry& Entry(const std::string& key);
    SmartListEntry& Entry(std::int32_t position);
    bool exists(const std::string& key) const;

    // ---- look
    // 0 transparent (paints the container's back colour), 1 opaque (own).
    std::int16_t BackStyle() const noexcept { return backStyle_; }
    void setBackStyle(std::int16_t style);
    // Themed look (blue group bars) or the classic one (button-face bars).
    bool XP() const noexcept { return xp_; }
    void setXP(bool on);
    // Pictures of the item rows; nullptr (the default) or a missing key
    // paints a plain picture frame with the caption's first letter. The
    // list must outlive the control or be reset first.
    const comctl::ImageList* ImageList() const noexcept { return images_; }
    void setImageList(const comctl::ImageList* images);

    // ---- state and geometry (pixels of the client area)
    // The selected entry (last clicked), nullptr when none.
    SmartListEntry* SelectedEntry() const noexcept { return selected_; }
    // The hovered entry, nullptr when none.
    SmartListEntry* HotEntry() const noexcept { return hot_; }
    // The row of a visible entry as it shows now (scrolled); an empty
    // rectangle for a hidden one.
    gfx::Rect EntryRect(const SmartListEntry& entry) const;
    // The lines an item's caption is drawn on at the list's width now.
    std::vector<std::string> CaptionLines(const SmartListEntry& entry) const {
        return captionLines(entry, textAreaWidth(rowsWidth()));
    }
    // The visible entry at (x, y) as the rows show now, nullptr when none
    // (also over the scroll bar).
    SmartListEntry* EntryAt(int x, int y) const;
    // Height in twips that shows every visible entry and the hosted
    // controls of expanded groups.
    double PreferredHeight() const;
    // Places the hosted controls of the group entries (see above), decides
    // on the scroll bar and clamps the scroll offset.
    void Arrange();
    // Whether the vertical scroll bar shows, and how many pixels the content
    // is scrolled up (0 .. content height - client height).
    bool hasScrollBar() const noexcept { return bar_; }
    int scrollOffset() const noexcept { return offset_; }

    // An enabled entry was clicked (after the selection moved to it).
    forms::Event<SmartListEntry& /*Entry*/> EntryClick;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;
    void setEnabled(bool on) override;
    void setFont(const forms::Font& f) override;
    void copyKindFrom(const forms::Control& other) override;
    // The controls its visible group entries host (forms::hostsControl
    // asks this of a list once one exists).
    bool hostsControl(const forms::Control& c) const;

protected:
    void sizeChanged() override;

private:
    friend class SmartListEntry;
    struct Row {
        SmartListEntry* entry;
        int top;
        int height;
        forms::Control* hosted;  // shown under a group header, or nullptr
        int hostedHeight;
    };
    // Rows (unscrolled) as arranged now: beside the scroll bar when it shows.
    std::vector<Row> layout() const;
    // Rows for a client width of `width` pixels; measured: hosted lists at
    // the width they would get there rather than as they are placed now.
    std::vector<Row> layout(int width, bool measured) const;
    // Pixels from the top to below the last row (0 without rows).
    static int contentPixels(const std::vector<Row>& rows);
    // Width of the rows: the client width less the scroll bar's.
    int rowsWidth() const;
    forms::Control* hostedControl(const SmartListEntry& group) const;
    int hostedPixels(forms::Control& c) const;
    const std::vector<std::string>& captionLines(const SmartListEntry& e, int width) const;
    int textAreaWidth(int width) const;
    // The SmartList one of whose visible group entries hosts this control.
    SmartList* hostList() const;
    bool hostedByGroup() const { return hostList() != nullptr; }
    // Scrolling: the largest offset, one line, scroll to an offset (clamped).
    int maxOffset() const;
    int lineStep() const;
    void scrollTo(int offset);
    void barPress(int y);
    void paintBar(gfx::Canvas& cv) const;
    // The track's top, the thumb's top and height and the span it travels.
    void thumbGeometry(int& trackTop, int& thumbTop, int& thumbHeight, int& span) const;
    void entryChanged(bool geometry);
    void paintGroup(gfx::Canvas& cv, const Row& row) const;
    void paintItem(gfx::Canvas& cv, const Row& row) const;
    void setHot(SmartListEntry* e);

    std::vector<std::unique_ptr<SmartListEntry>> entries_;
    std::int16_t backStyle_ = 1;
    // Counts the rebuilds (Clear), so that a click never reaches an entry
    // made anew at a freed entry's address.
    unsigned rebuilds_ = 0;
    bool xp_ = true;
    const comctl::ImageList* images_ = nullptr;
    SmartListEntry* selected_ = nullptr;
    SmartListEntry* hot_ = nullptr;
    SmartListEntry* pressed_ = nullptr;
    bool arranging_ = false;
    bool bar_ = false;
    int offset_ = 0;
    // Dragging the thumb, grabbed this many pixels below its top.
    bool thumbDrag_ = false;
    int thumbGrab_ = 0;
};

} // namespace comctl
