// The up-down control's window on the forms runtime: arrows, auto-repeat,
// buddy text and painting.
#include "controls/spinnel/Spinnel.h"

#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <array>

namespace spinnel {

namespace {
constexpr forms::UINT kRepeatTimer = 1;
// The longer first wait keeps a short click from counting as a held arrow: a release within 500 ms
// gives just the one step of the press.
constexpr int kFirstRepeatMs = 500;
constexpr int kRepeatMs = 100;
} // namespace

Spinnel::Spinnel(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
    // Loads the property defaults, such as the range 0 to 100 and increment 1, so the control is
    // usable even if no stored properties are read.
    ctrl_.OnResetState();
}

Spinnel::~Spinnel() = default;

// The flag is kept in two places: the base class uses it for the window, ctrl_ for the up-down.
// Both must change together, and the repaint switches the arrow colour.
void Spinnel::setEnabled(bool on)
{
    forms::CustomControl::setEnabled(on);
    ctrl_.setEnabled(on);
    Invalidate();
}

void Spinnel::ensureWindow()
{
    // Without a handle there is nothing to attach to, and with a window already made a second one
    // would lose its position and buddy. This makes repeated calls harmless.
    if (hWnd() == 0 || ctrl_.window())
        return;
    UpDownSite site;
    site.setBuddyText = [](std::int32_t buddy, const std::string& text) {
        forms::SendMessage(buddy, forms::WM_SETTEXT, 0, reinterpret_cast<forms::LPARAM>(text.c_str()));
    };
    // The callback holds this. That works because the up-down window belongs to ctrl_, a member of
    // this object, and so does not outlive it.
    site.placeBesideBuddy = [this](std::int32_t buddy, bool alignLeft) {
        // Beside the buddy, inside its edge; the buddy gives up that width.
        auto* b = dynamic_cast<forms::Control*>(forms::fromHandle(buddy));
        // Positions are relative to the container, so a buddy in another container cannot be lined
        // up. A handle that is no control of this runtime ends here too.
        if (!b || b->Container() != Container())
            return;
        const double w = Width();
        // A buddy of 2000 beside a spinner of 255 shrinks to 1745. One narrower than the spinner
        // gets width 0, never a negative one.
        const double newBuddyWidth = b->Width() > w ? b->Width() - w : 0;
        // The spinner takes the buddy's old left edge, so it must be moved before the buddy shifts
        // right by w.
        if (alignLeft) {
            Move(b->Left(), b->Top(), w, b->Height());
            b->Move(b->Left() + w, b->Top(), newBuddyWidth, b->Height());
        } else {
            Move(b->Left() + newBuddyWidth, b->Top(), w, b->Height());
            b->Move(b->Left(), b->Top(), newBuddyWidth, b->Height());
        }
    };
    site.notifyParent = [this](bool, int, std::int32_t) { Invalidate(); };
    ctrl_.createWindow(std::move(site), hWnd());
    // The control may have been disabled before the window existed, so the state is passed on once
    // it does.
    ctrl_.setEnabled(Enabled());
}

// Splits by integer halves just as OnPaint does, so a click always meets the arrow drawn there.
// With a height of 17, y 0 to 7 is up and 8 to 16 is down.
bool Spinnel::hitsUpArrow(int x, int y) const
{
    if (ctrl_.Orientation() == Orientation_Horizontal)
        return x >= clientWidth() / 2;
    return y < clientHeight() / 2;
}

forms::LRESULT Spinnel::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_CREATE:
        ensureWindow();
        break;
    case forms::WM_DESTROY:
        // The timer is stopped before the window goes, so no repeat is left running for an arrow
        // that no longer exists.
        forms::KillTimer(hWnd(), kRepeatTimer);
        ctrl_.destroyWindow();
        break;
    case forms::WM_LBUTTONDOWN:
        if (ctrl_.window() && Enabled()) {
            heldMs_ = 0;
            // With the capture, the release arrives even if the pointer has left the control, and
            // the repeat can end.
            SetCapture();
            ctrl_.window()->pressArrow(hitsUpArrow(forms::GET_X_LPARAM(lParam), forms::GET_Y_LPARAM(lParam)));
            forms::SetTimer(hWnd(), kRepeatTimer, kFirstRepeatMs);
            Invalidate();
        }
        break;
    case forms::WM_TIMER:
        if (static_cast<forms::UINT>(wParam) == kRepeatTimer && ctrl_.window() && ctrl_.window()->isPressed()) {
            // The held time is counted in ticks, not measured: the first adds 500, the later ones
            // 100 each, giving 500, 600, 700. Zero marks the first tick, which is why each press
            // resets it.
            heldMs_ += heldMs_ == 0 ? kFirstRepeatMs : kRepeatMs;
            // True on the first tick only, since the sum grows past 500 afterwards. It changes the
            // timer from the long first wait to the short interval.
            if (heldMs_ == kFirstRepeatMs)
                forms::SetTimer(hWnd(), kRepeatTimer, kRepeatMs);
            ctrl_.window()->repeatArrow(heldMs_);
        }
        return 0;
    case forms::WM_LBUTTONUP:
        forms::KillTimer(hWnd(), kRepeatTimer);
        // A release without a press of ours, for example after a press while disabled, must not
        // end a scroll or give up the capture.
        if (ctrl_.window() && ctrl_.window()->isPressed()) {
            ctrl_.window()->releaseArrow();
            ReleaseCapture();
            Invalidate();
        }
        break;
    case forms::WM_KEYDOWN:
        // A key that the up-down uses stops here; any other goes on to the base class.
        if (ctrl_.window() && Enabled() && ctrl_.window()->arrowKey(static_cast<int>(wParam)))
            return 0;
        break;
    default:
        break;
    }
    return forms::CustomControl::WindowProc(msg, wParam, lParam);
}

void Spinnel::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&)
{
    const int w = clientWidth();
    const int h = clientHeight();
    const bool horizontal = ctrl_.Orientation() == Orientation_Horizontal;
    const gfx::Rect first = horizontal ? gfx::Rect{0, 0, w / 2, h} : gfx::Rect{0, 0, w, h / 2};
    const gfx::Rect second = horizontal ? gfx::Rect{w / 2, 0, w, h} : gfx::Rect{0, h / 2, w, h};
    // When horizontal, the right half is the up arrow; when vertical, the upper half is. This must
    // agree with hitsUpArrow.
    const gfx::Rect up = horizontal ? second : first;
    const gfx::Rect down = horizontal ? first : second;
    const UpDownWindow* win = ctrl_.window();
    const gfx::Color arrow = gfx::resolveColor(Enabled() ? forms::vbButtonText : forms::vbGrayText);
    for (const auto& [r, isUp] : {std::pair{up, true}, std::pair{down, false}}) {
        canvas.fillRect(r, gfx::solidBrush(gfx::resolveColor(forms::vbButtonFace)));
        // Before the window is created win is null and both buttons are drawn raised. Otherwise
        // only the arrow being held is sunken.
        const bool pressed = win && win->isPressed() && win->pressedUp() == isUp;
        canvas.drawEdge(r, pressed ? gfx::edge::Sunken : gfx::edge::Raised, gfx::edge::BfRect);
        // A small triangle in the middle of the button.
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        // A quarter of the shorter side, but at least 2, so tiny buttons still show an arrow: a 17
        // by 12 button gives 3, a 6 by 6 one gives 2 instead of 1.
        const int s = std::max(2, std::min(r.width(), r.height()) / 4);
        std::array<gfx::Point, 3> tri;
        if (horizontal)
            tri = isUp ? std::array<gfx::Point, 3>{{{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s / 2, cy}}}
                       : std::array<gfx::Point, 3>{{{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s / 2, cy}}};
        else
            tri = isUp ? std::array<gfx::Point, 3>{{{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}}}
                       : std::array<gfx::Point, 3>{{{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}}};
        gfx::Pen pen;
        pen.color = arrow;
        const gfx::Pen oldPen = canvas.selectPen(pen);
        const gfx::Brush oldBrush = canvas.selectBrush(gfx::solidBrush(arrow));
        canvas.polygon(tri);
        // Puts back the brush and pen found at the start, so each pass leaves the canvas
        // selections as they were.
        canvas.selectBrush(oldBrush);
        canvas.selectPen(oldPen);
    }
}

} // namespace spinnel
