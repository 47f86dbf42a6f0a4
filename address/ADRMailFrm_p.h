// Language texts of the serial e-mail dialog, shared by its two sources.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace adrmail {

// Text number.
std::string res(std::int32_t number);
// Text number with "{1}".. replaced by values and "¶" turned into line breaks.
std::string text(std::int32_t number, const std::vector<std::string>& values);

}  // namespace adrmail
