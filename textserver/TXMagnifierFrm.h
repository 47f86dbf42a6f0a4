// The magnifier: a small tool window that shows the characters under the
// mouse in the editor enlarged, in its own word-processor control. Two
// sliders set the zoom (10..400 %) and the number of characters (10..100);
// place, size and settings are kept in the registry. The editor fills TX
// and listens to the two events.
#pragma once

#include "platform/comctl/Slider.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

#include <cstdint>

namespace textserver {

class TXMagnifierFrm : public forms::Form {
public:
    TXMagnifierFrm();

    std::int32_t Zoom() const { return ZoomSlider.Value(); }
    std::int16_t NumPreviewChars() const { return static_cast<std::int16_t>(NumCharsSlider.Value()); }
    wordproc::TextControl& TxMagnifier() { return TX; }
    bool optionsShown() const { return m_bShowOptions; }

    // The user closed the window with its close box.
    forms::Event<> OnMagnifierFormClosed;
    // The number of characters changed (not during the load).
    forms::Event<> OnOptionsChanged;

    wordproc::TextControl TX{this, "TX", {0, 0, 3420, 1605}};
    comctl::Slider ZoomSlider{this, "ZoomSlider", {1560, 2160, 2640, 255}};
    comctl::Slider NumCharsSlider{this, "NumCharsSlider", {1560, 2640, 2640, 255}};
    forms::ControlArray<forms::Label> L{this, "L"};
    forms::CommandButton CmdOptions{this, "CmdOptions", {3000, 1680, 315, 255}};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void UpdateZoomCaption();
    void UpdatePreviewCharsCaption();
    void SetOptionsVisible(bool bShow);
    void ArrangeControls();
    void LoadSaveSettings(bool bSave);
    bool m_bShowOptions = true;
    bool m_bLoaded = false;
    bool closedByUser_ = false;
};

} // namespace textserver
