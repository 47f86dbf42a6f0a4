// The tracing values and the product option of a product, kept in the
// current user's registry: <program key>\Tracing (TraceLogFile, TraceLevel,
// TraceMethods) and <settings root>\Common (MdiChildEscUnload), all string
// values. A product without the capability reads empty, 0 or false and
// writes nothing. The product reads them at its next start.
#include "diagnostics/Product.h"

#include "diagnostics/DiagUtils.h"
#include "platform/base/Numeric.h"

#include <filesystem>

namespace diagnostics {

namespace {

constexpr registry::Hive user = registry::Hive::CurrentUser;

// The leading decimal digits of a value (no sign); -1 when there are none.
int leadingDigits(const std::string& s)
{
    if (s.empty() || s[0] < '0' || s[0] > '9')
        return -1;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
        if (v > 1000000)
            return -1;
    }
    return static_cast<int>(v);
}

} // namespace

std::string CProduct::GetTraceLogFile() const
{
    std::string v;
    if (m_supportsTracing != 0)
        ReadRegistryText(user, m_strProgramKey + "\\Tracing", "TraceLogFile", v);
    return v;
}

void CProduct::SetTraceLogFile(const std::string& path)
{
    if (m_supportsTracing != 0)
        WriteRegistryText(user, m_strProgramKey + "\\Tracing", "TraceLogFile", path);
}

int CProduct::GetTraceLevel() const
{
    std::string v;
    if (m_supportsTracing == 0 || !ReadRegistryText(user, m_strProgramKey + "\\Tracing", "TraceLevel", v))
        return 0;
    const int level = leadingDigits(v);
    return level >= 0 && level <= 3 ? level : 0;
}

void CProduct::SetTraceLevel(int level)
{
    if (m_supportsTracing != 0)
        WriteRegistryText(user, m_strProgramKey + "\\Tracing", "TraceLevel", std::to_string(level));
}

bool CProduct::GetTraceMethods() const
{
    std::string v;
    return m_supportsTracing != 0 && ReadRegistryText(user, m_strProgramKey + "\\Tracing", "TraceMethods", v) &&
           ControlFileNumber(v) != 0;
}

void CProduct::SetTraceMethods(bool on)
{
    if (m_supportsTracing != 0)
        WriteRegistryText(user, m_strProgramKey + "\\Tracing", "TraceMethods", on ? "1" : "0");
}

bool CProduct::GetMdiChildEscUnload() const
{
    std::string v;
    return m_supportsProductConfiguration != 0 &&
           ReadRegistryText(user, m_strSettingsRoot + "\\Common", "MdiChildEscUnload", v) && ControlFileNumber(v) != 0;
}

void CProduct::SetMdiChildEscUnload(bool on)
{
    if (m_supportsProductConfiguration != 0)
        WriteRegistryText(user, m_strSettingsRoot + "\\Common", "MdiChildEscUnload", on ? "1" : "0");
}

std::string CProduct::GetDefaultTraceLogFile() const
{
    std::string folder = m_strTempFolder;
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder + "TraceLog.log";
}

std::string CProduct::BuildComment() const
{
    std::string comment;
    if (m_supportsTracing != 0 && GetTraceLevel() > 0) {
        const std::string log = GetTraceLogFile();
        if (!log.empty()) {
            comment = "Tracing Aktiv";
            std::error_code ec;
            const auto size = std::filesystem::file_size(log, ec);
            if (!ec)
                comment += " (" + base::fixedText(static_cast<double>(size) * 0.001, 1) + " KB)";
        }
    }
    if (m_supportsProductConfiguration != 0 && GetMdiChildEscUnload())
        comment += comment.empty() ? "EscUnload Aktiv" : "; EscUnload Aktiv";
    return comment;
}

} // namespace diagnostics
