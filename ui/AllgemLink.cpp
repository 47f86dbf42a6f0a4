// The program's general routines for the shared forms.
#include "ui/AllgemLink.h"

#include "lang/YQ4AllgemCls.h"
#include "platform/addon/Addon.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"

namespace ui {

namespace {

lang::YQ4AllgemCls* gAllgem = nullptr;

} // namespace

lang::YQ4AllgemCls& Allgem()
{
    static lang::YQ4AllgemCls fallback;
    return gAllgem ? *gAllgem : fallback;
}

void setAllgem(lang::YQ4AllgemCls* allgem) { gAllgem = allgem; }

void ContextHelpOf(forms::Form& form)
{
    // Without the help's index file there is no help on this computer: the
    // user is told so in plain words rather than by the file error.
    const auto& a = Allgem();
    if (addon::Exist(a.HelpPfad() + a.HelpName() + ".BHK") == 0) {
        forms::MsgBox(kKeineHilfe, forms::vbInformation);
        return;
    }
    Allgem().ContextHelp(form, "", "");
}

} // namespace ui
