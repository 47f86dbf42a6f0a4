// A client on the Qt backend with a real Textora: the server's events reach
// the client's handler while the client's event loop waits for input, and
// the loop lets go of a connection that ended.
#include "platform/base/testing/TempFolder.h"
#include "platform/com/Activation.h"
#include "platform/qt/QtAutomation.h"
#include "platform/qt/QtBackend.h"
#include "textserver/TextoraProxy.h"
#include "textserver/TextoraSlots.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <poll.h>
#include <vector>

namespace {

using base::Variant;
using com::Value;

// A Qt session whose event loop serves the automation connections, with
// the real Textora in the class table.
class ClientLoopQt : public ::testing::Test {
protected:
    ClientLoopQt()
    {
        setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
        session.emplace();
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
        qtbackend::serveAutomationClients();
    }
    ~ClientLoopQt() override
    {
        com::setClientConnectionWatcher({});
        com::setClientWaitHook({});
        unsetenv("CUSTRA_REGISTRY_DIR");
    }
    base::test::TempFolder tmp{"textora-client"};
    std::optional<qtbackend::Session> session;
};

TEST_F(ClientLoopQt, ServerEventsReachTheHandlerWhileTheLoopWaitsForInput)
{
    {
        textserver::proxy::TextoraCls s;
        s.let("UseDocTemplate", Value(Variant(false)));
        s.let("ShowSaveChangesMsg", Value(Variant(false)));
        s.method("Show");
        std::vector<std::int32_t> seen;
        s.setEventHandler([&](std::int32_t id, com::Args&) { seen.push_back(id); });
        // The session closes the editor; nobody calls the server meanwhile.
        ::kill(s.processId(), SIGTERM);
        pollfd p{com::connectionOf(s.object())->fd(), POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 20000), 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seen.empty() && std::chrono::steady_clock::now() < until)
            qtbackend::processEvents();
        EXPECT_EQ(seen, std::vector<std::int32_t>{textserver::EvOnClosed});
        // The server still answers; the loop served its event only.
        EXPECT_EQ(base::CStr(s.get("User")), "");
    }
    // The object given back, the server ends; its notifier goes with it.
    for (int i = 0; i < 50; ++i) qtbackend::processEvents();
}

// The process state letter of pid from /proc ('Z' for a zombie), or 0
// when no such process is left.
char processState(int pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    const auto close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '?' : line[close + 2];
}

TEST_F(ClientLoopQt, AServerThatEndedIsReapedWhileTheClientRunsOn)
{
    textserver::proxy::TextoraCls s;
    s.let("UseDocTemplate", Value(Variant(false)));
    const int pid = s.processId();
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGKILL);
    // Nobody calls the server: the loop alone sees its end and reaps it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (processState(pid) != 0 && std::chrono::steady_clock::now() < until)
        qtbackend::processEvents();
    EXPECT_EQ(processState(pid), 0) << "the ended server is left as state " << processState(pid);
}

} // namespace
