/*
 * Checks that a file is replaced as a whole: new content goes into a temporary file beside the
 * target, which takes the target's place only on commit. The tests go through the FileReplacement
 * object, the forms that throw, the forms that return an errno value, and the note form. Nearly
 * all of them finish by listing the folder, since a temporary file left behind is as much a
 * failure as wrong content. The later tests cover leftovers of killed processes, which the next
 * save of the same target removes if they are old enough and not locked.
 */
#include "platform/files/FileSystem.h"

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/files/Paths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace files;
using files::test::readFile;
using files::test::TempDir;
using files::test::writeFile;

namespace {

inline constexpr auto errorOf = &base::test::errorNumberOf;

// Hidden names are listed too, so a forgotten temporary file shows up. Directory order is
// unspecified, hence the sort, which goes by byte value and puts Plan.PSG before neu.txt.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The mask drops the file type and keeps the permission bits together with set-user, set-group and
// sticky. A failed stat is reported and leaves st zeroed, so the result is then 0.
unsigned modeOf(const std::string& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Sets the umask for one test and restores it.
class ScopedUmask {
public:
    // The umask belongs to the whole process, and reading it means setting it: umask returns the
    // old value, which the destructor puts back even when a failed assertion leaves the test
    // early.
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

// Each byte is (i * 7 + 3) modulo 256, so it starts 3, 10, 17 and repeats only after 256 bytes.
// Every byte value occurs, including 0 at index 219, so content cut at a zero byte would be
// noticed.
std::vector<std::uint8_t> pattern(std::size_t size)
{
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return bytes;
}

} // namespace

TEST(FileReplacement, ReplacesTheContentWholeAndLeavesNothingBeside)
{
    TempDir dir;
    const std::string target = dir / "Plan.PSG";
    writeFile(target, std::string(5000, 'x')); // longer than the new content
    const auto bytes = pattern(1000);
    writeFileReplacing(target, bytes);
    EXPECT_EQ(readFile(target), std::string(bytes.begin(), bytes.end()));

    writeFileReplacing(target, std::string_view("kurz"));
    EXPECT_EQ(readFile(target), "kurz");
    // Empty content is valid and leaves an empty file, neither an error nor the old text.
    writeFileReplacing(target, std::string_view());
    EXPECT_EQ(readFile(target), "");

    writeFileReplacing(dir / "neu.txt", std::string_view("neu")); // a new file
    EXPECT_EQ(readFile(dir / "neu.txt"), "neu");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Plan.PSG", "neu.txt"}));
}

TEST(FileReplacement, KeepsTheTargetsPermissionsElseTheUsualOnes)
{
    TempDir dir;
    // With this umask a new file gets 0666 less 027, which is 0640. Both target modes below differ
    // from that, so a mode merely left over from creation would be noticed.
    ScopedUmask mask(027);
    const std::string owner = dir / "owner.ini";
    writeFile(owner, "alt");
    ::chmod(owner.c_str(), 0600);
    writeFileReplacing(owner, std::string_view("neu"));
    EXPECT_EQ(modeOf(owner), 0600u);

    const std::string shared = dir / "shared.ini";
    writeFile(shared, "alt");
    ::chmod(shared.c_str(), 0664);
    // Creating a file with 0664 under this umask would give 0640. The group's write permission
    // survives only if the mode is set explicitly.
    writeFileReplacing(shared, std::string_view("neu"));
    EXPECT_EQ(modeOf(shared), 0664u);

    const std::string fresh = dir / "fresh.ini";
    writeFileReplacing(fresh, std::string_view("neu"));
    EXPECT_EQ(modeOf(fresh), 0640u) << "0666 less the umask";

    // A chosen mode wins over the target's.
    FileReplacement r(owner);
    r.write("x", 1);
    // Owner still has 0600 from above. The chosen 0644 is neither that nor the 0640 of the umask,
    // so it can come only from this call.
    r.setMode(0644);
    r.commit();
    EXPECT_EQ(modeOf(owner), 0644u);
    EXPECT_EQ(readFile(owner), "x");
}

TEST(FileReplacement, TheTemporaryFileIsPrivateAndBesideTheTarget)
{
    TempDir dir;
    const std::string target = dir / "Daten.PSF";
    // Two replacements of one target are under way at the same time, and neither may touch the
    // other's temporary file.
    FileReplacement a(target);
    FileReplacement b(target);
    EXPECT_NE(a.tempPath(), b.tempPath()) << "each made exclusively";
    EXPECT_EQ(folderOf(a.tempPath()), dir.path());
    EXPECT_EQ(modeOf(a.tempPath()), 0600u) << "owner-only until committed";
    EXPECT_NE(extensionOf(a.tempPath()), "PSF") << "never taken for a file of the kind";
    a.write("a", 1);
    a.commit();
    // Discarding removes only b's temporary file. The content that a has committed stays in place.
    b.discard();
    EXPECT_EQ(readFile(target), "a");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Daten.PSF"}));
}

TEST(FileReplacement, AFailureLeavesTheOldFileByteIdenticalAndNoTemporaryFile)
{
    TempDir dir;
    const std::string target = dir / "Plan.PSGZ";
    // The length is given because of the zero after alt, where a plain literal would end: 3 + 1 +
    // 6 + 2 = 12 bytes.
    const std::string old("alt\0inhalt\r\n", 12);
    writeFile(target, old);

    // The writer fails: its exception passes on unchanged.
    EXPECT_THROW(writeFileReplacingWith(target,
                                        [](const std::string& temp) {
                                            // Some content is already in the temporary file when
                                            // the writer throws, so there is something to clean
                                            // up.
                                            writeFile(temp, "halb");
                                            throw std::logic_error("abgebrochen");
                                        }),
                 std::logic_error);
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Plan.PSGZ"}));

    // Never committed.
    {
        // Leaving the block without commit must act like discard: the destructor removes the
        // temporary file and the target keeps its bytes.
        FileReplacement r(target);
        r.write("neu", 3);
    }
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Plan.PSGZ"}));

    // The rename fails: a folder stands where the file should go.
    const std::string folder = dir / "Ordner";
    std::filesystem::create_directory(folder);
    // A file inside the folder shows afterwards that the failed rename did not disturb what stood
    // there.
    writeFile(folder + "/inhalt", old);
    try {
        writeFileReplacing(folder, std::string_view("neu"), "Speichern");
        ADD_FAILURE() << "no error";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
        // The context joins the caller's word and the path of the target, not the path of the
        // temporary file.
        EXPECT_EQ(e.context(), "Speichern " + folder);
    }
    EXPECT_EQ(readFile(folder + "/inhalt"), old);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Ordner", "Plan.PSGZ"}));
    // This form returns the errno value instead of throwing, and 0 for success. It also leaves
    // errno set, although its own cleanup comes after the failure.
    EXPECT_EQ(tryWriteFileReplacing(folder, std::string_view("neu")), EISDIR);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Ordner", "Plan.PSGZ"}));
}

TEST(FileReplacement, AMissingFolderIsAnError)
{
    TempDir dir;
    const std::string target = dir / "fehlt/Plan.PSG";
    EXPECT_EQ(errorOf([&] { writeFileReplacing(target, std::string_view("neu")); }), 76);
    // The writer must not run at all when there is no folder for the temporary file. FAIL records
    // the failure if it does.
    EXPECT_EQ(errorOf([&] { writeFileReplacingWith(target, [](const std::string&) { FAIL() << "called"; }); }),
              76);
    EXPECT_EQ(tryWriteFileReplacing(target, pattern(10)), ENOENT);
    EXPECT_EQ(errorOf([&] { FileReplacement r(""); }), 52);
    // None of the attempts created the missing folder or left a file elsewhere in the temporary
    // one.
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{});
}

// A note replaces its target as the synced form does: whole, with the
// target's permissions, no temporary file left, the same errors.
TEST(FileReplacement, NotesReplaceTheirTargetWholeWithoutATemporaryFileLeft)
{
    TempDir dir;
    const std::string target = dir / "Plan.PSG.lck";
    // Longer than the note that follows, so a rest of the old content would show.
    writeFile(target, std::string(300, 'x'));
    ::chmod(target.c_str(), 0640);
    EXPECT_EQ(tryWriteNoteReplacing(target, std::string_view("Benutzer=A\nProzess=1\n")), 0);
    EXPECT_EQ(readFile(target), "Benutzer=A\nProzess=1\n");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(tryWriteNoteReplacing(target, std::string_view()), 0);
    EXPECT_EQ(readFile(target), "");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Plan.PSG.lck"});
    const std::string folder = dir / "Ordner";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(tryWriteNoteReplacing(folder, std::string_view("neu")), EISDIR);
    // A folder in the target's place and a missing folder give the same values as the synced form,
    // EISDIR and ENOENT.
    EXPECT_EQ(tryWriteNoteReplacing(dir / "fehlt/x.lck", std::string_view("neu")), ENOENT);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Ordner", "Plan.PSG.lck"}));
}

// A new note gets the permissions of a new file under the umask; the
// leftovers of killed note writes go at the target's first note.
TEST(FileReplacement, ANewNoteHasTheModeOfANewFileAndItsFirstNoteRemovesLeftovers)
{
    TempDir dir;
    const std::string target = dir / "Neu.PSG.lck";
    // A temporary name is a dot, the target's name, .new- and six characters. This one fits the
    // target above, which does not exist yet.
    const std::string leftover = dir / ".Neu.PSG.lck.new-k1LLd9";
    writeFile(leftover, "alt");
    // Access and change time both go back an hour, because a recent leftover could belong to a
    // write still under way.
    struct timespec old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, leftover.c_str(), old, 0), 0);
    {
        // The umask applies only to the write. The block restores it before the results are
        // checked.
        ScopedUmask mask(027);
        EXPECT_EQ(tryWriteNoteReplacing(target, std::string_view("Benutzer=B\n")), 0);
    }
    EXPECT_EQ(readFile(target), "Benutzer=B\n");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"Neu.PSG.lck"});
}

TEST(FileReplacement, AWriterMayRecreateTheTemporaryFileByName)
{
    // Libraries that write through a temporary file of their own rename it
    // over the name they were given; what stands there at the end counts.
    TempDir dir;
    const std::string target = dir / "Sicherung.zip";
    writeFile(target, "alt");
    ::chmod(target.c_str(), 0640);
    writeFileReplacingWith(target, [&](const std::string& temp) {
        // The rename swaps in a file that the replacement did not create itself. The target's 0640
        // must therefore be applied after the writer has returned, to whatever then stands under
        // the temporary name.
        const std::string own = dir / "eigen";
        writeFile(own, "neu erstellt");
        std::filesystem::rename(own, temp);
    });
    EXPECT_EQ(readFile(target), "neu erstellt");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"Sicherung.zip"}));

    // A writer that leaves no file fails the replacement.
    EXPECT_EQ(errorOf([&] {
                  writeFileReplacingWith(target, [](const std::string& temp) { std::filesystem::remove(temp); });
              }),
              53);
    // The replacement failed before the target was touched, so the content of the previous save is
    // still there.
    EXPECT_EQ(readFile(target), "neu erstellt");
}

TEST(FileReplacement, ALongNameStillGetsATemporaryFile)
{
    TempDir dir;
    // A temporary name built in the usual way would have 1 + 250 + 5 + 6 = 262 characters, more
    // than the 255 bytes that common file systems allow. The name has to be shortened for the save
    // to work.
    const std::string target = dir / std::string(250, 'n');
    writeFileReplacing(target, std::string_view("neu"));
    EXPECT_EQ(readFile(target), "neu");
    EXPECT_EQ(namesIn(dir.path()).size(), 1u);
}

namespace {

// Sets the last change of path (not following a link) an hour back.
void makeOld(const std::string& path)
{
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    // Without the no-follow flag, ageing a link would change the file it points to and leave the
    // link itself recent.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The name of the one temporary file of target in folder, "" when none.
std::string tempOf(const std::string& folder, const std::string& target)
{
    std::string found;
    // rfind with position 0 compares only at the start of the name, which makes it a prefix test.
    // Should several names match, the last in sorted order is returned.
    for (const std::string& n : namesIn(folder))
        if (n.rfind("." + target + ".new-", 0) == 0)
            found = n;
    return found;
}

} // namespace

TEST(FileReplacement, TheNextSaveRemovesTheLeftoversOfKilledSavesOfItsTarget)
{
    TempDir dir;
    const std::string target = dir / "Plan.PSG";
    writeFile(target, "alt");
    // A save killed while it wrote its temporary file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGKILL ends the process without running destructors, so r cannot remove its file. That
        // is how a real leftover comes about.
        FileReplacement r(target);
        const auto bytes = pattern(1 << 20);
        r.write(bytes.data(), bytes.size());
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure that the child died from the signal. Had it reached _exit, it would count as a
    // normal exit and fail here.
    ASSERT_TRUE(WIFSIGNALED(status));
    const std::string killed = tempOf(dir.path(), "Plan.PSG");
    ASSERT_FALSE(killed.empty());
    // A leftover only just made would be spared as a possible running save, so it is aged first.
    makeOld(dir / killed);

    // The link in the table points here. The file must survive with its content, which shows that
    // the cleanup did not go through the link.
    writeFile(dir / "victim", "fremd");
    // Each row with goes set to false departs in one respect from what may be removed: age,
    // length, characters, prefix, target or kind of entry. Only the first row meets every
    // condition.
    struct Entry {
        const char* name;
        enum Kind { File, Link, Folder } kind;
        bool old;
        bool goes;   // removed by the next save of Plan.PSG
    } const entries[] = {
        {".Plan.PSG.new-a1B2c3", Entry::File, true, true},     // another leftover
        {".Plan.PSG.new-fresh1", Entry::File, false, false},   // may be a save just begun
        {".Plan.PSG.new-abc", Entry::File, true, false},       // not the pattern's length
        {".Plan.PSG.new-ab_d.f", Entry::File, true, false},    // not the pattern's characters
        {".Plan.PSG.ne-abcdef", Entry::File, true, false},
        {".Other.PSG.new-abcdef", Entry::File, true, false},   // another target's
        {"Plan.PSG.new-abcdef", Entry::File, true, false},     // not hidden: not ours
        {".Plan.PSG.new-link01", Entry::Link, true, false},    // a link is not followed nor taken
        {".Plan.PSG.new-fold01", Entry::Folder, true, false},
    };
    for (const Entry& e : entries) {
        const std::string path = dir / e.name;
        if (e.kind == Entry::File)
            writeFile(path, "x");
        else if (e.kind == Entry::Link)
            std::filesystem::create_symlink(dir / "victim", path);
        else
            std::filesystem::create_directory(path);
        // Comes after the entry is made, since creating it sets a current time.
        if (e.old)
            makeOld(path);
    }
    // A save still running (it holds its file locked), its file unchanged for an hour.
    FileReplacement running(dir / "Plan.PSG");
    running.write("laufend", 7);
    // Name and age now match those of a leftover, so the lock is all that keeps this file from
    // being removed.
    makeOld(running.tempPath());

    writeFileReplacing(target, std::string_view("neu"));
    EXPECT_EQ(readFile(target), "neu");
    EXPECT_FALSE(std::filesystem::exists(dir / killed));
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.name);
        // symlink_status looks at the link itself. Following it would report on victim and miss a
        // link that was removed.
        EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir / e.name)), !e.goes);
    }
    EXPECT_EQ(readFile(dir / "victim"), "fremd");
    ASSERT_TRUE(std::filesystem::exists(running.tempPath()));
    // The commit needs its temporary file to be there still. It comes after the other save and so
    // decides the final content.
    running.commit();
    EXPECT_EQ(readFile(target), "laufend");

    // The noexcept form cleans up as well.
    writeFile(dir / ".Plan.PSG.new-zZ9yY8", "x");
    makeOld(dir / ".Plan.PSG.new-zZ9yY8");
    EXPECT_EQ(tryWriteFileReplacing(target, std::string_view("wieder")), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / ".Plan.PSG.new-zZ9yY8"));
}
