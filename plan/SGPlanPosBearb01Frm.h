// SGPlanPosBearb01Frm ("SiGe-Position bearbeiten"): the modal window in
// which the coordinator edits one position of the plan open in the plan
// editor: kind, bar colour and pattern, the kind and lag of the bar's
// predecessor links, the five bar labels and the five texts. It has no
// files of its own: it works on the editor's channels of <project>.PSG and
// <project>.PSF, always on the position of the editor grid's active row,
// and writes the record, its texts, the editor's grid row and the chart.
//
// Kept true:
// - SavePosition does nothing until the window has finished loading.
// - A save that leaves the record's bytes as they were touches neither the
//   change day nor the editor's row; texts, colour, pattern, links and
//   captions are written all the same.
// - A measure given another kind loses its bar, its links and its time
//   position in record, grid and chart alike, as the warning says.
// - Closing by the close box hides the window without saving; the editor
//   then reads pStartTab and unloads it.
#pragma once

#include "controls/entrel/Entrel.h"
#include "controls/plantrel/Plantrel.h"
#include "plan/PSGSatz.h"
#include "platform/base/Variant.h"
#include "platform/comctl/Panel3D.h"
#include "platform/comctl/TabStrip.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "platform/wordproc/Companions.h"
#include "platform/wordproc/TextControl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plan {

class SGBZPlanBearb02Frm;

// One link that ends at a bar, as the chart's predecessor text lists it.
struct VorgEintrag {
    int32_t Nr = 0;     // predecessor's task number
    int16_t Art = 0;    // link type 1..4 (EA, AA, EE, AE)
    int32_t Abstand = 0;  // lag in days
};
// Splits the chart's predecessor text at its separators (code 22): each
// entry is six digits of task number, the type, the lag and one calendar
// digit, so a lag of any width keeps the entries after it in place.
std::vector<VorgEintrag> VorgaengerListe(const std::string& text);
// "EA" 1, "AA" 2, "EE" 3, "AE" 4; anything else 0.
int16_t VorgArtAusText(const std::string& text);
const char* VorgArtText(int16_t art);

class SGPlanPosBearb01Frm : public forms::Form {
public:
    SGPlanPosBearb01Frm();
    ~SGPlanPosBearb01Frm() override;

    // ---- handed in by the plan editor -------------------------------------
    int16_t PSGKan = 0;
    int32_t PSGInd = 0;
    int16_t PSFKan = 0;
    int32_t PSFInd = 0;  // kept current when text blocks are appended
    // The editor whose grid and chart the window works on (the program's
    // one plan editor unless a caller sets another).
    SGBZPlanBearb02Frm* pEditor = nullptr;

    // Set: the tab to open on (outside 1..8 stored as 1). Read: the tab
    // selected now.
    void setPStartTab(int16_t tab);
    int16_t pStartTab() const;

    // Record, chart and texts of the editor grid's active row into the window.
    void LoadPosition();
    // The window into record, texts, editor grid and chart.
    void SavePosition();
    // 1 puts the selected text tab's text into Txt1, 2 takes it back.
    void TextTabGetPut(int16_t modus);
    // 1 opens the predecessors' cell editor on the active cell, 2 puts it
    // away after writing its text into the cell.
    void VorgEditorSchalten(int16_t modus);
    // The text of tab 4..8 as the window holds it (UTF-8 RTF or "").
    const std::string& Text(int16_t tab) const { return texte_[std::size_t(tab - 4)]; }
    int32_t TaskNummer() const { return task_; }
    int16_t Muster() const { return muster_; }

    // ---- controls ----------------------------------------------------------
    forms::PictureBox TBPic{this, "TBPic", {0, 0, 9300, 420}};
    comctl::ToolBar ToBa{this, "ToBa", {0, 0, 9300, 420}};
    comctl::TabStrip TabStrip{this, "TabStrip", {0, 420, 7800, 4800}};
    comctl::Panel3D SSPanHeader{this, "SSPanHeader", {0, 0, 7600, 900}};
    forms::ControlArray<comctl::Panel3D> SSPan{this, "SSPan"};
    forms::ControlArray<forms::Label> L{this, "L"};
    entrel::Entrel Im{this, "Im", {1320, 480, 6120, 285}};
    forms::ComboBox Cmb{this, "Cmb", {1320, 0, 2400, 315}};
    forms::ControlArray<forms::Frame> Frm{this, "Frm"};
    forms::PictureBox Pic1{this, "Pic1", {0, 0, 735, 285}};
    forms::CommandButton btnBalkenFarbe{this, "btnBalkenFarbe", {0, 0, 1500, 315}};
    forms::PictureBox Pic2{this, "Pic2", {0, 0, 735, 285}};
    forms::CommandButton btnBalkenMuster{this, "btnBalkenMuster", {0, 0, 1500, 315}};
    grid::Spread SSV{this, "SSV", {0, 0, 5000, 2800}};
    entrel::Entrel ItV{this, "ItV", {0, 0, 1000, 255}};
    forms::ControlArray<entrel::Entrel> ImTxt{this, "ImTxt"};
    forms::ControlArray<forms::CheckBox> ChkApply{this, "ChkApply"};
    forms::CommandButton CmdApply{this, "CmdApply", {0, 0, 1200, 315}};
    plantrel::PlantrelCtrl BZPBsp{this, "BZPBsp", {0, 0, 5000, 900}};
    wordproc::ButtonBar TxtBut1{this, "TxtBut1", {0, 0, 6500, 330}};
    forms::ControlArray<forms::CommandButton> SSCmd{this, "SSCmd"};
    wordproc::Ruler TXRuler1{this, "TXRuler1", {0, 330, 7200, 330}};
    wordproc::TextControl Txt1{this, "Txt1", {0, 660, 7200, 2900}};
    wordproc::StatusBar TXStatBar1{this, "TXStatBar1", {0, 3560, 7200, 285}};
    forms::ControlArray<forms::CommandButton> Cmd{this, "Cmd"};

protected:
    void Form_Load() override;
    void Form_KeyDown(std::int16_t& KeyCode, std::int16_t Shift) override;
    void Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode) override;

private:
    SGBZPlanBearb02Frm& editor() const;
    void InitToolBar();
    void InitTextControl();
    // Keeps the caret before the text's final paragraph mark (Change and
    // PosChange of Txt1, not while a text loads).
    void caretVorSchlussmarke();
    void layout();
    void taste(std::int16_t& KeyCode, std::int16_t Shift);
    void schritt(int32_t zeile);
    void positionSuchen();
    void tabVerlassen(int32_t tab);
    void tabBetreten(int32_t tab);
    void artGewaehlt();
    void farbeWaehlen();
    void musterWaehlen();
    void musterMalen(gfx::Canvas& c);
    void setBspCaption(int16_t zeile, int16_t box);
    void beschriftungTaste(int16_t box, std::int16_t& KeyCode, std::int16_t Shift);
    void anwendenSchalten();
    void aufAlleAnwenden();
    void vorgTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void vorgKlick(int32_t col, int32_t row);
    void vorgLoeschen();
    void imTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void txtTaste(std::int16_t& KeyCode, std::int16_t Shift);
    void lvSuche(std::int16_t Shift);

    bool geladen_ = false;
    int16_t startTab_ = 1;
    bool tabWechsel_ = false;
    int16_t artBeimLaden_ = 0;
    bool artWirdGesetzt_ = false;
    int32_t satzNr_ = 0;
    PSGSatz pos_;
    std::string abbild_;  // the record's bytes as loaded
    int32_t task_ = 0;
    int16_t muster_ = 0;
    std::array<std::vector<int32_t>, 5> ketten_;
    std::array<std::string, 5> texte_;
    bool vorgGeaendert_ = false;
    int16_t sichtbareZeilen_ = 0;
    bool textLaden_ = false;
    base::Variant vorgSpalten_;
    base::Variant platzhalter_;
};

// Opens the position window for the editor's active row (Modus 1) or for
// the row of chart task TaskID (Modus 2): the row is written back first,
// collapsed groups are opened while the window is shown, and afterwards the
// editor keeps the tab last shown and the block file's new last block.
void ShowPosDetail(SGBZPlanBearb02Frm& editor, int16_t Modus, int32_t TaskID);
// Connects the editor's commands that open the position window: the edit
// menu's "Position &bearbeiten ..." and the right button released on a bar.
void PositionsFensterAnbinden(SGBZPlanBearb02Frm& editor);

} // namespace plan
