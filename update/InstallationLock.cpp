// The installation's update lock and the description of its holder.
#include "update/InstallationLock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace novalink {

InstallationLock::InstallationLock(InstallationLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

InstallationLock& InstallationLock::operator=(InstallationLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

InstallationLock::~InstallationLock() { release(); }

void InstallationLock::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool InstallationLock::take(const std::string& programFolder, std::string& holder)
{
    release();
    holder.clear();
    // Close-on-exec: the programs the client starts after the run (the
    // updated program) must not hold the installation's lock.
    const int fd = ::open(programFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        fd_ = fd;
        return true;
    }
    struct stat st {};
    const int pid = ::fstat(fd, &st) == 0 ? lockHolder(st.st_dev, st.st_ino) : 0;
    ::close(fd);
    holder = pid > 0 ? describeClient(pid) : std::string("Novalink (Prozess unbekannt)");
    return false;
}

int lockHolder(unsigned long long device, unsigned long long inode)
{
    // Lines such as "1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF"; the
    // device as major:minor in hexadecimal, the inode in decimal. A line
    // with "->" is a waiter, not a holder.
    std::ifstream in("/proc/locks");
    for (std::string line; std::getline(in, line);) {
        if (line.find("->") != std::string::npos)
            continue;
        std::istringstream words(line);
        std::string number, kind, advisory, mode, pid, file;
        if (!(words >> number >> kind >> advisory >> mode >> pid >> file))
            continue;
        unsigned major = 0, minor = 0;
        unsigned long long ino = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%llu", &major, &minor, &ino) != 3)
            continue;
        if (ino != inode || makedev(major, minor) != device)
            continue;
        // A holder that has just ended may still stand in the list while
        // its files are closed: the one that still runs is named.
        try {
            const int n = std::stoi(pid);
            struct stat st {};
            if (n > 0 && ::stat(("/proc/" + std::to_string(n)).c_str(), &st) == 0)
                return n;
        } catch (...) {
        }
    }
    return 0;
}

namespace {

// The NUL-separated entries of /proc/<pid>/<name>; empty when unreadable.
std::vector<std::string> procEntries(int pid, const char* name)
{
    std::vector<std::string> out;
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + name, std::ios::binary);
    for (std::string e; std::getline(in, e, '\0');)
        out.push_back(e);
    return out;
}

std::string userName(unsigned long uid)
{
    const passwd* pw = ::getpwuid(static_cast<uid_t>(uid));
    return pw ? std::string(pw->pw_name) : std::to_string(uid);
}

} // namespace

std::string describeClient(int pid)
{
    struct stat st {};
    const std::string proc = "/proc/" + std::to_string(pid);
    std::string user = ::stat(proc.c_str(), &st) == 0 ? userName(st.st_uid) : std::string("unbekannt");
    std::string road;
    // The member who asked the install service (readable for root, the
    // service's own user).
    for (const std::string& e : procEntries(pid, "environ"))
        if (e.rfind("CUSTRA_CALLER_UID=", 0) == 0) {
            const std::string id = e.substr(18);
            if (!id.empty() && id.size() <= 10 && id.find_first_not_of("0123456789") == std::string::npos) {
                user = userName(std::stoul(id));
                road = " über den Installationsdienst";
            }
        }
    // The switches are readable by every user.
    std::string startPrg;
    bool service = false;
    const std::vector<std::string> args = procEntries(pid, "cmdline");
    for (const std::string& a : args) {
        for (const char* s : {"/StartAsService=1", "/StartAsService=TRUE", "/StartAsService=WAHR"})
            if (a.find(s) != std::string::npos)
                service = true;
        if (const std::size_t at = a.find("/LUStartPrg="); at != std::string::npos) {
            startPrg = a.substr(at + 12);
            startPrg = startPrg.substr(0, startPrg.find_first_of(" /"));
        }
    }
    if (road.empty() && service)
        road = " über den Installationsdienst";
    const std::string program = args.empty() ? std::string() : args[0].substr(args[0].find_last_of('/') + 1);
    if (road.empty() && program == "NovalinkCopy")
        road = " aus dem Menü von " + (startPrg.empty() ? std::string("Korvane") : startPrg);
    return "Novalink (Benutzer " + user + road + ", Prozess " + std::to_string(pid) + ")";
}

} // namespace novalink
