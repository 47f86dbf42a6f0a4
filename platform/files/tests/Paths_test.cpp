/*
 * Checks path splitting and joining, the per-user and temporary folders, case-insensitive
 * comparison and the lookup of existing names on disk. Most tests walk a table of inputs and
 * expected results, with a trace naming the failing row. The folder test changes process-wide
 * environment variables, so its steps depend on their order; the lookup test works on real files
 * in a temporary folder.
 */
#include "platform/files/Paths.h"

#include "TestSupport.h"
#include "platform/files/CaseFold.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace files;

TEST(Paths, SplitAndJoin)
{
    // Only a dot inside the last component separates an extension, and the last such dot counts:
    // "Plan.Alt.PSG" splits into "Plan.Alt" and "PSG". The dot in "/home/a.b/Plan" belongs to the
    // folder, and the leading dot of ".profile" to the name. A file directly under the root keeps
    // "/" as its folder.
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* extension;
        const char* base;
    } cases[] = {
        {"/home/a/Plan.Alt.PSG", "/home/a", "Plan.Alt.PSG", "PSG", "Plan.Alt"},
        {"Plan.PSG", "", "Plan.PSG", "PSG", "Plan"},
        {"/home/a.b/Plan", "/home/a.b", "Plan", "", "Plan"},
        {"/home/a/.profile", "/home/a", ".profile", "", ".profile"},
        {"/Plan.PSG", "/", "Plan.PSG", "PSG", "Plan"},
        {"/home/a/", "/home/a", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(folderOf(c.path), c.folder);
        EXPECT_EQ(fileNameOf(c.path), c.name);
        EXPECT_EQ(extensionOf(c.path), c.extension);
        EXPECT_EQ(baseNameOf(c.path), c.base);
    }
    EXPECT_EQ(joinPath("/home/a", "Plan.PSG"), "/home/a/Plan.PSG");
    EXPECT_EQ(joinPath("/home/a/", "Plan.PSG"), "/home/a/Plan.PSG");
    EXPECT_EQ(joinPath("", "x"), "x");
    EXPECT_EQ(joinPath("/a", ""), "/a");
    // An absolute second part replaces the folder instead of being appended.
    EXPECT_EQ(joinPath("/a", "/b"), "/b");
    EXPECT_EQ(withTrailingSlash("/a"), "/a/");
    EXPECT_EQ(withTrailingSlash("/a/"), "/a/");
    // Adding a slash here would turn an empty path into the root.
    EXPECT_EQ(withTrailingSlash(""), "");
    EXPECT_EQ(normalizePath("Vorlagen\\Plan\\x.PSG"), "Vorlagen/Plan/x.PSG");
}

TEST(Paths, FoldersFromTheEnvironment)
{
    const char* home = std::getenv("HOME");
    // Copied because a later setenv may invalidate the pointer getenv returned.
    std::string savedHome = home ? home : "";
    ::setenv("HOME", "/home/tester", 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(userDataFolder(), "/home/tester/.local/share");
    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(userDataFolder(), "/data/x");
    ::setenv("XDG_DATA_HOME", "relative", 1); // ignored, as the XDG rules say
    EXPECT_EQ(userDataFolder(), "/home/tester/.local/share");
    ::unsetenv("XDG_DATA_HOME");
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = cache ? cache : "";
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(userCacheFolder(), "/home/tester/.cache");
    ::setenv("XDG_CACHE_HOME", "/cache/x", 1);
    EXPECT_EQ(userCacheFolder(), "/cache/x");
    ::setenv("XDG_CACHE_HOME", "relative", 1);
    EXPECT_EQ(userCacheFolder(), "/home/tester/.cache");
    // The old pointer serves only as a null test, which tells an unset variable from an empty one.
    if (cache)
        ::setenv("XDG_CACHE_HOME", savedCache.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", savedHome.c_str(), 1);

    const char* tmp = std::getenv("TMPDIR");
    std::string savedTmp = tmp ? tmp : "";
    ::setenv("TMPDIR", "/var/tmp", 1);
    // Unlike the two folders above, this one ends in a slash.
    EXPECT_EQ(tempFolder(), "/var/tmp/");
    ::unsetenv("TMPDIR");
    EXPECT_EQ(tempFolder(), "/tmp/");
    // TMPDIR is already unset here, so a variable that was missing needs no else branch.
    if (tmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
}

TEST(CaseFold, LettersOfTheCodePagesFold)
{
    // "ß" does not match "SS". The "\xFF" literals are split because a hex escape would otherwise
    // take the following "A" or "a" as another digit.
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Plan.PSG", "plan.psg", true},
        {"ÄÖÜ", "äöü", true},
        {"ŠČŽ", "ščž", true},   // Windows-1250
        {"ЖУК", "жук", true},   // Windows-1251
        {"Straße", "STRASSE", false},
        {"a", "ab", false},
        {"\xFF" "A", "\xFF" "a", true}, // a malformed byte stays itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal);
    }
}

TEST(Paths, ExistingNamesAreFoundIgnoringCase)
{
    files::test::TempDir dir;
    std::filesystem::create_directories(dir / "Projekte/Bau 1");
    files::test::writeFile(dir / "Projekte/Bau 1/Plan.PSG", "x");
    // Strings, not literals, since each path starts with the temporary folder, known only at run
    // time.
    struct Case {
        std::string asked;
        std::string found;
    } cases[] = {
        {dir / "projekte/BAU 1/plan.psg", dir / "Projekte/Bau 1/Plan.PSG"},
        {dir / "Projekte/Bau 1/Plan.PSG", dir / "Projekte/Bau 1/Plan.PSG"},
        {dir / "PROJEKTE/bau 1/", dir / "Projekte/Bau 1/"},
        {dir / "projekte/Neu.PSG", dir / "Projekte/Neu.PSG"},          // new file, exact name
        {dir / "projekte/Neu/Sub/x.txt", dir / "Projekte/Neu/Sub/x.txt"}, // the rest as given
        {dir / "anders/x", dir / "anders/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Case is corrected up to the first component without a match: "projekte" becomes
        // "Projekte" although "Neu" does not exist.
        EXPECT_EQ(resolveExistingPath(c.asked), c.found);
    }
}
