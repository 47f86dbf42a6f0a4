// The text source of an import over files that LibreOffice Calc and
// Gnumeric wrote (tests/data/textquelle, made by its make.sh), the files
// this program writes, and the character-set decision.
#include "exim/TextQuelle.h"

#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

using exim::TextQuelle;
using Zs = base::Charset;
using Felder = std::vector<std::string>;

struct Gelesen {
    Zs zs = Zs::Windows1252;
    bool bom = false;
    char sep = 0;
    bool komma = false;
    Felder kopf;
    std::vector<Felder> saetze;
    std::vector<std::int32_t> zeilen;  // the line each record began on
};

Gelesen lies(const std::string& pfad)
{
    Gelesen g;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(pfad.c_str(), "rb"), &std::fclose);
    EXPECT_TRUE(f) << pfad;
    if (!f)
        return g;
    TextQuelle q(f.get());
    g.zs = q.zeichensatz();
    g.bom = q.mitBOM();
    if (q.kopfLesen(g.kopf) != TextQuelle::Ergebnis::Satz)
        return g;
    g.sep = q.trenner();
    g.komma = q.kommaGetrennt();
    Felder s;
    std::int64_t n = 0;
    while (q.lesen(s, n) == TextQuelle::Ergebnis::Satz) {
        g.saetze.push_back(s);
        g.zeilen.push_back(q.zeilenNr());
    }
    return g;
}

class TextQuelleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("textquelle-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string datei(const std::string& bytes)
    {
        const std::string p = (dir_ / ("f" + std::to_string(n_++))).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    std::filesystem::path dir_;
    int n_ = 0;
};

const Felder kKopf{"Personalnummer", "Name", "Betrieb", "Qualifikation"};
const std::vector<Felder> kLeute{{"30", "Gerüstbau; Müller", "B1", "Polier"},
                                 {"40", "Huber\r\nJosef", "B2", "Maurer"},
                                 {"50", "Gasthof \"Zur Post\"", "B3", "Kranführer"},
                                 {"60", "Łódź Bau", "B4", "Öl"}};

TEST_F(TextQuelleTest, FilesOfSpreadsheetsReadWhole)
{
    // Quoted separators, a line break, doubled quotes and quoted captions,
    // with ";" and TAB, in UTF-8 with and without a byte-order mark and in
    // Windows-1252 (where LibreOffice itself put "?" for Ł and ź).
    std::vector<Felder> ansi = kLeute;
    ansi[3][1] = "?ód? Bau";
    const struct {
        const char* datei;
        Zs zs;
        char sep;
        std::vector<Felder> saetze;
    } faelle[] = {
        {"lo_semikolon_utf8.csv", Zs::Utf8, ';', kLeute},
        {"lo_semikolon_bom.csv", Zs::Utf8, ';', kLeute},
        {"lo_tab_utf8.txt", Zs::Utf8, '\t', kLeute},
        {"lo_semikolon_ansi.csv", Zs::Windows1252, ';', ansi},
        {"gnumeric_semikolon.txt", Zs::Utf8, ';', kLeute},
        {"gnumeric_utf16.csv", Zs::Utf16LE, ';', kLeute},
        {"gnumeric_utf16_tab.txt", Zs::Utf16LE, '\t', kLeute},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datei);
        const Gelesen g = lies(std::string(CUSTRA_TEST_DATA) + "/textquelle/" + f.datei);
        EXPECT_EQ(g.zs, f.zs);
        EXPECT_EQ(g.bom, std::string(f.datei).find("bom") != std::string::npos || f.zs == Zs::Utf16LE);
        EXPECT_EQ(g.sep, f.sep);
        EXPECT_FALSE(g.komma);
        EXPECT_EQ(g.kopf, kKopf);
        EXPECT_EQ(g.saetze, f.saetze);
        // The record with the line break takes lines 3 and 4.
        EXPECT_EQ(g.zeilen, (std::vector<std::int32_t>{2, 3, 5, 6}));
    }
}

TEST_F(TextQuelleTest, CommaSeparatedFileIsNamedAsSuch)
{
    const Gelesen g = lies(std::string(CUSTRA_TEST_DATA) + "/textquelle/gnumeric_komma.csv");
    EXPECT_TRUE(g.komma);
    EXPECT_EQ(g.zs, Zs::Utf8);
    // A "," inside quotes or beside a TAB or ";" makes no comma file.
    for (const std::string kopf : {"\"Nr,Name\"\r\n", "Nr,Name;Ort\r\n", "Nr,Name\tOrt\r\n", "Nr\r\n"}) {
        SCOPED_TRACE(kopf);
        EXPECT_FALSE(lies(datei(kopf)).komma);
    }
}

TEST_F(TextQuelleTest, FilesOfThisProgramReadAsBefore)
{
    // Every line ends with a TAB: split at each TAB, nothing unquoted, one
    // line a record, even where quotes would pair up across lines.
    const Gelesen g = lies(datei("Nr\tName\t\r\n30\t\"Zur Post\"\t\r\n40\t\"abc\tx\t\r\n50\tfoo\"\tbar\t\r\n"
                                 "60\t\"\"\t\r\n"));
    EXPECT_EQ(g.kopf, (Felder{"Nr", "Name", ""}));
    EXPECT_EQ(g.saetze, (std::vector<Felder>{{"30", "\"Zur Post\"", ""},
                                             {"40", "\"abc", "x", ""},
                                             {"50", "foo\"", "bar", ""},
                                             {"60", "\"\"", ""}}));
}

TEST_F(TextQuelleTest, AFieldThatOnlyBeginsWithAQuoteKeepsTheOlderRule)
{
    const struct {
        std::string bytes;
        std::vector<Felder> saetze;
    } faelle[] = {
        // ";": a matched pair of quotes comes off, nothing else.
        {"Nr;Name\r\n30;\"abc\"x\r\n", {{"30", "\"abc\"x"}}},
        {"Nr;Name\r\n30;\"abc\r\n", {{"30", "\"abc"}}},
        {"Nr;Name\r\n30;\"\r\n", {{"30", "\""}}},
        {"Nr;Name\r\n30;\"a\"b\"\r\n", {{"30", "a\"b"}}},
        // TAB: nothing comes off.
        {"Nr\tName\r\n30\t\"abc\"x\r\n", {{"30", "\"abc\"x"}}},
        // No closing quote before the end: the lines after it are records
        // of their own.
        {"Nr;Name\r\n30;\"abc\r\n40;d\r\n", {{"30", "\"abc"}, {"40", "d"}}},
        // Quoted: separators, doubled quotes, empty fields, a trailing
        // separator, a LF or a CR inside.
        {"\"Nr\";\"Name\"\r\n\"3;0\";\"a\"\"b\"\r\n\"\";\r\n", {{"3;0", "a\"b"}, {"", ""}}},
        {"Nr;Name\n30;\"a\nb\rc\"\n", {{"30", "a\r\nb\r\nc"}}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bytes);
        EXPECT_EQ(lies(datei(f.bytes)).saetze, f.saetze);
    }
}

// Bytes that are no UTF-8 anywhere in the file are read in the single-byte
// set in which they read as letters.
TEST_F(TextQuelleTest, CharacterSetIsDecidedOverTheWholeFile)
{
    const struct {
        std::string bytes;
        Zs zs;
        std::string name;  // the second caption as read
    } faelle[] = {
        {"Nr;Name\r\n", Zs::Windows1252, "Name"},                               // ASCII only
        {"Nr;Ger\xC3\xBCst\r\n", Zs::Utf8, "Gerüst"},
        {"Nr;Ger\xFCst\r\n", Zs::Windows1252, "Gerüst"},                        // Windows-1252
        {"\xEF\xBB\xBFNr;Name\r\n", Zs::Utf8, "Name"},
        {"Nr;Ger\xC3\xBCst\r\n1;\xFC\r\n", Zs::Windows1250, "GerĂĽst"},         // bad later: letters of 1250
        {"Nr;\xC0\xAF\r\n", Zs::Windows1250, "ŔŻ"},                               // overlong
        {"Nr;\xED\xA0\x80\r\n", Zs::Dos850, "ÝáÇ"},                               // a surrogate
        {"Nr;\xE2\x82", Zs::Dos850, "Ôé"},                                        // cut at the end
        {"Nr;\xF0\x9F\x98\x80\r\n", Zs::Utf8, "\U0001F600"},
        // UTF-16 by its mark, either byte order: a pair, a half of a pair
        // alone, a unit cut off by the end.
        {std::string("\xFF\xFEN\0r\0;\0\xFC\0=\xD8\0\xDE\r\0\n\0", 18), Zs::Utf16LE,
         "ü\U0001F600"},
        {std::string("\xFE\xFF\0N\0r\0;\0\xE4\xD8\x3D\0x", 14), Zs::Utf16BE, "ä\uFFFDx"},
        {std::string("\xFF\xFEN\0;\0a\0b", 9), Zs::Utf16LE, "a\uFFFD"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bytes);
        const Gelesen g = lies(datei(f.bytes));
        EXPECT_EQ(g.zs, f.zs);
        EXPECT_EQ(g.bom, f.bytes.rfind("\xEF\xBB\xBF", 0) == 0 || f.bytes.rfind("\xFF\xFE", 0) == 0 ||
                             f.bytes.rfind("\xFE\xFF", 0) == 0);
        ASSERT_EQ(g.kopf.size(), 2u);
        EXPECT_EQ(g.kopf[1], f.name);
    }
}

TEST_F(TextQuelleTest, HeaderForTheAssignmentWindowLosesItsQuotes)
{
    bool komma = true;
    EXPECT_EQ(exim::TextKopfzeile(std::string(CUSTRA_TEST_DATA) + "/textquelle/lo_tab_utf8.txt", &komma),
              "Personalnummer\tName\tBetrieb\tQualifikation");
    EXPECT_FALSE(komma);
    EXPECT_EQ(exim::TextKopfzeile(std::string(CUSTRA_TEST_DATA) + "/textquelle/gnumeric_utf16.csv"),
              "Personalnummer\tName\tBetrieb\tQualifikation");
    EXPECT_EQ(exim::TextKopfzeile(datei("\"Name;Ort\"\r\n")), "Name;Ort\t");
    EXPECT_EQ(exim::TextKopfzeile(datei("Nr\tName\t\r\n")), "Nr\tName\t");
    exim::TextKopfzeile(std::string(CUSTRA_TEST_DATA) + "/textquelle/gnumeric_komma.csv", &komma);
    EXPECT_TRUE(komma);
    EXPECT_EQ(exim::TextKopfzeile(datei("")), "");
}

TEST_F(TextQuelleTest, APipeSeparatedFileIsNamedByItsSeparator)
{
    const struct {
        const char* kopf;
        char fremd;
    } rows[] = {
        {"Nr|Name\r\n1|A\r\n", '|'},
        {"\"Nr,Name\"|Ort\r\n", '|'},  // "|" before a comma inside quotes
        {"Nr,Name|Ort\r\n", '|'},
        {"Nr,Name\r\n", ','},
        {"Nr|Name;Ort\r\n", '\0'},  // a ";" decides
        {"Nr|Name\tOrt\r\n", '\0'},
        {"\"Nr|Name\"\r\n", '\0'},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.kopf);
        std::FILE* f = std::fopen(datei(r.kopf).c_str(), "rb");
        ASSERT_TRUE(f);
        {
            exim::TextQuelle q(f);
            std::vector<std::string> felder;
            q.kopfLesen(felder);
            EXPECT_EQ(q.fremderTrenner(), r.fremd);
            EXPECT_EQ(q.kommaGetrennt(), r.fremd == ',');
        }
        std::fclose(f);
    }
    char fremd = 'x';
    exim::TextKopfzeile(datei("Nr|Name\r\n"), nullptr, &fremd);
    EXPECT_EQ(fremd, '|');
    EXPECT_EQ(exim::TrennerText("a.txt", '|'), "Die Datei ´a.txt´ ist durch „|“ getrennt. Der Import erwartet den "
                                               "Tabulator oder den Strichpunkt (;) als Trennzeichen. Speichern Sie die "
                                               "Datei mit Tabulator oder Strichpunkt als Feldtrenner.");
}

// Texts of a Windows-1250 file read as Windows-1252 (UTF-8 after reading).
TEST(FremdeZeichen, LettersOf1250In1252AreFoundWhereTheyStandInAWord)
{
    const struct {
        const char* text;
        const char* fremd;
    } rows[] = {
        {"Nowak £ukasz", "£"},             // Łukasz: at a word's start before a small letter
        {"G³owacki", "³"},                 // Głowacki: between letters
        {"£ódŸ", "£Ÿ"},                    // Łódź: ź (9F) reads as Ÿ, at the word's end
        {"Kto¿ by³", "¿"},                 // ż (BF) is ¿; ł at the end stays (the ³ of m³)
        {"Nº 5", ""},
        {"Œwiêtek", "Œ"},                  // Świętek (ę reads as ê, a letter of 1252)
        {"Kraœniewski", "œ"},
        {"B¹k", "¹"},
        {"5 m³", ""},                      // cubic metres
        {"m³ Beton", ""},
        {"Preis 5 £", ""},
        {"£ 12,50", ""},
        {"Müller Straße", ""},
        {"", ""},
        {"A\xC2\x8D" "B", "[Byte 8D]"},  // a byte 1252 leaves undefined
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(exim::FremdeZeichen(r.text), r.fremd);
    }
}

} // namespace
