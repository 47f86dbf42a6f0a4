// The start assistant (see SGFirstFrm.h). The option captions follow the
// kind of document being started.
#include "project/SGFirstFrm.h"

namespace project {

SGFirstFrm::SGFirstFrm() : Form("SGFirstFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setCaption("Startassistent");
    setStartUpPosition(forms::vbStartUpOwner);  // over the window that asks
    setClientSize(5655, 2655);
    for (int16_t i = 0; i < 3; ++i)
        Opt.add(i, {480, 840 + 420.0 * i, 4935, 315});
    Cmd.add(0, {2880, 2160, 1215, 375}).setCaption("&Weiter >");
    Cmd.add(1, {4200, 2160, 1215, 375}).setCaption("&Abbrechen");
    Cmd(0).setDefault(true);
    Cmd(1).setCancel(true);
    // Both buttons only hide the window: unloading is left to the caller, who reads Weiter and
    // Fall afterwards.
    Cmd.on(&forms::CommandButton::Click, [this](int16_t Index) {
        Weiter = Index == 0;
        // Fall is the option index plus one, so the second option (index 1) gives 2. After a
        // cancel it keeps the value it had.
        if (Weiter) {
            for (int16_t i = 0; i < 3; ++i)
                if (Opt(i).Value())
                    Fall = static_cast<int16_t>(i + 1);
        }
        Hide();
    });
}

void SGFirstFrm::Form_Load()
{
    // Reset on each load, so an answer from an earlier run does not count again.
    Weiter = false;
    // Any Aktion other than 2 gets the plan wording. Aktion must be set before the window loads,
    // as the captions are chosen here only.
    const bool plan = Aktion != 2;
    LblText.setCaption(plan ? "Wie soll der neue SiGe-Plan erstellt werden?"
                            : "Wie soll die neue Unterlage für spätere Arbeiten erstellt werden?");
    Opt(0).setCaption(plan ? "SiGe-Plan aus einer Vorlage erstellen" : "Unterlage aus einer Vorlage erstellen");
    Opt(1).setCaption("Gesamtes Projekt kopieren");
    Opt(2).setCaption(plan ? "SiGe-Plan manuell erstellen" : "Unterlage manuell erstellen");
    Fall = 1;
    Opt(0).setValue(true);
}

// Cancel stays untouched, so the window does close.
void SGFirstFrm::Form_QueryUnload(int16_t& Cancel, int16_t UnloadMode)
{
    // The close box counts as cancel.
    if (UnloadMode == forms::vbFormControlMenu)
        Weiter = false;
}

} // namespace project
