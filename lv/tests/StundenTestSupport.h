// Project files of the hours tests, laid out by hand from their byte
// tables: the .PLV head with the work-code chain start, the .PK7 with the
// work-code table, the .PBF with hours and work-code chains, the .PBT with
// report records.
#pragma once

#include "SEClsTestSupport.h"

#include <string>
#include <vector>

namespace lvtest {

// The blocks of one chain numbered first, first + 1, ... (count in the
// first block, the previous block in the others).
inline std::vector<std::string> chain(char kind, const std::string& owner, const std::vector<std::string>& payloads,
                                      std::int32_t first)
{
    std::vector<std::string> out;
    const auto n = std::int32_t(payloads.size());
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t nr = first + i;
        out.push_back(block(i == 0 ? n : nr - 1, i + 1 < n ? nr + 1 : 0, std::int16_t(i + 1), kind, owner,
                            payloads[std::size_t(i)]));
    }
    return out;
}

// A block file whose blocks 2, 3, ... are the given ones.
inline std::string blockFile(const std::vector<std::string>& blocks)
{
    std::string f = header(std::int32_t(blocks.size()) + 1, 2, 128);
    for (const auto& b : blocks)
        f += b;
    return f;
}

inline void append(std::vector<std::string>& to, const std::vector<std::string>& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

class StundenTest : public SEClsTest {
protected:
    std::string base() const { return dir + "P1"; }
    std::string pbf() const { return base() + ".PBF"; }
    // The .PLV head: records 1 to 40, record 4 holding the work-code chain
    // start at offset 148.
    void writePlv(std::int32_t codeChain)
    {
        std::string f = header(40, 41, 384) + std::string(39 * 384, '\0');
        f.replace(3 * 384 + 148, 4, le32(codeChain));
        writeFile(base() + ".PLV", f);
    }
    // A .PK7 holding the work-code table as a chain from block 2 (after one
    // unrelated block when shifted).
    void writeCodes(const std::vector<std::string>& entries)
    {
        std::vector<std::string> blocks = chain('T', "", {"fremde Kette"}, 2);
        append(blocks, chain('B', "", entries, 3));
        writeFile(base() + ".PK7", blockFile(blocks));
        writePlv(entries.empty() ? 0 : 3);
    }
    void writeStandardCodes()
    {
        writeCodes({codeEntry(0, "Allgemein"), codeEntry(12, "Schalung"), codeEntry(7, "Bewehrung")});
    }
    // A .PBT with the report records (key, first hours block) from record 11.
    void writeReports(const std::vector<std::pair<std::string, std::int32_t>>& reports)
    {
        std::string f = header(10 + std::int32_t(reports.size()), 11, 512) + std::string(9 * 512, '\0');
        for (const auto& [key, ptr] : reports) {
            std::string r = pad(key, 6) + le32(1234) + std::string(502, '\0');
            r.replace(460, 4, le32(ptr));
            f += r;
        }
        writeFile(base() + ".PBT", f);
    }
    std::string pbfBytes() const { return readFile(pbf()); }
    std::string pbfBlock(std::int32_t n) const { return pbfBytes().substr(std::size_t(n - 1) * 128, 128); }
    std::int32_t pbfLast() const { return i32(pbfBytes(), 0); }
    lv::SECls& openHours()
    {
        se = std::make_unique<lv::SECls>();
        EXPECT_TRUE(se->OpenStunden());
        return *se;
    }
};

} // namespace lvtest
