// Process and session queries: process counts from the proc folder, the
// terminal-server question, the administrator test and the local users.
#include "native/utilor/Utilor.h"
#include "native/utilor/Utilor_p.h"
#include "native/utilor/BstrText.h"

#include "platform/registry/Registry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <pwd.h>
#include <set>
#include <unistd.h>
#include <utmp.h>

namespace utilor::detail {

Quellen& quellen()
{
    // One instance for the whole process, handed out by reference: a path changed through it
    // applies to the next query, as the queries read it afresh on each call.
    static Quellen q;
    return q;
}

namespace {

char lowerByte(char c)
{
    auto b = static_cast<unsigned char>(c);
    // Works on single bytes and needs no locale: besides A to Z it folds the Latin-1 capitals 0xC0
    // to 0xDE, so 0xC4 becomes 0xE4. 0xD7 is the multiplication sign and has no lower case.
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDE && b != 0xD7))
        return static_cast<char>(b + 32);
    return c;
}

std::string dateiName(const std::string& pfad)
{
    std::size_t slash = pfad.rfind('/');
    return slash == std::string::npos ? pfad : pfad.substr(slash + 1);
}

std::string lesen(const std::string& pfad)
{
    std::ifstream in(pfad, std::ios::binary);
    std::string s;
    // Stops at the first NUL. In a cmdline file, whose arguments are NUL-separated, that yields
    // just the program argument; a file that cannot be opened yields an empty string.
    if (in)
        std::getline(in, s, '\0');
    return s;
}

} // namespace

bool gleichNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerByte(a[i]) != lowerByte(b[i]))
            return false;
    return true;
}

bool endetMitNoCase(const std::string& text, const std::string& ende)
{
    // An empty ending matches every text. The comparison ignores path boundaries: "/opt/abc" ends
    // with "bc" as well as with "/abc".
    if (text.size() < ende.size())
        return false;
    return gleichNoCase(text.substr(text.size() - ende.size()), ende);
}

// No value means the proc folder could not be opened, which callers report as an error; an empty
// list would be a valid count of zero.
std::optional<std::vector<Prozess>> prozesse()
{
    const std::string& root = quellen().procRoot;
    DIR* dir = opendir(root.c_str());
    if (!dir)
        return std::nullopt;
    std::vector<Prozess> liste;
    while (dirent* e = readdir(dir)) {
        const char* n = e->d_name;
        // Process folders have purely numeric names; everything else in the proc folder is
        // skipped. The cast matters because isdigit is undefined for negative char values.
        if (!*n || !std::all_of(n, n + std::strlen(n), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            continue;
        std::string basis = root + "/" + n;
        Prozess p;
        char buf[4096];
        // readlink writes no terminating zero, so the path is built from the returned length. It
        // fails for kernel threads and for processes the caller may not inspect; exePfad then
        // stays empty.
        ssize_t len = readlink((basis + "/exe").c_str(), buf, sizeof buf - 1);
        if (len > 0)
            p.exePfad.assign(buf, static_cast<std::size_t>(len));
        if (!p.exePfad.empty()) {
            p.name = dateiName(p.exePfad);
        } else {
            std::string argv0 = lesen(basis + "/cmdline");
            // Kernel threads have an empty cmdline, so their name comes from comm, whose trailing
            // newline is removed below. A process that ends during the scan may stay listed with
            // an empty name.
            p.name = argv0.empty() ? lesen(basis + "/comm") : dateiName(argv0);
            while (!p.name.empty() && p.name.back() == '\n')
                p.name.pop_back();
        }
        liste.push_back(std::move(p));
    }
    closedir(dir);
    return liste;
}

} // namespace utilor::detail

using namespace utilor::detail;

namespace {

// A session counts as remote when it came over SSH or XRDP, or when its
// display lives on another host.
bool entfernteSitzung()
{
    for (const char* name : {"SSH_CONNECTION", "SSH_CLIENT", "XRDP_SESSION"})
        if (const char* v = std::getenv(name); v && *v)
            return true;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        std::string display = d;
        // The host is the part before the first colon: ":0" gives an empty host and counts as
        // local, "localhost:10.0" is local too, while "host7:0" is remote.
        std::string host = display.substr(0, display.find(':'));
        if (!host.empty() && host != "unix" && host != "localhost")
            return true;
    }
    return false;
}

// Distinct users with a login session in the utmp file.
std::size_t angemeldeteBenutzer()
{
    // The set counts a user with several sessions once.
    std::set<std::string> benutzer;
    std::ifstream in(quellen().utmp, std::ios::binary);
    utmp eintrag{};
    // A missing file or an incomplete last record ends the loop, so an unreadable file counts as
    // zero users.
    while (in.read(reinterpret_cast<char*>(&eintrag), sizeof eintrag)) {
        if (eintrag.ut_type != USER_PROCESS)
            continue;
        // ut_user has no terminating zero when the name fills the field, hence the bounded length.
        benutzer.insert(std::string(eintrag.ut_user, strnlen(eintrag.ut_user, sizeof eintrag.ut_user)));
    }
    return benutzer.size();
}

// The machine settings' key of the installation's folders.
constexpr const char* kProgrammSchluessel = "Software\\ING. ZELM - Die Quillmarode GmbH\\Zelm Custra\\4.0";

using utilor::utf16;

struct Benutzer {
    std::string name;
    std::string vollerName;
    uint32_t flags;
};

// Account flags in the classic form: script and normal account, disabled
// when the account cannot log in.
constexpr uint32_t UF_SCRIPT = 0x1;
constexpr uint32_t UF_ACCOUNTDISABLE = 0x2;
constexpr uint32_t UF_NORMAL_ACCOUNT = 0x200;

void benutzerAufnehmen(std::vector<Benutzer>& liste, const std::string& name, uid_t uid, const std::string& gecos,
                       const std::string& shell)
{
    // Root is kept despite its low number; otherwise 1000 to 59999 passes, so 65534, commonly
    // nobody, is dropped.
    if (uid != 0 && (uid < 1000 || uid > 59999))
        return;  // system and placeholder accounts are no users
    uint32_t flags = UF_SCRIPT | UF_NORMAL_ACCOUNT;
    // A login shell such as /usr/sbin/nologin marks the account disabled: 0x201 becomes 0x203.
    if (endetMitNoCase(shell, "/nologin") || endetMitNoCase(shell, "/false"))
        flags |= UF_ACCOUNTDISABLE;
    // The full name is the GECOS text up to its first comma: "Test User,Room 4" gives "Test User".
    // Without a comma the whole text is taken.
    liste.push_back({name, gecos.substr(0, gecos.find(',')), flags});
}

std::vector<Benutzer> lokaleBenutzer()
{
    std::vector<Benutzer> liste;
    const std::string& datei = quellen().passwd;
    // A configured file replaces the system's user database entirely; if it cannot be read, the
    // list is empty and there is no fallback.
    if (!datei.empty()) {
        std::ifstream in(datei);
        std::string zeile;
        while (std::getline(in, zeile)) {
            std::vector<std::string> f;
            std::size_t start = 0;
            for (;;) {
                std::size_t pos = zeile.find(':', start);
                // Empty fields are kept, so the positions stay right: "a::c" gives three fields.
                // For the last field pos is npos, and substr cuts the oversized length at the
                // line's end.
                f.push_back(zeile.substr(start, pos - start));
                if (pos == std::string::npos) break;
                start = pos + 1;
            }
            if (f.size() < 7) continue;
            char* ende = nullptr;
            unsigned long uid = std::strtoul(f[2].c_str(), &ende, 10);
            // No digits at the start of the uid field: the line is skipped, since strtoul's 0
            // would otherwise pass as root.
            if (ende == f[2].c_str()) continue;
            benutzerAufnehmen(liste, f[0], static_cast<uid_t>(uid), f[4], f[6]);
        }
        return liste;
    }
    setpwent();
    // getpwent may overwrite its record on the next call, so the strings are copied into the list
    // at once.
    while (passwd* pw = getpwent())
        benutzerAufnehmen(liste, pw->pw_name, pw->pw_uid, pw->pw_gecos ? pw->pw_gecos : "",
                          pw->pw_shell ? pw->pw_shell : "");
    endpwent();
    return liste;
}

} // namespace

extern "C" {

int32_t GetProcessCount(const char* programName)
{
    std::string such = programName ? programName : "";
    auto liste = prozesse();
    if (!liste)
        return -1;
    int32_t zaehler = 0;
    // Compares the end of the full executable path, so a process whose exe link could not be read
    // matches only an empty programName.
    for (const auto& p : *liste)
        if (endetMitNoCase(p.exePfad, such))
            ++zaehler;
    return zaehler;
}

int16_t TSGetProcInstances(const char* programName)
{
    if (IsTerminalServicesEnabled() != 1)
        return -1;
    std::string such = programName ? programName : "";
    auto liste = prozesse();
    if (!liste)
        return -4;
    int32_t zaehler = 0;
    // Unlike GetProcessCount, this needs the whole file name to match, and it also finds processes
    // known only by cmdline or comm.
    for (const auto& p : *liste)
        if (gleichNoCase(p.name, such))
            ++zaehler;
    return static_cast<int16_t>(zaehler);
}

int16_t IsTerminalServicesEnabled(void)
{
    // The environment is checked first; utmp is read only when it shows no remote session. One
    // user logged in several times locally does not make it 1.
    return (entfernteSitzung() || angemeldeteBenutzer() > 1) ? 1 : 0;
}

int32_t IsUserAdministrator(void)
{
    if (geteuid() == 0)
        return 1;
    // The installation's folder, not the one of a copy that runs: whoever
    // may change the installed programs administers them.
    std::string ordner;
    try {
        if (auto v = registry::getValue(registry::Hive::LocalMachine, kProgrammSchluessel, "glExePf"))
            ordner = v->text();
    } catch (const std::exception&) {
        return 0;  // unreadable machine settings: no folder, no rights
    }
    if (ordner.empty())
        return 0;
    // access tests the real user's rights on the folder, whereas the root test above uses the
    // effective user.
    return ::access(ordner.c_str(), W_OK) == 0 ? 1 : 0;
}

int32_t GetLocalUsers(SAFEARRAY** names, SAFEARRAY** fullNames, SAFEARRAY** flags)
{
    // Each output must point to a null array pointer, so an array the caller still holds is never
    // overwritten and lost.
    if (!names || !fullNames || !flags || *names || *fullNames || *flags)
        return -1;
    std::vector<Benutzer> liste = lokaleBenutzer();
    // The outputs stay null here, so a caller must check for 0 before using the arrays.
    if (liste.empty())
        return 0;
    auto n = static_cast<uint32_t>(liste.size());
    SAFEARRAY* a = SafeArrayCreateVector(VT_BSTR, 0, n);
    SAFEARRAY* b = SafeArrayCreateVector(VT_BSTR, 0, n);
    SAFEARRAY* c = SafeArrayCreateVector(VT_UI4, 0, n);
    // All three arrays or none: the outputs are not yet set, so a failure leaves the caller
    // nothing to release.
    if (!a || !b || !c) {
        SafeArrayDestroy(a);
        SafeArrayDestroy(b);
        SafeArrayDestroy(c);
        return -1;
    }
    auto* an = static_cast<BSTR*>(a->data);
    auto* bn = static_cast<BSTR*>(b->data);
    auto* cf = static_cast<uint32_t*>(c->data);
    for (uint32_t i = 0; i < n; ++i) {
        std::u16string name = utf16(liste[i].name);
        std::u16string voll = utf16(liste[i].vollerName);
        // The array owns these strings from here on; destroying a VT_BSTR array frees its
        // elements. Index i describes the same account in all three arrays.
        an[i] = SysAllocStringLen(name.data(), static_cast<uint32_t>(name.size()));
        bn[i] = SysAllocStringLen(voll.data(), static_cast<uint32_t>(voll.size()));
        cf[i] = liste[i].flags;
    }
    *names = a;
    *fullNames = b;
    *flags = c;
    return static_cast<int32_t>(n);
}

} // extern "C"
