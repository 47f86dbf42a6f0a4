// The attachment format dialog of the preview's send command.
#include "printserver/PPExportFormatFrm.h"

#include "lang/YQ4SpracheCls.h"
#include "printserver/PrevoraBas.h"

namespace prevora {

// Asks for one of two attachment formats and hands the answer back in nFormat and bAbbruch.
// Form_Load ticks the option that nFormat names and sets bAbbruch, which only the first button's
// click clears. Buttons, Escape and the close box hide the form instead of unloading it, so the
// caller can still read both fields.
PPExportFormatFrm::PPExportFormatFrm() : Form("PPExportFormatFrm")
{
    setCaption("Exportformat wählen");
    setBorderStyle(forms::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setKeyPreview(true);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(4575, 2010);
    Opt.add(0, {360, 720, 3435, 315});
    Opt.add(1, {360, 1080, 3435, 315});
    Cmd.add(0, {2100, 1620, 1155, 315}).setDefault(true);
    Cmd.add(1, {3360, 1620, 1155, 315});
    Cmd.on(&forms::CommandButton::Click, [this](std::int16_t index) {
        if (index == 0)
            bAbbruch = false;
        // Both buttons store the option: opened with 0, then option 1 ticked and the second button
        // clicked, nFormat is 1 while bAbbruch stays true. Check bAbbruch before using nFormat.
        nFormat = Opt(0).Value() ? 0 : 1;
        Hide();
    });
}

void PPExportFormatFrm::Form_Load()
{
    const auto& t = lang::Sprache();
    if (nFormat == 0 || nFormat == 1)
        Opt(nFormat).setValue(true);
    bAbbruch = true;
    setCaption(t.ResS(18915));
    Label1.setCaption(t.ResS(18920));
    Opt(0).setCaption(t.ResS(18925));
    Opt(1).setCaption(t.ResS(18930));
    Cmd(0).setCaption(t.ResS(820));
    Cmd(1).setCaption(t.ResS(815));
}

void PPExportFormatFrm::Form_KeyDown(std::int16_t& KeyCode, std::int16_t)
{
    if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        PrevoraContextHelp(*this);
        return;
    }
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        bAbbruch = true;
        Hide();
    }
}

void PPExportFormatFrm::Form_QueryUnload(std::int16_t& Cancel, std::int16_t UnloadMode)
{
    // The close box only hides: the caller reads bAbbruch (True) and unloads.
    if (UnloadMode == forms::vbFormControlMenu) {
        Cancel = 1;
        bAbbruch = true;
        Hide();
    }
}

} // namespace prevora
