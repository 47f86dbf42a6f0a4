#include "platform/base/ZipLibrary.h"

#include "platform/base/SystemLibrary.h"

namespace base {

const ZipLibrary& libzip()
{
    static const ZipLibrary functions = [] {
        static const SystemLibrary lib(zipLibrary);
        ZipLibrary f;
#define CUSTRA_ZIP_LOAD(name) f.name = lib.function<decltype(&::name)>(#name);
        CUSTRA_ZIP_FUNCTIONS(CUSTRA_ZIP_LOAD)
#undef CUSTRA_ZIP_LOAD
        return f;
    }();
    return functions;
}

} // namespace base
