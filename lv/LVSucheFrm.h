// LVSucheFrm: the LV position search. Tab 1 lists every record of the LV in
// file order (filled lazily, 50 rows from the top row), with type-ahead by
// position number; tab 2 searches words in short text, long text and note
// and narrows the hits; tab 3 shows the detail text of one record. OK hands
// back record, position number and the selected rows.
//
// Lifecycle: loaded once (Form_Load builds grids and captions), shown
// modally by the start module for each search, hidden (never unloaded) when
// the search ends: the LV file is closed then and both grids emptied, the
// column layout and the scope boxes' settings stay. A close box is a
// cancel. The LV file is open only while the window shows.
#pragma once

#include "lv/LVSatz.h"
#include "lv/LVSuche.h"

#include "core/LVFensterLink.h"
#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace lv {

class LVSucheFrm : public forms::Form, public core::LVSucheFenster {
public:
    LVSucheFrm();

    // The opener's properties (set before ShowModal, read after it).
    void setPProjName(const std::string& v) override;
    void setPReg(std::int16_t v) override { pReg_ = v; }
    void setPOpMode(std::int16_t v) override { pOpMode_ = v; }
    void setPShowBDPtr(const base::Variant& v) override;
    std::int32_t pCurrLVSaNr() const override { return pCurrLVSaNr_; }
    void setPCurrLVSaNr(std::int32_t v) override { pCurrLVSaNr_ = v; }
    std::string pPosNr() const override { return posNrAus_; }
    void setPPosNr(const std::string& v) override { posNrEin_ = v; }
    // Closed with OK; always False for a record below 41.
    bool pOk() const override { return okErgebnis_ && pCurrLVSaNr_ >= LVErsterSatz; }
    void ShowModal() override;
    // The selected rows of the last OK: their count and entry i (from 1),
    // record numbers (32-bit: an LV holds more than 32,767 records).
    std::int16_t pSelRows() const { return static_cast<std::int16_t>(selRows_.size()); }
    std::int32_t pSelRowsArray(std::int16_t i) const;

    void LVSucheFrmInit();
    void LVSucheFrmDetail(const std::string& suchProj, std::int16_t lvKan, std::int32_t saNr);

    // Ends a running fill or search at its next step (Esc, close box).
    void abbrechen() { stop_ = true; }
    // True once program code unloaded the window (the next opening makes a new one).
    bool entladen() const { return entladen_; }

    grid::Spread& SS(int i) { return i == 0 ? SS0 : SS1; }
    comctl::Panel3D& SSPan(int i) { return i == 0 ? SSPan0 : (i == 1 ? SSPan1_ : SSPan2); }

    comctl::Panel3D SSPan1{this, "SSPan1", {0, 0, 9230, 300}};
    widgora::YQLabel L1_1{&SSPan1, "L1_1", {6200, 30, 2900, 240}};
    comctl::TabStrip TabStrip1{this, "TabStrip1", {0, 330, 9230, 4170}};
    comctl::Panel3D SSPan0{this, "SSPan_0", {60, 720, 9110, 3840}};
    comctl::Panel3D SSPan1_{this, "SSPan_1", {60, 720, 9110, 3840}};
    comctl::Panel3D SSPan2{this, "SSPan_2", {60, 720, 9110, 3840}};
    grid::Spread SS0{&SSPan0, "SS_0", {0, 0, 9110, 3840}};
    widgora::YQLabel L1_0{&SSPan1_, "L1_0", {120, 120, 1500, 255}};
    entrel::Entrel I1{&SSPan1_, "I1", {1680, 90, 3900, 300}};
    forms::CheckBox ChkNeu{&SSPan1_, "ChkNeu", {5760, 90, 3200, 300}};
    forms::ControlArray<forms::CheckBox> ChkWo{&SSPan1_, "ChkWo"};
    widgora::YQLabel L1_2{&SSPan1_, "L1_2", {120, 780, 5000, 255}};
    grid::Spread SS1{&SSPan1_, "SS_1", {0, 1080, 9110, 2760}};
    wordproc::TextControl txt{&SSPan2, "txt", {0, 0, 9110, 3840}};
    forms::ControlArray<forms::CommandButton> CMD1{this, "CMD1"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override;
    void Form_Unload(std::int16_t&) override { entladen_ = true; }

private:
    void aktivieren();
    void tabVorher();
    void tabNachher();
    int16_t aktuellerTab() const;
    void tabWaehlen(int16_t tab);
    void listeFuellen();
    void tippen(int grid, std::int16_t& keyAscii);
    void tippLeeren();
    void zeileWaehlen(grid::Spread& ss, std::int32_t row);
    void suchen();
    void sucheBeenden();
    void selRowsSammeln(grid::Spread& ss);
    void explorerOeffnen();
    void drucken();
    void chkNeuKlick();
    std::int32_t satzVonTab(int16_t tab);
    void gitterEinrichten(grid::Spread& ss, bool ergebnis);

    // Properties.
    std::string pProjName_;
    std::int16_t pReg_ = 1;
    std::int16_t pOpMode_ = grid::OpModeSingle;
    std::int32_t pCurrLVSaNr_ = 0;
    std::string posNrEin_;   // the number that was set
    std::string posNrAus_;   // the number handed back
    bool pShowBDPtr_ = false;
    // The LV file while shown.
    std::int16_t lvKanal_ = 0;
    std::int32_t lvLetzter_ = 0;
    bool lvWasOpen_ = false;
    std::int32_t startSatz_ = 0;
    std::int16_t fuellAnzahl_ = LVFuellAnzahl;
    std::array<LVTippZustand, 2> tipp_{};
    std::int16_t vorherTab_ = 0;  // counted from 0
    bool okAnforderung_ = false;
    bool okErgebnis_ = false;
    std::int32_t detailSatz_ = 0;
    std::vector<std::int32_t> selRows_{0};
    bool enterUnten_ = false;
    bool geladen_ = false;
    bool explorerAufruf_ = false;
    bool entladen_ = false;
    bool aktiviert_ = false;  // activation ran for this showing
    std::atomic<bool> stop_{false};
    std::vector<bool> verborgen_;  // rows of the result grid hidden by narrowing
    bool langtextWahl_ = false;    // the user's long-text choice, back for a new search
    bool bereichSetzen_ = false;   // the window itself sets the scope boxes
};

} // namespace lv
