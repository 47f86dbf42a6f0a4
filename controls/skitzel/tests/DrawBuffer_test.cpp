// The drawing buffer: the worked example byte by byte, record sizes, older
// versions, rejected tags, stray markers, damaged records, round trips of
// every kind and the clipboard block.
#include "controls/skitzel/DrawDocument.h"

#include "platform/gfx/Bmp.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"

#include <gtest/gtest.h>

#include <cstring>

namespace skitzel {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v with its lowest byte first, so 0xC0C0C0 becomes C0 C0 C0 00. The cast to unsigned makes
// the shifts well defined for negative values. There is no range check: the caller must have four
// bytes from at on.
void put32(Bytes& b, std::size_t at, std::int32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
// The reverse of put32. The top byte is widened to unsigned first, as shifting a value of 0x80 or
// more by 24 would run into the sign bit of an int.
std::int32_t get32(const Bytes& b, std::size_t at)
{
    return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24);
}

// The 214 bytes of a drawing of one default line from (10, 20) to (110, 20).
Bytes workedExample()
{
    // 214 bytes are the 4 of the tag, a record of 200 and 10 that close the drawing. The record is
    // 187 bytes common to the kinds, 12 of the line's own and one gap byte.
    Bytes b(214, 0);
    std::memcpy(b.data(), "V003", 4);
    const std::size_t r = 4;
    // A record starts with the marker 0x16 and a 16-bit kind, low byte first, so the rectangle
    // begins at the odd offset 3.
    b[r] = 0x16;
    b[r + 1] = 1;
    put32(b, r + 3, 10);
    put32(b, r + 7, 20);
    put32(b, r + 11, 110);
    put32(b, r + 15, 20);
    // The record version, which "V002" lacks; there the pen follows the rectangle directly.
    put32(b, r + 19, 2);
    put32(b, r + 23, 0); // pen style
    put32(b, r + 27, 1);
    put32(b, r + 31, 1);
    put32(b, r + 35, 0);
    put32(b, r + 39, 1); // brush hollow
    put32(b, r + 43, 0xC0C0C0);
    put32(b, r + 47, 0);
    b[r + 51] = 1; // outline
    b[r + 52] = 0; // fill
    b[r + 53] = 1; // reserved byte
    // The font starts at r + 60 with five 32-bit values and eight single bytes, 28 in all, then 32
    // bytes of face name up to the text length at r + 120.
    std::memcpy(&b[r + 60 + 28], "Arial", 5);
    put32(b, r + 120, 0);
    // With an empty text the layer comes right after the length, at 4 + 124 = 128. A longer text
    // pushes this and all later fields back. The reserved tail fills 132 to 190.
    put32(b, 128, 1); // layer
    // The line's own data starts at 4 + 187 = 191: a version and then the two corner sizes.
    put32(b, 191, 1);
    put32(b, 195, 16);
    put32(b, 199, 16);
    return b;
}

TEST(DrawBuffer, WorkedExampleIsExact)
{
    CDrawDocument doc;
    EXPECT_EQ(doc.GetDrawingSize(), 0u);
    Bytes none(8, 0xAA);
    // An empty document has size 0 and must leave a buffer alone, even the tag.
    doc.WriteDrawing(none);
    EXPECT_EQ(none, Bytes(8, 0xAA));

    doc.CreateObject(KindLine, 10, 20, 110, 20);
    EXPECT_EQ(doc.GetDrawingSize(), 214u);
    const Bytes expected = workedExample();
    EXPECT_EQ(doc.DrawingBytes(), expected);

    // Bytes marked as not written keep the destination's value.
    Bytes filled(214, 0xEE);
    // DrawingBytes shows zeros in the unwritten places, so a buffer filled with 0xEE is needed to
    // tell skipped bytes from written zeros. Byte 202, the last of the corner height, is written;
    // its neighbour 203 is not.
    doc.WriteDrawing(filled);
    EXPECT_EQ(filled[203], 0xEE); // gap byte
    EXPECT_EQ(filled[150], 0xEE); // reserved tail
    EXPECT_EQ(filled[213], 0xEE);
    EXPECT_EQ(filled[202], 0);
    // One byte too few: the write is refused as a whole, with 0 and no partial output.
    Bytes shortBuffer(213, 0xEE);
    EXPECT_EQ(doc.WriteDrawing(shortBuffer), 0);
    EXPECT_EQ(shortBuffer, Bytes(213, 0xEE));

    CDrawDocument back;
    // The end is the index of the last byte, not one past it, hence 213 for 214 bytes.
    EXPECT_EQ(back.ReadDrawing(expected, 0, 213), 1);
    ASSERT_EQ(back.GetCount(), 1);
    const CDrawObject* o = back.GetObject(0);
    EXPECT_EQ(o->GetKind(), KindLine);
    EXPECT_EQ(o->GetRect(), (DrawRect{10, 20, 110, 20}));
    EXPECT_EQ(o->GetLogPen(), (LogPen{0, 1, 1, 0}));
    EXPECT_EQ(o->GetLogBrush(), (LogBrush{1, 0xC0C0C0, 0}));
    EXPECT_EQ(o->GetLogFont(), LogFont{});
    EXPECT_TRUE(o->GetOutline());
    EXPECT_FALSE(o->GetFill());
    EXPECT_EQ(o->GetLayer(), 1u);
    EXPECT_EQ(back.DrawingBytes(), expected);
}

TEST(DrawBuffer, RecordSizesOfPolygonAndTextField)
{
    CDrawPolygon p(0, 0, 0, 0);
    const std::size_t empty = p.GetRecordSize();
    // 188 is the common 187 plus the gap byte; 10 more are the polygon's own. Each point then adds
    // 16 bytes.
    EXPECT_EQ(empty, 188u + 10);
    p.AddPoint({0, 0});
    p.AddPoint({100, 0});
    EXPECT_EQ(p.GetRecordSize(), 188u + 10 + 32);
    CDrawTextField t(0, 0, 10, 10);
    t.SetText("Plan");
    Bytes buf(300, 0);
    // 188 plus 4 bytes of text leaves 13 for the field's own data. Written at offset 0 with no
    // tag, the record has its text length at 120 rather than 124.
    EXPECT_EQ(t.WriteRecord(buf, 0), 205u);
    EXPECT_EQ(get32(buf, 120), 4);
    EXPECT_EQ(std::string(buf.begin() + 124, buf.begin() + 128), "Plan");

    // An empty polygon read back keeps its stored rectangle.
    CDrawDocument doc;
    doc.CreateObject(KindPolygon, 5, 6, 50, 60);
    CDrawDocument back;
    back.ReadDrawing(doc.DrawingBytes(), 0, doc.GetDrawingSize() - 1);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.GetObject(0)->GetRect(), (DrawRect{5, 6, 50, 60}));
    EXPECT_EQ(back.GetObject(0)->GetHandleCount(), 0);
}

TEST(DrawBuffer, TextsAreAnsiInTheBuffer)
{
    CDrawDocument doc;
    CDrawObject* t = doc.CreateObject(KindTextField, 0, 0, 10, 10);
    // The string has seven bytes in UTF-8 but five in the buffer, and the stored length counts the
    // latter.
    t->SetText("Größe");
    LogFont f = t->GetLogFont();
    f.faceName = "Schrift mit einem überlangen Namen der nicht passt";
    t->SetLogFont(f);
    const Bytes b = doc.DrawingBytes();
    EXPECT_EQ(get32(b, 4 + 120), 5); // five ANSI bytes
    EXPECT_EQ(b[4 + 124 + 2], 0xF6); // ö in Windows-1252
    // The last face byte must be zero however long the name is, so at most 31 ANSI bytes are kept.
    // Read back, these give 32 bytes, as the ü takes two in UTF-8.
    EXPECT_EQ(b[4 + 60 + 28 + 31], 0); // face ends within its 32 bytes
    CDrawDocument back;
    back.ReadDrawing(b, 0, b.size() - 1);
    EXPECT_EQ(back.GetObject(0)->GetText(), "Größe");
    EXPECT_EQ(back.GetObject(0)->GetLogFont().faceName.size(), 32u); // 31 ANSI bytes, one of them ü
}

TEST(DrawBuffer, TagsAndVersions)
{
    Bytes b = workedExample();
    CDrawDocument doc;
    // A tag that begins with V but names an unknown version gives -2; one that does not begin with
    // V gives 0.
    b[3] = '4';
    EXPECT_EQ(doc.ReadDrawing(b, 0, 213), -2);
    b[1] = b[2] = b[3] = '0';
    EXPECT_EQ(doc.ReadDrawing(b, 0, 213), -2);
    b = workedExample();
    b[0] = 'W';
    EXPECT_EQ(doc.ReadDrawing(b, 0, 213), 0);
    // With an inclusive end, 0 to 3 is the tag alone. The next call claims eleven bytes but has
    // one, so the length of the data must count as well as the end.
    EXPECT_EQ(doc.ReadDrawing(workedExample(), 0, 3), 0); // fewer than five bytes
    EXPECT_EQ(doc.ReadDrawing(Bytes{'V'}, 0, 10), 0);
    EXPECT_EQ(doc.GetCount(), 0);
    // Read twice without clearing: every object twice.
    doc.ReadDrawing(workedExample(), 0, 213);
    doc.ReadDrawing(workedExample(), 0, 213);
    EXPECT_EQ(doc.GetCount(), 2);
}

TEST(DrawBuffer, VersionTwoFixture)
{
    // "V002": records without record version, layer, reserved tail and
    // extension versions. A rectangle with text "ab" and a dimension line.
    Bytes b;
    auto add32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    // Appends the common part of a version 2 record. Without the record version each field from
    // the pen on lies four bytes earlier than in "V003", so the text length is at 116 instead of
    // 120.
    auto common = [&](std::int16_t kind, int x1, int y1, int x2, int y2, const std::string& text) {
        b.push_back(0x16);
        b.push_back(static_cast<std::uint8_t>(kind));
        b.push_back(0);
        for (int v : {x1, y1, x2, y2}) add32(v);
        for (int v : {2, 3, 3, 0xFF}) add32(v); // pen
        for (int v : {0, 0x00FF00, 0}) add32(v); // brush
        b.insert(b.end(), {1, 1, 1});
        add32(7);                 // reserved 32-bit
        b.insert(b.end(), {9, 0}); // reserved 16-bit
        for (int v : {-13, 0, 0, 0, 700}) add32(v);
        b.insert(b.end(), {0, 0, 0, 0, 0, 0, 0, 0});
        std::string face = "Courier New";
        // The face always takes 32 bytes, so the short name is padded with zeros.
        face.resize(32, '\0');
        b.insert(b.end(), face.begin(), face.end());
        add32(static_cast<std::int32_t>(text.size()));
        b.insert(b.end(), text.begin(), text.end());
    };
    b = {'V', '0', '0', '2'};
    common(KindRectangle, 1, 2, 30, 40, "ab");
    add32(20);
    add32(10); // corners, no version
    b.push_back(0); // gap
    // A dimension line has no data of its own here: the gap byte follows its text at once.
    common(KindDimension, 0, 0, 100, 0, "3,00");
    b.push_back(0);
    // Ten bytes close the drawing, as bytes 204 to 213 do in the worked example.
    b.resize(b.size() + 10, 0);

    CDrawDocument doc;
    // Set before the read, since these records carry no layer and take the document's current one.
    doc.SetCurrentLayer(4);
    ASSERT_EQ(doc.ReadDrawing(b, 0, static_cast<std::int64_t>(b.size()) - 1), 1);
    ASSERT_EQ(doc.GetCount(), 2);
    const auto* r = dynamic_cast<const CDrawShape*>(doc.GetObject(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetRect(), (DrawRect{1, 2, 30, 40}));
    EXPECT_EQ(r->GetLogPen(), (LogPen{2, 3, 3, 0xFF}));
    EXPECT_EQ(r->GetText(), "ab");
    EXPECT_EQ(r->m_nCornerWidth, 20);
    EXPECT_EQ(r->m_nReserved, 7);
    EXPECT_EQ(r->m_wReserved, 9);
    EXPECT_EQ(r->GetLogFont().faceName, "Courier New");
    EXPECT_EQ(r->GetLayer(), 4u); // the current layer
    const CDrawObject* d = doc.GetObject(1);
    EXPECT_EQ(d->GetKind(), KindDimension);
    EXPECT_EQ(d->GetText(), "3,00");
    // A dimension line that was read must have the font its constructor sets, although common()
    // stored Courier New for it too.
    EXPECT_EQ(d->GetLogFont(), CDrawDimension(0, 0, 0, 0).GetLogFont());
}

TEST(DrawBuffer, StrayMarkerAndDamagedRecords)
{
    CDrawDocument src;
    src.CreateObject(KindRectangle, 0, 0, 10, 10);
    src.CreateObject(KindEllipse, 5, 5, 20, 20);
    Bytes b = src.DrawingBytes();
    // A stray marker with kind 12 in the first record's gap byte.
    const std::size_t gap = 4 + src.GetObject(0)->GetRecordSize() - 1;
    b[gap] = 0x16;
    Bytes stray(b.begin(), b.begin() + gap + 1);
    // The scan now meets 16 16 0C, a marker with kind 0x0C16, and then 16 0C 00, a marker with
    // kind 12. Neither is a known kind, so both must be passed over before the ellipse's real
    // marker.
    stray.insert(stray.end(), {0x16, 12, 0});
    stray.insert(stray.end(), b.begin() + gap + 1, b.end());
    CDrawDocument doc;
    EXPECT_EQ(doc.ReadDrawing(stray, 0, static_cast<std::int64_t>(stray.size()) - 1), 1);
    ASSERT_EQ(doc.GetCount(), 2);
    EXPECT_EQ(doc.GetObject(1)->GetKind(), KindEllipse);

    // A text length beyond the end: the record is dropped, the scan goes on.
    Bytes longText = src.DrawingBytes();
    // A length this close to the 32-bit limit would wrap if an offset were added to it in 32 bits,
    // and a wrapped sum could look as if it fitted.
    put32(longText, 4 + 120, 0x7FFFFFF0);
    CDrawDocument d2;
    EXPECT_EQ(d2.ReadDrawing(longText, 0, static_cast<std::int64_t>(longText.size()) - 1), 1);
    ASSERT_EQ(d2.GetCount(), 1);
    EXPECT_EQ(d2.GetObject(0)->GetKind(), KindEllipse);

    // end cuts the second record short: only the first is read.
    CDrawDocument d3;
    // The ellipse's record is longer than 188 bytes, so 100 bytes past the gap end inside it. A
    // record that was cut off still leaves the result at 1.
    EXPECT_EQ(d3.ReadDrawing(src.DrawingBytes(), 0, static_cast<std::int64_t>(gap) + 100), 1);
    EXPECT_EQ(d3.GetCount(), 1);
    // An end beyond the data reads no further than the data.
    CDrawDocument d4;
    Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(gap) + 50);
    EXPECT_EQ(d4.ReadDrawing(cut, 0, 100000), 1);
    EXPECT_EQ(d4.GetCount(), 1);
}

TEST(DrawBuffer, PolygonAndPictureLengthsAreChecked)
{
    CDrawDocument src;
    auto* p = static_cast<CDrawPolygon*>(src.CreateObject(KindPolygon, 0, 0, 0, 0));
    p->AddPoint({0, 0});
    p->AddPoint({10, 10});
    Bytes b = src.DrawingBytes();
    // The count stands 6 bytes into the polygon's own data. 100000 points need 1,600,000 bytes,
    // far more than the buffer has, so the record is dropped whole instead of keeping the two real
    // points.
    put32(b, 4 + 187 + 6, 100000); // point count
    CDrawDocument doc;
    EXPECT_EQ(doc.ReadDrawing(b, 0, static_cast<std::int64_t>(b.size()) - 1), 1);
    EXPECT_EQ(doc.GetCount(), 0);

    CDrawDocument isrc;
    auto* img = static_cast<CDrawImage*>(isrc.CreateObject(KindImage, 0, 0, 8, 8));
    img->SetBitmapBytes(gfx::bmpFileBytes(gfx::Image(2, 2, 0), 24));
    Bytes ib = isrc.DrawingBytes();
    // A picture has its length at the same place, 6 bytes into its own data.
    put32(ib, 4 + 187 + 6, 0x40000000); // picture length
    CDrawDocument idoc;
    idoc.ReadDrawing(ib, 0, static_cast<std::int64_t>(ib.size()) - 1);
    EXPECT_EQ(idoc.GetCount(), 0);
}

// Records a single rectangle on a canvas whose pixel and physical sizes are equal, and returns the
// finished metafile as bytes for SetEmfBits.
Bytes smallEmf()
{
    gfx::DeviceCaps caps;
    caps.width = caps.physicalWidth = 1024;
    caps.height = caps.physicalHeight = 768;
    gfx::RecordingCanvas rec(caps);
    rec.rectangle(0, 0, 40, 30);
    return rec.close().bytes();
}

TEST(DrawBuffer, EveryKindRoundTripsToTheSameBytes)
{
    CDrawDocument doc;
    doc.CreateObject(KindLine, 1, 2, 3, 4);
    // The corners are given in reverse, so the round trip also shows that reading does not put
    // them in order.
    doc.CreateObject(KindRectangle, 10, 10, 0, 0)->SetPen(0xFF, 3, 2);
    doc.CreateObject(KindEllipse, 0, 0, 50, 30)->SetBrush(0x123456, 2, 4);
    auto* rr = static_cast<CDrawShape*>(doc.CreateObject(KindRoundRect, 0, 0, 80, 60));
    rr->MoveHandleTo(9, 60, 40);
    auto* p = static_cast<CDrawPolygon*>(doc.CreateObject(KindPolygon, 0, 0, 0, 0));
    p->AddPoint({0, 0});
    p->AddPoint({50, 10});
    p->AddPoint({20, 70});
    p->SetClosed(1);
    CDrawObject* t = doc.CreateObject(KindTextField, 0, 0, 100, 40);
    t->SetText("Baustelle\r\nWien");
    t->SetTextAlign(2);
    t->SetTextColor(0x0000FF);
    t->SetAutoSize(true);
    t->SetLayer(0x8001);
    auto* bmp = static_cast<CDrawImage*>(doc.CreateObject(KindImage, 0, 0, 30, 20));
    ASSERT_EQ(bmp->SetBitmapBytes(gfx::bmpFileBytes(gfx::Image(3, 2, 0x00FF00), 24)), 1);
    auto* emf = static_cast<CDrawImage*>(doc.CreateObject(KindImage, 40, 0, 90, 40));
    ASSERT_EQ(emf->SetEmfBits(smallEmf()), 1);
    doc.CreateObject(KindDimension, 0, 100, 200, 100)->SetText("2,00 m");
    auto* arc = static_cast<CDrawArc*>(doc.CreateObject(KindArc, 0, 0, 100, 100));
    arc->ComputeEnds();
    arc->MoveHandleTo(9, 75, 10);
    arc->m_nArcValue = 3;
    // ComputeEnds is left out here, so this arc is written with its ends unset, unlike the one
    // before it.
    doc.CreateObject(KindArc, 200, 200, 100, 100); // unset ends
    doc.GetObject(0)->m_nReserved = -5;

    const Bytes first = doc.DrawingBytes();
    CDrawDocument back;
    ASSERT_EQ(back.ReadDrawing(first, 0, static_cast<std::int64_t>(first.size()) - 1), 1);
    ASSERT_EQ(back.GetCount(), doc.GetCount());
    // Comparing bytes rather than getters covers the reserved fields as well. The indexes below
    // follow the order of creation: 5 is the text field, 6 the bitmap and 7 the metafile.
    EXPECT_EQ(back.DrawingBytes(), first);
    EXPECT_EQ(static_cast<CDrawImage*>(back.GetObject(6))->GetBitmap().pixel(1, 1), 0x00FF00u);
    EXPECT_EQ(static_cast<CDrawImage*>(back.GetObject(7))->GetPictureKind(), CDrawImage::PictureEmf);
    EXPECT_EQ(back.GetObject(5)->GetLayer(), 0x8001u);
    EXPECT_EQ(back.GetObject(5)->GetTextAlign(), 2);
    // Clones write the same records.
    for (int i = 0; i < doc.GetCount(); ++i) {
        const auto clone = doc.GetObject(i)->Clone();
        // Both buffers start at zero, so bytes that WriteRecord leaves alone compare equal.
        Bytes a(doc.GetObject(i)->GetRecordSize(), 0), c(clone->GetRecordSize(), 0);
        doc.GetObject(i)->WriteRecord(a, 0);
        clone->WriteRecord(c, 0);
        EXPECT_EQ(a, c) << i;
    }
}

TEST(DrawBuffer, ClipboardBlockLayout)
{
    CDrawDocument doc;
    CDrawObject* a = doc.CreateObject(KindRectangle, 0, 0, 10, 10);
    CDrawObject* b = doc.CreateObject(KindLine, 5, 5, 50, 50);
    CDrawObject* order[] = {b, a}; // in the order of selection
    const Bytes block = ClipboardBlock(order, 10, 10);
    // Tag and records alone: the ten bytes that close a drawing are not part of the block.
    EXPECT_EQ(block.size(), 4 + a->GetRecordSize() + b->GetRecordSize());
    EXPECT_EQ(std::string(block.begin(), block.begin() + 4), "V003");
    EXPECT_EQ(block[4 + b->GetRecordSize() - 1], 0); // zero gap byte
    // The line comes first because it was selected first; its left edge is 5 + 10 = 15.
    EXPECT_EQ(get32(block, 4 + 3), 15); // the line moved by the grid
    CDrawDocument paste;
    // The block is read by the same reader as a whole drawing, which therefore has to do without
    // the closing bytes.
    ASSERT_EQ(paste.ReadDrawing(block, 0, static_cast<std::int64_t>(block.size()) - 1), 1);
    ASSERT_EQ(paste.GetCount(), 2);
    EXPECT_EQ(paste.GetObject(0)->GetRect(), (DrawRect{15, 15, 60, 60}));
    EXPECT_EQ(paste.GetObject(1)->GetRect(), (DrawRect{10, 10, 20, 20}));
    EXPECT_EQ(b->GetRect(), (DrawRect{5, 5, 50, 50})); // originals stay
}

} // namespace
} // namespace skitzel
