#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

using base::CodePage;

TEST(CodePage, RoundTripsEveryByteOfEachCodePage)
{
    for (CodePage cp : {CodePage::Windows1250, CodePage::Windows1251, CodePage::Windows1252}) {
        std::string all;
        for (int b = 1; b < 256; ++b)
            all += static_cast<char>(b);
        EXPECT_EQ(base::toAnsi(base::fromAnsi(all, cp), cp), all) << int(cp);
    }
}

// ASCII runs (NUL included) are copied as they stand between converted bytes.
TEST(CodePage, MixedAsciiAndUpperBytes)
{
    const std::string ansi("Ma\xDFnahme\0 \x80" "1", 12);
    EXPECT_EQ(base::fromAnsi(ansi, CodePage::Windows1252), std::string("Maßnahme\0 €1", 15));
    EXPECT_EQ(base::fromAnsi("\xE8" "a", CodePage::Windows1250), "ča");
    EXPECT_EQ(base::fromAnsi("", CodePage::Windows1252), "");
}

// The view form: plain ASCII is the input itself (no copy), anything else is
// converted into the buffer exactly as fromAnsi converts it.
TEST(CodePage, ViewOfAsciiIsTheInputElseTheConvertedBuffer)
{
    const std::string cases[] = {
        "", "Position 00012   ", std::string("a\0b", 3), "\xC4rger", "Ma\xDFnahme \x80", "\xE8", "abc\xFC",
    };
    for (const std::string& ansi : cases) {
        SCOPED_TRACE(ansi);
        std::string buffer = "old";
        const std::string_view v = base::fromAnsiView(ansi, CodePage::Windows1252, buffer);
        EXPECT_EQ(v, base::fromAnsi(ansi, CodePage::Windows1252));
        const bool ascii = ansi.find_first_of(std::string(1, '\x80') + "\xC4\xDF\xE8\xFC") == std::string::npos;
        if (ascii) {
            EXPECT_EQ(v.data(), ansi.data());
            EXPECT_EQ(buffer, "old");
        } else {
            EXPECT_EQ(v.data(), buffer.data());
        }
    }
    // A high byte at every place of a word-sized run and after it.
    for (std::size_t at = 0; at < 19; ++at) {
        std::string ansi(19, 'x');
        ansi[at] = '\xE4';
        std::string expected(at, 'x');
        expected += "ä";
        expected.append(18 - at, 'x');
        std::string buffer;
        EXPECT_EQ(base::fromAnsiView(ansi, CodePage::Windows1252, buffer), expected) << at;
        EXPECT_EQ(base::fromAnsi(ansi, CodePage::Windows1252), expected) << at;
    }
    std::string buffer;
    EXPECT_EQ(base::fromAnsiView("\xE8", CodePage::Windows1250, buffer), "č");
    // ASCII goes to ANSI unchanged in every code page.
    EXPECT_EQ(base::toAnsi("Plan 12-A", CodePage::Windows1251), "Plan 12-A");
}

TEST(CodePage, GermanTextAndUnmappableCharacters)
{
    EXPECT_EQ(base::toAnsi("Größe €", CodePage::Windows1252), "Gr\xF6\xDF" "e \x80");
    EXPECT_EQ(base::fromAnsi("\xC4\xD6\xDC", CodePage::Windows1252), "ÄÖÜ");
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1252), "?");
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1251), "\xC6");
    EXPECT_EQ(base::toAnsi("\xFF\xFE" "a", CodePage::Windows1252), "??a");  // malformed UTF-8
    // Overlong forms and surrogates are malformed too: every byte becomes "?".
    EXPECT_EQ(base::toAnsi("\xC0\xAF" "a", CodePage::Windows1252), "??a");
    EXPECT_EQ(base::toAnsi("\xED\xA0\x80", CodePage::Windows1252), "???");
}

TEST(CodePage, KnownCharactersOfEachCodePageBothWays)
{
    struct Case {
        CodePage cp;
        int byte;
        char32_t unicode;
    } cases[] = {
        {CodePage::Windows1252, 0x80, U'€'}, {CodePage::Windows1252, 0x8A, U'Š'},
        {CodePage::Windows1252, 0x9F, U'Ÿ'}, {CodePage::Windows1252, 0xDF, U'ß'},
        {CodePage::Windows1252, 0x81, U'\u0081'}, // undefined: the C1 control of the same value
        {CodePage::Windows1250, 0x8A, U'Š'}, {CodePage::Windows1250, 0xA3, U'Ł'},
        {CodePage::Windows1250, 0xB9, U'ą'}, {CodePage::Windows1250, 0xE8, U'č'},
        {CodePage::Windows1250, 0xF8, U'ř'}, {CodePage::Windows1251, 0xC0, U'А'},
        {CodePage::Windows1251, 0xFF, U'я'}, {CodePage::Windows1251, 0xA8, U'Ё'},
        {CodePage::Windows1251, 0xB8, U'ё'}, {CodePage::Windows1251, 0x88, U'€'},
        {CodePage::Windows1251, 0x98, U'\u0098'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.cp) << " byte " << c.byte);
        EXPECT_EQ(base::ansiToUnicode(static_cast<unsigned char>(c.byte), c.cp), c.unicode);
        EXPECT_EQ(base::unicodeToAnsi(c.unicode, c.cp), c.byte);
    }
    EXPECT_EQ(base::unicodeToAnsi(U'Ж', CodePage::Windows1252), -1);
    EXPECT_EQ(base::toAnsi("Łódź", CodePage::Windows1250), "\xA3\xF3" "d\x9F");
}

TEST(CodePage, ProcessCodePageDefaultsTo1252AndCanBeSet)
{
    EXPECT_EQ(base::ansiCodePage(), CodePage::Windows1252);
    base::setAnsiCodePage(CodePage::Windows1250);
    EXPECT_EQ(base::toAnsi("č"), "\xE8");
    EXPECT_EQ(base::fromAnsi("\xE8"), "č");
    base::setAnsiCodePage(CodePage::Windows1252);
    EXPECT_EQ(base::fromAnsi("\xE8"), "è");
}
