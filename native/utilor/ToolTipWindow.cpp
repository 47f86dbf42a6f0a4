// The balloon tool tip: its geometry, its window and the two exports that
// show and hide the one tool tip of the process.
#include "native/utilor/ToolTipWindow.h"

#include "native/utilor/Utilor.h"

#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace utilor {

namespace {

constexpr int kCorner = 10;         // the corner ellipse, 10 x 10
constexpr int kMinimumWidth = 50;   // the stem between the corners

bool stemOnTop(std::int16_t stem)
{
    return stem == 1 || stem == 2;
}

// The base of the stem: a tenth or nine tenths of the width.
int stemBase(int width, std::int16_t stem)
{
    return (stem == 2 || stem == 3) ? static_cast<int>(width * 0.9) : static_cast<int>(width * 0.1);
}

// The outline of a rounded rectangle, its corners as quarter ellipses of
// a few points each.
std::vector<gfx::Point> roundedBox(const gfx::Rect& r)
{
    const double rx = kCorner / 2.0;
    const double ry = kCorner / 2.0;
    struct Corner {
        double cx, cy, from;
    } corners[] = {{r.right - rx, r.top + ry, -90}, {r.right - rx, r.bottom - ry, 0},
                   {r.left + rx, r.bottom - ry, 90}, {r.left + rx, r.top + ry, 180}};
    std::vector<gfx::Point> pts;
    for (const auto& c : corners)
        for (int i = 0; i <= 4; ++i) {
            const double a = (c.from + 22.5 * i) * M_PI / 180.0;
            pts.push_back({static_cast<int>(std::lround(c.cx + rx * std::cos(a))),
                           static_cast<int>(std::lround(c.cy + ry * std::sin(a)))});
        }
    return pts;
}

// The one tool tip of the process: shown from ShowToolTipWindow until
// HideToolTipWindow, its window gone earlier when its form unloads (the
// window is a child of the form; the form's end takes it along).
struct Shown {
    bool shown = false;
    ToolTipWindow* window = nullptr;
    std::shared_ptr<bool> current;  // false once the tool tip is hidden
};
Shown tip;

void dropWindow()
{
    delete tip.window;
    tip.window = nullptr;
}

// Destroys a tool tip still shown when the library goes.
__attribute__((destructor)) void destroyOnUnload()
{
    dropWindow();
}

} // namespace

gfx::Rect balloonPlacement(int x, int y, std::int16_t stem, int textWidth, int textHeight)
{
    const int w = textWidth + 10;
    const int h = textHeight + 10;
    const int width = std::max(w + 20, kMinimumWidth);
    const int height = h + 10 + kStemHeight;
    int left = x;
    int top = y;
    if (!stemOnTop(stem))
        top -= height;
    left -= (stem == 2 || stem == 3) ? static_cast<int>(width * 0.9) : static_cast<int>(width * 0.1);
    return {left, top, left + width, top + height};
}

BalloonShape balloonShape(int width, int height, std::int16_t stem)
{
    const int b = stemBase(width, stem);
    BalloonShape s;
    switch (stem) {
    case 1:
        s.box = {0, kStemHeight, width, height};
        s.stem = {{{b, kStemHeight}, {b, 0}, {b + kStemWidth, kStemHeight}}};
        break;
    case 2:
        s.box = {0, kStemHeight, width, height};
        s.stem = {{{b, kStemHeight}, {b, 0}, {b - kStemWidth, kStemHeight}}};
        break;
    case 3:
        s.box = {0, 0, width, height - 14};
        s.stem = {{{b, height - kStemHeight}, {b, height}, {b - kStemWidth, height - kStemHeight}}};
        break;
    default:
        s.box = {0, 0, width, height - 14};
        s.stem = {{{b, height - kStemHeight}, {b, height}, {b + kStemWidth, height - kStemHeight}}};
        break;
    }
    return s;
}

gfx::Size measureBalloonText(const std::string& text, const gfx::Font& font, int dpi)
{
    if (text.empty())
        return {0, 0};
    gfx::Image scratch(1, 1);
    auto canvas = gfx::createImageCanvas(scratch, dpi);
    canvas->selectFont(font);
    canvas->setBkMode(gfx::BkMode::Transparent);
    gfx::Rect r{0, 0, 1 << 20, 1 << 20};
    canvas->beginPath();
    canvas->drawText(text, r, gfx::dt::Left | gfx::dt::NoClip);
    canvas->endPath();
    const auto points = canvas->pathPoints();
    if (points.empty()) {
        // A surface without text outlines: the text's cell box.
        gfx::Rect calc{0, 0, 0, 0};
        canvas->drawText(text, calc, gfx::dt::Left | gfx::dt::CalcRect);
        return {calc.right - calc.left, calc.bottom - calc.top};
    }
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    for (const auto& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    return {maxX - minX, maxY - minY};
}

ToolTipWindow::ToolTipWindow(forms::Parent parent, const gfx::Rect& place, std::int16_t stem, std::string text,
                             std::string fontName, std::int16_t fontSize)
    : CustomControl(parent, "ToolTip",
                    {place.left * forms::Screen().TwipsPerPixelX(), place.top * forms::Screen().TwipsPerPixelY(),
                     (place.right - place.left) * forms::Screen().TwipsPerPixelX(),
                     (place.bottom - place.top) * forms::Screen().TwipsPerPixelY()}),
      stem_(stem), text_(std::move(text)), fontName_(std::move(fontName)), fontSize_(fontSize)
{
    setFocusable(false);
    setTabStop(false);
}

gfx::Font ToolTipWindow::font(int dpiY) const
{
    gfx::Font f;
    f.faceName = fontName_;
    f.height = -static_cast<int>(std::lround(fontSize_ * dpiY / 72.0));
    f.weight = 400;
    f.charSet = 0;
    return f;
}

bool ToolTipWindow::windowShape(gfx::Region& shape) const
{
    const BalloonShape s = balloonShape(clientWidth(), clientHeight(), stem_);
    const auto box = roundedBox(s.box);
    shape = gfx::Region::fromPolygon(box, gfx::FillMode::Winding);
    shape.combine(gfx::Region::fromPolygon(s.stem, gfx::FillMode::Winding), gfx::RegionOp::Or);
    return true;
}

void ToolTipWindow::OnPaint(gfx::Canvas& canvas, const forms::PixelRect&)
{
    const int width = clientWidth();
    const int height = clientHeight();
    const BalloonShape s = balloonShape(width, height, stem_);
    const gfx::Color back = gfx::sysColor(gfx::SysColor::ColorInfoBk);
    const int saved = canvas.saveDC();
    canvas.selectPen(gfx::makePen(0, 1, gfx::rgb(0, 0, 0)));
    canvas.selectBrush(gfx::solidBrush(back));
    canvas.roundRect(s.box.left, s.box.top, s.box.right, s.box.bottom, kCorner, kCorner);
    // The stem joins the box: filled over the box's border at its base,
    // then its two sides framed.
    const int into = stemOnTop(stem_) ? 1 : -1;
    const int inward = s.stem[2].x > s.stem[0].x ? 1 : -1;
    const gfx::Point fill[] = {{s.stem[0].x + inward, s.stem[0].y + into},
                               s.stem[1],
                               {s.stem[2].x - inward, s.stem[2].y + into}};
    canvas.selectPen(gfx::makePen(5, 0, 0));
    canvas.polygon(fill);
    canvas.selectPen(gfx::makePen(0, 1, gfx::rgb(0, 0, 0)));
    canvas.polyline(s.stem);
    const int dpi = canvas.deviceCaps().dpiY > 0 ? canvas.deviceCaps().dpiY : 96;
    canvas.selectFont(font(dpi));
    canvas.setBkMode(gfx::BkMode::Transparent);
    canvas.setTextColor(gfx::sysColor(gfx::SysColor::ColorInfoText));
    gfx::Rect text{10, stemOnTop(stem_) ? 20 : 5, width, height};
    canvas.drawText(text_, text, gfx::dt::Left);
    canvas.restoreDC(saved);
}

forms::LRESULT ToolTipWindow::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    // Only painting and sizing: the balloon does not react to the mouse
    // or the keyboard.
    if (msg == forms::WM_SIZE) {
        shapeChanged();
        Invalidate();
        return 0;
    }
    if (msg >= 0x0100 && msg <= 0x020E)  // keyboard and mouse messages
        return 0;
    return CustomControl::WindowProc(msg, wParam, lParam);
}

} // namespace utilor

extern "C" {

int32_t ShowToolTipWindow(int32_t x, int32_t y, int16_t stemPosition, const char* text, int32_t parent,
                          const char* fontName, int16_t fontSize)
{
    using namespace utilor;
    if (tip.shown)
        return 0;
    forms::Component* owner = forms::fromHandle(static_cast<forms::HWND>(parent));
    if (!owner)
        return 0;
    // Inside a container control, or on the form at the control's place.
    auto* control = dynamic_cast<forms::Control*>(owner);
    forms::Form& form = owner->form();
    int dx = 0;
    int dy = 0;
    if (control && !control->isContainer()) {
        dx = static_cast<int>(std::lround(control->formLeft() / forms::Screen().TwipsPerPixelX()));
        dy = static_cast<int>(std::lround(control->formTop() / forms::Screen().TwipsPerPixelY()));
    }
    try {
        const std::string words = text ? text : "";
        const int dpi = static_cast<int>(std::lround(1440.0 / forms::Screen().TwipsPerPixelY()));
        gfx::Font measureFont;
        measureFont.faceName = fontName ? fontName : "";
        measureFont.height = -static_cast<int>(std::lround(fontSize * dpi / 72.0));
        measureFont.charSet = 0;
        const gfx::Size ink = measureBalloonText(words, measureFont, dpi);
        gfx::Rect place = balloonPlacement(x + dx, y + dy, stemPosition, ink.cx, ink.cy);
        auto* window = (control && control->isContainer())
                        ? new ToolTipWindow(forms::Parent(*control), place, stemPosition, words,
                                            fontName ? fontName : "", fontSize)
                        : new ToolTipWindow(forms::Parent(form), place, stemPosition, words, fontName ? fontName : "",
                                            fontSize);
        forms::detail::realise(*window);
        window->ZOrder(0);
        tip.window = window;
        tip.shown = true;
        tip.current = std::make_shared<bool>(true);
        // The form's end takes the window along; the tool tip still counts
        // as shown until it is hidden.
        forms::detail::onUnloaded(form, [alive = tip.current] {
            if (*alive)
                dropWindow();
        });
    } catch (const std::exception&) {
        return 0;  // the window could not be made: no tool tip counts as shown
    }
    return 1;
}

int32_t HideToolTipWindow(void)
{
    using namespace utilor;
    if (!tip.shown)
        return 0;
    dropWindow();
    *tip.current = false;
    tip.shown = false;
    return 1;
}

} // extern "C"
