// Path texts and file-system routines of the shared module. The path texts
// touch no file; the file routines report every failure to their caller
// (result code, False, or the error dialog), never as success.
#include "core/FilePaths.h"

#include "core/EngineDialogs.h"
#include "core/Settings.h"
#include "core/Tracing.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/Process.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace core {

// ---------------------------------------------------------------- texts

void D_SplitPath(const std::string& path, std::string& folder, std::string& fileName, std::string& extension,
                 std::string& drive, std::string* baseName)
{
    // The four outputs are emptied before path is read, so path must be a different string from
    // each of them. Text left from an earlier call never survives.
    folder.clear();
    fileName.clear();
    extension.clear();
    drive.clear();  // POSIX paths have no drive
    // Without a "/" the folder and the file name stay empty and baseName is not touched; only the
    // extension can still be found.
    auto slash = path.rfind('/');
    if (slash != std::string::npos) {
        folder = path.substr(0, slash + 1);
        fileName = path.substr(slash + 1);
        if (baseName) {
            // The first dot ends the base name while the last one starts the extension:
            // "/a/x.tar.gz" gives "x" and "gz". For "/a/.profile" the dot is at position 0, so
            // baseName keeps what the caller had in it.
            auto dot = fileName.find('.');
            if (dot != std::string::npos && dot >= 1)
                *baseName = fileName.substr(0, dot);
        }
    }
    auto dot = path.rfind('.');
    if (dot != std::string::npos)
        extension = path.substr(dot + 1);
}

std::string D_ShortPath(const std::string& path)
{
    if (path.size() <= 50)
        return path;
    std::string folder, name, ext, drive;
    D_SplitPath(path, folder, name, ext, drive);
    // Capping n at 50 keeps 50 - n from wrapping round, as both are unsigned. A 20-character name
    // leaves 30 characters of folder, 56 characters in all with the dots and the slash; a
    // 70-character name leaves no folder text, and the name still appears whole.
    size_t n = std::min<size_t>(name.size(), 50);
    return folder.substr(0, 50 - n) + "....." + "/" + name;
}

std::string PathJoin(const std::string& first, const std::string& second)
{
    // Only the end of first is looked at. A second that begins with "/" keeps it, so "a" and "/b"
    // give "a//b".
    if (!first.empty() && first.back() == '/')
        return first + second;
    return first + "/" + second;
}

std::string PathAddSlash(const std::string& path)
{
    // An empty path stays empty because a lone "/" would turn "no path" into the root folder.
    // getFilesRek relies on this for an empty prefix.
    if (path.empty() || path.back() == '/')
        return path;
    return path + "/";
}

std::string PathJoinSlash(const std::string& first, const std::string& second)
{
    return PathAddSlash(PathJoin(first, second));
}

std::string PathAppend(const std::string& base, bool addSlash, const std::vector<std::string>& parts)
{
    // An empty part in the middle leaves no trace: "a" with the parts "" and "b" becomes "a/" and
    // then "a/b".
    std::string out = base;
    for (const auto& p : parts)
        out = PathJoin(out, p);
    return addSlash ? PathAddSlash(out) : out;
}

std::string GetFileExt(const std::string& path)
{
    // Both positions are needed, since a dot in a folder name is no extension: in "/a.b/c" the dot
    // stands before the last slash and the result is empty. A dot at position 0, as in ".profile",
    // is ruled out as well.
    auto dot = path.rfind('.');
    auto slash = path.rfind('/');
    if (dot == std::string::npos || dot == 0 || (slash != std::string::npos && dot < slash))
        return {};
    // A name that starts with its only dot has no extension.
    if (slash != std::string::npos && dot == slash + 1)
        return {};
    return path.substr(dot);
}

std::string GetPathWithoutExt(const std::string& path)
{
    // GetFileExt returns the tail of the path or nothing, so cutting by its length removes just
    // that tail: "/a/x.tar.gz" becomes "/a/x.tar", and a path without an extension comes back
    // unchanged.
    return path.substr(0, path.size() - GetFileExt(path).size());
}

std::string GetFileName(const std::string& path)
{
    // The two branches treat the extension differently: "/a/b.txt" gives "b.txt", but a bare
    // "b.txt" gives "b".
    auto slash = path.rfind('/');
    if (slash != std::string::npos)
        return path.substr(slash + 1);
    auto dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string GetFolderName(const std::string& path)
{
    std::string name = GetFileName(path);
    if (name.empty())
        return {};
    return path.substr(0, path.size() - name.size());
}

// ---------------------------------------------------------- file system

bool D_FolderExists(const std::string& path)
{
    if (path.empty())
        return false;
    std::string p = path;
    // The length test keeps the root "/" from becoming an empty text.
    if (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return files::pathExists(p);
}

bool D_ChDir(std::string& folder)
{
    // The name asked for is kept because the loop overwrites folder; comparing the two at success
    // is what tells a fallback from the real thing.
    const std::string asked = folder;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string target = files::resolveExistingPath(folder);
        // The resolved path serves only for the call; folder keeps its own spelling. If a missing
        // folder is asked for and glExpPf then works, the second attempt succeeds but the answer
        // is False.
        if (!target.empty() && ::chdir(target.c_str()) == 0)
            return folder == asked;
        int err = errno;
        if (err == ENOENT || err == ENOTDIR || err == EACCES || folder.empty())
            folder = glExpPf;  // not found or not accessible: the export folder
        else
            folder = files::CurDir();
    }
    return false;
}

bool D_FileCopy(const std::string& source, const std::string& target)
{
    const std::string context = "D_FileCopy | " + source;
    // The loop ends only through a return: a copy that succeeded, or an answer other than retry.
    // Exceptions that are not a base::RuntimeError show no dialog here and go on to the caller.
    for (;;) {
        try {
            files::FileCopy(source, target);
            return true;
        } catch (const base::RuntimeError& e) {
            EngineErrorReport report;
            report.errorGiven = true;
            report.errorNumber = e.number();
            report.errorText = e.description();
            report.ErrInProc = context;
            report.Buttons = "1101";
            if (Engine_ErrorDialog(report) != ErrAntwWiederholen)
                return false;
        }
    }
}

namespace {

bool isSymlink(const std::string& path)
{
    // lstat describes the link itself, where stat would describe its target and never report a
    // link. The path must come without a closing "/", which would make the system follow the link.
    // A path that cannot be read counts as no link.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

void getFilesRek(const std::string& folderIn, const std::string& prefixIn, const std::string& pattern,
                 bool subfolders, std::vector<std::string>& out)
{
    // folder stays the same through the whole recursion and only prefix grows, which keeps the
    // names relative to the starting folder. With folder "/d", the subfolder "a" is searched as
    // "/d/a/" and its file "x.txt" is listed as "a/x.txt".
    std::string folder = PathAddSlash(folderIn);
    std::string prefix = PathAddSlash(prefixIn);
    std::string here = folder + prefix;
    for (const files::DirEntry& e : files::findEntries(here, pattern)) {
        if (e.isDirectory) {
            // A link to a folder may lead out of the tree (or round in it).
            if (subfolders && !isSymlink(here + e.name))
                getFilesRek(folder, prefix + e.name, pattern, subfolders, out);
            continue;
        }
        out.push_back(prefix + e.name);
    }
}

} // namespace

int32_t DirectoryGetFiles(const std::string& folder, const std::string& prefix, std::vector<std::string>& names,
                          const std::string& pattern, bool subfolders)
{
    try {
        // The names are gathered in a local list first, so that an error halfway through the tree
        // leaves the caller's names untouched.
        std::vector<std::string> found;
        getFilesRek(folder, prefix, pattern, subfolders, found);
        if (!found.empty()) {
            // One entry more than was found, since counting starts at 1: three files give four
            // entries, the first one empty.
            names.assign(found.size() + 1, std::string());
            std::copy(found.begin(), found.end(), names.begin() + 1);
        }
        return static_cast<int32_t>(found.size());
    } catch (const base::RuntimeError& e) {
        GlobalErrorMessage(e.number(), e.description(), "BIBModul01.DirectoryGetFiles");
    } catch (const std::exception& e) {
        GlobalErrorMessage(5, e.what(), "BIBModul01.DirectoryGetFiles");
    }
    return 0;
}

// ------------------------------------------------------ file operation

namespace {

std::vector<std::string> splitList(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        // Empty pieces are dropped, so an extra NUL at the end of the list adds no empty path for
        // an operation to work on. The last path counts even without its NUL.
        if (end > start)
            out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The sources of a list: a last part with wildcards stands for the matching
// entries of its folder.
std::vector<std::string> expandSources(const std::vector<std::string>& list)
{
    // A path without wildcards passes unchecked, and if it is missing the operation itself reports
    // it. A pattern that matches nothing adds no entry and raises no error.
    std::vector<std::string> out;
    for (const auto& s : list) {
        std::string name = files::fileNameOf(s);
        if (!files::hasWildcards(name)) {
            out.push_back(s);
            continue;
        }
        std::string folder = files::folderOf(s);
        for (const files::DirEntry& e : files::findEntries(folder, name))
            out.push_back(files::joinPath(files::resolveExistingPath(folder), e.name));
    }
    return out;
}

std::string percentEncode(const std::string& path)
{
    return files::percentEncodePath(path);
}

// Moves path into the trash with its .trashinfo (freedesktop trash).
void moveToTrash(const std::string& path, std::error_code& ec)
{
    // The info file has to name a place that holds whatever the current folder is later, hence the
    // absolute path.
    fs::path src = fs::absolute(path, ec);
    if (ec)
        return;
    // symlink_status does not follow links, so a link whose target is gone can still be put into
    // the trash.
    if (!fs::exists(fs::symlink_status(src, ec))) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        return;
    }
    std::string trash = TrashFolder();
    fs::create_directories(trash + "/files", ec);
    if (ec)
        return;
    fs::create_directories(trash + "/info", ec);
    if (ec)
        return;
    std::string base = src.filename().string();
    std::string name = base;
    // A name must be free in both folders, because the file and its info file are paired by name.
    // If "brief.txt" is taken, "brief.txt.2" is tried, then "brief.txt.3".
    for (int n = 2; fs::exists(fs::symlink_status(trash + "/files/" + name)) ||
                    fs::exists(fs::symlink_status(trash + "/info/" + name + ".trashinfo"));
         ++n)
        name = base + "." + std::to_string(n);
    // The info file first, so that a trashed file never lacks its origin.
    std::string info = trash + "/info/" + name + ".trashinfo";
    {
        // The trash format records the deletion date in local time without a zone. The text takes
        // 19 characters and its closing NUL, which fits the buffer.
        std::time_t now = std::time(nullptr);
        std::tm tm {};
        localtime_r(&now, &tm);
        char when[32];
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S", &tm);
        std::ofstream out(info, std::ios::binary);
        out << "[Trash Info]\nPath=" << percentEncode(src.lexically_normal().string()) << "\nDeletionDate=" << when
            << "\n";
        if (!out) {
            ec = std::make_error_code(std::errc::io_error);
            return;
        }
    }
    std::string dest = trash + "/files/" + name;
    // A rename works only within one file system. Across two, the tree is copied with its links
    // kept as links, and the source is removed only after the copy has succeeded.
    fs::rename(src, dest, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        fs::copy(src, dest, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
        if (!ec)
            fs::remove_all(src, ec);
    }
    // After a failed rename the info file is taken back, so that the trash does not list an entry
    // it never received.
    if (ec)
        fs::remove(info);
}

// An existing target folder is merged into: files of the same name are replaced, and others
// already there stay.
void copyEntry(const std::string& from, const std::string& to, std::error_code& ec)
{
    auto st = fs::symlink_status(files::resolveExistingPath(from), ec);
    if (ec)
        return;
    // Links are copied as links: the copy never reads outside the tree.
    fs::copy(files::resolveExistingPath(from), to,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing | fs::copy_options::copy_symlinks,
             ec);
    (void)st;
}

void moveEntry(const std::string& from, const std::string& to, std::error_code& ec)
{
    // Within one file system this replaces an existing file but fails on a folder that is not
    // empty. Only the way across file systems goes through copyEntry, which merges.
    fs::rename(files::resolveExistingPath(from), to, ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        copyEntry(from, to, ec);
        // The source goes only after a copy without error; a copy that broke off leaves it in
        // place.
        if (!ec)
            fs::remove_all(files::resolveExistingPath(from), ec);
    }
}

} // namespace

std::string TrashFolder()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as not set.
    if (data && *data)
        return std::string(data) + "/Trash";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share/Trash";
}

int32_t D_ShFileOp(const std::string& sourceList, const std::string& targetList, int16_t operation, int32_t,
                   int16_t flags, bool multipleTargets)
{
    if (multipleTargets && operation != FO_DELETE)
        flags |= FOF_MULTIDESTFILES;
    std::vector<std::string> sources = expandSources(splitList(sourceList));
    std::vector<std::string> targets = splitList(targetList);
    std::error_code ec;
    std::string failed;

    // Only the first failing path is kept. The loops below keep the first error in the same way,
    // so the message shows a path and an error that belong together.
    auto fail = [&](const std::string& path) {
        if (failed.empty())
            failed = path;
    };

    if (sources.empty() && !splitList(sourceList).empty() &&
        !files::hasWildcards(files::fileNameOf(splitList(sourceList).front()))) {
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
        fail(splitList(sourceList).front());
    }

    switch (operation) {
    case FO_DELETE:
        // A failure does not stop the loop: the remaining paths are still deleted, and the result
        // reports the first error.
        for (const auto& s : sources) {
            std::error_code one;
            // remove_all answers 0 without an error when the path does not exist; that case is
            // turned into an error so that a missing path is not reported as deleted.
            if (flags & FOF_ALLOWUNDO)
                moveToTrash(files::resolveExistingPath(s), one);
            else if (fs::remove_all(files::resolveExistingPath(s), one) == 0 && !one)
                one = std::make_error_code(std::errc::no_such_file_or_directory);
            if (one) {
                ec = ec ? ec : one;
                fail(s);
            }
        }
        break;
    case FO_RENAME:
        // Counted after the wildcards are expanded, so a pattern that matches two files is
        // refused. Unlike a move, a rename does not fall back to copying when the target lies on
        // another file system.
        if (sources.size() != 1 || targets.size() != 1) {
            ec = std::make_error_code(std::errc::invalid_argument);
            fail(sourceList);
            break;
        }
        fs::rename(files::resolveExistingPath(sources[0]), targets[0], ec);
        if (ec)
            fail(sources[0]);
        break;
    case FO_COPY:
    case FO_MOVE: {
        if (targets.empty()) {
            ec = std::make_error_code(std::errc::invalid_argument);
            fail(sourceList);
            break;
        }
        // The sources are counted after expansion here too. Two sources with two targets go pair
        // by pair when the flag is set; three sources with two targets fit neither form and are
        // refused below before anything is copied.
        bool pairwise = (flags & FOF_MULTIDESTFILES) && targets.size() == sources.size() && targets.size() > 1;
        if (!pairwise && targets.size() != 1) {
            ec = std::make_error_code(std::errc::invalid_argument);
            fail(targetList);
            break;
        }
        // A single target is a folder to copy into when it exists as one or
        // when several sources go there; one source goes onto its name.
        bool intoFolder = false;
        // A wildcard means a folder even when just one entry matches, so the number of matches
        // does not change where the files land. The folder is created if needed; an error from
        // that is not kept, as the copy or move into it then fails with its own.
        if (!pairwise) {
            std::error_code probe;
            intoFolder = fs::is_directory(files::resolveExistingPath(targets[0]), probe) ||
                         sources.size() > 1 || files::hasWildcards(files::fileNameOf(splitList(sourceList).front()));
            if (intoFolder)
                fs::create_directories(targets[0], probe);
        }
        for (size_t i = 0; i < sources.size(); ++i) {
            // With the single source "/a/b.txt" and the target "/d", the result is "/d/b.txt" if
            // "/d" is a folder, and a file named "/d" if nothing is there yet.
            std::string to = pairwise ? targets[i]
                                      : (intoFolder ? PathJoin(files::resolveExistingPath(targets[0]),
                                                               files::fileNameOf(sources[i]))
                                                    : targets[0]);
            std::error_code one;
            if (operation == FO_COPY)
                copyEntry(sources[i], to, one);
            else
                moveEntry(sources[i], to, one);
            if (one) {
                ec = ec ? ec : one;
                fail(sources[i]);
            }
        }
        break;
    }
    default:
        ec = std::make_error_code(std::errc::invalid_argument);
        fail(sourceList);
        break;
    }

    if (!ec)
        return 0;
    // One box is shown for the whole operation, however many paths failed.
    if (!(flags & FOF_NOERRORUI))
        Engine_MsgBox(failed + "\r\n\r\n" + ec.message(), MsgCritical, "Fehler");
    return ec.value() != 0 ? ec.value() : 1;
}

bool D_DeleteFolder(const std::string& folder, bool noConfirmation, bool silent, bool noErrorUI)
{
    if (folder.empty())
        return true;
    std::string f = folder;
    if (f.size() > 1 && f.back() == '/')
        f.pop_back();
    // FOF_ALLOWUNDO is not among the flags, so the folder is removed for good and does not go to
    // the trash.
    int16_t flags = static_cast<int16_t>((noConfirmation ? FOF_NOCONFIRMATION : 0) | (silent ? FOF_SILENT : 0) |
                                         (noErrorUI ? FOF_NOERRORUI : 0));
    // The NUL is built as a one-character string because the literal "\0" would append nothing.
    return D_ShFileOp(f + std::string(1, '\0'), "", FO_DELETE, 0, flags, false) == 0;
}

bool D_DeleteList(const std::string& list, bool noConfirmation, bool silent, bool noErrorUI)
{
    int16_t flags = static_cast<int16_t>((noConfirmation ? FOF_NOCONFIRMATION : 0) | (silent ? FOF_SILENT : 0) |
                                         (noErrorUI ? FOF_NOERRORUI : 0));
    // A list that is empty, or whose patterns match nothing, has no path that could fail and so
    // answers True.
    return D_ShFileOp(list, "", FO_DELETE, 0, flags, false) == 0;
}

std::string CreateGUIDString()
{
    unsigned char b[16];
    try {
        std::random_device rd;
        for (int i = 0; i < 16; i += 4) {
            // Each draw supplies 32 bits, spread over four bytes from the lowest up, so four draws
            // fill the 16 bytes.
            unsigned v = rd();
            for (int k = 0; k < 4; ++k)
                b[i + k] = static_cast<unsigned char>(v >> (8 * k));
        }
    } catch (const std::exception&) {
        return {};  // no source of random numbers
    }
    // These two steps fix six of the 128 bits and leave the others random: 0xA7 becomes 0x47 here
    // and 0xD5 becomes 0x95 in the next line. The 13th digit is therefore always 4 and the 17th
    // one of 8, 9, A or B.
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // variant
    // Room for 32 digits and a NUL: every snprintf writes two digits and a NUL that the next pair
    // overwrites, and the last NUL lands in the 33rd place.
    char out[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(out + 2 * i, 3, "%02X", b[i]);
    return std::string(out, 32);
}

double G_Sum4(double a, double b, double c, double d) { return a + b + c + d; }

// The sign of b does not matter for the test: 1 by -0.5 gives -2, while 1 by 0.000001 gives 0 and
// not a million. A divisor that is not a number fails the comparison and gives 0 too.
double G_Div(double a, double b) { return std::fabs(b) > 1E-5 ? a / b : 0; }

} // namespace core
