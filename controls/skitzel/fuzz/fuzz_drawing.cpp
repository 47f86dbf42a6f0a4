// libFuzzer target over damaged drawing buffers: the reader must stay
// inside the bytes it is given, and whatever it reads must write back and
// read again without trouble.
#include "controls/skitzel/DrawDocument.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    skitzel::CDrawDocument doc;
    // The bytes are copied so that the sanitizer sees every read beyond them.
    std::vector<std::uint8_t> copy(bytes.begin(), bytes.end());
    doc.ReadDrawing(copy, 0, static_cast<std::int64_t>(copy.size()) - 1);
    if (doc.GetCount() > 0) {
        const std::vector<std::uint8_t> again = doc.DrawingBytes();
        skitzel::CDrawDocument back;
        back.ReadDrawing(again, 0, static_cast<std::int64_t>(again.size()) - 1);
        std::int32_t a, b, c, d;
        back.GetRange(&a, &b, &c, &d);
    }
    return 0;
}
