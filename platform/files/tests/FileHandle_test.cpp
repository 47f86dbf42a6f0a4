/*
 * Exercises file handles and byte-range locks against real files in temporary folders, first
 * between handles of one process and then between processes. Most checks run an operation through
 * errorOf and compare the classic error number it raised, with 0 standing for success. Tests that
 * need a second process start a Child and keep in step with it through single letters: the parent
 * waits for the letter that reports a lock or an open file before it tries its own. Without that
 * order a check could run before the state it is about exists. The last tests cover how system
 * errors turn into classic numbers and how a full device is reported.
 */
#include "platform/files/FileHandle.h"

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace files;
using files::test::Child;
using files::test::TempDir;

namespace {

// Gives 0 when the function returns without an error, which is why tests can compare against 0 for
// an operation that must succeed.
inline constexpr auto errorOf = &base::test::errorNumberOf;

std::string readAll(const FileHandle& f)
{
    // Sized by the reported length and then cut to the bytes really read, so a short read shows up
    // as a shorter text instead of trailing zero bytes.
    std::string out(f.length(), '\0');
    out.resize(f.readAt(0, out.data(), out.size()));
    return out;
}

} // namespace

// Each row fails for another reason. A missing file gives 53 but a missing folder gives 76, even
// where the disposition would allow the file to be created.
TEST(FileHandle, OpenFailuresCarryClassicNumbers)
{
    TempDir dir;
    test::writeFile(dir / "exists.dat", "x");
    ::mkdir((dir / "sub").c_str(), 0777);
    struct Case {
        const char* name;
        std::string path;
        Disposition disposition;
        int number;
    } cases[] = {
        {"missing file", dir / "nothing.dat", Disposition::OpenExisting, 53},
        {"missing folder", dir / "nofolder/file.dat", Disposition::OpenExisting, 76},
        {"create in missing folder", dir / "nofolder/file.dat", Disposition::OpenOrCreate, 76},
        {"a folder", dir / "sub", Disposition::OpenExisting, 75},
        {"empty name", "", Disposition::OpenOrCreate, 52},
        {"create new on existing", dir / "exists.dat", Disposition::CreateNew, 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            FileHandle f(c.path, Access::ReadWrite, c.disposition);
            // Reached when the constructor threw nothing. The failure is recorded without leaving
            // the loop, so the remaining rows still run.
            ADD_FAILURE() << "opened";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number);
            // The context has to name the failed operation as well, not just carry the number.
            EXPECT_NE(e.context().find("Open"), std::string::npos) << e.context();
        }
    }
}

TEST(FileHandle, ReadOnlyFileRefusesWriteAccess)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores permission bits";
    TempDir dir;
    test::writeFile(dir / "ro.dat", "abc");
    ::chmod((dir / "ro.dat").c_str(), 0444);
    EXPECT_EQ(errorOf([&] { FileHandle f(dir / "ro.dat", Access::Write, Disposition::OpenExisting); }), 75);
    // Opening the same file for reading succeeds, which shows that the 75 above came from the
    // access asked for and not from the path.
    FileHandle reader(dir / "ro.dat", Access::Read, Disposition::OpenExisting);
    EXPECT_EQ(readAll(reader), "abc");
}

TEST(FileHandle, PositionedReadWriteShortReadAndLength)
{
    TempDir dir;
    FileHandle f(dir / "data.bin", Access::ReadWrite, Disposition::CreateNew);
    EXPECT_EQ(f.length(), 0u);
    f.writeAt(0, "hello", 5);
    f.writeAt(10, "world", 5); // leaves a gap of zero bytes
    EXPECT_EQ(f.length(), 15u);

    char buf[8] = {};
    EXPECT_EQ(f.readAt(3, buf, 8), 8u);
    // Offsets 3 and 4 hold "lo", 5 to 9 are the gap and 10 is the "w". The explicit length is
    // needed because the literal contains zero bytes.
    EXPECT_EQ(std::string(buf, 8), std::string("lo\0\0\0\0\0w", 8));
    // Of the 15 bytes three remain from offset 12. The rest of buf is not checked after a short
    // read, so the next comparison takes three bytes.
    EXPECT_EQ(f.readAt(12, buf, 8), 3u) << "short read at the end";
    EXPECT_EQ(std::string(buf, 3), "rld");
    // Reading at the end or far beyond it is no error: it returns 0 bytes.
    EXPECT_EQ(f.readAt(15, buf, 8), 0u);
    EXPECT_EQ(f.readAt(1000, buf, 8), 0u);

    f.setLength(4);
    EXPECT_EQ(readAll(f), "hell");
    // Growing again has to show zero bytes; the "o" that stood at offset 4 before the cut must not
    // come back.
    f.setLength(6);
    EXPECT_EQ(readAll(f), std::string("hell\0\0", 6));
    f.sync();
    EXPECT_EQ(test::readFile(dir / "data.bin"), std::string("hell\0\0", 6));
}

TEST(FileHandle, AccessModeIsEnforcedPerOperation)
{
    TempDir dir;
    test::writeFile(dir / "a.bin", "abc");
    FileHandle reader(dir / "a.bin", Access::Read, Disposition::OpenExisting);
    // The handle's own access mode decides here: the file's permissions would allow the write, as
    // the writer opened below shows.
    EXPECT_EQ(errorOf([&] { reader.writeAt(0, "x", 1); }), 75);
    EXPECT_EQ(errorOf([&] { reader.setLength(0); }), 75);
    FileHandle writer(dir / "a.bin", Access::Write, Disposition::OpenExisting);
    char c;
    EXPECT_EQ(errorOf([&] { writer.readAt(0, &c, 1); }), 75);
    writer.close();
    // After close the number is 52, not the 75 of a wrong access mode.
    EXPECT_EQ(errorOf([&] { (void)writer.length(); }), 52) << "closed handle";
}

TEST(FileHandle, CreateAlwaysTruncatesAndCreateKeepsExactName)
{
    TempDir dir;
    test::writeFile(dir / "old.txt", "previous content");
    {
        FileHandle f(dir / "old.txt", Access::Write, Disposition::CreateAlways);
        // Asking for the length works on a handle opened for writing, although readAt is refused
        // on one.
        EXPECT_EQ(f.length(), 0u);
    }
    {
        FileHandle f(dir / "New.TXT", Access::Write, Disposition::OpenOrCreate);
        // With no existing file to match, the new file takes the spelling that was asked for.
        EXPECT_EQ(f.path(), dir / "New.TXT");
    }
    EXPECT_TRUE(std::filesystem::exists(dir / "New.TXT"));
}

// Looks names up without regard to case in the file name, the folder name or both. path() must
// then report the spelling on disk, not the one asked for.
TEST(FileHandle, ExistingFileIsFoundIgnoringCase)
{
    TempDir dir;
    ::mkdir((dir / "Projekt").c_str(), 0777);
    test::writeFile(dir / "Projekt/Plan.PSG", "plan");
    struct Case {
        const char* asked;
        Disposition disposition;
    } cases[] = {
        {"Projekt/plan.psg", Disposition::OpenExisting},
        {"PROJEKT/PLAN.psg", Disposition::OpenExisting},
        {"projekt/Plan.PSG", Disposition::OpenOrCreate},
    };
    // The OpenOrCreate row matters most: it must find the existing file instead of creating a
    // second one whose name differs in case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        FileHandle f(dir / c.asked, Access::Read, c.disposition);
        EXPECT_EQ(f.path(), dir / "Projekt/Plan.PSG");
        EXPECT_EQ(readAll(f), "plan");
    }
    FileHandle umlaut(dir / "Größe.txt", Access::Write, Disposition::CreateNew);
    FileHandle again(dir / "GRÖSSE.txt", Access::Write, Disposition::OpenOrCreate);
    EXPECT_EQ(again.path(), dir / "GRÖSSE.txt") << "ß has no one-letter upper case: a new file";
    // Ignoring case has to reach beyond ASCII: Ö matches ö while ß stands unchanged. The folder
    // now also holds GRÖSSE.txt, which must not be picked.
    FileHandle upper(dir / "GRÖßE.TXT", Access::Read, Disposition::OpenExisting);
    EXPECT_EQ(upper.path(), dir / "Größe.txt");
}

// Windows share rules: the second open must grant what the first denies and
// must not deny what the first already has.
TEST(FileHandle, ShareModesBetweenHandles)
{
    // Each row is one ordered pair of opens. The first open always succeeds, and allowed says
    // whether the second may join it.
    struct Case {
        Access firstAccess;
        Share firstShare;
        Access secondAccess;
        Share secondShare;
        bool allowed;
    } cases[] = {
        {Access::ReadWrite, Share::DenyNone, Access::ReadWrite, Share::DenyNone, true},
        {Access::Read, Share::DenyWrite, Access::Read, Share::DenyNone, true},
        {Access::Read, Share::DenyWrite, Access::Read, Share::DenyWrite, true},
        {Access::Read, Share::DenyWrite, Access::Write, Share::DenyNone, false},
        {Access::Read, Share::DenyWrite, Access::ReadWrite, Share::DenyNone, false},
        {Access::Write, Share::DenyRead, Access::Read, Share::DenyNone, false},
        {Access::Write, Share::DenyRead, Access::Write, Share::DenyNone, true},
        {Access::ReadWrite, Share::DenyReadWrite, Access::Read, Share::DenyNone, false},
        {Access::ReadWrite, Share::DenyReadWrite, Access::Write, Share::DenyNone, false},
        {Access::Read, Share::DenyNone, Access::Read, Share::DenyRead, false},  // would deny the first's read
        {Access::Read, Share::DenyNone, Access::Read, Share::DenyWrite, true},
        {Access::Write, Share::DenyNone, Access::Read, Share::DenyWrite, false}, // would deny the first's write
        {Access::Read, Share::DenyNone, Access::ReadWrite, Share::DenyReadWrite, false},
    };
    TempDir dir;
    test::writeFile(dir / "s.dat", "data");
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(row++));
        // Stays open while the second open is tried and closes at the end of the pass, so no row
        // inherits a share mode from the row before.
        FileHandle first(dir / "s.dat", c.firstAccess, Disposition::OpenExisting, c.firstShare);
        int number = errorOf([&] { FileHandle second(dir / "s.dat", c.secondAccess, Disposition::OpenExisting, c.secondShare); });
        EXPECT_EQ(number, c.allowed ? 0 : 70);
    }
}

TEST(FileHandle, RefusedCreateAlwaysLeavesTheDataAlone)
{
    TempDir dir;
    test::writeFile(dir / "keep.dat", "precious");
    FileHandle holder(dir / "keep.dat", Access::Read, Disposition::OpenExisting, Share::DenyWrite);
    // The share check has to come before the truncation. If the file were cut while being opened,
    // the 70 would still be raised but the data would be gone.
    EXPECT_EQ(errorOf([&] { FileHandle f(dir / "keep.dat", Access::Write, Disposition::CreateAlways); }), 70);
    EXPECT_EQ(test::readFile(dir / "keep.dat"), "precious");
}

TEST(FileHandle, ShareModeEndsWithTheHandle)
{
    TempDir dir;
    test::writeFile(dir / "s.dat", "data");
    {
        FileHandle first(dir / "s.dat", Access::ReadWrite, Disposition::OpenExisting, Share::DenyReadWrite);
        EXPECT_EQ(errorOf([&] { FileHandle f(dir / "s.dat", Access::Read, Disposition::OpenExisting); }), 70);
    }
    // Asks for exclusive use, so it can succeed only if the first handle's share mode went away
    // with its scope.
    FileHandle later(dir / "s.dat", Access::ReadWrite, Disposition::OpenExisting, Share::DenyReadWrite);
    EXPECT_TRUE(later.isOpen());
    // Both objects live until the end of the test, so the share mode has to pass to the new one
    // and be held there.
    FileHandle moved = std::move(later);
    EXPECT_EQ(errorOf([&] { FileHandle f(dir / "s.dat", Access::Read, Disposition::OpenExisting); }), 70)
        << "a moved handle keeps its share mode";
}

TEST(RangeLock, ConflictsBetweenHandles)
{
    // A range covers offset up to, but not including, offset + length: 0,10 ends at byte 9, so 9,5
    // overlaps it and 10,5 does not. Length 0 from offset 0 means the whole file. Ranges may lie
    // past the end of the data, as 100 and 1000000 do in a file of ten bytes.
    struct Case {
        LockKind held;
        std::uint64_t heldOffset, heldLength;
        LockKind wanted;
        std::uint64_t offset, length;
        bool granted;
    } cases[] = {
        {LockKind::Shared, 0, 10, LockKind::Shared, 0, 10, true},
        {LockKind::Shared, 0, 10, LockKind::Exclusive, 5, 1, false},
        {LockKind::Exclusive, 0, 10, LockKind::Shared, 9, 5, false},
        {LockKind::Exclusive, 0, 10, LockKind::Exclusive, 10, 5, true}, // adjacent, no overlap
        {LockKind::Exclusive, 100, 1, LockKind::Exclusive, 0, 0, false}, // whole file
        {LockKind::Exclusive, 0, 0, LockKind::Shared, 1000000, 1, false},
    };
    TempDir dir;
    test::writeFile(dir / "l.dat", "0123456789");
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(row++));
        // Fresh handles for each row, so locks left from one row end with its handles.
        FileHandle a(dir / "l.dat", Access::ReadWrite, Disposition::OpenExisting);
        FileHandle b(dir / "l.dat", Access::ReadWrite, Disposition::OpenExisting);
        RangeLock held = RangeLock::acquire(a, c.heldOffset, c.heldLength, c.held);
        // The query and the attempt below have to agree: whatever isLockedByOther reports,
        // tryAcquire must meet.
        EXPECT_EQ(isLockedByOther(b, c.offset, c.length, c.wanted), !c.granted);
        EXPECT_FALSE(isLockedByOther(a, c.offset, c.length, c.wanted)) << "own locks never conflict";
        RangeLock wanted = RangeLock::tryAcquire(b, c.offset, c.length, c.wanted);
        EXPECT_EQ(wanted.held(), c.granted);
        // A refused request shows in two ways: tryAcquire returns an object that holds nothing,
        // while acquire raises 70. Once the first lock is released the same request succeeds, so
        // nothing but that lock stood in the way.
        if (!c.granted) {
            EXPECT_EQ(errorOf([&] { RangeLock::acquire(b, c.offset, c.length, c.wanted); }), 70);
            held.unlock();
            EXPECT_TRUE(RangeLock::tryAcquire(b, c.offset, c.length, c.wanted).held()) << "after unlock";
        }
    }
}

// Covers the ways a lock ends: its object leaving scope, unlockRange for a lock without an object,
// and closing the handle.
TEST(RangeLock, ReleasedByScopeCloseAndUnlockRange)
{
    TempDir dir;
    test::writeFile(dir / "l.dat", "x");
    FileHandle a(dir / "l.dat", Access::ReadWrite, Disposition::OpenExisting);
    FileHandle b(dir / "l.dat", Access::ReadWrite, Disposition::OpenExisting);
    {
        RangeLock lock = RangeLock::acquire(a, 0, 4, LockKind::Exclusive);
        EXPECT_TRUE(isLockedByOther(b, 0, 4, LockKind::Shared));
        // The lock has one owner at a time. The source is empty after the move, and the range
        // stays locked until the new owner leaves the inner scope.
        RangeLock moved = std::move(lock);
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(isLockedByOther(b, 0, 4, LockKind::Shared)) << "moving keeps the lock";
    }
    EXPECT_FALSE(isLockedByOther(b, 0, 4, LockKind::Exclusive));

    // No object owns this lock, so it lasts until the same range is unlocked or the handle closes.
    lockRange(a, 8, 4, LockKind::Exclusive);
    EXPECT_TRUE(isLockedByOther(b, 8, 1, LockKind::Shared));
    unlockRange(a, 8, 4);
    EXPECT_FALSE(isLockedByOther(b, 8, 1, LockKind::Shared));

    // Locked once more so that the close on the next line is what has to release it.
    lockRange(a, 8, 4, LockKind::Exclusive);
    a.close();
    EXPECT_FALSE(isLockedByOther(b, 8, 1, LockKind::Shared)) << "closing releases";
}

TEST(RangeLock, RangesStayBelowTheShareBytes)
{
    TempDir dir;
    test::writeFile(dir / "l.dat", "x");
    FileHandle a(dir / "l.dat", Access::ReadWrite, Disposition::OpenExisting, Share::DenyWrite);
    // Refused at the first reserved byte. The next case starts one byte lower with length 2, so
    // its last byte is ShareLockBase itself; both give 5.
    EXPECT_EQ(errorOf([&] { RangeLock::acquire(a, ShareLockBase, 1, LockKind::Exclusive); }), 5);
    EXPECT_EQ(errorOf([&] { RangeLock::acquire(a, ShareLockBase - 1, 2, LockKind::Exclusive); }), 5);
    // A whole-file lock must not disturb share modes of other opens.
    RangeLock whole = RangeLock::acquire(a, 0, 0, LockKind::Exclusive);
    // Length 0 is resolved to end right below the share bytes, covering 0 to ShareLockBase - 1.
    EXPECT_EQ(whole.length(), ShareLockBase);
    FileHandle reader(dir / "l.dat", Access::Read, Disposition::OpenExisting, Share::DenyNone);
    // The refusal comes from the DenyWrite of handle a, which still works while the whole-file
    // lock is held.
    EXPECT_EQ(errorOf([&] { FileHandle w(dir / "l.dat", Access::Write, Disposition::OpenExisting); }), 70);
    // Byte 0 is also locked by a, which would give 70. Getting 75 shows that the missing write
    // access is noticed first.
    EXPECT_EQ(errorOf([&] { RangeLock::acquire(reader, 0, 1, LockKind::Exclusive); }), 75)
        << "exclusive locks need write access";
}

// The body of a child process that holds an exclusive lock of length bytes
// from offset of path: it says 'L' once it holds it, lets go on 'U' (and says
// 'u'), and ends on the next message.
namespace {
Child::Body lockHolder(const std::string& path, std::uint64_t offset, std::uint64_t length)
{
    // The path is captured by copy, because the returned function outlives this call and the
    // reference parameter with it.
    return [path, offset, length](int in, int out) {
        FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
        RangeLock lock = RangeLock::acquire(f, offset, length, LockKind::Exclusive);
        Child::tell(out, 'L');
        // Any other letter ends the child with code 1, which the parent sees when it checks the
        // result of wait().
        if (Child::hear(in) != 'U')
            return 1;
        lock.unlock();
        Child::tell(out, 'u');
        Child::hear(in); // wait for the end
        return 0;
    };
}
} // namespace

TEST(RangeLock, HoldsBetweenProcesses)
{
    TempDir dir;
    test::writeFile(dir / "p.dat", "0123456789");
    const std::string path = dir / "p.dat";
    Child child(lockHolder(path, 2, 3));
    ASSERT_EQ(child.receive(), 'L');
    FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
    // The child holds bytes 2 to 4, so this asks for its last byte.
    EXPECT_FALSE(RangeLock::tryAcquire(f, 4, 1, LockKind::Shared).held());
    // Bytes 0 to 2 meet the child's range at byte 2. With a time limit acquire keeps trying for
    // that long and then raises 70.
    EXPECT_EQ(errorOf([&] { RangeLock::acquire(f, 0, 3, LockKind::Exclusive, std::chrono::milliseconds(20)); }), 70)
        << "the bounded wait gives up";
    EXPECT_TRUE(RangeLock::tryAcquire(f, 5, 5, LockKind::Exclusive).held()) << "outside the child's range";
    child.send('U');
    // Waiting for the answer makes sure the child has unlocked before the next attempt, which does
    // not wait by itself.
    ASSERT_EQ(child.receive(), 'u');
    EXPECT_TRUE(RangeLock::tryAcquire(f, 2, 3, LockKind::Exclusive).held());
    EXPECT_EQ(child.wait(), 0);
}

// Here the lock ends because the child process ends, not through a message about unlocking.
TEST(RangeLock, WaitingAcquireGetsTheLockWhenTheOtherProcessLetsGo)
{
    TempDir dir;
    test::writeFile(dir / "w.dat", "x");
    const std::string path = dir / "w.dat";
    Child child([&](int in, int out) {
        FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
        RangeLock lock = RangeLock::acquire(f, 0, 1, LockKind::Exclusive);
        Child::tell(out, 'L');
        Child::hear(in); // the parent is about to wait
        return 0;        // dying releases the lock
    });
    ASSERT_EQ(child.receive(), 'L');
    FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
    child.send('W');
    // The child may exit before or after this wait begins, and the lock must be granted either
    // way. The 60 seconds are an upper limit for slow machines, not an expected time.
    RangeLock lock = RangeLock::acquire(f, 0, 1, LockKind::Exclusive, std::chrono::seconds(60));
    EXPECT_TRUE(lock.held());
    EXPECT_EQ(child.wait(), 0);
}

namespace {

// True when the system has a lock request on the file with inode queued
// behind a held lock (a "->" line of /proc/locks).
bool lockRequestQueued(ino_t inode)
{
    std::ifstream locks("/proc/locks");
    std::string line;
    // The leading colon keeps a shorter inode number from matching the tail of a longer one:
    // ":234" is not the end of "08:01:1234".
    const std::string suffix = ":" + std::to_string(inode);
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, arrow;
        // A queued request has the arrow as its second field, as in "1: -> ..."; the line of a
        // held lock has the lock type there and is passed over.
        fields >> number >> arrow;
        if (arrow != "->")
            continue;
        // Looks for the device:inode field by its ending instead of by position. The size test
        // demands something before the colon.
        for (std::string field; fields >> field;)
            if (field.size() > suffix.size() && field.compare(field.size() - suffix.size(), suffix.size(), suffix) == 0)
                return true;
    }
    return false;
}

} // namespace

// A waiting acquire stands in the system's queue while the other process
// holds the lock, so it gets the lock the moment the other lets go, however
// short the gap before the other locks again; a waiter that looked now and
// then could miss every gap on a busy machine.
TEST(RangeLock, WaitingAcquireIsQueuedBehindTheOtherProcessLock)
{
    TempDir dir;
    test::writeFile(dir / "q.dat", "x");
    const std::string path = dir / "q.dat";
    // The inode number is what /proc/locks names a file by, so it is fetched before the polling
    // starts.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    Child child(lockHolder(path, 0, 0));
    ASSERT_EQ(child.receive(), 'L');
    FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
    // -1 means the waiter has not finished, which keeps that state apart from the 0 of a granted
    // lock.
    std::atomic<int> result{-1};
    std::thread waiter([&] {
        result = errorOf([&] {
            // This limit is longer than the 30 seconds of polling below, so the request cannot
            // give up while the test is still looking for it.
            RangeLock lock = RangeLock::acquire(f, 0, 0, LockKind::Exclusive, std::chrono::seconds(60));
            lock.release(); // kept until the handle closes
        });
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool queued = false;
    // Polls until the request appears, since the new thread may take a while to reach the lock
    // call. The deadline lets the test end when it never does.
    while (!(queued = lockRequestQueued(st.st_ino)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // An EXPECT and not an ASSERT: returning here would destroy a thread that has not been joined,
    // which ends the whole program.
    EXPECT_TRUE(queued) << "the waiting request is not in the system's queue";
    child.send('U');
    waiter.join();
    EXPECT_EQ(result, 0);
    // Asked through a new handle, because f would not see its own lock as a conflict. The child
    // has unlocked by now, or the waiter could not have been granted the range, so the lock found
    // is the waiter's.
    EXPECT_TRUE(isLockedByOther(FileHandle(path, Access::ReadWrite, Disposition::OpenExisting), 0, 0,
                                LockKind::Exclusive))
        << "the waiter holds the lock";
    // The child is still waiting for its second message; any letter lets it finish.
    child.send('E');
    EXPECT_EQ(child.wait(), 0);
}

// The deadline of a queued wait holds: 70 when the other process keeps the
// lock, nothing left held by the waiter, and the handle locks again later.
TEST(RangeLock, QueuedWaitGivesUpAtItsDeadline)
{
    TempDir dir;
    test::writeFile(dir / "d.dat", "x");
    const std::string path = dir / "d.dat";
    Child child(lockHolder(path, 0, 1));
    ASSERT_EQ(child.receive(), 'L');
    FileHandle f(path, Access::ReadWrite, Disposition::OpenExisting);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { RangeLock::acquire(f, 0, 1, LockKind::Shared, std::chrono::milliseconds(200)); }), 70);
    // The wait must not end early either: a refusal given at once would also be 70 but would fail
    // here.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
    child.send('U');
    // The child's lock has to be gone first, otherwise the check below would find that one.
    ASSERT_EQ(child.receive(), 'u');
    EXPECT_FALSE(isLockedByOther(FileHandle(path, Access::ReadWrite, Disposition::OpenExisting), 0, 1,
                                 LockKind::Shared))
        << "the wait that gave up holds nothing";
    // The same handle is used again, so an abandoned wait must not leave it unable to lock.
    EXPECT_TRUE(RangeLock::acquire(f, 0, 1, LockKind::Exclusive, std::chrono::seconds(60)).held());
    child.send('E');
    EXPECT_EQ(child.wait(), 0);
}

// The child reads and denies writing, so a second reader may join it but a writer gets 70. After
// the child has ended the same write open succeeds.
TEST(FileHandle, ShareModeHoldsBetweenProcesses)
{
    TempDir dir;
    test::writeFile(dir / "s.dat", "x");
    const std::string path = dir / "s.dat";
    Child child([&](int in, int out) {
        FileHandle f(path, Access::Read, Disposition::OpenExisting, Share::DenyWrite);
        Child::tell(out, 'O');
        Child::hear(in);
        return 0;
    });
    ASSERT_EQ(child.receive(), 'O');
    EXPECT_EQ(errorOf([&] { FileHandle w(path, Access::ReadWrite, Disposition::OpenExisting); }), 70);
    EXPECT_EQ(errorOf([&] { FileHandle r(path, Access::Read, Disposition::OpenExisting); }), 0);
    EXPECT_EQ(child.wait(), 0);
    EXPECT_EQ(errorOf([&] { FileHandle w(path, Access::ReadWrite, Disposition::OpenExisting); }), 0);
}

// Several system errors share a number, such as EACCES, EROFS and EISDIR with 75. ENOENT alone
// gives 53; since the system reports it for a missing folder too, the 76 expected at opening
// cannot come from this mapping by itself.
TEST(FileHandle, SystemErrorsMapToClassicNumbers)
{
    struct Case {
        int err;
        int number;
    } cases[] = {
        {ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 75}, {EROFS, 75}, {EISDIR, 75}, {EAGAIN, 70},
        {ENAMETOOLONG, 52}, {ENOSPC, 61}, {EDQUOT, 61}, {EIO, 57}, {EMFILE, 67}, {EXDEV, 74},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        EXPECT_EQ(errorNumberFromErrno(c.err), c.number);
    }
}

// /dev/full accepts the open and fails writes with ENOSPC, so the error arises in writeAt without
// filling a real disk.
TEST(FileHandle, FullDiskIsError61)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    FileHandle f("/dev/full", Access::Write, Disposition::OpenExisting);
    try {
        f.writeAt(0, "data", 4);
        ADD_FAILURE() << "wrote to a full device";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 61);
        // Compared as a whole: the operation, one space and the path.
        EXPECT_EQ(e.context(), "Write /dev/full");
    }
}
