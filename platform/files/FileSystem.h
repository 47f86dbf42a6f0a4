// The classic runtime's file-system statements and functions over POSIX
// paths: FileLen, FileDateTime, GetAttr/SetAttr, Kill, Name, MkDir, RmDir,
// CurDir, ChDir, FileCopy and Dir, plus Windows wildcard matching. Existing
// files are found by a case-insensitive match when the exact name is
// missing; new files and folders get exactly the given names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace files {

// The runtime's attribute bits.
enum VbFileAttribute : int {
    vbNormal = 0,
    vbReadOnly = 1,
    vbHidden = 2,
    vbSystem = 4,
    vbVolume = 8,
    vbDirectory = 16,
    vbArchive = 32,
};

// True when the open file fd lies on a file system whose pages every read,
// write and mapping of this machine goes through and whose changes this
// machine sees made (ext2/3/4, XFS, Btrfs, tmpfs, F2FS, overlayfs, ramfs);
// false for a network file system or when it cannot be told.
bool onLocalFileSystem(int fd);

// Windows wildcard match of one name, ignoring case: "*" any run, "?" one
// character; a pattern ending in ".*" also matches the name without that
// extension ("*.*" matches every name, "Plan.*" matches "Plan"), and one
// ending in a single "." matches names without a dot ("*." matches "README").
bool matchesWildcard(std::string_view name, std::string_view pattern);
// True when the text holds "*" or "?".
bool hasWildcards(std::string_view text);

// Size in bytes of a file (0 for a folder). 53/76 when missing.
std::int64_t FileLen(const std::string& path);
// Last modification as an OLE date in local time. 53/76 when missing.
double FileDateTime(const std::string& path);
// vbDirectory for folders, vbArchive for files, plus vbReadOnly when the
// owner has no write permission. 53/76 when missing.
int GetAttr(const std::string& path);
// vbReadOnly removes every write permission, its absence gives the owner
// write permission back; the other bits are accepted and have no effect.
// 75 while the file is open under a file number of this process.
void SetAttr(const std::string& path, int attributes);

// Deletes the files that match the name pattern in its folder (folders are
// never deleted). 53 when nothing matches, 76 when the folder is missing,
// 75 for a file that is open (by any of our processes), read-only or not
// deletable; the files before it are gone by then.
void Kill(const std::string& pattern);
// Name oldPath As newPath: renames or moves a file or folder. 53 when
// oldPath is missing, 58 when newPath exists (unless it is oldPath itself in
// other letter case), 75 for an open file, 74 for a folder moved to another
// file system (a file is copied and the original deleted).
void Name(const std::string& oldPath, const std::string& newPath);
// 75 when it exists, 76 when the parent folder is missing.
void MkDir(const std::string& path);
// 75 when not empty, 76 when missing.
void RmDir(const std::string& path);
// The current folder (no trailing "/"; "/" for the root).
std::string CurDir();
// 76 when missing, 75 without permission.
void ChDir(const std::string& path);
// Copies source to target, replacing it and keeping the modification time
// and permissions. 53 when the source is missing, 70 when the source is
// open for writing or the target is open by another handle, 75 when the
// target cannot be written. The target is complete or untouched.
void FileCopy(const std::string& source, const std::string& target);

// Dir(pattern, attributes): the first entry of the pattern's folder whose
// name matches (names only, no folder); "" when none. Files always count,
// folders (with "." and "..") only when attributes has vbDirectory; the
// other bits add nothing since hidden and system files do not exist here.
// A pattern without wildcards names one entry (its name as stored on disk),
// a pattern ending in "/" lists its folder, "" lists the current folder. A
// missing folder gives "". Entries come in case-insensitive name order.
std::string Dir(const std::string& pattern, int attributes = vbNormal);
// Dir(): the next entry of the last listing; "" at the end. 5 when there is
// no listing or its end was already reported.
std::string Dir();

// One entry of a folder listing (FindFirstFile/FindNextFile).
struct DirEntry {
    std::string name;
    bool isDirectory = false;
    std::int64_t size = 0;
    double modified = 0; // OLE date, local time
    int attributes = 0;  // as GetAttr
};
// The entries of folder/pattern in the order Dir gives them, without "."
// and ".."; a folder that cannot be read gives none.
std::vector<DirEntry> findEntries(const std::string& folder, std::string_view pattern);

// The first bytes of a file (opened for reading, shared): exactly count
// bytes, those past the end of a shorter file NUL. nullopt when the file
// cannot be opened or a read fails. Safe to call from any thread.
std::optional<std::string> readFileHead(const std::string& path, std::size_t count);

// Crash-safe replacement of a whole file: the new content goes to a
// temporary file made exclusively beside the target (same folder, so the
// rename is atomic), is synced, gets the permissions of the existing target
// (else 0666 less the umask) and is renamed over the target. Until then the
// old file stays byte-identical; a failure removes the temporary file.
// Temporary files of the same target that killed saves left (unlocked and
// unchanged for a minute) are removed when the next save begins.
// Errors throw base::RuntimeError as raiseFileError does: the number from
// errno (76 for a missing folder, 75 read-only, 61 disk full, 57 I/O) and
// the context "<operation> <target>".
class FileReplacement {
public:
    // Creates the temporary file (owner-only until committed).
    explicit FileReplacement(std::string target, std::string operation = "Save");
    // Closes and removes the temporary file unless it was committed.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const std::string& target() const noexcept { return target_; }
    // The temporary file: written through write(), or by another writer
    // that opens or recreates it by this name.
    const std::string& tempPath() const noexcept { return temp_; }

    // Appends bytes to the temporary file (retries partial writes).
    void write(const void* data, std::size_t size);
    // Permissions the new file gets instead of the target's (or the usual).
    void setMode(unsigned mode) noexcept { mode_ = static_cast<int>(mode & 07777); }
    // Syncs the temporary file as it stands by its name, gives it its
    // permissions and renames it over the target.
    void commit();
    // Removes the temporary file now; the target stays as it was.
    void discard() noexcept;

private:
    std::string target_;
    std::string operation_;
    std::string temp_;
    int fd_ = -1;
    int lockFd_ = -1;   // holds the lock that marks the temporary file as in use
    int mode_ = -1;
    bool done_ = false;
};

// Replaces target's content with bytes (see FileReplacement).
void writeFileReplacing(const std::string& target, std::span<const std::uint8_t> bytes,
                        const std::string& operation = "Save");
void writeFileReplacing(const std::string& target, std::string_view bytes,
                        const std::string& operation = "Save");
// Replaces target with what produce writes to the temporary file whose path
// it is given (for libraries that write to a name). An exception of
// produce removes the temporary file and passes on unchanged.
void writeFileReplacingWith(const std::string& target,
                            const std::function<void(const std::string& tempPath)>& produce,
                            const std::string& operation = "Save");
// The same as writeFileReplacing for callers that report a failure as a
// code: 0 when done, else the errno of the failed step (errno is set too).
int tryWriteFileReplacing(const std::string& target, std::span<const std::uint8_t> bytes) noexcept;
int tryWriteFileReplacing(const std::string& target, std::string_view bytes) noexcept;
// The same for a note that matters only while its writer runs (who holds
// a lock): readers see it whole or not at all, but it is not forced to the
// disk first, as a crash leaves such a note stale anyway. The leftovers of
// killed note writes are removed at a target's first note in the process.
int tryWriteNoteReplacing(const std::string& target, std::string_view bytes) noexcept;

} // namespace files
