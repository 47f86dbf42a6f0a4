// The registered makers of the bill-of-quantities windows.
#include "core/LVFensterLink.h"

#include <utility>

namespace core {

namespace {
LVFensterMacher& registered()
{
    static LVFensterMacher m;
    return m;
}
} // namespace

const LVFensterMacher& lvFensterMacher()
{
    return registered();
}

void setLVFensterMacher(LVFensterMacher macher)
{
    registered() = std::move(macher);
}

} // namespace core
