// Every initialiser's bytes: each record is first filled with garbage, so
// that a byte the initialiser forgets shows up.
#include "core/GLTyp.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Expected bytes: ' ' blank, '0' zero byte, 'F' the byte 0xFF, '?' left as
// it was (garbage 'g'), other letters themselves.
struct ByteRange {
    std::size_t offset, width;
    char what;
};

// One row of the table below. `init` gets the std::string converted to a SatzPuffer, and the
// result is read back from that string, so the writes must reach the caller's own bytes.
struct Case {
    const char* name;
    std::function<void(core::SatzPuffer)> init;
    // Both the record size and the smallest buffer accepted: one byte less must throw.
    std::size_t length;
    std::vector<ByteRange> ranges;  // ranges not listed are zero
};

// Ranges are applied in order, so a later one wins where two overlap. There is no bounds check:
// offset plus width must stay within the length.
std::string expected(const Case& c)
{
    std::string e(c.length, '\0');
    for (const ByteRange& s : c.ranges)
        for (std::size_t i = 0; i < s.width; ++i)
            e[s.offset + i] = s.what == '0' ? '\0' : s.what == 'F' ? '\xFF' : s.what == '?' ? 'g' : s.what;
    return e;
}

// Layout shared by three of the 220-byte records: the letter at 0, blanks at 1-60 and 63-68, 0xFF
// at 109-114. Bytes 61 and 62 are in no range and so must be zero. `more` adds what differs per
// record.
std::vector<ByteRange> ressource(char letter, std::vector<ByteRange> more)
{
    std::vector<ByteRange> s = {{0, 1, letter}, {1, 60, ' '}, {63, 6, ' '}, {109, 6, 'F'}};
    s.insert(s.end(), more.begin(), more.end());
    return s;
}

TEST(GLTypTest, InitialisersWriteEveryByte)
{
    // InitSatzart4 spells out its ranges because it has four blanks at 109 where the shared layout
    // has 0xFF. InitSatzart190 leaves its '?' ranges untouched, so whatever the buffer held before
    // stays there.
    const Case cases[] = {
        {"InitLohnSatz", core::InitLohnSatz, 220, ressource('L', {{119, 6, ' '}})},
        {"InitMaterialSatz", core::InitMaterialSatz, 220, ressource('M', {{163, 20, ' '}})},
        {"InitGeraetSatz", core::InitGeraetSatz, 220,
         ressource('G', {{119, 12, ' '}, {155, 3, ' '}, {202, 2, ' '}})},
        {"InitSatzart4", core::InitSatzart4, 220, {{0, 1, 'A'}, {1, 60, ' '}, {63, 6, ' '}, {109, 4, ' '}}},
        {"InitLVSatz", core::InitLVSatz, 384,
         {{0, 2, ' '}, {6, 90, ' '}, {96, 1, ' '}, {99, 1, ' '}, {108, 1, ' '}, {213, 4, ' '}, {353, 1, ' '}}},
        {"InitPSGSatz", core::InitPSGSatz, 256, {{0, 10, ' '}, {12, 63, ' '}, {123, 46, ' '}}},
        {"InitGWSatz", core::InitGWSatz, 512, {{0, 280, ' '}}},
        {"InitPSASatz", core::InitPSASatz, 128, {{0, 10, ' '}, {12, 43, ' '}, {87, 1, ' '}}},
        {"InitADRSatz", core::InitADRSatz, 896,
         {{0, 553, ' '}, {593, 84, ' '}, {729, 20, ' '}, {753, 20, ' '}, {777, 2, ' '}}},
        {"InitSatzart10", core::InitSatzart10, 128, {{0, 43, ' '}, {71, 12, ' '}}},
        {"InitSatzart20", core::InitSatzart20, 512,
         {{0, 16, ' '}, {20, 212, ' '}, {238, 43, ' '}, {297, 33, ' '}, {350, 40, ' '}}},
        {"InitSatzart40", core::InitSatzart40, 512, {{0, 6, ' '}, {12, 30, ' '}, {46, 310, ' '}}},
        {"InitSatzart60", core::InitSatzart60, 768,
         {{0, 232, ' '}, {236, 15, ' '}, {275, 55, ' '}, {334, 305, ' '}, {675, 15, ' '}}},
        {"InitSatzart70", core::InitSatzart70, 128, {{0, 61, ' '}}},
        {"InitSatzart111", core::InitSatzart111, 128, {{0, 40, ' '}}},
        {"InitSatzart130", core::InitSatzart130, 512, {{0, 8, ' '}, {10, 387, ' '}, {421, 20, ' '}}},
        {"InitSatzart180", core::InitSatzart180, 1024, {{0, 44, ' '}}},
        {"InitSatzart190", core::InitSatzart190, 768,
         {{0, 6, ' '}, {6, 6, '?'}, {12, 14, '?'}, {26, 160, ' '}, {186, 8, '?'}, {194, 30, ' '}, {224, 4, '?'},
          {228, 30, ' '}, {258, 4, '?'}, {262, 70, ' '}, {332, 12, '?'}, {344, 170, ' '}, {514, 18, '?'}}},
        {"InitSatzart200", core::InitSatzart200, 256, {{0, 17, ' '}, {19, 137, ' '}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No range expects a lower-case 'g' except through '?', so an untouched byte cannot pass
        // for a written one.
        std::string buffer(c.length, 'g');
        c.init(buffer);
        std::string want = expected(c);
        // ASSERT ends the whole test at the first wrong byte, so later records are not checked in
        // that run.
        for (std::size_t i = 0; i < c.length; ++i)
            ASSERT_EQ(buffer[i], want[i]) << "byte " << i;
        std::string tooShort(c.length - 1, 'g');
        EXPECT_THROW(c.init(tooShort), base::RuntimeError);
    }
}

// The old code is one byte at 155, the new field two bytes at 202. The move happens while the new
// field is zero; the returned text has no padding blank.
TEST(GLTypTest, MigrateKz2MovesOldCodeOnce)
{
    std::string g(220, ' ');
    core::InitGeraetSatz(g);
    // InitGeraetSatz fills 202-203 with blanks, so the zeros have to be set by hand.
    g[202] = '\0';
    g[203] = '\0';
    g[155] = 'X';
    EXPECT_EQ(core::G_MigrateKz2(g), "X");
    EXPECT_EQ(g.substr(202, 2), "X ");
    EXPECT_EQ(g[155], ' ');

    g.replace(202, 2, "AB");
    g[155] = 'Q';
    // With "AB" already in the new field the old 'Q' must survive too, hence the comparison of the
    // whole record.
    std::string before = g;
    EXPECT_EQ(core::G_MigrateKz2(g), "AB");
    EXPECT_EQ(g, before);
}

} // namespace
