// Positioned file I/O, share modes and OFD byte-range locks. A share mode is
// checked and taken while the gate byte is held exclusively, so the set of
// share locks on a file is always one that the rules allow.
#include "platform/files/FileHandle.h"

#include "platform/base/Error.h"
#include "platform/files/Paths.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

constexpr std::uint64_t ReadAccessByte = ShareLockBase + 0;
constexpr std::uint64_t WriteAccessByte = ShareLockBase + 1;
constexpr std::uint64_t DenyReadByte = ShareLockBase + 2;
constexpr std::uint64_t DenyWriteByte = ShareLockBase + 3;

struct flock makeFlock(short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0; // required by OFD locks
    return fl;
}

void checkRange(std::uint64_t offset, std::uint64_t length, const char* operation, const std::string& path)
{
    constexpr std::uint64_t maxOff = static_cast<std::uint64_t>(LLONG_MAX);
    if (offset > maxOff || length > maxOff - offset)
        throw base::RuntimeError(5, {}, std::string(operation) + " " + path);
}

// One non-blocking OFD lock attempt; returns errno (0 on success).
int setLock(int fd, short type, std::uint64_t offset, std::uint64_t length)
{
    struct flock fl = makeFlock(type, offset, length);
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return 0;
    return errno;
}

bool isConflict(int err) { return err == EAGAIN || err == EACCES; }

// The signal that ends a blocking lock wait at its deadline. Its handler
// does nothing: the signal only makes the waiting fcntl return with EINTR.
int wakeSignal() { return SIGRTMIN + 3; }

void installWakeHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa {};
        sa.sa_handler = [](int) {};
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART: the wait must return
        ::sigaction(wakeSignal(), &sa, nullptr);
    });
}

// Waits in the system's queue for the lock until deadline; returns 0 when
// it is held, ETIMEDOUT at the deadline, else the errno of the failure. A
// watcher thread signals the waiting thread at the deadline; it signals
// only while the wait has not ended, so no later call sees the signal.
int waitForLock(int fd, short type, std::uint64_t offset, std::uint64_t length,
                std::chrono::steady_clock::time_point deadline)
{
    installWakeHandler();
    sigset_t wake, previous;
    sigemptyset(&wake);
    sigaddset(&wake, wakeSignal());
    ::pthread_sigmask(SIG_UNBLOCK, &wake, &previous);
    std::mutex mutex;
    std::condition_variable ended;
    bool waiting = true, signalled = false;
    const pthread_t waiter = ::pthread_self();
    std::thread watcher([&] {
        std::unique_lock<std::mutex> guard(mutex);
        while (waiting) {
            if (ended.wait_until(guard, deadline) == std::cv_status::timeout && waiting) {
                signalled = true;
                ::pthread_kill(waiter, wakeSignal());
                // Again after a while, should the signal have come just
                // before the wait began.
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            }
        }
    });
    int err = 0;
    for (;;) {
        struct flock fl = makeFlock(type, offset, length);
        if (::fcntl(fd, F_OFD_SETLKW, &fl) == 0) {
            err = 0;
            break;
        }
        err = errno;
        if (err != EINTR)
            break;
        std::lock_guard<std::mutex> guard(mutex);
        if (signalled) {
            err = ETIMEDOUT;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> guard(mutex);
        waiting = false;
    }
    ended.notify_one();
    watcher.join();
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return err;
}

// True when another open file description holds a lock on the byte that
// conflicts with a lock of type.
bool heldByOther(int fd, short type, std::uint64_t offset, std::uint64_t length, const std::string& path)
{
    struct flock fl = makeFlock(type, offset, length);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        raiseFileError(errno, "Lock", path);
    return fl.l_type != F_UNLCK;
}

bool hasRead(Access a) { return a != Access::Write; }
bool hasWrite(Access a) { return a != Access::Read; }
bool deniesRead(Share s) { return s == Share::DenyRead || s == Share::DenyReadWrite; }
bool deniesWrite(Share s) { return s == Share::DenyWrite || s == Share::DenyReadWrite; }

// Takes this handle's share locks first and checks the other handles' after:
// of two opens that race and conflict, at least one sees the other, so both
// never succeed (in a tight race both may be refused, which the caller sees
// as the 70 of a file in use). All share locks are shared locks, so any
// number of handles hold them together, and a read-only handle can take them.
void takeShareMode(int fd, Access access, Share share, bool canShareLock, const std::string& path)
{
    auto take = [&](std::uint64_t byte) {
        if (int err = setLock(fd, F_RDLCK, byte, 1))
            raiseFileError(isConflict(err) ? EAGAIN : err, "Open", path);
    };
    if (canShareLock) {
        if (hasRead(access))
            take(ReadAccessByte);
        if (hasWrite(access))
            take(WriteAccessByte);
        if (deniesRead(share))
            take(DenyReadByte);
        if (deniesWrite(share))
            take(DenyWriteByte);
    }
    // Another handle's share mode against our access, then our share mode
    // against another handle's access.
    if ((hasRead(access) && heldByOther(fd, F_WRLCK, DenyReadByte, 1, path))
        || (hasWrite(access) && heldByOther(fd, F_WRLCK, DenyWriteByte, 1, path))
        || (deniesRead(share) && heldByOther(fd, F_WRLCK, ReadAccessByte, 1, path))
        || (deniesWrite(share) && heldByOther(fd, F_WRLCK, WriteAccessByte, 1, path)))
        throw base::RuntimeError(70, {}, "Open " + path);
}

} // namespace

int errorNumberFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return 53;
    case ENOTDIR:
        return 76;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EEXIST:
    case ENOTEMPTY:
        return 75;
    case EAGAIN:
    case EBUSY:
    case EDEADLK:
        return 70;
    case ENAMETOOLONG:
    case EBADF:
    case EINVAL:
    case EILSEQ:
        return 52;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return 61;
    case EMFILE:
    case ENFILE:
        return 67;
    case EXDEV:
        return 74;
    case ENXIO:
    case ENODEV:
        return 68;
    default:
        return 57;
    }
}

void raiseFileError(int err, const std::string& operation, const std::string& path)
{
    int number = errorNumberFromErrno(err);
    // A missing file whose folder is missing too is "path not found".
    if (err == ENOENT) {
        std::string folder = folderOf(path);
        if (!folder.empty() && !pathExists(folder))
            number = 76;
    }
    throw base::RuntimeError(number, {}, operation + " " + path);
}

FileHandle::FileHandle(const std::string& path, Access access, Disposition disposition, Share share)
    : access_(access), share_(share)
{
    if (path.empty() || path.find('\0') != std::string::npos)
        throw base::RuntimeError(52, {}, "Open " + path);
    path_ = resolveExistingPath(path);

    // Write access opens the file for reading too where the permissions
    // allow it, so that the handle can take shared locks (fcntl wants read
    // access for those); the access mode itself is enforced by readAt.
    int flags = O_CLOEXEC;
    switch (access) {
    case Access::Read:
        flags |= O_RDONLY;
        break;
    case Access::Write:
    case Access::ReadWrite:
        flags |= O_RDWR;
        break;
    }
    switch (disposition) {
    case Disposition::OpenExisting:
        break;
    case Disposition::OpenOrCreate:
    case Disposition::CreateAlways:
        flags |= O_CREAT;
        break;
    case Disposition::CreateNew:
        flags |= O_CREAT | O_EXCL;
        break;
    }
    int fd;
    do {
        fd = ::open(path_.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    bool canShareLock = true;
    if (fd < 0 && errno == EACCES && access == Access::Write) {
        // A file we may write but not read: no shared locks possible, so
        // this handle only honours the share modes of others.
        flags = (flags & ~O_RDWR) | O_WRONLY;
        canShareLock = false;
        do {
            fd = ::open(path_.c_str(), flags, 0666);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) {
        int err = errno;
        if (err == EEXIST && disposition == Disposition::CreateNew)
            throw base::RuntimeError(58, {}, "Open " + path_);
        raiseFileError(err, "Open", path_);
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw base::RuntimeError(75, {}, "Open " + path_);
    }
    try {
        takeShareMode(fd, access, share, canShareLock, path_);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Truncation only after the share mode allowed us in: a denied open
    // must not destroy another handle's data.
    if (disposition == Disposition::CreateAlways && st.st_size > 0) {
        if (!hasWrite(access) || ::ftruncate(fd, 0) != 0) {
            int err = hasWrite(access) ? errno : EACCES;
            ::close(fd);
            raiseFileError(err, "Open", path_);
        }
    }
    fd_ = fd;
}

FileHandle::~FileHandle() { close(); }

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)), access_(other.access_), share_(other.share_)
{
    other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        access_ = other.access_;
        share_ = other.share_;
        other.fd_ = -1;
    }
    return *this;
}

void FileHandle::close() noexcept
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

FileHandle FileHandle::duplicate() const
{
    requireOpen("Duplicate");
    // A duplicate descriptor shares the open file description, which owns
    // the share-mode bytes and range locks: they stay until both are closed.
    int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        raiseFileError(errno, "Duplicate", path_);
    FileHandle h;
    h.fd_ = fd;
    h.path_ = path_;
    h.access_ = access_;
    h.share_ = share_;
    return h;
}

void FileHandle::requireOpen(const char* operation) const
{
    if (fd_ < 0)
        throw base::RuntimeError(52, {}, std::string(operation) + " " + path_);
}

std::size_t FileHandle::readAt(std::uint64_t offset, std::span<std::byte> buffer) const
{
    requireOpen("Read");
    checkRange(offset, buffer.size(), "Read", path_);
    if (!hasRead(access_))
        throw base::RuntimeError(75, {}, "Read " + path_);
    std::size_t done = 0;
    while (done < buffer.size()) {
        ssize_t n = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno, "Read", path_);
        }
        if (n == 0)
            break; // end of file
        done += static_cast<std::size_t>(n);
    }
    return done;
}

void FileHandle::writeAt(std::uint64_t offset, std::span<const std::byte> data)
{
    requireOpen("Write");
    checkRange(offset, data.size(), "Write", path_);
    if (!hasWrite(access_))
        throw base::RuntimeError(75, {}, "Write " + path_);
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno, "Write", path_);
        }
        if (n == 0)
            raiseFileError(ENOSPC, "Write", path_);
        done += static_cast<std::size_t>(n);
    }
}

std::size_t FileHandle::readAt(std::uint64_t offset, char* buffer, std::size_t size) const
{
    return readAt(offset, std::span<std::byte>(reinterpret_cast<std::byte*>(buffer), size));
}

void FileHandle::writeAt(std::uint64_t offset, const char* data, std::size_t size)
{
    writeAt(offset, std::span<const std::byte>(reinterpret_cast<const std::byte*>(data), size));
}

std::uint64_t FileHandle::length() const
{
    requireOpen("Length");
    struct stat st {};
    if (::fstat(fd_, &st) != 0)
        raiseFileError(errno, "Length", path_);
    return static_cast<std::uint64_t>(st.st_size);
}

void FileHandle::setLength(std::uint64_t newLength)
{
    requireOpen("SetLength");
    checkRange(newLength, 0, "SetLength", path_);
    if (!hasWrite(access_))
        throw base::RuntimeError(75, {}, "SetLength " + path_);
    int rc;
    do {
        rc = ::ftruncate(fd_, static_cast<off_t>(newLength));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        raiseFileError(errno, "SetLength", path_);
}

void FileHandle::flush() { requireOpen("Flush"); }

void FileHandle::sync()
{
    requireOpen("Sync");
    int rc;
    do {
        rc = ::fsync(fd_);
    } while (rc != 0 && errno == EINTR);
    // A file on a system that cannot sync (EINVAL) has nothing more to do.
    if (rc != 0 && errno != EINVAL)
        raiseFileError(errno, "Sync", path_);
}

// ---- range locks -------------------------------------------------------

namespace {

short lockType(LockKind kind) { return kind == LockKind::Shared ? F_RDLCK : F_WRLCK; }

// Range locks stay below the share-mode bytes (length 0 reaches up to them)
// or inside the agreement bytes. Returns the effective length.
std::uint64_t requireLockable(const FileHandle& file, std::uint64_t offset, std::uint64_t length)
{
    if (!file.isOpen())
        throw base::RuntimeError(52, {}, "Lock " + file.path());
    if (offset >= AgreementLockBase) {
        if (length == 0 || offset >= AgreementLockEnd || length > AgreementLockEnd - offset)
            throw base::RuntimeError(5, {}, "Lock " + file.path());
        return length;
    }
    if (offset >= ShareLockBase || (length != 0 && length > ShareLockBase - offset))
        throw base::RuntimeError(5, {}, "Lock " + file.path());
    return length == 0 ? ShareLockBase - offset : length;
}

} // namespace

RangeLock::~RangeLock() { unlock(); }

RangeLock::RangeLock(RangeLock&& other) noexcept
    : file_(other.file_), offset_(other.offset_), length_(other.length_), kind_(other.kind_)
{
    other.file_ = nullptr;
}

RangeLock& RangeLock::operator=(RangeLock&& other) noexcept
{
    if (this != &other) {
        unlock();
        file_ = other.file_;
        offset_ = other.offset_;
        length_ = other.length_;
        kind_ = other.kind_;
        other.file_ = nullptr;
    }
    return *this;
}

RangeLock RangeLock::tryAcquire(FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    length = requireLockable(file, offset, length);
    if (kind == LockKind::Exclusive && file.access() == Access::Read)
        throw base::RuntimeError(75, {}, "Lock " + file.path());
    int err = setLock(file.nativeHandle(), lockType(kind), offset, length);
    if (err == 0)
        return RangeLock(&file, offset, length, kind);
    if (isConflict(err))
        return RangeLock();
    raiseFileError(err, "Lock", file.path());
}

RangeLock RangeLock::acquire(FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    RangeLock lock = tryAcquire(file, offset, length, kind);
    if (!lock)
        throw base::RuntimeError(70, {}, "Lock " + file.path());
    return lock;
}

RangeLock RangeLock::acquire(FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind,
                             std::chrono::milliseconds timeout)
{
    RangeLock lock = tryAcquire(file, offset, length, kind);
    if (lock)
        return lock;
    if (timeout <= std::chrono::milliseconds(0))
        throw base::RuntimeError(70, {}, "Lock " + file.path());
    length = requireLockable(file, offset, length);
    // The system queues the request and grants it as soon as the conflicting
    // lock goes: a waiter that polled could miss every short gap between
    // another process's locks on a busy machine.
    const int err = waitForLock(file.nativeHandle(), lockType(kind), offset, length,
                                std::chrono::steady_clock::now() + timeout);
    if (err == 0)
        return RangeLock(&file, offset, length, kind);
    if (err == ETIMEDOUT || err == EDEADLK)
        throw base::RuntimeError(70, {}, "Lock " + file.path());
    raiseFileError(err, "Lock", file.path());
}

void RangeLock::unlock() noexcept
{
    if (file_ && file_->isOpen()) {
        struct flock fl = makeFlock(F_UNLCK, offset_, length_);
        ::fcntl(file_->nativeHandle(), F_OFD_SETLK, &fl);
    }
    file_ = nullptr;
}

bool isFileInUse(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock fl = makeFlock(F_WRLCK, ReadAccessByte, 2);
    bool inUse = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return inUse;
}

void lockRange(FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    RangeLock::acquire(file, offset, length, kind).release();
}

void unlockRange(FileHandle& file, std::uint64_t offset, std::uint64_t length)
{
    length = requireLockable(file, offset, length);
    struct flock fl = makeFlock(F_UNLCK, offset, length);
    if (::fcntl(file.nativeHandle(), F_OFD_SETLK, &fl) != 0)
        raiseFileError(errno, "Unlock", file.path());
}

bool isLockedByOther(const FileHandle& file, std::uint64_t offset, std::uint64_t length, LockKind kind)
{
    length = requireLockable(file, offset, length);
    return heldByOther(file.nativeHandle(), lockType(kind), offset, length, file.path());
}

} // namespace files
