// Private to platform/http and platform/mail: libcurl, opened on the first
// transfer (see base::SystemLibrary) and initialised once.
#pragma once

#include <curl/curl.h>

namespace http::detail {

struct Curl {
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// libcurl's functions, loaded and curl_global_init'ed on the first call.
// Throws std::runtime_error when libcurl cannot be loaded.
const Curl& curl();

} // namespace http::detail
