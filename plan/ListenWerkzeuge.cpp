// Tool bars of the list windows built from their rows.
#include "plan/ListenWerkzeuge.h"

#include "platform/base/Variant.h"
#include "platform/comctl/ToolBar.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/grid/Spread.h"
#include "lang/YQ4AllgemCls.h"
#include "platform/forms/Types.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"
#include "ui/InputFields.h"
#include "ui/ToolBarInit.h"

#include <algorithm>

namespace plan {

// Builds the tool bars of list windows and masks from rows of key, picture and tip, and serves
// them afterwards. A window may extend its rows with the paging and help tools, has the bar built,
// and later passes a clicked key to the paging handler, whose false result leaves the key to the
// window. The layout helpers fit bar, box and grid to each other.
void WerkzeugleisteAufbauen(comctl::ToolBar& bar, const std::vector<Werkzeug>& zeilen)
{
    std::vector<ui::ToolRow> tools;
    tools.reserve(zeilen.size());
    // An empty key makes the row a separator (kind 3); a picture number below 1 is passed as 0.
    for (const Werkzeug& w : zeilen)
        tools.push_back({w.Key, int16_t(w.Key.empty() ? 3 : 0), w.Bild > 0 ? w.Bild : int16_t(0), w.Tip});
    bar.Tools().Clear();
    ui::L_ToolBarInit(bar, tools);
}

std::vector<Werkzeug> MitBlaetternUndHilfe(std::vector<Werkzeug> zeilen, const std::string& schritt)
{
    zeilen.push_back({"ID_HOME", 9, "zum Beginn"});
    zeilen.push_back({"ID_PGUP", 10, "Eine " + schritt + " zurück"});
    zeilen.push_back({"ID_PGDN", 11, "Eine " + schritt + " nach vor"});
    zeilen.push_back({"ID_END", 12, "zum Ende"});
    zeilen.push_back(Trenner());
    zeilen.push_back({"ID_Help", 34, "Hilfe <F1>"});
    return zeilen;
}

void WerkzeugleisteEinpassen(forms::PictureBox& rahmen, comctl::ToolBar& bar)
{
    rahmen.setBorderStyle(0);
    // The box is sized first because the bar then copies its height: buttons 330 high give 390 for
    // both.
    rahmen.setHeight(bar.ButtonHeight() + 60);
    bar.setHeight(rahmen.Height());
    bar.setWidth(rahmen.Width());
}

void ErsterFokus(bool& offen, forms::Control& feld)
{
    if (!offen)
        return;
    // Cleared before the focus moves, so an activation during that call returns at once.
    offen = false;
    ui::L_SetFocus(feld);
}

void WerkzeugFreigeben(comctl::ToolBar& bar, const std::string& key, bool on)
{
    if (bar.Tools().exists(key))
        bar.Tools().Item(base::Variant(key)).setEnabled(on);
}

bool BlaetterWerkzeug(forms::Form& fenster, const std::string& key)
{
    // The paging keys go out as key events without naming a grid, so fenster serves only the help
    // call.
    if (key == "ID_HOME")
        ui::SendKeyEvent(forms::vbKeyHome, forms::vbCtrlMask);
    else if (key == "ID_PGUP")
        ui::SendKeyEvent(forms::vbKeyPageUp);
    else if (key == "ID_PGDN")
        ui::SendKeyEvent(forms::vbKeyPageDown);
    else if (key == "ID_END")
        ui::SendKeyEvent(forms::vbKeyEnd, forms::vbCtrlMask);
    else if (key == "ID_Help")
        ui::Allgem().ContextHelp(fenster, "", "");
    else
        return false;
    return true;
}

void BalkenUndTabelleAnordnen(forms::Form& fenster, comctl::ToolBar& bar, grid::Spread& tabelle)
{
    bar.setLeft(0);
    bar.setTop(0);
    bar.setWidth(fenster.ScaleWidth());
    // A hidden bar takes no room. With a bar of 420 and an inner height of 5000 the grid gets
    // 4580; a window lower than the bar gives 0, not a negative height.
    const double oben = bar.Visible() ? bar.Height() : 0;
    tabelle.setLeft(0);
    tabelle.setTop(oben);
    tabelle.setWidth(fenster.ScaleWidth());
    tabelle.setHeight(std::max(0.0, fenster.ScaleHeight() - oben));
}

} // namespace plan
