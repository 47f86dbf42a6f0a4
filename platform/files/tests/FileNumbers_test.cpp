/*
 * Drives the numbered file functions against real files in a temporary folder and checks the bytes
 * on disk, the positions and the error numbers they give. The open numbers are state shared by the
 * whole process, so a lambda without captures can reach a file by its number alone, and the
 * fixture closes them all after each test. The tests first cover handing out and opening numbers,
 * then record, byte, text and value access, and with these the locks between numbers, handles and
 * processes. The steps inside a test build on each other: a position or a lock left by one line is
 * often what the next line checks.
 */
#include "platform/files/FileNumbers.h"
#include "platform/files/FileHandle.h"

#include "TestSupport.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/base/testing/ErrorNumber.h"

#include <gtest/gtest.h>

#include <array>
#include <span>

using namespace files;
using files::test::Child;
using files::test::TempDir;

namespace {

// Runs a callable and gives the number of the error it raised. An expected 0 in the tables below
// means that the call went through.
inline constexpr auto errorOf = &base::test::errorNumberOf;

class FileNumbers : public ::testing::Test {
protected:
    // Runs before dir is destroyed, so no number still holds a file in the folder by then. A
    // number left open would also change what FreeFile gives in the next test.
    void TearDown() override { Close(); }
    TempDir dir;
};

// Reads size bytes at a record or byte position, or at the current position for nullopt. The count
// that Get returns is dropped, and the buffer starts as zeros, so a short read cannot be told here
// from zeros in the file.
std::string getBytes(int number, std::optional<std::int64_t> pos, std::size_t size)
{
    std::string s(size, '\0');
    Get(number, pos, s);
    return s;
}

} // namespace

TEST_F(FileNumbers, FreeFileGivesTheLowestFreeNumberOfItsRange)
{
    EXPECT_EQ(FreeFile(), 1);
    // Argument 1 selects the upper range, which starts at 256. Without an argument the range is 1
    // to 255.
    EXPECT_EQ(FreeFile(1), 256);
    Open(dir / "a.bin", OpenMode::Binary, 1);
    Open(dir / "a.bin", OpenMode::Binary, 3);
    // With 1 and 3 taken, the gap at 2 is the lowest free number, not the 4 after the highest one
    // in use.
    EXPECT_EQ(FreeFile(), 2);
    Close(1);
    EXPECT_EQ(FreeFile(), 1);
    // Only 3 is still open here, so the isOpen check skips it. Opening it again would raise 55 and
    // end the test early.
    for (int n = 1; n <= 255; ++n)
        if (!isOpen(n))
            Open(dir / "a.bin", OpenMode::Binary, n);
    EXPECT_EQ(errorOf([] { FreeFile(); }), 67);
    // The lower range is full, yet the upper one still has its first number: the search does not
    // spill from one range into the other.
    EXPECT_EQ(FreeFile(1), 256);
    EXPECT_EQ(errorOf([] { FreeFile(2); }), 5);
}

TEST_F(FileNumbers, OpenRefusals)
{
    test::writeFile(dir / "x.txt", "x");
    // Number 1 keeps x.txt open for the whole test. The rows about an open file and about a number
    // in use depend on it.
    Open(dir / "x.txt", OpenMode::Binary, 1);
    // The row for a number in use names y.txt, a file that is not open, so its 55 can come only
    // from the number. Most rows try number 2, which works because each refusal leaves it free for
    // the next row.
    struct Case {
        const char* name;
        std::function<void()> open;
        int number;
    } cases[] = {
        {"number 0", [&] { Open(dir / "x.txt", OpenMode::Binary, 0); }, 52},
        {"number 512", [&] { Open(dir / "x.txt", OpenMode::Binary, 512); }, 52},
        {"number in use", [&] { Open(dir / "y.txt", OpenMode::Binary, 1); }, 55},
        {"output of an open file", [&] { Open(dir / "x.txt", OpenMode::Output, 2); }, 55},
        {"append of an open file, other case", [&] { Open(dir / "X.TXT", OpenMode::Append, 2); }, 55},
        {"input of a missing file", [&] { Open(dir / "none.txt", OpenMode::Input, 2); }, 53},
        {"missing folder", [&] { Open(dir / "no/x.bin", OpenMode::Binary, 2); }, 76},
        {"record length 0", [&] { Open(dir / "r.dat", OpenMode::Random, 2, OpenAccess::Default, OpenLock::Default, 0); }, 5},
        {"record length 32768", [&] { Open(dir / "r.dat", OpenMode::Random, 2, OpenAccess::Default, OpenLock::Default, 32768); }, 5},
        {"input with write access", [&] { Open(dir / "x.txt", OpenMode::Input, 2, OpenAccess::Write); }, 54},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.open), c.number);
        // A refused Open must not leave its number taken, whatever step it failed at.
        EXPECT_FALSE(isOpen(2));
    }
    EXPECT_EQ(test::readFile(dir / "x.txt"), "x") << "a refused Output truncates nothing";
    Open(dir / "x.txt", OpenMode::Input, 2); // Input beside Binary is allowed
    EXPECT_EQ(LineInput(2), "x");
}

TEST_F(FileNumbers, RandomRecordsGetPutSeekLocAndEof)
{
    // With a record length of 4, record n starts at byte offset (n - 1) * 4. Record 2 therefore
    // fills offsets 4 to 7.
    Open(dir / "r.dat", OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 4);
    // Record 2 is written before record 1 exists, so the file has to grow over a gap that the Put
    // of record 1 fills later.
    Put(1, 2, "BBBB");
    Put(1, std::nullopt, "CC"); // the next record, rest of it untouched
    Put(1, 1, "AAAA");
    // The two bytes of record 3 end the file at 2 * 4 + 2 = 10 bytes. A short Put does not pad its
    // record.
    EXPECT_EQ(test::readFile(dir / "r.dat"), std::string("AAAABBBBCC", 10));
    EXPECT_EQ(LOF(1), 10);
    EXPECT_EQ(Seek(1), 2) << "after record 1 comes record 2";
    EXPECT_EQ(Loc(1), 1);

    EXPECT_EQ(getBytes(1, 2, 4), "BBBB");
    // Record 2 was read in full. Eof turns true only once a read comes up short.
    EXPECT_FALSE(Eof(1));
    // Filled with x rather than zeros, to show that Get itself clears the part it could not read.
    std::string rec(4, 'x');
    EXPECT_EQ(Get(1, std::nullopt, rec), 2u) << "record 3 is short";
    EXPECT_EQ(rec, std::string("CC\0\0", 4)) << "missing bytes read as zero";
    EXPECT_TRUE(Eof(1));
    // The short read still counts as a read of record 3, so Loc gives 3 and not the 2 of the last
    // full record.
    EXPECT_EQ(Loc(1), 3);
    Seek(1, 1);
    EXPECT_EQ(Seek(1), 1);
    EXPECT_EQ(getBytes(1, std::nullopt, 4), "AAAA");

    // Five bytes do not fit a record of 4. Put refuses them with 59 instead of running into the
    // next record, and Get does the same for a buffer that is too long.
    EXPECT_EQ(errorOf([] { Put(1, 1, "12345"); }), 59);
    EXPECT_EQ(errorOf([] { getBytes(1, 1, 5); }), 59);
    // Records count from 1, so position 0 is refused with 63, for Get as well as for Seek.
    EXPECT_EQ(errorOf([] { getBytes(1, 0, 4); }), 63);
    EXPECT_EQ(errorOf([] { Seek(1, 0); }), 63);
}

TEST_F(FileNumbers, GetRecordsReadsRunsOfRandomRecordsAtOnce)
{
    Open(dir / "r.dat", OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 4);
    // Each record repeats its own digit, 1111 to 5555, so the result shows which records a run
    // took. The file is 20 bytes long.
    for (int r = 1; r <= 5; ++r)
        Put(1, r, std::string(4, char('0' + r)));
    std::string bytes;
    EXPECT_EQ(GetRecords(1, 2, 3, bytes), 12u);
    EXPECT_EQ(bytes, "222233334444");
    EXPECT_EQ(Seek(1), 5) << "the next record after the run";
    // The return value counts the bytes found in the file, here only record 5. The buffer still
    // gets the full 3 * 4 = 12 bytes, with zeros for records 6 and 7.
    EXPECT_EQ(GetRecords(1, 5, 3, bytes), 4u) << "two records past the end";
    EXPECT_EQ(bytes, std::string("5555") + std::string(8, '\0'));
    EXPECT_EQ(GetRecords(1, 1, 0, bytes), 0u);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(errorOf([&] { GetRecords(1, 0, 1, bytes); }), 63);
    // A run another handle has locked: 70, and nothing of the read before
    // stays in the buffer.
    {
        // Leaves 11112222 in the buffer, so that old content would show up if the refused read
        // below did not clear it.
        EXPECT_EQ(GetRecords(1, 1, 2, bytes), 8u);
        // A handle of its own, outside the numbers. It is declared before the lock and so outlives
        // it when the block ends.
        FileHandle andere(dir / "r.dat", Access::ReadWrite, Disposition::OpenExisting);
        // Offset 8 with length 4 is exactly record 3. The run of records 2 and 3 covers offsets 4
        // to 11, so one locked record is enough to refuse the whole run.
        RangeLock gesperrt = RangeLock::acquire(andere, 8, 4, LockKind::Exclusive);
        EXPECT_EQ(errorOf([&] { GetRecords(1, 2, 2, bytes); }), 70);
        EXPECT_EQ(bytes, std::string(8, '\0'));
    }
    // The end of the block released the lock, and the same run now succeeds. The 70 came from the
    // lock and not from the arguments.
    EXPECT_EQ(GetRecords(1, 2, 2, bytes), 8u);
    EXPECT_EQ(bytes, "22223333");
    Open(dir / "b.dat", OpenMode::Binary, 2, OpenAccess::ReadWrite);
    EXPECT_EQ(errorOf([&] { GetRecords(2, 1, 1, bytes); }), 54);
}

TEST_F(FileNumbers, BinaryBytePositions)
{
    Open(dir / "b.dat", OpenMode::Binary, 7);
    // Byte positions count from 1, so position 3 is offset 2, and the two bytes skipped before it
    // read as zero.
    Put(7, 3, "xyz");
    EXPECT_EQ(test::readFile(dir / "b.dat"), std::string("\0\0xyz", 5));
    EXPECT_EQ(Seek(7), 6);
    // In Binary mode Loc is the last byte handled, one less than Seek: three bytes from position 3
    // end at 5.
    EXPECT_EQ(Loc(7), 5);
    EXPECT_EQ(getBytes(7, 4, 2), "yz");
    // The read ended exactly at the last byte but was complete, so Eof is still false. It takes
    // the next read, which finds nothing, to set it.
    EXPECT_FALSE(Eof(7));
    EXPECT_EQ(getBytes(7, std::nullopt, 1), std::string("\0", 1));
    EXPECT_TRUE(Eof(7));
    EXPECT_EQ(Seek(7), 7) << "the position moves past the end";
}

// The reads and writes of a holder of the whole file's lock: byte offsets
// from 0 whatever the addressing, zeros past the end, the position left
// where it was, and only the file modes of Get and Put.
TEST_F(FileNumbers, GetAndPutUnderLockAddressBytesAndKeepThePosition)
{
    // Random with a record length of 8, so that a record number mistaken for a byte offset would
    // land somewhere else.
    Open(dir / "u.dat", OpenMode::Random, 4, OpenAccess::ReadWrite, OpenLock::Shared, 8);
    Put(4, 1, "record 1");
    Lock(4);
    // Offset 10 lies two bytes behind the 8 bytes of record 1, and the gap at 8 and 9 becomes
    // zeros. The span length of 3 keeps the literal's closing zero out of the file.
    PutUnderLock(4, 10, std::as_bytes(std::span("xyz", 3)));
    std::array<std::byte, 6> b{};
    // Covers offsets 9 to 14: one zero of the gap, then xyz, then two bytes past the end of the
    // 13-byte file, which come back as zeros.
    GetUnderLock(4, 9, b);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()), b.size()), std::string("\0xyz\0\0", 6));
    EXPECT_EQ(Seek(4), 2) << "the position stays after record 1";
    Unlock(4);
    EXPECT_EQ(test::readFile(dir / "u.dat"), std::string("record 1\0\0xyz", 13));
    Open(dir / "t.txt", OpenMode::Output, 5);
    // The file mode is checked first for an open number, giving 54 for Output. Number 6 was never
    // opened and gives 52.
    EXPECT_EQ(errorOf([] { PutUnderLock(5, 0, std::as_bytes(std::span("a", 1))); }), 54);
    EXPECT_EQ(errorOf([] { PutUnderLock(6, 0, std::as_bytes(std::span("a", 1))); }), 52);
}

TEST_F(FileNumbers, TextLinesInTheAnsiCodePage)
{
    Open(dir / "t.txt", OpenMode::Output, 1);
    Print(1, "Größe: 5 €");
    // The false leaves out the line end, so this text and the next Print form the single line ab.
    Print(1, "a", false);
    Print(1, "b");
    Close(1);
    // Each of the characters ö, ß and € takes one byte in the file: F6, DF and 80. The literal is
    // split after \xDF because the following e would otherwise be read as another hex digit.
    EXPECT_EQ(test::readFile(dir / "t.txt"), "Gr\xF6\xDF" "e: 5 \x80\r\nab\r\n");

    Open(dir / "t.txt", OpenMode::Append, 1);
    // An empty text still writes its line end, which gives the empty third line when the file is
    // read back.
    Print(1, "");
    Print(1, "Ende");
    Close(1);
    EXPECT_EQ(test::readFile(dir / "t.txt"), "Gr\xF6\xDF" "e: 5 \x80\r\nab\r\n\r\nEnde\r\n");

    Open(dir / "t.txt", OpenMode::Input, 1);
    std::vector<std::string> lines;
    while (!Eof(1))
        lines.push_back(LineInput(1));
    EXPECT_EQ(lines, (std::vector<std::string>{"Größe: 5 €", "ab", "", "Ende"}));
    EXPECT_EQ(errorOf([] { LineInput(1); }), 62);
}

TEST_F(FileNumbers, LineInputTakesEveryLineEnd)
{
    // Holds a line feed, a lone carriage return and the pair of both. The pair counts as one line
    // end, so the second pair yields one empty line, and the final d is a line although nothing
    // ends it.
    test::writeFile(dir / "e.txt", "a\nb\rc\r\n\r\nd");
    Open(dir / "e.txt", OpenMode::Input, 1);
    std::vector<std::string> lines;
    while (!Eof(1))
        lines.push_back(LineInput(1));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "", "d"}));
}

TEST_F(FileNumbers, StatementsCheckTheFileMode)
{
    // Each of the three numbers stands for one mode: 1 is Input, 2 is Output and 3 is Binary. The
    // rows use them with statements that do not fit that mode.
    test::writeFile(dir / "m.txt", "abc\r\n");
    Open(dir / "m.txt", OpenMode::Input, 1);
    Open(dir / "o.txt", OpenMode::Output, 2);
    Open(dir / "b.bin", OpenMode::Binary, 3);
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"Get on Input", [] { getBytes(1, 1, 1); }, 54},
        {"Put on Output", [] { Put(2, 1, "x"); }, 54},
        {"Print on Input", [] { Print(1, "x"); }, 54},
        {"Print on Binary", [] { Print(3, "x"); }, 54},
        {"Line Input on Binary", [] { LineInput(3); }, 54},
        {"Line Input on Output", [] { LineInput(2); }, 54},
        {"closed number", [] { LOF(9); }, 52},
        {"number out of range", [] { Seek(600); }, 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
    Close(9); // closing a number that is not open is no error
}

TEST_F(FileNumbers, LockedRecordsRefuseOtherNumbers)
{
    // Two numbers on the same file in one process. The lock belongs to the number that took it, so
    // number 2 is refused even though it is not another process.
    Open(dir / "l.dat", OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::Shared, 8);
    Open(dir / "l.dat", OpenMode::Random, 2, OpenAccess::ReadWrite, OpenLock::Shared, 8);
    // Writing record 4 first makes the file 32 bytes long, so that records 1 to 4 lie within it.
    Put(1, 4, "last rec");
    // Both ends are included: records 2 and 3, which are offsets 8 to 23. Records 1 and 4 border
    // on the range, and the rows with 0 show that they stay free.
    Lock(1, 2, 3);
    struct Case {
        const char* name;
        std::function<void()> call;
        int number;
    } cases[] = {
        {"Get inside", [] { getBytes(2, 2, 8); }, 70},
        {"Put inside", [] { Put(2, 3, "x"); }, 70},
        {"Lock overlapping", [] { Lock(2, 3); }, 70},
        {"Get before", [] { getBytes(2, 1, 8); }, 0},
        {"Put after", [] { Put(2, 4, "after"); }, 0},
        {"own number", [] { Put(1, 2, "mine"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(errorOf(c.call), c.number);
    }
    // Gives up the same range that was locked.
    Unlock(1, 2, 3);
    EXPECT_EQ(errorOf([] { Put(2, 2, "free"); }), 0);
    Lock(2); // whole file
    // Record 100 lies far behind the end of the file and is refused all the same: a lock on the
    // whole file also covers what could be added to it.
    EXPECT_EQ(errorOf([] { getBytes(1, 100, 1); }), 70);
    Unlock(2);
    EXPECT_EQ(errorOf([] { Lock(1, 3, 2); }), 5) << "range backwards";
}

TEST_F(FileNumbers, LockHoldsAgainstAnotherProcess)
{
    const std::string path = dir / "shared.dat";
    Open(path, OpenMode::Binary, 1, OpenAccess::ReadWrite, OpenLock::Shared);
    Put(1, 1, std::string(100, '.'));
    // Runs in the other process. The two sides take turns by single bytes, so each check in the
    // parent happens while the lock is known to be held or known to be gone.
    Child child([&](int in, int out) {
        Close(); // the parent's numbers are not this process's files
        Open(path, OpenMode::Binary, 1, OpenAccess::ReadWrite, OpenLock::Shared);
        Lock(1, 10, 19);
        Child::tell(out, 'L');
        // Holds the lock until the parent has made its attempts.
        Child::hear(in);
        Unlock(1, 10, 19);
        Child::tell(out, 'U');
        // Stays alive after Unlock, so that the release the parent sees comes from Unlock and not
        // from the end of the process.
        Child::hear(in);
        return 0;
    });
    ASSERT_EQ(child.receive(), 'L');
    // Byte 15 is inside the locked range 10 to 19. Byte 20 is the first one behind it and must be
    // writable.
    EXPECT_EQ(errorOf([] { Put(1, 15, "x"); }), 70);
    EXPECT_EQ(errorOf([] { Put(1, 20, "x"); }), 0);
    child.send('u');
    ASSERT_EQ(child.receive(), 'U');
    EXPECT_EQ(errorOf([] { Put(1, 15, "x"); }), 0);
    EXPECT_EQ(child.wait(), 0);
}

TEST_F(FileNumbers, LockClauseAndAccessFallback)
{
    test::writeFile(dir / "s.dat", "data");
    // Reads only, but denies writing to others for as long as it is open.
    Open(dir / "s.dat", OpenMode::Binary, 1, OpenAccess::Read, OpenLock::LockWrite);
    EXPECT_EQ(errorOf([&] { Open(dir / "s.dat", OpenMode::Binary, 2, OpenAccess::ReadWrite); }), 70);
    // Without an Access clause the runtime falls back to reading.
    Open(dir / "s.dat", OpenMode::Binary, 2);
    EXPECT_EQ(getBytes(2, 1, 4), "data");
    // The fallback left number 2 with read access only, so writing fails with 75 and not with the
    // 70 of a lock.
    EXPECT_EQ(errorOf([] { Put(2, 1, "x"); }), 75);
    EXPECT_EQ(errorOf([&] { Open(dir / "s.dat", OpenMode::Output, 3); }), 55);
    Close();
    // The call refused above succeeds once all numbers are closed, so that refusal came from the
    // LockWrite of number 1.
    EXPECT_EQ(errorOf([&] { Open(dir / "s.dat", OpenMode::Binary, 2, OpenAccess::ReadWrite); }), 0);
}

TEST_F(FileNumbers, ANumberOpenedBesideTheHolderSharesItsLockAndWritesTheSameFile)
{
    test::writeFile(dir / "h.dat", "0123456789");
    Open(dir / "h.dat", OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::LockWrite, 2);
    // An ordinary second open is refused by the holder's share mode ...
    EXPECT_EQ(errorOf([&] { Open(dir / "h.dat", OpenMode::Binary, 2, OpenAccess::ReadWrite); }), 70);
    // ... one beside it is not, and sees and writes the same bytes.
    OpenBeside(1, OpenMode::Binary, 2);
    // Number 2 has byte addressing of its own: bytes 3 to 6, while the holder goes on counting in
    // records of 2.
    EXPECT_EQ(getBytes(2, 3, 4), "2345");
    Put(2, 3, "ab");
    EXPECT_EQ(getBytes(1, 2, 2), "ab");  // record 2 of the holder
    // Closing it leaves the holder's lock: others are still refused.
    Close(2);
    EXPECT_EQ(errorOf([&] { Open(dir / "h.dat", OpenMode::Binary, 3, OpenAccess::ReadWrite); }), 70);
    EXPECT_EQ(errorOf([] { OpenBeside(4, OpenMode::Binary, 5); }), 52);  // no such holder
    EXPECT_EQ(errorOf([] { OpenBeside(1, OpenMode::Binary, 1); }), 55);
    // Input is refused with 54 even though number 6 is free.
    EXPECT_EQ(errorOf([] { OpenBeside(1, OpenMode::Input, 6); }), 54);
    // The share mode ends with the holder, and an ordinary open for writing works again.
    Close(1);
    EXPECT_EQ(errorOf([&] { Open(dir / "h.dat", OpenMode::Binary, 3, OpenAccess::ReadWrite); }), 0);
}

TEST_F(FileNumbers, WriteAndInputOfValues)
{
    using base::Variant;
    // Dates are day counts whose fraction is the time of day, so half past two is 14.5 / 24 and
    // the sum of both is a moment.
    const double day = 45444.0;             // 1.6.2024
    const double time = 14.5 / 24;          // 14:30
    Open(dir / "w.txt", OpenMode::Output, 1);
    // Null is written as a word of its own, while an empty Variant leaves nothing between its two
    // commas.
    Write(1, {Variant("Größe"), Variant(std::int16_t(5)), Variant(0.5), Variant(-2.25), Variant(1e20),
              Variant(true), Variant::null(), Variant(), Variant::date(day + time)});
    Write(1, {Variant::date(day), Variant::date(time), Variant(false), Variant(std::int32_t(-70000)), Variant("")});
    Close(1);
    // Numbers drop the zero before the decimal point. A date without a time prints only the day,
    // and a time without a day only the time.
    EXPECT_EQ(test::readFile(dir / "w.txt"),
              "\"Gr\xF6\xDF" "e\",5,.5,-2.25,1E+20,#TRUE#,#NULL#,,#2024-06-01 14:30:00#\r\n"
              "#2024-06-01#,#14:30:00#,#FALSE#,-70000,\"\"\r\n");

    Open(dir / "w.txt", OpenMode::Input, 1);
    // Types are not all kept: the integers 5 and -70000 come back as doubles, since the text does
    // not say what they were. The line end after the ninth value separates fields just as a comma
    // does.
    std::vector<Variant> expected = {Variant("Größe"), Variant(5.0), Variant(0.5), Variant(-2.25), Variant(1e20),
                                     Variant(true), Variant::null(), Variant(), Variant::date(day + time),
                                     Variant::date(day), Variant::date(time), Variant(false), Variant(-70000.0),
                                     Variant("")};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Variant v = Input(1);
        EXPECT_TRUE(v.sameAs(expected[i])) << ::testing::PrintToString(v);
    }
    EXPECT_TRUE(Eof(1));
    EXPECT_EQ(errorOf([] { Input(1); }), 62);
}

TEST_F(FileNumbers, InputOfHandWrittenFields)
{
    using base::Variant;
    // The comma inside the quotes belongs to its field, and blanks around a field are dropped,
    // though not the one inside x y. February 30 is no date, so that field stays text with its
    // signs.
    test::writeFile(dir / "i.txt", "  \"a, b\" , 12 ,x y ,#2024-02-30#\n3\r\n");
    Open(dir / "i.txt", OpenMode::Input, 1);
    std::vector<Variant> expected = {Variant("a, b"), Variant(12.0), Variant("x y"), Variant("#2024-02-30#"), Variant(3.0)};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Variant v = Input(1);
        EXPECT_TRUE(v.sameAs(expected[i])) << ::testing::PrintToString(v);
    }
    Open(dir / "j.txt", OpenMode::Binary, 2);
    EXPECT_EQ(errorOf([] { Input(2); }), 54);
    EXPECT_EQ(errorOf([] { Write(2, {base::Variant(1.0)}); }), 54);
}

TEST_F(FileNumbers, SetAddressingSwitchesBetweenRecordsAndBytesOnTheSameHandle)
{
    Open(dir / "s.dat", OpenMode::Random, 1, OpenAccess::ReadWrite, OpenLock::LockWrite, 4);
    Put(1, 1, "AAAA");
    Put(1, 2, "BBBB");
    SetAddressing(1, OpenMode::Binary);
    // Byte 3 is in the middle of record 1, so the read runs across the border between AAAA and
    // BBBB.
    EXPECT_EQ(getBytes(1, 3, 4), "AABB");
    Put(1, 5, "xyzw12");  // more than one record at once
    SetAddressing(1, OpenMode::Random, 4);
    // Bytes 5 to 10 were overwritten. In records of 4 that is all of record 2 and the first two
    // bytes of record 3.
    EXPECT_EQ(getBytes(1, 2, 4), "xyzw");
    EXPECT_EQ(getBytes(1, 3, 2), "12");
    // The share mode stays: no second writer, not even of this process.
    EXPECT_EQ(errorOf([&] { Open(dir / "s.dat", OpenMode::Binary, 2, OpenAccess::ReadWrite, OpenLock::Shared); }),
              70);
    // A new record length is checked as it is for Open, where 0 gives 5 as well.
    EXPECT_EQ(errorOf([&] { SetAddressing(1, OpenMode::Random, 0); }), 5);
    EXPECT_EQ(errorOf([&] { SetAddressing(9, OpenMode::Binary); }), 52);
}
