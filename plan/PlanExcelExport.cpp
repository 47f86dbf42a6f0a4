// The plan workbook staged in the hidden grid and saved by it.
#include "plan/PlanExcelExport.h"

#include "plan/PlanDateiDialog.h"
#include "plan/PlanZeilen.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/plantrel/Model.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "project/SatzKanal.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace plan {
namespace {

const char* const kArtKuerzel[5] = {"", "EA", "AA", "EE", "AE"};
const char* const kKoepfe[12] = {"Nr",     "Name",   "Anfang",        "Ende",          "Dauer",
                                 "Meilenstein", "Vorgänger", "Pos-Nr", "Art", "Gemeinsamkeit",
                                 "Zuständigkeit", "Änderungsdatum"};

int32_t zahl(const std::string& s) { return int32_t(std::nearbyint(base::Val(s))); }

std::string datum(int32_t tag) { return base::Format(base::Variant(core::G_Num2Datum(tag)), "Short Date"); }

} // namespace

namespace {

// The links the chart lists among a bar's predecessors: those whose
// predecessor number and lag fit its fixed-width records.
bool gelistet(const plantrel::Link& l)
{
    return l.predecessor >= 0 && l.predecessor <= plantrel::kMaxTaskNr && l.lag >= plantrel::kMinLag &&
           l.lag <= plantrel::kMaxLag;
}

void eintragAnhaengen(std::string& text, const plantrel::Model& bzp, const plantrel::Link& l)
{
    if (!text.empty())
        text += ';';
    text += std::to_string(bzp.ZNr(l.predecessor));
    text += l.type >= 1 && l.type <= 4 ? kArtKuerzel[l.type] : "";
    text += (l.lag >= 0 ? "+" : "") + std::to_string(l.lag) + " Tage";
}

} // namespace

std::string Vorgaengertext(const plantrel::Model& bzp, int32_t taskId)
{
    std::string text;
    for (const plantrel::Link& l : bzp.links())
        if (l.successor == taskId && gelistet(l))
            eintragAnhaengen(text, bzp, l);
    return text;
}

std::string Teiletext(const plantrel::Model& bzp, int32_t taskId)
{
    const plantrel::Task* t = bzp.task(taskId);
    if (!t || t->parts.size() < 2)
        return {};
    std::string text;
    for (const plantrel::Part& p : t->parts) {
        if (!text.empty())
            text += ';';
        text += core::G_Num2Datum(p.start) + ' ' + std::to_string(p.length);
    }
    return text;
}

void PlanTabelleFuellen(grid::Spread& virt, const grid::Spread& ss, const plantrel::Model& bzp,
                        const std::string (&freieSpBez)[3], int16_t psgKan)
{
    const int32_t zeilen = ss.MaxRows();
    virt.setAction(grid::ActionReset);
    virt.setMaxRows(zeilen + 1);
    virt.setMaxCols(16);
    // Staging only: the hidden grid need not repaint cell by cell.
    const bool neuZeichnen = virt.ReDraw();
    virt.setReDraw(false);
    struct Zeichnen {
        grid::Spread& g;
        bool an;
        ~Zeichnen() { g.setReDraw(an); }
    } zeichnen{virt, neuZeichnen};
    // Cells take the texts as stored without the padding: the grid holds
    // them blank-padded to their fields' widths; a leading blank the user
    // typed (" Stützmauer") is the text's own and stays.
    auto text = [&](int32_t c, int32_t r, const std::string& t) { virt.SetText(c, r, base::Variant(base::RTrim(t))); };
    for (int32_t c = 1; c <= 12; ++c)
        text(c, 1, kKoepfe[c - 1]);
    for (int32_t i = 0; i < 3; ++i)
        text(13 + i, 1, freieSpBez[i] == "&" ? std::string() : freieSpBez[i]);
    // The predecessor texts of all bars in one walk over the links, in the
    // chart's order; the dates once per day.
    std::unordered_map<int32_t, std::string> vorgaenger;
    for (const plantrel::Link& l : bzp.links())
        if (gelistet(l))
            eintragAnhaengen(vorgaenger[l.successor], bzp, l);
    std::unordered_map<int32_t, std::string> daten;
    auto datumVon = [&](int32_t tag) -> const std::string& {
        auto [it, neu] = daten.try_emplace(tag);
        if (neu)
            it->second = datum(tag);
        return it->second;
    };
    for (int32_t r = 1; r <= zeilen; ++r) {
        const int32_t z = r + 1;
        virt.SetText(1, z, base::Variant(r));
        text(2, z, ss.cellText(4, r));
        const std::string idText = ss.cellText(21, r);
        const int32_t id = idText.empty() ? 0 : zahl(idText);
        // The row's dates as the plan holds them (a trade with a duration
        // is no milestone, whatever the chart draws).
        const ZeilenTermin termin = PlanTermin(ss, r, bzp);
        if (termin.terminiert()) {
            text(3, z, datumVon(termin.beginn));
            text(4, z, datumVon(termin.ende));
            text(5, z, std::to_string(termin.dauer) + " Tage");
            text(6, z, termin.meilenstein ? "Ja" : "Nein");
        }
        if (id > 0) {
            const auto v = vorgaenger.find(id);
            text(7, z, v == vorgaenger.end() ? std::string() : v->second);
            text(16, z, Teiletext(bzp, id));
        }
        const int32_t quellen[8] = {2, 3, 5, 6, 17, 18, 19, 20};
        for (int32_t i = 0; i < 8; ++i)
            text(8 + i, z, ss.cellText(quellen[i], r));
        // A trade or hazard row shows no commonality and no responsibility;
        // what its record holds goes over all the same.
        if (psgKan != 0 && zahl(ss.cellText(3, r)) < 2) {
            const std::string satz = project::SatzLesen(psgKan, r + 20, int16_t(core::PSGSatzLaenge));
            const core::SatzDaten d(satz.data(), satz.size());
            text(10, z, core::SF_GetText(d, 55, 10));
            text(11, z, core::SF_GetText(d, 65, 10));
        }
    }
}

void SGBZPlanBearb02Frm::ExportToExcel()
{
    const std::string datei = PlanDateiWaehlen(
        {true, 6, core::glExpPf, "Zieldatei auswählen", "Microsoft Excel Dateien (*.XLS)|*.XLS", {}, "XLS"});
    if (datei.empty())
        return;
    // The workbook is made from the grid's rows: the cell in hand goes into
    // its row and the row into its record first, so that the workbook holds
    // what the plan stores and what the grid shows.
    // An editor that holds its cell's text has nothing to hand over (and
    // leaves the cell's padding as it is).
    grid::Spread& ss = SS(0);
    const int32_t ac = ss.ActiveCol(), ar = ss.ActiveRow();
    const bool inHand = It.Visible() && ss.OperationMode() == grid::OpModeNormal && ar >= 1 && ar <= ss.MaxRows() &&
                        base::RTrim(It.ctrl().Text()) != base::RTrim(ss.cellText(ac, ar));
    std::optional<EditorKlammer> klammer;
    if (inHand)
        klammer.emplace(*this);
    zeilen_.SavePSGSatz(ar, false);
    forms::Screen().setMousePointer(forms::vbHourglass);
    // The pointer comes back however the export ends.
    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    PlanTabelleFuellen(VirtSpread, SS(0), BZP, FreieSpBez, PSGKan);
    const bool ok = VirtSpread.ExportToExcel(datei, kPlanTabelle, "");
    forms::Screen().setMousePointer(forms::vbDefault);
    if (ok) {
        forms::MsgBox("Der SiGe-Bauzeitenplan wurde erfolgreich in die Datei '" + datei + "' exportiert.",
                      forms::vbInformation, std::string("Erfolg"));
    } else {
        forms::MsgBox("Beim Exportieren des SiGe-Bauzeitenplanes ist ein unerwarteter Fehler aufgetreten.\r\n"
                      "Der Plan konnte nicht exportiert werden.",
                      forms::vbExclamation, std::string("Achtung"));
    }
}

} // namespace plan
