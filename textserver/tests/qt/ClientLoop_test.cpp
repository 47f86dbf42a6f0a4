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
#include <poll.h>
#include <vector>

namespace {

using base::Variant;
using com::Value;

TEST(ClientLoopQt, ServerEventsReachTheHandlerWhileTheLoopWaitsForInput)
{
    base::test::TempFolder tmp{"textora-client"};
    setenv("CUSTRA_REGISTRY_DIR", (tmp / "registry").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", tmp.path().c_str(), 1);
    qtbackend::Session session;
    com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
    qtbackend::serveAutomationClients();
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
    com::setClientConnectionWatcher({});
    com::setClientWaitHook({});
    unsetenv("CUSTRA_REGISTRY_DIR");
}

} // namespace
