// The main window's status bar: a row of keyed panels (text, progress,
// picture and key-state panels) painted on the control's canvas. Panels keep
// their creation order; a hidden panel gives its place to the next one, and
// the panel with AutoSize fills what the fixed widths leave.
#pragma once

#include "platform/forms/CustomControl.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

enum class PanelArt { Text, Progress, Picture, NumLock, Insert };

struct StatusPanel {
    std::string Key;
    PanelArt Art = PanelArt::Text;
    std::string Text;
    std::string Picture;        // picture key ("Open", "Closed", "QMBild"), "" none
    bool Visible = true;
    bool Enabled = true;
    bool HotLook = false;       // link look together with ForeColor &HFF0000
    std::uint32_t ForeColor = 0x80000008u;
    std::int32_t Value = 0;     // progress value in percent
    double Width = 1500;        // twips; ignored for the AutoSize panel
    bool AutoSize = false;
};

class SmartStatusBar : public forms::CustomControl {
public:
    SmartStatusBar(forms::Parent p, std::string name, forms::Geometry g = {});
    std::string_view TypeName() const override { return "StatusBarUI"; }
    // Docked to an edge of the form (forms::vbAlignBottom ...), 0 placed by
    // the form; set before the form loads.
    std::int16_t Align() const noexcept { return align_; }
    void setAlign(std::int16_t a) { align_ = a; }
    std::int16_t dockedAlign() const override { return align_; }

    // Appends a panel; a key used twice is a programming error.
    StatusPanel& Add(const std::string& key, PanelArt art, const std::string& text = "");
    // The panel of that key; an unknown key raises error 35601 (element not found).
    StatusPanel& Panel(const std::string& key);
    const std::vector<StatusPanel>& Panels() const noexcept { return panels_; }
    // Current width in twips of a visible panel as laid out now (0 hidden).
    double PanelWidth(const std::string& key) const;
    // The visible panel under x twips of the bar, nullptr when none.
    StatusPanel* PanelAt(double x);
    // Repaints after panel changes.
    void Refresh();

    void OnPaint(gfx::Canvas& canvas, const forms::PixelRect& dirty) override;

private:
    std::int16_t align_ = 0;
    std::vector<double> layout() const;  // left edge per panel, -1 hidden
    // What a panel shows: its text; "EINFG" for the insert key.
    std::string shownText(const StatusPanel& p) const;
    // False for a key-state panel whose key is toggled off (painted grey).
    bool keyOn(const StatusPanel& p) const;
    std::vector<StatusPanel> panels_;
};

} // namespace app
