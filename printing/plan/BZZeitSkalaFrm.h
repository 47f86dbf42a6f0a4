// BZZeitSkalaFrm ("Zeitskala"): the construction period and the time scales
// of the schedule's time bar (one to four rows, each with unit, label format
// and alignment) and the zoom. The dialog works on a preview bar of its own,
// filled from the caller's bar; only OK copies the preview's scales back.
// Without a caller's bar (BZPLstRef) the dialog refuses with error 91.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <cstdint>
#include <string>

namespace tembar {
class CTembarCtrl;
}

namespace printing {

class BZZeitSkalaFrm : public forms::Form {
public:
    BZZeitSkalaFrm();

    std::int32_t BeginDate = 0;
    std::int32_t FinishDate = 0;
    std::int32_t LatestBeginDate = 0;     // 0: no limit
    std::int32_t EarliestFinishDate = 0;  // 0: no limit
    void setBZPLstRef(tembar::CTembarCtrl* bar) { ref_ = bar; }
    tembar::CTembarCtrl* BZPLstRef() const { return ref_; }
    // Stored clamped to 10..200; read back from the zoom field.
    void setZoomFactor(std::int16_t v);
    std::int16_t ZoomFactor();
    bool DialogResultOk() const { return ok_; }

    forms::ControlArray<widgora::YQFrame> Frm{this, "Frm"};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<forms::CommandButton> cmd{this, "cmd"};
    forms::ComboBox cmbScale{this, "cmbScale", {1200, 1800, 2400, 315}};
    forms::ComboBox cmbScaleUnit{this, "cmbScaleUnit", {1200, 2190, 2400, 315}};
    forms::ComboBox cmbScaleLabel{this, "cmbScaleLabel", {1200, 2580, 2400, 315}};
    forms::ComboBox cmbScaleAlign{this, "cmbScaleAlign", {1200, 2970, 2400, 315}};
    widgora::SpinCtl SpinScaleFactor{this, "SpinScaleFactor", {5100, 390, 780, 315}};
    forms::PictureBox PicVorschau{this, "PicVorschau", {240, 3750, 5835, 900}};
    tembar::Tembar Vorschau{&PicVorschau, "Vorschau", {0, 0, 5835, 900}};

    // The scale list's entry of scale n (from 0) of the preview.
    std::string ScaleEntry(std::int16_t n) const;

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void ShowScaleSettings(std::int16_t n);
    void FillScaleList(bool keepSelection);
    void AddScale();
    void RemoveScale();
    void UpdateButtons();
    void AdjustToTasks();
    bool CheckInput();
    std::string UnitName(std::int16_t type) const;
    void zoomUebernehmen();

    tembar::CTembarCtrl* ref_ = nullptr;
    std::int16_t zoom_ = 100;
    bool ok_ = false;
    bool updating_ = false;
    bool loading_ = false;
};

} // namespace printing
