// The hand-over to the update client: copies the client and the utility
// library into a folder of the temp path that only this user can enter,
// builds the client's command line, asks the user to let the program end,
// starts the copy (directly, without a shell, for an administrator; else
// through the install service with " /StartAsService=1"), writes the
// outcome to the program's event log and ends the program.
//
// Copies: "NovalinkCopy" from "Novalink" and "UtilorCopy.so" from
// "libUtilor.so" of the program folder glExePf, in <temp>/custra-novalink-<uid>/.
// The copy of the client binds that copy of the library by its full path;
// it loads its other libraries from the program folder (LD_LIBRARY_PATH),
// so the copy alone in the temporary folder starts.
#pragma once

#include <cstdint>
#include <string>

namespace core {

// Event codes of the update start.
inline constexpr std::int32_t kEventUpdateKopierfehler = 602;
inline constexpr std::int32_t kEventUpdateUnbekannt = 603;
inline constexpr std::int32_t kEventUpdateAdvapi = 604;
inline constexpr std::int32_t kEventUpdateScm = 605;
inline constexpr std::int32_t kEventUpdateNichtInstalliert = 606;
inline constexpr std::int32_t kEventUpdateNichtUebergeben = 607;
inline constexpr std::int32_t kEventUpdateNichtGestartet = 608;

// The client's command line (without " /StartAsService=1").
std::string UpdateClientCommandLine();

// The message and event for a result of RunElevated other than 1; an
// empty message and event 0 for results outside -5 to 0.
struct ElevatedOutcome {
    std::string message;
    std::int32_t event = 0;
};
ElevatedOutcome ElevatedStartOutcome(std::int32_t result);

// The folder of the copies, with a closing "/".
std::string UpdateCopyFolder();

// Runs the hand-over. Returns only when the program stays (a failure, or
// Cancel); on a start it ends the program through forms::End().
void StartUpdateClient();

}  // namespace core
