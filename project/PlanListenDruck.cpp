/*
 * Prints two lists of a plan, the positions to be tendered and the change log, through one shared
 * print run. drucken asks for printer or screen, sets up legend and page header, and then calls
 * back the row function passed by the list. The row functions place text at fixed x positions and
 * end each line themselves, checking for a page break before an entry and for a cancelled run at
 * each step.
 */
#include "project/PlanListenDruck.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Strings.h"
#include "printing/DruckEinrichtung.h"
#include "printing/DruckZeilen.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printing/SiGePosition.h"
#include "printserver/PrevoraCls.h"
#include "ui/Call02Bas.h"

#include <filesystem>
#include <algorithm>
#include <map>
#include <vector>

namespace modSG01 {

namespace {

// Leaves the line open, so several calls fill the columns of one row until the caller ends it with
// lf.
void links(prevora::PrevoraCls& pp, std::int32_t x, const std::string& t)
{
    pp.text(x, t, prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
}

// The trades' designations by number, from the project's trades file when
// it exists (read-only; never created).
std::map<std::string, std::string> gewerke()
{
    std::map<std::string, std::string> out;
    std::string pfad = core::AktProjekt + ".PGW";
    std::error_code ec;
    // Checked before DB_Open, so a missing file is never passed to it. With the error code, a
    // failing check counts as missing instead of throwing.
    if (core::AktProjekt.empty() || !std::filesystem::exists(pfad, ec))
        return out;
    std::int16_t k = 0;
    std::int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(pfad, core::DBZugriffRandomLesen, k, letzter, warOffen);
    if (k == 0)
        return out;
    // Closes the channel on every way out, also when reading a record throws. It is set up only
    // after the check for channel 0.
    struct Schliessen {
        std::int16_t& k;
        bool warOffen;
        ~Schliessen() { core::DB_Close(k, warOffen); }
    } schliessen{k, warOffen};
    // Starts at record 2, so a file whose last record is 1 gives an empty map. Numbers are trimmed
    // to serve as keys, and of two records with the same number the later one wins.
    for (std::int32_t i = 2; i <= letzter; ++i) {
        const std::string s = core::DB_GetSatz(k, i, 512);
        out[base::Trim(core::SF_GetText(s, 0, 10))] = base::Trim(core::SF_GetText(s, 10, 43));
    }
    return out;
}

// One print run after the print choice: header, legend, footer and
// settings; rows between StartDoc and EndDoc. False when cancelled.
template <class Zeilen>
bool drucken(std::string titel, const char* legKey, std::int32_t legendenHoehe, std::int16_t psgKan, Zeilen zeilen)
{
    bool vorschau = false;
    std::int16_t erste = 1;
    base::Variant o1(""), o2("");
    // Fills in the output choice and the first page. Cancelling returns here, before any print
    // object is created.
    if (!ui::ShowPPAuswahl(vorschau, erste, 0, o1, o2))
        return false;
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    printing::PPLegendenCls legende;
    legende.SetPPReferenz(pp);
    // The key is global, so each run sets its own rather than keep the one of the list printed
    // before.
    printing::gLegKey = legKey;
    pp->setLegendenHöhe(legendenHoehe);
    auto [bez1, bez2] = printing::ProjektBezeichnung(psgKan);
    std::string titel2, layout = "Standard_01", firma, kopf;
    printing::SetDruckKopf(*pp, titel, titel2, layout, firma, kopf, bez1, bez2, prevora::PP_STANDARD_FUSS);
    const prevora::PREVORA_PREVIEWMODE modus =
        vorschau ? prevora::PREV_MODE_BILDSCHIRM : prevora::PREV_MODE_DRUCKER;
    return printing::DruckLaufAusfuehren(*pp, modus, erste, titel, "H", [&zeilen](prevora::PrevoraCls& p) {
        p.Font(core::glPPFont, 10.0, false, false, false);
        zeilen(p);
    });
}

} // namespace

void DruckAuszuschreibendePos(std::int16_t psgKan, std::int32_t psgInd, std::int16_t psfKan, std::int32_t psfInd)
{
    drucken("Auszuschreibende Positionen", "Leg_Si_Ge_03", 80, psgKan, [&](prevora::PrevoraCls& pp) {
        const auto gw = gewerke();
        // Positions begin at record 21, after the header records; with psgInd at 20 no row is
        // printed.
        for (std::int32_t i = 21; i <= psgInd; ++i) {
            if (pp.Abgebrochen())
                break;
            const printing::SiGePosition p = printing::LiesSiGePosition(psgKan, i);
            if (p.Art != 2 || p.Kette[1] <= 0)
                continue;
            // The text is read only for rows that have a chain, and a chain holding nothing but
            // blanks drops the row too.
            const std::string lv = printing::KettenText(psfKan, psfInd, "L", p.Nr, p.Kette[1]);
            if (base::Trim(lv).empty())
                continue;
            // The gap separates entries on the same page and is left out when a page break is
            // reported.
            if (!pp.PruefeUmbruch(200))
                pp.VAbst(20);
            // The designation and the trade wrap in their columns: the
            // row takes as many lines as the longer of them needs.
            pp.Font(std::nullopt, 10.0, true);
            // Wrapped while the bold font is set, because the lines are printed in bold later.
            // From x 250 a width of 830 ends at 1080, 20 short of the trade column at 1100.
            const std::vector<std::string> bez = printing::Zeilenumbruch(pp, base::RTrim(p.Bezeichnung), 830);
            pp.Font(std::nullopt, 10.0, false);
            const std::string nr = base::Trim(p.GewerkNr);
            const auto it = gw.find(nr);
            // A number missing from the trades file is printed alone. The column takes the width
            // that remains to the right of 1100.
            const std::vector<std::string> gewerk = printing::Zeilenumbruch(
                pp, it == gw.end() ? nr : nr + " " + it->second, pp.NettoDruckBreite() - 1100);
            // Two designation lines and three trade lines give three passes, the number standing
            // on the first only. The 1 keeps a line for the number when both columns are empty.
            for (std::size_t z = 0; z < std::max<std::size_t>({1, bez.size(), gewerk.size()}); ++z) {
                pp.Font(std::nullopt, 10.0, true);
                if (z == 0)
                    links(pp, 0, p.Nr);
                if (z < bez.size())
                    links(pp, 250, bez[z]);
                pp.Font(std::nullopt, 10.0, false);
                if (z < gewerk.size())
                    links(pp, 1100, gewerk[z]);
                pp.lf(1);
            }
            pp.setIndentFirst(0);
            pp.setIndentLeft(250);
            pp.TextRTF(0, lv);
            // Taken back, or the indent would carry over to what is printed next.
            pp.setIndentLeft(0);
            pp.VAbst(20);
        }
    });
}

void AendProtDrucken(const std::vector<AendProtEintrag>& eintraege, std::int16_t psgKan)
{
    drucken("SiGe - Änderungsprotokoll", "Leg_Si_Ge_06", 100, psgKan, [&](prevora::PrevoraCls& pp) {
        // Starts at 1 because entry 0 is unused, so a list that is empty or holds only that entry
        // prints no rows.
        for (std::size_t i = 1; i < eintraege.size(); ++i) {
            if (pp.Abgebrochen())
                break;
            const AendProtEintrag& e = eintraege[i];
            if (!pp.PruefeUmbruch(150))
                pp.VAbst(20);
            links(pp, 0, std::to_string(i));
            links(pp, 80, core::G_Num2Datum(e.Datum));
            links(pp, 300, e.Bearbeiter);
            pp.lf(1);
            links(pp, 300, e.Notiz);
            pp.lf(1);
        }
    });
}

} // namespace modSG01
