// Stored passwords. The desktop's secret store (the Secret Service, through
// libsecret) holds them where the session offers one; otherwise each
// password is a file readable only by its owner, in a folder only the
// owner can enter. A password never goes into the registry stand-in or a
// log.
//
// Fallback folder: $CUSTRA_SECRET_DIR, else "secrets" in the registry
// folder. Item files are named by the hex digits of the item's name, so no
// name can leave the folder.
#pragma once

#include <optional>
#include <string>

namespace secret {

// Where a password may be kept: the Secret Service, falling back to the
// owner-only file; or the Secret Service only (nothing is kept without it).
enum class Store { ServiceOrFile, ServiceOnly };

// Whether the session's Secret Service answers (asked each time: a desktop
// may start or stop it).
bool serviceAvailable();
// Lets go of the connection to the Secret Service; the next call connects
// again. For tests before their private session bus ends.
void disconnectService();

// Stores password under item, replacing an earlier one. False when no
// allowed store took it.
bool storePassword(const std::string& item, const std::string& password, Store where = Store::ServiceOrFile);
// The stored password, nothing when none is stored in an allowed store.
std::optional<std::string> lookupPassword(const std::string& item, Store where = Store::ServiceOrFile);
// Removes the stored password from both stores; true when none is stored
// afterwards.
bool removePassword(const std::string& item);

// The fallback folder in use.
std::string fallbackFolder();

}  // namespace secret
