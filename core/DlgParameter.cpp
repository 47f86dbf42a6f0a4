// The dialog parameter block; slots are stored 0-based and addressed 1-based.
#include "core/DlgParameter.h"

#include "platform/base/Error.h"

#include <string>

namespace core {

// Holds the program's one parameter block and routes its indexed access through the non-const call
// operator, so one range check also serves the const form and both bracket forms.
DlgParameterBlock DlgParameter;

DlgParameterBlock::DlgParameterBlock() { reset(); }

base::Variant& DlgParameterBlock::operator()(int index)
{
    if (index < 1 || index > Slots) base::raiseError(9, "DlgParameter(" + std::to_string(index) + ")");
    // Index 1 maps to element 0, index 15 to element 14.
    return slots_[static_cast<std::size_t>(index - 1)];
}

const base::Variant& DlgParameterBlock::operator()(int index) const
{
    return const_cast<DlgParameterBlock&>(*this)(index);
}

void DlgParameterBlock::reset()
{
    for (auto& slot : slots_) slot = base::Variant::null();
}

void DlgParameterReset() { DlgParameter.reset(); }

} // namespace core
