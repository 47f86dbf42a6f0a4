// The about box: rows filled at every load, errors of a step skipped.
#include "app/SGInfoFrm.h"

#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/base/Error.h"
#include "platform/forms/PrinterObject.h"

namespace app {

namespace {
const double kZeilenTop[6] = {300, 540, 780, 1020, 1275, 1515};
}

SGInfoFrm::SGInfoFrm() : Form("SGInfoFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setKeyPreview(true);
    Frm.setCaption("Programminfo");
    for (std::int16_t i = 0; i < 6; ++i) {
        L1.add(i, {180, kZeilenTop[i], 2115, 255});
        L2.add(i, {2400, kZeilenTop[i], 4455, 255});
    }
    Command1.add(0, {7320, 2610, 915, 330}).setCaption("&Ok");
    Command1.add(1, {7320, 3060, 915, 330}).setCaption("&Drucken");
    Lbl.setCaption("Dieses Programm ist urheberrechtlich geschützt. Unerlaubte Vervielfältigung oder "
                   "Verbreitung ist strafbar.");
    Command1(0).Click = [this] { forms::Unload(*this); };
    Command1(1).Click = [this] { Drucken(); };
}

void SGInfoFrm::Form_Load()
{
    // The main window's background and quick menu give way.
    core::QMggfWeg();
    setCaption(core::gProgName + " Info");
    setWidth(8500);
    setHeight(4600);
    auto zeilen = InfoZeilen(KorvaneVersion(), core::glExePf, core::gEXEName);
    for (std::int16_t i = 0; i < 6; ++i) {
        L1(i).setCaption(zeilen[i].Caption);
        L2(i).setCaption(zeilen[i].Wert);
    }
}

void SGInfoFrm::Form_Unload(std::int16_t&)
{
    core::QMggfHer(false);
}

void SGInfoFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == 27)
        forms::Unload(*this);
}

bool SGInfoFrm::Drucken()
{
    std::array<InfoZeile, 6> zeilen = InfoZeilen(KorvaneVersion(), core::glExePf, core::gEXEName);
    for (std::int16_t i = 0; i < 6; ++i) {
        zeilen[i].Caption = L1(i).Caption();
        zeilen[i].Wert = L2(i).Caption();
    }
    try {
        SGInfoDrucken(forms::Printer(), zeilen, core::glPPFont);
        return true;
    } catch (const base::RuntimeError& e) {
        // The page could not be printed: the user is told, the box stays open.
        forms::MsgBox("Die Programminfo konnte nicht gedruckt werden: " + std::string(e.what()), 48,
                      forms::App().Title);
        return false;
    }
}

} // namespace app
