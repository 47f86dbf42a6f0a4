// The range of one category letter in a .PST file.
#include "EngineTestSupport.h"

#include "core/DB_SatzIO.h"
#include "core/SuchTab.h"

namespace {

using enginetest::EngineTest;

class SuchTabTest : public EngineTest {};

TEST_F(SuchTabTest, RangesOfLetters)
{
    writeFile(path("S.PST"), makeFile(2, 128,
                                      {"A" + pad("1", 10), "A" + pad("2", 10), "C" + pad("1", 10),
                                       "F" + pad("1", 10), "F" + pad("2", 10), "F" + pad("3", 10)}));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("S.PST", core::DBZugriffRandomLesen, last, wo);
    // Six records give a last number of 7, because the first one written has number 2.
    ASSERT_EQ(last, 7);
    struct Case {
        std::string letter;
        // B falls between existing letters, 0 before the first and Z after the last; each gives 0
        // for both ends.
        int32_t first, last;
    } cases[] = {{"A", 2, 3}, {"C", 4, 4}, {"F", 5, 7}, {"B", 0, 0}, {"0", 0, 0}, {"Z", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        // Starting at -1 proves that a result of 0 was really written by the call.
        int32_t f = -1, l = -1;
        core::SuchTab_GetRange(c.letter, ch, last, f, l);
        EXPECT_EQ(f, c.first);
        EXPECT_EQ(l, c.last);
    }
    int16_t empty = open("E.PST", core::DBZugriffRandom, last, wo);
    int32_t f = -1, l = -1;
    core::SuchTab_GetRange("A", empty, last, f, l);
    EXPECT_EQ(f, 0);
    EXPECT_EQ(l, 0);
}

TEST_F(SuchTabTest, LongRunsAcrossReadBlocksAndTheirRecordsAtOnce)
{
    std::vector<std::string> saetze{"A" + pad("1", 10)};
    // Numbers 1000 to 1699 have the same width, so the records stay in ascending order. With A in
    // record 2, the run covers 3 to 702 and Q follows in 703.
    for (int i = 0; i < 700; ++i)
        saetze.push_back("O" + pad(std::to_string(1000 + i), 10));
    saetze.push_back("Q" + pad("1", 10));
    writeFile(path("L.PST"), makeFile(2, 128, saetze));
    int32_t last = 0;
    bool wo = false;
    int16_t ch = open("L.PST", core::DBZugriffRandomLesen, last, wo);
    int32_t f = -1, l = -1;
    core::SuchTab_GetRange("O", ch, last, f, l);
    EXPECT_EQ(f, 3);
    EXPECT_EQ(l, 702);
    core::SuchTab_GetRange("Q", ch, last, f, l);
    EXPECT_EQ(f, 703);
    EXPECT_EQ(l, 703);
    // The run's records read at once are those read one by one.
    const std::string lauf = core::DB_GetSaetze(ch, 300, 5, 128);
    // Checked first, since the substr calls below rely on five full records.
    ASSERT_EQ(lauf.size(), 5u * 128u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(lauf.substr(std::size_t(i) * 128, 128), core::DB_GetSatz(ch, 300 + i, 128)) << i;
    EXPECT_TRUE(core::DB_GetSaetze(ch, 2, 0, 128).empty());
}

} // namespace
