// Drawing of small pictures for tool bars, lists and menus in pixel
// coordinates: boxes, frames, lines, discs, rings, rounded boxes, polygons,
// a sheet and a line of text on one gfx::Image; the pictures of the
// commands every document window has (new, open, save, mail, print,
// preview), and drawn pictures added to an image list. The pictures of every window share
// this one set of strokes, so they look alike.
//
// Boxes exclude their right and bottom edge (l, t)..(r, b); a line of width
// 1 includes its end point.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

namespace comctl {

// The colours of the program's pictures.
namespace palette {
inline constexpr gfx::Color kInk = gfx::rgb(0, 0, 0);
inline constexpr gfx::Color kPaper = gfx::rgb(255, 255, 255);
inline constexpr gfx::Color kGrey = gfx::rgb(128, 128, 128);
inline constexpr gfx::Color kLightGrey = gfx::rgb(192, 192, 192);
inline constexpr gfx::Color kBlue = gfx::rgb(0, 60, 170);
inline constexpr gfx::Color kSky = gfx::rgb(110, 170, 235);
inline constexpr gfx::Color kRed = gfx::rgb(205, 0, 0);
inline constexpr gfx::Color kGreen = gfx::rgb(0, 140, 40);
inline constexpr gfx::Color kYellow = gfx::rgb(250, 205, 0);
inline constexpr gfx::Color kFolder = gfx::rgb(235, 185, 70);
inline constexpr gfx::Color kBrown = gfx::rgb(150, 95, 40);
} // namespace palette

class PicturePainter {
public:
    // Draws on image until the painter ends.
    explicit PicturePainter(gfx::Image& image);
    ~PicturePainter();
    PicturePainter(const PicturePainter&) = delete;
    PicturePainter& operator=(const PicturePainter&) = delete;

    void fill(int l, int t, int r, int b, gfx::Color c);
    // A filled box with a one-pixel edge.
    void box(int l, int t, int r, int b, gfx::Color inside, gfx::Color edge);
    void frame(int l, int t, int r, int b, gfx::Color edge);
    void line(int x1, int y1, int x2, int y2, gfx::Color c, int width = 1);
    void disc(int l, int t, int r, int b, gfx::Color inside, gfx::Color edge, int width = 1);
    void ring(int l, int t, int r, int b, gfx::Color edge, int width = 1);
    // inside equal to transparent leaves the inside as it is.
    void roundBox(int l, int t, int r, int b, int corner, gfx::Color inside, gfx::Color edge,
                  gfx::Color transparent = gfx::invalidColor);
    void poly(std::initializer_list<gfx::Point> points, gfx::Color inside, gfx::Color edge);
    // A white sheet with its top right corner folded, in the box.
    void sheet(int l, int t, int r, int b);
    // Text centred in the box, Arial of height pixels.
    void text(int l, int t, int r, int b, const char* s, gfx::Color c, int height, bool bold = true);

private:
    std::unique_ptr<gfx::Canvas> cv_;
};

using PictureDrawing = std::function<void(PicturePainter&)>;

// A picture of width x height pixels on background, drawn by draw.
gfx::Image drawnPicture(int width, int height, gfx::Color background, const PictureDrawing& draw);

class ImageList;
// Adds a picture under key drawn on the list's mask colour at the list's
// image size (16 x 16 while the list has none).
void addDrawnPicture(ImageList& list, const std::string& key, const PictureDrawing& draw);

// The commands every document window has.
enum class DocumentPicture { New, Open, Save, Mail, Print, Preview };
// Draws the command's picture in a cell 16 pixels wide and height (15 or
// 16) high.
void drawDocumentPicture(PicturePainter& p, DocumentPicture which, int height);

} // namespace comctl
