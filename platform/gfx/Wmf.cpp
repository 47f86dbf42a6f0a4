// Windows metafiles: the structural check, classic playback, the writer
// that turns a recording's records into their Windows-metafile forms, and
// the conversion to an enhanced metafile.
#include "platform/gfx/Wmf.h"

#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/gfx/Emf_p.h"
#include "platform/gfx/Image.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace gfx {

namespace {

using emf::Damage;
using emf::Reader;

// Record functions.
enum Function : std::uint16_t {
    // The conversion code uses these names unqualified for Windows-metafile functions and the same
    // names under emf:: for enhanced record types. The two sets have different numbers, so the
    // qualifier decides which format is meant.
    MetaEof = 0x0000, SaveDC = 0x001E, RealizePalette = 0x0035, CreatePalette = 0x00F7,
    SetBkMode = 0x0102, SetMapMode = 0x0103, SetRop2 = 0x0104, SetPolyFillMode = 0x0106,
    SetStretchBltMode = 0x0107, RestoreDC = 0x0127, SelectClipRegion = 0x012C, SelectObject = 0x012D,
    SetTextAlign = 0x012E, DibCreatePatternBrush = 0x0142, DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9, SetBkColor = 0x0201, SetTextColor = 0x0209, SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C, SetViewportOrg = 0x020D, SetViewportExt = 0x020E, OffsetWindowOrg = 0x020F,
    OffsetViewportOrg = 0x0211, LineTo = 0x0213, MoveTo = 0x0214, SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA, CreateFontIndirect = 0x02FB, CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324, Polyline = 0x0325, ScaleWindowExt = 0x0410, ScaleViewportExt = 0x0412,
    ExcludeClipRect = 0x0415, IntersectClipRect = 0x0416, Ellipse = 0x0418, Rectangle = 0x041B,
    SetPixel = 0x041F, TextOut = 0x0521, PolyPolygon = 0x0538, RoundRect = 0x061C, PatBlt = 0x061D,
    Escape = 0x0626, CreateRegion = 0x06FF, Arc = 0x0817, Pie = 0x081A, Chord = 0x0830,
    DibBitBlt = 0x0940, ExtTextOut = 0x0A32, DibStretchBlt = 0x0B41, StretchDib = 0x0F43,
};

// Object tables above this are refused (the count is a 16-bit field, but a
// table of that many fonts would be a needless allocation for damage).
constexpr std::size_t maxObjects = 0x4000;
// Limits the levels open at one time, not the number of SaveDC records: a RestoreDC record lowers
// the count again.
constexpr std::size_t maxSaveDepth = 1024;

// Number 481 is what load() looks for when it adds the path to the message, so structural errors
// have to leave through here.
[[noreturn]] void damaged(const std::string& what)
{
    throw base::RuntimeError(481, {}, "Windows metafile: " + what);
}

// XORs the ten little-endian words in bytes 0 to 19. The checksum's own word at byte 20 stays out,
// so the caller must have filled in the others before calling.
std::uint16_t checksumOf(const std::uint8_t* h)
{
    std::uint16_t sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= static_cast<std::uint16_t>(h[2 * i] | (h[2 * i + 1] << 8));
    return sum;
}

} // namespace

// Builds the 22 bytes that fromBytes() recognises in front of a metafile. Values are cut to their
// low 16 bits in two's complement, so -1 becomes FF FF and reads back as -1; the box has to fit
// signed 16 bits to survive the round trip.
std::array<std::uint8_t, 22> placeableHeader(const Rect& bbox, int unitsPerInch)
{
    std::array<std::uint8_t, 22> h{};
    auto put16 = [&](std::size_t at, int v) {
        h[at] = static_cast<std::uint8_t>(v & 0xFF);
        h[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
    };
    // Low word first, so that the two words read back as one little-endian 32-bit key in
    // fromBytes().
    put16(0, static_cast<int>(placeableKey & 0xFFFF));
    put16(2, static_cast<int>(placeableKey >> 16));
    put16(4, 0);
    put16(6, bbox.left);
    put16(8, bbox.top);
    put16(10, bbox.right);
    put16(12, bbox.bottom);
    put16(14, unitsPerInch);
    // Has to come last, since it sums the words written above. Bytes 16 to 19 remain zero and do
    // not alter the sum.
    put16(20, checksumOf(h.data()));
    return h;
}

// What fromBytes() found out about a file that passed its checks. Nothing below changes it
// afterwards, which lets copies of a WindowsMetafile share it.
struct WindowsMetafile::Data {
    // The whole input, including a placeable header and anything after the end record; playback
    // therefore needs start to find the metafile header.
    std::vector<std::uint8_t> bytes;
    std::size_t start = 0; // the metafile header's offset (22 with a placeable header)
    bool placeable = false;
    // Kept as stored, so its edges may be swapped; users that need a width or height normalise it
    // first.
    Rect bbox;
    // Units per inch from the placeable header. Zero is kept here and replaced by 1440 where sizes
    // are computed.
    int inch = 0;
    // Number of slots the player allocates, taken from the header and at most maxObjects.
    std::uint16_t objects = 0;
};

WindowsMetafile::WindowsMetafile() = default;
WindowsMetafile::~WindowsMetafile() = default;
// Copying duplicates only the pointer, so it costs the same for a large picture as for a small
// one.
WindowsMetafile::WindowsMetafile(const WindowsMetafile&) = default;
WindowsMetafile& WindowsMetafile::operator=(const WindowsMetafile&) = default;

// Walks the records from the header to the end record and checks each size before stepping over
// it. WmfPlayer::run() relies on this walk and does not repeat the size checks. Parameters inside
// the records are not looked at here; they are checked during playback.
WindowsMetafile WindowsMetafile::fromBytes(std::vector<std::uint8_t> bytes)
{
    auto d = std::make_shared<Data>();
    const Reader file(bytes.data(), bytes.size());
    // The length test comes first so that the key and the fields behind it can be read. Without
    // the key the file is taken to begin with the metafile header at offset 0.
    if (file.has(0, 22) && file.u32(0) == placeableKey) {
        d->placeable = true;
        d->start = 22;
        d->bbox = Rect{file.i16(6), file.i16(8), file.i16(10), file.i16(12)};
        d->inch = file.u16(14);
    }
    if (!file.has(d->start, 18))
        damaged("shorter than its header");
    const std::uint16_t type = file.u16(d->start);
    const std::uint16_t headerWords = file.u16(d->start + 2);
    // The header must be nine words long because the code steps over a fixed 18 bytes to reach the
    // first record, here and in run().
    if ((type != 1 && type != 2) || headerWords != 9)
        damaged("no metafile header");
    d->objects = file.u16(d->start + 10);
    // Checked before any table exists, so a damaged count is refused at loading and not at the
    // player's allocation.
    if (d->objects > maxObjects)
        damaged("object table of " + std::to_string(d->objects));
    std::size_t at = d->start + 18;
    std::uint32_t index = 0;
    // Each accepted record moves the position on by at least 6 bytes, so the loop ends at an end
    // record or with an error once the bytes run out.
    while (true) {
        ++index;
        // The index counts from 1 and already stands at the record that is absent, hence the minus
        // one to name the last complete record.
        if (!file.has(at, 6))
            damaged("no end record after record " + std::to_string(index - 1));
        // Sizes are in words. The doubling is done in 64 bits because a damaged count of
        // 0x80000003 would wrap to 6 in 32 bits and pass as a bare record head.
        const std::uint64_t size = std::uint64_t(file.u32(at)) * 2;
        if (size < 6 || !file.has(at, static_cast<std::size_t>(size)))
            damaged("record " + std::to_string(index) + " has size " + std::to_string(size));
        const std::uint16_t function = file.u16(at + 4);
        at += static_cast<std::size_t>(size);
        // The end record's own size has been checked by now. Bytes behind it are kept in the data
        // but are neither checked nor played.
        if (function == MetaEof)
            break;
    }
    // The bytes are handed over only after the last read through the Reader, which points into
    // them, and only when the whole walk has succeeded.
    d->bytes = std::move(bytes);
    WindowsMetafile w;
    w.data_ = std::move(d);
    return w;
}

// Adds the path to errors numbered 481, which fromBytes() raises without knowing the file. Errors
// with another number pass through unchanged.
WindowsMetafile WindowsMetafile::load(const std::string& path)
{
    try {
        return fromBytes(emf::readWholeFile(path));
    } catch (const base::RuntimeError& e) {
        if (e.number() != 481)
            throw;
        throw base::RuntimeError(481, {}, path + ": " + e.context());
    }
}

// A default-constructed object has no data. The accessors below answer for it with an empty
// rectangle, zero or false, so callers need not test first.
bool WindowsMetafile::isNull() const { return !data_; }
bool WindowsMetafile::isPlaceable() const { return data_ && data_->placeable; }
Rect WindowsMetafile::boundingBox() const { return data_ ? data_->bbox : Rect{}; }
int WindowsMetafile::unitsPerInch() const { return data_ ? data_->inch : 0; }

const std::vector<std::uint8_t>& WindowsMetafile::bytes() const
{
    // Gives a null metafile something that outlives the call, since the function returns a
    // reference.
    static const std::vector<std::uint8_t> none;
    return data_ ? data_->bytes : none;
}

// Puts a header in front of the stored bytes. A metafile that already has one is returned as it is
// and both arguments are ignored; a second header would hide the metafile header from fromBytes().
// A null metafile gives no bytes.
std::vector<std::uint8_t> WindowsMetafile::placeableBytes(const Rect& bbox, int unitsPerInch) const
{
    if (!data_)
        return {};
    if (data_->placeable)
        return data_->bytes;
    const auto header = placeableHeader(bbox, unitsPerInch);
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.insert(out.end(), data_->bytes.begin(), data_->bytes.end());
    return out;
}

// Writes the stored bytes as they are, so the file has a placeable header only if the metafile
// came with one. Use placeableBytes() to obtain one otherwise. A null metafile raises error 5
// before the path is touched.
void WindowsMetafile::save(const std::string& path) const
{
    if (isNull())
        base::raiseError(5, "Save metafile " + path + ": nothing recorded");
    emf::writeFileReplacing(path, data_->bytes);
}

// ---------------------------------------------------------------------------
// Classic playback

namespace {

// One slot of the player's object table. The kind tells which of the other members counts; Free
// marks a slot that the next creation record may take.
struct Object {
    enum class Kind { Free, Pen, Brush, Font, Other } kind = Kind::Free;
    Pen pen;
    Brush brush;
    Font font;
};

// Plays checked records onto a canvas. It keeps references to the bytes and the canvas, so both
// must outlive it, and it expects bytes that have passed WindowsMetafile::fromBytes(), because it
// steps by the sizes found there.
class WmfPlayer {
public:
    WmfPlayer(const std::vector<std::uint8_t>& bytes, std::size_t start, std::uint16_t objects, Canvas& target)
        : bytes_(bytes), start_(start), table_(objects), target_(target)
    {
        // The level the destructor returns to. It lies below those opened by the picture's own
        // SaveDC records.
        level_ = target.saveDC();
    }
    // Runs on normal return and when an error leaves run(), so the caller gets its canvas state
    // back even if the picture left levels open.
    ~WmfPlayer() { target_.restoreDC(level_); }

    // Steps through the records and turns low-level read errors into a message with the record's
    // number, counted from 1 as in fromBytes(). What was drawn before a damaged record stays on
    // the canvas.
    void run()
    {
        const Reader file(bytes_.data(), bytes_.size());
        std::size_t at = start_ + 18;
        std::uint32_t index = 0;
        while (file.has(at, 6)) {
            ++index;
            const std::size_t size = static_cast<std::size_t>(file.u32(at)) * 2;
            const std::uint16_t function = file.u16(at + 4);
            if (function == MetaEof)
                return;
            // This reader covers a single record, so a parameter read past its end throws and does
            // not pick up bytes of the next record.
            const Reader rec(bytes_.data() + at, size);
            try {
                record(function, rec);
            } catch (const Reader::OutOfRange&) {
                damaged("record " + std::to_string(index) + " (function " + std::to_string(function) +
                        ") is shorter than its contents");
            } catch (const Damage& d) {
                damaged("record " + std::to_string(index) + " (function " + std::to_string(function) + "): " + d.what);
            }
            at += size;
        }
    }

private:
    // Parameter i (16-bit words after the 6-byte record head).
    static std::int16_t p(const Reader& r, std::size_t i) { return r.i16(6 + 2 * i); }
    // For counts, flags, styles and indices, where a set top bit must not turn the value negative;
    // p() is for coordinates and sizes, which are signed.
    static std::uint16_t up(const Reader& r, std::size_t i) { return r.u16(6 + 2 * i); }
    static std::uint32_t color(const Reader& r, std::size_t i)
    {
        // The low word comes first. Words 0x2010 and 0x0030 give 0x302010; the mask drops the top
        // byte, which is not part of the red, green and blue values.
        return (up(r, i) | (std::uint32_t(up(r, i + 1)) << 16)) & 0xFFFFFF;
    }

    // Takes the lowest free slot. Creation records do not name a slot, and later SelectObject and
    // DeleteObject records count on this rule; WmfWriter::create() follows it too, so the two must
    // change together.
    void add(Object o)
    {
        for (Object& slot : table_)
            if (slot.kind == Object::Kind::Free) {
                slot = std::move(o);
                return;
            }
        throw Damage{"more objects than the table of " + std::to_string(table_.size()) + " holds"};
    }
    // The returned reference stays valid during playback because the table keeps its initial size.
    Object& at(std::uint16_t index)
    {
        if (index >= table_.size())
            throw Damage{"object index " + std::to_string(index) + " outside the table of " +
                         std::to_string(table_.size())};
        return table_[index];
    }
    // Reads a point count followed by its points, which are stored x first, unlike the coordinates
    // of most other records.
    std::vector<Point> points(const Reader& r, std::size_t countParam) const
    {
        const std::uint16_t n = up(r, countParam);
        // Checked before the vector is allocated. With the count at parameter 0 and n = 3, the
        // record must hold 12 bytes from byte 8 on.
        if (!r.has(6 + 2 * (countParam + 1), std::size_t(n) * 4))
            throw Damage{"point count " + std::to_string(n)};
        std::vector<Point> pts(n);
        for (std::uint16_t k = 0; k < n; ++k)
            pts[k] = Point{p(r, countParam + 1 + 2 * k), p(r, countParam + 2 + 2 * k)};
        return pts;
    }
    void text(const Reader& r, int x, int y, std::size_t offset, std::size_t count, const Rect* clip, bool opaque)
    {
        // The offset and count are in bytes from the start of the record. A string that runs past
        // the record's end throws here, before anything is drawn.
        const std::string s = base::fromAnsi(std::string_view(reinterpret_cast<const char*>(r.at(offset, count)), count));
        if (opaque && clip)
            target_.fillRect(*clip, solidBrush(target_.bkColor()));
        if (clip) {
            // The clip is meant for this one string, so it is set inside a saved level of its own.
            const int level = target_.saveDC();
            target_.intersectClipRect(clip->left, clip->top, clip->right, clip->bottom);
            target_.textOut(x, y, s);
            // Text can move the current position when the alignment asks for it. Restoring the
            // level would bring back the old position, so the new one is carried across by hand.
            const Point cp = target_.currentPosition();
            target_.restoreDC(level);
            target_.moveTo(cp.x, cp.y);
        } else {
            target_.textOut(x, y, s);
        }
    }
    // A DIB that starts at parameter index first and fills the record.
    std::optional<Image> dibAt(const Reader& r, std::size_t first) const
    {
        // Converts a parameter index to a byte offset: index 11 starts at byte 28, after the
        // 6-byte record head.
        const std::size_t off = 6 + 2 * first;
        if (!r.has(off, 40))
            throw Damage{"bitmap outside the record"};
        const std::uint32_t hsize = r.u32(off);
        // The header states its own length, so that length is tested against the record before
        // fields further on are trusted to lie inside it.
        if (hsize < 12 || !r.has(off, hsize))
            throw Damage{"bitmap header size " + std::to_string(hsize)};
        // The bits follow the header and its colour table.
        std::size_t colours = 0;
        if (hsize >= 40) {
            const int bpp = r.u16(off + 14);
            const std::uint32_t used = r.u32(off + 32);
            // Up to 8 bits per pixel there is a palette, and a used count of 0 means the full one:
            // 256 entries at 8 bits. A larger stated count is held to that maximum, and deeper
            // images get no entries here.
            colours = bpp <= 8 ? (used ? std::min<std::size_t>(used, std::size_t(1) << bpp) : std::size_t(1) << bpp) : 0;
            if (r.u32(off + 16) == 3)
                colours = 3; // bit masks
        }
        // Length of the header and table together, and so where the bits begin: 40 + 256 * 4 =
        // 1064 for a full 8-bit palette.
        const std::size_t bmi = hsize + colours * 4;
        if (!r.has(off, bmi))
            throw Damage{"colour table outside the record"};
        // Everything left in the record is offered as bits, including a possible padding byte. An
        // empty result makes the calling record draw nothing, and playback goes on.
        return emf::decodeDib(r, off, bmi, off + bmi, r.size() - off - bmi);
    }

    // Carries out one record on the canvas. Parameters are mostly stored in the reverse order of
    // the matching GDI call, so the last argument is parameter 0. Throwing Damage without a record
    // number is enough, as run() adds it; functions not listed are skipped.
    void record(std::uint16_t f, const Reader& r)
    {
        switch (f) {
        case SaveDC:
            // Counts only the picture's own levels. When the limit is passed the error ends
            // playback and the destructor unwinds what is open.
            if (++depth_ > maxSaveDepth)
                throw Damage{"more than " + std::to_string(maxSaveDepth) + " saved levels"};
            target_.saveDC();
            return;
        case RestoreDC: {
            // Never below the level the player started at.
            const int v = p(r, 0);
            const int levels = v < 0 ? -v : 0;
            // Pops one level at a time and stops when the picture's own levels are used up: with
            // two open, a value of -5 pops two. Going further would remove the level the
            // destructor needs. Zero and positive values pop nothing.
            for (int i = 0; i < levels && depth_ > 0; ++i, --depth_)
                target_.restoreDC(-1);
            return;
        }
        case SetBkMode:
            target_.setBkMode(up(r, 0) == 1 ? BkMode::Transparent : BkMode::Opaque);
            return;
        case SetMapMode: {
            const int m = up(r, 0);
            // Values outside the range are ignored, because the cast would otherwise make an
            // enumerator that does not exist. SetRop2 below does the same.
            if (m >= 1 && m <= 8)
                target_.setMapMode(static_cast<MapMode>(m));
            return;
        }
        case SetRop2: {
            const int v = up(r, 0);
            if (v >= 1 && v <= 16)
                target_.setRop2(static_cast<Rop2>(v));
            return;
        }
        case SetPolyFillMode:
            target_.setPolyFillMode(up(r, 0) == 2 ? FillMode::Winding : FillMode::Alternate);
            return;
        case SetTextAlign:
            // Keeps the five low bits, which hold the update-position flag and the horizontal and
            // vertical alignment, and drops flags such as right-to-left reading.
            target_.setTextAlign(up(r, 0) & 31);
            return;
        case SetBkColor:
            target_.setBkColor(color(r, 0));
            return;
        case SetTextColor:
            target_.setTextColor(color(r, 0));
            return;
        // Coordinates come y first.
        case SetWindowOrg:
            target_.setWindowOrg(Point{p(r, 1), p(r, 0)});
            return;
        case SetWindowExt:
            target_.setWindowExt(Size{p(r, 1), p(r, 0)});
            return;
        case SetViewportOrg:
            target_.setViewportOrg(Point{p(r, 1), p(r, 0)});
            return;
        case SetViewportExt:
            target_.setViewportExt(Size{p(r, 1), p(r, 0)});
            return;
        case OffsetWindowOrg:
            target_.offsetWindowOrg(p(r, 1), p(r, 0));
            return;
        case OffsetViewportOrg:
            target_.offsetViewportOrg(p(r, 1), p(r, 0));
            return;
        case ScaleWindowExt:
        case ScaleViewportExt: {
            // yDenom, yNum, xDenom, xNum
            const int yd = p(r, 0), yn = p(r, 1), xd = p(r, 2), xn = p(r, 3);
            // A zero denominator leaves the extent as it was; the division below could not be
            // done.
            if (xd == 0 || yd == 0)
                return;
            const Size e = f == ScaleWindowExt ? target_.windowExt() : target_.viewportExt();
            // Multiplying first keeps the fraction until the end: an extent of 101 scaled by 3/2
            // gives 151, while dividing first would give 150 or less. The result is cut towards
            // zero.
            const Size scaled{e.cx * xn / xd, e.cy * yn / yd};
            if (f == ScaleWindowExt)
                target_.setWindowExt(scaled);
            else
                target_.setViewportExt(scaled);
            return;
        }
        case LineTo:
            target_.lineTo(p(r, 1), p(r, 0));
            return;
        case MoveTo:
            target_.moveTo(p(r, 1), p(r, 0));
            return;
        case ExcludeClipRect:
            // Stored as bottom, right, top, left, and turned round here. The other box-shaped
            // records below use the same order.
            target_.excludeClipRect(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
            return;
        case IntersectClipRect:
            target_.intersectClipRect(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
            return;
        case Ellipse:
            target_.ellipse(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
            return;
        case Rectangle:
            target_.rectangle(p(r, 3), p(r, 2), p(r, 1), p(r, 0));
            return;
        case RoundRect:
            // The corner's height and width come before the box, height first.
            target_.roundRect(p(r, 5), p(r, 4), p(r, 3), p(r, 2), p(r, 1), p(r, 0));
            return;
        case Arc:
        case Pie:
        case Chord: {
            // The end point is stored first, then the start point, then the box, each with y
            // before x.
            const int ye = p(r, 0), xe = p(r, 1), ys = p(r, 2), xs = p(r, 3);
            const int b = p(r, 4), rr = p(r, 5), t = p(r, 6), l = p(r, 7);
            if (f == Arc)
                target_.arc(l, t, rr, b, xs, ys, xe, ye);
            else if (f == Pie)
                target_.pie(l, t, rr, b, xs, ys, xe, ye);
            else
                target_.chord(l, t, rr, b, xs, ys, xe, ye);
            return;
        }
        case SetPixel:
            // The colour fills parameters 0 and 1, which moves y and x to 2 and 3.
            target_.setPixel(p(r, 3), p(r, 2), color(r, 0));
            return;
        case Polygon:
            target_.polygon(points(r, 0));
            return;
        case Polyline:
            target_.polyline(points(r, 0));
            return;
        case PolyPolygon: {
            const std::uint16_t n = up(r, 0);
            // The list of counts must lie inside the record before it is read; it starts at byte
            // 8, behind the polygon count.
            if (!r.has(8, std::size_t(n) * 2))
                throw Damage{"polygon count " + std::to_string(n)};
            // All the counts come before all the points. With two polygons of 3 and 4 points, the
            // first starts at parameter 3 and the second at 3 + 2 * 3 = 9.
            std::size_t next = 1 + n; // parameter index of the first point
            for (std::uint16_t i = 0; i < n; ++i) {
                const std::uint16_t count = up(r, 1 + i);
                // Tested for each polygon in turn, before its points are allocated.
                if (!r.has(6 + 2 * next, std::size_t(count) * 4))
                    throw Damage{"point count " + std::to_string(count)};
                std::vector<Point> pts(count);
                for (std::uint16_t k = 0; k < count; ++k, next += 2)
                    pts[k] = Point{p(r, next), p(r, next + 1)};
                target_.polygon(pts);
            }
            return;
        }
        case PatBlt: {
            // rop (32), height, width, y, x
            const std::uint32_t rop = up(r, 0) | (std::uint32_t(up(r, 1)) << 16);
            const int h = p(r, 2), w = p(r, 3), y = p(r, 4), x = p(r, 5);
            // Only these five values are cast to PatRop; a record with another operation draws
            // nothing.
            switch (rop) {
            case static_cast<std::uint32_t>(PatRop::PatCopy):
            case static_cast<std::uint32_t>(PatRop::PatInvert):
            case static_cast<std::uint32_t>(PatRop::DstInvert):
            case static_cast<std::uint32_t>(PatRop::Blackness):
            case static_cast<std::uint32_t>(PatRop::Whiteness):
                target_.patBlt(x, y, w, h, static_cast<PatRop>(rop));
                break;
            default:
                break;
            }
            return;
        }
        case TextOut: {
            const std::uint16_t n = up(r, 0);
            // The string is padded to whole words, and y and x follow it. Five characters take 3
            // words, so y is parameter 4 and x parameter 5.
            const std::size_t words = (std::size_t(n) + 1) / 2;
            text(r, p(r, 2 + words), p(r, 1 + words), 8, n, nullptr, false);
            return;
        }
        case ExtTextOut: {
            // y, x, count, options, [rect], string, [dx]
            const int y = p(r, 0), x = p(r, 1);
            const std::uint16_t n = up(r, 2);
            const std::uint16_t options = up(r, 3);
            // Byte 14 lies behind the record head and the four parameters read above.
            std::size_t offset = 14;
            Rect rc;
            // The rectangle is present only when one of these flags is set. It takes 8 bytes,
            // which moves the string to byte 22; reading it without a flag would take text for
            // coordinates.
            const bool hasRect = (options & (emf::etoOpaque | emf::etoClipped)) != 0;
            if (hasRect) {
                rc = Rect{p(r, 4), p(r, 5), p(r, 6), p(r, 7)};
                offset += 8;
            }
            text(r, x, y, offset, n, (options & emf::etoClipped) ? &rc : nullptr, (options & emf::etoOpaque) != 0);
            return;
        }
        case DibStretchBlt:
        case StretchDib:
        case DibBitBlt: {
            // rop (32) [usage], source h, w, y, x, dest h, w, y, x, DIB
            const std::size_t s = f == StretchDib ? 3 : 2;
            if (f == DibBitBlt) {
                // rop, source y, x, dest h, w, y, x, DIB
                auto img = dibAt(r, 8);
                if (!img)
                    return;
                const int sy = p(r, 2), sx = p(r, 3), h = p(r, 4), w = p(r, 5), y = p(r, 6), x = p(r, 7);
                // This record holds one size only, used for both source and destination, so the
                // picture is not scaled.
                target_.drawImage(Rect{x, y, x + w, y + h}, *img, Rect{sx, sy, sx + w, sy + h});
                return;
            }
            auto img = dibAt(r, s + 8);
            if (!img)
                return;
            const int sh = p(r, s), sw = p(r, s + 1), sy = p(r, s + 2), sx = p(r, s + 3);
            const int dh = p(r, s + 4), dw = p(r, s + 5), dy = p(r, s + 6), dx = p(r, s + 7);
            // Source y of a bottom-up DIB counts from its bottom.
            const int top = img->height() - sy - sh;
            // Example of the conversion: in an image 100 rows high, a source at y = 10 with height
            // 20 starts at row 70 from the top.
            target_.drawImage(Rect{dx, dy, dx + dw, dy + dh}, *img, Rect{sx, top, sx + sw, top + sh});
            return;
        }
        case SelectObject: {
            // An index outside the table is damage, while an index to a free slot is accepted and
            // has no effect.
            const Object& o = at(up(r, 0));
            switch (o.kind) {
            case Object::Kind::Pen:
                target_.selectPen(o.pen);
                break;
            case Object::Kind::Brush:
                target_.selectBrush(o.brush);
                break;
            case Object::Kind::Font:
                target_.selectFont(o.font);
                break;
            case Object::Kind::Free: // a deleted object: nothing changes, as in GDI
            case Object::Kind::Other:
                break;
            }
            return;
        }
        case DeleteObject:
            // Marks the slot free, so the next creation record with no lower free slot will reuse
            // it.
            at(up(r, 0)) = Object{};
            return;
        case CreatePenIndirect: {
            Object o;
            o.kind = Object::Kind::Pen;
            // The width is stored as a point and only its x is used; parameter 2 is skipped, and
            // the colour starts at 3.
            o.pen = makePen(up(r, 0) & 0xF, p(r, 1), color(r, 3));
            add(std::move(o));
            return;
        }
        case CreateBrushIndirect: {
            Object o;
            o.kind = Object::Kind::Brush;
            const int style = up(r, 0);
            const Color c = color(r, 1);
            // Style 1 is the empty brush and style 2 a hatched one, whose pattern is in parameter
            // 3. The remaining styles fall back to a solid brush of the stored colour.
            o.brush = style == 1 ? nullBrush() : style == 2 ? hatchBrush(up(r, 3), c) : solidBrush(c);
            add(std::move(o));
            return;
        }
        case CreateFontIndirect: {
            Object o;
            o.kind = Object::Kind::Font;
            Font& ft = o.font;
            ft.height = p(r, 0);
            ft.width = p(r, 1);
            ft.escapement = p(r, 2);
            ft.orientation = p(r, 3);
            ft.weight = p(r, 4);
            // Five words behind the record head end at byte 16. Eight single-byte fields follow,
            // of which the first four are used.
            const std::uint8_t* b = r.at(16, 8);
            ft.italic = b[0] != 0;
            ft.underline = b[1] != 0;
            ft.strikeOut = b[2] != 0;
            ft.charSet = b[3];
            std::string face;
            // The name fills at most 32 bytes, from 24 to 55, and need not end in a zero. Writers
            // may store a shorter record, so the end of the record also ends the name and is no
            // error.
            for (std::size_t i = 24; i < 56 && r.has(i, 1); ++i) {
                const char c = static_cast<char>(r.at(i, 1)[0]);
                if (c == 0)
                    break;
                face += c;
            }
            ft.faceName = base::fromAnsi(face);
            add(std::move(o));
            return;
        }
        case CreatePalette:
        case CreatePatternBrush:
        case DibCreatePatternBrush:
        case CreateRegion: {
            // Not drawn with, but each takes its slot as it does in GDI.
            Object o;
            // Pattern brushes are replaced by a gray brush. Palettes and regions become Other,
            // which SelectObject passes over. Without a slot for them, objects created later would
            // sit one index too low.
            o.kind = f == CreatePatternBrush || f == DibCreatePatternBrush ? Object::Kind::Brush : Object::Kind::Other;
            o.brush = grayBrush();
            add(std::move(o));
            return;
        }
        default:
            return; // palettes, escapes, stretch modes, regions: no effect here
        }
    }

    const std::vector<std::uint8_t>& bytes_;
    std::size_t start_;
    std::vector<Object> table_;
    Canvas& target_;
    int level_ = 0;
    // SaveDC records now open, without the level saved in the constructor.
    std::size_t depth_ = 0;
};

} // namespace

// Plays in whatever mapping the canvas has at the moment; the records may set their own, which is
// undone afterwards. A null metafile draws nothing.
void WindowsMetafile::play(Canvas& target) const
{
    if (isNull())
        return;
    WmfPlayer player(data_->bytes, data_->start, data_->objects, target);
    player.run();
}

// Replays the records onto a recording canvas. For a placeable metafile a mapping is set first
// that gives the box its physical size at the reference's resolution; otherwise the records start
// from the canvas's default mapping.
Metafile WindowsMetafile::toEnhanced(const DeviceCaps& reference) const
{
    RecordingCanvas rec(reference);
    if (isPlaceable()) {
        // The stored edges may be swapped, and a negative width or height would be forced to 1
        // below.
        const Rect b = data_->bbox.normalized();
        const int inch = data_->inch > 0 ? data_->inch : 1440;
        // Has to come before the extents, because GDI takes freely chosen extents only in the
        // modes that are not tied to a fixed scale.
        rec.setMapMode(MapMode::Anisotropic);
        // Puts the box's top left corner at the origin in device pixels; play() with a destination
        // rectangle depends on that.
        rec.setWindowOrg(Point{b.left, b.top});
        rec.setWindowExt(Size{std::max(1, b.width()), std::max(1, b.height())});
        // Units divided by units per inch give inches, and times the resolution give pixels: 2880
        // units at 1440 per inch and 96 dpi become 192. At least 1 is kept so that a tiny or empty
        // box still has a usable extent.
        rec.setViewportExt(Size{std::max(1, static_cast<int>(std::lround(b.width() * double(reference.dpiX) / inch))),
                                std::max(1, static_cast<int>(std::lround(b.height() * double(reference.dpiY) / inch)))});
    }
    play(rec);
    return rec.close();
}

// Fits the picture into a rectangle by way of an enhanced metafile. A placeable picture is scaled
// by its box, so margins around the drawing are kept; one without a box has its drawn area
// stretched to fill the rectangle.
void WindowsMetafile::play(Canvas& target, const Rect& dest) const
{
    if (isNull())
        return;
    // The same resolution must serve toEnhanced() and the box computed below, or the drawing and
    // its box would be measured in different pixels.
    DeviceCaps reference = target.deviceCaps();
    reference.kind = DeviceKind::Screen;
    const Metafile emf = toEnhanced(reference);
    const EmfHeader& h = emf.header();
    // Nothing was drawn, so there is nothing to scale; this also keeps an empty area out of the
    // divisions below.
    if (h.boundsEmpty())
        return;
    // The drawn area in the reference's pixels, right and bottom excluded;
    // toEnhanced puts a placeable box at the origin, in these pixels too.
    const Rect drawn{h.bounds.left, h.bounds.top, h.bounds.right + 1, h.bounds.bottom + 1};
    Rect box = drawn;
    if (isPlaceable()) {
        const Rect b = data_->bbox.normalized();
        // The 1440 default, the rounding and the minimum of 1 repeat those in toEnhanced() and
        // have to stay the same, since this is the box that mapping produced.
        const int inch = data_->inch > 0 ? data_->inch : 1440;
        box = Rect{0, 0, std::max(1, static_cast<int>(std::lround(b.width() * double(reference.dpiX) / inch))),
                   std::max(1, static_cast<int>(std::lround(b.height() * double(reference.dpiY) / inch)))};
    }
    // Carries a position over in proportion. With a box from 0 to 200 and a destination from 10 to
    // 110, position 50 becomes 10 + 50 * 100 / 200 = 35. The span is at least 1 for the placeable
    // box.
    const auto along = [](int v, int from, int span, int to, int toSpan) {
        return to + static_cast<int>(std::lround(double(v - from) * toSpan / span));
    };
    const int w = dest.right - dest.left, hgt = dest.bottom - dest.top;
    // The enhanced metafile is given the place of its drawn area, not that of the box. Without a
    // box the two are equal and the result is the destination itself. Drawing that reaches past
    // the box lands outside the destination in the same proportion.
    emf.play(target, Rect{along(drawn.left, box.left, box.width(), dest.left, w),
                          along(drawn.top, box.top, box.height(), dest.top, hgt),
                          along(drawn.right, box.left, box.width(), dest.left, w),
                          along(drawn.bottom, box.top, box.height(), dest.top, hgt)});
}

// ---------------------------------------------------------------------------
// Writer: the records of a recording in their Windows-metafile form

namespace {

// Collects records in the Windows-metafile layout and keeps the object numbering in step with what
// a player will assign. Records are added with rec(), and finish() must be the last call, made
// once; the placeable header is not part of the output.
class WmfWriter {
public:
    std::vector<std::uint8_t> out;

    // Leaves room for the header, whose sizes and counts are known only at the end.
    WmfWriter() { out.resize(18); }

    // Appends the end record before counting, so that the total length includes it and the header.
    // A recording with no records gives 18 + 6 bytes, which is 12 words.
    void finish()
    {
        rec(MetaEof, {});
        const std::uint32_t words = static_cast<std::uint32_t>(out.size() / 2);
        std::vector<std::uint8_t> h;
        auto put16 = [&](std::uint16_t v) {
            h.push_back(static_cast<std::uint8_t>(v));
            h.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        put16(1);      // memory metafile
        put16(9);      // header words
        put16(0x0300); // version
        put16(static_cast<std::uint16_t>(words & 0xFFFF));
        put16(static_cast<std::uint16_t>(words >> 16));
        // The slot list does not shrink, so its length is the highest number of objects that
        // existed at one time. A player allocates its table from this.
        put16(static_cast<std::uint16_t>(std::max<std::size_t>(slots_.size(), 1)));
        // The largest record in words, low half first, like the total length above.
        put16(static_cast<std::uint16_t>(maxRecord_ & 0xFFFF));
        put16(static_cast<std::uint16_t>(maxRecord_ >> 16));
        put16(0);
        std::copy(h.begin(), h.end(), out.begin());
    }

    // Limits a value to the 16-bit range. 40000 becomes 32767; a plain cast would wrap it to
    // -25536 and move the point to the far side.
    static std::int16_t c16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

    // The size counts the record's own head: two words of size and one of function. A LineTo with
    // two parameters is 5 words.
    void rec(std::uint16_t function, const std::vector<std::uint16_t>& params)
    {
        const std::uint32_t words = static_cast<std::uint32_t>(3 + params.size());
        maxRecord_ = std::max(maxRecord_, words);
        put32(words);
        put16(function);
        for (std::uint16_t v : params)
            put16(v);
    }
    // For signed coordinates and sizes, limited first. Flags, counts and halves of 32-bit values
    // must not pass through here, because a value above 0x7FFF would be changed.
    static std::uint16_t w(std::int64_t v) { return static_cast<std::uint16_t>(c16(v)); }
    static std::uint16_t lo(std::uint32_t v) { return static_cast<std::uint16_t>(v & 0xFFFF); }
    static std::uint16_t hi(std::uint32_t v) { return static_cast<std::uint16_t>(v >> 16); }

    // EMF handle to WMF slot: the lowest free slot, as the player assigns.
    std::uint16_t create(std::uint32_t emfHandle)
    {
        // Has to give the same slot as WmfPlayer::add(). With slots 0, 1 and 2 taken and 1
        // deleted, the next object gets 1 and the one after it 3.
        std::size_t slot = 0;
        while (slot < slots_.size() && slots_[slot])
            ++slot;
        if (slot == slots_.size())
            slots_.push_back(true);
        else
            slots_[slot] = true;
        map_[emfHandle] = static_cast<std::uint16_t>(slot);
        return static_cast<std::uint16_t>(slot);
    }
    // Gives no slot for a handle that no creation record has introduced; the caller then writes no
    // SelectObject record.
    std::optional<std::uint16_t> slotOf(std::uint32_t emfHandle) const
    {
        const auto it = map_.find(emfHandle);
        if (it == map_.end())
            return std::nullopt;
        return it->second;
    }
    // Writes the record and frees the slot together, so both sides agree on which slot is next.
    // Unknown handles write nothing.
    void remove(std::uint32_t emfHandle)
    {
        const auto it = map_.find(emfHandle);
        if (it == map_.end())
            return;
        rec(DeleteObject, {it->second});
        slots_[it->second] = false;
        map_.erase(it);
    }

    void put16(std::uint16_t v)
    {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void put32(std::uint32_t v)
    {
        put16(lo(v));
        put16(hi(v));
    }

private:
    std::vector<bool> slots_;
    std::map<std::uint32_t, std::uint16_t> map_;
    // Starts at the length of the end record, the smallest a record can be.
    std::uint32_t maxRecord_ = 3;
};

// Bezier control points flattened into a line through 16 steps per segment.
std::vector<Point> flatten(const std::vector<Point>& pts)
{
    std::vector<Point> out;
    if (pts.empty())
        return out;
    out.push_back(pts[0]);
    // The first point is the start, and each further group of three holds two control points and
    // an end point. Each segment starts at the previous end, and an incomplete group at the end is
    // left out.
    for (std::size_t i = 1; i + 2 < pts.size(); i += 3) {
        const Point a = pts[i - 1], b = pts[i], c = pts[i + 1], d = pts[i + 2];
        // Starts at 1 because the segment's first point has been written already. Four input
        // points give 17 output points and seven give 33. At k = 16 only d contributes, so
        // segments meet exactly.
        for (int k = 1; k <= 16; ++k) {
            const double t = k / 16.0, u = 1 - t;
            const double x = u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x;
            const double y = u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y;
            out.push_back(Point{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))});
        }
    }
    return out;
}

// Translates a recording one record at a time. Damage and out-of-range reads are thrown as they
// are, and fromEnhanced() turns them into errors. Records without a counterpart are left out.
void convertRecords(const Metafile& emfFile, WmfWriter& wmf)
{
    const std::vector<std::uint8_t>& bytes = emfFile.bytes();
    const Reader file(bytes.data(), bytes.size());
    // The size field of the enhanced header, which leads to the first record after it.
    std::size_t at = file.u32(4);
    // Follows the drawing position, because the records that continue from it have to be written
    // with an explicit first point.
    Point current;
    auto poly = [&](std::uint16_t function, const std::vector<Point>& pts) {
        // The stored count and the loop below use the same limit of 0x3FFF points, so the count
        // always matches the points that follow; further points are dropped.
        std::vector<std::uint16_t> params{static_cast<std::uint16_t>(std::min<std::size_t>(pts.size(), 0x3FFF))};
        for (std::size_t i = 0; i < pts.size() && i < 0x3FFF; ++i) {
            params.push_back(WmfWriter::w(pts[i].x));
            params.push_back(WmfWriter::w(pts[i].y));
        }
        wmf.rec(function, params);
    };
    while (file.has(at, 8)) {
        const std::uint32_t type = file.u32(at);
        const std::uint32_t size = file.u32(at + 4);
        const Reader r(bytes.data() + at, size);
        // Moved on before the switch, so that leaving a case early still continues with the next
        // record. The reader above already holds this record's start.
        at += size;
        auto pointsOf = [&](bool wide) {
            const std::uint32_t n = r.u32(24);
            std::vector<Point> pts;
            // The count is checked against the record before the points are read: 8 bytes each in
            // the 32-bit form and 4 in the 16-bit form.
            if (!r.has(28, std::size_t(n) * (wide ? 8 : 4)))
                throw Damage{"point count"};
            for (std::uint32_t i = 0; i < n; ++i)
                pts.push_back(wide ? r.point(28 + 8 * i) : Point{r.i16(28 + 4 * i), r.i16(30 + 4 * i)});
            return pts;
        };
        switch (type) {
        case emf::Eof:
            return;
        case emf::SetMapMode:
            wmf.rec(SetMapMode, {static_cast<std::uint16_t>(r.u32(8))});
            break;
        case emf::SetWindowOrgEx:
            // The enhanced record has x at byte 8 and y at 12, while the Windows record wants y
            // first. The other origin and extent records are turned round in the same way.
            wmf.rec(SetWindowOrg, {WmfWriter::w(r.i32(12)), WmfWriter::w(r.i32(8))});
            break;
        case emf::SetWindowExtEx:
            wmf.rec(SetWindowExt, {WmfWriter::w(r.i32(12)), WmfWriter::w(r.i32(8))});
            break;
        case emf::SetViewportOrgEx:
            wmf.rec(SetViewportOrg, {WmfWriter::w(r.i32(12)), WmfWriter::w(r.i32(8))});
            break;
        case emf::SetViewportExtEx:
            wmf.rec(SetViewportExt, {WmfWriter::w(r.i32(12)), WmfWriter::w(r.i32(8))});
            break;
        case emf::SetBkMode:
            wmf.rec(SetBkMode, {static_cast<std::uint16_t>(r.u32(8)), 0});
            break;
        case emf::SetPolyFillMode:
            wmf.rec(SetPolyFillMode, {static_cast<std::uint16_t>(r.u32(8)), 0});
            break;
        case emf::SetRop2:
            wmf.rec(SetRop2, {static_cast<std::uint16_t>(r.u32(8)), 0});
            break;
        case emf::SetTextAlign:
            wmf.rec(SetTextAlign, {static_cast<std::uint16_t>(r.u32(8)), 0});
            break;
        case emf::SetTextColor:
            wmf.rec(SetTextColor, {WmfWriter::lo(r.u32(8)), WmfWriter::hi(r.u32(8))});
            break;
        case emf::SetBkColor:
            wmf.rec(SetBkColor, {WmfWriter::lo(r.u32(8)), WmfWriter::hi(r.u32(8))});
            break;
        case emf::SaveDC:
            wmf.rec(SaveDC, {});
            break;
        case emf::RestoreDC:
            wmf.rec(RestoreDC, {WmfWriter::w(r.i32(8))});
            break;
        case emf::MoveToEx:
            current = r.point(8);
            wmf.rec(MoveTo, {WmfWriter::w(current.y), WmfWriter::w(current.x)});
            break;
        case emf::LineTo:
            current = r.point(8);
            wmf.rec(LineTo, {WmfWriter::w(current.y), WmfWriter::w(current.x)});
            break;
        case emf::Polyline:
        case emf::Polyline16:
            poly(Polyline, pointsOf(type == emf::Polyline));
            break;
        case emf::Polygon:
        case emf::Polygon16:
            poly(Polygon, pointsOf(type == emf::Polygon));
            break;
        case emf::PolylineTo:
        case emf::PolylineTo16:
        case emf::PolyBezierTo:
        case emf::PolyBezierTo16: {
            // There is no Windows record that continues from the current position, so that
            // position becomes the first point. This also supplies a curve's start point and means
            // the list is not empty when back() is called.
            std::vector<Point> pts{current};
            const auto more = pointsOf(type == emf::PolylineTo || type == emf::PolyBezierTo);
            pts.insert(pts.end(), more.begin(), more.end());
            if (type == emf::PolyBezierTo || type == emf::PolyBezierTo16)
                pts = flatten(pts);
            poly(Polyline, pts);
            current = pts.back();
            // Polyline leaves the position alone, while the original record ends at its last
            // point. This MoveTo makes a following LineTo start in the right place.
            wmf.rec(MoveTo, {WmfWriter::w(current.y), WmfWriter::w(current.x)});
            break;
        }
        case emf::PolyBezier:
        case emf::PolyBezier16:
            poly(Polyline, flatten(pointsOf(type == emf::PolyBezier)));
            break;
        case emf::Rectangle:
        case emf::Ellipse: {
            const Rect b = r.rect(8);
            // Written in the reverse order that WmfPlayer::record() reads back: bottom, right,
            // top, left.
            wmf.rec(type == emf::Rectangle ? Rectangle : Ellipse,
                    {WmfWriter::w(b.bottom), WmfWriter::w(b.right), WmfWriter::w(b.top), WmfWriter::w(b.left)});
            break;
        }
        case emf::RoundRect: {
            const Rect b = r.rect(8);
            wmf.rec(RoundRect, {WmfWriter::w(r.i32(28)), WmfWriter::w(r.i32(24)), WmfWriter::w(b.bottom),
                                WmfWriter::w(b.right), WmfWriter::w(b.top), WmfWriter::w(b.left)});
            break;
        }
        case emf::Arc:
        case emf::Chord:
        case emf::Pie: {
            const Rect b = r.rect(8);
            const Point s = r.point(24), e = r.point(32);
            wmf.rec(type == emf::Arc ? Arc : type == emf::Chord ? Chord : Pie,
                    {WmfWriter::w(e.y), WmfWriter::w(e.x), WmfWriter::w(s.y), WmfWriter::w(s.x), WmfWriter::w(b.bottom),
                     WmfWriter::w(b.right), WmfWriter::w(b.top), WmfWriter::w(b.left)});
            break;
        }
        case emf::SetPixelV: {
            const Point pt = r.point(8);
            wmf.rec(SetPixel, {WmfWriter::lo(r.u32(16)), WmfWriter::hi(r.u32(16)), WmfWriter::w(pt.y), WmfWriter::w(pt.x)});
            break;
        }
        case emf::BitBlt: {
            if (r.u32(88) != 0)
                break; // blits with a source picture are not written by our recordings
            const std::uint32_t rop = r.u32(40);
            // Operation first, then height, width, y and x; the enhanced record stores them as x,
            // y, width, height.
            wmf.rec(PatBlt, {WmfWriter::lo(rop), WmfWriter::hi(rop), WmfWriter::w(r.i32(36)), WmfWriter::w(r.i32(32)),
                             WmfWriter::w(r.i32(28)), WmfWriter::w(r.i32(24))});
            break;
        }
        case emf::IntersectClipRect:
        case emf::ExcludeClipRect: {
            const Rect b = r.rect(8);
            wmf.rec(type == emf::IntersectClipRect ? IntersectClipRect : ExcludeClipRect,
                    {WmfWriter::w(b.bottom), WmfWriter::w(b.right), WmfWriter::w(b.top), WmfWriter::w(b.left)});
            break;
        }
        case emf::CreatePen:
        case emf::ExtCreatePen: {
            const std::uint32_t h = r.u32(8);
            const bool ext = type == emf::ExtCreatePen;
            // The extended style also holds the pen type, end caps and joins in higher bits. Only
            // the low four bits, the line pattern, have a place in the Windows record.
            const std::uint32_t style = ext ? (r.u32(28) & 0xF) : r.u32(12);
            const std::int32_t width = ext ? r.i32(32) : r.i32(16);
            const std::uint32_t c = ext ? r.u32(40) : r.u32(24);
            // The slot is not written, as creation records do not name it, but it must be reserved
            // in the order the records appear so that later selections find the right number.
            wmf.create(h);
            wmf.rec(CreatePenIndirect, {static_cast<std::uint16_t>(style), WmfWriter::w(width), 0, WmfWriter::lo(c),
                                        WmfWriter::hi(c)});
            break;
        }
        case emf::CreateBrushIndirect: {
            const std::uint32_t h = r.u32(8);
            wmf.create(h);
            const std::uint32_t c = r.u32(16);
            wmf.rec(CreateBrushIndirect, {static_cast<std::uint16_t>(r.u32(12)), WmfWriter::lo(c), WmfWriter::hi(c),
                                          static_cast<std::uint16_t>(r.u32(20))});
            break;
        }
        case emf::ExtCreateFontIndirectW: {
            const std::uint32_t h = r.u32(8);
            wmf.create(h);
            std::vector<std::uint16_t> params{WmfWriter::w(r.i32(12)), WmfWriter::w(r.i32(16)), WmfWriter::w(r.i32(20)),
                                              WmfWriter::w(r.i32(24)), WmfWriter::w(r.i32(28))};
            // Eight single-byte fields such as italic and character set. They are packed low byte
            // first, which leaves them in the same order in the output.
            const std::uint8_t* b = r.at(32, 8);
            for (int i = 0; i < 8; i += 2)
                params.push_back(static_cast<std::uint16_t>(b[i] | (b[i + 1] << 8)));
            QString face;
            for (int i = 0; i < 32; ++i) {
                const std::uint16_t c = r.u16(40 + 2 * std::size_t(i));
                if (c == 0)
                    break;
                face.append(QChar(c));
            }
            std::string ansi = base::toAnsi(face.toStdString());
            // The field is exactly 32 bytes: a shorter name is filled with zeros and a longer one
            // cut. With 5 words of sizes, 4 of flags and 16 of name the record has 25 parameters.
            ansi.resize(32, '\0');
            for (int i = 0; i < 32; i += 2)
                params.push_back(static_cast<std::uint16_t>(static_cast<std::uint8_t>(ansi[i]) |
                                                            (static_cast<std::uint8_t>(ansi[i + 1]) << 8)));
            wmf.rec(CreateFontIndirect, params);
            break;
        }
        case emf::SelectObject:
            if (const auto slot = wmf.slotOf(r.u32(8)))
                wmf.rec(SelectObject, {*slot});
            break;
        case emf::DeleteObject:
            wmf.remove(r.u32(8));
            break;
        case emf::ExtTextOutW: {
            const Point ref = r.point(36);
            const std::uint32_t n = r.u32(44);
            const std::uint32_t off = r.u32(48);
            // Only these two options are carried over. The rectangle is written when one of them
            // is set, which is the same test the player uses to expect it.
            const std::uint32_t options = r.u32(52) & (emf::etoOpaque | emf::etoClipped);
            const Rect rc = r.rect(56);
            QString s;
            // A count that goes beyond the record ends in an out-of-range error from the reader.
            for (std::uint32_t i = 0; i < n; ++i)
                s.append(QChar(r.u16(off + 2 * i)));
            const std::string ansi = base::toAnsi(s.toStdString());
            // Counted in bytes after the conversion to the ANSI code page, which can differ from
            // the number of UTF-16 units in the recording.
            const std::size_t count = std::min<std::size_t>(ansi.size(), 0x7FFF);
            std::vector<std::uint16_t> params{WmfWriter::w(ref.y), WmfWriter::w(ref.x), static_cast<std::uint16_t>(count),
                                              static_cast<std::uint16_t>(options)};
            if (options) {
                params.push_back(WmfWriter::w(rc.left));
                params.push_back(WmfWriter::w(rc.top));
                params.push_back(WmfWriter::w(rc.right));
                params.push_back(WmfWriter::w(rc.bottom));
            }
            for (std::size_t i = 0; i < count; i += 2) {
                const std::uint8_t a = static_cast<std::uint8_t>(ansi[i]);
                // An odd count is filled up with a zero byte: three characters take two words,
                // while the stored count stays 3.
                const std::uint8_t b = i + 1 < count ? static_cast<std::uint8_t>(ansi[i + 1]) : 0;
                params.push_back(static_cast<std::uint16_t>(a | (b << 8)));
            }
            wmf.rec(ExtTextOut, params);
            break;
        }
        case emf::StretchDIBits: {
            // rop, usage, source h, w, y, x, dest h, w, y, x, then the DIB
            const std::uint32_t offBmi = r.u32(48), cbBmi = r.u32(52), offBits = r.u32(56), cbBits = r.u32(60);
            // A bitmap that does not lie inside the record, or is too large, is left out and the
            // rest of the picture is still converted. The sum is made in 64 bits so that two large
            // sizes cannot wrap.
            if (!r.has(offBmi, cbBmi) || !r.has(offBits, cbBits) || (std::uint64_t(cbBmi) + cbBits) > 0x1FFFFFF0)
                break;
            const std::uint32_t rop = r.u32(68);
            // Eleven parameters come before the bitmap, which is where the player looks for it in
            // a StretchDib record.
            std::vector<std::uint16_t> params{WmfWriter::lo(rop), WmfWriter::hi(rop), static_cast<std::uint16_t>(r.u32(64)),
                                              WmfWriter::w(r.i32(44)), WmfWriter::w(r.i32(40)), WmfWriter::w(r.i32(36)),
                                              WmfWriter::w(r.i32(32)), WmfWriter::w(r.i32(76)), WmfWriter::w(r.i32(72)),
                                              WmfWriter::w(r.i32(28)), WmfWriter::w(r.i32(24))};
            std::vector<std::uint8_t> dibBytes(r.at(offBmi, cbBmi), r.at(offBmi, cbBmi) + cbBmi);
            // In the enhanced record the header and the bits have separate offsets and may lie
            // apart. Here they must be joined, because the reader finds the bits directly behind
            // the colour table.
            dibBytes.insert(dibBytes.end(), r.at(offBits, cbBits), r.at(offBits, cbBits) + cbBits);
            // Records consist of whole words, and the loop below reads bytes in pairs.
            if (dibBytes.size() % 2)
                dibBytes.push_back(0);
            for (std::size_t i = 0; i < dibBytes.size(); i += 2)
                params.push_back(static_cast<std::uint16_t>(dibBytes[i] | (dibBytes[i + 1] << 8)));
            wmf.rec(StretchDib, params);
            break;
        }
        default:
            break; // paths, world transforms, clip regions: a Windows metafile has no form for them
        }
    }
}

} // namespace

// Converts a recording and puts a placeable header with the given box in front. The box is taken
// as passed and not compared with what was drawn. A null recording gives a valid metafile that
// holds only the end record.
WindowsMetafile WindowsMetafile::fromEnhanced(const Metafile& emfFile, const Rect& bbox, int unitsPerInch)
{
    WmfWriter wmf;
    if (!emfFile.isNull()) {
        try {
            convertRecords(emfFile, wmf);
        } catch (const Reader::OutOfRange&) {
            base::raiseError(481, "Windows metafile from a damaged recording");
        } catch (const Damage& d) {
            base::raiseError(481, "Windows metafile from a damaged recording: " + d.what);
        }
    }
    // Needed before the output is copied below, since the first 18 bytes are still zero until
    // then.
    wmf.finish();
    const auto header = placeableHeader(bbox, unitsPerInch);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    bytes.insert(bytes.end(), wmf.out.begin(), wmf.out.end());
    // Sends the result through the same checks as a loaded file. That also fills in the box and
    // object count, and raises error 481 if the recording needs more than maxObjects slots.
    return fromBytes(std::move(bytes));
}

} // namespace gfx
