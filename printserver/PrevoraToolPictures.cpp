// The preview tool bar's pictures, drawn with the shared picture strokes:
// navigation as arrow heads (a bar marks the first and last page, two heads
// a jump of ten), the zoom as a magnifier over a sheet, the printer, the
// options as a ticked list, closing as a red cross on a sheet.
#include "printserver/PrevoraToolPictures.h"

#include "platform/base/Variant.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/PicturePainter.h"
#include "platform/gfx/Image.h"

#include <functional>
#include <utility>

namespace prevora {
namespace {

using gfx::Color;
using gfx::rgb;
using Painter = comctl::PicturePainter;

using namespace comctl::palette;

// The mask colour, left transparent: the tool bar's ground shows through.
constexpr Color kMask = rgb(255, 0, 255);

// Arrow heads 6 pixels wide pointing left or right, tip at x.
void headLeft(Painter& p, int x) { p.poly({{x + 5, 3}, {x + 5, 12}, {x, 7}}, kBlue, kBlue); }
void headRight(Painter& p, int x) { p.poly({{x, 3}, {x, 12}, {x + 5, 7}}, kBlue, kBlue); }
void bar(Painter& p, int x) { p.fill(x, 3, x + 2, 13, kBlue); }

void sheet(Painter& p, int l, int t, int r, int b)
{
    p.poly({{l, t}, {r - 4, t}, {r - 1, t + 3}, {r - 1, b - 1}, {l, b - 1}}, kPaper, kInk);
    p.line(r - 4, t, r - 4, t + 3, kInk);
    p.line(r - 4, t + 3, r - 1, t + 3, kInk);
}

using Drawing = std::function<void(Painter&)>;
const std::vector<std::pair<std::string, Drawing>>& drawings()
{
    static const std::vector<std::pair<std::string, Drawing>> d = {
        {"TOSTART",
         [](Painter& p) {
             bar(p, 3);
             headLeft(p, 6);
         }},
        {"XTOSTART",
         [](Painter& p) {
             headLeft(p, 2);
             headLeft(p, 8);
         }},
        {"PREV", [](Painter& p) { headLeft(p, 5); }},
        {"NEXT", [](Painter& p) { headRight(p, 5); }},
        {"XTOEND",
         [](Painter& p) {
             headRight(p, 2);
             headRight(p, 8);
         }},
        {"TOEND",
         [](Painter& p) {
             headRight(p, 4);
             bar(p, 11);
         }},
        {"ZOOM",
         [](Painter& p) {
             sheet(p, 0, 0, 11, 14);
             for (int y = 5; y < 12; y += 2)
                 p.line(2, y, 8, y, kGrey);
             p.disc(5, 4, 13, 12, kSky, kInk);
             p.line(11, 10, 15, 14, kInk, 3);
         }},
        {"PRINT",
         [](Painter& p) {
             p.box(4, 1, 12, 7, kPaper, kInk);
             p.box(1, 6, 15, 12, kLightGrey, kInk);
             p.fill(11, 8, 13, 9, kGreen);
             p.box(4, 10, 12, 15, kPaper, kInk);
             p.line(6, 12, 10, 12, kGrey);
         }},
        {"OPTIONS",
         [](Painter& p) {
             p.box(1, 1, 15, 15, kPaper, kInk);
             for (int y = 3; y <= 9; y += 6) {
                 p.box(3, y, 7, y + 4, kPaper, kGrey);
                 p.line(4, y + 2, 5, y + 3, kGreen);
                 p.line(5, y + 3, 7, y, kGreen);
                 p.line(9, y + 2, 13, y + 2, kGrey);
             }
         }},
        {"CLOSE",
         [](Painter& p) {
             sheet(p, 1, 0, 13, 15);
             p.line(5, 5, 13, 13, kRed, 3);
             p.line(13, 5, 5, 13, kRed, 3);
         }},
    };
    return d;
}

} // namespace

comctl::ImageList& PreviewToolPictures()
{
    static comctl::ImageList list;
    if (list.listImages().Count() == 0) {
        list.setMaskColor(kMask);
        list.setImageWidth(16);
        list.setImageHeight(16);
        for (const auto& [key, draw] : drawings()) {
            gfx::Image picture(16, 16, kMask);
            {
                Painter p(picture);
                draw(p);
            }
            list.listImages().Add(base::Variant(), base::Variant(key), picture);
        }
    }
    return list;
}

const std::vector<std::string>& PreviewToolPictureKeys()
{
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> v;
        for (const auto& entry : drawings())
            v.push_back(entry.first);
        return v;
    }();
    return keys;
}

} // namespace prevora
