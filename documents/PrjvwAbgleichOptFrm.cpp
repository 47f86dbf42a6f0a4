// The synchronisation options dialog.
#include "documents/PrjvwAbgleichOptFrm.h"

#include "lang/YQ4AllgemCls.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Variant.h"
#include "ui/FormLayout.h"

namespace documents {

// Lays out the dialog with German texts; Form_Load replaces those of the options, their
// explanations and the Ok button, while "Ok &Alle" keeps the caption given here.
PrjvwAbgleichOptFrm::PrjvwAbgleichOptFrm() : Form("PrjvwAbgleichOptFrm")
{
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setClientSize(6300, 3900);
    L.add(0, {240, 120, 5820, 675});
    const char* options[3] = {"Einzelabgleich", "Automatisch abgleichen", "Gleichnamige Dokumente überschreiben"};
    const char* explain[3] = {
        "Fehlende Dateien werden automatisch ergänzt, bei Namenskonflikten wird für jede Datei ein "
        "Entscheidungsdialog angezeigt.",
        "Fehlende Dateien werden automatisch ergänzt, bei Namenskonflikten wird automatisch die aktuellere Datei "
        "verwendet.",
        "Fehlende Dateien werden automatisch ergänzt, bei Namenskonflikten werden alle existierenden Dateien "
        "überschrieben."};
    // Each option and its explanation take a step of 840: the options start at 900, 1740 and 2580,
    // and the last explanation ends at 3330, above the buttons at 3420. L(0) is the heading, hence
    // i + 1.
    for (std::int16_t i = 0; i < 3; ++i) {
        auto& o = Opt.add(i, {240, 900 + i * 840.0, 5820, 255});
        o.setCaption(options[i]);
        o.setTabIndex(i);
        auto& l = L.add(static_cast<std::int16_t>(i + 1), {540, 1170 + i * 840.0, 5520, 480});
        l.setCaption(explain[i]);
    }
    Cmd.add(1, {3480, 3420, 1215, 330}).setCaption("Ok &Alle");
    Cmd.add(0, {4845, 3420, 1215, 330}).setCaption("&Ok");
    Cmd(0).setTabIndex(3);
    Cmd(1).setTabIndex(4);
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        result_ = index == 0 ? 1 : 10;
        // Hidden, not unloaded: ShowSyncOptions still reads the mode and the result from this
        // object and unloads it afterwards.
        Hide();
    });
}

// Reads the option buttons, not syncMode_, which holds only the preselection.
std::int16_t PrjvwAbgleichOptFrm::SyncMode() const { return ui::GetOptionIndex(*this, "Opt"); }

// Uses the project name, the mode and the "Ok Alle" flag, so the setters must have run before the
// form loads.
void PrjvwAbgleichOptFrm::Form_Load()
{
    ui::L_FormAnpassen(*this);
    ui::L_FormZentrieren(*this, ui::MainWindow());
    auto& s = lang::Sprache();
    setCaption(s.ResS(26075));
    L(0).setCaption(lang::YQ4AllgemCls::S_ErsetzeMehrfach(s.ResS(26080), std::vector<base::Variant>{base::Variant(prjName_)}));
    for (std::int16_t i = 0; i < 3; ++i) {
        // Option captions come from 26085, 26090 and 26095, the explanations from 26100, 26105 and
        // 26110.
        Opt(i).setCaption(s.ResS(26085 + 5 * i));
        L(static_cast<std::int16_t>(i + 1)).setCaption(s.ResS(26100 + 5 * i));
    }
    Cmd(0).setCaption(s.ResS(820));
    Cmd(1).setVisible(showOkAll_);
    // A mode such as -1 or 3 selects option 0, so one option is set when the dialog opens.
    Opt(syncMode_ >= 0 && syncMode_ <= 2 ? syncMode_ : 0).setValue(true);
    for (auto* l : L.elements())
        l->setBackStyle(0);
}

} // namespace documents
