// Small modal dialogs of the plan editor:
// - SGSpBeschFrm ("Spalten beschriften"): the captions of the three free
//   columns; an empty caption travels as "&" both ways.
// - frmARBZPSkizzenTxt ("Text bearbeiten"): the text and font of a text
//   field drawn on the chart.
// - SGZeitSkalaFrm ("Zeitskala"): the construction period and the four
//   fixed scale rows of a SiGe plan's time bar, with a preview.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/widgora/SpinCtl.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/base/Variant.h"
#include "platform/forms/CommonDialog.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"

#include <array>
#include <cstdint>
#include <string>

namespace printing {

class SGSpBeschFrm : public forms::Form {
public:
    SGSpBeschFrm();
    // A 16-bit Boolean: True after "&Abbrechen" or the close box.
    base::Variant pAbbruch() const { return base::Variant(abbruch_); }
    // Index 1..3 (else error 9): "&" for an empty or blank field, else the
    // field's text with its blanks.
    std::string pFreieSpBez(std::int16_t Index) const;
    // "&" is stored as "".
    void setPFreieSpBez(std::int16_t Index, const std::string& caption);

    widgora::YQFrame Fra{this, "Fra", {120, 120, 4095, 1455}};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<forms::CommandButton> Cmd1{this, "Cmd1"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    std::array<std::string, 3> bez_;
    bool abbruch_ = false;
};

class frmARBZPSkizzenTxt : public forms::Form {
public:
    frmARBZPSkizzenTxt();
    std::string SkzText;
    bool Abbruch = false;
    std::string ftName = "Arial";
    std::int16_t ftGroesse = 10;
    bool ftFett = false;
    bool ftKursiv = false;
    bool ftUnterstrichen = false;
    std::int32_t ftFarbe = 0;

    entrel::Entrel Im{this, "Im", {120, 120, 5175, 315}};
    forms::CommandButton CmdSchrift{this, "CmdSchrift", {120, 600, 1815, 345}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    forms::CommonDialog ComDlg{this, "ComDlg"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    void schriftAendern();
};

class SGZeitSkalaFrm : public forms::Form {
public:
    SGZeitSkalaFrm();
    std::int32_t BauBeginn = 0;
    std::int32_t BauEnde = 0;
    std::int32_t MinBaubeginn = 0;
    std::int32_t MaxBauende = 0;
    std::int32_t JaMoKa = 0;       // bit 1 year, 2 month, 4 calendar week
    std::int32_t Tage = 0;         // day row: written -1 (shown) or 0
    std::int16_t ConstTagesbreite = 16;
    std::int32_t AktTagesbreite = 16;
    bool Abbruch = false;

    widgora::YQFrame FraBauzeit{this, "Fra", {120, 120, 2535, 1095}};
    forms::ControlArray<widgora::YQLabel> L{this, "L"};
    forms::ControlArray<entrel::Entrel> Im{this, "Im"};
    forms::ControlArray<widgora::YQFrame> frm{this, "frm"};
    forms::ControlArray<forms::CheckBox> ChkOb{this, "ChkOb"};
    widgora::SpinCtl CSSpin{this, "CSSpin", {4260, 1020, 900, 315}};
    forms::PictureBox Pic{this, "Pic", {120, 1560, 5775, 1095}};
    tembar::Tembar Vorschau{&Pic, "Vorschau", {0, 0, 5775, 600}};
    forms::ControlArray<forms::CommandButton> cmdOkAbbr{this, "cmdOkAbbr"};

    // Redraws the preview from the ticked rows and the zoom.
    void UpdatePreview();

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    // ConstTagesbreite / 100 x zoom, rounded; error 5 for a day width of 0.
    std::int32_t tagesbreite(std::int32_t zoom) const;
    void ok();
    void abbrechen();
    void datumsfeld(std::int16_t i);
    bool laden_ = false;
};

} // namespace printing
