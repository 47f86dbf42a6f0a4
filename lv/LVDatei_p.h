// Private to lv/: the checks that the files' counts and numbers get before
// they steer a read, and the error that names a damaged file and record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lv::detail {

// Raises base::RuntimeError number with the context "<file>: Satz <satz>:
// <was>", the file being the one open on channel.
[[noreturn]] void schaden(int number, int16_t channel, int32_t satz, const std::string& was);

// The last record number of the .PLV behind channel, checked against the
// file: below 40 (inside the header block) or counting records the file
// does not hold whole raises 63 naming the file. 40 is an empty LV.
int32_t pruefeLVKanal(int16_t channel, const char* wofuer);

// The owner key of a position's chains: its number in 14 characters (ANSI
// width), blank-padded or cut, handed back in UTF-8.
std::string ozSchluessel(const std::string& positionNumber);

// Closes channel (unless wasOpen) / unlocks the whole file on the way out of
// a routine; an error there is dropped, as the routine's own error (or
// result) is what its caller sees.
void schliesseNachFehler(int16_t& channel, bool wasOpen) noexcept;
void entsperreNachFehler(int16_t channel) noexcept;

// Text without trailing blanks / without blanks on both sides.
std::string rtrim(std::string_view s);
std::string trim(std::string_view s);

} // namespace lv::detail
