// What forms and controls share: a name, an integer window handle while
// loaded, design position in twips, visibility, font, colours, pointer and
// help id, a window procedure that SendMessage reaches, and the event slots
// with by-reference arguments.
//
// Property setters tell the backend what changed, so a realised widget
// follows the model; reading a property never asks the backend. Events are
// std::function slots (controls) or virtual functions (forms, see Form.h);
// the runtime fires them, catching errors that escape a handler and routing
// them to the installed error handler (Runtime.h).
#pragma once

#include "platform/forms/Types.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {
class Canvas;
struct Font;
class Image;
}

namespace forms {

class Form;
class Control;
class DataObject;

// An event slot: assign a handler (lambda), the runtime calls it if set.
// By-reference arguments are the classic ones: a handler that sets
// KeyAscii = 0 swallows the key, Cancel = true keeps the form loaded.
template <class... A>
using Event = std::function<void(A...)>;

// What changed, for the backend's widget.
enum class Prop {
    Geometry,
    Visible,
    Enabled,
    Font,
    Colors,
    Caption,
    Text,
    Value,
    Items,
    Selection,
    MousePointer,
    ToolTip,
    Picture,
    Style,
    ZOrder,
    Repaint,
    State,  // form state: caption bar, window state, border
};

class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // The window handle while the form is loaded, else 0.
    HWND hWnd() const noexcept { return hwnd_; }
    // The device-context handle of the canvas it paints on (gfx handles:
    // canvasFromHandle) while its paint handler runs; 0 otherwise.
    std::int32_t hDC() const noexcept { return hdc_; }
    const std::string& Name() const noexcept { return name_; }
    // The runtime's type name: "Form", "MDIForm", "Label", "TextBox",
    // "CommandButton" ... custom controls give their own class name.
    virtual std::string_view TypeName() const = 0;
    // The form this component lives on (a form returns itself).
    virtual Form& form() = 0;
    virtual const Form& form() const = 0;

    const std::string& Tag() const noexcept { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Position and size in twips; for a control relative to its container's
    // client area, for a form the outer frame on the screen.
    double Left() const noexcept { return geo_.Left; }
    double Top() const noexcept { return geo_.Top; }
    double Width() const noexcept { return geo_.Width; }
    double Height() const noexcept { return geo_.Height; }
    const Geometry& geometry() const noexcept { return geo_; }
    void setLeft(double v);
    void setTop(double v);
    // Negative sizes raise error 380 (invalid property value).
    void setWidth(double v);
    void setHeight(double v);
    // Moves in one step (one Resize event); negative sizes raise 380.
    void Move(double left, double top, double width, double height);
    void Move(double left, double top);

    bool Visible() const noexcept { return visible_; }
    virtual void setVisible(bool v);
    bool Enabled() const noexcept { return enabled_; }
    virtual void setEnabled(bool v);

    const Font& font() const noexcept { return font_; }
    // Virtual so that a control kind with its own font or colour handling
    // follows generic code that walks Controls (layout adaptation).
    virtual void setFont(const Font& f);
    void setFontName(std::string name);
    void setFontSize(double points);
    void setFontBold(bool on);
    void setFontItalic(bool on);
    void setFontUnderline(bool on);

    OLE_COLOR BackColor() const noexcept { return back_; }
    virtual void setBackColor(OLE_COLOR c);
    OLE_COLOR ForeColor() const noexcept { return fore_; }
    virtual void setForeColor(OLE_COLOR c);

    std::int16_t MousePointer() const noexcept { return pointer_; }
    void setMousePointer(std::int16_t p);
    const std::string& ToolTipText() const noexcept { return tip_; }
    void setToolTipText(std::string t);
    std::int32_t HelpContextID() const noexcept { return help_; }
    void setHelpContextID(std::int32_t id) { help_ = id; }

    // Repaints now (custom painting, picture boxes, forms).
    void Refresh();

    // The window procedure that SendMessage and PostMessage reach. The
    // default answers WM_SETTEXT / WM_GETTEXT / WM_GETTEXTLENGTH on the
    // caption or text, WM_CLOSE on forms (an unload as from the close box)
    // and returns 0 for everything else. Custom controls override it and
    // pass what they do not handle to Component::WindowProc.
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);

    // The displayed text: Caption or Text, whichever the kind has ("" if none).
    virtual std::string windowText() const { return {}; }
    virtual void setWindowText(const std::string&) {}

    // Backend's private pointer to its widget; the runtime never reads it.
    void* peer() const noexcept { return peer_; }
    void setPeer(void* p) noexcept { peer_ = p; }

protected:
    Component(std::string name, Geometry geometry);
    // Tells the backend (when the form is loaded) that p changed.
    void changed(Prop p);
    // Resize hook after a size change (forms fire Resize, pictures too).
    virtual void sizeChanged() {}

private:
    friend struct RuntimeAccess;
    std::string name_;
    std::string tag_;
    Geometry geo_;
    bool visible_ = true;
    bool enabled_ = true;
    Font font_;
    OLE_COLOR back_ = vbButtonFace;
    OLE_COLOR fore_ = vbButtonText;
    std::int16_t pointer_ = vbDefault;
    std::string tip_;
    std::int32_t help_ = 0;
    HWND hwnd_ = 0;
    std::int32_t hdc_ = 0;  // while painting
    void* peer_ = nullptr;
};

// Where a control is created: on a form, or inside a container control
// (frame, picture box) of a form.
struct Parent {
    Parent(Form& f) : form(&f) {}
    Parent(Form* f) : form(f) {}
    Parent(Control& c);
    Parent(Control* c);
    Form* form = nullptr;
    Control* container = nullptr;
};

class Control : public Component {
public:
    // Creates the control on its form (it joins the form's Controls in
    // creation order) at its design position. The control lives as long as
    // the C++ object; forms usually hold their controls as members.
    Control(Parent parent, std::string name, Geometry geometry = {});
    ~Control() override;

    Form& form() override { return *form_; }
    const Form& form() const override { return *form_; }

    // Index in its control array, -1 when not part of one.
    std::int16_t Index() const noexcept { return index_; }
    // The container control, nullptr when the control sits on the form.
    Control* Container() const noexcept { return container_; }
    void setContainer(Control* c);

    std::int16_t TabIndex() const noexcept { return tabIndex_; }
    void setTabIndex(std::int16_t i);
    bool TabStop() const noexcept { return tabStop_; }
    void setTabStop(bool on) { tabStop_ = on; }
    bool CausesValidation() const noexcept { return causesValidation_; }
    void setCausesValidation(bool on) { causesValidation_ = on; }

    // Kinds that can hold the keyboard focus (not labels, frames, images,
    // shapes, lines, timers, menus).
    virtual bool canFocus() const { return true; }
    // Kinds that hold other controls (frame, picture box).
    virtual bool isContainer() const { return false; }
    // The form edge the control is docked to (vbAlignTop .. vbAlignRight
    // of Controls.h; 0 none), as picture boxes and bars are by their Align.
    // Visible docked controls directly on the form take their room from
    // the client area; an MDI form's children get what is left.
    virtual std::int16_t dockedAlign() const { return 0; }
    // True when the control, its containers and its form are visible and
    // enabled, so that it can take the focus now.
    bool isFocusable() const;

    // Gives the control the focus (LostFocus / Validate / GotFocus follow).
    // A control that cannot take it now (invisible, disabled, form hidden)
    // raises error 5, as the runtime does.
    void SetFocus();
    // 0 brings it to the front of its siblings, 1 sends it to the back.
    void ZOrder(std::int16_t position = 0);
    // Classic drag: vbBeginDrag starts dragging this control (DragOver and
    // DragDrop reach the control under the pointer), vbEndDrag drops it,
    // vbCancelDrag stops without a drop.
    void Drag(std::int16_t action = vbBeginDrag);
    // 0 manual, 1 automatic (a mouse press starts dragging).
    std::int16_t DragMode() const noexcept { return dragMode_; }
    void setDragMode(std::int16_t m) { dragMode_ = m; }
    // Picture shown as the pointer while this control is dragged (classic
    // drag); none keeps the ordinary pointer.
    const gfx::Image* DragIcon() const noexcept { return dragIcon_.get(); }
    const std::shared_ptr<const gfx::Image>& sharedDragIcon() const noexcept { return dragIcon_; }
    void setDragIcon(std::shared_ptr<const gfx::Image> picture) { dragIcon_ = std::move(picture); }
    // 0 none, 1 manual; with 1 a left press and move outside starts OLEStartDrag.
    std::int16_t OLEDropMode() const noexcept { return oleDropMode_; }
    void setOLEDropMode(std::int16_t m);

    // Position in twips relative to the form's client area.
    double formLeft() const;
    double formTop() const;

    // Events of every kind (kinds that never raise one simply don't).
    Event<> Click;
    Event<> DblClick;
    Event<> GotFocus;
    Event<> LostFocus;
    Event<> Change;
    Event<bool& /*Cancel*/> Validate;
    Event<std::int16_t& /*KeyCode*/, std::int16_t /*Shift*/> KeyDown;
    Event<std::int16_t& /*KeyCode*/, std::int16_t /*Shift*/> KeyUp;
    Event<std::int16_t& /*KeyAscii*/> KeyPress;
    // X and Y in twips of the control's own client area.
    Event<std::int16_t /*Button*/, std::int16_t /*Shift*/, double /*X*/, double /*Y*/> MouseDown;
    Event<std::int16_t /*Button*/, std::int16_t /*Shift*/, double /*X*/, double /*Y*/> MouseMove;
    Event<std::int16_t /*Button*/, std::int16_t /*Shift*/, double /*X*/, double /*Y*/> MouseUp;
    Event<Control& /*Source*/, double /*X*/, double /*Y*/> DragDrop;
    Event<Control& /*Source*/, double /*X*/, double /*Y*/, std::int16_t /*State*/> DragOver;
    Event<DataObject& /*Data*/, std::int32_t& /*Effect*/, std::int16_t /*Button*/, std::int16_t /*Shift*/,
          double /*X*/, double /*Y*/>
        OLEDragDrop;
    Event<DataObject& /*Data*/, std::int32_t& /*Effect*/, std::int16_t /*Button*/, std::int16_t /*Shift*/,
          double /*X*/, double /*Y*/, std::int16_t /*State*/>
        OLEDragOver;

    // Copies the kind's own properties and events from another control of
    // the same kind (control-array Load). The common ones are copied by the
    // array itself.
    virtual void copyKindFrom(const Control&) {}

private:
    friend struct RuntimeAccess;
    template <class T>
    friend class ControlArray;
    Form* form_;
    Control* container_;
    std::int16_t index_ = -1;
    std::int16_t tabIndex_ = 0;
    bool tabStop_ = true;
    bool causesValidation_ = true;
    std::int16_t dragMode_ = 0;
    std::int16_t oleDropMode_ = 0;
    std::shared_ptr<const gfx::Image> dragIcon_;
};

// Data of an OLE drag and drop or of the clipboard: text and file lists.
class DataObject {
public:
    // vbCFText, vbCFFiles ... true when the data holds that format.
    bool GetFormat(std::int16_t format) const;
    // The text (vbCFText); "" when none.
    std::string GetData(std::int16_t format = vbCFText) const;
    void SetData(std::string text, std::int16_t format = vbCFText);
    // The dropped files (vbCFFiles), in drop order.
    std::vector<std::string> Files;
    // The bytes of a registered format (its 16 bits, signed or not);
    // nullopt when the data does not hold it.
    std::optional<std::vector<std::uint8_t>> GetBytes(std::int32_t format) const;
    void SetBytes(std::int32_t format, std::vector<std::uint8_t> bytes);
    // The registered formats the data holds.
    std::vector<std::uint16_t> byteFormats() const;
    // Clears every format.
    void Clear();

private:
    std::string text_;
    bool hasText_ = false;
    std::vector<std::pair<std::uint16_t, std::vector<std::uint8_t>>> bytes_;
};

// Starts an OLE drag of data from source (the allowed effects: bits of
// vbDropEffectCopy and vbDropEffectMove) and returns when it is over: the
// effect the drop target chose, vbDropEffectNone when nobody took it.
std::int32_t oleDrag(Control& source, DataObject& data, std::int32_t allowedEffects);

} // namespace forms
