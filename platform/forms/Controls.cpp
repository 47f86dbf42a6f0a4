// The standard controls' values and the events that setting them raises.
#include "platform/forms/Controls.h"

#include "platform/forms/Form.h"

#include "platform/forms/Runtime_p.h"

#include "platform/base/Error.h"

#include <algorithm>
#include <filesystem>

namespace forms {

namespace {
// An empty path means no picture and passes. The error_code overload keeps file system failures
// from throwing, so an unreadable path, a missing file and a directory all end in the same error
// 53. Callers run this before storing the path, so a refused one leaves the old picture in place.
void checkPicture(const std::string& path, const std::string& who) {
    if (path.empty()) return;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) base::raiseError(53, "Picture of " + who + ": " + path);
}
} // namespace

// ------------------------------------------------------------------ Label
Label::Label(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void Label::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
// The range check comes before the assignment, so a refused value leaves the old alignment and
// sends no changed(). The other range-checked setters here follow the same order.
void Label::setAlignment(std::int16_t a) {
    if (a < 0 || a > 2) base::raiseError(380, "Alignment of " + Name());
    alignment_ = a;
    changed(Prop::Style);
}
void Label::setAutoSize(bool on) {
    autoSize_ = on;
    changed(Prop::Style);
}
void Label::setWordWrap(bool on) {
    wordWrap_ = on;
    changed(Prop::Style);
}
void Label::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void Label::setBackStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BackStyle of " + Name());
    backStyle_ = s;
    changed(Prop::Style);
}
// The other control must be of the same kind: the cast to a reference throws std::bad_cast
// otherwise. Fields are written directly, so one changed() at the end covers them all.
void Label::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Label&>(other);
    caption_ = o.caption_;
    alignment_ = o.alignment_;
    autoSize_ = o.autoSize_;
    wordWrap_ = o.wordWrap_;
    borderStyle_ = o.borderStyle_;
    backStyle_ = o.backStyle_;
    useMnemonic_ = o.useMnemonic_;
    changed(Prop::Caption);
}

// ---------------------------------------------------------------- TextBox
TextBox::TextBox(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
}
// Setting the same text again does nothing, which also ends the recursion when a Change handler
// writes the text back. The text and caret are stored before Change is raised, so a handler reads
// the new state.
void TextBox::setText(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // The old caret and selection could lie beyond the end of the new text, so both go back to 0.
    selStart_ = 0;
    selLength_ = 0;
    changed(Prop::Text);
    raise(Change);
}
void TextBox::setMaxLength(std::int32_t n) {
    if (n < 0) base::raiseError(380, "MaxLength of " + Name());
    maxLength_ = n;
    changed(Prop::Style);
}
void TextBox::setMultiLine(bool on) {
    multiLine_ = on;
    changed(Prop::Style);
}
void TextBox::setScrollBars(std::int16_t s) {
    if (s < 0 || s > 3) base::raiseError(380, "ScrollBars of " + Name());
    scrollBars_ = s;
    changed(Prop::Style);
}
void TextBox::setPasswordChar(std::string c) {
    // The limit counts characters, not bytes, so one character that takes several bytes is still
    // accepted.
    if (charCount(c) > 1) base::raiseError(380, "PasswordChar of " + Name());
    passwordChar_ = std::move(c);
    changed(Prop::Style);
}
void TextBox::setLocked(bool on) {
    locked_ = on;
    changed(Prop::Style);
}
void TextBox::setAlignment(std::int16_t a) {
    if (a < 0 || a > 2) base::raiseError(380, "Alignment of " + Name());
    alignment_ = a;
    changed(Prop::Style);
}
std::int32_t TextBox::length() const { return charCount(text_); }
// Drops any selection, so code that selects a range must set SelStart first and SelLength second.
void TextBox::setSelStart(std::int32_t s) {
    if (s < 0) base::raiseError(380, "SelStart of " + Name());
    selStart_ = std::min(s, length());
    selLength_ = 0;
    changed(Prop::Selection);
}
void TextBox::setSelLength(std::int32_t n) {
    if (n < 0) base::raiseError(380, "SelLength of " + Name());
    // The selection may not run past the text: with 5 characters, SelStart 3 and n = 10, the
    // length becomes 2. Since SelStart is itself clamped to the text length, the difference does
    // not go negative.
    selLength_ = std::min(n, length() - selStart_);
    changed(Prop::Selection);
}
// Caret and length count characters while substr() needs bytes, so both ends are converted first.
// With no selection the ends coincide and the result is empty.
std::string TextBox::SelText() const {
    std::size_t a = byteOffset(text_, selStart_);
    std::size_t b = byteOffset(text_, selStart_ + selLength_);
    return text_.substr(a, b - a);
}
// Cuts the selected bytes out and puts t in their place; with nothing selected it inserts at the
// caret. For "abcdef" with SelStart 1 and SelLength 2, inserting "XYZ" gives "aXYZdef" and the
// caret lands at 1 + 3 = 4. MaxLength is not applied here.
void TextBox::setSelText(const std::string& t) {
    std::size_t a = byteOffset(text_, selStart_);
    std::size_t b = byteOffset(text_, selStart_ + selLength_);
    std::string next = text_.substr(0, a) + t + text_.substr(b);
    std::int32_t caret = selStart_ + charCount(t);
    // Must be compared before text_ is overwritten. Replacing a selection with identical text
    // still moves the caret and sends changed(), but raises no Change.
    bool differs = next != text_;
    text_ = std::move(next);
    selStart_ = caret;
    selLength_ = 0;
    changed(Prop::Text);
    if (differs) raise(Change);
}
// Writes the text directly instead of through setText(), so the copy raises no Change. Caret and
// selection are not taken over.
void TextBox::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const TextBox&>(other);
    text_ = o.text_;
    maxLength_ = o.maxLength_;
    multiLine_ = o.multiLine_;
    scrollBars_ = o.scrollBars_;
    passwordChar_ = o.passwordChar_;
    locked_ = o.locked_;
    alignment_ = o.alignment_;
    hideSelection_ = o.hideSelection_;
    changed(Prop::Text);
}

// ---------------------------------------------------------- CommandButton
CommandButton::CommandButton(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
}
void CommandButton::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
// Keeps at most one Default button per form by clearing the flag on the others before setting it
// here. Turning it off touches only this button, so a form may have no Default button at all.
void CommandButton::setDefault(bool on) {
    if (on)
        for (Control* c : form().Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->default_ = false;
    default_ = on;
    changed(Prop::Style);
}
// Same rule as setDefault(), kept separately: one button may be both Default and Cancel.
void CommandButton::setCancel(bool on) {
    if (on)
        for (Control* c : form().Controls())
            if (auto* b = dynamic_cast<CommandButton*>(c); b && b != this) b->cancel_ = false;
    cancel_ = on;
}
void CommandButton::setStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "Style of " + Name());
    style_ = s;
    changed(Prop::Style);
}
void CommandButton::setPicture(std::string path) {
    checkPicture(path, Name());
    picture_ = std::move(path);
    changed(Prop::Picture);
}
// A button stores no value: true only raises Click, each time it is set, and false does nothing.
void CommandButton::setValue(bool on) {
    if (on) raise(Click);
}
// Default and Cancel are left out on purpose of the one-per-form rule: copying them here would put
// the flag on two buttons, since only the setters clear the others.
void CommandButton::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const CommandButton&>(other);
    caption_ = o.caption_;
    style_ = o.style_;
    picture_ = o.picture_;
    changed(Prop::Caption);
}

// --------------------------------------------------------------- CheckBox
CheckBox::CheckBox(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void CheckBox::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
// Raises Click only for a real change, after the value is stored, so a handler that reads Value
// sees the new state and one that sets the same value again does not recurse.
void CheckBox::setValue(std::int16_t v) {
    if (v < vbUnchecked || v > vbGrayed) base::raiseError(380, "Value of " + Name());
    if (v == value_) return;
    value_ = v;
    changed(Prop::Value);
    raise(Click);
}
void CheckBox::setAlignment(std::int16_t a) {
    if (a < 0 || a > 1) base::raiseError(380, "Alignment of " + Name());
    alignment_ = a;
    changed(Prop::Style);
}
// Takes the value over directly, so copying a checked box raises no Click.
void CheckBox::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const CheckBox&>(other);
    caption_ = o.caption_;
    value_ = o.value_;
    alignment_ = o.alignment_;
    changed(Prop::Caption);
}

// ----------------------------------------------------------- OptionButton
OptionButton::OptionButton(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
}
void OptionButton::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
// Choosing an option runs in a fixed order: store the value, switch the rest of the group off,
// then raise Click, so the handler finds exactly this option on among its group. Switching an
// option off ends early without Click and may leave the group with none chosen.
void OptionButton::setValue(bool on) {
    if (on == value_) return;
    value_ = on;
    changed(Prop::Value);
    if (!on) return;
    // One option per container: the others of the group go off.
    for (Control* c : form().Controls()) {
        auto* o = dynamic_cast<OptionButton*>(c);
        // Groups are formed by comparing containers, so options placed directly on the form make
        // up one group and those inside each frame another. The others are cleared through the
        // field, as only the newly chosen option raises Click.
        if (o && o != this && o->Container() == Container() && o->value_) {
            o->value_ = false;
            o->changed(Prop::Value);
        }
    }
    raise(Click);
}
// The value is not copied: a copy in the same container would otherwise give that group two chosen
// options.
void OptionButton::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const OptionButton&>(other);
    caption_ = o.caption_;
    changed(Prop::Caption);
}

// ------------------------------------------------------------------ Frame
Frame::Frame(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void Frame::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
void Frame::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void Frame::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Frame&>(other);
    caption_ = o.caption_;
    borderStyle_ = o.borderStyle_;
    changed(Prop::Caption);
}

// ------------------------------------------------------------ ListControl
ListControl::ListControl(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
    setBackColor(vbWindowBackground);
    setForeColor(vbWindowText);
}

// Finds the insert position in one of three ways: the given index, the sorted place, or the end.
// An index equal to ListCount is allowed and appends. An explicit index wins over Sorted, so such
// an item can end up out of order.
void ListControl::AddItem(const std::string& item, std::int32_t index) {
    if (index < -1 || index > ListCount()) base::raiseError(5, "AddItem " + Name());
    std::size_t at;
    if (index >= 0) {
        at = static_cast<std::size_t>(index);
    } else if (sorted_) {
        // Sorted lists compare case-insensitively, as the list control does.
        auto lower = [](std::string s) {
            // The parameter is unsigned char because std::tolower is undefined for negative
            // values, which a plain char holding a non-ASCII byte may have.
            std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
            return s;
        };
        std::string key = lower(item);
        // Stops at the first item greater than the key: "Banana" goes to index 1 between "Apple"
        // and "cherry". Because of <=, an item equal to existing ones goes behind them, so equal
        // texts keep their order of insertion. The place is right only if the items are already in
        // order.
        at = 0;
        while (at < items_.size() && lower(items_[at].text) <= key) ++at;
    } else {
        at = items_.size();
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), Item{item, 0, false, nullptr});
    newIndex_ = static_cast<std::int32_t>(at);
    // Keeps the same item selected when the new one goes in at or before it: with ListIndex 2, an
    // insert at 1 makes it 3. Without a selection, -1 is below every position and stays. No Click
    // is raised, as the choice itself did not change.
    if (listIndex_ >= newIndex_) ++listIndex_;
    changed(Prop::Items);
}

void ListControl::RemoveItem(std::int32_t index) {
    if (index < 0 || index >= ListCount()) base::raiseError(5, "RemoveItem " + Name());
    items_.erase(items_.begin() + index);
    // Indexes after the removed item move down by one, so the selection has to follow: with
    // ListIndex 3, removing item 1 makes it 2. Removing the selected item clears ListIndex without
    // a Click.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    changed(Prop::Items);
}

// The item data, pictures and selected flags go with the items. The indexes are reset here because
// they would otherwise point into an empty list. No Click is raised.
void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    newIndex_ = -1;
    topIndex_ = 0;
    changed(Prop::Items);
}

std::string ListControl::List(std::int32_t index) const {
    if (index < 0 || index >= ListCount()) return {};
    return items_[static_cast<std::size_t>(index)].text;
}

// Replaces only the text; item data, picture and position stay, also in a sorted list.
void ListControl::setList(std::int32_t index, const std::string& item) {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "List of " + Name());
    items_[static_cast<std::size_t>(index)].text = item;
    changed(Prop::Items);
}

// Passing -1 clears the selection and counts as a change like any other. The index is stored
// before selectionChanged() runs, because the combo box override reads it to find its text.
void ListControl::setListIndex(std::int32_t i) {
    if (i < -1 || i >= ListCount()) base::raiseError(380, "ListIndex of " + Name());
    if (i == listIndex_) return;
    listIndex_ = i;
    changed(Prop::Selection);
    selectionChanged();
}

void ListControl::selectionChanged() { raise(Click); }

std::int32_t ListControl::ItemData(std::int32_t index) const {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "ItemData of " + Name());
    return items_[static_cast<std::size_t>(index)].data;
}
void ListControl::setItemData(std::int32_t index, std::int32_t data) {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "ItemData of " + Name());
    items_[static_cast<std::size_t>(index)].data = data;
}
// The pointer is borrowed: the list holds the image through a shared_ptr, so it may die once the
// item is removed or given another picture, unless someone else shares it.
const gfx::Image* ListControl::ItemPicture(std::int32_t index) const {
    if (index < 0 || index >= ListCount()) return nullptr;
    return items_[static_cast<std::size_t>(index)].picture.get();
}
void ListControl::setItemPicture(std::int32_t index, std::shared_ptr<const gfx::Image> picture) {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "ItemPicture of " + Name());
    items_[static_cast<std::size_t>(index)].picture = std::move(picture);
    changed(Prop::Items);
}
void ListControl::setTopIndex(std::int32_t i) {
    // The upper limit applies only when there are items, so that TopIndex 0 can be set on an empty
    // list.
    if (i < 0 || (i >= ListCount() && ListCount() > 0)) base::raiseError(380, "TopIndex of " + Name());
    topIndex_ = i;
    changed(Prop::Selection);
}
// Copies the items with their data and selected flags, while pictures are shared rather than
// duplicated. ListIndex is not taken over.
void ListControl::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const ListControl&>(other);
    items_ = o.items_;
    sorted_ = o.sorted_;
    changed(Prop::Items);
}

// ---------------------------------------------------------------- ListBox
ListBox::ListBox(Parent p, std::string name, Geometry g) : ListControl(p, std::move(name), g) {}
// The selection lives in two places: with MultiSelect 0 it is ListIndex, otherwise the flag in
// each item. setSelected() and SelCount() split the same way, and the three must stay in step.
bool ListBox::Selected(std::int32_t index) const {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "Selected of " + Name());
    if (multiSelect_ == 0) return index == listIndex_;
    return items_[static_cast<std::size_t>(index)].selected;
}
// In single selection this goes through setListIndex(), so a change raises Click; unselecting an
// item that is not the selected one does nothing. In multiple selection only the item's flag
// changes, ListIndex stays and no Click is raised.
void ListBox::setSelected(std::int32_t index, bool on) {
    if (index < 0 || index >= ListCount()) base::raiseError(381, "Selected of " + Name());
    if (multiSelect_ == 0) {
        if (on)
            setListIndex(index);
        else if (listIndex_ == index)
            setListIndex(-1);
        return;
    }
    items_[static_cast<std::size_t>(index)].selected = on;
    changed(Prop::Selection);
    // Only the check box style reports the item, and it does so even when the flag already had
    // this value.
    if (style_ == 1) raise(ItemCheck, index);
}
std::int32_t ListBox::SelCount() const {
    if (multiSelect_ == 0) return listIndex_ >= 0 ? 1 : 0;
    return static_cast<std::int32_t>(std::count_if(items_.begin(), items_.end(), [](const Item& i) { return i.selected; }));
}
void ListBox::copyKindFrom(const Control& other) {
    ListControl::copyKindFrom(other);
    const auto& o = dynamic_cast<const ListBox&>(other);
    multiSelect_ = o.multiSelect_;
    style_ = o.style_;
    ItemCheck = o.ItemCheck;
}

// --------------------------------------------------------------- ComboBox
ComboBox::ComboBox(Parent p, std::string name, Geometry g) : ListControl(p, std::move(name), g) {}
void ComboBox::setStyle(std::int16_t s) {
    if (s < 0 || s > 2) base::raiseError(380, "Style of " + Name());
    style_ = s;
    // A drop-down list may show only an item, so text typed under another style is replaced by the
    // selected item's text, or by "" when ListIndex is -1. This raises no Change.
    if (s == 2) text_ = List(listIndex_);
    changed(Prop::Style);
}
// Behaves in two ways depending on style. As a drop-down list it searches for an item and selects
// it, so a change raises Click, not Change. With items "Red" and "Green", "Green" selects index 1
// and "Blue" raises 383. In the other styles any text is accepted and a difference raises Change.
void ComboBox::setText(std::string t) {
    if (style_ == 2) {
        // A drop-down list shows only its items.
        for (std::int32_t i = 0; i < ListCount(); ++i) {
            if (List(i) == t) {
                setListIndex(i);
                return;
            }
        }
        // An empty text that matches no item clears the selection instead of failing.
        if (!t.empty()) base::raiseError(383, "Text of " + Name());
        setListIndex(-1);
        return;
    }
    if (t == text_) return;
    text_ = std::move(t);
    selStart_ = 0;
    selLength_ = 0;
    // The list follows: an exactly matching item becomes the selection.
    std::int32_t match = -1;
    for (std::int32_t i = 0; i < ListCount(); ++i)
        if (List(i) == text_) {
            match = i;
            break;
        }
    // Set directly, not through setListIndex(), which would raise Click and write the text again.
    // Of several equal items the first is taken; without a match ListIndex becomes -1.
    listIndex_ = match;
    changed(Prop::Text);
    raise(Change);
}
void ComboBox::setSelStart(std::int32_t s) {
    if (s < 0) base::raiseError(380, "SelStart of " + Name());
    selStart_ = std::min(s, charCount(text_));
    selLength_ = 0;
    changed(Prop::Selection);
}
void ComboBox::setSelLength(std::int32_t n) {
    if (n < 0) base::raiseError(380, "SelLength of " + Name());
    selLength_ = std::min(n, charCount(text_) - selStart_);
    changed(Prop::Selection);
}
// The state is stored before DropDown is raised, so a handler sees the list as open and a repeated
// call from it returns at once. Closing raises no event.
void ComboBox::setDroppedDown(bool on) {
    if (on == dropped_) return;
    dropped_ = on;
    changed(Prop::State);
    if (on) raise(DropDown);
}
// Updates the edit text before Click, so the handler reads the chosen item from Text. List() gives
// "" for index -1, which empties the text when the selection is cleared. Change is not raised.
void ComboBox::selectionChanged() {
    text_ = List(listIndex_);
    changed(Prop::Text);
    raise(Click);
}
// Answers the two drop-down messages from the control's own state, so code that sends window
// messages and code that calls setDroppedDown() see the same list. Everything else goes to the
// base class.
LRESULT ComboBox::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case CB_GETDROPPEDSTATE: return dropped_ ? 1 : 0;
    case CB_SHOWDROPDOWN: setDroppedDown(wParam != 0); return 1;
    default: return Control::WindowProc(msg, wParam, lParam);
    }
}
void ComboBox::copyKindFrom(const Control& other) {
    ListControl::copyKindFrom(other);
    const auto& o = dynamic_cast<const ComboBox&>(other);
    style_ = o.style_;
    text_ = o.text_;
    locked_ = o.locked_;
    droppedHeight_ = o.droppedHeight_;
    DropDown = o.DropDown;
    Scroll = o.Scroll;
}

// ------------------------------------------------------------- PictureBox
PictureBox::PictureBox(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void PictureBox::setPicture(std::string path) {
    checkPicture(path, Name());
    picture_ = std::move(path);
    changed(Prop::Picture);
}
void PictureBox::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void PictureBox::setAlign(std::int16_t a) {
    if (a < vbAlignNone || a > vbAlignRight) base::raiseError(380, "Align of " + Name());
    align_ = a;
    // Also runs when Align goes back to none, so the remaining docked controls can take up the
    // freed space. Before the form is loaded only the value is stored.
    if (form().isLoaded()) dockingChanged(form());
}
// Compares Visible() before and after, so a call that changes nothing causes no new layout. A box
// that is not docked, or that sits inside a container, does not affect the form's docking.
void PictureBox::setVisible(bool v) {
    const bool was = Visible();
    Control::setVisible(v);
    if (was != Visible() && align_ != vbAlignNone && !Container() && form().isLoaded()) dockingChanged(form());
}
double PictureBox::ScaleWidth() const {
    // Two sides of 2 px, converted to twips: at 15 twips per pixel the border takes 60, so a Width
    // of 1500 leaves 1440. A box narrower than its border gives 0 instead of a negative width.
    double border = borderStyle_ == 1 ? 2 * 2 * tppX() : 0;  // 3-D border, 2 px each side
    return std::max(0.0, Width() - border);
}
double PictureBox::ScaleHeight() const {
    double border = borderStyle_ == 1 ? 2 * 2 * tppY() : 0;
    return std::max(0.0, Height() - border);
}
// Size changes before the form is loaded raise no Resize. Afterwards Resize comes first, and the
// docked controls are laid out after the handler has run.
void PictureBox::sizeChanged() {
    if (!form().isLoaded()) return;
    raise(Resize);
    if (align_ != vbAlignNone && !Container() && Visible()) dockingChanged(form());
}
// Align is not copied, so the copy keeps its own docking. The Paint and Resize handlers do come
// along.
void PictureBox::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const PictureBox&>(other);
    picture_ = o.picture_;
    borderStyle_ = o.borderStyle_;
    autoRedraw_ = o.autoRedraw_;
    Paint = o.Paint;
    Resize = o.Resize;
    changed(Prop::Picture);
}

// ------------------------------------------------------------------ Image
Image::Image(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void Image::setPicture(std::string path) {
    checkPicture(path, Name());
    picture_ = std::move(path);
    changed(Prop::Picture);
}
void Image::setStretch(bool on) {
    stretch_ = on;
    changed(Prop::Style);
}
void Image::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void Image::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Image&>(other);
    picture_ = o.picture_;
    stretch_ = o.stretch_;
    borderStyle_ = o.borderStyle_;
    changed(Prop::Picture);
}

// ------------------------------------------------------------------ Timer
Timer::Timer(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {
    // Sets the flag directly instead of calling setVisible().
    RuntimeAccess::visible(*this) = false;
}
// Stops the timer key so that it does not outlive the control it belongs to.
Timer::~Timer() { stopTimerKey(timerId_); }
void Timer::setInterval(std::int32_t ms) {
    if (ms < 0 || ms > 65535) base::raiseError(380, "Interval of " + Name());
    interval_ = ms;
    restart();
}
// The base class must store the new state first, because restart() hands this control to
// syncTimer().
void Timer::setEnabled(bool on) {
    Control::setEnabled(on);
    restart();
}
void Timer::restart() { syncTimer(*this, timerId_); }
void Timer::fire() { raise(Tick); }
// The handler is copied before setInterval(), which restarts the timer, so it is in place when the
// timer starts.
void Timer::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Timer&>(other);
    Tick = o.Tick;
    setInterval(o.interval_);
}

// -------------------------------------------------------------- ScrollBar
ScrollBar::ScrollBar(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
// The new limit is stored before the value is corrected, since setValue() checks against the
// current range. With Max 50 and Value 20, setMin(30) moves the value to 30 and raises Change. The
// final changed() is still needed when the value already fits, because the range itself changed.
void ScrollBar::setMin(std::int32_t v) {
    if (v < -32768 || v > 32767) base::raiseError(380, "Min of " + Name());
    min_ = v;
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) setValue(min_);
    changed(Prop::Value);
}
// Mirrors setMin(), except that a value outside the new range goes to Max: with Min 0 and Value
// 80, setMax(50) gives 50 and raises Change.
void ScrollBar::setMax(std::int32_t v) {
    if (v < -32768 || v > 32767) base::raiseError(380, "Max of " + Name());
    max_ = v;
    if (value_ < std::min(min_, max_) || value_ > std::max(min_, max_)) setValue(max_);
    changed(Prop::Value);
}
void ScrollBar::setValue(std::int32_t v) {
    // Min may be greater than Max, so the limits are ordered before comparing: Min 100 and Max 0
    // accept 0 to 100.
    if (v < std::min(min_, max_) || v > std::max(min_, max_)) base::raiseError(380, "Value of " + Name());
    if (v == value_) return;
    value_ = v;
    changed(Prop::Value);
    raise(Change);
}
void ScrollBar::setSmallChange(std::int32_t v) {
    if (v < 1 || v > 32767) base::raiseError(380, "SmallChange of " + Name());
    small_ = v;
    changed(Prop::Value);
}
void ScrollBar::setLargeChange(std::int32_t v) {
    if (v < 1 || v > 32767) base::raiseError(380, "LargeChange of " + Name());
    large_ = v;
    changed(Prop::Value);
}
// Copies range and value through the fields; the setters would check them against a half-copied
// range and could raise Change.
void ScrollBar::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const ScrollBar&>(other);
    min_ = o.min_;
    max_ = o.max_;
    value_ = o.value_;
    small_ = o.small_;
    large_ = o.large_;
    Scroll = o.Scroll;
    changed(Prop::Value);
}
HScrollBar::HScrollBar(Parent p, std::string name, Geometry g) : ScrollBar(p, std::move(name), g) {}
VScrollBar::VScrollBar(Parent p, std::string name, Geometry g) : ScrollBar(p, std::move(name), g) {}

// ------------------------------------------------------------------ Shape
Shape::Shape(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
void Shape::setShape(std::int16_t s) {
    if (s < 0 || s > 5) base::raiseError(380, "Shape of " + Name());
    shape_ = s;
    changed(Prop::Style);
}
void Shape::setFillStyle(std::int16_t s) {
    if (s < 0 || s > 7) base::raiseError(380, "FillStyle of " + Name());
    fillStyle_ = s;
    changed(Prop::Style);
}
void Shape::setFillColor(OLE_COLOR c) {
    fillColor_ = c;
    changed(Prop::Colors);
}
void Shape::setBorderColor(OLE_COLOR c) {
    borderColor_ = c;
    changed(Prop::Colors);
}
void Shape::setBorderWidth(std::int16_t w) {
    if (w < 1 || w > 8192) base::raiseError(380, "BorderWidth of " + Name());
    borderWidth_ = w;
    changed(Prop::Style);
}
void Shape::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 6) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void Shape::setBackStyle(std::int16_t s) {
    if (s < 0 || s > 1) base::raiseError(380, "BackStyle of " + Name());
    backStyle_ = s;
    changed(Prop::Style);
}
void Shape::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Shape&>(other);
    shape_ = o.shape_;
    fillStyle_ = o.fillStyle_;
    fillColor_ = o.fillColor_;
    borderColor_ = o.borderColor_;
    borderWidth_ = o.borderWidth_;
    borderStyle_ = o.borderStyle_;
    backStyle_ = o.backStyle_;
    changed(Prop::Style);
}

// ------------------------------------------------------------------- Line
Line::Line(Parent p, std::string name, double x1, double y1, double x2, double y2)
    : Control(p, std::move(name), {}), x1_(x1), y1_(y1), x2_(x2), y2_(y2) {
    updateBox();
}
// Runs from the top left corner of g to its bottom right corner, so it is horizontal only when
// g.Height is 0.
Line::Line(Parent p, std::string name, Geometry g)
    : Control(p, std::move(name), g), x1_(g.Left), y1_(g.Top), x2_(g.Left + g.Width), y2_(g.Top + g.Height) {
    updateBox();
}
// Derives the bounding box from the end points, which may come in any order: X1 = 500 and X2 = 200
// give Left 200 and Width 300. The box does not tell which diagonal the line follows, so the end
// points remain the real data and each change to them must end here.
void Line::updateBox() {
    Geometry& g = RuntimeAccess::geometry(*this);
    g = Geometry{std::min(x1_, x2_), std::min(y1_, y2_), std::abs(x2_ - x1_), std::abs(y2_ - y1_)};
    changed(Prop::Geometry);
}
void Line::setX1(double v) {
    x1_ = v;
    updateBox();
}
void Line::setY1(double v) {
    y1_ = v;
    updateBox();
}
void Line::setX2(double v) {
    x2_ = v;
    updateBox();
}
void Line::setY2(double v) {
    y2_ = v;
    updateBox();
}
void Line::setBorderColor(OLE_COLOR c) {
    borderColor_ = c;
    changed(Prop::Colors);
}
void Line::setBorderWidth(std::int16_t w) {
    if (w < 1 || w > 8192) base::raiseError(380, "BorderWidth of " + Name());
    borderWidth_ = w;
    changed(Prop::Style);
}
void Line::setBorderStyle(std::int16_t s) {
    if (s < 0 || s > 6) base::raiseError(380, "BorderStyle of " + Name());
    borderStyle_ = s;
    changed(Prop::Style);
}
void Line::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Line&>(other);
    x1_ = o.x1_;
    y1_ = o.y1_;
    x2_ = o.x2_;
    y2_ = o.y2_;
    borderColor_ = o.borderColor_;
    borderWidth_ = o.borderWidth_;
    borderStyle_ = o.borderStyle_;
    updateBox();
}

// ------------------------------------------------------------------- Menu
Menu::Menu(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
// The parent can be set without the loop check of setParentMenu(), because a menu just being built
// is not yet above any other.
Menu::Menu(Parent p, std::string name, std::string caption, Menu* parentMenu)
    : Control(p, std::move(name), {}), caption_(std::move(caption)), parent_(parentMenu) {}
void Menu::setCaption(std::string c) {
    caption_ = std::move(c);
    changed(Prop::Caption);
}
void Menu::setChecked(bool on) {
    checked_ = on;
    changed(Prop::Value);
}
// Walks up from the new parent and refuses if it meets this menu, including the menu itself as its
// own parent. A loop would keep isEffectivelyEnabled() and isEnabledWithin() from ending. A null
// pointer skips the walk and makes the item top level.
void Menu::setParentMenu(Menu* m) {
    for (Menu* p = m; p; p = p->parent_)
        if (p == this) base::raiseError(5, "menu " + Name() + " under itself");
    parent_ = m;
    changed(Prop::Style);
}
void Menu::setShortcut(std::int16_t keyCode, std::int16_t shift) {
    shortcutKey_ = keyCode;
    shortcutShift_ = shift;
    changed(Prop::Style);
}
// Puts the modifiers first in a fixed order, then the key name, with German key labels. Key 'S'
// with the Ctrl mask gives "Strg+S", and vbKeyF1 + 1 without a mask gives "F2". Letters and digits
// can be cast because their key codes equal their characters. A key without a name here shows as
// "#" and its code.
std::string Menu::shortcutText() const {
    if (shortcutKey_ == 0) return {};
    std::string out;
    if (shortcutShift_ & vbCtrlMask) out += "Strg+";
    if (shortcutShift_ & vbAltMask) out += "Alt+";
    if (shortcutShift_ & vbShiftMask) out += "Umschalt+";
    int k = shortcutKey_;
    if (k >= vbKeyF1 && k <= vbKeyF1 + 11)
        out += "F" + std::to_string(k - vbKeyF1 + 1);
    else if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
        out += static_cast<char>(k);
    else if (k == vbKeyInsert)
        out += "Einfg";
    else if (k == vbKeyDelete)
        out += "Entf";
    else if (k == vbKeyBack)
        out += "Rück";
    else
        out += "#" + std::to_string(k);
    return out;
}
// Searches all controls of the form on each call, so a change of parent shows at once. The
// pointers are borrowed from the form.
std::vector<Menu*> Menu::items() const {
    std::vector<Menu*> out;
    for (Control* c : form().Controls())
        if (auto* m = dynamic_cast<Menu*>(c); m && m->parent_ == this) out.push_back(m);
    return out;
}
// A hidden menu counts as disabled, and one such menu anywhere up the chain is enough.
bool Menu::isEffectivelyEnabled() const {
    for (const Menu* m = this; m; m = m->parent_)
        if (!m->Enabled() || !m->Visible()) return false;
    return true;
}
void Menu::setPicture(std::shared_ptr<const gfx::Image> picture) {
    picture_ = std::move(picture);
    changed(Prop::Picture);
}
// Stops on reaching root before testing it, so root's own state does not count, and asking about
// root itself gives true. If root is not above this item, the whole chain is tested as in
// isEffectivelyEnabled().
bool Menu::isEnabledWithin(const Menu& root) const {
    for (const Menu* m = this; m; m = m->parent_) {
        if (m == &root) return true;
        if (!m->Enabled() || !m->Visible()) return false;
    }
    return true;
}
// The copy goes under the same parent menu as its source. Shortcut and picture are not copied.
void Menu::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const Menu&>(other);
    caption_ = o.caption_;
    checked_ = o.checked_;
    parent_ = o.parent_;
    changed(Prop::Caption);
}

// ------------------------------------------------------------ ProgressBar
ProgressBar::ProgressBar(Parent p, std::string name, Geometry g) : Control(p, std::move(name), g) {}
// Min must stay strictly below Max, so the order of calls matters when moving the range: from
// 0..100 to 200..300, Max has to be set first, since setMin(200) would raise 380. A value left
// below the new Min is raised to it.
void ProgressBar::setMin(double v) {
    if (v >= max_) base::raiseError(380, "Min of " + Name());
    min_ = v;
    if (value_ < min_) value_ = min_;
    changed(Prop::Value);
}
// Moving the range downwards needs Min set first, for the same reason. A value above the new Max
// is pulled down to it.
void ProgressBar::setMax(double v) {
    if (v <= min_) base::raiseError(380, "Max of " + Name());
    max_ = v;
    if (value_ > max_) value_ = max_;
    changed(Prop::Value);
}
void ProgressBar::setValue(double v) {
    if (v < min_ || v > max_) base::raiseError(380, "Value of " + Name());
    value_ = v;
    changed(Prop::Value);
}
void ProgressBar::copyKindFrom(const Control& other) {
    const auto& o = dynamic_cast<const ProgressBar&>(other);
    min_ = o.min_;
    max_ = o.max_;
    value_ = o.value_;
    changed(Prop::Value);
}

// The returned reference lets the caller go on with the entry, for instance to give it a shortcut.
Menu& addMenuItem(ControlArray<Menu>& items, Menu& parent, std::int16_t index, const std::string& caption,
                  bool enabled)
{
    auto& m = items.add(index);
    m.setParentMenu(&parent);
    m.setCaption(caption);
    m.setEnabled(enabled);
    return m;
}

} // namespace forms
