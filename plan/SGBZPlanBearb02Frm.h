// SGBZPlanBearb02Frm ("SiGe-Plan erfassen"): the MDI child in which the
// coordinator captures the plan's positions against the schedule chart.
// At most one exists (gSGBZPlanBearb02). Form_Open opens <project>.PSG and
// <project>.PSF and shows the window; loading fills the position grid and
// the chart (PlanZeilen), restores captions, sub-tasks and links
// (PlanKetten), drawing objects (PlanDateien) and the view (PlanAnsicht);
// closing writes all of them back and closes both files.
//
// Kept true while the window lives:
// - The plan file is open for reading and writing with other writers
//   locked out (access 103); the window works on that channel, so no other
//   writer can get in between its check and its work.
// - Row r of SS(0) shows record r + 20; row r of BZP carries its bar.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "plan/PlanAnsicht.h"
#include "plan/PlanKetten.h"
#include "plan/PlanZeilen.h"
#include "platform/base/Variant.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Forms.h"
#include "platform/grid/Spread.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plan {

struct PlanSkizzenText;

class SGBZPlanBearb02Frm : public forms::Form {
public:
    SGBZPlanBearb02Frm();
    ~SGBZPlanBearb02Frm() override;

    // ---- controls ----------------------------------------------------------
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9400, 420}};
    // In the main tool bar's place while the drawing mode is on.
    comctl::ToolBar ToBa1{this, "ToBa1", {0, 0, 9400, 420}};
    forms::ControlArray<forms::PictureBox> Pic{this, "Pic"};
    forms::PictureBox HSplit{this, "HSplit", {0, 3000, 9400, 60}};
    forms::PictureBox VSplit{this, "VSplit", {4500, 420, 60, 5000}};
    forms::ControlArray<grid::Spread> SS{this, "SS"};
    tembar::Tembar BZLst{this, "BZLst", {0, 0, 4000, 600}};
    plantrel::PlantrelCtrl BZP{this, "BZP", {0, 600, 4000, 3000}};
    plantrel::PlantrelCtrl BZPG{this, "BZPG", {0, 0, 4000, 1500}};
    comctl::TabStrip SSTab{this, "SSTab", {0, 0, 4000, 1500}};
    entrel::Entrel It{this, "It", {0, 0, 1000, 255}};
    // Hidden staging grid of the Excel export and import.
    grid::Spread VirtSpread{this, "VirtSpread", {0, 0, 0, 0}};

    // Menu bar; commands of later editions stay disabled.
    forms::Menu menBearb{this, "menBearb", "&Bearbeiten"};
    forms::ControlArray<forms::Menu> menBearbeiten{this, "menBearbeiten"};
    forms::Menu menKop{this, "menKop", "&Einfügen"};
    forms::ControlArray<forms::Menu> menKopieren{this, "menKopieren"};
    forms::Menu menAns{this, "menAns", "&Ansicht"};
    forms::ControlArray<forms::Menu> menAnsicht{this, "menAnsicht"};
    forms::Menu menBlk{this, "menBlk", "Bal&kendiagramm"};
    forms::ControlArray<forms::Menu> menBalken{this, "menBalken"};
    forms::ControlArray<forms::Menu> menElem{this, "menElem"};
    forms::Menu menDru{this, "menDru", "&Drucken"};
    forms::ControlArray<forms::Menu> menDruck{this, "menDruck"};
    forms::Menu menExtras{this, "menExtras", "&Extras"};
    forms::ControlArray<forms::Menu> menExt{this, "menExt"};
    forms::Menu menPop1{this, "menPop1", "Popup 1"};
    forms::ControlArray<forms::Menu> PopMenu1{this, "PopMenu1"};
    forms::ControlArray<forms::Menu> PopRStaerke{this, "PopRStaerke"};
    forms::ControlArray<forms::Menu> PopRFolge{this, "PopRFolge"};

    // ---- public members --------------------------------------------------------
    int16_t MDIMainArrange = 2;
    int16_t BauzeitPlanAktiv = 0;
    int16_t GZ_keitenAktiv = 0;
    int16_t SGPlanPosCopyAktiv = 0;

    // Opens the plan of AktProjekt and shows the window; false when a file
    // did not open, the assistant was cancelled or the plan was refused.
    // While the window is open it only brings it to the front.
    bool Form_Open();
    // Shows record SatzNr in its row; mitBalken false leaves the chart.
    void ShowPSGSatz(int32_t& SatzNr, bool mitBalken = true);
    // The task number in column 21 of row lRow; 0 for an empty cell.
    int32_t GetTaskIDFromRow(int32_t lRow);
    // Makes the time bar's scales: flags 1, 2, 4 of Typen, then 8.
    void CreateTimeScales(tembar::CTembarCtrl& Zeitleiste, int16_t Typen, bool Typ8, int32_t Beginn, int32_t Ende);
    int32_t pSSMaxCols() const { return 21; }
    // The type code of column Index (1..21); 9 outside.
    base::Variant psiaElem(int32_t Index) const;
    // Builds the list of tab Auswahl (0, 1, 2; other values build nothing)
    // from the position grid: afterwards SS(Auswahl + 1) holds one row per
    // group and BZPG their bars on NumRows = groups + 1, redrawn; tab 0
    // also gets the overlap marks.
    void GeneriereGemeinsames(int16_t Auswahl);
    // Fills BZPG from SS(Auswahl + 1) as it stands and reduces that grid
    // to its visible (group) rows.
    void ShowGemeinsameBalken(int16_t Auswahl);
    bool ZellwechselOffen() const { return zeilenPtr_->ZellwechselOffen(); }
    void setZellwechselOffen(bool on);

    // ---- window state (read by the other windows and the tests) -------------------
    int16_t StartFall = 0;
    int16_t FormBereit = 0;
    int16_t AnsichtLaden = 0;
    int16_t ZeichenModus = 0;
    int16_t PSGKan = 0;
    int32_t PSGInd = 0;
    int16_t PSFKan = 0;
    int32_t PSFInd = 0;
    int16_t SichtbareZeilen = 0;
    std::string FreieSpBez[3];
    int32_t PlanBeginn = 0;
    int32_t PlanEnde = 0;
    int16_t SplitGesetzt = 0;
    int16_t LetzterFensterStatus = 0;
    int32_t HSplitTop = 0;
    int32_t VSplitLeft = 0;
    int16_t ZoomSkala = 50;
    int16_t StartTab = 0;
    static constexpr int32_t KopfZeile2 = -999;
    base::Variant SpaltenTab;
    std::vector<int32_t> LinksBloecke;
    std::vector<int32_t> BeschriftungBloecke, SubTaskBloecke;
    PlanAnsicht Ansicht;  // the window fields as the view file carries them
    PlanZeilen& Zeilen() { return zeilen_; }

    // Places the panes by BauzeitPlanAktiv and GZ_keitenAktiv.
    void ArrangePanes();
    // 1 puts the in-cell editor on the active cell, 2 takes it off.
    void SetCellEditor(int16_t mode);
    int32_t NichtNegativ(int32_t& Wert);
    // The Extras entry "Excel &Import..." is shown only for an empty plan.
    void ShowExcelImportMenu();
    // Menus "&Einfügen", "&Extras", "&Drucken" (PlanExtras.cpp).
    void menKopieren_Click(int16_t Index);
    void menExt_Click(int16_t Index);
    void menDruck_Click(int16_t Index);
    // Enables the items of those menus whose commands are there.
    void AustauschMenuesFreigeben();
    // The schedule as the planning program's exchange file (PlanMSProject.cpp).
    void ExportToMSProject();

    // ---- events of the editor, the grids, the splitters, time bar and tab ----
    // The editor's keys by the shift state (1 Shift, 2 Ctrl, 4 Alt); keys
    // outside the window's table stay the editor's.
    void It_KeyDown(int16_t& KeyCode, int16_t& Shift);
    void It_KeyPress(int16_t& KeyAscii);
    void It_MouseWheel(int16_t Shift, int16_t Delta);
    void SS_Click(int16_t Index, int32_t Col, int32_t Row);
    void SS_DblClick(int16_t Index, int32_t Col, int32_t Row);
    // Header tool tips of the narrow columns.
    void SS_MouseMove(int16_t Index, int16_t Button, int16_t Shift, double X, double Y);
    // Completes an armed format transfer (selection mode 5).
    void SS_MouseUp(int16_t Index, int16_t Button, int16_t Shift, double X, double Y);
    void SS_ColumnWidthChanged(int16_t Index, int32_t Col1, int32_t Col2);
    // A resized header row sets the time bar's scale height.
    void SS_RowHeightChanged(int16_t Index, int32_t Row1, int32_t Row2);
    void SS_ScrollChanged(int16_t Index, int32_t OldLeft, int32_t OldTop, int32_t NewLeft, int32_t NewTop);
    void SS_GotFocus(int16_t Index);
    void SS_LostFocus(int16_t Index);
    void SS_DragDrop(int16_t Index, forms::Control& Source, double X, double Y);
    void Pic_DragDrop(int16_t Index, forms::Control& Source, double X, double Y);
    void SSTab_DragDrop(forms::Control& Source, double X, double Y);
    void BZLst_DragDrop(forms::Control& Source, double X, double Y);
    void HSplit_MouseDown(int16_t Button, int16_t Shift, double X, double Y);
    void VSplit_MouseDown(int16_t Button, int16_t Shift, double X, double Y);
    // The time scales' total height h pixels: the time bar is h + 1 pixels
    // high and the grid's header row as high.
    void BZLst_OnSizeChange(int32_t NewHeight);
    void BZLst_MouseUp(int16_t Button, int16_t Shift, double X, double Y);
    void SSTab_Click(int16_t PreviousTab);
    // Menu commands by item index; items whose command is not there do nothing.
    // The edit commands do nothing while a grid of the common pane has the focus.
    void menBearbeiten_Click(int16_t Index);
    // The edit menu opens: "Position kopieren" only in the text column.
    void menBearb_Click();
    void menBalken_Click(int16_t Index);
    void menAnsicht_Click(int16_t Index);
    void menElem_Click(int16_t Index);
    // A click on a tool of the main or the drawing tool bar, by its ID.
    void ToBa_ButtonClick(const std::string& id);
    void ToBa1_ButtonClick(const std::string& id);
    // Menus, tools and grid column 1 after BauzeitPlanAktiv (a hidden chart
    // also clears GZ_keitenAktiv), and after GZ_keitenAktiv.
    void SetBauzeitPlanStatus();
    void SetGZ_keitenStatus();

    // ---- events of the schedule chart ----------------------------------------
    void BZP_OnVScroll(int32_t NewPos);
    // Every grid row takes the chart's line height less one pixel.
    void BZP_OnRasterChanged(int32_t NewZeilenHoehe);
    // Dates recalculated along the links reach the rows they lead to.
    void BZP_OnBeziehungenCalced();
    // Writes the dates the chart gives each link's successor into its row
    // and record; with nurAbweichende only rows whose start or duration
    // differ (the opening's calculation of a plan saved out of step).
    void NachfolgerTermineSchreiben(bool nurAbweichende);
    void BZP_OnTaskPosChanged(int32_t TaskNummer, int32_t Zeilennummer, int32_t StartDate);
    void BZP_OnNewTask(int32_t TaskID);
    // Only measure lines the grid has take an operation of the chart.
    bool BZP_ZeileNimmtOperation(int32_t Zeile);

    // The context menu of a drawing object right-clicked on the chart;
    // its strength is kept within 1..4 (0 stays 0).
    void BZP_OnDrawObjectRButtonUp(int32_t ID, int32_t Art, int32_t Fuellfarbe, int32_t Rahmenfarbe,
                                   int16_t Rahmenstaerke, const std::string& Text, int32_t ShowFuellung,
                                   int32_t ShowRahmen);
    // A new text field asks for its text; after "&Abbrechen" it stays as
    // the chart made it.
    void BZP_OnTextfeldAdded(int32_t ID);
    // A new picture object asks for its file; a cancelled dialog or a file
    // no picture reader takes removes the object again.
    void BZP_OnImageAdded(int32_t IDNr);
    void PopMenu1_Click(int16_t Index);
    void PopRStaerke_Click(int16_t Index);
    void PopRFolge_Click(int16_t Index);
    int32_t SelObjID = 0;
    std::string SelObjText;
    int32_t SelObjFuellfarbe = 0;
    int32_t SelObjRahmenfarbe = 0;
    int16_t SelObjRahmenstaerke = 0;
    int32_t SelObjShowRahmen = 0;
    int32_t SelObjShowFuellung = 0;

    double KopfZeilenHoehe = 0;  // header row of SS(0), in the grid's row-height unit
    int32_t FormatFarbe = -1;    // bar colour of the format transfer; < 0 none
    int16_t FormatMuster = -1;   // bar pattern of the format transfer; < 0 none

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

public:
    // The in-cell editor is off the grid while a command works and back on
    // the current cell afterwards, on every path. The window's activation
    // in between (a dialog of the command closing) leaves the editor off:
    // laid on the cell it left, it would write that cell's text into the
    // one the command moves to.
    struct EditorKlammer {
        explicit EditorKlammer(SGBZPlanBearb02Frm& f) : f_(f)
        {
            f_.SetCellEditor(2);
            ++f_.befehlOffen_;
        }
        ~EditorKlammer()
        {
            --f_.befehlOffen_;
            f_.SetCellEditor(1);
        }
        EditorKlammer(const EditorKlammer&) = delete;
        EditorKlammer& operator=(const EditorKlammer&) = delete;
        SGBZPlanBearb02Frm& f_;
    };

private:
    void InitToolBars();
    struct GemeinsamZeile;
    // Fills BZPG and SS(Auswahl + 1) from the rows in the order folge.
    void gemeinsameBalken(int16_t Auswahl, const std::vector<GemeinsamZeile>& zeilen,
                          const std::vector<int32_t>& folge);
    // The page of SSTab shown (0..2).
    int16_t aktiveSeite() const;
    // Shows the result grid of the page shown and hides the other two.
    void seitenRasterZeigen();
    // Sets a tool's checked state (wert >= 0) and enabled state (aktiv >= 0)
    // on whichever tool bar has it; tools without their command stay off.
    void werkzeug(const std::string& id, int16_t wert, int aktiv = -1);
    void FormatUebernehmen();
    void GemeinsamesAktualisieren();
    // The display and time-scale dialogs (bar-chart menu items 0 and 1).
    void DarstellungBearbeiten();
    void ZeitSkalaBearbeiten();
    // Enables the items and tools whose dialogs the print layer registered.
    void praesentationsBefehle();
    // "&Spalten beschriften ...": the captions of the free columns.
    void SpaltenBeschriften();
    // The grid tools' descriptor of free column 18 + n: its caption, none
    // while it has no caption ("&" or empty), so that no entry offers to
    // show an unnamed column.
    std::string FreieSpalteBeschreibung(int32_t n) const;
    // The free columns' captions from the plan's header ("&" for none).
    void FreieSpaltenLesen();
    void SpaltenWaehlen();
    void PositionSuchen();
    // Whether nr is a trade of the plan's project (<project>.PGW); true when
    // the project has no such file or it does not open (its error shown).
    bool gewerkVorhanden(const std::string& nr);
    void Unterbrechen();
    void PositionAnlegen();
    void PositionKopieren();
    void PositionLoeschen();
    void PositionUmnummerieren();
    // False (after a message, the new record removed again) when record
    // neuSatz, just placed for nummer, stands behind the records the grid
    // does not show or is one of them.
    bool neueNummerAngenommen(int32_t neuSatz, const std::string& nummer);
    void zeileEinfuegen(int32_t zeile);
    void ereignisseVerbinden();
    void diagrammVerbinden();
    void popupAnlegen();
    // The text dialog for text field ID, starting with text; false when it
    // is not there or was cancelled.
    bool textFeldDialog(int32_t ID, const std::string& text, PlanSkizzenText& t);
    void textAttributeSetzen(int32_t ID, const PlanSkizzenText& t);
    void diagrammAblage(bool zweites, forms::Control& Source, double X, double Y);
    void zelleInsEditor();
    void WertVonOben(int32_t c, int32_t r);
    // The rows a page key moves by: the rows of the grid shown now in the
    // editor's column (SichtbareZeilen is set to it), at least 1.
    int32_t seitenZeilen();
    // Beep and the status bar's reason why the editor's locked cell takes
    // no keys.
    void gesperrtMelden();
    // Whether the editor lies over a locked cell (shown there after a
    // click, taking no input).
    bool editorAufGesperrterZelle();
    // Lays the editor over the locked cell (Col, Row), which becomes the
    // active cell: its text as it stands, in the locked cells' colours,
    // with the focus.
    void gesperrteZelleZeigen(int32_t Col, int32_t Row);
    // A scroll with the editor on a locked cell: the editor leaves the view
    // with its cell and comes back on it showing the cell's text, and never
    // writes into it. False (nothing done) when the editor's cell is free.
    bool gesperrtFolgen();
    void splitterAblegen(forms::Control& Source, forms::Control& bezug, double X, double Y);
    void splitterBand(bool waagrecht, double& von, double& bis) const;
    void splitterZiehen(forms::PictureBox& s, int16_t Button, double X, double Y);
    void splitterLoslassen(forms::PictureBox& s, int16_t Button, double X, double Y);
    void splitterFreigeben();
    forms::PictureBox* gezogen_ = nullptr;  // the splitter being dragged
    void gridsVorbereiten();
    // The result grids take the position grid's column widths.
    void ergebnisBreitenUebernehmen();
    void ShowTaskEndDates();
    // The earliest start of the chart's bars; 0 without bars.
    int32_t ErsterBalken() const;
    // Twips from a grid's top edge to the top of its first shown row.
    static double ErsteZeileOben(const grid::Spread& g);
    void GetTimeScales(int32_t& Typen, bool& Typ8);
    void dateienSchliessen();
    void paneStatus();
    AnsichtZiel ansichtZiel();
    // Exchange commands (PlanExcelExport.cpp, PlanExcelImport.cpp,
    // PlanVorlageKopie.cpp, PlanExtras.cpp).
    void ExportToExcel();
    void ImportFromExcel();
    void GesamtesProjektKopieren();
    void AnsichtDateiLaden();
    void AnsichtDateiSpeichern();

    // Edit commands running with the editor off the grid (EditorKlammer);
    // while one runs, the activation does not put the editor back.
    int16_t befehlOffen_ = 0;
    // Escape has closed the edit of the cell in hand: as in a spreadsheet,
    // Left and Right then move to the neighbouring cell instead of the caret,
    // until something is typed or the editor moves or is clicked.
    bool editGeschlossen_ = false;
    std::unique_ptr<PlanZeilen> zeilenPtr_;  // made once SS(0) exists
    PlanZeilen& zeilen_;
    bool psgWasOpen_ = false, psfWasOpen_ = false;
    bool planAbgelehnt_ = false;
    // The window lost the activation to a dialog or a window outside the
    // MDI frame (not to another plan-side child): coming back keeps the
    // editor's column.
    bool anDialogAbgegeben_ = false;
    // The header height of the result grids: two lines of their font.
    double ergebnisKopfHoehe_ = 0;
    std::string projekt_;  // AktProjekt when the window opened
    std::string linksStand_;  // the links text the chain holds
    KettenStand kettenStand_;  // chart Stand at which each chain matched it
};

// The one plan window.
extern forms::FormRef<SGBZPlanBearb02Frm> gSGBZPlanBearb02;
// Opens the plan editor for AktProjekt (main window, quick menu, project
// window); true when the window is shown.
bool SGBZPlanBearb02Oeffnen();
// The program's options dialog ("Extras > Optionen" of the main window,
// whose menu bar the plan's replaces while the plan is shown): the plan's
// Extras menu offers it when the main window has set it.
void setOptionenLink(std::function<void()> link);

} // namespace plan
