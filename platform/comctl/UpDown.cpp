// The up-down control: value keeping, the arrow buttons and keys, painting.
#include "platform/comctl/UpDown.h"

#include "platform/comctl/Comctl_p.h"

#include "platform/base/Error.h"
#include "platform/forms/Form.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>

namespace comctl {

// Keeps a whole number inside a range and lets the user step it by mouse or arrow key. A window
// message becomes a step of +1 or -1, step works out the next number, and setValue stores it,
// repaints and reports it. The range setters end in setValue too, so value_ is assigned in one
// place.
UpDown::UpDown(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    setBackColor(forms::vbButtonFace);
    setForeColor(forms::vbButtonText);
}

// Both bounds are settled before setValue checks against them. With 0 to 10 and value 4,
// setMin(12) lifts Max and then the value to 12.
void UpDown::setMin(std::int32_t v)
{
    min_ = v;
    max_ = std::max(max_, v);
    setValue(std::clamp(value_, min_, max_));
}

void UpDown::setMax(std::int32_t v)
{
    max_ = v;
    min_ = std::min(min_, v);
    setValue(std::clamp(value_, min_, max_));
}

void UpDown::setValue(std::int32_t v)
{
    if (v < min_ || v > max_)
        base::raiseError(380, Name() + ".Value");
    if (v == value_)
        return;
    // Stored before Change runs, so a handler reading Value sees the new number.
    value_ = v;
    Invalidate();
    if (Change)
        Change();
}

void UpDown::step(int direction)
{
    // 64 bits keep the sum from overflowing. Value 9 with increment 5 and Max 10 gives 14, clamped
    // to 10; a further step leaves 10 and raises no Change.
    const std::int64_t next = static_cast<std::int64_t>(value_) + static_cast<std::int64_t>(direction) * increment_;
    setValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(next, min_, max_)));
}

void UpDown::OnPaint(gfx::Canvas& cv, const forms::PixelRect&)
{
    const int w = clientWidth(), h = clientHeight(), mid = h / 2;
    detail::fill(cv, gfx::Rect{0, 0, w, h}, BackColor());
    detail::line(cv, 0, mid, w, mid, forms::vbButtonShadow);
    // An arrow up in the upper half, one down in the lower half.
    const int cx = w / 2;
    // With h = 40, mid is 20: the up arrow has its tip in row 9, the down arrow in row 31.
    for (int k = 0; k < 3; ++k) {
        detail::line(cv, cx - k, mid / 2 - 1 + k, cx + k + 1, mid / 2 - 1 + k, ForeColor());
        detail::line(cv, cx - k, mid + (h - mid) / 2 + 1 - k, cx + k + 1, mid + (h - mid) / 2 + 1 - k, ForeColor());
    }
}

forms::LRESULT UpDown::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        const forms::LRESULT res = CustomControl::WindowProc(msg, wParam, lParam);
        step(forms::GET_Y_LPARAM(lParam) < clientHeight() / 2 ? 1 : -1);
        return res;
    }
    case forms::WM_KEYDOWN: {
        auto key = static_cast<std::int16_t>(wParam);
        if (KeyDown)
            KeyDown(key, detail::shiftNow());
        if (key == forms::vbKeyUp)
            step(1);
        else if (key == forms::vbKeyDown)
            step(-1);
        return 0;
    }
    default: return CustomControl::WindowProc(msg, wParam, lParam);
    }
}

} // namespace comctl
