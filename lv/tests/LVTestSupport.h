// Shared by the LV tests: a project "Bau" in a temporary folder and LV and
// text files laid out byte by byte from the stored layouts (never written by
// the code under test).
#pragma once

#include "lv/LVModul01.h"

#include "core/MainWindowLink.h"
#include "core/tests/EngineTestSupport.h"

#include <string>
#include <vector>

namespace lvtest {

class LVTest : public enginetest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        core::AktProjekt = path("Bau");
        int32_t c = 0, r = 0;
        std::string n;
        lv::LVIndex(6, c, n, r);
        lv::OZMaske.fill(0);
    }
    void TearDown() override
    {
        core::AktProjekt.clear();
        EngineTest::TearDown();
    }

    std::string plv() const { return path("Bau.PLV"); }
    std::string plt() const { return path("Bau.PLT"); }

    // A position record: kind at 0, OZ at 6, short text at 20, blanks in
    // the texts, zero elsewhere, and the uninterpreted i32 at 2 set to
    // marker so that moved records can be told apart.
    static std::string lvSatz(const std::string& art, const std::string& oz, const std::string& kurz = {},
                              int32_t marker = 0)
    {
        std::string r(384, '\0');
        r.replace(0, 2, pad(art, 2));
        r.replace(2, 4, le32(marker));
        r.replace(6, 14, pad(oz, 14));
        r.replace(20, 43, pad(kurz, 43));
        return r;
    }
    // A .PLV: header record, 39 header records (zero), then the positions.
    static std::string lvDatei(const std::vector<std::string>& positionen) { return makeFile(41, 384, positionen); }

    // One 128-byte block: head (count or previous, next, sequence, kind),
    // owner key, payload padded with padding to 128 bytes.
    static std::string block(int32_t countOrPrev, int32_t next, int16_t seq, char kind, const std::string& owner,
                             const std::string& payload, char padding = ' ')
    {
        std::string b = le32(countOrPrev) + le32(next) + le16(seq) + std::string(1, kind) + owner + payload;
        b.resize(128, padding);
        return b;
    }
    // A block file: record 1 holds the last block (its first 4 bytes), then
    // blocks 2 ... in order.
    static std::string blockDatei(const std::vector<std::string>& bloecke) { return makeFile(2, 128, bloecke); }

    int16_t oeffne(const std::string& name, int16_t mode, int32_t& last)
    {
        bool wasOpen = false;
        return open(name, mode, last, wasOpen);
    }
};

} // namespace lvtest
