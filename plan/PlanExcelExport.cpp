// The plan workbook staged in the hidden grid and saved by it.
#include "plan/PlanExcelExport.h"

#include "plan/PlanDateiDialog.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/plantrel/Model.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Format.h"
#include "platform/base/Numeric.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"

#include <cmath>

namespace plan {
namespace {

constexpr char kVorgTrenner = char(22);
const char* const kArtKuerzel[5] = {"", "EA", "AA", "EE", "AE"};
const char* const kKoepfe[12] = {"Nr",     "Name",   "Anfang",        "Ende",          "Dauer",
                                 "Meilenstein", "Vorgänger", "Pos-Nr", "Art", "Gemeinsamkeit",
                                 "Zuständigkeit", "Änderungsdatum"};

int32_t zahl(const std::string& s) { return int32_t(std::nearbyint(base::Val(s))); }

std::string datum(int32_t tag) { return base::Format(base::Variant(core::G_Num2Datum(tag)), "Short Date"); }

} // namespace

std::string Vorgaengertext(const plantrel::Model& bzp, int32_t taskId)
{
    const std::string s = bzp.GetVorg2Task(taskId);
    std::string text;
    bool erster = true;
    for (std::size_t p = s.find(kVorgTrenner); p != std::string::npos; p = s.find(kVorgTrenner, p + 1)) {
        if (p + 11 > s.size())
            break;  // a cut-off record names no link
        const int32_t pred = zahl(s.substr(p + 1, 6));
        const int32_t art = zahl(s.substr(p + 7, 1));
        const int32_t lag = zahl(s.substr(p + 8, 3));
        if (!erster)
            text += ';';
        erster = false;
        text += std::to_string(bzp.ZNr(pred));
        text += art >= 1 && art <= 4 ? kArtKuerzel[art] : "";
        text += (lag >= 0 ? "+" : "") + std::to_string(lag) + " Tage";
    }
    return text;
}

void PlanTabelleFuellen(grid::Spread& virt, const grid::Spread& ss, const plantrel::Model& bzp,
                        const std::string (&freieSpBez)[3])
{
    const int32_t zeilen = ss.MaxRows();
    virt.setAction(grid::ActionReset);
    virt.setMaxRows(zeilen + 1);
    virt.setMaxCols(16);
    auto text = [&](int32_t c, int32_t r, const std::string& t) { virt.SetText(c, r, base::Variant(t)); };
    for (int32_t c = 1; c <= 12; ++c)
        text(c, 1, kKoepfe[c - 1]);
    for (int32_t i = 0; i < 3; ++i)
        text(13 + i, 1, freieSpBez[i] == "&" ? std::string() : freieSpBez[i]);
    for (int32_t r = 1; r <= zeilen; ++r) {
        const int32_t z = r + 1;
        virt.SetText(1, z, base::Variant(r));
        text(2, z, ss.cellText(4, r));
        const std::string idText = ss.cellText(21, r);
        const int32_t id = idText.empty() ? 0 : zahl(idText);
        if (id > 0) {
            text(3, z, datum(bzp.FBd(id)));
            text(4, z, datum(bzp.FEd(id)));
            text(5, z, std::to_string(bzp.Dauer(id)) + " Tage");
            text(6, z, bzp.IsMileStone(id) != 0 ? "Ja" : "Nein");
            text(7, z, Vorgaengertext(bzp, id));
        }
        const int32_t quellen[8] = {2, 3, 5, 6, 17, 18, 19, 20};
        for (int32_t i = 0; i < 8; ++i)
            text(8 + i, z, ss.cellText(quellen[i], r));
    }
}

void SGBZPlanBearb02Frm::ExportToExcel()
{
    const std::string datei = PlanDateiWaehlen(
        {true, 6, core::glExpPf, "Zieldatei auswählen", "Microsoft Excel Dateien (*.XLS)|*.XLS", {}});
    if (datei.empty())
        return;
    forms::Screen().setMousePointer(forms::vbHourglass);
    // The pointer comes back however the export ends.
    struct Zeiger {
        ~Zeiger() { forms::Screen().setMousePointer(forms::vbDefault); }
    } zeiger;
    PlanTabelleFuellen(VirtSpread, SS(0), BZP, FreieSpBez);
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
