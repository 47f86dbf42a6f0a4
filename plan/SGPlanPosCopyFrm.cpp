// The plan member of the template copy: its parameters and the plan
// editor as its target.
#include "plan/SGPlanPosCopyFrm.h"

#include "plan/PSGSatz.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/SatzFeld.h"
#include "platform/base/Variant.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/FormLayout.h"

namespace plan {

forms::FormRef<SGPlanPosCopyFrm> gSGPlanPosCopy;

namespace {

const VorlageArt kPlanArt = {
    "SGPlanPosCopyFrm",
    "SiGe-Plan Vorlageprojekt",
    "menFen",
    ".PSG",
    PSGSatzLaenge,
    150,
    5376,  // the header and one position
    "Vorlageprojekt auswählen",
    "Alle Dateien(*.PSG)|*.PSG",
    "&SiGe-Nummer suchen",
    6,
    true,
    {"T", "L", "R", "P", "A"},
    99,
    PosKettenMax,
    119,
    {"Gewerk", "Gefährdung", "Maßnahme", "Gemeinsame Schutzeinrichtungen"},
    2,
    false,
    true,
};

} // namespace

SGPlanPosCopyFrm::SGPlanPosCopyFrm() : VorlageZiel(), VorlageKopieFrm(kPlanArt, *this) {}

SGBZPlanBearb02Frm& SGPlanPosCopyFrm::editor() const
{
    return pEditor ? *pEditor : *gSGBZPlanBearb02;
}

void SGPlanPosCopyFrm::QuellProjAuswahl()
{
    if (VorlagePfad().empty())
        VorlageWaehlen();
}

void SGPlanPosCopyFrm::Eingefuegt(int32_t satzNr)
{
    SGBZPlanBearb02Frm& ed = editor();
    grid::Spread& ss = ed.SS(0);
    const int32_t row = satzNr - 20;
    ss.InsertRows(row, 1);  // the grid grows by the row
    ss.setRow(row);
    ss.setCol(std::max(1, ss.ActiveCol()));
    ss.setAction(grid::ActionActiveCell);
    ed.BZP.InsertLine(row);
    // The editor works on in the same files: it sees their new ends.
    ed.PSGInd = pzInd;
    ed.Zeilen().PSGInd = pzInd;
    ed.PSFInd = std::max(ed.PSFInd, pzPSFInd);
    int32_t n = satzNr;
    ed.ShowPSGSatz(n, false);
    ed.BZP.setNumRows(ss.MaxRows() + 1);
}

int32_t SGPlanPosCopyFrm::NeueNummer(std::string& nr, int16_t kan, int32_t& ind)
{
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSGNummer(nr, kan, ind, gefunden, neu, "Position übernehmen");
    return nr.empty() || gefunden != 0 ? 0 : neu;
}

void SGPlanPosCopyFrm::NummerSuchen(int16_t kan, int32_t ind, int32_t& zeile, bool& ok)
{
    modSG01::SGNummerSuchen(kan, ind, zeile, ok);
}

std::vector<int16_t> SGPlanPosCopyFrm::Eltern(int16_t art) const
{
    if (art == 1)
        return {0};
    if (art == 2)
        return {1, 0};
    return {};
}

void SGPlanPosCopyFrm::Zuruecksetzen(std::string& satz) const
{
    // The copy arrives without dates and without a bar.
    core::SatzPuffer p(satz.data(), satz.size());
    core::SF_PutI32(p, 87, 0);
    core::SF_PutF64(p, 91, 0.0);
    core::SF_PutI32(p, 169, 0);
}

void SGPlanPosCopyFrm::Angeordnet(int16_t code)
{
    editor().MDIMainArrange = code;
}

void SGPlanPosCopyFrm::Geladen()
{
    editor().SGPlanPosCopyAktiv = -1;
}

void SGPlanPosCopyFrm::Entladen()
{
    SGBZPlanBearb02Frm& ed = editor();
    if (ed.isLoaded()) {
        // Hidden while it is maximised again and its chart relaid, so the
        // arrangement beside the template is not seen being undone.
        ed.Hide();
        ed.setWindowState(forms::vbMaximized);
        ed.BZP.setTaskHoehe(ed.BZP.TaskHoehe());
        ed.Show();
    }
    ed.SGPlanPosCopyAktiv = 0;
}

void EinzelnePositionenKopieren(SGBZPlanBearb02Frm& ed)
{
    ed.SetCellEditor(2);
    SGPlanPosCopyFrm& w = *gSGPlanPosCopy;
    w.pEditor = &ed;
    w.setPzPSGKan(ed.PSGKan);
    w.setPzPSGInd(ed.PSGInd);
    w.setPzPSFKan(ed.PSFKan);
    w.setPzPSFInd(ed.PSFInd);
    w.Form_Open();
    if (auto* mdi = dynamic_cast<forms::MDIForm*>(ui::MainWindow()))
        mdi->Arrange(ed.MDIMainArrange);
    forms::DoEvents();
    if (gSGPlanPosCopy.exists() && gSGPlanPosCopy->isLoaded())
        gSGPlanPosCopy->QuellProjAuswahl();
}

void VorlageKopieAnbinden(SGBZPlanBearb02Frm& ed)
{
    // The menu's click handler (menKopieren_Click) opens the window.
    ed.menKopieren(0).setEnabled(true);
    // A drop of the template grid reaches the window through SS_DragDrop.
}

} // namespace plan
