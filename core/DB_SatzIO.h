// Whole records through an open channel of the record-file engine. Channels
// are the runtime's file numbers: a random channel is addressed by record
// number, a binary one by byte position ((n - 1) x L + 1); both are handled
// here so that callers need not know how the file was opened.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Record n (L bytes) of the file behind channel; bytes past the end read as
// NUL. A channel that is not open raises 52; file errors reach the caller.
std::string DB_GetSatz(int16_t channel, int32_t n, int16_t L);
// The same into satz, whose room is reused (a walk over every record then
// allocates nothing per record); satz is L bytes afterwards. After an error
// its bytes are unspecified: read into a scratch string, not the record a
// caller keeps.
void DB_GetSatz(int16_t channel, int32_t n, int16_t L, std::string& satz);
// Records n .. n + count - 1 (L bytes each) in one read, as count calls of
// DB_GetSatz would give them; for the fills of whole lists.
std::string DB_GetSaetze(int16_t channel, int32_t n, int32_t count, int16_t L);
// The same into saetze, whose storage is reused (a walk over a large file
// in blocks).
void DB_GetSaetze(int16_t channel, int32_t n, int32_t count, int16_t L, std::string& saetze);
// Writes record n; satz must be exactly L bytes (error 5 otherwise).
void DB_PutSatz(int16_t channel, int32_t n, int16_t L, const std::string& satz);

} // namespace core
