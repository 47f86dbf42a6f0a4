// The texts a painting puts on a canvas, read from the text records of its
// recording (EMR_EXTTEXTOUTW, 84: reference point at 36 and 40, characters
// at 44, offset of the UTF-16LE string at 48; little-endian).
#pragma once

#include "platform/base/Utf16.h"
#include "platform/gfx/Metafile.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace wordproc::testing {

struct PaintedText {
    std::string text;
    int x = 0, y = 0; // the reference point: left end of the baseline, twips
};

// What paint draws on a printer-like canvas in twips.
inline std::vector<PaintedText> paintedTexts(const std::function<void(gfx::Canvas&)>& paint)
{
    gfx::DeviceCaps caps;
    caps.kind = gfx::DeviceKind::Printer;
    caps.dpiX = caps.dpiY = 600;
    gfx::RecordingCanvas rec(caps);
    rec.setMapMode(gfx::MapMode::Twips);
    paint(rec);
    const std::vector<std::uint8_t> b = rec.close().bytes();
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (b[at + 3] << 24));
    };
    std::vector<PaintedText> out;
    for (std::size_t at = 0; at + 8 <= b.size();) {
        const std::uint32_t type = u32(at), size = u32(at + 4);
        if (size < 8 || at + size > b.size())
            break;
        if (type == 84) {
            PaintedText t;
            t.x = static_cast<std::int32_t>(u32(at + 36));
            t.y = static_cast<std::int32_t>(u32(at + 40));
            const std::uint32_t n = u32(at + 44), off = u32(at + 48);
            std::u16string s;
            for (std::uint32_t k = 0; k < n; ++k)
                s.push_back(static_cast<char16_t>(b[at + off + 2 * k] | (b[at + off + 2 * k + 1] << 8)));
            t.text = base::utf8FromUtf16(s);
            out.push_back(t);
        }
        at += size;
    }
    return out;
}

// The first painted text holding what; null when none does.
inline const PaintedText* findPainted(const std::vector<PaintedText>& texts, const std::string& what)
{
    for (const PaintedText& t : texts)
        if (t.text.find(what) != std::string::npos)
            return &t;
    return nullptr;
}

} // namespace wordproc::testing
