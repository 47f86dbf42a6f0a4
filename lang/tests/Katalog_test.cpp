// The text catalogues: their reader, and the check that every text number
// the system's sources use is in the Austria catalogue.
#include "lang/tools/Katalog.h"

#include "LangTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string austriaCatalogue() { return std::string(CUSTRA_SOURCE_DIR) + "/lang/texts/Austria.txt"; }

// Text numbers used in one source text: ResS(n), MyMsgBox(n, m) for screen
// texts, ResP(n) and the legend captions' druck(n) for printer texts.
void collectNumbers(const std::string& text, std::set<int>& screen, std::set<int>& print)
{
    static const std::regex resS(R"(\bResS\s*\(\s*(\d+))");
    static const std::regex resP(R"(\b(?:ResP|druck)\s*\(\s*(\d+))");
    static const std::regex box(R"(\bMyMsgBox\s*\(\s*(\d+)\s*,\s*(\d+))");
    for (std::sregex_iterator it(text.begin(), text.end(), resS), end; it != end; ++it)
        screen.insert(std::stoi((*it)[1]));
    for (std::sregex_iterator it(text.begin(), text.end(), resP), end; it != end; ++it)
        print.insert(std::stoi((*it)[1]));
    for (std::sregex_iterator it(text.begin(), text.end(), box), end; it != end; ++it) {
        for (int g : {1, 2}) {
            int n = std::stoi((*it)[g]);
            if (n > 0)  // 0 stands for "no title"
                screen.insert(n);
        }
    }
}

bool skippedFolder(const fs::path& p)
{
    std::string name = p.filename().string();
    return name == "tests" || name == "bench" || name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0;
}

TEST(Katalog, EveryUsedTextNumberIsInTheAustriaCatalogue)
{
    lang::katalog::Katalog katalog;
    std::string fehler;
    ASSERT_TRUE(lang::katalog::lesen(austriaCatalogue(), katalog, fehler)) << fehler;
    std::set<int> screenHave, printHave;
    for (const auto& e : katalog.bildschirm)
        screenHave.insert(e.Nr);
    for (const auto& e : katalog.druck)
        printHave.insert(e.Nr);

    std::set<int> screen, print;
    std::size_t files = 0;
    auto opts = fs::directory_options::follow_directory_symlink | fs::directory_options::skip_permission_denied;
    for (auto it = fs::recursive_directory_iterator(CUSTRA_SOURCE_DIR, opts); it != fs::recursive_directory_iterator();
         ++it) {
        if (it->is_directory() && skippedFolder(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        auto ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        std::ifstream in(it->path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        collectNumbers(ss.str(), screen, print);
        ++files;
    }
    ASSERT_GT(files, 0u);
    std::string missing;
    for (int n : screen)
        if (!screenHave.count(n))
            missing += " " + std::to_string(n);
    std::string missingPrint;
    for (int n : print)
        if (!printHave.count(n))
            missingPrint += " " + std::to_string(n);
    EXPECT_TRUE(missing.empty()) << "screen texts missing in lang/texts/Austria.txt [RED]:" << missing;
    EXPECT_TRUE(missingPrint.empty()) << "printer texts missing in lang/texts/Austria.txt [REP]:" << missingPrint;
}

TEST(Katalog, CollectsNumbersOfEveryCallForm)
{
    std::set<int> screen, print;
    collectNumbers("a = Sprache().ResS(17205) & ResS (3880, True, 1);\n"
                   "p = spr.ResP( 900 );\nB::druck(1595) + \"/\" + B::druck (65);\nMyMsgBox(0, 12345, vbOKOnly);\nMyMsgBox(11, 12, 0, x);\n"
                   "ResS(TxtNr1); MyMsgBox(TxtNr1, 5, 0);",
                   screen, print);
    EXPECT_EQ(screen, (std::set<int>{11, 12, 3880, 12345, 17205}));
    EXPECT_EQ(print, (std::set<int>{65, 900, 1595}));
}

TEST(Katalog, ReaderRejectsFaultyCatalogues)
{
    langtest::TempFolder tmp;
    struct Case {
        const char* name;
        std::string content;
        std::string reason;  // empty: accepted
    } cases[] = {
        {"good", "# c\n[RED]\n1\tEins \n2\t\n[REP]\n1\tP¶Q\n", ""},
        {"crlf lines", "[RED]\r\n1\tEins\r\n", ""},
        {"text before a section", "1\tEins\n", ":1: text before [RED] or [REP]"},
        {"no tab", "[RED]\n1 Eins\n", ":2: number and text must be separated by a tab"},
        {"bad number", "[RED]\nx1\tEins\n", ":2: not a text number: x1"},
        {"descending", "[RED]\n2\tZwei\n1\tEins\n", ":3: numbers must ascend: 1"},
        {"duplicate", "[RED]\n2\tZwei\n2\tZwei\n", ":3: numbers must ascend: 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = tmp.dir() + "k.txt";
        langtest::writeBytes(path, c.content);
        lang::katalog::Katalog k;
        std::string fehler;
        bool ok = lang::katalog::lesen(path, k, fehler);
        EXPECT_EQ(ok, c.reason.empty());
        if (!c.reason.empty()) {
            EXPECT_EQ(fehler, path + c.reason);
        }
    }
    lang::katalog::Katalog k;
    std::string fehler;
    langtest::writeBytes(tmp.dir() + "k.txt", "[RED]\n1\tEins \n2\t\n[REP]\n1\tP¶Q\n");
    ASSERT_TRUE(lang::katalog::lesen(tmp.dir() + "k.txt", k, fehler));
    ASSERT_EQ(k.bildschirm.size(), 2u);
    EXPECT_EQ(k.bildschirm[0].Text, "Eins ");  // trailing blank kept
    EXPECT_EQ(k.bildschirm[1].Text, "");
    ASSERT_EQ(k.druck.size(), 1u);
    EXPECT_EQ(k.druck[0].Text, "P¶Q");
}

} // namespace
