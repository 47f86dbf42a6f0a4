// The drawing status bar on the forms runtime.
#include "controls/stavel/Stavel.h"

#include "controls/ControlRegistration.h"
#include "controls/PropertyPage.h"
#include "controls/skitzel/DrawBarMessages.h"
#include "platform/base/CodePage.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"

#include <cmath>

#include <cstdio>
#include <cstring>

namespace stavel {

namespace {

// A NUL-terminated text of the sender, read no further than limit bytes.
std::string bounded(const char* text, std::size_t limit)
{
    // A null text counts as empty, so a status message without text clears its pane.
    if (!text) return {};
    return std::string(text, strnlen(text, limit));
}

std::string format(const char* fmt, auto... args)
{
    // Longer results are cut to 255 bytes. The arguments go to snprintf unchecked, so their types
    // must match the format, which is why callers cast.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

} // namespace

std::string AngleUnitLabel(std::intptr_t unit)
{
    switch (unit) {
    case 1: return "\u00B0";
    case 2: return "Radiant";
    case 3: return "Neugrad";
    default: return {};
    }
}

Stavel::Stavel(forms::Parent parent, std::string name, forms::Geometry geometry)
    : forms::UserControl(parent, std::move(name), geometry)
{
    setFocusable(false);
    const double tpp = forms::Screen().TwipsPerPixelY();
    // Heights are in twips, so the fixed pixel height is converted: at 15 twips per pixel 22
    // pixels are 330.
    if (std::lround(Height() / tpp) != barHeight) setHeight(barHeight * tpp);
    bar_ = std::make_unique<comctl::StatusBar>(forms::Parent(*this), Name() + "Bar",
                                               forms::Geometry{0, 0, Width(), barHeight * tpp});
    // Until the first layout the panes show their indicators' texts.
    bar_->setPanes({Pane{201, 0, false, "Aktuelle Position"}, Pane{202, 0, false, "Aktueller Winkel"},
                    Pane{203, 0, false, "Text1"}, Pane{204, 0, true, "Text2"}});
}

Stavel::~Stavel() { bar_.reset(); }

const std::vector<Pane>& Stavel::panes() const { return bar_->panes(); }

void Stavel::layout(int width)
{
    // Replacing the panes also drops their texts. The integer divisions leave their remainder to
    // the last pane: a width of 805 gives 100, 100 and 201, and 404 remain.
    bar_->setPanes({Pane{201, width / 8, false, {}}, Pane{202, width / 8, false, {}}, Pane{203, width / 4, false, {}},
                    Pane{204, 0, true, {}}});
}

void Stavel::InitControl(std::int32_t) { layout(bar_->clientWidth()); }

// The index is the pane's place in the list, 0 to 3, not its id 201 to 204.
void Stavel::setPane(int index, std::string text) { bar_->setPaneText(index, std::move(text)); }

void Stavel::sizeChanged()
{
    const double tpp = forms::Screen().TwipsPerPixelY();
    // Rounding to whole pixels lets the nested call find exactly 22 and carry on. It does the
    // layout and the base class call, so the outer call returns without repeating them.
    if (std::lround(Height() / tpp) != barHeight) {
        setHeight(barHeight * tpp); // comes back here with the fixed height
        return;
    }
    // The bar is still null while the constructor corrects the height, before it creates the bar.
    if (bar_) {
        bar_->Move(0, 0, Width(), barHeight * tpp);
        // Every resize lays the panes out again, empty.
        layout(bar_->clientWidth());
    }
    forms::UserControl::sizeChanged();
}

void Stavel::OnProperties() { controls::ShowPropertyPage({}); }

void Stavel::setDesignMode(bool on)
{
    designMode_ = on;
    bar_->setVisible(!on);
    // What OnPaint() draws depends on the mode, so an existing window needs repainting; without a
    // window there is nothing to invalidate.
    if (hWnd()) Invalidate();
}

forms::LRESULT Stavel::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    using namespace skitzel;
    switch (msg) {
    case DBM_POSITION:
        // The casts to int restore negative coordinates from the wider message parameters, so -5
        // prints as -5.
        setPane(0, format(" x = %d  y = %d", static_cast<int>(wParam), static_cast<int>(lParam)));
        return 1;
    case DBM_ANGLE: {
        // wParam is the address of the sender's double, not the angle itself, and must stay valid
        // until the message returns. A null address shows 0.0, and lParam selects the unit label.
        const double angle = wParam ? *reinterpret_cast<const double*>(wParam) : 0.0;
        setPane(1, " Winkel =  " + base::fixedText(angle, 1) + " " + AngleUnitLabel(lParam));
        return 1;
    }
    case DBM_CLEARPOSITION: setPane(0, {}); return 1;
    case DBM_CLEARANGLE: setPane(1, {}); return 1;
    case DBM_MEASURES: {
        std::string text;
        // The bits of lParam choose the measures: 1 the first, 2 the second, 3 both in a row.
        // Labels A and B with values 50 and 20 give " A = 50  B = 20 ". With neither bit set or a
        // null address the text stays empty, which clears the pane.
        if (const auto* m = reinterpret_cast<const DrawMeasures*>(wParam)) {
            if (lParam & 1)
                text += " " + base::fromAnsi(bounded(m->label1, 7)) + " = " + base::fixedText(m->value1, 0) + " ";
            if (lParam & 2)
                text += " " + base::fromAnsi(bounded(m->label2, 7)) + " = " + base::fixedText(m->value2, 0) + " ";
        }
        setPane(2, std::move(text));
        return 1;
    }
    case DBM_CLEARMEASURES: setPane(2, {}); return 1;
    case DBM_STATUSTEXT:
        // Here the text's address comes in lParam. The limit counts the sender's bytes, before
        // fromAnsi() converts them.
        setPane(3, base::fromAnsi(bounded(reinterpret_cast<const char*>(lParam), paneTextLimit)));
        return 1;
    default: return forms::UserControl::WindowProc(msg, wParam, lParam);
    }
}

void Stavel::OnPaint(gfx::Canvas& dc, const forms::PixelRect&)
{
    // The bar covers the control; only design mode shows the control itself.
    if (!designMode_) return;
    const gfx::Rect r{0, 0, clientWidth(), clientHeight()};
    dc.fillRect(r, gfx::solidBrush(0xC0C0C0));
    dc.drawEdge(r, gfx::edge::Raised, gfx::edge::BfRect);
    // Transparent text lets the grey fill show behind the letters; the previous mode is put back
    // for later drawing on the same canvas.
    const gfx::BkMode mode = dc.setBkMode(gfx::BkMode::Transparent);
    gfx::Rect t = r;
    dc.drawText("Stavel 4.0", t, gfx::dt::Center | gfx::dt::VCenter | gfx::dt::SingleLine);
    dc.setBkMode(mode);
}

namespace {
// Registering and unregistering both build their entry here, so a removal names the same
// identifiers as the registration.
controls::LibraryRegistration registration(const std::string& serverPath)
{
    return controls::controlLibrary(serverPath, "Stavel", "{EAD0F1B4-2F08-45B1-98D5-F3EE55CF4128}",
                                    clsidStavel, progIdStavel,
                                    "{629CFE6A-0AB6-11D4-8B84-0080ADA77FA7}", progIdStavelPropPage);
}
} // namespace

std::int32_t DllRegisterServer(const std::string& serverPath)
{
    return controls::registerLibrary(registration(serverPath));
}

std::int32_t DllUnregisterServer() { return controls::unregisterLibrary(registration({})); }

} // namespace stavel
