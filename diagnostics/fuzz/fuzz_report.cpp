// Feeds arbitrary bytes to the report-file reader: it must refuse a foreign
// or damaged file with its error, never crash, hang or allocate without
// bound; a file it reads must write back to bytes it reads the same way.
#include "diagnostics/DiagvelDoc.h"
#include "platform/base/Error.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    diagnostics::CDiagvelDoc doc;
    try {
        if (!doc.Load(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.yq4d"))
            return 0;
    } catch (const base::RuntimeError& e) {
        if (e.number() != 57)
            std::abort();
        return 0;
    }
    const std::string once = doc.Store();
    diagnostics::CDiagvelDoc again;
    if (!again.Load(once, "again.yq4d") || again.Store() != once)
        std::abort();
    return 0;
}
