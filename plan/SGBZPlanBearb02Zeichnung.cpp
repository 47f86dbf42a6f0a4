// The context menu of a drawing object on the plan chart: delete one or
// all, fill and frame colour, fill and frame on or off, frame strength and
// the stacking order. The object last right-clicked stays in the SelObj
// fields until the next right click; the commands work on copies of them.
#include "plan/SGBZPlanBearb02Frm.h"

#include "ui/frmPosCmDialog.h"

#include <algorithm>

namespace plan {

void SGBZPlanBearb02Frm::popupAnlegen()
{
    const char* pop[] = {"&Löschen", "&Alle Grafikobjekte löschen", "-", "&Text bearbeiten ...", "-",
                         "Füllfarb&e ...", "Füllung an&zeigen", "-", "Rah&menfarbe ...", "Rahmenstär&ke",
                         "Rahmen a&nzeigen", "-", "Reihenfolge"};
    for (int16_t i = 0; i <= 12; ++i)
        forms::addMenuItem(PopMenu1, menPop1, i, pop[i], true);
    for (int16_t i = 0; i <= 3; ++i)
        forms::addMenuItem(PopRStaerke, PopMenu1(9), i, std::to_string(i + 1), true);
    const char* folge[] = {"In den Vordergrund", "In den Hintergrund", "Eine Ebene nach vorne",
                           "Eine Ebene nach hinten", "Vor die Balken bringen", "Hinter die Balken bringen"};
    for (int16_t i = 0; i <= 5; ++i)
        forms::addMenuItem(PopRFolge, PopMenu1(12), i, folge[i], true);
    // Text fields are edited in the sketch-text dialog, which comes with
    // the presentation dialogs.
    PopMenu1(3).setEnabled(false);
    PopMenu1.on(&forms::Menu::Click, [this](int16_t i) { PopMenu1_Click(i); });
    PopRStaerke.on(&forms::Menu::Click, [this](int16_t i) { PopRStaerke_Click(i); });
    PopRFolge.on(&forms::Menu::Click, [this](int16_t i) { PopRFolge_Click(i); });
    BZP.OnDrawObjectRButtonUp = [this](int32_t& id, int32_t& art, int32_t& fuell, int32_t& rahmen, int16_t& staerke,
                                       std::string& text, int32_t& zeigeFuellung, int32_t& zeigeRahmen) {
        BZP_OnDrawObjectRButtonUp(id, art, fuell, rahmen, staerke, text, zeigeFuellung, zeigeRahmen);
    };
}

void SGBZPlanBearb02Frm::BZP_OnDrawObjectRButtonUp(int32_t ID, int32_t Art, int32_t Fuellfarbe, int32_t Rahmenfarbe,
                                                   int16_t Rahmenstaerke, const std::string& Text,
                                                   int32_t ShowFuellung, int32_t ShowRahmen)
{
    SelObjID = ID;
    SelObjText = Text;
    SelObjFuellfarbe = Fuellfarbe;
    SelObjRahmenfarbe = Rahmenfarbe;
    SelObjRahmenstaerke = std::clamp<int16_t>(Rahmenstaerke < 0 ? int16_t(1) : Rahmenstaerke, 0, 4);
    SelObjShowRahmen = ShowRahmen;
    SelObjShowFuellung = ShowFuellung;
    PopMenu1(6).setChecked(ShowFuellung != 0);
    PopMenu1(10).setChecked(ShowRahmen != 0);
    // Lines and pictures have no fill.
    const bool ohneFuellung = Art == 7 || Art == 1;
    PopMenu1(5).setEnabled(!ohneFuellung);
    PopMenu1(6).setEnabled(!ohneFuellung);
    if (ohneFuellung) {
        PopMenu1(5).setChecked(false);
        PopMenu1(6).setChecked(false);
    }
    for (int16_t i = 0; i <= 3; ++i)
        PopRStaerke(i).setChecked(i + 1 == SelObjRahmenstaerke);
    PopupMenu(menPop1);
}

void SGBZPlanBearb02Frm::PopMenu1_Click(int16_t Index)
{
    int32_t fuell = SelObjFuellfarbe, rahmen = SelObjRahmenfarbe, zeigeFuellung = SelObjShowFuellung,
            zeigeRahmen = SelObjShowRahmen;
    const std::string text = SelObjText;
    if (Index == 0) {
        BZP.RemoveDrawingObject(SelObjID);
        return;
    }
    if (Index == 1) {
        if (forms::MsgBox("Sollen wirklich alle Grafikobjekte gelöscht werden?", 52, "ACHTUNG") == forms::vbYes)
            BZP.RemoveAllDrawingObjects();
        return;
    }
    if (Index < 0 || Index > 12)
        return;
    if (Index == 5 || Index == 8) {
        ui::frmPosCmDialog dlg(6400, 4000);
        dlg.ComDial1.Color = forms::OLE_COLOR(Index == 5 ? fuell : rahmen);
        dlg.ComDial1.Flags = 1;
        if (dlg.ComDial1.ShowColor())
            (Index == 5 ? fuell : rahmen) = int32_t(dlg.ComDial1.Color);
    } else if (Index == 6 || Index == 10) {
        PopMenu1(Index).setChecked(!PopMenu1(Index).Checked());
        (Index == 6 ? zeigeFuellung : zeigeRahmen) = PopMenu1(Index).Checked() ? 1 : 0;
    }
    BZP.EditDrawingObject(SelObjID, fuell, rahmen, SelObjRahmenstaerke, text, int16_t(zeigeFuellung),
                          int16_t(zeigeRahmen));
}

void SGBZPlanBearb02Frm::PopRStaerke_Click(int16_t Index)
{
    if (Index < 0 || Index > 3)
        return;
    for (int16_t i = 0; i <= 3; ++i)
        PopRStaerke(i).setChecked(i == Index);
    SelObjRahmenstaerke = int16_t(Index + 1);
    BZP.EditDrawingObject(SelObjID, SelObjFuellfarbe, SelObjRahmenfarbe, SelObjRahmenstaerke, SelObjText,
                          int16_t(SelObjShowFuellung), int16_t(SelObjShowRahmen));
}

void SGBZPlanBearb02Frm::PopRFolge_Click(int16_t Index)
{
    switch (Index) {
    case 0: BZP.SetDrawingObjectZOrder(SelObjID, 1); break;
    case 1: BZP.SetDrawingObjectZOrder(SelObjID, 4); break;
    case 2: BZP.SetDrawingObjectZOrder(SelObjID, 2); break;
    case 3: BZP.SetDrawingObjectZOrder(SelObjID, 3); break;
    case 4: BZP.SetDrawingObjectPos(SelObjID, 1); break;
    case 5: BZP.SetDrawingObjectPos(SelObjID, 2); break;
    default: break;
    }
}

} // namespace plan
