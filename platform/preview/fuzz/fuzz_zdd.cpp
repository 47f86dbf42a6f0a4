// libFuzzer target over damaged saved print documents: parsing must end in
// a page list or error 481, never a crash or an allocation beyond the input.
#include "platform/base/Error.h"
#include "platform/preview/Zdd.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const auto pages = preview::parseZdd(std::vector<std::uint8_t>(data, data + size));
        (void)preview::zddBytes(pages);
    } catch (const base::RuntimeError&) {
    }
    return 0;
}
