// Start and saved settings of the update client.
#include "update/NovalinkSettings.h"

#include "platform/base/CodePage.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Error.h"
#include "platform/registry/Registry.h"
#include "platform/secret/Secret.h"
#include "update/ClsNovalink.h"
#include "update/NovalinkStart.h"
#include "update/UpdateProtocol.h"

namespace novalink {

namespace {

using registry::Hive;

// A text value as the client's own reader sees it: REG_SZ and REG_MULTI_SZ
// as text, REG_DWORD as its number; anything else, a missing or empty
// value gives the default (REG_EXPAND_SZ counts as missing).
std::string getValue(Hive hive, const std::string& key, const std::string& name, const std::string& def = {})
{
    // programKey() yields an empty key for a version that begins with neither "3" nor "4"; reads
    // under such a key give the default without asking the registry.
    if (key.empty())
        return def;
    std::optional<registry::Value> v;
    try {
        v = registry::getValue(hive, key, name);
    } catch (const base::RuntimeError&) {
        return def;  // a damaged hive reads as missing values
    }
    if (!v)
        return def;
    std::string text;
    switch (v->type) {
    case registry::REG_SZ:
        text = v->data;
        break;
    case registry::REG_MULTI_SZ:
        text = v->text();
        break;
    case registry::REG_DWORD:
        // A stored number 0 becomes "0", which is not empty, so it wins over the default.
        text = std::to_string(v->number());
        break;
    default:
        return def;
    }
    return text.empty() ? def : text;
}

// Trims a folder value and closes it with "/" unless it ends in a slash of either kind, so callers
// can append a name directly: "/opt/nl" becomes "/opt/nl/". An empty value stays empty and keeps
// meaning "not set".
std::string folderValue(std::string s)
{
    s = base::Trim(s);
    if (!s.empty() && s.back() != '/' && s.back() != '\\')
        s += '/';
    return s;
}

}  // namespace

// Compares text, not numbers: "1" and a REG_DWORD 1, which getValue hands over as "1", both match,
// while "01" counts as 0.
int proxyOption(const std::string& stored)
{
    const std::string t = base::Trim(stored);
    if (t == "1")
        return 1;
    if (t == "2")
        return 2;
    return 0;
}

// The order of the reads matters in two places: glUsrHom comes before glTmpPf, whose default is
// built on it, and glExePf comes before the key file that is joined to it.
StartSettings readStartSettings(const std::string& programKey, bool terminalServer, bool serviceMode)
{
    StartSettings s;
    const std::string common = commonKey();
    std::vector<std::string> entries;
    // Missing values arrive as empty texts and are dropped by buildServerList. With only
    // LUServer(1) and LUServer(3) filled, the latter has index 1, so the index counts filled
    // entries and not value numbers.
    for (int n = 1; n <= 10; ++n)
        entries.push_back(getValue(Hive::LocalMachine, common, "LUServer(" + std::to_string(n) + ")"));
    s.servers = buildServerList(entries);
    s.serverIndex = selectedServerIndex(getValue(Hive::LocalMachine, common, "LUServerRecent", "0"),
                                        static_cast<int>(s.servers.size()));
    s.connection.option = proxyOption(getValue(Hive::LocalMachine, common, "LUProxyOption", "0"));
    s.connection.server = getValue(Hive::LocalMachine, common, "LUProxyServer");
    s.connection.user = getValue(Hive::LocalMachine, common, "LUProxyUsername");
    if (const auto stored = secret::lookupPassword(kProxyPasswordItem)) {
        s.connection.password = *stored;
    } else {
        // Read only when the secret store holds no password, so a stored one takes precedence over
        // the registry value.
        const std::string old = getValue(Hive::LocalMachine, common, "LUProxyPasswort");
        if (!old.empty()) {
            // The scrambler is given ANSI bytes, hence the conversion there and back. The shift is
            // the fixed default; a configured LUScrambleShift plays no part here.
            s.connection.password = base::fromAnsi(ClsNovalink(kDefaultScrambleShift).Scramble(-1, base::toAnsi(old)));
            s.passwordFromOldValue = true;
        }
    }

    const bool userHome = base::Val(getValue(Hive::LocalMachine, common, "UserHomeFlag", "0")) != 0;
    // The user's hive needs all three: the flag set, a terminal server and no service mode. If one
    // fails, the home folder comes from the machine hive.
    const Hive homeHive = userHome && terminalServer && !serviceMode ? Hive::CurrentUser : Hive::LocalMachine;
    const std::string home = folderValue(getValue(homeHive, common, "glUsrHom"));
    s.folders["glUsrHom"] = home;
    for (const char* name : {"glExePf", "glPrjPf", "glStmPf", "glArchPf"})
        s.folders[name] = folderValue(getValue(Hive::LocalMachine, programKey, name));
    s.folders["glTmpPf"] = folderValue(getValue(Hive::LocalMachine, common, "glTmpPf", home + "Temp/"));
    for (const char* name : {"glExpPf", "glDruDokPf", "glYQ2Dat"})
        s.folders[name] = folderValue(getValue(Hive::LocalMachine, programKey, name));
    s.folders["glAdrPf"] = folderValue(getValue(Hive::LocalMachine, common, "glAdrPf"));

    s.identLine = getValue(Hive::LocalMachine, common, "LUKennung", std::string(kDefaultIdentLine));
    const double shift = base::Val(getValue(Hive::LocalMachine, common, "LUScrambleShift", "128"));
    // The range is tested on the double, before the cast, so a huge number cannot overflow the
    // int. "12.7" gives 12; "0", "300" or text without a number give the default.
    s.scrambleShift = shift >= 1 && shift <= 255 ? static_cast<int>(shift) : kDefaultScrambleShift;
    // The trusted key: a file of the program folder, by its bare name.
    const std::string keyName = getValue(Hive::LocalMachine, common, "LUTrustedKey", "novalink.pub");
    // If this test fails, trustedKeyFile stays empty. Otherwise plain joining is enough, because
    // folderValue closed the folder with a slash: "/opt/nl/" and "novalink.pub" give
    // "/opt/nl/novalink.pub".
    if (!s.folders["glExePf"].empty() && keyName.find_first_of("/\\") == std::string::npos && keyName != ".." &&
        keyName != ".")
        s.trustedKeyFile = s.folders["glExePf"] + keyName;
    return s;
}

void Reg_SetValue(const std::string& name, const std::string& value)
{
    try {
        // Stands before both branches so that the write finds its key on an installation that has
        // none yet. If it throws, neither the write nor the delete is tried.
        registry::createKey(Hive::LocalMachine, commonKey());
        if (value.empty())
            registry::deleteValue(Hive::LocalMachine, commonKey(), name);
        else
            registry::setValue(Hive::LocalMachine, commonKey(), name, registry::Value::string(value));
    } catch (const base::RuntimeError&) {
        // A value that cannot be written is not reported.
    }
}

void saveConnection(const ConnectionSettings& c)
{
    Reg_SetValue("LUProxyOption", std::to_string(c.option));
    Reg_SetValue("LUProxyServer", c.server);
    Reg_SetValue("LUProxyUsername", c.user);
    // The old value goes only after the store has taken the password. When storing fails it stays,
    // and the next readStartSettings can still fall back on it.
    if (secret::storePassword(kProxyPasswordItem, c.password))
        Reg_SetValue("LUProxyPasswort", "");
}

http::ConnectionOptions transferOptions(const ConnectionSettings& c)
{
    http::ConnectionOptions o;
    // The option number is passed on unchanged as the access type, so both numberings have to stay
    // in step.
    o.accessType = c.option;
    if (c.option == 2) {
        o.proxy = c.server;
        o.proxyUser = c.user;
        o.proxyPassword = c.password;
    }
    return o;
}

}  // namespace novalink
