// The component check: finds each component file (an OCX through its
// registration), reads its installed version, compares it with the
// required one and writes status text and check flags; and the deletion of
// files of a wrong version.
#include "diagnostics/Product.h"

#include "diagnostics/DiagUtils.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"

#include <filesystem>

namespace diagnostics {

namespace fs = std::filesystem;

namespace {

// The file name in folder: the exact name, else one that differs only in
// case (files copied from other installations); "" when none.
std::string findInFolder(const std::string& folder, const std::string& name)
{
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return {};
    std::error_code ec;
    const fs::path exact = fs::path(folder) / name;
    if (fs::is_regular_file(exact, ec))
        return exact.lexically_normal().string();
    const std::string wanted = base::UCase(name);
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (base::UCase(e.path().filename().string()) == wanted && e.is_regular_file(ec))
            return e.path().lexically_normal().string();
    return {};
}

// The leading decimal digits of a version part, taken as 16 bits.
std::uint32_t part16(std::string_view s)
{
    std::uint32_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10u + static_cast<std::uint32_t>(c - '0');
    }
    return v & 0xFFFFu;
}

// True when path lies inside folder (both made absolute and normal).
bool inside(const std::string& path, const std::string& folder)
{
    if (folder.empty() || path.empty())
        return false;
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    const fs::path f = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (ec)
        return false;
    const std::string ps = p.string(), fsx = f.string();
    return ps.size() > fsx.size() && ps.compare(0, fsx.size(), fsx) == 0 &&
           (fsx.back() == '/' || ps[fsx.size()] == '/');
}

} // namespace

bool CProduct::FindComponentFile(ComponentEntry& entry) const
{
    std::string hit;
    std::error_code ec;
    if (!entry.name.empty() && entry.name[0] == '/') {
        // A full path is looked for there only, as the path search does.
        if (fs::is_regular_file(entry.name, ec))
            hit = fs::path(entry.name).lexically_normal().string();
    } else {
        hit = findInFolder(m_strExeFolder, entry.name);
    }
    if (hit.empty() && (entry.name.empty() || entry.name[0] != '/'))
        hit = findInFolder(m_strSystemFolder, entry.name);
    if (hit.empty() || hit.size() > 259) {
        entry.status = "Datei nicht gefunden";
        return false;
    }
    entry.foundPath = hit;
    return true;
}

bool CProduct::CheckComponentRegistration(ComponentEntry& entry)
{
    const std::string key = "CLSID\\" + entry.classId + "\\InprocServer32";
    auto isOpen = [&] {
        try {
            return registry::keyExists(registry::Hive::ClassesRoot, key);
        } catch (const base::RuntimeError&) {
            // A hive that cannot be read counts as no registration.
            return false;
        }
    };
    if (entry.classId.empty() || !isOpen()) {
        entry.status += "Nicht registriert";
        RegisterComponent(entry);
        if (entry.classId.empty() || !isOpen())
            return false;
    }
    std::string path;
    if (ReadRegistryText(registry::Hive::ClassesRoot, key, "", path))
        entry.foundPath = path;
    return true;
}

void CProduct::CheckComponent(ComponentEntry& entry, bool okTexts)
{
    bool located = false;
    switch (entry.kind) {
    case ckOcx:
        located = CheckComponentRegistration(entry);
        break;
    case ckDll:
    case ckOther:
    case ckAssembly:
        located = FindComponentFile(entry);
        break;
    default:
        return; // a faulty entry without a kind is not checked
    }
    if (!located) {
        entry.checkFlags |= cfNotFound;
        return;
    }
    if (entry.kind == ckOther)
        return;
    GetFileVersion(entry.foundPath, false, entry.installedVersion, &entry.versionHigh, &entry.versionLow);

    const std::string& r = entry.requiredVersion;
    const std::size_t d1 = r.find('.');
    const std::size_t d2 = d1 == std::string::npos ? d1 : r.find('.', d1 + 1);
    const std::size_t d3 = d2 == std::string::npos ? d2 : r.find('.', d2 + 1);
    if (d3 == std::string::npos) {
        entry.status += "FhV!!!";
        return;
    }
    const std::uint32_t a = part16(std::string_view(r).substr(0, d1));
    const std::uint32_t b = part16(std::string_view(r).substr(d1 + 1, d2 - d1 - 1));
    const std::uint32_t c = part16(std::string_view(r).substr(d2 + 1, d3 - d2 - 1));
    const std::uint32_t d = part16(std::string_view(r).substr(d3 + 1));
    const std::uint32_t high = a << 16 | b, low = c << 16 | d;
    if (high > entry.versionHigh || (high == entry.versionHigh && low > entry.versionLow)) {
        entry.status = "Falsche Version!";
        if (entry.kind == ckOcx)
            RegisterComponent(entry);
        entry.checkFlags |= cfWrongVersion;
        return;
    }
    if (!entry.status.empty() || !okTexts)
        return;
    if (entry.versionHigh > high || (entry.versionHigh == high && entry.versionLow > low))
        entry.status = " (+)" + entry.status;
    entry.status = "Ok" + entry.status;
}

int CProduct::DeleteFilesOfWrongVersion(std::int32_t kind)
{
    for (const ComponentEntry& e : m_components) {
        if (e.kind != kind || (e.checkFlags & cfWrongVersion) == 0)
            continue;
        // Only files inside the product's own folders are deleted: a path
        // from a report or a registration that leads elsewhere is left.
        const bool own = inside(e.foundPath, m_strExeFolder) || inside(e.foundPath, m_strDataFolder) ||
                         inside(e.foundPath, m_strMasterFolder) || inside(e.foundPath, m_strTempFolder);
        if (!own)
            continue;
        std::error_code ec;
        fs::remove(e.foundPath, ec); // the result of each deletion is not looked at
    }
    return 0;
}

} // namespace diagnostics
