// Ruler, button bar and status bar of the word-processor control. Each
// paints from the attached control's state; the ruler and the button bar
// change the control's paragraph and character formats as a user would.
#include "platform/wordproc/Companions.h"

#include "platform/wordproc/TextControl.h"

#include "platform/base/Numeric.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cmath>

namespace wordproc {

namespace {
// A pressed button differs in both face colour and edge.
void frame3d(gfx::Canvas& c, const gfx::Rect& r, bool down)
{
    c.fillRect(r, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(down ? gfx::Color3dLight : gfx::ColorBtnFace))));
    c.drawEdge(r, down ? gfx::edge::SunkenOuter : gfx::edge::RaisedInner, gfx::edge::BfRect);
}

// The transparent background keeps the face already painted under the text visible.
void text(gfx::Canvas& c, const gfx::Rect& r, const std::string& s, unsigned flags)
{
    gfx::Rect box = r;
    c.setBkMode(gfx::BkMode::Transparent);
    c.drawText(s, box, flags | gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix);
}
} // namespace

// Replaces in place, so each id is held once and get can stop at its first match.
void KeptValues::set(int id, const base::Variant& v)
{
    for (auto& [k, value] : values_)
        if (k == id) {
            value = v;
            return;
        }
    values_.emplace_back(id, v);
}

base::Variant KeptValues::get(int id) const
{
    for (const auto& [k, value] : values_)
        if (k == id)
            return value;
    // An id never set reads as an empty Variant.
    return {};
}

// ---------------------------------------------------------------- ruler

Ruler::Ruler(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    // The ruler handles only the mouse, so it has no use for the keyboard focus.
    setFocusable(false);
}

// Finds the marker within 4 pixels of x. The order decides between markers that overlap: indents
// come before tab stops. With no indents, the first-line and left markers share one x, and only
// the half of the ruler clicked tells them apart. tab is -1 unless a tab stop is hit.
Ruler::Drag Ruler::hit(int x, int y, int& tab) const
{
    tab = -1;
    if (!control_)
        return Drag::None;
    const ParaFormat f = control_->paragraphFormat();
    const PageSetup& pg = control_->page();
    // Width of the text between the margins, in twips. Positions on the ruler count from the left
    // margin: a page 11906 wide with margins of 1134 has positions 0 to 9638.
    const int area = pg.width - pg.marginLeft - pg.marginRight;
    auto near = [&](int twips) { return std::abs(control_->pixelAtTwips(twips) - x) <= 4; };
    const bool upper = y < clientHeight() / 2;
    if (upper && near(f.leftIndent + f.firstIndent))
        return Drag::First;
    if (!upper && near(f.leftIndent))
        return Drag::Left;
    // The right indent counts inwards from the right margin, so it is turned into a position from
    // the left first.
    if (near(area - f.rightIndent))
        return Drag::Right;
    // Position 0 marks a free slot, so it is never hit.
    for (int i = 0; i < tabStopCount; ++i)
        if (f.tabs[static_cast<std::size_t>(i)].pos > 0 && near(f.tabs[static_cast<std::size_t>(i)].pos)) {
            tab = i;
            return Drag::Tab;
        }
    return Drag::None;
}

// Applies the drag that the button press began. The caller makes sure that a control is attached.
void Ruler::drop(int x, int y)
{
    const PageSetup& pg = control_->page();
    const int area = pg.width - pg.marginLeft - pg.marginRight;
    // Markers snap to 0.25 cm, as the ruler's scale shows.
    const int snapped = static_cast<int>(std::lround(control_->twipsAtPixel(x) / 141.73) * 141.73);
    // A drop in a margin counts as a drop at the edge of the text.
    const int pos = std::clamp(snapped, 0, area);
    const ParaFormat f = control_->paragraphFormat();
    switch (drag_) {
    case Drag::None: return;
    case Drag::First:
        // firstIndent is relative to the left indent and goes negative for a hanging indent: with
        // a left indent of 567, a drop at 283 gives -284.
        control_->changeParaFormat([&](ParaFormat& p) { p.firstIndent = pos - p.leftIndent; });
        return;
    case Drag::Left:
        // The first line keeps its place, as a hanging indent is dragged.
        control_->changeParaFormat([&](ParaFormat& p) {
            // Taken before leftIndent changes. With a left indent of 567 and no first-line indent,
            // a drop at 1134 leaves the first line at 567 by setting firstIndent to -567.
            const int first = p.leftIndent + p.firstIndent;
            // The left indent stops at the right one, so the lines cannot get a negative width.
            p.leftIndent = std::min(pos, area - p.rightIndent);
            p.firstIndent = first - p.leftIndent;
        });
        return;
    case Drag::Right:
        // The right edge stops at the left indent. In an area of 9638 with a left indent of 567, a
        // drop at 283 gives a right indent of 9071, not 9355.
        control_->changeParaFormat([&](ParaFormat& p) { p.rightIndent = std::max(0, area - std::max(pos, f.leftIndent)); });
        return;
    case Drag::Tab: {
        // Dragging a tab stop more than 4 pixels above or below the ruler removes it.
        const bool off = y < -4 || y > clientHeight() + 4;
        const auto i = static_cast<std::size_t>(dragTab_);
        // Position 0 would free the slot, so a tab stop dropped at the very left is stored at 1.
        control_->changeParaFormat([&](ParaFormat& p) { p.tabs[i].pos = off ? 0 : std::max(1, pos); });
        return;
    }
    }
}

// The press picks what is dragged and the release applies it; nothing in the document changes in
// between. Handled messages still go on to the base class.
forms::LRESULT Ruler::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    const int x = forms::GET_X_LPARAM(lParam), y = forms::GET_Y_LPARAM(lParam);
    switch (msg) {
    case forms::WM_LBUTTONDOWN: {
        if (!control_)
            break;
        drag_ = hit(x, y, dragTab_);
        if (drag_ == Drag::None) {
            // A new tab stop in the first free place.
            const ParaFormat f = control_->paragraphFormat();
            // Only the slot is chosen here; drop writes the position on release. When all slots
            // are taken, drag_ stays None and the click does nothing.
            for (int i = 0; i < tabStopCount; ++i)
                if (f.tabs[static_cast<std::size_t>(i)].pos == 0) {
                    drag_ = Drag::Tab;
                    dragTab_ = i;
                    break;
                }
        }
        // With the capture, the release arrives even outside the ruler, which removing a tab stop
        // depends on.
        SetCapture();
        break;
    }
    case forms::WM_LBUTTONUP:
        if (control_ && drag_ != Drag::None)
            drop(x, y);
        // Cleared even when nothing was dropped, so a later release without its own press moves
        // nothing.
        drag_ = Drag::None;
        if (hasCapture())
            ReleaseCapture();
        Invalidate();
        break;
    default:
        break;
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

void Ruler::OnPaint(gfx::Canvas& c, const forms::PixelRect&)
{
    const int w = clientWidth(), h = clientHeight();
    c.fillRect(gfx::Rect{0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    if (!control_)
        return;
    const PageSetup& pg = control_->page();
    const int area = pg.width - pg.marginLeft - pg.marginRight;
    // Uses the control's own conversion, as hit does, so markers are drawn where they can be
    // grabbed and the scale lines up with the text.
    const int x0 = control_->pixelAtTwips(0), x1 = control_->pixelAtTwips(area);
    c.fillRect(gfx::Rect{x0, 3, x1, h - 3}, gfx::whiteBrush());
    c.selectPen(gfx::blackPen());
    gfx::Font f;
    f.faceName = "Arial";
    f.height = -std::max(8, h / 3);
    c.selectFont(f);
    c.setTextColor(0);
    // q counts quarter centimetres. Each full centimetre except 0 gets its number, the others a
    // tick, longer at the half centimetres: 6 pixels against 3 on a ruler 24 high.
    for (int q = 0; q * 141.73 <= area; ++q) {
        const int x = control_->pixelAtTwips(static_cast<int>(std::lround(q * 141.73)));
        if (q % 4 == 0 && q > 0) {
            gfx::Rect r{x - 10, 3, x + 10, h - 3};
            text(c, r, std::to_string(q / 4), gfx::dt::Center);
        } else {
            const int len = q % 2 == 0 ? h / 4 : h / 8;
            c.moveTo(x, h / 2 - len / 2);
            c.lineTo(x, h / 2 + len / 2 + 1);
        }
    }
    const ParaFormat p = control_->paragraphFormat();
    // The first-line marker hangs from the top edge and the other two stand on the bottom edge,
    // matching the halves that hit tests. Each reaches 4 pixels to either side, the same as the
    // grab distance.
    auto triangle = [&](int twips, bool top) {
        const int x = control_->pixelAtTwips(twips);
        const gfx::Point pts[3] = {{x - 4, top ? 0 : h - 1}, {x + 4, top ? 0 : h - 1}, {x, top ? 5 : h - 6}};
        c.selectBrush(gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
        c.polygon(pts);
    };
    triangle(p.leftIndent + p.firstIndent, true);
    triangle(p.leftIndent, false);
    triangle(area - p.rightIndent, false);
    for (const wordproc::TabStop& t : p.sortedTabs()) {
        // An L shape whose upright stands at the tab position, with its foot to the right.
        const int x = control_->pixelAtTwips(t.pos);
        c.moveTo(x, h - 9);
        c.lineTo(x, h - 3);
        c.lineTo(x + 6, h - 3);
    }
}

// ----------------------------------------------------------- button bar

namespace {
constexpr int kButtonWidth = 24;
// The index is the button number used by isDown and press, so a change of order must be made in
// all three.
const char* const kButtonText[ButtonBar::buttonCount] = {"F", "K", "U", "\u2261L", "\u2261M", "\u2261R", "\u2261B",
                                                         "\u2022", "1."};
} // namespace

ButtonBar::ButtonBar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

// Buttons start at x = 2, so x = 50 gives 48 / 24 = button 2. The test for x >= 2 is needed
// because division rounds toward zero: x = -10 would otherwise count as button 0. The gap after a
// button belongs to it.
int ButtonBar::buttonAt(int x) const
{
    const int i = (x - 2) / kButtonWidth;
    return x >= 2 && i < buttonCount ? i : -1;
}

// Read from the control on each paint; the bar keeps no pressed state of its own that could fall
// out of step.
bool ButtonBar::isDown(int button) const
{
    if (!control_)
        return false;
    switch (button) {
    case 0: return control_->fontBold();
    case 1: return control_->fontItalic();
    case 2: return control_->fontUnderline();
    case 3: case 4: case 5: case 6: {
        static const Align order[4] = {Align::Left, Align::Center, Align::Right, Align::Justify};
        return control_->paragraphFormat().align == order[button - 3];
    }
    case 7: return control_->paragraphFormat().list.kind == ListKind::Bullet;
    case 8: return control_->paragraphFormat().list.kind == ListKind::Number;
    default: return false;
    }
}

// Ignores the -1 that buttonAt gives for a click beside the buttons.
void ButtonBar::press(int button)
{
    if (!control_ || button < 0 || button >= buttonCount)
        return;
    TextControl& t = *control_;
    switch (button) {
    case 0: t.userFormat([&] { t.setFontBold(!t.fontBold()); }); break;
    case 1: t.userFormat([&] { t.setFontItalic(!t.fontItalic()); }); break;
    case 2: t.userFormat([&] { t.setFontUnderline(!t.fontUnderline()); }); break;
    case 3: t.setAlignment(0); break;
    // setAlignment's numbers do not follow the button order: the centre button passes 2 and the
    // right one 1.
    case 4: t.setAlignment(2); break;
    case 5: t.setAlignment(1); break;
    case 6: t.setAlignment(3); break;
    case 7:
    case 8: {
        const ListKind kind = button == 7 ? ListKind::Bullet : ListKind::Number;
        // Read before the change: pressing the button of the current list kind switches that list
        // off.
        const bool off = t.paragraphFormat().list.kind == kind;
        t.changeParaFormat([&](ParaFormat& f) {
            // Starting from a fresh ListFormat also drops the settings of the previous list when
            // bullets become numbers or the reverse.
            f.list = ListFormat{};
            if (!off)
                f.list.kind = kind;
        });
        break;
    }
    default: break;
    }
    // Repaints, so that the pressed look follows the new format.
    Invalidate();
}

forms::LRESULT ButtonBar::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == forms::WM_LBUTTONUP)
        press(buttonAt(forms::GET_X_LPARAM(lParam)));
    return CustomControl::WindowProc(msg, wParam, lParam);
}

void ButtonBar::OnPaint(gfx::Canvas& c, const forms::PixelRect&)
{
    const int h = clientHeight();
    c.fillRect(gfx::Rect{0, 0, clientWidth(), h}, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    if (border_ != 0)
        c.drawEdge(gfx::Rect{0, 0, clientWidth(), h}, gfx::edge::SunkenOuter, gfx::edge::BfRect);
    gfx::Font f;
    f.faceName = "Arial";
    f.height = -std::max(8, h / 2);
    c.setTextColor(0);
    for (int i = 0; i < buttonCount; ++i) {
        // 22 pixels wide, leaving a gap of 2 to the next: button 1 runs from 26 to 48.
        const gfx::Rect r{2 + i * kButtonWidth, 2, 2 + (i + 1) * kButtonWidth - 2, h - 2};
        frame3d(c, r, isDown(i));
        // The first three labels show their own effect: bold, italic and underlined.
        f.weight = i == 0 ? 700 : 400;
        f.italic = i == 1;
        f.underline = i == 2;
        c.selectFont(f);
        text(c, r, kButtonText[i], gfx::dt::Center);
    }
    if (control_) {
        f.weight = 400, f.italic = false, f.underline = false;
        c.selectFont(f);
        const int x = 2 + buttonCount * kButtonWidth + 6;
        gfx::Rect r{x, 2, clientWidth() - 2, h - 2};
        text(c, r, control_->fontName() + "  " + base::generalText(control_->fontSize(), 6), gfx::dt::Left);
    }
}

// ------------------------------------------------------------ status bar

StatusBar::StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry)
    : CustomControl(parent, std::move(name), geometry)
{
    setFocusable(false);
}

// Ids 7 to 9 are the captions that fields() prints. Other ids have no effect on the painting and
// are kept just so that property() can return them.
void StatusBar::setProperty(int dispid, const base::Variant& v)
{
    switch (dispid) {
    case 7: lineCaption_ = v.stringValue(); break;
    case 8: columnCaption_ = v.stringValue(); break;
    case 9: pageCaption_ = v.stringValue(); break;
    default: kept_.set(dispid, v); break;
    }
    Invalidate();
}

base::Variant StatusBar::property(int dispid) const
{
    switch (dispid) {
    case 7: return base::Variant(lineCaption_);
    case 8: return base::Variant(columnCaption_);
    case 9: return base::Variant(pageCaption_);
    default: return kept_.get(dispid);
    }
}

// The bar does not fetch these values itself; it shows the last ones passed in.
void StatusBar::showPosition(int line, int column, int page, int pages, int zoom)
{
    line_ = line, column_ = column, page_ = page, pages_ = pages, zoom_ = zoom;
    Invalidate();
}

// In order from left to right. With the page caption "Page", the first field reads "Page 2/5" on
// page 2 of 5.
std::vector<std::string> StatusBar::fields() const
{
    return {pageCaption_ + " " + std::to_string(page_) + "/" + std::to_string(pages_),
            lineCaption_ + " " + std::to_string(line_), columnCaption_ + " " + std::to_string(column_),
            std::to_string(zoom_) + " %"};
}

forms::LRESULT StatusBar::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    if (msg == forms::WM_LBUTTONUP) {
        const int x = forms::GET_X_LPARAM(lParam), w = clientWidth(), h = clientHeight();
        // The two step buttons at the right end: "-" then "+".
        std::int16_t step = 0;
        // Each button is a square with the bar's height as its side. On a bar 400 by 20, x from
        // 360 to 379 is "-" and sends 2, and 380 to 399 is "+" and sends 1.
        if (x >= w - 2 * h && x < w - h)
            step = 2;
        else if (x >= w - h && x < w)
            step = 1;
        // The handler may be unset; the click then does nothing.
        if (step != 0 && ZoomStep)
            ZoomStep(step);
    }
    return CustomControl::WindowProc(msg, wParam, lParam);
}

void StatusBar::OnPaint(gfx::Canvas& c, const forms::PixelRect&)
{
    const int w = clientWidth(), h = clientHeight();
    c.fillRect(gfx::Rect{0, 0, w, h}, gfx::solidBrush(gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    gfx::Font f;
    f.faceName = "Arial";
    f.height = -std::max(8, h * 6 / 10);
    c.selectFont(f);
    c.setTextColor(0);
    const std::vector<std::string> parts = fields();
    // The 4 is the number of entries from fields(). A bar 400 by 20 gives (400 - 40) / 4 = 90
    // pixels each. On a narrow bar the minimum of 40 can push the last fields under the buttons,
    // which are painted afterwards and cover them.
    const int fieldW = std::max(40, (w - 2 * h) / 4);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const gfx::Rect r{static_cast<int>(i) * fieldW + 1, 1, static_cast<int>(i + 1) * fieldW - 1, h - 1};
        c.drawEdge(r, gfx::edge::SunkenOuter, gfx::edge::BfRect);
        text(c, gfx::Rect{r.left + 4, r.top, r.right - 2, r.bottom}, parts[i], gfx::dt::Left);
    }
    // The same split as in WindowProc; a change to one needs the other, or clicks miss the painted
    // buttons.
    const gfx::Rect minus{w - 2 * h, 1, w - h - 1, h - 1}, plus{w - h, 1, w - 1, h - 1};
    frame3d(c, minus, false);
    frame3d(c, plus, false);
    text(c, minus, "-", gfx::dt::Center);
    text(c, plus, "+", gfx::dt::Center);
}

} // namespace wordproc
