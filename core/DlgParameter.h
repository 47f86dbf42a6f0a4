// DlgParameter: the one block of 15 Variant slots through which a caller
// hands a dialog its inputs and the dialog hands back its results.
//
// Protocol: the caller fills the slots the dialog reads and shows it
// modally; the dialog reads its inputs while it loads and resets the block;
// it writes its results when it closes; the caller reads them and resets the
// block. After every wrapper that uses the block has returned, all slots are
// Null. Only the user-interface thread touches the block, and a dialog must
// not open another dialog that uses it between reading its inputs and
// writing its results.
#pragma once

#include "platform/base/Variant.h"

#include <array>

namespace core {

class DlgParameterBlock {
public:
    static constexpr int Slots = 15;

    // Every slot Null.
    DlgParameterBlock();

    // Slot index 1..15; any other index raises 9.
    base::Variant& operator()(int index);
    const base::Variant& operator()(int index) const;
    base::Variant& operator[](int index) { return (*this)(index); }
    const base::Variant& operator[](int index) const { return (*this)(index); }

    // Sets every slot to Null.
    void reset();

private:
    std::array<base::Variant, Slots> slots_;
};

// The program's block, Null at program start.
extern DlgParameterBlock DlgParameter;

// Sets every slot of DlgParameter to Null.
void DlgParameterReset();

} // namespace core
