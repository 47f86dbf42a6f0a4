// Low-level file access: one open file with positioned reads and writes,
// Windows-style share modes and byte-range locks that hold between our
// processes.
//
// Share modes are kept with POSIX OFD locks on four lock bytes far past any
// data (ShareLockBase ..+3), so they never meet record locks:
//   base+0  held shared by every handle that has read access
//   base+1  held shared by every handle that has write access
//   base+2  held shared by every handle that denies read to others
//   base+3  held shared by every handle that denies write to others
// An open takes its own bytes first and then looks for other handles' locks:
// with read access it fails (70) while base+2 is held by another handle,
// denying read it fails while base+0 is held, and likewise for write. Of two
// conflicting opens racing each other at least one fails (rarely both).
// OFD locks belong to the open file description, so two handles in the same
// process see each other exactly like two processes do; they vanish when the
// handle closes or the process dies.
//
// Every failure throws base::RuntimeError with the classic number and a
// context "<operation> <path>".
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace files {

enum class Access { Read, Write, ReadWrite };

enum class Disposition {
    OpenExisting,   // 53/76 when missing
    OpenOrCreate,   // creates an empty file when missing
    CreateAlways,   // creates, or truncates an existing file to 0
    CreateNew,      // 58 when the file exists
};

// What other handles may do while this one is open.
enum class Share { DenyNone, DenyRead, DenyWrite, DenyReadWrite };

enum class LockKind { Shared, Exclusive };

// First lock byte of the share-mode scheme (see above); offsets from here on
// are reserved and never hold data.
inline constexpr std::uint64_t ShareLockBase = std::uint64_t(1) << 62;
// First agreement byte: bytes from here to AgreementLockEnd lie beyond the
// share-mode bytes and beyond every range lock (a whole-file lock ends at
// ShareLockBase), so callers can lock them to agree among themselves (one
// writer of a store at a time, a record claimed by one editor) without ever
// meeting a record lock or a share mode.
inline constexpr std::uint64_t AgreementLockBase = ShareLockBase + (std::uint64_t(1) << 32);
inline constexpr std::uint64_t AgreementLockEnd = (std::uint64_t(1) << 63) - 1;

class FileHandle {
public:
    FileHandle() = default;
    // Opens path. An existing file whose exact name is missing is found by a
    // case-insensitive match in its folder; a created file gets exactly the
    // given name. Throws 53 (file missing), 76 (folder missing), 75 (no
    // permission, a folder), 70 (share mode conflict), 58 (CreateNew on an
    // existing file), 52 (empty or bad name), 67 (too many files).
    FileHandle(const std::string& path, Access access, Disposition disposition,
               Share share = Share::DenyNone);
    ~FileHandle();
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool isOpen() const noexcept { return fd_ >= 0; }
    // The path actually opened (after the case-insensitive fallback).
    const std::string& path() const noexcept { return path_; }
    Access access() const noexcept { return access_; }
    Share share() const noexcept { return share_; }
    int nativeHandle() const noexcept { return fd_; }

    // Reads up to buffer.size() bytes at offset; returns how many were read,
    // fewer only at the end of the file (0 at or past the end). Retries
    // interrupted and partial reads. 57 on an I/O error, 75 without read
    // access.
    std::size_t readAt(std::uint64_t offset, std::span<std::byte> buffer) const;
    // Writes all bytes at offset, extending the file if needed (a gap reads
    // as zero bytes). 61 when the disk is full, 57 on an I/O error, 75
    // without write access.
    void writeAt(std::uint64_t offset, std::span<const std::byte> data);

    // Convenience overloads over chars.
    std::size_t readAt(std::uint64_t offset, char* buffer, std::size_t size) const;
    void writeAt(std::uint64_t offset, const char* data, std::size_t size);

    // Current length in bytes.
    std::uint64_t length() const;
    // Truncates or extends (with zero bytes) to exactly newLength.
    void setLength(std::uint64_t newLength);
    // Hands written data to the system (our writes are unbuffered: no-op
    // besides the open check), and sync() makes it durable (fsync).
    void flush();
    void sync();

    // A second handle on this one's open file: it reads and writes the same
    // file with this one's access, and this one's share mode and locks count
    // for it too (it never conflicts with them; other handles see one
    // holder). Closing it releases nothing of this one's. 52 when closed.
    FileHandle duplicate() const;

    // Closes the handle, releasing its share mode and all its range locks.
    // Closing a closed handle does nothing.
    void close() noexcept;

private:
    void requireOpen(const char* operation) const;

    int fd_ = -1;
    std::string path_;
    Access access_ = Access::Read;
    Share share_ = Share::DenyNone;
};

// A byte-range lock held through one FileHandle; released on destruction.
// Locks of different handles conflict (also within one process); one handle's
// own locks merge with each other, so take each range once. An exclusive
// lock needs a handle with write access (75 otherwise), as fcntl does. Ranges lie below
// ShareLockBase or are agreement bytes (5 otherwise); a length of 0 means
// "up to ShareLockBase", i.e. the whole file however long it grows.
class RangeLock {
public:
    RangeLock() = default;
    ~RangeLock();
    RangeLock(RangeLock&& other) noexcept;
    RangeLock& operator=(RangeLock&& other) noexcept;
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;

    // One attempt: throws 70 when another handle holds a conflicting lock.
    static RangeLock acquire(FileHandle& file, std::uint64_t offset, std::uint64_t length,
                             LockKind kind);
    // Waits up to timeout for conflicting locks to go away, queued by the
    // system, which grants the lock the moment they are gone; throws 70 on
    // timeout.
    static RangeLock acquire(FileHandle& file, std::uint64_t offset, std::uint64_t length,
                             LockKind kind, std::chrono::milliseconds timeout);
    // One attempt that reports a conflict as an empty lock instead of 70.
    static RangeLock tryAcquire(FileHandle& file, std::uint64_t offset, std::uint64_t length,
                                LockKind kind);

    // True for a lock that is held.
    bool held() const noexcept { return file_ != nullptr; }
    explicit operator bool() const noexcept { return held(); }
    std::uint64_t offset() const noexcept { return offset_; }
    std::uint64_t length() const noexcept { return length_; }
    LockKind kind() const noexcept { return kind_; }

    // Releases the lock now; an empty lock does nothing. The handle must
    // still be open (closing it has released the lock already).
    void unlock() noexcept;
    // Gives up ownership without unlocking (for a caller that unlocks the
    // range itself with unlockRange).
    void release() noexcept { file_ = nullptr; }

private:
    RangeLock(FileHandle* file, std::uint64_t offset, std::uint64_t length, LockKind kind)
        : file_(file), offset_(offset), length_(length), kind_(kind) {}

    FileHandle* file_ = nullptr;
    std::uint64_t offset_ = 0;
    std::uint64_t length_ = 0;
    LockKind kind_ = LockKind::Shared;
};

// Unscoped forms for callers that keep locks across calls (the runtime's
// Lock/Unlock statements): lockRange throws 70 on conflict; unlockRange
// releases whatever this handle holds in the range.
void lockRange(FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind);
void unlockRange(FileHandle& file, std::uint64_t offset, std::uint64_t length);
// True when a handle other than file holds a lock in the range that
// conflicts with a lock of kind (a Shared probe finds exclusive locks only).
bool isLockedByOther(const FileHandle& file, std::uint64_t offset, std::uint64_t length,
                     LockKind kind);

// True when some handle of any of our processes has path open (it holds
// its access share byte); false for a missing or unreadable file. Deleting,
// renaming or copying over an open file is refused with this, as on Windows.
bool isFileInUse(const std::string& path);

// Maps an errno value of a failed operation to the classic error number.
int errorNumberFromErrno(int err);
// Throws the RuntimeError for errno err with context "<operation> <path>".
[[noreturn]] void raiseFileError(int err, const std::string& operation, const std::string& path);

} // namespace files
