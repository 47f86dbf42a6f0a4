// Path profiles: the eleven folder keys of section "Pfade".
#include "app/PfadProfil.h"

#include "app/OptionenDaten.h"
#include "core/RegAccess.h"
#include "platform/base/Strings.h"
#include "platform/ini/Profile.h"

#include <algorithm>
#include <vector>

namespace app {

const std::array<const char*, 11> kProfilSchlüssel{"glPrjPf",  "glStmPf",  "glArchPf",    "glTmpPf",
                                                   "glExpPf",  "glDruDokPf", "glAdrPf",   "glABBDat",
                                                   "glDocVorlPf", "glHBVDat", "glYQ2Dat"};

int PfadProfilSpeichern(const std::string& file, const std::array<PfadZeile, 13>& rows)
{
    int n = 0;
    for (std::size_t i = 0; i < kProfilSchlüssel.size(); ++i) {
        if (!ini::WritePrivateProfileString("Pfade", kProfilSchlüssel[i], rows[i + 2].Wert, file))
            break;  // the first failed write ends the save
        ++n;
    }
    return n;
}

void PfadProfilLaden(const std::string& file, std::array<PfadZeile, 13>& rows)
{
    // The keys present in the section; a key not among them is left alone.
    std::vector<std::string> keys = ini::GetPrivateProfileKeys("Pfade", file);
    for (auto& k : keys)
        k = base::UCase(k);
    for (std::size_t i = 0; i < kProfilSchlüssel.size(); ++i) {
        if (std::find(keys.begin(), keys.end(), base::UCase(kProfilSchlüssel[i])) == keys.end())
            continue;
        rows[i + 2].Wert = base::CStr(core::Ini_GetValue("Pfade", kProfilSchlüssel[i], "", file));
    }
}

} // namespace app
