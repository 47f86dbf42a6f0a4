// SPAPosCopyFrm ("Unterlagen Vorlageprojekt"): the template-copy window of
// the later-works documentation. Copies a template record with its seven
// texts, and the group row it belongs to when the project lacks it, into
// the documentation open in the later-works table. At most one exists
// (gSPAPosCopy).
#pragma once

#include "plan/SPATabelleFrm.h"
#include "plan/VorlageKopieFrm.h"

#include <cstdint>

namespace plan {

class SPATabelleFrm;

class SPAPosCopyFrm : private VorlageZiel, public VorlageKopieFrm, public SpArVorlageQuelle {
public:
    SPAPosCopyFrm();

    // The table the copies go into (the program's one table unless a
    // caller sets another).
    SPATabelleFrm* pTabelle = nullptr;

    void ShowPSACopySatz(int32_t& SatzNr) { ShowCopySatz(SatzNr); }
    // A drop of the template grid on the table copies the dragged rows.
    void CopySpArPosition() override { Copy(); }
    void setPzPSAKan(int16_t k) { pzKan = k; }
    void setPzPSAInd(int32_t n) { pzInd = n; }
    void setPzPSFKan(int16_t k) { pzPSFKan = k; }
    void setPzPSFInd(int32_t n) { pzPSFInd = n; }

protected:
    // Without a stored template the file dialog opens while loading.
    void nachDemLaden() override;

private:
    SPATabelleFrm& tabelle() const;
    void Eingefuegt(int32_t satzNr) override;
    int32_t NeueNummer(std::string& nr, int16_t kan, int32_t& ind) override;
    void NummerSuchen(int16_t kan, int32_t ind, int32_t& zeile, bool& ok) override;
    std::vector<int16_t> Eltern(int16_t art) const override;
    void Zuruecksetzen(std::string& satz) const override;
    void Angeordnet(int16_t code) override;
    void Geladen() override {}
    void Entladen() override;
};

extern forms::FormRef<SPAPosCopyFrm> gSPAPosCopy;

// The table's copy item "&Einzelne Positionen".
void EinzelneSpArPositionenKopieren(SPATabelleFrm& tabelle);

} // namespace plan
