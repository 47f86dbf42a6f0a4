// The range of one category letter in a .PST file.
#include "EngineTestSupport.h"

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
    ASSERT_EQ(last, 7);
    struct Case {
        std::string letter;
        int32_t first, last;
    } cases[] = {{"A", 2, 3}, {"C", 4, 4}, {"F", 5, 7}, {"B", 0, 0}, {"0", 0, 0}, {"Z", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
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

} // namespace
