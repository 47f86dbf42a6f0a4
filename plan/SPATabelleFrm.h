// SPATabelleFrm ("Unterlagen erfassen"): the later-works documentation of
// the current project in a grid, one row per PSASatz of <AktProjekt>.PSA
// (row r = record r + 20), group rows (kind 0) in bold on grey, each
// followed by its entries, one marker column per text kept in .PSF.
//
// Kept true: the grid's rows and the file's records stay in step; every
// command that inserts or removes a record inserts or removes the row at
// the same place. The window holds the .PSA and .PSF channels from
// Form_Open until it unloads; the windows it opens work on them and never
// close them. Form_Open on an open table only brings it to the front.
#pragma once

#include "plan/SPAUebernahme.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace plan {

// A template window whose grid "SSV" is dropped on the table: the drop asks
// it to copy the dragged template rows into this documentation.
class SpArVorlageQuelle {
public:
    virtual ~SpArVorlageQuelle() = default;
    virtual void CopySpArPosition() = 0;
};

class SPATabelleFrm : public forms::Form {
public:
    SPATabelleFrm();

    // Opens the files, runs the start assistant on an empty documentation
    // and shows the window; on an open window only activates it.
    void Form_Open();
    // Loads record n into grid row n - 20 (the row must exist).
    void ShowPSASatz(int32_t n);
    void ShowAllePSASaetze();

    // The commands of menus, keys and mouse.
    void NeuerSatz();
    void SatzKopieren();
    void SatzLoeschen();
    void SatzSuchen();
    // The later-works mask on the active row.
    void MaskeOeffnen();
    // Text k (1..7) of the active row in the text editor.
    void TextBearbeiten(int16_t k);
    // '-' collapses, '+' expands the group of the active row.
    void GruppeAufZu(char taste);
    // Replaces the documentation by that of another project.
    void GesamtesProjekt();
    // Column 4's header by the kind of row.
    void SetBezTitel(int32_t row);

    int16_t pPSAKan() const { return dateien_.PSAKan; }
    int32_t pPSAInd() const { return dateien_.PSAInd; }
    int16_t pPSFKan() const { return dateien_.PSFKan; }
    int32_t pPSFInd() const { return dateien_.PSFInd; }
    // The template copy added records and blocks through the table's
    // channels: their new last numbers.
    void setLetzteSaetze(int32_t psaInd, int32_t psfInd)
    {
        dateien_.PSAInd = psaInd;
        dateien_.PSFInd = std::max(dateien_.PSFInd, psfInd);
    }

    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9300, 420}};
    grid::Spread SS{this, "SS", {0, 420, 9300, 4900}};
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menSuch{this, "menSuch", "&Suchen"};
    forms::ControlArray<forms::Menu> menSuchen{this, "menSuchen"};
    forms::Menu menDru{this, "menDru", "&Drucken"};
    forms::ControlArray<forms::Menu> menDrucken{this, "menDrucken"};
    forms::Menu menKop{this, "menKop", "&Kopieren  aus Vorlage"};
    forms::ControlArray<forms::Menu> menKopieren{this, "menKopieren"};
    forms::Menu menHelp{this, "menHelp", "&?"};

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_KeyDown(std::int16_t& keyCode, std::int16_t shift) override;
    void Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode) override;
    void Form_Unload(std::int16_t& cancel) override;

private:
    void gridTaste(std::int16_t& keyCode, std::int16_t shift);
    void zellKlick(int32_t col, int32_t row);
    void zellDoppelKlick(int32_t col, int32_t row);
    void nachNeuemSatz(int32_t satzNr);
    void dateienSchliessen();
    void InitToolBar();
    void werkzeug(const std::string& key);
    // The header tip of the marker columns under the pointer (twips).
    void kopfTip(double x, double y);
    void vorlageAbgelegt(forms::Control& quelle);
    // The print dialog of the documentation on the table's files and grid.
    void Drucken();

    SpArDateien dateien_;
    int16_t startWahl_ = 0;  // the start assistant's Fall on an empty documentation
    bool geladen_ = false;
};

// The program's one later-works table.
SPATabelleFrm& SPATabelle();

} // namespace plan
