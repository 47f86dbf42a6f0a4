// General routines: text replacement, template filling, capitals, units
// and the help index lookup.
#include "lang/YQ4AllgemCls.h"

#include "LangTestSupport.h"
#include "platform/base/Error.h"

#include <gtest/gtest.h>

using lang::YQ4AllgemCls;

namespace {

// Checks the general text and unit routines against tables of inputs and results, then the lookup
// in the help index. BhkTest writes a sorted index of fixed-length records into a temp folder and
// replaces the help opener with one that records the page, so ContextHelp can be followed from
// form data to page name without opening anything. Its records use the key layout that
// BHKSchluessel is tested for near the end.
TEST(S_Ersetze, ReplacesLeftToRightBehindEachInsertion)
{
    struct Case {
        std::string s, alt, neu, expected;
    } cases[] = {
        {"a,b", ",", ", ", "a, b"},
        {"a,b,c", ",", ",,", "a,,b,,c"},   // neu holding alt: once per occurrence
        {"aaa", "aa", "b", "ba"},          // no overlapping matches
        {"abc", "", "x", "abc"},           // empty alt: unchanged
        {"", "a", "b", ""},
        {"Abc abc", "abc", "X", "Abc X"},  // case-sensitive
        {"{1}{1}", "{1}", "", ""},
        {"Übel übel", "übel", "gut", "Übel gut"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.s + " / " + c.alt);
        EXPECT_EQ(YQ4AllgemCls::S_Ersetze(c.s, c.alt, c.neu), c.expected);
    }
    // The Variant form takes the number as its text "1205" and gives text back.
    base::Variant v = YQ4AllgemCls::S_Ersetze(base::Variant(std::int32_t(1205)), "0", "-");
    EXPECT_TRUE(v.sameAs(base::Variant("12-5")));
}

TEST(S_ErsetzeMehrfach, IndexesFollowTheArrayBounds)
{
    // The array starts at 0, and {n} takes the element with index n - 1: {1} gets 3, {2} gets 7.
    base::Variant fromZero = base::Variant::arrayOf({base::Variant(std::int16_t(3)), base::Variant(std::int16_t(7))});
    EXPECT_EQ(YQ4AllgemCls::S_ErsetzeMehrfach("{1} und {2}", fromZero), "3 und 7");

    // With bounds 1 to 2 the rule stays n - 1: {1} would be index 0, outside the array, and is
    // left standing, while {2} gets element 1, which is 3.
    base::Variant fromOne = base::Variant::array({{1, 2}});
    fromOne.at(1) = base::Variant(std::int16_t(3));
    fromOne.at(2) = base::Variant(std::int16_t(7));
    EXPECT_EQ(YQ4AllgemCls::S_ErsetzeMehrfach("{1} und {2}", fromOne), "{1} und 3");

    // "¶" is turned into CR LF in the template and in the inserted value alike, which gives three
    // line breaks here.
    EXPECT_EQ(YQ4AllgemCls::S_ErsetzeMehrfach("A¶{1}¶", std::vector<base::Variant>{base::Variant("x¶y")}),
              "A\r\nx\r\ny\r\n");
    EXPECT_EQ(YQ4AllgemCls::S_ErsetzeMehrfach("{1}-{3}", std::vector<base::Variant>{}), "{1}-{3}");
    EXPECT_THROW(YQ4AllgemCls::S_ErsetzeMehrfach("{1}", base::Variant("kein Feld")), base::RuntimeError);
}

TEST(FirstUcase, OnlyTheFirstCharacter)
{
    // The first character is meant, not the first letter: a leading blank or digit leaves the text
    // unchanged. Letters of several bytes are raised as a whole, and "ß" stays.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"hallo welt", "Hallo welt"}, {"Hallo", "Hallo"}, {"äpfel", "Äpfel"}, {" hallo", " hallo"},
        {"   ", "   "},             {"", ""},           {"1a", "1a"},       {"ßx", "ßx"},
        {"šála", "Šála"},            {"жук", "Жук"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(YQ4AllgemCls::FirstUcase(c.in), c.out);
    }
}

TEST(Twips, ConvertBothWays)
{
    // 1440 twips are one inch, 2.54 cm.
    EXPECT_DOUBLE_EQ(YQ4AllgemCls::Twips2cm(1440), 2.54);
    EXPECT_DOUBLE_EQ(YQ4AllgemCls::Twips2cm(0), 0.0);
    // 1440 / 2.54 is 566.93, so the result is rounded and not cut off; the same holds for -1
    // below.
    EXPECT_EQ(YQ4AllgemCls::cm2Twips(1), 567);
    EXPECT_EQ(YQ4AllgemCls::cm2Twips(2.54), 1440);
    EXPECT_EQ(YQ4AllgemCls::cm2Twips(-1), -567);
    // 0.0052916... cm is 3 twips exactly less a rounding error; a true half
    // (2.5 twips) rounds to even.
    EXPECT_EQ(YQ4AllgemCls::cm2Twips(2.5 * 2.54 / 1440), 2);
    // About 5.7e11 twips, far more than a 32-bit integer holds: an error and no wrapped number.
    EXPECT_THROW(YQ4AllgemCls::cm2Twips(1e9), base::RuntimeError);
}

// A help index of sorted records as the help compiler writes them.
class BhkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both helpers need a key of at most 30 characters; a longer one would make the unsigned
        // subtraction wrap round.
        auto name = [](const std::string& k) { return std::string(30 - k.size(), ' ') + k; };
        auto number = [](const std::string& k) { return std::string(30 - k.size(), '0') + k; };
        std::vector<std::pair<std::string, std::string>> entries = {
            {name("ADRFRMSUCH"), "html\\adr_suche.htm"}, {name("PLANFRM1"), "html\\plan_1.htm"},
            {name("PLANFRM2"), "html\\plan_2.htm"},      {number("1001"), "html\\k1001.htm"},
            {number("1007004"), "html\\k1007004.htm"},   {number("2000000"), "html\\k2000000.htm"},
        };
        // Records are sorted by the upper-cased key bytes: digits sort below
        // letters, blanks below both.
        std::sort(entries.begin(), entries.end());
        std::string bytes;
        for (const auto& [key, topic] : entries) {
            std::string rec = key + topic;
            // Pads the topic to 105 bytes behind the 30 of the key. The search relies on equal
            // record lengths.
            rec.resize(135, ' ');
            bytes += rec;
        }
        langtest::writeBytes(tmp.dir() + "Hilfe.BHK", bytes);
        // The call gives back the former opener, which TearDown needs.
        opener = lang::setHelpOpener([this](const std::string& page) { pages.push_back(page); });
        allg.setHelpPfad(tmp.dir());
        allg.setHelpName("Hilfe");
    }
    // The recording opener holds this fixture's address and must not outlive it.
    void TearDown() override { lang::setHelpOpener(std::move(opener)); }

    langtest::TempFolder tmp;
    lang::HelpOpener opener;
    std::vector<std::string> pages;
    YQ4AllgemCls allg;
};

// Right alignment decides the order of the records: PLANFRM1 and PLANFRM2 (22 blanks) come first,
// then ADRFRMSUCH (20 blanks), then the numbers. So "A" and "ZZZ" both fall before the first
// record, "PlanFrm3" between PLANFRM2 and ADRFRMSUCH, and "1007005" between the last two.
TEST_F(BhkTest, BisectionFindsEveryKeyAndMissesTheRest)
{
    struct Case {
        std::string key;
        std::optional<std::string> topic;
    } cases[] = {
        {"AdrFrmSuch", "html\\adr_suche.htm"},  // upper-cased before the search
        {"PlanFrm1", "html\\plan_1.htm"},
        {"PLANFRM2", "html\\plan_2.htm"},
        {"1001", "html\\k1001.htm"},
        {"1007004", "html\\k1007004.htm"},
        {"2000000", "html\\k2000000.htm"},     // the last record
        {"0001001", "html\\k1001.htm"},        // numbers compare by value
        {"PlanFrm3", std::nullopt},
        {"1007005", std::nullopt},
        {"A", std::nullopt},
        {"ZZZ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(YQ4AllgemCls::BHKSuche(tmp.dir() + "Hilfe.BHK", c.key), c.topic);
    }
}

TEST_F(BhkTest, ContextHelpOpensTopicOrStartPage)
{
    // A context number other than 0 decides alone; "PlanFrm" without a suffix is not in this
    // index.
    allg.ContextHelp({1007004, "PlanFrm", 0});
    // With number 0 the key is the name plus the suffix: "PlanFrm" and "2" find PLANFRM2.
    allg.ContextHelp({0, "PlanFrm", 0}, "2");
    allg.ContextHelp({0, "Unbekannt", 0});
    ASSERT_EQ(pages.size(), 3u);
    // The backslash of the topic becomes "/", and the blanks that pad the record are gone.
    EXPECT_EQ(pages[0], tmp.dir() + "Hilfe/html/k1007004.htm");
    EXPECT_EQ(pages[1], tmp.dir() + "Hilfe/html/plan_2.htm");
    EXPECT_EQ(pages[2], tmp.dir() + "Hilfe/index.html");
}

TEST_F(BhkTest, ErrorsReachTheCaller)
{
    try {
        // One character more than the key field holds gives error 5 and not a shortened key.
        allg.ContextHelp({0, std::string(31, 'X'), 0});
        FAIL() << "key longer than 30 characters accepted";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    allg.setHelpName("Fehlt");
    try {
        // A missing index file is error 53, unlike a key that is merely not found, which opens the
        // start page.
        allg.ContextHelp({1, "X", 0});
        FAIL() << "missing index accepted";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
    EXPECT_TRUE(pages.empty());
}

TEST_F(BhkTest, EmptyIndexShowsStartPage)
{
    // An index without records counts as "not found", not as an error.
    langtest::writeBytes(tmp.dir() + "Hilfe.BHK", "");
    allg.ContextHelp({5, "X", 0});
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], tmp.dir() + "Hilfe/index.html");
}

TEST(BHKSchluessel, NumbersAndNames)
{
    EXPECT_EQ(YQ4AllgemCls::BHKSchluessel("1007004"), std::string(23, '0') + "1007004");
    EXPECT_EQ(YQ4AllgemCls::BHKSchluessel("planFrm"), std::string(23, ' ') + "PLANFRM");
    // The key is counted in code page bytes: "Größe" has 5, so 25 blanks go before it. The literal
    // is split because the "E" would otherwise be read as part of the hex escape.
    EXPECT_EQ(YQ4AllgemCls::BHKSchluessel("Größe"), std::string(25, ' ') + "GR\xD6\xDF" "E");
    EXPECT_EQ(YQ4AllgemCls::BHKSchluessel(std::string(30, 'a')), std::string(30, 'A'));
}

TEST(IsIDE, BuiltLibraryIsNoDevelopmentRun)
{
    EXPECT_FALSE(YQ4AllgemCls().IsIDE());
}

} // namespace
