// The print preview of a grid: shows the printed pages of the attached
// grid, PagesPerScreen of them side by side from PageCurrent on, each
// scaled to fit the control. The pages are the grid's own printout
// (Spread::printPage), so preview and print agree.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>

namespace grid {

class Spread;

class SpreadPreview : public forms::CustomControl {
public:
    SpreadPreview(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "fpSpreadPreview"; }

    // The grid shown (nullptr: none); attaching starts again at page 1.
    Spread* attachedSpread() const noexcept { return spread_; }
    void attach(Spread* spread);
    // The first page shown, 1 .. PageCount (values outside are clamped).
    std::int32_t PageCurrent() const noexcept { return page_; }
    void setPageCurrent(std::int32_t page);
    // Pages shown at once (at least 1).
    std::int32_t PagesPerScreen() const noexcept { return perScreen_; }
    void setPagesPerScreen(std::int32_t n);
    // The attached grid's printed page count; 0 without a grid.
    std::int32_t PageCount() const;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    Spread* spread_ = nullptr;
    std::int32_t page_ = 1;
    std::int32_t perScreen_ = 1;
};

} // namespace grid
