// The strokes of the small pictures, on the program's own canvas.
#include "platform/comctl/PicturePainter.h"

#include "platform/base/Variant.h"
#include "platform/comctl/ImageList.h"

#include <vector>

namespace comctl {

// Draws small pictures through a canvas that is bound to one image for the painter's life. The
// shape methods select their own colours on each call, so no stroke depends on the one before it.
// drawnPicture() makes the image, hands a painter to the caller's function and returns the result;
// addDrawnPicture() does this in an image list's size and mask colour, and drawDocumentPicture()
// holds ready strokes for such a function.
PicturePainter::PicturePainter(gfx::Image& image) : cv_(gfx::createImageCanvas(image)) {}

PicturePainter::~PicturePainter() = default;

void PicturePainter::fill(int l, int t, int r, int b, gfx::Color c) { cv_->fillRect({l, t, r, b}, gfx::solidBrush(c)); }

void PicturePainter::box(int l, int t, int r, int b, gfx::Color inside, gfx::Color edge)
{
    // The whole box goes down in the edge colour first; the inside then covers all but its
    // outermost pixels.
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
    // Thin lines get their end pixel by hand, so strokes that meet at a point join up.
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

void PicturePainter::sheet(int l, int t, int r, int b)
{
    // The corners sit at r - 1 and b - 1 since the box excludes its right and bottom edge; the two
    // lines after it close the triangle of the fold.
    poly({{l, t}, {r - 4, t}, {r - 1, t + 3}, {r - 1, b - 1}, {l, b - 1}}, palette::kPaper, palette::kInk);
    line(r - 4, t, r - 4, t + 3, palette::kInk);
    line(r - 4, t + 3, r - 1, t + 3, palette::kInk);
}

void PicturePainter::text(int l, int t, int r, int b, const char* s, gfx::Color c, int height, bool bold)
{
    gfx::Font f;
    f.faceName = "Arial";
    // A negative height asks for the character height without internal leading, as in a GDI
    // LOGFONT.
    f.height = -height;
    f.weight = bold ? 700 : 400;
    cv_->selectFont(f);
    cv_->setTextColor(c);
    cv_->setBkMode(gfx::BkMode::Transparent);
    gfx::Rect rc{l, t, r, b};
    cv_->drawText(s, rc, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine | gfx::dt::NoPrefix);
}

gfx::Image drawnPicture(int width, int height, gfx::Color background, const PictureDrawing& draw)
{
    gfx::Image img(width, height, background);
    {
        // The block ends the painter and its canvas before the image is returned.
        PicturePainter p(img);
        draw(p);
    }
    return img;
}

void addDrawnPicture(ImageList& list, const std::string& key, const PictureDrawing& draw)
{
    const int w = list.ImageWidth() > 0 ? list.ImageWidth() : 16;
    const int h = list.ImageHeight() > 0 ? list.ImageHeight() : 16;
    list.listImages().Add(base::Variant(), base::Variant(key), drawnPicture(w, h, list.MaskColor(), draw));
}

void drawDocumentPicture(PicturePainter& p, DocumentPicture which, int height)
{
    using namespace palette;
    // At height 16 b is 15: a box given b ends on row 14, and a sheet given b + 1 reaches row 15.
    const int b = height - 1;  // the last row
    switch (which) {
    case DocumentPicture::New:
        p.sheet(3, 1, 14, b + 1);
        break;
    case DocumentPicture::Open:
        p.poly({{1, 4}, {6, 4}, {7, 6}, {14, 6}, {14, b - 1}, {1, b - 1}}, kFolder, kInk);
        p.poly({{3, 8}, {15, 8}, {13, b - 1}, {1, b - 1}}, kYellow, kInk);
        break;
    case DocumentPicture::Save:
        p.box(1, 1, 15, b, kBlue, kInk);
        p.box(4, 1, 12, 6, kPaper, kInk);
        p.box(4, 9, 12, b, kLightGrey, kInk);
        break;
    case DocumentPicture::Mail:
        p.box(1, 4, 15, 13, kPaper, kInk);
        p.line(1, 4, 8, 9, kInk);
        p.line(8, 9, 14, 4, kInk);
        break;
    case DocumentPicture::Print:
        // Later shapes cover earlier ones, so the order counts: the body hides the foot of the
        // upper sheet, and the lower sheet lies over the body.
        p.box(4, 1, 12, 7, kPaper, kInk);
        p.box(1, 6, 15, 12, kLightGrey, kInk);
        p.box(4, 10, 12, b, kPaper, kInk);
        break;
    case DocumentPicture::Preview:
        p.sheet(3, 1, 14, b + 1);
        p.disc(5, 6, 11, 12, kSky, kInk);
        p.line(10, 11, 14, b, kInk, 2);
        break;
    }
}

} // namespace comctl
