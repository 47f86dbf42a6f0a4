// Private to platform/print: a connection to the CUPS scheduler that gives
// up after the query time limit, and the destination list read through it.
#pragma once

#include "platform/base/SystemLibrary.h"
#include "platform/print/Capabilities.h"

#include <cups/cups.h>

#include <chrono>
#include <string_view>

namespace print::detail {

// libcups's functions that the stand-in calls. libcups is opened when the
// printers are first asked for (see base::SystemLibrary), not at every
// program start: it brings Kerberos, TLS and service discovery with it.
#define CUSTRA_CUPS_FUNCTIONS(F)                                                                              \
    F(cupsAddOption) F(cupsCheckDestSupported) F(cupsCopyDestInfo) F(cupsEncryption) F(cupsFindDestDefault)     \
    F(cupsFindDestSupported) F(cupsFreeDestInfo) F(cupsFreeDests) F(cupsFreeOptions) F(cupsGetDest)             \
    F(cupsGetDestMediaByIndex) F(cupsGetDestMediaByName) F(cupsGetDestMediaBySize) F(cupsGetDestMediaCount)     \
    F(cupsGetDests2) F(cupsGetFd) F(cupsGetOption) F(cupsLastErrorString) F(cupsLocalizeDestMedia)              \
    F(cupsPrintFile2) F(cupsServer) F(cupsSetServer) F(httpClose) F(httpConnect2) F(httpSeparateURI)            \
    F(httpSetTimeout) F(ippGetCount) F(ippGetResolution) F(ippGetString) F(ippPort)

struct Cups {
    CUSTRA_CUPS_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION)
};

inline constexpr const char* cupsLibrary = "libcups.so.2";

// Loaded on the first call. Throws std::runtime_error when libcups cannot
// be loaded.
const Cups& cups();

// A connection to the scheduler (CUPS_SERVER, else the local one) for one
// query: everything done through it, connect included, ends within
// timeoutMs (queryTimeoutMs unless given; and a moment to notice); a
// request still waiting then fails as if the scheduler had not answered,
// and so does every later one.
class CupsConnection {
public:
    explicit CupsConnection(int timeoutMs = queryTimeoutMs);
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;
    // nullptr when the scheduler cannot be reached.
    http_t* http() const { return http_; }
    // True once the time of the query ran out.
    bool expired() const;

private:
    static int keepWaiting(http_t* http, void* self);
    http_t* http_ = nullptr;
    std::chrono::steady_clock::time_point deadline_;
};

// The destinations of the scheduler; empty when it cannot be reached.
class CupsDestinations {
public:
    explicit CupsDestinations(const CupsConnection& connection);
    ~CupsDestinations();
    CupsDestinations(const CupsDestinations&) = delete;
    CupsDestinations& operator=(const CupsDestinations&) = delete;
    int count() const { return count_; }
    cups_dest_t& operator[](int i) const { return dests_[i]; }
    // The destination of a device name "queue" or "queue/instance"; nullptr when none.
    cups_dest_t* find(std::string_view deviceName) const;

private:
    cups_dest_t* dests_ = nullptr;
    int count_ = 0;
};

} // namespace print::detail
