#include "platform/print/Cups_p.h"

#include "platform/base/SystemLibrary.h"

namespace print::detail {

const Cups& cups()
{
    static const Cups functions = [] {
        static const base::SystemLibrary lib(cupsLibrary);
        Cups f;
#define CUSTRA_CUPS_LOAD(name) f.name = lib.function<decltype(&::name)>(#name);
        CUSTRA_CUPS_FUNCTIONS(CUSTRA_CUPS_LOAD)
#undef CUSTRA_CUPS_LOAD
        return f;
    }();
    return functions;
}

} // namespace print::detail
