// The clipboard exports: byte arrays to and from the clipboard of the forms
// runtime (the program's display, or memory without one), emptying it, and
// placing a memory block. Format numbers: the low 16 bits of the argument.
//
// The text format (1) holds ANSI text here, as the callers pass and expect
// it: placed bytes end at their first zero and become the runtime's text;
// fetched text comes back in the ANSI code page with its terminating zero,
// as a text block of the system clipboard holds it.
#include "native/utilor/Utilor.h"

#include "platform/base/CodePage.h"
#include "platform/forms/Forms.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint16_t textFormat = 1;

bool istLeer(SAFEARRAY** a) { return !a || !*a; }

// Puts bytes under the format as the only contents of the clipboard; false
// when the clipboard refused them.
bool lege(uint16_t format, const unsigned char* data, size_t length)
{
    if (format == 0)
        return false;  // no format: nothing can be placed
    try {
        if (format == textFormat) {
            size_t n = 0;
            while (n < length && data[n] != 0)
                ++n;
            forms::Clipboard().Clear();
            forms::Clipboard().SetText(base::fromAnsi(std::string(reinterpret_cast<const char*>(data), n)));
            return true;
        }
        // A format the clipboard cannot hold as raw bytes (a bitmap or a
        // file list on the desktop's clipboard) is refused before the
        // user's contents are touched.
        const std::vector<uint8_t> bytes(data, data + length);
        forms::Clipboard().SetData(format, bytes);
        if (forms::Clipboard().GetData(format) != bytes)
            return false;
        forms::Clipboard().Clear();
        forms::Clipboard().SetData(format, bytes);
        return forms::Clipboard().GetData(format) == bytes;
    } catch (...) {
        // The clipboard could not be reached: the result code says so.
        return false;
    }
}

} // namespace

extern "C" {

int32_t SetClipboardDataFromByteArray(int32_t format, SAFEARRAY** source, uint32_t length)
{
    if (istLeer(source))
        return -1;
    SAFEARRAY* a = *source;
    int32_t lo = 0;
    int32_t hi = 0;
    if (a->vt != VT_UI1 || SafeArrayGetLBound(a, 1, &lo) != 0 || SafeArrayGetUBound(a, 1, &hi) != 0 ||
        static_cast<int64_t>(hi) - lo + 1 < static_cast<int64_t>(length))
        return 0;
    void* data = nullptr;
    if (SafeArrayAccessData(a, &data) != 0)
        return 0;
    bool ok = lege(forms::clipboardFormatNumber(format), static_cast<const unsigned char*>(data), length);
    SafeArrayUnaccessData(a);
    return ok ? 1 : 0;
}

int32_t GetClipboardDataAsByteArray(int32_t format, SAFEARRAY** target)
{
    const uint16_t f = forms::clipboardFormatNumber(format);
    std::vector<uint8_t> bytes;
    try {
        if (f == 0 || !forms::Clipboard().GetFormat(f))
            return -1;
        if (f == textFormat) {
            std::string ansi = base::toAnsi(forms::Clipboard().GetText());
            bytes.assign(ansi.begin(), ansi.end());
            bytes.push_back(0);
        } else {
            auto data = forms::Clipboard().GetData(f);
            if (!data)
                return 0;  // offered, but holds no bytes here
            bytes = std::move(*data);
        }
    } catch (...) {
        // The clipboard could not be reached: the result code says so.
        return 0;
    }
    if (bytes.empty())
        return 0;
    if (!target || *target)
        return -2;
    SAFEARRAY* neu = SafeArrayCreateVector(VT_UI1, 0, static_cast<uint32_t>(bytes.size()));
    if (!neu)
        return -1;
    std::memcpy(neu->data, bytes.data(), bytes.size());
    *target = neu;
    return 1;
}

int32_t ClearClipboard(void)
{
    try {
        forms::Clipboard().Clear();
        return 1;
    } catch (...) {
        // The clipboard could not be reached: the result code says so.
        return 0;
    }
}

int32_t SetStringClipboardData(int32_t format, const void* source, uint32_t length)
{
    if (!source || length == 0)
        return 0;
    return lege(forms::clipboardFormatNumber(format), static_cast<const unsigned char*>(source), length) ? 1 : 0;
}

} // extern "C"
