// LVBaumFrm ("LV - Explorer"): the LV of one project as a tree (project
// root, groups and positions filled level by level as nodes open), a
// read-only text pane and five labels showing the chosen record, a splitter
// between tree and pane. OK (button, Enter or double click on a leaf) hands
// back the chosen record and its position number; F2/F3 jump to a record
// through the position search when it is not already shown.
//
// Lifecycle: loaded for one showing by the start module, which reads
// WeiterMitOK, AktPosNrStr and AktSatzNr afterwards and unloads it. The
// .PLV and .PLT stay open from load to unload (a .PLV the search window
// holds open is shared and stays open for it).
#pragma once

#include "lv/LVKnoten.h"

#include "core/LVFensterLink.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/ImageList.h"
#include "platform/comctl/TreeView.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace lv {

class LVBaumFrm : public forms::Form, public core::LVBaumFenster {
public:
    LVBaumFrm();

    std::string AktPosNrStr() const override { return aktPosNrStr_; }
    void setAktPosNrStr(const std::string& v) override { aktPosNrStr_ = v; }
    std::int32_t AktSatzNr() const override { return aktSatzNr_; }
    void setAktSatzNr(std::int32_t v) override { aktSatzNr_ = v; }
    void setGanzesLV(const base::Variant& v) override;
    void setAktuellesProjekt(const base::Variant& v) override;
    bool WeiterMitOK() const override { return weiterMitOK_; }
    void ShowModal() override { Show(forms::vbModal); }
    void Unload() override;

    // The labels and pane for node (click, collapse, the F2/F3 jump).
    void KnotenAnzeigen(comctl::Node& node);

    comctl::TreeView TV{this, "TV", {0, 0, 4600, 4700}};
    forms::PictureBox picSplit1{this, "picSplit1", {4600, 0, 50, 4700}};
    wordproc::TextControl TX0{this, "TX", {4650, 0, 4375, 4700}};
    // The pane's scroll bar, beside it at the right: it follows the pane's
    // scroll position and moves it.
    forms::VScrollBar TXScroll{this, "TXScroll", {9025, 0, 255, 4700}};
    // Hidden: takes the pane's content for printing on A4 pages.
    wordproc::TextControl TX1{this, "TX1", {4650, 0, 4630, 4700}};
    forms::ControlArray<widgora::YQLabel> L1{this, "L1"};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    // The tree's images: "LV" for the records, "YQLogo" for the project.
    comctl::ImageList ImgList;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyUp(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_Unload(std::int16_t& cancel) override;

private:
    void BaumAufbauen();
    void Beenden();
    void Drucken();
    void TeilerSetzen();
    // The pane from x to the window's right edge, hoehe high: the text, and
    // its scroll bar at the right.
    void textFeldSetzen(double x, double hoehe);
    // The scroll bar's range and value from the pane's text and position.
    void scrollAbgleichen();
    bool scrollAbgleich_ = false;  // the bar is being set from the pane
    void aufklappen(comctl::Node& node);
    void springen(std::int16_t keyCode);
    void teilerZiehen(double x);

    std::string aktPosNrStr_;
    std::int32_t aktSatzNr_ = 0;
    bool ganzesLV_ = false;
    std::string aktuellesProjekt_;
    bool weiterMitOK_ = false;
    bool okAnforderung_ = false;
    bool geladen_ = false;
    std::array<double, 6> labelBreiten_{};  // L1(1..5) as loading left them
    LVBaumDateien dateien_;
    bool lvWasOpen_ = false;
    bool ltWasOpen_ = false;
    std::atomic<bool> stop_{false};
};

} // namespace lv
