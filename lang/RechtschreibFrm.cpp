// The spelling dialog.
#include "lang/RechtschreibFrm.h"

namespace lang {

// Builds the spelling dialog and keeps the user's answer: setWort fills it before it is shown, a
// button stores its index and hides the form, and the caller then reads Antwort and Ersatz.
RechtschreibFrm::RechtschreibFrm() : Form("RechtschreibFrm")
{
    setCaption("Rechtschreibprüfung");
    setBorderStyle(forms::vbFixedDialog);
    setClientSize(4560, 2460);
    Cmd.add(0, {3300, 420, 1140, 345});
    Cmd.add(1, {3300, 840, 1140, 345});
    Cmd.add(2, {3300, 1260, 1140, 345});
    Cmd(0).setCaption("Ä&ndern");
    Cmd(1).setCaption("&Ignorieren");
    Cmd(2).setCaption("Abbrechen");
    Cmd(0).setDefault(true);
    Cmd(2).setCancel(true);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t Index) {
        // The button indexes 0 to 2 are the values of Antworten, so both must keep the same order.
        antwort_ = Index;
        Hide();
    });
    LstVorschlag.Click = [this] {
        if (LstVorschlag.ListIndex() >= 0)
            TxtWort.setText(LstVorschlag.Text());
    };
}

void RechtschreibFrm::setWort(const std::string& wort, const std::vector<std::string>& vorschlaege)
{
    antwort_ = Abbrechen;
    LWort.setCaption("Nicht im Wörterbuch: " + wort);
    LstVorschlag.Clear();
    for (const auto& v : vorschlaege)
        LstVorschlag.AddItem(v);
    TxtWort.setText(vorschlaege.empty() ? wort : vorschlaege.front());
}

void RechtschreibFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box counts as Abbrechen.
    if (UnloadMode == forms::vbFormControlMenu) {
        // Cancel stops the unloading, so the form is only hidden.
        antwort_ = Abbrechen;
        Cancel = 1;
        Hide();
    }
}

} // namespace lang
