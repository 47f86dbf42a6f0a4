// Registration of a product's components: shared libraries (".DLL",
// ".OCX") through their entry point DllRegisterServer, programs (".EXE")
// through "/REGSERVER"; .NET assemblies have no registration tool here.
// Each registration appends its result text to the component's status.
#include "diagnostics/Product.h"

#include "diagnostics/DiagUtils.h"
#include "platform/base/Strings.h"

#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace diagnostics {

namespace {

// The file name in its folder, or one that differs only in case (files
// copied from other installations); the path as given when neither exists.
std::string existingSpelling(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path p(path);
    if (std::filesystem::exists(p, ec) || !p.has_parent_path())
        return path;
    const std::string wanted = base::UCase(p.filename().string());
    for (const auto& e : std::filesystem::directory_iterator(p.parent_path(), ec))
        if (base::UCase(e.path().filename().string()) == wanted)
            return e.path().string();
    return path;
}

std::string componentPath(const CProduct& p, const ComponentEntry& e)
{
    switch (e.location) {
    case clExeFolder:
        return existingSpelling(p.m_strExeFolder + e.name);
    case clSystemFolder:
        return existingSpelling(p.m_strSystemFolder + "/" + e.name);
    default:
        return e.name;
    }
}

// Starts path with the one argument "/REGSERVER", not waited for.
bool startRegServer(const std::string& path)
{
    const std::string arg = "/REGSERVER";
    char* argv[] = {const_cast<char*>(path.c_str()), const_cast<char*>(arg.c_str()), nullptr};
    // A go-between starts the program and ends at once, so the program runs
    // on its own (a later check shows whether it registered) and leaves no
    // unreaped child behind; its exit code tells whether the start worked.
    const pid_t between = ::fork();
    if (between < 0)
        return false;
    if (between == 0) {
        pid_t pid = -1;
        ::_exit(::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) == 0 ? 0 : 1);
    }
    int status = 0;
    if (::waitpid(between, &status, 0) != between)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int CProduct::RegisterComponent(ComponentEntry& entry)
{
    if (!entry.registrable)
        return 0;
    const std::string path = componentPath(*this, entry);
    const std::size_t dot = path.rfind('.');
    const std::string ext = dot == std::string::npos ? std::string() : base::UCase(path.substr(dot));
    if ((ext == ".DLL" && entry.kind == ckDll) || ext == ".OCX") {
        switch (RegisterComponentFile(path)) {
        case 1:
            entry.status += "-reg. OK";
            break;
        case -2:
            entry.status += "-reg. Fehler 2";
            break;
        case -3:
            entry.status += "-reg. Fehler 3";
            break;
        default: // -1 not loadable, 0 a path over the limit
            entry.status += "-reg. Fehler 1";
            return 0;
        }
    }
    if (ext == ".EXE") {
        if (!startRegServer(path)) {
            entry.status += "-reg. Fehler 1";
            return 0;
        }
        entry.status += "-reg. OK";
    }
    if (ext == ".DLL" && entry.kind == ckAssembly) {
        // The registration tool of the .NET Framework does not exist here.
        entry.status += "-reg. Fehler (.NET-Assemblies können auf diesem System nicht registriert werden)";
        return 0;
    }
    return 1;
}

void CProduct::RegisterComponents(int group)
{
    for (ComponentEntry& e : m_components) {
        e.status.clear();
        const bool inGroup = group == 1 ? (e.kind == ckDll || e.kind == ckAssembly) : group == 2 && e.kind == ckOcx;
        if (e.registrable && inGroup)
            RegisterComponent(e);
        CheckComponent(e, false);
    }
}

bool CProduct::RegisterComponentByName(const char* fileName)
{
    if (!fileName)
        return false;
    const std::string wanted = base::UCase(fileName);
    bool any = false;
    for (ComponentEntry& e : m_components) {
        if (!e.registrable || base::UCase(e.name) != wanted)
            continue;
        e.status.clear();
        if (RegisterComponent(e) == 1)
            any = true;
        CheckComponent(e, false);
    }
    return any;
}

} // namespace diagnostics
