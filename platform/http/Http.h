// Internet transfer over libcurl: one request at a time, HTTP or HTTPS
// with certificates verified, the answer delivered to a sink as it
// arrives. A request never waits without end: the connection has a
// time-out and a transfer that stalls (below a byte rate for a while)
// fails. The caller's progress hook runs between chunks; it can cancel.
//
// Connection options: access type 0 takes the proxy from the environment
// (http_proxy, https_proxy, no_proxy), 1 connects directly, 2 goes through
// the named proxy with an optional user name and password.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct ConnectionOptions {
    int accessType = 0;      // 0 environment, 1 direct, 2 named proxy
    std::string proxy;       // host:port or a proxy address, for type 2
    std::string proxyUser;   // for type 2
    std::string proxyPassword;
    long connectTimeoutSeconds = 30;
    long lowSpeedBytes = 1;          // below this many bytes per second ...
    long lowSpeedSeconds = 60;       // ... for this long the transfer fails
    // The whole request (connecting, sending, the answer) at most this
    // long, also while bytes keep trickling in; 0: no bound beyond the two
    // above, for downloads of any size.
    long totalTimeoutSeconds = 0;
};

enum class Outcome {
    Complete,   // an answer arrived (with any HTTP status)
    Failed,     // no connection, refused, stalled, or the sink refused bytes
    Cancelled,  // the progress hook asked to stop
};

struct Result {
    Outcome outcome = Outcome::Failed;
    long status = 0;          // HTTP status of a complete answer
    std::string error;        // what failed, for a log
    bool timedOut = false;    // Failed because a time limit ran out (connect, stall, total)
    // Header lines of the final answer (name lower-cased, value trimmed);
    // filled by request() only.
    std::vector<std::pair<std::string, std::string>> headers;
    // The value of the first header of that lower-case name; empty when none.
    std::string header(std::string_view name) const;
};

// Receives the answer's bytes; false stops the transfer (Failed).
using Sink = std::function<bool(std::string_view bytes)>;
// Called between chunks with the bytes received so far and the announced
// total (0 when unknown); false cancels the request.
using Progress = std::function<bool(std::int64_t received, std::int64_t total)>;

// A request of any method (PROPFIND, REPORT, PUT ...) with headers of its
// own and an optional body. user/password log on with basic or digest
// authentication; libcurl sends them only to the host of url (no redirects
// are followed), so they never reach another server.
struct Request {
    std::string method = "GET";
    std::string url;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
    bool hasBody = false;
    std::string user;
    std::string password;
    std::string caFile;  // an extra certificate authority (tests); empty: the system's
    Progress progress;   // runs between chunks; false cancels (empty: none)
};

class Client {
public:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    void setOptions(const ConnectionOptions& options);
    const ConnectionOptions& options() const;

    // POST of body (sent as it is, as a form) to url; no headers of our own
    // beyond the form's content type.
    Result post(const std::string& url, std::string_view body, const Sink& sink, const Progress& progress = {});
    // GET of url.
    Result get(const std::string& url, const Sink& sink, const Progress& progress = {});
    // The request as described; the answer's bytes go to sink.
    Result request(const Request& request, const Sink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace http
