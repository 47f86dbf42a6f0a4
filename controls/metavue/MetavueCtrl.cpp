// The metafile control: recording pair, measuring, picture and dispatch.
#include "controls/metavue/MetavueCtrl.h"

#include "controls/ControlRegistration.h"
#include "platform/base/Error.h"
#include "platform/base/Strings.h"
#include "platform/forms/Runtime.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Metafile.h"

#include <optional>

namespace metavue {

// The order of the members matters: the handle is made from the canvas, so the canvas must be
// built first and destroyed last.
struct CMetavueCtrl::Recording {
    gfx::RecordingCanvas canvas;
    gfx::CanvasHandle handle;
    explicit Recording(const gfx::DeviceCaps& reference) : canvas(reference), handle(canvas) {}
};

namespace {

// The header of a metafile file; nothing for a missing or damaged one.
std::optional<gfx::EmfHeader> headerOf(const std::string& file)
{
    if (file.empty()) return std::nullopt;
    try {
        // The header is copied into the result before the temporary metafile is destroyed.
        return gfx::Metafile::load(file).header();
    } catch (const base::RuntimeError&) {
        // Missing, unreadable or not an enhanced metafile: measured as -1.
        return std::nullopt;
    }
}

// Registering and unregistering use this one description, so both work on the same class, property
// page and type library.
controls::LibraryRegistration registration(const std::string& serverPath)
{
    return controls::controlLibrary(serverPath, "Metavue", libIdMetavue, clsidMetavue, progIdMetavue,
                                    clsidMetavuePropPage, progIdMetavuePropPage);
}

} // namespace

// Constructor and destructor are defined here because unique_ptr can delete a Recording only where
// its type is complete.
CMetavueCtrl::CMetavueCtrl() = default;
CMetavueCtrl::~CMetavueCtrl() = default;

std::int32_t CMetavueCtrl::GetEMFHandle()
{
    // One recording at a time: an open one is dropped.
    recording_.reset();
    recording_ = std::make_unique<Recording>(forms::screenDeviceCaps());
    // One logical unit is one pixel and y grows downwards, so callers draw in pixel coordinates.
    recording_->canvas.setMapMode(gfx::MapMode::Text);
    // The handle is good only while the recording is open; the next GetEMFHandle or a save
    // releases it.
    return recording_->handle.hDC();
}

bool CMetavueCtrl::isRecording() const { return recording_ != nullptr; }

std::int32_t CMetavueCtrl::SaveMetaFileAs(const std::string& Datei)
{
    // Checked before the recording is taken over, so a call without a name leaves it open for
    // another try.
    if (Datei.empty()) return -1;
    // The move empties the member at once. Every return below therefore ends with no open
    // recording, even after a failed write, and the handle goes with rec.
    std::unique_ptr<Recording> rec = std::move(recording_);
    if (!rec) return -1;
    const gfx::Metafile emf = rec->canvas.close();
    if (emf.isNull()) return -1;
    try {
        emf.save(Datei);
    } catch (const base::RuntimeError&) {
        // The file could not be written: reported by the result only.
        return -1;
    }
    return 1;
}

std::int32_t CMetavueCtrl::GetEMFWidth(const std::string& Dateiname) const
{
    const auto h = headerOf(Dateiname);
    // The file is loaded anew at each call, so asking for width and height reads it twice.
    return h ? gfx::measuredPixelSize(*h, forms::screenDeviceCaps()).cx : -1;
}

std::int32_t CMetavueCtrl::GetEMFHeight(const std::string& Dateiname) const
{
    const auto h = headerOf(Dateiname);
    return h ? gfx::measuredPixelSize(*h, forms::screenDeviceCaps()).cy : -1;
}

void CMetavueCtrl::OnDraw(gfx::Canvas& dc, const gfx::Rect& bounds) const
{
    gfx::Rect r = bounds;
    dc.fillRect(r, gfx::whiteBrush());
    // The canvas belongs to the caller, so its pen is kept here and put back after the frame; the
    // background mode is treated the same way.
    const gfx::Pen oldPen = dc.selectPen(gfx::makePen(0, 1, gfx::resolveColor(gfx::sysColor(gfx::ColorBtnFace))));
    // Right and bottom lie just outside the area, hence the -1. The first pen draws the left and
    // top edges, the second goes on from the top right corner along the right and bottom edges.
    dc.moveTo(r.left, r.bottom - 1);
    dc.lineTo(r.left, r.top);
    dc.lineTo(r.right - 1, r.top);
    dc.selectPen(gfx::makePen(0, 1, gfx::resolveColor(gfx::sysColor(gfx::Color3dDkShadow))));
    dc.lineTo(r.right - 1, r.bottom - 1);
    dc.lineTo(r.left, r.bottom - 1);
    dc.selectPen(oldPen);
    // For bounds of 60 by 40 the black field spans 2 to 58 across and the grey one 3 to 57, which
    // leaves a white ring at 1 and a black one at 2.
    r = {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
    dc.fillRect(r, gfx::blackBrush());
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    dc.fillRect(r, gfx::lightGrayBrush());
    const gfx::BkMode oldMode = dc.setBkMode(gfx::BkMode::Transparent);
    dc.drawText("EMF\nCtrl", r, gfx::dt::Center | gfx::dt::Top);
    dc.setBkMode(oldMode);
}

std::int32_t CMetavueCtrl::GetIDOfName(const std::string& name)
{
    const std::string n = base::UCase(name);
    if (n == "GETEMFHANDLE") return DispGetEMFHandle;
    if (n == "SAVEMETAFILEAS") return DispSaveMetaFileAs;
    if (n == "GETEMFWIDTH") return DispGetEMFWidth;
    if (n == "GETEMFHEIGHT") return DispGetEMFHeight;
    // 0 is free to mean "no such member" because the DISPIDs start at 1.
    return 0;
}

base::Variant CMetavueCtrl::Invoke(std::int32_t dispId, std::span<const base::Variant> args)
{
    const std::size_t wanted = dispId == DispGetEMFHandle ? 0 : 1;
    // Relies on the DISPIDs being consecutive. It comes before the count of arguments, so an
    // unknown member gives 438 whatever was passed with it.
    if (dispId < DispGetEMFHandle || dispId > DispGetEMFHeight) base::raiseError(438, "Metavue member " + std::to_string(dispId));
    if (args.size() != wanted) base::raiseError(450, "Metavue member " + std::to_string(dispId));
    switch (static_cast<DispId>(dispId)) {
    case DispGetEMFHandle: return base::Variant(GetEMFHandle());
    case DispSaveMetaFileAs: return base::Variant(SaveMetaFileAs(base::CStr(args[0])));
    case DispGetEMFWidth: return base::Variant(GetEMFWidth(base::CStr(args[0])));
    case DispGetEMFHeight: return base::Variant(GetEMFHeight(base::CStr(args[0])));
    }
    return {};
}

base::Variant CMetavueCtrl::Invoke(const std::string& name, std::span<const base::Variant> args)
{
    const std::int32_t id = GetIDOfName(name);
    // Raised here rather than in the other overload so that the message carries the name instead
    // of 0.
    if (id == 0) base::raiseError(438, "Metavue member " + name);
    return Invoke(id, args);
}

std::int32_t DllRegisterServer(const std::string& serverPath)
{
    return controls::registerLibrary(registration(serverPath));
}

std::int32_t DllUnregisterServer() { return controls::unregisterLibrary(registration({})); }

} // namespace metavue
