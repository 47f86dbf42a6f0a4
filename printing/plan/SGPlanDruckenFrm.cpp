/*
 * Builds the SiGe plan dialog and turns the selected form into a print run. A button click copies
 * the combo's index to druckmaske_, which then picks the layout row in kMasken and, inside the
 * run, the routine that prints the rows. SiGeDruckStart sets the legend values and the page header
 * before it hands DruckLaufAusfuehren the callback for the rows. The opener's channels and
 * captions must be set by then, because the run reads them from the members.
 */
#include "printing/plan/SGPlanDruckenFrm.h"

#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "printing/DruckDialog.h"
#include "printing/DruckEinrichtung.h"
#include "printing/DruckTemp.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printing/DruckZeilen.h"
#include "printserver/PrevoraCls.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

namespace printing {

namespace {

// One row per entry of the form list. Lengths are in tenths of a millimetre, so 2550 is 255 mm;
// "H" is portrait and "Q" landscape.
struct Maske {
    const char* ausrichtung;
    std::int32_t minDruckBreite;  // 0: the server's default
    const char* legKey;
    std::int32_t legendenHoehe;
    const char* layout;
};
// The order is that of the names loaded in Form_Load. Moving a form also means changing the
// indexes in Cmb_Click, in the run's switch and in SiGeDruckDetail, which prints dates only for
// form 0.
constexpr Maske kMasken[4] = {
    {"H", 0, "Leg_Si_Ge_01_1", 80, "Standard_01"},
    {"Q", 2550, "Leg_Si_Ge_02", 50, "Standard_03"},
    {"Q", 2550, "Leg_Si_Ge_05", 50, "Standard_03"},
    {"H", 0, "Leg_Si_Ge_04_1", 50, "Standard_01"},
};

} // namespace

SGPlanDruckenFrm::SGPlanDruckenFrm() : Form("SGPlanDruckenFrm")
{
    DruckDialogEinrichten(*this, "SiGe-Plan drucken", 5505, 2880);
    DruckmaskeAnlegen(L, Cmb);
    ErsteSeiteEinrichten(Spn, 1);
    Fra.setCaption("Druckoptionen");
    const char* texte[5] = {"Texte / Bestimmungen", "LV Positionen", "Regelwerke", "Pläne", "Notizen"};
    const forms::Geometry orte[5] = {{120, 270, 2400, 255},
                                     {2640, 270, 2400, 255},
                                     {120, 540, 2400, 255},
                                     {2640, 540, 2400, 255},
                                     {120, 810, 2400, 255}};
    // Box i switches long text i of the detailed rows, so the order of the captions matters.
    for (std::int16_t i = 0; i < 5; ++i) {
        auto& c = Chk.add(i, orte[i]);
        c.setCaption(texte[i]);
        c.setValue(forms::vbChecked);
        c.setTabIndex(2 + i);
    }
    DruckKnoepfeAnlegen(Cmd, 2340, 1635, 1755, 7);
    Cmb.Click = [this] { Cmb_Click(); };
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) { Cmd_Click(index); });
}

void SGPlanDruckenFrm::setPFreieSpBez(std::int16_t index, const std::string& caption)
{
    if (index < 1 || index > 3)
        throw base::RuntimeError(9, "Index außerhalb des gültigen Bereichs");
    freieSpBez_[static_cast<std::size_t>(index - 1)] = caption;
}

void SGPlanDruckenFrm::Form_Load()
{
    setHeight(3300);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    DruckmaskenLaden(L, Cmb,
                     {"SiGe-Plan detailliert", "SiGe-Plan kompakt", "SiGe-Plan koordiniert", "SiGe-Massnahmenplan"});
}

void SGPlanDruckenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    DruckDialogTaste(*this, KeyCode);
}

void SGPlanDruckenFrm::Cmb_Click()
{
    // The compact and coordinated forms do not read the boxes, so they are disabled there.
    const bool texte = Cmb.ListIndex() == 0 || Cmb.ListIndex() == 3;
    Fra.setEnabled(texte);
    for (std::int16_t i = 0; i < 5; ++i)
        Chk(i).setEnabled(texte);
}

void SGPlanDruckenFrm::Cmd_Click(std::int16_t index)
{
    druckmaske_ = static_cast<std::int16_t>(Cmb.ListIndex());
    DruckKnopfAusfuehren(*this, index, [this](bool bildschirm) {
        SiGeDruckStart(bildschirm ? prevora::PREV_MODE_BILDSCHIRM : prevora::PREV_MODE_DRUCKER);
    });
}

void SGPlanDruckenFrm::SiGeDruckStart(prevora::PREVORA_PREVIEWMODE Vorschau)
{
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    PPLegendenCls legende;
    legende.SetPPReferenz(pp);
    // The measuring form goes on every way out of the run.
    struct Aufraeumen {
        // Declared after the print and legend objects, so it runs before they are destroyed, also
        // when an exception leaves the function.
        ~Aufraeumen() { DruckTempEntladen(); }
    } aufraeumen;

    // A selection outside 0 to 3, such as -1 for none, takes the detailed row; the switch below
    // falls back the same way.
    const std::size_t m = druckmaske_ >= 0 && druckmaske_ < 4 ? static_cast<std::size_t>(druckmaske_) : 0;
    const Maske& maske = kMasken[m];
    std::string titel = Cmb.List(druckmaske_);
    if (maske.minDruckBreite > 0)
        pp->setMinDruckBreite(maske.minDruckBreite);
    const std::string ausrichtung = maske.ausrichtung;
    gLegKey = maske.legKey;
    pp->setLegendenHöhe(maske.legendenHoehe);
    std::string layout = maske.layout;

    auto [bez1, bez2] = ProjektBezeichnung(psgKan_);
    const std::int16_t erste = static_cast<std::int16_t>(Spn.Value());

    for (const auto& c : freieSpBez_)
        if (!base::Trim(c).empty())
            freieSpalten_ = true;
    // Captions 0 to 2 go to legend values 1 to 3. A blank one or a lone "&" leaves its value as it
    // was.
    for (std::size_t j = 0; j < 3; ++j) {
        const std::string t = base::Trim(freieSpBez_[j]);
        if (!t.empty() && t != "&")
            gLegWerte[j + 1] = base::Variant(freieSpBez_[j]);
    }

    // The header names the plan as its plan head does: plan number and date
    // under the title, the client and the planning coordinator.
    std::vector<std::string> daten;
    std::int32_t psfInd = psfInd_;
    modSG01::AllgProjDatenGetPut(1, psgKan_, psfKan_, psfInd, daten);
    // A record with too few elements gives empty text, so the header part built from it drops out.
    const auto element = [&](std::size_t i) { return i < daten.size() ? base::Trim(daten[i]) : std::string(); };
    const std::string nummer = element(27);
    const std::int32_t tag = static_cast<std::int32_t>(base::Val(element(26)));
    const std::string datum = tag > 0 ? core::G_Num2Datum(tag) : std::string();
    std::string titel2;
    // Number 12 with a date gives "Plannummer 12   Datum ..."; without a number the line starts at
    // "Datum", without the three blanks.
    if (!nummer.empty())
        titel2 = "Plannummer " + nummer;
    if (!base::Trim(datum).empty())
        titel2 += (titel2.empty() ? "" : "   ") + std::string("Datum ") + datum;
    std::string firma, kopf;
    SetDruckKopf(*pp, titel, titel2, layout, firma, kopf, bez1, bez2, prevora::PP_STANDARD_FUSS);
    // The footer region ends at the sheet's lower edge and its lines fill
    // it: 5 mm more keep them clear of the strip no printer prints on.
    pp->setFussHöhe(pp->FussHöhe() + 50);
    if (!element(4).empty())
        pp->setKopfVar(7, "Bauherr: " + element(4));
    if (!element(10).empty())
        pp->setKopfVar(10, "Planungskoordination: " + element(10));
    // Forms 0 and 3 share the default branch; SiGeDruckDetail tells them apart by druckmaske_ and
    // leaves the dates out for 3.
    DruckLaufAusfuehren(*pp, Vorschau, erste, titel, ausrichtung, [this](prevora::PrevoraCls& p) {
        switch (druckmaske_) {
        case 1: SiGeDruckKompakt(p); break;
        case 2: SiGeDruckKoordiniert(p); break;
        default: SiGeDruckDetail(p); break;
        }
    });
}

} // namespace printing
