// File-system statements of the runtime over POSIX calls, with Windows
// wildcards and the case-insensitive lookup of existing names.
#include "platform/files/FileSystem.h"

#include "platform/base/Error.h"
#include "platform/files/CaseFold.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers_p.h"
#include "platform/files/Paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>

#include <dirent.h>
#include <linux/magic.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace files {

// A failing fstatfs answers false, so a caller that relies on the answer treats an unknown file
// system like a remote one.
bool onLocalFileSystem(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    // f_type is a signed type whose width depends on the platform, while some magic numbers have
    // their top bit set; the cast compares them as unsigned values.
    switch (static_cast<unsigned long>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case RAMFS_MAGIC:
        return true;
    default:
        return false;
    }
}

namespace {

// Works in code points rather than bytes so that "?" consumes one whole character even when UTF-8
// stores it in several bytes.
std::u32string codePoints(std::string_view s)
{
    // Folding first makes the match case-insensitive; a malformed byte
    // stands for itself.
    std::string folded = foldCase(s);
    std::u32string out;
    for (std::size_t i = 0; i < folded.size();) {
        unsigned char b = static_cast<unsigned char>(folded[i]);
        // The lead byte tells how many bytes follow: 110xxxxx one, 1110xxxx two, 11110xxx three. A
        // stray continuation byte or another invalid lead gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // ASCII (0) and invalid leads (-1) both go out as a single unit here, and so does a lead
        // whose sequence would run past the end, which keeps the loop below inside the string.
        if (extra <= 0 || i + extra >= folded.size()) {
            out += char32_t(b);
            ++i;
            continue;
        }
        // The shifted mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or
        // three further bytes. For C3 9F that gives 3, then (3 << 6) | 0x1F = 0xDF.
        char32_t c = b & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(folded[i + k]) & 0x3F);
        out += c;
        i += extra + 1;
    }
    return out;
}

// Needs no recursion: going back to the latest "*" is enough, since whatever an earlier one could
// absorb, the later one can absorb too. The time is at most about name length times pattern
// length.
bool matchFrom(const std::u32string& n, std::size_t ni, const std::u32string& p, std::size_t pi)
{
    // Iterative match with backtracking to the last "*".
    std::size_t starP = std::u32string::npos, starN = 0;
    while (ni < n.size()) {
        if (pi < p.size() && (p[pi] == U'?' || p[pi] == n[ni])) {
            ++ni;
            ++pi;
        } else if (pi < p.size() && p[pi] == U'*') {
            // The star first stands for an empty run; its place and the name position are kept for
            // a later retry.
            starP = pi++;
            starN = ni;
        } else if (starP != std::u32string::npos) {
            // On a mismatch the star takes one more character and the rest of the pattern starts
            // again. With "abcab" and "*ab", the first "ab" fits but "c" is left over; starN then
            // moves 1, 2, 3, and at 3 the final "ab" fits.
            pi = starP + 1;
            ni = ++starN;
        } else {
            return false;
        }
    }
    // The name is used up, so what remains of the pattern may consist of stars alone, as these can
    // match nothing.
    while (pi < p.size() && p[pi] == U'*')
        ++pi;
    return pi == p.size();
}

struct Stat {
    struct stat st {};
};

// stat of the resolved path; throws 53/76 when missing.
Stat statOrThrow(const std::string& path, const char* operation, std::string& resolved)
{
    if (path.empty())
        throw base::RuntimeError(52, {}, operation);
    // The resolved spelling is handed back so that the caller acts on the same name that was
    // examined here and shows it in its errors.
    resolved = resolveExistingPath(path);
    Stat s;
    if (::stat(resolved.c_str(), &s.st) != 0)
        raiseFileError(errno, operation, resolved);
    return s;
}

double oleDateOf(const struct timespec& ts)
{
    std::time_t t = ts.tv_sec;
    struct tm local {};
    ::localtime_r(&t, &local);
    // Seconds since 1.1.1970 in local time, then days since 30.12.1899.
    long long localSeconds = static_cast<long long>(t) + local.tm_gmtoff;
    // Integer division rounds toward zero, so times before 1970 need the correction below. Local
    // second -1 gives day 0 and -1 seconds, which becomes day -1 and 86399 seconds, the last
    // second of 31.12.1969.
    long long days = localSeconds / 86400;
    long long secs = localSeconds % 86400;
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    // Before 30.12.1899 the fraction counts forward from midnight, which the
    // OLE encoding writes as a negative day with a positive fraction.
    double day = static_cast<double>(days + 25569);
    double frac = static_cast<double>(secs) / 86400.0;
    // For negative days the fraction is subtracted to move the value away from zero: 6:00 on day
    // -1 is -1.25, whereas adding would give -0.75. Nanoseconds of the time stamp are dropped.
    return day >= 0 ? day + frac : day - frac;
}

int attributesOf(const struct stat& st)
{
    // Judged from the owner's permission bit alone, not from whether the current user could really
    // write.
    int a = S_ISDIR(st.st_mode) ? vbDirectory : vbArchive;
    if (!(st.st_mode & S_IWUSR))
        a |= vbReadOnly;
    return a;
}

// True when path is open under a file number of this process.
bool openHere(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // The lock is held for the whole scan, and openHere takes it itself, so callers should not
    // already hold it.
    std::lock_guard guard(detail::tableMutex());
    for (const auto& f : detail::table()) {
        struct stat other {};
        // Device and inode identify the file, so another spelling, a symbolic link or a hard link
        // to an open file is recognised as well. Empty table slots are skipped.
        if (f && ::fstat(f->handle.nativeHandle(), &other) == 0 && other.st_dev == st.st_dev
            && other.st_ino == st.st_ino)
            return true;
    }
    return false;
}

// The table of this process is asked first; isFileInUse is consulted when the file is not found
// there.
bool inUse(const std::string& path) { return openHere(path) || isFileInUse(path); }

// Splits a Dir/Kill pattern into folder and name pattern.
void splitPattern(const std::string& pattern, std::string& folder, std::string& name)
{
    auto slash = pattern.rfind('/');
    if (slash == std::string::npos) {
        folder.assign(1, '.');
        name = pattern;
    } else {
        folder = slash == 0 ? "/" : pattern.substr(0, slash);
        name = pattern.substr(slash + 1);
    }
}

// Copies all bytes of from into to; throws with the target's context.
void copyBytes(const FileHandle& from, FileHandle& to)
{
    std::string chunk(1 << 16, '\0');
    std::uint64_t offset = 0;
    for (;;) {
        // A short read is no problem, as the offset advances by the bytes actually read; a read of
        // 0 bytes ends the copy.
        std::size_t n = from.readAt(offset, chunk.data(), chunk.size());
        if (n == 0)
            break;
        to.writeAt(offset, chunk.data(), n);
        offset += n;
    }
}

// The one listing that Dir(pattern) fills and Dir() walks, shared by all threads of the process.
// The mutex guards the other fields; next indexes the name to return next, and active says whether
// Dir() may still be called.
struct DirState {
    std::mutex mutex;
    std::vector<std::string> names;
    std::size_t next = 0;
    bool active = false;
};

DirState& dirState()
{
    // A local static is built at the first call, which the language makes thread-safe, and so does
    // not depend on the order in which globals are initialised.
    static DirState s;
    return s;
}

bool lessByFoldedName(const std::string& a, const std::string& b)
{
    std::string fa = foldCase(a), fb = foldCase(b);
    // Names that differ only in case can coexist on disk; comparing their bytes as a tie-break
    // keeps their order the same from one listing to the next.
    return fa != fb ? fa < fb : a < b;
}

} // namespace

bool hasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

bool matchesWildcard(std::string_view name, std::string_view pattern)
{
    // Both sides go through the same folding and decoding, so their characters compare directly.
    std::u32string n = codePoints(name), p = codePoints(pattern);
    if (matchFrom(n, 0, p, 0))
        return true;
    // The plain match failed, so the name may lack the extension: "Plan.*" is retried as "Plan",
    // "*.*" as "*". Such a pattern ends in "*", so the single-dot rule below could not apply to
    // it.
    if (p.size() >= 2 && p.compare(p.size() - 2, 2, U".*") == 0)
        return matchFrom(n, 0, p.substr(0, p.size() - 2), 0);
    // "*." is retried as "*", but just for names without a dot, so "README" matches and "a.txt"
    // does not. A pattern ending in two dots is left out of this rule.
    if (!p.empty() && p.back() == U'.' && (p.size() < 2 || p[p.size() - 2] != U'.')
        && n.find(U'.') == std::u32string::npos)
        return matchFrom(n, 0, p.substr(0, p.size() - 1), 0);
    return false;
}

std::int64_t FileLen(const std::string& path)
{
    std::string resolved;
    Stat s = statOrThrow(path, "FileLen", resolved);
    // The size stat reports for a folder depends on the file system and says nothing about its
    // contents, so it is not passed on.
    return S_ISDIR(s.st.st_mode) ? 0 : static_cast<std::int64_t>(s.st.st_size);
}

double FileDateTime(const std::string& path)
{
    std::string resolved;
    Stat s = statOrThrow(path, "FileDateTime", resolved);
    return oleDateOf(s.st.st_mtim);
}

int GetAttr(const std::string& path)
{
    std::string resolved;
    Stat s = statOrThrow(path, "GetAttr", resolved);
    return attributesOf(s.st);
}

void SetAttr(const std::string& path, int attributes)
{
    std::string resolved;
    Stat s = statOrThrow(path, "SetAttr", resolved);
    if (openHere(resolved))
        throw base::RuntimeError(75, {}, "SetAttr " + resolved);
    // Starts from the present permission bits, including set-id and sticky, so that the change
    // touches nothing but write access. Mode 0664 becomes 0444 when made read-only and 0644 when
    // released: the group does not get its write permission back.
    mode_t mode = s.st.st_mode & 07777;
    if (attributes & vbReadOnly)
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    if (::chmod(resolved.c_str(), mode) != 0)
        raiseFileError(errno, "SetAttr", resolved);
}

void Kill(const std::string& pattern)
{
    if (pattern.empty())
        throw base::RuntimeError(52, {}, "Kill");
    std::string folder, name;
    splitPattern(pattern, folder, name);
    // All targets are gathered before the first deletion, so the folder is not changed while it is
    // being read.
    std::vector<std::string> targets;
    if (!hasWildcards(name)) {
        std::string resolved = resolveExistingPath(pattern);
        struct stat st {};
        // lstat looks at the name itself, so a symbolic link is examined as a link, matching
        // unlink, which removes the link and not what it points to.
        if (::lstat(resolved.c_str(), &st) != 0)
            raiseFileError(errno, "Kill", resolved);
        if (S_ISDIR(st.st_mode))
            throw base::RuntimeError(53, {}, "Kill " + resolved);
        targets.push_back(resolved);
    } else {
        for (const DirEntry& e : findEntries(folder, name))
            if (!e.isDirectory)
                targets.push_back(joinPath(resolveExistingPath(folder), e.name));
        // findEntries returns an empty list both for no match and for a folder it cannot open, so
        // the folder is checked separately to choose between 53 and 76.
        if (targets.empty()) {
            if (!pathExists(resolveExistingPath(folder)))
                throw base::RuntimeError(76, {}, "Kill " + pattern);
            throw base::RuntimeError(53, {}, "Kill " + pattern);
        }
    }
    for (const std::string& t : targets) {
        if (inUse(t))
            throw base::RuntimeError(75, {}, "Kill " + t);
        struct stat st {};
        // A read-only file is refused as on Windows, where Kill needs the
        // attribute cleared first.
        if (::lstat(t.c_str(), &st) == 0 && S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR))
            throw base::RuntimeError(75, {}, "Kill " + t);
        // unlink depends on the rights of the folder and would remove a read-only file without
        // complaint, hence the test before it.
        if (::unlink(t.c_str()) != 0)
            raiseFileError(errno, "Kill", t);
    }
}

void Name(const std::string& oldPath, const std::string& newPath)
{
    if (oldPath.empty() || newPath.empty())
        throw base::RuntimeError(52, {}, "Name " + oldPath);
    std::string from;
    Stat s = statOrThrow(oldPath, "Name", from);
    // Finds an existing target in any letter case, so renaming to "DATA.TXT" collides with a
    // different file stored as "data.txt".
    std::string to = resolveExistingPath(newPath);
    struct stat target {};
    if (::stat(to.c_str(), &target) == 0) {
        bool same = target.st_dev == s.st.st_dev && target.st_ino == s.st.st_ino;
        if (!same)
            throw base::RuntimeError(58, {}, "Name " + newPath);
        // Without this, to would still hold the stored spelling and rename would move the file
        // onto its own name, changing nothing.
        to = newPath; // the same file in other letter case: take the new spelling
    }
    if (!S_ISDIR(s.st.st_mode) && inUse(from))
        throw base::RuntimeError(75, {}, "Name " + from);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return;
    int err = errno;
    // EXDEV means that the two paths lie on different file systems, where rename cannot work; this
    // is the one failure that continues with a copy.
    if (err != EXDEV)
        raiseFileError(err, "Name", to);
    if (S_ISDIR(s.st.st_mode))
        throw base::RuntimeError(74, {}, "Name " + from);
    // The original is deleted after the copy has been completed. If the copy throws, the original
    // remains; if the unlink fails, both files exist.
    FileCopy(from, to);
    if (::unlink(from.c_str()) != 0)
        raiseFileError(errno, "Name", from);
}

void MkDir(const std::string& path)
{
    if (path.empty())
        throw base::RuntimeError(52, {}, "MkDir");
    std::string folder = folderOf(path);
    // The parent may be spelled in any case, but the new last part is taken exactly as given.
    std::string resolved = folder.empty() ? path : joinPath(resolveExistingPath(folder), fileNameOf(path));
    // mkdir itself would let "Data" be created beside "data"; this check refuses it with 75.
    if (pathExists(resolveExistingPath(path)))
        throw base::RuntimeError(75, {}, "MkDir " + path);
    if (::mkdir(resolved.c_str(), 0777) != 0) {
        // errno is saved at once, because building the message may change it. For a folder
        // statement a missing or non-folder path part is reported as 76.
        int err = errno;
        throw base::RuntimeError(err == ENOENT || err == ENOTDIR ? 76 : errorNumberFromErrno(err), {},
                                 "MkDir " + resolved);
    }
}

void RmDir(const std::string& path)
{
    if (path.empty())
        throw base::RuntimeError(52, {}, "RmDir");
    std::string resolved = resolveExistingPath(path);
    // rmdir refuses a folder that still has entries, so no separate check for emptiness is needed.
    if (::rmdir(resolved.c_str()) != 0) {
        int err = errno;
        throw base::RuntimeError(err == ENOENT || err == ENOTDIR ? 76 : errorNumberFromErrno(err), {},
                                 "RmDir " + resolved);
    }
}

std::string CurDir()
{
    std::string buf(4096, '\0');
    // ERANGE means that the buffer is too small for the path; it is doubled until the path fits,
    // and other errors are raised.
    while (!::getcwd(buf.data(), buf.size())) {
        if (errno != ERANGE)
            raiseFileError(errno, "CurDir", ".");
        buf.resize(buf.size() * 2);
    }
    // Cuts the string at the terminating NUL that getcwd wrote, dropping the unused rest of the
    // buffer.
    buf.resize(std::char_traits<char>::length(buf.c_str()));
    return buf;
}

void ChDir(const std::string& path)
{
    if (path.empty())
        throw base::RuntimeError(52, {}, "ChDir");
    std::string resolved = resolveExistingPath(path);
    // The current folder belongs to the whole process, so this changes how relative paths resolve
    // in every thread.
    if (::chdir(resolved.c_str()) != 0) {
        int err = errno;
        throw base::RuntimeError(err == ENOENT || err == ENOTDIR ? 76 : errorNumberFromErrno(err), {},
                                 "ChDir " + resolved);
    }
}

void FileCopy(const std::string& source, const std::string& target)
{
    if (source.empty() || target.empty())
        throw base::RuntimeError(52, {}, "FileCopy " + source);
    // The source may be read by others but not be open for writing.
    FileHandle from(source, Access::Read, Disposition::OpenExisting, Share::DenyWrite);
    struct stat st {};
    // Asks the open handle rather than the path, so times and permissions come from the very file
    // whose bytes are copied, even if the name is replaced meanwhile.
    if (::fstat(from.nativeHandle(), &st) != 0)
        raiseFileError(errno, "FileCopy", from.path());
    const std::string to = resolveExistingPath(target);
    if (pathExists(to)) {
        struct stat ts {};
        if (::stat(to.c_str(), &ts) == 0 && ts.st_dev == st.st_dev && ts.st_ino == st.st_ino)
            throw base::RuntimeError(70, {}, "FileCopy " + to); // onto itself
        if (inUse(to))
            throw base::RuntimeError(70, {}, "FileCopy " + to);
        // The final rename needs rights on the folder, not on the target, so a write-protected
        // target would be replaced unless it is tested here.
        if (::access(to.c_str(), W_OK) != 0)
            raiseFileError(errno, "FileCopy", to);
    }
    // Written beside the target and renamed over it, so that a failed copy
    // leaves the old target as it was.
    FileReplacement copy(to, "FileCopy");
    {
        // FileReplacement has already created the temporary file, hence OpenExisting. The inner
        // block closes this handle before commit renames the file.
        FileHandle out(copy.tempPath(), Access::Write, Disposition::OpenExisting, Share::DenyReadWrite);
        copyBytes(from, out);
        // Set after the last write, since writing would move the modification time again. The
        // order is access time, then modification time.
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.nativeHandle(), times);
    }
    // Without an explicit mode the copy would take the permissions of the old target instead of
    // those of the source.
    copy.setMode(st.st_mode & 07777);
    copy.commit();
}

std::vector<DirEntry> findEntries(const std::string& folder, std::string_view pattern)
{
    std::vector<DirEntry> out;
    std::string dirPath = resolveExistingPath(folder.empty() ? "." : folder);
    DIR* dir = ::opendir(dirPath.c_str());
    if (!dir)
        return out;
    while (dirent* e = ::readdir(dir)) {
        std::string_view n = e->d_name;
        if (n == "." || n == ".." || !matchesWildcard(n, pattern))
            continue;
        DirEntry entry;
        entry.name = std::string(n);
        struct stat st {};
        // stat follows symbolic links, so a link to a folder counts as a folder. When it fails, as
        // for a dangling link, the entry is still listed with its default values: no folder, size
        // 0, no attributes.
        if (::stat(joinPath(dirPath, entry.name).c_str(), &st) == 0) {
            entry.isDirectory = S_ISDIR(st.st_mode);
            entry.size = entry.isDirectory ? 0 : static_cast<std::int64_t>(st.st_size);
            entry.modified = oleDateOf(st.st_mtim);
            entry.attributes = attributesOf(st);
        }
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir gives names in no defined order; sorting makes listings repeatable.
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return lessByFoldedName(a.name, b.name); });
    return out;
}

std::string Dir(const std::string& pattern, int attributes)
{
    std::string folder, name;
    std::string p = pattern.empty() ? std::string("*") : pattern;
    if (p.back() == '/')
        p += '*';
    splitPattern(p, folder, name);
    const bool wantDirs = (attributes & vbDirectory) != 0;
    std::vector<std::string> names;
    if (!hasWildcards(name)) {
        std::string resolved = resolveExistingPath(p);
        struct stat st {};
        if (::stat(resolved.c_str(), &st) == 0 && (wantDirs || !S_ISDIR(st.st_mode)))
            names.push_back(fileNameOf(resolved));
    } else {
        // findEntries leaves the two dot entries out, so they are added here, provided the folder
        // exists and the pattern matches them.
        if (wantDirs && pathExists(resolveExistingPath(folder))) {
            // "." and ".." come first, as the file system lists them.
            for (const char* dot : {".", ".."})
                if (matchesWildcard(dot, name))
                    names.emplace_back(dot);
        }
        for (const DirEntry& e : findEntries(folder, name))
            if (wantDirs || !e.isDirectory)
                names.push_back(e.name);
    }
    // The disk is read before the lock is taken, so other threads do not wait for it, and an
    // exception on the way leaves the previous listing usable.
    DirState& s = dirState();
    std::lock_guard guard(s.mutex);
    s.names = std::move(names);
    s.next = 0;
    // An empty result also replaces the earlier listing, so a following Dir() raises error 5.
    s.active = !s.names.empty();
    if (s.names.empty())
        return {};
    return s.names[s.next++];
}

std::string Dir()
{
    DirState& s = dirState();
    std::lock_guard guard(s.mutex);
    if (!s.active)
        throw base::RuntimeError(5, {}, "Dir");
    // With a single match, Dir(pattern) returns it, the next Dir() returns "" and ends the
    // listing, and one more raises 5. The names are a snapshot, so files deleted during the loop
    // do not shift the position.
    if (s.next >= s.names.size()) {
        s.active = false; // a further Dir() without a pattern is an error
        return {};
    }
    return s.names[s.next++];
}

} // namespace files

namespace files {

std::optional<std::string> readFileHead(const std::string& path, std::size_t count)
{
    // The path is opened exactly as given, without the case-insensitive lookup. O_CLOEXEC keeps
    // the descriptor from passing to a program started meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string head(count, '\0');
    std::size_t got = 0;
    bool ok = true;
    // One read may return fewer bytes than asked for, so reading goes on until count is reached or
    // the file ends. A count of 0 still requires that the file can be opened.
    while (got < count) {
        const ssize_t n = ::read(fd, head.data() + got, count - got);
        if (n < 0) {
            // A signal interrupted the call before any data arrived; the same read is tried again.
            if (errno == EINTR)
                continue;
            // Leaves the loop instead of returning, so that the descriptor is closed on this path
            // too.
            ok = false;
            break;
        }
        if (n == 0)
            break;  // a shorter file: the rest stays NUL
        got += std::size_t(n);
    }
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return head;
}

} // namespace files
