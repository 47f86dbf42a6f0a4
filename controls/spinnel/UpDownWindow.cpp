// The common up-down control's behaviour on our runtime.
#include "controls/spinnel/UpDownWindow.h"

#include <algorithm>

namespace spinnel {

// Moves a position through a range in answer to arrow presses, timed repeats and arrow keys, all
// of which end in step(). That method limits or wraps the new position, stores it, refreshes the
// buddy text and then notifies the parent, so a callback that reads the position sees the new one.
// setPos32() also changes the position but notifies nobody. No clock runs here: the caller passes
// the held time to repeatArrow(), which acts only between a press and its release.
UpDownWindow::UpDownWindow(std::uint32_t style, UpDownSite site) : style_(style), site_(std::move(site)) {}

// The position is left as it is, so it can lie outside the new range until the next setPos32() or
// step().
void UpDownWindow::setRange32(std::int32_t lower, std::int32_t upper)
{
    lower_ = lower;
    upper_ = upper;
}

void UpDownWindow::setPos32(std::int32_t pos)
{
    const std::int32_t lo = std::min(lower_, upper_);
    const std::int32_t hi = std::max(lower_, upper_);
    pos_ = std::clamp(pos, lo, hi);
    showInBuddy();
}

void UpDownWindow::setAccel(std::vector<Accel> table)
{
    // An empty table is ignored, so accel_ keeps at least one entry and front() stays valid in the
    // stepping methods.
    if (!table.empty())
        accel_ = std::move(table);
}

std::vector<Accel> UpDownWindow::accel(std::size_t room) const
{
    return {accel_.begin(), accel_.begin() + std::min(room, accel_.size())};
}

std::int32_t UpDownWindow::setBuddy(std::int32_t buddy)
{
    const std::int32_t previous = buddy_;
    buddy_ = buddy;
    if (buddy_ != 0) {
        if (site_.placeBesideBuddy)
            site_.placeBesideBuddy(buddy_, (style_ & UDS_ALIGNLEFT) != 0);
        showInBuddy();
    }
    return previous;
}

void UpDownWindow::showInBuddy()
{
    // UDS_NOTHOUSANDS is always set by Spinnel: the plain decimal number.
    if (buddy_ != 0 && (style_ & UDS_SETBUDDYINT) && site_.setBuddyText)
        site_.setBuddyText(buddy_, std::to_string(pos_));
}

void UpDownWindow::step(bool up, std::int32_t increment)
{
    // The up arrow moves toward the range's upper value, even when it is the
    // smaller one.
    const bool towardUpper = up == (upper_ >= lower_);
    const std::int64_t lo = std::min(lower_, upper_);
    const std::int64_t hi = std::max(lower_, upper_);
    // The 64-bit sum cannot overflow near the int32 limits. Passing an end lands exactly on an
    // end, whatever the overshoot: in 0..10 with increment 3, 9 going up gives 12, which becomes
    // 10, or 0 with wrap.
    std::int64_t next = static_cast<std::int64_t>(pos_) + (towardUpper ? increment : -static_cast<std::int64_t>(increment));
    if (next > hi)
        next = (style_ & UDS_WRAP) ? lo : hi;
    else if (next < lo)
        next = (style_ & UDS_WRAP) ? hi : lo;
    if (next == pos_)
        return; // at the end without wrap: no step, nothing reported
    pos_ = static_cast<std::int32_t>(next);
    showInBuddy();
    if (site_.notifyParent)
        site_.notifyParent((style_ & UDS_HORZ) != 0, SB_THUMBPOSITION, pos_);
}

void UpDownWindow::pressArrow(bool up)
{
    pressed_ = true;
    pressedUp_ = up;
    step(up, accel_.front().increment);
}

void UpDownWindow::repeatArrow(int heldMs)
{
    if (!pressed_)
        return;
    std::int32_t increment = accel_.front().increment;
    // The last entry whose time has come wins, so the table must ascend by seconds: with {0,3},
    // {2,15}, {5,60}, 1999 ms gives 3 and 2000 ms gives 15.
    for (const Accel& a : accel_)
        if (heldMs >= a.seconds * 1000)
            increment = a.increment;
    step(pressedUp_, increment);
}

void UpDownWindow::releaseArrow()
{
    if (!pressed_)
        return;
    pressed_ = false;
    if (site_.notifyParent)
        site_.notifyParent((style_ & UDS_HORZ) != 0, SB_ENDSCROLL, pos_);
}

bool UpDownWindow::arrowKey(int virtualKey)
{
    if (!(style_ & UDS_ARROWKEYS))
        return false;
    const bool horizontal = style_ & UDS_HORZ;
    const int upKey = horizontal ? 0x27 : 0x26;   // Right / Up
    const int downKey = horizontal ? 0x25 : 0x28; // Left / Down
    if (virtualKey != upKey && virtualKey != downKey)
        return false;
    step(virtualKey == upKey, accel_.front().increment);
    return true;
}

} // namespace spinnel
