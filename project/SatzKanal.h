// Whole records through an open channel of the record-file engine
// (channels are the runtime's file numbers; a random channel is addressed
// by record number, a binary one by byte position).
#pragma once

#include <cstdint>
#include <string>

namespace project {

// Record n (L bytes) of the file behind channel; bytes past the end read
// as NUL. File errors reach the caller (52 for a channel not open).
std::string SatzLesen(int16_t kanal, int32_t n, int16_t L);
// Writes record n; the text must be exactly L bytes (else 5).
void SatzSchreiben(int16_t kanal, int32_t n, int16_t L, const std::string& satz);

} // namespace project
