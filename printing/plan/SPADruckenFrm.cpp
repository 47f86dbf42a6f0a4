/*
 * Prints the documentation for later works, either as full texts or as one line per entry. A
 * button click fixes the form in druckmaske_, SpArDruckStart sets up page, legend and header for
 * it, and the run's callback then walks the records from plan::PSAErsterSatz to psaInd_. Each
 * record supplies the number and the text starts with which KettenText fetches the texts from the
 * block file. One index from 0 to 6 links the check boxes, kAbschnitte, plan::SpArTextArten and
 * the record's starts, so their orders must agree.
 */
#include "printing/plan/SPADruckenFrm.h"

#include "core/Settings.h"
#include "plan/PSASatz.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "printing/DruckDialog.h"
#include "printing/DruckEinrichtung.h"
#include "printing/DruckTemp.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printing/DruckZeilen.h"
#include "printserver/PrevoraCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

namespace printing {

namespace {

// The sections after the texts (index 1 to 6 of the record's chains).
struct Abschnitt {
    // Heads the section in the detailed form; the compact form prints no labels here and uses only
    // the column's position and width.
    const char* label;
    std::int32_t x, breite;  // compact form
};
// Entry 0 is a placeholder for the plain text, which has no label or column, so that the section
// index needs no offset. Each column ends before the next starts: 750 + 330 = 1080, before 1100.
// The last ends at 2200 + 340 = 2540, inside the 2550 set as minimum print width.
constexpr Abschnitt kAbschnitte[7] = {
    {nullptr, 0, 0},
    {"Häufigkeit", 750, 330},
    {"Gefährdung", 1100, 340},
    {"Sicherheitst. Einr.", 1450, 340},
    {"Pläne", 1800, 190},
    {"LV Position", 2000, 190},
    {"Hinweis", 2200, 340},
};

void links(prevora::PrevoraCls& pp, std::int32_t x, const std::string& t)
{
    pp.text(x, t, prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
}

} // namespace

SPADruckenFrm::SPADruckenFrm() : Form("SPADruckenFrm")
{
    DruckDialogEinrichten(*this, "Unterlagen drucken", 6225, 3000);
    DruckmaskeAnlegen(L, Cmb);
    ErsteSeiteEinrichten(Spn, 1);
    Fra.setCaption("Druckoptionen");
    const char* texte[7] = {"Texte", "Häufigkeit", "Gefährdung", "Sicherheitstechnische Einrichtung",
                            "Pläne", "LV Positionen", "Hinweis"};
    for (std::int16_t i = 0; i < 7; ++i) {
        // Fills two columns row by row: box 5 goes to the right column (5 % 2 = 1, x = 3060) in
        // the third row (5 / 2 = 2, y = 780).
        auto& c = Chk.add(i, {120 + 2940.0 * (i % 2), 270 + 255.0 * (i / 2), 2820, 255});
        c.setCaption(texte[i]);
        c.setValue(forms::vbChecked);
        c.setTabIndex(2 + i);
    }
    DruckKnoepfeAnlegen(Cmd, 2520, 1815, 2055, 9);
    Cmb.Click = [this] { Cmb_Click(); };
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) { Cmd_Click(index); });
}

void SPADruckenFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    DruckmaskenLaden(L, Cmb,
                     {"Unterlage für spätere Arbeiten detailliert", "Unterlage für spätere Arbeiten kompakt"});
}

void SPADruckenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    DruckDialogTaste(*this, KeyCode);
}

void SPADruckenFrm::Cmb_Click()
{
    // Only the detailed form reads the boxes; the compact one prints every section.
    const bool abschnitte = Cmb.ListIndex() == 0;
    Fra.setEnabled(abschnitte);
    for (std::int16_t i = 0; i < 7; ++i)
        Chk(i).setEnabled(abschnitte);
}

void SPADruckenFrm::Cmd_Click(std::int16_t index)
{
    druckmaske_ = static_cast<std::int16_t>(Cmb.ListIndex());
    DruckKnopfAusfuehren(*this, index, [this](bool bildschirm) { SpArDruckStart(bildschirm); });
}

void SPADruckenFrm::SpArDruckStart(bool DruckVorschau)
{
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    PPLegendenCls legende;
    struct Aufraeumen {
        // Also runs when an exception ends the run before SpArDruckKompakt reaches its own unload.
        ~Aufraeumen() { DruckTempEntladen(); }
    } aufraeumen;
    // Only index 1 is compact; another value, such as -1 for no selection, prints the detailed
    // form.
    const bool kompakt = druckmaske_ == 1;
    std::string titel = Cmb.List(druckmaske_);
    if (kompakt)
        pp->setMinDruckBreite(2550);
    const std::string ausrichtung = kompakt ? "Q" : "H";
    gLegKey = kompakt ? "Leg_Sp_Ar_02" : "Leg_Sp_Ar_01";
    std::string layout = kompakt ? "Standard_03" : "Standard_01";
    pp->setLegendenHöhe(kompakt ? 100 : 50);
    auto [bez1, bez2] = ProjektBezeichnung();
    const std::int16_t erste = static_cast<std::int16_t>(Spn.Value());
    legende.SetPPReferenz(pp);
    // The header's text names the document's kind, not the SiGe plan's.
    std::string titel2, firma, kopf = "Unterlage für spätere Arbeiten";
    SetDruckKopf(*pp, titel, titel2, layout, firma, kopf, bez1, bez2, prevora::PP_STANDARD_FUSS);
    const prevora::PREVORA_PREVIEWMODE modus =
        DruckVorschau ? prevora::PREV_MODE_BILDSCHIRM : prevora::PREV_MODE_DRUCKER;
    DruckLaufAusfuehren(*pp, modus, erste, titel, ausrichtung, [this, kompakt](prevora::PrevoraCls& p) {
        if (kompakt)
            SpArDruckKompakt(p);
        else
            SpArDruckDetail(p);
    });
}

void SPADruckenFrm::SpArDruckDetail(prevora::PrevoraCls& pp)
{
    // The boxes are read once, so the whole run uses one selection.
    std::array<bool, 7> an{};
    for (std::int16_t i = 0; i < 7; ++i)
        an[static_cast<std::size_t>(i)] = Chk(i).Value() == forms::vbChecked;
    pp.Font(core::glPPFont, 10.0, false, false, false);
    const std::int32_t zeilen = ss_ ? ss_->MaxRows() : 0;
    // Prints text k indented to x, or nothing if the record has no start for it. The indent is
    // reset for the headings that follow, and the size goes back to 10 because RTF text can bring
    // its own.
    auto textBlock = [&](const plan::PSASatz& s, int k, std::int32_t x) {
        const std::int32_t start = s.Start[static_cast<std::size_t>(k)];
        if (start <= 0)
            return;
        const std::string text = KettenText(psfKan_, psfInd_, plan::SpArTextArten[static_cast<std::size_t>(k)].Kennung,
                                            s.Nr, start);
        pp.setIndentFirst(0);
        pp.setIndentLeft(x);
        pp.TextRTF(0, text);
        pp.setIndentLeft(0);
        pp.VAbst(20);
        pp.Font(std::nullopt, 10.0);
    };
    for (std::int32_t i = plan::PSAErsterSatz; i <= psaInd_; ++i) {
        if (pp.Abgebrochen())
            break;
        // The row count is 0 without a grid, so this test also keeps the null pointer from being
        // used. Record 25 is looked up in row 5, and a hidden row's record is skipped before it is
        // read.
        if (zeilen > 1) {
            ss_->setRow(i - 20);
            if (ss_->RowHidden())
                continue;
        }
        const plan::PSASatz s = plan::PSASatzLesen(psaKan_, i);
        // Kind 0 is a group heading in larger type; every other kind prints as an entry. The gap
        // above is added only when PruefeUmbruch reports no break, since a new page needs none.
        if (s.Art == 0) {
            if (!pp.PruefeUmbruch(300))
                pp.VAbst(50);
            pp.Font(std::nullopt, 12.0, true);
        } else {
            if (!pp.PruefeUmbruch(200))
                pp.VAbst(10);
            pp.Font(std::nullopt, 10.0, true);
        }
        links(pp, 0, s.Nr);
        links(pp, 250, s.Bezeichnung);
        pp.Font(std::nullopt, 10.0, false);
        pp.lf(1.05);
        // The plain text stands without a label under the designation, at the same 250; the
        // labelled sections are indented further, to 550.
        if (an[0]) {
            pp.PruefeUmbruch(150);
            textBlock(s, 0, 250);
        }
        for (int k = 1; k < 7; ++k) {
            // The start is tested here as well as in textBlock, otherwise a section without text
            // would leave its label behind.
            if (!an[static_cast<std::size_t>(k)] || s.Start[static_cast<std::size_t>(k)] <= 0)
                continue;
            pp.PruefeUmbruch(150);
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
            links(pp, 250, kAbschnitte[k].label);
            pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
            textBlock(s, k, 550);
        }
    }
}

void SPADruckenFrm::SpArTrennlinie(prevora::PrevoraCls& pp, std::int32_t x, std::int16_t Art,
                                   std::array<bool, 2>& vorher)
{
    // The first entry after a group shares the group's line and so gets no separator of its own.
    // Kinds 0, 1, 1 draw a line for the group, none for the first entry and one for the second.
    if (Art == 0 || !vorher[0])
        TrennlinieZiehen(pp, x);
    // Only the latest row's kind is remembered; a kind other than 0 or 1 clears both flags.
    vorher = {};
    if (Art == 0 || Art == 1)
        vorher[static_cast<std::size_t>(Art)] = true;
}

void SPADruckenFrm::SpArDruckKompakt(prevora::PrevoraCls& pp)
{
    DruckTempSeiteQuer();
    DruckTempFrm& temp = DruckTemp();
    pp.Font(core::glPPFont, 9.0, false, false, false);
    std::array<bool, 2> vorher{};
    ZeilenPlatz platz(pp);
    for (std::int32_t i = plan::PSAErsterSatz; i <= psaInd_; ++i) {
        if (pp.Abgebrochen())
            break;
        const plan::PSASatz s = plan::PSASatzLesen(psaKan_, i);
        if (s.Art == 0) {
            // The first record gets neither a break check nor a gap, as nothing stands above it.
            if (i > plan::PSAErsterSatz && !pp.PruefeUmbruch(100))
                pp.VAbst(40);
            SpArTrennlinie(pp, 0, 0, vorher);
            // Cut to 390, the name ends before the entries at 400. No line feed follows, so the
            // first entry prints beside it; nachZeile(false) passes this on.
            links(pp, 0, pp.CutTxt(s.Bezeichnung, 390));
            platz.nachZeile(false);
        } else if (s.Art == 1) {
            platz.vorZeile();
            SpArTrennlinie(pp, 400, 1, vorher);
            // 400 + 340 = 740 keeps the designation clear of the first section column at 750.
            links(pp, 400, pp.CutTxt(s.Bezeichnung, 340));
            for (int k = 1; k < 7; ++k) {
                const std::string text = KettenText(psfKan_, psfInd_,
                                                    plan::SpArTextArten[static_cast<std::size_t>(k)].Kennung, s.Nr,
                                                    s.Start[static_cast<std::size_t>(k)]);
                links(pp, kAbschnitte[k].x, temp.ZellenText(pp, text, kAbschnitte[k].breite));
            }
            pp.lf(1);
            platz.nachZeile(true);
        }
    }
    DruckTempEntladen();
}

} // namespace printing
