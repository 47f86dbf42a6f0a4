// Starts the loopback update server of the tests (data/update_server.py):
// it serves root, records every request into log and prints its port.
#pragma once

#include "platform/base/testing/PeerProcess.h"

#include <string>

namespace novalink::test {

inline pid_t startUpdateServer(const std::string& script, const std::string& root, const std::string& log, int& port)
{
    return base::test::startPeer({"python3", script, root, log}, port);
}

}  // namespace novalink::test
