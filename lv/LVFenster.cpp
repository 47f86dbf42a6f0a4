// The hosting program's links of the LV windows and their makers.
#include "lv/LVFenster.h"

#include "lv/LVBaumFrm.h"
#include "lv/LVSucheFrm.h"

#include "core/LVFensterLink.h"
#include "platform/forms/Runtime.h"

namespace lv {

namespace {

LVUmgebung& umgebung()
{
    static LVUmgebung u;
    return u;
}

// The one loaded search window; gone when the program unloads it.
std::unique_ptr<LVSucheFrm>& sucheFenster()
{
    static std::unique_ptr<LVSucheFrm> f;
    return f;
}

} // namespace

const LVUmgebung& lvUmgebung() { return umgebung(); }

void setLVUmgebung(LVUmgebung u) { umgebung() = std::move(u); }

void registriereLVFenster()
{
    core::LVFensterMacher m;
    m.suche = []() -> core::LVSucheFenster* {
        std::unique_ptr<LVSucheFrm>& f = sucheFenster();
        // A window that program code unloaded is made anew.
        if (f && f->entladen())
            f.reset();
        if (!f)
            f = std::make_unique<LVSucheFrm>();
        return f.get();
    };
    m.baum = []() -> std::unique_ptr<core::LVBaumFenster> { return std::make_unique<LVBaumFrm>(); };
    core::setLVFensterMacher(std::move(m));
}

bool lvSucheSichtbar()
{
    const std::unique_ptr<LVSucheFrm>& f = sucheFenster();
    return f && f->isLoaded() && f->Visible();
}

} // namespace lv
