#include "core/ScrambleText.h"

#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"

#include <gtest/gtest.h>

namespace {

std::string hexOfAnsi(const std::string& utf8)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : base::toAnsi(utf8)) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(ScrambleText, TwiceGivesTheTextBackWithTheSameLength)
{
    std::string all;   // every character of the code page but NUL
    for (int code = 1; code < 256; ++code) all += base::Chr(code);
    const std::string texts[] = {"a", "Passwort", "Geheim!123", "Müller-Straße 5 €", std::string(600, 'x'),
                                 std::string(511, ' '), all};
    for (const auto& plain : texts) {
        SCOPED_TRACE(plain.substr(0, 40));
        std::string s = plain;
        core::ScrambleText(s);
        EXPECT_NE(s, plain);
        EXPECT_EQ(base::Len(s), base::Len(plain));
        EXPECT_EQ(base::toAnsi(s).size(), base::toAnsi(plain).size());
        core::ScrambleText(s);
        EXPECT_EQ(s, plain);
    }
    std::string empty;
    core::ScrambleText(empty);
    EXPECT_EQ(empty, "");
}

// The stored form must never change: values scrambled by other
// installations are read with the same key.
TEST(ScrambleText, KnownStoredValue)
{
    std::string s = "Passwort";
    core::ScrambleText(s);
    EXPECT_EQ(hexOfAnsi(s), "DB D1 A6 89 57 2A 18 FB");
    core::ScrambleText(s);
    EXPECT_EQ(s, "Passwort");

    // The stored bytes unscramble to the plain text.
    std::string stored;
    for (unsigned char b : {0xDB, 0xD1, 0xA6, 0x89, 0x57, 0x2A, 0x18, 0xFB}) stored += static_cast<char>(b);
    std::string text = base::fromAnsi(stored);
    core::ScrambleText(text);
    EXPECT_EQ(text, "Passwort");
}

} // namespace
