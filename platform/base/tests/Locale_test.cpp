/*
 * Tests how a locale name is found in the environment, how it is matched to an entry of the locale
 * table, what the entries hold, and how setLocale pins or releases the current one. The current
 * locale and the environment are shared by the whole process, so tests that change them put them
 * back. The global environment object set up here gives the other tests of the program their de_AT
 * starting point.
 */
#include "platform/base/Locale.h"

#include "TestSupport.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace base {
namespace {

// Every test of this program starts in de_AT, whatever the shell says.
class PinnedLocaleEnvironment : public testing::Environment {
public:
    void SetUp() override { setLocale("de_AT"); }
};
// This initializer runs before main, so the object is registered before the tests start.
// googletest takes ownership and deletes it, hence the plain new.
const auto* const pinnedLocale = testing::AddGlobalTestEnvironment(new PinnedLocaleEnvironment);

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    EnvGuard()
    {
        for (const char* v : kVars) {
            const char* old = std::getenv(v);
            // The value is copied because the pointer from getenv may not outlive a change to the
            // environment. nullopt keeps "not set" apart from "set but empty", so the destructor
            // can restore either.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    // The order must match the values array of the test below, which pairs the two by index.
    static constexpr const char* kVars[] = {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LANG"};

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(Locale, EnvironmentOrderFirstSetWins)
{
    // nullptr leaves a variable unset. An empty value and the names "C" and "POSIX", also with a
    // suffix as in "C.UTF-8", are passed over and the next variable is asked: LC_ALL "C" with LANG
    // "hu_HU" gives "hu_HU".
    struct Case {
        const char* lcAll;
        const char* lcNumeric;
        const char* lcTime;
        const char* lang;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, nullptr, nullptr, ""},
        {"de_DE.UTF-8", "en_US.UTF-8", nullptr, "fr_FR.UTF-8", "de_DE.UTF-8"},
        {"", "en_US.UTF-8", "it_IT", "fr_FR", "en_US.UTF-8"},
        {nullptr, nullptr, "it_IT", "fr_FR", "it_IT"},
        {nullptr, nullptr, nullptr, "fr_FR", "fr_FR"},
        {"C", nullptr, nullptr, "hu_HU", "hu_HU"},
        {"POSIX", "C.UTF-8", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new guard per row clears what the previous row has set.
        EnvGuard guard;
        const char* values[] = {c.lcAll, c.lcNumeric, c.lcTime, c.lang};
        for (int k = 0; k < 4; ++k)
            if (values[k])
                setenv(EnvGuard::kVars[k], values[k], 1);
        EXPECT_EQ(localeNameFromEnvironment(), c.expected);
    }
}

TEST(Locale, LookupByNameWithFallbacks)
{
    // The encoding and "@" suffixes are cut off and "-" counts as "_". A country without an entry
    // falls back to one of the same language (en_AU to en_US), an unknown language to de_AT.
    struct Case {
        const char* name;
        const char* expected;
    } cases[] = {
        {"de_AT.UTF-8", "de_AT"}, {"de_DE@euro", "de_DE"}, {"de-CH", "de_CH"}, {"en_US", "en_US"},
        {"en_AU", "en_US"},       {"de_LU", "de_AT"},      {"xx_YY", "de_AT"}, {"", "de_AT"},
        {"ru_RU.KOI8-R", "ru_RU"}, {"cs_CZ", "cs_CZ"},     {"pl_PL", "pl_PL"}, {"hu_HU", "hu_HU"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lookupLocale(c.name).name, c.expected);
    }
}

TEST(Locale, AustrianJaennerGermanJanuar)
{
    EXPECT_EQ(lookupLocale("de_AT").monthNames[0], "Jänner");
    EXPECT_EQ(lookupLocale("de_AT").monthAbbrevs[0], "Jän");
    EXPECT_EQ(lookupLocale("de_DE").monthNames[0], "Januar");
    EXPECT_EQ(lookupLocale("de_CH").monthNames[0], "Januar");
}

TEST(Locale, SeparatorsAndWeekStartOfTheTable)
{
    // The order letter names the part of a date that comes first. The first day counts from Sunday
    // as 1, so 2 is Monday.
    struct Case {
        const char* name;
        const char* dec;
        const char* thou;
        const char* dateSep;
        char order;
        int firstDay;
    } cases[] = {
        {"de_AT", ",", ".", ".", 'D', 2},      {"de_CH", ".", "'", ".", 'D', 2},
        {"en_US", ".", ",", "/", 'M', 1},      {"en_GB", ".", ",", "/", 'D', 2},
        {"fr_FR", ",", "\xC2\xA0", "/", 'D', 2}, {"hu_HU", ",", "\xC2\xA0", ".", 'Y', 2},
        {"pl_PL", ",", "\xC2\xA0", "-", 'Y', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleInfo& l = lookupLocale(c.name);
        EXPECT_EQ(l.decimalSeparator, c.dec);
        EXPECT_EQ(l.thousandsSeparator, c.thou);
        EXPECT_EQ(l.dateSeparator, c.dateSep);
        EXPECT_EQ(l.dateOrder, c.order);
        EXPECT_EQ(l.firstDayOfWeek, c.firstDay);
    }
}

TEST(Locale, SetLocalePinsAndEmptyReturnsToTheEnvironment)
{
    setLocale("en_GB");
    EXPECT_EQ(currentLocale().name, "en_GB");
    setLocale("");
    EXPECT_EQ(currentLocale().name, lookupLocale(localeNameFromEnvironment()).name);
    // Later tests rely on de_AT, so it must be pinned again here.
    setLocale("de_AT");
    EXPECT_EQ(currentLocale().name, "de_AT");
}

} // namespace
} // namespace base
