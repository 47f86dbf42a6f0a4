// The standard controls of the forms runtime: label, text box, command
// button, check box, option button, frame, combo box, list box, picture box,
// image, timer, scroll bars, shape, line, menu and progress bar.
//
// Each kind keeps its own values; setting a value that the user could also
// change raises the same event as the user's change (Text -> Change,
// CheckBox.Value -> Click, ListIndex -> Click, OptionButton.Value = true ->
// Click and the other options of its container off). Values outside their
// range raise error 380 (invalid property value), list indexes outside the
// list raise 381 (invalid property array index), as the runtime does.
#pragma once

#include "platform/forms/Component.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
}

namespace forms {

class Label : public Control {
public:
    Label(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "Label"; }
    bool canFocus() const override { return false; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    std::int16_t Alignment() const noexcept { return alignment_; }
    void setAlignment(std::int16_t a);
    bool AutoSize() const noexcept { return autoSize_; }
    void setAutoSize(bool on);
    bool WordWrap() const noexcept { return wordWrap_; }
    void setWordWrap(bool on);
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }  // 0 none, 1 fixed single
    void setBorderStyle(std::int16_t s);
    std::int16_t BackStyle() const noexcept { return backStyle_; }      // 0 transparent, 1 opaque
    void setBackStyle(std::int16_t s);
    bool UseMnemonic() const noexcept { return useMnemonic_; }
    void setUseMnemonic(bool on) { useMnemonic_ = on; }
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    std::int16_t alignment_ = vbLeftJustify;
    bool autoSize_ = false;
    bool wordWrap_ = false;
    std::int16_t borderStyle_ = 0;
    std::int16_t backStyle_ = 1;
    bool useMnemonic_ = true;
};

class TextBox : public Control {
public:
    TextBox(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "TextBox"; }
    // Setting a different text fires Change and puts the caret at 0.
    const std::string& Text() const noexcept { return text_; }
    void setText(std::string t);
    std::string windowText() const override { return text_; }
    void setWindowText(const std::string& t) override { setText(t); }
    // 0: no limit. Longer texts set from code are kept; typing stops there.
    std::int32_t MaxLength() const noexcept { return maxLength_; }
    void setMaxLength(std::int32_t n);
    bool MultiLine() const noexcept { return multiLine_; }
    void setMultiLine(bool on);
    std::int16_t ScrollBars() const noexcept { return scrollBars_; }  // 0 none, 1 h, 2 v, 3 both
    void setScrollBars(std::int16_t s);
    // "" shows the text; one character hides every character behind it.
    const std::string& PasswordChar() const noexcept { return passwordChar_; }
    void setPasswordChar(std::string c);
    bool Locked() const noexcept { return locked_; }
    void setLocked(bool on);
    std::int16_t Alignment() const noexcept { return alignment_; }
    void setAlignment(std::int16_t a);
    bool HideSelection() const noexcept { return hideSelection_; }
    void setHideSelection(bool on) { hideSelection_ = on; }
    // Caret and selection in characters (not bytes); values beyond the text
    // are clamped, negative ones raise 380.
    std::int32_t SelStart() const noexcept { return selStart_; }
    void setSelStart(std::int32_t s);
    std::int32_t SelLength() const noexcept { return selLength_; }
    void setSelLength(std::int32_t n);
    std::string SelText() const;
    // Replaces the selection (fires Change), caret after the new text.
    void setSelText(const std::string& t);
    // Text length in characters.
    std::int32_t length() const;
    void copyKindFrom(const Control& other) override;

private:
    friend struct RuntimeAccess;
    std::string text_;
    std::int32_t maxLength_ = 0;
    bool multiLine_ = false;
    std::int16_t scrollBars_ = 0;
    std::string passwordChar_;
    bool locked_ = false;
    std::int16_t alignment_ = vbLeftJustify;
    bool hideSelection_ = true;
    std::int32_t selStart_ = 0;
    std::int32_t selLength_ = 0;
};

class CommandButton : public Control {
public:
    CommandButton(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "CommandButton"; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    // Enter on the form presses the Default button, Esc the Cancel button.
    bool Default() const noexcept { return default_; }
    void setDefault(bool on);  // clears Default on the form's other buttons
    bool Cancel() const noexcept { return cancel_; }
    void setCancel(bool on);   // clears Cancel on the form's other buttons
    std::int16_t Style() const noexcept { return style_; }  // 0 standard, 1 graphical
    void setStyle(std::int16_t s);
    const std::string& Picture() const noexcept { return picture_; }
    void setPicture(std::string path);
    // Value = true presses the button from code (Click).
    void setValue(bool on);
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
    std::int16_t style_ = 0;
    std::string picture_;
};

class CheckBox : public Control {
public:
    CheckBox(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "CheckBox"; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    // vbUnchecked, vbChecked, vbGrayed; a change fires Click; others raise 380.
    std::int16_t Value() const noexcept { return value_; }
    void setValue(std::int16_t v);
    std::int16_t Alignment() const noexcept { return alignment_; }
    void setAlignment(std::int16_t a);
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    std::int16_t value_ = vbUnchecked;
    std::int16_t alignment_ = vbLeftJustify;
};

class OptionButton : public Control {
public:
    OptionButton(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "OptionButton"; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    // true clears every other option button of the same container and
    // fires Click when the value changed.
    bool Value() const noexcept { return value_; }
    void setValue(bool on);
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    bool value_ = false;
};

class Frame : public Control {
public:
    Frame(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "Frame"; }
    bool canFocus() const override { return false; }
    bool isContainer() const override { return true; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    std::int16_t borderStyle_ = 1;
};

// What list boxes and combo boxes share: the item list with item data.
class ListControl : public Control {
public:
    // Inserts at index (-1: at the end, or in sorted place when Sorted);
    // index beyond ListCount raises 5. NewIndex gives the position used.
    void AddItem(const std::string& item, std::int32_t index = -1);
    // Index outside the list raises 5. Removing the selected item clears
    // ListIndex (-1).
    void RemoveItem(std::int32_t index);
    // Empties the list; ListIndex becomes -1.
    void Clear();
    // Item text; List(i) outside the list gives "" (as the runtime does).
    std::string List(std::int32_t index) const;
    void setList(std::int32_t index, const std::string& item);
    std::int32_t ListCount() const noexcept { return static_cast<std::int32_t>(items_.size()); }
    // -1 none; setting selects (fires Click when changed); outside -1 ..
    // ListCount - 1 raises 380.
    std::int32_t ListIndex() const noexcept { return listIndex_; }
    void setListIndex(std::int32_t i);
    std::int32_t ItemData(std::int32_t index) const;  // outside: 381
    void setItemData(std::int32_t index, std::int32_t data);
    // An owner-drawn item's look, painted by the list's owner and shown
    // beside its text; nullptr outside the list or without one.
    const gfx::Image* ItemPicture(std::int32_t index) const;
    void setItemPicture(std::int32_t index, std::shared_ptr<const gfx::Image> picture);  // outside: 381
    std::int32_t NewIndex() const noexcept { return newIndex_; }
    bool Sorted() const noexcept { return sorted_; }
    void setSorted(bool on) { sorted_ = on; }
    std::int32_t TopIndex() const noexcept { return topIndex_; }
    void setTopIndex(std::int32_t i);
    void copyKindFrom(const Control& other) override;

protected:
    ListControl(Parent p, std::string name, Geometry g);
    // Selection changed: list boxes fire Click, combo boxes also set Text.
    virtual void selectionChanged();

    struct Item {
        std::string text;
        std::int32_t data = 0;
        bool selected = false;
        std::shared_ptr<const gfx::Image> picture;
    };
    std::vector<Item> items_;
    std::int32_t listIndex_ = -1;
    std::int32_t newIndex_ = -1;
    std::int32_t topIndex_ = 0;
    bool sorted_ = false;
};

class ListBox : public ListControl {
public:
    ListBox(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "ListBox"; }
    // The selected item's text, "" when none.
    std::string Text() const { return List(listIndex_); }
    std::string windowText() const override { return Text(); }
    // 0 none, 1 simple, 2 extended.
    std::int16_t MultiSelect() const noexcept { return multiSelect_; }
    void setMultiSelect(std::int16_t m) { multiSelect_ = m; }
    // 0 standard, 1 check boxes.
    std::int16_t Style() const noexcept { return style_; }
    void setStyle(std::int16_t s) { style_ = s; }
    bool Selected(std::int32_t index) const;  // outside: 381
    void setSelected(std::int32_t index, bool on);
    std::int32_t SelCount() const;
    Event<std::int32_t /*Item*/> ItemCheck;
    void copyKindFrom(const Control& other) override;

private:
    std::int16_t multiSelect_ = 0;
    std::int16_t style_ = 0;
};

class ComboBox : public ListControl {
public:
    ComboBox(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "ComboBox"; }
    // 0 drop-down combo, 1 simple combo, 2 drop-down list (Text read-only:
    // setting a text not in the list raises 383).
    std::int16_t Style() const noexcept { return style_; }
    void setStyle(std::int16_t s);
    // The edit text; in styles 0 and 1 a change fires Change.
    const std::string& Text() const noexcept { return text_; }
    void setText(std::string t);
    std::string windowText() const override { return text_; }
    void setWindowText(const std::string& t) override { setText(t); }
    bool Locked() const noexcept { return locked_; }
    void setLocked(bool on) { locked_ = on; }
    std::int32_t SelStart() const noexcept { return selStart_; }
    void setSelStart(std::int32_t s);
    std::int32_t SelLength() const noexcept { return selLength_; }
    void setSelLength(std::int32_t n);
    // The drop-down list is open (CB_GETDROPPEDSTATE answers it).
    bool droppedDown() const noexcept { return dropped_; }
    void setDroppedDown(bool on);
    // The height of the dropped-down combo, edit part and list together, in
    // pixels (the dropped rectangle's bottom minus its top); 0: the
    // toolkit's own.
    std::int32_t droppedHeight() const noexcept { return droppedHeight_; }
    void setDroppedHeight(std::int32_t pixels) { droppedHeight_ = pixels < 0 ? 0 : pixels; }
    Event<> DropDown;
    Event<> Scroll;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    void copyKindFrom(const Control& other) override;

protected:
    void selectionChanged() override;

private:
    std::int16_t style_ = 0;
    std::string text_;
    bool locked_ = false;
    std::int32_t selStart_ = 0;
    std::int32_t selLength_ = 0;
    bool dropped_ = false;
    std::int32_t droppedHeight_ = 0;
};

// Align of picture boxes and bars: docked to an edge of the form.
inline constexpr std::int16_t vbAlignNone = 0;
inline constexpr std::int16_t vbAlignTop = 1;
inline constexpr std::int16_t vbAlignBottom = 2;
inline constexpr std::int16_t vbAlignLeft = 3;
inline constexpr std::int16_t vbAlignRight = 4;

class PictureBox : public Control {
public:
    PictureBox(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "PictureBox"; }
    bool isContainer() const override { return true; }
    // An image file shown at the top left; "" none. A missing file raises 53.
    const std::string& Picture() const noexcept { return picture_; }
    void setPicture(std::string path);
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }  // 0 none, 1 fixed single
    void setBorderStyle(std::int16_t s);
    bool AutoRedraw() const noexcept { return autoRedraw_; }
    void setAutoRedraw(bool on) { autoRedraw_ = on; }
    // Docked to an edge of the form; the runtime keeps it there on resize,
    // and showing, hiding or resizing it lays the form's docked controls
    // and an MDI form's maximised children out anew.
    std::int16_t Align() const noexcept { return align_; }
    void setAlign(std::int16_t a);
    std::int16_t dockedAlign() const override { return align_; }
    void setVisible(bool v) override;
    // Client area in twips (size less border).
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Repaint with the custom painting below.
    void Cls() { Refresh(); }
    // Painting on the client area; the canvas maps pixels 1:1.
    Event<gfx::Canvas&> Paint;
    Event<> Resize;
    void copyKindFrom(const Control& other) override;

protected:
    void sizeChanged() override;

private:
    std::string picture_;
    std::int16_t borderStyle_ = 1;
    bool autoRedraw_ = false;
    std::int16_t align_ = vbAlignNone;
};

class Image : public Control {
public:
    Image(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "Image"; }
    bool canFocus() const override { return false; }
    const std::string& Picture() const noexcept { return picture_; }
    void setPicture(std::string path);  // missing file: 53
    bool Stretch() const noexcept { return stretch_; }
    void setStretch(bool on);
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    void copyKindFrom(const Control& other) override;

private:
    std::string picture_;
    bool stretch_ = false;
    std::int16_t borderStyle_ = 0;
};

// Fires Timer every Interval ms while Enabled and Interval > 0; invisible.
class Timer : public Control {
public:
    Timer(Parent p, std::string name, Geometry g = {});
    ~Timer() override;
    std::string_view TypeName() const override { return "Timer"; }
    bool canFocus() const override { return false; }
    std::int32_t Interval() const noexcept { return interval_; }
    // 0 stops the timer; negative or above 65535 raises 380. A change
    // restarts the count.
    void setInterval(std::int32_t ms);
    void setEnabled(bool on) override;
    Event<> Tick;  // the runtime's "Timer" event
    void copyKindFrom(const Control& other) override;
    // Called by the runtime when the interval elapsed.
    void fire();

private:
    void restart();
    std::int32_t interval_ = 0;
    UINT timerId_ = 0;
};

class ScrollBar : public Control {
public:
    // Value must lie between Min and Max (either order); else 380.
    std::int32_t Min() const noexcept { return min_; }
    void setMin(std::int32_t v);
    std::int32_t Max() const noexcept { return max_; }
    void setMax(std::int32_t v);
    std::int32_t Value() const noexcept { return value_; }
    void setValue(std::int32_t v);  // fires Change when it changed
    std::int32_t SmallChange() const noexcept { return small_; }
    void setSmallChange(std::int32_t v);
    std::int32_t LargeChange() const noexcept { return large_; }
    void setLargeChange(std::int32_t v);
    // While the user drags the thumb (Change follows at the end).
    Event<> Scroll;
    void copyKindFrom(const Control& other) override;

protected:
    ScrollBar(Parent p, std::string name, Geometry g);

private:
    std::int32_t min_ = 0;
    std::int32_t max_ = 32767;
    std::int32_t value_ = 0;
    std::int32_t small_ = 1;
    std::int32_t large_ = 1;
};

class HScrollBar : public ScrollBar {
public:
    HScrollBar(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "HScrollBar"; }
};

class VScrollBar : public ScrollBar {
public:
    VScrollBar(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "VScrollBar"; }
};

class Shape : public Control {
public:
    Shape(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "Shape"; }
    bool canFocus() const override { return false; }
    // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square.
    std::int16_t ShapeKind() const noexcept { return shape_; }
    void setShape(std::int16_t s);
    std::int16_t FillStyle() const noexcept { return fillStyle_; }  // 0 solid, 1 transparent, 2.. hatches
    void setFillStyle(std::int16_t s);
    OLE_COLOR FillColor() const noexcept { return fillColor_; }
    void setFillColor(OLE_COLOR c);
    OLE_COLOR BorderColor() const noexcept { return borderColor_; }
    void setBorderColor(OLE_COLOR c);
    std::int16_t BorderWidth() const noexcept { return borderWidth_; }  // pixels
    void setBorderWidth(std::int16_t w);
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }  // 0 transparent, 1 solid, 2 dash ...
    void setBorderStyle(std::int16_t s);
    std::int16_t BackStyle() const noexcept { return backStyle_; }      // 0 transparent, 1 opaque
    void setBackStyle(std::int16_t s);
    void copyKindFrom(const Control& other) override;

private:
    std::int16_t shape_ = 0;
    std::int16_t fillStyle_ = 1;
    OLE_COLOR fillColor_ = vbBlack;
    OLE_COLOR borderColor_ = vbWindowText;
    std::int16_t borderWidth_ = 1;
    std::int16_t borderStyle_ = 1;
    std::int16_t backStyle_ = 0;
};

// A line from (X1, Y1) to (X2, Y2) in twips of its container; Left, Top,
// Width and Height give its bounding box.
class Line : public Control {
public:
    Line(Parent p, std::string name, double x1 = 0, double y1 = 0, double x2 = 0, double y2 = 0);
    Line(Parent p, std::string name, Geometry g);  // a horizontal line across g (control arrays)
    std::string_view TypeName() const override { return "Line"; }
    bool canFocus() const override { return false; }
    double X1() const noexcept { return x1_; }
    double Y1() const noexcept { return y1_; }
    double X2() const noexcept { return x2_; }
    double Y2() const noexcept { return y2_; }
    void setX1(double v);
    void setY1(double v);
    void setX2(double v);
    void setY2(double v);
    OLE_COLOR BorderColor() const noexcept { return borderColor_; }
    void setBorderColor(OLE_COLOR c);
    std::int16_t BorderWidth() const noexcept { return borderWidth_; }
    void setBorderWidth(std::int16_t w);
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    void copyKindFrom(const Control& other) override;

private:
    void updateBox();
    double x1_, y1_, x2_, y2_;
    OLE_COLOR borderColor_ = vbWindowText;
    std::int16_t borderWidth_ = 1;
    std::int16_t borderStyle_ = 1;
};

// A menu item: top level when it has no parent menu, else an entry of its
// parent. A caption "-" is a separator. Shortcuts are checked before the
// form's KeyDown: a matching, enabled item runs its Click and the key is
// swallowed.
class Menu : public Control {
public:
    Menu(Parent p, std::string name, Geometry g = {});
    Menu(Parent p, std::string name, std::string caption, Menu* parentMenu = nullptr);
    std::string_view TypeName() const override { return "Menu"; }
    bool canFocus() const override { return false; }
    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    bool Checked() const noexcept { return checked_; }
    void setChecked(bool on);
    Menu* parentMenu() const noexcept { return parent_; }
    void setParentMenu(Menu* m);
    // Key code and shift mask (vbKeyF2, 0); 0 none.
    std::int16_t ShortcutKey() const noexcept { return shortcutKey_; }
    std::int16_t ShortcutShift() const noexcept { return shortcutShift_; }
    void setShortcut(std::int16_t keyCode, std::int16_t shift = 0);
    // The shortcut's display text ("F2", "Strg+S").
    std::string shortcutText() const;
    // The entries below this item, in creation order.
    std::vector<Menu*> items() const;
    bool isSeparator() const { return caption_ == "-"; }
    // An owner-drawn item's look, painted by its owner (nullptr: text only);
    // shown beside the caption.
    const gfx::Image* picture() const noexcept { return picture_.get(); }
    void setPicture(std::shared_ptr<const gfx::Image> picture);
    // Visible and enabled here and in every parent.
    bool isEffectivelyEnabled() const;
    // The same, counting only the menus below root: the entries of a
    // popped-up menu are available whether or not the menu itself is shown
    // in the menu bar.
    bool isEnabledWithin(const Menu& root) const;
    void copyKindFrom(const Control& other) override;

private:
    std::string caption_;
    bool checked_ = false;
    Menu* parent_ = nullptr;
    std::shared_ptr<const gfx::Image> picture_;
    std::int16_t shortcutKey_ = 0;
    std::int16_t shortcutShift_ = 0;
};

// The common controls' progress bar.
class ProgressBar : public Control {
public:
    ProgressBar(Parent p, std::string name, Geometry g = {});
    std::string_view TypeName() const override { return "ProgressBar"; }
    bool canFocus() const override { return false; }
    // Value outside Min..Max raises 380; Min >= Max raises 380.
    double Min() const noexcept { return min_; }
    void setMin(double v);
    double Max() const noexcept { return max_; }
    void setMax(double v);
    double Value() const noexcept { return value_; }
    void setValue(double v);
    void copyKindFrom(const Control& other) override;

private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
};

template <class T>
class ControlArray;
// Adds entry index of a menu array below parent, with its caption ("-" a
// separator) and whether it is enabled; the form's constructors build their
// menu bars with it.
Menu& addMenuItem(ControlArray<Menu>& items, Menu& parent, std::int16_t index, const std::string& caption,
                  bool enabled = true);

} // namespace forms
