// The later-works table.
#include "plan/SPATabelleFrm.h"

#include "plan/PlanDruckLink.h"
#include "plan/PlanZiehBild.h"
#include "plan/SPAPosCopyFrm.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "lang/YQ4AllgemCls.h"
#include "plan/ListenFenster.h"
#include "plan/PlanDateiDialog.h"
#include "plan/ListenWerkzeuge.h"
#include "plan/PSASatz.h"
#include "plan/SPAMaskeFrm.h"
#include "project/SGFirstFrm.h"
#include "project/modSG01.h"
#include "platform/base/Error.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"
#include "ui/frmPosCmDialog.h"

namespace plan {
namespace {

constexpr int32_t kSpalten = 12;
constexpr forms::OLE_COLOR kGruppenGrau = 0x00E0E0E0;  // RGB(224, 224, 224)

forms::FormRef<SPATabelleFrm> gSPATabelle;

// The position in this list is the grid column, and the rest of the code uses the columns as plain
// numbers: 3 is the kind, 4 the designation, 5 to 11 the seven texts, 12 the change date. Moving
// an entry means changing those numbers in step.
const Spalte kSpaltenDef[kSpalten] = {{"+/-", 3}, {"Nummer", 8}, {"Art", 3}, {"Bez", 30},
                                      {"Tx", 4},  {"Hä", 4},     {"Ge", 4},  {"St", 4},
                                      {"Pl", 4},  {"Po", 4},     {"Hi", 4},  {"Änderungs- Datum", 11}};

} // namespace

// Gives access to the one shared table through gSPATabelle; the mask and the template copy can be
// pointed at another table through their pTabelle.
SPATabelleFrm& SPATabelle()
{
    return *gSPATabelle;
}

// Builds the menus and connects the handlers; no file is touched before Form_Open. The handlers
// capture this, so they are valid just as long as the form object.
SPATabelleFrm::SPATabelleFrm() : Form("SPATabelleFrm")
{
    setCaption("Unterlagen erfassen");
    setMDIChild(true);
    setKeyPreview(true);
    // Alt+Einfg and Alt+Entf are part of the captions, without a setShortcut call. The grid's
    // KeyDown handler gridTaste deals with these keys.
    forms::addMenuItem(menBearbeiten, menBearb, 0, "Position &anlegen      Alt+Einfg");
    forms::addMenuItem(menBearbeiten, menBearb, 1, "Position &kopieren").setShortcut(forms::vbKeyF4);
    forms::addMenuItem(menBearbeiten, menBearb, 2, "Position &löschen      Alt+Entf");
    forms::addMenuItem(menBearbeiten, menBearb, 3, "-");
    forms::addMenuItem(menBearbeiten, menBearb, 4, "Position &bearbeiten").setShortcut(forms::vbKeyF9);
    forms::addMenuItem(menSuchen, menSuch, 0, "&Position suchen").setShortcut(forms::vbKeyF2);
    forms::addMenuItem(menDrucken, menDru, 0, "&Unterlagen für spätere Arbeiten drucken", false)
        .setShortcut(forms::vbKeyF8);
    menDrucken.on(&forms::Menu::Click, [this](int16_t) { Drucken(); });
    forms::addMenuItem(menKopieren, menKop, 0, "&Gesamtes Projekt");
    forms::addMenuItem(menKopieren, menKop, 1, "&Einzelne Positionen").setShortcut(forms::vbKeyF4, forms::vbShiftMask);

    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) {
        switch (i) {
        case 0: NeuerSatz(); break;
        case 1: SatzKopieren(); break;
        case 2: SatzLoeschen(); break;
        case 4: MaskeOeffnen(); break;
        default: break;  // separator
        }
    });
    menSuchen.on(&forms::Menu::Click, [this](int16_t) { SatzSuchen(); });
    menKopieren.on(&forms::Menu::Click, [this](int16_t i) {
        if (i == 0)
            GesamtesProjekt();
        else if (i == 1)
            EinzelneSpArPositionenKopieren(*this);
    });
    menHelp.Click = [this] { ui::Allgem().ContextHelp(*this, "", ""); };

    SS.KeyDown = [this](std::int16_t& k, std::int16_t s) { gridTaste(k, s); };
    // Plus and minus go to the group of the active row. Setting k to 0 consumes the character, so
    // the grid does not take it as input as well.
    SS.KeyPress = [this](std::int16_t& k) {
        if (k == '+' || k == '-') {
            GruppeAufZu(char(k));
            k = 0;
        }
    };
    SS.CellClick = [this](int32_t col, int32_t row) { zellKlick(col, row); };
    SS.ButtonClicked = [this](int32_t col, int32_t row, std::int16_t) { zellKlick(col, row); };
    SS.CellDblClick = [this](int32_t col, int32_t row) { zellDoppelKlick(col, row); };
    SS.MouseMove = [this](std::int16_t, std::int16_t, double x, double y) { kopfTip(x, y); };
    // Whatever is dragged over the table shows the table's drag picture.
    SS.DragOver = [](forms::Control& quelle, double, double, std::int16_t) { quelle.setDragIcon(ZiehBild(2)); };
    SS.DragDrop = [this](forms::Control& quelle, double, double) { vorlageAbgelegt(quelle); };
    ToBa.ButtonClick = [this](comctl::Tool& t) { werkzeug(t.Key()); };
}

// ---------------------------------------------------------------- opening

void SPATabelleFrm::Form_Open()
{
    // The test comes before the files are opened; opening them again here would overwrite the
    // channels in dateien_ that the loaded window is using.
    if (isLoaded()) {
        // Already open: its channels stay; the window only comes forward.
        Show();
        return;
    }
    ListenDateiOeffnen(core::AktProjekt + ".PSA", dateien_.PSAKan, dateien_.PSAInd, dateien_.PSAWarOffen);
    std::string psf = core::AktProjekt + ".PSF";
    core::DB_Open(psf, core::DBZugriffBinaer, dateien_.PSFKan, dateien_.PSFInd, dateien_.PSFWarOffen);
    // Both channels are needed. If one of the two files failed to open, dateienSchliessen closes
    // the other, since it passes over channels that are not above 0.
    if (dateien_.PSAKan <= 0 || dateien_.PSFKan <= 0) {
        dateienSchliessen();  // the engine has reported the failure
        return;
    }
    startWahl_ = 0;
    // A last record below the first data record means that the documentation is still empty. The
    // modal assistant then decides how to start, and stopping it closes the files without showing
    // the table.
    if (dateien_.PSAInd < PSAErsterSatz) {
        forms::FormRef<project::SGFirstFrm> assistent;
        assistent->Aktion = 2;
        assistent->Show(forms::vbModal);
        // Both answers are copied out before the assistant is unloaded, so nothing is read from an
        // unloaded form.
        bool weiter = assistent->Weiter;
        int16_t fall = assistent->Fall;
        if (assistent->isLoaded())
            forms::Unload(*assistent);
        if (!weiter) {
            dateienSchliessen();
            return;
        }
        // Must be set before Show, because Form_Load evaluates it: 1 opens the template copy, 2
        // takes over a whole project.
        startWahl_ = fall;
    }
    // Remembered in a local variable because Form_Activate sets startWahl_ back to 0 while the
    // window is being shown.
    const bool ausVorlage = startWahl_ == 1;
    Show();
    // The template chooser cancelled (or its template refused): the empty
    // table goes with the empty template window, and the assistant asks
    // again. The objects unloaded here live until this handler has returned.
    if (ausVorlage && gSPAPosCopy.exists() && gSPAPosCopy->isLoaded() && !gSPAPosCopy->VorlageOffen()) {
        forms::Unload(*gSPAPosCopy);
        forms::Unload(*this);
        // Unloading has closed the files and zeroed the channels, so the new start opens them
        // afresh. It goes through SPATabelle() and not through this, which has just been unloaded.
        SPATabelle().Form_Open();
    }
}

// Sets up the grid in a fixed order: columns and row count first, then the records, then the
// title, which is read from the filled first row. While geladen_ is false, Form_Resize does
// nothing.
void SPATabelleFrm::Form_Load()
{
    geladen_ = false;
    // The print dialog sits in the print layer, which registers it at start-up.
    menDrucken(0).setEnabled(static_cast<bool>(planDruckLink().SpArDrucken));
    ListenFensterEinrichten(*this);
    // Runs after the print menu item got its enabled state, because InitToolBar copies that state
    // to the print button.
    InitToolBar();
    SS.setOperationMode(grid::OpModeExtended);
    // The row count follows from the last record number: 25 gives 5 rows. An empty file can have a
    // number below 20, and the lower limit of 0 keeps the count from going negative.
    SpaltenEinrichten(SS, kSpaltenDef, std::max<int32_t>(0, dateien_.PSAInd - 20));
    ui::L_FormLayoutRestore(*this);
    SS.setRowHeight(0, SS.RowHeight(0) * 2.2);
    // Row -1 addresses the whole column. The kind is hidden but stays filled, since SetBezTitel,
    // GruppeAufZu and TextBearbeiten read it from the cell.
    SS.setCol(3);
    SS.setRow(-1);
    SS.setColHidden(true);
    // The lines to the right of columns 4 and 11 frame the block of the seven text marks.
    for (int32_t c : {4, 11}) {
        SS.setBlockMode(true);
        SS.setCol(c);
        SS.setCol2(c);
        SS.setRow(-1);
        SS.setRow2(-1);
        SS.setCellBorderType(grid::BorderTypeRight);
        SS.setCellBorderStyle(grid::BorderStyleSolid);
        SS.setAction(grid::ActionSetCellBorder);
        SS.setBlockMode(false);
    }
    // The first four columns, up to the designation, stay in view while the text marks scroll
    // sideways.
    SS.setColsFrozen(4);
    ShowAllePSASaetze();
    ZeileAktivieren(SS, 1);
    SetBezTitel(1);
    if (startWahl_ == 1) {
        // Built from a template: the copy window opens beside the shown
        // table (it asks for the template when none is stored), the empty
        // grid stays hidden meanwhile.
        SS.setVisible(false);
        // Set early, since Show and the tiling of the windows can resize this form while it is
        // still loading, and Form_Resize would otherwise skip the layout.
        geladen_ = true;
        Show();
        EinzelneSpArPositionenKopieren(*this);
        SS.setVisible(true);
    }
    if (startWahl_ == 2)
        GesamtesProjekt();  // the documentation is empty: no warning
    geladen_ = true;
}

void SPATabelleFrm::Form_Activate()
{
    if (startWahl_ == 1 && gSPAPosCopy.exists() && gSPAPosCopy->isLoaded()) {
        // The first activation after a start from a template hands the
        // focus to the template's grid.
        startWahl_ = 0;
        // startWahl_ is already 0 here, so a further activation caused by showing the template
        // window cannot enter this branch again.
        gSPAPosCopy->Show(forms::vbModeless);
        ui::L_SetFocus(gSPAPosCopy->SSV);
    }
    // Other windows can add or delete records while this one is in the background, so the last
    // record number is read again on activation.
    if (dateien_.PSAKan > 0)
        core::DB_GetLastSatzNr(dateien_.PSAInd, dateien_.PSAKan);
}

void SPATabelleFrm::Form_Resize()
{
    // Before loading has finished the grid is not set up, and a minimized window has no useful
    // area to lay out.
    if (!geladen_ || WindowState() == forms::vbMinimized)
        return;
    ui::L_FormMinSize(*this, 4000, 2500);
    BalkenUndTabelleAnordnen(*this, ToBa, SS);
}

void SPATabelleFrm::Form_KeyDown(std::int16_t& keyCode, std::int16_t)
{
    // The form sees keys before the grid does because the constructor switched on KeyPreview.
    ListenTaste(*this, keyCode);
}

void SPATabelleFrm::Form_QueryUnload(std::int16_t& cancel, std::int16_t unloadMode)
{
    // The template copy adds rows to this grid: it closes first.
    if (VorlageHaeltOffen(gSPAPosCopy.exists() ? &*gSPAPosCopy : nullptr, unloadMode))
        cancel = 1;
}

void SPATabelleFrm::Form_Unload(std::int16_t&)
{
    // The template copy works on this table's channels, so it has to close before the files do.
    // exists() is asked first, so that merely looking for the window does not create one.
    VorlageMitSchliessen(gSPAPosCopy.exists() ? &*gSPAPosCopy : nullptr);
    dateienSchliessen();
    ui::L_FormLayoutSave(*this);
    core::QMggfHer(false);
}

// Can be called repeatedly and after a half-failed opening: a channel of 0 or below counts as
// closed, and both are set to 0 at the end. The flags from opening go back to DB_Close with their
// channel.
void SPATabelleFrm::dateienSchliessen()
{
    if (dateien_.PSAKan > 0)
        core::DB_Close(dateien_.PSAKan, dateien_.PSAWarOffen);
    if (dateien_.PSFKan > 0)
        core::DB_Close(dateien_.PSFKan, dateien_.PSFWarOffen);
    dateien_.PSAKan = 0;
    dateien_.PSFKan = 0;
}

// ---------------------------------------------------------------- rows

void SPATabelleFrm::ShowAllePSASaetze()
{
    // Redrawing is held back until the rows are filled. The method does not change the number of
    // rows, so the caller must have set it to match PSAInd.
    SS.setReDraw(false);
    for (int32_t n = PSAErsterSatz; n <= dateien_.PSAInd; ++n)
        ShowPSASatz(n);
    SS.setReDraw(true);
}

// Writes one record into its row, which must already exist; record 25 goes to row 5. Callers use
// it for new rows and again after a text was edited.
void SPATabelleFrm::ShowPSASatz(int32_t n)
{
    PSASatz s = PSASatzLesen(dateien_.PSAKan, n);
    const int32_t row = n - 20;
    SS.SetText(2, row, base::Variant(s.Nr));
    SS.SetText(3, row, base::Variant(std::to_string(s.Art)));
    // Kind 0 is a group row: it gets a grey background and a button in column 1. The button cell
    // is what GruppeAufZu later recognises a group by.
    const bool gruppe = s.Art == 0;
    ui::SS_SetBlock(SS, 2, base::Variant(gruppe), row, row, 1, 4);
    SS.setBlockMode(true);
    SS.setCol(2);
    SS.setCol2(12);
    SS.setRow(row);
    SS.setRow2(row);
    SS.setCellBackColor(gruppe ? kGruppenGrau : forms::vbWindowBackground);
    SS.setBlockMode(false);
    SS.setCol(1);
    SS.setRow(row);
    if (gruppe) {
        SS.setCellType(grid::CellTypeButton);
        SS.setText("-");
    } else {
        SS.setCellType(grid::CellTypeEdit);
    }
    SS.SetText(4, row, base::Variant(s.Bezeichnung));
    // Text t stands in column 4 + t, so text 3 marks column 7. A chain start above 0 means that
    // the text exists and shows as X.
    for (int16_t t = 1; t <= SpArTextAnzahl; ++t)
        SS.SetText(4 + t, row, base::Variant(std::string(s.TextStart(t) > 0 ? "X" : " ")));
    SS.SetText(12, row, base::Variant(core::G_Num2Datum(s.AenderungsTag)));
}

// Gives the designation column the heading that fits the kind of the row. With an empty or other
// kind, as in a grid without rows, the heading stays as it is.
void SPATabelleFrm::SetBezTitel(int32_t row)
{
    const std::string art = SS.cellText(3, row);
    if (art == "0")
        SS.SetText(4, 0, base::Variant(std::string("Anlage / Bauteil")));
    else if (art == "1")
        SS.SetText(4, 0, base::Variant(std::string("Art der Arbeit")));
}

// Collapses or expands the group of the active row by hiding or showing grid rows; the file is not
// touched. The sign in column 1 is the group's state, and a key that does not match it has no
// effect: minus on a collapsed group does nothing.
void SPATabelleFrm::GruppeAufZu(char taste)
{
    if (taste != '-' && taste != '+')
        return;
    const int32_t aktiv = SS.ActiveRow();
    SS.setCol(1);
    SS.setRow(aktiv);
    if (SS.CellType() != grid::CellTypeButton)
        return;
    SS.setReDraw(false);
    const std::string k = SS.cellText(3, aktiv);
    const std::string c = SS.cellText(1, aktiv);
    const int32_t letzte = SS.MaxRows();
    // The group ends before the next row whose kind is not above its own.
    auto endet = [&](int32_t i) {
        // The kinds are compared as text, which orders single digits correctly. With kinds 0, 1,
        // 1, 0 and the first row active, rows 2 and 3 belong to the group and row 4 ends it.
        const std::string art = SS.cellText(3, i);
        return !art.empty() && !(art > k);
    };
    // A group in the last row has nothing below it to hide, so its sign stays unchanged.
    if (c == "-" && taste == '-' && aktiv != letzte) {
        SS.SetText(1, aktiv, base::Variant(std::string("+")));
        for (int32_t i = aktiv + 1; i <= letzte && !endet(i); ++i) {
            SS.setRow(i);
            SS.setRowHidden(true);
        }
    } else if (c == "+" && taste == '+' && aktiv != letzte) {
        SS.SetText(1, aktiv, base::Variant(std::string("-")));
        for (int32_t i = aktiv + 1; i <= letzte && !endet(i); ++i) {
            SS.setRow(i);
            SS.setRowHidden(false);
            SS.setCol(1);
            if (SS.CellType() == grid::CellTypeButton)
                SS.SetText(1, i, base::Variant(std::string("-")));
        }
    }
    SS.setReDraw(true);
}

// ---------------------------------------------------------------- commands

void SPATabelleFrm::nachNeuemSatz(int32_t satzNr)
{
    // Opens a row at the place the new record has in the file, which moves the following rows down
    // by one and keeps row = record - 20 true. SetBezTitel comes last because it reads the kind
    // that ShowPSASatz has just written.
    const int32_t row = satzNr - 20;
    SS.InsertRows(row, 1);  // the grid grows by the row
    ZeileAktivieren(SS, row);
    ShowPSASatz(satzNr);
    SetBezTitel(row);
}

void SPATabelleFrm::NeuerSatz()
{
    // The number of the active row is the starting value for the new one; an empty grid starts
    // with an empty number.
    std::string nr = SS.MaxRows() > 0 ? SS.cellText(2, SS.ActiveRow()) : std::string();
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSpArNummer(nr, dateien_.PSAKan, dateien_.PSAInd, gefunden, neu);
    // An empty number, a number already found or no record number means that nothing was created,
    // so the grid must not get a row.
    if (nr.empty() || gefunden != 0 || neu <= 0) {
        ui::L_SetFocus(SS);
        return;
    }
    nachNeuemSatz(neu);
}

void SPATabelleFrm::SatzKopieren()
{
    if (SS.MaxRows() < 1)
        return;
    const int32_t quelle = SS.ActiveRow() + 20;
    // The source is read before the new record is requested. A record inserted at or before it
    // would shift the numbers, and quelle would then point to a different record.
    std::string satz = core::DB_GetSatz(dateien_.PSAKan, quelle, PSASatzLaenge);
    std::string nr = SS.cellText(2, SS.ActiveRow());
    int16_t gefunden = 0;
    int32_t neu = 0;
    modSG01::NeueSpArNummer(nr, dateien_.PSAKan, dateien_.PSAInd, gefunden, neu);
    if (nr.empty() || gefunden != 0 || neu <= 0)
        return;
    // The texts are copied before the row is shown, so that the text marks of the new row are read
    // from the finished record.
    modSG01::CopyPSATexte(satz, dateien_.PSAKan, neu, dateien_.PSFKan, dateien_.PSFInd);
    nachNeuemSatz(neu);
}

void SPATabelleFrm::SatzLoeschen()
{
    if (SS.MaxRows() < 1)
        return;
    const int32_t row = SS.ActiveRow();
    if (SS.cellText(1, row) == "+")
        return;  // a collapsed group keeps its hidden entries
    int32_t satzNr = row + 20;
    // Record and grid row go together, and the last record number is read again in between. An
    // expanded group loses just its own row here; its entries stay.
    core::DB_DeleteSatz(core::AktProjekt + ".PSA", satzNr);
    core::DB_GetLastSatzNr(dateien_.PSAInd, dateien_.PSAKan);
    SS.DeleteRows(row, 1);  // the grid shrinks by the row
    if (SS.MaxRows() > 0) {
        // The following record has moved up into the same row and becomes active. After deleting
        // row 5 of 5, the limit makes row 4 active.
        ZeileAktivieren(SS, std::min(row, SS.MaxRows()));
        SetBezTitel(SS.ActiveRow());
    }
}

void SPATabelleFrm::MaskeOeffnen()
{
    if (SS.MaxRows() < 1)
        return;
    // The heading is blanked while the mask is open, as the mask can page between groups and
    // entries; SetBezTitel restores it afterwards.
    SS.SetText(4, 0, base::Variant(std::string(" ")));
    SS.setOperationMode(grid::OpModeRow);
    {
        forms::FormRef<SPAMaskeFrm> maske;
        maske->pTabelle = this;
        maske->pPSAKan = dateien_.PSAKan;
        maske->pPSAInd = dateien_.PSAInd;
        // The mask works with record numbers, so the active row is converted: row 5 opens record
        // 25.
        maske->pCurrSaNr = SS.ActiveRow() + 20;
        maske->pPSFKan = dateien_.PSFKan;
        maske->pPSFInd = dateien_.PSFInd;
        maske->Show(forms::vbModal, this);
        // The last number in the text file is taken over from the mask before it is unloaded. The
        // one of the record file is read from the file further down instead.
        dateien_.PSFInd = maske->pPSFInd;
        if (maske->isLoaded())
            forms::Unload(*maske);
    }
    SS.setOperationMode(grid::OpModeExtended);
    core::DB_GetLastSatzNr(dateien_.PSAInd, dateien_.PSAKan);
    if (SS.MaxRows() > 0) {
        // The mask can delete records, so the row is limited to those still present.
        ZeileAktivieren(SS, std::min(SS.Row(), SS.MaxRows()));
        SetBezTitel(SS.ActiveRow());
    }
}

void SPATabelleFrm::SatzSuchen()
{
    int32_t row = SS.ActiveRow();
    bool ok = false;
    // row goes in as the active row and comes back as the row found. It is checked against the
    // grid before use, and without a hit the selection stays where it was.
    modSG01::SpArNummerSuchen(dateien_.PSAKan, dateien_.PSAInd, row, ok);
    if (!ok || row < 1 || row > SS.MaxRows())
        return;
    if (modSG01::IsSSRowHidden(SS, row))
        return;  // inside a collapsed group
    ZeileAktivieren(SS, row);
    SetBezTitel(row);
}

void SPATabelleFrm::TextBearbeiten(int16_t k)
{
    // k counts the texts from 1, while SpArTextArten counts from 0.
    if (k < 1 || k > SpArTextAnzahl || SS.MaxRows() < 1)
        return;
    const int32_t row = SS.ActiveRow();
    if (SS.cellText(3, row) == "0" && k != 1)
        return;  // a group row has only its text
    modSG01::SpArTextBearbeiten(k, SpArTextArten[std::size_t(k - 1)].Titel, dateien_.PSAKan, row + 20,
                                dateien_.PSFKan, dateien_.PSFInd);
    // Shows the record again because editing can create or remove the text, which changes its X
    // mark, and can alter the change date.
    ShowPSASatz(row + 20);
}

void SPATabelleFrm::GesamtesProjekt()
{
    // The question appears when there are records to lose. Cancelling it or the file dialog leaves
    // files and table as they are.
    if (dateien_.PSAInd >= PSAErsterSatz &&
        forms::MsgBox("Die Positionen des bestehenden Projektes werden dabei gelöscht!", 273,
                      std::string("Achtung")) != forms::vbOK)
        return;
    PlanDateiDialog d;
    d.flags = 4100;
    d.startOrdner = core::glPrjPf;
    d.titel = "Projekt auswählen";
    d.filter = "Alle Dateien(*.PSA)|*.PSA";
    const std::string datei = PlanDateiWaehlen(d);
    if (datei.empty())
        return;  // cancelled: nothing changes
    SpArProjektUebernehmen(datei, core::AktProjekt, dateien_);
    // The table follows the files, replaced or not.
    SS.setMaxRows(std::max<int32_t>(0, dateien_.PSAInd - 20));
    // Runs after the row count was adjusted, because ShowPSASatz expects its rows to exist; title
    // and active row then follow from the new contents.
    ShowAllePSASaetze();
    SetBezTitel(1);
    ZeileAktivieren(SS, 1);
    ui::L_SetFocus(SS);
}

// ---------------------------------------------------------------- tools

void SPATabelleFrm::InitToolBar()
{
    WerkzeugleisteAufbauen(ToBa, MitBlaetternUndHilfe({{"ID_NEW", 30, "Position anlegen <Alt+Einfg>"},
                                                       {"ID_COPY", 5, "Position kopieren <F4>"},
                                                       {"ID_DEL", 25, "Position löschen <Alt+Entf>"},
                                                       Trenner(),
                                                       {"ID_BEARB", 18, "Position bearbeiten <F9>"},
                                                       {"ID_SUCHEN", 3, "Position suchen <F2>"},
                                                       Trenner(),
                                                       {"ID_PRN", 17, "Spätere Arbeiten drucken <F8>"},
                                                       Trenner(),
                                                       {"ID_VORLCOPY", 24, "Positionen aus Vorlageprojekt kopieren <Umsch+F4>"},
                                                       Trenner()}));
    // The print form and the template copy come with their own windows, as
    // their menu items.
    WerkzeugFreigeben(ToBa, "ID_PRN", menDrucken(0).Enabled());
    // Tool and menu item share one state, taken over once at this point. Enabling the menu item
    // later does not change the button.
    WerkzeugFreigeben(ToBa, "ID_VORLCOPY", menKopieren(1).Enabled());
}

// Keys that are not commands of this table, such as those for paging and help, go on to the
// handler shared by the list windows.
void SPATabelleFrm::werkzeug(const std::string& key)
{
    if (key == "ID_NEW")
        NeuerSatz();
    else if (key == "ID_COPY")
        SatzKopieren();
    else if (key == "ID_DEL")
        SatzLoeschen();
    else if (key == "ID_BEARB")
        MaskeOeffnen();
    else if (key == "ID_SUCHEN")
        SatzSuchen();
    else if (key == "ID_PRN")
        Drucken();
    else if (key == "ID_VORLCOPY")
        EinzelneSpArPositionenKopieren(*this);
    else
        BlaetterWerkzeug(*this, key);
}

void SPATabelleFrm::kopfTip(double x, double y)
{
    static const char* const tips[SpArTextAnzahl] = {"Text",  "Häufigkeit",    "Gefährdung", "Sicherheitstechnische Einrichtung",
                                                     "Pläne", "LV Positionen", "Hinweis"};
    std::int32_t col = 0, row = -1;
    std::string tip;
    // Tips appear just over the header row of the text columns: column 5 takes the first entry,
    // column 11 the last. Elsewhere tip stays empty, which clears the previous one.
    if (SS.GetCellFromScreenCoord(x, y, col, row) && row == 0 && col >= 5 && col <= 11)
        tip = tips[col - 5];
    // The mouse sends many moves within one cell, so the tip is set just when it changes.
    if (SS.ToolTipText() != tip)
        SS.setToolTipText(tip);
}

void SPATabelleFrm::Drucken()
{
    // The print layer may not have registered its function, and calling an empty one would fail.
    // The grid is passed along with the channels.
    if (planDruckLink().SpArDrucken && dateien_.PSAKan > 0)
        planDruckLink().SpArDrucken(dateien_.PSAKan, dateien_.PSAInd, dateien_.PSFKan, dateien_.PSFInd, &SS);
}

void SPATabelleFrm::vorlageAbgelegt(forms::Control& quelle)
{
    // Only the template window's grid, while it carries its drag mark.
    if (quelle.Name() != "SSV" || base::Val(quelle.Tag()) <= 0)
        return;
    // The cast accepts a form that offers the later-works template interface; a grid of the same
    // name on a different kind of window is ignored.
    auto* vorlage = dynamic_cast<SpArVorlageQuelle*>(&quelle.form());
    if (!vorlage)
        return;
    vorlage->CopySpArPosition();
    ui::L_SetFocus(quelle);
}

// ---------------------------------------------------------------- input

void SPATabelleFrm::gridTaste(std::int16_t& keyCode, std::int16_t shift)
{
    // Creating and deleting are passed in as callbacks; a true result means the key has been dealt
    // with.
    if (AnlegenLoeschenTaste(keyCode, shift, [this] { NeuerSatz(); }, [this] { SatzLoeschen(); }))
        return;
    if (shift == forms::vbShiftMask && keyCode == forms::vbKeyDelete)
        keyCode = 0;  // swallowed
}

void SPATabelleFrm::zellKlick(int32_t col, int32_t row)
{
    if (col != 1 || row < 1)
        return;
    const std::string c = SS.cellText(1, row);
    if (c == "-" || c == "+") {
        // The clicked row is made active first because GruppeAufZu works on the active row. It
        // gets the sign now shown, so a click on minus collapses and a click on plus expands.
        SS.setCol(1);
        SS.setRow(row);
        SS.setAction(grid::ActionActiveCell);
        GruppeAufZu(c[0]);
    }
}

void SPATabelleFrm::zellDoppelKlick(int32_t col, int32_t row)
{
    // Text columns open their text directly: column 7 becomes text 3. Number, kind, designation
    // and change date open the mask, and column 1 is left to the single click.
    if (col >= 5 && col <= 11)
        TextBearbeiten(int16_t(col - 4));
    else if ((col >= 2 && col <= 4) || col == 12)
        if (row >= 1)
            MaskeOeffnen();
}

} // namespace plan
