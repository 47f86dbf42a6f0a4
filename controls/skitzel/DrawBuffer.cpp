// The records of the drawing buffer ("V003"): every object's common part
// and its kind's extension. All numbers little-endian, records packed.
//
// Object record (offsets from the marker; n = text bytes, e = extension):
//     0   1  marker 0x16
//     1   2  kind (1..9)
//     3  16  x1, y1, x2, y2 (signed 32-bit)
//    19   4  record version 2            (buffers before "V003": absent)
//    23  12  pen style, width x, width y
//    35   4  pen colour
//    39  12  brush style, colour, hatch
//    51   3  outline, fill, m_bReserved (one byte each)
//    54   4  m_nReserved
//    58   2  m_wReserved
//    60  60  LOGFONTA: height, width, escapement, orientation, weight
//            (32-bit), 8 single bytes, face (32 bytes, NUL-terminated, ANSI)
//   120   4  n
//   124   n  text, ANSI, no terminator
// 124+n   4  layer bits                   (before "V003": absent)
// 128+n  59  not written, kept as the destination holds it (idem)
// 187+n   e  the kind's extension, starting with its version 1 (idem)
// The writer leaves one gap byte after each record and a 10-byte tail after
// the last one, neither written.
//
// Extensions: shapes 12 (version, corner width, corner height); polygon
// 10 + 8c (version, closed 16-bit, count c, c points); text field 14
// (version, text colour, alignment 16-bit, auto-size 32-bit); image 10 + m
// (version, picture kind 16-bit, m, m picture bytes); dimension line 4
// (version); arc 38 (version, start x, y, end x, y, exact start x and end x
// as doubles, 16-bit value).
#include "controls/skitzel/DrawObject.h"

#include "platform/base/CodePage.h"

#include <bit>
#include <cstring>

namespace skitzel {

namespace {

constexpr std::size_t commonSize = 187; // without text and extension
constexpr std::size_t faceBytes = 32;

std::string faceToAnsi(const std::string& face)
{
    std::string a = base::toAnsi(face);
    if (a.size() > faceBytes - 1) a.resize(faceBytes - 1);
    return a;
}

} // namespace

// ----------------------------------------------------------------- reader

bool RecordReader::take(std::int64_t n)
{
    if (failed_ || n < 0 || pos_ < 0 || n > end_ - pos_ + 1) {
        failed_ = true;
        return false;
    }
    return true;
}

std::int32_t RecordReader::i32()
{
    if (!take(4)) return 0;
    const std::uint8_t* p = data_.data() + pos_;
    pos_ += 4;
    return static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                     std::uint32_t(p[3]) << 24);
}

std::int16_t RecordReader::i16()
{
    if (!take(2)) return 0;
    const std::uint8_t* p = data_.data() + pos_;
    pos_ += 2;
    return static_cast<std::int16_t>(p[0] | p[1] << 8);
}

std::uint8_t RecordReader::u8()
{
    if (!take(1)) return 0;
    return data_[pos_++];
}

double RecordReader::f64()
{
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | data_[pos_ + i];
    pos_ += 8;
    return std::bit_cast<double>(v);
}

std::vector<std::uint8_t> RecordReader::bytes(std::int64_t n)
{
    if (!take(n)) return {};
    std::vector<std::uint8_t> b(data_.begin() + pos_, data_.begin() + pos_ + n);
    pos_ += n;
    return b;
}

void RecordReader::skip(std::int64_t n)
{
    if (take(n)) pos_ += n;
}

// ----------------------------------------------------------------- writer

void RecordWriter::u8(std::uint8_t v) { buf_[pos_++] = v; }

void RecordWriter::i16(std::int16_t v)
{
    const auto u = static_cast<std::uint16_t>(v);
    u8(u & 0xFF);
    u8(u >> 8);
}

void RecordWriter::i32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) u8((u >> (8 * i)) & 0xFF);
}

void RecordWriter::f64(double v)
{
    const auto u = std::bit_cast<std::uint64_t>(v);
    for (int i = 0; i < 8; ++i) u8((u >> (8 * i)) & 0xFF);
}

void RecordWriter::bytes(std::span<const std::uint8_t> b)
{
    if (b.empty())
        return; // an empty span may have no data at all: memcpy must not see it
    std::memcpy(buf_.data() + pos_, b.data(), b.size());
    pos_ += b.size();
}

// ------------------------------------------------------------ common part

std::size_t CDrawObject::GetRecordSize() const
{
    return commonSize + base::toAnsi(m_strText).size() + extensionSize() + 1;
}

std::size_t CDrawObject::WriteRecord(std::span<std::uint8_t> buffer, std::size_t position) const
{
    RecordWriter w(buffer, position);
    w.u8(0x16);
    w.i16(m_nKind);
    w.i32(m_rect.x1);
    w.i32(m_rect.y1);
    w.i32(m_rect.x2);
    w.i32(m_rect.y2);
    w.i32(2);
    w.i32(m_logpen.style);
    w.i32(m_logpen.widthX);
    w.i32(m_logpen.widthY);
    w.i32(static_cast<std::int32_t>(m_logpen.color));
    w.i32(m_logbrush.style);
    w.i32(static_cast<std::int32_t>(m_logbrush.color));
    w.i32(m_logbrush.hatch);
    w.u8(m_bOutline ? 1 : 0);
    w.u8(m_bFill ? 1 : 0);
    w.u8(m_bReserved);
    w.i32(m_nReserved);
    w.i16(m_wReserved);
    const LogFont& f = m_logfont;
    for (std::int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) w.i32(v);
    for (std::uint8_t v : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality,
                           f.pitchAndFamily})
        w.u8(v);
    std::uint8_t face[faceBytes] = {};
    const std::string a = faceToAnsi(f.faceName);
    std::memcpy(face, a.data(), a.size());
    w.bytes(face);
    const std::string text = base::toAnsi(m_strText);
    w.i32(static_cast<std::int32_t>(text.size()));
    w.bytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    w.i32(static_cast<std::int32_t>(m_nLayer));
    w.skip(59);
    writeExtension(w);
    return w.position() - position;
}

std::int64_t CDrawObject::ReadRecord(std::span<const std::uint8_t> data, std::int64_t index, std::int64_t,
                                     std::int64_t end, int version)
{
    RecordReader r(data, index, end);
    const std::int32_t recordVersion = version >= 3 ? r.i32() : 0;
    LogPen pen;
    pen.style = r.i32();
    pen.widthX = r.i32();
    pen.widthY = r.i32();
    pen.color = static_cast<std::uint32_t>(r.i32());
    LogBrush brush;
    brush.style = r.i32();
    brush.color = static_cast<std::uint32_t>(r.i32());
    brush.hatch = r.i32();
    const std::uint8_t outline = r.u8(), fill = r.u8(), reserved = r.u8();
    const std::int32_t nReserved = r.i32();
    const std::int16_t wReserved = r.i16();
    LogFont f;
    f.height = r.i32();
    f.width = r.i32();
    f.escapement = r.i32();
    f.orientation = r.i32();
    f.weight = r.i32();
    f.italic = r.u8();
    f.underline = r.u8();
    f.strikeOut = r.u8();
    f.charSet = r.u8();
    f.outPrecision = r.u8();
    f.clipPrecision = r.u8();
    f.quality = r.u8();
    f.pitchAndFamily = r.u8();
    const std::vector<std::uint8_t> face = r.bytes(faceBytes);
    // The face ends at its NUL, and at 31 characters without one.
    std::size_t len = 0;
    while (len < face.size() && len < faceBytes - 1 && face[len] != 0) ++len;
    f.faceName = base::fromAnsi(std::string_view(reinterpret_cast<const char*>(face.data()), len));
    const std::int32_t n = r.i32();
    std::string text = m_strText;
    if (n > 0) {
        const std::vector<std::uint8_t> t = r.bytes(n);
        text = base::fromAnsi(std::string_view(reinterpret_cast<const char*>(t.data()), t.size()));
    }
    std::uint32_t layer = m_nLayer;
    if (recordVersion == 1) {
        r.skip(63);
    } else if (recordVersion >= 2) {
        layer = static_cast<std::uint32_t>(r.i32());
        r.skip(59);
    }
    if (r.failed()) return -1;
    m_logpen = pen;
    m_logbrush = brush;
    m_bOutline = outline != 0;
    m_bFill = fill != 0;
    m_bReserved = reserved;
    m_nReserved = nReserved;
    m_wReserved = wReserved;
    m_logfont = f;
    if (n > 0) SetText(text);
    m_nLayer = layer;
    if (version >= 3) r.skip(4); // the extension's version, not looked at
    readExtension(r, version);
    if (r.failed()) return -1;
    return r.position();
}

// -------------------------------------------------------------- extensions

void CDrawShape::writeExtension(RecordWriter& w) const
{
    w.i32(1);
    w.i32(m_nCornerWidth);
    w.i32(m_nCornerHeight);
}

void CDrawShape::readExtension(RecordReader& r, int)
{
    const std::int32_t cw = r.i32(), ch = r.i32();
    if (r.failed()) return;
    m_nCornerWidth = cw;
    m_nCornerHeight = ch;
}

void CDrawPolygon::writeExtension(RecordWriter& w) const
{
    w.i32(1);
    w.i16(m_bClosed);
    w.i32(static_cast<std::int32_t>(m_points.size()));
    for (const gfx::Point& p : m_points) {
        w.i32(p.x);
        w.i32(p.y);
    }
}

void CDrawPolygon::readExtension(RecordReader& r, int)
{
    const std::int16_t closed = r.i16();
    const std::int32_t c = r.i32();
    if (r.failed()) return;
    m_bClosed = closed;
    if (c < 1) return;
    // The count must fit what remains before any point is kept.
    RecordReader probe = r;
    probe.skip(std::int64_t(c) * 8);
    if (probe.failed()) {
        r = probe;
        return;
    }
    for (std::int32_t i = 0; i < c; ++i) {
        const std::int32_t x = r.i32(), y = r.i32();
        AppendPoint(x, y, false);
    }
    RecalcBounds();
}

void CDrawTextField::writeExtension(RecordWriter& w) const
{
    w.i32(1);
    w.i32(static_cast<std::int32_t>(m_crText));
    w.i16(m_nTextAlign);
    w.i32(m_bAutoSize ? 1 : 0);
}

void CDrawTextField::readExtension(RecordReader& r, int)
{
    const auto colour = static_cast<std::uint32_t>(r.i32());
    const std::int16_t align = r.i16();
    const std::int32_t autoSize = r.i32();
    if (r.failed()) return;
    m_crText = colour;
    m_nTextAlign = align;
    m_bAutoSize = autoSize != 0;
}

void CDrawImage::writeExtension(RecordWriter& w) const
{
    w.i32(1);
    w.i16(m_nPictureKind);
    w.i32(static_cast<std::int32_t>(m_bytes.size()));
    w.bytes(m_bytes);
}

void CDrawImage::readExtension(RecordReader& r, int)
{
    const std::int16_t kind = r.i16();
    const std::int32_t m = r.i32();
    std::vector<std::uint8_t> bytes = r.bytes(std::max(m, 0));
    if (r.failed()) return;
    // A picture that cannot be decoded leaves the image without one.
    if (kind == PictureBitmap) SetBitmapBytes(std::move(bytes));
    else if (kind == PictureEmf) SetEmfBits(bytes);
}

void CDrawDimension::writeExtension(RecordWriter& w) const { w.i32(1); }

void CDrawDimension::readExtension(RecordReader&, int version)
{
    // Older buffers carry no font for dimension lines: a new one's applies.
    if (version < 3) m_logfont = CDrawDimension(0, 0, 0, 0).m_logfont;
}

void CDrawArc::writeExtension(RecordWriter& w) const
{
    w.i32(1);
    w.i32(m_start.x);
    w.i32(m_start.y);
    w.i32(m_end.x);
    w.i32(m_end.y);
    w.f64(m_dStartX);
    w.f64(m_dEndX);
    w.i16(m_nArcValue);
}

void CDrawArc::readExtension(RecordReader& r, int)
{
    const gfx::Point s{r.i32(), r.i32()};
    const gfx::Point e{r.i32(), r.i32()};
    const double sx = r.f64(), ex = r.f64();
    const std::int16_t v = r.i16();
    if (r.failed()) return;
    m_start = s;
    m_end = e;
    m_dStartX = sx;
    m_dEndX = ex;
    m_nArcValue = v;
}

} // namespace skitzel
