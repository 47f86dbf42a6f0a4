// The 3-D panel's painting: bevels from the outside in, then the caption.
#include "platform/comctl/Panel3D.h"

#include "platform/comctl/Comctl_p.h"

#include <algorithm>

namespace comctl {

// Paints a flat box in the background colour, then up to two bevels and a caption, from five
// stored settings. The setters force numbers into range and ask for a repaint. paint() keeps one
// rectangle that each bevel shrinks, so the caption gets what is left.
Panel3D::Panel3D(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

void Panel3D::setCaption(std::string caption)
{
    caption_ = std::move(caption);
    Invalidate();
}

void Panel3D::setBevelOuter(std::int16_t b)
{
    bevelOuter_ = std::clamp<std::int16_t>(b, 0, 2);
    Invalidate();
}

void Panel3D::setBevelInner(std::int16_t b)
{
    bevelInner_ = std::clamp<std::int16_t>(b, 0, 2);
    Invalidate();
}

void Panel3D::setBevelWidth(std::int16_t w)
{
    // A width of 0 or less becomes 1, so a bevel is switched off by its kind and not by its width.
    bevelWidth_ = std::max<std::int16_t>(w, 1);
    Invalidate();
}

void Panel3D::setAlignment(std::int16_t a)
{
    alignment_ = std::clamp<std::int16_t>(a, 0, 2);
    Invalidate();
}

void Panel3D::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&) { paint(canvas); }

void Panel3D::paint(gfx::Canvas& cv) const
{
    gfx::Rect r{0, 0, clientWidth(), clientHeight()};
    detail::fill(cv, r, BackColor());
    // r is captured by reference, so the inner bevel starts where the outer one ended. With
    // bevelWidth_ 2 and both bevels on, a 100 x 40 panel leaves 92 x 32.
    auto bevel = [&](std::int16_t kind) {
        if (kind == 0)
            return;
        const forms::OLE_COLOR hell = kind == 1 ? forms::vbWhite : forms::vbButtonShadow;
        const forms::OLE_COLOR dunkel = kind == 1 ? forms::vbButtonShadow : forms::vbWhite;
        // The size tests end the rings early on a tiny panel, before r could turn inside out.
        for (int i = 0; i < bevelWidth_ && r.right - r.left > 2 && r.bottom - r.top > 2; ++i) {
            detail::line(cv, r.left, r.bottom - 1, r.left, r.top, hell);
            detail::line(cv, r.left, r.top, r.right - 1, r.top, hell);
            detail::line(cv, r.right - 1, r.top, r.right - 1, r.bottom - 1, dunkel);
            detail::line(cv, r.left, r.bottom - 1, r.right, r.bottom - 1, dunkel);
            r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        }
    };
    bevel(bevelOuter_);
    bevel(bevelInner_);
    if (caption_.empty())
        return;
    cv.setBkMode(gfx::BkMode::Transparent);
    cv.selectFont(detail::canvasFont(font(), false));
    cv.setTextColor(detail::rgb(Enabled() ? ForeColor() : forms::vbGrayText));
    const unsigned align = alignment_ == 0 ? gfx::dt::Left : alignment_ == 2 ? gfx::dt::Right : gfx::dt::Center;
    gfx::Rect tr{r.left + 2, r.top, r.right - 2, r.bottom};
    cv.drawText(caption_, tr, gfx::dt::SingleLine | gfx::dt::VCenter | align);
}

} // namespace comctl
