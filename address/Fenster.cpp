// Window keys shared by the address store's dialogs.
#include "address/Fenster_p.h"

#include "lang/YQ4AllgemCls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/grid/Spread.h"
#include "ui/AllgemLink.h"

namespace address {

void FensterTaste(forms::Form& f, std::int16_t& KeyCode)
{
    if (KeyCode == forms::vbKeyEscape) {
        KeyCode = 0;
        forms::Unload(f);
    } else if (KeyCode == forms::vbKeyF1) {
        KeyCode = 0;
        ui::Allgem().ContextHelp(f, "", "");
    }
}

std::string ZellText(const grid::Spread& ss, std::int32_t c, std::int32_t r)
{
    base::Variant v;
    const_cast<grid::Spread&>(ss).GetText(c, r, v);
    return base::CStr(v);
}

} // namespace address
