// The error log: appends and trims under an OFD lock on the log file. A
// trim replaces the file, so a writer that waited on the old file's lock
// notices that the name now names another file and locks that one instead.
#include "printserver/PrevoraErrorLog.h"

#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/files/FileSystem.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace prevora {
namespace {

std::string& logPathOverride()
{
    static std::string path;
    return path;
}

bool lockWhole(int fd)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    while (::fcntl(fd, F_OFD_SETLKW, &fl) != 0)
        if (errno != EINTR)
            return false;
    return true;
}

// Opens the log and locks it, making sure the lock holds on the file that
// the name names now. -1 when it cannot be opened.
int openLocked(const std::string& path)
{
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        struct stat a {}, b {};
        if (lockWhole(fd) && ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_ino == b.st_ino &&
            a.st_dev == b.st_dev)
            return fd;
        ::close(fd);
    }
    return -1;
}

bool writeAll(int fd, const char* p, std::size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

} // namespace

std::string ErrorLogPath()
{
    if (!logPathOverride().empty())
        return logPathOverride();
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ErrorLogPath), &info) && info.dli_fname)
        return (std::filesystem::path(info.dli_fname).parent_path() / "PREVORAErrors.log").string();
    return "PREVORAErrors.log";
}

void SetErrorLogPath(const std::string& path) { logPathOverride() = path; }

std::string ErrorLogLine(std::int32_t number, const std::string& modul, const std::string& description)
{
    const base::Variant now = base::Variant::date(base::Now());
    std::string line = base::Format(now, "Short Date") + "; " + base::Format(now, "Long Time") + "; ";
    line += "Fehler: " + std::to_string(number) + "; ";
    if (!modul.empty())
        line += "Modul: " + modul + "; ";
    if (!description.empty())
        line += "Beschreibung: " + description;
    return line;
}

void AppendErrorLog(const std::string& path, std::int32_t number, const std::string& modul,
                    const std::string& description, std::int32_t maxSize)
{
    const int fd = openLocked(path);
    if (fd < 0)
        return; // the log never reports its own failures
    const std::string line = base::toAnsi(ErrorLogLine(number, modul, description)) + "\r\n";
    writeAll(fd, line.data(), line.size());
    struct stat st {};
    if (maxSize >= 0 && ::fstat(fd, &st) == 0 && st.st_size - maxSize >= 1) {
        // Keep the last maxSize + 1 bytes: copy them into a new file, rename it over the log.
        const off_t keep = static_cast<off_t>(maxSize) + 1;
        std::vector<char> tail(static_cast<std::size_t>(std::min<off_t>(keep, st.st_size)));
        const off_t from = st.st_size - static_cast<off_t>(tail.size());
        // The copy replaces the log while the lock is held; a failed copy
        // is removed and the log stays untrimmed.
        if (::pread(fd, tail.data(), tail.size(), from) == static_cast<ssize_t>(tail.size()))
            files::tryWriteFileReplacing(path, std::string_view(tail.data(), tail.size()));
    }
    ::close(fd);
}

} // namespace prevora
