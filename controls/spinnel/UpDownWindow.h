// The up-down window that the Spinnel control wraps: a pair of arrows with a
// position in a 32-bit range, an acceleration table, a buddy window whose
// text can show the position, and style bits. It behaves like the platform's
// common up-down control: a step moves the position by the current
// acceleration increment toward the range's upper or lower end, stops at the
// end (or wraps with UDS_WRAP), and reports each step to the parent as a
// scroll notification, the release of the arrow as end-of-scroll.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace spinnel {

// Style bits.
inline constexpr std::uint32_t UDS_WRAP = 0x01;
inline constexpr std::uint32_t UDS_SETBUDDYINT = 0x02;
inline constexpr std::uint32_t UDS_ALIGNRIGHT = 0x04;
inline constexpr std::uint32_t UDS_ALIGNLEFT = 0x08;
inline constexpr std::uint32_t UDS_AUTOBUDDY = 0x10;
inline constexpr std::uint32_t UDS_ARROWKEYS = 0x20;
inline constexpr std::uint32_t UDS_HORZ = 0x40;
inline constexpr std::uint32_t UDS_NOTHOUSANDS = 0x80;

// Scroll notification codes.
inline constexpr int SB_THUMBPOSITION = 4;
inline constexpr int SB_ENDSCROLL = 8;

struct Accel {
    int seconds = 0;   // after how long the arrow has been held
    int increment = 0; // step from then on
    friend bool operator==(const Accel&, const Accel&) = default;
};

// What the window needs from its surroundings.
struct UpDownSite {
    // Scroll notification to the parent: vertical or horizontal by style.
    std::function<void(bool horizontal, int code, std::int32_t pos)> notifyParent;
    // Writes text into the buddy window.
    std::function<void(std::int32_t buddy, const std::string& text)> setBuddyText;
    // Places the window beside the buddy by the alignment style.
    std::function<void(std::int32_t buddy, bool alignLeft)> placeBesideBuddy;
};

class UpDownWindow {
public:
    UpDownWindow(std::uint32_t style, UpDownSite site);

    std::uint32_t style() const { return style_; }
    void setStyle(std::uint32_t style) { style_ = style; }

    // UDM_SETRANGE32: no check; a reversed range steps the other way.
    void setRange32(std::int32_t lower, std::int32_t upper);
    std::int32_t lower() const { return lower_; }
    std::int32_t upper() const { return upper_; }
    // UDM_SETPOS32: clamped into the range; updates the buddy's text.
    void setPos32(std::int32_t pos);
    std::int32_t pos32() const { return pos_; }
    // UDM_SETACCEL / UDM_GETACCEL (at most `room` entries).
    void setAccel(std::vector<Accel> table);
    std::vector<Accel> accel(std::size_t room) const;
    // UDM_SETBUDDY: returns the previous buddy.
    std::int32_t setBuddy(std::int32_t buddy);
    std::int32_t buddy() const { return buddy_; }

    // A press on the up (true) or down arrow: one step at once.
    void pressArrow(bool up);
    // While the arrow is held: the repeat after `heldMs` milliseconds steps
    // by the increment that the acceleration table gives for that time.
    void repeatArrow(int heldMs);
    // The release: end-of-scroll.
    void releaseArrow();
    // Up and Down (or Left and Right with UDS_HORZ) with UDS_ARROWKEYS;
    // true when the key was one of them.
    bool arrowKey(int virtualKey);
    bool isPressed() const { return pressed_; }
    bool pressedUp() const { return pressedUp_; }

private:
    void step(bool up, std::int32_t increment);
    void showInBuddy();

    std::uint32_t style_;
    UpDownSite site_;
    std::int32_t lower_ = 0;
    std::int32_t upper_ = 100;
    std::int32_t pos_ = 0;
    std::vector<Accel> accel_{{0, 1}};
    std::int32_t buddy_ = 0;
    bool pressed_ = false;
    bool pressedUp_ = false;
};

} // namespace spinnel
