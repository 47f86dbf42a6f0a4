// Drawing objects on the plan chart: the text of a new text field and the
// file of a new picture, and the context menu of a drawing object: delete
// one or all, edit the text, fill and frame colour, fill and frame on or
// off, frame strength and the stacking order. The object last right-clicked
// stays in the SelObj fields until the next right click; the commands work
// on copies of them.
//
// A picture is taken only when the bounded BMP, WMF or EMF reader accepts
// the whole file; otherwise the user is told and the empty picture object
// the chart has just made goes again.
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/PlanDruckLink.h"

#include "core/Settings.h"
#include "core/FilePaths.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"
#include "ui/frmPosCmDialog.h"

#include <algorithm>
#include <fstream>
#include <iterator>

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
    PopMenu1.on(&forms::Menu::Click, [this](int16_t i) { PopMenu1_Click(i); });
    PopRStaerke.on(&forms::Menu::Click, [this](int16_t i) { PopRStaerke_Click(i); });
    PopRFolge.on(&forms::Menu::Click, [this](int16_t i) { PopRFolge_Click(i); });
    BZP.OnDrawObjectRButtonUp = [this](int32_t& id, int32_t& art, int32_t& fuell, int32_t& rahmen, int16_t& staerke,
                                       std::string& text, int32_t& zeigeFuellung, int32_t& zeigeRahmen) {
        BZP_OnDrawObjectRButtonUp(id, art, fuell, rahmen, staerke, text, zeigeFuellung, zeigeRahmen);
    };
    BZP.OnTextfeldAdded = [this](int32_t& id) { BZP_OnTextfeldAdded(id); };
    BZP.OnImageAdded = [this](int32_t& id) { BZP_OnImageAdded(id); };
}

namespace {

constexpr int16_t kWahr = -1;

// Whether the bounded reader of the picture's kind takes the whole file.
bool bildLesbar(const std::string& datei)
{
    try {
        std::ifstream in(datei, std::ios::binary);
        if (!in)
            return false;
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        switch (plantrel::pictureFormatOf(bytes)) {
        case plantrel::PictureBmp: return !gfx::Image::fromBytes(bytes, "BMP").isNull();
        case plantrel::PictureWmf: gfx::WindowsMetafile::fromBytes(std::move(bytes)); return true;
        case plantrel::PictureEmf: gfx::Metafile::fromBytes(std::move(bytes)); return true;
        default: return false;
        }
    } catch (const base::RuntimeError&) {
        return false;
    }
}

} // namespace

bool SGBZPlanBearb02Frm::textFeldDialog(int32_t ID, const std::string& text, PlanSkizzenText& t)
{
    const auto& dialog = planDruckLink().SkizzenTextBearbeiten;
    if (!dialog)
        return false;
    int16_t fett = 0, unterstrichen = 0, kursiv = 0;
    BZP.GetTextAttribute(ID, t.ftName, t.ftGroesse, t.ftFarbe, fett, unterstrichen, kursiv);
    t.ftFett = fett != 0;
    t.ftUnterstrichen = unterstrichen != 0;
    t.ftKursiv = kursiv != 0;
    t.Text = text;
    return dialog(t);
}

void SGBZPlanBearb02Frm::textAttributeSetzen(int32_t ID, const PlanSkizzenText& t)
{
    BZP.SetTextAttribute(ID, t.ftName, t.ftGroesse, t.ftFarbe, t.ftFett ? kWahr : 0, t.ftUnterstrichen ? kWahr : 0,
                         t.ftKursiv ? kWahr : 0);
}

void SGBZPlanBearb02Frm::BZP_OnTextfeldAdded(int32_t ID)
{
    PlanSkizzenText t;
    if (!textFeldDialog(ID, "", t))
        return;  // the new text field stays as the chart made it
    BZP.EditDrawingObject(ID, 0xFFFFFF, 0, 1, t.Text, 1, 1);
    textAttributeSetzen(ID, t);
}

void SGBZPlanBearb02Frm::BZP_OnImageAdded(int32_t IDNr)
{
    std::string datei;
    bool gewaehlt = false;
    std::string vorher;
    try {
        vorher = files::CurDir();
    } catch (const base::RuntimeError&) {
        // No folder to return to.
    }
    try {
        ui::frmPosCmDialog dlg(6400, 4000);
        forms::CommonDialog& cd = dlg.ComDial1;
        cd.Flags = 4100;  // the file must exist, no read-only box
        // The dialog starts in the export folder (or where D_ChDir falls back to).
        std::string ordner = core::glExpPf;
        core::D_ChDir(ordner);
        cd.InitDir = ordner;
        cd.DialogTitle = "Bild einfügen";
        cd.Filter = "Windows Bitmap(*.bmp)|*.bmp|Windows Meta File(*.wmf)|*.wmf|Windows Enhanced Meta File(*.emf)|*.emf";
        cd.FilterIndex = 1;
        gewaehlt = cd.ShowOpen();
        datei = cd.FileName;
    } catch (const base::RuntimeError&) {
        // Errors while asking are passed over: the name the dialog holds counts.
        gewaehlt = !datei.empty();
    }
    if (!vorher.empty()) {
        try {
            files::ChDir(vorher);
        } catch (const base::RuntimeError&) {
            // The folder went meanwhile; the current one stays.
        }
    }
    if (!gewaehlt || datei.empty()) {
        BZP.RemoveDrawingObject(IDNr);
        return;
    }
    if (!bildLesbar(datei) || BZP.SetImage(IDNr, datei) != 1) {
        forms::MsgBox("Die Datei \"" + datei +
                          "\" ist kein lesbares Bild (Windows Bitmap, Windows Meta File oder Windows Enhanced Meta "
                          "File). Das Bild wurde nicht eingefügt.",
                      forms::vbExclamation, "Bild einfügen");
        BZP.RemoveDrawingObject(IDNr);
    }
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
    PopMenu1(3).setEnabled(Art == 6 && static_cast<bool>(planDruckLink().SkizzenTextBearbeiten));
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
    std::string text = SelObjText;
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
    if (Index == 3) {
        PlanSkizzenText t;
        if (textFeldDialog(SelObjID, SelObjText, t)) {
            text = t.Text;
            textAttributeSetzen(SelObjID, t);
        }
    } else if (Index == 5 || Index == 8) {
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
