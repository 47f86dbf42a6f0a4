// Shared by the windows of the address store.
#pragma once

#include <cstdint>

namespace forms {
class Form;
}

namespace address {

// The window keys of the store's dialogs: Escape unloads the form, F1
// opens its context help; either key is swallowed (KeyCode 0).
void FensterTaste(forms::Form& f, std::int16_t& KeyCode);

} // namespace address
