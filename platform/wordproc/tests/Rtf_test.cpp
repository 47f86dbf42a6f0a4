// RTF reading and writing: tables of texts with the model and plain text
// they give, round trips, raw groups kept byte for byte, 7-bit output and
// damaged input.
#include "platform/wordproc/Rtf.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {
Document read(std::string_view rtf)
{
    Document d;
    RtfError e;
    EXPECT_TRUE(readRtf(rtf, d, e)) << e.reason << " at " << e.offset;
    return d;
}

// The format of the character at pos (the one after it, unlike typing).
const CharFormat& formatOf(const Document& d, std::size_t pos)
{
    return d.charFormatAt(pos + 1);
}

// What rtf reads as writes out and reads back as the same model and text.
void expectSameAfterWriteAndRead(std::string_view rtf)
{
    const Document d = read(rtf);
    const std::string out = writeRtf(d);
    Document back;
    RtfError e;
    ASSERT_TRUE(readRtf(out, back, e)) << out;
    EXPECT_TRUE(sameContent(d, back)) << out;
    EXPECT_EQ(writeRtf(back), out);
}
} // namespace

TEST(Rtf, ParagraphEndsAndPlainText)
{
    struct Case {
        const char* rtf;
        const char* plain;
    } cases[] = {
        {"{\\rtf1 abc}", "abc"},
        {"{\\rtf1 abc\\par}", "abc"},                 // a final \par ends the last paragraph
        {"{\\rtf1 abc\\par\\par}", "abc\n"},          // an empty paragraph after it stays
        {"{\\rtf1 a\\par b\\par c}", "a\nb\nc"},
        {"{\\rtf1 abc", "abc"},                        // missing last brace
        {"{\\rtf1 a\\line b\\tab c}", "a\vb\tc"},
        {"{\\rtf1 a\r\nb}", "ab"},                     // line ends in the source are no text
        {"{\\rtf1 x\\{\\}\\\\y}", "x{}\\y"},
        {"{\\rtf1 a}trailing text", "a"},
        {"{\\rtf1 {\\b bold} plain}", "bold plain"},
        {"{\\rtf1 {\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody}b}", "b"}, // list text that \pn numbers is not content
        {"{\\rtf1 x\\~y\\emdash\\endash}", "x\u00A0y\u2014\u2013"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(read(c.rtf).plainText(), c.plain);
    }
}

TEST(Rtf, CharacterFormats)
{
    const Document d = read(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset0 Times New Roman;}}"
        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        "\\f1\\fs28 A{\\b B}{\\i C}{\\ul D}{\\uldb E}{\\strike F}{\\cf1 G}{\\chcbpat2 H}{\\b\\b0 I}\\plain J{\\cf9 K}}");
    EXPECT_EQ(d.plainText(), "ABCDEFGHIJK");
    EXPECT_EQ(formatOf(d, 0).font, "Times New Roman");
    EXPECT_EQ(formatOf(d, 0).halfPoints, 28);
    EXPECT_TRUE(formatOf(d, 1).bold);
    EXPECT_TRUE(formatOf(d, 2).italic);
    EXPECT_EQ(formatOf(d, 3).underline, Underline::Single);
    EXPECT_EQ(formatOf(d, 4).underline, Underline::Double);
    EXPECT_TRUE(formatOf(d, 5).strike);
    EXPECT_EQ(formatOf(d, 6).color, 0x0000FFu);
    EXPECT_EQ(formatOf(d, 7).background, 0xFF0000u);
    EXPECT_FALSE(formatOf(d, 8).bold);
    EXPECT_EQ(formatOf(d, 9).font, "Arial"); // \plain: the default font at 12 points
    EXPECT_EQ(formatOf(d, 9).halfPoints, 24);
    EXPECT_EQ(formatOf(d, 10).color, autoColor); // a colour the table lacks
}

TEST(Rtf, ParagraphFormatsAndPage)
{
    const Document d = read("{\\rtf1\\paperw16838\\paperh11906\\margl1000\\margr900\\margt800\\margb700"
                            "\\pard\\qc\\li567\\ri283\\fi-283\\sb120\\sa60\\tqr\\tx1701\\tx3000\\box\\brdrs\\brdrw15\\brsp40 "
                            "one\\par\\pard{\\*\\pn\\pnlvlblt\\pnindent300{\\pntxtb\\'b7}}two\\par}");
    ASSERT_EQ(d.paragraphCount(), 2u);
    const ParaFormat& f = d.paragraph(0).format;
    EXPECT_EQ(f.align, Align::Center);
    EXPECT_EQ(f.leftIndent, 567);
    EXPECT_EQ(f.rightIndent, 283);
    EXPECT_EQ(f.firstIndent, -283);
    EXPECT_EQ(f.spaceBefore, 120);
    EXPECT_EQ(f.spaceAfter, 60);
    EXPECT_EQ(f.tabs[0], (TabStop{1701, TabKind::Right}));
    EXPECT_EQ(f.tabs[1], (TabStop{3000, TabKind::Left}));
    EXPECT_EQ(f.frame, (Frame{15, 15, 40}));
    EXPECT_EQ(d.paragraph(1).format.list.kind, ListKind::Bullet);
    EXPECT_EQ(d.paragraph(1).format.list.indent, 300);
    EXPECT_EQ(d.page(), (PageSetup{16838, 11906, 1000, 900, 800, 700}));
}

TEST(Rtf, CodePagesHexAndUnicode)
{
    struct Case {
        const char* rtf;
        const char* plain;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 Gr\\'fc\\'dfe}", "Grüße"},
        {"{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8}", "Šč"},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c0}", "А"},      // Cyrillic by the font's set
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'8a}", "Š"},
        {"{\\rtf1\\uc1 \\u8364?}", "€"},
        {"{\\rtf1\\uc2 \\u8364\\'80\\'80x}", "€x"},                            // two fallback characters skipped
        {"{\\rtf1\\uc0 \\u-4064 }", "\uF020"},                                  // negative 16-bit values
        {"{\\rtf1 \\u55357?\\u56832?}", "\U0001F600"},                          // a surrogate pair
        {"{\\rtf1 \\u56832?x\\u55357?\\u65?}", "\uFFFDx\uFFFDA"},                 // halves without partner
        {"{\\rtf1{\\fonttbl{\\f0\\fnil Gr\\'fcn;}}\\f0 x}", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(read(c.rtf).plainText(), c.plain);
    }
    EXPECT_EQ(formatOf(read("{\\rtf1{\\fonttbl{\\f0\\fnil Gr\\'fcn;}}\\f0 x}"), 0).font, "Grün");
}

TEST(Rtf, WriteThenReadGivesTheSameModel)
{
    const char* sources[] = {
        "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset238 Courier New;}}{\\colortbl;\\red1\\green2\\blue3;}"
        "\\pard\\qr\\li100\\tx500\\tqc\\tx900 a{\\b\\i b}\\f1 \\'8a{\\cf1\\chcbpat1 c}\\par\\pard\\par x\\tab y}",
        "{\\rtf1 \\u8364? {\\ul\\ulwave w} \\u55357?\\u56832? \\'00}",
        "{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3\\pnindent200}one\\par two}",
        "{\\rtf1 {\\pict\\wmetafile8 0102}after{\\*\\unknown keep {nested}}end\\par}",
    };
    for (const char* s : sources) {
        SCOPED_TRACE(s);
        expectSameAfterWriteAndRead(s);
    }
}

// A \pn group with a start or indent but no level word was read as a list
// of no kind that kept them; the writer writes no group for it, so the text
// read back had the default start and indent.
TEST(Rtf, ListGroupWithoutLevelReadsBackTheSame)
{
    const char* sources[] = {
        "{\\rtf1{\\*\\pn\\pnstart2}}",
        "{\\rtf1{\\*\\pn\\pnstart0}x\\par}",
        "{\\rtf1{\\pn\\pnindent100}x}",
        "{\\rtf1\\pard{\\*\\pn\\pnindent-5\\pnstart7}a\\par b}",
        "{\\rtf1\\\n{\\*\\pn\nt\\pnstart2\x80\\\n}\n", // the fuzzer's finding
    };
    for (const char* s : sources) {
        SCOPED_TRACE(s);
        expectSameAfterWriteAndRead(s);
    }
}

// A byte undefined in the document's code page was read as the C1 control
// of its value; the writer, which declares 1252, wrote it as \u131, and
// that read back as the 1252 character of the byte (ƒ).
TEST(Rtf, UndefinedCodePageBytesReadBackTheSame)
{
    const char* sources[] = {
        "{\\rtf\\ansicpg1250\x83}",
        "{\\rtf1\\ansi\\ansicpg1250 a\\'83b\\'98c}",
        "{\\rtf1\\ansi\\ansicpg1251 \\'98}",
        "{\\rtf1{\\fonttbl{\\f0\\fcharset238 Arial;}}\\f0 \\'83}",
    };
    for (const char* s : sources) {
        SCOPED_TRACE(s);
        expectSameAfterWriteAndRead(s);
    }
}

// A frame width or distance without a side was kept in the paragraph's
// format, but the writer writes them only with a side.
TEST(Rtf, FrameValuesWithoutASideReadBackTheSame)
{
    const char* sources[] = {
        "{\\rtf\\brsp1",
        "{\\rtf1\\brdrw5 x}",
        "{\\rtf1\\brdrt\\brdrs\\brdrw10\\brsp20\\brdrnone x\\par y}", // the only side taken away again
        "{\\rtf1\\box\\brdrw10\\brdrnone\\brdrt\\brdrnone x}",
    };
    for (const char* s : sources) {
        SCOPED_TRACE(s);
        expectSameAfterWriteAndRead(s);
    }
}

TEST(Rtf, OutputIsSevenBitAndKeepsFontNames)
{
    Document d;
    CharFormat f;
    f.font = "Sch\u00F6ne Schrift; Bold";
    d.insertText(0, std::string_view("Grüße € 😀 {x}\\"), f);
    const std::string out = writeRtf(d);
    for (unsigned char c : out)
        ASSERT_LT(c, 0x80u) << out;
    const Document back = read(out);
    EXPECT_EQ(back.plainText(), "Grüße € 😀 {x}\\");
    EXPECT_EQ(formatOf(back, 0).font, f.font);
    EXPECT_NE(out.find("\\u252\\'fc"), std::string::npos); // ü with its 1252 fallback byte
}

TEST(Rtf, UnknownGroupsAndPicturesSurviveByteForByte)
{
    const std::string pict = "{\\pict\\pngblip\\picw10\\pich10 89504e47{\\*\\blipuid 1}}";
    const std::string bin = std::string("{\\object\\objemb{\\*\\objdata \\bin4 ") + std::string("{}\0\\", 4) + "}}";
    const std::string field = "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    const std::string unknown = "{\\*\\myown {deep {deeper}} \\'ff}";
    const std::string style = "{\\stylesheet{\\s0 Normal;}}";
    const std::string src = "{\\rtf1{\\fonttbl{\\f0 Arial;}}" + style + "A" + pict + "B" + bin + "C\\par " + field +
                            unknown + "D}";
    const Document d = read(src);
    EXPECT_EQ(d.plainText(), "ABC\nD");
    const std::string out = writeRtf(d);
    for (const std::string* part : {&pict, &bin, &field, &unknown, &style})
        EXPECT_NE(out.find(*part), std::string::npos) << *part;
    EXPECT_LT(out.find(pict), out.find("B"));
    EXPECT_EQ(writeRtf(read(out)), out);
}

TEST(Rtf, EightBitBytesOfAKeptGroupAreWrittenAsHexOutsideBinData)
{
    const std::string src = std::string("{\\rtf1 {\\*\\mine \xE9t\xE9}{\\pict\\bin2 \xFF\xFE}x}");
    const std::string out = writeRtf(read(src));
    EXPECT_NE(out.find("{\\*\\mine \\'e9t\\'e9}"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("{\\pict\\bin2 \xFF\xFE}")), std::string::npos) << out;
}

TEST(Rtf, AGroupCutOffByTheEndIsClosedSoThatItReadsBackTheSame)
{
    const std::string cases[] = {
        "{\\rtf1 x{\\*\\mine {a",        // two open groups
        "{\\rtf1 x{\\*\\mine \\",         // a lone backslash at the end
        std::string("{\\rtf1 x{\\pict\\bin3 ab\\"), // the backslash is binary data
        "{\\rtf1 x{\\field{\\*\\fldinst PAGE}{\\fldrslt B",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        const std::string once = writeRtf(read(c));
        EXPECT_EQ(writeRtf(read(once)), once);
        EXPECT_EQ(read(once).plainText(), "x");
    }
}

TEST(Rtf, DamagedTextGivesALocatedErrorOrALenientRead)
{
    struct Case {
        std::string rtf;
        bool ok;
        std::size_t offset; // of the error
    } cases[] = {
        {"{\\RTF1 abc}", false, 0},
        {"plain", false, 0},
        {"", false, 0},
        {"{\\rtf1 \\'4", false, 7},
        {"{\\rtf1 \\'zz}", false, 7},
        {"{\\rtf1 \\fs99999999999}", false, 7},
        {"{\\rtf1 \\fs4294967296}", false, 7},
        {"{\\rtf1 \\bin99 ab}", false, 7},
        {"{\\rtf1 {\\pict \\bin-5 }}", false, 14},
        {"{\\rtf1 \\uc11 x}", false, 7},
        {"{\\rtf1 " + std::string(300, '{') + "x", false, 7 + 199},
        {"{\\rtf1 {\\pict " + std::string(300, '{'), false, 13 + 199},
        {"{\\rtf1 \\" + std::string(40, 'a') + "}", false, 7},
        {"{\\rtf1 }}}}", true, 0},
        {"{\\rtf1 \\f99 x}", true, 0},
        {"{\\rtf1 {\\pict 0102", true, 0},
        {"{\\rtf1 x\\", true, 0},
        {"{\\rtf1 \\u99999999 x}", true, 0},
        {"{\\rtf1 {\\fonttbl{\\f0", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf.substr(0, 40));
        Document d;
        d.insertText(0, std::string_view("before"), CharFormat{});
        RtfError e;
        EXPECT_EQ(readRtf(c.rtf, d, e), c.ok);
        if (!c.ok) {
            EXPECT_EQ(e.offset, c.offset) << e.reason;
            EXPECT_FALSE(e.reason.empty());
            EXPECT_EQ(d.plainText(), "before");
        }
    }
}

TEST(Rtf, RangeWritesOnlyThatRange)
{
    const Document d = read("{\\rtf1 one {\\b two}\\par three}");
    const Document part = read(writeRtf(d, 4, 6));
    EXPECT_EQ(part.plainText(), "two\nth");
    EXPECT_TRUE(formatOf(part, 0).bold);
}

TEST(Rtf, AnsiBytesAndControlCodePointsReadAsTheCharactersOfTheCodePage)
{
    // Hex escapes take the code page of the font or of \ansicpg; \u128 to
    // \u159 (control characters that no text holds, written by programs
    // that took the ANSI byte for the code point) read as the character of
    // that byte.
    struct Case {
        const char* rtf;
        const char* plain;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1252 \\'80}", "\u20ac"},
        {"{\\rtf1\\ansi\\ansicpg1252 \\'84\\'93\\'9f}", "\u201e\u201c\u0178"},
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u128?}", "\u20ac"},
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u128\\'80}", "\u20ac"},
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u159?}", "\u0178"},
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u160?}", "\u00a0"},  // just past the range: itself
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u127?}", "\x7f"},    // just before it: itself
        {"{\\rtf1\\ansi\\ansicpg1252\\uc1 \\u8364?}", "\u20ac"},
        {"{\\rtf1\\ansi\\ansicpg1250\\uc1 \\u138?}", "\u0160"},   // 0x8a in Windows-1250: S caron
        {"{\\rtf1\\ansi\\ansicpg1250 \\'83}", "\ufffd"},              // undefined in Windows-1250
        {"{\\rtf1\\ansi\\ansicpg1252 \\'81\\'8d}", "\ufffd\ufffd"},    // undefined in Windows-1252
        {"{\\rtf1\\ansi\\ansicpg1250\\uc1 \\u131?}", "\ufffd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        EXPECT_EQ(read(c.rtf).plainText(), c.plain);
    }
}

// A whole document read for the editor: the section's header and footer
// come apart from the text, with the document's fonts; the first of each
// kind is taken, a further section's ones stay in the text as they were.
TEST(Rtf, TheSectionsHeaderAndFooterAreTakenApartFromTheText)
{
    const std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                            "\\sectd\\titlepg\\headery567\\footery851"
                            "{\\headerr \\pard\\plain\\f1\\fs20 Kopf \\'d6\\par}"
                            "{\\headerf \\pard\\plain\\b Erste Seite\\par}"
                            "{\\footerr \\pard\\plain Fu\\'df\\par}"
                            "\\pard\\plain\\f0 Text\\par"
                            "\\sect\\sectd{\\header \\pard Zweiter Abschnitt\\par}\\pard Mehr\\par}";
    Document d;
    RtfSectionParts parts;
    RtfError err;
    RtfWarning warning;
    ASSERT_TRUE(readRtf(rtf, d, parts, err, warning)) << err.reason;
    ASSERT_TRUE(parts.header);
    ASSERT_TRUE(parts.firstHeader);
    ASSERT_TRUE(parts.footer);
    EXPECT_FALSE(parts.firstFooter);
    EXPECT_EQ(parts.header->plainText(), "Kopf Ö");
    EXPECT_EQ(formatOf(*parts.header, 0).font, "Courier New");
    EXPECT_EQ(formatOf(*parts.header, 0).halfPoints, 20);
    EXPECT_EQ(parts.firstHeader->plainText(), "Erste Seite");
    EXPECT_TRUE(formatOf(*parts.firstHeader, 0).bold);
    EXPECT_EQ(parts.footer->plainText(), "Fuß");
    EXPECT_TRUE(parts.titlePage);
    EXPECT_EQ(parts.headerDistance, 567);
    EXPECT_EQ(parts.footerDistance, 851);
    EXPECT_EQ(d.plainText().substr(0, 5), "Text\n");
    EXPECT_NE(d.plainText().find("Mehr"), std::string::npos);
    EXPECT_NE(writeRtf(d).find("{\\header \\pard Zweiter Abschnitt\\par}"), std::string::npos) << writeRtf(d);
    EXPECT_EQ(writeRtf(d).find("Kopf"), std::string::npos);

    // Read as before, without taking them apart, they stay in the text.
    const Document kept = read(rtf);
    EXPECT_NE(writeRtf(kept).find("{\\headerr \\pard\\plain\\f1\\fs20 Kopf"), std::string::npos);

    // A header cut off by the end of the text reads as far as it goes.
    RtfSectionParts cut;
    ASSERT_TRUE(readRtf("{\\rtf1\\ansi{\\header \\pard Abgeschnit", d, cut, err, warning)) << err.reason;
    EXPECT_TRUE(warning.cutOff);
    ASSERT_TRUE(cut.header);
    EXPECT_EQ(cut.header->plainText(), "Abgeschnit");
}

// The page of the text: the document's words, the first section's own
// forms after them (LibreOffice writes both), a landscape page given in
// portrait sizes turned, and what the text gave told to the editor. A
// later section's page is not the document's.
TEST(Rtf, ThePageComesFromTheDocumentAndItsFirstSection)
{
    struct Case {
        const char* what;
        const char* rtf;
        PageSetup page;
        bool given;
    };
    const Case cases[] = {
        {"nothing given", "{\\rtf1 x}", PageSetup{}, false},
        {"the document's words",
         "{\\rtf1\\paperw11906\\paperh16838\\margl1701\\margr567\\margt1134\\margb850 x}",
         PageSetup{11906, 16838, 1701, 567, 1134, 850}, true},
        {"the section's after them",
         "{\\rtf1\\margl1701\\margt1134\\sectd\\pgwsxn11906\\pghsxn16838\\marglsxn1800\\margrsxn600\\margtsxn1417"
         "\\margbsxn1133 x}",
         PageSetup{11906, 16838, 1800, 600, 1417, 1133}, true},
        {"landscape", "{\\rtf1\\paperw16838\\paperh11906\\landscape x}", PageSetup{16838, 11906, 1417, 1417, 1417, 1134},
         true},
        {"landscape in portrait sizes", "{\\rtf1\\paperw11906\\paperh16838\\landscape x}",
         PageSetup{16838, 11906, 1417, 1417, 1417, 1134}, true},
        {"a later section's margins", "{\\rtf1\\margl1000 x\\sect\\sectd\\marglsxn3000 y}",
         PageSetup{11906, 16838, 1000, 1417, 1417, 1134}, true},
        {"a negative margin", "{\\rtf1\\margl-500 x}", PageSetup{11906, 16838, 0, 1417, 1417, 1134}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document d;
        RtfSectionParts parts;
        RtfError err;
        RtfWarning warning;
        ASSERT_TRUE(readRtf(c.rtf, d, parts, err, warning)) << err.reason;
        EXPECT_EQ(d.page(), c.page);
        EXPECT_EQ(parts.pageGiven, c.given);
        // Written and read back, the page stays; a landscape page says so.
        const std::string out = writeRtf(d);
        EXPECT_EQ(read(out).page(), c.page) << out;
        EXPECT_EQ(out.find("\\landscape") != std::string::npos, c.page.width > c.page.height) << out;
    }
}
