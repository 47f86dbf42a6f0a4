// Whole-file replacement through a temporary file beside the target.
#include "platform/files/FileSystem.h"

#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"
#include "platform/files/Paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <random>
#include <unordered_set>

#include <ctime>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Longest part of the target's name kept in the temporary name, so that the
// decorated name stays below the usual 255-byte limit.
constexpr std::size_t MaxNamePart = 200;

// A temporary file left this long after its last change by a save that
// holds no lock on it is a leftover: a save that is just being made has
// its file for a moment before it locks it.
constexpr time_t StaleSeconds = 60;

// ".<name>.new-" of the temporary names of target (the part of the
// pattern before the six characters that mkostemp fills in).
std::string tempPrefix(const std::string& target)
{
    std::string name = fileNameOf(target);
    if (name.size() > MaxNamePart)
        name.resize(MaxNamePart);
    return "." + name + ".new-";
}

std::string folderPart(const std::string& target)
{
    const std::string folder = folderOf(target);
    return folder.empty() ? "." : folder;
}

// ".<name>.new-XXXXXX" in the target's folder: hidden, and never matched by
// the target's own extension.
std::string tempPattern(const std::string& target)
{
    return joinPath(folderPart(target), tempPrefix(target) + "XXXXXX");
}

bool isTempSuffix(std::string_view s)
{
    if (s.size() != 6)
        return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

// Removes the temporary files of target that killed saves left: names of
// this layer's pattern for that target, regular files of this user, not
// locked (a running save holds a lock on its file until it is renamed) and
// unchanged for a while. Files of other targets and other kinds stay; a
// folder that cannot be read is left alone, the save goes on.
void removeStaleTemps(const std::string& target)
{
    const std::string prefix = tempPrefix(target);
    DIR* dir = ::opendir(folderPart(target).c_str());
    if (!dir)
        return;
    const int dfd = ::dirfd(dir);
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view name = e->d_name;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix ||
            !isTempSuffix(name.substr(prefix.size())))
            continue;
        const int fd = ::openat(dfd, e->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            continue;
        struct stat st {};
        struct stat again {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime >= StaleSeconds && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, e->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 && again.st_ino == st.st_ino &&
            again.st_dev == st.st_dev)
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The process's umask, read without changing it (umask() would set it for a
// moment under other threads' feet); 022 when the system does not tell.
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return 022;
}

// The permissions of the replaced file: the existing target's, else the
// usual ones of a new file.
mode_t modeFor(const std::string& target, int chosen)
{
    if (chosen >= 0)
        return static_cast<mode_t>(chosen);
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    return 0666 & ~currentUmask();
}

// Creates the temporary file, locked through lockFd (a second descriptor,
// so that the lock outlives closing fd until the rename); 0 or errno. The
// leftovers of killed saves of the same target go first.
int createTemp(const std::string& target, std::string& temp, int& fd, int& lockFd)
{
    removeStaleTemps(target);
    temp = tempPattern(target);
    fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (lockFd >= 0)
        ::flock(lockFd, LOCK_EX | LOCK_NB); // a new file: nobody else holds it
    return 0;
}

int writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

// Syncs the temporary file as it stands under its name (a writer may have
// recreated it), sets its permissions and renames it over the target; 0 or
// errno. The temporary file is left for the caller to remove on failure.
int finish(const std::string& temp, const std::string& target, int chosenMode)
{
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int err = 0;
    if (::fchmod(fd, modeFor(target, chosenMode)) != 0 || ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        err = errno;
    return err;
}

// Closes fd when open; 0 or errno.
int closeFd(int& fd)
{
    if (fd < 0)
        return 0;
    const int rc = ::close(fd);
    fd = -1;
    return rc == 0 ? 0 : errno;
}

template <typename Bytes>
int tryReplace(const std::string& target, const Bytes& bytes) noexcept
{
    if (target.empty() || target.find('\0') != std::string::npos) {
        errno = EINVAL;
        return EINVAL;
    }
    int err = 0;
    try {
        std::string temp;
        int fd = -1;
        int lockFd = -1;
        err = createTemp(target, temp, fd, lockFd);
        if (err == 0) {
            err = writeAll(fd, bytes.data(), bytes.size());
            const int closed = closeFd(fd);
            if (err == 0)
                err = closed;
            if (err == 0)
                err = finish(temp, target, -1);
            if (err != 0)
                ::unlink(temp.c_str());
            closeFd(lockFd);
        }
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    errno = err;
    return err;
}

// Notes are written at every lock, and their folder may hold many files:
// it is looked through for leftovers of killed note writes at a target's
// first note in the process only. True the first time for target.
bool firstNoteOf(const std::string& target)
{
    static std::mutex mutex;
    static std::unordered_set<std::string> seen;
    std::lock_guard guard(mutex);
    return seen.insert(target).second;
}

// Creates a note's temporary file under the name pattern of the others, with
// the permissions of a new file (the umask applies): a note is no secret,
// and is written whole in a moment, so it needs no lock against the removal
// of leftovers (which takes only files unchanged for a while). The open
// descriptor, or -1 with errno set.
int createNoteTemp(const std::string& target, std::string& temp)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    const std::string pattern = tempPattern(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = pattern;
        for (std::size_t i = temp.size() - 6; i < temp.size(); ++i)
            temp[i] = letters[pick(random)];
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

FileReplacement::FileReplacement(std::string target, std::string operation)
    : target_(std::move(target)), operation_(std::move(operation))
{
    if (target_.empty() || target_.find('\0') != std::string::npos)
        raiseFileError(EINVAL, operation_, target_);
    const int err = createTemp(target_, temp_, fd_, lockFd_);
    if (err != 0)
        raiseFileError(err, operation_, target_);
}

FileReplacement::~FileReplacement() { discard(); }

void FileReplacement::write(const void* data, std::size_t size)
{
    int err = done_ || fd_ < 0 ? EBADF : writeAll(fd_, data, size);
    if (err != 0) {
        discard();
        raiseFileError(err, operation_, target_);
    }
}

void FileReplacement::commit()
{
    if (done_)
        raiseFileError(EBADF, operation_, target_);
    int err = closeFd(fd_);
    if (err == 0)
        err = finish(temp_, target_, mode_);
    if (err != 0) {
        discard();
        raiseFileError(err, operation_, target_);
    }
    done_ = true;
    closeFd(lockFd_);
}

void FileReplacement::discard() noexcept
{
    if (done_)
        return;
    done_ = true;
    const int saved = errno;
    closeFd(fd_);
    ::unlink(temp_.c_str());
    closeFd(lockFd_); // after the unlink: a locked file is never taken for a leftover
    errno = saved;
}

void writeFileReplacing(const std::string& target, std::span<const std::uint8_t> bytes,
                        const std::string& operation)
{
    FileReplacement file(target, operation);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

void writeFileReplacing(const std::string& target, std::string_view bytes, const std::string& operation)
{
    FileReplacement file(target, operation);
    file.write(bytes.data(), bytes.size());
    file.commit();
}

void writeFileReplacingWith(const std::string& target,
                            const std::function<void(const std::string& tempPath)>& produce,
                            const std::string& operation)
{
    FileReplacement file(target, operation);
    produce(file.tempPath());
    file.commit();
}

int tryWriteFileReplacing(const std::string& target, std::span<const std::uint8_t> bytes) noexcept
{
    return tryReplace(target, bytes);
}

int tryWriteFileReplacing(const std::string& target, std::string_view bytes) noexcept
{
    return tryReplace(target, bytes);
}

int tryWriteNoteReplacing(const std::string& target, std::string_view bytes) noexcept
{
    if (target.empty() || target.find('\0') != std::string::npos) {
        errno = EINVAL;
        return EINVAL;
    }
    int err = 0;
    try {
        if (firstNoteOf(target))
            removeStaleTemps(target);
        std::string temp;
        const int fd = createNoteTemp(target, temp);
        if (fd < 0) {
            err = errno;
        } else {
            err = writeAll(fd, bytes.data(), bytes.size());
            // A note stands in for one already there with its permissions;
            // a new one has those of a new file (made so above).
            struct stat st {};
            if (err == 0 && ::stat(target.c_str(), &st) == 0 && ::fchmod(fd, st.st_mode & 07777) != 0)
                err = errno;
            if (::close(fd) != 0 && err == 0)
                err = errno;
            if (err == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
                err = errno;
            if (err != 0)
                ::unlink(temp.c_str());
        }
    } catch (const std::bad_alloc&) {
        err = ENOMEM;
    }
    errno = err;
    return err;
}

} // namespace files
