// Playback of enhanced metafiles into any Canvas.
//
// The player keeps the metafile's own device-context state (objects,
// attributes, mapping, world transform, clip) and hands the target, before
// each drawing record, the objects and attributes and one world transform
// that takes metafile logical units through the metafile's world transform
// and mapping to reference pixels, and from there by the frame fit to the
// destination. The target's own mapping is never touched.
//
// The target is saved once at the start (base level) and restored at the
// end and on every error. A metafile clip is kept as a region in the
// target's device pixels; when it changes the target goes back to the base
// level (its own clip) and the metafile clip is intersected with it, so it
// never widens what the target allows.
//
// Where the target paints pixels and a clip (its own, a sheet of a tiled
// print, or the metafile's) hides part of it, a drawing record whose extent
// lies wholly outside that clip is not handed to the target: the extent is
// taken from the record's points, widened by the pen and a few device
// pixels, and for text from the font's height and the number of
// characters, so that it always holds what the target would paint. State records (objects, attributes, mapping, world transform,
// clip, saved levels) are always played, records inside a path and under a
// rotating world transform are always drawn, and a skipped line still moves
// the current position. A recording target gets every record: it keeps
// what is drawn anywhere, and the frame of what it records must stay.
#include "platform/gfx/Metafile.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/gfx/Emf_p.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/gfx/Qt_p.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>

namespace gfx {

namespace {

using emf::Reader;

// Clip regions of more rectangles than this clip to their bounding box.
constexpr std::size_t maxClipRects = 1024;
// Save levels deeper than this are refused (a loop of SaveDC records).
constexpr std::size_t maxSaveDepth = 1024;

// Whether drawing outside the target's clip is skipped; tests turn it off
// to compare with the output of every record.
bool cullingOn = true;

using emf::Damage;

// A 2 x 3 affine matrix as in XFORM: x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy.
struct Xform {
    double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;
    // this applied after inner.
    Xform after(const Xform& b) const
    {
        return Xform{b.m11 * m11 + b.m12 * m21, b.m11 * m12 + b.m12 * m22, b.m21 * m11 + b.m22 * m21,
                     b.m21 * m12 + b.m22 * m22, b.dx * m11 + b.dy * m21 + dx, b.dx * m12 + b.dy * m22 + dy};
    }
    bool rotates() const { return m12 != 0 || m21 != 0; }
};

struct Object {
    enum class Kind { Pen, Brush, Font, Other } kind = Kind::Other;
    Pen pen;
    Brush brush;
    Font font;
};

// The metafile's device-context state; SaveDC pushes all of it.
struct State {
    Pen pen = blackPen();
    Brush brush = whiteBrush();
    Font font;
    Color textColor = 0;
    Color bkColor = 0xFFFFFF;
    BkMode bkMode = BkMode::Opaque;
    unsigned textAlign = 0;
    Rop2 rop = Rop2::CopyPen;
    FillMode fillMode = FillMode::Alternate;
    ArcDirection arcDirection = ArcDirection::CounterClockwise;
    MapMode mapMode = MapMode::Text;
    Point windowOrg, viewportOrg;
    Size windowExt{1, 1}, viewportExt{1, 1};
    Xform world;
    std::optional<Region> clip; // target device pixels; none: the target's own
};

Font stockFont(std::uint32_t index)
{
    Font f = defaultGuiFont();
    if (index == 10 || index == 11 || index == 16)
        f.faceName = "Courier New";
    return f;
}

class Player {
public:
    Player(const std::vector<std::uint8_t>& bytes, const EmfHeader& header, Canvas& target, const Rect& dest)
        : bytes_(bytes), header_(header), target_(target)
    {
        // Reference resolution from the header (pixels per millimetre).
        const double mmX = header.deviceMicrometers.cx > 0 ? header.deviceMicrometers.cx / 1000.0 : header.deviceMillimeters.cx;
        const double mmY = header.deviceMicrometers.cy > 0 ? header.deviceMicrometers.cy / 1000.0 : header.deviceMillimeters.cy;
        dpiX_ = (mmX > 0 && header.devicePixels.cx > 0) ? header.devicePixels.cx * 25.4 / mmX : 96.0;
        dpiY_ = (mmY > 0 && header.devicePixels.cy > 0) ? header.devicePixels.cy * 25.4 / mmY : 96.0;
        // The frame in reference pixels, right and bottom one past the last.
        const double fl = std::round(header.frame.left * dpiX_ / 2540.0);
        const double ft = std::round(header.frame.top * dpiY_ / 2540.0);
        double fr = std::round(header.frame.right * dpiX_ / 2540.0);
        double fb = std::round(header.frame.bottom * dpiY_ / 2540.0);
        if (fr <= fl)
            fr = fl + 1;
        if (fb <= ft)
            fb = ft + 1;
        const double sx = (dest.right - dest.left) / (fr - fl);
        const double sy = (dest.bottom - dest.top) / (fb - ft);
        fit_ = Transform{sx, sy, dest.left - fl * sx, dest.top - ft * sy};
        base_ = target.worldTransform();
        baseLevel_ = target.saveDC();
        culling_ = cullingOn && paintsPixels(target);
        if (culling_)
            own_ = clipBounds(target);
        visibleStale_ = true;
    }
    ~Player() { target_.restoreDC(baseLevel_); }

    void run()
    {
        const Reader file(bytes_.data(), bytes_.size());
        std::size_t at = file.u32(4);
        std::uint32_t index = 1;
        while (file.has(at, 8)) {
            const std::uint32_t type = file.u32(at);
            const std::uint32_t size = file.u32(at + 4);
            ++index;
            const Reader rec(bytes_.data() + at, size);
            try {
                if (!record(type, rec))
                    return;
            } catch (const Reader::OutOfRange&) {
                throw base::RuntimeError(481, {}, "Enhanced metafile: record " + std::to_string(index) + " (type " +
                                                      std::to_string(type) + ") is shorter than its contents");
            } catch (const Damage& d) {
                throw base::RuntimeError(481, {}, "Enhanced metafile: record " + std::to_string(index) + " (type " +
                                                      std::to_string(type) + "): " + d.what);
            }
            at += size;
        }
    }

private:
    // ----- transforms
    // Metafile logical units to reference pixels: world transform, then mapping.
    Xform pageToDevice() const
    {
        const double sx = static_cast<double>(s_.viewportExt.cx) / s_.windowExt.cx;
        const double sy = static_cast<double>(s_.viewportExt.cy) / s_.windowExt.cy;
        return Xform{sx, 0, 0, sy, s_.viewportOrg.x - s_.windowOrg.x * sx, s_.viewportOrg.y - s_.windowOrg.y * sy};
    }
    // What the target gets as its world transform: points are given in
    // metafile logical units (or, with a rotating world transform, in page
    // units the player computed itself).
    Transform targetTransform() const
    {
        const Xform m = s_.world.rotates() ? pageToDevice() : pageToDevice().after(s_.world);
        const Transform mf{m.m11, m.m22, m.dx, m.dy};
        return base_.after(fit_.after(mf));
    }
    Point page(Point p) const
    {
        if (!s_.world.rotates())
            return p;
        const Xform& w = s_.world;
        return Point{static_cast<int>(std::lround(w.m11 * p.x + w.m21 * p.y + w.dx)),
                     static_cast<int>(std::lround(w.m12 * p.x + w.m22 * p.y + w.dy))};
    }
    std::vector<Point> pages(std::vector<Point> pts) const
    {
        if (s_.world.rotates())
            for (Point& p : pts)
                p = page(p);
        return pts;
    }

    void applyMapMode(MapMode m)
    {
        s_.mapMode = m;
        auto fixed = [&](int upi) {
            s_.windowExt = {upi, upi};
            s_.viewportExt = {static_cast<int>(std::lround(dpiX_)), -static_cast<int>(std::lround(dpiY_))};
        };
        switch (m) {
        case MapMode::Text:
            s_.windowExt = s_.viewportExt = {1, 1};
            break;
        case MapMode::LoMetric:
        case MapMode::Isotropic:
            fixed(254);
            break;
        case MapMode::HiMetric:
            fixed(2540);
            break;
        case MapMode::LoEnglish:
            fixed(100);
            break;
        case MapMode::HiEnglish:
            fixed(1000);
            break;
        case MapMode::Twips:
            fixed(1440);
            break;
        case MapMode::Anisotropic:
            break;
        }
    }
    bool scalable() const { return s_.mapMode == MapMode::Isotropic || s_.mapMode == MapMode::Anisotropic; }
    void adjustIsotropic()
    {
        if (s_.mapMode != MapMode::Isotropic)
            return;
        const double ax = std::abs(static_cast<double>(s_.viewportExt.cx) / s_.windowExt.cx);
        const double ay = std::abs(static_cast<double>(s_.viewportExt.cy) / s_.windowExt.cy);
        if (ax > ay) {
            const int v = static_cast<int>(std::lround(std::abs(s_.windowExt.cx) * ay));
            s_.viewportExt.cx = (s_.viewportExt.cx < 0 ? -1 : 1) * std::max(1, v);
        } else if (ay > ax) {
            const int v = static_cast<int>(std::lround(std::abs(s_.windowExt.cy) * ax));
            s_.viewportExt.cy = (s_.viewportExt.cy < 0 ? -1 : 1) * std::max(1, v);
        }
    }

    // ----- the target
    // Gives the target the metafile's state before a drawing record.
    void sync()
    {
        if (clipDirty_) {
            // Back to the target's own clip; the current position survives.
            const Point cp = target_.currentPosition();
            target_.restoreDC(baseLevel_);
            baseLevel_ = target_.saveDC();
            if (s_.clip)
                target_.selectClipRegion(&*s_.clip, RegionOp::And);
            target_.setWorldTransform(targetTransform());
            target_.moveTo(cp.x, cp.y);
            clipDirty_ = false;
        }
        target_.selectPen(s_.pen);
        target_.selectBrush(s_.brush);
        target_.selectFont(s_.font);
        target_.setTextColor(s_.textColor);
        target_.setBkColor(s_.bkColor);
        target_.setBkMode(s_.bkMode);
        target_.setTextAlign(s_.textAlign);
        target_.setRop2(s_.rop);
        target_.setPolyFillMode(s_.fillMode);
        target_.setArcDirection(s_.arcDirection);
        target_.setWorldTransform(targetTransform());
    }
    // Target device pixels of a rectangle in metafile logical units.
    Rect deviceRect(const Rect& logical)
    {
        target_.setWorldTransform(targetTransform());
        const Point a = target_.lpToDp(page(Point{logical.left, logical.top}));
        const Point b = target_.lpToDp(page(Point{logical.right, logical.bottom}));
        return held(Rect{a.x, a.y, b.x, b.y}.normalized());
    }
    // Target device pixels of a rectangle in reference pixels.
    Rect deviceRectOfReference(const Rect& ref)
    {
        target_.setWorldTransform(base_.after(fit_));
        const Point a = target_.lpToDp(Point{ref.left, ref.top});
        const Point b = target_.lpToDp(Point{ref.right, ref.bottom});
        return held(Rect{a.x, a.y, b.x, b.y}.normalized());
    }
    // ----- skipping what the target's clip hides
    // The target's world transform for the current state, set only when it
    // differs (a recording target writes every transform it is given).
    void transformOnly()
    {
        const Transform t = targetTransform();
        if (!(target_.worldTransform() == t))
            target_.setWorldTransform(t);
    }
    // Device pixels per logical unit under the transform just set.
    double deviceScale()
    {
        const Transform t = target_.worldTransform();
        if (!(t == scaleFor_)) {
            const Point a = target_.lpToDp(Point{0, 0});
            const Point b = target_.lpToDp(Point{1 << 16, 1 << 16});
            scale_ = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / double(1 << 16);
            scaleFor_ = t;
        }
        return scale_;
    }
    // Whether culling applies to the next drawing record at all.
    bool mayCull()
    {
        if (!culling_ || pathOpen_ || s_.world.rotates())
            return false;
        if (visibleStale_) {
            // The target's own clip and the metafile's, in the target's pixels.
            visible_ = own_;
            if (s_.clip) {
                const Rect b = s_.clip->bounds();
                visible_ = visible_ ? intersect(*visible_, b) : b;
            }
            visibleStale_ = false;
        }
        return visible_.has_value();
    }
    // The target device pixels of a logical box, widened by margin pixels.
    static std::int64_t clampUnit(std::int64_t v) { return std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30); }
    Rect deviceBox(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, double margin)
    {
        const Point p = target_.lpToDp(Point{static_cast<int>(clampUnit(l)), static_cast<int>(clampUnit(t))});
        const Point q = target_.lpToDp(Point{static_cast<int>(clampUnit(r)), static_cast<int>(clampUnit(b))});
        const auto m = static_cast<std::int64_t>(std::ceil(margin));
        return Rect{static_cast<int>(clampUnit(std::min(p.x, q.x) - m)), static_cast<int>(clampUnit(std::min(p.y, q.y) - m)),
                    static_cast<int>(clampUnit(std::max(p.x, q.x) + m)), static_cast<int>(clampUnit(std::max(p.y, q.y) + m))};
    }
    bool outside(const Rect& d) const
    {
        const Rect& v = *visible_;
        return d.right < v.left || d.left > v.right || d.bottom < v.top || d.top > v.bottom;
    }
    // The pen's reach beyond a shape's points in device pixels: its width
    // (a miter join reaches further) plus rounding and the one-pixel pen.
    double penReach()
    {
        if (s_.pen.style == PenStyle::Null)
            return 3;
        const double w = std::abs(static_cast<double>(s_.pen.width)) * deviceScale();
        return w * (s_.pen.geometric && s_.pen.join == LineJoin::Miter ? 6 : 1) + 3;
    }
    // Whether a shape around these logical points (the current position
    // first where the record draws from it) is hidden by the target's clip.
    bool hiddenPoints(std::span<const Point> pts, bool fromCurrent)
    {
        if (!mayCull())
            return false;
        transformOnly();
        std::int64_t l = INT64_MAX, t = INT64_MAX, r = INT64_MIN, b = INT64_MIN;
        auto take = [&](const Point& p) {
            l = std::min<std::int64_t>(l, p.x);
            t = std::min<std::int64_t>(t, p.y);
            r = std::max<std::int64_t>(r, p.x);
            b = std::max<std::int64_t>(b, p.y);
        };
        if (fromCurrent)
            take(target_.currentPosition());
        for (const Point& p : pts)
            take(p);
        if (l > r)
            return false;
        return outside(deviceBox(l, t, r, b, penReach()));
    }
    bool hiddenBox(const Rect& box, bool withPen)
    {
        if (!mayCull())
            return false;
        transformOnly();
        return outside(deviceBox(box.left, box.top, box.right, box.bottom, withPen ? penReach() : 3));
    }
    // Text: every character at most 2.5 em wide (and 3 average widths of a
    // stretched font), the glyphs within 2.5 em of the reference point up
    // and down, whatever the alignment; turned text within the circle of
    // that length. Characters of unusual width (ligature presentation
    // forms) and the default height (0) are never skipped.
    bool hiddenText(Point ref, std::size_t characters, bool unusualWidth, const Rect& opaque, bool withOpaque)
    {
        if (!mayCull() || unusualWidth || s_.font.height == 0 || (s_.textAlign & ta::UpdateCP))
            return false;
        transformOnly();
        const double scale = deviceScale();
        const double em = std::abs(static_cast<double>(s_.font.height)) * scale + 1;
        const double wide = std::abs(static_cast<double>(s_.font.width)) * scale + 1;
        const double perChar = 2.5 * em + (s_.font.width != 0 ? 3 * wide : 0);
        const double across = static_cast<double>(characters) * perChar + 4;
        const double high = 2.5 * em + 4;
        const bool turned = s_.font.escapement != 0 || s_.font.orientation != 0;
        const double dx = turned ? across + high : across;
        const double dy = turned ? across + high : high;
        const Point p = target_.lpToDp(ref);
        const Rect text{static_cast<int>(clampUnit(std::llround(p.x - dx))), static_cast<int>(clampUnit(std::llround(p.y - dy))),
                        static_cast<int>(clampUnit(std::llround(p.x + dx))), static_cast<int>(clampUnit(std::llround(p.y + dy)))};
        if (!outside(text))
            return false;
        return !withOpaque || outside(deviceBox(opaque.left, opaque.top, opaque.right, opaque.bottom, 3));
    }

    // Clip areas reach at most this far beyond the target's surface: the
    // painting engine is not asked to clip to shapes of astronomic size.
    Rect surroundings() const
    {
        const DeviceCaps caps = target_.deviceCaps();
        return Rect{-(1 << 20), -(1 << 20), std::max(caps.width, 1) + (1 << 20), std::max(caps.height, 1) + (1 << 20)};
    }
    Rect held(const Rect& r) const
    {
        const Rect s = surroundings();
        return Rect{std::clamp(r.left, s.left, s.right), std::clamp(r.top, s.top, s.bottom),
                    std::clamp(r.right, s.left, s.right), std::clamp(r.bottom, s.top, s.bottom)};
    }
    Region everything() const { return Region::fromRect(surroundings()); }
    void combineClip(const Region& area, RegionOp op)
    {
        Region current = op == RegionOp::Copy ? area : (s_.clip ? *s_.clip : everything());
        if (op != RegionOp::Copy)
            current.combine(area, op);
        // One simplified outline, so that a long run of clip records costs
        // each no more than the clip's own shape; a rectangle stays one
        // without its outline being worked out.
        if (const std::optional<Rect> r = regionRect(current))
            s_.clip = Region::fromRect(*r);
        else
            s_.clip = pathToRegionValue(regionToPath(current), FillMode::Alternate);
        clipDirty_ = visibleStale_ = true;
    }

    // ----- record fields
    std::vector<Point> points32(const Reader& r, std::size_t countAt, std::size_t pointsAt) const
    {
        const std::uint32_t n = r.u32(countAt);
        if (!r.has(pointsAt, std::size_t(n) * 8))
            throw Damage{"point count " + std::to_string(n)};
        std::vector<Point> pts(n);
        for (std::uint32_t i = 0; i < n; ++i)
            pts[i] = r.point(pointsAt + 8 * i);
        return pts;
    }
    std::vector<Point> points16(const Reader& r, std::size_t countAt, std::size_t pointsAt) const
    {
        const std::uint32_t n = r.u32(countAt);
        if (!r.has(pointsAt, std::size_t(n) * 4))
            throw Damage{"point count " + std::to_string(n)};
        std::vector<Point> pts(n);
        for (std::uint32_t i = 0; i < n; ++i)
            pts[i] = Point{r.i16(pointsAt + 4 * i), r.i16(pointsAt + 4 * i + 2)};
        return pts;
    }
    Object& slot(std::uint32_t index)
    {
        if (index == 0 || index >= header_.handles)
            throw Damage{"object index " + std::to_string(index) + " outside the table of " +
                         std::to_string(header_.handles)};
        return objects_[index];
    }
    Region regionData(const Reader& r, std::size_t at, std::size_t size) const
    {
        // RGNDATAHEADER: size, type, count, bytes, bounds; then rectangles.
        if (size < 32 || !r.has(at, size))
            throw Damage{"region data size " + std::to_string(size)};
        const std::uint32_t count = r.u32(at + 8);
        const std::uint32_t headerSize = r.u32(at);
        if (headerSize < 32 || headerSize > size || std::uint64_t(count) * 16 > size - headerSize)
            throw Damage{"region of " + std::to_string(count) + " rectangles"};
        std::vector<Region::Part> parts;
        parts.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Rect rc = r.rect(at + headerSize + 16 * i).normalized();
            if (rc.isEmpty())
                continue;
            parts.push_back(Region::Part{RegionOp::Or, FillMode::Alternate,
                                         {{{rc.left, rc.top}, {rc.right, rc.top}, {rc.right, rc.bottom}, {rc.left, rc.bottom}}}});
        }
        return Region(std::move(parts));
    }
    // ----- drawing helpers
    void polyOut(std::uint32_t type, std::vector<Point> pts)
    {
        const bool fromCurrent = type == emf::PolyBezierTo || type == emf::PolyBezierTo16 || type == emf::PolylineTo ||
                                 type == emf::PolylineTo16;
        if (hiddenPoints(pts, fromCurrent)) {
            if (fromCurrent && !pts.empty())
                target_.moveTo(pts.back().x, pts.back().y);
            return;
        }
        sync();
        pts = pages(std::move(pts));
        switch (type) {
        case emf::Polyline:
        case emf::Polyline16:
            target_.polyline(pts);
            break;
        case emf::Polygon:
        case emf::Polygon16:
            target_.polygon(pts);
            break;
        case emf::PolyBezier:
        case emf::PolyBezier16:
            target_.polyBezier(pts);
            break;
        case emf::PolyBezierTo:
        case emf::PolyBezierTo16:
            target_.polyBezierTo(pts);
            break;
        case emf::PolylineTo:
        case emf::PolylineTo16:
            target_.polylineTo(pts);
            break;
        }
    }
    void polyPoly(const Reader& r, bool wide, bool polygons)
    {
        // bounds(16), number of polys, total points, counts, points
        const std::uint32_t nPolys = r.u32(24);
        const std::uint32_t nPoints = r.u32(28);
        const std::size_t pointSize = wide ? 8 : 4;
        if (!r.has(32, std::size_t(nPolys) * 4) || !r.has(32 + std::size_t(nPolys) * 4, std::size_t(nPoints) * pointSize))
            throw Damage{"poly counts " + std::to_string(nPolys) + ", " + std::to_string(nPoints)};
        std::size_t at = 32 + std::size_t(nPolys) * 4;
        std::uint64_t used = 0;
        std::vector<std::vector<Point>> figures(nPolys);
        std::vector<Point> all;
        for (std::uint32_t i = 0; i < nPolys; ++i) {
            const std::uint32_t n = r.u32(32 + 4 * std::size_t(i));
            used += n;
            if (used > nPoints)
                throw Damage{"polygon sizes beyond the point count"};
            std::vector<Point>& pts = figures[i];
            pts.resize(n);
            for (std::uint32_t k = 0; k < n; ++k, at += pointSize)
                pts[k] = wide ? r.point(at) : Point{r.i16(at), r.i16(at + 2)};
            if (mayCull())
                all.insert(all.end(), pts.begin(), pts.end());
        }
        if (hiddenPoints(all, false))
            return;
        sync();
        for (std::vector<Point>& pts : figures) {
            pts = pages(std::move(pts));
            if (polygons)
                target_.polygon(pts);
            else
                target_.polyline(pts);
        }
    }
    void boxOut(std::uint32_t type, const Reader& r)
    {
        const Rect b = r.rect(8);
        if (hiddenBox(b.normalized(), true))
            return;
        sync();
        if (s_.world.rotates() && type == emf::Rectangle) {
            const std::vector<Point> pts =
                pages({{b.left, b.top}, {b.right, b.top}, {b.right, b.bottom}, {b.left, b.bottom}});
            target_.polygon(pts);
            return;
        }
        switch (type) {
        case emf::Rectangle:
            target_.rectangle(b.left, b.top, b.right, b.bottom);
            break;
        case emf::Ellipse:
            target_.ellipse(b.left, b.top, b.right, b.bottom);
            break;
        case emf::RoundRect:
            target_.roundRect(b.left, b.top, b.right, b.bottom, r.i32(24), r.i32(28));
            break;
        case emf::Arc:
        case emf::Chord:
        case emf::Pie: {
            const Point s = r.point(24);
            const Point e = r.point(32);
            if (type == emf::Arc)
                target_.arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
            else if (type == emf::Chord)
                target_.chord(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
            else
                target_.pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
            break;
        }
        }
    }
    // A blit: source picture or (without one) a brush or destination operation.
    void blit(const Rect& dest, std::uint32_t rop, std::optional<Image> source, const Rect& src)
    {
        if (hiddenBox(dest.normalized(), false))
            return;
        sync();
        if (source) {
            target_.drawImage(dest, *source, src);
            return;
        }
        const Rect d = dest;
        switch (rop) {
        case static_cast<std::uint32_t>(PatRop::PatCopy):
        case static_cast<std::uint32_t>(PatRop::PatInvert):
        case static_cast<std::uint32_t>(PatRop::DstInvert):
        case static_cast<std::uint32_t>(PatRop::Blackness):
        case static_cast<std::uint32_t>(PatRop::Whiteness):
            target_.patBlt(d.left, d.top, d.right - d.left, d.bottom - d.top, static_cast<PatRop>(rop));
            break;
        default:
            break; // raster operations that need a source the record lacks
        }
    }
    void textOut(const Reader& r, bool wide)
    {
        const Point ref = r.point(36);
        const std::uint32_t n = r.u32(44);
        const std::uint32_t off = r.u32(48);
        const std::uint32_t options = r.u32(52);
        const Rect rc = r.rect(56);
        if (!r.has(off, std::size_t(n) * (wide ? 2 : 1)))
            throw Damage{"text of " + std::to_string(n) + " characters outside the record"};
        if (options & 0x10)
            return; // glyph indices of a font we do not have
        bool unusual = false;
        if (wide)
            for (std::uint32_t i = 0; i < n && !unusual; ++i)
                unusual = r.u16(off + 2 * i) >= 0xFB00;
        if (hiddenText(ref, n, unusual, rc.normalized(), (options & emf::etoOpaque) && !rc.isEmpty()))
            return;
        std::string text;
        if (wide) {
            QString s;
            s.reserve(static_cast<qsizetype>(n));
            for (std::uint32_t i = 0; i < n; ++i)
                s.append(QChar(r.u16(off + 2 * i)));
            text = s.toStdString();
        } else {
            text = base::fromAnsi(std::string_view(reinterpret_cast<const char*>(r.at(off, n)), n));
        }
        sync();
        const bool clipped = (options & emf::etoClipped) != 0;
        if ((options & emf::etoOpaque) && !rc.isEmpty())
            target_.fillRect(rc, solidBrush(s_.bkColor));
        if (clipped) {
            const int level = target_.saveDC();
            target_.intersectClipRect(rc.left, rc.top, rc.right, rc.bottom);
            target_.textOut(ref.x, ref.y, text);
            const Point cp = target_.currentPosition();
            target_.restoreDC(level);
            target_.moveTo(cp.x, cp.y);
        } else {
            target_.textOut(ref.x, ref.y, text);
        }
    }
    void setWorld(const Reader& r, std::size_t at, Xform& out) const
    {
        Xform x{r.f32(at), r.f32(at + 4), r.f32(at + 8), r.f32(at + 12), r.f32(at + 16), r.f32(at + 20)};
        const double det = x.m11 * x.m22 - x.m12 * x.m21;
        if (!std::isfinite(det) || det == 0 || !std::isfinite(x.dx) || !std::isfinite(x.dy))
            return; // a singular transform is refused, as GDI refuses it
        // Scales and offsets no drawing needs are refused as well, so that
        // coordinates stay far inside the integers.
        const double limit = 1e4;
        if (std::abs(x.m11) > limit || std::abs(x.m12) > limit || std::abs(x.m21) > limit || std::abs(x.m22) > limit ||
            std::abs(x.dx) > 1e8 || std::abs(x.dy) > 1e8)
            return;
        out = x;
    }

    // ----- one record; false at the end record
    bool record(std::uint32_t type, const Reader& r)
    {
        switch (type) {
        case emf::Header:
        case emf::GdiComment: // EMF+ and other comments: the EMF records after them draw
            return true;
        case emf::Eof:
            return false;

        // mapping
        case emf::SetMapMode: {
            const std::uint32_t m = r.u32(8);
            if (m >= 1 && m <= 8)
                applyMapMode(static_cast<MapMode>(m));
            return true;
        }
        case emf::SetWindowOrgEx:
            s_.windowOrg = r.point(8);
            return true;
        case emf::SetViewportOrgEx:
            s_.viewportOrg = r.point(8);
            return true;
        case emf::SetWindowExtEx:
        case emf::SetViewportExtEx: {
            const Size sz{r.i32(8), r.i32(12)};
            if (!scalable() || sz.cx == 0 || sz.cy == 0)
                return true;
            (type == emf::SetWindowExtEx ? s_.windowExt : s_.viewportExt) = sz;
            adjustIsotropic();
            return true;
        }
        case emf::ScaleViewportExtEx:
        case emf::ScaleWindowExtEx: {
            const std::int64_t xn = r.i32(8), xd = r.i32(12), yn = r.i32(16), yd = r.i32(20);
            Size& e = type == emf::ScaleWindowExtEx ? s_.windowExt : s_.viewportExt;
            if (!scalable() || xd == 0 || yd == 0)
                return true;
            const std::int64_t cx = e.cx * xn / xd, cy = e.cy * yn / yd;
            if (cx == 0 || cy == 0 || std::abs(cx) > INT32_MAX || std::abs(cy) > INT32_MAX)
                return true;
            e = Size{static_cast<int>(cx), static_cast<int>(cy)};
            adjustIsotropic();
            return true;
        }
        case emf::SetWorldTransform:
            setWorld(r, 8, s_.world);
            return true;
        case emf::ModifyWorldTransform: {
            Xform x;
            setWorld(r, 8, x);
            switch (r.u32(32)) {
            case 1: // MWT_IDENTITY
                s_.world = Xform{};
                break;
            case 2: // MWT_LEFTMULTIPLY: x first, then the current one
                s_.world = s_.world.after(x);
                break;
            case 3: // MWT_RIGHTMULTIPLY
                s_.world = x.after(s_.world);
                break;
            case 4: // MWT_SET
                s_.world = x;
                break;
            default:
                break;
            }
            return true;
        }

        // attributes
        case emf::SetBkMode:
            s_.bkMode = r.u32(8) == 1 ? BkMode::Transparent : BkMode::Opaque;
            return true;
        case emf::SetPolyFillMode:
            s_.fillMode = r.u32(8) == 2 ? FillMode::Winding : FillMode::Alternate;
            return true;
        case emf::SetRop2: {
            const std::uint32_t v = r.u32(8);
            if (v >= 1 && v <= 16)
                s_.rop = static_cast<Rop2>(v);
            return true;
        }
        case emf::SetTextAlign:
            s_.textAlign = r.u32(8) & 31;
            return true;
        case emf::SetTextColor:
            s_.textColor = r.u32(8) & 0xFFFFFF;
            return true;
        case emf::SetBkColor:
            s_.bkColor = r.u32(8) & 0xFFFFFF;
            return true;
        case emf::SetArcDirection:
            s_.arcDirection = r.u32(8) == 2 ? ArcDirection::Clockwise : ArcDirection::CounterClockwise;
            return true;
        case emf::SetBrushOrgEx:
            target_.setBrushOrigin(r.point(8));
            return true;

        // state
        case emf::SaveDC:
            if (stack_.size() >= maxSaveDepth)
                throw Damage{"more than " + std::to_string(maxSaveDepth) + " saved levels"};
            stack_.push_back(s_);
            return true;
        case emf::RestoreDC: {
            const std::int32_t v = r.i32(8);
            const std::int64_t size = static_cast<std::int64_t>(stack_.size());
            const std::int64_t targetLevel = v > 0 ? v : size + v + 1;
            if (v == 0 || targetLevel < 1 || targetLevel > size)
                return true; // a level that was never saved: nothing changes
            const bool hadClip = s_.clip.has_value();
            s_ = stack_[static_cast<std::size_t>(targetLevel - 1)];
            stack_.resize(static_cast<std::size_t>(targetLevel - 1));
            clipDirty_ = clipDirty_ || hadClip || s_.clip.has_value();
            visibleStale_ = true;
            return true;
        }

        // objects
        case emf::CreatePen: {
            Object& o = slot(r.u32(8));
            o = Object{};
            o.kind = Object::Kind::Pen;
            o.pen = makePen(static_cast<int>(r.u32(12) & 0xF), r.i32(16), r.u32(24) & 0xFFFFFF);
            return true;
        }
        case emf::ExtCreatePen: {
            Object& o = slot(r.u32(8));
            const std::uint32_t style = r.u32(28);
            const int width = r.i32(32);
            const Color color = r.u32(40) & 0xFFFFFF;
            const int base = static_cast<int>(style & 0xF);
            o = Object{};
            o.kind = Object::Kind::Pen;
            if (style & emf::psGeometric) {
                const std::uint32_t cap = style & 0xF00, join = style & 0xF000;
                o.pen = makeGeometricPen(base <= 6 ? static_cast<PenStyle>(base) : PenStyle::Solid, width, color,
                                         cap == 0x100 ? LineCap::Square : cap == 0x200 ? LineCap::Flat : LineCap::Round,
                                         join == 0x1000 ? LineJoin::Bevel : join == 0x2000 ? LineJoin::Miter : LineJoin::Round);
            } else {
                o.pen = makePen(base, 0, color);
            }
            if (r.u32(36) == 1) // BS_NULL brush: no line
                o.pen.style = PenStyle::Null;
            return true;
        }
        case emf::CreateBrushIndirect: {
            Object& o = slot(r.u32(8));
            const std::uint32_t style = r.u32(12);
            const Color color = r.u32(16) & 0xFFFFFF;
            o = Object{};
            o.kind = Object::Kind::Brush;
            o.brush = style == 1 ? nullBrush() : style == 2 ? hatchBrush(static_cast<int>(r.u32(20)), color) : solidBrush(color);
            return true;
        }
        case emf::CreateMonoBrush:
        case emf::CreateDibPatternBrushPt: {
            // A pattern brush: it takes its slot and paints mid grey.
            Object& o = slot(r.u32(8));
            o = Object{};
            o.kind = Object::Kind::Brush;
            o.brush = grayBrush();
            return true;
        }
        case emf::ExtCreateFontIndirectW: {
            Object& o = slot(r.u32(8));
            o = Object{};
            o.kind = Object::Kind::Font;
            Font& f = o.font;
            f.height = r.i32(12);
            f.width = r.i32(16);
            f.escapement = r.i32(20);
            f.orientation = r.i32(24);
            f.weight = r.i32(28);
            f.italic = r.at(32, 1)[0] != 0;
            f.underline = r.at(33, 1)[0] != 0;
            f.strikeOut = r.at(34, 1)[0] != 0;
            f.charSet = r.at(35, 1)[0];
            QString face;
            for (int i = 0; i < 32 && r.has(40 + 2 * std::size_t(i), 2); ++i) {
                const std::uint16_t c = r.u16(40 + 2 * std::size_t(i));
                if (c == 0)
                    break;
                face.append(QChar(c));
            }
            f.faceName = face.toStdString();
            return true;
        }
        case 49:  // EMR_CREATEPALETTE
        case 99:  // EMR_CREATECOLORSPACE
        case 122: // EMR_CREATECOLORSPACEW
            slot(r.u32(8)) = Object{};
            return true;
        case emf::SelectObject: {
            const std::uint32_t ih = r.u32(8);
            if (ih & emf::stockObject) {
                const std::uint32_t i = ih & 0x7FFFFFFF;
                static const Brush brushes[] = {whiteBrush(), lightGrayBrush(), grayBrush(), darkGrayBrush(), blackBrush(), nullBrush()};
                if (i <= 5)
                    s_.brush = brushes[i];
                else if (i == 6)
                    s_.pen = whitePen();
                else if (i == 7)
                    s_.pen = blackPen();
                else if (i == 8)
                    s_.pen = nullPen();
                else if (i >= 10 && i <= 17 && i != 15)
                    s_.font = stockFont(i);
                return true;
            }
            if (ih == 0 || ih >= header_.handles)
                return true; // as GDI: selecting what is not there changes nothing
            const Object& o = objects_[ih];
            switch (o.kind) {
            case Object::Kind::Pen:
                s_.pen = o.pen;
                break;
            case Object::Kind::Brush:
                s_.brush = o.brush;
                break;
            case Object::Kind::Font:
                s_.font = o.font;
                break;
            case Object::Kind::Other:
                break;
            }
            return true;
        }
        case emf::DeleteObject: {
            const std::uint32_t ih = r.u32(8);
            if (!(ih & emf::stockObject) && ih != 0 && ih < header_.handles)
                objects_.erase(ih); // the selection keeps its value, as GDI keeps selected objects
            return true;
        }
        case emf::SelectPalette:
            return true;

        // lines and shapes
        case emf::MoveToEx: {
            if (mayCull()) {
                // A move draws nothing: only the transform matters.
                transformOnly();
                const Point p = r.point(8);
                target_.moveTo(p.x, p.y);
                return true;
            }
            sync();
            const Point p = page(r.point(8));
            target_.moveTo(p.x, p.y);
            return true;
        }
        case emf::LineTo: {
            if (const Point p = r.point(8); hiddenPoints(std::span<const Point>(&p, 1), true)) {
                target_.moveTo(p.x, p.y);
                return true;
            }
            sync();
            const Point p = page(r.point(8));
            target_.lineTo(p.x, p.y);
            return true;
        }
        case emf::Polyline:
        case emf::Polygon:
        case emf::PolyBezier:
        case emf::PolyBezierTo:
        case emf::PolylineTo:
            polyOut(type, points32(r, 24, 28));
            return true;
        case emf::Polyline16:
        case emf::Polygon16:
        case emf::PolyBezier16:
        case emf::PolyBezierTo16:
        case emf::PolylineTo16:
            polyOut(type, points16(r, 24, 28));
            return true;
        case emf::PolyPolyline:
        case emf::PolyPolygon:
            polyPoly(r, true, type == emf::PolyPolygon);
            return true;
        case emf::PolyPolyline16:
        case emf::PolyPolygon16:
            polyPoly(r, false, type == emf::PolyPolygon16);
            return true;
        case emf::Rectangle:
        case emf::Ellipse:
        case emf::RoundRect:
        case emf::Arc:
        case emf::Chord:
        case emf::Pie:
            boxOut(type, r);
            return true;
        case emf::SetPixelV: {
            if (const Point p = r.point(8); hiddenPoints(std::span<const Point>(&p, 1), false))
                return true;
            sync();
            const Point p = page(r.point(8));
            target_.setPixel(p.x, p.y, r.u32(16) & 0xFFFFFF);
            return true;
        }

        // paths
        case emf::BeginPath:
            pathOpen_ = true;
            target_.beginPath();
            return true;
        case emf::EndPath:
            pathOpen_ = false;
            target_.endPath();
            return true;
        case emf::AbortPath:
            pathOpen_ = false;
            target_.abortPath();
            return true;
        case emf::CloseFigure:
            target_.closeFigure();
            return true;
        case emf::StrokePath:
            sync();
            target_.strokePath();
            return true;
        case emf::FillPath:
            sync();
            target_.fillPath();
            return true;
        case emf::StrokeAndFillPath:
            sync();
            target_.strokeAndFillPath();
            return true;
        case emf::SelectClipPath: {
            const std::uint32_t mode = r.u32(8);
            sync();
            Region area = target_.pathToRegion();
            area.combine(everything(), RegionOp::And);
            if (mode >= 1 && mode <= 5)
                combineClip(area, static_cast<RegionOp>(mode));
            return true;
        }

        // clipping
        case emf::IntersectClipRect:
            combineClip(Region::fromRect(deviceRect(r.rect(8))), RegionOp::And);
            return true;
        case emf::ExcludeClipRect:
            combineClip(Region::fromRect(deviceRect(r.rect(8))), RegionOp::Diff);
            return true;
        case emf::OffsetClipRgn:
            if (s_.clip) {
                const Rect d = deviceRect(Rect{0, 0, r.i32(8), r.i32(12)});
                const Rect o = deviceRect(Rect{0, 0, 0, 0});
                s_.clip->offset(d.right - o.right, d.bottom - o.bottom);
                clipDirty_ = visibleStale_ = true;
            }
            return true;
        case emf::ExtSelectClipRgn: {
            const std::uint32_t cb = r.u32(8);
            const std::uint32_t mode = r.u32(12);
            if (mode < 1 || mode > 5)
                return true;
            if (cb == 0) {
                if (mode == 5) { // RGN_COPY of no region: the target's own clip again
                    s_.clip.reset();
                    clipDirty_ = visibleStale_ = true;
                }
                return true;
            }
            const Region ref = regionData(r, 16, cb);
            // The rectangles in the target's pixels, one area (winding: their
            // union). Beyond maxClipRects their bounding box stands in.
            Region::Part part{RegionOp::Or, FillMode::Winding, {}};
            if (ref.parts().size() > maxClipRects) {
                Rect box = ref.parts().front().polygons.front().empty() ? Rect{} : Rect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
                for (const Region::Part& one : ref.parts()) {
                    const auto& q = one.polygons.front();
                    box = Rect{std::min(box.left, q[0].x), std::min(box.top, q[0].y), std::max(box.right, q[2].x),
                               std::max(box.bottom, q[2].y)};
                }
                const Rect d = deviceRectOfReference(box);
                part.polygons.push_back({{d.left, d.top}, {d.right, d.top}, {d.right, d.bottom}, {d.left, d.bottom}});
            } else {
                for (const Region::Part& one : ref.parts()) {
                    const auto& q = one.polygons.front();
                    const Rect d = deviceRectOfReference(Rect{q[0].x, q[0].y, q[2].x, q[2].y});
                    part.polygons.push_back({{d.left, d.top}, {d.right, d.top}, {d.right, d.bottom}, {d.left, d.bottom}});
                }
            }
            combineClip(Region({part}), static_cast<RegionOp>(mode));
            return true;
        }
        case emf::FillRgn:
        case emf::PaintRgn: {
            // bounds(16), [brush index], region size, region data
            const bool fill = type == emf::FillRgn;
            const std::uint32_t cb = r.u32(fill ? 24 : 8 + 16);
            const Region area = regionData(r, fill ? 32 : 28, cb);
            Brush brush = s_.brush;
            if (fill) {
                const std::uint32_t ih = r.u32(28);
                if (!(ih & emf::stockObject)) {
                    const Object& o = slot(ih);
                    if (o.kind == Object::Kind::Brush)
                        brush = o.brush;
                }
            }
            sync();
            for (const Region::Part& part : area.parts())
                for (const auto& poly : part.polygons)
                    if (poly.size() == 4)
                        target_.fillRect(Rect{poly[0].x, poly[0].y, poly[2].x, poly[2].y}, brush);
            return true;
        }

        // pictures
        case emf::BitBlt: {
            // bounds, dest x y cx cy, rop, src x y, xform, bk, usage, bmi, bits
            const Rect dest = box(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
            const std::uint32_t rop = r.u32(40);
            const std::uint32_t cbBmi = r.u32(88);
            std::optional<Image> src;
            if (cbBmi != 0) {
                src = emf::decodeDib(r, r.u32(84), cbBmi, r.u32(92), r.u32(96));
                if (!src)
                    return true;
            }
            blit(dest, rop, std::move(src), box(r.i32(44), r.i32(48), r.i32(32), r.i32(36)));
            return true;
        }
        case emf::StretchBlt: {
            const Rect dest = box(r.i32(24), r.i32(28), r.i32(32), r.i32(36));
            const std::uint32_t rop = r.u32(40);
            const std::uint32_t cbBmi = r.u32(88);
            std::optional<Image> src;
            if (cbBmi != 0) {
                src = emf::decodeDib(r, r.u32(84), cbBmi, r.u32(92), r.u32(96));
                if (!src)
                    return true;
            }
            blit(dest, rop, std::move(src), box(r.i32(44), r.i32(48), r.i32(100), r.i32(104)));
            return true;
        }
        case emf::StretchDIBits: {
            // bounds, xDest, yDest, xSrc, ySrc, cxSrc, cySrc, offBmi, cbBmi, offBits, cbBits, usage, rop, cxDest, cyDest
            std::optional<Image> src = emf::decodeDib(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60));
            if (!src)
                return true;
            const Rect dest = box(r.i32(24), r.i32(28), r.i32(72), r.i32(76));
            // Source y counts from the bottom of a bottom-up DIB.
            const std::int64_t sx = r.i32(32), sy = r.i32(36), cx = r.i32(40), cy = r.i32(44);
            const bool bottomUp = r.i32(r.u32(48) + 8) > 0 && r.u32(r.u32(48)) >= 40;
            const std::int64_t top = bottomUp ? src->height() - sy - cy : sy;
            blit(dest, srcCopyRop(r.u32(68)), std::move(src), box(sx, top, cx, cy));
            return true;
        }
        case emf::SetDIBitsToDevice: {
            // bounds, xDest, yDest, xSrc, ySrc, cxSrc, cySrc, offBmi, cbBmi, offBits, cbBits, usage, start, lines
            std::optional<Image> src = emf::decodeDib(r, r.u32(48), r.u32(52), r.u32(56), r.u32(60));
            if (!src)
                return true;
            const std::int64_t cx = r.i32(40), cy = r.i32(44);
            blit(box(r.i32(24), r.i32(28), cx, cy), emf::srcCopy, std::move(src), box(r.i32(32), r.i32(36), cx, cy));
            return true;
        }

        // text
        case emf::ExtTextOutW:
            textOut(r, true);
            return true;
        case emf::ExtTextOutA:
            textOut(r, false);
            return true;

        default:
            return true; // records without effect on a canvas
        }
    }
    static std::uint32_t srcCopyRop(std::uint32_t) { return emf::srcCopy; }
    // A rectangle of a corner and a size from a record, in 64 bits and then
    // held to a range no drawing needs to leave.
    static Rect box(std::int64_t x, std::int64_t y, std::int64_t cx, std::int64_t cy)
    {
        auto held = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -(1 << 30), 1 << 30)); };
        return Rect{held(x), held(y), held(x + cx), held(y + cy)};
    }

    const std::vector<std::uint8_t>& bytes_;
    const EmfHeader& header_;
    Canvas& target_;
    double dpiX_ = 96, dpiY_ = 96;
    Transform fit_;  // reference pixels to the target's logical units
    Transform base_; // the target's world transform at the start
    int baseLevel_ = 0;
    bool clipDirty_ = false;
    bool culling_ = false;         // whether the target paints, so that hidden records may be skipped
    std::optional<Rect> own_;      // the target's own clip in its device pixels
    std::optional<Rect> visible_;  // the clip that hides the rest; none: nothing is skipped
    bool visibleStale_ = true;
    bool pathOpen_ = false;
    Transform scaleFor_{0, 0, 0, 0};
    double scale_ = 1;
    State s_;
    std::vector<State> stack_;
    std::unordered_map<std::uint32_t, Object> objects_;
};

} // namespace

namespace emf {

// Pictures above this many pixels are refused as damage.
constexpr std::int64_t maxPicturePixels = std::int64_t(1) << 25;

// A DIB of the record: header at offBmi (cbBmi bytes), bits at offBits
// (cbBits bytes). nullopt for a form the player does not read.
std::optional<Image> decodeDib(const Reader& r, std::size_t offBmi, std::size_t cbBmi, std::size_t offBits,
                           std::size_t cbBits)
{
    if (cbBmi < 12 || !r.has(offBmi, cbBmi) || !r.has(offBits, cbBits))
        throw Damage{"bitmap outside the record"};
    const std::uint32_t hsize = r.u32(offBmi);
    if (hsize > cbBmi || hsize < 12)
        throw Damage{"bitmap header size " + std::to_string(hsize)};
    std::int64_t w, h;
    int bpp;
    std::uint32_t compression = 0, used = 0;
    if (hsize == 12) { // BITMAPCOREHEADER
        w = r.u16(offBmi + 4);
        h = r.i16(offBmi + 6);
        bpp = r.u16(offBmi + 10);
    } else {
        if (hsize < 40)
            throw Damage{"bitmap header size " + std::to_string(hsize)};
        w = r.i32(offBmi + 4);
        h = r.i32(offBmi + 8);
        bpp = r.u16(offBmi + 14);
        compression = r.u32(offBmi + 16);
        used = r.u32(offBmi + 32);
    }
    const bool topDown = h < 0;
    h = std::abs(h);
    if (w <= 0 || h <= 0 || w * h > maxPicturePixels)
        throw Damage{"bitmap of " + std::to_string(w) + " x " + std::to_string(h) + " pixels"};
    if (compression != 0 && !(compression == 3 && (bpp == 16 || bpp == 32)))
        return std::nullopt; // RLE, JPEG, PNG: not drawn
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        throw Damage{"bitmap of " + std::to_string(bpp) + " bits per pixel"};
    const std::int64_t stride = ((w * bpp + 31) / 32) * 4;
    if (stride * h > static_cast<std::int64_t>(cbBits))
        throw Damage{"bitmap bits shorter than " + std::to_string(w) + " x " + std::to_string(h) + " pixels"};
    // Colour table after the header.
    std::vector<Color> palette;
    const std::size_t entrySize = hsize == 12 ? 3 : 4;
    if (bpp <= 8) {
        std::size_t n = used ? used : (std::size_t(1) << bpp);
        n = std::min<std::size_t>(n, std::size_t(1) << bpp);
        if (!r.has(offBmi + hsize, n * entrySize) || hsize + n * entrySize > cbBmi)
            throw Damage{"colour table outside the record"};
        for (std::size_t i = 0; i < n; ++i) {
            const std::uint8_t* e = r.at(offBmi + hsize + i * entrySize, 3);
            palette.push_back(rgb(e[2], e[1], e[0]));
        }
    }
    std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    if (compression == 3) {
        if (hsize + 12 > cbBmi && hsize < 52)
            throw Damage{"bit masks outside the record"};
        for (int i = 0; i < 3; ++i)
            masks[i] = r.u32(offBmi + 40 + 4 * i);
    }
    auto channel = [](std::uint32_t v, std::uint32_t mask) {
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const std::uint32_t max = mask >> shift;
        return static_cast<int>(((v & mask) >> shift) * 255 / max);
    };
    Image img(static_cast<int>(w), static_cast<int>(h));
    QImage& q = qImage(img);
    const std::uint8_t* bits = r.at(offBits, static_cast<std::size_t>(stride * h));
    for (std::int64_t y = 0; y < h; ++y) {
        const std::uint8_t* row = bits + stride * (topDown ? y : h - 1 - y);
        auto* out = reinterpret_cast<QRgb*>(q.scanLine(static_cast<int>(y)));
        for (std::int64_t x = 0; x < w; ++x) {
            Color c = 0;
            switch (bpp) {
            case 1:
            case 4:
            case 8: {
                const std::int64_t bit = x * bpp;
                const int v = (row[bit / 8] >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
                c = static_cast<std::size_t>(v) < palette.size() ? palette[static_cast<std::size_t>(v)] : 0;
                break;
            }
            case 16: {
                const std::uint32_t v = row[2 * x] | (row[2 * x + 1] << 8);
                c = rgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            case 24:
                c = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
                break;
            case 32: {
                const std::uint32_t v = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                        (std::uint32_t(row[4 * x + 3]) << 24);
                c = rgb(channel(v, masks[0]), channel(v, masks[1]), channel(v, masks[2]));
                break;
            }
            }
            out[x] = qRgb(redOf(c), greenOf(c), blueOf(c));
        }
    }
    return img;
}


} // namespace emf

void Metafile::setSkipHidden(bool on) { cullingOn = on; }

bool emf::skipHidden() { return cullingOn; }

void Metafile::play(Canvas& target, const Rect& dest) const
{
    if (isNull())
        return;
    Player player(bytes(), header(), target, dest);
    player.run();
}

} // namespace gfx
