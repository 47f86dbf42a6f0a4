// The bar dialogs of the plan editor: the pattern choice (frmSGBZMuster,
// "Muster auswählen"), whose eight samples the chart itself paints, and the
// bar display settings (SGBZDarstellungFrm, "Balkendiagramm - Darstellung"),
// which only edit their public variables; the editor copies the chart's
// properties in and, unless Abbruch, back.
#pragma once

#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>

namespace plantrel {
class PlantrelCtrl;
}

namespace printing {

class frmSGBZMuster : public forms::Form {
public:
    frmSGBZMuster();
    // In: the current pattern 0..7; out: the chosen one ("&Abbrechen" and
    // the close box keep it).
    std::int16_t Muster = 0;
    // The chart that paints the samples.
    void setPBZP(plantrel::PlantrelCtrl* bzp) { bzp_ = bzp; }

    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<forms::PictureBox> Pic{this, "Pic"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;

private:
    plantrel::PlantrelCtrl* bzp_ = nullptr;
};

// The opener's protocol: a negative pattern becomes 1, then the dialog
// shows modally; returns the chosen pattern.
std::int16_t MusterWaehlen(plantrel::PlantrelCtrl& bzp, std::int16_t muster);

class SGBZDarstellungFrm : public forms::Form {
public:
    SGBZDarstellungFrm();

    bool Abbruch = false;
    bool ShowRaster = false;
    bool ShowQuickInfo = false;
    bool ShowBeziehungen = false;
    std::int16_t TaskHoehe = 0;
    std::int16_t Task2TaskAbstand = 0;
    bool CenterBalken = false;
    std::int16_t AutoScrollSize = 0;
    bool ShowBalkenBeschriftung = false;
    bool ShowLinkDialog = false;
    // In 1 (yes) or 0; out -1 (yes) or 0.
    std::int16_t GenVerzoegerung = 0;
    bool ShowWeekend = false;
    std::int16_t m_nWeekendPattern = 0;
    std::int32_t m_lWeekendColor = 0;

    // The plan editor's chart (samples and the pattern dialog).
    void setPBZP(plantrel::PlantrelCtrl* bzp) { bzp_ = bzp; }

    widgora::YQFrame FraV{this, "Fra", {120, 120, 4815, 1095}};
    widgora::YQFrame FraD{this, "Fra", {120, 1320, 4815, 1455}};
    widgora::YQFrame FraB{this, "Fra", {120, 2880, 4815, 1095}};
    widgora::YQFrame FraS{this, "Fra", {120, 4080, 4815, 615}};
    forms::ControlArray<forms::CheckBox> Chk{this, "Chk"};
    forms::PictureBox Pic{this, "Pic", {3360, 1620, 1455, 315}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<widgora::SpinCtl> SpinBalken{this, "SpinBalken"};
    forms::ControlArray<forms::CommandButton> btnOK{this, "btnOK"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    void abbrechen();
    plantrel::PlantrelCtrl* bzp_ = nullptr;
};

} // namespace printing
