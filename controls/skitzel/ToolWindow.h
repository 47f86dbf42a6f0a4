// CToolWindow: the drawing control's floating property window
// ("Toolfenster"), a small-caption tool window with the pages
// "Beschriftung" (text of dimension lines) and "Eigenschaften" (colours,
// fill pattern, frame style, outline width). It shows the values the
// control gives it and reports the user's changes to the control window by
// message; it never touches a drawing object.
//
// What stays true:
// - The setters send nothing back (the notify flags guard the fields).
// - DBM_TOOLWINDOWCLOSED goes exactly once, when the window unloads.
#pragma once

#include "controls/skitzel/Pickers.h"
#include "controls/skitzel/SkitzelCtrl.h"
#include "controls/spinnel/Spinnel.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>

namespace skitzel {

// The entries of the two lists, in list order.
const std::array<StyleEntry, 8>& FillPatternEntries();
const std::array<StyleEntry, 6>& FrameStyleEntries();

class CToolWindow : public forms::Form, public ToolWindowAccess {
public:
    explicit CToolWindow(std::int32_t controlWindow);

    int SetFillColor(std::uint32_t color) override;
    int SetFrameColor(std::uint32_t color) override;
    std::uint32_t GetFillColor() const override { return Preview.GetFillColor(); }
    std::uint32_t GetFrameColor() const override { return Preview.GetFrameColor(); }
    void SetOutlineWidth(std::int32_t width) override;
    std::int32_t GetOutlineWidth() const override;
    void SetFrameStyle(std::int32_t penStyle) override;
    std::int32_t GetFrameStyle() const override;
    void SetFillPattern(std::int32_t brushStyle, std::int32_t hatch) override;
    int GetFillPattern(std::int32_t* brushStyle, std::int32_t* hatch) const override;
    void SetDimensionText(const std::string& text) override;
    void ShowPropertiesPage() override;
    void ShowLabelPage();
    bool propertiesShown() const { return Palette.Visible(); }
    // 0 while no control window is set.
    std::intptr_t SendToControl(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam);

    comctl::TabStrip Tabs{this, "Tabs"};
    forms::Label KoteLabel{this, "KoteLabel"};
    forms::TextBox DimensionText{this, "DimensionText"};
    CColorPalette Palette{this, "Palette"};
    CColorPreview Preview{this, "Preview"};
    forms::Label PreviewLabel{this, "PreviewLabel"};
    forms::Label FillLabel{this, "FillLabel"};
    forms::ComboBox FillPattern{this, "FillPattern"};
    forms::Label StyleLabel{this, "StyleLabel"};
    forms::ComboBox FrameStyle{this, "FrameStyle"};
    forms::Label WidthLabel{this, "WidthLabel"};
    forms::TextBox Width{this, "Width"};
    spinnel::Spinnel WidthSpin{this, "WidthSpin"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void showPage(bool properties);
    std::int32_t control_;
    bool widthNotify_ = true;
    bool textNotify_ = true;
    bool listNotify_ = true;
    bool closedSent_ = false;
};

} // namespace skitzel
