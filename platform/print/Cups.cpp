/*
 * Returns the table of libcups functions, filled by loading each listed name from the opened
 * library.
 */
#include "platform/print/Cups_p.h"

#include "platform/base/SystemLibrary.h"

namespace print::detail {

const Cups& cups()
{
    return base::libraryFunctions<Cups>(cupsLibrary, [](const base::SystemLibrary& lib, Cups& f) {
        CUSTRA_CUPS_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
    });
}

} // namespace print::detail
