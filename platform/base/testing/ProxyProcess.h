// Waiting for a test peer's loopback port, and a tinyproxy with basic authentication
// started as a child process.
#pragma once

#include "platform/base/testing/PeerProcess.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace base::test {

// True once something accepts connections on the loopback port (about five
// seconds at most).
inline bool waitForPort(int port)
{
    for (int i = 0; i < 500; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        if (ok)
            return true;
        ::usleep(10000);  // the peer is still starting: poll its port
    }
    return false;
}

// Starts tinyproxy on a free loopback port admitting user with password; its
// configuration goes into folder. The child's process id, or -1 when the
// proxy did not come up; port is the proxy's port.
inline pid_t startTinyproxy(const std::string& folder, const std::string& user, const std::string& password, int& port)
{
    port = freePort();
    const std::string conf = folder + "/tinyproxy.conf";
    std::ofstream(conf) << "Port " << port << "\nListen 127.0.0.1\nTimeout 30\nMaxClients 10\n"
                        << "Allow 127.0.0.1\nBasicAuth " << user << " " << password
                        << "\nLogLevel Critical\nDisableViaHeader Yes\n";
    const pid_t proxy = ::fork();
    if (proxy == 0) {
        ::execlp("tinyproxy", "tinyproxy", "-d", "-c", conf.c_str(), nullptr);
        ::_exit(127);
    }
    return proxy > 0 && waitForPort(port) ? proxy : -1;
}

}  // namespace base::test
