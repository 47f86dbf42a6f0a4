// The pick list and input box of the plan helpers.
#include "project/PrjAuswahlFrm.h"

#include "platform/addon/Addon.h"
#include "platform/base/Strings.h"

namespace project {

PrjAuswahlFrm::PrjAuswahlFrm() : Form("PrjAuswahlFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setClientSize(7200, 4635);
    setStartUpPosition(forms::vbStartUpOwner);
    CmdOK.setCaption("OK");
    CmdOK.setDefault(true);
    CmdAbbrechen.setCaption("Abbrechen");
    CmdAbbrechen.setCancel(true);
    CmdOK.Click = [this] { bestaetigen(); };
    Lst.DblClick = [this] { bestaetigen(); };
    // The window is only hidden, here and on OK, so that PrjAuswahl can still read the result from
    // it.
    CmdAbbrechen.Click = [this] {
        ok_ = false;
        Hide();
    };
}

void PrjAuswahlFrm::fuellen(const std::string& titel, const std::string& spalte1, const std::string& spalte2,
                            const std::vector<std::pair<std::string, std::string>>& eintraege, int32_t zeile)
{
    setCaption(titel);
    Kopf.setCaption(spalte1 + "\t" + spalte2);
    Lst.Clear();
    for (const auto& [a, b] : eintraege)
        Lst.AddItem(a + "\t" + b);
    // Turns the 1-based entry into the 0-based list index: 3 selects index 2, while 0 or a number
    // beyond the list preselects nothing.
    if (zeile >= 1 && zeile <= Lst.ListCount())
        Lst.setListIndex(zeile - 1);
    // Cleared on each filling, so a window closed without OK counts as cancelled.
    ok_ = false;
    gewaehlt_ = 0;
}

void PrjAuswahlFrm::bestaetigen()
{
    if (Lst.ListIndex() < 0)
        return;  // nothing chosen yet: OK needs an entry
    // Back to 1-based, so that 0 stays free for no choice.
    gewaehlt_ = Lst.ListIndex() + 1;
    ok_ = true;
    Hide();
}

bool PrjAuswahl(const std::string& titel, const std::string& spalte1, const std::string& spalte2,
                const std::vector<std::pair<std::string, std::string>>& eintraege, int32_t& zeile)
{
    PrjAuswahlFrm frm;
    forms::Load(frm);
    frm.fuellen(titel, spalte1, spalte2, eintraege, zeile);
    frm.Show(forms::vbModal);
    bool ok = frm.ok();
    // The caller's value is touched only after a confirmed choice, and it is read before the form
    // is unloaded.
    if (ok)
        zeile = frm.gewaehlt();
    forms::Unload(frm);
    return ok;
}

std::string PrjEingabe(const std::string& titel, const std::string& label, const std::string& vorgabe,
                       int maxLaenge, const std::string& feldArt)
{
    std::string t = addon::QPTrim(forms::InputBox(label, titel, vorgabe));
    // Cut after trimming, so outer blanks do not use up the permitted length; a maxLaenge of 0 or
    // less means no limit.
    if (maxLaenge > 0 && base::Len(t) > maxLaenge)
        t = base::Left(t, maxLaenge);
    // An M anywhere in the field kind is enough. The table pairs each small umlaut with its
    // capital.
    if (feldArt.find('M') != std::string::npos)
        addon::UpperTbl(t, "äÄöÖüÜ");
    return t;
}

} // namespace project
