// The frame user control.
#include "controls/widgora/YQFrame.h"

#include "platform/forms/Form.h"

namespace widgora {

// Wraps a runtime frame in a user control: the property setters pass their value to the inner
// frame and then mark the property as changed, and the frame's mouse events are passed out through
// the control's own. Loading from the property bag writes to the inner frame directly, which marks
// nothing as changed and leaves contained controls alone. Only setEnabled reaches further, to the
// controls that containedControls finds.
YQFrame::YQFrame(forms::Parent parent, std::string name, forms::Geometry geometry)
    : WidgoraControl(parent, std::move(name), geometry), frame_(*this, "Frame1")
{
    setFocusable(false);
    // The handler is looked up when the event fires, so the host may attach or replace it after
    // construction; without one the event is dropped.
    frame_.Click = [this] {
        if (Click)
            Click();
    };
    frame_.DblClick = [this] {
        if (DblClick)
            DblClick();
    };
    frame_.MouseDown = [this](std::int16_t b, std::int16_t s, double x, double y) {
        if (MouseDown)
            MouseDown(b, s, x, y);
    };
    frame_.MouseMove = [this](std::int16_t b, std::int16_t s, double x, double y) {
        if (MouseMove)
            MouseMove(b, s, x, y);
    };
    frame_.MouseUp = [this](std::int16_t b, std::int16_t s, double x, double y) {
        if (MouseUp)
            MouseUp(b, s, x, y);
    };
    sizeChanged();
}

void YQFrame::sizeChanged()
{
    const double px = twipsPerPixelX();
    const double py = twipsPerPixelY();
    // With 15 twips per pixel a width of 1500 gives 1470. A control narrower than two pixels would
    // give a negative size, which the Move below replaces with 0.
    const double w = Width() - 2 * px;
    const double h = Height() - 2 * py;
    frame_.Move(px, py, w < 0 ? 0 : w, h < 0 ? 0 : h);
}

std::vector<forms::Control*> YQFrame::containedControls() const
{
    // Host controls sit in the inner frame (the usual way), or directly in
    // this control, where the runtime counts them among its constituents.
    std::vector<forms::Control*> inside;
    for (forms::Control* c : form().Controls())
        if (c->Container() == this || c->Container() == &frame_)
            inside.push_back(c);
    for (forms::Control* c : constituents())
        if (c != &frame_)
            inside.push_back(c);
    return inside;
}

void YQFrame::setBackColor(forms::OLE_COLOR c)
{
    frame_.setBackColor(c);
    PropertyChanged("BackColor");
}

void YQFrame::setForeColor(forms::OLE_COLOR c)
{
    frame_.setForeColor(c);
    PropertyChanged("ForeColor");
}

void YQFrame::setEnabled(bool on)
{
    frame_.setEnabled(on);
    // Earlier states are not remembered: after off and on, a control that was disabled on its own
    // is enabled too. The call is virtual, so a nested YQFrame passes the state on to its own
    // contents.
    for (forms::Control* c : containedControls()) {
        try {
            c->setEnabled(on);
        } catch (const std::exception&) {
            // A contained control that refuses Enabled is skipped; the others go on.
        }
    }
    PropertyChanged("Enabled");
}

void YQFrame::setFont(const forms::Font& f)
{
    frame_.setFont(f);
    PropertyChanged("Font");
}

void YQFrame::setBorderStyle(std::int16_t v)
{
    frame_.setBorderStyle(v);
    PropertyChanged("BorderStyle");
}

void YQFrame::setCaption(const std::string& c)
{
    frame_.setCaption(c);
    PropertyChanged("Caption");
}

void YQFrame::InitProperties()
{
    // The bag's default caption is "Frame1", so any other name is written out as the caption when
    // the control is saved.
    frame_.setCaption(Name()); // the extender's name
}

void YQFrame::ReadProperties(const controls::PropertyBag& bag)
{
    frame_.setBackColor(static_cast<forms::OLE_COLOR>(bag.readInt("BackColor", static_cast<std::int32_t>(forms::vbButtonFace))));
    frame_.setForeColor(static_cast<forms::OLE_COLOR>(bag.readInt("ForeColor", static_cast<std::int32_t>(forms::vbButtonText))));
    frame_.setEnabled(bag.readBool("Enabled", true)); // the contained controls keep their own states
    frame_.setFont(readFont(bag, "MyFont", ambientFont()));
    frame_.setBorderStyle(static_cast<std::int16_t>(bag.readInt("BorderStyle", 1)));
    frame_.setCaption(bag.readString("Caption", "Frame1"));
}

void YQFrame::WriteProperties(controls::PropertyBag& bag) const
{
    // Colours are stored as signed 32-bit numbers; system colours have the top bit set and so
    // appear as negative values, which the cast in ReadProperties turns back.
    writeInt(bag, "BackColor", static_cast<std::int32_t>(frame_.BackColor()), static_cast<std::int32_t>(forms::vbButtonFace));
    writeInt(bag, "ForeColor", static_cast<std::int32_t>(frame_.ForeColor()), static_cast<std::int32_t>(forms::vbButtonText));
    writeBool(bag, "Enabled", frame_.Enabled(), true);
    writeFont(bag, "MyFont", frame_.font(), ambientFont());
    writeInt(bag, "BorderStyle", frame_.BorderStyle(), 1);
    writeString(bag, "Caption", frame_.Caption(), "Frame1");
}

} // namespace widgora
