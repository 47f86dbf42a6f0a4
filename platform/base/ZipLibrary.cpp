/*
 * Loads libzip's functions through the same list that declares them, keeping both in step.
 */
#include "platform/base/ZipLibrary.h"

namespace base {

const ZipLibrary& libzip()
{
    return libraryFunctions<ZipLibrary>(zipLibrary, [](const SystemLibrary& lib, ZipLibrary& f) {
        CUSTRA_ZIP_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
    });
}

} // namespace base
