// The range of one category letter in a sorted search table.
#include "core/SuchTab.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_Satz.h"
#include "platform/base/CodePage.h"

#include <algorithm>

namespace core {

void SuchTab_GetRange(const std::string& letter, int16_t channel, int32_t lastRecord, int32_t& first,
                      int32_t& last)
{
    first = 0;
    last = 0;
    std::string key = letter;
    int32_t position = 0;
    bool found = false;
    // DB_Seek refuses a last record beyond the file (63), so the scan below
    // stays inside the file's records.
    DB_Seek(key, lastRecord, SatzartPST, channel, position, found, false);
    if (position > lastRecord)
        return;
    int16_t L = 0;
    DB_KanalInfo(channel, nullptr, &L);
    const files::FileHandle& h = dbengine::suchLeser(channel);
    std::string ansi = base::toAnsi(letter);
    const char want = ansi.empty() ? ' ' : ansi[0];
    // The records are read a block of them at a time: a run of thousands
    // of entries costs a few reads, not one per entry.
    constexpr int32_t kBlock = 256;
    std::string block;
    int32_t blockFirst = 0, blockCount = 0;
    auto letterOf = [&](int32_t n) {
        if (n < blockFirst || n >= blockFirst + blockCount) {
            blockFirst = n;
            blockCount = std::min<int32_t>(kBlock, lastRecord - n + 1);
            block.assign(std::size_t(blockCount) * std::size_t(L), '\0');
            dbengine::leseBytes(h, uint64_t(n - 1) * uint64_t(L), block.data(), block.size());
        }
        return block[std::size_t(n - blockFirst) * std::size_t(L)];
    };
    if (letterOf(position) != want)
        return;
    first = last = position;
    for (int64_t n = int64_t(position) + 1; n <= lastRecord && letterOf(static_cast<int32_t>(n)) == want; ++n)
        last = static_cast<int32_t>(n);
}

} // namespace core
