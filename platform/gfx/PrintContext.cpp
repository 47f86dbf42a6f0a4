// The print context: a recording canvas, a replaceable attribute canvas
// that shares its viewport origin, and the handles that name them.
#include "platform/gfx/PrintContext.h"

namespace gfx {

// Pairs a recording canvas with an optional, unowned canvas that answers queries in its place. The
// recording holds the shared viewport origin: setAttribute copies it to a new attribute canvas,
// and setViewportOrg writes it to both. The destructor releases the context's own handle first; dc
// then goes before output, being declared after it.
struct PrintContext::Impl {
    explicit Impl(const DeviceCaps& reference) : output(reference) {}
    RecordingCanvas output;
    Canvas* attribute = nullptr; // nullptr: the output answers
    std::int32_t handle = 0;
    std::unique_ptr<CanvasHandle> dc;
};

PrintContext::PrintContext(const DeviceCaps& reference) : impl_(std::make_unique<Impl>(reference))
{
    impl_->output.setMapMode(MapMode::Anisotropic);
    // Extents take effect only in a scalable mapping mode, so the mode is set first.
    impl_->output.setWindowExt(Size{1, 1});
    impl_->output.setViewportExt(Size{1, 1});
    impl_->output.setWindowOrg(Point{0, 0});
    impl_->output.setViewportOrg(Point{0, 0});
    impl_->handle = detail::registerPrintContext(*this);
    impl_->dc = std::make_unique<CanvasHandle>(impl_->output);
}

PrintContext::~PrintContext() { detail::releaseHandle(impl_->handle); }

std::int32_t PrintContext::handle() const { return impl_->handle; }
std::int32_t PrintContext::hDC() const { return impl_->dc->hDC(); }

Canvas& PrintContext::output() { return impl_->output; }
Canvas& PrintContext::attribute() { return impl_->attribute ? *impl_->attribute : impl_->output; }

Canvas* PrintContext::setAttribute(Canvas* canvas)
{
    Canvas* old = impl_->attribute;
    // The output itself is stored as nullptr, so its origin is not set twice.
    impl_->attribute = canvas == &impl_->output ? nullptr : canvas;
    if (impl_->attribute)
        impl_->attribute->setViewportOrg(impl_->output.viewportOrg());
    // The replaced canvas keeps the origin this context last gave it; nothing here restores its
    // earlier one.
    return old;
}

Point PrintContext::setViewportOrg(Point p)
{
    if (impl_->attribute)
        impl_->attribute->setViewportOrg(p);
    return impl_->output.setViewportOrg(p);
}

Point PrintContext::viewportOrg() const { return impl_->output.viewportOrg(); }

Metafile PrintContext::close() { return impl_->output.close(); }
bool PrintContext::isClosed() const { return impl_->output.isClosed(); }

} // namespace gfx
