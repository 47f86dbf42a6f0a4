/*
 * Prints the list of trades from a small dialog with a first page number and two options. A button
 * click leads to GewDruckStart, which sets up a print server object and its header and hands
 * GewDruckZeilen to the shared print run as the routine that writes the body. The grid supplies
 * the row order, the selection and the trade numbers; the printed data comes from the trade
 * records behind those numbers. Channel, index and grid must therefore be set before a button is
 * pressed.
 */
#include "printing/plan/GEDruckenFrm.h"

#include "core/DB_Datei.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "plan/GWSatz.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/grid/Spread.h"
#include "printing/DruckDialog.h"
#include "printing/DruckEinrichtung.h"
#include "printing/Legendenwerte.h"
#include "printing/DruckZeilen.h"
#include "printserver/PrevoraCls.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace printing {

namespace {

void links(prevora::PrevoraCls& pp, std::int32_t x, const std::string& t)
{
    pp.text(x, t, prevora::AUSRICHTUNG_links, false, -1, prevora::TT_NONE, "");
}

// Passes just the italic argument and leaves the other font settings unset, so the size chosen
// before stays in force.
void kursiv(prevora::PrevoraCls& pp, bool an) { pp.Font(std::nullopt, std::nullopt, std::nullopt, std::nullopt, an); }

// The advance of pp.lf(zeilen) in the current font.
std::int32_t zeilenHoehe(prevora::PrevoraCls& pp, double zeilen)
{
    // The sample has an umlaut and a descender, so it spans the full height of a line. The result
    // is rounded to the nearest unit: a text height of 42 at 1.2 lines gives 50.4, hence 50.
    return static_cast<std::int32_t>(std::nearbyint(pp.TextHeight("Äg") * zeilen));
}

// The text store of the open project, read-only; channel 0 when it is
// missing (a print never creates it).
struct PltKanal {
    std::int16_t kanal = 0;
    std::int32_t letzter = 0;
    // Takes what DB_Open reports and hands it back to the matching DB_Close in the destructor.
    bool warOffen = false;
    PltKanal()
    {
        std::string pfad = core::AktProjekt + ".PLT";
        std::error_code ec;
        // The error code overload keeps a file system error from throwing; such an error counts as
        // a missing store, and the channel stays 0.
        if (core::AktProjekt.empty() || !std::filesystem::exists(pfad, ec))
            return;
        core::DB_Open(pfad, core::DBZugriffBinaerLesen, kanal, letzter, warOffen);
    }
    // Also runs after the early return in the constructor, then with channel 0.
    ~PltKanal() { core::DB_Close(kanal, warOffen); }
};

} // namespace

GEDruckenFrm::GEDruckenFrm() : Form("GEDruckenFrm")
{
    DruckDialogEinrichten(*this, "Gewerke drucken", 4095, 1980);
    L.add(0, {120, 210, 2175, 255}).setCaption("Nummer der ersten Seite");
    ErsteSeiteEinrichten(Spn, 0);
    Fra.setCaption("Druckoptionen");
    Chk.add(0, {120, 300, 1700, 255}).setCaption("&Projektzuordnung");
    Chk.add(1, {1980, 300, 1700, 255}).setCaption("Adresse");
    Chk(0).setTabIndex(1);
    Chk(1).setTabIndex(2);
    DruckKnoepfeAnlegen(Cmd, 1500, 1215, 1320, 3);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) { Cmd_Click(index); });
}

void GEDruckenFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    L(0).setBorderStyle(0);
}

void GEDruckenFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    DruckDialogTaste(*this, KeyCode);
}

void GEDruckenFrm::Cmd_Click(std::int16_t index)
{
    // The shared button handling calls back with true for the preview and false for the printer.
    DruckKnopfAusfuehren(*this, index, [this](bool bildschirm) { GewDruckStart(bildschirm); });
}

void GEDruckenFrm::GewDruckStart(bool DruckVorschau)
{
    std::shared_ptr<prevora::PrevoraCls> pp = prevora::PrevoraCls::create();
    std::string titel = "Gewerke";
    gLegKey.clear();
    auto [bez1, bez2] = ProjektBezeichnung();
    // The page number is narrowed to 16 bits, the type the print run is given here.
    const std::int16_t erste = static_cast<std::int16_t>(Spn.Value());
    std::string titel2, layout, firma, kopf;
    SetDruckKopf(*pp, titel, titel2, layout, firma, kopf, bez1, bez2, prevora::PP_STANDARD_FUSS);
    pp->setLegendenHöhe(0);
    const prevora::PREVORA_PREVIEWMODE modus =
        DruckVorschau ? prevora::PREV_MODE_BILDSCHIRM : prevora::PREV_MODE_DRUCKER;
    DruckLaufAusfuehren(*pp, modus, erste, titel, "H", [this](prevora::PrevoraCls& p) { GewDruckZeilen(p); });
}

void GEDruckenFrm::GewDruckZeilen(prevora::PrevoraCls& pp)
{
    const bool zuordnung = Chk(0).Value() == forms::vbChecked;
    const bool adresse = Chk(1).Value() == forms::vbChecked;
    // Lives until the function ends, so the store is closed on each way out, including the return
    // without a grid and a cancelled print.
    PltKanal plt;
    pp.Font(core::glPPFont, 10.0, false, false, false);
    if (!ss_)
        return;
    const std::int32_t zeilen = ss_->MaxRows();
    // The selection is counted in a pass of its own, because the print loop must know before its
    // first row whether to filter. The grid answers for its current row, so setRow has to come
    // before each query.
    std::int32_t gewaehlt = 0;
    for (std::int32_t i = 1; i <= zeilen; ++i) {
        ss_->setRow(i);
        gewaehlt += ss_->SelModeSelected() ? 1 : 0;
    }
    for (std::int32_t i = 1; i <= zeilen; ++i) {
        // Asked before each trade: a cancel takes effect between two trades and does not cut one
        // off in the middle.
        if (pp.Abgebrochen())
            break;
        // A single selected row does not filter. With 0 or 1 of 20 rows selected the loop goes
        // through all 20; with 3 selected it goes on with just those 3.
        if (gewaehlt > 1) {
            ss_->setRow(i);
            if (!ss_->SelModeSelected())
                continue;
        }
        base::Variant nr;
        ss_->GetText(1, i, nr);
        const std::int32_t satzNr = modSG01::GetGWSatzNr(base::CStr(nr), pgwKan_, pgwInd_);
        // Record numbers of 1 and below do not count as a trade, so such a row prints nothing; 2
        // is the first number accepted.
        if (satzNr <= 1)
            continue;
        const plan::GWSatz g = plan::GWSatzLesen(pgwKan_, satzNr);
        std::string zuordnungText;
        if (zuordnung && plt.kanal != 0 && g.ProjektzuordnungStart > 0) {
            // Read as with a chain array 0 To GWKettenMax, without the array.
            zuordnungText = base::fromAnsi(core::DB_FolgeTextLesen(plan::GWBlockText, " ", "", plt.kanal,
                                                                   plt.letzter, g.ProjektzuordnungStart,
                                                                   plan::GWKettenMax - 1));
            // A text of blanks becomes empty here, so that the height sum and the output below
            // both leave the line out.
            if (base::Trim(zuordnungText).empty())
                zuordnungText.clear();
        }
        std::vector<std::pair<const char*, std::string>> adresszeilen;
        if (adresse) {
            std::string plz = g.PLZ;
            // Strips the padding so that a single blank separates postcode and town: "12345   "
            // and "Ort" give "12345 Ort". If both are blank, the joined text is blank too and is
            // dropped by the check below.
            while (!plz.empty() && plz.back() == ' ')
                plz.pop_back();
            const std::pair<const char*, std::string> zeilenText[] = {
                {"Adressnummer", g.AdrNr}, {"Name", g.Name1},   {"", g.Name2},         {"z. Hd.", g.ZHd},
                {"Straße", g.Strasse},     {"PLZ / Ort", plz + " " + g.Ort}, {"Telefon", g.Telefon}, {"Fax", g.Fax},
            };
            // Lines without a value are left out and the rest close up. Storing the label pointers
            // is enough, since they point to string literals.
            for (const auto& zeile : zeilenText)
                if (!base::Trim(zeile.second).empty())
                    adresszeilen.push_back(zeile);
        }
        // A trade starts on a new page unless its whole block fits into
        // the body (at least the 15 mm every trade has always been given).
        pp.Font(std::nullopt, 12.0);
        // Each part is measured in the size it is printed in: the heading at 12 points, the rest
        // at 10. With an assignment text and four address lines the sum is one line at 12 points
        // plus 1.2 and 4 lines at 10. A change to the output below must be repeated here, or the
        // page break check works with a wrong height.
        std::int32_t hoehe = zeilenHoehe(pp, 1);
        pp.Font(std::nullopt, 10.0);
        if (!zuordnungText.empty())
            hoehe += zeilenHoehe(pp, 1.2);
        hoehe += static_cast<std::int32_t>(adresszeilen.size()) * zeilenHoehe(pp, 1);
        // Has to come before the first output of the trade, so that the heading moves to the new
        // page together with its lines. A block of 120 still asks for 150, one of 480 asks for
        // 480.
        pp.PruefeUmbruch(std::max<std::int32_t>(150, hoehe));
        pp.Font(std::nullopt, 12.0);
        links(pp, 0, g.Nr);
        links(pp, 400, g.Bezeichnung);
        pp.lf(1);
        pp.Font(std::nullopt, 10.0);
        if (!zuordnungText.empty()) {
            // Italic applies to the label alone. It is switched off before the value, since the
            // font setting lasts until it is changed.
            kursiv(pp, true);
            links(pp, 400, "Projektzuordnung");
            kursiv(pp, false);
            links(pp, 700, zuordnungText);
            pp.lf(1.2);
        }
        for (const auto& [label, wert] : adresszeilen) {
            kursiv(pp, true);
            links(pp, 400, label);
            kursiv(pp, false);
            links(pp, 700, wert);
            pp.lf(1);
        }
        // This gap follows the trade and is not part of the height checked above.
        pp.VAbst(30);
    }
}

} // namespace printing
