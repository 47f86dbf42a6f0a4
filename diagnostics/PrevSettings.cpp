// Takeover of the previous version's user settings: the values directly in
// the previous version's settings key are copied into the product's
// program key, leaving out the names the control file excludes and every
// value that holds a password (the scrambled mail and proxy passwords of
// the runtime services never leave their key).
#include "diagnostics/Product.h"

#include "diagnostics/DiagUtils.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

namespace diagnostics {

namespace {

// Joins two key paths with exactly one "\" between them.
std::string appendKey(const std::string& a, const std::string& b)
{
    std::string left = a, right = b;
    while (!left.empty() && left.back() == '\\')
        left.pop_back();
    std::size_t i = 0;
    while (i < right.size() && right[i] == '\\')
        ++i;
    right = right.substr(i);
    if (left.empty())
        return right;
    if (right.empty())
        return left;
    return left + "\\" + right;
}

registry::Hive rootOf(const std::string& name)
{
    return base::UCase(name) == "HKEY_LOCAL_MACHINE" ? registry::Hive::LocalMachine : registry::Hive::CurrentUser;
}

bool holdsPassword(const std::string& valueName)
{
    const std::string u = base::UCase(valueName);
    for (const char* mark : {"PASSWORD", "PASSWORT", "KENNWORT", "PWD"})
        if (u.find(mark) != std::string::npos)
            return true;
    return false;
}

constexpr std::size_t maxValueBytes = 2048;

} // namespace

bool CProduct::HasPreviousVersionSettings()
{
    // Blanks, tabs and line ends count as white space.
    for (std::string* s : {&m_strPrevRoot, &m_strPrevPath, &m_strPrevUserEntries}) {
        const std::size_t a = s->find_first_not_of(" \t\r\n");
        const std::size_t b = s->find_last_not_of(" \t\r\n");
        *s = a == std::string::npos ? std::string() : s->substr(a, b - a + 1);
    }
    return !m_strPrevRoot.empty() && !m_strPrevPath.empty() && !m_strPrevUserEntries.empty();
}

int CProduct::CopyPreviousVersionSettings()
{
    if (!HasPreviousVersionSettings())
        return 0;
    std::vector<std::string> excluded;
    for (const std::string& n : SplitBarList(m_strExcludedEntries))
        excluded.push_back(base::UCase(n));

    const registry::Hive sourceRoot = rootOf(m_strPrevRoot);
    const std::string source = appendKey(m_strPrevPath, m_strPrevUserEntries);
    try {
        if (source.size() > 259 || !registry::keyExists(sourceRoot, source)) {
            forms::MsgBox("Der Quellschlüssel '" + source + "' konnte nicht geöffnet werden oder existiert nicht!",
                          forms::vbOKOnly | forms::vbCritical, std::string("Fehler"));
            return 0;
        }
        const registry::Hive targetRoot = rootOf(ReadControlFileValue(m_strName, "RegRoot", ""));
        const std::string target = appendKey(ReadControlFileValue(m_strName, "RegRootDirectory", ""),
                                             ReadControlFileValue(m_strName, "glExePfDirectory", ""));
        if (target.size() > 259 || target.empty() || !registry::keyExists(targetRoot, target)) {
            forms::MsgBox("Der Zielschlüssel '" + target + "' konnte nicht geöffnet werden oder existiert nicht!",
                          forms::vbOKOnly | forms::vbCritical, std::string("Fehler"));
            return 0;
        }
        std::vector<std::string> names;
        for (const auto& [name, value] : registry::values(sourceRoot, source)) {
            const std::string u = base::UCase(name);
            bool skip = name.size() > 259 || holdsPassword(name);
            for (const std::string& x : excluded)
                skip = skip || x == u;
            if (!skip)
                names.push_back(name);
        }
        for (const std::string& name : names) {
            const std::optional<registry::Value> v = registry::getValue(sourceRoot, source, name);
            // The text types count their closing NUL, as the registry's size does.
            const bool text = v && (v->type == registry::REG_SZ || v->type == registry::REG_EXPAND_SZ ||
                                    v->type == registry::REG_MULTI_SZ);
            if (!v || v->data.size() + (text ? 1 : 0) > maxValueBytes)
                return 0; // what was copied before stays copied
            registry::setValue(targetRoot, target, name, *v);
        }
    } catch (const base::RuntimeError&) {
        // A hive that cannot be read or written ends the copy like a failed
        // read or write of a value.
        return 0;
    }
    return 1;
}

} // namespace diagnostics
