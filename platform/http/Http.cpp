// The transfer on libcurl's easy interface.
#include "platform/http/Http.h"

#include "platform/http/Curl_p.h"

#include <stdexcept>

namespace http {

namespace {

// What one perform() shares with its libcurl callbacks. It borrows the caller's hooks and lives on
// perform()'s stack, which is enough because easy_perform() blocks until the transfer is over.
struct Call {
    const Sink* sink = nullptr;
    const Progress* progress = nullptr;
    bool sinkRefused = false;
    bool cancelled = false;
};

// Returning a count other than n makes libcurl abort the transfer, so a refusing sink ends in
// perform()'s Failed branch.
size_t onData(char* data, size_t size, size_t count, void* user)
{
    auto* call = static_cast<Call*>(user);
    const size_t n = size * count;
    // An empty std::function would throw when called, so it is tested first; without a sink the
    // bytes are dropped but still count as taken.
    if (call->sink && *call->sink && !(*call->sink)(std::string_view(data, n))) {
        call->sinkRefused = true;
        return 0;
    }
    return n;
}

// Collects the header lines of the last answer: a new status line (after
// a 401 challenge or a 100 Continue) starts the list afresh.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto* result = static_cast<Result*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    // With position 0, rfind looks only at the start of the line, so this is a prefix test.
    if (line.rfind("HTTP/", 0) == 0) {
        result->headers.clear();
        return n;
    }
    const size_t colon = line.find(':');
    // The blank line that closes a header block ends up here; it must still report n, or libcurl
    // would abort.
    if (colon == std::string_view::npos)
        return n;
    std::string name(line.substr(0, colon));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    result->headers.emplace_back(std::move(name), std::string(value));
    return n;
}

// libcurl passes the total first, the hook takes the received bytes first. It also calls this
// while no data flows, so a stalled transfer can be cancelled. A non-zero return aborts.
int onProgress(void* user, curl_off_t total, curl_off_t received, curl_off_t, curl_off_t)
{
    auto* call = static_cast<Call*>(user);
    if (call->progress && *call->progress && !(*call->progress)(received, total)) {
        call->cancelled = true;
        return 1;
    }
    return 0;
}

}  // namespace

struct Client::Impl {
    ConnectionOptions options;

    // Runs one blocking transfer on a handle of its own, so no setting carries over to the next. A
    // request takes precedence over body; with neither it is a plain GET. libcurl does not copy
    // the body, which therefore has to stay alive until easy_perform() returns.
    Result perform(const std::string& url, const std::string_view* body, const Sink& sink, const Progress& progress,
                   const Request* request = nullptr)
    {
        Result result;
        CURL* curl = nullptr;
        try {
            curl = detail::curl().easy_init();
        } catch (const std::runtime_error& e) {  // libcurl is not installed
            result.outcome = Outcome::Failed;
            result.error = e.what();
            return result;
        }
        if (!curl) {
            // The outcome is already Failed by default.
            result.error = "curl_easy_init";
            return result;
        }
        Call call{&sink, &progress};
        // Zeroed so that an empty first character later means libcurl left no details.
        char errorBuffer[CURL_ERROR_SIZE] = {};
        detail::curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
        detail::curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
        detail::curl().easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // Keeps libcurl from using signals for its time-outs, which would disturb a program with
        // several threads.
        detail::curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        detail::curl().easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // 2 demands that the certificate also names the host being contacted.
        detail::curl().easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        detail::curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        detail::curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytes);
        detail::curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
        if (options.totalTimeoutSeconds > 0)
            detail::curl().easy_setopt(curl, CURLOPT_TIMEOUT, options.totalTimeoutSeconds);
        detail::curl().easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
        detail::curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, onData);
        detail::curl().easy_setopt(curl, CURLOPT_WRITEDATA, &call);
        detail::curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
        detail::curl().easy_setopt(curl, CURLOPT_XFERINFODATA, &call);
        // Progress reports are off by default; without this onProgress would not be called and no
        // hook could cancel.
        detail::curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        switch (options.accessType) {
        case 1:
            detail::curl().easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, not even the environment's
            break;
        case 2:
            detail::curl().easy_setopt(curl, CURLOPT_PROXY, options.proxy.c_str());
            if (!options.proxyUser.empty()) {
                detail::curl().easy_setopt(curl, CURLOPT_PROXYUSERNAME, options.proxyUser.c_str());
                detail::curl().easy_setopt(curl, CURLOPT_PROXYPASSWORD, options.proxyPassword.c_str());
            }
            break;
        default:
            break;  // libcurl reads the proxy from the environment
        }
        curl_slist* headers = nullptr;
        if (request) {
            // Replaces only the method word; whether a body goes out is decided by the POSTFIELDS
            // options below.
            detail::curl().easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request->method.c_str());
            detail::curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
            detail::curl().easy_setopt(curl, CURLOPT_HEADERDATA, &result);
            if (!request->user.empty() || !request->password.empty()) {
                // With both offered, libcurl first has to learn what the server accepts, so a 401
                // answer may precede the real one; onHeader drops its headers.
                detail::curl().easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC | CURLAUTH_DIGEST));
                detail::curl().easy_setopt(curl, CURLOPT_USERNAME, request->user.c_str());
                detail::curl().easy_setopt(curl, CURLOPT_PASSWORD, request->password.c_str());
            }
            if (!request->caFile.empty())
                detail::curl().easy_setopt(curl, CURLOPT_CAINFO, request->caFile.c_str());
            for (const std::string& h : request->headers)
                headers = detail::curl().slist_append(headers, h.c_str());
            // A header name without a value removes the one libcurl would add itself, so larger
            // bodies go out without waiting for a 100 Continue.
            headers = detail::curl().slist_append(headers, "Expect:");
            detail::curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
            // A flag and not a test for an empty string, so that a body of zero length can be sent
            // on purpose.
            if (request->hasBody) {
                detail::curl().easy_setopt(curl, CURLOPT_POSTFIELDS, request->body.data());
                detail::curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request->body.size()));
            }
        } else if (body) {
            detail::curl().easy_setopt(curl, CURLOPT_POST, 1L);
            detail::curl().easy_setopt(curl, CURLOPT_POSTFIELDS, body->data());
            // The explicit size lets the body hold zero bytes and spares the view a terminator.
            detail::curl().easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
            headers = detail::curl().slist_append(headers, "Expect:");
            detail::curl().easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        } else {
            detail::curl().easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        const CURLcode code = detail::curl().easy_perform(curl);
        // CURLE_OK says only that an answer arrived: a 404 is Complete too, with the code in
        // status.
        if (code == CURLE_OK) {
            result.outcome = Outcome::Complete;
            detail::curl().easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
        } else if (call.cancelled) {
            result.outcome = Outcome::Cancelled;
            result.error = "cancelled";
        } else {
            result.outcome = Outcome::Failed;
            result.error = errorBuffer[0] ? errorBuffer : detail::curl().easy_strerror(code);
            result.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        }
        // libcurl reads the header list during the transfer without copying it, so it is freed
        // only now.
        detail::curl().slist_free_all(headers);
        detail::curl().easy_cleanup(curl);
        return result;
    }
};

Client::Client() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
Client::~Client() = default;

void Client::setOptions(const ConnectionOptions& options)
{
    impl_->options = options;
}

const ConnectionOptions& Client::options() const
{
    return impl_->options;
}

Result Client::post(const std::string& url, std::string_view body, const Sink& sink, const Progress& progress)
{
    return impl_->perform(url, &body, sink, progress);
}

Result Client::get(const std::string& url, const Sink& sink, const Progress& progress)
{
    return impl_->perform(url, nullptr, sink, progress);
}

// Passes no separate body, since perform() takes body, method and headers from the request itself.
Result Client::request(const Request& request, const Sink& sink)
{
    return impl_->perform(request.url, nullptr, sink, request.progress, &request);
}

// Compares exactly against names onHeader stored in lower case: "etag" can match, "ETag" cannot. A
// header with an empty value looks the same as a missing one.
std::string Result::header(std::string_view name) const
{
    for (const auto& [n, v] : headers)
        if (n == name)
            return v;
    return {};
}

}  // namespace http
