// The spin user control.
#include "controls/widgora/SpinCtl.h"

#include "controls/widgora/SpinValue.h"
#include "platform/forms/Runtime.h"

namespace widgora {

namespace {
// Joins a text box and an up-down control into one field for whole numbers that can be typed or
// stepped. The up-down holds the value and its limits, and the text box is its buddy and shows the
// position. They are bound when WM_CREATE arrives; numbers read from a property bag before the
// up-down has a window wait in pending_ until then. Typed text becomes the value through validate,
// either when the text box loses the focus or when the value is read. allowChange_ decides whether
// the up-down's changes reach the host's Change handler.
constexpr double kUpDownWidthPixels = 17;
}

SpinCtl::SpinCtl(forms::Parent parent, std::string name, forms::Geometry geometry)
    : WidgoraControl(parent, std::move(name), geometry)
    , text_(*this, "Text1")
    , updown_(*this, "Spinnel1", forms::Geometry{0, 0, kUpDownWidthPixels * forms::Screen().TwipsPerPixelX(), 0})
{
    setFocusable(false); // the text box takes the focus
    text_.setBackColor(forms::vbWindowBackground);
    text_.setForeColor(forms::vbWindowText);
    text_.LostFocus = [this] { validate(); };
    // The host's handler runs first and gets the key code by reference, so it can set it to 0 and
    // keep the key from the up-down. An arrow key the up-down accepts is zeroed too, marking it as
    // used.
    text_.KeyDown = [this](std::int16_t& code, std::int16_t shift) {
        if (KeyDown)
            KeyDown(code, shift);
        // The up-down control takes the buddy's arrow keys.
        if (code != 0 && enabled_ && updown_.ctrl().window() && updown_.ctrl().window()->arrowKey(code))
            code = 0;
    };
    text_.KeyPress = [this](std::int16_t& ascii) {
        if (KeyPress)
            KeyPress(ascii);
    };
    text_.KeyUp = [this](std::int16_t& code, std::int16_t shift) {
        if (KeyUp)
            KeyUp(code, shift);
    };
    // The flag is checked at each change, which lets Value() mute the event for the length of one
    // call.
    updown_.ctrl().Change = [this] {
        if (allowChange_ && Change)
            Change();
    };
    allowChange_ = true;
    sizeChanged();
}

void SpinCtl::bind()
{
    updown_.ensureWindow();
    // Without a window nothing is applied, and the pending values stay in place for a later call.
    if (!updown_.ctrl().window())
        return;
    if (pendingLoad_) {
        // Cleared so that a further WM_CREATE does not put the old loaded numbers over values set
        // since. From here on WriteProperties reads the up-down itself.
        pendingLoad_ = false;
        // The limits go in before the value, so the value meets the loaded range and not the
        // previous one.
        updown_.ctrl().setMin(pending_.readInt("Min", 0));
        updown_.ctrl().setMax(pending_.readInt("Max", 10));
        updown_.ctrl().setIncrement(pending_.readInt("Increment", 1));
        updown_.ctrl().setValue(pending_.readInt("Value", 0));
    }
    updown_.ctrl().setBuddyControlHwnd(text_.hWnd());
    updown_.ctrl().setSyncBuddy(true);
    updown_.ctrl().setValue(updown_.ctrl().Value()); // shows the position in the text box
    allowChange_ = true;
    sizeChanged(); // the buddy binding moved the parts; the layout puts them back
}

forms::LRESULT SpinCtl::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    // The parts are joined before the base class handles the message.
    if (msg == forms::WM_CREATE)
        bind();
    return WidgoraControl::WindowProc(msg, wParam, lParam);
}

void SpinCtl::sizeChanged()
{
    const double px = twipsPerPixelX();
    const double py = twipsPerPixelY();
    text_.Move(0, 0, Width(), Height());
    const double w = updown_.Width();
    // The up-down sits inside the text box's right edge with a one-pixel margin. In a control of
    // 100 by 20 pixels, left is 100 - 17 - 1 = 82, top 1 and height 18. Sizes too small for that
    // are held at 0 instead of going negative.
    const double left = text_.Width() - w - px;
    const double h = Height() - 2 * py;
    updown_.Move(left < 0 ? 0 : left, py, w, h < 0 ? 0 : h);
    // The text box covers the whole control, so the up-down must be brought to the front to be
    // seen and clicked.
    updown_.ZOrder(0);
}

void SpinCtl::validate()
{
    spinnel::CSpinnelCtrl& ud = updown_.ctrl();
    // A failure keeps the current value, which the buddy binding writes back.
    ud.setValue(validatedSpinValue(text_.Text(), ud.Min(), ud.Max(), ud.Value()));
}

// Reading takes over whatever has been typed, so it can change the stored value and is not const.
// Change events raised during that step are held back: a host that reads Value inside its own
// Change handler does not set off another one from here.
std::int32_t SpinCtl::Value()
{
    allowChange_ = false;
    validate();
    allowChange_ = true;
    return updown_.ctrl().Value();
}

void SpinCtl::setValue(std::int32_t v)
{
    // allowChange_ stays on here, so a change the up-down reports for a value set by code reaches
    // the host as well.
    updown_.ctrl().setValue(v);
    PropertyChanged("Value");
}

void SpinCtl::setAlignment(std::int16_t)
{
    PropertyChanged("Alignment");
}

void SpinCtl::setBackColor(forms::OLE_COLOR c)
{
    text_.setBackColor(c);
    PropertyChanged("BackColor");
}

void SpinCtl::setBorderStyle(std::int16_t v)
{
    borderStyle_ = v;
    PropertyChanged("BorderStyle");
}

void SpinCtl::setEnabled(bool on)
{
    // Kept beside the state of the two parts because the arrow key handler and WriteProperties
    // read it.
    enabled_ = on;
    text_.setEnabled(on);
    updown_.setEnabled(on);
    PropertyChanged("Enabled");
}

void SpinCtl::setFont(const forms::Font& f)
{
    text_.setFont(f);
    PropertyChanged("Font");
}

void SpinCtl::setForeColor(forms::OLE_COLOR c)
{
    text_.setForeColor(c);
    PropertyChanged("ForeColor");
}

void SpinCtl::setIncrement(std::int32_t v)
{
    updown_.ctrl().setIncrement(v);
    PropertyChanged("Increment");
}

void SpinCtl::setLocked(bool v)
{
    text_.setLocked(v);
    text_.setTabStop(v); // the same value, not its opposite
    PropertyChanged("Locked");
}

void SpinCtl::setMax(std::int32_t v)
{
    updown_.ctrl().setMax(v);
    PropertyChanged("Max");
}

void SpinCtl::setMaxLength(std::int32_t v)
{
    text_.setMaxLength(v);
    PropertyChanged("MaxLength");
}

void SpinCtl::setMin(std::int32_t v)
{
    updown_.ctrl().setMin(v);
    PropertyChanged("Min");
}

void SpinCtl::InitProperties()
{
    enabled_ = true;
    text_.setEnabled(true);
    updown_.setEnabled(true);
}

void SpinCtl::ReadProperties(const controls::PropertyBag& bag)
{
    // Values go straight to the parts and not through the setters, so loading raises no
    // PropertyChanged from this class.
    text_.setBackColor(static_cast<forms::OLE_COLOR>(bag.readInt("BackColor", static_cast<std::int32_t>(forms::vbWindowBackground))));
    borderStyle_ = static_cast<std::int16_t>(bag.readInt("BorderStyle", 1));
    const bool on = bag.readBool("Enabled", true);
    enabled_ = on;
    text_.setEnabled(on);
    updown_.setEnabled(on);
    text_.setFont(readFont(bag, "MyFont", ambientFont()));
    text_.setForeColor(static_cast<forms::OLE_COLOR>(bag.readInt("ForeColor", static_cast<std::int32_t>(forms::vbWindowText))));
    text_.setLocked(bag.readBool("Locked", false)); // the tab stop is not touched here
    text_.setMaxLength(bag.readInt("MaxLength", 0));
    // With a window present the numbers are applied at once, again with the limits ahead of the
    // value.
    if (updown_.ctrl().window()) {
        updown_.ctrl().setIncrement(bag.readInt("Increment", 1));
        updown_.ctrl().setMax(bag.readInt("Max", 10));
        updown_.ctrl().setMin(bag.readInt("Min", 0));
        updown_.ctrl().setValue(bag.readInt("Value", 0));
    } else {
        // Before the form loads the up-down window does not exist yet; its
        // values are kept and applied when it is made.
        pending_ = {};
        // Defaults are filled in while copying, so all four entries are present when bind reads
        // them; the bag passed in is not needed after this call.
        pending_.write("Increment", bag.readInt("Increment", 1));
        pending_.write("Max", bag.readInt("Max", 10));
        pending_.write("Min", bag.readInt("Min", 0));
        pending_.write("Value", bag.readInt("Value", 0));
        // The limits also go to the up-down now, because WriteProperties takes Min and Max from it
        // even while a load is pending.
        updown_.ctrl().setMin(bag.readInt("Min", 0));
        updown_.ctrl().setMax(bag.readInt("Max", 10));
        pendingLoad_ = true;
    }
}

void SpinCtl::WriteProperties(controls::PropertyBag& bag) const
{
    const spinnel::CSpinnelCtrl& ud = updown_.ctrl();
    writeInt(bag, "Alignment", 0, 0);
    writeInt(bag, "BackColor", static_cast<std::int32_t>(text_.BackColor()), static_cast<std::int32_t>(forms::vbWindowBackground));
    writeInt(bag, "BorderStyle", borderStyle_, 1);
    writeBool(bag, "Enabled", enabled_, true);
    // The key must stay the one ReadProperties uses, or a saved font would not be found on
    // loading.
    writeFont(bag, "MyFont", text_.font(), ambientFont());
    writeInt(bag, "ForeColor", static_cast<std::int32_t>(text_.ForeColor()), static_cast<std::int32_t>(forms::vbWindowText));
    // While a load is pending the up-down has not yet received Increment and Value, so both are
    // written from pending_. Saving a form before its window exists thus gives back the loaded
    // numbers, for example Value 7 and not the up-down's own.
    writeInt(bag, "Increment", pendingLoad_ ? pending_.readInt("Increment", 1) : ud.Increment(), 1);
    writeBool(bag, "Locked", text_.Locked(), false);
    writeInt(bag, "Max", ud.Max(), 10);
    writeInt(bag, "MaxLength", text_.MaxLength(), 0);
    writeInt(bag, "Min", ud.Min(), 0);
    writeInt(bag, "Value", pendingLoad_ ? pending_.readInt("Value", 0) : ud.Value(), 0);
}

} // namespace widgora
