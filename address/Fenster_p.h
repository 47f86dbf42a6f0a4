// Shared by the windows of the address store.
#pragma once

#include <cstdint>
#include <string>

namespace forms {
class Form;
}
namespace grid {
class Spread;
}

namespace address {

// The window keys of the store's dialogs: Escape unloads the form, F1
// opens its context help; either key is swallowed (KeyCode 0).
void FensterTaste(forms::Form& f, std::int16_t& KeyCode);

// The text of a grid cell.
std::string ZellText(const grid::Spread& ss, std::int32_t c, std::int32_t r);

} // namespace address
