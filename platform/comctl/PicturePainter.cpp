// The strokes of the small pictures, on the program's own canvas.
#include "platform/comctl/PicturePainter.h"

#include <vector>

namespace comctl {

PicturePainter::PicturePainter(gfx::Image& image) : cv_(gfx::createImageCanvas(image)) {}

PicturePainter::~PicturePainter() = default;

void PicturePainter::fill(int l, int t, int r, int b, gfx::Color c) { cv_->fillRect({l, t, r, b}, gfx::solidBrush(c)); }

void PicturePainter::box(int l, int t, int r, int b, gfx::Color inside, gfx::Color edge)
{
    fill(l, t, r, b, edge);
    fill(l + 1, t + 1, r - 1, b - 1, inside);
}

void PicturePainter::frame(int l, int t, int r, int b, gfx::Color edge)
{
    cv_->frameRect({l, t, r, b}, gfx::solidBrush(edge));
}

void PicturePainter::line(int x1, int y1, int x2, int y2, gfx::Color c, int width)
{
    cv_->selectPen(gfx::makePen(0, width, c));
    cv_->moveTo(x1, y1);
    cv_->lineTo(x2, y2);
    if (width <= 1)
        cv_->setPixel(x2, y2, c);
}

void PicturePainter::disc(int l, int t, int r, int b, gfx::Color inside, gfx::Color edge, int width)
{
    cv_->selectPen(gfx::makePen(0, width, edge));
    cv_->selectBrush(gfx::solidBrush(inside));
    cv_->ellipse(l, t, r, b);
}

void PicturePainter::ring(int l, int t, int r, int b, gfx::Color edge, int width)
{
    cv_->selectPen(gfx::makePen(0, width, edge));
    cv_->selectBrush(gfx::nullBrush());
    cv_->ellipse(l, t, r, b);
}

void PicturePainter::roundBox(int l, int t, int r, int b, int corner, gfx::Color inside, gfx::Color edge,
                              gfx::Color transparent)
{
    cv_->selectPen(gfx::makePen(0, 1, edge));
    cv_->selectBrush(inside == transparent ? gfx::nullBrush() : gfx::solidBrush(inside));
    cv_->roundRect(l, t, r, b, corner, corner);
}

void PicturePainter::poly(std::initializer_list<gfx::Point> points, gfx::Color inside, gfx::Color edge)
{
    std::vector<gfx::Point> v(points);
    cv_->selectPen(gfx::makePen(0, 1, edge));
    cv_->selectBrush(gfx::solidBrush(inside));
    cv_->polygon(v);
}

void PicturePainter::text(int l, int t, int r, int b, const char* s, gfx::Color c, int height, bool bold)
{
    gfx::Font f;
    f.faceName = "Arial";
    f.height = -height;
    f.weight = bold ? 700 : 400;
    cv_->selectFont(f);
    cv_->setTextColor(c);
    cv_->setBkMode(gfx::BkMode::Transparent);
    gfx::Rect rc{l, t, r, b};
    cv_->drawText(s, rc, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
}

} // namespace comctl
