// The local profile: the report of this machine. The control file names
// the products; the system data come from this system's counterparts of
// the classic sources (os-release and uname for the version, the machine
// key of the registry for the registration data, the file system of the
// program folder for the volume serial, the desktop's default browser, the
// forms runtime's screen, the locale layer).
#include "diagnostics/DiagvelDoc.h"

#include "diagnostics/DiagUtils.h"
#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Variant.h"
#include "platform/base/Locale.h"
#include "platform/forms/Backend.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/ini/Profile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <set>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

std::string two(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

std::string hex(unsigned long long v, bool upper)
{
    char b[32];
    std::snprintf(b, sizeof b, upper ? "%llX" : "%llx", v);
    return b;
}

std::string osReleaseName()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string v = line.substr(12);
            if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
                v = v.substr(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

// The entries of a colon-separated list of folders, empty ones left out.
std::vector<std::string> folderList(const std::string& dirs) { return splitNonEmpty(dirs, ':'); }

// The desktop's web browser as xdg-open finds it: the http handler of the
// first mimeapps.list that names one, in the order the desktop reads them
// (the user's configuration, the system's, then the application folders);
// without a chosen default the first application that registered itself
// for web addresses (mimeinfo.cache of the application folders), then
// $BROWSER, then the system's x-www-browser.
std::string defaultBrowser()
{
    auto env = [](const char* name, const std::string& fallback) {
        const char* v = std::getenv(name);
        return v && *v ? std::string(v) : fallback;
    };
    const std::string home = env("HOME", "");
    std::vector<std::string> applications{env("XDG_DATA_HOME", home + "/.local/share") + "/applications"};
    for (const std::string& d : folderList(env("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        applications.push_back(d + "/applications");
    std::vector<std::string> lists{env("XDG_CONFIG_HOME", home + "/.config") + "/mimeapps.list"};
    for (const std::string& d : folderList(env("XDG_CONFIG_DIRS", "/etc/xdg")))
        lists.push_back(d + "/mimeapps.list");
    for (const std::string& d : applications)
        lists.push_back(d + "/mimeapps.list");
    auto handlerIn = [](const std::string& file, const char* section) {
        std::string handler = ini::GetPrivateProfileString(section, "x-scheme-handler/http", "", file, 1024);
        return handler.substr(0, handler.find(';'));
    };
    for (const std::string& list : lists)
        if (std::string h = handlerIn(list, "Default Applications"); !h.empty())
            return h;
    for (const std::string& d : applications)
        if (std::string h = handlerIn(d + "/mimeinfo.cache", "MIME Cache"); !h.empty())
            return h;
    if (std::string browser = env("BROWSER", ""); !browser.empty())
        return browser.substr(0, browser.find(':'));
    for (const std::string& d : folderList(env("PATH", "/usr/local/bin:/usr/bin:/bin"))) {
        std::error_code ec;
        const fs::path real = fs::canonical(fs::path(d) / "x-www-browser", ec);
        if (!ec && ::access(real.c_str(), X_OK) == 0)
            return real.filename().string();
    }
    return {};
}

// The mount type of a folder's file system as a remark ("" for a fixed disk).
std::string driveRemark(const std::string& folder)
{
    struct statfs st {};
    if (::statfs(folder.c_str(), &st) != 0)
        return "- Das Laufwerk '" + folder + "' ist ungültig oder existiert nicht\n";
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x564C:       // NCP
    case 0x65735546UL: // FUSE (sshfs and the like)
        return "- Laufwerk '" + folder + "' ist ein Netzlaufwerk\n";
    case 0x9660UL:     // ISO 9660
    case 0x15013346UL: // UDF
        return "- Laufwerk '" + folder + "' ist ein CD-Laufwerk\n";
    case 0x01021994UL: // tmpfs
    case 0x858458F6UL: // ramfs
        return "- Laufwerk '" + folder + "' ist eine RAMDISK\n";
    default:
        return {};
    }
}

int languageId(const std::string& localeName)
{
    struct Lcid {
        const char* name;
        int id;
    };
    static const Lcid table[] = {{"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079}, {"de_LU", 4103},
                                 {"de_LI", 5127}, {"en_US", 1033}, {"en_GB", 2057}, {"fr_FR", 1036},
                                 {"fr_CH", 4108}, {"it_IT", 1040}, {"it_CH", 2064}};
    for (const Lcid& l : table)
        if (localeName.rfind(l.name, 0) == 0)
            return l.id;
    return 0;
}

// "123456789.00" in the user's number format.
std::string numberSample(const base::LocaleInfo& l)
{
    return "123" + l.thousandsSeparator + "456" + l.thousandsSeparator + "789" + l.decimalSeparator + "00";
}

} // namespace

void CDiagvelDoc::LoadProducts()
{
    m_products.clear();
    for (const std::string& name : SplitBarList(ReadControlFileValue("Products", "ProductList", ""))) {
        auto p = std::make_unique<CProduct>(name);
        if (p->IsInstalled())
            m_products.push_back(std::move(p));
    }
    for (auto& p : m_products)
        p->LoadComponentList();
}

bool CDiagvelDoc::FindControlFile(bool warn)
{
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    g_strControlFile = "Diagvel.yqdini";
    if (!fs::is_regular_file(g_strControlFile, ec) || ::access(g_strControlFile.c_str(), R_OK) != 0) {
        g_strControlFile = "Diagvel.ini";
        if (!fs::is_regular_file(g_strControlFile, ec) || ::access(g_strControlFile.c_str(), R_OK) != 0) {
            g_strControlFile.clear();
            ResetControlFilePath();
            if (warn)
                forms::MsgBox("Es konnte keine Steuerdatei im Verzeichnis '" + folder.string() +
                                  "' gefunden werden!\nStellen Sie sicher, dass die Datei Diagvel.yqdini oder "
                                  "Diagvel.ini im angegebenen Verzeichnis existiert.",
                              forms::vbOKOnly | forms::vbExclamation, std::string("Achtung"));
            return false;
        }
    }
    ResetControlFilePath();
    return true;
}

bool CDiagvelDoc::OnNewDocument()
{
    forms::Screen().setMousePointer(forms::vbHourglass);
    struct RestorePointer {
        ~RestorePointer() { forms::Screen().setMousePointer(forms::vbDefault); }
    } restore;

    if (!FindControlFile(true))
        return false;
    // The folder the profile ends in, whatever the steps below change.
    std::error_code ec;
    const fs::path folder = fs::current_path(ec);
    SystemData s;
    m_strRemarks.clear();

    const double now = base::Now();
    // The date as the user's locale writes it (16.12.2026 under de_AT).
    s.m_strDateTime = "Datum: " + base::Format(base::Variant::date(now), "Short Date") + "  /  Uhrzeit: " +
                      two(base::Hour(now)) + ":" + two(base::Minute(now)) + ":" + two(base::Second(now));

    // System name and version.
    s.m_strOSName = osReleaseName();
    utsname u {};
    if (::uname(&u) == 0) {
        int major = 0, minor = 0, build = 0, used = 0;
        std::sscanf(u.release, "%d.%d.%d%n", &major, &minor, &build, &used);
        std::string rest = used > 0 ? std::string(u.release + used) : std::string(u.release);
        if (!rest.empty() && (rest[0] == '-' || rest[0] == '+'))
            rest.erase(0, 1);
        if (s.m_strOSName.empty())
            s.m_strOSName = u.sysname;
        s.m_strOSVersion = "Version " + std::to_string(major) + "." + std::to_string(minor) + " " + rest + " (Build " +
                           std::to_string(build & 0xFFFF) + ")";
    }
    // The registration data that the set-up writes under the machine key.
    const char* ntKey = "Software\\Microsoft\\Windows NT\\CurrentVersion";
    ReadRegistryText(registry::Hive::LocalMachine, ntKey, "ProductID", s.m_strProductId);
    ReadRegistryText(registry::Hive::LocalMachine, ntKey, "RegisteredOrganization", s.m_strRegisteredOrganization);
    ReadRegistryText(registry::Hive::LocalMachine, ntKey, "RegisteredOwner", s.m_strRegisteredOwner);
    if (const passwd* pw = ::getpwuid(::geteuid()))
        s.m_strUserName = std::string(pw->pw_name).substr(0, 127);
    // The id of the file system that holds the program folder.
    const std::string programFolder = fs::path(ControlFilePath()).parent_path().string();
    struct statvfs vfs {};
    if (::statvfs(programFolder.c_str(), &vfs) == 0)
        s.m_strVolumeSerial = hex(static_cast<unsigned long long>(vfs.f_fsid), true);
    s.m_strSystemDirectory = SystemFolder();
    s.m_strIEVersion = defaultBrowser();
    if (s.m_strIEVersion.empty())
        s.m_strIEVersion = "Kein Standard-Webbrowser eingerichtet";
    // No .NET Framework here: the report hides the line.
    s.m_strDotNetVersions = "n.a.";

    static_cast<SystemData&>(*this) = s;
    LoadProducts();
    m_title = "Lokales Profil";
    m_printers.Enumerate();

    // Remarks: rights, then the file systems of the product folders.
    if (IsAdministrator(false, programFolder))
        m_strRemarks += "- Benutzer verfügt über Administratorrechte\n";
    std::set<std::string> seen;
    for (const auto& p : m_products) {
        const std::string f = p->m_strExeFolder;
        if (!f.empty() && seen.insert(f).second)
            m_strRemarks += driveRemark(f);
    }
    if (registry::keyExists(registry::Hive::ClassesRoot, "MAPI.Session\\CLSID"))
        m_strRemarks += "- CDO's sind installiert\n";

    // Display.
    forms::Backend& b = forms::backend();
    const int dpi = static_cast<int>(std::lround(1440.0 / b.twipsPerPixelX()));
    m_strDisplay = std::to_string(b.screenWidthPixels()) + " x " + std::to_string(b.screenHeightPixels()) + ", " +
                   std::to_string(b.screenColorDepth()) + " bpp";
    if (dpi == 96)
        m_strDisplay += " (kleine Schriftarten)";
    else if (dpi == 120)
        m_strDisplay += " (große Schriftarten)";
    else
        m_strDisplay += " (benutzerdefinierter Schriftgrad; " + std::to_string(dpi) + " dpi)";

    // Regional settings.
    const base::LocaleInfo& l = base::currentLocale();
    m_strShortDateFormat = l.shortDate;
    m_strLongDateFormat = l.longDate;
    m_strTimeFormat = l.longTime;
    m_strNumberFormat = numberSample(l);
    const int id = languageId(l.name);
    m_strLanguage = id == 1031 ? "Deutsch (Deutschland)"
                    : id == 2055 ? "Deutsch (Schweiz)"
                    : id == 3079 ? "Deutsch (Österreich)"
                                 : "0x" + hex(static_cast<unsigned long long>(id), false);
    fs::current_path(folder, ec);
    return true;
}

} // namespace diagnostics
