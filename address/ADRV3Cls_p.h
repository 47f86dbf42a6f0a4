// Helpers of the address class shared by its source files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace address {

// A new address record: InitADRSatz's defaults, no key.
std::string leererSatz();

// Reads an entry chain (data 363 bytes) of owner from start, at most
// kapazität blocks: blöcke and einträge indexed from 1, anzahl the blocks
// read. A start of 1 or less reads nothing.
void leseEinträgeVon(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                     const std::string& art, const std::string& owner, std::int32_t start, std::int32_t kapazität,
                     std::vector<std::int32_t>& blöcke, std::vector<std::string>& einträge, std::int16_t& anzahl);
// Empties a block list, so that the chain written with it takes new blocks
// and the blocks of the chain on file stay as they are.
void neueKette(std::vector<std::int32_t>& blöcke);
// Writes anzahl entries as a chain over the blocks of blöcke, new blocks
// at the end of the file where an entry is below 1; blöcke[1] is the
// chain's start afterwards (0 for no entries).
void schreibeEinträgeÜber(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                          const std::string& art, const std::string& owner, std::vector<std::int32_t>& blöcke,
                          std::vector<std::string>& einträge, std::int16_t anzahl);
// Writes anzahl entries as a new chain (new blocks at the end of the file,
// whatever blöcke held); blöcke[1] is the chain's start afterwards (0 for
// no entries).
void schreibeEinträgeVon(const std::string& datei, std::int16_t& kanal, std::int32_t& letzterBlock,
                         const std::string& art, const std::string& owner, std::vector<std::int32_t>& blöcke,
                         std::vector<std::string>& einträge, std::int16_t anzahl);

} // namespace address
