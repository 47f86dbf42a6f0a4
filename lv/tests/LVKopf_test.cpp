// The project address blocks (both layouts, marker 400) and the project
// information of an LV's header, against block files laid out by hand.
#include "lv/LVModul01.h"

#include "lv/tests/LVTestSupport.h"

#include "platform/base/Error.h"

#include <gtest/gtest.h>

namespace {

using lvtest::LVTest;

// Fixture for the seven address lines, held at index 1 to 7 with index 0 unused. Two layouts exist
// side by side: an old chain of two blocks with 30-character fields, and a new chain with one
// block per line.
class AdrBlockTest : public LVTest {
protected:
    // Mode 1 reads. The starts arrive as copies, so whatever the call does to them stays in here.
    std::array<std::string, 8> lies(int32_t alt, int32_t neu)
    {
        std::array<std::string, 8> z;
        // The filling exposes a line the read leaves alone: it would come back as "alt" instead of
        // empty.
        z.fill("alt");
        lv::AdrBlockGetPut(1, alt, neu, z);
        return z;
    }
    // Lays texts over 117 blanks at their offsets. A text replaces as many blanks as it has bytes,
    // so the length stays 117 as long as offset plus text fits.
    static std::string payload(std::initializer_list<std::pair<std::size_t, std::string>> felder)
    {
        std::string p(117, ' ');
        for (const auto& [von, text] : felder)
            p.replace(von, text.size(), text);
        return p;
    }
};

TEST_F(AdrBlockTest, BothStartsZeroGiveSevenEmptyLines)
{
    auto z = lies(0, 0);
    for (std::size_t i = 1; i <= 7; ++i)
        EXPECT_EQ(z[i], "") << i;
}

TEST_F(AdrBlockTest, LayoutFollowsTheMarkerNotTheStartUsed)
{
    const std::string alt1 = payload({{0, "Firma Bau"}, {30, "Zeile zwei"}, {60, "Zeile drei"}});
    const std::string alt2 = payload({{0, "Zeile vier"}, {30, "Zeile f\xFCnf"}});
    std::string neu1 = payload({{0, "Neu eins, vierzig Zeichen lang.........!"}});
    // The marker is a little-endian 16-bit number at offset 114 of the chain's first payload,
    // bytes 0x90 0x01 for 400.
    neu1.replace(114, 2, le16(400));
    // Blocks 2, 3: the old layout; 4 to 10: the new one.
    std::vector<std::string> bloecke = {block(2, 3, 1, 'A', "", alt1), block(2, 0, 2, 'A', "", alt2),
                                        block(7, 5, 1, 'A', "", neu1)};
    // For i = 2 this is block 5, with predecessor 4 and successor 6; i = 7 ends the chain with
    // successor 0. A chain's first block holds the number of its blocks in place of a predecessor,
    // hence the 7 in block 4.
    for (int i = 2; i <= 7; ++i)
        bloecke.push_back(block(2 + i, i == 7 ? 0 : 4 + i, int16_t(i), 'A', "", payload({{0, "Neu " + std::to_string(i)}})));
    writeFile(plt(), blockDatei(bloecke));

    struct Case {
        int32_t alt, neu;
        std::array<const char*, 8> zeilen;
    };
    // With both chains present, {2, 4}, the new one wins. In {-1, 1} neither start names a data
    // block, since block 1 is the file's header, and the lines come back empty.
    const Case cases[] = {
        // The old chain through the new start: the marker is missing.
        {0, 2, {"", "Firma Bau", "Zeile zwei", "Zeile drei", "Zeile vier", "Zeile f\xC3\xBCnf", "", ""}},
        {2, 0, {"", "Firma Bau", "Zeile zwei", "Zeile drei", "Zeile vier", "Zeile f\xC3\xBCnf", "", ""}},
        {2, 4, {"", "Neu eins, vierzig Zeichen lang.........!", "Neu 2", "Neu 3", "Neu 4", "Neu 5", "Neu 6", "Neu 7"}},
        {-1, 1, {"", "", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.alt) + "/" + std::to_string(c.neu));
        auto z = lies(c.alt, c.neu);
        for (std::size_t i = 1; i <= 7; ++i)
            EXPECT_EQ(z[i], c.zeilen[i]) << "line " << i;
    }
}

TEST_F(AdrBlockTest, MarkerBelow400IsTheOldLayout)
{
    std::string b1 = payload({{0, "Eins"}, {30, "Zwei"}});
    b1.replace(114, 2, le16(399));
    writeFile(plt(), blockDatei({block(1, 0, 1, 'A', "", b1)}));
    auto z = lies(0, 2);
    EXPECT_EQ(z[1], "Eins");
    EXPECT_EQ(z[2], "Zwei");
    EXPECT_EQ(z[4], "");
}

TEST_F(AdrBlockTest, WritesBothLayoutsWithTheirWidths)
{
    std::array<std::string, 8> z = {"",
                                    std::string(45, 'a'),
                                    "Zeile 2",
                                    "Zeile 3",
                                    "Zeile 4",
                                    "Zeile 5",
                                    std::string(50, 'f'),
                                    "ABCD"};
    int32_t alt = 0, neu = 0;
    lv::AdrBlockGetPut(2, alt, neu, z);
    EXPECT_EQ(alt, 2);
    EXPECT_EQ(neu, 4);
    const std::string f = readFile(plt());
    ASSERT_EQ(f.size(), 10u * 128);
    EXPECT_EQ(i32(f, 0), 10);
    EXPECT_EQ(f.substr(128, 128),
              block(2, 3, 1, 'A', "", payload({{0, std::string(30, 'a')}, {30, "Zeile 2"}, {60, "Zeile 3"}})));
    EXPECT_EQ(f.substr(256, 128), block(2, 0, 2, 'A', "", payload({{0, "Zeile 4"}, {30, "Zeile 5"}})));
    EXPECT_EQ(f.substr(384, 128),
              block(7, 5, 1, 'A', "", payload({{0, std::string(40, 'a')}, {114, std::string("\x90\x01", 2)}})));
    EXPECT_EQ(f.substr(5 * 128, 128), block(5, 7, 3, 'A', "", payload({{0, "Zeile 3"}})));
    EXPECT_EQ(f.substr(8 * 128, 128), block(8, 10, 6, 'A', "", payload({{0, std::string(48, 'f')}})));
    EXPECT_EQ(f.substr(9 * 128, 128), block(9, 0, 7, 'A', "", payload({{0, "AB"}})));

    auto r = lies(alt, neu);
    EXPECT_EQ(r[1], std::string(40, 'a'));
    EXPECT_EQ(r[6], std::string(48, 'f'));
    EXPECT_EQ(r[7], "AB");
    auto o = lies(alt, 0);
    EXPECT_EQ(o[1], std::string(30, 'a'));
    EXPECT_EQ(o[5], "Zeile 5");
    EXPECT_EQ(o[7], "");

    // Writing again reuses the chains' blocks.
    z[2] = "Neu";
    lv::AdrBlockGetPut(2, alt, neu, z);
    EXPECT_EQ(alt, 2);
    EXPECT_EQ(neu, 4);
    EXPECT_EQ(readFile(plt()).size(), 10u * 128);
    EXPECT_EQ(lies(alt, neu)[2], "Neu");
}

TEST_F(AdrBlockTest, ChainStartsInTheHeader)
{
    // The old starts stand in record 2 from offset 259, the new ones in record 4 from offset 310,
    // as three 32-bit numbers in the order A, R, B.
    std::string f = lvDatei({});
    f.replace(384 + 259, 12, le32(11) + le32(12) + le32(13));
    f.replace(3 * 384 + 310, 12, le32(21) + le32(22) + le32(23));
    writeFile(plv(), f);
    int32_t last = 0;
    int16_t ch = oeffne("Bau.PLV", 100, last);
    const std::pair<const char*, std::pair<int32_t, int32_t>> cases[] = {
        {"A", {11, 21}}, {"R", {12, 22}}, {"B", {13, 23}}};
    for (const auto& [letter, starts] : cases) {
        SCOPED_TRACE(letter);
        int32_t a = -5, n = -5;
        lv::AdrBlockZeigerGetPut(1, letter, ch, a, n);
        EXPECT_EQ(a, starts.first);
        EXPECT_EQ(n, starts.second);
    }
    int32_t a = -5, n = -5;
    // A letter outside A, R and B leaves the caller's value as it was.
    lv::AdrBlockZeigerGetPut(1, "X", ch, a, n);
    EXPECT_EQ(a, -5);
    a = 0x01020304;
    n = 77;
    lv::AdrBlockZeigerGetPut(2, "R", ch, a, n);
    enginetest::closeAllChannels();
    const std::string g = readFile(plv());
    // R is the second slot, four bytes behind A's: 259 + 4 and 310 + 4. The neighbouring starts of
    // A and B must keep their 11 and 23.
    EXPECT_EQ(i32(g, 384 + 263), 0x01020304);
    EXPECT_EQ(i32(g, 3 * 384 + 314), 77);
    EXPECT_EQ(i32(g, 384 + 259), 11);
    EXPECT_EQ(i32(g, 3 * 384 + 318), 23);
}

class ProjektInfoTest : public LVTest {};

TEST_F(ProjektInfoTest, WritesUpToTheLastFilledLine)
{
    // The chain's start is kept at index 1; 0 there means that no blocks exist yet.
    std::vector<int32_t> kette(22, 0);
    std::vector<std::array<std::string, 2>> t(21);
    for (int i = 1; i <= 5; ++i)
        t[std::size_t(i)] = {"Titel " + std::to_string(i), i == 3 ? "" : "Wert " + std::to_string(i)};
    t[4] = {"", ""};
    // The value field begins at offset 30 and holds 60 characters, so ten of these are cut off.
    t[2][1] = std::string(70, 'w');
    lv::ProjektInfoGetPut(2, kette, t);
    EXPECT_EQ(kette[1], 2);
    const std::string f = readFile(plt());
    ASSERT_EQ(f.size(), 6u * 128);  // five blocks, line 4 empty but inside
    auto zeile = [](const std::string& caption, const std::string& wert) {
        std::string p(117, ' ');
        p.replace(0, caption.size(), caption);
        p.replace(30, wert.size(), wert);
        return p;
    };
    EXPECT_EQ(f.substr(128, 128), block(5, 3, 1, 'i', "", zeile("Titel 1", "Wert 1")));
    EXPECT_EQ(f.substr(256, 128), block(2, 4, 2, 'i', "", zeile("Titel 2", std::string(60, 'w'))));
    EXPECT_EQ(f.substr(4 * 128, 128), block(4, 6, 4, 'i', "", std::string(117, ' ')));

    // The filling tells lines that were read as empty from lines the read did not reach.
    std::vector<std::array<std::string, 2>> r(21, {"x", "y"});
    std::vector<int32_t> k2(22, 0);
    k2[1] = kette[1];
    lv::ProjektInfoGetPut(1, k2, r);
    EXPECT_EQ(r[1][0], "Titel 1");
    EXPECT_EQ(r[2][1], std::string(60, 'w'));
    EXPECT_EQ(r[3][1], "");
    EXPECT_EQ(r[5][1], "Wert 5");
    EXPECT_EQ(r[6][0], "x");  // beyond the blocks read: kept

    // No start: every line empty.
    k2[1] = 0;
    lv::ProjektInfoGetPut(1, k2, r);
    EXPECT_EQ(r[6][0], "");
    EXPECT_EQ(r[1][1], "");
}

} // namespace
