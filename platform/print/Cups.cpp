#include "platform/print/Cups_p.h"

#include "platform/base/SystemLibrary.h"

namespace print::detail {

const Cups& cups()
{
    static const Cups functions = [] {
        static const base::SystemLibrary lib(cupsLibrary);
        Cups f;
        CUSTRA_CUPS_FUNCTIONS(CUSTRA_LIBRARY_FUNCTION_LOAD)
        return f;
    }();
    return functions;
}

} // namespace print::detail
