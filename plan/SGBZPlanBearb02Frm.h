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

class SGBZPlanBearb02Frm : public forms::Form {
public:
    SGBZPlanBearb02Frm();
    ~SGBZPlanBearb02Frm() override;

    // ---- controls ----------------------------------------------------------
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9400, 420}};
    comctl::ToolBar ToBa1{this, "ToBa1", {0, 420, 9400, 420}};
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
    bool ZellwechselOffen() const { return zeilenPtr_->ZellwechselOffen(); }
    void setZellwechselOffen(bool on) { zeilen_.setZellwechselOffen(on); }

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
    std::vector<std::string> BeschriftungSaetze, SubTaskSaetze;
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

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Resize() override;
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    void Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode) override;
    void Form_Unload(int16_t& Cancel) override;

private:
    void gridsVorbereiten();
    void ShowTaskEndDates();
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

    std::unique_ptr<PlanZeilen> zeilenPtr_;  // made once SS(0) exists
    PlanZeilen& zeilen_;
    bool psgWasOpen_ = false, psfWasOpen_ = false;
    bool planAbgelehnt_ = false;
    std::string projekt_;  // AktProjekt when the window opened
};

// The one plan window.
extern forms::FormRef<SGBZPlanBearb02Frm> gSGBZPlanBearb02;
// Opens the plan editor for AktProjekt (main window, quick menu, project
// window); true when the window is shown.
bool SGBZPlanBearb02Oeffnen();

} // namespace plan
