// The trades table.
#include "plan/GETabelleFrm.h"

#include "plan/PlanDruckLink.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "lang/YQ4AllgemCls.h"
#include "plan/GEMaskeFrm.h"
#include "plan/ListenFenster.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/GWSatz.h"
#include "platform/addon/Addon.h"
#include "platform/base/Variant.h"
#include "platform/forms/Runtime.h"
#include "project/modSG01.h"
#include "ui/AllgemLink.h"
#include "ui/Call02Bas.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"

namespace plan {
namespace {

// Lists the open project's trades in a grid and runs the commands on them. Form_Open opens the
// file before the window is shown, Form_Load fills the grid from it, and Form_Unload closes it.
// Commands that create, copy or delete change the file first and then the matching grid row.
// Record 1 is the file header, so record n starts out on row n - 1; sorting breaks that link, and
// the commands therefore find the active trade's record by the number in column 1. Editing runs
// the mask modally on the same open channel.
forms::FormRef<GETabelleFrm> gGETabelle;

// The order has to match GWTextFelder, whose fields ShowGWSatz writes from column 1 on. Column 1
// must stay the number, because records and search results are matched by it.
const Spalte kSpalten[11] = {{"Nummer", 12}, {"Bezeichnung", 20}, {"Adr.Nr.", 10}, {"Name 1", 10},
                             {"Name 2", 10}, {"z.Hd.", 10},       {"Straße", 10},  {"PLZ", 7},
                             {"Ort", 10},    {"Telefon", 10},     {"Fax", 10}};

// Put together at each call, so it follows a change of the open project.
std::string pgwDatei()
{
    return core::AktProjekt + ".PGW";
}

} // namespace

GETabelleFrm& GETabelle()
{
    return *gGETabelle;
}

GETabelleFrm::GETabelleFrm() : Form("GETabelleFrm")
{
    setCaption("Gewerke");
    setMDIChild(true);
    setKeyPreview(true);
    forms::addMenuItem(menBearbeiten, menBearb, 0, "Gewerk &anlegen   Alt+Eingf");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "Gewerk &kopieren").setShortcut(forms::vbKeyF4);
    forms::addMenuItem(menBearbeiten, menBearb, 2, "Gewerk &löschen   Alt+Entf");
    forms::addMenuItem(menBearbeiten, menBearb, 3, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 4, "Gewerk &bearbeiten").setShortcut(forms::vbKeyF9);
    forms::addMenuItem(menSuchen, menSuch, 0, "&Gewerknummer suchen").setShortcut(forms::vbKeyF2);
    forms::addMenuItem(menDrucken, menDru, 0, "&Gewerke drucken", false)
        .setShortcut(forms::vbKeyF8);
    menDrucken.on(&forms::Menu::Click, [this](int16_t) { Drucken(); });
    // Index 3 is the separator and has no command.
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        switch (i) {
        case 0: GewerkAnlegen(); break;
        case 1: GewerkKopieren(); break;
        case 2: GewerkLoeschen(); break;
        case 4: GewerkBearbeiten(); break;
        default: break;
        }
    });
    menSuchen.on(&forms::Menu::Click, [this](int16_t) { GewerkSuchen(); });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };
    SS.KeyDown = [this](std::int16_t& k, std::int16_t s) {
        AnlegenLoeschenTaste(k, s, [this] { GewerkAnlegen(); }, [this] { GewerkLoeschen(); });
    };
    SS.CellDblClick = [this](int32_t, int32_t row) {
        if (row >= 1)
            GewerkBearbeiten();
    };
    // Row 0 is the heading; a click there on one of the 11 data columns sorts by that column.
    SS.CellClick = [this](int32_t col, int32_t row) {
        if (row == 0 && col >= 1 && col <= 11)
            kopfKlick(col);
    };
    ToBa.ButtonClick = [this](comctl::Tool& t) { werkzeug(t.Key()); };
}

void GETabelleFrm::InitToolBar()
{
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_NEW", 30, "Gewerk anlegen <Alt+Einfg>"},
                                                       {"ID_COPY", 5, "Gewerk kopieren <F4>"},
                                                       {"ID_DEL", 25, "Gewerk löschen <Alt+Entf>"},
                                                       Trenner(),
                                                       {"ID_BEARB", 18, "Gewerk bearbeiten <F9>"},
                                                       Trenner(),
                                                       {"ID_SUCHEN", 3, "Gewerke suchen <F2>"},
                                                       Trenner(),
                                                       {"ID_PRN", 17, "Gewerk drucken <F8>"},
                                                       Trenner()}));
    // The tool copies the state of the menu item, so Form_Load sets the menu item before it builds
    // the toolbar.
    WerkzeugFreigeben(ToBa, "ID_PRN", menDrucken(0).Enabled());
}

void GETabelleFrm::Drucken()
{
    // The print function is optional and is called only when it is installed and the file is open.
    // It receives the grid along with the channel.
    if (planDruckLink().GewerkeDrucken && pgwKan_ > 0)
        planDruckLink().GewerkeDrucken(pgwKan_, pgwInd_, &SS);
}

void GETabelleFrm::werkzeug(const std::string& key)
{
    if (key == "ID_NEW")
        GewerkAnlegen();
    else if (key == "ID_COPY")
        GewerkKopieren();
    else if (key == "ID_DEL")
        GewerkLoeschen();
    else if (key == "ID_BEARB")
        GewerkBearbeiten();
    else if (key == "ID_SUCHEN")
        GewerkSuchen();
    else if (key == "ID_PRN")
        Drucken();
    else
        BlaetterWerkzeug(*this, key);
}

// A file that does not open leaves no window. With no trade in it, the first number is asked for
// before Show, so that the new trade is there when the grid is filled; leaving the input empty
// still opens the table, without rows.
void GETabelleFrm::Form_Open()
{
    if (isLoaded()) {
        Show();  // its channel stays
        return;
    }
    if (!ListenDateiOeffnen(pgwDatei(), pgwKan_, pgwInd_, warOffen_))
        return;
    if (pgwInd_ < GWErsterSatz) {
        std::string nr = base::CStr(
            ui::ShowInputBox("", "Erste Gewerknummer eingeben", base::Variant(std::string()), 10, "M"));
        if (!nr.empty()) {
            int32_t satzNr = 0;
            bool ok = false;
            core::DB_AddNew(pgwDatei(), nr, core::SatzartGW, pgwKan_, pgwInd_, satzNr, ok);
        }
    }
    Show();
}

void GETabelleFrm::Form_Load()
{
    // Holds Form_Resize off until toolbar and grid are set up.
    geladen_ = false;
    // The print dialog sits in the print layer, which registers it at start-up.
    menDrucken(0).setEnabled(static_cast<bool>(planDruckLink().GewerkeDrucken));
    ListenFensterEinrichten(*this);
    InitToolBar();
    // The value 2 makes the first click on a heading sort in descending order.
    sortierung_ = 2;
    SS.setOperationMode(grid::OpModeMulti);
    // The header record gets no row: 12 records give 11 rows. The lower limit keeps an empty file
    // from asking for -1 rows.
    SpaltenEinrichten(SS, kSpalten, std::max<int32_t>(0, pgwInd_ - 1));
    SS.setRowHeight(0, SS.RowHeight(0) * 1.2);
    // Number, designation and address number stay in view while the other columns scroll sideways.
    SS.setColsFrozen(3);
    zeileAktivieren(1);
    ShowAlleGWSaetze();
    geladen_ = true;
}

void GETabelleFrm::Form_Resize()
{
    if (!geladen_ || WindowState() == forms::vbMinimized)
        return;
    ui::L_FormMinSize(*this, 3000, 5000);
    BalkenUndTabelleAnordnen(*this, ToBa, SS);
}

void GETabelleFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    ListenTaste(*this, keyCode);
}

void GETabelleFrm::Form_Unload(std::int16_t&)
{
    if (pgwKan_ > 0)
        core::DB_Close(pgwKan_, warOffen_);
    // Channel 0 marks the file as closed; Drucken tests for it.
    pgwKan_ = 0;
    core::QMggfHer(false);
}

void GETabelleFrm::ShowAlleGWSaetze()
{
    // Drawing is held back until all rows are filled, so the grid is not repainted for each cell.
    SS.setReDraw(false);
    for (int32_t n = GWErsterSatz; n <= pgwInd_; ++n)
        ShowGWSatz(n);
    SS.setReDraw(true);
}

// Without ssRow the trade goes to its place in file order, record 2 to row 1. The mask passes the
// active row instead, because the grid may be sorted differently.
void GETabelleFrm::ShowGWSatz(int32_t satzNr, std::optional<int32_t> ssRow)
{
    const GWSatz s = GWSatzLesen(pgwKan_, satzNr);
    const int32_t row = ssRow.value_or(satzNr - 1);
    int32_t c = 1;
    for (const GWFeld& f : GWTextFelder)
        SS.SetText(c++, row, base::Variant(s.*(f.feld)));
}

void GETabelleFrm::zeileAktivieren(int32_t row)
{
    if (row >= 1)  // never the header row
        ZeileAktivieren(SS, row);
}

// Goes by the number shown, which stays right after sorting. An empty grid is looked up with an
// empty number; callers do nothing when the result is 0 or less.
int32_t GETabelleFrm::aktiverSatz()
{
    const std::string nr = SS.MaxRows() > 0 ? SS.cellText(1, SS.ActiveRow()) : std::string();
    return modSG01::GetGWSatzNr(nr, pgwKan_, pgwInd_);
}

// Asks for a number and creates its record. An empty gwNr means that nothing was entered, gefunden
// = -1 that the number exists or could not be added, and currSaNr > 0 is the new record. Callers
// check all three before they touch the grid.
void GETabelleFrm::NeueGWNummer(std::string& gwNr, int16_t& gefunden, int32_t& currSaNr)
{
    gefunden = 0;
    currSaNr = 0;
    gwNr = base::CStr(ui::ShowInputBox("", "Gewerknummer eingeben", base::Variant(std::string()), 10, "M"));
    if (gwNr.empty())
        return;
    core::DB_GetLastSatzNr(pgwInd_, pgwKan_);
    // The search uses an upper-case copy, umlauts included, while gwNr goes to DB_AddNew as typed.
    std::string key = gwNr;
    addon::UpperTbl(key, "äÄöÖüÜ");
    int32_t pos = 0;
    bool found = false;
    core::DB_Seek(key, pgwInd_, core::SatzartGW, pgwKan_, pos, found, false);
    if (found) {
        gefunden = -1;
        forms::MsgBox("Nummer ´" + addon::QPRTrim(gwNr) + "´ bereits vorhanden.", forms::vbExclamation,
                      std::string("Hinweis"));
        return;
    }
    bool ok = false;
    core::DB_AddNew(pgwDatei(), gwNr, core::SatzartGW, pgwKan_, pgwInd_, currSaNr, ok);
    if (!ok) {
        gefunden = -1;
        currSaNr = 0;
    }
}

// The row is inserted before it is filled, otherwise the new trade would overwrite another one's
// row. New record 4 becomes row 3, and the former row 3 moves down to 4.
void GETabelleFrm::neueZeile(int32_t satzNr)
{
    SS.InsertRows(satzNr - 1, 1);  // the grid grows by the row
    zeileAktivieren(satzNr - 1);
    ShowGWSatz(satzNr);
}

void GETabelleFrm::GewerkAnlegen()
{
    std::string nr;
    int16_t gefunden = 0;
    int32_t neu = 0;
    NeueGWNummer(nr, gefunden, neu);
    if (nr.empty() || gefunden != 0 || neu <= 0) {
        ui::L_SetFocus(SS);
        return;
    }
    neueZeile(neu);
}

void GETabelleFrm::GewerkKopieren()
{
    const int32_t quelle = aktiverSatz();
    if (quelle <= 0)
        return;
    // Read before the new record is created, because the insertion can shift record numbers and
    // quelle might then point to another trade.
    GWSatz kopie = GWSatzLesen(pgwKan_, quelle);
    std::string nr;
    int16_t gefunden = 0;
    int32_t neu = 0;
    NeueGWNummer(nr, gefunden, neu);
    if (nr.empty() || gefunden != 0 || neu <= 0)
        return;
    // The new record's own number is kept as the file stored it; every other field comes from the
    // source.
    kopie.Nr = GWSatzLesen(pgwKan_, neu).Nr;
    int32_t start = kopie.ProjektzuordnungStart;
    if (start > 0) {
        // The copy gets its own blocks: editing it never touches the source's.
        int16_t plt = 0;
        int32_t pltInd = 0;
        bool w = false;
        std::string name = core::AktProjekt + ".PLT";
        core::DB_Open(name, core::DBZugriffBinaer, plt, pltInd, w);
        if (plt > 0) {
            std::string art = " ";
            int32_t quellInd = pltInd;
            // Source and target are the same open file here, yet each side gets its own variable
            // for the last block.
            core::DB_FolgedatenCopy(start, GWBlockText, art, GWKettenMax - 1, "", plt, quellInd, "", plt, pltInd);
            core::DB_Close(plt, w);
        } else {
            // If the text file does not open, the copy goes without project text rather than
            // sharing the source's chain.
            start = 0;
        }
    }
    kopie.ProjektzuordnungStart = start > 0 ? start : 0;
    // Written before the row is made, since neueZeile reads the trade back from the file.
    GWSatzSchreiben(pgwKan_, neu, kopie);
    neueZeile(neu);
}

void GETabelleFrm::GewerkLoeschen()
{
    int32_t satzNr = aktiverSatz();
    if (satzNr <= 0)
        return;
    // The row is noted before the deletion, as both the file and the grid shrink by one.
    // Afterwards the trade that moved up becomes active, or the new last one: deleting row 7 of 7
    // activates row 6. An emptied grid gets no active row.
    const int32_t row = SS.ActiveRow();
    core::DB_DeleteSatz(pgwDatei(), satzNr);
    core::DB_GetLastSatzNr(pgwInd_, pgwKan_);
    SS.DeleteRows(row, 1);  // the grid shrinks by the row
    if (SS.MaxRows() > 0)
        zeileAktivieren(std::min(row, SS.MaxRows()));
}

void GETabelleFrm::GewerkBearbeiten()
{
    const int32_t satzNr = aktiverSatz();
    // Also keeps the header record, number 1, out of the mask.
    if (satzNr <= 1)
        return;
    // Only one row can be selected while the mask is open, since it pages with the active row;
    // multiple selection comes back afterwards.
    SS.setOperationMode(grid::OpModeSingle);
    {
        forms::FormRef<GEMaskeFrm> maske;
        // The mask works on this table and its channel, so all four values have to be set before
        // Show loads the form.
        maske->pTabelle = this;
        maske->pPGWKan = pgwKan_;
        maske->pPGWInd = pgwInd_;
        maske->pCurrSaNr = satzNr;
        maske->Show(forms::vbModal, this);
        // A mask that was only hidden is unloaded here, so its Form_Unload still saves and closes
        // the text file.
        if (maske->isLoaded())
            forms::Unload(*maske);
    }
    SS.setOperationMode(grid::OpModeMulti);
    // Trades may have been created or deleted from within the mask, so the record count and the
    // active row are brought up to date.
    core::DB_GetLastSatzNr(pgwInd_, pgwKan_);
    if (SS.MaxRows() > 0)
        zeileAktivieren(std::clamp(SS.ActiveRow(), 1, SS.MaxRows()));
}

// The search starts from the active row and returns a number, not a row, so the grid is gone
// through for it. If no row matches, the active row stays.
void GETabelleFrm::GewerkSuchen()
{
    int32_t index = SS.ActiveRow();
    std::string nr;
    bool ok = false;
    modSG01::GewerkSuchen(pgwKan_, pgwInd_, index, nr, ok);
    if (!ok)
        return;
    const std::string gesucht = addon::QPRTrim(nr);
    for (int32_t r = 1; r <= SS.MaxRows(); ++r)
        if (addon::QPRTrim(SS.cellText(1, r)) == gesucht) {
            zeileAktivieren(r);
            return;
        }
}

void GETabelleFrm::kopfKlick(int32_t col)
{
    if (SS.MaxRows() < 1)
        return;
    SS.setReDraw(false);
    // Whole rows are sorted, columns 1 to 11 together, and only in the grid; the file keeps its
    // order.
    SS.Sort(1, 1, 11, SS.MaxRows(), grid::SortByRow, {col},
            {sortierung_ == 2 ? grid::SortKeyOrderDescending : grid::SortKeyOrderAscending});
    // One direction is shared by all columns: after a first click on column 1 sorts descending, a
    // click on column 4 sorts ascending.
    sortierung_ = sortierung_ == 2 ? 1 : 2;
    // Row -1 addresses all rows, which clears the selection left from before the sort; then only
    // the active row is selected again.
    SS.setRow(-1);
    SS.setSelModeSelected(false);
    SS.setRow(SS.ActiveRow());
    SS.setSelModeSelected(true);
    SS.setReDraw(true);
}

} // namespace plan
