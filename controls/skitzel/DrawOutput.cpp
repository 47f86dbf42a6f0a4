// Printing and saving a drawing.
#include "controls/skitzel/DrawOutput.h"

#include "controls/skitzel/DrawDocument.h"
#include "controls/skitzel/Geometry.h"
#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/Types.h"
#include "platform/gfx/Bmp.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace skitzel {

namespace {

// Sends a drawing to a host's device context, a metafile or a bitmap file. The metafile paths
// record DrawAll on a RecordingCanvas, close it and then play, save or convert the result, while
// direct printing and bitmaps draw straight onto a canvas. Windows metafiles and bitmaps are built
// in memory first and reach the disk through writeReplacing. The metafile savers tell the user
// about a failed write through showFileError; SaveAsBitmap and Print2hDC show no message
// themselves.
constexpr const char* fileErrorText = "Die Bilddatei '%s' konnte nicht erstellt werden, \nda folgender Fehler aufgetreten ist:\n\n%s";
constexpr const char* wmfRiskText =
    "Die aktuelle Grafik enthält Objekte, die beim Speichern als Windows Meta File möglicherweise verloren gehen.\n"
    "Um dies zu vermeiden sollten Sie die Grafik als Windows Enhanced Meta File abspeichern.\n\n"
    "Wollen Sie die Grafik trotzdem als WMF-Datei speichern?";

// Drops the fraction, so 2.7 gives 2 and -2.7 gives -2. Values beyond the 32-bit range are held at
// its ends and NaN gives 0, because casting either to an integer is undefined in C++.
std::int32_t truncTo(double v)
{
    // Only NaN compares unequal to itself.
    if (!(v == v)) return 0;
    if (v > 2147483647.0) return 2147483647;
    if (v < -2147483648.0) return -2147483647 - 1;
    return static_cast<std::int32_t>(std::trunc(v));
}

void showFileError(const std::string& file, int code, const std::string& fallback)
{
    std::string text = CSysErrorText()(code);
    if (text.empty()) text = fallback;
    std::string msg = fileErrorText;
    msg.replace(msg.find("%s"), 2, file);
    msg.replace(msg.find("%s"), 2, text);
    forms::MsgBox(msg, forms::vbExclamation, "Achtung");
}

// Writes bytes through a temporary file in the target's folder, renamed over
// the target; false (errno set) on failure, the old file kept.
bool writeReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return files::tryWriteFileReplacing(path, bytes) == 0;
}

// Restores a canvas's saved state on every way out.
struct SavedState {
    gfx::Canvas* dc;
    int level;
    // A null canvas is allowed: nothing is saved, and the destructor then restores nothing.
    explicit SavedState(gfx::Canvas* c) : dc(c), level(c ? c->saveDC() : 0) {}
    ~SavedState()
    {
        if (dc) dc->restoreDC(level);
    }
};

} // namespace

// Searching backwards from position 0 can match only at the start, so the rest of a long text is
// not scanned.
bool IsRtfPlaceholder(const std::string& text) { return text.rfind("<#RTF", 0) == 0; }

std::int32_t Print2hDC(CDrawDocument& doc, std::int32_t hDC, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2, std::int32_t flags, const OutputHost& host)
{
    gfx::Canvas* target = gfx::canvasFromHandle(hDC);
    if (flags & 1) {
        // A zero handle is turned away before the drawing is touched. A nonzero handle that names
        // no canvas is noticed only after the recording, when the placeholders have already left
        // the drawing.
        if (hDC == 0) return printNoDC;
        gfx::RecordingCanvas rec(forms::screenDeviceCaps());
        // Recorded in the drawing's own coordinates; the stretch onto the target rectangle happens
        // when the recording is played. The handle lets the host draw into this same recording.
        const gfx::CanvasHandle recHandle(rec);
        const SavedState saved(target);
        rec.setMapMode(gfx::MapMode::Text);
        // The placeholders leave the drawing; the host draws them itself.
        std::vector<std::unique_ptr<CDrawObject>> placeholders;
        // The index advances only past objects that stay. With a placeholder at 1 and another
        // object at 2, the removal leaves i at 1, where that other object now stands.
        for (int i = 0; i < doc.GetCount();) {
            CDrawObject* o = doc.GetObject(i);
            if (o->GetKind() == KindTextField && IsRtfPlaceholder(o->GetText())) {
                // An empty slot is added first so that RemoveAt can hand the object over to it;
                // the list then owns the placeholder until this call returns.
                placeholders.emplace_back();
                doc.RemoveAt(i, nullptr, 1, &placeholders.back());
            } else {
                ++i;
            }
        }
        doc.DrawAll(rec, 0, 1);
        for (const auto& p : placeholders) {
            const DrawRect r = p->GetRect();
            // The clip is built in device units from the ordered rectangle, while the host gets
            // the field's corners as stored. Copy replaces the previous field's clip instead of
            // intersecting with it.
            const gfx::Region clip = gfx::Region::fromRect(rec.lpToDp(r.normalized()));
            rec.selectClipRegion(&clip, gfx::RegionOp::Copy);
            if (host.printRTF) host.printRTF(recHandle.hDC(), p->GetText(), r.x1, r.y1, r.x2, r.y2, 0);
        }
        rec.selectClipRegion(nullptr, gfx::RegionOp::Copy);
        const gfx::Metafile emf = rec.close();
        if (emf.isNull()) return printCloseFailed;
        if (!target) return printPlayFailed;
        try {
            // A recording with empty bounds has nothing to stretch, so playing is skipped and the
            // call still counts as done.
            if (!emf.header().boundsEmpty()) emf.play(*target, gfx::Rect{x1, y1, x2, y2});
        } catch (const base::RuntimeError& e) {
            // Our own recording did not play: reported by its code.
            if (e.number() != 481) throw;
            return printPlayFailed;
        }
        return printDone;
    }

    const SavedState saved(target);
    std::int32_t minX, minY, maxX, maxY;
    // An empty drawing or a range without width or height gives no scale.
    if (!doc.GetRange(&minX, &minY, &maxX, &maxY) || maxX == minX || maxY == minY) return printDone;
    // Widened to double before subtracting, so that corners far apart cannot overflow 32 bits.
    const double sx = (double(x2) - x1) / (double(maxX) - minX);
    const double sy = (double(y2) - y1) / (double(maxY) - minY);
    doc.ScaleAll(sx, sy);
    // Scaling comes first, so the offset is measured in scaled units. With a range of 100 to 300
    // onto 20 to 120, sx is 0.5, the left edge scales to 50 and the offset is 20 - 50 = -30; the
    // right edge lands on 150 - 30 = 120.
    doc.OffsetAll(truncTo(x1 - minX * sx), truncTo(y1 - minY * sy));
    if (target) doc.DrawAll(*target, 0, 1);
    return printDone;
}

std::int16_t SaveAsMetafile(CDrawDocument& doc, const std::string& fileName, std::int32_t flags,
                            const OutputHost& host)
{
    if (flags & 1) {
        gfx::RecordingCanvas rec(forms::screenDeviceCaps());
        rec.setMapMode(gfx::MapMode::Text);
        // Applied before drawing, so that the clip region holds for what DrawAll records.
        if (host.applyClipShapes) host.applyClipShapes(rec, 0xFFFFFF);
        doc.DrawAll(rec, 0, 1);
        const gfx::Metafile emf = rec.close();
        // Cleared so that a value left by an earlier call is not reported as the cause.
        errno = 0;
        try {
            emf.save(fileName);
        } catch (const base::RuntimeError& e) {
            // The enhanced metafile could not be written: reported, and the
            // Windows metafile is not tried.
            showFileError(fileName, errno, e.description());
            return 0;
        }
    }
    if (flags & 2) {
        if (doc.HasMetafileRiskObjects() &&
            forms::MsgBox(wmfRiskText, forms::vbYesNo + forms::vbExclamation, "Achtung") != forms::vbYes)
            return 1;
        if (WriteWindowsMetafile(doc, fileName) != 1) return 0;
    }
    return 1;
}

std::int32_t WriteWindowsMetafile(const CDrawDocument& doc, const std::string& fileName)
{
    std::int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
    // An empty drawing falls back to a zero range, which gives a 1 x 1 metafile; SaveAsBitmap
    // writes nothing in that case.
    if (!doc.GetRange(&minX, &minY, &maxX, &maxY)) minX = minY = maxX = maxY = 0;
    // Both edges count, so 0 to 99 is 100 wide. The size is narrowed to 16 bits.
    const int w = static_cast<std::int16_t>(maxX - minX + 1), h = static_cast<std::int16_t>(maxY - minY + 1);
    try {
        gfx::RecordingCanvas rec(forms::screenDeviceCaps());
        rec.setMapMode(gfx::MapMode::Anisotropic);
        // The range's top left corner maps to 0, 0, and equal window and viewport extents keep the
        // scale at one to one.
        rec.setWindowOrg({minX, minY});
        // Narrowing can leave 0, as for a size of 65536; an extent of 0 would give the mapping no
        // scale, so 1 is used.
        rec.setWindowExt({w == 0 ? 1 : w, h == 0 ? 1 : h});
        rec.setViewportExt({w == 0 ? 1 : w, h == 0 ? 1 : h});
        doc.DrawAll(rec, 0, 1);
        const gfx::Metafile emf = rec.close();
        const gfx::WindowsMetafile wmf = gfx::WindowsMetafile::fromEnhanced(emf, gfx::Rect{0, 0, w, h}, 1000);
        errno = 0;
        if (!writeReplacing(fileName, wmf.bytes())) {
            showFileError(fileName, errno, base::errorDescription(75));
            return 0;
        }
    } catch (const base::RuntimeError& e) {
        // The recording could not be converted: the same message, no file.
        showFileError(fileName, 0, e.description());
        return 0;
    }
    return 1;
}

std::int32_t SaveAsBitmap(const CDrawDocument& doc, const std::string& fileName, std::int32_t width,
                          std::int32_t height, std::int32_t flags)
{
    std::int32_t minX, minY, maxX, maxY;
    if (!doc.GetRange(&minX, &minY, &maxX, &maxY)) return 0;
    const long long w = (long long)maxX - minX, h = (long long)maxY - minY;
    // No usable size: no file of undefined size is written.
    if (w <= 0 || h <= 0 || w * h > (1LL << 28)) return 0;
    gfx::Image picture(static_cast<int>(w), static_cast<int>(h), 0xFFFFFF);
    {
        // The canvas lives only in this block and is gone before the picture is read below.
        const auto dc = gfx::createImageCanvas(picture, forms::screenDeviceCaps().dpiX);
        // Shifts the range's corner to pixel 0, 0, which is why the fill and DrawAll can go on
        // using drawing coordinates.
        dc->setViewportOrg({-minX, -minY});
        dc->fillRect(gfx::Rect{minX, minY, maxX, maxY}, gfx::whiteBrush());
        doc.DrawAll(*dc, 0, 0);
    }
    if (flags & 1) {
        // The requested size has the same limit as the drawing's own, 268435456 pixels or 16384 x
        // 16384; the product is taken in 64 bits so it cannot wrap.
        if (width <= 0 || height <= 0 || (long long)width * height > (1LL << 28)) return 0;
        gfx::Image stretched(width, height, 0xFFFFFF);
        const auto dc = gfx::createImageCanvas(stretched, forms::screenDeviceCaps().dpiX);
        dc->drawImage(gfx::Rect{0, 0, width, height}, picture, gfx::Rect{0, 0, int(w), int(h)});
        picture = stretched;
    }
    return writeReplacing(fileName, gfx::bmpFileBytes(picture, 32)) ? 1 : 0;
}

std::int32_t ReplaceVar(CDrawDocument& doc, const std::string& varName, const std::string& value, std::int32_t)
{
    return doc.ReplaceVar(varName, value);
}

} // namespace skitzel
