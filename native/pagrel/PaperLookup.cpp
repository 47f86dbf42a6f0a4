// The paper lookups of Pagrel: a paper number by size, and the names and
// sizes of a printer's papers for an ANSI caller.
#include "native/pagrel/Pagrel.h"

#include "native/pagrel/Pagrel_p.h"
#include "platform/base/CodePage.h"
#include "platform/print/Printers.h"

#include <cstdlib>
#include <cstring>

namespace pagrel {

int paperNumberOf(const print::PrinterCapabilities& caps, int width, int height)
{
    for (const print::PrinterPaper& p : caps.papers)
        if (std::abs(p.width - width) <= paperSizeTolerance && std::abs(p.height - height) <= paperSizeTolerance)
            return p.number;
    return 0;
}

std::optional<print::PrinterCapabilities> capabilitiesOf(const char* ansiDeviceName)
{
    if (!ansiDeviceName)
        return std::nullopt;
    return print::printerCapabilities(base::fromAnsi(ansiDeviceName));
}

} // namespace pagrel

namespace {

// The longest paper name handed out, as the drivers' name fields hold it.
constexpr std::size_t paperNameLength = 64;

} // namespace

extern "C" {

int32_t GetPaperNumberToPaperSize(const char* deviceName, int32_t width, int32_t height)
{
    try {
        const auto caps = pagrel::capabilitiesOf(deviceName);
        return caps ? pagrel::paperNumberOf(*caps, width, height) : 0;
    } catch (...) {
        return 0; // nothing may leave an export; a failed query finds no paper
    }
}

int32_t GetPaperNamesAndSizes(const char* deviceName, SAFEARRAY** names, int32_t mode, SAFEARRAY** sizes)
{
    if (!deviceName)
        return 0;
    try {
        const std::string device = base::fromAnsi(deviceName);
        const auto caps = print::printerCapabilities(device);
        if (mode == 0)
            return caps ? static_cast<int32_t>(caps->papers.size()) : -1;
        if (!caps)
            return print::findPrinter(device) ? -2 : -1;
        const auto& papers = caps->papers;
        if (!papers.empty()) {
            if (!names)
                return -6; // nowhere to hand the array
            if (*names)
                return -5;
            SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<uint32_t>(papers.size()));
            if (!array)
                return -6;
            auto* strings = static_cast<BSTR*>(array->data);
            for (std::size_t i = 0; i < papers.size(); ++i) {
                std::string bytes = base::toAnsi(papers[i].name).substr(0, paperNameLength);
                // An odd number of bytes gets one zero byte: the string then
                // fills whole UTF-16 units, as an ANSI caller expects it.
                const uint32_t len = static_cast<uint32_t>(bytes.size() + bytes.size() % 2);
                bytes.resize(len, '\0');
                strings[i] = SysAllocStringByteLen(bytes.data(), len);
                if (!strings[i]) {
                    SafeArrayDestroy(array);
                    return -6;
                }
            }
            *names = array;
        }
        if (!papers.empty()) {
            SAFEARRAY* target = sizes ? *sizes : nullptr;
            if (!target || target->dims != 1 || target->count < papers.size() || target->elementSize < 8 ||
                !target->data)
                return -7;
            auto* bytes = static_cast<unsigned char*>(target->data);
            for (std::size_t i = 0; i < papers.size(); ++i) {
                const int32_t pair[2] = {papers[i].width, papers[i].height};
                std::memcpy(bytes + i * target->elementSize, pair, sizeof pair);
            }
        }
        return 1;
    } catch (...) {
        return 0; // out of memory while converting
    }
}

} // extern "C"
