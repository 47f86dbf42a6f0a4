// The systemd units of the service, and the manager calls that load them.
#include "setup/service/Units.h"

#include "native/utilor/InstallRequest.h"
#include "setup/service/ServiceConfig.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace sertavo {

namespace {

constexpr const char* kSocketUnit = "sertavo.socket";
constexpr const char* kServiceUnit = "sertavo.service";

std::string unitPath(const char* unit)
{
    return unitFolder() + "/" + unit;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Writes text to path through a temporary file renamed over it, readable
// by all and writable by the owner only: 0 or errno.
int writeFile(const std::string& path, const std::string& text)
{
    const std::string tmp = path + ".new";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return errno;
    ::fchmod(fd, 0644);
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            int e = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            return e;
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return e;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        return e;
    }
    return 0;
}

// The folder of path ("/" for a file at the top).
std::string folderOf(const std::string& path)
{
    auto cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

// mkdir -p of folder (0755, readable by all): 0 or errno, with the folder
// that could not be made in what.
int makeFolders(const std::string& folder, std::string& what)
{
    for (std::size_t at = folder.find('/', 1);; at = folder.find('/', at + 1)) {
        const std::string part = folder.substr(0, at);
        if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            what = part;
            return errno;
        }
        if (at == std::string::npos)
            return 0;
    }
}

// One call of the manager's method without an answer of interest: 0 or errno.
int callManager(const char* method, const char* types, ...)
{
    sd_bus* bus = nullptr;
    int r = sd_bus_open_system(&bus);
    if (r < 0)
        return -r;
    sd_bus_message* m = nullptr;
    r = sd_bus_message_new_method_call(bus, &m, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                       "org.freedesktop.systemd1.Manager", method);
    if (r >= 0 && types && *types) {
        va_list ap;
        va_start(ap, types);
        r = sd_bus_message_appendv(m, types, ap);
        va_end(ap);
    }
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    if (r >= 0)
        r = sd_bus_call(bus, m, 0, &error, &reply);
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(m);
    sd_bus_flush_close_unref(bus);
    return r < 0 ? -r : 0;
}

} // namespace

std::string unitFolder()
{
    const char* d = std::getenv("CUSTRA_UNIT_DIR");
    return (d && *d) ? std::string(d) : std::string("/usr/local/lib/systemd/system");
}

std::string socketUnitText(const std::string& socketPath, const std::string& group)
{
    return "[Unit]\n"
           "Description=Zelm Custra install service socket\n"
           "\n"
           "[Socket]\n"
           "ListenStream=" + socketPath + "\n"
           "SocketUser=root\n"
           "SocketGroup=" + group + "\n"
           "SocketMode=0660\n"
           "DirectoryMode=0755\n"
           "\n"
           "[Install]\n"
           "WantedBy=sockets.target\n";
}

std::string serviceUnitText(const std::string& programPath)
{
    return "[Unit]\n"
           "Description=Zelm Custra install service\n"
           "Requires=sertavo.socket\n"
           "After=sertavo.socket\n"
           "\n"
           "[Service]\n"
           "Type=simple\n"
           "ExecStart=" + programPath + "\n"
           // The update clients' downloads: a run's own folder below it.
           "CacheDirectory=custra\n"
           "CacheDirectoryMode=0700\n"
           "\n"
           "[Install]\n"
           "Also=sertavo.socket\n";
}

bool QueryInstalled()
{
    return exists(unitPath(kSocketUnit)) && exists(unitPath(kServiceUnit));
}

int InstallUnits(const std::string& programPath, std::string* failed)
{
    std::string what;
    auto fail = [&](int e, const std::string& path) {
        if (failed)
            *failed = path;
        return e;
    };
    const std::string config = installrequest::configPath();
    if (!exists(config)) {
        if (int e = makeFolders(folderOf(config), what))
            return fail(e, what);
        // No settings folder of its own: the started client reads the
        // installation's settings beside its program folder.
        const std::string client = folderOf(programPath) + "/Novalink";
        if (int e = writeFile(config, defaultConfigText(client, "")))
            return fail(e, config);
    }
    ServiceConfig c = readConfig(config);
    std::string group = "root";
    if (c.loaded && !c.group.empty())
        group = c.group;
    // A fresh machine may lack the whole folder (/usr/local/lib/systemd).
    if (int e = makeFolders(unitFolder(), what))
        return fail(e, what);
    int e = writeFile(unitPath(kSocketUnit), socketUnitText(installrequest::socketPath(), group));
    if (e)
        fail(e, unitPath(kSocketUnit));
    if (!e && (e = writeFile(unitPath(kServiceUnit), serviceUnitText(programPath))))
        fail(e, unitPath(kServiceUnit));
    if (!e) {
        e = reloadManager();
        if (e && noServiceManager(e))
            return kNoServiceManager;
        if (e)
            fail(e, "systemd (Reload)");
    }
    if (e) {
        // Not installed: no unit file makes a later run say it is.
        for (const char* unit : {kSocketUnit, kServiceUnit})
            ::unlink(unitPath(unit).c_str());
    }
    return e;
}

bool noServiceManager(int error)
{
    return error == ENOENT || error == ECONNREFUSED || error == EHOSTUNREACH || error == ENXIO ||
           error == ENOMEDIUM;
}

int RemoveUnits()
{
    // Stopped and disabled first, so nothing is left listening or linked;
    // without a manager nothing runs or is linked, and the files go.
    bool manager = true;
    for (const char* unit : {kSocketUnit, kServiceUnit}) {
        if (!manager)
            break;
        if (int e = callManager("StopUnit", "ss", unit, "replace")) {
            if (!noServiceManager(e))
                return e;
            manager = false;
        }
    }
    if (manager) {
        sd_bus* bus = nullptr;
        int r = sd_bus_open_system(&bus);
        if (r < 0)
            return -r;
        sd_bus_error error = SD_BUS_ERROR_NULL;
        sd_bus_message* m = nullptr;
        sd_bus_message* reply = nullptr;
        r = sd_bus_message_new_method_call(bus, &m, "org.freedesktop.systemd1", "/org/freedesktop/systemd1",
                                           "org.freedesktop.systemd1.Manager", "DisableUnitFiles");
        const char* units[] = {kSocketUnit, kServiceUnit, nullptr};
        if (r >= 0)
            r = sd_bus_message_append_strv(m, const_cast<char**>(units));
        if (r >= 0)
            r = sd_bus_message_append(m, "b", 0);
        if (r >= 0)
            r = sd_bus_call(bus, m, 0, &error, &reply);
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
        sd_bus_message_unref(m);
        sd_bus_flush_close_unref(bus);
        if (r < 0)
            return -r;
    }
    for (const char* unit : {kSocketUnit, kServiceUnit})
        if (::unlink(unitPath(unit).c_str()) != 0 && errno != ENOENT)
            return errno;
    if (!manager)
        return kNoServiceManager;
    const int e = reloadManager();
    return e && noServiceManager(e) ? kNoServiceManager : e;
}

int reloadManager()
{
    return callManager("Reload", "");
}

} // namespace sertavo
