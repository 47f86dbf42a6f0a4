// The recording canvas: each Canvas call becomes EMF records, and a
// measuring canvas of the reference device answers every query (mapping,
// clip box, text measures, DrawText layout), so that a recording and the
// screen agree on where things go.
//
// What holds between calls:
// - Attributes and the mapping are written when they change, in call order.
// - Pens, brushes and fonts are written when a drawing first needs them:
//   `emitted` names the objects selected in the recorded stream, the
//   measuring canvas holds the ones the caller selected. Created objects
//   stay in a small table and are selected again when the same value comes
//   back; an object is deleted only when it is selected neither now nor in
//   a saved level.
// - bounds_ grows by the device pixels of every drawing outside a path.
// - A recording for a printer's page (reference kind Printer or Pdf) shows
//   only what its clip lets through, and a sheet of a tiled plan gets the
//   whole plan played onto it: drawing that lies wholly outside the clip,
//   with room to spare for pens, glyphs and smoothing, is left out of the
//   records. It still counts for the bounds, so the frame stays that of
//   everything drawn, and a line left out still moves the current
//   position. Never inside a path, for text that turns or moves the
//   current position, or while Metafile::setSkipHidden is off. Other
//   recordings keep what is drawn anywhere.
#include "platform/gfx/Metafile.h"

#include "platform/gfx/Emf_p.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/gfx/Qt_p.h"

#include <QFontMetricsF>
#include <QString>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numeric>
#include <optional>

namespace gfx {

namespace {

// One object of the recorded stream: a pen, a brush or a font.
struct Object {
    // Tells which of the three values below counts; the other two stay at their defaults.
    enum class Kind { Pen, Brush, Font } kind = Kind::Pen;
    Pen pen;
    Brush brush;
    Font font;
    // The object's number in the recorded stream. Numbers start at 1, so 0 can stand for no object
    // in a Selection.
    std::uint32_t handle = 0;
    // The value of Impl::clock when handleFor last returned this object. The smallest value among
    // unselected objects marks the next one to delete.
    std::uint64_t lastUse = 0;
};

// The kind is compared first: an object that holds a brush also carries a default pen, which could
// equal the pen looked for.
bool holds(const Object& o, const Pen& p) { return o.kind == Object::Kind::Pen && o.pen == p; }
bool holds(const Object& o, const Brush& b) { return o.kind == Object::Kind::Brush && o.brush == b; }
bool holds(const Object& o, const Font& f) { return o.kind == Object::Kind::Font && o.font == f; }
// Wraps a value for the table. Handle and lastUse stay 0 here; handleFor fills them in before the
// object is stored.
Object objectOf(const Pen& p)
{
    Object o;
    o.kind = Object::Kind::Pen;
    o.pen = p;
    return o;
}
Object objectOf(const Brush& b)
{
    Object o;
    o.kind = Object::Kind::Brush;
    o.brush = b;
    return o;
}
Object objectOf(const Font& f)
{
    Object o;
    o.kind = Object::Kind::Font;
    o.font = f;
    return o;
}

// The objects selected in the recorded stream (0 none yet).
struct Selection {
    std::uint32_t pen = 0;
    std::uint32_t brush = 0;
    std::uint32_t font = 0;
};

// Objects kept alive at most; beyond this the least recently used object
// that no level selects is deleted.
constexpr std::size_t maxObjects = 64;

// Whether a points record can use its 16-bit form. One coordinate outside -32768 to 32767 is
// enough to refuse: with x at 32768 the whole record falls back to 32-bit points.
bool fits16(std::span<const Point> points)
{
    return std::all_of(points.begin(), points.end(), [](const Point& p) {
        return p.x >= -32768 && p.x <= 32767 && p.y >= -32768 && p.y <= 32767;
    });
}

} // namespace

// Everything behind the public calls. Most calls have two halves: a record appended to out, and
// the same call on ref, which holds the state that later records and queries depend on. Leaving
// out the second half of a state call would let the two drift apart, and later bounds, text cells
// and clip tests would be computed from stale values.
struct RecordingCanvas::Impl {
    // leaveOut is taken from the caller's reference and not from caps, whose kind is overwritten
    // in the body.
    explicit Impl(const DeviceCaps& reference)
        : caps(reference), leaveOut(reference.kind == DeviceKind::Printer || reference.kind == DeviceKind::Pdf)
    {
        // Callers of deviceCaps() see a metafile, while the measuring canvas below is still given
        // the reference with its own kind.
        caps.kind = DeviceKind::Metafile;
        ref = createMeasuringCanvas(reference, runs);
        // The room is taken now so that records follow at their final offsets; close() can fill in
        // the header once the bounds and counts are known. The record count starts at 1 for that
        // header.
        out.bytes.resize(108); // the header, written by close()
        out.records = 1;
    }

    DeviceCaps caps;
    // Filled by ref during drawText. It is declared before ref because ref keeps using it and
    // members are destroyed in reverse order, so the canvas goes first.
    std::vector<TextRun> runs;
    std::unique_ptr<Canvas> ref;
    bool leaveOut = false; // a printer's page: drawing its clip hides is left out
    // Room beyond a drawing's bounds that the clip must leave before the
    // drawing counts as hidden: an eighth of an inch of the device.
    int spare() const { return std::max(4, std::max(caps.dpiX, caps.dpiY) / 8); }
    // Whether a drawing that touches device lies wholly outside the clip,
    // reach more device pixels around it included.
    bool hiddenByClip(const Rect& device, std::int64_t reach) const
    {
        // An inverted rectangle says nothing about where the drawing is, so it does not count as
        // hidden and the record is written.
        if (!leaveOut || pathOpen || !emf::skipHidden() || device.right < device.left || device.bottom < device.top)
            return false;
        // The clip comes from the measuring canvas, which is why the clip calls must reach ref as
        // well as the stream. Without an explicit clip nothing is hidden.
        const std::optional<Rect> clip = clipBounds(*ref);
        if (!clip)
            return false;
        // An empty clip lets nothing through, wherever the drawing is and however far it reaches.
        if (clip->isEmpty())
            return true;
        // The sums are made in 64 bits because device coordinates can lie at the limits of int.
        // The device rectangle includes its right and bottom pixels while the clip's right and
        // bottom are excluded, hence < on one side and >= on the other. With a clip from 0 to
        // 1000, a margin of 75 and no reach, a drawing ending at -76 is hidden and one ending at
        // -75 is not; one starting at 1075 is hidden.
        const std::int64_t m = spare() + std::max<std::int64_t>(reach, 0);
        return std::int64_t(device.right) + m < clip->left || std::int64_t(device.left) - m >= clip->right ||
               std::int64_t(device.bottom) + m < clip->top || std::int64_t(device.top) - m >= clip->bottom;
    }
    // A pen's full width in device pixels, six times for a miter join.
    std::int64_t penReach() const { return std::int64_t(penMargin()) * 12; }
    // The record bytes and their count. Records are built between begin() and end(), and nothing
    // else may be written in between.
    emf::Writer out;
    // Set by close(). From then on nothing is recorded, but state calls still reach ref, so
    // queries keep answering.
    bool closed = false;
    // While set, drawings grow pathBounds instead of bounds and none is left out, since a missing
    // piece would change the path's outline.
    bool pathOpen = false;
    // Inclusive device pixels of what was drawn so far; right below left means nothing yet. It
    // becomes the header's bounds in close().
    Rect bounds{0, 0, -1, -1};
    // The same for the path being built. It joins bounds when the path is stroked or filled, so a
    // path that is aborted or used as a clip leaves the frame alone.
    Rect pathBounds{0, 0, -1, -1};
    std::vector<Object> objects;
    // Handles of deleted objects, given out again before nextHandle grows, which keeps the handle
    // count of the header small.
    std::vector<std::uint32_t> freeHandles;
    // One more than the highest handle given out so far. It does not go down when objects are
    // deleted.
    std::uint32_t nextHandle = 1;
    std::uint64_t clock = 0;
    // May differ from the caller's selection in ref until the next sync call: selectPen and its
    // like change ref alone, and fillWith selects a brush that ref does not know about.
    Selection emitted;
    // One entry for each level saved while recording: what the stream had selected at that SaveDC,
    // and so what a player has again after the matching RestoreDC.
    std::vector<Selection> saved;

    // ----- bounds
    static void grow(Rect& b, const Rect& r)
    {
        // An inverted rectangle adds nothing. Text whose clip misses its cell ends up here that
        // way.
        if (r.right < r.left || r.bottom < r.top)
            return;
        // The first rectangle replaces the empty start value. Joining the two would pull in the
        // point 0,0: a drawing from 100 to 200 would give bounds starting at 0.
        if (b.right < b.left || b.bottom < b.top) {
            b = r;
            return;
        }
        b = Rect{std::min(b.left, r.left), std::min(b.top, r.top), std::max(b.right, r.right), std::max(b.bottom, r.bottom)};
    }
    // The inclusive device pixels around logical points, widened by margin.
    Rect devicePixels(std::span<const Point> points, int margin, bool excludeEdge) const
    {
        // Stays inverted, meaning empty, when there are no points.
        Rect r{0, 0, -1, -1};
        bool first = true;
        for (const Point& p : points) {
            // Every point is mapped before the minimum and maximum are taken, so corners in any
            // order and axes that the mapping mirrors still give an upright rectangle.
            const Point d = ref->lpToDp(p);
            if (first) {
                r = Rect{d.x, d.y, d.x, d.y};
                first = false;
            } else {
                r = Rect{std::min(r.left, d.x), std::min(r.top, d.y), std::max(r.right, d.x), std::max(r.bottom, d.y)};
            }
        }
        // Returns before the margin is applied: widening the empty rectangle by 2 would give -2 to
        // 1, which looks like a real area.
        if (first)
            return r;
        // Boxes exclude their right and bottom edge, so 10 to 20 covers pixels 10 to 19. At least
        // one pixel remains even for a box of no width; callers for which such a box draws nothing
        // must test for that themselves, as patBlt does.
        if (excludeEdge) {
            r.right = std::max(r.left, r.right - 1);
            r.bottom = std::max(r.top, r.bottom - 1);
        }
        // In 64 bits: points far out (from a played file) must not overflow.
        auto held = [](std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
        return Rect{held(std::int64_t(r.left) - margin), held(std::int64_t(r.top) - margin),
                    held(std::int64_t(r.right) + margin), held(std::int64_t(r.bottom) + margin)};
    }
    // Half the selected pen's width in device pixels, the amount a stroke spreads to either side
    // of its line. A width of 5 at three pixels per unit maps to 15 and gives 7; penReach then
    // makes 84 of it.
    int penMargin() const
    {
        const Pen p = ref->pen();
        if (p.style == PenStyle::Null)
            return 0;
        // Mapping two points and subtracting cancels the origins and leaves the scale. Only the x
        // scale is looked at.
        const Point a = ref->lpToDp(Point{0, 0});
        const Point b = ref->lpToDp(Point{p.width, 0});
        // The absolute value serves mirrored axes. The cap of 1 << 20 keeps the result within int
        // however wide the pen of a played file is.
        return static_cast<int>(std::min<std::int64_t>(std::llabs(std::int64_t(b.x) - a.x) / 2, 1 << 20));
    }
    // Counts device pixels as drawn. Drawing methods call it also for what the clip test leaves
    // out, so the frame does not depend on that test.
    void touched(const Rect& device)
    {
        grow(pathOpen ? pathBounds : bounds, device);
    }
    void touchedLogical(std::span<const Point> points, bool stroked, bool excludeEdge)
    {
        touched(devicePixels(points, stroked ? penMargin() : 0, excludeEdge));
    }

    // ----- objects
    std::uint32_t newHandle()
    {
        // A handle in this list has its DeleteObject record already in the stream, so a player's
        // slot is empty when the number is created anew.
        if (!freeHandles.empty()) {
            const std::uint32_t h = freeHandles.back();
            freeHandles.pop_back();
            return h;
        }
        return nextHandle++;
    }
    // A saved level counts too: RestoreDC selects its objects again, and a deleted one would be
    // missing then.
    bool inUse(std::uint32_t h) const
    {
        auto uses = [h](const Selection& s) { return s.pen == h || s.brush == h || s.font == h; };
        return uses(emitted) || std::any_of(saved.begin(), saved.end(), uses);
    }
    // Makes room for one more object: at 64 entries one is deleted, and the object handleFor then
    // adds brings the table back to 64. The table may exceed that while every entry is in use.
    void trimObjects()
    {
        while (objects.size() >= maxObjects) {
            auto victim = objects.end();
            // Finds the object that has gone unused longest among those no level selects.
            for (auto it = objects.begin(); it != objects.end(); ++it)
                if (!inUse(it->handle) && (victim == objects.end() || it->lastUse < victim->lastUse))
                    victim = it;
            if (victim == objects.end())
                return; // every object is selected somewhere: keep them
            // The record must come before the handle is reused, so that a player frees the old
            // object first.
            out.one(emf::DeleteObject, victim->handle);
            freeHandles.push_back(victim->handle);
            objects.erase(victim);
        }
    }
    template <class T>
    std::uint32_t handleFor(const T& value)
    {
        // Objects are compared by value, so selecting an equal pen later finds the old handle and
        // writes no second create record.
        for (Object& o : objects)
            if (holds(o, value)) {
                o.lastUse = ++clock;
                return o.handle;
            }
        // Trimming comes first so that newHandle can take the number just freed.
        trimObjects();
        const std::uint32_t h = newHandle();
        // The create record precedes the SelectObject record that the caller writes with the
        // returned handle. Until that selection the new object counts as unused, so callers select
        // it before they ask for another one.
        writeCreate(h, value);
        Object o = objectOf(value);
        o.handle = h;
        o.lastUse = ++clock;
        objects.push_back(std::move(o));
        return h;
    }
    void writeCreate(std::uint32_t h, const Pen& p)
    {
        // The simple record has no place for cap and join, so pens that need them must be
        // geometric.
        if (!p.geometric) {
            const std::size_t at = out.begin(emf::CreatePen);
            out.u32(h);
            out.u32(static_cast<std::uint32_t>(p.style));
            out.i32(p.width);
            // The record stores the width as a point, of which GDI ignores y.
            out.i32(0);
            out.u32(p.color);
            out.end(at);
            return;
        }
        // Round is 0 in both fields and is what remains when neither test matches. A flat cap with
        // a miter join adds 0x200 and 0x2000, together 0x2200, to the style word below.
        const std::uint32_t cap = p.cap == LineCap::Square ? 0x100u : p.cap == LineCap::Flat ? 0x200u : 0u;
        const std::uint32_t join = p.join == LineJoin::Bevel ? 0x1000u : p.join == LineJoin::Miter ? 0x2000u : 0u;
        const std::size_t at = out.begin(emf::ExtCreatePen);
        out.u32(h);
        out.u32(0); // no bitmap
        out.u32(0);
        out.u32(0);
        out.u32(0);
        out.u32(emf::psGeometric | static_cast<std::uint32_t>(p.style) | cap | join);
        out.i32(p.width);
        out.u32(0); // BS_SOLID
        out.u32(p.color);
        out.u32(0); // hatch
        out.u32(0); // no style entries
        out.end(at);
    }
    // A Null brush gets an object like the others: shapes must select it so that their inside
    // stays unfilled in the player.
    void writeCreate(std::uint32_t h, const Brush& b)
    {
        const std::size_t at = out.begin(emf::CreateBrushIndirect);
        out.u32(h);
        out.u32(static_cast<std::uint32_t>(b.style));
        out.u32(b.color);
        out.u32(static_cast<std::uint32_t>(b.hatch));
        out.end(at);
    }
    void writeCreate(std::uint32_t h, const Font& f)
    {
        // The fields follow the order of LOGFONTW: five 32-bit values, eight single bytes and 32
        // characters of face name, 92 bytes in all after the handle.
        const std::size_t at = out.begin(emf::ExtCreateFontIndirectW);
        out.u32(h);
        out.i32(f.height);
        out.i32(f.width);
        out.i32(f.escapement);
        out.i32(f.orientation);
        out.i32(f.weight);
        out.u8(f.italic ? 1 : 0);
        out.u8(f.underline ? 1 : 0);
        out.u8(f.strikeOut ? 1 : 0);
        out.u8(static_cast<std::uint8_t>(f.charSet));
        out.u8(0); // output precision
        out.u8(0); // clip precision
        out.u8(0); // quality
        out.u8(0); // pitch and family
        // At most 31 UTF-16 units are kept, so the loop below writes at least one terminating 0
        // and fills the rest of the 32 places with zeros.
        const QString face = QString::fromStdString(f.faceName).left(31);
        for (int i = 0; i < 32; ++i)
            out.u16(i < face.size() ? face.at(i).unicode() : 0);
        out.end(at);
    }
    // slot is one of the fields of emitted. Comparing with it leaves out selections the stream
    // already has, and it must change together with the record or later drawings would use the
    // wrong object.
    void select(std::uint32_t& slot, std::uint32_t h)
    {
        if (slot == h)
            return;
        out.one(emf::SelectObject, h);
        slot = h;
    }
    // Makes the recorded stream select what the caller selected.
    void syncPen() { select(emitted.pen, handleFor(ref->pen())); }
    void syncBrush() { select(emitted.brush, handleFor(ref->brush())); }
    void syncFont() { select(emitted.font, handleFor(ref->font())); }
    // The pen is selected before the brush is looked up. Creating the brush can trim the table,
    // and the pen is then in use and stays.
    void syncShape()
    {
        syncPen();
        syncBrush();
    }

    // ----- records
    void points(std::uint32_t type32, std::uint32_t type16, std::span<const Point> pts, const Rect& bbox)
    {
        // One size holds for the whole record: the type tells a reader how wide all its points
        // are.
        const bool small = fits16(pts);
        const std::size_t at = out.begin(small ? type16 : type32);
        out.rect(bbox);
        out.u32(static_cast<std::uint32_t>(pts.size()));
        for (const Point& p : pts) {
            if (small) {
                // The cast keeps the low 16 bits, so -1 is stored as 0xFFFF and read back as a
                // signed -1.
                out.u16(static_cast<std::uint16_t>(p.x));
                out.u16(static_cast<std::uint16_t>(p.y));
            } else {
                out.point(p);
            }
        }
        out.end(at);
    }
    // Writes the four numbers in logical units as the caller gave them, without sorting the
    // corners; the player's mapping applies to them. Serves shapes and clip rectangles alike.
    void box(std::uint32_t type, int l, int t, int r, int b)
    {
        const std::size_t at = out.begin(type);
        out.rect(Rect{l, t, r, b});
        out.end(at);
    }
    // Writes the record and counts the bounds; the caller has already selected the pen, and the
    // brush where the shape is filled. The start and end points give directions from the centre,
    // so they may lie outside the box and do not count for the bounds.
    void arcLike(std::uint32_t type, int l, int t, int r, int b, int xs, int ys, int xe, int ye)
    {
        const std::size_t at = out.begin(type);
        out.rect(Rect{l, t, r, b});
        out.point(Point{xs, ys});
        out.point(Point{xe, ye});
        out.end(at);
        // The whole box is counted, even when the arc covers just a part of it.
        const Point corners[] = {{l, t}, {r, b}};
        touchedLogical(corners, true, true);
    }
    // BitBlt without a source: a brush or destination raster operation.
    void patBlt(const Rect& logical, std::uint32_t rop)
    {
        const Point corners[] = {{logical.left, logical.top}, {logical.right, logical.bottom}};
        // No pen is involved, so there is no margin here and no extra reach in the clip test.
        const Rect device = devicePixels(corners, 0, true);
        if (hiddenByClip(device, 0)) {
            // devicePixels gives a box of no width or height one pixel, so this test keeps a blit
            // that paints nothing out of the bounds. Negative extents do count.
            if (logical.right != logical.left && logical.bottom != logical.top)
                touched(device);
            return;
        }
        const std::size_t at = out.begin(emf::BitBlt);
        out.rect(device);
        out.i32(logical.left);
        out.i32(logical.top);
        // The extents are signed and keep their sign when the rectangle is inverted.
        out.i32(logical.right - logical.left);
        out.i32(logical.bottom - logical.top);
        out.u32(rop);
        out.i32(0);
        out.i32(0);
        out.f32(1); // source transform: identity
        out.f32(0);
        out.f32(0);
        out.f32(1);
        out.f32(0);
        out.f32(0);
        out.u32(0); // source background colour
        out.u32(0); // DIB_RGB_COLORS
        // Zero offsets and sizes for bitmap header and bits tell the player that there is no
        // source.
        out.u32(0);
        out.u32(0);
        out.u32(0);
        out.u32(0);
        out.end(at);
        if (logical.right != logical.left && logical.bottom != logical.top)
            touched(device);
    }
    void fillWith(const Rect& r, const Brush& b)
    {
        // A Null brush paints nothing, so neither a record nor bounds result.
        if (b.style == BrushStyle::Null)
            return;
        // Selects the brush in the stream alone; ref keeps the caller's brush. emitted.brush
        // remembers the difference, and the next syncBrush writes the caller's brush again.
        select(emitted.brush, handleFor(b));
        patBlt(r, static_cast<std::uint32_t>(PatRop::PatCopy));
    }
    // ExtTextOutW of one line at its reference point; clip: the rectangle
    // that clips it, or none.
    void text(Point at, std::string_view utf8, const Rect* clip)
    {
        // The spacing and the extent in one measure of the text.
        const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
        int lineHeight = 0;
        const std::vector<int> dx = characterAdvances(*ref, s, lineHeight);
        // The advances are rounded so that their sum is the text's width: advances of 5, 6 and 7
        // give an extent of 18. The bounds therefore agree with the spacing written into the
        // record.
        const Size ext{std::accumulate(dx.begin(), dx.end(), 0), lineHeight};
        // The cell of the text by the alignment, for the bounds.
        const unsigned h = ref->textAlign() & 6;
        // Each mask covers two bits that are compared as a whole: GDI's centre value contains the
        // bit for right, and its baseline value the bit for bottom, so testing single bits would
        // confuse them.
        const unsigned v = ref->textAlign() & 24;
        const TextMetrics tm = ref->textMetrics();
        // With UpdateCP the text starts at the current position and the point passed in does not
        // matter for its place.
        const bool cp = (ref->textAlign() & ta::UpdateCP) != 0;
        const Point origin = cp ? ref->currentPosition() : at;
        // For a width of 41 and an origin at 100, centred text starts at 80 and right-aligned text
        // at 59.
        const int left = h == ta::Center ? origin.x - ext.cx / 2 : h == ta::Right ? origin.x - ext.cx : origin.x;
        const int top = v == ta::Baseline ? origin.y - tm.ascent : v == ta::Bottom ? origin.y - ext.cy : origin.y;
        const Point cell[] = {{left, top}, {left + ext.cx, top + ext.cy}};
        Rect device = devicePixels(cell, 0, true);
        // The clip cuts the cell for the bounds. When the two do not meet, the result is inverted:
        // touched then ignores it, and hiddenByClip does not treat it as hidden, so the record is
        // still written.
        if (clip) {
            const Point c[] = {{clip->left, clip->top}, {clip->right, clip->bottom}};
            const Rect cd = devicePixels(c, 0, true);
            device = Rect{std::max(device.left, cd.left), std::max(device.top, cd.top), std::min(device.right, cd.right),
                          std::min(device.bottom, cd.bottom)};
        }
        // Text that moves the current position or turns is always written;
        // other text hidden with two line heights around it is left out.
        const Font f = ref->font();
        // The reach is twice the line's height in pixels: a cell from 100 to 119 gives 2 * (19 +
        // 1) = 40, on top of the spare room. Glyphs may stick out of their cell that far and still
        // be kept.
        if (!cp && f.escapement == 0 && f.orientation == 0 && hiddenByClip(device, 2 * std::int64_t(std::abs(device.bottom - device.top) + 1))) {
            if (!utf8.empty())
                touched(device);
            return;
        }
        // Comes after the clip test, so text left out creates no font object.
        syncFont();
        const std::size_t rec = out.begin(emf::ExtTextOutW);
        // The distance from the record's start to the characters: 8 bytes of type and size and the
        // 17 words written below, 8 + 68 = 76. Adding a field there means changing this number.
        const std::uint32_t offString = 76;
        // Rounds the characters up to a multiple of 4: three of them take 6 bytes and are padded
        // to 8, so the spacing starts at 76 + 8 = 84.
        const std::uint32_t stringBytes = static_cast<std::uint32_t>((s.size() * 2 + 3) & ~std::size_t(3));
        // An inverted rectangle stands for no clip; the options word then leaves out the clipping
        // flag too.
        const Rect cut = clip ? *clip : Rect{0, 0, -1, -1};
        auto u = [](int v) { return static_cast<std::uint32_t>(v); };
        // The bounds, GM_COMPATIBLE, the two scales (0.0f: unused in
        // compatible mode), the reference point, the count, the string's
        // offset, the options, the clip and the spacing's offset.
        out.u32s({u(device.left), u(device.top), u(device.right), u(device.bottom), 1, 0, 0, u(at.x), u(at.y),
                  static_cast<std::uint32_t>(s.size()), offString, clip ? emf::etoClipped : 0, u(cut.left), u(cut.top),
                  u(cut.right), u(cut.bottom), offString + stringBytes});
        // The characters, padded to 4 bytes, and the spacing, written at once.
        std::uint8_t* p = out.grow(stringBytes + 4 * dx.size());
        // Clears the string's part so that the padding is 0; the spacing behind it is overwritten
        // completely.
        std::fill(p, p + stringBytes, std::uint8_t(0));
        for (qsizetype i = 0; i < s.size(); ++i, p += 2) {
            const char16_t c = s.at(i).unicode();
            // Low byte first, the order of the metafile whatever the machine's own is.
            p[0] = static_cast<std::uint8_t>(c);
            p[1] = static_cast<std::uint8_t>(c >> 8);
        }
        // Counted back from the end because p stops before the padding: after three characters it
        // stands at byte 6, while the spacing starts at 8.
        p = out.bytes.data() + out.bytes.size() - 4 * dx.size();
        for (int d : dx)
            for (int k = 0; k < 4; ++k)
                *p++ = static_cast<std::uint8_t>(static_cast<std::uint32_t>(d) >> (8 * k));
        out.end(rec);
        // Empty text still gets its record but covers no pixels.
        if (!s.isEmpty())
            touched(device);
    }

    bool live() const { return !closed; }

    // Sets an attribute on the measuring canvas and records it when it changed.
    template <class T, class Set>
    T attribute(T now, T value, Set set, std::uint32_t type, std::uint32_t recorded)
    {
        // now was read by the caller before this call changes the state, so it can still be
        // compared with value below. ref is set even after close().
        const T old = set(value);
        if (live() && !(now == value))
            out.one(type, recorded);
        return old;
    }
    // Writes the point whether or not it differs from the last one. It checks for a closed
    // recording itself, so callers need not.
    void recordPoint(std::uint32_t type, Point p)
    {
        if (!live())
            return;
        const std::size_t at = out.begin(type);
        out.point(p);
        out.end(at);
    }
    void recordSize(std::uint32_t type, Size s)
    {
        if (!live())
            return;
        const std::size_t at = out.begin(type);
        out.i32(s.cx);
        out.i32(s.cy);
        out.end(at);
    }
    // Must run before ref consumes the path. The pen and brush are those selected now, not those
    // in force while the path was built.
    void pathOutput(std::uint32_t type, bool stroke, bool fill)
    {
        if (!live())
            return;
        if (stroke)
            syncPen();
        if (fill)
            syncBrush();
        const std::size_t at = out.begin(type);
        out.rect(pathBounds);
        out.end(at);
        // Here the path's extent enters the frame. pathBounds already holds the pen margins of the
        // moment each piece was added.
        grow(bounds, pathBounds);
    }
};

RecordingCanvas::RecordingCanvas(const DeviceCaps& reference) : impl_(std::make_unique<Impl>(reference)) {}
RecordingCanvas::~RecordingCanvas() = default;

// Finishes the stream and hands its bytes over. A second call gives an empty Metafile, because the
// bytes are gone.
Metafile RecordingCanvas::close()
{
    if (impl_->closed)
        return Metafile();
    Impl& m = *impl_;
    m.closed = true;
    // End record: no palette, its size repeated at the end.
    const std::size_t at = m.out.begin(emf::Eof);
    m.out.u32(0);
    // The record is five words long: type, size, a palette count of 0, the palette offset 16 and
    // the size 20 once more.
    m.out.u32(16);
    m.out.u32(20);
    m.out.end(at);
    // The count includes index 0, which EMF reserves, so nextHandle fits as it is: handles 1 to 3
    // in use give 4. The header field has 16 bits, hence the limit.
    const auto handles = static_cast<std::uint16_t>(std::min<std::uint32_t>(m.nextHandle, 0xFFFF));
    // Comes after the end record, so that the byte and record counts handed over are final.
    emf::writeHeader(m.out.bytes, m.bounds, m.caps, m.out.records, handles);
    std::vector<std::uint8_t> bytes = std::move(m.out.bytes);
    // A moved-from vector has no guaranteed content; clearing makes it empty for certain.
    m.out.bytes.clear();
    return Metafile::fromBytes(std::move(bytes));
}

bool RecordingCanvas::isClosed() const { return impl_->closed; }

DeviceCaps RecordingCanvas::deviceCaps() const { return impl_->caps; }

int RecordingCanvas::saveDC()
{
    Impl& m = *impl_;
    if (m.live()) {
        m.out.simple(emf::SaveDC);
        // Stores the stream's selection and not the caller's, since the caller's may not have been
        // written yet. ref saves the caller's own.
        m.saved.push_back(m.emitted);
    }
    return m.ref->saveDC();
}

bool RecordingCanvas::restoreDC(int level)
{
    Impl& m = *impl_;
    const int before = static_cast<int>(m.saved.size());
    // Turns both forms into a level counted from 1. With three levels saved, -1 gives 3, -2 gives
    // 2, and a positive level stands for itself.
    const int target = level > 0 ? level : before + level + 1;
    // ref decides whether the level exists. Only after it agrees is anything written and is saved
    // indexed with target.
    if (!m.ref->restoreDC(level))
        return false;
    if (m.live()) {
        // The record wants a relative, negative level: with three saved and target 2 this gives 2
        // - 3 - 1 = -2.
        m.out.one(emf::RestoreDC, static_cast<std::uint32_t>(target - before - 1));
        // A player now has the objects of that SaveDC selected again; inUse has kept them from
        // being deleted meanwhile.
        m.emitted = m.saved[static_cast<std::size_t>(target - 1)];
        // Drops the restored level and those above it: of three levels, target 2 leaves one.
        m.saved.resize(static_cast<std::size_t>(target - 1));
    }
    return true;
}

Pen RecordingCanvas::selectPen(const Pen& pen) { return impl_->ref->selectPen(pen); }
Brush RecordingCanvas::selectBrush(const Brush& brush) { return impl_->ref->selectBrush(brush); }
Font RecordingCanvas::selectFont(const Font& font) { return impl_->ref->selectFont(font); }
Pen RecordingCanvas::pen() const { return impl_->ref->pen(); }
Brush RecordingCanvas::brush() const { return impl_->ref->brush(); }
Font RecordingCanvas::font() const { return impl_->ref->font(); }


Color RecordingCanvas::setTextColor(Color c)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->textColor(), c, [&](Color v) { return m.ref->setTextColor(v); }, emf::SetTextColor, c);
}
Color RecordingCanvas::textColor() const { return impl_->ref->textColor(); }
Color RecordingCanvas::setBkColor(Color c)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->bkColor(), c, [&](Color v) { return m.ref->setBkColor(v); }, emf::SetBkColor, c);
}
Color RecordingCanvas::bkColor() const { return impl_->ref->bkColor(); }
BkMode RecordingCanvas::setBkMode(BkMode mode)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->bkMode(), mode, [&](BkMode v) { return m.ref->setBkMode(v); }, emf::SetBkMode,
                     static_cast<std::uint32_t>(mode));
}
BkMode RecordingCanvas::bkMode() const { return impl_->ref->bkMode(); }
unsigned RecordingCanvas::setTextAlign(unsigned flags)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->textAlign(), flags, [&](unsigned v) { return m.ref->setTextAlign(v); },
                     emf::SetTextAlign, flags);
}
unsigned RecordingCanvas::textAlign() const { return impl_->ref->textAlign(); }
Rop2 RecordingCanvas::setRop2(Rop2 rop)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->rop2(), rop, [&](Rop2 v) { return m.ref->setRop2(v); }, emf::SetRop2,
                     static_cast<std::uint32_t>(rop));
}
Rop2 RecordingCanvas::rop2() const { return impl_->ref->rop2(); }
FillMode RecordingCanvas::setPolyFillMode(FillMode mode)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->polyFillMode(), mode, [&](FillMode v) { return m.ref->setPolyFillMode(v); },
                     emf::SetPolyFillMode, static_cast<std::uint32_t>(mode));
}
FillMode RecordingCanvas::polyFillMode() const { return impl_->ref->polyFillMode(); }
ArcDirection RecordingCanvas::setArcDirection(ArcDirection d)
{
    Impl& m = *impl_;
    return m.attribute(m.ref->arcDirection(), d, [&](ArcDirection v) { return m.ref->setArcDirection(v); },
                     emf::SetArcDirection, static_cast<std::uint32_t>(d));
}
ArcDirection RecordingCanvas::arcDirection() const { return impl_->ref->arcDirection(); }
Point RecordingCanvas::setBrushOrigin(Point origin)
{
    Impl& m = *impl_;
    // Written without comparing with the old origin, unlike the attributes above.
    if (m.live()) {
        const std::size_t at = m.out.begin(emf::SetBrushOrgEx);
        m.out.point(origin);
        m.out.end(at);
    }
    return m.ref->setBrushOrigin(origin);
}

// ----- mapping: recorded as absolute values, whatever call set them

MapMode RecordingCanvas::setMapMode(MapMode mode)
{
    Impl& m = *impl_;
    // Written even when the mode stays the same.
    if (m.live())
        m.out.one(emf::SetMapMode, static_cast<std::uint32_t>(mode));
    return m.ref->setMapMode(mode);
}
MapMode RecordingCanvas::mapMode() const { return impl_->ref->mapMode(); }
Point RecordingCanvas::setWindowOrg(Point p)
{
    impl_->recordPoint(emf::SetWindowOrgEx, p);
    return impl_->ref->setWindowOrg(p);
}
Point RecordingCanvas::windowOrg() const { return impl_->ref->windowOrg(); }
Point RecordingCanvas::setViewportOrg(Point p)
{
    impl_->recordPoint(emf::SetViewportOrgEx, p);
    return impl_->ref->setViewportOrg(p);
}
Point RecordingCanvas::viewportOrg() const { return impl_->ref->viewportOrg(); }
Point RecordingCanvas::offsetViewportOrg(int dx, int dy)
{
    // ref moves first and is then asked for the result: from 10,20 an offset of 5,-5 is recorded
    // as the origin 15,15. Recording before the move would write the old origin.
    const Point old = impl_->ref->offsetViewportOrg(dx, dy);
    impl_->recordPoint(emf::SetViewportOrgEx, impl_->ref->viewportOrg());
    return old;
}
Point RecordingCanvas::offsetWindowOrg(int dx, int dy)
{
    const Point old = impl_->ref->offsetWindowOrg(dx, dy);
    impl_->recordPoint(emf::SetWindowOrgEx, impl_->ref->windowOrg());
    return old;
}
Size RecordingCanvas::setWindowExt(Size s)
{
    Impl& m = *impl_;
    const Size old = m.ref->setWindowExt(s);
    // ref may refuse an extent in its present mode. Reading it back keeps the stream free of
    // extents that ref did not take.
    if (m.ref->windowExt() == s)
        m.recordSize(emf::SetWindowExtEx, s);
    return old;
}
Size RecordingCanvas::windowExt() const { return impl_->ref->windowExt(); }
Size RecordingCanvas::setViewportExt(Size s)
{
    Impl& m = *impl_;
    // The record carries the extent asked for: a request of 200 by 100 that ref holds as 100 by
    // 100 is written as 200 by 100. When ref neither changed nor holds the value asked for,
    // nothing is written.
    const Size old = m.ref->setViewportExt(s);
    // Isotropic mode may shrink the extent: the player shrinks it alike.
    if (m.ref->viewportExt() != old || m.ref->viewportExt() == s)
        m.recordSize(emf::SetViewportExtEx, s);
    return old;
}
Size RecordingCanvas::viewportExt() const { return impl_->ref->viewportExt(); }
Transform RecordingCanvas::setWorldTransform(const Transform& t)
{
    Impl& m = *impl_;
    const Transform old = m.ref->setWorldTransform(t);
    // Recorded only if ref took the transform, so both sides keep the same mapping.
    if (m.live() && m.ref->worldTransform() == t) {
        const std::size_t at = m.out.begin(emf::SetWorldTransform);
        m.out.f32(static_cast<float>(t.sx));
        // The two zeros are the shear terms of the record's matrix, which Transform's scale and
        // shift do not use.
        m.out.f32(0);
        m.out.f32(0);
        m.out.f32(static_cast<float>(t.sy));
        m.out.f32(static_cast<float>(t.dx));
        m.out.f32(static_cast<float>(t.dy));
        m.out.end(at);
    }
    return old;
}
Transform RecordingCanvas::worldTransform() const { return impl_->ref->worldTransform(); }
Point RecordingCanvas::lpToDp(Point p) const { return impl_->ref->lpToDp(p); }
Point RecordingCanvas::dpToLp(Point p) const { return impl_->ref->dpToLp(p); }

// ----- lines and shapes
Point RecordingCanvas::moveTo(int x, int y)
{
    impl_->recordPoint(emf::MoveToEx, Point{x, y});
    return impl_->ref->moveTo(x, y);
}
Point RecordingCanvas::currentPosition() const { return impl_->ref->currentPosition(); }
void RecordingCanvas::lineTo(int x, int y)
{
    Impl& m = *impl_;
    if (m.live()) {
        // The start is read from ref before ref->lineTo below moves it.
        const Point ends[] = {m.ref->currentPosition(), {x, y}};
        const Rect device = m.devicePixels(ends, m.penMargin(), false);
        if (m.hiddenByClip(device, m.penReach())) {
            // Nothing to see: only the current position moves.
            m.recordPoint(emf::MoveToEx, Point{x, y});
        } else {
            m.syncPen();
            m.recordPoint(emf::LineTo, Point{x, y});
        }
        m.touched(device);
    }
    // Runs after close() too, so the current position goes on moving. The polyline and shape
    // methods return early in that case.
    m.ref->lineTo(x, y);
}
void RecordingCanvas::polyline(std::span<const Point> points)
{
    Impl& m = *impl_;
    // One point makes no line, so nothing is recorded or counted.
    if (!m.live() || points.size() < 2)
        return;
    const Rect device = m.devicePixels(points, m.penMargin(), false);
    if (!m.hiddenByClip(device, m.penReach())) {
        m.syncPen();
        m.points(emf::Polyline, emf::Polyline16, points, device);
    }
    m.touched(device);
    // ref paints nothing, but an open path there must receive the same points, or pathPoints,
    // pathToRegion and clipping by the path would answer for another outline.
    m.ref->polyline(points);
}
void RecordingCanvas::polylineTo(std::span<const Point> points)
{
    Impl& m = *impl_;
    if (!m.live() || points.empty())
        return;
    m.syncPen();
    // The line starts at the current position, so the bounds must include it, while the record
    // holds just the points given. No clip test is made here, since the call also moves the
    // current position.
    std::vector<Point> all{m.ref->currentPosition()};
    all.insert(all.end(), points.begin(), points.end());
    const Rect device = m.devicePixels(all, m.penMargin(), false);
    m.points(emf::PolylineTo, emf::PolylineTo16, points, device);
    m.touched(device);
    m.ref->polylineTo(points);
}
void RecordingCanvas::polygon(std::span<const Point> points)
{
    Impl& m = *impl_;
    if (!m.live() || points.size() < 2)
        return;
    const Rect device = m.devicePixels(points, m.penMargin(), false);
    if (!m.hiddenByClip(device, m.penReach())) {
        m.syncShape();
        m.points(emf::Polygon, emf::Polygon16, points, device);
    }
    m.touched(device);
    m.ref->polygon(points);
}
void RecordingCanvas::polyBezier(std::span<const Point> points)
{
    Impl& m = *impl_;
    // A start point and three points for each curve: 4, 7 and 10 are accepted, 5 and 6 are not.
    if (!m.live() || points.size() < 4 || (points.size() - 1) % 3 != 0)
        return;
    m.syncPen();
    // A curve stays within the hull of its control points, so their box covers it, though it may
    // be larger than the curve itself.
    const Rect device = m.devicePixels(points, m.penMargin(), false);
    m.points(emf::PolyBezier, emf::PolyBezier16, points, device);
    m.touched(device);
    m.ref->polyBezier(points);
}
void RecordingCanvas::polyBezierTo(std::span<const Point> points)
{
    Impl& m = *impl_;
    // The start comes from the current position, so the count is a multiple of three: 3, 6, 9.
    if (!m.live() || points.empty() || points.size() % 3 != 0)
        return;
    m.syncPen();
    std::vector<Point> all{m.ref->currentPosition()};
    all.insert(all.end(), points.begin(), points.end());
    const Rect device = m.devicePixels(all, m.penMargin(), false);
    m.points(emf::PolyBezierTo, emf::PolyBezierTo16, points, device);
    m.touched(device);
    m.ref->polyBezierTo(points);
}
void RecordingCanvas::rectangle(int left, int top, int right, int bottom)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    const Point corners[] = {{left, top}, {right, bottom}};
    // The right and bottom edges are taken off before the pen margin is added: at one pixel per
    // unit, 0 to 10 with a margin of 2 gives -2 to 11.
    const Rect device = m.devicePixels(corners, m.penMargin(), true);
    if (!m.hiddenByClip(device, m.penReach())) {
        // Pen and brush are synced only when the shape is written, so a hidden rectangle creates
        // no objects.
        m.syncShape();
        m.box(emf::Rectangle, left, top, right, bottom);
    }
    m.touched(device);
    m.ref->rectangle(left, top, right, bottom);
}
void RecordingCanvas::ellipse(int left, int top, int right, int bottom)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    // Written without a clip test, as are the rounded rectangle and the arcs below.
    m.syncShape();
    m.box(emf::Ellipse, left, top, right, bottom);
    const Point corners[] = {{left, top}, {right, bottom}};
    m.touchedLogical(corners, true, true);
    m.ref->ellipse(left, top, right, bottom);
}
void RecordingCanvas::roundRect(int left, int top, int right, int bottom, int cw, int ch)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    m.syncShape();
    const std::size_t at = m.out.begin(emf::RoundRect);
    m.out.rect(Rect{left, top, right, bottom});
    m.out.i32(cw);
    m.out.i32(ch);
    m.out.end(at);
    const Point corners[] = {{left, top}, {right, bottom}};
    m.touchedLogical(corners, true, true);
    m.ref->roundRect(left, top, right, bottom, cw, ch);
}
void RecordingCanvas::arc(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    // An arc is not filled, so the brush is left as it is; chord and pie sync both.
    m.syncPen();
    m.arcLike(emf::Arc, l, t, r, b, xs, ys, xe, ye);
    m.ref->arc(l, t, r, b, xs, ys, xe, ye);
}
void RecordingCanvas::chord(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    m.syncShape();
    m.arcLike(emf::Chord, l, t, r, b, xs, ys, xe, ye);
    m.ref->chord(l, t, r, b, xs, ys, xe, ye);
}
void RecordingCanvas::pie(int l, int t, int r, int b, int xs, int ys, int xe, int ye)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    m.syncShape();
    m.arcLike(emf::Pie, l, t, r, b, xs, ys, xe, ye);
    m.ref->pie(l, t, r, b, xs, ys, xe, ye);
}
void RecordingCanvas::fillRect(const Rect& r, const Brush& brush)
{
    Impl& m = *impl_;
    if (m.live())
        m.fillWith(r, brush); // the selected brush comes back at the next shape
}
void RecordingCanvas::frameRect(const Rect& r, const Brush& brush)
{
    Impl& m = *impl_;
    const Rect n = r.normalized();
    if (!m.live() || n.isEmpty())
        return;
    // Four strips one logical unit thick. The side strips start and end one unit further in, so
    // the corners belong to top and bottom: a frame of 0,0 to 10,5 has sides from 1 to 4.
    m.fillWith(Rect{n.left, n.top, n.right, n.top + 1}, brush);
    m.fillWith(Rect{n.left, n.bottom - 1, n.right, n.bottom}, brush);
    m.fillWith(Rect{n.left, n.top + 1, n.left + 1, n.bottom - 1}, brush);
    m.fillWith(Rect{n.right - 1, n.top + 1, n.right, n.bottom - 1}, brush);
}
void RecordingCanvas::invertRect(const Rect& r)
{
    // Inverting works on the destination alone, so no brush is selected.
    if (impl_->live())
        impl_->patBlt(r, static_cast<std::uint32_t>(PatRop::DstInvert));
}
// A focus rectangle leaves neither a record nor bounds in a recording.
void RecordingCanvas::drawFocusRect(const Rect&) {}
void RecordingCanvas::drawEdge(const Rect& r, unsigned edgeFlags, unsigned borderFlags)
{
    Impl& m = *impl_;
    // Shrinks after each ring, so the inner ring lies within the outer one.
    Rect d = r.normalized();
    if (!m.live() || d.isEmpty())
        return;
    // The rings of the 3-D frame, one unit each, as the screen draws them.
    auto ring = [&](Color topLeft, Color bottomRight) {
        const Brush tl = solidBrush(resolveColor(topLeft));
        const Brush br = solidBrush(resolveColor(bottomRight));
        // The order decides the shared corners: bottom and right are filled last, so the top right
        // and bottom left corners take the second colour.
        if (borderFlags & edge::BfTop)
            m.fillWith(Rect{d.left, d.top, d.right, d.top + 1}, tl);
        if (borderFlags & edge::BfLeft)
            m.fillWith(Rect{d.left, d.top, d.left + 1, d.bottom}, tl);
        if (borderFlags & edge::BfBottom)
            m.fillWith(Rect{d.left, d.bottom - 1, d.right, d.bottom}, br);
        if (borderFlags & edge::BfRight)
            m.fillWith(Rect{d.right - 1, d.top, d.right, d.bottom}, br);
        // Moves in only on the sides that were drawn: 0,0 to 10,10 becomes 1,1 to 9,9 with all
        // four flags, and 0,1 to 10,10 with the top alone.
        d = Rect{d.left + ((borderFlags & edge::BfLeft) ? 1 : 0), d.top + ((borderFlags & edge::BfTop) ? 1 : 0),
                 d.right - ((borderFlags & edge::BfRight) ? 1 : 0), d.bottom - ((borderFlags & edge::BfBottom) ? 1 : 0)};
    };
    // If both outer flags are set, raised wins. With neither, d stays as it is and the inner ring
    // lies on the outer edge.
    if (edgeFlags & edge::RaisedOuter)
        ring(sysColor(Color3dLight), sysColor(Color3dDkShadow));
    else if (edgeFlags & edge::SunkenOuter)
        ring(sysColor(ColorBtnShadow), sysColor(ColorBtnHighlight));
    // A frame of 2 by 2 units is used up by a complete outer ring.
    if (d.isEmpty())
        return;
    if (edgeFlags & edge::RaisedInner)
        ring(sysColor(ColorBtnHighlight), sysColor(ColorBtnShadow));
    else if (edgeFlags & edge::SunkenInner)
        ring(sysColor(Color3dDkShadow), sysColor(Color3dLight));
}
void RecordingCanvas::patBlt(int x, int y, int width, int height, PatRop rop)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    // These two operations use the brush. For the others the stream's brush stays whatever it is.
    if (rop == PatRop::PatCopy || rop == PatRop::PatInvert)
        m.syncBrush();
    m.patBlt(Rect{x, y, x + width, y + height}, static_cast<std::uint32_t>(rop));
}
void RecordingCanvas::setPixel(int x, int y, Color c)
{
    Impl& m = *impl_;
    if (!m.live())
        return;
    const std::size_t at = m.out.begin(emf::SetPixelV);
    m.out.point(Point{x, y});
    m.out.u32(c);
    m.out.end(at);
    const Point p[] = {{x, y}};
    // A pixel has neither a pen margin nor an edge to exclude, so the bounds grow by exactly the
    // mapped point.
    m.touchedLogical(p, false, false);
}
// A recording has no pixels to read back.
Color RecordingCanvas::pixel(int, int) const { return invalidColor; }

// ----- text
void RecordingCanvas::textOut(int x, int y, std::string_view text)
{
    Impl& m = *impl_;
    // Must come before ref->textOut: with UpdateCP, text() takes its origin from ref's current
    // position, and moving that first would shift the bounds by the width of the text.
    if (m.live())
        m.text(Point{x, y}, text, nullptr);
    m.ref->textOut(x, y, text); // moves the current position with UpdateCP
}
Size RecordingCanvas::textExtent(std::string_view text) const { return impl_->ref->textExtent(text); }
TextMetrics RecordingCanvas::textMetrics() const { return impl_->ref->textMetrics(); }
int RecordingCanvas::drawText(std::string_view text, Rect& r, unsigned format)
{
    Impl& m = *impl_;
    // ref appends its lines, so those of an earlier call must go first.
    m.runs.clear();
    const int height = m.ref->drawText(text, r, format);
    // With CalcRect the caller wants just the measures in r and the height. A closed recording
    // still answers with the height.
    if (!m.live() || (format & dt::CalcRect) || m.runs.empty())
        return height;
    // Each laid-out line becomes one text record at its top-left corner.
    const unsigned align = m.ref->textAlign();
    // The laid-out positions are top-left corners, so another alignment would shift them a second
    // time. The public method is used so that both ref, which text() asks, and the stream change.
    if (align != (ta::Left | ta::Top))
        setTextAlign(ta::Left | ta::Top);
    const Rect clip = r;
    const std::vector<TextRun> lines = std::move(m.runs);
    for (const TextRun& run : lines) {
        // The layout is in device pixels but the record wants logical units. The position is
        // rounded first, so 12.6 becomes 13 before it is mapped back.
        const Point at = m.ref->dpToLp(Point{static_cast<int>(std::lround(run.x)), static_cast<int>(std::lround(run.y))});
        m.text(at, run.text, (format & dt::NoClip) ? nullptr : &clip);
    }
    // Restores the caller's alignment in ref and in the stream.
    if (align != (ta::Left | ta::Top))
        setTextAlign(align);
    return height;
}

// ----- paths
void RecordingCanvas::beginPath()
{
    Impl& m = *impl_;
    if (m.live())
        m.out.simple(emf::BeginPath);
    m.pathOpen = true;
    // Every path starts with empty bounds, so an earlier path's extent is not counted again.
    m.pathBounds = Rect{0, 0, -1, -1};
    m.ref->beginPath();
}
void RecordingCanvas::endPath()
{
    Impl& m = *impl_;
    if (m.live())
        m.out.simple(emf::EndPath);
    // Later drawings count for bounds directly again. pathBounds stays for the stroke or fill that
    // may follow.
    m.pathOpen = false;
    m.ref->endPath();
}
void RecordingCanvas::abortPath()
{
    Impl& m = *impl_;
    if (m.live())
        m.out.simple(emf::AbortPath);
    m.pathOpen = false;
    m.ref->abortPath();
}
void RecordingCanvas::closeFigure()
{
    if (impl_->live())
        impl_->out.simple(emf::CloseFigure);
    impl_->ref->closeFigure();
}
void RecordingCanvas::strokePath()
{
    // Records first, since ref's own call ends the path there.
    impl_->pathOutput(emf::StrokePath, true, false);
    impl_->ref->strokePath();
}
void RecordingCanvas::fillPath()
{
    impl_->pathOutput(emf::FillPath, false, true);
    impl_->ref->fillPath();
}
void RecordingCanvas::strokeAndFillPath()
{
    impl_->pathOutput(emf::StrokeAndFillPath, true, true);
    impl_->ref->strokeAndFillPath();
}
Region RecordingCanvas::pathToRegion()
{
    // The query consumes the path; the stream drops it likewise.
    if (impl_->live())
        impl_->out.simple(emf::AbortPath);
    return impl_->ref->pathToRegion();
}
std::vector<Point> RecordingCanvas::pathPoints() const
{
    // The reference canvas keeps the path; asking records nothing.
    return impl_->ref->pathPoints();
}
void RecordingCanvas::selectClipPath(RegionOp op)
{
    if (impl_->live())
        impl_->out.one(emf::SelectClipPath, static_cast<std::uint32_t>(op));
    // ref must get the clip too: clipBox and the test for hidden drawings read it from there.
    impl_->ref->selectClipPath(op);
}

// ----- clipping
void RecordingCanvas::selectClipRegion(const Region* region, RegionOp op)
{
    Impl& m = *impl_;
    // A null region makes sense with Copy, where it removes the clip. With another operation
    // nothing is written and ref alone handles the call.
    if (m.live() && (region || op == RegionOp::Copy)) {
        const std::size_t at = m.out.begin(emf::ExtSelectClipRgn);
        if (!region) {
            // A data size of 0 tells the player that no region follows.
            m.out.u32(0);
            m.out.u32(static_cast<std::uint32_t>(op));
        } else {
            const std::vector<Rect> rects = regionRects(*region);
            const auto count = static_cast<std::uint32_t>(rects.size());
            // The header takes 32 bytes and a rectangle 16, so three rectangles give 32 + 48 = 80.
            m.out.u32(32 + 16 * count); // RGNDATA: header and rectangles
            m.out.u32(static_cast<std::uint32_t>(op));
            m.out.u32(32);
            m.out.u32(1); // RDH_RECTANGLES
            m.out.u32(count);
            m.out.u32(16 * count);
            m.out.rect(region->bounds());
            for (const Rect& r : rects)
                m.out.rect(r);
        }
        m.out.end(at);
    }
    m.ref->selectClipRegion(region, op);
}
void RecordingCanvas::intersectClipRect(int left, int top, int right, int bottom)
{
    if (impl_->live())
        impl_->box(emf::IntersectClipRect, left, top, right, bottom);
    // Keeps ref's clip in step with the stream, as later drawings are tested against it.
    impl_->ref->intersectClipRect(left, top, right, bottom);
}
void RecordingCanvas::excludeClipRect(int left, int top, int right, int bottom)
{
    if (impl_->live())
        impl_->box(emf::ExcludeClipRect, left, top, right, bottom);
    impl_->ref->excludeClipRect(left, top, right, bottom);
}
Rect RecordingCanvas::clipBox() const { return impl_->ref->clipBox(); }

// ----- pictures: a 32-bit bottom-up DIB of the source part
void RecordingCanvas::drawImage(const Rect& dest, const Image& image, const Rect& src)
{
    Impl& m = *impl_;
    if (!m.live() || image.isNull())
        return;
    // Keeps the copy within the image: QImage::copy would fill anything beyond its edges with
    // blank pixels.
    const Rect s = intersect(src.normalized(), Rect{0, 0, image.width(), image.height()});
    if (s.isEmpty())
        return;
    // RGB32 has no alpha and takes 4 bytes a pixel, so the rows can be copied into the record as
    // they are.
    const QImage part = qImage(image).copy(s.left, s.top, s.width(), s.height()).convertToFormat(QImage::Format_RGB32);
    const Point corners[] = {{dest.left, dest.top}, {dest.right, dest.bottom}};
    const Rect device = m.devicePixels(corners, 0, true);
    // Four bytes a pixel without row padding: 10 by 20 pixels make 800 bytes.
    const std::uint32_t bitsSize = static_cast<std::uint32_t>(s.width()) * static_cast<std::uint32_t>(s.height()) * 4;
    const std::size_t at = m.out.begin(emf::StretchDIBits);
    m.out.rect(device);
    m.out.i32(dest.left);
    m.out.i32(dest.top);
    // The source origin is 0,0 because the record holds just the part that was cut out.
    m.out.i32(0);
    m.out.i32(0);
    m.out.i32(s.width());
    m.out.i32(s.height());
    // The fixed fields take 72 bytes after the 8 of type and size, which puts the bitmap header at
    // 80 and, with its 40 bytes, the pixels at 120.
    m.out.u32(80);      // header offset
    m.out.u32(40);      // header size
    m.out.u32(120);     // bits offset
    m.out.u32(bitsSize);
    m.out.u32(0);       // DIB_RGB_COLORS
    m.out.u32(emf::srcCopy);
    m.out.i32(dest.right - dest.left);
    m.out.i32(dest.bottom - dest.top);
    // BITMAPINFOHEADER
    m.out.u32(40);
    m.out.i32(s.width());
    m.out.i32(s.height()); // bottom-up
    m.out.u16(1);
    m.out.u16(32);
    m.out.u32(0); // BI_RGB
    m.out.u32(bitsSize);
    m.out.i32(3780); // 96 dpi in pixels per metre
    m.out.i32(3780);
    m.out.u32(0);
    m.out.u32(0);
    // The positive height above promises the bottom row first, so the rows go out in reverse.
    for (int y = s.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const std::uint8_t*>(part.constScanLine(y));
        // Copies the pixels of the row and not its stride. Rows of 32-bit pixels end on a 4-byte
        // boundary, as a DIB requires.
        m.out.bytes.insert(m.out.bytes.end(), line, line + 4 * s.width());
    }
    m.out.end(at);
    // Pictures are written whatever the clip is, and ref is not told of them, since they change
    // none of the state it keeps.
    m.touched(device);
}

} // namespace gfx
