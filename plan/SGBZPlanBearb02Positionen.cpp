// The plan window's edit menu: the context search, the chart's interruption
// mode, and creating, copying, deleting and renumbering positions. Each
// position command keeps the plan file (sorted by number, grid row r is
// record r + 20), the position grid and the chart's lines in step.
//
// Records the grid does not show ("GS" numbers, kind 3) stand behind every
// shown one. A new or renumbered number that would sort among them, or that
// is itself such a number, is refused: the record the number dialog placed
// goes again, and file, grid and chart stay as they were.
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/PlanDruckLink.h"
#include "plan/SGPlanPosBearb01Frm.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/files/Paths.h"
#include "project/SatzKanal.h"
#include "project/modSG01.h"
#include "ui/DatumSucheFrm.h"
#include "ui/YQ4ArrayViewerFrm.h"

#include <algorithm>
#include <array>
#include <map>

namespace plan {

namespace {

constexpr int32_t kVersatz = 20;  // grid row r shows record r + 20
constexpr int16_t kSatzLaenge = 256;

std::string rechtsGetrimmt(const std::string& t)
{
    std::size_t e = t.find_last_not_of(' ');
    return e == std::string::npos ? std::string() : t.substr(0, e + 1);
}

std::string aufLaenge(const std::string& t, std::size_t n)
{
    std::string s = t.substr(0, std::min(t.size(), n));
    s.resize(n, ' ');
    return s;
}

} // namespace

void SGBZPlanBearb02Frm::menBearb_Click()
{
    menBearbeiten(3).setEnabled(SS(0).Col() == 4);
}

void SGBZPlanBearb02Frm::menBearbeiten_Click(int16_t Index)
{
    // The grids of the common-responsibility pane take no edit command.
    if (auto* aktiv = ActiveControl(); aktiv && aktiv->Name() == "SS" && aktiv->Index() > 0)
        return;
    switch (Index) {
    case 0:
        PositionSuchen();
        break;
    case 2:
        PositionAnlegen();
        break;
    case 3:
        PositionKopieren();
        break;
    case 4:
        PositionLoeschen();
        break;
    case 5:
        PositionUmnummerieren();
        break;
    case 7:
        if (SS(0).MaxRows() >= 1)
            ShowPosDetail(*this, 1, 0);
        break;
    case 8:
        Unterbrechen();
        break;
    case 10:
        SpaltenBeschriften();
        break;
    default:
        break;  // separators
    }
}

void SGBZPlanBearb02Frm::SpaltenBeschriften()
{
    const auto& dialog = planDruckLink().SpaltenBeschriften;
    if (!dialog)
        return;
    EditorKlammer klammer(*this);
    grid::Spread& ss = SS(0);
    const int32_t spalte = ss.Col();
    std::array<std::string, 3> frei = {FreieSpBez[0], FreieSpBez[1], FreieSpBez[2]};
    if (dialog(frei)) {
        for (int32_t n = 0; n < 3; ++n) {
            FreieSpBez[n] = frei[std::size_t(n)];
            const bool zeigen = !FreieSpBez[n].empty() && FreieSpBez[n] != "&";
            ss.setCol(18 + n);
            ss.setColHidden(!zeigen);
            if (zeigen)
                ss.SetText(18 + n, 0, base::Variant(FreieSpBez[n]));
            ss.SetText(18 + n, KopfZeile2, base::Variant(FreieSpalteBeschreibung(n)));
        }
    }
    ss.setCol(spalte);
}

// ------------------------------------------------------------ context search

bool SGBZPlanBearb02Frm::gewerkVorhanden(const std::string& nr)
{
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    std::string pgw = projekt_ + ".PGW";
    // A project without a trades file has nothing to judge by.
    if (!files::pathExists(files::resolveExistingPath(pgw)))
        return true;
    core::DB_Open(pgw, core::DBZugriffRandomLesen, kanal, letzter, warOffen);
    if (kanal == 0)
        return true;  // the engine has reported the file; the number is not judged
    std::string key = nr;
    int32_t position = 0;
    bool gefunden = false;
    core::DB_Seek(key, letzter, core::SatzartGW, kanal, position, gefunden, false);
    core::DB_Close(kanal, warOffen);
    return gefunden;
}

void SGBZPlanBearb02Frm::PositionSuchen()
{
    grid::Spread& ss = SS(0);
    const int32_t spalte = ss.Col();
    auto suchKnopfAus = [this] {
        if (ToBa.Tools().exists("ID_SUCHE"))
            ToBa.Tools()("ID_SUCHE").setValue(comctl::tbrUnpressed);
    };
    if (spalte != 4 && spalte != 5 && spalte != 6 && spalte != 8) {
        suchKnopfAus();
        return;
    }
    EditorKlammer klammer(*this);
    const int32_t zeile = ss.Row();
    if (spalte == 4) {
        int32_t gewaehlt = zeile;
        bool ok = false;
        modSG01::SGNummerSuchen(PSGKan, PSGInd, gewaehlt, ok);
        suchKnopfAus();
        if (ok && gewaehlt >= 1 && gewaehlt <= ss.MaxRows() && !modSG01::IsSSRowHidden(ss, gewaehlt)) {
            ss.setRow(gewaehlt);
            ss.setCol(spalte);
            ss.setAction(grid::ActionActiveCell);
        }
    } else if (spalte == 5) {
        // Each number once, in the order of the padded numbers; of equal
        // numbers the row that sorted last names it.
        std::map<std::string, std::string> nummern;
        for (int32_t i = 1; i <= ss.MaxRows(); ++i) {
            std::string nr = rechtsGetrimmt(ss.cellText(5, i));
            if (!nr.empty())
                nummern[aufLaenge(nr, 10)] = ss.cellText(4, i);
        }
        base::Variant liste = base::Variant::array({{0, int32_t(nummern.size())}, {1, 2}});
        // The heading row names the columns; its lengths are the columns'
        // widths, so it is padded as the first entry is.
        liste.at(0, 1) = base::Variant(aufLaenge("Gemeinsamkeit", 13));
        liste.at(0, 2) = base::Variant(aufLaenge("Bezeichnung", 43));
        int32_t k = 0;
        for (const auto& [nr, text] : nummern) {
            ++k;
            liste.at(k, 1) = base::Variant(k == 1 ? aufLaenge(nr, 10) : rechtsGetrimmt(nr));
            liste.at(k, 2) = base::Variant(k == 1 ? aufLaenge(text, 43) : text);
        }
        int32_t gewaehlt = 0;
        bool ok = false;
        ui::ShowArrayViewer(2, "Gemeinsamkeit suchen", liste, gewaehlt, ok);
        if (ok && gewaehlt >= 1 && gewaehlt <= k) {
            ss.SetText(5, zeile, liste.at(gewaehlt, 1));
            zeilen_.ZeileGeaendert = true;
        }
    } else if (spalte == 6) {
        int16_t kanal = 0;
        int32_t letzter = 0;
        bool warOffen = false;
        std::string pgw = projekt_ + ".PGW";
        core::DB_Open(pgw, core::DBZugriffRandomLesen, kanal, letzter, warOffen);
        int32_t index = 0;
        std::string nr;
        bool ok = false;
        if (kanal != 0) {
            modSG01::GewerkSuchen(kanal, letzter, index, nr, ok);
            core::DB_Close(kanal, warOffen);
        }
        if (ok) {
            // Written to the record at once: the window's activation after
            // the search moves the editor on, and what is done next (another
            // cell, another row) must not be the trade's only way there.
            ss.SetText(6, zeile, base::Variant(nr));
            zeilen_.ZeileGeaendert = true;
            zeilen_.SavePSGSatz(zeile, false);
        }
    } else {
        ui::DatumSucheFrm picker;
        picker.Datum = ss.cellText(8, zeile);
        picker.Show(forms::vbModal);
        const int32_t tag = core::G_Datum2Num(base::Variant(picker.Datum));
        if (picker.isLoaded())
            forms::Unload(picker);
        if (tag >= 2 && zeile >= 1) {
            int32_t t = GetTaskIDFromRow(zeile);
            ss.SetText(8, zeile, base::Variant(core::G_Num2Datum(tag)));
            const int32_t art = int32_t(base::Val(ss.cellText(3, zeile)));
            if (art != 2 && t < 1) {
                plantrel::Day start = tag;
                BZP.AddTask(&t, zeile, ss.cellText(4, zeile), start, 1, 0, 0xFF0000, 1, 2, 5);
                BZP.setIsMileStone(t, true);
                ss.SetText(21, zeile, base::Variant(t));
            } else if (t > 0) {
                BZP.setFBd(t, tag);
            }
            const ZeilenTermin termin = PlanTermin(ss, zeile, BZP);
            if (termin.ende >= 1)
                ss.SetText(10, zeile, base::Variant(core::G_Num2Datum(termin.ende)));
            zeilen_.ZeileGeaendert = true;
            zeilen_.SavePSGSatz(zeile, false);
        }
    }
    suchKnopfAus();
}

// ------------------------------------------------------- interruption mode

void SGBZPlanBearb02Frm::Unterbrechen()
{
    const bool an = !menBearbeiten(8).Checked();
    if (ToBa.Tools().exists("ID_SPLIT"))
        ToBa.Tools()("ID_SPLIT").setValue(an ? comctl::tbrPressed : comctl::tbrUnpressed);
    BZP.EnterSplitMode(an);
    menBearbeiten(8).setChecked(an);
}

// -------------------------------------------------------------- positions

bool SGBZPlanBearb02Frm::neueNummerAngenommen(int32_t neuSatz, const std::string& nummer)
{
    // Shown records are 21 .. 20 + rows; the ones behind them are not shown.
    const std::string satz = project::SatzLesen(PSGKan, neuSatz, kSatzLaenge);
    const bool gezeigt = satz.compare(0, 2, "GS") != 0 && core::SF_GetI16(std::span<const char>(satz.data(), satz.size()), 10) != 3;
    if (gezeigt && neuSatz - kVersatz <= SS(0).MaxRows() + 1)
        return true;
    int32_t n = neuSatz;
    core::DB_DeleteSatz(projekt_ + ".PSG", n);
    core::DB_GetLastSatzNr(PSGInd, PSGKan);
    zeilen_.PSGInd = PSGInd;
    forms::MsgBox("Die Nummer ´" + base::Trim(nummer) +
                      "´ kann im Plan nicht vergeben werden: sie ordnet sich bei den Sätzen ein, die der Plan nicht "
                      "als Positionen zeigt (Nummern \"GS\" und Sätze der Art 3).",
                  forms::vbExclamation, "Hinweis");
    return false;
}

void SGBZPlanBearb02Frm::zeileEinfuegen(int32_t zeile)
{
    grid::Spread& ss = SS(0);
    ss.InsertRows(zeile, 1);
    ss.setRow(zeile);
}

void SGBZPlanBearb02Frm::PositionAnlegen()
{
    EditorKlammer klammer(*this);
    grid::Spread& ss = SS(0);
    // The number proposed comes from the current row's record, as copying
    // takes it: Row may address another cell since (scrolling, a format
    // transfer), or a row of the grid that holds no number.
    const int32_t aktiv = ss.ActiveRow();
    std::string nr;
    if (aktiv >= 1 && aktiv <= ss.MaxRows()) {
        ss.setRow(aktiv);
        zeilen_.SavePSGSatz(aktiv, false);
        const std::string satz = project::SatzLesen(PSGKan, aktiv + kVersatz, kSatzLaenge);
        nr = core::SF_GetText(std::span<const char>(satz.data(), satz.size()), 0, 10);
    }
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSGNummer(nr, PSGKan, PSGInd, gefunden, neu, "Position anlegen");
    zeilen_.PSGInd = PSGInd;
    if (!base::Trim(nr).empty() && gefunden != -1 && neu > kVersatz && neueNummerAngenommen(neu, nr)) {
        const int32_t zeile = neu - kVersatz;
        zeileEinfuegen(zeile);
        zeilen_.ShowPSGSatz(neu, true);
        BZP.InsertLine(zeile, 3);  // the chart's line count grows with it
        AnsichtLaden = 0;
        BZP.setTaskHoehe(BZP.TaskHoehe());
        AnsichtLaden = -1;
        ShowExcelImportMenu();
    }
    ss.setCol(4);
}

void SGBZPlanBearb02Frm::PositionKopieren()
{
    grid::Spread& ss = SS(0);
    if (ss.MaxRows() < 1 || ss.Col() != 4)
        return;
    EditorKlammer klammer(*this);
    if (ss.ActiveRow() < 1 || ss.ActiveRow() > ss.MaxRows())
        return;
    ss.setRow(ss.ActiveRow());
    zeilen_.SavePSGSatz(ss.Row(), false);
    const int32_t t = GetTaskIDFromRow(ss.Row());
    const int32_t quelle = ss.Row() + kVersatz;
    std::string satz = project::SatzLesen(PSGKan, quelle, kSatzLaenge);
    std::string nr = core::SF_GetText(std::span<const char>(satz.data(), satz.size()), 0, 10);
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSGNummer(nr, PSGKan, PSGInd, gefunden, neu, "Position kopieren");
    zeilen_.PSGInd = PSGInd;
    if (base::Trim(nr).empty() || gefunden == -1 || neu <= kVersatz || !neueNummerAngenommen(neu, nr)) {
        ss.setCol(4);
        return;
    }
    const int32_t z = neu - kVersatz;
    BZP.InsertLine(z, 2);  // the chart's line count grows with it
    int32_t t2 = 0;
    if (t > 0 && BZP.TaskNr(t) > 0)
        t2 = std::max(0, BZP.DuplicateTask(t, z, 1));
    modSG01::CopyPSGTexte(satz, PSGKan, neu, PSFKan, PSFInd, t2);
    zeileEinfuegen(z);
    zeilen_.ShowPSGSatz(neu, false);
    ss.setCol(4);
}

void SGBZPlanBearb02Frm::PositionLoeschen()
{
    grid::Spread& ss = SS(0);
    if (ss.MaxRows() < 1)
        return;
    EditorKlammer klammer(*this);
    zeilen_.SavePSGSatz(ss.Row(), false);
    const int32_t spalte = ss.Col();
    // The row in hand: Row may address another cell since (a locked cell
    // shown, a scroll), even none.
    const int32_t r = ss.ActiveRow();
    if (r < 1 || r > ss.MaxRows())
        return;
    ss.setCol(1);
    ss.setRow(r);
    // The chart goes first: when it keeps its line (the user kept a bar of
    // several parts), file and grid keep the position too.
    if (base::Trim(ss.cellText(1, r)) != "+" && BZP.RemoveLine(r, 7) == 1) {
        int32_t satz = r + kVersatz;
        core::DB_DeleteSatz(projekt_ + ".PSG", satz);
        core::DB_GetLastSatzNr(PSGInd, PSGKan);
        zeilen_.PSGInd = PSGInd;
        zeilen_.ZeileGeaendert = false;  // the row in hand is gone
        ss.DeleteRows(r, 1);
        BZP.ScrollVertTo(ss.TopRow());
        ShowExcelImportMenu();
    }
    ss.setCol(spalte);
}

void SGBZPlanBearb02Frm::PositionUmnummerieren()
{
    grid::Spread& ss = SS(0);
    if (ss.MaxRows() < 1)
        return;
    EditorKlammer klammer(*this);
    // The row in hand: Row may address another cell since, even none.
    if (ss.ActiveRow() < 1 || ss.ActiveRow() > ss.MaxRows())
        return;
    ss.setRow(ss.ActiveRow());
    zeilen_.SavePSGSatz(ss.Row(), false);
    const int32_t alt = ss.Row() + kVersatz;
    std::string satz = project::SatzLesen(PSGKan, alt, kSatzLaenge);
    const std::string altNr = core::SF_GetText(std::span<const char>(satz.data(), satz.size()), 0, 10);
    const int32_t t = GetTaskIDFromRow(ss.Row());
    std::string nr = altNr;
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSGNummer(nr, PSGKan, PSGInd, gefunden, neu, "Position umnummerieren");
    zeilen_.PSGInd = PSGInd;
    if (base::Trim(nr).empty() || gefunden == -1 || neu <= kVersatz || !neueNummerAngenommen(neu, nr)) {
        ss.setCol(4);
        return;
    }
    modSG01::CopyPSGTexte(satz, PSGKan, neu, PSFKan, PSFInd, t);
    zeileEinfuegen(neu - kVersatz);
    zeilen_.ShowPSGSatz(neu, false);
    // The old record, moved one up when the new one went before it.
    std::string schluessel = altNr;
    int32_t alt2 = 0;
    bool da = false;
    core::DB_Seek(schluessel, PSGInd, core::SatzartPSG, PSGKan, alt2, da, false);
    if (!da)
        alt2 = neu < alt ? alt + 1 : alt;
    int32_t weg = alt2;
    core::DB_DeleteSatz(projekt_ + ".PSG", weg);
    core::DB_GetLastSatzNr(PSGInd, PSGKan);
    zeilen_.PSGInd = PSGInd;
    ss.DeleteRows(alt2 - kVersatz, 1);
    const int32_t f = neu < alt2 ? neu - kVersatz : neu - kVersatz - 1;
    ss.setRow(f);
    ss.setCol(4);
    ss.setAction(grid::ActionActiveCell);
    // The chart's lines move as the grid's rows did: with the bar, or, for
    // a row without one, its empty line, so that the bars of the rows in
    // between stay on their rows.
    if (t > 0 && BZP.TaskNr(t) > 0) {
        BZP.MoveTask(t, f, 1);
    } else if (alt - kVersatz != f && BZP.RemoveLine(alt - kVersatz) == 1) {
        BZP.InsertLine(f);
    }
}

} // namespace plan
