// The Spinnel control's properties, events and persistence.
#include "controls/spinnel/SpinnelCtrl.h"

#include "platform/base/Error.h"

namespace spinnel {

CSpinnelCtrl::CSpinnelCtrl() = default;
CSpinnelCtrl::~CSpinnelCtrl() = default;

// Builds the style from the stored properties, so settings made before the window exists take
// effect at creation. Exactly one alignment bit is set: any value other than Alignment_Left counts
// as right.
std::uint32_t CSpinnelCtrl::creationStyle() const
{
    std::uint32_t style = UDS_ARROWKEYS | UDS_NOTHOUSANDS; // never UDS_AUTOBUDDY
    if (wrap_)
        style |= UDS_WRAP;
    if (syncBuddy_)
        style |= UDS_SETBUDDYINT;
    style |= alignment_ == Alignment_Left ? UDS_ALIGNLEFT : UDS_ALIGNRIGHT;
    if (orientation_ == Orientation_Horizontal)
        style |= UDS_HORZ;
    return style;
}

std::vector<Accel> CSpinnelCtrl::accelFor(std::int32_t i)
{
    // i at once, 5 i after 2 seconds, 20 i after 5 seconds.
    return {{0, i}, {2, 5 * i}, {5, 20 * i}};
}

void CSpinnelCtrl::createWindow(UpDownSite site, std::int32_t hwnd)
{
    // The caller's callback is copied before the member is replaced. The new one runs onScroll
    // first, so a Change handler has finished before the caller, here the repaint, is told.
    auto notify = site.notifyParent;
    site.notifyParent = [this, notify](bool horizontal, int code, std::int32_t pos) {
        onScroll(horizontal, code, pos);
        if (notify)
            notify(horizontal, code, pos);
    };
    window_ = std::make_unique<UpDownWindow>(creationStyle(), std::move(site));
    hwnd_ = hwnd;
    // The limits go in before the position, so the window already knows the loaded range when the
    // loaded value arrives. From here on the window holds the current value and increment.
    window_->setRange32(min_, max_);
    window_->setPos32(loadedValue_);
    window_->setAccel(accelFor(loadedIncrement_));
}

void CSpinnelCtrl::destroyWindow()
{
    window_.reset();
}

void CSpinnelCtrl::onScroll(bool, int code, std::int32_t)
{
    // The end of a scroll moves nothing and so raises no Change. The handler may be unset and is
    // tested before the call.
    if (code != SB_ENDSCROLL && Change)
        Change();
}

void CSpinnelCtrl::setStyleBit(std::uint32_t bit, bool on)
{
    // Without a window there is nothing to alter. The callers store their property first, and
    // creationStyle() picks it up later.
    if (!window_)
        return;
    const std::uint32_t style = window_->style();
    window_->setStyle(on ? (style | bit) : (style & ~bit));
}

void CSpinnelCtrl::setAlignment(std::int16_t v)
{
    alignment_ = v;
    // The two bits exclude each other, so a change has to clear one as well as set the other.
    setStyleBit(UDS_ALIGNLEFT, v == Alignment_Left);
    setStyleBit(UDS_ALIGNRIGHT, v != Alignment_Left);
}

std::int32_t CSpinnelCtrl::BuddyControlHwnd() const
{
    return window_ ? window_->buddy() : 0;
}

void CSpinnelCtrl::setBuddyControlHwnd(std::int32_t h)
{
    // The window places itself beside the buddy; on our runtime the window
    // and the control's position in its container are one rectangle, so the
    // container rectangle follows the window by itself.
    if (window_)
        window_->setBuddy(h);
}

void CSpinnelCtrl::setSyncBuddy(bool v)
{
    syncBuddy_ = v;
    setStyleBit(UDS_SETBUDDYINT, v);
}

void CSpinnelCtrl::setMin(std::int32_t v)
{
    min_ = v;
    // The window takes both limits in one call, so the unchanged one is sent along from its field.
    if (window_)
        window_->setRange32(min_, max_);
}

void CSpinnelCtrl::setMax(std::int32_t v)
{
    max_ = v;
    if (window_)
        window_->setRange32(min_, max_);
}

std::int32_t CSpinnelCtrl::Value() const
{
    // The position lives in the window. Before creation this gives 0, even if another value has
    // been loaded and is waiting in loadedValue_.
    return window_ ? window_->pos32() : 0;
}

void CSpinnelCtrl::setValue(std::int32_t v)
{
    if (window_)
        window_->setPos32(v);
}

// Assigning the handle always ends in an error, and the value passed is not used.
void CSpinnelCtrl::setHWnd(std::int32_t)
{
    base::raiseError(383, "Spinnel.hWnd");
}

void CSpinnelCtrl::setOrientation(std::int16_t v)
{
    orientation_ = v;
    setStyleBit(UDS_HORZ, v == Orientation_Horizontal);
}

void CSpinnelCtrl::setWrap(bool v)
{
    wrap_ = v;
    setStyleBit(UDS_WRAP, v);
}

std::int32_t CSpinnelCtrl::Increment() const
{
    if (!window_)
        return 1;
    // Only the first entry matters, as the later ones are multiples of it. An empty table counts
    // as increment 1, the same as having no window.
    const std::vector<Accel> table = window_->accel(10);
    return table.empty() ? 1 : table.front().increment;
}

void CSpinnelCtrl::setIncrement(std::int32_t i)
{
    // Replaces the whole table, so the faster steps follow the new increment: 2 gives 2, 10 and
    // 40.
    if (window_)
        window_->setAccel(accelFor(i));
}

void CSpinnelCtrl::DoPropExchange(controls::PropertyBag& bag, bool loading)
{
    // Loading fills the fields only and does not touch an existing window; createWindow passes
    // them on. A name missing from the bag gets the default given here, and the names must match
    // those written below.
    if (loading) {
        alignment_ = static_cast<std::int16_t>(bag.readInt("Alignment", 1));
        syncBuddy_ = bag.readBool("SyncBuddy", false);
        min_ = bag.readInt("Min", 0);
        max_ = bag.readInt("Max", 100);
        autoBuddy_ = bag.readBool("AutoBuddy", false);
        orientation_ = static_cast<std::int16_t>(bag.readInt("Orientation", 0));
        wrap_ = bag.readBool("Wrap", false);
        loadedValue_ = bag.readInt("Value", 0);
        loadedIncrement_ = bag.readInt("Increment", 1);
        return;
    }
    bag.write("_Version", 0x10000);
    bag.write("Alignment", alignment_);
    bag.write("SyncBuddy", syncBuddy_ ? 1 : 0);
    bag.write("Min", min_);
    bag.write("Max", max_);
    // AutoBuddy is carried through loading and saving so that it is not lost, but creationStyle()
    // does not turn it into a style bit.
    bag.write("AutoBuddy", autoBuddy_ ? 1 : 0);
    bag.write("Orientation", orientation_);
    bag.write("Wrap", wrap_ ? 1 : 0);
    // User steps change only the window, so its value is the current one while it exists. Without
    // a window the loaded value is written back unchanged.
    bag.write("Value", window_ ? Value() : loadedValue_);
    bag.write("Increment", window_ ? Increment() : loadedIncrement_);
}

void CSpinnelCtrl::OnResetState()
{
    // An empty bag makes every read fall back to its default, so the defaults are written down in
    // one place only.
    controls::PropertyBag empty;
    DoPropExchange(empty, true);
}

} // namespace spinnel
