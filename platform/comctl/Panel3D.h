// The 3-D panel: a container drawn with an outer and an inner bevel and a
// caption, on which a form lays other controls (page panels of a tab
// strip, header bars). Disabling the panel disables what lies on it, as
// for every container of the runtime.
//
// Bevels: 0 none, 1 raised (light top and left edges), 2 inset (dark top
// and left edges). The caption is drawn centred (alignment 1), left (0) or
// right (2) inside the bevels, greyed while the panel is disabled.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <string>

namespace comctl {

class Panel3D : public forms::CustomControl {
public:
    Panel3D(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "SSPanel"; }
    bool isContainer() const override { return true; }

    const std::string& Caption() const noexcept { return caption_; }
    void setCaption(std::string caption);
    std::string windowText() const override { return caption_; }
    void setWindowText(const std::string& t) override { setCaption(t); }
    std::int16_t BevelOuter() const noexcept { return bevelOuter_; }
    void setBevelOuter(std::int16_t b);
    std::int16_t BevelInner() const noexcept { return bevelInner_; }
    void setBevelInner(std::int16_t b);
    // Pixels per bevel (at least 1).
    std::int16_t BevelWidth() const noexcept { return bevelWidth_; }
    void setBevelWidth(std::int16_t w);
    std::int16_t Alignment() const noexcept { return alignment_; }
    void setAlignment(std::int16_t a);

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    // Paints the panel at one pixel per screen pixel.
    void paint(gfx::Canvas& canvas) const;

private:
    std::string caption_;
    std::int16_t bevelOuter_ = 1;
    std::int16_t bevelInner_ = 0;
    std::int16_t bevelWidth_ = 1;
    std::int16_t alignment_ = 1;
};

} // namespace comctl
