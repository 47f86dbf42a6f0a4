#include "platform/files/ReadView.h"

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/base/testing/ErrorNumber.h"
#include "platform/base/testing/ResidentFiles.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"

#include <gtest/gtest.h>

#include <string>

#include <unistd.h>

using namespace files;
using files::test::Child;
using files::test::TempDir;

namespace {

inline constexpr auto errorOf = &base::test::errorNumberOf;

class MappedGet : public ::testing::Test {
protected:
    void TearDown() override { Close(); }
    TempDir dir;
};

std::string getBytes(int number, std::optional<std::int64_t> pos, std::size_t size)
{
    std::string s(size, '\x7F');  // not zero: every byte must be written by the read
    GetBytes(number, pos, s);
    return s;
}

std::string getPlain(int number, std::optional<std::int64_t> pos, std::size_t size)
{
    std::string s(size, '\x7F');
    Get(number, pos, s);
    return s;
}

// Records of 10 bytes: record n is "rec NNNNN" and a newline.
std::string records(int from, int to)
{
    std::string s;
    for (int n = from; n <= to; ++n) {
        std::string r = "rec " + std::to_string(100000 + n).substr(1) + "\n";
        s += r;
    }
    return s;
}

} // namespace

TEST_F(MappedGet, GivesTheBytesOfGetWhereverTheRangeLies)
{
    // 25 bytes: two whole records of 10 and half of a third.
    const std::string path = dir / "r.dat";
    test::writeFile(path, records(1, 2) + "rec 0");
    Open(path, OpenMode::Binary, 1, OpenAccess::ReadWrite, OpenLock::Shared);
    Open(path, OpenMode::Random, 2, OpenAccess::Read, OpenLock::Shared, 10);
    struct Case {
        const char* name;
        int number;
        std::int64_t position;
        std::size_t size;
    } cases[] = {
        {"first byte", 1, 1, 1},
        {"inside", 1, 3, 10},
        {"up to the last byte", 1, 16, 10},
        {"one byte past the end", 1, 16, 11},
        {"starting at the end", 1, 26, 4},
        {"far past the end", 1, 1000, 8},
        {"record 2", 2, 2, 10},
        {"record 3 cut short", 2, 3, 10},
        {"record 4 past the end", 2, 4, 10},
        {"empty read", 1, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twice: the same bytes again (read through the handle as well).
        EXPECT_EQ(getBytes(c.number, c.position, c.size), getPlain(c.number, c.position, c.size));
        EXPECT_EQ(getBytes(c.number, c.position, c.size), getPlain(c.number, c.position, c.size));
    }
    // A walk over the records comes from the mapping after its first read.
    const std::uint64_t before = viewBytesCopied();
    for (int n = 1; n <= 2; ++n)
        EXPECT_EQ(getBytes(2, n, 10), records(n, n));
    EXPECT_GE(viewBytesCopied() - before, 10u);
    // Position moves as with Get; EOF stays as the last Get left it.
    std::string r(10, ' ');
    Get(2, 4, r);
    ASSERT_TRUE(Eof(2));
    GetBytes(2, 1, r);
    EXPECT_TRUE(Eof(2));
    EXPECT_EQ(Seek(2), 2);
    EXPECT_EQ(getBytes(2, std::nullopt, 10), records(2, 2));
    std::string runs;
    GetRecordBytes(2, 2, 3, runs);
    EXPECT_EQ(runs, records(2, 2) + "rec 0" + std::string(15, '\0'));
}

TEST_F(MappedGet, ErrorsAreThoseOfGet)
{
    const std::string path = dir / "e.dat";
    test::writeFile(path, records(1, 3));
    Open(path, OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 10);
    Open(path, OpenMode::Input, 2);
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"position 0", [] { getBytes(1, 0, 10); }, 63},
        {"longer than a record", [] { getBytes(1, 1, 11); }, 59},
        {"not open", [] { getBytes(3, 1, 10); }, 52},
        {"input file", [] { getBytes(2, 1, 10); }, 54},
        {"records of an input file", [] { std::string s; GetRecordBytes(2, 1, 1, s); }, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
}

TEST_F(MappedGet, OwnWritesAndCutsOfAnotherHandleAreSeenByTheNextRead)
{
    const std::string path = dir / "o.dat";
    test::writeFile(path, records(1, 400));
    Open(path, OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 10);
    Open(path, OpenMode::Random, 2, OpenAccess::Read, OpenLock::Shared, 10);
    ASSERT_EQ(getBytes(2, 7, 10), records(7, 7));
    Put(1, 7, "changed 7\n");
    EXPECT_EQ(getBytes(2, 7, 10), "changed 7\n");
    EXPECT_EQ(getBytes(1, 7, 10), "changed 7\n") << "the writing number itself";
    // Grown far past the first mapping (1 MiB): the new record is read.
    Put(1, 200000, "new 200k \n");
    EXPECT_EQ(getBytes(2, 200000, 10), "new 200k \n");
    // Cut inside a page and below whole pages: the bytes past the new end
    // read as zero, as Get gives them.
    FileHandle(path, Access::ReadWrite, Disposition::OpenExisting).setLength(395);
    EXPECT_EQ(getBytes(2, 39, 10), records(39, 39));
    EXPECT_EQ(getBytes(2, 40, 10), "rec 0" + std::string(5, '\0'));
    EXPECT_EQ(getBytes(2, 199999, 10), std::string(10, '\0'));
    EXPECT_EQ(getBytes(2, 200000, 10), std::string(10, '\0'));
}

TEST_F(MappedGet, WritesAndLocksOfAnotherProcessBetweenTwoReadsAreSeen)
{
    const std::string path = dir / "p.dat";
    test::writeFile(path, records(1, 100));
    Open(path, OpenMode::Random, 1, OpenAccess::Read, OpenLock::Shared, 10);
    Child child([&](int in, int out) {
        Close();
        Open(path, OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 10);
        Child::hear(in);
        Put(1, 2, "other  2\n\n");
        Child::tell(out, 'W');
        Child::hear(in);
        Lock(1, 3, 3);
        Child::tell(out, 'L');
        Child::hear(in);
        Unlock(1, 3, 3);
        Child::tell(out, 'U');
        Child::hear(in);
        Lock(1);  // the whole file, as a record move holds it
        Child::tell(out, 'M');
        Child::hear(in);
        Unlock(1);
        FileHandle(path, Access::ReadWrite, Disposition::OpenExisting).setLength(45);
        Child::tell(out, 'C');
        Child::hear(in);
        return 0;
    });
    // The walk has read records 1 to 3 before the other process acts.
    EXPECT_EQ(getBytes(1, 1, 10), records(1, 1));
    EXPECT_EQ(getBytes(1, 2, 10), records(2, 2));
    EXPECT_EQ(getBytes(1, 3, 10), records(3, 3));
    child.send('w');
    ASSERT_EQ(child.receive(), 'W');
    const std::uint64_t before = viewBytesCopied();
    EXPECT_EQ(getBytes(1, 2, 10), "other  2\n\n");
    EXPECT_EQ(viewBytesCopied() - before, 10u) << "read from the mapping";
    child.send('l');
    ASSERT_EQ(child.receive(), 'L');
    EXPECT_EQ(errorOf([] { getBytes(1, 3, 10); }), 70);
    EXPECT_EQ(errorOf([] { std::string s; GetRecordBytes(1, 1, 5, s); }), 70);
    EXPECT_EQ(getBytes(1, 4, 10), records(4, 4)) << "the record beside the lock";
    child.send('u');
    ASSERT_EQ(child.receive(), 'U');
    EXPECT_EQ(errorOf([] { getBytes(1, 3, 10); }), 0) << "record lock released";
    child.send('m');
    ASSERT_EQ(child.receive(), 'M');
    EXPECT_EQ(errorOf([] { getBytes(1, 90, 10); }), 70);
    EXPECT_EQ(errorOf([] { getBytes(1, 3, 10); }), 70);
    child.send('c');
    ASSERT_EQ(child.receive(), 'C');
    EXPECT_EQ(getBytes(1, 4, 10), records(4, 4));
    EXPECT_EQ(getBytes(1, 5, 10), "rec 0" + std::string(5, '\0'));
    EXPECT_EQ(getBytes(1, 90, 10), std::string(10, '\0'));
    EXPECT_EQ(child.wait(), 0);
}

TEST(ReadView, CopiesOnlyInsideTheFileAndRefusesPagesThatVanished)
{
    TempDir dir;
    const std::string path = dir / "v.dat";
    const long page = ::sysconf(_SC_PAGESIZE);
    test::writeFile(path, std::string(std::size_t(3 * page), 'x'));
    FileHandle reader(path, Access::Read, Disposition::OpenExisting);
    FileHandle writer(path, Access::ReadWrite, Disposition::OpenExisting);
    ReadView view;
    char b[8] = {};
    EXPECT_FALSE(view.copy(reader, 0, b, 8)) << "a first, scattered read goes through the handle";
    for (long p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        ASSERT_TRUE(view.copy(reader, std::uint64_t(p * page - 8), b, 8)) << "a walk page by page";
        EXPECT_EQ(std::string(b, 8), std::string(8, 'x'));
    }
    EXPECT_FALSE(view.copy(reader, std::uint64_t(3 * page - 7), b, 8)) << "one byte past the end";
    // Another handle cuts the file to one page: the view still believes
    // three pages; the copy faults, is caught and refused.
    writer.setLength(std::uint64_t(page));
    EXPECT_FALSE(view.copy(reader, std::uint64_t(2 * page), b, 8));
    EXPECT_TRUE(view.copy(reader, 0, b, 8)) << "after looking at the length again";
    EXPECT_FALSE(view.copy(reader, std::uint64_t(2 * page), b, 8));
}

TEST(ReadView, AFileWithinTheBoundKeepsItsPagesAndALargerOneGivesThemBack)
{
    // A walk over a 4 MiB file maps its pages; the release is asked for
    // with bounds on both sides of the file's length.
    TempDir dir;
    const std::string path = dir / "w.dat";
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = std::size_t(4) << 20;
    test::writeFile(path, std::string(length, 'w'));
    FileHandle reader(path, Access::Read, Disposition::OpenExisting);
    struct Case {
        std::size_t bound;
        bool released;
    };
    const Case cases[] = {{std::size_t(1) << 20, true}, {length - 1, true}, {length, false},
                          {std::size_t(8) << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        ReadView view;
        char b[16] = {};
        view.copy(reader, 0, b, sizeof b);  // a first read goes through the handle
        for (std::size_t at = sizeof b; at < length; at += page)
            ASSERT_TRUE(view.copy(reader, at, b, sizeof b)) << "at " << at;
        const std::size_t walked = base::test::residentFileBytes();
        view.touched(c.bound, c.bound);
        const std::size_t after = base::test::residentFileBytes();
        if (c.released)
            EXPECT_LT(after + length / 2, walked) << "the mapped pages are given back";
        else
            EXPECT_GT(after + page, walked) << "the mapped pages stay in place";
        EXPECT_TRUE(view.copy(reader, length - sizeof b, b, sizeof b)) << "the walk goes on after a release";
        EXPECT_EQ(std::string(b, sizeof b), std::string(sizeof b, 'w'));
    }
}

TEST(ReadView, PagesMappedOnAWalkServeLaterReadsAnywhereUntilTheyAreGivenBack)
{
    // A walk over a 3 MiB file maps it a stretch at a time; the stretches
    // make one span, so a second walk, or a read at the front after the
    // walk reached the end, maps nothing again. A release ends the span.
    TempDir dir;
    const std::string path = dir / "s.dat";
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = std::size_t(3) << 20;
    std::string content(length, '\0');
    for (std::size_t i = 0; i < length; ++i)
        content[i] = char('a' + (i / page) % 26);
    test::writeFile(path, content);
    FileHandle reader(path, Access::Read, Disposition::OpenExisting);
    ReadView view;
    char b[16] = {};
    EXPECT_FALSE(view.copy(reader, 0, b, sizeof b)) << "a first read goes through the handle";
    for (std::size_t at = sizeof b; at < length; at += page)
        ASSERT_TRUE(view.copy(reader, at, b, sizeof b)) << "at " << at;
    for (const std::size_t at : {std::size_t(0), length / 2 + 5, page * 7 + 100, length - sizeof b}) {
        SCOPED_TRACE(at);
        ASSERT_TRUE(view.copy(reader, at, b, sizeof b)) << "a page mapped on the walk";
        EXPECT_EQ(std::string(b, sizeof b), content.substr(at, sizeof b));
    }
    view.touched(length, length - 1);
    EXPECT_FALSE(view.copy(reader, page * 100, b, sizeof b)) << "after the release, a scattered read goes through the handle";
}

TEST(ReadView, OnlyAReadGoingOnForwardMapsTheFile)
{
    // A header read again and again (the same bytes, or bytes before the
    // last read) is no walk: it goes through the handle and maps nothing.
    // A read that goes on after the last one, in its page or the next, is.
    TempDir dir;
    const std::string path = dir / "h.dat";
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = 64 * page;
    test::writeFile(path, std::string(length, 'h'));
    FileHandle reader(path, Access::Read, Disposition::OpenExisting);
    struct Case {
        const char* name;
        std::uint64_t first, second;
        bool mapped;
    };
    const Case cases[] = {
        {"the same bytes again", 0, 0, false},
        {"bytes before the last read", 256, 0, false},
        {"overlapping the last read", 0, 32, false},
        {"right after the last read", 0, 64, true},
        {"further on in the same page", 256, 1024, true},
        {"in the next page", 1024, page + 8, true},
        {"two pages on", 0, 2 * page, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadView view;
        char b[64] = {};
        EXPECT_FALSE(view.copy(reader, c.first, b, sizeof b)) << "a first read goes through the handle";
        const std::size_t before = base::test::residentFileBytes();
        ASSERT_EQ(view.copy(reader, c.second, b, sizeof b), c.mapped);
        if (c.mapped) {
            EXPECT_GT(base::test::residentFileBytes(), before + length / 2) << "the walk maps the file ahead";
            EXPECT_EQ(std::string(b, sizeof b), std::string(sizeof b, 'h'));
        } else {
            EXPECT_LT(base::test::residentFileBytes(), before + 4 * page) << "nothing mapped";
        }
    }
}

TEST(ReadView, BytesReadAgainAndAgainComeFromTheMappingFromTheFirstCall)
{
    // A header looked at before every chain: its page mapped at the first
    // call and copied from there afterwards, with the writes of another
    // handle seen; other reads keep their rule.
    TempDir dir;
    const std::string path = dir / "k.dat";
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    const std::size_t length = 64 * page;
    test::writeFile(path, std::string(length, 'k'));
    FileHandle reader(path, Access::Read, Disposition::OpenExisting);
    FileHandle writer(path, Access::ReadWrite, Disposition::OpenExisting);
    ReadView view;
    char b[4] = {};
    const std::uint64_t copied = viewBytesCopied();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(view.copyRepeated(reader, 0, b, sizeof b));
        EXPECT_EQ(std::string(b, sizeof b), "kkkk");
    }
    EXPECT_EQ(viewBytesCopied() - copied, 5 * sizeof b) << "every call from the mapping";
    writer.writeAt(0, "neu!", 4);
    ASSERT_TRUE(view.copyRepeated(reader, 0, b, sizeof b));
    EXPECT_EQ(std::string(b, sizeof b), "neu!");
    EXPECT_FALSE(view.copy(reader, 32 * page, b, sizeof b)) << "a scattered read still goes through the handle";
}
