// The install service: serves the requests of the install-service protocol
// (native/utilor/InstallRequest.h) on its Unix-domain socket, the one
// systemd hands over or, run in the foreground, its own.
//
// Every connection is one request with its own state; nothing of one
// request reaches another. A connection:
//   ExpectPath  the first item must be the path with its descriptor; the
//               caller's credentials (SO_PEERCRED, SO_PEERGROUPS) decide
//               whether it is admitted (member of the configured group)
//   Items       display, Wayland display and switches, each checked
//   closed      after the run item, any refusal, the peer's end, or when
//               the request takes longer than the configured timeout
// The service serves many connections at once in one loop, so a stalling
// or broken peer holds up nobody; connections of one caller beyond its
// configured share, and any beyond the configured
// number are closed at once.
//
// A run starts the configured program, at its listed place, only when the
// copy passed is a regular file equal to it byte for byte and neither the
// program nor a folder above it can be changed by anyone but root (the
// service's own user). The program gets a clean environment: PATH, the
// configured settings folder and the caller's checked display.
#pragma once

#include "setup/service/CNTService.h"

#include <memory>
#include <vector>

namespace sertavo {

class CInstallService : public CNTService {
public:
    CInstallService();
    ~CInstallService() override;

protected:
    bool OnInit() override;
    void Run(int stopFd) override;
    // An item code the protocol does not have: trace line, false.
    bool OnUserControl(int code) override;

private:
    struct Connection;
    void acceptConnections();
    void serve(Connection& c);
    // Handles one complete item; false closes the connection.
    bool handleItem(Connection& c, int code, const std::string& payload);
    // Starts the permitted program; false when refused (the reason traced).
    bool startPermitted(Connection& c);
    void answer(Connection& c, int result);
    void close(Connection& c);

    int listenFd_ = -1;
    bool ownSocket_ = false;
    std::vector<std::unique_ptr<Connection>> connections_;
};

} // namespace sertavo
