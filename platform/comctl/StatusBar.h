// The status bar: a row of panes along the bottom of a window, each with
// its text, a width in pixels and an optional stretch that shares out the
// room the fixed panes leave. Painted on gfx::Canvas: the bar face, each
// pane a sunken field with its text on one line.
//
// What stays true:
// - Pane widths are whole pixels; stretching panes share the rest equally
//   (the last takes the remainder) and never get less than 0.
// - Setting a text or a layout repaints the bar; nothing else does.
#pragma once

#include "platform/forms/CustomControl.h"

#include <string>
#include <vector>

namespace comctl {

struct StatusPane {
    int id = 0;           // the indicator's number
    int width = 0;        // pixels; nominal for a stretching pane
    bool stretch = false;
    std::string text;     // UTF-8
};

class StatusBar : public forms::CustomControl {
public:
    StatusBar(forms::Parent parent, std::string name, forms::Geometry geometry = {});
    std::string_view TypeName() const override { return "StatusBar"; }
    bool canFocus() const override { return false; }

    // Replaces every pane.
    void setPanes(std::vector<StatusPane> panes);
    const std::vector<StatusPane>& panes() const noexcept { return panes_; }
    int paneCount() const { return static_cast<int>(panes_.size()); }
    // Pane index 0 ..; an index outside raises 9.
    void setPaneText(int index, std::string text);
    const std::string& paneText(int index) const;
    // Where each pane stands now, in client pixels.
    std::vector<forms::PixelRect> paneRects() const;

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;
    void paint(gfx::Canvas& canvas) const;

private:
    std::vector<StatusPane> panes_;
};

} // namespace comctl
