// The spin box's validation: the number at the start of a text, read as the
// runtime's Val reads it ("." as decimal point in every locale, exponents,
// &H and &O), rounded half to even and clamped into Min..Max (Max wins when
// Min exceeds it). A number that does not fit 32 bits keeps the current value.
#pragma once

#include <cstdint>
#include <string_view>

namespace widgora {

std::int32_t validatedSpinValue(std::string_view text, std::int32_t min, std::int32_t max, std::int32_t current);

} // namespace widgora
