#include "platform/http/Curl_p.h"

#include "platform/base/SystemLibrary.h"

namespace http::detail {

namespace {

Curl load()
{
    static const base::SystemLibrary lib("libcurl.so.4");
    lib.function<decltype(&::curl_global_init)>("curl_global_init")(CURL_GLOBAL_DEFAULT);
    Curl f;
    CUSTRA_CURL_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION_LOAD)
    return f;
}

} // namespace

const Curl& curl()
{
    static const Curl functions = load();
    return functions;
}

} // namespace http::detail
