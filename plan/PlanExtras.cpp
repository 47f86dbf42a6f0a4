// The plan window's menus "&Einfügen", "&Extras" and "&Drucken": the
// dispatch to the template copy, the view files, the Excel exchange, the
// planning-program export and the printouts.
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosCopyFrm.h"

#include "plan/PlanDateiDialog.h"
#include "plan/PlanDruckLink.h"

#include "core/FilePaths.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/files/Paths.h"
#include "platform/forms/Runtime.h"
#include "ui/SSRoutines.h"

#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace plan {


namespace {

std::string gross(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Runs one command of the Extras menu; an error that ends it is reported
// (the menu has no other place where the user would learn of it).
template <class F>
void meldend(const char* befehl, F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        forms::Screen().setMousePointer(forms::vbDefault);
        core::GlobalErrorMessage(e.number(),
                                 e.description() + (e.context().empty() ? "" : " (" + e.context() + ")"),
                                 std::string("SGBZPlanBearb02Frm.") + befehl);
    }
}

const char* const kAnsichtFilter = "Ansicht-Dateien(*.PSGA)|*.PSGA";

} // namespace

namespace {

std::function<void()>& optionenLink()
{
    static std::function<void()> link;
    return link;
}

} // namespace

void setOptionenLink(std::function<void()> link) { optionenLink() = std::move(link); }

void SGBZPlanBearb02Frm::AustauschMenuesFreigeben()
{
    // Single positions come through the template-copy window, which
    // VorlageKopieAnbinden enables.
    menKopieren(0).setShortcut(forms::vbKeyF4, forms::vbShiftMask);
    menKopieren(1).setEnabled(true);
    for (int16_t i : {0, 1, 3, 4, 5})
        menExt(i).setEnabled(true);
    const PlanDruckLink& druck = planDruckLink();
    // The plan-header editor belongs to the plan printing windows.
    menExt(7).setEnabled(static_cast<bool>(druck.PlankopfBearbeiten));
    menExt(9).setEnabled(static_cast<bool>(optionenLink()));
    menDruck(0).setEnabled(static_cast<bool>(druck.SiGePlanDrucken));
    menDruck(1).setEnabled(static_cast<bool>(druck.AuszuschreibendePosDrucken));
    menDruck(3).setEnabled(static_cast<bool>(druck.BauzeitenplanDrucken));
}

void SGBZPlanBearb02Frm::menKopieren_Click(int16_t Index)
{
    switch (Index) {
    case 0:
        EinzelnePositionenKopieren(*this);
        return;
    case 1:
        GesamtesProjektKopieren();
        return;
    default:
        return;
    }
}

void SGBZPlanBearb02Frm::menExt_Click(int16_t Index)
{
    switch (Index) {
    case 0:
        meldend("AnsichtLaden", [this] { AnsichtDateiLaden(); });
        return;
    case 1:
        AnsichtDateiSpeichern();
        return;
    case 3:
        meldend("ExportToExcel", [this] { ExportToExcel(); });
        return;
    case 4:
        meldend("ImportFromExcel", [this] { ImportFromExcel(); });
        return;
    case 5:
        meldend("ExportToMSProject", [this] { ExportToMSProject(); });
        return;
    case 7:
        if (const PlanDruckLink& druck = planDruckLink(); druck.PlankopfBearbeiten)
            meldend("PlankopfBearbeiten", [&druck] { druck.PlankopfBearbeiten(); });
        return;
    case 9:
        if (const auto& optionen = optionenLink())
            optionen();
        return;
    default:
        return;  // separators
    }
}

void SGBZPlanBearb02Frm::AnsichtDateiLaden()
{
    SetCellEditor(2);
    // The cell editor comes back however the loading ends.
    struct Zurueck {
        SGBZPlanBearb02Frm& f;
        ~Zurueck() { f.SetCellEditor(1); }
    } zurueck{*this};
    const std::string datei =
        PlanDateiWaehlen({false, 4100, core::glPrjPf, "Ansicht auswählen", kAnsichtFilter, core::glPrjPf, {}});
    if (datei.empty())
        return;
    std::error_code ec;
    const auto groesse = std::filesystem::file_size(datei, ec);
    if (ec || groesse == 0)
        return;  // an empty or unreadable file holds no view
    grid::Spread& ss = SS(0);
    const int32_t spalte = ss.ActiveCol(), zeile = ss.ActiveRow();
    // The pane state and the active cell follow whatever part of the view
    // was read; a failure is reported after that.
    std::optional<base::RuntimeError> fehler;
    try {
        // The view brings its own time scales: the ones shown go first, or
        // every load would add the file's scales to them.
        BZLst.ctrl().RemoveAllTimeScales();
        AnsichtLesenSchreiben(1, datei, ansichtZiel());
    } catch (const base::RuntimeError& e) {
        fehler = e;
    }
    ergebnisBreitenUebernehmen();
    BauzeitPlanAktiv = Ansicht.BauzeitPlanAktiv;
    GZ_keitenAktiv = Ansicht.GZ_keitenAktiv;
    MDIMainArrange = Ansicht.MDIMainArrange;
    ZoomSkala = Ansicht.ZoomSkala;
    if (Ansicht.VSplitLeft > 0) {
        VSplitLeft = Ansicht.VSplitLeft;
        VSplit.setLeft(VSplitLeft);
    }
    if (Ansicht.HSplitTop > 0) {
        HSplitTop = Ansicht.HSplitTop;
        HSplit.setTop(HSplitTop);
    }
    paneStatus();
    ss.setCol(spalte);
    ss.setRow(zeile);
    ss.setAction(grid::ActionActiveCell);
    if (fehler)
        throw *fehler;
}

void SGBZPlanBearb02Frm::AnsichtDateiSpeichern()
{
    std::string datei =
        PlanDateiWaehlen({true, 6, core::glPrjPf, "Ansicht speichern", kAnsichtFilter, core::glPrjPf, {}});
    if (datei.empty())
        return;
    VSplitLeft = int32_t(VSplit.Left());
    HSplitTop = int32_t(HSplit.Top());
    std::string ordner, name, ext, laufwerk, basis;
    core::D_SplitPath(datei, ordner, name, ext, laufwerk, &basis);
    // A plan's name ("Bau.PSG", "bau.psg") gets its view beside it.
    if (gross(ext) == "PSG")
        datei = ordner + basis + ".PSGA";
    // A name without an ending gets the view files' one, as the dialog's
    // filter offers them, so that "Ansicht laden" lists it.
    else if (name.find('.') == std::string::npos)
        datei += ".PSGA";
    // The file the view would go into, found as opening finds it (in
    // other letter case too).
    const std::string ziel = files::resolveExistingPath(datei);
    std::string zielExt;
    core::D_SplitPath(ziel, ordner, name, zielExt, laufwerk);
    std::error_code ec;
    if (std::filesystem::exists(ziel, ec) && gross(zielExt) != "PSGA") {
        // Only view files are written over: anything else may be a file
        // of the project.
        forms::MsgBox("Die Datei '" + ziel + "' ist keine Ansicht-Datei und wird nicht überschrieben.",
                      forms::vbExclamation, std::string("Achtung"));
        return;
    }
    Ansicht.BauzeitPlanAktiv = BauzeitPlanAktiv;
    Ansicht.GZ_keitenAktiv = GZ_keitenAktiv;
    Ansicht.HSplitTop = HSplitTop;
    Ansicht.VSplitLeft = VSplitLeft;
    Ansicht.MDIMainArrange = MDIMainArrange;
    Ansicht.ZoomSkala = ZoomSkala;
    try {
        AnsichtLesenSchreiben(2, datei, ansichtZiel());
    } catch (const base::RuntimeError& e) {
        forms::MsgBox("Die Ansicht konnte nicht in die Datei '" + datei + "' gespeichert werden." + "\r\n" +
                          e.description(),
                      forms::vbExclamation, std::string("Achtung"));
    }
}

void SGBZPlanBearb02Frm::menDruck_Click(int16_t Index)
{
    // Typed but unconfirmed text reaches its cell and record first.
    grid::Spread& ss = SS(0);
    if (ss.MaxRows() >= 1) {
        setZellwechselOffen(true);
        // Into the cell the editor shows (see SetCellEditor).
        int32_t oc = ss.ActiveCol(), orow = ss.ActiveRow(), nc = -1, nr = -1;
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
        setZellwechselOffen(false);
    }
    zeilen_.SavePSGSatz(ss.ActiveRow(), false);
    const PlanDruckUebergabe u{PSGKan, PSGInd, PSFKan, PSFInd, {FreieSpBez[0], FreieSpBez[1], FreieSpBez[2]}};
    const PlanDruckLink& druck = planDruckLink();
    switch (Index) {
    case 0:
        if (druck.SiGePlanDrucken)
            druck.SiGePlanDrucken(u.PSGKan, u.PSGInd, u.PSFKan, u.PSFInd, u.FreieSpBez, &BZP);
        return;
    case 1:
        if (druck.AuszuschreibendePosDrucken)
            druck.AuszuschreibendePosDrucken(u);
        return;
    case 3:
        if (druck.BauzeitenplanDrucken && BauzeitPlanAktiv == 0) {
            forms::MsgBox("Der SiGe-Bauzeitenplan wird aus dem Balkendiagramm gedruckt.\r\n"
                          "Bitte schalten Sie zuerst das Balkendiagramm ein (Ansicht - Bauzeitenplan).",
                          forms::vbInformation, std::string("Hinweis"));
            return;
        }
        if (druck.BauzeitenplanDrucken) {
            const int32_t zeile = ss.ActiveRow();
            druck.BauzeitenplanDrucken(u);
            ss.setRow(zeile);  // the dialog addresses the window's grid itself
        }
        return;
    default:
        return;
    }
}

} // namespace plan
