/*
 * Tests the Basic-style string functions on UTF-8 text. Positions start at 1 and, like lengths,
 * count characters rather than bytes, which is why so many rows use umlauts. Bad arguments are
 * expected to raise error 5 and malformed patterns error 93. Comparisons take a binary or a text
 * mode. Asc and Chr also depend on an ANSI code page shared by the whole process, so the test that
 * changes it sets it back.
 */
#include "platform/base/Strings.h"

#include "platform/base/CodePage.h"
#include "TestSupport.h"

namespace base {
namespace {

using test::errorNumberOf;

TEST(Strings, LeftRightMidCountCharactersNotBytes)
{
    // "ö" and "ß" take two bytes each, so this text has 7 bytes but 5 characters.
    EXPECT_EQ(Len("Größe"), 5);
    EXPECT_EQ(Len(""), 0);
    EXPECT_EQ(Left("Größe", 3), "Grö");
    EXPECT_EQ(Left("abc", 10), "abc");
    EXPECT_EQ(Left("abc", 0), "");
    // Texts no longer in bytes than n come back whole, multi-byte ones too.
    EXPECT_EQ(Left("Größe", 7), "Größe");
    EXPECT_EQ(Left("Größe", 6), "Größe");
    EXPECT_EQ(Left("Größe", 5), "Größe");
    EXPECT_EQ(Left("Größe", 4), "Größ");
    EXPECT_EQ(Left("\xFF\xC3", 2), "\xFF\xC3");
    EXPECT_EQ(Right("Größe", 2), "ße");
    EXPECT_EQ(Right("abc", 5), "abc");
    EXPECT_EQ(Mid("Größe", 3, 2), "öß");
    EXPECT_EQ(Mid("Größe", 3), "öße");
    // A start just behind the last character is allowed and gives an empty text; a start of 0 is
    // an error.
    EXPECT_EQ(Mid("abc", 4), "");
    EXPECT_EQ(Mid("abc", 2, 0), "");
    EXPECT_EQ(Mid("abc", 2, 100), "bc");
    EXPECT_EQ(errorNumberOf([] { Mid("abc", 0); }), 5);
    EXPECT_EQ(errorNumberOf([] { Mid("abc", 1, -2); }), 5);
    EXPECT_EQ(errorNumberOf([] { Left("abc", -1); }), 5);
    EXPECT_EQ(errorNumberOf([] { Right("abc", -1); }), 5);
}

TEST(Strings, MalformedBytesCountAsOneCharacterAndSurvive)
{
    // The literal is split because "a" is a hex digit and would become part of the escape.
    EXPECT_EQ(Len("\xFF" "a"), 2);
    EXPECT_EQ(Left("\xFF" "a", 1), "\xFF");
    EXPECT_EQ(UCase("\xFF" "a"), "\xFF" "A");
    EXPECT_EQ(Len("\xC3"), 1); // a lead byte cut off at the end
    // Decoding puts one U+FFFD for each stray byte, whereas Left and UCase above hand the original
    // byte through.
    EXPECT_EQ(toCodePoints("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
    // The last character lies beyond 16 bits and needs four bytes in UTF-8.
    EXPECT_EQ(fromCodePoints(U"Ä€𝄞"), "Ä€𝄞");
}

TEST(Strings, MidAssignOverwritesWithoutGrowing)
{
    // The number of characters replaced is the smallest of the length, the replacement and what is
    // left of the target; -1 sets no limit. From position 5 of "abcdef" only two fit, which gives
    // "abcd12". The character count stays the same, but the byte count may not: "ö" replaced by
    // "o" makes the string one byte shorter.
    struct Case {
        const char* target;
        long start, length;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 3, "XYZW", "aXYZef"},
        {"abcdef", 5, -1, "12345", "abcd12"},
        {"abcdef", 1, -1, "Ä", "Äbcdef"},
        {"Größe", 3, 1, "oe", "Große"},
        {"abc", 1, 0, "xyz", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        std::string s = c.target;
        MidAssign(s, c.start, c.length, c.replacement);
        EXPECT_EQ(s, c.expected);
    }
    std::string s = "abc";
    // Unlike Mid, a start behind the last character is an error here, as there is nothing to
    // overwrite.
    EXPECT_EQ(errorNumberOf([&] { MidAssign(s, 4, -1, "x"); }), 5);
    EXPECT_EQ(errorNumberOf([&] { MidAssign(s, 0, -1, "x"); }), 5);
}

TEST(Strings, InStrAndInStrRev)
{
    // The result counts from the beginning of the text, not from start: searching "abcabc" from 3
    // finds "a" at 4. An empty search text is found at start itself, up to one place behind the
    // end (4 in "abc", but not 5). An empty text gives 0 even then.
    struct Case {
        long start;
        const char* s;
        const char* find;
        int compare;
        long expected;
    } cases[] = {
        {1, "Straße", "ß", vbBinaryCompare, 5},
        {1, "abcABC", "B", vbBinaryCompare, 5},
        {1, "abcABC", "B", vbTextCompare, 2},
        {3, "abcabc", "a", vbBinaryCompare, 4},
        {4, "abc", "c", vbBinaryCompare, 0},
        {1, "", "a", vbBinaryCompare, 0},
        {1, "", "", vbBinaryCompare, 0},
        {1, "abc", "", vbBinaryCompare, 1},
        {4, "abc", "", vbBinaryCompare, 4},
        {5, "abc", "", vbBinaryCompare, 0},
        {1, "ÄÖÜ", "ö", vbTextCompare, 2},
        {1, "abc", "abcd", vbBinaryCompare, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.s << " " << c.find);
        EXPECT_EQ(InStr(c.start, c.s, c.find, c.compare), c.expected);
    }
    EXPECT_EQ(InStr("a/b", "/"), 2);
    EXPECT_EQ(errorNumberOf([] { InStr(0, "abc", "a"); }), 5);

    EXPECT_EQ(InStrRev("a/b/c", "/"), 4);
    EXPECT_EQ(InStrRev("a/b/c", "/", 3), 2);
    EXPECT_EQ(InStrRev("abc", "x"), 0);
    EXPECT_EQ(InStrRev("abc", ""), 3);
    // The match must end at or before start: "bc" covers places 2 and 3, so start 2 misses it and
    // start 3 finds it. The default -1 means the end of the text, and a start beyond the end finds
    // nothing.
    EXPECT_EQ(InStrRev("abc", "bc", 2), 0);
    EXPECT_EQ(InStrRev("abc", "bc", 3), 2);
    EXPECT_EQ(InStrRev("aXa", "x", -1, vbTextCompare), 2);
    EXPECT_EQ(InStrRev("abc", "a", 5), 0);
    EXPECT_EQ(InStrRev("Größe/Maß", "/"), 6);
    EXPECT_EQ(errorNumberOf([] { InStrRev("abc", "a", 0); }), 5);
}

TEST(Strings, ReplaceLikeTheRuntime)
{
    // The result begins at start, so what lies before it is lost: "a-b-c" from 3 gives "b+c", and
    // from behind the end nothing remains. The search goes on after each match, so "aaa" holds
    // "aa" once and gives "ba". A count of -1 replaces all, 0 none.
    struct Case {
        const char* s;
        const char* find;
        const char* repl;
        long start, count;
        int compare;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", 1, -1, vbBinaryCompare, "a+b+c"},
        {"a-b-c", "-", "+", 1, 1, vbBinaryCompare, "a+b-c"},
        {"a-b-c", "-", "+", 3, -1, vbBinaryCompare, "b+c"},
        {"aAa", "a", "x", 1, -1, vbTextCompare, "xxx"},
        {"aAa", "a", "x", 1, -1, vbBinaryCompare, "xAx"},
        {"abc", "", "x", 1, -1, vbBinaryCompare, "abc"},
        {"abc", "b", "", 1, -1, vbBinaryCompare, "ac"},
        {"Größe", "ö", "oe", 1, -1, vbBinaryCompare, "Groeße"},
        {"aaa", "aa", "b", 1, -1, vbBinaryCompare, "ba"},
        {"abc", "b", "x", 4, -1, vbBinaryCompare, ""},
        {"abc", "b", "x", 1, 0, vbBinaryCompare, "abc"},
        {"", "a", "b", 1, -1, vbBinaryCompare, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(Replace(c.s, c.find, c.repl, c.start, c.count, c.compare), c.expected);
    }
    EXPECT_EQ(errorNumberOf([] { Replace("abc", "a", "b", 0); }), 5);
    EXPECT_EQ(errorNumberOf([] { Replace("abc", "a", "b", 1, -2); }), 5);
}

TEST(Strings, CaseTrimAndRepeats)
{
    // "ß" has no single capital in this mapping and stays, which keeps the character count.
    EXPECT_EQ(UCase("straße äöü"), "STRAßE ÄÖÜ");
    EXPECT_EQ(LCase("ÄÖÜ ŁÓDŹ ПРИВЕТ ČŘ"), "äöü łódź привет čř");
    EXPECT_EQ(UCase("ÿ"), "Ÿ");
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("\ta "), "\ta"); // only blanks are trimmed
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(Space(0), "");
    // Only the first character of the text is repeated, which is why an empty one is an error
    // below.
    EXPECT_EQ(String(3, "ab"), "aaa");
    EXPECT_EQ(String(2, "€"), "€€");
    EXPECT_EQ(String(3, 65), "AAA");
    // The code is taken modulo 256: 321 - 256 = 65, which is "A".
    EXPECT_EQ(String(2, 321), "AA");
    EXPECT_EQ(errorNumberOf([] { String(2, ""); }), 5);
    EXPECT_EQ(errorNumberOf([] { String(-1, "a"); }), 5);
    EXPECT_EQ(errorNumberOf([] { Space(-1); }), 5);
    EXPECT_EQ(StrReverse("Größe"), "eßörG");
    EXPECT_EQ(StrReverse(""), "");
}

TEST(Strings, AscAndChrUseTheAnsiCodePage)
{
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc("€uro"), 128);
    EXPECT_EQ(Asc("Ä"), 196);
    // A character without a place in the code page gives a question mark instead of an error.
    EXPECT_EQ(Asc("Ж"), '?');
    EXPECT_EQ(AscW("€"), 0x20AC);
    EXPECT_EQ(Chr(65), "A");
    EXPECT_EQ(Chr(128), "€");
    // The length is given explicitly because a literal would end at the zero byte and compare as
    // empty.
    EXPECT_EQ(Chr(0), std::string(1, '\0'));
    EXPECT_EQ(ChrW(0x20AC), "€");
    // Negative codes are read as signed 16-bit numbers, so -1 stands for 0xFFFF.
    EXPECT_EQ(ChrW(-1), "\uFFFF");
    EXPECT_EQ(errorNumberOf([] { Asc(""); }), 5);
    EXPECT_EQ(errorNumberOf([] { AscW(""); }), 5);
    EXPECT_EQ(errorNumberOf([] { Chr(256); }), 5);
    EXPECT_EQ(errorNumberOf([] { Chr(-1); }), 5);
    EXPECT_EQ(errorNumberOf([] { ChrW(0x110000); }), 5);

    setAnsiCodePage(CodePage::Windows1251);
    EXPECT_EQ(Asc("Ж"), 0xC6);
    EXPECT_EQ(Chr(0xC6), "Ж");
    // The tests that follow expect this page again. A failed EXPECT above does not skip the line.
    setAnsiCodePage(CodePage::Windows1252);
}

TEST(Strings, StrCompBinaryAndText)
{
    // Binary mode goes by character code: "Ä" comes after "B", and "a" after "A". Text mode
    // ignores case and sorts "Ä" next to "A" but not equal to it, so "Äpfel" stands between
    // "Apfel" and "Birne". "ß" and "ss" differ in both modes.
    struct Case {
        const char* a;
        const char* b;
        int binary, text;
    } cases[] = {
        {"a", "b", -1, -1},       {"a", "A", 1, 0},          {"abc", "abc", 0, 0},
        {"Äpfel", "Apfel", 1, 1}, {"Äpfel", "Birne", 1, -1}, {"Straße", "Strasse", 1, 1},
        {"", "a", -1, -1},        {"Zebra", "äffchen", -1, 1}, {"ÄPFEL", "äpfel", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " vs " << c.b);
        EXPECT_EQ(StrComp(c.a, c.b, vbBinaryCompare), c.binary);
        EXPECT_EQ(StrComp(c.a, c.b, vbTextCompare), c.text);
    }
    EXPECT_EQ(errorNumberOf([] { StrComp("a", "b", 2); }), 5);
}

TEST(Strings, SplitAndJoin)
{
    using V = std::vector<std::string>;
    // The limit is the largest number of parts, and the last part keeps the rest with its
    // delimiters: "a,b,,c" with 2 gives "a" and "b,,c". A limit of 0 gives no parts and -1 all of
    // them. An empty text gives an empty list, not one empty part, but a delimiter at the end does
    // add an empty part.
    struct Case {
        const char* s;
        const char* delim;
        long limit;
        int compare;
        V expected;
    } cases[] = {
        {"a,b,,c", ",", -1, vbBinaryCompare, {"a", "b", "", "c"}},
        {"", ",", -1, vbBinaryCompare, {}},
        {"abc", "", -1, vbBinaryCompare, {"abc"}},
        {"a b c", " ", -1, vbBinaryCompare, {"a", "b", "c"}},
        {"a,b,,c", ",", 2, vbBinaryCompare, {"a", "b,,c"}},
        {"a,b", ",", 0, vbBinaryCompare, {}},
        {"a,b", ",", 1, vbBinaryCompare, {"a,b"}},
        {"aXbxc", "x", -1, vbTextCompare, {"a", "b", "c"}},
        {"aXbxc", "x", -1, vbBinaryCompare, {"aXb", "c"}},
        {"Größe;Maß;", ";", -1, vbBinaryCompare, {"Größe", "Maß", ""}},
        {"a<->b", "<->", -1, vbBinaryCompare, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        EXPECT_EQ(Split(c.s, c.delim, c.limit, c.compare), c.expected);
    }
    // The extra parentheses are needed because the comma inside the braces would otherwise split
    // the macro's arguments.
    EXPECT_EQ(Split("a b"), (V{"a", "b"}));
    EXPECT_EQ(errorNumberOf([] { Split("a", ",", -2); }), 5);
    EXPECT_EQ(Join({"a", "b", "c"}, "-"), "a-b-c");
    EXPECT_EQ(Join({"a", "b"}), "a b");
    EXPECT_EQ(Join({}), "");
    EXPECT_EQ(Join(Split("x;y;z", ";"), ";"), "x;y;z");
}

TEST(Strings, LikePatterns)
{
    // The pattern must cover the whole text, so "abc" does not match "abcd". A "*" may have to
    // take more than its first fit: in "abcabc" with "*b*c" stopping at the first "c" would leave
    // text over. Inside brackets "*", "#" and a lone "-" stand for themselves, "!" in front
    // negates, and empty brackets match nothing at all, so "a[]c" fits "ac".
    struct Case {
        const char* s;
        const char* pattern;
        int compare;
        bool expected;
    } cases[] = {
        {"abc", "a*", vbBinaryCompare, true},     {"abc", "a?c", vbBinaryCompare, true},
        {"a1c", "a#c", vbBinaryCompare, true},    {"abc", "a#c", vbBinaryCompare, false},
        {"b", "[a-c]", vbBinaryCompare, true},    {"d", "[a-c]", vbBinaryCompare, false},
        {"d", "[!a-c]", vbBinaryCompare, true},   {"ABC", "abc", vbBinaryCompare, false},
        {"ABC", "abc", vbTextCompare, true},      {"a*", "a[*]", vbBinaryCompare, true},
        {"ab", "a[*]", vbBinaryCompare, false},   {"", "*", vbBinaryCompare, true},
        {"", "?", vbBinaryCompare, false},        {"ä", "?", vbBinaryCompare, true},
        {"a-", "a[-]", vbBinaryCompare, true},    {"Größe", "Gr?ße", vbBinaryCompare, true},
        {"aXb", "a[x]b", vbTextCompare, true},    {"aXb", "a[x]b", vbBinaryCompare, false},
        {"abcabc", "*b*c", vbBinaryCompare, true}, {"abc", "*d*", vbBinaryCompare, false},
        {"x.PSG", "*.PSG", vbBinaryCompare, true}, {"x.psg", "*.PSG", vbBinaryCompare, false},
        {"a#", "a[#]", vbBinaryCompare, true},    {"ac", "a[]c", vbBinaryCompare, true},
        {"abc", "abc", vbBinaryCompare, true},    {"abcd", "abc", vbBinaryCompare, false},
        {"7", "[0-9]", vbBinaryCompare, true},    {"B", "[a-c]", vbTextCompare, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s << " Like " << c.pattern);
        EXPECT_EQ(Like(c.s, c.pattern, c.compare), c.expected);
    }
    // An unclosed bracket and a range that runs backwards are errors, not mismatches.
    EXPECT_EQ(errorNumberOf([] { Like("abc", "[a"); }), 93);
    EXPECT_EQ(errorNumberOf([] { Like("b", "[c-a]"); }), 93);
}

} // namespace
} // namespace base
