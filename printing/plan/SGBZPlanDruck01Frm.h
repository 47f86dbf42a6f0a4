// SGBZPlanDruck01Frm ("SiGe-Bauzeitplan drucken"): prints the construction
// schedule of the open SiGe plan as one picture over one or more sheets.
// A two-page wizard:
//   page 1  the options (blocks, text columns and their lengths, coordination
//           lines, plan header and its kind, text factor) with a layout
//           sketch; "&Weiter >" records the plan picture and turns the page;
//   page 2  the picture with its division into sheets, the orientation and
//           the output: preview, printer or a workbook.
// There is no way back to page 1. The options are kept per project in the
// view file (<project>.PSGA) and saved only by the three output buttons.
//
// The opener sets the plan editor (BearbFrm) and the channels of the open
// plan and block files, then shows the dialog modally. After "&Bildschirm"
// the dialog stays loaded but hidden while the preview is open; closing the
// preview unloads it.
#pragma once

#include "controls/metavue/MetavueCtrl.h"
#include "controls/widgora/SpinCtl.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"
#include "printing/plan/BZPDruckOptionen.h"
#include "printing/plan/BZPlanEMF.h"
#include "printing/plan/PrintWMFBas.h"
#include "printserver/PrevoraEvents.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace prevora {
class PrevoraCls;
}

namespace printing {

class SGBZPlanDruck01Frm : public forms::Form, private prevora::PrevoraEvents {
public:
    SGBZPlanDruck01Frm();
    ~SGBZPlanDruck01Frm() override;

    // ---- set by the opener before the dialog loads
    std::int16_t PSGKan = 0;
    std::int16_t PSFKan = 0;
    std::int32_t PSFInd = 0;
    BZPlanEditor* BearbFrm = nullptr;

    // ---- state
    std::string EMFDatei;                    // <temp><project>.EMF
    std::shared_ptr<prevora::PrevoraCls> PP; // the print object of the current output
    std::int32_t EMFBreite = 0, EMFHoehe = 0;
    bool Laedt = false;                      // true while the dialog loads

    // ---- controls
    forms::ControlArray<forms::PictureBox> SSPan{this, "SSPan"};
    forms::ControlArray<forms::Frame> Frame{this, "Frame"};
    forms::ControlArray<forms::CheckBox> Chk{this, "Chk"};
    forms::ControlArray<widgora::SpinCtl> LenSpin{this, "LenSpin"};
    forms::ControlArray<forms::Label> Lbl{this, "Lbl"};
    forms::ControlArray<forms::OptionButton> KopfOpt{this, "KopfOpt"};
    forms::TextBox TxtPlankopfFile{this, "TxtPlankopfFile", {0, 0, 0, 0}};
    forms::CommandButton CmdSearchPlanKopf{this, "CmdSearchPlanKopf", {0, 0, 0, 0}};
    widgora::SpinCtl CSScale{this, "CSScale", {0, 0, 0, 0}};
    forms::ControlArray<forms::OptionButton> Opt{this, "Opt"};
    forms::ControlArray<widgora::SpinCtl> CSSpin{this, "CSSpin"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::ControlArray<forms::PictureBox> Pic{this, "Pic"};
    forms::Label lbBreit{this, "lbBreit", {0, 0, 0, 0}};
    forms::Label lbHoch{this, "lbHoch", {0, 0, 0, 0}};
    forms::CommonDialog CommonDialog{this, "CommonDialog", {0, 0, 0, 0}};
    wordproc::TextControl txt{this, "txt", {0, 0, 0, 0}};
    metavue::CMetavueCtrl EmfCtrl;

    // ---- routines
    // 1 loads the options of the project into the controls, 2 saves them.
    void DruckOptionen(std::int16_t Modus);
    // Redraws the layout sketch from the current options (not while loading).
    void SkizzeZeichnen();
    // The header options are usable only with "Plankopf drucken" ticked.
    void PlankopfFreigeben();
    // Records the plan picture into EMFDatei; true when it was written.
    bool ErzeugeEMF(bool bPrintPlanKopf, std::int16_t& nPlanKopfArt, const std::string& strUdtPlankopf);
    // Fits Pic(1) to the picture; false for a picture without size.
    bool VorschauAnpassen();
    // Shows the picture with its sheet grid and the sheet figures.
    void VorschauZeichnen();

    // The options as the controls hold them, and into the controls.
    BZPDruckOptionen optionen();
    void setOptionen(const BZPDruckOptionen& o);

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void Chk_Click(std::int16_t index);
    void Cmd_Click(std::int16_t index);
    void Opt_Click(std::int16_t index);
    void CmdSearchPlanKopf_Click();
    void Weiter();
    void ausgeben(bool bildschirm);
    void vorschauNeu();
    void skizzeMalen(gfx::Canvas& dc);
    void vorschauMalen(gfx::Canvas& dc);

    // prevora::PrevoraEvents
    void PreviewClosed() override;
    void LayoutThumbNails(std::int16_t& NumberX) override;
    void PageSettingsChanged(std::int32_t& Action, std::int32_t& Result) override;
    void AfterPrintDocumentCanceled() override;

    // The sketch's random bar lengths, drawn anew by each SkizzeZeichnen.
    std::vector<int> skizzenBalken_;
    bool skizzeDa_ = false;
    Teilungslinien linien_;   // where a sheet of the picture may end
    Kachelung kacheln_;       // the sheets the output prints
public:
    // The sheets across (0) and down (1) as the spinner shows them, a
    // number typed into it included.
    int Blaetter(std::int16_t index);
    // The sheets the output prints with the choices shown.
    const Kachelung& Kacheln() const { return kacheln_; }
};

// The dialog's single instance (a new one after it was unloaded).
SGBZPlanDruck01Frm& SGBZPlanDruck01();
// Opens the dialog for the plan editor and its open files (modal).
void SGBZPlanDrucken(BZPlanEditor& editor, std::int16_t psgKan, std::int16_t psfKan, std::int32_t psfInd);

} // namespace printing
