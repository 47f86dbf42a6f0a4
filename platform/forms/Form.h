// Forms: a window with named controls, loaded, shown (modal or modeless),
// hidden and unloaded as the classic runtime does it; the MDI parent form;
// control arrays; and the one-instance reference that dialogs live in.
//
// Life of a form object:
//   constructed  controls exist at their design positions, no handles;
//   loaded       Load() (or the first Show) gave handles, fired Form_Load and
//                put the form into Forms(); Visible says whether it shows;
//   unloaded     Unload() ran QueryUnload and Unload uncancelled: the form
//                left Forms(), handles are gone, the C++ object and its
//                controls' values stay readable (a later Load starts again).
#pragma once

#include "platform/forms/Component.h"

#include <cassert>
#include <functional>
#include <map>
#include <type_traits>
#include <memory>
#include <string>
#include <vector>

namespace forms {

class Menu;
class MDIForm;

class Form : public Component {
public:
    // name: the form's Name, as the windows and their callers know it ("YQ4InputBoxFrm").
    explicit Form(std::string name);
    // Unloads without events when still loaded.
    ~Form() override;

    std::string_view TypeName() const override { return "Form"; }
    Form& form() override { return *this; }
    const Form& form() const override { return *this; }

    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string c);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }

    // The window icon: an image file, "" for the program's default.
    const std::string& Icon() const noexcept { return icon_; }
    void setIcon(std::string path);

    // Design properties (set in the constructor).
    std::int16_t BorderStyle() const noexcept { return borderStyle_; }
    void setBorderStyle(std::int16_t s);
    bool ControlBox() const noexcept { return controlBox_; }
    void setControlBox(bool on);
    bool MinButton() const noexcept { return minButton_; }
    void setMinButton(bool on);
    bool MaxButton() const noexcept { return maxButton_; }
    void setMaxButton(bool on);
    bool ShowInTaskbar() const noexcept { return showInTaskbar_; }
    void setShowInTaskbar(bool on) { showInTaskbar_ = on; }
    // With KeyPreview the form's key events run before the control's.
    bool KeyPreview() const noexcept { return keyPreview_; }
    void setKeyPreview(bool on) { keyPreview_ = on; }
    std::int16_t StartUpPosition() const noexcept { return startUp_; }
    void setStartUpPosition(std::int16_t p) { startUp_ = p; }
    // An MDI child shows inside the MDI parent's client area.
    bool MDIChild() const noexcept { return mdiChild_; }
    void setMDIChild(bool on) { mdiChild_ = on; }
    virtual bool isMDIForm() const { return false; }

    // A top-most window stays in front of all other windows (SetWindowPos
    // with HWND_TOPMOST); it keeps its place and size when this changes.
    bool TopMost() const noexcept { return topMost_; }
    void setTopMost(bool on);

    // A window of another process for which this form is shown (its native
    // window id, 0 for none): the window system keeps the form in front of
    // that window and gives it the focus, as for a dialog of its own.
    std::uint32_t ForeignOwner() const noexcept { return foreignOwner_; }
    void setForeignOwner(std::uint32_t nativeId) { foreignOwner_ = nativeId; }

    // vbNormal, vbMinimized, vbMaximized; a change fires Resize.
    std::int16_t WindowState() const noexcept { return windowState_; }
    void setWindowState(std::int16_t s);

    // Client area in twips (Width/Height less border, caption and menu bar).
    double ScaleWidth() const;
    double ScaleHeight() const;
    // Sets the outer size so that the client area is w x h twips (the
    // design client area of a form).
    void setClientSize(double w, double h);
    // Border, caption and menu-bar sizes in twips for the current style.
    double frameWidth() const;     // each side
    double captionHeight() const;  // caption bar plus menu bar, plus top frame

    // The controls in creation order (control-array elements included),
    // the walk that generic routines (layout adaptation) make.
    const std::vector<Control*>& Controls() const noexcept { return controls_; }
    // The control named name (with index for array elements), or nullptr.
    Control* control(std::string_view name, std::int16_t index = -1) const;
    // The control that has or last had the focus on this form, or nullptr.
    Control* ActiveControl() const noexcept { return active_; }

    bool isLoaded() const noexcept { return loaded_; }
    // True while the form is shown modally (Show vbModal has not returned).
    bool isModal() const noexcept { return modalDepth_ > 0; }

    // Loads when needed and shows. vbModal returns when the form is hidden
    // or unloaded; showing a modeless form while a modal one is shown raises
    // error 401. owner: the form it stays above (the main window usually).
    void Show(std::int16_t modal = vbModeless, Form* owner = nullptr);
    // Shows the form modeless as a window of owner, the way a control's own
    // window (a print progress window) stays above the form that holds it:
    // allowed over a modal owner, where Show raises 401.
    void ShowOwned(Form& owner);
    void Hide();
    // The form a modal or owned form was shown over, or nullptr.
    Form* owner() const noexcept { return owner_; }
    // Pops a menu up at (x, y) twips of the client area; without a position
    // at the mouse. Returns when the menu closed (a chosen item has run).
    void PopupMenu(Menu& menu, double x = -1, double y = -1);
    // The menus of this form (top level first), in creation order.
    std::vector<Menu*> menus() const;
    bool hasMenuBar() const;
    // The menu bar takes a row of the form's own window. An MDI child's
    // menus show in its MDI form's menu bar while it is the current child,
    // as in the classic MDI; under an MDI form without a menu bar of its
    // own the child keeps its bar.
    bool menuBarInWindow() const;
    // The MDI parent of an MDI child (the process's MDIForm), or nullptr.
    MDIForm* mdiParent() const;

protected:
    // Events; a form class overrides what it handles.
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Deactivate() {}
    virtual void Form_Resize() {}
    virtual void Form_Paint(gfx::Canvas&) {}
    virtual void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) {}
    virtual void Form_Unload(std::int16_t& Cancel) {}
    virtual void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) {}
    virtual void Form_KeyPress(std::int16_t& KeyAscii) {}
    virtual void Form_KeyUp(std::int16_t& KeyCode, std::int16_t Shift) {}
    virtual void Form_Click() {}
    virtual void Form_DblClick() {}
    virtual void Form_MouseDown(std::int16_t Button, std::int16_t Shift, double X, double Y) {}
    virtual void Form_MouseMove(std::int16_t Button, std::int16_t Shift, double X, double Y) {}
    virtual void Form_MouseUp(std::int16_t Button, std::int16_t Shift, double X, double Y) {}
    virtual void Form_DragDrop(Control& Source, double X, double Y) {}
    virtual void Form_DragOver(Control& Source, double X, double Y, std::int16_t State) {}
    virtual void Form_OLEDragDrop(DataObject& Data, std::int32_t& Effect, std::int16_t Button, std::int16_t Shift,
                                  double X, double Y) {}

    void sizeChanged() override;

private:
    friend struct RuntimeAccess;
    friend class Control;
    std::string caption_;
    std::string icon_;
    std::int16_t borderStyle_ = vbSizable;
    bool controlBox_ = true;
    bool minButton_ = true;
    bool maxButton_ = true;
    bool showInTaskbar_ = true;
    bool topMost_ = false;
    std::uint32_t foreignOwner_ = 0;
    bool keyPreview_ = false;
    std::int16_t startUp_ = vbStartUpWindowsDefault;
    bool mdiChild_ = false;
    std::int16_t windowState_ = vbNormal;
    std::vector<Control*> controls_;
    Control* active_ = nullptr;
    Form* owner_ = nullptr;
    bool ownedShow_ = false;  // inside ShowOwned
    bool loaded_ = false;
    bool loading_ = false;
    int modalDepth_ = 0;
};

// The MDI parent: its client area shows the MDI children.
class MDIForm : public Form {
public:
    explicit MDIForm(std::string name);
    std::string_view TypeName() const override { return "MDIForm"; }
    bool isMDIForm() const override { return true; }
    // vbCascade, vbTileHorizontal, vbTileVertical, vbArrangeIcons: lays the
    // loaded, visible, normal MDI children out in the client area.
    void Arrange(std::int16_t arrangement);
    // The MDI child that is active, or nullptr.
    Form* ActiveForm() const;
    // Loaded MDI children in load order.
    std::vector<Form*> children() const;
    // The code of the last Arrange, -1 before the first.
    std::int16_t lastArrange() const noexcept { return lastArrange_; }

private:
    std::int16_t lastArrange_ = -1;
};

// Loads a form (Form_Load) without showing it; nothing when loaded.
void Load(Form& form);
// QueryUnload (UnloadMode vbFormCode), then Unload; true when the form is
// unloaded, false when a handler cancelled. An MDI parent asks itself, then
// every child (mode vbFormMDIForm), unloads the children, then itself.
bool Unload(Form& form);

namespace detail {
void realise(Control& control);
} // namespace detail

// A control array: elements of one kind that share a Name and their event
// handlers, each with its Index. Design elements are added in the form's
// constructor; Load/Unload add and remove elements at run time.
template <class T>
class ControlArray {
public:
    ControlArray(Parent parent, std::string name) : parent_(parent), name_(std::move(name)) {}
    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    // Adds a design element (index >= 0, not yet used).
    T& add(std::int16_t index, Geometry geometry = {}) {
        assert(!exists(index) && "control array index used twice");
        auto c = std::make_unique<T>(parent_, name_, geometry);
        c->index_ = index;
        T& ref = *c;
        for (auto& bind : binders_) bind(ref);
        items_[index] = Item{std::move(c), true};
        return ref;
    }
    // The element; a missing index raises error 340.
    T& operator()(std::int16_t index) const { return *static_cast<T*>(find(index)); }
    T& operator[](std::int16_t index) const { return (*this)(index); }
    bool exists(std::int16_t index) const { return items_.count(index) != 0; }
    std::int16_t LBound() const { return items_.empty() ? 0 : items_.begin()->first; }
    std::int16_t UBound() const { return items_.empty() ? -1 : items_.rbegin()->first; }
    std::int16_t Count() const { return static_cast<std::int16_t>(items_.size()); }
    const std::string& Name() const { return name_; }

    // Load Ctl(index): a new, invisible element with the properties and
    // handlers of the lowest element; an index in use raises 360, an empty
    // array raises 340.
    T& Load(std::int16_t index) {
        if (exists(index)) raiseInUse(index);
        T& first = (*this)(LBound());
        auto c = std::make_unique<T>(Parent(first.Container() ? Parent(first.Container()) : parent_), name_,
                                     first.geometry());
        c->index_ = index;
        copyCommon(*c, first);
        c->copyKindFrom(first);
        c->setVisible(false);
        T& ref = *c;
        for (auto& bind : binders_) bind(ref);
        items_[index] = Item{std::move(c), false};
        detail::realise(ref);
        return ref;
    }
    // Unload Ctl(index): only run-time elements; design elements raise 362.
    void Unload(std::int16_t index) {
        auto it = items_.find(index);
        if (it == items_.end()) raiseMissing(index);
        if (it->second.design) raiseDesign(index);
        items_.erase(it);
    }

    // Sets one handler for an event of every element, present and future;
    // the handler takes the Index first:
    //   Cmd.on(&CommandButton::Click, [this](int16_t Index) { ... });
    //   Txt.on(&TextBox::KeyPress, [this](int16_t Index, int16_t& KeyAscii) { ... });
    template <class B, class F, class... A>
    void on(Event<A...> B::*event, F handler) {
        static_assert(std::is_base_of_v<B, T>, "event of another control kind");
        auto bind = [event, handler](T& c) {
            std::int16_t idx = c.Index();
            (c.*event) = [handler, idx](A... args) { handler(idx, std::forward<A>(args)...); };
        };
        for (auto& [i, item] : items_) bind(*static_cast<T*>(item.control.get()));
        binders_.push_back(bind);
    }

    // Elements in index order.
    std::vector<T*> elements() const {
        std::vector<T*> out;
        for (auto& [i, item] : items_) out.push_back(static_cast<T*>(item.control.get()));
        return out;
    }

private:
    struct Item {
        std::unique_ptr<Control> control;
        bool design = true;
    };
    Control* find(std::int16_t index) const {
        auto it = items_.find(index);
        if (it == items_.end()) raiseMissing(index);
        return it->second.control.get();
    }
    [[noreturn]] static void raiseMissing(std::int16_t index);
    [[noreturn]] static void raiseInUse(std::int16_t index);
    [[noreturn]] static void raiseDesign(std::int16_t index);
    static void copyCommon(Control& to, const Control& from);

    Parent parent_;
    std::string name_;
    std::map<std::int16_t, Item> items_;
    std::vector<std::function<void(T&)>> binders_;
};

namespace detail {
[[noreturn]] void raiseArrayError(int number, const std::string& name, std::int16_t index);
void copyCommonProperties(Control& to, const Control& from);
// Hands an unloaded form to the runtime, which deletes it once no event
// handler is running any more.
void deleteLater(std::unique_ptr<Form> form);
// Gives a control made on a loaded form its window (handle, widget,
// WM_CREATE, timer); nothing when the form is not loaded or it has one.
void realise(Control& control);
// Calls fn once after form unloads (cleared when it ran); nullptr clears.
void onUnloaded(Form& form, std::function<void()> fn);
} // namespace detail

template <class T>
void ControlArray<T>::raiseMissing(std::int16_t index) { detail::raiseArrayError(340, "", index); }
template <class T>
void ControlArray<T>::raiseInUse(std::int16_t index) { detail::raiseArrayError(360, "", index); }
template <class T>
void ControlArray<T>::raiseDesign(std::int16_t index) { detail::raiseArrayError(362, "", index); }
template <class T>
void ControlArray<T>::copyCommon(Control& to, const Control& from) { detail::copyCommonProperties(to, from); }

// The one global reference of a dialog kind: created on first use,
// released when the form unloads, so that the next use gets a fresh form.
// The unloaded object stays valid until the current event handler ends.
//   forms::FormRef<YQ4InputBoxFrm> gInputBox;
//   gInputBox->setCaption(...); gInputBox->Show(vbModal); ... Unload(*gInputBox);
template <class T>
class FormRef {
public:
    FormRef() = default;
    FormRef(const FormRef&) = delete;
    FormRef& operator=(const FormRef&) = delete;
    ~FormRef() { release(); }

    T& operator*() { return get(); }
    T* operator->() { return &get(); }
    T& get() {
        if (!form_) {
            form_ = std::make_unique<T>();
            detail::onUnloaded(*form_, [this] { release(); });
        }
        return *form_;
    }
    // True while a form object exists (loaded or not).
    bool exists() const noexcept { return form_ != nullptr; }
    // Drops the reference; the object is deleted once no handler runs.
    void release() {
        if (!form_) return;
        detail::onUnloaded(*form_, nullptr);
        detail::deleteLater(std::move(form_));
    }

private:
    std::unique_ptr<T> form_;
};

} // namespace forms
