// The Qt event loop and the program's connections to automation servers.
// No Qt in this header.
#pragma once

namespace qtbackend {

// The event loop serves the program's connections to automation servers
// (com::createObject): their events reach the handlers while the program
// waits for input, and a call waiting for its server keeps the windows
// painting but takes no user input.
void serveAutomationClients();

} // namespace qtbackend
