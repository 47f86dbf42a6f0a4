// Search-table access: the block of .PST records (PSTSatz: category letter
// at 0, code at 1, text at 11; sorted by letter and code) that belongs to one
// category letter.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// first and last receive the record numbers of the first and the last entry
// of letter in the .PST file behind channel (records up to lastRecord); both
// 0 when the letter has no entry. File errors reach the caller; a
// lastRecord beyond the file's records raises 63 (as DB_Seek does).
void SuchTab_GetRange(const std::string& letter, int16_t channel, int32_t lastRecord, int32_t& first,
                      int32_t& last);

} // namespace core
