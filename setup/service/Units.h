// Installing the service as two systemd units in the system's unit folder
// (/usr/local/lib/systemd/system, or $CUSTRA_UNIT_DIR): sertavo.socket
// listens on the service's socket (mode 0660, group the admitted group of
// the configuration, root while none is named) and starts sertavo.service,
// which takes the socket from systemd. A new installation leaves both
// units disabled and stopped but startable; the configuration is written
// when missing, with the update client beside the service as its
// permitted program and no group.
#pragma once

#include <string>

namespace sertavo {

std::string unitFolder();
// The unit texts for the program at programPath, the socket at
// socketPath and the group of the socket.
std::string socketUnitText(const std::string& socketPath, const std::string& group);
std::string serviceUnitText(const std::string& programPath);

// True when both unit files exist.
bool QueryInstalled();
// 0 done, else the error number (errno) of the step that failed.
int InstallUnits(const std::string& programPath);
int RemoveUnits();
// Asks systemd's manager (system bus) to reload its units: 0 or errno.
int reloadManager();

} // namespace sertavo
