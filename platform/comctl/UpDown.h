// The up-down control of the common controls: two arrow buttons that step
// Value between Min and Max, usually beside a text box that shows it.
//
// Value always lies between Min and Max: a value set outside raises 380,
// moving Min or Max takes the value along. Change follows every change of Value, from code or from the user. The
// upper button (or the Up key) adds Increment, the lower one (Down)
// subtracts it; at the ends the value stays.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <string>

namespace comctl {

class UpDown : public forms::CustomControl {
public:
    UpDown(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "UpDown"; }

    std::int32_t Min() const noexcept { return min_; }
    void setMin(std::int32_t v);
    std::int32_t Max() const noexcept { return max_; }
    void setMax(std::int32_t v);
    std::int32_t Value() const noexcept { return value_; }
    void setValue(std::int32_t v);
    std::int32_t Increment() const noexcept { return increment_; }
    void setIncrement(std::int32_t v) { increment_ = v; }

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    forms::LRESULT WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam) override;

private:
    void step(int direction);

    std::int32_t min_ = 0;
    std::int32_t max_ = 10;
    std::int32_t value_ = 0;
    std::int32_t increment_ = 1;
};

} // namespace comctl
