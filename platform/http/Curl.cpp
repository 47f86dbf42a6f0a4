#include "platform/http/Curl_p.h"

#include "platform/base/SystemLibrary.h"

namespace http::detail {

namespace {

Curl load()
{
    static const base::SystemLibrary lib("libcurl.so.4");
    lib.function<decltype(&::curl_global_init)>("curl_global_init")(CURL_GLOBAL_DEFAULT);
    return Curl{
        lib.function<decltype(&::curl_easy_init)>("curl_easy_init"),
        lib.function<decltype(&::curl_easy_setopt)>("curl_easy_setopt"),
        lib.function<decltype(&::curl_easy_perform)>("curl_easy_perform"),
        lib.function<decltype(&::curl_easy_getinfo)>("curl_easy_getinfo"),
        lib.function<decltype(&::curl_easy_strerror)>("curl_easy_strerror"),
        lib.function<decltype(&::curl_easy_cleanup)>("curl_easy_cleanup"),
        lib.function<decltype(&::curl_slist_append)>("curl_slist_append"),
        lib.function<decltype(&::curl_slist_free_all)>("curl_slist_free_all"),
    };
}

} // namespace

const Curl& curl()
{
    static const Curl functions = load();
    return functions;
}

} // namespace http::detail
