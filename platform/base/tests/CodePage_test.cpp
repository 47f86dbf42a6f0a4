/*
 * Checks the conversion between UTF-8 text and single-byte character sets, for whole strings and
 * for single characters, and the guess which set a text of unknown origin uses. Expected values
 * are UTF-8 literals or raw bytes, and one test takes them from a Python child process instead.
 * Calls without a code page use a process-wide setting; the test that changes it puts Windows-1252
 * back, since other tests share the process.
 */
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

using base::CodePage;

TEST(CodePage, RoundTripsEveryByteOfEachCodePage)
{
    // The round trip can hold for undefined bytes too because they map to the control character of
    // the same value instead of being replaced. Byte 0 is left out here; the next test has one
    // inside a text.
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
    // The length is given because the text holds a NUL, at which a plain literal would end. The 12
    // bytes become 15: ß takes two bytes in UTF-8 and € three.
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
        // The search lists just the high bytes that occur in the cases above; a new case with
        // another one has to add it here, or it would be judged as ASCII.
        const bool ascii = ansi.find_first_of(std::string(1, '\x80') + "\xC4\xDF\xE8\xFC") == std::string::npos;
        if (ascii) {
            // Equal addresses prove that nothing was copied, so this view is valid only as long as
            // the input; a converted one depends on the buffer.
            EXPECT_EQ(v.data(), ansi.data());
            EXPECT_EQ(buffer, "old");
        } else {
            EXPECT_EQ(v.data(), buffer.data());
        }
    }
    // A high byte at every place of a word-sized run and after it.
    for (std::size_t at = 0; at < 19; ++at) {
        // 19 bytes are two runs of eight and three more, so the high byte visits each place of
        // both runs and of the rest. At place 8 the result is eight x, ä and ten x.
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
    // The code page given decides, not the default: in Windows-1252 the same byte is è.
    EXPECT_EQ(base::fromAnsiView("\xE8", CodePage::Windows1250, buffer), "č");
    // ASCII goes to ANSI unchanged in every code page.
    EXPECT_EQ(base::toAnsi("Plan 12-A", CodePage::Windows1251), "Plan 12-A");
}

TEST(CodePage, GermanTextAndUnmappableCharacters)
{
    // The literal is split after \xDF because the e would otherwise be read as a further hex digit
    // of the escape.
    EXPECT_EQ(base::toAnsi("Größe €", CodePage::Windows1252), "Gr\xF6\xDF" "e \x80");
    EXPECT_EQ(base::fromAnsi("\xC4\xD6\xDC", CodePage::Windows1252), "ÄÖÜ");
    // A valid character without a place in the set becomes one "?", however many bytes it has in
    // UTF-8; malformed input gives one for each byte.
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1252), "?");
    EXPECT_EQ(base::toAnsi("Ж", CodePage::Windows1251), "\xC6");
    EXPECT_EQ(base::toAnsi("\xFF\xFE" "a", CodePage::Windows1252), "??a");  // malformed UTF-8
    // Overlong forms and surrogates are malformed too: every byte becomes "?".
    EXPECT_EQ(base::toAnsi("\xC0\xAF" "a", CodePage::Windows1252), "??a");
    // These three bytes would encode the surrogate U+D800, which UTF-8 does not allow.
    EXPECT_EQ(base::toAnsi("\xED\xA0\x80", CodePage::Windows1252), "???");
}

TEST(CodePage, KnownCharactersOfEachCodePageBothWays)
{
    // Each row is tried in both directions. The same character may sit at different bytes: € is
    // 0x80 in Windows-1252 but 0x88 in Windows-1251.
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
    // The single-character form reports a missing character as -1, outside the byte range; the "?"
    // appears only when a whole string is converted.
    EXPECT_EQ(base::unicodeToAnsi(U'Ж', CodePage::Windows1252), -1);
    EXPECT_EQ(base::toAnsi("Łódź", CodePage::Windows1250), "\xA3\xF3" "d\x9F");
}

TEST(CodePage, ProcessCodePageDefaultsTo1252AndCanBeSet)
{
    // Holds only while no earlier test has left another code page set.
    EXPECT_EQ(base::ansiCodePage(), CodePage::Windows1252);
    base::setAnsiCodePage(CodePage::Windows1250);
    EXPECT_EQ(base::toAnsi("č"), "\xE8");
    EXPECT_EQ(base::fromAnsi("\xE8"), "č");
    // Later tests in this process rely on the default again.
    base::setAnsiCodePage(CodePage::Windows1252);
    EXPECT_EQ(base::fromAnsi("\xE8"), "è");
}

// Every byte of the single-byte sets decodes as Python's codecs decode it
// (the Windows sets' undefined bytes aside: they stay their C1 controls).
TEST(Charset, EveryByteDecodesAsPythonsCodecs)
{
    // Pairs each set with the name under which Python knows it.
    const struct {
        base::Charset cs;
        const char* codec;
    } sets[] = {{base::Charset::Windows1252, "cp1252"},
                {base::Charset::Windows1250, "cp1250"},
                {base::Charset::Dos850, "cp850"},
                {base::Charset::MacRoman, "mac_roman"}};
    for (const auto& s : sets) {
        SCOPED_TRACE(s.codec);
        // Python writes the UTF-8 bytes of each character as hex digits with a blank after them,
        // so the pipe carries plain ASCII: 0x80 of cp1252 arrives as "e282ac ". With 'replace', a
        // byte the codec does not define becomes U+FFFD instead of ending the script.
        const std::string cmd = std::string("/usr/bin/python3 -c \"import sys\nfor b in range(128, 256):\n  "
                                            "sys.stdout.write(bytes([b]).decode('") +
                                s.codec + "', 'replace').encode('utf-8').hex() + ' ')\"";
        std::FILE* p = popen(cmd.c_str(), "r");
        ASSERT_TRUE(p);
        std::string out;
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        pclose(p);
        std::size_t a = 0;
        for (int b = 128; b < 256; ++b) {
            const std::size_t e = out.find(' ', a);
            // Without Python the output is empty, and the test stops here at the first byte
            // instead of comparing nothing.
            ASSERT_NE(e, std::string::npos);
            std::string python;
            // Two hex digits make one byte: "e282ac" is read back as E2 82 AC, the UTF-8 form of
            // €.
            for (std::size_t i = a; i + 1 < e; i += 2)
                python += static_cast<char>(std::stoi(out.substr(i, 2), nullptr, 16));
            a = e + 1;
            const std::string ours = base::fromCharset(std::string(1, static_cast<char>(b)), s.cs);
            // EF BF BD is U+FFFD, Python's replacement. Here the two sides differ on purpose: byte
            // 0x81 of Windows-1252 is expected as U+0081.
            if (python == "\xEF\xBF\xBD")  // undefined: its C1 control
                EXPECT_EQ(base::charsetToUnicode(static_cast<unsigned char>(b), s.cs), char32_t(b)) << "byte " << b;
            else
                EXPECT_EQ(ours, python) << "byte " << b;
        }
    }
}

// The set of a text: its mark, UTF-16 by its NUL bytes, valid UTF-8, else
// the single-byte set whose letters read as names do.
TEST(Charset, DetectionTakesMarkNulPatternUtf8AndThenTheLettersThatReadRight)
{
    using base::Charset;
    const struct {
        std::string bytes;
        // False when the bytes are only the start of a longer text. A UTF-8 character cut off at
        // the end then does not count against UTF-8; in a complete text the same ending rules it
        // out and a single-byte set is chosen.
        bool complete;
        // Decides when the bytes do not: for pure ASCII, and for a tie. The ü, ö and ß of
        // "Müller;Größe" are the same bytes in Windows-1250 and Windows-1252, so that text appears
        // twice with a different preference and result.
        Charset preferred;
        Charset charset;
        // Tells whether the text began with a mark; UTF-16 recognised by its NUL bytes alone
        // reports false.
        bool bom;
    } cases[] = {
        {"\xEF\xBB\xBFName", true, Charset::Windows1252, Charset::Utf8, true},
        {"\xFF\xFEN\0", true, Charset::Windows1252, Charset::Utf16LE, true},
        {"\xFE\xFF\0N", true, Charset::Windows1252, Charset::Utf16BE, true},
        {std::string("N\0a\0m\0e\0\x4C\x01", 10), true, Charset::Windows1252, Charset::Utf16LE, false},
        {std::string("\0N\0a\0m\0e\x01\x4C", 10), true, Charset::Windows1252, Charset::Utf16BE, false},
        {"Dvo\xC5\x99\xC3\xA1k", true, Charset::Windows1252, Charset::Utf8, false},
        {"Dvo\xC5\x99\xC3", false, Charset::Windows1252, Charset::Utf8, false},  // cut by the sample
        {"Dvo\xC5\x99\xC3", true, Charset::Windows1252, Charset::Windows1250, false},
        {"Name;Ort", true, Charset::Windows1250, Charset::Windows1250, false},  // ASCII: the store's set
        {"Dvo\xF8\xE1k;\xD5rs;Stavby \xC8" "ech;Sp\xF3\xB3ka;\x9D", true, Charset::Windows1252, Charset::Windows1250,
         false},
        {"Kova\xE8" "evi\xE6", true, Charset::Windows1252, Charset::Windows1250, false},
        {"M\xFCller;Gr\xF6\xDF" "e", true, Charset::Windows1252, Charset::Windows1252, false},
        {"M\xFCller;Gr\xF6\xDF" "e", true, Charset::Windows1250, Charset::Windows1250, false},  // a tie
        {"M\x81ller;Gr\x94\xE1" "e;\x8E" "rger", true, Charset::Windows1252, Charset::Dos850, false},
        {"M\x9Fller;Gr\x9A\xA7" "e;\x80rger", true, Charset::Windows1252, Charset::MacRoman, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        // A preference does not override clear evidence: the same German words with ü as 0x81 are
        // taken for Dos850 and with ü as 0x9F for MacRoman, though Windows-1252 is preferred.
        const base::CharsetGuess g = base::detectCharset(c.bytes, c.complete, c.preferred);
        EXPECT_EQ(g.charset, c.charset);
        EXPECT_EQ(g.bom, c.bom);
    }
}
