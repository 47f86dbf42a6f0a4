// A print context: the recording device-context object that a chart hands
// to the controls printing beside it. It has
// - an output canvas, a recording into an in-memory enhanced metafile;
// - an attribute canvas for queries (mapping, clip box, text measures) that
//   a control may replace by its own window's canvas, and restore;
// - one viewport origin, which applies to both canvases at once;
// - 32-bit handles for itself (handle()) and for its output canvas (hDC()).
//
// At the start the output uses anisotropic mapping with equal window and
// viewport extents (one logical unit one reference pixel) and both origins
// at 0. A context that was closed records nothing more; its handles stay
// valid until it is destroyed.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Metafile.h"

#include <cstdint>
#include <memory>

namespace gfx {

class PrintContext {
public:
    // reference: the device texts are measured on (the screen).
    explicit PrintContext(const DeviceCaps& reference);
    ~PrintContext();
    PrintContext(const PrintContext&) = delete;
    PrintContext& operator=(const PrintContext&) = delete;

    // The number that names this context (printContextFromHandle).
    std::int32_t handle() const;
    // The hDC of the output canvas (canvasFromHandle).
    std::int32_t hDC() const;

    // The recording canvas.
    Canvas& output();
    // The attribute canvas: the one set by setAttribute, else the output.
    Canvas& attribute();
    // Replaces the attribute canvas (nullptr: back to the output) and
    // returns the one replaced (nullptr when it was the output). The canvas
    // must outlive its use here; its viewport origin is set to this
    // context's at once.
    Canvas* setAttribute(Canvas* canvas);

    // The viewport origin of both canvases; returns the previous one.
    Point setViewportOrg(Point p);
    Point viewportOrg() const;

    // Ends the recording (Metafile of RecordingCanvas::close); a second
    // call gives a null metafile.
    Metafile close();
    bool isClosed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace gfx
