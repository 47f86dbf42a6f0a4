// Status bar panels: layout from left to right in creation order, painted
// as sunken boxes with their text; the progress panel draws its bar.
#include "app/StatusBarUI.h"

#include "platform/base/Error.h"
#include "platform/gfx/Canvas.h"
#include "platform/forms/Runtime.h"

#include <algorithm>
#include <cassert>

namespace app {

namespace {
// Holds the status bar's panels, divides the bar's width among them and paints them. Add appends a
// panel, layout turns widths and visibility into left edges, and PanelWidth, PanelAt and OnPaint
// build on those edges, so that hit test and painting agree. Positions stay in twips until OnPaint
// converts them to pixels. Panel hands out a changeable reference; after a change through it,
// Refresh asks for the repaint.
constexpr double kTwipsPerPixel = 15.0;
}

SmartStatusBar::SmartStatusBar(forms::Parent p, std::string name, forms::Geometry g)
    : CustomControl(p, std::move(name), g) {
    setFocusable(false);
}

StatusPanel& SmartStatusBar::Add(const std::string& key, PanelArt art, const std::string& text) {
    // The check exists only in builds with assertions; without them, a lookup by a repeated key
    // finds the first panel.
    for ([[maybe_unused]] auto& q : panels_) assert(q.Key != key && "status panel key used twice");
    StatusPanel p;
    p.Key = key;
    p.Art = art;
    p.Text = text;
    panels_.push_back(p);
    Refresh();
    return panels_.back();
}

StatusPanel& SmartStatusBar::Panel(const std::string& key) {
    for (auto& p : panels_)
        if (p.Key == key) return p;
    base::raiseError(35601, "StatusBarUI.Panel(" + key + ")");
}

// Gives one left edge per panel, -1 for a hidden one, and the end of the last panel as an extra
// entry. With width 9000 and panels of 2000, auto, 1000, auto, each auto panel gets 3000 and the
// result is 0, 2000, 5000, 6000, 9000.
std::vector<double> SmartStatusBar::layout() const {
    double fixed = 0;
    int autos = 0;
    for (auto& p : panels_) {
        if (!p.Visible) continue;
        if (p.AutoSize) ++autos; else fixed += p.Width;
    }
    // When the fixed panels need more than the bar's width, the auto panels shrink to 0 instead of
    // going negative.
    double rest = std::max(0.0, Width() - fixed);
    std::vector<double> out;
    double x = 0;
    for (auto& p : panels_) {
        if (!p.Visible) { out.push_back(-1); continue; }
        out.push_back(x);
        x += p.AutoSize ? (autos ? rest / autos : 0) : p.Width;
    }
    out.push_back(x);
    return out;
}

double SmartStatusBar::PanelWidth(const std::string& key) const {
    auto lay = layout();
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (panels_[i].Key != key) continue;
        if (lay[i] < 0) return 0;
        // The next visible panel's edge ends this one; the extra last entry is never negative, so
        // the search finds an end.
        std::size_t j = i + 1;
        while (j < panels_.size() && lay[j] < 0) ++j;
        return lay[j] - lay[i];
    }
    return 0;
}

StatusPanel* SmartStatusBar::PanelAt(double x) {
    auto lay = layout();
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (lay[i] < 0) continue;
        double w = PanelWidth(panels_[i].Key);
        // The right edge belongs to the next panel, so no x hits two panels.
        if (x >= lay[i] && x < lay[i] + w) return &panels_[i];
    }
    return nullptr;
}

void SmartStatusBar::Refresh() { Invalidate(); }

namespace {

// The project pictures, 14 x 11 pixels from (x, y): a folder, its flap
// lifted while a project is open.
void folderPicture(gfx::Canvas& c, int x, int y, bool open) {
    c.selectPen(gfx::makePen(0, 1, 0x404040));
    c.selectBrush(gfx::solidBrush(open ? 0x40C0F0 : 0xA0A0A0));  // BGR: yellow, grey
    const gfx::Point back[] = {{x, y + 1}, {x + 5, y + 1}, {x + 6, y + 3}, {x + 13, y + 3}, {x + 13, y + 10}, {x, y + 10}};
    c.polygon(back);
    if (open) {
        c.selectBrush(gfx::solidBrush(0x80E0FF));
        const gfx::Point flap[] = {{x + 3, y + 5}, {x + 15, y + 5}, {x + 13, y + 10}, {x, y + 10}};
        c.polygon(flap);
    }
}

} // namespace

std::string SmartStatusBar::shownText(const StatusPanel& p) const {
    switch (p.Art) {
    case PanelArt::Picture: return p.Picture.empty() ? p.Text : "\u25B8 QM";
    case PanelArt::Insert: return "EINFG";
    case PanelArt::NumLock:
    case PanelArt::Text:
    case PanelArt::Progress: return p.Text;
    }
    return p.Text;
}

bool SmartStatusBar::keyOn(const StatusPanel& p) const {
    switch (p.Art) {
    // The lowest bit is the key's toggle state, not whether it is held down.
    case PanelArt::NumLock: return (forms::GetKeyState(forms::vbKeyNumlock) & 1) != 0;
    case PanelArt::Insert: return (forms::GetKeyState(forms::vbKeyInsert) & 1) != 0;
    case PanelArt::Text:
    case PanelArt::Progress:
    case PanelArt::Picture: return true;
    }
    return true;
}

void SmartStatusBar::OnPaint(gfx::Canvas& c, const forms::PixelRect&) {
    auto lay = layout();
    c.fillRect({0, 0, clientWidth(), clientHeight()}, gfx::solidBrush(0xF0F0F0));
    c.setBkMode(gfx::BkMode::Transparent);
    // The bar's own font: the screen font of the settings.
    c.selectFont(canvasFont());
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const StatusPanel& p = panels_[i];
        if (lay[i] < 0) continue;
        int left = static_cast<int>(lay[i] / kTwipsPerPixel);
        // Two pixels stay free before the next panel: 1500 twips from 0 give left 0 and right 98.
        int right = static_cast<int>((lay[i] + PanelWidth(p.Key)) / kTwipsPerPixel) - 2;
        gfx::Rect r{left, 1, right, clientHeight() - 1};
        c.frameRect(r, gfx::grayBrush());
        if (p.Art == PanelArt::Progress) {
            // The bar fills the inside of the frame: with left 0, right 98 and Value 50 it is 96 *
            // 50 / 100 = 48 pixels wide. It is drawn before the text, which therefore stays
            // readable on top.
            int w = (right - left - 2) * std::clamp(p.Value, 0, 100) / 100;
            c.fillRect({left + 1, 2, left + 1 + w, clientHeight() - 2}, gfx::solidBrush(0x00A000));
        }
        int textLeft = left + 4;
        if (p.Art == PanelArt::Text && (p.Picture == "Open" || p.Picture == "Closed")) {
            folderPicture(c, textLeft, std::max(2, (clientHeight() - 11) / 2), p.Picture == "Open");
            textLeft += 20;
        }
        // The link look is pure blue; the window-text system colour paints
        // black; a key whose toggle is off is greyed.
        c.setTextColor(!keyOn(p) ? 0xA0A0A0 : p.HotLook ? 0xFF0000 : 0x000000);
        // One line centred in height, cut at the panel's edge; "&" is text.
        gfx::Rect tr{textLeft, 2, right - 1, clientHeight() - 2};
        c.drawText(shownText(p), tr, gfx::dt::SingleLine | gfx::dt::VCenter | gfx::dt::NoPrefix);
    }
}

} // namespace app
