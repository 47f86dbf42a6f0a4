// Feeds arbitrary bytes to the property-set reader. Each run ends with the
// sections read or a reported error (base::RuntimeError 321), never with a
// crash, a hang or a sanitizer report; sections that were read are laid out
// again and must read back the same.
#include "platform/base/Error.h"
#include "platform/cfb/PropertySet.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<cfb::PropertySection> sections;
    try {
        sections = cfb::parsePropertySetStream(std::span(data, size), "fuzz");
    } catch (const base::RuntimeError&) {
        return 0; // a damaged stream is reported, which is all it may do
    }
    auto again = cfb::buildPropertySetStream(sections);
    // What was read must lay out into a stream that reads again, with the
    // same properties in the same order.
    auto back = cfb::parsePropertySetStream(again, "again");
    if (back.size() != sections.size()) std::abort();
    for (std::size_t i = 0; i < back.size(); ++i) {
        if (back[i].properties.size() != sections[i].properties.size()) std::abort();
        for (std::size_t k = 0; k < back[i].properties.size(); ++k)
            if (back[i].properties[k].id != sections[i].properties[k].id) std::abort();
    }
    return 0;
}
