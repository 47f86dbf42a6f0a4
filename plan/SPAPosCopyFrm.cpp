// The later-works member of the template copy: its parameters and the
// later-works table as its target.
#include "plan/SPAPosCopyFrm.h"

#include "plan/PSASatz.h"
#include "plan/SPATabelleFrm.h"

#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/FormLayout.h"

namespace plan {

forms::FormRef<SPAPosCopyFrm> gSPAPosCopy;

namespace {

const VorlageArt kSpArArt = {
    "SPAPosCopyFrm",
    "Unterlagen Vorlageprojekt",
    "menFens",
    ".PSA",
    PSASatzLaenge,
    170,
    2688,  // the header and one record
    "Projekt auswählen",
    "Alle Dateien(*.PSA)|*.PSA",
    "&Nummer suchen",
    4,
    false,
    {"t", "h", "G", "S", "p", "l", "H"},
    55,
    1000,
    83,
    {"Anlage / Bauteil", "Art der Arbeit", "", ""},
    1,
    true,
    false,
};

} // namespace

SPAPosCopyFrm::SPAPosCopyFrm() : VorlageZiel(), VorlageKopieFrm(kSpArArt, *this) {}

SPATabelleFrm& SPAPosCopyFrm::tabelle() const
{
    return pTabelle ? *pTabelle : SPATabelle();
}

void SPAPosCopyFrm::nachDemLaden()
{
    if (VorlagePfad().empty())
        VorlageWaehlen();
}

void SPAPosCopyFrm::Eingefuegt(int32_t satzNr)
{
    SPATabelleFrm& t = tabelle();
    const int32_t row = satzNr - 20;
    t.SS.InsertRows(row, 1);  // the grid grows by the row
    t.SS.setRow(row);
    t.SS.setCol(std::max(1, t.SS.ActiveCol()));
    t.SS.setAction(grid::ActionActiveCell);
    t.setLetzteSaetze(pzInd, pzPSFInd);
    t.ShowPSASatz(satzNr);
}

int32_t SPAPosCopyFrm::NeueNummer(std::string& nr, int16_t kan, int32_t& ind)
{
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSpArNummer(nr, kan, ind, gefunden, neu);
    return nr.empty() || gefunden != 0 ? 0 : neu;
}

void SPAPosCopyFrm::NummerSuchen(int16_t kan, int32_t ind, int32_t& zeile, bool& ok)
{
    modSG01::SpArNummerSuchen(kan, ind, zeile, ok);
}

std::vector<int16_t> SPAPosCopyFrm::Eltern(int16_t art) const
{
    if (art == 1)
        return {0};
    return {};
}

void SPAPosCopyFrm::Zuruecksetzen(std::string&) const
{
    // Every field but number, chains and change day keeps the template's value.
}

void SPAPosCopyFrm::Angeordnet(int16_t)
{
    // No other window keeps the arrangement.
}

void SPAPosCopyFrm::Entladen()
{
    SPATabelleFrm& t = tabelle();
    if (t.isLoaded())
        t.setWindowState(forms::vbMaximized);
}

void EinzelneSpArPositionenKopieren(SPATabelleFrm& t)
{
    SPAPosCopyFrm& w = *gSPAPosCopy;
    w.pTabelle = &t;
    w.setPzPSAKan(t.pPSAKan());
    w.setPzPSAInd(t.pPSAInd());
    w.setPzPSFKan(t.pPSFKan());
    w.setPzPSFInd(t.pPSFInd());
    w.Form_Open();
    if (auto* mdi = dynamic_cast<forms::MDIForm*>(ui::MainWindow()))
        mdi->Arrange(forms::vbTileVertical);
}

} // namespace plan
