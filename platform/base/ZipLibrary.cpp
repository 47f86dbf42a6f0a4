#include "platform/base/ZipLibrary.h"

namespace base {

const ZipLibrary& libzip()
{
    static const ZipLibrary functions = [] {
        static const SystemLibrary lib(zipLibrary);
        ZipLibrary f;
        CUSTRA_ZIP_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
        return f;
    }();
    return functions;
}

} // namespace base
