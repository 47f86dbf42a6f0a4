// The link dialog: OK takes the type and a whole lag within the chart's
// limits; anything else in the lag field beeps and keeps the dialog open.
#include "controls/plantrel/PlantrelLinkFrm.h"

#include "controls/plantrel/Model.h"
#include "controls/plantrel/Mouse_p.h"
#include "platform/forms/Runtime.h"

#include <charconv>

namespace plantrel {

// Fills the form from the starting type and lag, and hands the result back through accepted, type
// and lag, which the caller reads after Hide. Cancel leaves type and lag as they came.
PlantrelLinkFrm::PlantrelLinkFrm(std::int32_t startType, std::int32_t startLag)
    : Form("PlantrelLinkFrm")
    , type(startType)
    , lag(startLag)
{
    const ChartTexts& tx = chartTexts();
    setCaption(tx.linkTitle);
    setStartUpPosition(forms::vbStartUpOwner);
    setClientSize(4700, 1560);
    lblArt.setCaption(tx.linkType);
    lblAbstand.setCaption(tx.linkLag);
    cboArt.setStyle(2);
    for (const char* name : tx.linkTypes)
        cboArt.AddItem(name);
    // List entry n stands for link type n + 1: type 3 selects entry 2, and OK turns entry 2 back
    // into 3. A type outside 1..4 selects the first entry.
    cboArt.setListIndex(startType >= 1 && startType <= 4 ? startType - 1 : 0);
    txtAbstand.setText(std::to_string(startLag));
    cmdOK.setCaption(tx.ok);
    cmdOK.setDefault(true);
    cmdAbbrechen.setCaption(tx.cancel);
    cmdAbbrechen.setCancel(true);
    cmdOK.Click = [this] {
        const std::string& s = txtAbstand.Text();
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        // The end test refuses trailing characters, so "5x" fails though 5 was read; empty and
        // overflowing input fail through ec.
        if (ec != std::errc() || end != s.data() + s.size() || value < kMinLag || value > kMaxLag) {
            forms::Beep();
            return;
        }
        accepted = true;
        type = cboArt.ListIndex() + 1;
        lag = value;
        Hide();
    };
    cmdAbbrechen.Click = [this] {
        accepted = false;
        Hide();
    };
}

} // namespace plantrel
