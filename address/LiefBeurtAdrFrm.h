// LiefBeurtAdrFrm: the modal window of the supplier evaluations of one
// address. The opener hands its opened address class (AdrClass), the match
// code (AktMatch) and its read-only flag (AdrFileLock); the window never
// opens or closes the address files. It shows one grid row per evaluation
// and the total line last (LiefBeurtAdrToSS), the details of the active
// row, sorts by the sortable columns with the total line kept last,
// deletes the marked evaluations and prints them (LiefBeurtDruck).
#pragma once

#include "address/LiefBeurtDruck.h"
#include "controls/widgora/YQFrame.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>

namespace address {

class ADRV3Cls;

class LiefBeurtAdrFrm : public forms::Form {
public:
    LiefBeurtAdrFrm();
    void setAdrClass(ADRV3Cls* adr) { AdrClass_ = adr; }
    void setAktMatch(std::string m) { AktMatch_ = std::move(m); }
    void setAdrFileLock(bool on) { AdrFileLock_ = on; }
    std::int16_t AnzKrit() const noexcept { return AnzKrit_; }

    // Shows row's cells in the detail fields; the total row (or row 0)
    // empties them; a row below 0 changes nothing.
    void ZeigeDetails(std::int32_t row);
    // A sort request for column c: sortable columns sort rows above the
    // total line, alternating ascending and descending; false when the
    // column does not sort.
    bool Sortieren(std::int32_t c);
    // Deletes the evaluations of the marked rows (not the total line), in
    // descending order of record number, then fills the grid again.
    void Löschen();
    // The print-out after the print choice dialog.
    void Drucken();

    forms::PictureBox TBPic{this, "TBPic", {0, 0, 9800, 420}};
    comctl::ToolBar ToBa1{&TBPic, "ToBa1", {0, 0, 9800, 420}};
    grid::Spread SS{this, "SS", {0, 420, 9800, 3200}};
    forms::Frame SSPan{this, "SSPan", {0, 3620, 9800, 2200}};
    forms::ControlArray<widgora::YQFrame> YQFrm{&SSPan, "YQFrm"};
    // The labels and the note box stand in the panel over their frames.
    forms::ControlArray<widgora::YQLabel> L0{&SSPan, "L0"};
    forms::ControlArray<widgora::YQLabel> L0a{&SSPan, "L0a"};
    forms::TextBox Txt{&SSPan, "Txt", {150, 1620, 8040, 500}};
    forms::ControlArray<forms::CommandButton> Cmd{&SSPan, "Cmd"};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_Unload(std::int16_t& Cancel) override;

private:
    void SetzeTexte();
    void InitToolBar();
    void füllen();
    void zeileGewechselt();

    ADRV3Cls* AdrClass_ = nullptr;
    std::string AktMatch_;
    bool AdrFileLock_ = false;
    bool Geladen_ = false;
    // The window's font size when it loads: the size of the grid's text tips.
    double TipSchriftGröße_ = 0;
    std::int16_t AnzKrit_ = 0;
    std::int32_t gezeigt_ = -1;
    std::unique_ptr<LiefBeurtDruck> PP_;
};

} // namespace address
