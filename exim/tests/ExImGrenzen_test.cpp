// The branch group of the range limits: the ten branch fields of the
// address catalogue take the limits of the first one and pass when any of
// them does, by range or by a "?" pattern; all of them empty pass only
// when the empty text lies within the limits; a later field can still turn
// the record down.
#include "EximTestSupport.h"

#include <map>

namespace {

class GrenzenTest : public eximtest::EximTest {
protected:
    // Whether an address with the branch codes given (fields 20 up) and
    // match code nr passes the limits von/bis, set per catalogue index.
    bool passt(const std::map<int, std::string>& von, const std::map<int, std::string>& bis,
               const std::vector<std::string>& branchen, const std::string& nr = "A1")
    {
        const exim::FeldKatalog kat = exim::KatalogBilden(51);
        std::vector<std::string> lo(kat.size()), hi(kat.size());
        for (const auto& [k, v] : von)
            lo[std::size_t(k)] = v;
        for (const auto& [k, v] : bis)
            hi[std::size_t(k)] = v;
        exim::Bereichsgrenzen g;
        g.vorbereiten(kat, lo, hi, lang::Sprache().ResS(5885));
        return g.erfuellt([&](int k) {
            if (k == 0)
                return nr;
            const std::size_t b = std::size_t(k - 20);
            return k >= 20 && k <= 29 && b < branchen.size() ? branchen[b] : std::string();
        });
    }
};

TEST_F(GrenzenTest, BranchGroupPassesWhenAnyOfItsFieldsDoes)
{
    const struct {
        const char* name;
        std::map<int, std::string> von, bis;
        std::vector<std::string> branchen;
        bool erwartet;
    } faelle[] = {
        {"no limits, no branches", {}, {}, {}, true},
        {"no limits, some branches", {}, {}, {"ELEK", "SAN"}, true},
        {"lower limit met by the second branch", {{20, "BAU"}}, {}, {"ALT", "BAU1"}, true},
        {"lower limit met by none", {{20, "BAU"}}, {}, {"ALT", "ABC"}, false},
        {"all ten empty with a lower limit", {{20, "BAU"}}, {}, {}, false},
        {"upper limit", {{20, "BAU"}}, {{20, "BAU9"}}, {"BAX"}, false},
        {"limits swapped", {{20, "BAU9"}}, {{20, "BAU"}}, {"BAU5"}, true},
        {"limits of a later branch field are not the group's", {{25, "ZZZ"}}, {}, {"ALT"}, true},
        {"pattern of the same length", {{20, "B?U"}}, {}, {"XY", "BXU"}, true},
        {"pattern padded to a longer value does not match", {{20, "B?U"}}, {}, {"BAUER"}, false},
        {"shorter value padded to the pattern", {{20, "B?U"}}, {}, {"BA"}, false},
        {"pattern against a value in small letters", {{20, "b?u"}}, {}, {"BAU"}, true},
        {"value in small letters against the pattern", {{20, "B?U"}}, {}, {"bau"}, false},
        {"pattern of blanks matches an empty branch", {{20, "??"}}, {}, {}, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(passt(f.von, f.bis, f.branchen), f.erwartet);
    }
}

TEST_F(GrenzenTest, LimitOutsideTheGroupStillTurnsTheRecordDown)
{
    // The match code's limit turns the record down although the group
    // passes; the note (a long text) sets no limit.
    EXPECT_FALSE(passt({{0, "M"}, {20, "BAU"}}, {}, {"BAU"}, "A1"));
    EXPECT_TRUE(passt({{0, "A"}, {20, "BAU"}, {30, "X"}}, {}, {"BAU"}, "A1"));
}

} // namespace
