// SGPlanDruckenFrm ("SiGe-Plan drucken"): prints the positions of the open
// SiGe plan in one of four forms: detailed (portrait, with durations and
// dates), compact (landscape, one-line text extracts), coordinated
// (landscape, designations only) and the measures plan (the detailed rows
// without dates).
//
// The opener hands over its open plan file (.PSG) and block file (.PSF),
// the free-column captions and its chart (for the end days of the
// positions' tasks), then shows the dialog modally. The dialog reads the
// files and never closes them.
//
// A print run that fails (a damaged text, an error of the print server)
// reaches the program's error message; the print and legend objects go,
// the measuring form is unloaded and the dialog closes.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "printing/SiGePosition.h"
#include "printserver/PrevoraTypes.h"

#include <array>
#include <cstdint>
#include <string>

namespace plantrel {
class Model;
}
namespace prevora {
class PrevoraCls;
}

namespace printing {

class SGPlanDruckenFrm : public forms::Form {
public:
    SGPlanDruckenFrm();

    // ---- set by the opener
    void setPPSGKan(std::int16_t v) { psgKan_ = v; }
    void setPPSGInd(std::int32_t v) { psgInd_ = v; }
    void setPPSFKan(std::int16_t v) { psfKan_ = v; }
    void setPPSFInd(std::int32_t v) { psfInd_ = v; }
    // Index 1 to 3; another index is error 9.
    void setPFreieSpBez(std::int16_t index, const std::string& caption);
    // The editor's chart; without one no end dates print.
    void setPBZP(const plantrel::Model* chart) { bzp_ = chart; }

    // Runs one print run of the chosen form (PREV_MODE_BILDSCHIRM or
    // PREV_MODE_DRUCKER).
    void SiGeDruckStart(prevora::PREVORA_PREVIEWMODE Vorschau);

    std::int16_t Druckmaske() const { return druckmaske_; }
    bool FreieSpalten() const { return freieSpalten_; }

    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ComboBox Cmb{this, "Cmb", {2280, 195, 3105, 315}};
    widgora::SpinCtl Spn{this, "Spn", {2280, 600, 900, 315}};
    widgora::YQFrame Fra{this, "Fra", {120, 1050, 5265, 1095}};
    forms::ControlArray<forms::CheckBox> Chk{&Fra, "Chk"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

    // The rows of the four forms (public for their tests).
    void SiGeDruckDetail(prevora::PrevoraCls& pp);
    void SiGeDruckKompakt(prevora::PrevoraCls& pp);
    void SiGeDruckKoordiniert(prevora::PrevoraCls& pp);
    // Draws the separator before a row of kind Art when it is due and
    // remembers the kind.
    static void SiGeTrennlinie(prevora::PrevoraCls& pp, std::int32_t x, std::int16_t Art,
                               std::array<bool, 4>& vorher);

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void Cmb_Click();
    void Cmd_Click(std::int16_t index);
    std::string langText(const SiGePosition& p, int kette) const;
    std::string endeDatum(const SiGePosition& p) const;

    std::int16_t psgKan_ = 0, psfKan_ = 0;
    std::int32_t psgInd_ = 0, psfInd_ = 0;
    std::array<std::string, 3> freieSpBez_;
    const plantrel::Model* bzp_ = nullptr;
    std::int16_t druckmaske_ = 0;
    bool freieSpalten_ = false;
};

} // namespace printing
