// The transfer against real loopback peers: a Python server and, for the
// named proxy, tinyproxy with basic authentication.
#include "platform/http/Http.h"

#include "platform/base/SystemLibrary.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/ProxyProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace http {
namespace {

// Whether libcurl was in the process before main(): a program that links
// the transfer must not load libcurl and its libraries at its start.
const bool curlLoadedAtStart = base::SystemLibrary::isLoaded("libcurl.so.4");

TEST(TransferLibrary, LibcurlIsLoadedByTheFirstTransferNotAtTheProgramsStart)
{
    EXPECT_FALSE(curlLoadedAtStart);
    ConnectionOptions o;
    o.accessType = 1;
    Client client;
    client.setOptions(o);
    const Result refused = client.get("http://127.0.0.1:1/", [](std::string_view) { return true; });
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_FALSE(refused.error.empty());
    EXPECT_TRUE(base::SystemLibrary::isLoaded("libcurl.so.4"));
}

class Transfer : public ::testing::Test {
protected:
    pid_t peer = -1;
    int port = 0;
    Client client;

    void SetUp() override
    {
        for (const char* v : {"http_proxy", "HTTP_PROXY", "https_proxy", "all_proxy", "no_proxy"})
            ::unsetenv(v);
        peer = base::test::startPeer({"python3", std::string(CUSTRA_TEST_DATA) + "/echo_server.py"}, port);
        ASSERT_GT(port, 0);
        ConnectionOptions o;
        o.accessType = 1;
        o.connectTimeoutSeconds = 5;
        client.setOptions(o);
    }
    void TearDown() override
    {
        if (peer > 0) {
            ::kill(peer, SIGTERM);
            ::waitpid(peer, nullptr, 0);
        }
    }
    std::string url(const std::string& path) const { return "HTTP://127.0.0.1:" + std::to_string(port) + path; }
};

TEST_F(Transfer, AnswersArriveWholeAtEverySize)
{
    for (int size : {0, 1, 1023, 1024, 1025, 300000}) {
        SCOPED_TRACE(size);
        std::string got;
        const Result r = client.get(url("/size/" + std::to_string(size)), [&](std::string_view b) {
            got.append(b);
            return true;
        });
        EXPECT_EQ(r.outcome, Outcome::Complete);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(got, std::string(static_cast<std::size_t>(size), 'x'));
    }
}

TEST_F(Transfer, PostSendsTheBodyRaw)
{
    std::string got;
    const std::string body = std::string("CGI_AP_Aktion=START UPDATE&CGI_AP_Version=\xB4\xAE\xB0", 46);
    const Result r = client.post(url("/cgi-bin/novalink_cgi.exe"), body, [&](std::string_view b) {
        got.append(b);
        return true;
    });
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(got, "/cgi-bin/novalink_cgi.exe|application/x-www-form-urlencoded|" + body);
}

TEST_F(Transfer, ErrorStatusIsACompleteAnswer)
{
    std::string got;
    const Result r = client.get(url("/status/404"), [&](std::string_view b) {
        got.append(b);
        return true;
    });
    EXPECT_EQ(r.outcome, Outcome::Complete);
    EXPECT_EQ(r.status, 404);
    EXPECT_EQ(got, "status");
}

TEST_F(Transfer, FailuresEndTheRequest)
{
    // Nobody listens.
    const base::test::ClosedPort stopped;
    const int closed = stopped.port();
    EXPECT_EQ(client.get("http://127.0.0.1:" + std::to_string(closed) + "/", {}).outcome, Outcome::Failed);
    // A scheme the transfer does not speak.
    EXPECT_EQ(client.get("file:///etc/passwd", {}).outcome, Outcome::Failed);
    // A stalled answer ends by the low-speed limit, not never.
    ConnectionOptions o = client.options();
    o.lowSpeedBytes = 100;
    o.lowSpeedSeconds = 1;
    client.setOptions(o);
    EXPECT_EQ(client.get(url("/stall"), {}).outcome, Outcome::Failed);
    // A sink that refuses bytes.
    EXPECT_EQ(client.get(url("/size/10"), [](std::string_view) { return false; }).outcome, Outcome::Failed);
}

TEST_F(Transfer, ProgressHookCancels)
{
    int calls = 0;
    const Result r = client.get(url("/stall"), {}, [&](std::int64_t received, std::int64_t) {
        ++calls;
        return received == 0;
    });
    EXPECT_EQ(r.outcome, Outcome::Cancelled);
    EXPECT_GT(calls, 0);
}

// A server that trickles two bytes a second passes the low-speed limit:
// the total bound ends the request, and a request's own progress hook can
// cancel it. Both well within ten seconds.
TEST_F(Transfer, ATricklingAnswerEndsByTheTotalBoundOrACancel)
{
    ConnectionOptions o = client.options();
    o.lowSpeedBytes = 1;
    o.lowSpeedSeconds = 60;
    o.totalTimeoutSeconds = 2;
    client.setOptions(o);
    auto start = std::chrono::steady_clock::now();
    Request r;
    r.method = "GET";
    r.url = url("/trickle");
    const Result bound = client.request(r, {});
    EXPECT_EQ(bound.outcome, Outcome::Failed);
    EXPECT_TRUE(bound.timedOut);  // callers tell their users it took too long
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    o.totalTimeoutSeconds = 0;
    client.setOptions(o);
    start = std::chrono::steady_clock::now();
    std::int64_t gesehen = 0;
    r.progress = [&](std::int64_t received, std::int64_t) {
        gesehen = received;
        return received < 4;
    };
    EXPECT_EQ(client.request(r, {}).outcome, Outcome::Cancelled);
    EXPECT_GE(gesehen, 4);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(Transfer, NamedProxyWithPassword)
{
    base::test::TempFolder tmp;
    int proxyPort = 0;
    const pid_t proxy = base::test::startTinyproxy(tmp.path(), "anna", "geheim-1", proxyPort);
    ASSERT_GT(proxy, 0);

    struct Row {
        const char* user;
        const char* password;
        bool admitted;
    };
    const Row rows[] = {{"anna", "geheim-1", true}, {"anna", "falsch", false}, {"", "", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.password);
        ConnectionOptions o;
        o.accessType = 2;
        o.proxy = "127.0.0.1:" + std::to_string(proxyPort);
        o.proxyUser = row.user;
        o.proxyPassword = row.password;
        o.connectTimeoutSeconds = 5;
        client.setOptions(o);
        std::string got;
        const Result r = client.get(url("/size/5"), [&](std::string_view b) {
            got.append(b);
            return true;
        });
        EXPECT_EQ(r.outcome, Outcome::Complete);
        if (row.admitted) {
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(got, "xxxxx");
        } else {
            // The proxy's refusal (tinyproxy answers 401 or 407), never the page.
            EXPECT_TRUE(r.status == 401 || r.status == 407) << r.status;
            EXPECT_NE(got, "xxxxx");
        }
    }
    ::kill(proxy, SIGTERM);
    ::waitpid(proxy, nullptr, 0);
}

TEST_F(Transfer, EnvironmentProxyForAccessType0)
{
    // Access type 0 goes through the environment's proxy: one that does not
    // exist makes the request fail, while access type 1 ignores it.
    const base::test::ClosedPort stopped;
    const int closed = stopped.port();
    ::setenv("http_proxy", ("http://127.0.0.1:" + std::to_string(closed)).c_str(), 1);
    ConnectionOptions o;
    o.accessType = 0;
    o.connectTimeoutSeconds = 5;
    client.setOptions(o);
    EXPECT_EQ(client.get(url("/size/1"), {}).outcome, Outcome::Failed);
    o.accessType = 1;
    client.setOptions(o);
    EXPECT_EQ(client.get(url("/size/1"), {}).outcome, Outcome::Complete);
    ::unsetenv("http_proxy");
}

}  // namespace
}  // namespace http
