// The product model: building a product from its control-file section and
// the registry, its component list, and the version of a file.
#include "diagnostics/Product.h"

#include "core/RegAccess.h"
#include "diagnostics/DiagUtils.h"
#include "native/utilor/Utilor.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

// Splits at "|" and drops empty pieces.
std::vector<std::string> splitFields(std::string_view value) { return splitNonEmpty(value, '|'); }

// Pads one date or time part for GetFileVersion, so 7 gives "07"; 16 characters hold every int
// with its sign and the closing zero.
std::string two(int v)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d", v);
    return b;
}

} // namespace

// Reading stops at the first character that is not a digit, so " -12x" gives -12, while "x12" and
// an empty text give 0.
std::int32_t ControlFileNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    // The digits are summed without a sign because signed overflow is undefined, whereas this
    // wraps: "4294967297" gives 1.
    std::uint32_t v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
    // Negating before the cast keeps "-2147483648" well defined too.
    return static_cast<std::int32_t>(negative ? 0u - v : v);
}

std::vector<std::string> SplitBarList(std::string_view value) { return splitFields(value); }

ComponentEntry ParseComponentEntry(std::string_view value)
{
    ComponentEntry e;
    // Since empty pieces are dropped, the fields behind them move up: "a.dll||TRUE|DLL|1" yields
    // four pieces, "TRUE" lands in requiredVersion, and the entry ends up faulty.
    const std::vector<std::string> f = splitFields(value);
    // The fields read before a shortage keep their values.
    if (f.size() > 0)
        e.name = f[0];
    if (f.size() > 1)
        e.requiredVersion = f[1];
    if (f.size() > 2)
        e.registrable = f[2] == "TRUE";
    if (f.size() > 3) {
        // The comparison is exact, so "dll" in small letters counts as ckOther.
        const std::string& k = f[3];
        e.kind = k == "DLL" ? ckDll : k == "OCX" ? ckOcx : k == "ASM" ? ckAssembly : ckOther;
    }
    // A text without digits gives 0, which is neither of the two folder constants, so the name is
    // then taken as a path of its own.
    if (f.size() > 4)
        e.location = static_cast<std::int16_t>(ControlFileNumber(f[4]));
    if (f.size() > 5 && e.kind == ckOcx)
        e.classId = f[5];
    // This comes last so that the replacement name wins over field 1. "x.ocx|1.0|TRUE|OCX|2" has
    // five pieces and is faulty; the same entry with DLL is complete. The other values already
    // read stay in the entry, including registrable.
    if (f.size() < 5 || (e.kind == ckOcx && f.size() < 6)) {
        e.name = faultyEntryName;
        e.faulty = true;
    }
    return e;
}

std::string SystemFolder()
{
    // An empty variable counts as unset. A value that is set is returned without a look at the
    // disk.
    if (const char* env = std::getenv("CUSTRA_SYSTEM_FOLDER"); env && *env)
        return env;
#if defined(__x86_64__)
    const char* multiarch = "/usr/lib/x86_64-linux-gnu";
#elif defined(__aarch64__)
    const char* multiarch = "/usr/lib/aarch64-linux-gnu";
#else
    const char* multiarch = "/usr/lib";
#endif
    // With the error code the test does not throw; a folder that is missing or cannot be examined
    // leads to the plain "/usr/lib".
    std::error_code ec;
    return fs::is_directory(multiarch, ec) ? multiarch : "/usr/lib";
}

CProduct::CProduct() = default;

CProduct::CProduct(const std::string& section)
{
    // The version reader of this system is the utility library, linked in:
    // it is always there.
    m_versionBound = true;
    m_strName = section;
    // Both helpers read from this section only. number() sends its default through the same parser
    // and keeps the whole number, so the flags are tested for != 0 and not for 1.
    auto text = [&](const char* key, const char* def = "") { return ReadControlFileValue(section, key, def); };
    auto number = [&](const char* key, const char* def) { return ControlFileNumber(text(key, def)); };
    m_strExeName = text("EXEName", "Fehler!!!");
    const std::string regRoot = text("RegRoot");
    const std::string rootDir = text("RegRootDirectory");
    const std::string exeDir = text("glExePfDirectory");
    const std::string prjDir = text("glPrjPfDirectory");
    const std::string tmpDir = text("glTmpDirectory");
    const std::string stmDir = text("glStammDirectory");
    m_strSetupId = text("SetupGUID");
    m_hasPrintErrorLog = number("HasPPErrorLog", "0");
    const std::int32_t both = number("RegRootBoth", "0");
    m_supportsNovalink = number("SupportsNovalink", "0");
    m_supportsTracing = number("SupportsTracing", "0");
    m_supportsProductConfiguration = number("SupportsProductConfiguration", "0");
    m_setupType = number("SetupType", "0");
    m_strPrevRoot = text("PrevVersionRegRoot");
    m_strPrevPath = text("PrevVersionRegRootDirectory");
    m_strPrevUserEntries = text("PrevVersionRegUserEntries");
    m_strExcludedEntries = text("ExcludedCopyPrevUserEntries");

    // The parts are joined as they stand, here and in the registry paths below, so a separator
    // between them has to come from the control file.
    m_strProgramKey = rootDir + exeDir;
    m_strSettingsRoot = rootDir;

    // folder and state are references to the product's members, so the loops below fill the
    // product itself even though the table is const.
    struct Folder {
        const char* value;
        const std::string& dir;
        std::string& folder;
        std::string& state;
    };
    const Folder folders[] = {{"glExePf", exeDir, m_strExeFolder, m_strExeFolderState},
                              {"glPrjPf", prjDir, m_strDataFolder, m_strDataFolderState},
                              {"glTmpPf", tmpDir, m_strTempFolder, m_strTempFolderState},
                              {"glStmPf", stmDir, m_strMasterFolder, m_strMasterFolderState}};
    // With RegRootBoth the machine-wide values are read first, as a base for the configured root.
    // The note is set even when nothing was found there, and goes away only when the second loop
    // finds the value.
    if (both != 0) {
        for (const Folder& f : folders) {
            std::string v;
            if (ReadRegistryText(registry::Hive::LocalMachine, rootDir + f.dir, f.value, v))
                f.folder = v;
            else
                f.folder.clear();
            f.state += "     {HKLM}";
        }
    }
    const registry::Hive root = regRoot == "HKEY_LOCAL_MACHINE" ? registry::Hive::LocalMachine
                                                                 : registry::Hive::CurrentUser;
    // A value found here replaces the machine-wide one and its note; a failed read leaves both.
    // With "/opt/a/" for the machine and "/home/b/" for the user, the user's folder stands without
    // a note; without the user's value it is "/opt/a/" with "{HKLM}".
    for (const Folder& f : folders) {
        std::string v;
        if (ReadRegistryText(root, rootDir + f.dir, f.value, v)) {
            f.folder = v;
            f.state.clear();
        }
    }
    // The temporary folder the user's files go to: his own where he may
    // not write the one found (the installation's, before he started it).
    m_strTempFolder = core::EigenerOrdner("glTmpPf", m_strTempFolder);
    // The state notes in the order Exe, data, temp, master data.
    for (const Folder& f : folders)
        CheckFolderState(f.folder, f.state);

    // This needs the final Exe folder and m_versionBound set above. A program file without a
    // readable version leaves the product not installed.
    if (GetFileVersion(m_strExeFolder + m_strExeName, true, m_strVersion))
        m_installed = 1;
    if (m_hasPrintErrorLog != 0)
        ReadPrintErrorLogSize();
    m_strSystemFolder = SystemFolder();
    m_strComment = BuildComment();
}

void CProduct::ReadPrintErrorLogSize()
{
    // Cleared first, so each early return below leaves it empty, and DrawSection then omits the
    // row.
    m_strPrintErrorLogSize.clear();
    // The name is compared without regard to case, as the print server and
    // the old file systems wrote it in either spelling.
    std::error_code ec;
    fs::path found;
    const fs::path exact = fs::path(m_strExeFolder + "PrevoraErrors.log");
    if (fs::is_regular_file(exact, ec)) {
        found = exact;
    } else {
        // An empty Exe folder means the current directory. A folder that cannot be opened gives an
        // empty iteration instead of an exception.
        const fs::path folder = exact.parent_path();
        for (const auto& e : fs::directory_iterator(folder.empty() ? fs::path(".") : folder, ec)) {
            if (base::UCase(e.path().filename().string()) == "PREVORAERRORS.LOG" && e.is_regular_file(ec)) {
                found = e.path();
                break;
            }
        }
    }
    if (found.empty())
        return;
    const auto size = fs::file_size(found, ec);
    if (ec)
        return;
    // A KB is 1000 bytes here: 12345 bytes are passed on as 12.345, to be shown with one decimal.
    m_strPrintErrorLogSize = base::fixedText(static_cast<double>(size) * 0.001, 1) + " KB";
}

void CProduct::LoadComponentList()
{
    // Without a number the count is 0 and no entry is read.
    const std::int32_t n = ControlFileNumber(ReadControlFileValue(m_strName, "NumFiles", ""));
    // The limit of 999 matches the three digits of the key; 7 asks for "File007".
    for (std::int32_t i = 1; i <= n && i <= 999; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "File%03d", static_cast<int>(i));
        const std::string value = ReadControlFileValue(m_strName, key, "");
        // A gap does not end the list: with NumFiles 3 and an empty File002, File001 and File003
        // are still loaded.
        if (value.empty())
            continue;
        m_components.push_back(ParseComponentEntry(value));
    }
    // The check works on the stored entries by reference, so its results stay in the list.
    for (ComponentEntry& e : m_components)
        CheckComponent(e, true);
}

bool CProduct::GetFileVersion(const std::string& path, bool withDate, std::string& version, std::uint32_t* high,
                              std::uint32_t* low) const
{
    if (!m_versionBound || path.empty() || path.size() > 259)
        return false;
    uint32_t ms = 0, ls = 0;
    // The leading :: picks the library's function; without it the member of the same name would be
    // found. Nothing has been written to the outputs before this point.
    if (::GetFileVersion(path.c_str(), &ms, &ls) != 1)
        return false;
    version = std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." + std::to_string(ls >> 16) + "." +
              std::to_string(ls & 0xFFFF);
    // The date is an extra: when the file's time cannot be read, the version stands alone and the
    // call still succeeds.
    if (withDate) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) {
            std::tm t {};
            const std::time_t when = st.st_mtime;
            // Local time, as the clock beside it in the report.
            if (::localtime_r(&when, &t))
                version += " (" + two(t.tm_mday) + "." + two(t.tm_mon + 1) + "." + std::to_string(t.tm_year + 1900) +
                           " " + two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec) + ")";
        }
    }
    if (high)
        *high = ms;
    if (low)
        *low = ls;
    return true;
}

std::vector<std::string> CProduct::GetComponentNames(bool onlyRegistrable) const
{
    std::vector<std::string> names;
    // Faulty entries are not left out; they appear under faultyEntryName, and with onlyRegistrable
    // if their third field was "TRUE".
    for (const ComponentEntry& e : m_components)
        if (!onlyRegistrable || e.registrable)
            names.push_back(e.name.substr(0, 259));
    return names;
}

} // namespace diagnostics
