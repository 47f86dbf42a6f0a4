// The program's general routines for the shared forms.
#include "ui/AllgemLink.h"

#include "lang/YQ4AllgemCls.h"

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

void ContextHelpOf(forms::Form& form) { Allgem().ContextHelpOrNotice(form); }

} // namespace ui
