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

// Stores password under item, replacing an earlier one. False when neither
// store took it.
bool storePassword(const std::string& item, const std::string& password);
// The stored password, nothing when none is stored.
std::optional<std::string> lookupPassword(const std::string& item);
// Removes the stored password; true when none is stored afterwards.
bool removePassword(const std::string& item);

// True when the session offers the desktop's secret store; without it a
// password would only reach the owner-only fallback file.
bool serviceAvailable();

// The fallback folder in use.
std::string fallbackFolder();

}  // namespace secret
