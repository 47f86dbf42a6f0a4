// Record numbers and byte helpers of the metafile sources of platform/gfx.
// All values are little-endian; a record is its 32-bit type, its 32-bit
// size in bytes (a multiple of 4, the 8 header bytes included) and its
// parameters.
#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace gfx::emf {

enum Record : std::uint32_t {
    Header = 1, PolyBezier = 2, Polygon = 3, Polyline = 4, PolyBezierTo = 5, PolylineTo = 6,
    PolyPolyline = 7, PolyPolygon = 8, SetWindowExtEx = 9, SetWindowOrgEx = 10, SetViewportExtEx = 11,
    SetViewportOrgEx = 12, SetBrushOrgEx = 13, Eof = 14, SetPixelV = 15, SetMapperFlags = 16,
    SetMapMode = 17, SetBkMode = 18, SetPolyFillMode = 19, SetRop2 = 20, SetStretchBltMode = 21,
    SetTextAlign = 22, SetTextColor = 24, SetBkColor = 25, OffsetClipRgn = 26, MoveToEx = 27,
    ExcludeClipRect = 29, IntersectClipRect = 30, ScaleViewportExtEx = 31, ScaleWindowExtEx = 32,
    SaveDC = 33, RestoreDC = 34, SetWorldTransform = 35, ModifyWorldTransform = 36, SelectObject = 37,
    CreatePen = 38, CreateBrushIndirect = 39, DeleteObject = 40, AngleArc = 41, Ellipse = 42,
    Rectangle = 43, RoundRect = 44, Arc = 45, Chord = 46, Pie = 47, SelectPalette = 48, LineTo = 54,
    ArcTo = 55, SetArcDirection = 57, SetMiterLimit = 58, BeginPath = 59, EndPath = 60,
    CloseFigure = 61, FillPath = 62, StrokeAndFillPath = 63, StrokePath = 64, FlattenPath = 65,
    WidenPath = 66, SelectClipPath = 67, AbortPath = 68, GdiComment = 70, FillRgn = 71, FrameRgn = 72,
    InvertRgn = 73, PaintRgn = 74, ExtSelectClipRgn = 75, BitBlt = 76, StretchBlt = 77,
    SetDIBitsToDevice = 80, StretchDIBits = 81, ExtCreateFontIndirectW = 82, ExtTextOutA = 83,
    ExtTextOutW = 84, PolyBezier16 = 85, Polygon16 = 86, Polyline16 = 87, PolyBezierTo16 = 88,
    PolylineTo16 = 89, PolyPolyline16 = 90, PolyPolygon16 = 91, CreateMonoBrush = 93,
    CreateDibPatternBrushPt = 94, ExtCreatePen = 95, SetIcmMode = 98, SetLayout = 115,
};

inline constexpr std::uint32_t signature = 0x464D4520; // " EMF"
inline constexpr std::uint32_t stockObject = 0x80000000u;
inline constexpr std::uint32_t etoOpaque = 2;
inline constexpr std::uint32_t etoClipped = 4;
inline constexpr std::uint32_t psGeometric = 0x10000;
inline constexpr std::uint32_t srcCopy = 0x00CC0020;

// Appends records to a byte vector.
class Writer {
public:
    std::vector<std::uint8_t> bytes;
    std::uint32_t records = 0;

    // Starts a record; end() fills in its size.
    std::size_t begin(std::uint32_t type)
    {
        const std::size_t at = bytes.size();
        u32(type);
        u32(0);
        return at;
    }
    void end(std::size_t at)
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        const auto size = static_cast<std::uint32_t>(bytes.size() - at);
        std::memcpy(&bytes[at + 4], &size, 4);
        ++records;
    }
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        std::uint8_t* at = grow(2);
        at[0] = static_cast<std::uint8_t>(v);
        at[1] = static_cast<std::uint8_t>(v >> 8);
    }
    void u32(std::uint32_t v)
    {
        std::uint8_t* at = grow(4);
        for (int i = 0; i < 4; ++i)
            at[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // Several 32-bit values at once.
    void u32s(std::initializer_list<std::uint32_t> values)
    {
        std::uint8_t* at = grow(4 * values.size());
        for (std::uint32_t v : values)
            for (int i = 0; i < 4; ++i)
                *at++ = static_cast<std::uint8_t>(v >> (8 * i));
    }
    // n more bytes at the end, to be written; the buffer doubles as it fills.
    std::uint8_t* grow(std::size_t n)
    {
        const std::size_t at = bytes.size();
        if (bytes.capacity() - at < n)
            bytes.reserve(std::max<std::size_t>(2 * bytes.capacity(), at + n + 4096));
        bytes.resize(at + n);
        return bytes.data() + at;
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void f32(float v)
    {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        u32(u);
    }
    void point(Point p)
    {
        i32(p.x);
        i32(p.y);
    }
    void rect(const Rect& r)
    {
        i32(r.left);
        i32(r.top);
        i32(r.right);
        i32(r.bottom);
    }
    void put32At(std::size_t at, std::uint32_t v) { std::memcpy(&bytes[at], &v, 4); }
    // A parameter-less record and one of a single 32-bit value.
    void simple(std::uint32_t type)
    {
        end(begin(type));
    }
    void one(std::uint32_t type, std::uint32_t v)
    {
        const std::size_t at = begin(type);
        u32(v);
        end(at);
    }
};

// Reads fields of one record, every access checked against its size.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t size() const { return size_; }
    bool has(std::size_t offset, std::size_t count) const { return offset <= size_ && count <= size_ - offset; }
    std::uint16_t u16(std::size_t at) const
    {
        check(at, 2);
        return static_cast<std::uint16_t>(data_[at] | (data_[at + 1] << 8));
    }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const
    {
        check(at, 4);
        std::uint32_t v;
        std::memcpy(&v, data_ + at, 4);
        return v;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }
    float f32(std::size_t at) const
    {
        const std::uint32_t u = u32(at);
        float f;
        std::memcpy(&f, &u, 4);
        return f;
    }
    Point point(std::size_t at) const { return Point{i32(at), i32(at + 4)}; }
    Rect rect(std::size_t at) const { return Rect{i32(at), i32(at + 4), i32(at + 8), i32(at + 12)}; }
    const std::uint8_t* at(std::size_t offset, std::size_t count) const
    {
        check(offset, count);
        return data_ + offset;
    }
    // Thrown by every read outside the record; the player turns it into 481.
    struct OutOfRange {};

private:
    void check(std::size_t at, std::size_t n) const
    {
        if (!has(at, n))
            throw OutOfRange{};
    }
    const std::uint8_t* data_;
    std::size_t size_;
};

// A damaged field inside one record, described for the error message.
struct Damage {
    std::string what;
};

// A device-independent bitmap inside a record: its header (BITMAPINFO or
// BITMAPCOREHEADER with colour table) at offBmi, cbBmi bytes, its bits at
// offBits, cbBits bytes. 1, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB and
// BI_BITFIELDS; nullopt for compressed forms (not drawn). Sizes beyond the
// record or beyond 2^25 pixels throw Damage.
std::optional<Image> decodeDib(const Reader& r, std::size_t offBmi, std::size_t cbBmi, std::size_t offBits,
                               std::size_t cbBits);

// Writes bytes to a temporary file beside path, then renames it over path,
// so that readers see the old file or the whole new one. Failure: error 75
// naming the file; the temporary file is removed.
void writeFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);
// The whole file. Missing: error 53; not to be opened: 75; not a regular
// file or a read failure: 57. Files above limit
// bytes: error 7 (no picture of ours comes near it).
std::vector<std::uint8_t> readWholeFile(const std::string& path, std::size_t limit = std::size_t(1) << 30);

// The header of a recording, written over its first 108 bytes.
void writeHeader(std::vector<std::uint8_t>& bytes, const Rect& bounds, const DeviceCaps& reference,
                 std::uint32_t records, std::uint16_t handles);

// Whether drawing hidden by a clip may be skipped (Metafile::setSkipHidden).
bool skipHidden();

} // namespace gfx::emf
