// The slider: value keeping, the user's moves with their events, layout and
// painting. Layout in pixels along the orientation: the thumb's centre runs
// from kMargin to the length - 1 - kMargin; the channel lies across the
// control at a third of its thickness (ticks below or right), or in the
// middle with ticks on both sides or none.
#include "platform/comctl/Slider.h"

#include "platform/comctl/Comctl_p.h"

#include "platform/base/Error.h"
#include "platform/forms/Form.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace comctl {

using detail::fill;
using detail::line;

namespace {
// Larger than kThumbHalf, so the thumb stays inside the control at both ends: with the centre at 8
// it covers pixels 3 to 13.
constexpr int kMargin = 8;      // from the ends to the thumb centre's first position
constexpr int kThumbHalf = 5;   // half the thumb's width along the track
constexpr int kThumbLength = 9; // the thumb's reach from the channel to either side
} // namespace

Slider::Slider(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    setBackColor(forms::vbButtonFace);
    setForeColor(forms::vbButtonText);
}

namespace {
// Sets a value and reports whether it changed.
bool assign(std::int32_t& slot, std::int32_t v)
{
    // Callers repaint and fire events only on true, so setting the same value again stays silent.
    if (slot == v)
        return false;
    slot = v;
    return true;
}
} // namespace

void Slider::setMin(std::int32_t v)
{
    // The other end is moved before setValue runs, because std::clamp needs min_ <= max_. With
    // 0..10 and value 3, setMin(20) makes the range 20..20, and setValue then lifts the value to
    // 20 and fires Change.
    min_ = v;
    if (max_ < v)
        max_ = v;
    Invalidate();
    setValue(value_);
}

void Slider::setMax(std::int32_t v)
{
    max_ = v;
    if (min_ > v)
        min_ = v;
    Invalidate();
    setValue(value_);
}

void Slider::setValue(std::int32_t v)
{
    // Setting moveStart_ along with the value keeps userDone from reporting the same change again
    // when code sets the value during a user's move.
    if (assign(value_, std::clamp(v, min_, max_))) {
        moveStart_ = value_;
        Invalidate();
        if (Change)
            Change();
    }
}

void Slider::setSmallChange(std::int32_t v)
{
    // Zero is allowed and makes the arrow keys do nothing; a negative step would reverse their
    // direction.
    if (v < 0)
        base::raiseError(380, "Slider.SmallChange");
    small_ = v;
}

void Slider::setLargeChange(std::int32_t v)
{
    if (v < 0)
        base::raiseError(380, "Slider.LargeChange");
    large_ = v;
}

void Slider::setTickFrequency(std::int32_t v)
{
    if (v < 0)
        base::raiseError(380, "Slider.TickFrequency");
    tickFrequency_ = v;
    Invalidate();
}

void Slider::setTickStyle(std::int16_t s)
{
    // The range test relies on the four style constants being consecutive, 0 to 3.
    if (s < sldBottomRight || s > sldNoTicks)
        base::raiseError(380, "Slider.TickStyle");
    tickStyle_ = s;
    Invalidate();
}

void Slider::setOrientation(std::int16_t o)
{
    if (o != ccOrientationHorizontal && o != ccOrientationVertical)
        base::raiseError(380, "Slider.Orientation");
    orientation_ = o;
    Invalidate();
}

// ----------------------------------------------------------- geometry

void Slider::trackSpan(int& from, int& to) const
{
    const int length = orientation_ == ccOrientationHorizontal ? clientWidth() : clientHeight();
    from = kMargin;
    // In a control too short for both margins the two ends coincide, so the span is zero but never
    // negative. A length of 200 gives 8 to 191.
    to = std::max(from, length - 1 - kMargin);
}

namespace {
// The channel's position across the control.
int channelAt(int thickness, std::int16_t tickStyle)
{
    // With ticks on one side the channel moves away from them, just far enough for the thumb to
    // fit. For a thickness of 30, sldBottomRight gives 10 (thumb from 1 to 19) and sldTopLeft
    // gives 19 (thumb from 10 to 28). In thin controls the middle takes over.
    switch (tickStyle) {
    case sldBottomRight: return std::min(thickness / 2, kThumbLength + 1);
    case sldTopLeft: return std::max(thickness / 2, thickness - kThumbLength - 2);
    case sldBoth:
    case sldNoTicks: return thickness / 2;
    }
    return thickness / 2;
}
} // namespace

forms::PixelRect Slider::thumbRect() const
{
    int from = 0, to = 0;
    trackSpan(from, to);
    const int span = to - from;
    const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
    // When Min equals Max the thumb rests at the start, which also avoids dividing by zero.
    // Otherwise the value is scaled onto the span: length 200, range 0..10 and value 5 give 8 +
    // lround(91.5) = 100.
    const int pos = range <= 0 ? from
                               : from + static_cast<int>(std::lround(static_cast<double>(span) * (value_ - min_) /
                                                                     static_cast<double>(range)));
    if (orientation_ == ccOrientationHorizontal) {
        const int c = channelAt(clientHeight(), tickStyle_);
        // Right and bottom are exclusive, hence the + 1: a centre at 100 gives 95 to 106, eleven
        // pixels wide.
        return {pos - kThumbHalf, c - kThumbLength, pos + kThumbHalf + 1, c + kThumbLength + 1};
    }
    const int c = channelAt(clientWidth(), tickStyle_);
    return {c - kThumbLength, pos - kThumbHalf, c + kThumbLength + 1, pos + kThumbHalf + 1};
}

std::int32_t Slider::valueAt(int x, int y) const
{
    int from = 0, to = 0;
    trackSpan(from, to);
    const int p = orientation_ == ccOrientationHorizontal ? x : y;
    // Without a usable span there is nothing to divide by, so every position means Min.
    if (to <= from)
        return min_;
    // This is the inverse of thumbRect. Positions beyond the track count as its ends, so a drag
    // past them stays at Min or Max. On a span of 8 to 191 with range 0..10, pixel 100 gives a
    // share of 0.503 and the value 5.
    const double share = std::clamp(static_cast<double>(p - from) / (to - from), 0.0, 1.0);
    const double v = min_ + share * (static_cast<double>(max_) - min_);
    return std::clamp(static_cast<std::int32_t>(std::lround(v)), min_, max_);
}

// ----------------------------------------------------------- painting

void Slider::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void Slider::paint(gfx::Canvas& cv) const
{
    const int W = clientWidth(), H = clientHeight();
    const bool horizontal = orientation_ == ccOrientationHorizontal;
    // Painting goes from back to front: background, channel, ticks, thumb, focus frame.
    fill(cv, {0, 0, W, H}, BackColor());
    int from = 0, to = 0;
    trackSpan(from, to);
    const int c = channelAt(horizontal ? H : W, tickStyle_);
    // The channel: a sunken groove along the track.
    gfx::Rect channel = horizontal ? gfx::Rect{from - kThumbHalf, c - 2, to + kThumbHalf + 1, c + 2}
                                   : gfx::Rect{c - 2, from - kThumbHalf, c + 2, to + kThumbHalf + 1};
    fill(cv, channel, forms::vbWindowBackground);
    cv.drawEdge(channel, gfx::edge::Sunken, gfx::edge::BfRect);

    // Tick marks at Min, every TickFrequency, and at Max.
    if (tickStyle_ != sldNoTicks) {
        const std::int64_t range = static_cast<std::int64_t>(max_) - min_;
        std::vector<std::int32_t> ticks{min_};
        // A frequency that would give 1000 or more steps is skipped and only the ends are drawn.
        // The 64-bit counter can step past the largest 32-bit value without wrapping, and v < max_
        // keeps Max from being added twice. Range 0..10 with frequency 3 marks 0, 3, 6, 9 and 10.
        if (tickFrequency_ > 0 && range > 0 && range / tickFrequency_ < 1000)
            for (std::int64_t v = static_cast<std::int64_t>(min_) + tickFrequency_; v < max_; v += tickFrequency_)
                ticks.push_back(static_cast<std::int32_t>(v));
        if (max_ != min_)
            ticks.push_back(max_);
        for (std::int32_t v : ticks) {
            const int p = range <= 0 ? from
                                     : from + static_cast<int>(std::lround(static_cast<double>(to - from) *
                                                                           (v - min_) / static_cast<double>(range)));
            // The marks at the two ends are one pixel longer than those between.
            const bool end = v == min_ || v == max_;
            const int len = end ? 4 : 3;
            auto tick = [&](int at) {
                if (horizontal)
                    line(cv, p, at, p, at + len, forms::vbButtonText);
                else
                    line(cv, at, p, at + len, p, forms::vbButtonText);
            };
            if (tickStyle_ == sldBottomRight || tickStyle_ == sldBoth)
                tick(c + kThumbLength + 3);
            // Subtracting len lines the marks up on the side facing the thumb, whatever their
            // length.
            if (tickStyle_ == sldTopLeft || tickStyle_ == sldBoth)
                tick(c - kThumbLength - 3 - len);
        }
    }

    forms::PixelRect t = thumbRect();
    gfx::Rect thumb{t.left, t.top, t.right, t.bottom};
    fill(cv, thumb, Enabled() ? forms::vbButtonFace : forms::vbButtonFace);
    cv.drawEdge(thumb, gfx::edge::Raised, gfx::edge::BfRect);
    if (!Enabled()) {
        // A disabled thumb shows a hatched face.
        cv.setBkMode(gfx::BkMode::Transparent);
        // Inset by two pixels so that the hatching leaves the raised border visible.
        gfx::Rect inner{thumb.left + 2, thumb.top + 2, thumb.right - 2, thumb.bottom - 2};
        cv.fillRect(inner, gfx::hatchBrush(static_cast<int>(gfx::HatchStyle::DiagCross), detail::rgb(forms::vbButtonShadow)));
    }
    if (hasFocus_)
        cv.drawFocusRect({0, 0, W, H});
}

// ----------------------------------------------------------- input

void Slider::userMove(std::int32_t v)
{
    // Unlike setValue, this leaves moveStart_ alone and fires Scroll; userDone later compares
    // against moveStart_ to decide about Change.
    if (assign(value_, std::clamp(v, min_, max_))) {
        Invalidate();
        if (Scroll)
            Scroll();
    }
}

void Slider::userDone()
{
    // moveStart_ is reset before Change fires, so a further call reports nothing twice. A drag
    // from 3 to 7 and back to 3 fires Scroll on the way but no Change.
    const std::int32_t start = moveStart_;
    moveStart_ = value_;
    if (value_ != start && Change)
        Change();
}

forms::LRESULT Slider::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        if (isFocusable() && form().ActiveControl() != this)
            SetFocus();
        forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        // Read after the focus change and the base class's handling, so a value set during those
        // calls is not counted as part of the user's move.
        moveStart_ = value_;
        const forms::PixelRect t = thumbRect();
        const bool horizontal = orientation_ == ccOrientationHorizontal;
        const int p = horizontal ? x : y;
        // The - 1 undoes the exclusive edge, giving back the centre that thumbRect used: (95 + 106
        // - 1) / 2 = 100.
        const int centre = horizontal ? (t.left + t.right - 1) / 2 : (t.top + t.bottom - 1) / 2;
        if (x >= t.left && x < t.right && y >= t.top && y < t.bottom) {
            dragging_ = true;
            // Remembering the offset keeps the thumb from jumping under the pointer. Grabbed at
            // 103 with its centre at 100, it follows the pointer three pixels behind.
            grabOffset_ = p - centre;
            // With the capture, moves and the release still arrive when the pointer leaves the
            // control.
            SetCapture();
        } else {
            // A press beside the thumb pages towards the pointer.
            const std::int64_t step = p < centre ? -static_cast<std::int64_t>(large_) : large_;
            // The sum is clamped in 64 bits before narrowing: value 8 plus step 5 with Max 10
            // lands on 10. Change waits for the release of the button.
            userMove(static_cast<std::int32_t>(std::clamp<std::int64_t>(value_ + step, min_, max_)));
        }
        return res;
    }
    case forms::WM_MOUSEMOVE:
        if (dragging_) {
            if (orientation_ == ccOrientationHorizontal)
                userMove(valueAt(x - grabOffset_, y));
            else
                userMove(valueAt(x, y - grabOffset_));
        }
        return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_LBUTTONUP: {
        if (dragging_) {
            dragging_ = false;
            ReleaseCapture();
        }
        // Called without a drag as well, because a press beside the thumb has moved the value and
        // its Change is still due.
        userDone();
        return CustomControl::WindowProc(msg, wParam, lParam);
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        if (KeyDown)
            KeyDown(key, detail::shiftNow());
        // A handler that sets the key to 0 keeps the slider from reacting.
        if (key == 0)
            return 0;
        // Read after KeyDown, so a value set by the handler is the one stepped from. The 64-bit
        // type keeps a step near the 32-bit limits from wrapping before the clamp.
        const std::int64_t v = value_;
        std::int64_t next = v;
        switch (key) {
        case forms::vbKeyLeft:
        case forms::vbKeyUp: next = v - small_; break;
        case forms::vbKeyRight:
        case forms::vbKeyDown: next = v + small_; break;
        case forms::vbKeyPageUp: next = v - large_; break;
        case forms::vbKeyPageDown: next = v + large_; break;
        case forms::vbKeyHome: next = min_; break;
        case forms::vbKeyEnd: next = max_; break;
        default: return 0;
        }
        // Each key message is a complete move: Scroll and then Change if the value moved, also for
        // every repeat of a held key.
        moveStart_ = value_;
        userMove(static_cast<std::int32_t>(std::clamp<std::int64_t>(next, min_, max_)));
        userDone();
        return 0;
    }
    // Thumb and track are computed from the client size whenever they are needed, so a repaint is
    // enough.
    case forms::WM_SIZE: Invalidate(); return 0;
    case forms::WM_SETFOCUS: hasFocus_ = true; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    case forms::WM_KILLFOCUS: hasFocus_ = false; Invalidate(); return CustomControl::WindowProc(msg, wParam, lParam);
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

} // namespace comctl
