// File versions, dates and registration: reading and comparing versions,
// component registration, last-write comparison, stamping file times and
// the exclusive write test. Every export answers by its result code; no
// failure leaves it as an exception.
//
// A file's version is the version note our build puts into our programs
// and libraries (VersionNote.h); any other file has no version. The reader
// is part of the library, so the codes for missing version functions (-1,
// -2) never occur.
#include "native/utilor/Utilor.h"
#include "native/utilor/ElfVersion_p.h"
#include "native/utilor/ShellFiles_p.h"
#include "native/utilor/VersionNote.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace utilor::shell {

std::string ansiToUtf8(const char* ansi)
{
    // Windows-1252 0x80..0x9F; 0 where the code page has no character.
    static const char16_t hoch[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
                                      0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    std::string out;
    if (!ansi)
        return out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(ansi); *p; ++p) {
        unsigned c = *p;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        unsigned u = c < 0xA0 ? hoch[c - 0x80] : c;
        if (u == 0)
            u = '?';
        if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

Programme& programme()
{
    static Programme p;
    return p;
}

} // namespace utilor::shell

namespace {

using utilor::shell::ansiToUtf8;

// The extension of path after its last "." (behind the last "/"), upper case.
std::string endungGross(const std::string& path)
{
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string e = path.substr(dot);
    for (char& c : e)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return e;
}

// Last-write time of a file opened for shared reading; false when it cannot
// be opened or read.
bool letzteAenderung(const char* ansiPath, timespec& t)
{
    if (!ansiPath)
        return false;
    int fd = ::open(ansiToUtf8(ansiPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (ok)
        t = st.st_mtim;
    return ok;
}

// Restores the current folder when it goes out of scope.
class OrdnerWechsel {
public:
    explicit OrdnerWechsel(const std::string& ziel)
    {
        char buf[PATH_MAX];
        if (::getcwd(buf, sizeof buf))
            alt_ = buf;
        if (!ziel.empty() && ::chdir(ziel.c_str()) != 0) {
            // The registration goes on from the current folder.
        }
    }
    ~OrdnerWechsel()
    {
        if (!alt_.empty() && ::chdir(alt_.c_str()) != 0) {
            // Nothing more can be done about a folder that went away.
        }
    }

private:
    std::string alt_;
};

} // namespace

namespace {

std::optional<utilor::version::Version> versionOf(const char* ansiPath)
{
    if (!ansiPath)
        return std::nullopt;
    return utilor::version::readVersion(ansiToUtf8(ansiPath));
}

} // namespace

extern "C" {

int16_t GetFileVersion(const char* path, uint32_t* ms, uint32_t* ls)
{
    auto v = versionOf(path);
    if (!v || !ms || !ls)
        return 0;
    *ms = v->ms;
    *ls = v->ls;
    return 1;
}

int16_t GetFileVersionString(const char* path, char* buffer, int16_t length)
{
    auto v = versionOf(path);
    if (!v || !buffer || length <= 0)
        return 0;
    char text[32];
    int n = std::snprintf(text, sizeof text, "%u.%u.%u.%u", v->ms >> 16, v->ms & 0xFFFFu, v->ls >> 16,
                          v->ls & 0xFFFFu);
    // The buffer is cleared first; it must hold the text and its zero.
    std::memset(buffer, 0, static_cast<size_t>(length));
    if (n < 0 || length <= n)
        return 0;
    std::memcpy(buffer, text, static_cast<size_t>(n) + 1);
    return 1;
}

int16_t CompareFileVersion(const char* firstPath, const char* secondPath)
{
    auto a = versionOf(firstPath);
    if (!a)
        return 0;
    auto b = versionOf(secondPath);
    if (!b)
        return 1;
    return static_cast<int16_t>(CompareFileVersionByNumber(a->ms, a->ls, b->ms, b->ls));
}

int16_t SupportsSelfRegister(const char* path)
{
    auto v = versionOf(path);
    return v && (v->flags & CUSTRA_SELF_REGISTER) ? 1 : 0;
}

int32_t CompareFileVersionByNumber(uint32_t firstMS, uint32_t firstLS, uint32_t secondMS, uint32_t secondLS)
{
    uint64_t a = (static_cast<uint64_t>(firstMS) << 32) | firstLS;
    uint64_t b = (static_cast<uint64_t>(secondMS) << 32) | secondLS;
    return a > b ? 1 : (a < b ? -1 : 0);
}

int16_t RegisterFile(const char* path)
{
    if (!path)
        return -1;
    std::string datei = ansiToUtf8(path);
    std::string ext = endungGross(datei);
    auto slash = datei.rfind('/');
    OrdnerWechsel ordner(slash == std::string::npos ? std::string() : datei.substr(0, slash == 0 ? 1 : slash));
    if (ext == ".DLL" || ext == ".OCX") {
        void* lib = ::dlopen(datei.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return -1;
        using Entry = int32_t (*)();
        auto entry = reinterpret_cast<Entry>(::dlsym(lib, "DllRegisterServer"));
        int16_t ergebnis = 1;
        if (!entry)
            ergebnis = -2;
        else if (entry() != 0)
            ergebnis = -3;
        ::dlclose(lib);
        return ergebnis;
    }
    if (ext == ".EXE") {
        // Started with the registration switch; not waited for, not checked.
        std::string schalter = "/REGSERVER";
        char* argv[] = {datei.data(), schalter.data(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, datei.c_str(), nullptr, nullptr, argv, environ) == 0)
            std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
        return 1;
    }
    return 1;
}

int16_t CompareFileDates(const char* firstPath, const char* secondPath)
{
    timespec a {};
    timespec b {};
    if (!letzteAenderung(firstPath, a))
        return 0;
    if (!letzteAenderung(secondPath, b))
        return 1;
    if (a.tv_sec != b.tv_sec)
        return a.tv_sec < b.tv_sec ? -1 : 1;
    if (a.tv_nsec != b.tv_nsec)
        return a.tv_nsec < b.tv_nsec ? -1 : 1;
    return 0;
}

int16_t SetFileTimeToCurrentTime(const char* path, int32_t times)
{
    if (!path)
        return 0;
    int fd = ::open(ansiToUtf8(path).c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    // The file system keeps no settable creation time; bit 1 has no effect.
    timespec neu[2];
    neu[0].tv_sec = 0;
    neu[0].tv_nsec = (times & 2) ? UTIME_NOW : UTIME_OMIT;
    neu[1].tv_sec = 0;
    neu[1].tv_nsec = (times & 4) ? UTIME_NOW : UTIME_OMIT;
    bool ok = ::futimens(fd, neu) == 0;
    ::close(fd);
    return ok ? 1 : 0;
}

int16_t IsFileWriteProtected(const char* path)
{
    if (!path)
        return -1;
    int fd = ::open(ansiToUtf8(path).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // No sharing: a lock held by any of our processes makes the file in use.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    bool frei = ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
    ::close(fd);
    return frei ? 0 : -1;
}

} // extern "C"
