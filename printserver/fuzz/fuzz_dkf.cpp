// libFuzzer target over damaged print-header libraries (.dkf, unscrambled):
// opening the compound file and reading every header's measures,
// variables, entries, drawing and remark must end in a value or a storage
// failure number, never a crash or a read beyond a stream; a library that
// opened is laid out again and must open again.
#include "platform/base/Error.h"
#include "platform/cfb/CompoundFile.h"
#include "printserver/DruckKopfFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace {

template <class F>
void read(F step)
{
    try {
        step();
    } catch (const prevora::DruckKopfFehler&) {
    } catch (const base::RuntimeError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<cfb::CompoundWriter> root;
    try {
        cfb::CompoundReader reader(std::span<const std::uint8_t>(data, size), "fuzz.dkf");
        root.emplace(reader, prevora::kDruckKopfMaxStream);
    } catch (const base::RuntimeError&) {
        return 0;
    }
    for (const std::string& kopf : prevora::KopfNamen(*root)) {
        std::int32_t breite = 0, hoehe = 0;
        read([&] { prevora::KopfAusmasse(*root, kopf, breite, hoehe); });
        read([&] { (void)prevora::KopfVariablen(*root, kopf); });
        read([&] { (void)prevora::KopfBerechtigungen(*root, kopf); });
        read([&] { (void)prevora::KopfZeichnung(*root, kopf); });
        read([&] { (void)prevora::KopfAnmerkung(*root, kopf); });
    }
    // What was read is written as the library would save it and read back.
    const std::vector<std::uint8_t> again = root->bytes();
    cfb::CompoundReader reread(again, "fuzz-again.dkf");
    cfb::CompoundWriter copy(reread, prevora::kDruckKopfMaxStream);
    if (prevora::KopfNamen(copy) != prevora::KopfNamen(*root))
        __builtin_trap();
    return 0;
}
