// The needed test of an offered file.
#include "update/UpdateNeeded.h"

#include "platform/base/Strings.h"

#include <sys/stat.h>

#include <ctime>

namespace novalink {

std::string installedPath(const UpdateFileEntry& e)
{
    std::string name = e.fileName;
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
    bool newerByVersion = false;
    if (e.hasVersion() && installed.exists && installed.version) {
        const std::uint64_t offered = (static_cast<std::uint64_t>(e.versionHigh()) << 32) | e.versionLow();
        if (offered < *installed.version)
            return false;  // a downgrade, whatever the date says
        newerByVersion = offered > *installed.version;
    }
    const bool newerByDate = !installed.exists || wallSeconds(e.stamp) - installed.modified >= 1;
    bool needed = newerByVersion || newerByDate || distributableRun;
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
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return f;
    f.exists = true;
    std::tm local{};
    const std::time_t t = st.st_mtime;
    ::localtime_r(&t, &local);
    f.modified = wallSeconds(EntryTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                       local.tm_min, local.tm_sec});
    if (versionOf)
        f.version = versionOf(path);
    return f;
}

}  // namespace novalink
