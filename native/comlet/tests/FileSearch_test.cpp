// The file search on a fixture tree made by each test: the 16 KB blocks
// and their overlap, the case rules, patterns with subfolders, refused
// input, and a stop while the worker runs.
#include "native/comlet/Comlet.h"
#include "native/comlet/Comlet_p.h"
#include "native/comlet/FileSearch.h"

#include "platform/base/Locale.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Recorder : comlet::FileSearchEvents {
    std::vector<std::string> matches;   // folder + "|" + name
    std::vector<std::string> dirs;
    std::vector<std::string> dates;
    std::vector<std::int32_t> sizes;
    int finished = 0;
    void OnFileMatch(const std::string& path, const std::string& name, const std::string& date, std::int32_t low,
                     std::int32_t high, std::int32_t) override
    {
        matches.push_back(path + "|" + name);
        dates.push_back(date);
        sizes.push_back(low);
        EXPECT_EQ(high, 0);
    }
    void OnSearchDirChanged(const std::string& dir) override { dirs.push_back(dir); }
    void OnSearchFinished() override { ++finished; }
};

class FileSearchTest : public forms::FormsTest {
protected:
    void SetUp() override
    {
        base::setLocale("de_AT");
        std::string tmpl = (fs::temp_directory_path() / "filesearch-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        search = std::make_unique<comlet::FileSearch>();
        search->subscribe(&rec);
    }
    void TearDown() override
    {
        search.reset();
        forms::DoEvents();
        fs::remove_all(root);
        forms::FormsTest::TearDown();
    }
    void write(const std::string& rel, const std::string& bytes)
    {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        std::ofstream(root + "/" + rel, std::ios::binary) << bytes;
    }
    // Runs a search to its end and hands back the matched names.
    std::vector<std::string> run(const std::string& pattern, const std::string& text, std::int32_t attributes,
                                 const std::string& folder = {})
    {
        rec = Recorder{};
        EXPECT_EQ(search->StartFullTextSearch(folder.empty() ? root : folder, pattern, text, attributes), 1);
        comlet::detail::sucheAbwarten();
        forms::DoEvents();
        EXPECT_EQ(rec.finished, 1);
        EXPECT_EQ(search->IsSearching(), 0);
        std::vector<std::string> names;
        for (const auto& m : rec.matches)
            names.push_back(m.substr(m.find('|') + 1));
        std::sort(names.begin(), names.end());
        return names;
    }
    // size bytes of filler with words placed at their offsets.
    static std::string filler(std::size_t size, std::vector<std::pair<std::size_t, std::string>> words)
    {
        std::string s(size, '.');
        for (std::size_t i = 0; i < size; i += 61)
            s[i] = '\n';
        for (const auto& [at, w] : words)
            s.replace(at, w.size(), w);
        return s;
    }

    std::string root;
    Recorder rec;
    std::unique_ptr<comlet::FileSearch> search;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(FileSearchTest, ContentsAreTestedBlockByBlockWithTheLongestWordAsOverlap)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::string text;
        bool found;
    };
    const Case cases[] = {
        {"a word across the 16 KB border", filler(20000, {{16380, "Grenzwort"}}), "grenzwort", true},
        {"the border crossed by the longest word only", filler(20000, {{16380, "Grenzwort"}, {100, "ab"}}),
         "ab grenzwort", false},  // "ab" in block 1, the long word whole only in block 2
        {"two words 90 KB apart", filler(100000, {{1000, "Beton"}, {92000, "Stahl"}}), "beton stahl", false},
        {"two words in one block", filler(100000, {{92000, "Beton"}, {93000, "Stahl"}}), "beton stahl", true},
        {"the second word before the first", filler(5000, {{100, "Stahl"}, {4000, "Beton"}}), "beton stahl", true},
        {"a word ending at the last byte", filler(3000, {{2995, "Ende!"}}), "ende!", true},
        {"a word only in the last bytes of a long file", filler(50000, {{49996, "Ziel"}}), "ziel", true},
        {"an empty file", std::string(), "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root);
        fs::create_directories(root);
        write("f.txt", c.bytes);
        EXPECT_EQ(run("*.*", c.text, 0), c.found ? Names{"f.txt"} : Names{});
    }
}

TEST_F(FileSearchTest, CaseRulesFoldTheLettersWithTheirUmlauts)
{
    write("f.txt", "BAUSTELLE Gr\xC4" "ben");  // ANSI: "Gräben" with a capital umlaut
    struct Case {
        std::string text;
        std::int32_t attributes;
        bool found;
    };
    const Case cases[] = {
        {"baustelle", 0, true},   {"BauStelle", 0, true},   {"baustelle", 2, false},
        {"BAUSTELLE", 2, true},   {"Gr\xC3\x84" "ben", 0, true},   // the same capital umlaut
        {"gr\xC3\xA4" "ben", 0, true},                                // the small umlaut without case
        {"gr\xC3\xA4" "ben", 2, false},                               // and another byte with case
        {"\xE2\x82\xAC" "uro", 0, false},                             // a character above U+00FF matches nothing
        {"baustelle \xE2\x82\xAC", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.attributes));
        EXPECT_EQ(run("*.*", c.text, c.attributes), c.found ? Names{"f.txt"} : Names{});
    }
}

// A text document holds its umlauts and ß as RTF escapes, with the Unicode
// form and its stand-in or the stand-in alone: the words are found in them,
// with and without case, also across the 16 KB border.
TEST_F(FileSearchTest, WordsWithUmlautsAreFoundInTheEscapesOfATextDocument)
{
    write("brief.ZTD", "ZTXIMAGE 2\ntext 0 0 99\n{\\rtf1\\ansi Das Ger\\u252\\'fcst f\\'fcr die "
                       "GR\\u214\\'d6SSE Stra\\u223 ?e\\par}");
    write("lang.ZTD", filler(20000, {{16370, "Ger\\u252\\'fcst"}}));
    write("roh.txt", "Ger\xFC" "st");
    struct Case {
        std::string text;
        std::int32_t attributes;
        Names found;
    };
    const Case cases[] = {
        {"Ger\xC3\xBC" "st", 0, {"brief.ZTD", "lang.ZTD", "roh.txt"}},
        {"ger\xC3\xBC" "st f\xC3\xBC" "r", 0, {"brief.ZTD"}},
        {"Gr\xC3\xB6\xC3\x9F" "e", 0, {}},                      // GRÖSSE is no Größe: ß has no capital
        {"gr\xC3\xB6sse", 0, {"brief.ZTD"}},
        {"gr\xC3\xB6sse", 2, {}},
        {"Stra\xC3\x9F" "e", 0, {"brief.ZTD"}},                    // \u223 with the stand-in "?"
        {"Ger\xC3\xBC" "st", 2, {"brief.ZTD", "lang.ZTD", "roh.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " " + std::to_string(c.attributes));
        Names got = run("*.*", c.text, c.attributes);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.found);
    }
}

// "€" is a byte of the ANSI code page (0x80) and not of Latin-1: it is
// found as the text document writes it (its Unicode form with the stand-in,
// or the stand-in alone) and in a plain ANSI file, beside an umlaut.
TEST_F(FileSearchTest, TheEuroSignIsFoundAsTheCodePageAndTheDocumentsWriteIt)
{
    write("betrag.ZTD", "{\\rtf1\\ansi Kosten 1.234,56 \\u8364\\'80 f\\'fcr das Ger\\'fcst\\par}");
    write("alt.ZTD", "{\\rtf1\\ansi 850,00 \\'80 netto\\par}");
    write("liste.txt", "Preis 12 \x80 je St\xFC" "ck");
    write("ohne.txt", "Preis 12 EUR");
    struct Case {
        std::string text;
        Names found;
    };
    const Case cases[] = {
        {"\xE2\x82\xAC", {"alt.ZTD", "betrag.ZTD", "liste.txt"}},
        {"1.234,56 \xE2\x82\xAC", {"betrag.ZTD"}},
        {"\xE2\x82\xAC f\xC3\xBC" "r", {"betrag.ZTD"}},
        {"\xE2\x82\xAC St\xC3\xBC" "ck", {"liste.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(run("*.*", c.text, 0), c.found);
    }
    // A character the code page has no byte for is in no file.
    EXPECT_EQ(run("*.*", "\xE2\x82\xB9", 0), Names{});
}

TEST_F(FileSearchTest, AnEmptyTextReportsEveryFileOfThePatternWithItsDetails)
{
    write("a.txt", "12345");
    write("b.doc", "x");
    write("c.TXT", "");
    EXPECT_EQ(run("*.txt", "", 0), (Names{"a.txt", "c.TXT"}));
    EXPECT_EQ(run("", "   ", 0), (Names{"a.txt", "b.doc", "c.TXT"}));  // empty pattern: "*.*"
    run("a.txt", "", 0);
    ASSERT_EQ(rec.sizes.size(), 1u);
    EXPECT_EQ(rec.sizes[0], 5);
    EXPECT_EQ(rec.matches[0], root + "|a.txt");
    EXPECT_EQ(rec.dates[0].size(), std::string("16.12.2026 01:02:03").size());
}

TEST_F(FileSearchTest, SubfoldersAreSearchedWithBitZeroEachOnce)
{
    write("a.txt", "Wort");
    write("b.doc", "Wort");
    write("sub/c.txt", "Wort");
    write("sub/deep/e.txt", "Wort");
    write("ordner.txt/d.txt", "Wort");  // a folder whose name matches the pattern
    struct Case {
        std::string pattern;
        std::int32_t attributes;
        Names found;
    };
    const Case cases[] = {
        {"*.txt", 1, {"a.txt", "c.txt", "d.txt", "e.txt"}},
        {"*.txt", 0, {"a.txt"}},
        {"*.*", 1, {"a.txt", "b.doc", "c.txt", "d.txt", "e.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern + " " + std::to_string(c.attributes));
        EXPECT_EQ(run(c.pattern, "wort", c.attributes), c.found);
    }
    // The folders in walk order; the parent again after a subfolder.
    run("*.*", "wort", 1);
    EXPECT_EQ(rec.dirs, (Names{root, root + "/ordner.txt", root, root + "/sub", root + "/sub/deep"}));
    EXPECT_EQ(rec.matches.front(), root + "|a.txt");
}

TEST_F(FileSearchTest, AMissingStartFolderGivesItsFolderEventAndTheEnd)
{
    EXPECT_EQ(run("*.*", "", 1, root + "/nicht-da"), Names{});
    EXPECT_EQ(rec.dirs, Names{root + "/nicht-da"});
}

TEST_F(FileSearchTest, OverLongInputIsRefused)
{
    write("a.txt", "x");
    struct Case {
        std::string folder, pattern, text;
        std::int32_t result;
    };
    const std::string longFolder = root + std::string(259 - root.size(), '/');
    const Case cases[] = {
        {root + std::string(260 - root.size(), '/'), "*.*", "", 0},  // 260 bytes
        {longFolder, "*.*", "", 1},                                   // 259 bytes
        {root, std::string(260, '*'), "", 0},
        {root, "*.*", std::string(256, 'x'), 0},
        {root, "*.*", std::string(255, 'x'), 1},
        {root, "*.*", std::string(254, 'x') + "\xC3\xA4", 1},         // 255 characters
        {root, "*.*", std::string(255, 'x') + "\xC3\xA4", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.folder.size()) + " " + std::to_string(c.pattern.size()) + " " +
                     std::to_string(c.text.size()));
        rec = Recorder{};
        EXPECT_EQ(search->StartFullTextSearch(c.folder, c.pattern, c.text, 0), c.result);
        comlet::detail::sucheAbwarten();
        forms::DoEvents();
        EXPECT_EQ(rec.finished, c.result);  // a refused start sends no event
    }
}

TEST_F(FileSearchTest, StopWhileRunningIsFollowedByOnSearchFinished)
{
    EXPECT_EQ(search->StopSearch(), 0);  // none running
    for (int i = 0; i < 250; ++i)
        write("f" + std::to_string(i) + ".txt", "");
    rec = Recorder{};
    ASSERT_EQ(search->StartFullTextSearch(root, "*.*", "", 0), 1);
    EXPECT_EQ(search->IsSearching(), 1);
    EXPECT_EQ(search->StopSearch(), 1);
    EXPECT_EQ(search->IsSearching(), 0);
    EXPECT_EQ(rec.finished, 0);  // not before the client's thread runs its messages
    forms::DoEvents();
    EXPECT_EQ(rec.finished, 1);
    EXPECT_LT(rec.matches.size(), 250u);  // the pause after 100 files left time for the stop
    EXPECT_EQ(search->StopSearch(), 0);
}

TEST_F(FileSearchTest, AStartWhileASearchRunsStopsItFirst)
{
    for (int i = 0; i < 250; ++i)
        write("f" + std::to_string(i) + ".txt", "");
    write("z.doc", "treffer");
    rec = Recorder{};
    ASSERT_EQ(search->StartFullTextSearch(root, "*.*", "", 0), 1);
    ASSERT_EQ(search->StartFullTextSearch(root, "*.doc", "treffer", 0), 1);
    comlet::detail::sucheAbwarten();
    forms::DoEvents();
    EXPECT_EQ(rec.finished, 2);  // the first search's end arrives too
    EXPECT_EQ(search->IsSearching(), 0);
    ASSERT_FALSE(rec.matches.empty());
    EXPECT_EQ(rec.matches.back(), root + "|z.doc");
}

TEST_F(FileSearchTest, TheModuleCountsItsObjects)
{
    EXPECT_EQ(comlet::DllCanUnloadNow(), comlet::S_FALSE);
    search.reset();
    EXPECT_EQ(comlet::DllCanUnloadNow(), comlet::S_OK);
    comlet::LockServer(true);
    EXPECT_EQ(comlet::DllCanUnloadNow(), comlet::S_FALSE);
    comlet::LockServer(false);
    EXPECT_EQ(comlet::DllCanUnloadNow(), comlet::S_OK);
}
