// Status bar panels: layout from left to right in creation order, painted
// as sunken boxes with their text; the progress panel draws its bar.
#include "app/StatusBarUI.h"

#include "platform/base/Error.h"
#include "platform/gfx/Canvas.h"

#include <algorithm>
#include <cassert>

namespace app {

namespace {
constexpr double kTwipsPerPixel = 15.0;
}

SmartStatusBar::SmartStatusBar(forms::Parent p, std::string name, forms::Geometry g)
    : CustomControl(p, std::move(name), g) {
    setFocusable(false);
}

StatusPanel& SmartStatusBar::Add(const std::string& key, PanelArt art, const std::string& text) {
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

std::vector<double> SmartStatusBar::layout() const {
    double fixed = 0;
    int autos = 0;
    for (auto& p : panels_) {
        if (!p.Visible) continue;
        if (p.AutoSize) ++autos; else fixed += p.Width;
    }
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
        if (x >= lay[i] && x < lay[i] + w) return &panels_[i];
    }
    return nullptr;
}

void SmartStatusBar::Refresh() { Invalidate(); }

void SmartStatusBar::OnPaint(gfx::Canvas& c, const forms::PixelRect&) {
    auto lay = layout();
    c.fillRect({0, 0, clientWidth(), clientHeight()}, gfx::solidBrush(0xF0F0F0));
    c.setBkMode(gfx::BkMode::Transparent);
    gfx::Font f = gfx::defaultGuiFont();
    c.selectFont(f);
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        const StatusPanel& p = panels_[i];
        if (lay[i] < 0) continue;
        int left = static_cast<int>(lay[i] / kTwipsPerPixel);
        int right = static_cast<int>((lay[i] + PanelWidth(p.Key)) / kTwipsPerPixel) - 2;
        gfx::Rect r{left, 1, right, clientHeight() - 1};
        c.frameRect(r, gfx::grayBrush());
        if (p.Art == PanelArt::Progress) {
            int w = (right - left - 2) * std::clamp(p.Value, 0, 100) / 100;
            c.fillRect({left + 1, 2, left + 1 + w, clientHeight() - 2}, gfx::solidBrush(0x00A000));
        }
        std::string text = p.Text;
        if (!p.Picture.empty() && p.Art == PanelArt::Picture) text = "\u25B8 QM";
        // The link look is pure blue; the window-text system colour paints black.
        c.setTextColor(p.HotLook ? 0xFF0000 : 0x000000);
        c.textOut(left + 4, 4, text);
    }
}

} // namespace app
