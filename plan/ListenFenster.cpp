// Set-up, keys and rows shared by the list tables.
#include "plan/ListenFenster.h"

#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"
#include "platform/base/Variant.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "lang/YQ4AllgemCls.h"
#include "ui/AllgemLink.h"
#include "ui/FormLayout.h"

namespace plan {

// Gives list windows and their masks common behaviour: opening the record file, sizing the window,
// filling the grid header, and answering keys and buttons. The file is opened twice, first under a
// lock to prove it is free, then shared, and kan, ind and warOffen end up describing the second
// open. The masks report their outcome through the caller's abbrechen flag, which is set before
// the unload starts.
bool ListenDateiOeffnen(const std::string& datei, int16_t& kan, int32_t& ind, bool& warOffen)
{
    std::string name = datei;
    core::DB_Open(name, core::DBZugriffRandomSperre, kan, ind, warOffen);
    if (kan <= 0)
        return false;
    // The write lock proved that nobody else holds the file; it is kept shared.
    core::DB_Close(kan, warOffen);
    // The second open starts from datei again, whatever the first call left in name.
    name = datei;
    core::DB_Open(name, core::DBZugriffRandom, kan, ind, warOffen);
    return kan > 0;
}

void ListenFensterEinrichten(forms::Form& fenster)
{
    core::QMggfWeg();
    fenster.setWidth(9400);
    fenster.setHeight(5800);
    ui::L_FormAnpassen(fenster);
    ui::L_FormZentrieren(fenster, dynamic_cast<forms::Form*>(core::mainWindowLink()));
    fenster.setWindowState(forms::vbMaximized);
}

void SpaltenEinrichten(grid::Spread& tabelle, std::span<const Spalte> spalten, int32_t zeilen)
{
    const auto n = static_cast<int32_t>(spalten.size());
    tabelle.setMaxCols(n);
    tabelle.setMaxRows(zeilen);
    for (int32_t c = 1; c <= n; ++c) {
        // Grid columns count from 1 and the span from 0, so column 1 takes spalten[0]; row 0 is
        // the header.
        tabelle.SetText(c, 0, base::Variant(std::string(spalten[std::size_t(c - 1)].kopf)));
        tabelle.setColWidth(c, spalten[std::size_t(c - 1)].breite);
    }
}

void ZeileAktivieren(grid::Spread& tabelle, int32_t row)
{
    if (tabelle.MaxRows() < 1)
        return;
    // The action works on the current cell, so column and row must be set before it.
    tabelle.setCol(1);
    tabelle.setRow(row);
    tabelle.setAction(grid::ActionActiveCell);
    tabelle.setSelModeSelected(true);
}

void ListenTaste(forms::Form& fenster, std::int16_t& keyCode)
{
    if (keyCode == forms::vbKeyF1) {
        keyCode = 0;
        ui::Allgem().ContextHelp(fenster, "", "");
    } else if (keyCode == forms::vbKeyEscape) {
        ui::L_EscUnload(fenster);
    }
}

bool AnlegenLoeschenTaste(std::int16_t& keyCode, std::int16_t shift, const std::function<void()>& anlegen,
                          const std::function<void()>& loeschen)
{
    // shift is compared as a whole: Alt+Shift+Insert is not taken and the key stays with the
    // caller.
    if (shift != forms::vbAltMask || (keyCode != forms::vbKeyInsert && keyCode != forms::vbKeyDelete))
        return false;
    // Read before keyCode is cleared, since the choice between the two callbacks depends on it.
    const bool neu = keyCode == forms::vbKeyInsert;
    keyCode = 0;
    if (neu)
        anlegen();
    else
        loeschen();
    return true;
}

void MaskenTaste(forms::Form& maske, std::int16_t& keyCode, bool& abbrechen)
{
    if (keyCode == forms::vbKeyEscape) {
        keyCode = 0;
        // Must be set before Unload, because the mask decides while unloading whether to save.
        abbrechen = false;
        forms::Unload(maske);
    } else if (keyCode == forms::vbKeyF1) {
        keyCode = 0;
        ui::Allgem().ContextHelp(maske, "", "");
    }
}

void OkAbbrechenAnlegen(forms::Form& maske, forms::ControlArray<forms::CommandButton>& Cmd, double links, double oben,
                        bool& abbrechen)
{
    Cmd.add(0, {links, oben, 1215, 375}).setCaption("&Ok");
    Cmd.add(1, {links + 1320, oben, 1215, 375}).setCaption("&Abbrechen");
    // The handler keeps references to maske and abbrechen, so both must live as long as the
    // buttons can be clicked.
    Cmd.on(&forms::CommandButton::Click, [&maske, &abbrechen](int16_t i) {
        abbrechen = i == 1;
        forms::Unload(maske);
    });
}

} // namespace plan
