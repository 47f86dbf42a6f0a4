/*
 * Runs the Basic-style file calls such as Dir, Kill, Name, ChDir and FileCopy on real files in a
 * temporary folder and checks results, letter case and error numbers. The fixture tests start from
 * the same six files and two folders, and each file holds its own name, so a later read shows
 * which file ended up where. Some state outlives a single call: Dir without a pattern goes on with
 * the last listing, file numbers stay open until Close, and the current folder belongs to the
 * whole process. Tests that touch this state therefore depend on the order of their lines.
 */
#include "platform/files/FileSystem.h"

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"
#include "platform/base/testing/ErrorNumber.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace files;
using files::test::Child;
using files::test::TempDir;

namespace {

inline constexpr auto errorOf = &base::test::errorNumberOf;

// Walks a whole listing: the call with a pattern starts it, and the calls without arguments go on
// until an empty name marks the end. Attributes are given only once, with the pattern.
std::vector<std::string> dirAll(const std::string& pattern, int attributes = vbNormal)
{
    std::vector<std::string> names;
    for (std::string n = Dir(pattern, attributes); !n.empty(); n = Dir())
        names.push_back(n);
    return names;
}

class FileSystem : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The content equals the name, so Plan.PSG is 8 bytes long and a moved or copied file
        // still tells where it came from.
        for (const char* f : {"Plan.PSG", "plan.psa", "README", "b.txt", "a.TXT", "x.tar.gz"})
            test::writeFile(dir / f, f);
        ::mkdir((dir / "Sub").c_str(), 0777);
        ::mkdir((dir / "sub.d").c_str(), 0777);
    }
    // Close without a number closes what a test left open, for example number 1 after the rename
    // and attribute tests. Without it the next test would find that number in use. It runs before
    // the member dir is destroyed.
    void TearDown() override { Close(); }
    TempDir dir;
};

} // namespace

TEST(Wildcard, WindowsRules)
{
    // The name with umlauts shows that letters count, not bytes: in UTF-8 the single ? has to take
    // the two bytes of ß, and Ö has to equal ö.
    struct Case {
        const char* name;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Plan.PSG", "*.psg", true},
        {"Plan.PSG", "plan.*", true},
        {"Plan", "plan.*", true},       // ".*" may match nothing
        {"README", "*.*", true},        // names without a dot
        {"README", "*", true},
        {"a.b.c", "*.c", true},
        {"a.b.c", "*.b", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"Größe.txt", "GRÖ?E.*", true},
        {"README", "*.", true},         // "*." is names without a dot
        {"a.txt", "*.", false},
        {"Plan1.PSG", "Plan?.PSG", true},
        {"Plan12.PSG", "Plan?.PSG", false},
        {"x", "", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.pattern);
        // The pattern has to cover the whole name: "*.b" fails on a.b.c because .c would be left
        // over, and an empty pattern matches no "x".
        EXPECT_EQ(matchesWildcard(c.name, c.pattern), c.matches);
    }
}

TEST_F(FileSystem, DirListsInNameOrderWithRepeatedCalls)
{
    // The order ignores letter case. By byte value Plan.PSG and README would come before a.TXT.
    // The two folders are missing because vbDirectory was not given.
    EXPECT_EQ(dirAll(dir / "*.*"), (std::vector<std::string>{"a.TXT", "b.txt", "plan.psa", "Plan.PSG", "README", "x.tar.gz"}));
    EXPECT_EQ(dirAll(dir / "*.txt"), (std::vector<std::string>{"a.TXT", "b.txt"}));
    EXPECT_EQ(dirAll(dir / "PLAN.*"), (std::vector<std::string>{"plan.psa", "Plan.PSG"}));
    // A path that ends in a slash stands for everything in that folder.
    EXPECT_EQ(dirAll(dir.path() + "/"), dirAll(dir / "*"));
    EXPECT_EQ(dirAll(dir / "s*", vbDirectory), (std::vector<std::string>{"Sub", "sub.d"}));
    EXPECT_EQ(dirAll(dir / "*", vbDirectory).front(), ".");
    EXPECT_EQ(dirAll(dir / "*", vbDirectory)[1], "..");
    // vbDirectory adds folders to the files and does not replace them: 6 files, 2 folders, "." and
    // ".." make 10.
    EXPECT_EQ(dirAll(dir / "*", vbDirectory).size(), 10u);
    EXPECT_EQ(dirAll(dir / "*.q"), std::vector<std::string>{});
    // A missing folder gives an empty listing here, while Kill reports error 76 for it.
    EXPECT_EQ(dirAll(dir / "missing/*.*"), std::vector<std::string>{});
}

TEST_F(FileSystem, DirOfOneNameTellsWhetherItExists)
{
    struct Case {
        std::string pattern;
        int attributes;
        const char* result;
    } cases[] = {
        {dir / "plan.PSG", vbNormal, "Plan.PSG"}, // the name as it is on disk
        {dir / "nothing", vbNormal, ""},
        {dir / "Sub", vbNormal, ""},              // a folder only with vbDirectory
        {dir / "SUB", vbDirectory, "Sub"},
        {dir / "Sub/none.txt", vbNormal, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(Dir(c.pattern, c.attributes), c.result);
    }
}

TEST_F(FileSystem, DirWithoutPatternAfterTheEndIsAnError)
{
    EXPECT_EQ(Dir(dir / "b.*"), "b.txt");
    EXPECT_EQ(Dir(), "");
    // The order of the three calls matters: the first finds the one match, the second reports the
    // end with an empty name, and only the third, with no listing left to go on with, raises error
    // 5.
    EXPECT_EQ(errorOf([] { Dir(); }), 5);
}

TEST_F(FileSystem, KillWithWildcards)
{
    Kill(dir / "*.txt");
    EXPECT_EQ(dirAll(dir / "*"), (std::vector<std::string>{"plan.psa", "Plan.PSG", "README", "x.tar.gz"}));
    Kill(dir / "readme"); // existing file in other letter case
    EXPECT_FALSE(std::filesystem::exists(dir / "README"));
    // Error 53 means the folder is there but no file matches; 76 means the folder itself is
    // missing. "*.txt" gives 53 because the first Kill of this test already took both a.TXT and
    // b.txt.
    struct Case {
        std::string pattern;
        int number;
    } cases[] = {
        {dir / "*.txt", 53},
        {dir / "none", 53},
        {dir / "Sub", 53}, // folders are not files
        {dir / "nofolder/*.*", 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(errorOf([&] { Kill(c.pattern); }), c.number);
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "Sub"));
}

TEST_F(FileSystem, KillRefusesOpenAndReadOnlyFiles)
{
    Open(dir / "Plan.PSG", OpenMode::Binary, 1);
    EXPECT_EQ(errorOf([&] { Kill(dir / "Plan.PSG"); }), 75);
    Close(1);
    {
        // Even a handle that only reads blocks Kill. The inner block closes it again before the
        // steps below change and delete files.
        FileHandle other(dir / "Plan.PSG", Access::Read, Disposition::OpenExisting);
        EXPECT_EQ(errorOf([&] { Kill(dir / "Plan.PSG"); }), 75) << "open by another handle";
    }
    SetAttr(dir / "plan.psa", vbReadOnly);
    // On Unix the right to delete comes from the folder, not from the file's write bits, so the
    // read-only refusal needs a check of its own.
    EXPECT_EQ(errorOf([&] { Kill(dir / "plan.psa"); }), 75);
    SetAttr(dir / "plan.psa", vbNormal);
    Kill(dir / "plan.ps?");
    EXPECT_EQ(dirAll(dir / "plan.*"), std::vector<std::string>{});
}

TEST_F(FileSystem, NameRenamesAndMoves)
{
    Name(dir / "b.txt", dir / "Sub/c.txt");
    EXPECT_EQ(test::readFile(dir / "Sub/c.txt"), "b.txt");
    // Looked up without regard to case, the target is the source file itself. It must not count as
    // an existing target, which would give error 58 as in the table below.
    Name(dir / "readme", dir / "ReadMe"); // only the letter case changes
    EXPECT_EQ(Dir(dir / "README"), "ReadMe");
    Name(dir / "Sub", dir / "Moved");
    EXPECT_TRUE(std::filesystem::exists(dir / "Moved/c.txt"));
    struct Case {
        const char* name;
        std::string from, to;
        int number;
    } cases[] = {
        {"missing source", dir / "none", dir / "x", 53},
        {"existing target", dir / "a.TXT", dir / "PLAN.psg", 58},
        {"missing target folder", dir / "a.TXT", dir / "no/a.txt", 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf([&] { Name(c.from, c.to); }), c.number);
    }
    Open(dir / "a.TXT", OpenMode::Binary, 1);
    EXPECT_EQ(errorOf([&] { Name(dir / "a.TXT", dir / "z.txt"); }), 75);
}

TEST_F(FileSystem, FoldersAndTheCurrentFolder)
{
    // The current folder is shared by the whole process, so it is kept here and set back before
    // Neu is removed.
    const std::string before = CurDir();
    // This file makes Sub non-empty for the RmDir case, which would otherwise succeed.
    test::writeFile(dir / "Sub/f", "f");
    MkDir(dir / "Neu");
    EXPECT_EQ(GetAttr(dir / "Neu") & vbDirectory, vbDirectory);
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"MkDir existing", [&] { MkDir(dir / "neu"); }, 75},
        {"MkDir in missing folder", [&] { MkDir(dir / "a/b"); }, 76},
        {"RmDir not empty", [&] { RmDir(dir / "sub"); }, 75},
        {"RmDir missing", [&] { RmDir(dir / "gone"); }, 76},
        {"ChDir missing", [&] { ChDir(dir / "gone"); }, 76},
        {"ChDir to a file", [&] { ChDir(dir / "README"); }, 76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
    ChDir(dir / "NEU");
    // canonical resolves links in the temporary path. The result also shows that CurDir gives the
    // name as on disk, Neu, although ChDir was called with NEU.
    EXPECT_EQ(CurDir(), std::filesystem::canonical(dir / "Neu").string());
    ChDir(before);
    RmDir(dir / "NEU");
    EXPECT_FALSE(std::filesystem::exists(dir / "Neu"));
}

TEST_F(FileSystem, LengthDateAndAttributes)
{
    EXPECT_EQ(FileLen(dir / "plan.PSG"), 8);
    EXPECT_EQ(errorOf([&] { FileLen(dir / "none"); }), 53);
    EXPECT_EQ(errorOf([&] { FileLen(dir / "none/x"); }), 76);

    // 1.6.2024 12:00 UTC is 14:00 summer time in Vienna; 15.1.2024 23:30
    // UTC is already 16.1. 00:30 local.
    ::setenv("TZ", "Europe/Vienna", 1);
    ::tzset();
    // Expected values count days, with the time of day as a fraction: 45444 is 1.6.2024 and 14/24
    // adds 14:00; 45307 is 16.1.2024 and 0.5/24 adds 00:30. Without the change to local time the
    // second case would land on the day before.
    struct Case {
        time_t utc;
        double expected;
    } cases[] = {
        {1717243200, 45444.0 + 14.0 / 24},
        {1705361400, 45307.0 + 0.5 / 24},
    };
    for (const Case& c : cases) {
        struct timespec times[2] = {{c.utc, 0}, {c.utc, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "README").c_str(), times, 0), 0);
        // 1e-9 of a day is under 0.1 milliseconds, enough for rounding and far below a second.
        EXPECT_NEAR(FileDateTime(dir / "README"), c.expected, 1e-9);
    }

    EXPECT_EQ(GetAttr(dir / "README"), vbArchive);
    EXPECT_EQ(GetAttr(dir / "Sub"), vbDirectory);
    SetAttr(dir / "README", vbReadOnly | vbArchive);
    EXPECT_EQ(GetAttr(dir / "README"), vbArchive | vbReadOnly);
    struct stat st {};
    ::stat((dir / "README").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0222, 0u) << "no write bit is left";
    SetAttr(dir / "readme", vbNormal);
    // A writable file reads back as vbArchive even after vbNormal was set, just as README did at
    // the start.
    EXPECT_EQ(GetAttr(dir / "README"), vbArchive);
    Open(dir / "README", OpenMode::Binary, 1);
    EXPECT_EQ(errorOf([&] { SetAttr(dir / "README", vbReadOnly); }), 75);
}

TEST_F(FileSystem, FileCopyReplacesTheTargetWhole)
{
    // A time in the past, so that the comparison below fails if the copy gets the time of copying.
    struct timespec times[2] = {{1717243200, 0}, {1717243200, 0}};
    ::utimensat(AT_FDCWD, (dir / "Plan.PSG").c_str(), times, 0);
    FileCopy(dir / "plan.psg", dir / "Sub/Copy.PSG");
    EXPECT_EQ(test::readFile(dir / "Sub/Copy.PSG"), "Plan.PSG");
    EXPECT_EQ(FileDateTime(dir / "Sub/Copy.PSG"), FileDateTime(dir / "Plan.PSG"));
    // The existing Copy.PSG keeps its spelling and gets the new content; a second file copy.psg
    // would show up in the listing below.
    FileCopy(dir / "x.tar.gz", dir / "sub/copy.psg"); // existing target in other case
    EXPECT_EQ(test::readFile(dir / "Sub/Copy.PSG"), "x.tar.gz");
    EXPECT_EQ(dirAll(dir / "Sub/*"), std::vector<std::string>{"Copy.PSG"}) << "no temporary file is left";

    EXPECT_EQ(errorOf([&] { FileCopy(dir / "none", dir / "t"); }), 53);
    EXPECT_EQ(errorOf([&] { FileCopy(dir / "README", dir / "no/t"); }), 76);
    EXPECT_EQ(errorOf([&] { FileCopy(dir / "README", dir / "readme"); }), 70) << "onto itself";
}

TEST_F(FileSystem, FileCopyOntoAFileThatAnotherProcessHoldsOpen)
{
    const std::string target = dir / "b.txt";
    Child child([&](int in, int out) {
        FileHandle held(target, Access::ReadWrite, Disposition::OpenExisting);
        Child::tell(out, 'O');
        // Blocks the child so that its handle stays open while the parent tries both copies. The
        // 'O' sent before it keeps the parent from starting too early.
        Child::hear(in);
        return 0;
    });
    ASSERT_EQ(child.receive(), 'O');
    EXPECT_EQ(errorOf([&] { FileCopy(dir / "README", target); }), 70);
    // The refused copy must not have emptied or changed the target.
    EXPECT_EQ(test::readFile(target), "b.txt");
    EXPECT_EQ(errorOf([&] { FileCopy(target, dir / "t.txt"); }), 70) << "a source open for writing";
    EXPECT_EQ(child.wait(), 0);
    FileCopy(dir / "README", target); // retry after the other closed it
    EXPECT_EQ(test::readFile(target), "README");
}

TEST_F(FileSystem, FindEntriesGivesKindsAndSizes)
{
    auto entries = findEntries(dir.path(), "*");
    // 6 files and 2 folders: unlike Dir with vbDirectory, this listing has no "." and "..".
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].name, "a.TXT");
    EXPECT_FALSE(entries[0].isDirectory);
    EXPECT_EQ(entries[0].size, 5);
    auto sub = std::find_if(entries.begin(), entries.end(), [](const DirEntry& e) { return e.name == "Sub"; });
    ASSERT_NE(sub, entries.end());
    EXPECT_TRUE(sub->isDirectory);
    EXPECT_EQ(sub->attributes, vbDirectory);
}

TEST_F(FileSystem, ReadFileHeadPadsAShortFileWithNul)
{
    struct Case {
        std::string file;
        std::size_t count;
        std::optional<std::string> head;
    };
    // The padded case passes its length 9, as a string built from the literal alone would stop at
    // the first NUL. A count of 0 gives an empty string, which differs from nullopt for a failed
    // read.
    const Case cases[] = {
        {"README", 6, std::string("README")},
        {"README", 3, std::string("REA")},
        {"README", 9, std::string("README\0\0\0", 9)},
        {"README", 0, std::string()},
        {"missing", 4, std::nullopt},
        {"Sub", 4, std::nullopt},  // a folder cannot be read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.count));
        EXPECT_EQ(readFileHead(dir / c.file, c.count), c.head);
    }
}
