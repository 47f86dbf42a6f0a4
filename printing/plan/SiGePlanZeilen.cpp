// The rows of the four forms of the SiGe plan.
#include "printing/plan/SGPlanDruckenFrm.h"

#include "controls/plantrel/Model.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "plan/PlanZeilen.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "printing/DruckTemp.h"
#include "printing/DruckZeilen.h"
#include "printserver/PrevoraCls.h"

#include <algorithm>
#include <cmath>


namespace printing {

namespace {

using prevora::AUSRICHTUNG_links;
using prevora::AUSRICHTUNG_RECHTS;

void links(prevora::PrevoraCls& pp, std::int32_t x, const std::string& t) { pp.text(x, t, AUSRICHTUNG_links); }
void rechts(prevora::PrevoraCls& pp, std::int32_t x, const std::string& t) { pp.text(x, t, AUSRICHTUNG_RECHTS); }

// The table forms print a designation in its column over as many lines as
// it needs. Its first line stands on the row's line; the further lines go
// on the lines below in the same column, beside the rows that follow there
// (the hazards and measures of a trade, the measures of a hazard). Before a
// row in that column or one right of it, the lines still open are printed
// on lines of their own, so no two texts ever share a place.
class Folgezeilen {
public:
    Folgezeilen(prevora::PrevoraCls& pp, ZeilenPlatz& platz) : pp_(pp), platz_(platz) {}

    // Prints the designation's first line at x on the current line, in the
    // current font, and keeps the rest; fett: the font is bold.
    void setzen(std::int32_t x, const std::string& text, std::int32_t breite, bool fett = false)
    {
        std::vector<std::string> z = Zeilenumbruch(pp_, text, breite);
        std::erase_if(offen_, [x](const Spalte& o) { return o.x == x; });
        if (z.empty())
            return;
        links(pp_, x, z.front());
        if (z.size() > 1)
            offen_.push_back({x, {z.begin() + 1, z.end()}, fett, pp_.PageCount(), pp_.CurrentY()});
    }
    // Before a row whose first column is x: the lines open at x or right of
    // it go on lines of their own first.
    void vorZeile(std::int32_t x)
    {
        while (std::any_of(offen_.begin(), offen_.end(), [x](const Spalte& o) { return o.x >= x; })) {
            platz_.vorFolgezeile();
            daneben();
            pp_.lf(1);
        }
    }
    // On the row's line: the next line of each column still open left of it.
    void daneben()
    {
        const std::int32_t seite = pp_.PageCount(), y = pp_.CurrentY();
        // A separator line's gap moves the row less than a line down.
        const double zeile = 0.9 * pp_.TextHeight("Äg");
        for (Spalte& o : offen_) {
            if (o.seite == seite && y < o.y + zeile)
                continue;  // its last line stands on this line
            if (o.fett)
                pp_.Font(std::nullopt, std::nullopt, true);
            links(pp_, o.x, o.zeilen.front());
            if (o.fett)
                pp_.Font(std::nullopt, std::nullopt, false);
            o.zeilen.erase(o.zeilen.begin());
            o.seite = seite, o.y = y;
        }
        std::erase_if(offen_, [](const Spalte& o) { return o.zeilen.empty(); });
    }
    // Before a trade and at the end: every line still open.
    void abschliessen() { vorZeile(0); }

private:
    struct Spalte {
        std::int32_t x;
        std::vector<std::string> zeilen;  // still to print, the next first
        bool fett;
        std::int32_t seite, y;            // where its last line was printed
    };
    prevora::PrevoraCls& pp_;
    ZeilenPlatz& platz_;
    std::vector<Spalte> offen_;
};

} // namespace

std::string SGPlanDruckenFrm::langText(const SiGePosition& p, int kette) const
{
    return KettenText(psfKan_, psfInd_, kSiGeKettenArten[kette], p.Nr, p.Kette[static_cast<std::size_t>(kette)]);
}

std::string SGPlanDruckenFrm::endeDatum(const SiGePosition& p) const
{
    // A position without a task in the chart has no end date.
    if (!bzp_ || p.TaskID <= 0)
        return {};
    const std::int32_t ende = plan::PlanTermin(p.Art, p.Beginn, p.Dauer, p.TaskID, *bzp_).ende;
    return ende < 1 ? std::string() : core::G_Num2Datum(ende);
}

void SGPlanDruckenFrm::SiGeDruckDetail(prevora::PrevoraCls& pp)
{
    const std::string& font = core::glPPFont;
    pp.Font(font, 10.0, false, false, false);
    const bool mitDaten = druckmaske_ == 0;
    const std::int32_t rechterRand = pp.NettoDruckBreite();
    struct Langtext {
        int kette;
        std::int32_t abstand;
        const char* ueberschrift;
        std::int32_t einzugLinks, einzugRechts;
    };
    static constexpr Langtext kLangtexte[5] = {
        {0, 15, nullptr, 250, -300},
        {1, 10, "LV Positionen", 550, -600},
        {2, 10, "Regelwerke", 550, -600},
        {3, 10, "Pläne", 550, -600},
        {4, 10, "Notizen", 550, -600},
    };
    for (std::int32_t i = 21; i <= psgInd_; ++i) {
        if (pp.Abgebrochen())
            break;
        const SiGePosition p = LiesSiGePosition(psgKan_, i);
        std::string beginn = core::G_Num2Datum(p.Beginn);
        if (beginn.empty())
            beginn.assign(1, ' ');
        const std::string ende = endeDatum(p);

        // Spacing and heading font by kind.
        std::int32_t reserve = 200, abstand = 20;
        double groesse = 10.0;
        if (p.Art == 0) {
            reserve = 400, abstand = 60, groesse = 14.0;
        } else if (p.Art == 1) {
            reserve = 300, abstand = 40, groesse = 12.0;
        }
        // A measure's designation wraps inside its 70 mm column; a trade's or
        // hazard's runs up to the line's next text, 1 mm before it, and wraps there.
        std::int32_t breite = 700;
        if (p.Art != 2 && p.Art != 3) {
            pp.Font(font, 10.0, false);
            std::int32_t naechste = rechterRand;
            if (!addon::QPTrim(p.Gemeinsamkeit).empty())
                naechste = 960;
            else if (!addon::QPTrim(p.GewerkNr).empty())
                naechste = 1170;
            else if (mitDaten && !addon::QPTrim(beginn).empty())
                naechste = rechterRand - static_cast<std::int32_t>(std::ceil(pp.TextWidth(beginn)));
            breite = naechste - 10 - 250;
        }
        pp.Font(font, groesse, true);
        const std::vector<std::string> bez = Zeilenumbruch(pp, p.Bezeichnung, breite);
        const std::int32_t bezZeile = static_cast<std::int32_t>(std::lround(pp.TextHeight("Äg")));
        if (p.Art != 0 || i > 21) {
            // The designation's further lines belong to the reserve.
            const std::int32_t mehr = bez.size() > 1 ? static_cast<std::int32_t>(bez.size() - 1) * bezZeile : 0;
            if (!pp.PruefeUmbruch(reserve + mehr))
                pp.VAbst(abstand);
        }
        links(pp, 0, p.Nr);
        if (!bez.empty())
            links(pp, 250, bez[0]);
        pp.Font(font, 10.0, false);
        // The columns are measured in the print font: the duration ends
        // before the start date, and each text is cut inside its column.
        const bool mitDauer = mitDaten && (p.Art == 2 || p.Art == 3);
        const std::string dauer = mitDauer ? base::Format(base::Variant(p.Dauer), "#,0;;\\ ") : std::string();
        const std::int32_t beginnLinks = rechterRand - static_cast<std::int32_t>(std::ceil(pp.TextWidth(beginn)));
        const std::int32_t dauerRechts = std::min(rechterRand - 200, beginnLinks - 20);
        std::int32_t gewerkEnde = rechterRand;
        if (mitDauer && !addon::QPTrim(dauer).empty())
            gewerkEnde = dauerRechts - static_cast<std::int32_t>(std::ceil(pp.TextWidth(dauer))) - 10;
        else if (mitDaten && !addon::QPTrim(beginn).empty())
            gewerkEnde = beginnLinks - 10;
        links(pp, 960, AufBreite(pp, p.Gemeinsamkeit, 1170 - 10 - 960));
        links(pp, 1170, AufBreite(pp, p.GewerkNr, gewerkEnde - 1170));
        if (mitDaten) {
            if (mitDauer)
                rechts(pp, dauerRechts, dauer);
            rechts(pp, rechterRand, beginn);
        }
        for (std::size_t k = 1; k < bez.size(); ++k) {
            pp.Font(font, groesse, true);
            pp.lf(1);
            links(pp, 250, bez[k]);
        }
        pp.Font(font, 10.0, false);
        pp.lf(1);

        bool zweiteZeile = false;
        if (freieSpalten_) {
            std::array<std::string, 3> frei;
            bool eine = false;
            for (std::size_t k = 0; k < 3; ++k) {
                frei[k] = addon::QPTrim(p.FreieSpalte[k]);
                eine = eine || !frei[k].empty();
            }
            if (eine) {
                links(pp, 250, AufBreite(pp, frei[0], 400));
                links(pp, 700, AufBreite(pp, frei[1], 400));
                links(pp, 1150, AufBreite(pp, frei[2], 400));
                zweiteZeile = true;
            }
        }
        if (mitDaten && p.Dauer > 0 && p.Beginn > 0 && (p.Art == 2 || p.Art == 3)) {
            rechts(pp, rechterRand, ende);
            zweiteZeile = true;
        }
        if (zweiteZeile)
            pp.lf(1);

        for (std::int16_t k = 0; k < 5; ++k) {
            const Langtext& l = kLangtexte[k];
            if (Chk(k).Value() != forms::vbChecked || p.Kette[static_cast<std::size_t>(l.kette)] <= 0)
                continue;
            if (!pp.PruefeUmbruch(150))
                pp.VAbst(l.abstand);
            if (l.ueberschrift) {
                pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
                links(pp, 250, l.ueberschrift);
                pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
            }
            const std::string text = langText(p, l.kette);
            pp.setIndentFirst(0);
            pp.setIndentLeft(l.einzugLinks);
            pp.setIndentRight(l.einzugRechts);
            pp.TextRTF(0, text);
            pp.setIndentLeft(0);
            pp.setIndentRight(0);
            pp.VAbst(20);
            if (l.ueberschrift)
                pp.Font(std::nullopt, 10.0);
        }
    }
    forms::Beep();
}

void SGPlanDruckenFrm::SiGeTrennlinie(prevora::PrevoraCls& pp, std::int32_t x, std::int16_t Art,
                                      std::array<bool, 4>& vorher)
{
    bool faellig = true;
    if (Art == 1)
        faellig = !vorher[0];
    else if (Art == 2 || Art == 3)
        faellig = !vorher[1];
    if (faellig)
        TrennlinieZiehen(pp, x);
    vorher = {};
    if (Art >= 0 && Art <= 3)
        vorher[static_cast<std::size_t>(Art)] = true;
}

void SGPlanDruckenFrm::SiGeDruckKompakt(prevora::PrevoraCls& pp)
{
    DruckTempSeiteQuer();
    DruckTempFrm& temp = DruckTemp();
    pp.Font(core::glPPFont, 9.0, false, false, false);
    std::array<bool, 4> vorher{};
    ZeilenPlatz platz(pp);
    Folgezeilen folge(pp, platz);
    for (std::int32_t i = 21; i <= psgInd_; ++i) {
        if (pp.Abgebrochen())
            break;
        const SiGePosition p = LiesSiGePosition(psgKan_, i);
        switch (p.Art) {
        case 0:
            folge.abschliessen();
            if (i > 21 && !pp.PruefeUmbruch(100))
                pp.VAbst(40);
            SiGeTrennlinie(pp, 0, 0, vorher);
            folge.setzen(0, p.Bezeichnung, 390);
            platz.nachZeile(false);
            break;
        case 1: {
            const std::string t = temp.ZellenText(pp, langText(p, 0), 380);
            folge.vorZeile(400);
            platz.vorZeile();
            SiGeTrennlinie(pp, 400, 1, vorher);
            folge.daneben();
            folge.setzen(400, p.Bezeichnung, 380);
            links(pp, 1400, t);
            if (!t.empty())
                pp.lf(1);
            platz.nachZeile(!t.empty());
            break;
        }
        case 2: {
            const std::string t = temp.ZellenText(pp, langText(p, 0), 380);
            const std::string r = temp.ZellenText(pp, langText(p, 2), 380);
            folge.vorZeile(800);
            platz.vorZeile(!r.empty() && !t.empty() ? 2 : 1);
            SiGeTrennlinie(pp, 800, 2, vorher);
            folge.daneben();
            folge.setzen(800, p.Bezeichnung, 380);
            links(pp, 1200, p.Gemeinsamkeit);
            links(pp, 1400, t);
            links(pp, 1800, temp.ZellenText(pp, langText(p, 1), 280));
            const std::string plaene = langText(p, 3);
            if (!plaene.empty())
                links(pp, 2100, pp.CutTxt(EinzeilenText(temp.ErsteZeile(plaene).Zeile), 180));
            links(pp, 2300, p.GewerkNr);
            if (!r.empty()) {
                if (!t.empty()) {
                    pp.lf(1);
                    platz.vorFolgezeile();
                }
                folge.daneben();
                links(pp, 1400, r);
            }
            pp.lf(1);
            platz.nachZeile(true);
            break;
        }
        case 3:
            folge.vorZeile(800);
            platz.vorZeile();
            SiGeTrennlinie(pp, 800, 3, vorher);
            folge.daneben();
            folge.setzen(800, p.Bezeichnung, 390);
            pp.lf(1);
            platz.nachZeile(true);
            break;
        default:
            break;
        }
    }
    folge.abschliessen();
    DruckTempEntladen();
}

void SGPlanDruckenFrm::SiGeDruckKoordiniert(prevora::PrevoraCls& pp)
{
    const std::string& font = core::glPPFont;
    pp.Font(font, 9.0, false, false, false);
    std::array<bool, 4> vorher{};
    ZeilenPlatz platz(pp);
    Folgezeilen folge(pp, platz);
    for (std::int32_t i = 21; i <= psgInd_; ++i) {
        if (pp.Abgebrochen())
            break;
        const SiGePosition p = LiesSiGePosition(psgKan_, i);
        switch (p.Art) {
        case 0:
            folge.abschliessen();
            if (i > 21 && !pp.PruefeUmbruch(100))
                pp.VAbst(40);
            SiGeTrennlinie(pp, 0, 0, vorher);
            pp.Font(std::nullopt, std::nullopt, true);
            folge.setzen(0, p.Bezeichnung, 580, true);
            pp.Font(std::nullopt, std::nullopt, false);
            platz.nachZeile(false);
            break;
        case 1:
            folge.vorZeile(650);
            platz.vorZeile();
            SiGeTrennlinie(pp, 650, 1, vorher);
            folge.daneben();
            folge.setzen(650, p.Bezeichnung, 580);
            platz.nachZeile(false);
            break;
        case 2:
            folge.vorZeile(1300);
            platz.vorZeile();
            SiGeTrennlinie(pp, 1300, 2, vorher);
            folge.daneben();
            folge.setzen(1300, p.Bezeichnung, 580);
            links(pp, 1950, p.Gemeinsamkeit);
            links(pp, 2250, p.GewerkNr);
            pp.lf(1);
            platz.nachZeile(true);
            break;
        case 3:
            folge.vorZeile(1300);
            platz.vorZeile();
            SiGeTrennlinie(pp, 1300, 3, vorher);
            folge.daneben();
            folge.setzen(1300, p.Bezeichnung, 390);
            pp.lf(1);
            platz.nachZeile(true);
            break;
        default:
            break;
        }
    }
    folge.abschliessen();
}

} // namespace printing
