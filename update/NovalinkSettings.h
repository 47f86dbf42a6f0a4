// The settings the update client reads at its start and writes later: the
// server list, the connection options with the stored proxy password, the
// installation's folder values, and the client's own settings (the
// identification line, the scrambler shift, the trusted key file).
//
// All machine values lie under the common key in HKEY_LOCAL_MACHINE; the
// program folders under the program key. Under the install service only
// the machine hive is read (never the calling user's).
// The proxy password lives in the secret store under kProxyPasswordItem;
// a password an earlier installation left scrambled in LUProxyPasswort is
// shown when the store holds none, and moves into the store at the next
// save, which deletes the registry value.
#pragma once

#include "platform/http/Http.h"

#include <map>
#include <string>
#include <vector>

namespace novalink {

inline constexpr const char* kProxyPasswordItem = "Novalink LUProxyPasswort";

struct ConnectionSettings {
    int option = 0;  // LUProxyOption: 0 system, 1 direct, 2 named proxy
    std::string server, user, password;
};

struct StartSettings {
    std::vector<std::string> servers;  // normalised
    int serverIndex = 0;
    ConnectionSettings connection;
    bool passwordFromOldValue = false;  // shown from LUProxyPasswort
    std::map<std::string, std::string> folders;  // glUsrHom ... glAdrPf, each ending in "/" when set
    std::string identLine;
    int scrambleShift = 128;
    std::string trustedKeyFile;  // full path in the program folder; empty when not set
};

// Reads everything the start steps need for the program key programKey.
StartSettings readStartSettings(const std::string& programKey, bool terminalServer, bool serviceMode);

// A stored LUProxyOption other than 0, 1 and 2 counts as 0.
int proxyOption(const std::string& stored);

// Writes a text value under the common key; an empty text deletes it.
// Failures are not reported.
void Reg_SetValue(const std::string& name, const std::string& value);

// The Save button: LUProxyOption, LUProxyServer, LUProxyUsername, then the
// password into the secret store (and the old registry value removed).
void saveConnection(const ConnectionSettings& c);

// The transfer's options for the selected connection option; with 0 and 1
// no proxy values are handed over.
http::ConnectionOptions transferOptions(const ConnectionSettings& c);

}  // namespace novalink
