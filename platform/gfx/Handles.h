// 32-bit handles for canvases and print contexts, for the places where a
// classic interface passes a device context as a number: a picture box or a
// form gives its hDC while it paints, a chart hands its print context to
// the time bar. A handle is valid while its owner lives and names nothing
// afterwards; numbers are not reused within a process (they count up from
// 0x10000, skipping 0), so a stale handle never reaches a newer object.
//
// Everything runs on the user-interface thread.
#pragma once

#include <cstdint>

namespace gfx {

class Canvas;
class PrintContext;

// A canvas's handle for as long as this object lives (a picture box or a
// form while it paints).
class CanvasHandle {
public:
    explicit CanvasHandle(Canvas& canvas);
    ~CanvasHandle();
    CanvasHandle(const CanvasHandle&) = delete;
    CanvasHandle& operator=(const CanvasHandle&) = delete;
    // The hDC: a positive number, never 0.
    std::int32_t hDC() const { return handle_; }

private:
    std::int32_t handle_;
};

// The canvas a handle names; nullptr for 0, an unknown or a released
// handle, and for the handle of a print context.
Canvas* canvasFromHandle(std::int32_t handle);
// The print context a handle names (PrintContext::handle()); nullptr for
// 0, unknown or released handles and for canvas handles.
PrintContext* printContextFromHandle(std::int32_t handle);

namespace detail {
// For PrintContext only: enter and drop its own handle.
std::int32_t registerPrintContext(PrintContext& context);
void releaseHandle(std::int32_t handle);
} // namespace detail

} // namespace gfx
