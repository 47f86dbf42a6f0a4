// Binding the utility library by full path.
#include "update/UtilorBinding.h"

#include "platform/registry/Registry.h"
#include "update/NovalinkStart.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <filesystem>
#include <unistd.h>

#include <climits>

namespace novalink {

namespace {

// The cast takes its type from the target field, and dlsym knows only the name, so a field whose
// signature differs from the exported function still binds and goes wrong only when called.
template <class F>
bool bindOne(void* lib, const char* name, F& target)
{
    target = reinterpret_cast<F>(::dlsym(lib, name));
    return target != nullptr;
}

}  // namespace

// All or nothing: the caller gets a table with every pointer set, or nullopt with the reason in
// why, which may be null and is left untouched on success.
std::optional<UtilorFunctions> bindUtilor(const std::string& path, std::string* why)
{
    auto fail = [&](const std::string& reason) -> std::optional<UtilorFunctions> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // dlopen looks up a name without a slash along the library search path, and a relative path
    // depends on the working directory. The empty test must come first, as front() needs a
    // character.
    if (path.empty() || path.front() != '/')
        return fail("die Bibliothek " + path + " ist nicht mit vollem Pfad genannt");
    // The library stays loaded for the client's lifetime.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        // dlerror clears its message when read, so it is called once and the result kept.
        const char* e = ::dlerror();
        return fail("die Bibliothek " + path + " kann nicht geladen werden: " + (e ? e : "?"));
    }
    UtilorFunctions f;
    const bool all = bindOne(lib, "GetOSVersionString", f.GetOSVersionString) &&
                     bindOne(lib, "IsUserAdministrator", f.IsUserAdministrator) &&
                     bindOne(lib, "IsTerminalServicesEnabled", f.IsTerminalServicesEnabled) &&
                     bindOne(lib, "GetProcessCount", f.GetProcessCount) &&
                     bindOne(lib, "TSGetProcInstances", f.TSGetProcInstances) &&
                     bindOne(lib, "GetFileVersion", f.GetFileVersion) &&
                     bindOne(lib, "CompareFileVersionByNumber", f.CompareFileVersionByNumber) &&
                     bindOne(lib, "RegisterFile", f.RegisterFile);
    // No pointer into the library has left this function yet, so it can be unloaded here.
    if (!all) {
        ::dlclose(lib);
        return fail("der Bibliothek " + path + " fehlen Funktionen");
    }
    return f;
}

std::string ownFolder()
{
    char buffer[PATH_MAX];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "./";
    std::string path(buffer, static_cast<std::size_t>(n));
    // Keeps the trailing slash: "/opt/a/client" gives "/opt/a/", ready for a file name to be
    // appended.
    return path.substr(0, path.find_last_of('/') + 1);
}

// The effective user id keeps users apart in a shared temporary folder: "/tmp" and id 1000 give
// "/tmp/custra-novalink-1000/".
std::string userClientFolder()
{
    std::error_code ec;
    std::string temp = std::filesystem::temp_directory_path(ec).string();
    if (ec || temp.empty())
        temp = "/tmp";
    if (temp.back() != '/')
        temp += '/';
    const std::string folder = temp + "custra-novalink-" + std::to_string(::geteuid()) + "/";
    ::mkdir(folder.c_str(), 0700);  // an existing one is checked by the run before it is used
    return folder;
}

namespace {

bool isFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A service start takes the folder from the machine-wide settings alone and fails without it, with
// no fallback to the program's own folder.
std::optional<UtilorFunctions> bindClientLibrary(const std::string& commandLine, std::string* why)
{
    if (isServiceStart(GetCommandLineParameter(commandLine, "StartAsService"))) {
        const std::string key =
            programKey(GetCommandLineParameter(commandLine, "gProgName"), GetCommandLineParameter(commandLine, "gProgVersion"));
        std::string folder;
        if (!key.empty())
            if (const auto v = registry::getValue(registry::Hive::LocalMachine, key, "glExePf"); v && v->type == registry::REG_SZ)
                folder = v->data;
        if (folder.empty()) {
            if (why)
                *why = "die Einstellungen nennen keinen Programmordner (glExePf) unter " +
                       (key.empty() ? std::string("dem Programmschlüssel") : key);
            return std::nullopt;
        }
        if (folder.back() != '/')
            folder += '/';
        return bindUtilor(folder + "libUtilor.so", why);
    }
    // If the program's path can't be read this is "./", which bindUtilor refuses as not absolute.
    const std::string own = ownFolder();
    // Once this file exists it is the only candidate: if it fails to bind, libUtilor.so is not
    // tried.
    if (isFile(own + "UtilorCopy.so"))
        return bindUtilor(own + "UtilorCopy.so", why);
    return bindUtilor(own + "libUtilor.so", why);
}

}  // namespace novalink
