// Setup reset: removes what the set-up keeps about an installation so that
// a new set-up can run. On this system the set-up's records are its keys in
// the machine hive of the registry and its installation record in the
// program folder ("InstallShield Installation Information/<id>"), whose
// contents go to the desktop's trash. The Windows Installer clean-up tool
// does not exist here, so a type 2 reset ends as when the tool is missing.
#include "diagnostics/Product.h"

#include "core/FilePaths.h"
#include "diagnostics/DiagUtils.h"
#include "platform/base/Error.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"

#include <cerrno>

namespace diagnostics {

namespace {

constexpr registry::Hive machine = registry::Hive::LocalMachine;

// A setup id names a key and a folder: it may not climb out of either.
bool safeSetupId(const std::string& id)
{
    return !id.empty() && id.find('\\') == std::string::npos && id.find('/') == std::string::npos &&
           id.find("..") == std::string::npos && id.find('\0') == std::string::npos;
}

} // namespace

int CProduct::ResetSetup()
{
    if (m_strSetupId.empty() || m_setupType == 0 || !safeSetupId(m_strSetupId))
        return 0;
    int result = 1;
    const std::string& id = m_strSetupId;
    if (m_setupType == 1) {
        // The whole key goes, subkeys included; a key that cannot be
        // deleted is reported and the files are still cleaned up.
        bool deleted = false;
        try {
            deleted = registry::deleteTree(machine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + id);
        } catch (const base::RuntimeError&) {
            // A hive that cannot be written counts as a failed deletion.
            deleted = false;
        }
        if (!deleted) {
            ShowUnexpectedError(ENOENT);
            result = 0;
        }
    } else if (m_setupType == 2) {
        forms::MsgBox("Fehler beim Ausführen von msizap.exe!\n" + GetSystemErrorText(ENOENT),
                      forms::vbOKOnly | forms::vbCritical, std::string("Achtung"));
        return 0;
    } else {
        return 1;
    }
    const std::string pattern = m_strExeFolder + "InstallShield Installation Information/" + id + "/*.*";
    const std::string list = pattern + std::string(1, '\0');
    if (m_strExeFolder.empty() ||
        core::D_ShFileOp(list, "", core::FO_DELETE, 0, core::FOF_NOCONFIRMATION | core::FOF_ALLOWUNDO, false) != 0)
        result = 0;
    return result;
}

} // namespace diagnostics
