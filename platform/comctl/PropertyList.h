// The property list: a self-painting list of rows with a name column and a
// value column, grouped under category rows that expand and collapse.
//
// Rows. Every row has a key (may be empty), a caption, a kind and a value
// text. A category row owns the rows added after it up to the next
// category; rows added before the first category belong to none. Rows are
// addressed by position from 1 in the order they were added (collapsed or
// not) or by key (the first row with that key).
//
// Value kinds and what the user does with them:
//   Category  - no value; Enter, Space, a click on the box or a double-click
//               expand or collapse it, Left collapses, Right expands.
//   Boolean   - value "-1" or "0"; Space, a click on the box or a
//               double-click on the value toggles it.
//   Text      - Enter, F2, a click on the value of the current row or a
//               double-click edits in place: typed characters, Backspace,
//               Delete, Left/Right/Home/End; Enter (or leaving the row or
//               the list) takes the text, Escape drops it.
//   Choice    - one entry of the row's choices; Enter or a click on the
//               value of the current row opens the list (Up/Down move, Enter
//               or a click takes an entry, Escape closes); Space or a
//               double-click steps to the next entry.
//   Color     - an OLE colour in decimal; the "..." button (or Enter)
//               reports a ButtonClick, the caller picks the colour.
//   File      - a path; the "..." button (or Enter) reports a ButtonClick,
//               the caller asks for the file.
// Up/Down/Home/End/PageUp/PageDown move the current row over the rows that
// are shown. Changes by the user fire ValueChanged; values set from code
// fire nothing. The stock KeyDown event fires before the list reacts; a
// handler that sets KeyCode = 0 keeps the list from reacting.
#pragma once

#include "platform/forms/CustomControl.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace comctl {

enum class ValueKind { Category, Boolean, Text, Choice, Color, File };

class PropertyList;
class ImageList;

// One entry of a choice row's list.
struct Choice {
    std::string text;
    std::string key;
};

class PropertyRow {
public:
    const std::string& Key() const noexcept { return key_; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    ValueKind Kind() const noexcept { return kind_; }
    // Key of the row's picture in the list's picture lookup ("" none).
    const std::string& PictureKey() const noexcept { return pictureKey_; }
    // Position in the list, from 1.
    int Index() const noexcept { return index_; }

    // The value as text ("" for categories). Setting it from code repaints
    // and fires nothing; a Choice row takes any text, also one that is not
    // among its choices.
    const std::string& Value() const noexcept { return value_; }
    void setValue(std::string value);
    // Boolean rows: the value is "-1" for checked and "0" for not.
    bool isChecked() const noexcept { return value_ == "-1"; }
    void setChecked(bool on) { setValue(on ? "-1" : "0"); }

    // The list of a Choice row, in order.
    const std::vector<Choice>& Choices() const noexcept { return choices_; }
    void addChoice(std::string text, std::string key = {});
    void clearChoices();

    // Category rows: whether the rows of the group are shown (true at first).
    bool isExpanded() const noexcept { return expanded_; }
    void setExpanded(bool on);
    // The category this row belongs to, nullptr when none (or a category).
    PropertyRow* category() const noexcept { return category_; }

private:
    friend class PropertyList;
    PropertyRow(PropertyList& list, std::string key, std::string caption, ValueKind kind, std::string pictureKey);
    PropertyList& list_;
    std::string key_;
    std::string caption_;
    ValueKind kind_;
    std::string pictureKey_;
    std::string value_;
    std::vector<Choice> choices_;
    bool expanded_ = true;
    PropertyRow* category_ = nullptr;
    int index_ = 0;
};

class PropertyList : public forms::CustomControl {
public:
    PropertyList(forms::Parent p, std::string name, forms::Geometry g = {});
    ~PropertyList() override;
    std::string_view TypeName() const override { return "PropertyList"; }

    // The pictures of rows by key; a null image (or no lookup) draws none.
    using PictureLookup = std::function<gfx::Image(const std::string& key)>;
    void setPictures(PictureLookup lookup);
    // The pictures of an image list by key (nullptr: none). The list must
    // outlive this control or be replaced first.
    void setImageList(const ImageList* list);
    // Themed look (light blue category bands) or the classic one.
    bool XP() const noexcept { return xp_; }
    void setXP(bool on);

    // ------------------------------------------------------------- rows
    // Appends a row; the reference stays valid until the row is removed.
    PropertyRow& addRow(std::string key, std::string caption, ValueKind kind, std::string pictureKey = {});
    int rowCount() const noexcept { return static_cast<int>(rows_.size()); }
    // Position 1..rowCount(); outside raises error 9 (subscript out of range).
    PropertyRow& row(int index);
    const PropertyRow& row(int index) const;
    // The first row with this key; nullptr when there is none.
    PropertyRow* findRow(const std::string& key);
    void clear();

    // ------------------------------------------------------ current row
    // The current row, nullptr when the list is empty. Setting it expands
    // its category and scrolls it into view; outside 1..rowCount() raises 9.
    PropertyRow* currentRow() noexcept;
    void setCurrentRow(int index);

    // Width of the name column in pixels (half the list at first).
    int nameWidth() const;
    void setNameWidth(int pixels);

    // ------------------------------------------------------------ state
    // An in-place edit of a Text row is open.
    bool isEditing() const noexcept { return editing_; }
    // The text being edited ("" when not editing).
    const std::string& editText() const noexcept { return edit_; }
    // The choice list of the current row is open.
    bool isDroppedDown() const noexcept { return dropped_; }

    // ---------------------------------------------------------- geometry
    // Height of one row in pixels (from the font).
    int rowHeight() const;
    // Client pixels of row index as shown now: the whole row, its value
    // cell, its check box or "..." button, its expand box; empty when the
    // row is not shown (collapsed or scrolled away) or has no such part.
    forms::PixelRect rowRect(int index) const;
    forms::PixelRect valueRect(int index) const;
    forms::PixelRect boxRect(int index) const;
    forms::PixelRect buttonRect(int index) const;
    // The open choice list's entry n (from 0); empty when none is open.
    forms::PixelRect choiceRect(int n) const;
    // The row at a client pixel, 0 when none.
    int rowAt(int x, int y) const;

    // ------------------------------------------------------------ events
    // The user changed the row's value (edit, choice, toggle).
    forms::Event<PropertyRow&> ValueChanged;
    // The user pressed the "..." button of a Color or File row.
    forms::Event<PropertyRow&> ButtonClick;

    // ---------------------------------------------------------- painting
    void setFont(const forms::Font& f) override;
    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the whole list on canvas as on the screen.
    void paint(gfx::Canvas& canvas) const;

    bool wantsReturn() const override { return true; }
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    bool xp_ = true;
    friend class PropertyRow;
    struct Layout;
    Layout layout() const;
    std::vector<int> shownRows() const;
    void rowChanged();
    void keyDown(std::int16_t key, std::int16_t shift);
    void keyChar(std::int16_t ch);
    void mouseDown(int x, int y, bool dbl);
    void moveTo(int index);
    void ensureVisible(int index);
    void toggle(PropertyRow& r);
    void stepChoice(PropertyRow& r);
    void takeValue(PropertyRow& r, std::string value);
    void beginEdit();
    void endEdit(bool take);
    void dropDown(bool open);
    void pressButton(PropertyRow& r);

    std::vector<std::unique_ptr<PropertyRow>> rows_;
    PictureLookup pictures_;
    int current_ = 0;      // position from 1; 0 none
    int top_ = 0;          // first shown row in the scrolled view (index into shownRows)
    int nameWidth_ = -1;   // -1: half the list
    bool editing_ = false;
    std::string edit_;
    int caret_ = 0;        // byte offset in edit_
    bool dropped_ = false;
    int dropIndex_ = 0;    // highlighted entry of the open list
};

} // namespace comctl
