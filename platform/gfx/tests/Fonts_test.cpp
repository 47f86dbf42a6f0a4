// The font list: fontconfig's families, the fonts-wine folder and the
// Windows names bound to metric-compatible fonts.
#include "platform/gfx/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace gfx {
namespace {

TEST(Fonts, StartUpFontsAreInstalled)
{
    // The start-up refuses to run without these two.
    EXPECT_TRUE(isFontInstalled("Arial"));
    EXPECT_TRUE(isFontInstalled("Wingdings"));
    // From the wine folder and from fonts-liberation2.
    EXPECT_TRUE(isFontInstalled("Tahoma"));
    EXPECT_TRUE(isFontInstalled("MS Sans Serif"));
    EXPECT_TRUE(isFontInstalled("Liberation Sans"));
    EXPECT_TRUE(isFontInstalled("Times New Roman"));
    EXPECT_TRUE(isFontInstalled("Courier New"));
}

TEST(Fonts, LookUpIsExactAndCaseSensitive)
{
    EXPECT_FALSE(isFontInstalled("arial"));
    EXPECT_FALSE(isFontInstalled("Arial "));
    EXPECT_FALSE(isFontInstalled(""));
    EXPECT_FALSE(isFontInstalled("Keine Schrift"));
}

TEST(Fonts, ListIsSortedIgnoringCaseWithoutDuplicates)
{
    const auto list = screenFonts();
    ASSERT_FALSE(list.empty());
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (size_t i = 1; i < list.size(); ++i) {
        SCOPED_TRACE(list[i]);
        EXPECT_LE(lower(list[i - 1]), lower(list[i]));
        EXPECT_NE(list[i - 1], list[i]);
    }
    EXPECT_EQ(printerFonts(), list);
}

TEST(Fonts, WindowsNamesResolveToTheirMetricCompatibleFonts)
{
    struct Case {
        const char* name;
        const char* family;
    } cases[] = {
        {"Arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"},
        {"Courier New", "Liberation Mono"},
        {"Liberation Sans", "Liberation Sans"},
        {"Wingdings", "Wingdings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveFontFamily(c.name), c.family);
    }
    // An unknown name falls back to an installed family.
    EXPECT_TRUE(isFontInstalled(resolveFontFamily("Keine Schrift")));
}

} // namespace
} // namespace gfx
