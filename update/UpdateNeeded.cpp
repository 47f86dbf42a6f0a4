// The needed test of an offered file.
#include "update/UpdateNeeded.h"

#include "platform/base/Strings.h"

#include <sys/stat.h>


namespace novalink {

std::string installedPath(const UpdateFileEntry& e)
{
    std::string name = e.fileName;
    // The length test keeps the subtraction from wrapping on short names. "tool.exe.zip" is
    // installed as "tool.exe".
    if (name.size() >= 4 && base::UCase(name.substr(name.size() - 4)) == ".ZIP")
        name.resize(name.size() - 4);
    if (e.targetFolder.empty())
        return name;
    std::string folder = e.targetFolder;
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

bool entryNeeded(const UpdateFileEntry& e, const InstalledFile& installed, bool distributableRun, bool thisPcSelected)
{
    bool newer = !installed.exists;
    if (installed.exists) {
        // The recorded version goes before the file's own version note, which counts only when the
        // record is absent or has no version.
        const std::optional<std::uint64_t> version =
            installed.recorded && installed.recorded->version ? installed.recorded->version : installed.version;
        if (e.hasVersion() && version) {
            // The high half outweighs the low one: "2-0" is above "1-9". "1-2" gives 4294967298.
            const std::uint64_t offered = (static_cast<std::uint64_t>(e.versionHigh()) << 32) | e.versionLow();
            if (offered < *version)
                return false;  // a downgrade, whatever the date says
            newer = offered > *version;
        } else {
            // The recorded date; the file's time only where the record has none.
            const std::int64_t since = installed.recorded && installed.recorded->date
                                           ? wallSeconds(*installed.recorded->date)
                                           : installed.modified;
            // Equal times are not newer; the entry must be at least one full second later.
            newer = wallSeconds(e.stamp) - since >= 1;
        }
    }
    // A distributable run also takes files that are not newer, but not a downgrade, which has
    // already returned. The two tests below can only withdraw the need, so a missing file is
    // skipped too if its flag for the selected kind is off.
    bool needed = newer || distributableRun;
    if (thisPcSelected && !e.thisPcFlag)
        needed = false;
    if (!thisPcSelected && !e.distributableFlag)
        needed = false;
    return needed;
}

InstalledFile inspectInstalled(const std::string& path,
                               const std::function<std::optional<std::uint64_t>(const std::string&)>& versionOf)
{
    InstalledFile f;
    struct stat st {};
    // A folder or other non-regular file at the path counts as not installed. The recorded stand
    // is not filled in by this function.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return f;
    f.exists = true;
    if (const auto t = fileTime(path))
        f.modified = wallSeconds(*t);
    if (versionOf)
        f.version = versionOf(path);
    return f;
}

}  // namespace novalink
