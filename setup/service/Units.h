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
// What InstallUnits and RemoveUnits give when the unit files were written
// or removed but no service manager answers (a machine or container without
// systemd): the units wait for one.
constexpr int kNoServiceManager = -1;
// 0 done, kNoServiceManager, else the error number (errno) of the step that
// failed, with the file or folder of that step in failed when given; the
// folders it writes into are made when missing; a failed installation
// leaves no unit file behind.
int InstallUnits(const std::string& programPath, std::string* failed = nullptr);
// Stops and disables the units when a manager runs, then deletes them.
int RemoveUnits();
// True when the error number of a manager call means that no manager is
// there to answer (no system bus, or nobody owns systemd's name on it).
bool noServiceManager(int error);
// Asks systemd's manager (system bus) to reload its units: 0 or errno.
int reloadManager();

} // namespace sertavo
