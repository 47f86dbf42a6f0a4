// Feeds arbitrary bytes to the metafile readers as an enhanced metafile and
// as a Windows metafile (with and without the placeable header): checking,
// header queries, playback into a small image, conversion both ways. Each
// must end with a result or a reported error (base::RuntimeError), never
// with a crash, a hang, a huge allocation or a sanitizer report.
#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include <cstdint>
#include <vector>

namespace {

gfx::DeviceCaps screen()
{
    gfx::DeviceCaps caps;
    caps.width = caps.physicalWidth = 1280;
    caps.height = caps.physicalHeight = 1024;
    return caps;
}

template <class F>
void attempt(F&& f)
{
    try {
        f();
    } catch (const base::RuntimeError&) {
        // A reported error is a valid outcome for a damaged file.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    static gfx::Image image(64, 64);
    attempt([&] {
        const gfx::Metafile emf = gfx::Metafile::fromBytes(bytes);
        (void)gfx::measuredPixelSize(emf.header(), screen());
        auto canvas = gfx::createImageCanvas(image);
        emf.play(*canvas, gfx::Rect{0, 0, 64, 64});
        (void)gfx::WindowsMetafile::fromEnhanced(emf, gfx::Rect{0, 0, 100, 100}, 1000);
    });
    attempt([&] {
        const gfx::WindowsMetafile wmf = gfx::WindowsMetafile::fromBytes(bytes);
        auto canvas = gfx::createImageCanvas(image);
        wmf.play(*canvas);
        const gfx::Metafile emf = wmf.toEnhanced(screen());
        emf.play(*canvas, gfx::Rect{0, 0, 64, 64});
    });
    return 0;
}
