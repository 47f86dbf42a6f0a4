// The screen dumps of Dumpel: one picture of a window per process, taken
// from the windowing backend's rendering of that window, drawn into another
// window through that window's paint, and freed.
//
// States: empty (no picture) and holding. MakeScreenDump moves to holding
// (or stays empty when the window gives no picture), DeleteScreenDump back
// to empty; DrawScreenDump leaves the state as it is.
#include "native/dumpel/Dumpel.h"

#include "platform/forms/Forms.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <utility>

namespace {

// The held picture; null while empty.
gfx::Image& heldPicture()
{
    static gfx::Image picture;
    return picture;
}

} // namespace

extern "C" {

int32_t MakeScreenDump(int32_t hwnd)
{
    // A picture still held is freed first, so that a second call without
    // DeleteScreenDump leaks nothing.
    heldPicture() = gfx::Image();
    try {
        forms::HWND window = hwnd;
        if (window == 0)
            if (forms::Form* active = forms::Screen().ActiveForm())
                window = active->hWnd();
        heldPicture() = forms::grabWindow(window);
    } catch (...) {
        heldPicture() = gfx::Image(); // the window gave no picture: nothing is held
    }
    return 1;
}

int32_t DrawScreenDump(int32_t hwnd, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const gfx::Image& picture = heldPicture();
    if (hwnd == 0 || picture.isNull())
        return 0;
    // The size of the normalised rectangle, placed at (x1, y1) as passed.
    const int width = std::min(std::max(x1, x2) - std::min(x1, x2), picture.width());
    const int height = std::min(std::max(y1, y2) - std::min(y1, y2), picture.height());
    if (width <= 0 || height <= 0)
        return 1;
    try {
        forms::paintOnWindow(hwnd, [&](gfx::Canvas& canvas) {
            canvas.drawImage({x1, y1, x1 + width, y1 + height}, picture, {0, 0, width, height});
        });
    } catch (...) {
        // The target could not paint (gone, no display): nothing drawn, as a
        // window without a device context; the result stays 1.
    }
    return 1;
}

int32_t DeleteScreenDump(void)
{
    heldPicture() = gfx::Image();
    return 1;
}

} // extern "C"
