/*
 * Opens libcurl at run time and runs curl_global_init before filling the table of function
 * pointers that curl() hands out.
 */
#include "platform/http/Curl_p.h"

#include "platform/base/SystemLibrary.h"

namespace http::detail {

const Curl& curl()
{
    return base::libraryFunctions<Curl>("libcurl.so.4", [](const base::SystemLibrary& lib, Curl& f) {
        lib.function<decltype(&::curl_global_init)>("curl_global_init")(CURL_GLOBAL_DEFAULT);
        CUSTRA_CURL_FUNCTIONS(CUSTRA_LIBRARY_PREFIXED_FUNCTION_LOAD)
    });
}

} // namespace http::detail
