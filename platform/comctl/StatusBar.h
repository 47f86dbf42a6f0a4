// The status bar of the common controls: a row of panels, each with a text
// and a width in twips; the last panel (or one marked AutoSize) takes the
// room that is left. Painted on gfx::Canvas; it takes no input.
//
// Panels are numbered from 1, as the classic collection numbers them; a bad
// number raises 35600. Setting a text repaints the bar.
#pragma once

#include "platform/forms/CustomControl.h"

#include <string>
#include <vector>

namespace comctl {

class StatusBar : public forms::CustomControl {
public:
    StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "StatusBar"; }
    bool canFocus() const override { return false; }

    // Adds a panel at the end; its number.
    int addPanel(double widthTwips, std::string text = {});
    int panelCount() const { return static_cast<int>(panels_.size()); }
    const std::string& panelText(int panel) const;
    void setPanelText(int panel, std::string text);
    double panelWidth(int panel) const;
    void setPanelWidth(int panel, double widthTwips);
    // The panel's left edge in twips of the bar, laid out as painted.
    double panelLeft(int panel) const;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    struct Panel {
        double width = 0;
        std::string text;
    };
    Panel& panel(int number);
    const Panel& panel(int number) const;
    std::vector<Panel> panels_;
};

} // namespace comctl
