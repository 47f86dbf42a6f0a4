// Feeds arbitrary bytes to the XML reader as a file and walks every child it
// hands over; the reader must refuse or read, never crash or leak. A file
// the check passes is read again through the reader the check leaves open,
// which must hand over the same children.
#include "platform/xml/Xml.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

void dump(const xml::Node& n, std::string& out)
{
    out += char('0' + int(n.type));
    out += n.name;
    out += '\x01';
    out += n.value;
    out += '\x02';
    for (const xml::Node& c : n.children)
        dump(c, out);
    out += '\x03';
}

// The children of a walk, or nothing when the walk failed.
std::vector<std::string> walk(xml::Reader& r)
{
    std::vector<std::string> out;
    xml::Node n;
    while (r.next(n)) {
        out.emplace_back();
        dump(n, out.back());
    }
    if (r.failed())
        out.clear();
    return out;
}

} // namespace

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
    lim.maxDepth = 8;
    xml::Reader r(lim);
    const bool opened = r.open(path);
    const std::vector<std::string> read = opened ? walk(r) : std::vector<std::string>();
    const bool readWhole = opened && !r.failed();

    xml::Reader checked(lim);
    long count = 0;
    xml::ParseError error;
    const bool passed = xml::checkFile(path, checked, count, error);
    if (passed != readWhole)
        std::abort();
    if (passed && (walk(checked) != read || long(read.size()) != count || checked.failed()))
        std::abort();
    return 0;
}
