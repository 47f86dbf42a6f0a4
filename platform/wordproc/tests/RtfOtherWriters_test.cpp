// RTF as other word processors write it, laid out by hand after their
// output: hyperlink fields, TextEdit's backslash line ends, list texts of
// Word and LibreOffice Writer, the code pages of \ansicpg and \fcharset,
// and nested tables.
#include "PictureFixture.h"

#include "platform/wordproc/Rtf.h"

#include <gtest/gtest.h>

using namespace wordproc;

namespace {

Document read(std::string_view rtf) { return wordproc::testing::readRtfText(rtf); }

struct Case {
    const char* what;
    std::string rtf;
    std::string plain;
};

void expectPlain(const Case* begin, const Case* end)
{
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->what);
        const Document d = read(c->rtf);
        EXPECT_EQ(d.plainText(), c->plain);
        // What was read writes out and reads back as the same document,
        // and the file this program wrote reads back into the same bytes.
        const std::string own = writeRtf(d);
        const Document back = read(own);
        EXPECT_EQ(back.plainText(), c->plain);
        EXPECT_TRUE(sameContent(back, d)) << own;
        EXPECT_EQ(writeRtf(back), own);
    }
}

TEST(RtfOtherWriters, AFieldShowsItsResultAsText)
{
    const Case cases[] = {
        {"Word's hyperlink, formatted result",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
         "\\pard Siehe {\\field{\\*\\fldinst {\\rtlch HYPERLINK \"https://bau.example.at/nord\" }}"
         "{\\fldrslt {\\ul\\cf1 Baustelle Nord}}} heute.\\par}",
         "Siehe Baustelle Nord heute."},
        {"a paragraph that is only a link",
         "{\\rtf1\\ansi \\pard a\\par\\pard {\\field{\\*\\fldinst HYPERLINK \"mailto:bau@example.at\"}"
         "{\\fldrslt bau@example.at}}\\par\\pard b\\par}",
         "a\nbau@example.at\nb"},
        {"LibreOffice's date field", "{\\rtf1 Stand: {\\field{\\*\\fldinst DATE \\\\@ \"dd.MM.yyyy\"}{\\fldrslt 24.02.2004}}}",
         "Stand: 24.02.2004"},
        {"a field cut off by the end", "{\\rtf1 x{\\field{\\*\\fldinst HYPERLINK \"a\"}{\\fldrslt B", "xB"},
        {"AbiWord's link, its result marked \\*",
         "{\\rtf1\\ansi\\pard {\\field{\\*\\fldinst HYPERLINK \"https://bau.example.at\"}"
         "{\\*\\fldrslt {\\ul Beispiel}}} Ende\\par}",
         "Beispiel Ende"},
        // A page number stays a field: its result would go stale.
        {"a page number", "{\\rtf1 Seite {\\field{\\*\\fldinst { PAGE }}{\\fldrslt 3}}}", "Seite "},
    };
    expectPlain(std::begin(cases), std::end(cases));
    const Document d = read(cases[0].rtf);
    EXPECT_EQ(d.charFormatAt(7 + 1).underline, Underline::Single);
    EXPECT_NE(writeRtf(read(cases[5].rtf)).find("{\\*\\fldinst { PAGE }}{\\fldrslt 3}"), std::string::npos);
}

// A paragraph that begins a page reads as one that opens with a manual
// page break ("\f"): LibreOffice's \pagebb, Word's \page, and a section
// that begins a page (\sbkpage, or no \sbk word at all) unlike one that
// goes on (\sbknone, \sbkcol). No break comes before the first text, none
// twice, none in a table cell.
TEST(RtfOtherWriters, PageBreaksOfEveryKindAreKept)
{
    const Case cases[] = {
        {"LibreOffice's \\pagebb",
         "{\\rtf1\\ansi\\pard\\plain Erste Seite\\par\n\\pard\\plain\\pagebb\\ql{\\loch Zweite Seite}\\par}",
         "Erste Seite\n\fZweite Seite"},
        {"Word's \\page inside the paragraph", "{\\rtf1\\ansi eins{\\page } zwei\\par}", "eins\f zwei"},
        {"\\pagebb on an empty paragraph", "{\\rtf1 a\\par\\pard\\pagebb\\par\\pard b\\par}", "a\n\f\nb"},
        {"\\pagebb and \\page together break once", "{\\rtf1 a\\par\\pard\\pagebb\\page b\\par}", "a\n\fb"},
        {"\\pagebb on the first paragraph", "{\\rtf1 \\pard\\pagebb a\\par}", "a"},
        {"\\pard ends \\pagebb", "{\\rtf1 a\\par\\pard\\pagebb b\\par\\pard c\\par}", "a\n\fb\nc"},
        {"a section with \\sbkpage",
         "{\\rtf1 \\sectd\\sbknone a\\sect\\sectd\\sbkpage b\\par}", "a\n\fb"},
        {"a section without a break word", "{\\rtf1 a\\sect\\sectd b\\par}", "a\n\fb"},
        {"a continuous section", "{\\rtf1 a\\sect\\sectd\\sbknone b\\par}", "a\nb"},
        {"a section of columns", "{\\rtf1 a\\sect\\sectd\\sbkcol b\\par}", "a\nb"},
        {"a table cell", "{\\rtf1 a\\par\\trowd\\cellx1000\\pard\\intbl\\pagebb z\\cell\\row\\pard b\\par}",
         "a\nz\nb"},
    };
    expectPlain(std::begin(cases), std::end(cases));
}

TEST(RtfOtherWriters, ABackslashBeforeALineEndEndsTheParagraph)
{
    const Case cases[] = {
        {"TextEdit, LF",
         "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n{\\fonttbl\\f0\\fswiss\\fcharset0 Helvetica;}\n"
         "\\pard\\tx566\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Sehr geehrte Frau M\\'fcller,\\\n\\\n"
         "anbei der Plan.\\\nMit freundlichen Gr\\'fc\\'dfen}",
         "Sehr geehrte Frau Müller,\n\nanbei der Plan.\nMit freundlichen Grüßen"},
        {"CR LF", "{\\rtf1 eins\\\r\nzwei\\\r\ndrei}", "eins\nzwei\ndrei"},
        {"a lone CR", "{\\rtf1 eins\\\rzwei}", "eins\nzwei"},
        {"in a kept group it stays", "{\\rtf1 a{\\*\\mine x\\\ny}b}", "ab"},
    };
    expectPlain(std::begin(cases), std::end(cases));
}

// List paragraphs of Word and LibreOffice (\ls and \ilvl naming a list of
// the list tables) are the model's lists where it has the kind: bullets, and
// decimal numbers at the first level; their marks are then drawn, not text.
// Other kinds keep their marks as the text of \listtext.
TEST(RtfOtherWriters, ListParagraphsAreListsWhereTheModelHasTheirKind)
{
    const std::string tables =
        "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 "
        "Symbol;}}{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}"
        "{\\levelnumbers;}}\\listid1}{\\list\\listtemplateid2{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext"
        "\\'02\\'00.;}{\\levelnumbers\\'01;}}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}\\listid2}"
        "{\\list\\listtemplateid3{\\listlevel\\levelnfc1{\\leveltext\\'02\\'00.;}}\\listid3}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}"
        "{\\listoverride\\listid3\\ls3}}";
    const struct {
        const char* what;
        std::string rtf;
        std::string plain;
        std::vector<ListKind> kinds; // by paragraph
        int start;                   // of the first numbered one
    } cases[] = {
        {"Word's bullets in the Symbol font",
         tables + "\\pard Punkte:\\par{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\ls1\\li720\\fi-360 Ger\\'fcst\\par"
                  "{\\listtext\\pard\\plain\\f1 \\'b7\\tab}\\pard\\ls1\\li720\\fi-360 Kran\\par}",
         "Punkte:\nGerüst\nKran", {ListKind::None, ListKind::Bullet, ListKind::Bullet}, 0},
        {"LibreOffice's bullets as Unicode",
         tables + "{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\pard\\plain\\ls1 Eins\\par}", "Eins",
         {ListKind::Bullet}, 0},
        {"a numbered list from 3",
         tables + "{\\listtext\\pard\\plain 3.\\tab}\\pard\\ls2 Erster\\par{\\listtext\\pard\\plain 4.\\tab}"
                  "\\pard\\ls2\\ilvl0 Zweiter\\par}",
         "Erster\nZweiter", {ListKind::Number, ListKind::Number}, 3},
        {"the second level of numbers stays text",
         tables + "{\\listtext\\pard\\plain 3.1.\\tab}\\pard\\ilvl1\\ls2 Unter\\par}", "3.1.\tUnter", {ListKind::None}, 0},
        {"roman numbers stay text", tables + "{\\listtext\\pard\\plain I.\\tab}\\pard\\ls3 R\\par}", "I.\tR",
         {ListKind::None}, 0},
        {"a list the tables do not hold", tables + "{\\listtext\\pard\\plain 7.\\tab}\\pard\\ls9 x\\par}", "7.\tx",
         {ListKind::None}, 0},
        {"\\pard ends the list",
         tables + "{\\listtext\\pard\\plain \\'95\\tab}\\pard\\ls1 a\\par\\pard b\\par}", "a\nb",
         {ListKind::Bullet, ListKind::None}, 0},
        {"an old \\pntext without \\pn", "{\\rtf1 {\\pntext\\f0 a)\\tab}\\pard Punkt\\par}", "a)\tPunkt",
         {ListKind::None}, 0},
        {"an empty list paragraph", tables + "{\\listtext\\pard\\plain 3.\\tab}\\pard\\ls2\\par x}", "\nx",
         {ListKind::Number, ListKind::Number}, 3}, // no \pard: "x" stays in the list
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Document d = read(c.rtf);
        EXPECT_EQ(d.plainText(), c.plain);
        ASSERT_EQ(d.paragraphCount(), c.kinds.size());
        for (std::size_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(d.paragraph(i).format.list.kind, c.kinds[i]) << i;
            if (c.kinds[i] == ListKind::Number) {
                EXPECT_EQ(d.paragraph(i).format.list.start, c.start);
            }
        }
        // Written and read back, the lists stay lists.
        const Document back = read(writeRtf(d));
        EXPECT_EQ(back.plainText(), c.plain);
        EXPECT_TRUE(sameContent(back, d)) << writeRtf(d);
        for (std::size_t i = 0; i < c.kinds.size(); ++i)
            EXPECT_EQ(back.paragraph(i).format.list.kind, c.kinds[i]) << i;
    }
    // With \pn the list is the paragraph's own and draws its mark itself.
    const Document d = read("{\\rtf1 {\\pntext\\f0 \\'b7\\tab}\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\'b7}}x\\par}");
    EXPECT_EQ(d.plainText(), "x");
    EXPECT_EQ(d.paragraphs().front().format.list.kind, ListKind::Bullet);
}

TEST(RtfOtherWriters, CodePagesOfTheDocumentAndOfEachFont)
{
    const Case cases[] = {
        {"\\ansicpg1254, Turkish font",
         "{\\rtf1\\ansi\\ansicpg1254\\deff0{\\fonttbl{\\f0\\fcharset162 Arial;}}\\f0 \\'de\\'fd\\'f0\\'fe \\'dd\\'fc}",
         "Şığş İü"},
        {"\\ansicpg1254, font of the document's set",
         "{\\rtf1\\ansi\\ansicpg1254{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0 \\'dd\\'fd}", "İı"},
        {"\\ansicpg1253, Greek",
         "{\\rtf1\\ansi\\ansicpg1253{\\fonttbl{\\f0\\fcharset161 Times New Roman Greek;}}\\f0 \\'c1\\'e8\\'de\\'ed\\'e1}",
         "Αθήνα"},
        {"\\ansicpg1253 without a font table", "{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2}", "αβ"},
        {"a Baltic font in a 1252 document",
         "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset186 Arial Baltic;}}\\f0 \\'e4 \\f1 \\'d0\\'e8}",
         "ä Šč"},
        {"Thai", "{\\rtf1\\ansi\\ansicpg874{\\fonttbl{\\f0\\fcharset222 Tahoma;}}\\f0 \\'a1\\'d2}", "กา"},
        {"Shift-JIS, two bytes a character",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Mincho;}}\\f0 \\'82\\'a0\\'83A x}", "あア x"},
        {"GB2312", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 \\'c4\\'e3\\'ba\\'c3}", "你好"},
        {"Big5", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset136 MingLiU;}}\\f0 \\'a4\\'a4}", "中"},
        {"Korean", "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset129 Batang;}}\\f0 \\'c7\\'d1}", "한"},
        {"a first byte without its second", "{\\rtf1\\ansi\\ansicpg932 \\'82\\par x}", "\nx"},
        {"an unknown code page reads ASCII", "{\\rtf1\\ansi\\ansicpg99999 a\\'e4b}", "a\uFFFDb"},
    };
    expectPlain(std::begin(cases), std::end(cases));
}

TEST(RtfOtherWriters, NestedTablesKeepTheirCellsApart)
{
    // Word's form: the inner cells end with \nestcell, their row's
    // properties and the text for older readers follow in groups.
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\trowd\\cellx3000\\cellx6000\n"
        "\\pard\\intbl Au\\'dfen A\\cell\n"
        "\\pard\\intbl\\itap2 Innen 1\\nestcell Innen 2\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\n"
        "\\pard\\intbl\\itap2 Innen 3\\nestcell Innen 4\\nestcell"
        "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}\n"
        "\\pard\\intbl\\itap1 Au\\'dfen B\\cell\\row\n"
        "\\pard danach\\par}";
    const Document d = read(rtf);
    EXPECT_EQ(d.plainText(), "Außen A\nInnen 1\nInnen 2\nInnen 3\nInnen 4\nAußen B\ndanach");
    const auto& p = d.paragraphs();
    ASSERT_EQ(p.size(), 7u);
    EXPECT_EQ(p[0].format.cell.col, 1);
    for (std::size_t i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p[i].format.cell.col, 2);
        EXPECT_EQ(p[i].format.cell.row, 1);
        EXPECT_EQ(p[i].format.cell.table, p[0].format.cell.table);
    }
    EXPECT_EQ(p[6].format.cell.table, 0);
    // Nothing of the inner rows' properties is kept in the text.
    EXPECT_EQ(writeRtf(d).find("nesttableprops"), std::string::npos);
}

} // namespace
