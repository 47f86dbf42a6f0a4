#include "update/ClsNovalink.h"

#include <gtest/gtest.h>

namespace novalink {
namespace {

TEST(Scramble, ShiftsEachCodeAndWraps)
{
    const ClsNovalink s(128);
    EXPECT_EQ(s.Scramble(1, "A"), "\xC1");
    EXPECT_EQ(s.Scramble(1, "\xC1"), "A");  // 193 + 128 - 256
    EXPECT_EQ(s.Scramble(-1, "\xC1"), "A");
    EXPECT_EQ(s.Scramble(-1, "A"), "\xC1");  // 65 - 128 + 256
    const ClsNovalink one(1);
    EXPECT_EQ(one.Scramble(1, std::string("\xFF", 1)), std::string("\x00", 1));
    EXPECT_EQ(one.Scramble(-1, std::string("\x00", 1)), "\xFF");
    EXPECT_EQ(one.Scramble(1, "ab"), "bc");
    EXPECT_EQ(s.Scramble(0, "abc"), "abc");
}

TEST(Scramble, EveryAnsiCodeRoundTripsForEveryShift)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    for (int shift : {1, 2, 127, 128, 129, 255}) {
        SCOPED_TRACE(shift);
        const ClsNovalink s(shift);
        const std::string scrambled = s.Scramble(1, all);
        ASSERT_EQ(scrambled.size(), all.size());
        EXPECT_EQ(s.Scramble(-1, scrambled), all);
    }
}

TEST(Scramble, DefaultShiftKeepsFormCharactersOutOfValues)
{
    // Every character a version, product, system text or user name is made
    // of must not turn into a character that separates or encodes a form
    // field, because the values go out raw.
    std::string allowed = " .-_";
    for (char c = 'A'; c <= 'Z'; ++c)
        allowed += c;
    for (char c = 'a'; c <= 'z'; ++c)
        allowed += c;
    for (char c = '0'; c <= '9'; ++c)
        allowed += c;
    const ClsNovalink s;
    for (char c : allowed) {
        SCOPED_TRACE(std::string(1, c));
        const std::string out = s.Scramble(1, std::string(1, c));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(std::string("&=%+").find(out[0]), std::string::npos);
        EXPECT_NE(out[0], c);
    }
}

}  // namespace
}  // namespace novalink
