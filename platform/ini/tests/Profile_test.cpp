/*
 * Checks reading and writing of INI profiles through the public functions, comparing returned
 * texts and the exact bytes left on disk. A test usually writes a starting file, calls the
 * functions with its path, and then compares the result or reads the file back raw. The functions
 * load the file anew on each call, so a test can rewrite it between calls without resetting
 * anything. File contents are spelled as ANSI bytes with hex escapes, while names and values
 * passed in or returned are UTF-8, so the conversion is tested along the way. Table-driven tests
 * name the failing row through SCOPED_TRACE.
 */
#include "platform/ini/Profile.h"

#include "platform/base/CodePage.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

using namespace ini;

namespace {

using base::test::readFile;
using base::test::writeFile;

// GoogleTest builds a new fixture object for each test, so no test sees a file left by another.
class Profile : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared: dir_ is taken from temp_ and file_
    // from dir_, so this order must stay.
    base::test::TempFolder temp_{"custra-ini"};
    std::string dir_ = temp_.path();
    // The mixed case of the name matters: a test below opens it as "test.INI" to check the lookup
    // that ignores case.
    std::string file_ = dir_ + "/Test.ini";
};

// The fixture file in the ANSI code page ("Größe" is Gr\xF6\xDF" "e).
const std::string Sample =
    "; Kopfkommentar\r\n"
    "vorher=ohne Abschnitt\r\n"
    "[Allgemein]\r\n"
    "  Name =  Wert mit Blanks  \r\n"
    "Quoted=\"  in Anf\xFChrung  \"\r\n"
    "Single='x'\r\n"
    "Mixed=\"abc'\r\n"
    "Leer=\r\n"
    "Zeile ohne Gleichheitszeichen\r\n"
    ";Kommentar=1\r\n"
    "NAME=zweiter Eintrag\r\n"
    "Gr\xF6\xDF" "e=gro\xDF\r\n"
    "\r\n"
    "[ allgemein ]\r\n"
    "Name=aus dem zweiten Abschnitt\r\n"
    "Nur=hier\r\n"
    "\r\n"
    "[Zahlen]\r\n"
    "a=42\r\n"
    "b=-7\r\n"
    "c=0x1F\r\n"
    "d=12abc\r\n"
    "e=abc\r\n"
    "f=\r\n"
    "g=+5\r\n"
    "h=0b101\r\n"
    "i=4294967295\r\n";

} // namespace

// Covers the lookup path: findSection takes the first header that matches, and findKey stops at
// the next header, which is why "Nur" in the second "[ allgemein ]" is not found.
TEST_F(Profile, ReadingFollowsTheWindowsRules)
{
    writeFile(file_, Sample);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"Allgemein", "Name", "Wert mit Blanks"},       // blanks trimmed, first match wins
        {"ALLGEMEIN", "name", "Wert mit Blanks"},       // case ignored
        {"Allgemein", "Quoted", "  in Anführung  "},    // quotes stripped, inside kept
        {"Allgemein", "Single", "x"},
        {"Allgemein", "Mixed", "\"abc'"},               // unmatched quotes stay
        {"Allgemein", "Leer", ""},
        {"Allgemein", "Zeile ohne Gleichheitszeichen", "(vorgabe)"},
        {"Allgemein", ";Kommentar", "(vorgabe)"},
        {"Allgemein", "GRÖSSE", "(vorgabe)"},
        {"Allgemein", "größe", "groß"},                 // ANSI on disk, UTF-8 here
        {"Allgemein", "Nur", "(vorgabe)"},              // only the first section counts
        {"Allgemein", "vorher", "(vorgabe)"},
        {"Fehlt", "Name", "(vorgabe)"},
        {"Zahlen", "a", "42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        // The default "(vorgabe)" occurs nowhere in Sample, so a missing key can be told from an
        // empty value: "Leer" must give "" and not the default.
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "(vorgabe)", file_), c.expected);
    }
    EXPECT_EQ(GetPrivateProfileString("Allgemein", "Fehlt", "Vorgabe   ", file_), "Vorgabe") << "trailing blanks of the default go";
    // A missing file loads as an empty profile, so the section is not found and the default comes
    // back without an error.
    EXPECT_EQ(GetPrivateProfileString("Allgemein", "Name", "x", dir_ + "/fehlt.ini"), "x");
    EXPECT_EQ(GetPrivateProfileString("allgemein", "name", "", dir_ + "/test.INI"), "Wert mit Blanks") << "file name case";
}

TEST_F(Profile, BufferSizeLimitsTheValue)
{
    // 300 characters exceed the default buffer of 255, so the rows can show both the cut at 254
    // and, with a buffer of 301, the whole value.
    const std::string longValue(300, 'v');
    // The value of "u" is three ANSI bytes. It is cut before the conversion to UTF-8: a buffer of
    // 3 leaves two bytes, which become "ää", four bytes in UTF-8. Cutting after the conversion
    // would leave a single "ä".
    writeFile(file_, "[S]\r\nk=" + longValue + "\r\nu=\xE4\xE4\xE4\r\nq=\"abcdef\"\r\n");
    struct Case {
        const char* key;
        std::size_t buffer;
        std::string expected;
    } cases[] = {
        {"k", 255, std::string(254, 'v')},
        {"k", 301, longValue},
        {"k", 10, std::string(9, 'v')},
        {"k", 1, ""},
        {"k", 0, ""},
        {"u", 3, "ää"},            // characters, not UTF-8 bytes
        {"q", 4, "abc"},           // quotes go before the cut
        {"missing", 4, "Vor"},     // the default is cut too
        {"missing", 3, "Üb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.buffer));
        // The default is UTF-8 already and takes another path, firstChars, which steps over
        // continuation bytes. With a buffer of 3, "Über" gives "Üb": two characters in three
        // bytes.
        std::string def = std::string(c.key) == "missing" && c.buffer == 3 ? "Über" : "Vorgabe";
        EXPECT_EQ(GetPrivateProfileString("S", c.key, def, file_, c.buffer), c.expected);
    }
}

// The digit loop stops at the first character that is no digit of the base. "0x1F" gives 1 * 16 +
// 15 = 31 and "12abc" gives 12. "abc" gives 0, because 'a' counts as 10 and that is not below base
// 10. 4294967295 fills all 32 bits and reads as -1 when cast to int.
TEST_F(Profile, Numbers)
{
    writeFile(file_, Sample);
    struct Case {
        const char* key;
        int expected;
    } cases[] = {
        {"a", 42}, {"b", -7}, {"c", 31}, {"d", 12}, {"e", 0}, {"f", 99},
        {"g", 5}, {"h", 5}, {"i", -1}, {"missing", 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // 99 is both the default passed in and the result expected for "f" and "missing": an empty
        // value counts as missing here, while "e" has text without digits and gives 0.
        EXPECT_EQ(GetPrivateProfileInt("zahlen", c.key, 99, file_), c.expected);
    }
}

TEST_F(Profile, ListsOfSectionsKeysAndEntries)
{
    writeFile(file_, Sample);
    // "[ allgemein ]" is trimmed and then folds to the same name as "Allgemein", so it is dropped
    // and the first spelling stays.
    EXPECT_EQ(GetPrivateProfileSectionNames(file_), (std::vector<std::string>{"Allgemein", "Zahlen"}));
    // "NAME" is left out as a repeat of "Name". The entry list below keeps it, because
    // sectionEntries does not filter out repeats.
    EXPECT_EQ(GetPrivateProfileKeys("allgemein", file_),
              (std::vector<std::string>{"Name", "Quoted", "Single", "Mixed", "Leer", "Größe"}));
    EXPECT_EQ(GetPrivateProfileSection("Allgemein", file_),
              (std::vector<std::string>{"Name=Wert mit Blanks", "Quoted=\"  in Anführung  \"", "Single='x'",
                                        "Mixed=\"abc'", "Leer=", "NAME=zweiter Eintrag", "Größe=groß"}));
    EXPECT_EQ(GetPrivateProfileSection("Fehlt", file_), std::vector<std::string>{});
    EXPECT_EQ(GetPrivateProfileSectionNames(dir_ + "/fehlt.ini"), std::vector<std::string>{});
}

// The starting bytes and the expected bytes are compared in full, so a change to a neighbouring
// line, a blank line or a line end fails the row.
TEST_F(Profile, WritesChangeOnlyTheirLines)
{
    struct Case {
        const char* name;
        std::optional<std::string_view> section, key, value;
        std::string before, after;
    } cases[] = {
        {"replace: the line becomes key=value, the key keeps its spelling",
         "pfade", "GLPRJPF", "/home/b",
         "; x\r\n[Pfade]\r\n  glPrjPf = /home/a  \r\nglExpPf=/e\r\n", "; x\r\n[Pfade]\r\nglPrjPf=/home/b\r\nglExpPf=/e\r\n"},
        {"append to the section, before its blank line",
         "Pfade", "glTmpPf", "/tmp",
         "[Pfade]\r\na=1\r\n\r\n[Andere]\r\nb=2\r\n", "[Pfade]\r\na=1\r\nglTmpPf=/tmp\r\n\r\n[Andere]\r\nb=2\r\n"},
        {"new section after a blank line",
         "Neu", "k", "v",
         "[Pfade]\r\na=1\r\n", "[Pfade]\r\na=1\r\n\r\n[Neu]\r\nk=v\r\n"},
        {"new section, file already ends in a blank line",
         "Neu", "k", "v",
         "[Pfade]\r\na=1\r\n\r\n", "[Pfade]\r\na=1\r\n\r\n[Neu]\r\nk=v\r\n"},
        {"last line without line end",
         "Pfade", "b", "2",
         "[Pfade]\r\na=1", "[Pfade]\r\na=1\r\nb=2\r\n"},
        {"LF file keeps LF",
         "Pfade", "b", "2",
         "[Pfade]\na=1\n", "[Pfade]\na=1\nb=2\n"},
        {"delete a key",
         "PFADE", "A", std::nullopt,
         "[Pfade]\r\na=1\r\nb=2\r\n", "[Pfade]\r\nb=2\r\n"},
        {"delete a section with its lines",
         "pfade", std::nullopt, std::nullopt,
         "[X]\r\nx=1\r\n[Pfade]\r\na=1\r\n; c\r\n\r\n[Y]\r\ny=2\r\n", "[X]\r\nx=1\r\n[Y]\r\ny=2\r\n"},
        {"delete a missing key changes nothing",
         "Pfade", "zz", std::nullopt,
         "[Pfade]\r\na=1\r\n", "[Pfade]\r\na=1\r\n"},
        {"the first of two sections is written",
         "S", "k", "neu",
         "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", "[S]\r\nk=neu\r\n[s]\r\nk=2\r\n"},
        {"ANSI on disk, value as it stands",
         "S", "Größe", " groß ",
         "[S]\r\n", "[S]\r\nGr\xF6\xDF" "e= gro\xDF \r\n"},
    };
    // A replaced line is cut from its start to the end of its text, so blanks around the old entry
    // go but its line end stays. Deleting a section cuts up to the next header, so the comment and
    // blank line in between go with it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file_, c.before);
        // Deleting a key that does not exist also returns true: the call returns before store, and
        // the file is not rewritten.
        EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file_));
        EXPECT_EQ(readFile(file_), c.after);
    }
}

TEST_F(Profile, WritingANewFile)
{
    const std::string path = dir_ + "/Profil.SPR";
    // This call creates the file and the next one replaces it, so both branches of store run. An
    // empty profile has no LF to copy the line end from, so CR LF is used.
    EXPECT_TRUE(WritePrivateProfileString("Pfade", "glPrjPf", "/home/a/Projekte", path));
    EXPECT_TRUE(WritePrivateProfileString("Pfade", "glStmPf", "", path));
    EXPECT_EQ(readFile(path), "[Pfade]\r\nglPrjPf=/home/a/Projekte\r\nglStmPf=\r\n");
    EXPECT_EQ(GetPrivateProfileString("Pfade", "glPrjPf", "", path), "/home/a/Projekte");
    // A deletion with no match returns before anything is stored; otherwise asking to delete from
    // a missing file would create an empty one.
    EXPECT_TRUE(WritePrivateProfileString("Pfade", "x", std::nullopt, dir_ + "/nie.ini")) << "nothing to delete";
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/nie.ini"));
}

// The names and the value are checked before the file is loaded. Written as it stands, the value
// with a line break would open a section "[T]" of its own.
TEST_F(Profile, RefusedWritesLeaveTheFileAlone)
{
    const std::string before = "[S]\r\nk=1\r\n";
    writeFile(file_, before);
    struct Case {
        const char* name;
        std::optional<std::string_view> section, key, value;
    } cases[] = {
        {"Null section", std::nullopt, "k", "v"},
        {"line break in a value", "S", "k", "a\r\n[T]\r\nx=y"},
        {"line break in a key", "S", "a\nb", "v"},
        {"= in a key", "S", "a=b", "v"},
        {"] in a section", "S]x", "k", "v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file_));
        EXPECT_EQ(readFile(file_), before);
    }
    // Here the arguments are valid and the write itself fails: opening with O_CREAT creates a file
    // but not the folder it should lie in.
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir_ + "/fehlt/x.ini"));
}

TEST_F(Profile, ExistingFileKeepsItsPermissionsAndName)
{
    writeFile(dir_ + "/Config.INI", "[S]\r\nk=1\r\n");
    ::chmod((dir_ + "/Config.INI").c_str(), 0640);
    // The path differs from the file on disk only in case. The write goes to the path that loading
    // resolved, so no second file "config.ini" may appear.
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", dir_ + "/config.ini"));
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/config.ini"));
    EXPECT_EQ(readFile(dir_ + "/Config.INI"), "[S]\r\nk=2\r\n");
    struct stat st {};
    ::stat((dir_ + "/Config.INI").c_str(), &st);
    // The mask drops the file type bits of st_mode. 0640 differs from the 0644 a new file gets
    // under the common umask 022, so a replacement that did not carry the permissions over would
    // show.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), std::filesystem::directory_iterator()), 1)
        << "no temporary file is left";
}

TEST_F(Profile, WriteWholeSection)
{
    // The comment line inside "[A]" belongs to the body and is replaced with the keys, while the
    // blank line before "[B]" lies after the last line that is not blank and stays.
    writeFile(file_, "[A]\r\na=1\r\n; c\r\nb=2\r\n\r\n[B]\r\nx=1\r\n");
    EXPECT_TRUE(WritePrivateProfileSection("a", {"neu=1", "zwei=2"}, file_));
    EXPECT_EQ(readFile(file_), "[A]\r\nneu=1\r\nzwei=2\r\n\r\n[B]\r\nx=1\r\n");
    // An empty list empties the section but keeps its header; only WritePrivateProfileString
    // without a key removes the header too.
    EXPECT_TRUE(WritePrivateProfileSection("B", {}, file_));
    EXPECT_EQ(readFile(file_), "[A]\r\nneu=1\r\nzwei=2\r\n\r\n[B]\r\n");
    EXPECT_TRUE(WritePrivateProfileSection("C", {"k=v"}, file_));
    EXPECT_EQ(readFile(file_), "[A]\r\nneu=1\r\nzwei=2\r\n\r\n[B]\r\n\r\n[C]\r\nk=v\r\n");
    EXPECT_FALSE(WritePrivateProfileSection("C", {"k=v\r\n[D]"}, file_));
    // The header ends the file without a line end, so one has to be put before the first entry, or
    // the result would be "[A]k=v".
    writeFile(file_, "[A]");
    EXPECT_TRUE(WritePrivateProfileSection("A", {"k=v"}, file_));
    EXPECT_EQ(readFile(file_), "[A]\r\nk=v\r\n");
}

TEST_F(Profile, SeveralSectionsReadAndWrittenAsOneAtATime)
{
    // Reading several sections in one go gives what each read alone gives.
    writeFile(file_, Sample);
    // A missing name and a name repeated in another case show that results are matched by
    // position: index 2 is empty, and indexes 1 and 3 hold the same entries.
    const std::vector<std::string_view> namen = {"Zahlen", "allgemein", "fehlt", "ALLGEMEIN"};
    const auto alle = GetPrivateProfileSections(namen, file_);
    ASSERT_EQ(alle.size(), namen.size());
    for (std::size_t i = 0; i < namen.size(); ++i)
        EXPECT_EQ(alle[i], GetPrivateProfileSection(namen[i], file_)) << namen[i];
    EXPECT_TRUE(alle[2].empty());
    EXPECT_EQ(alle[1].back(), "Gr\u00f6\u00dfe=gro\u00df");
    // The expected value is a list holding one empty list, not an empty list: a section that is
    // not found still takes its place in the result.
    EXPECT_EQ(GetPrivateProfileSections({"A"}, dir_ + "/fehlt.ini"), std::vector<std::vector<std::string>>{{}});

    // Writing several sections leaves the bytes the writes one after the
    // other leave: replaced, emptied, appended, in a file with and without
    // a line end at its end, and a new file.
    const std::vector<std::pair<std::string_view, std::vector<std::string>>> schritte = {
        {"allgemein", {"Name=neu", "Gr\u00f6\u00dfe=klein"}},
        {"Zahlen", {}},
        {"Neu", {"k=v"}},
        {"NEU", {"k=w", "l=1"}},
    };
    // Together these cover a CR LF file, an LF file whose last line has no line end, a file that
    // does not exist yet, and a lone header without a line end. "NEU" must then replace the "Neu"
    // section added one step earlier, which works only if the lines are parsed again after each
    // step.
    const std::string vorlagen[] = {Sample, "[Zahlen]\na=1", "", "[Neu]"};
    for (const std::string& vorlage : vorlagen) {
        SCOPED_TRACE(vorlage);
        const std::string einzeln = dir_ + "/einzeln.ini", zugleich = dir_ + "/zugleich.ini";
        // The loop reuses both names, so files of the previous round must go first; the empty
        // template relies on it, as it writes nothing and needs both paths missing.
        std::filesystem::remove(einzeln);
        std::filesystem::remove(zugleich);
        if (!vorlage.empty()) {
            writeFile(einzeln, vorlage);
            writeFile(zugleich, vorlage);
        }
        for (const auto& [sektion, eintraege] : schritte)
            ASSERT_TRUE(WritePrivateProfileSection(sektion, eintraege, einzeln));
        ASSERT_TRUE(WritePrivateProfileSections(schritte, zugleich));
        EXPECT_EQ(readFile(zugleich), readFile(einzeln));
    }

    // One refused section writes nothing at all.
    writeFile(file_, "[A]\r\na=1\r\n");
    // The first pair is valid on its own. That "a=1" survives shows that all pairs are checked
    // before anything is stored.
    EXPECT_FALSE(WritePrivateProfileSections({{"A", {"a=2"}}, {"B]", {"b=1"}}}, file_));
    EXPECT_FALSE(WritePrivateProfileSections({{"A", {"a=2"}}, {"B", {"b=1\nc=2"}}}, file_));
    EXPECT_EQ(readFile(file_), "[A]\r\na=1\r\n");
}

TEST_F(Profile, FollowsTheProcessCodePage)
{
    // The code page holds for the whole process, so it is set back on leaving the test; Sample and
    // the other byte literals above are Windows-1252.
    struct Restore {
        ~Restore() { base::setAnsiCodePage(base::CodePage::Windows1252); }
    } restore;
    base::setAnsiCodePage(base::CodePage::Windows1250);
    EXPECT_TRUE(WritePrivateProfileString("Čeština", "Šířka", "žluť", file_));
    // The literal is split after \xC8 because a hex escape takes in all hex digits that follow,
    // and the "e" would become part of it.
    EXPECT_EQ(readFile(file_), "[\xC8" "e\x9Atina]\r\n\x8A\xED\xF8ka=\x9Elu\x9D\r\n");
    // The file's names are converted with the page now set and then folded, so letters outside
    // ASCII such as "Č" and "č" must match as well.
    EXPECT_EQ(GetPrivateProfileString("čEŠTINA", "šÍŘKA", "", file_), "žluť");
}

// A section of 100,000 keys and a file of 100,000 sections: a lookup finds
// the first match of its key however far down it lies, and the lists hold
// each name once in the spelling it first had. Both read the file once, so
// this runs in well under a second.
TEST_F(Profile, LargeSectionsAndManySectionsReadInOnePass)
{
    constexpr int kAnzahl = 100000;
    std::string bytes = "[Gross]\r\n";
    for (int i = 0; i < kAnzahl; ++i)
        bytes += "Schluessel" + std::to_string(i) + "=Wert" + std::to_string(i) + "\r\n";
    // It folds to a key already present, so the lookup must still give "Wert99999", and the key
    // list must stay at 100,000 names.
    bytes += "SCHLUESSEL99999=spaeter\r\n";  // a second match further down
    bytes += "[Nach]\r\nSchluessel5=anderer Abschnitt\r\n";
    for (int i = 0; i < kAnzahl; ++i)
        bytes += "[Abschnitt" + std::to_string(i) + "]\r\nx=" + std::to_string(i) + "\r\n";
    // The repeated "[abschnitt99999]" has no keys. Taking the last matching section instead of the
    // first would give "fehlt" for "X" rather than "99999".
    bytes += "[ABSCHNITT0]\r\n[abschnitt99999]\r\n[Zuletzt]\r\n";  // repeated names in other cases
    writeFile(file_, bytes);

    struct Case {
        const char* section;
        const char* key;
        const char* want;
    } cases[] = {{"Gross", "Schluessel0", "Wert0"},
                 {"gross", "schluessel99999", "Wert99999"},
                 {"GROSS", "Schluessel5", "Wert5"},
                 {"Nach", "Schluessel5", "anderer Abschnitt"},
                 {"Gross", "Schluessel100000", "fehlt"},
                 {"abschnitt99999", "X", "99999"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "fehlt", file_), c.want);
    }

    std::vector<std::string> keys = GetPrivateProfileKeys("Gross", file_);
    ASSERT_EQ(keys.size(), std::size_t(kAnzahl));
    EXPECT_EQ(keys.front(), "Schluessel0");
    EXPECT_EQ(keys.back(), "Schluessel99999");

    std::vector<std::string> names = GetPrivateProfileSectionNames(file_);
    // The three extra names are "Gross", "Nach" and "Zuletzt"; the two repeated headers add
    // nothing.
    ASSERT_EQ(names.size(), std::size_t(kAnzahl) + 3);
    EXPECT_EQ(names[0], "Gross");
    EXPECT_EQ(names[1], "Nach");
    EXPECT_EQ(names[2], "Abschnitt0");
    // Two names come before the numbered ones, so "Abschnitt" with number i stands at index i + 2:
    // 99999 + 2 = 100001, which is kAnzahl + 1.
    EXPECT_EQ(names[std::size_t(kAnzahl) + 1], "Abschnitt99999");
    EXPECT_EQ(names.back(), "Zuletzt");
}
