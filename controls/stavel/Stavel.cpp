// The drawing status bar on the forms runtime.
#include "controls/stavel/Stavel.h"

#include "controls/ControlRegistration.h"
#include "controls/skitzel/DrawBarMessages.h"
#include "platform/base/CodePage.h"
#include "platform/gfx/Canvas.h"

#include <cstdio>
#include <cstring>

namespace stavel {

namespace {

// A NUL-terminated text of the sender, read no further than limit bytes.
std::string bounded(const char* text, std::size_t limit)
{
    if (!text) return {};
    return std::string(text, strnlen(text, limit));
}

std::string format(const char* fmt, auto... args)
{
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
    : forms::CustomControl(parent, std::move(name), geometry)
{
    panes_ = {Pane{201, 0, false, "Aktuelle Position"}, Pane{202, 0, false, "Aktueller Winkel"},
              Pane{203, 0, false, "Text1"}, Pane{204, 0, true, "Text2"}};
    setFocusable(false);
}

void Stavel::layout(int width)
{
    panes_[0] = {201, width / 8, false, {}};
    panes_[1] = {202, width / 8, false, {}};
    panes_[2] = {203, width / 4, false, {}};
    panes_[3] = {204, 0, true, {}};
    if (hWnd()) Invalidate();
}

void Stavel::InitControl(std::int32_t) { layout(clientWidth()); }

void Stavel::setPane(int index, std::string text)
{
    panes_[static_cast<std::size_t>(index)].text = std::move(text);
    if (hWnd()) Invalidate();
}

forms::LRESULT Stavel::WindowProc(forms::UINT msg, forms::WPARAM wParam, forms::LPARAM lParam)
{
    using namespace skitzel;
    switch (msg) {
    case DBM_POSITION:
        setPane(0, format(" x = %d  y = %d", static_cast<int>(wParam), static_cast<int>(lParam)));
        return 1;
    case DBM_ANGLE: {
        const double angle = wParam ? *reinterpret_cast<const double*>(wParam) : 0.0;
        setPane(1, format(" Winkel =  %.1f %s", angle, AngleUnitLabel(lParam).c_str()));
        return 1;
    }
    case DBM_CLEARPOSITION: setPane(0, {}); return 1;
    case DBM_CLEARANGLE: setPane(1, {}); return 1;
    case DBM_MEASURES: {
        std::string text;
        if (const auto* m = reinterpret_cast<const DrawMeasures*>(wParam)) {
            if (lParam & 1)
                text += format(" %s = %.f ", base::fromAnsi(bounded(m->label1, 7)).c_str(), m->value1);
            if (lParam & 2)
                text += format(" %s = %.f ", base::fromAnsi(bounded(m->label2, 7)).c_str(), m->value2);
        }
        setPane(2, std::move(text));
        return 1;
    }
    case DBM_CLEARMEASURES: setPane(2, {}); return 1;
    case DBM_STATUSTEXT:
        setPane(3, base::fromAnsi(bounded(reinterpret_cast<const char*>(lParam), paneTextLimit)));
        return 1;
    case forms::WM_SIZE: {
        forms::CustomControl::WindowProc(msg, wParam, lParam);
        layout(forms::GET_X_LPARAM(lParam));
        return 0;
    }
    default: return forms::CustomControl::WindowProc(msg, wParam, lParam);
    }
}

void Stavel::OnPaint(gfx::Canvas& dc, const forms::PixelRect&)
{
    const int w = clientWidth();
    const int h = clientHeight();
    dc.fillRect({0, 0, w, h}, gfx::solidBrush(0xC0C0C0));
    int x = 0;
    for (const Pane& p : panes_) {
        const int right = p.stretch ? w : x + p.width;
        gfx::Rect r{x + 2, 2, right - 2, h - 2};
        dc.fillRect(r, gfx::solidBrush(0xD4D0C8));
        gfx::Rect t{r.left + 2, r.top, r.right - 2, r.bottom};
        dc.drawText(p.text, t, 0x24 /* DT_VCENTER | DT_SINGLELINE */);
        x = right;
    }
}

namespace {
controls::LibraryRegistration registration(const std::string& serverPath)
{
    return {serverPath,
            "{EAD0F1B4-2F08-45B1-98D5-F3EE55CF4128}",
            "StavelLib",
            "1.0",
            {{clsidStavel, progIdStavel, "Stavel Control", true},
             {"{629CFE6A-0AB6-11D4-8B84-0080ADA77FA7}", progIdStavelPropPage, "Stavel Property Page", false}}};
}
} // namespace

std::int32_t DllRegisterServer(const std::string& serverPath)
{
    return controls::registerLibrary(registration(serverPath));
}

std::int32_t DllUnregisterServer() { return controls::unregisterLibrary(registration({})); }

} // namespace stavel
