// The runtime's file-number table. Each open number owns one FileHandle and
// a 0-based byte offset for the next read or write; sequential input reads
// through a small buffer that always mirrors the bytes at its start offset
// (it is dropped whenever this number writes or seeks). GetBytes and
// GetRecordBytes make the same lock test per read as Get and take the bytes
// from the number's mapping of its file (ReadView), which shows every
// process's writes as a read would.
#include "platform/files/FileNumbers.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers_p.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

#include <sys/stat.h>

namespace files {

namespace detail {

// Carries out numbered file statements on top of FileHandle. A statement takes the table's mutex,
// looks up the number's entry, checks that its mode allows the operation, turns 1-based positions
// into byte offsets, and then reads, writes or locks through the entry's handle. Position, read
// buffer and short-read flag stay in the entry and link one statement to the next. The helpers in
// detail take no lock themselves and rely on the caller holding the mutex; it is not recursive, so
// a function that holds it must not call one that takes it.
std::mutex& tableMutex()
{
    static std::mutex m;
    return m;
}

// The number is used directly as the index, hence the extra slot; slot 0 stays empty. A null
// pointer marks a free number.
std::array<std::unique_ptr<OpenFile>, MaxFileNumber + 1>& table()
{
    static std::array<std::unique_ptr<OpenFile>, MaxFileNumber + 1> t;
    return t;
}

// Counts from 1, which leaves 0 for openSerial to report a number that is not open.
std::uint64_t nextSerial()
{
    static std::uint64_t last = 0;  // under the table's mutex
    return ++last;
}

// The reference is good only while the caller holds the mutex, since Close destroys the entry. The
// range test has to come first, as it guards the array index.
OpenFile& entry(int number, const char* operation)
{
    if (number < 1 || number > MaxFileNumber || !table()[number])
        throw base::RuntimeError(52, {}, std::string(operation) + " #" + std::to_string(number));
    return *table()[number];
}

std::string context(const OpenFile& f, const char* operation)
{
    return std::string(operation) + " " + f.handle.path();
}

// Makes sure the byte at pos is in the buffer. An empty buffer covers no position, so clearing it
// is enough to force a new read. With bufferStart 0 and 8192 bytes held, pos 8191 is a hit and pos
// 8192 reads the next block.
bool fillBuffer(OpenFile& f)
{
    if (f.pos >= f.bufferStart && f.pos < f.bufferStart + f.buffer.size())
        return true;
    f.buffer.resize(8192);
    std::size_t n = f.handle.readAt(f.pos, f.buffer.data(), f.buffer.size());
    // Cut to what was really read, so that bytes past the end of the file never count as data. At
    // the end the buffer is left empty, and the next call asks the file again and sees what was
    // appended meanwhile.
    f.buffer.resize(n);
    f.bufferStart = f.pos;
    return n > 0;
}

// Returns 0 to 255 without advancing pos, or -1 at the end of the file. The cast through unsigned
// char keeps a byte 0xFF (255) apart from that -1.
int peekByte(OpenFile& f)
{
    if (!fillBuffer(f))
        return -1;
    return static_cast<unsigned char>(f.buffer[f.pos - f.bufferStart]);
}

void writeText(OpenFile& f, std::string_view bytes, const char* operation)
{
    if (f.mode != OpenMode::Output && f.mode != OpenMode::Append)
        throw base::RuntimeError(54, {}, context(f, operation));
    f.handle.writeAt(f.pos, bytes.data(), bytes.size());
    // Advanced only once the whole write has succeeded; writeAt throws otherwise and the position
    // stays put.
    f.pos += bytes.size();
    f.buffer.clear();
}

} // namespace detail

using detail::OpenFile;

namespace {

Share shareOf(OpenLock lock)
{
    switch (lock) {
    case OpenLock::Default:
    case OpenLock::Shared:
        return Share::DenyNone;
    case OpenLock::LockRead:
        return Share::DenyRead;
    case OpenLock::LockWrite:
        return Share::DenyWrite;
    case OpenLock::LockReadWrite:
        return Share::DenyReadWrite;
    }
    return Share::DenyNone;
}

// Device and inode together name a file whatever path led to it, so links and differently written
// paths are recognised as the same file. An inode number alone is unique only within its device.
struct FileId {
    dev_t dev = 0;
    ino_t ino = 0;
};

// Follows symbolic links. On failure it returns false and leaves id as it was.
bool idOf(const std::string& path, FileId& id)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

// The file offset of a 1-based Get/Put/Seek position.
std::uint64_t offsetOf(const OpenFile& f, std::int64_t position, const char* operation)
{
    if (position < 1)
        throw base::RuntimeError(63, {}, detail::context(f, operation));
    // With a record length of 128, position 3 gives (3 - 1) * 128 = 256 in Random mode; in the
    // other modes positions count bytes and it gives 2.
    std::uint64_t p = static_cast<std::uint64_t>(position - 1);
    if (f.mode == OpenMode::Random)
        p *= static_cast<std::uint64_t>(f.recordLength);
    // Offsets from ShareLockBase on are reserved for lock bytes, so no statement may address data
    // there.
    if (p >= ShareLockBase)
        throw base::RuntimeError(63, {}, detail::context(f, operation));
    return p;
}

void requireRandomOrBinary(const OpenFile& f, const char* operation)
{
    if (f.mode != OpenMode::Random && f.mode != OpenMode::Binary)
        throw base::RuntimeError(54, {}, detail::context(f, operation));
}

// The byte range of a Lock/Unlock statement; length 0 is the whole file.
void lockRangeOf(const OpenFile& f, std::optional<std::int64_t> first, std::optional<std::int64_t> last,
                 std::uint64_t& offset, std::uint64_t& length, const char* operation)
{
    // Sequential modes ignore the given bounds and lock the whole file, as does a call without
    // first, even when last is given.
    if (!first || (f.mode != OpenMode::Random && f.mode != OpenMode::Binary)) {
        offset = 0;
        length = 0;
        return;
    }
    std::int64_t to = last ? *last : *first;
    if (to < *first)
        throw base::RuntimeError(5, {}, detail::context(f, operation));
    offset = offsetOf(f, *first, operation);
    // The end is exclusive. Records 2 to 4 of length 128 give offset 128 and end 384 + 128 = 512,
    // so length 384; a single byte in Binary mode gives length 1. As to is not below first, the
    // length is never 0, which would mean the whole file.
    std::uint64_t end = offsetOf(f, to, operation) + (f.mode == OpenMode::Random ? f.recordLength : 1);
    length = end - offset;
}

} // namespace

// Range 0 searches 1 to 255, range 1 searches from 256 up. The number found is not reserved: until
// an Open uses it, a second call returns the same one.
int FreeFile(int range)
{
    if (range != 0 && range != 1)
        throw base::RuntimeError(5, {}, "FreeFile");
    std::lock_guard guard(detail::tableMutex());
    int from = range == 0 ? 1 : 256;
    int to = range == 0 ? 255 : detail::MaxFileNumber;
    for (int n = from; n <= to; ++n)
        if (!detail::table()[n])
            return n;
    throw base::RuntimeError(67, {}, "FreeFile");
}

// The new entry goes into the table as the very last step, so after a failure the number is still
// free and the half-built entry closes its handle on destruction. The mutex is held throughout,
// which makes the test for a free number and its use one step.
void Open(const std::string& path, OpenMode mode, int number, OpenAccess access, OpenLock lock, int recordLength)
{
    const std::string ctx = "Open " + path;
    if (number < 1 || number > detail::MaxFileNumber)
        throw base::RuntimeError(52, {}, ctx);
    if (mode == OpenMode::Random) {
        // A negative length stands for the default of 128; 0 is refused with 5.
        if (recordLength < 0)
            recordLength = 128;
        if (recordLength < 1 || recordLength > 32767)
            throw base::RuntimeError(5, {}, ctx);
    }
    if ((mode == OpenMode::Input && (access == OpenAccess::Write || access == OpenAccess::ReadWrite))
        || ((mode == OpenMode::Output || mode == OpenMode::Append) && access == OpenAccess::Read))
        throw base::RuntimeError(54, {}, ctx);

    std::lock_guard guard(detail::tableMutex());
    auto& table = detail::table();
    if (table[number])
        throw base::RuntimeError(55, {}, ctx);

    // Output and Append need the file closed under every other number, and
    // the check comes before the open so that Output truncates nothing. (The
    // handle finds the file's name in another case itself.)
    const bool writes = mode == OpenMode::Output || mode == OpenMode::Append;
    // The name is resolved before the identity check so that a file existing in another case is
    // found and compared too.
    const std::string resolved = writes ? resolveExistingPath(path) : path;
    if (writes) {
        FileId id;
        // A file that does not exist yet has no identity and cannot be open under another number,
        // so the search is skipped.
        if (idOf(resolved, id)) {
            // The mode of the other number does not matter: a file being read under #1 also blocks
            // Output under #2 with 55.
            for (const auto& other : table) {
                FileId otherId;
                if (other && idOf(other->handle.path(), otherId) && otherId.dev == id.dev && otherId.ino == id.ino)
                    throw base::RuntimeError(55, {}, ctx);
            }
        }
    }

    const Share share = shareOf(lock);
    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    // A record length of 1 outside Random mode lets Seek divide by it for every mode and get byte
    // positions.
    f->recordLength = mode == OpenMode::Random ? recordLength : 1;
    switch (mode) {
    case OpenMode::Input:
        f->handle = FileHandle(resolved, Access::Read, Disposition::OpenExisting, share);
        break;
    case OpenMode::Output:
        f->handle = FileHandle(resolved, Access::Write, Disposition::CreateAlways, share);
        break;
    case OpenMode::Append:
        f->handle = FileHandle(resolved, Access::Write, Disposition::OpenOrCreate, share);
        // The length can be asked only once the handle is open. From here on writeText moves the
        // position by itself.
        f->pos = f->handle.length();
        break;
    case OpenMode::Random:
    case OpenMode::Binary:
        if (access == OpenAccess::Default) {
            // The runtime's order without an Access clause: read-write, then
            // read, then write, each refused for lack of rights or sharing.
            const Access tries[] = {Access::ReadWrite, Access::Read, Access::Write};
            // For a file without write permission, the read-write attempt fails with 75, the read
            // attempt succeeds and the loop ends.
            for (std::size_t i = 0; i < 3; ++i) {
                try {
                    f->handle = FileHandle(resolved, tries[i], Disposition::OpenOrCreate, share);
                    break;
                } catch (const base::RuntimeError& e) {
                    // Only a sharing conflict (70) or missing rights (75) may go away with less
                    // access. Any other error is passed on at once, and the third attempt passes
                    // on whatever it met.
                    if (i == 2 || (e.number() != 70 && e.number() != 75))
                        throw;
                }
            }
        } else {
            Access a = access == OpenAccess::Read ? Access::Read
                       : access == OpenAccess::Write ? Access::Write
                                                     : Access::ReadWrite;
            f->handle = FileHandle(resolved, a, Disposition::OpenOrCreate, share);
        }
        break;
    }
    // Every successful open draws a new serial, so a number that was closed and reused can be told
    // from its earlier use.
    f->serial = detail::nextSerial();
    table[number] = std::move(f);
}

// Opens a second number on the holder's open file without a new open, so the holder's own share
// mode cannot refuse it. The new number has its own position, mode and record length but the
// holder's access. Range locks belong to both: neither number conflicts with the other's, and the
// share mode lasts until both are closed.
void OpenBeside(int holder, OpenMode mode, int number, int recordLength)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& h = detail::entry(holder, "Open");
    const std::string ctx = "Open " + h.handle.path();
    if (number < 1 || number > detail::MaxFileNumber)
        throw base::RuntimeError(52, {}, ctx);
    if (mode != OpenMode::Random && mode != OpenMode::Binary)
        throw base::RuntimeError(54, {}, ctx);
    if (mode == OpenMode::Random) {
        if (recordLength < 0)
            recordLength = 128;
        if (recordLength < 1 || recordLength > 32767)
            throw base::RuntimeError(5, {}, ctx);
    }
    auto& table = detail::table();
    if (table[number])
        throw base::RuntimeError(55, {}, ctx);
    auto f = std::make_unique<OpenFile>();
    f->mode = mode;
    f->recordLength = mode == OpenMode::Random ? recordLength : 1;
    f->handle = h.handle.duplicate();
    f->serial = detail::nextSerial();
    table[number] = std::move(f);
}

// A number that is out of range or not open is ignored. Destroying the entry closes its handle,
// which frees its share mode and locks unless a number made by OpenBeside still shares the open
// file.
void Close(int number)
{
    std::lock_guard guard(detail::tableMutex());
    if (number >= 1 && number <= detail::MaxFileNumber)
        detail::table()[number].reset();
}

// Switches an open number between Random and Binary without reopening, so share mode, locks and
// serial are kept. Unlike Open it has no default length: a negative one is refused with 5.
void SetAddressing(int number, OpenMode mode, int recordLength)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "SetAddressing");
    if ((f.mode != OpenMode::Random && f.mode != OpenMode::Binary) ||
        (mode != OpenMode::Random && mode != OpenMode::Binary))
        throw base::RuntimeError(54, {}, detail::context(f, "SetAddressing"));
    if (mode == OpenMode::Random && (recordLength < 1 || recordLength > 32767))
        throw base::RuntimeError(5, {}, detail::context(f, "SetAddressing"));
    // Changed only after all checks, so a refused call leaves the entry as it was.
    f.mode = mode;
    f.recordLength = mode == OpenMode::Random ? recordLength : 1;
    // Back to the start, because a position reached under the old record length need not fall on a
    // record boundary under the new one.
    f.pos = 0;
    f.buffer.clear();
    f.bufferStart = 0;
    f.lastGetShort = false;
}

void Close()
{
    std::lock_guard guard(detail::tableMutex());
    for (auto& f : detail::table())
        f.reset();
}

namespace {

// The bytes at offset after Get's lock test: from the number's mapping when
// mapped is true and they lie inside the file (returning their count), else
// through the handle; the rest of buffer is zero.
std::size_t readChecked(OpenFile& f, std::uint64_t offset, std::span<std::byte> buffer, bool mapped)
{
    // Must come before the lock test: there a length of 0 would mean everything up to
    // ShareLockBase, and a lock far behind offset would refuse an empty read.
    if (buffer.empty())
        return 0;
    // A Shared probe is stopped only by another handle's exclusive lock; shared locks and this
    // handle's own locks let the read pass.
    if (isLockedByOther(f.handle, offset, buffer.size(), LockKind::Shared))
        throw base::RuntimeError(70, {}, detail::context(f, "Get"));
    if (mapped && f.view.copy(f.handle, offset, buffer.data(), buffer.size()))
        return buffer.size();
    std::size_t n = f.handle.readAt(offset, buffer);
    // If a 128-byte record has only 100 bytes left in the file, n is 100 and the last 28 bytes
    // become zero instead of keeping old buffer contents.
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n), buffer.end(), std::byte{0});
    return n;
}

std::size_t getAt(int number, std::optional<std::int64_t> position, std::span<std::byte> buffer, bool mapped)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Get");
    requireRandomOrBinary(f, "Get");
    // A buffer shorter than the record is fine and gets the record's first bytes; a longer one
    // would run into the next record.
    if (f.mode == OpenMode::Random && buffer.size() > static_cast<std::size_t>(f.recordLength))
        throw base::RuntimeError(59, {}, detail::context(f, "Get"));
    std::uint64_t offset = position ? offsetOf(f, *position, "Get") : f.pos;
    std::size_t n = readChecked(f, offset, buffer, mapped);
    // Mapped reads leave the flag alone, so Eof keeps describing the last plain Get.
    if (!mapped)
        f.lastGetShort = n < buffer.size();
    // Random moves on by a full record however little was asked for: 20 bytes of record 3 with
    // length 128 are read from 256, and pos becomes 384. Binary moves by the buffer's size, even
    // when the read was short.
    f.pos = offset + (f.mode == OpenMode::Random ? f.recordLength : buffer.size());
    f.buffer.clear();
    return n;
}

// Reads a run of records with one lock test over the whole block, so an exclusive lock of another
// handle on any of them refuses the call with 70.
std::size_t getRecordsAt(int number, std::int64_t firstRecord, std::int64_t count, std::string& bytes, bool mapped)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Get");
    if (f.mode != OpenMode::Random)
        throw base::RuntimeError(54, {}, detail::context(f, "Get"));
    const std::uint64_t offset = offsetOf(f, firstRecord, "Get");
    // A negative count is raised to 0 before the cast, which would otherwise turn it into an
    // enormous size. Ten records of 128 bytes make 1280.
    const std::size_t size = static_cast<std::size_t>(std::max<std::int64_t>(0, count)) *
                             static_cast<std::size_t>(f.recordLength);
    // The read fills every byte (a short read its tail with 0): a buffer
    // read into before is not cleared first.
    bytes.resize(size);
    // With nothing to read, bytes is left empty while position and short-read flag stay as they
    // were.
    if (size == 0)
        return 0;
    std::size_t n = 0;
    try {
        n = readChecked(f, offset, std::span<std::byte>(reinterpret_cast<std::byte*>(bytes.data()), size), mapped);
    } catch (...) {
        bytes.assign(size, '\0');  // nothing of an earlier read is left behind a failed one
        throw;
    }
    if (!mapped)
        f.lastGetShort = n < size;
    // Points behind the last record asked for, even if the file ended earlier. A failed read never
    // gets here and leaves the position alone.
    f.pos = offset + size;
    f.buffer.clear();
    return n;
}

} // namespace

std::size_t Get(int number, std::optional<std::int64_t> position, std::span<std::byte> buffer)
{
    return getAt(number, position, buffer, false);
}

// Drops the byte count and does not update what Eof reports; a caller that must notice a short
// read needs Get.
void GetBytes(int number, std::optional<std::int64_t> position, std::span<std::byte> buffer)
{
    getAt(number, position, buffer, true);
}

void Put(int number, std::optional<std::int64_t> position, std::span<const std::byte> data)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Put");
    requireRandomOrBinary(f, "Put");
    if (f.mode == OpenMode::Random && data.size() > static_cast<std::size_t>(f.recordLength))
        throw base::RuntimeError(59, {}, detail::context(f, "Put"));
    std::uint64_t offset = position ? offsetOf(f, *position, "Put") : f.pos;
    // An Exclusive probe is stopped by any lock of another handle, so a shared lock keeps writers
    // out as well. Empty data skips the test, since length 0 would mean everything up to
    // ShareLockBase.
    if (!data.empty() && isLockedByOther(f.handle, offset, data.size(), LockKind::Exclusive))
        throw base::RuntimeError(70, {}, detail::context(f, "Put"));
    f.handle.writeAt(offset, data);
    // In Random mode the next Put without a position starts at the next record even if data was
    // shorter. The rest of the record is not written and keeps the bytes it had.
    f.pos = offset + (f.mode == OpenMode::Random ? f.recordLength : data.size());
    f.buffer.clear();
}

// Takes a raw byte offset and makes no lock test, so keeping others out of the range is up to the
// caller. Position and short-read flag do not change; bytes past the end of the file come back as
// zero.
void GetUnderLock(int number, std::uint64_t offset, std::span<std::byte> buffer)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Get");
    requireRandomOrBinary(f, "Get");
    const std::size_t n = buffer.empty() ? 0 : f.handle.readAt(offset, buffer);
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(n), buffer.end(), std::byte{0});
}

// Counterpart of GetUnderLock: no lock test, no record-length check and no change of position.
void PutUnderLock(int number, std::uint64_t offset, std::span<const std::byte> data)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Put");
    requireRandomOrBinary(f, "Put");
    f.handle.writeAt(offset, data);
    f.buffer.clear();
}

std::size_t GetRecords(int number, std::int64_t firstRecord, std::int64_t count, std::string& bytes)
{
    return getRecordsAt(number, firstRecord, count, bytes, false);
}

void GetRecordBytes(int number, std::int64_t firstRecord, std::int64_t count, std::string& bytes)
{
    getRecordsAt(number, firstRecord, count, bytes, true);
}

// The string's present size says how many bytes to read; its length is not changed, so the caller
// sizes it first.
std::size_t Get(int number, std::optional<std::int64_t> position, std::string& bytes)
{
    return Get(number, position, std::span<std::byte>(reinterpret_cast<std::byte*>(bytes.data()), bytes.size()));
}

void GetBytes(int number, std::optional<std::int64_t> position, std::string& bytes)
{
    GetBytes(number, position, std::span<std::byte>(reinterpret_cast<std::byte*>(bytes.data()), bytes.size()));
}

void Put(int number, std::optional<std::int64_t> position, std::string_view bytes)
{
    Put(number, position, std::span<const std::byte>(reinterpret_cast<const std::byte*>(bytes.data()), bytes.size()));
}

// A line ends at LF, CR or CR LF, and the terminator is consumed but not returned. The bytes "a",
// CR, LF, CR, LF, "b" give "a", an empty line and "b"; the next call throws 62.
std::string LineInput(int number)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Line Input");
    if (f.mode != OpenMode::Input)
        throw base::RuntimeError(54, {}, detail::context(f, "Line Input"));
    // Tested before the loop because an empty result is also what a blank line gives; only here
    // can the end of the file be told apart from one.
    if (detail::peekByte(f) < 0)
        throw base::RuntimeError(62, {}, detail::context(f, "Line Input"));
    std::string line;
    for (;;) {
        int c = detail::peekByte(f);
        // A last line without a terminator is returned as it stands.
        if (c < 0)
            break;
        ++f.pos;
        if (c == '\n')
            break;
        if (c == '\r') {
            // peekByte refills the buffer when needed, so a CR at the end of one block and the LF
            // at the start of the next still count as one line end.
            if (detail::peekByte(f) == '\n')
                ++f.pos;
            break;
        }
        line += static_cast<char>(c);
    }
    return base::fromAnsi(line);
}

void Print(int number, std::string_view text, bool newLine)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Print");
    // Converted before writing, so that pos advances by the bytes that really go into the file.
    std::string bytes = base::toAnsi(text);
    if (newLine)
        bytes += "\r\n";
    detail::writeText(f, bytes, "Print");
}

// Input looks ahead for a byte at the position, which may fill the buffer. Random and Binary only
// report whether the last Get came up short: having read exactly up to the end does not make it
// true, the next Get past it does.
bool Eof(int number)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "EOF");
    switch (f.mode) {
    case OpenMode::Input:
        return detail::peekByte(f) < 0;
    case OpenMode::Random:
    case OpenMode::Binary:
        return f.lastGetShort;
    case OpenMode::Output:
    case OpenMode::Append:
        return true;
    }
    return true;
}

// Asks the system each time, so growth caused by other processes shows up.
std::int64_t LOF(int number)
{
    std::lock_guard guard(detail::tableMutex());
    return static_cast<std::int64_t>(detail::entry(number, "LOF").handle.length());
}

std::int64_t Loc(int number)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Loc");
    switch (f.mode) {
    case OpenMode::Random:
        // After reading record 3 of length 128, pos is 384 and the result is 3, the record just
        // passed.
        return static_cast<std::int64_t>(f.pos / static_cast<std::uint64_t>(f.recordLength));
    case OpenMode::Binary:
        return static_cast<std::int64_t>(f.pos);
    case OpenMode::Input:
    case OpenMode::Output:
    case OpenMode::Append:
        // Sequential files count in blocks of 128 bytes, rounded down: position 300 gives 2.
        return static_cast<std::int64_t>(f.pos / 128);
    }
    return 0;
}

// The position of the next read or write, the reverse of offsetOf: pos 256 with record length 128
// gives 3, and the start of the file gives 1.
std::int64_t Seek(int number)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Seek");
    return static_cast<std::int64_t>(f.pos / static_cast<std::uint64_t>(f.recordLength)) + 1;
}

// Clearing the buffer makes the next sequential read fetch from the file again. The short-read
// flag is not touched, so Eof on a Random or Binary number keeps its answer.
void Seek(int number, std::int64_t position)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Seek");
    f.pos = offsetOf(f, position, "Seek");
    f.buffer.clear();
}

void Lock(int number, std::optional<std::int64_t> first, std::optional<std::int64_t> last)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Lock");
    std::uint64_t offset = 0, length = 0;
    lockRangeOf(f, first, last, offset, length, "Lock");
    // A handle without write access can only hold a shared lock; it still
    // keeps every other handle from writing the range.
    LockKind kind = f.handle.access() == Access::Read ? LockKind::Shared : LockKind::Exclusive;
    // Probes for an exclusive lock even when only a shared one will be taken. Otherwise two
    // read-only handles could both lock the same range; this way the second gets 70.
    if (isLockedByOther(f.handle, offset, length, LockKind::Exclusive))
        throw base::RuntimeError(70, {}, detail::context(f, "Lock"));
    // The lock outlives this call and stays until Unlock or the closing of the open file.
    lockRange(f.handle, offset, length, kind);
}

// Computes the range just as Lock does, so the same arguments free the same bytes. Numbers sharing
// one open file also share its locks, so one can free what the other took.
void Unlock(int number, std::optional<std::int64_t> first, std::optional<std::int64_t> last)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Unlock");
    std::uint64_t offset = 0, length = 0;
    lockRangeOf(f, first, last, offset, length, "Unlock");
    unlockRange(f.handle, offset, length);
}

// Reports a conflict as false instead of throwing 70. A read-only handle can take only a shared
// lock, so several of them may hold the same byte together, while a handle with write access holds
// it alone.
bool TryLockAgreement(int number, std::uint64_t byte)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Lock");
    // Anything lower would be accepted further down as an ordinary record range; the upper end is
    // checked by tryAcquire.
    if (byte < AgreementLockBase)
        throw base::RuntimeError(5, {}, detail::context(f, "Lock"));
    const LockKind kind = f.handle.access() == Access::Read ? LockKind::Shared : LockKind::Exclusive;
    RangeLock lock = RangeLock::tryAcquire(f.handle, byte, 1, kind);
    if (!lock)
        return false;
    lock.release();  // kept until UnlockAgreement or Close
    return true;
}

void UnlockAgreement(int number, std::uint64_t byte)
{
    std::lock_guard guard(detail::tableMutex());
    OpenFile& f = detail::entry(number, "Unlock");
    if (byte < AgreementLockBase)
        throw base::RuntimeError(5, {}, detail::context(f, "Unlock"));
    unlockRange(f.handle, byte, 1);
}

// Also accepts numbers outside the table and answers false, where entry would throw 52.
bool isOpen(int number)
{
    std::lock_guard guard(detail::tableMutex());
    return number >= 1 && number <= detail::MaxFileNumber && detail::table()[number] != nullptr;
}

// Gives the name actually opened, which may differ in case from the one passed to Open.
std::string openPath(int number)
{
    std::lock_guard guard(detail::tableMutex());
    return detail::entry(number, "FileAttr").handle.path();
}

// Compares the open file with whatever its path names now. False once the file has been deleted or
// renamed away, or another was put in its place, while the handle still reads the old one.
bool stillAtPath(int number)
{
    std::lock_guard guard(detail::tableMutex());
    const FileHandle& h = detail::entry(number, "FileAttr").handle;
    struct stat offen {}, amPfad {};
    if (::fstat(h.nativeHandle(), &offen) != 0)
        return true;  // nothing known: not taken for replaced
    if (::stat(h.path().c_str(), &amPfad) != 0)
        return false;
    return offen.st_dev == amPfad.st_dev && offen.st_ino == amPfad.st_ino;
}

// Returns 0 for a number that is not open. A caller that remembers the value can tell later
// whether the number still belongs to the same Open.
std::uint64_t openSerial(int number)
{
    std::lock_guard guard(detail::tableMutex());
    if (number < 1 || number > detail::MaxFileNumber || !detail::table()[number])
        return 0;
    return detail::table()[number]->serial;
}

} // namespace files
