// ADRSuchen3Frm: the program's address picker, a modal dialog with three
// pages: every address in match-code order with type-ahead on the match
// code (its rows are read only when they come into view), the full-text
// search with its result list, and a read-only detail view of the address
// active on the page shown before. It reads the address files through an
// object of its own, opened read-only, and never writes.
//
// Callers set pF2F3Key (113 the match-code list, 114 the full-text page),
// optionally pStartMatch and TopMost, call Form_Open, read pOk and then
// pAdrSaNr or pAdrMatch, and unload the dialog.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/widgora/YQLabel.h"
#include "platform/comctl/StatusBar.h"
#include "platform/comctl/TabStrip.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace address {

class ADRV3Cls;

class ADRSuchen3Frm : public forms::Form {
public:
    ADRSuchen3Frm();
    ~ADRSuchen3Frm() override;

    void Form_Open();
    void setPF2F3Key(std::int16_t k) { pF2F3Key_ = k; }
    void setPStartMatch(std::string m) { pStartMatch_ = std::move(m); }
    bool pOk() const noexcept { return pOk_; }
    // The picked row of the page shown; 0 and "" on the detail page.
    std::int32_t pAdrSaNr() const;
    std::string pAdrMatch() const;
    std::string pAdrName() const;

    // Page i (0..2) as a click on its tab.
    void ZeigeSeite(std::int16_t i);
    std::int16_t Seite() const;
    // The full-text search: mode 1 new, 2 within the results.
    void FullTextSearch(std::int16_t mode);
    // A header click on column c of grid g: the sort cycle.
    void Sortieren(std::int16_t g, std::int32_t c);
    // A typed character (or Backspace 8) in grid g, while its type-ahead is on.
    void TypeAhead(std::int16_t g, std::int16_t KeyAscii);
    // The pick (OK, Enter, double click on a data row).
    void Auswählen();
    bool AllRowsLoaded() const noexcept { return AllRowsLoaded_; }
    std::int32_t GeleseneZeilen() const noexcept { return gelesen_; }
    std::int32_t BlockReads() const noexcept { return blockReads_; }

    comctl::TabStrip SSTab{this, "SSTab", {0, 0, 7800, 5100}};
    forms::ControlArray<forms::PictureBox> Pic{this, "Pic"};
    std::array<std::unique_ptr<grid::Spread>, 2> SS;
    std::unique_ptr<wordproc::TextControl> TX;
    forms::ControlArray<widgora::YQLabel> L1{this, "L1"};
    entrel::Entrel Im{this, "Im", {1200, 480, 4200, 285}};
    forms::CommandButton CSCmd{this, "CSCmd", {5460, 480, 300, 285}};
    forms::CheckBox ChkSucheNeu{this, "ChkSucheNeu", {5880, 480, 1900, 255}};
    forms::ControlArray<forms::CheckBox> ChkIn{this, "ChkIn"};
    forms::CommandButton CmdSuchen{this, "CmdSuchen", {7900, 3900, 1300, 330}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};
    comctl::StatusBar StatBar{this, "StatBar", {0, 5150, 9400, 300}};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(std::int16_t& Cancel) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;

private:
    grid::Spread& gitter(std::int16_t g) { return *SS[std::size_t(g)]; }
    const grid::Spread& gitter(std::int16_t g) const { return *SS[std::size_t(g)]; }
    void LoadRow(std::int32_t r);
    void LoadPage(std::int32_t start);
    void LoadAllRows();
    // Until the list is sorted: when the store's count changed since the
    // rows were read, the list is emptied to be read afresh at the count.
    void anzahlPrüfen();
    // The detail page of the address of match (nothing when it is gone).
    void ShowDetails(const std::string& match);
    void Seitenwechsel(std::int16_t neu);
    void SucheNeuClick();
    void Positionieren(std::int32_t satz);
    // Column c of the active row of the page's grid; "" on the detail page.
    std::string aktiverText(std::int32_t c) const;

    std::unique_ptr<ADRV3Cls> cADR_;
    std::int32_t AdrInd_ = 2;
    std::int16_t pF2F3Key_ = 113;
    std::string pStartMatch_;
    bool pOk_ = false;
    std::array<std::string, 2> TypeAheadText_;
    std::array<bool, 2> TypeAheadOn_{true, true};
    std::array<std::int16_t, 2> NextSortOrder_{2, 2};
    std::int16_t PageRows_ = 10;
    bool AllRowsLoaded_ = false;
    std::int32_t TypeAheadRow_ = 1;
    std::int16_t vorherigeSeite_ = 0;
    std::int32_t gelesen_ = 0;     // rows of grid 0 read so far
    std::int32_t blockReads_ = 0;  // block reads of the last new search
};

// The program's one search dialog.
ADRSuchen3Frm& AdressSuche();

} // namespace address
