// The plan window: opening, loading, panes, activation and closing.
#include "plan/SGBZPlanBearb02Frm.h"

#include "plan/PlanDateien.h"
#include "plan/PlanKetten.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SGPlanPosCopyFrm.h"

#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Error.h"
#include "platform/base/KeptBuffer.h"
#include "platform/base/Numeric.h"
#include "platform/forms/Runtime.h"
#include "project/PSGKopf.h"
#include "project/SGFirstFrm.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/SSRoutines.h"

#include <algorithm>
#include <cmath>

namespace plan {

forms::FormRef<SGBZPlanBearb02Frm> gSGBZPlanBearb02;

namespace {

struct SpalteDef {
    const char* typ;
    int32_t breite;
    const char* kopf;
    const char* beschreibung;  // second header row for the grid tools, "" none
};
// Column table: type code, maximum input length, caption, descriptor.
const SpalteDef kSpalten[22] = {
    {"", 0, "", ""},
    {"M", 1, "+/-", ""},
    {"M", 10, "Nummer", "Nummer"},
    {"#,0;;\\ \\", 1, "Art", ""},
    {ui::kFreitextAnsi, 43, " ", ""},
    {"M", 10, "Gemein- samkeit", "Gemeinsamkeit"},
    {"M", 10, "Zuständig", ""},
    {"J", 1, " O", ""},
    {"D", 10, "Beginn [Tag]", "Beginn [Tag]"},
    {"#0;;\\ \\", 4, "Dauer [Tage]", "Dauer [Tage]"},
    {"D", 10, "Ende [Tag]", "Ende [Tag]"},
    {"J", 1, " M", ""},
    {"J", 1, "Tx", "Text"},
    {"J", 1, "Po", "Text LV Positionen"},
    {"J", 1, "Re", "Text Regelwerk"},
    {"J", 1, "Pl", "Text Pläne"},
    {"J", 1, "No", "Notiz"},
    {"D", 10, "Änderungs- datum", "Änderungsdatum"},
    {ui::kFreitextAnsi, 15, "", ""},
    {ui::kFreitextAnsi, 15, "", ""},
    {ui::kFreitextAnsi, 15, "", ""},
    {"", 0, "IDNr", ""},
};

bool leer(const std::string& caption)
{
    return caption.find_first_not_of(' ') == std::string::npos || caption == "&";
}

// A separator: a border along the right edge of the column over all rows.
void trennlinie(grid::Spread& ss, int32_t col)
{
    ss.setCol(col);
    ss.setCol2(col);
    ss.setRow(-1);
    ss.setRow2(-1);
    ss.setBlockMode(true);
    ss.setCellBorderStyle(grid::BorderStyleSolid);
    ss.setCellBorderType(grid::BorderTypeRight);
    ss.setAction(grid::ActionSetCellBorder);
    ss.setBlockMode(false);
}

forms::Form* hauptfenster()
{
    for (forms::Form* f : forms::Forms())
        if (f->Name() == "MDIMain")
            return f;
    return nullptr;
}

} // namespace

namespace {
std::unique_ptr<PlanZeilen> zeilenFuer(forms::ControlArray<grid::Spread>& ss, forms::ControlArray<forms::PictureBox>& pic,
                                       plantrel::PlantrelCtrl& bzp)
{
    for (int16_t i = 0; i <= 3; ++i)
        pic.add(i, {0, 420, 4500, 2500});
    for (int16_t i = 0; i <= 3; ++i)
        ss.add(i, {0, 0, 4500, 2500});
    return std::make_unique<PlanZeilen>(ss(0), bzp);
}
} // namespace

SGBZPlanBearb02Frm::SGBZPlanBearb02Frm()
    : Form("SGBZPlanBearb02Frm"), zeilenPtr_(zeilenFuer(SS, Pic, BZP)), zeilen_(*zeilenPtr_)
{
    zeilen_.GewerkVorhanden = [this](const std::string& nr) { return gewerkVorhanden(nr); };
    setCaption("SiGe-Plan erfassen");
    setMDIChild(true);
    SS(0).setContainer(&Pic(0));
    for (int16_t i = 1; i <= 3; ++i)
        SS(i).setContainer(&Pic(2));
    BZLst.setContainer(&Pic(1));
    BZP.setContainer(&Pic(1));
    SSTab.setContainer(&Pic(2));
    BZPG.setContainer(&Pic(3));
    It.setContainer(&Pic(0));

    // Form_Initialize: the column table.
    SpaltenTab = base::Variant::array({{1, 21}, {1, 2}});
    for (int32_t c = 1; c <= 20; ++c) {
        SpaltenTab.at(c, 1) = base::Variant(kSpalten[c].typ);
        SpaltenTab.at(c, 2) = base::Variant(kSpalten[c].breite);
    }

    // Until their commands come, every item but the separators is disabled.
    auto item = [](forms::ControlArray<forms::Menu>& arr, forms::Menu& top, int16_t i, const std::string& caption) {
        forms::addMenuItem(arr, top, i, caption, caption == "-");
    };
    const char* bearb[] = {"&Position suchen", "-", "Position &anlegen    Alt+Einfg", "Position &kopieren",
                           "Position &löschen     Alt+Entf", "Position &umnummerieren", "-", "Position &bearbeiten ...",
                           "Maßnahme unterbrechen", "-", "&Spalten beschriften ..."};
    for (int16_t i = 0; i <= 10; ++i)
        item(menBearbeiten, menBearb, i, bearb[i]);
    // F2 searches and F9 opens the position window from wherever the focus
    // is in the window (the cell editor included). F4 stays with the cell
    // editor, which copies the position with it in the designation and
    // takes the value from above in the other columns (It_KeyDown).
    menBearbeiten(0).setShortcut(forms::vbKeyF2);
    menBearbeiten(7).setShortcut(forms::vbKeyF9);
    item(menKopieren, menKop, 0, "&Einzelne Positionen");
    item(menKopieren, menKop, 1, "&Gesamtes SiGe-Projekt");
    const char* ans[] = {"&Bauzeitenplan", "&Gemeinsame Zuständigkeiten + Zuständige Gewerke", "-",
                         "&Tabellenspalten ..."};
    for (int16_t i = 0; i <= 3; ++i)
        item(menAnsicht, menAns, i, ans[i]);
    const char* blk[] = {"&Darstellung ...", "&Zeitskala ...", "-", "Zeichen&modus ein/aus", "Zeichen&elemente"};
    for (int16_t i = 0; i <= 4; ++i)
        item(menBalken, menBlk, i, blk[i]);
    const char* elem[] = {"&Zeichenobjekt markieren", "&Linie", "&Rechteck", "&Ellipse", "abger&undetes Rechteck",
                          "&Textfeld", "&Bild einfügen"};
    for (int16_t i = 0; i <= 6; ++i)
        item(menElem, menBalken(4), i, elem[i]);
    const char* dru[] = {"SiGe &Plan", "&Liste der auszuschreibenden LV-Positionen", "-", "SiGe &Bauzeitenplan"};
    for (int16_t i = 0; i <= 3; ++i)
        item(menDruck, menDru, i, dru[i]);
    const char* ext[] = {"Ansicht &laden ...", "Ansicht &speichern ...", "-", "E&xcel Export...", "Excel &Import...",
                         "&MS-Project Export ...", "-", "&Benutzerdefinierte Planköpfe bearbeiten ...", "-",
                         "&Optionen"};
    for (int16_t i = 0; i <= 9; ++i)
        item(menExt, menExtras, i, ext[i]);
    menPop1.setVisible(false);
    menBearbeiten.on(&forms::Menu::Click, [this](int16_t i) { menBearbeiten_Click(i); });
    menBearb.Click = [this] { menBearb_Click(); };
    for (int16_t i : {0, 2, 3, 4, 5, 8})
        menBearbeiten(i).setEnabled(true);
    menAnsicht.on(&forms::Menu::Click, [this](int16_t i) { menAnsicht_Click(i); });
    menElem.on(&forms::Menu::Click, [this](int16_t i) { menElem_Click(i); });
    for (int16_t i : {0, 1, 3})
        menAnsicht(i).setEnabled(true);
    for (int16_t i : {3, 4})
        menBalken(i).setEnabled(true);
    for (int16_t i = 0; i <= 4; ++i)  // text fields and pictures need their dialogs
        menElem(i).setEnabled(true);
    ToBa.ButtonClick = [this](comctl::Tool& t) { ToBa_ButtonClick(t.Key()); };
    ToBa1.ButtonClick = [this](comctl::Tool& t) { ToBa1_ButtonClick(t.Key()); };
    menBalken.on(&forms::Menu::Click, [this](int16_t i) { menBalken_Click(i); });
    ereignisseVerbinden();
    diagrammVerbinden();
    popupAnlegen();
    // Insert, Extras and Print menus (PlanExtras.cpp).
    menKopieren.on(&forms::Menu::Click, [this](int16_t i) { menKopieren_Click(i); });
    menExt.on(&forms::Menu::Click, [this](int16_t i) { menExt_Click(i); });
    menDruck.on(&forms::Menu::Click, [this](int16_t i) { menDruck_Click(i); });
    AustauschMenuesFreigeben();
    VirtSpread.setVisible(false);
    PositionsFensterAnbinden(*this);
    VorlageKopieAnbinden(*this);
}

SGBZPlanBearb02Frm::~SGBZPlanBearb02Frm() = default;

std::string SGBZPlanBearb02Frm::FreieSpalteBeschreibung(int32_t n) const
{
    const std::string& bez = FreieSpBez[n];
    return leer(bez) ? std::string("| |a|") : "| |a|" + bez;
}



bool SGBZPlanBearb02Frm::Form_Open()
{
    if (isLoaded()) {
        Show(forms::vbModeless);  // the open window keeps its channels and state
        return true;
    }
    if (core::AktProjekt.empty())
        return false;
    // Access 103 locks other writers out; the window keeps that channel for
    // its whole life, so nobody gets in between the test and the work.
    // The window keeps its project: its files are written there even when
    // another project becomes current meanwhile.
    projekt_ = core::AktProjekt;
    std::string psg = projekt_ + ".PSG";
    core::DB_Open(psg, core::DBZugriffRandomSperre, PSGKan, PSGInd, psgWasOpen_);
    std::string psf = projekt_ + ".PSF";
    if (PSGKan != 0)
        core::DB_Open(psf, core::DBZugriffBinaer, PSFKan, PSFInd, psfWasOpen_);
    if (PSGKan == 0 || PSFKan == 0) {
        dateienSchliessen();
        return false;
    }
    bool ausVorlage = false;  // the assistant chose a template
    if (PSGInd < project::PSGErsterSatz) {
        project::SGFirstFrm assistent;
        assistent.Aktion = 1;
        forms::Load(assistent);
        assistent.Show(forms::vbModal);
        bool weiter = assistent.Weiter;
        int16_t fall = assistent.Fall;
        if (assistent.isLoaded())
            forms::Unload(assistent);
        if (!weiter) {
            dateienSchliessen();
            return false;
        }
        StartFall = fall;
        ausVorlage = fall == 1;
    }
    FreieSpaltenLesen();
    planAbgelehnt_ = false;
    Show(forms::vbModeless);
    if (planAbgelehnt_) {
        forms::Unload(*this);
        return false;
    }
    // The template chooser cancelled (or its template refused): the empty
    // plan and the empty template window go, and the assistant asks again.
    // The objects unloaded here live until this handler has returned.
    if (ausVorlage && gSGPlanPosCopy.exists() && gSGPlanPosCopy->isLoaded() && !gSGPlanPosCopy->VorlageOffen()) {
        forms::Unload(*gSGPlanPosCopy);
        planAbgelehnt_ = true;  // nothing was built: the plan file stays as it was
        forms::Unload(*this);
        return gSGBZPlanBearb02->Form_Open();
    }
    // A plan built from a template: the template window, opened while the
    // plan loaded, comes in front of it, as the plan refuses to close while
    // the template window is open. Both stand in the plan's arrangement
    // again: the window shown over the maximised plan came up maximised and
    // covered it. (The plan's first activation has already cleared its
    // start case.)
    if (ausVorlage && gSGPlanPosCopy.exists() && gSGPlanPosCopy->isLoaded()) {
        gSGPlanPosCopy->Show(forms::vbModeless);
        if (auto* mdi = dynamic_cast<forms::MDIForm*>(ui::MainWindow()))
            mdi->Arrange(MDIMainArrange);
    }
    return true;
}

void SGBZPlanBearb02Frm::dateienSchliessen()
{
    core::DB_Close(PSGKan, psgWasOpen_);
    core::DB_Close(PSFKan, psfWasOpen_);
}

void SGBZPlanBearb02Frm::FreieSpaltenLesen()
{
    const project::PSGKopfSatz kopf(PSGKan, project::PSGKopf::FreieSpalte1.satz);
    const project::PSGKopfFeld felder[3] = {project::PSGKopf::FreieSpalte1, project::PSGKopf::FreieSpalte2,
                                            project::PSGKopf::FreieSpalte3};
    for (int i = 0; i < 3; ++i) {
        std::string t = kopf.Text(felder[i]);
        std::size_t a = t.find_first_not_of(' ');
        t = a == std::string::npos ? std::string() : t.substr(a, t.find_last_not_of(' ') - a + 1);
        FreieSpBez[i] = t.empty() ? "&" : t;
    }
}

void SGBZPlanBearb02Frm::gridsVorbereiten()
{
    grid::Spread& ss = SS(0);
    ss.setMaxCols(21);
    ss.setMaxRows(PSGInd - 20 > 0 ? PSGInd - 20 : 0);
    ss.setLockBackColor(forms::OLE_COLOR(core::glHfgE));
    ss.setLockForeColor(forms::OLE_COLOR(core::glVfgE));
    ss.setColHeaderRows(2);
    for (int32_t c = 1; c <= 21; ++c) {
        std::string kopf = c >= 18 && c <= 20 ? FreieSpBez[c - 18] : kSpalten[c].kopf;
        ss.SetText(c, 0, base::Variant(kopf));
    }
    for (int32_t c = 1; c <= 21; ++c) {
        std::string b = kSpalten[c].beschreibung;
        if (c >= 18 && c <= 20)
            ss.SetText(c, KopfZeile2, base::Variant(FreieSpalteBeschreibung(c - 18)));
        else if (!b.empty())
            ss.SetText(c, KopfZeile2, base::Variant("| |a|" + b));
    }
    ss.setRow(KopfZeile2);
    ss.setRowHidden(true);
    // Measures are most rows: their background is the columns' own, so a
    // row needs cell formats only where it differs.
    for (int32_t c = 2; c <= 8; ++c) {
        ss.setCol(c);
        ss.setRow(-1);
        ss.setCellBackColor(forms::OLE_COLOR(0x80000005u));
    }
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 1, 3);
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 10, 10);
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 12, 17);
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 21, 21);
    // Every row kind the grid shows (0, 1, 2) locks these as well: locked
    // by column, a row needs no cell format of its own for them.
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 11, 11);
    ui::SS_SetBlock(ss, 1, base::Variant(true), -1, -1, 18, 20);
    for (int32_t c : {3, 7, 11, 21}) {
        ss.setCol(c);
        ss.setColHidden(true);
    }
    for (int32_t c = 18; c <= 20; ++c) {
        ss.setCol(c);
        ss.setColHidden(leer(FreieSpBez[c - 18]));
    }
    for (int32_t c : {4, 7, 11, 16, 17})
        trennlinie(ss, c);
    auto zellArt = [](grid::Spread& g, int32_t c) {
        g.setCol(c);
        g.setRow(-1);
        switch (c) {
        case 3:
        case 9:
        case 21:
            g.setCellType(grid::CellTypeInteger);
            break;
        default:
            g.setCellType(grid::CellTypeEdit);
            g.setTypeMaxEditLen(kSpalten[c].breite > 0 ? kSpalten[c].breite : 10);
            if (std::string(kSpalten[c].typ) == "M" || std::string(kSpalten[c].typ) == "J")
                g.setTypeEditCharCase(1);
            break;
        }
    };
    for (int16_t g = 1; g <= 3; ++g) {
        grid::Spread& r = SS(g);
        r.setOperationMode(grid::OpModeRow);
        r.setMaxCols(11);
        r.setMaxRows(0);
        // Each column is captioned as the position grid's column it is
        // filled from: 1 to 9 the same, 10 the trade, 11 the task ID.
        for (int32_t c = 1; c <= 9; ++c)
            r.SetText(c, 0, base::Variant(std::string(kSpalten[c].kopf)));
        r.SetText(10, 0, base::Variant(std::string(kSpalten[6].kopf)));
        r.SetText(11, 0, base::Variant(std::string(kSpalten[21].kopf)));
        // Two lines, as the position grid's header gives its captions:
        // "Gemein- samkeit" breaks there instead of being cut.
        if (ergebnisKopfHoehe_ <= 0)
            ergebnisKopfHoehe_ = 2 * r.RowHeight(0);
        r.setRowHeight(0, ergebnisKopfHoehe_);
        for (int32_t c : {1, 9}) {
            r.setCol(c);
            r.setColHidden(true);
        }
        for (int32_t c : {4, 7})
            trennlinie(r, c);
        for (int32_t c = 1; c <= 9; ++c)
            zellArt(r, c);
    }
    for (int32_t c = 1; c <= 21; ++c)
        zellArt(ss, c);
    if (SSTab.Tabs().Count() != 3) {
        SSTab.Tabs().Clear();
        SSTab.Tabs().Add(-1, {}, "Gemeinsame Schutzeinrichtungen");
        SSTab.Tabs().Add(-1, {}, "Gemeinsame Zuständigkeit");
        SSTab.Tabs().Add(-1, {}, "Zuständige Gewerke");
    }
    SS(1).setVisible(true);
}

void SGBZPlanBearb02Frm::ergebnisBreitenUebernehmen()
{
    // After the view: it sets the position grid's widths.
    for (int16_t g = 1; g <= 3; ++g)
        for (int32_t c = 1; c <= 11; ++c)
            SS(g).setColWidth(c, SS(0).ColWidth(c));
}

AnsichtZiel SGBZPlanBearb02Frm::ansichtZiel()
{
    return AnsichtZiel{Ansicht, SS(0), BZP, BZLst.ctrl(), PlanBeginn, PlanEnde};
}

void SGBZPlanBearb02Frm::Form_Load()
{
    FormBereit = BauzeitPlanAktiv = GZ_keitenAktiv = SplitGesetzt = 0;
    LinksBloecke.assign(2, 0);  // sized by LoadLinks and StoreLinks as the links need
    core::QMggfWeg();
    setWidth(9400);
    setHeight(5800);
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, hauptfenster());
    setWindowState(forms::vbMaximized);
    InitToolBars();
    BZP.InitControl();
    BZP.SetZeitleiste(BZLst.hWnd());

    // The plan's days first: the view's time scales span them.
    zeilen_.PSGKan = PSGKan;
    zeilen_.PSGInd = PSGInd;
    InitPlanBeginnEnde(PSGKan, PSGInd, PlanBeginn, PlanEnde);
    zeilen_.PlanBeginn = PlanBeginn;

    gridsVorbereiten();
    AnsichtLaden = -1;
    AnsichtLesenSchreiben(1, projekt_ + ".PSGA", ansichtZiel());
    AnsichtLaden = 0;
    ergebnisBreitenUebernehmen();
    SS(0).setReDraw(true);
    BauzeitPlanAktiv = Ansicht.BauzeitPlanAktiv;
    GZ_keitenAktiv = Ansicht.GZ_keitenAktiv;
    HSplitTop = Ansicht.HSplitTop;
    VSplitLeft = Ansicht.VSplitLeft;
    MDIMainArrange = Ansicht.MDIMainArrange;
    ZoomSkala = Ansicht.ZoomSkala;

    ToBa1.setVisible(false);
    menBlk.setEnabled(false);
    menBalken(4).setEnabled(false);
    menPop1.setVisible(false);

    VSplit.setWidth(ui::L_GetSystemMetrics(32) / 100.0 * 70);
    VSplit.ZOrder(0);
    HSplit.setHeight(ui::L_GetSystemMetrics(33) / 100.0 * 70);
    VSplit.setVisible(false);
    HSplit.setVisible(false);
    for (int16_t i = 1; i <= 3; ++i)
        Pic(i).setVisible(false);

    if (StartFall == 1) {
        // The plan is built from a template: the copy window opens beside
        // the shown window, the empty grid stays hidden meanwhile.
        Pic(0).setVisible(false);
        Show(forms::vbModeless);
        menKopieren_Click(0);
        Pic(0).setVisible(true);
    }
    if (StartFall == 2)
        menKopieren_Click(1);
    if (!zeilen_.ShowAllPSGSaetze()) {
        planAbgelehnt_ = true;  // Form_Open unloads the window again
        return;
    }
    ShowExcelImportMenu();

    // The chart opens on the plan's own span, from its first bar's start
    // to its last bar's end. The range its header keeps may be another
    // (the year from the day it was made, say): its bars would stand
    // outside the chart, out of reach, and a print would show none.
    const int32_t ersterBalken = ErsterBalken();
    if (ersterBalken > 0) {
        plantrel::Day frueh = ersterBalken, spaet = PlanEnde;
        BZP.GetMinBauBeginnMaxBauEnde(frueh, spaet);
        // A bar's start as stored (a Saturday, say) may lie before the
        // working day it is drawn from.
        PlanBeginn = frueh > 0 ? std::min<int32_t>(ersterBalken, frueh) : ersterBalken;
        PlanEnde = std::max<int32_t>(spaet, PlanBeginn);
        zeilen_.PlanBeginn = PlanBeginn;
    }
    plantrel::Day beginn = PlanBeginn, ende = PlanEnde;
    BZP.SetDateTime(beginn, ende);
    BZP.setNumRows(SS(0).MaxRows() + 1);
    BZP.setTaskHoehe(BZP.TaskHoehe());  // the chart lays its rows out anew
    BZP.setControlMode(2);
    BZP.setEnableChild(true);
    BZP.SetChildPlantrelHWnd(BZPG.hWnd());
    BZPG.setEnableMouse(false);
    BZPG.setScrollBars(2);

    // The chains' anchors, read once: loading writes none of them.
    const project::PSGKopfSatz anker(PSGKan, project::PSGKopf::LinksStart.satz);
    PlanKanaele k{PSGKan, PSFKan, &PSFInd, &anker};
    // The chains' records serve only the check below: they are read into
    // buffers kept for the next open, not held by the window (closing a
    // changed chart writes its chains from the chart).
    base::KeptBuffer<std::string, struct BeschriftungsSaetze> beschriftungSaetze;
    base::KeptBuffer<std::string, struct TeilbalkenSaetze> subTaskSaetze;
    TaskCaptionsGetPut(1, k, *beschriftungSaetze, BeschriftungBloecke, BZP);
    SubTasksGetPut(1, k, *subTaskSaetze, SubTaskBloecke, BZP);
    LoadLinks(k, LinksBloecke, BZP, &linksStand_);
    // The links were recalculated on loading: a successor that moved gets
    // its dates in row and record, so that grid, records and prints show
    // the chart's dates.
    NachfolgerTermineSchreiben(true);
    ShowTaskEndDates();
    DrawingObjectsGetPut(1, projekt_ + ".PSGZ", BZP);
    // Which chains hold what the chart would store: closing an unchanged
    // chart then builds no record (the records are still in the cache now).
    KettenPruefen(k, *beschriftungSaetze, BeschriftungBloecke, *subTaskSaetze, SubTaskBloecke, LinksBloecke, linksStand_,
                  BZP, kettenStand_);

    if (SS(0).MaxRows() >= 1) {
        SS(0).setCol(4);
        SS(0).setRow(1);
        SS(0).setAction(grid::ActionActiveCell);
        // The panes are laid out only after loading: in the grid's size of
        // now the active cell was scrolled to the left edge, which would
        // leave the first columns out of sight in the laid-out window.
        SS(0).setLeftCol(1);
    }
    paneStatus();
    if (ersterBalken > 0)
        BZP.ScrollHorzTo(BZP.geometry().dayLeft(ersterBalken));
    FormBereit = -1;
}

int32_t SGBZPlanBearb02Frm::ErsterBalken() const
{
    int32_t erster = 0;
    for (const plantrel::Task& t : BZP.tasks())
        if (const int32_t start = BZP.FBd(t.nr); start > 0 && (erster == 0 || start < erster))
            erster = start;
    return erster;
}

void SGBZPlanBearb02Frm::paneStatus()
{
    // The chart's state first: a hidden chart hides the common pane too.
    SetBauzeitPlanStatus();
    SetGZ_keitenStatus();
}

void SGBZPlanBearb02Frm::ShowPSGSatz(int32_t& SatzNr, bool mitBalken) { zeilen_.ShowPSGSatz(SatzNr, mitBalken); }

int32_t SGBZPlanBearb02Frm::GetTaskIDFromRow(int32_t lRow)
{
    grid::Spread& ss = SS(0);
    std::string t = ss.cellText(ss.MaxCols(), lRow);
    return int32_t(std::nearbyint(base::Val(t)));
}

void SGBZPlanBearb02Frm::CreateTimeScales(tembar::CTembarCtrl& z, int16_t Typen, bool Typ8, int32_t Beginn,
                                          int32_t Ende)
{
    bool redraw = z.AutoRedraw();
    z.setAutoRedraw(false);
    z.RemoveAllTimeScales();
    for (int16_t typ : {int16_t(1), int16_t(2), int16_t(4)})
        if (Typen & typ)
            z.AddTimeScale(typ, Beginn, Ende);
    if (Typ8)
        z.AddTimeScale(8, Beginn, Ende);
    z.setSingleTimeScaleHeight(z.SingleTimeScaleHeight());
    z.setAutoRedraw(redraw);
}

void SGBZPlanBearb02Frm::GetTimeScales(int32_t& Typen, bool& Typ8)
{
    Typen = 0;
    Typ8 = false;
    auto& z = BZLst.ctrl();
    for (int16_t i = 0; i < z.TimeScalesCount(); ++i) {
        int16_t t = z.TimeScaleType(i);
        if (t == 8)
            Typ8 = true;
        else if (t == 1 || t == 2 || t == 4)
            Typen |= t;
    }
}

base::Variant SGBZPlanBearb02Frm::psiaElem(int32_t Index) const
{
    if (Index < 1 || Index > 21)
        base::raiseError(9, "psiaElem " + std::to_string(Index));
    return SpaltenTab.at(Index, 1);
}

void SGBZPlanBearb02Frm::ShowTaskEndDates()
{
    for (int32_t i = 0; i < BZP.NumTasks(); ++i) {
        int32_t task = BZP.GetTaskNrToIndex(i);
        if (BZP.IsMileStone(task) != 0)
            continue;
        // Most rows show their end already (the fill wrote it): only the
        // ends the links moved are written.
        const std::string ende = core::G_Num2Datum(BZP.FEd(task));
        const int32_t zeile = BZP.ZNr(task);
        if (SS(0).cellTextRef(10, zeile) != ende)
            SS(0).SetText(10, zeile, base::Variant(ende));
    }
}

void SGBZPlanBearb02Frm::ShowExcelImportMenu() { menExt(4).setVisible(PSGInd < project::PSGErsterSatz); }

int32_t SGBZPlanBearb02Frm::NichtNegativ(int32_t& Wert)
{
    if (Wert < 0)
        Wert = 0;
    return Wert;
}

void SGBZPlanBearb02Frm::setZellwechselOffen(bool on)
{
    grid::Spread& ss = SS(0);
    const int32_t c = ss.Col(), r = ss.Row();
    const bool mitEditor = !on && It.Visible() && c >= 1 && r >= 1 && r <= ss.MaxRows();
    const std::string vorher = mitEditor ? ss.cellText(c, r) : std::string();
    zeilen_.setZellwechselOffen(on);
    // Ending the change may rewrite other cells of the row (a start emptied
    // empties the duration, a duration without start gets the plan's first
    // day). The editor, laid over its cell before, takes the cell's new
    // text: leaving it would write the old one back.
    if (!mitEditor || r > ss.MaxRows() || ss.cellText(c, r) == vorher)
        return;
    if (editorAufGesperrterZelle()) {
        gesperrteZelleZeigen(c, r);
        return;
    }
    int32_t keineSpalte = -1, keineZeile = -1, nc = c, nr = r;
    ui::SetSSUnReDo(ss, It, keineSpalte, keineZeile, nc, nr, SpaltenTab);
}

void SGBZPlanBearb02Frm::SetCellEditor(int16_t mode)
{
    grid::Spread& ss = SS(0);
    if (mode == 1) {
        if (ZeichenModus || ss.MaxRows() < 1)
            return;
        // On a locked cell (a click put it there) the editor shows that cell
        // again as a click does: laid the usual way it would come with no
        // text, and write that into the cell when it leaves.
        // Only where the editor is laid on the active cell: a command that
        // set another cell (a new position's designation) gets it there.
        const int32_t ac = ss.ActiveCol(), ar = ss.ActiveRow();
        if (ac >= 1 && ar >= 1 && ar <= ss.MaxRows() && ac == ss.Col() && ar == ss.Row()) {
            const int32_t sc = ss.Col(), sr = ss.Row();
            ss.setCol(ac);
            ss.setRow(ar);
            const bool gesperrt = ss.Lock() && !ss.RowHidden() && !ss.ColHidden();
            ss.setCol(sc);
            ss.setRow(sr);
            if (gesperrt) {
                It.setVisible(true);
                ss.setOperationMode(grid::OpModeNormal);
                gesperrteZelleZeigen(ac, ar);
                It.ZOrder(0);
                forms::DoEvents();
                return;
            }
        }
        It.setVisible(true);
        setZellwechselOffen(true);
        int32_t oc = -1, orow = -1, nc = ss.Col(), nr = ss.Row();
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
        ss.setOperationMode(grid::OpModeNormal);
        It.ZOrder(0);
        if (!It.Visible())
            It.setVisible(true);
        setZellwechselOffen(false);
        forms::DoEvents();
        return;
    }
    if (mode != 2)
        return;
    setZellwechselOffen(true);
    // The editor writes back into the cell it shows, the active one: Col and
    // Row address whatever cell a property was set on last, and a window
    // deactivated after such a change wrote the editor's text there.
    // A hidden editor (parked: its cell scrolled out of view) wrote its text
    // into its cell when it was parked; the grid's own keys may have moved
    // the active cell since, which that text must not reach.
    int32_t oc = ss.ActiveCol(), orow = ss.ActiveRow(), nc = -1, nr = -1;
    if (ss.MaxRows() >= 1 && It.Visible())
        ui::SetSSUnReDo(ss, It, oc, orow, nc, nr, SpaltenTab);
    setZellwechselOffen(false);
    It.ZOrder(1);
    ss.setOperationMode(3);
}

double SGBZPlanBearb02Frm::ErsteZeileOben(const grid::Spread& g)
{
    // The header row's band ends where the first row begins; a grid
    // without a shown header row begins with its rows below its border.
    double x = 0, y = 0, w = 0, h = 0;
    for (int32_t c = 0; c <= g.MaxCols(); ++c)
        if (g.GetCellPos(c, 0, x, y, w, h))
            return y + h;
    for (int32_t c = 0; c <= g.MaxCols(); ++c)
        if (g.GetCellPos(c, g.TopRow(), x, y, w, h))
            return y;
    return 0;
}

void SGBZPlanBearb02Frm::ArrangePanes()
{
    if (FormBereit)
        SetCellEditor(2);
    const double fx = ui::L_GetSystemMetrics(32), fy = ui::L_GetSystemMetrics(33);
    const double W = ScaleWidth(), H = ScaleHeight(), T = ToBa.Height();
    auto nn = [this](double v) {
        int32_t w = int32_t(std::nearbyint(v));
        return double(NichtNegativ(w));
    };
    const bool chart = BauzeitPlanAktiv != 0, gem = GZ_keitenAktiv != 0;
    if (!chart && !gem) {
        Pic(0).Move(0, T, W, H - T);
        SS(0).Move(0, 0, Pic(0).Width() - fx, Pic(0).Height() - fy);
        VSplit.setVisible(false);
        HSplit.setVisible(false);
        for (int16_t i = 1; i <= 3; ++i)
            Pic(i).setVisible(false);
    } else if (chart) {
        const double hoehe0 = gem ? nn(HSplit.Top() - T) : nn(H - T);
        Pic(0).Move(0, T, VSplit.Left(), hoehe0);
        SS(0).Move(0, 0, nn(Pic(0).Width() - fx), nn(Pic(0).Height() - fy));
        Pic(1).Move(VSplit.Left() + VSplit.Width(), T, nn(W - Pic(0).Width() - VSplit.Width()), Pic(0).Height());
        BZLst.Move(0, 0, Pic(1).Width(), BZLst.Height());
        BZP.Move(0, BZLst.Height(), nn(Pic(1).Width() - fx), nn(Pic(1).Height() - BZLst.Height() - fy));
        VSplit.setVisible(true);
        Pic(1).setVisible(true);
        if (gem) {
            Pic(2).Move(0, HSplit.Top() + HSplit.Height(), Pic(0).Width(),
                        nn(H - T - Pic(0).Height() - HSplit.Height()));
            SSTab.Move(0, 0, nn(Pic(2).Width() - fx), nn(Pic(2).Height() - fy));
            // The result grids lie on the tab's page, below its row of tabs.
            const double tabZeile = SSTab.Height() - SSTab.ClientHeight();
            for (int16_t i = 1; i <= 3; ++i)
                SS(i).Move(0, tabZeile, SSTab.Width(), SSTab.Height() - tabZeile);
            Pic(3).Move(Pic(1).Left(), Pic(2).Top(), Pic(1).Width(), Pic(2).Height());
            // The second chart's first row stands beside the result grids'
            // first row: below the tab row, the grid's border and header.
            const double oben = SSTab.Top() + SS(1).Top() + ErsteZeileOben(SS(1));
            BZPG.Move(0, oben, nn(Pic(3).Width() - fx), nn(SS(1).Height() - (oben - SSTab.Top() - SS(1).Top())));
            HSplit.setVisible(true);
            Pic(2).setVisible(true);
            Pic(3).setVisible(true);
        } else {
            HSplit.setVisible(false);
            Pic(2).setVisible(false);
            Pic(3).setVisible(false);
        }
    }
    // The splitters confine the cursor while dragged; nothing stays confined.
    if (FormBereit)
        SetCellEditor(1);
    SichtbareZeilen = ui::SS_VisibleRows(SS(0), 2);
}

void SGBZPlanBearb02Frm::Form_Activate()
{
    if (StartFall == 1) {
        // Showing the window from its load activates it before the copy
        // window exists; the first activation after loading hands the focus on.
        if (!FormBereit)
            return;
        StartFall = 0;
        if (gSGPlanPosCopy.exists() && gSGPlanPosCopy->isLoaded())
            gSGPlanPosCopy->Show(forms::vbModeless);
        return;
    }
    if (StartFall == 3)
        return;
    core::DB_GetLastSatzNr(PSGInd, PSGKan);
    zeilen_.PSGInd = PSGInd;
    // Positions another child window added put the editor on the
    // designation; after a dialog the user goes on where the editor stood.
    if (anDialogAbgegeben_) {
        SS(0).setCol(SS(0).ActiveCol());
        SS(0).setRow(SS(0).ActiveRow());
    } else {
        SS(0).setCol(4);
    }
    anDialogAbgegeben_ = false;
    forms::DoEvents();
    // A command whose dialog closed puts the editor back on the cell it
    // moved to, once it is done.
    if (befehlOffen_ == 0)
        SetCellEditor(1);
}

void SGBZPlanBearb02Frm::Form_Deactivate()
{
    const forms::Form* neu = forms::Screen().ActiveForm();
    anDialogAbgegeben_ = neu && neu != this && !neu->MDIChild();
    SetCellEditor(2);
    zeilen_.SavePSGSatz(SS(0).ActiveRow(), false);
}

void SGBZPlanBearb02Frm::Form_Resize()
{
    forms::Form* mdi = hauptfenster();
    if (WindowState() == forms::vbMinimized || (mdi && mdi->WindowState() == forms::vbMinimized) || !FormBereit)
        return;
    ui::L_FormMinSize(*this, 4000, 2500);
    const double W = ScaleWidth(), H = ScaleHeight();
    HSplit.Move(0, HSplit.Top(), W, HSplit.Height());
    auto pruefeH = [&] {
        if (HSplit.Top() > H || HSplit.Top() < 100)
            HSplit.setTop(H / 3 * 2);
    };
    pruefeH();
    VSplit.Move(VSplit.Left(), ToBa.Height(), VSplit.Width(), std::max(0.0, H - ToBa.Height()));
    if (VSplit.Left() > W)
        VSplit.setLeft(W / 3 * 2);
    if (WindowState() != LetzterFensterStatus)
        SplitGesetzt = 0;
    if (!SplitGesetzt) {
        VSplit.setLeft(VSplitLeft);
        HSplit.setTop(HSplitTop);
        pruefeH();
        SplitGesetzt = -1;
    }
    FormBereit = 0;
    ArrangePanes();
    FormBereit = -1;
    LetzterFensterStatus = WindowState();
}

void SGBZPlanBearb02Frm::Form_KeyDown(int16_t& KeyCode, int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        ui::ContextHelpOf(*this);
        return;
    }
    if (KeyCode == forms::vbKeyEscape) {
        if (menBalken(3).Checked())
            return;  // the drawing mode is switched off by its menu entry (editor 2)
        ui::L_EscUnload(*this);
    }
}

void SGBZPlanBearb02Frm::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode)
{
    if (VorlageHaeltOffen(gSGPlanPosCopy.exists() ? &*gSGPlanPosCopy : nullptr, UnloadMode))
        Cancel = -1;
}

void SGBZPlanBearb02Frm::Form_Unload(int16_t&)
{
    if (planAbgelehnt_) {
        // Refused while loading: nothing was shown, nothing is written.
        dateienSchliessen();
        FormBereit = 0;
        core::QMggfHer(false);
        return;
    }
    // The template window writes through this window's channels.
    VorlageMitSchliessen(gSGPlanPosCopy.exists() ? &*gSGPlanPosCopy : nullptr);
    SetCellEditor(2);
    zeilen_.SavePSGSatz(SS(0).ActiveRow(), false);
    project::PSGKopf_SetLong(PSGKan, project::PSGKopf::PlanBeginn, PlanBeginn);
    project::PSGKopf_SetLong(PSGKan, project::PSGKopf::PlanEnde, PlanEnde);
    const project::PSGKopfFeld felder[3] = {project::PSGKopf::FreieSpalte1, project::PSGKopf::FreieSpalte2,
                                            project::PSGKopf::FreieSpalte3};
    for (int i = 0; i < 3; ++i)
        project::PSGKopf_SetText(PSGKan, felder[i], FreieSpBez[i]);
    PlanKanaele k{PSGKan, PSFKan, &PSFInd};
    StoreLinks(k, LinksBloecke, BZP, &linksStand_, &kettenStand_.links);
    DrawingObjectsGetPut(2, projekt_ + ".PSGZ", BZP);
    std::string saetze;  // built from the chart for a chain that changed
    TaskCaptionsGetPut(2, k, saetze, BeschriftungBloecke, BZP, &kettenStand_.beschriftungen);
    saetze.clear();
    SubTasksGetPut(2, k, saetze, SubTaskBloecke, BZP, &kettenStand_.subTasks);
    VSplitLeft = int32_t(std::nearbyint(VSplit.Left()));
    HSplitTop = int32_t(std::nearbyint(HSplit.Top()));
    Ansicht.BauzeitPlanAktiv = BauzeitPlanAktiv;
    Ansicht.GZ_keitenAktiv = GZ_keitenAktiv;
    Ansicht.HSplitTop = HSplitTop;
    Ansicht.VSplitLeft = VSplitLeft;
    Ansicht.MDIMainArrange = MDIMainArrange;
    Ansicht.ZoomSkala = ZoomSkala;
    AnsichtLesenSchreiben(2, projekt_ + ".PSGA", ansichtZiel());
    dateienSchliessen();
    FormBereit = 0;
    core::QMggfHer(false);
}

bool SGBZPlanBearb02Oeffnen() { return gSGBZPlanBearb02->Form_Open(); }

} // namespace plan
