// Private to platform/http and platform/mail: libcurl, opened on the first
// transfer (see base::SystemLibrary) and initialised once.
#pragma once

#include "platform/base/SystemLibrary.h"

#include <curl/curl.h>

namespace http::detail {

#define CUSTRA_CURL_FUNCTIONS(F)                                                                       \
    F(curl_, easy_init) F(curl_, easy_setopt) F(curl_, easy_perform) F(curl_, easy_getinfo)            \
    F(curl_, easy_strerror) F(curl_, easy_cleanup) F(curl_, slist_append) F(curl_, slist_free_all)

struct Curl {
    CUSTRA_CURL_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION)
};

// libcurl's functions, loaded and curl_global_init'ed on the first call.
// Throws std::runtime_error when libcurl cannot be loaded.
const Curl& curl();

} // namespace http::detail
