// Path helpers and the case-insensitive lookup of existing files.
#include "platform/files/Paths.h"

#include "platform/files/CaseFold.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

namespace files {

std::string normalizePath(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    if (name.empty())
        return std::string(folder);
    if (name.front() == '/')
        return std::string(name);
    std::string out(folder);
    // The checks above leave a folder that is not empty, so back() is valid here. The root "/"
    // with "a" gives "/a", not "//a".
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::string folderOf(std::string_view path)
{
    auto pos = path.rfind('/');
    if (pos == std::string_view::npos)
        return {};
    // For "/a" the substring before the slash would be empty, which is the result for a bare name
    // like "a"; the root has to stay distinguishable from that.
    if (pos == 0)
        return "/";
    return std::string(path.substr(0, pos));
}

std::string fileNameOf(std::string_view path)
{
    auto pos = path.rfind('/');
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

std::string extensionOf(std::string_view path)
{
    std::string name = fileNameOf(path);
    auto pos = name.rfind('.');
    // A dot at position 0 marks a hidden file, not an extension: ".profile" gives "", while
    // "a.tar.gz" gives "gz".
    if (pos == std::string::npos || pos == 0)
        return {};
    return name.substr(pos + 1);
}

std::string baseNameOf(std::string_view path)
{
    std::string name = fileNameOf(path);
    auto pos = name.rfind('.');
    // The same test as in extensionOf, so both cut at the same dot: "a.tar.gz" gives "a.tar", and
    // ".profile" stays whole.
    if (pos == std::string::npos || pos == 0)
        return name;
    return name.substr(0, pos);
}

std::string withTrailingSlash(std::string_view path)
{
    std::string out(path);
    // An empty path must not become "/", which would turn "nowhere given" into the root folder.
    if (!out.empty() && out.back() != '/')
        out += '/';
    return out;
}

std::string userDataFolder()
{
    // A relative value is ignored like an unset one. Without a usable HOME either, the result is
    // "/tmp/.local/share".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return std::string(xdg);
    const char* home = std::getenv("HOME");
    return joinPath(home && *home ? home : "/tmp", ".local/share");
}

std::string userCacheFolder()
{
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg);
    const char* home = std::getenv("HOME");
    return joinPath(home && *home ? home : "/tmp", ".cache");
}

std::string tempFolder()
{
    const char* tmp = std::getenv("TMPDIR");
    return withTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

bool pathExists(const std::string& path)
{
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link whose target is gone still counts as
    // existing.
    return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// The entry of folder whose name equals name ignoring case; the smallest
// such name in byte order, so the choice does not depend on directory order.
bool findNoCase(const std::string& folder, const std::string& name, std::string& found)
{
    // An empty folder means that a relative path is still at its first component, so the current
    // folder is searched.
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return false;
    std::vector<std::string> matches;
    while (dirent* entry = ::readdir(dir)) {
        std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (equalsNoCase(entryName, name))
            matches.emplace_back(entryName);
    }
    ::closedir(dir);
    if (matches.empty())
        return false;
    // With "Readme" and "README" both present, "readme" finds "README", because "E" sorts before
    // "e".
    found = *std::min_element(matches.begin(), matches.end());
    return true;
}

} // namespace

// Example: only "/data" exists and "/Data/New/x.txt" is asked for. "Data" is replaced by "data",
// "New" has no match, and the result is "/data/New/x.txt".
std::string resolveExistingPath(const std::string& path)
{
    if (path.empty() || pathExists(path))
        return path;
    // Walk the components: keep each one that exists, replace a missing one
    // by its case-insensitive match.
    std::string resolved = path.front() == '/' ? "/" : "";
    std::size_t pos = 0;
    while (pos < path.size()) {
        const std::size_t partStart = pos;
        std::size_t next = path.find('/', pos);
        std::string part = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        pos = next == std::string::npos ? path.size() : next + 1;
        // The leading slash and doubled slashes give empty parts; skipping them makes "a//B"
        // resolve like "a/B".
        if (part.empty())
            continue;
        std::string candidate = resolved.empty() ? part : joinPath(resolved, part);
        if (!pathExists(candidate)) {
            std::string match;
            if (part == "." || part == ".." || !findNoCase(resolved, part, match)) {
                // Nothing of that name: the folders found so far, then the
                // rest exactly as given (a new file gets its exact name).
                std::string rest = path.substr(partStart);
                // Empty parts were skipped, so rest never starts with "/" and joinPath cannot
                // mistake it for an absolute name that replaces resolved.
                return resolved.empty() ? rest : joinPath(resolved, rest);
            }
            candidate = resolved.empty() ? match : joinPath(resolved, match);
        }
        resolved = candidate;
    }
    // Splitting into components loses a closing slash, so it is put back here.
    if (path.back() == '/')
        resolved = withTrailingSlash(resolved);
    return resolved;
}

} // namespace files
