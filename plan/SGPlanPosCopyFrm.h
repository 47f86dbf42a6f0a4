// SGPlanPosCopyFrm ("SiGe-Plan Vorlageprojekt"): the template-copy window
// of the plan positions. Copies a template position with its five texts
// and its missing hazard and trade rows into the plan open in the plan
// editor, and shows each new record there at once (grid row and chart
// line). At most one exists (gSGPlanPosCopy); while it is loaded the
// editor's SGPlanPosCopyAktiv is True.
#pragma once

#include "plan/VorlageKopieFrm.h"

#include <cstdint>

namespace plan {

class SGBZPlanBearb02Frm;

class SGPlanPosCopyFrm : private VorlageZiel, public VorlageKopieFrm {
public:
    SGPlanPosCopyFrm();

    // The editor the copies go into (the program's one plan editor unless
    // a caller sets another).
    SGBZPlanBearb02Frm* pEditor = nullptr;

    void ShowPSGCopySatz(int32_t& SatzNr) { ShowCopySatz(SatzNr); }
    void CopyPosition() { Copy(); }
    void setPzPSGKan(int16_t k) { pzKan = k; }
    void setPzPSGInd(int32_t n) { pzInd = n; }
    void setPzPSFKan(int16_t k) { pzPSFKan = k; }
    void setPzPSFInd(int32_t n) { pzPSFInd = n; }
    // Offers the file dialog when no template is set.
    void QuellProjAuswahl();

private:
    SGBZPlanBearb02Frm& editor() const;
    void Eingefuegt(int32_t satzNr) override;
    int32_t NeueNummer(std::string& nr, int16_t kan, int32_t& ind) override;
    void NummerSuchen(int16_t kan, int32_t ind, int32_t& zeile, bool& ok) override;
    std::vector<int16_t> Eltern(int16_t art) const override;
    void Zuruecksetzen(std::string& satz) const override;
    void Angeordnet(int16_t code) override;
    void Geladen() override;
    void Entladen() override;
};

extern forms::FormRef<SGPlanPosCopyFrm> gSGPlanPosCopy;

// The editor's copy item "&Einzelne Positionen": hands over the plan's
// channels, opens the window beside the editor and asks for a template
// when none is set.
void EinzelnePositionenKopieren(SGBZPlanBearb02Frm& editor);
// Connects the editor's copy item and the drop of a template row on its
// position grid.
void VorlageKopieAnbinden(SGBZPlanBearb02Frm& editor);

} // namespace plan
