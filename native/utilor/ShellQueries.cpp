// Shell actions and small system queries: opening a file or folder through
// the desktop (xdg-open), the file manager's property sheet, file type
// names, system error texts, network adapter addresses, and two text and
// number helpers. Programs are started with an argument vector, never
// through a command interpreter, so a file name cannot change the command.
#include "native/utilor/Utilor.h"
#include "native/utilor/ShellFiles_p.h"
#include "native/utilor/BstrText.h"
#include "platform/files/Process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <unistd.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using utilor::shell::ansiToUtf8;
using utilor::shell::programme;

// Runs the program with the arguments and waits for it: true on exit code 0.
bool starteUndWarte(const std::string& programm, std::vector<std::string> args)
{
    return files::runAndWait(programm, args);
}

// A file URI of an absolute path, every byte outside the unreserved set
// percent-encoded.
std::string dateiUri(const std::string& path)
{
    return files::fileUri(path);
}

} // namespace

void utilor::shell::replaceString(BSTR* ziel, const std::string& text) { utilor::replaceString(ziel, text); }

extern "C" {

int32_t MyShellExecute(const char* file, const char* verb, const char*, const char*, int32_t)
{
    if (!file || !*file)
        return 0;
    std::string pfad = ansiToUtf8(file);
    std::string v = ansiToUtf8(verb ? verb : "open");
    for (char& c : v)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (v.empty() || v == "open" || v == "explore")
        return starteUndWarte(programme().opener, {pfad}) ? 1 : 0;
    if (v == "properties") {
        // The file manager's property sheet through the freedesktop
        // FileManager1 interface.
        std::string absolut = pfad;
        if (!absolut.empty() && absolut[0] != '/') {
            char buf[4096];
            if (::getcwd(buf, sizeof buf))
                absolut = std::string(buf) + "/" + absolut;
        }
        return starteUndWarte(programme().properties,
                              {"--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                               "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItemProperties",
                               "array:string:" + dateiUri(absolut), "string:"})
                   ? 1
                   : 0;
    }
    return 0;
}

int16_t GetFileTypeDescription(const char* path, char* buffer)
{
    if (!buffer)
        return 1;
    // Without the shell's type registry the name is the extension, as the
    // German shell names unknown types ("SGTD-Datei").
    std::string p = path ? path : "";
    std::string text;
    auto slash = p.rfind('/');
    auto dot = p.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        for (char c : p.substr(dot + 1))
            text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        text += '-';
    }
    text += "Datei";
    if (text.size() > 254)
        text.resize(254);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

int16_t GetLastErrorMessage(uint32_t code, BSTR* text)
{
    std::string t;
    if (code != 0 && code < 4096) {
        char buf[512];
        const char* s = ::strerror_r(static_cast<int>(code), buf, sizeof buf);
        t = s ? s : "";
        // glibc names codes it does not know "Unknown error N".
        if (t.rfind("Unknown error", 0) == 0 || t.rfind("Unbekannter Fehler", 0) == 0)
            t.clear();
    }
    utilor::shell::replaceString(text, t);
    return 1;
}

int32_t GetInstalledMACAddresses(SAFEARRAY** addresses, int32_t)
{
    if (!addresses || *addresses)
        return -2;
    std::vector<std::string> adapter;
    if (DIR* d = ::opendir(programme().netClassRoot.c_str())) {
        while (dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == ".." || n == "lo")
                continue;
            adapter.push_back(n);
        }
        ::closedir(d);
    }
    if (adapter.empty())
        return 0;
    std::sort(adapter.begin(), adapter.end());
    SAFEARRAY* neu = SafeArrayCreateVector(VT_BSTR, 0, static_cast<uint32_t>(adapter.size()));
    if (!neu)
        return -1;
    auto* items = static_cast<BSTR*>(neu->data);
    for (size_t i = 0; i < adapter.size(); ++i) {
        std::ifstream in(programme().netClassRoot + "/" + adapter[i] + "/address");
        std::string zeile;
        std::getline(in, zeile);
        std::string hex;
        for (char c : zeile)
            if (std::isxdigit(static_cast<unsigned char>(c)))
                hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // An adapter whose status cannot be read keeps an empty element.
        if (hex.size() != 12)
            hex.clear();
        items[i] = SysAllocStringByteLen(hex.data(), static_cast<uint32_t>(hex.size()));
    }
    *addresses = neu;
    return 1;
}

int32_t NetworkGetResourceParent(const char*, BSTR*, BSTR*)
{
    // Paths here are local POSIX paths: no network resource to resolve.
    return 0;
}

int32_t NetworkGetFullResourcePath(const char*, BSTR*, BSTR*, BSTR*)
{
    return 0;
}

int32_t InStrReverse(const char* text, const char* pattern)
{
    std::string t = text ? text : "";
    std::string p = pattern ? pattern : "";
    if (p.empty())
        return static_cast<int32_t>(t.size()) + 1;
    auto pos = t.rfind(p);
    return pos == std::string::npos ? 0 : static_cast<int32_t>(pos) + 1;
}

int32_t BitwiseAnd(int32_t a, int32_t b) { return a & b; }

} // extern "C"
