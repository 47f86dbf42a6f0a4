// Shared helpers of the control kinds: collection errors, measuring and
// painting primitives at the screen's resolution.
#include "platform/comctl/Comctl_p.h"

#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace comctl::detail {

// Turns control settings into pixels: the screen's twips per pixel give the dpi, the dpi sizes the
// canvas font, and that font is selected into one shared canvas to measure line heights and text
// widths. Results are kept in static caches, which like the canvas are used without a lock, so
// measuring belongs on one thread. Scroll bars are split in two steps, one that computes the
// thumb's place and one that paints at the place it is given. Collection errors and the current
// shift state are served here as well.
void raiseCollectionError(int number, const std::string& context)
{
    const char* text = number == 35600   ? "Index außerhalb des gültigen Bereichs"
                       : number == 35601 ? "Element nicht gefunden"
                                         : "Schlüssel ist in dieser Auflistung nicht eindeutig";
    throw base::RuntimeError(number, text, context);
}

double tppX() { return forms::Screen().TwipsPerPixelX(); }
double tppY() { return forms::Screen().TwipsPerPixelY(); }

int screenDpi()
{
    // An inch has 1440 twips, so 15 twips per pixel give 96 dpi and 12 give 120. Without a usable
    // measure 96 is assumed, which also avoids a division by zero.
    const double tpp = tppY();
    return tpp > 0 ? static_cast<int>(std::lround(1440.0 / tpp)) : 96;
}

gfx::Font canvasFont(const forms::Font& f, bool bold)
{
    gfx::Font g;
    g.faceName = f.Name;
    // A point is 1/72 inch: 12 points at 96 dpi are 12 * 96 / 72 = 16 pixels, stored as -16.
    g.height = -static_cast<int>(std::lround(f.Size * screenDpi() / 72.0));
    // The bold argument can add weight to a regular font but not take it from a bold one.
    g.weight = (bold || f.Bold) ? 700 : 400;
    g.italic = f.Italic;
    g.underline = f.Underline;
    g.strikeOut = f.Strikethrough;
    return g;
}

namespace {

// One measuring canvas per process; painting on it never shows.
gfx::Canvas& measurer()
{
    static gfx::Image image(1, 1);
    static std::unique_ptr<gfx::Canvas> canvas;
    static int dpi = 0;
    // The canvas is made for one dpi and must be replaced when the screen's changes. The image is
    // declared before it, so at exit the canvas goes first and does not outlive what it draws on.
    if (!canvas || dpi != screenDpi()) {
        dpi = screenDpi();
        canvas = gfx::createImageCanvas(image, dpi);
    }
    return *canvas;
}

} // namespace

int lineHeight(const forms::Font& f)
{
    // Measuring is costly and asked for on every key and paint: cache.
    static std::map<std::tuple<std::string, double, bool, int>, int> cache;
    // Fonts that differ just in italic, underline or strikethrough share an entry, so the height
    // is taken not to depend on those.
    auto key = std::make_tuple(f.Name, f.Size, f.Bold, screenDpi());
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    gfx::Canvas& cv = measurer();
    cv.selectFont(canvasFont(f, false));
    int h = cv.textMetrics().height;
    // Without a usable metric the height is 1.2 times the font size: 10 points at 96 dpi give 16
    // pixels.
    if (h <= 0)
        h = static_cast<int>(std::lround(f.Size * screenDpi() / 72.0 * 1.2));
    cache.emplace(key, h);
    return h;
}

int textWidth(const forms::Font& f, const std::string& text, bool prefix)
{
    if (text.empty())
        return 0;
    // A text's width in a font never changes while the program runs, and
    // the same captions are measured on every layout: cache by everything
    // the measurement depends on (bounded, as texts can be anything).
    const gfx::Font font = canvasFont(f, false);
    std::string key;
    key.reserve(font.faceName.size() + text.size() + 48);
    // The commas keep neighbouring numbers apart, so 1 and 12 do not read like 11 and 2. The zero
    // byte after the face name does the same between name and text.
    for (int v : {font.height, font.width, font.escapement, font.orientation, font.weight, font.charSet, screenDpi(),
                  int(font.italic), int(font.underline), int(font.strikeOut), int(prefix)})
        key.append(std::to_string(v)).push_back(',');
    key.append(font.faceName).push_back('\0');
    key.append(text);
    static std::unordered_map<std::string, int> cache;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    gfx::Canvas& cv = measurer();
    cv.selectFont(font);
    gfx::Rect r{0, 0, 10000, 1000};
    // CalcRect draws nothing and shrinks the rectangle to the text, whose width is then read from
    // it. Unless prefix is set, an ampersand is measured as an ordinary character.
    cv.drawText(text, r, gfx::dt::CalcRect | gfx::dt::SingleLine | (prefix ? 0u : gfx::dt::NoPrefix));
    if (cache.size() >= 4096)
        cache.clear();
    cache.emplace(std::move(key), r.right - r.left);
    return r.right - r.left;
}

// The forms runtime's colour scheme, so that the kinds match the standard
// controls beside them.
gfx::Color rgb(forms::OLE_COLOR c) { return static_cast<gfx::Color>(forms::resolveColor(c)); }

void fill(gfx::Canvas& cv, const gfx::Rect& r, forms::OLE_COLOR c)
{
    if (!r.isEmpty())
        cv.fillRect(r, gfx::solidBrush(rgb(c)));
}

void line(gfx::Canvas& cv, int x1, int y1, int x2, int y2, forms::OLE_COLOR c)
{
    cv.selectPen(gfx::makePen(0, 0, rgb(c)));
    cv.moveTo(x1, y1);
    cv.lineTo(x2, y2);
}

int barWidth() { return forms::GetSystemMetrics(forms::SM_CXVSCROLL); }

BarThumb barThumb(int top, int bottom, int count, int visible, int first)
{
    const int bw = barWidth();
    // The arrow buttons are as high as the bar is wide. For 0 to 200 with a bar width of 16 the
    // track is 168 pixels.
    const int track = std::max(1, bottom - top - 2 * bw);
    const int rows = std::max(1, count);
    BarThumb t;
    // With 20 of 100 rows visible, 168 * 20 / 100 gives a thumb of 33 and a span of 135. When the
    // rows all fit, the thumb fills the track and the span is 0.
    t.thumbHeight = std::min(track, std::max(8, track * visible / rows));
    t.span = std::max(0, track - t.thumbHeight);
    const int maxTop = std::max(1, rows - visible);
    t.trackTop = top + bw;
    // Multiplying first keeps the precision: row 40 of at most 80 gives 16 + 135 * 40 / 80 = 83.
    // first is not clamped, so a value beyond the last top row would push the thumb into the lower
    // button.
    t.thumbTop = t.trackTop + t.span * first / maxTop;
    return t;
}

void paintVerticalBar(gfx::Canvas& cv, int x0, int width, int top, int bottom, int thumbTop, int thumbHeight,
                      bool enabled)
{
    fill(cv, {x0, top, x0 + width, bottom}, 0xE0E0E0);
    // The buttons are squares of the given width, so this has to equal barWidth() for them to meet
    // the track computed by barThumb.
    const gfx::Rect up{x0, top, x0 + width, top + width};
    const gfx::Rect down{x0, bottom - width, x0 + width, bottom};
    for (const gfx::Rect& b : {up, down}) {
        fill(cv, b, forms::vbButtonFace);
        cv.drawEdge(b, gfx::edge::Raised, gfx::edge::BfRect);
    }
    const gfx::Color mark = rgb(enabled ? forms::vbButtonText : forms::vbGrayText);
    cv.selectPen(gfx::makePen(0, 0, mark));
    cv.selectBrush(gfx::solidBrush(mark));
    const int cx = x0 + width / 2;
    std::vector<gfx::Point> tu{{cx - 4, up.top + width / 2 + 2}, {cx + 4, up.top + width / 2 + 2},
                               {cx, up.top + width / 2 - 2}};
    std::vector<gfx::Point> td{{cx - 4, down.top + width / 2 - 2}, {cx + 4, down.top + width / 2 - 2},
                               {cx, down.top + width / 2 + 2}};
    cv.polygon(tu);
    cv.polygon(td);
    const gfx::Rect thumb{x0, thumbTop, x0 + width, thumbTop + thumbHeight};
    fill(cv, thumb, forms::vbButtonFace);
    cv.drawEdge(thumb, gfx::edge::Raised, gfx::edge::BfRect);
}

std::int16_t shiftNow()
{
    std::int16_t s = 0;
    // A held key sets the top bit of the state, which makes the value negative; the low bit is
    // merely the toggle state.
    if (forms::GetKeyState(forms::vbKeyShift) < 0)
        s |= forms::vbShiftMask;
    if (forms::GetKeyState(forms::vbKeyControl) < 0)
        s |= forms::vbCtrlMask;
    if (forms::GetKeyState(forms::vbKeyMenu) < 0)
        s |= forms::vbAltMask;
    return s;
}

} // namespace comctl::detail
