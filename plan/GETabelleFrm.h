// GETabelleFrm ("Gewerke"): the trades of the open project in a grid, one
// row per GWSatz of <project>.PGW. Column 1 links a row to its record: every
// command reads the number there and looks the record up by number, never
// by row, so the rows may be sorted by a header click. The window holds the
// trade file open from Form_Open until it unloads.
#pragma once

#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plan {

class GETabelleFrm : public forms::Form {
public:
    GETabelleFrm();

    // Opens the trade file (asking for the first number when it holds no
    // trade) and shows the window; on an open window only activates it.
    void Form_Open();
    // Record satzNr into grid row ssRow (default satzNr - 1).
    void ShowGWSatz(int32_t satzNr, std::optional<int32_t> ssRow = std::nullopt);
    void GewerkAnlegen();
    void GewerkKopieren();
    void GewerkLoeschen();
    void GewerkSuchen();
    // The trade mask on the active row's trade.
    void GewerkBearbeiten();
    // Asks for a new trade number and creates its record; gwNr "" when none
    // was entered, gefunden -1 when it exists.
    void NeueGWNummer(std::string& gwNr, int16_t& gefunden, int32_t& currSaNr);

    int16_t pPGWKan() const { return pgwKan_; }
    int32_t pPGWInd() const { return pgwInd_; }

    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9300, 420}};
    grid::Spread SS{this, "SS", {0, 420, 9300, 4900}};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menSuch{this, "menSuch", "&Suchen"};
    forms::ControlArray<forms::Menu> menSuchen{this, "menSuchen"};
    forms::Menu menDru{this, "menDru", "&Drucken"};
    forms::ControlArray<forms::Menu> menDrucken{this, "menDrucken"};
    forms::Menu menHelp{this, "menHelp", "&?"};

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_Unload(std::int16_t& cancel) override;

private:
    // The print dialog of the trades list on the table's file and grid.
    void Drucken();
    void ShowAlleGWSaetze();
    void neueZeile(int32_t satzNr);
    void zeileAktivieren(int32_t row);
    int32_t aktiverSatz();
    void kopfKlick(int32_t col);
    void InitToolBar();
    void werkzeug(const std::string& key);

    int16_t pgwKan_ = 0;
    int32_t pgwInd_ = 0;
    bool warOffen_ = false;
    int sortierung_ = 2;  // next header click: 2 descending, 1 ascending
    bool geladen_ = false;
};

// The program's one trades table.
GETabelleFrm& GETabelle();

} // namespace plan
