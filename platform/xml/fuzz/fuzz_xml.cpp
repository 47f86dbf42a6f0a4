// Feeds arbitrary bytes to the XML reader as a file and walks every child it
// hands over; the reader must refuse or read, never crash or leak.
#include "platform/xml/Xml.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = "/tmp/platform_xml_fuzz_" + std::to_string(::getpid()) + ".xml";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    xml::Limits lim;
    lim.maxText = 4096;
    xml::Reader r(lim);
    if (r.open(path)) {
        xml::Node n;
        std::size_t total = 0;
        while (r.next(n))
            total += n.text().size() + n.children.size();
        (void)total;
    }
    return 0;
}
