// Window keys shared by the address store's dialogs.
#include "address/Fenster_p.h"

#include "lang/YQ4AllgemCls.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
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

} // namespace address
