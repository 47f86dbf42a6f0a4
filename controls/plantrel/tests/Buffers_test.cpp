// The links buffer and the drawing-objects buffer: layout, round trips and
// damaged buffers.
#include "controls/plantrel/Model.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace plantrel::testing {
namespace {

// Turns blank-separated hex pairs into bytes. Each token becomes one byte whatever its length, so
// adjoining string literals need the blank at their seam: "EE" "EE" would be read as EEEE and cut
// to a single EE. A token that is not hex makes std::stoul throw and fails the test.
std::vector<std::uint8_t> fromHex(const std::string& hex)
{
    std::vector<std::uint8_t> out;
    std::istringstream in(hex);
    std::string byte;
    while (in >> byte)
        out.push_back(std::uint8_t(std::stoul(byte, nullptr, 16)));
    return out;
}

// Gives the chart the state that kThreeLinks describes. The bars come first because AddBeziehung
// refuses a link whose bar does not exist, and the links are added in the order of the fixture's
// records, since the tests compare whole buffers.
Model& threeLinks(Model& m)
{
    addBar(m, 1, 1, kMon1, 2);
    addBar(m, 2, 2, kMon1, 2);
    addBar(m, 3, 3, kMon1, 2);
    m.AddBeziehung(1, 2, EA, 2, kWorkDays);
    m.AddBeziehung(1, 3, AA, -1, kCalendarDays);
    m.AddBeziehung(2, 3, EE, 0, kWorkDays);
    return m;
}

// Successor, predecessor, type, lag, calendar; the 4 bytes after each
// record and the 10 at the end are the caller's (EE here).
const char* const kThreeLinks =
    "56 30 30 31 "
    "16 02 00 00 00 01 00 00 00 01 00 02 00 01 00 EE EE EE EE "
    "16 03 00 00 00 01 00 00 00 02 00 FF FF 02 00 EE EE EE EE "
    "16 03 00 00 00 02 00 00 00 03 00 00 00 01 00 EE EE EE EE "
    "EE EE EE EE EE EE EE EE EE EE";

TEST(PlantrelLinksBuffer, ThreeLinksMatchTheFixture)
{
    Model m;
    threeLinks(m);
    // 71 bytes: 4 for the version, 19 for each link (15 written and 4 left to the caller) and 10
    // at the end.
    ASSERT_EQ(m.GetLinksBufferSize(), 3 * 19 + 14);
    // The EE fill makes the bytes that GetLinks leaves alone visible; with a zero fill, a stray
    // zero written there would go unnoticed.
    std::vector<std::uint8_t> buf(std::size_t(m.GetLinksBufferSize()), 0xEE);
    ASSERT_EQ(m.GetLinks(&buf), 1);
    EXPECT_EQ(buf, fromHex(kThreeLinks));
}

TEST(PlantrelLinksBuffer, SetLinksThenGetLinksGivesTheSameBytes)
{
    const auto fixture = fromHex(kThreeLinks);
    Model m;
    addBar(m, 1, 1, kMon1, 2);
    addBar(m, 2, 2, kMon1, 2);
    addBar(m, 3, 3, kMon1, 2);
    ASSERT_EQ(m.SetLinks(&fixture, 0), 1);
    // GetNumBeziehungen answers the index of the last link, so three links give 2 and a chart
    // without links gives -1.
    ASSERT_EQ(m.GetNumBeziehungen(), 2);
    std::vector<std::uint8_t> again(fixture.size(), 0xEE);
    ASSERT_EQ(m.GetLinks(&again), 1);
    EXPECT_EQ(again, fixture);
    // The chain of the plan file hands one more zero byte: taken the same.
    auto withZero = fixture;
    withZero.push_back(0);
    // This chart has no bars at all, so the comparison also shows that reading links does not
    // depend on bars being there.
    Model other;
    ASSERT_EQ(other.SetLinks(&withZero, 0), 1);
    EXPECT_EQ(other.links(), m.links());
}

TEST(PlantrelLinksBuffer, SizesAndRefusedArrays)
{
    Model m;
    // Without links the size is 0, not the 14 bytes of version and tail, and GetLinks then accepts
    // an empty array.
    EXPECT_EQ(m.GetLinksBufferSize(), 0);
    std::vector<std::uint8_t> empty;
    EXPECT_EQ(m.GetLinks(&empty), 1);
    threeLinks(m);
    EXPECT_EQ(m.GetLinks(nullptr), 0);
    // One byte short of the 71 needed. The refusal must come before the first write, because the
    // array has to stay all zero.
    std::vector<std::uint8_t> small(70, 0);
    // Only the low 16 bits are compared, so -1 and 65535 both pass as the answer for a wrong size.
    EXPECT_EQ(m.GetLinks(&small) & 0xFFFF, 0xFFFF);
    EXPECT_EQ(small, std::vector<std::uint8_t>(70, 0));
}

TEST(PlantrelLinksBuffer, DamagedBuffersAreRefusedAndTheChartKeepsItsLinks)
{
    const auto good = fromHex(kThreeLinks);
    // Offsets add the 4 version bytes to a place within the record: the successor starts at 1, the
    // type at 9, the lag at 11 and the calendar at 13. The -100 case uses the second record, whose
    // lag is FF FF, so that changing its low byte to 9C is enough. The number case turns successor
    // 2 into 0x00100002, which is 1048578 and has seven digits.
    struct Case {
        const char* what;
        std::size_t at;  // byte to change, or the length to cut to
        int value;       // -1: cut
    } cases[] = {
        {"version", 3, '2'},      {"cut record", 30, -1},   {"type 0", 4 + 9, 0},
        {"type 5", 4 + 9, 5},     {"calendar 3", 4 + 13, 3}, {"lag 1000", 4 + 11, 0xE8},
        {"lag -100", 4 + 19 + 11, 0x9C}, {"number past six digits", 4 + 1 + 2, 0x10},
        {"only three bytes", 3, -1},
    };
    for (const auto& c : cases) {
        auto bad = good;
        if (c.value < 0) {
            bad.resize(c.at);
        } else {
            bad[c.at] = std::uint8_t(c.value);
            if (std::string(c.what) == "lag 1000")
                bad[c.at + 1] = 0x03;
        }
        Model m;
        threeLinks(m);
        // Takes away the link 2 -> 3, successor named first. The chart now differs from the
        // buffer, so links wrongly taken over from a damaged buffer would show up in the
        // comparison with before.
        m.RemoveBeziehung(3, 2);
        const auto before = m.links();
        EXPECT_EQ(m.SetLinks(&bad, 1), 0) << c.what;
        EXPECT_EQ(m.links(), before) << c.what;
    }
    Model m;
    EXPECT_EQ(m.SetLinks(nullptr, 0), 0);
}

TEST(PlantrelLinksBuffer, LinksToAbsentBarsAreKeptButNotCalculated)
{
    const auto fixture = fromHex(kThreeLinks);
    Model m;
    addBar(m, 1, 1, kMon1, 2);
    // Bar 3 starts well away from where its link puts it; its move to the day before kMon1 proves
    // that the calculation asked for by the 1 in SetLinks took place.
    addBar(m, 3, 3, kMon1 + 20, 2);
    ASSERT_EQ(m.SetLinks(&fixture, 1), 1);
    // The last index is 2, so all three links are held although two of them name the absent bar 2.
    EXPECT_EQ(m.GetNumBeziehungen(), 2);
    // 1 -> 3 AA -1 calendar days was calculated; the links of 2 were not.
    EXPECT_EQ(m.FBd(3), kMon1 - 1);
    std::vector<std::uint8_t> again(fixture.size(), 0xEE);
    m.GetLinks(&again);
    EXPECT_EQ(again, fixture);
}

// --- drawing objects --------------------------------------------------------------

// A 1x1 24-bit BMP.
std::vector<std::uint8_t> tinyBmp()
{
    return fromHex("42 4D 3A 00 00 00 00 00 00 00 36 00 00 00 28 00 00 00 01 00 00 00 01 00 00 00 01 00 18 00 "
                   "00 00 00 00 04 00 00 00 13 0B 00 00 13 0B 00 00 00 00 00 00 00 00 00 00 FF 00 00 00");
}

// Writes the bytes into the test's temporary directory and answers the full path. The stream is a
// temporary that closes at the end of its statement, so the file is complete before SetImage reads
// it. Binary mode keeps line-end bytes unchanged on Windows.
std::string writeFile(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// Builds three objects numbered 1 to 3 in the order they are added: text field, picture, line. The
// line is then sent to the back, so the list and the buffer hold line, text field, picture. Tests
// that use byte offsets rely on this order.
Model& sampleDrawing(Model& m)
{
    const auto text = m.drawingObjects().add(DrawText, 10, 20, 300, 80);
    m.EditDrawingObject(text, 0xFFFFE0, 0x0000FF, 2, "Gerüst prüfen", 1, 0);
    m.SetTextAttribute(text, "Tahoma", 12, 0x00FF00, 1, 0, 1);
    const auto picture = m.drawingObjects().add(DrawPicture, 5, 5, 50, 50);
    EXPECT_EQ(m.SetImage(picture, writeFile("tiny.bmp", tinyBmp())), 1);
    m.SetDrawingObjectPos(picture, 2);
    const auto line = m.drawingObjects().add(DrawLine, 0, 0, 100, 100);
    m.SetDrawingObjectZOrder(line, 4);
    return m;
}

TEST(PlantrelDrawingBuffer, TextFieldAndPictureRoundTripUnchanged)
{
    Model m;
    sampleDrawing(m);
    const auto size = m.GetDrawObjBufferSize();
    // Three records of 4 + 61 + text, font and picture bytes, one separator
    // each, the version and the slack.
    EXPECT_EQ(size, 4 + (65 + 13 + 6 + 1) + (65 + 5 + 58 + 1) + (65 + 5 + 1) + 10);
    // This array starts as AA and the one for the second chart as 55. They can only end up equal
    // if GetDrawingObjects writes all bytes, the slack at the end included; GetLinks, by contrast,
    // leaves some to the caller.
    std::vector<std::uint8_t> buf(std::size_t(size), 0xAA);
    ASSERT_EQ(m.GetDrawingObjects(&buf), 1);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 4), "V001");

    Model other;
    ASSERT_EQ(other.SetDrawingObjects(&buf), 1);
    // Compares the lists as a whole, so the stacking order has to survive as well as the fields.
    EXPECT_EQ(other.drawingObjects().objects(), m.drawingObjects().objects());
    ASSERT_EQ(other.drawingObjects().objects().size(), 3u);
    EXPECT_EQ(other.drawingObjects().objects()[0].kind, DrawLine);  // sent to the back
    const DrawingObject* text = other.drawingObjects().find(1);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Gerüst prüfen");
    std::string font;
    std::int16_t fsize, bold, underline, italic;
    std::int32_t colour;
    ASSERT_EQ(other.GetTextAttribute(1, font, fsize, colour, bold, underline, italic), 1);
    EXPECT_EQ(font, "Tahoma");
    EXPECT_EQ(fsize, 12);
    EXPECT_EQ(colour, 0x00FF00);
    EXPECT_EQ(italic, 1);
    EXPECT_EQ(other.drawingObjects().find(2)->picture, tinyBmp());
    EXPECT_TRUE(other.drawingObjects().find(2)->behindBars);

    std::vector<std::uint8_t> again(buf.size(), 0x55);
    ASSERT_EQ(other.GetDrawingObjects(&again), 1);
    EXPECT_EQ(again, buf);
}

TEST(PlantrelDrawingBuffer, RecordLayout)
{
    Model m;
    const auto id = m.drawingObjects().add(DrawRectangle, 1, 2, 3, 4);
    std::vector<std::uint8_t> buf(std::size_t(m.GetDrawObjBufferSize()));
    // The length field counts the 66 bytes between itself and the separator, so a record takes 4 +
    // 66 + 1 = 71 bytes.
    ASSERT_EQ(buf.size(), 4u + 4 + 66 + 1 + 10);
    // The expected bytes still name Arial, which shows that the refused call changed nothing in
    // the rectangle.
    m.SetTextAttribute(id, "x", 1, 1, 1, 1, 1);  // not a text field: refused
    ASSERT_EQ(m.GetDrawingObjects(&buf), 1);
    const auto expected = fromHex("56 30 30 31 "
                                  "42 00 00 00 "              // n = 61 + 5
                                  "01 00 00 00 02 00 "        // ID 1, rectangle
                                  "01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 "
                                  "FF FF FF 00 00 00 00 00 "  // fill, frame colour
                                  "01 00 03 00 "              // strength, fill and frame shown
                                  "00 00 00 00 "              // order
                                  "00 00 00 00 "              // no text
                                  "05 00 41 72 69 61 6C "     // "Arial"
                                  "0A 00 00 00 00 00 00 00 00 00 00 00 "
                                  "00 00 00 00 00 "           // no picture
                                  "16 "
                                  "00 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(buf, expected);
}

TEST(PlantrelDrawingBuffer, DamagedBuffersAreRefusedUnknownRecordsSkipped)
{
    Model m;
    sampleDrawing(m);
    std::vector<std::uint8_t> good(std::size_t(m.GetDrawObjBufferSize()));
    m.GetDrawingObjects(&good);
    const std::size_t first = 4;                               // the line's record
    const std::size_t second = first + 4 + 66 + 1;            // the text field's

    // The target holds an ellipse of its own, so a refused buffer that had emptied or partly
    // replaced the list would be noticed.
    Model target;
    target.drawingObjects().add(DrawEllipse, 0, 0, 9, 9);
    const auto before = target.drawingObjects().objects();
    // Takes its buffer by value, which lets callers pass a temporary although SetDrawingObjects
    // wants a pointer. All refusals run against the same target, so one that left a trace would
    // make the following ones fail too.
    auto refused = [&](std::vector<std::uint8_t> bad, const char* what) {
        EXPECT_EQ(target.SetDrawingObjects(&bad), 0) << what;
        EXPECT_EQ(target.drawingObjects().objects(), before) << what;
    };
    {
        auto bad = good;
        bad[1] = '1';
        refused(bad, "version");
    }
    refused(std::vector<std::uint8_t>(good.begin(), good.begin() + 4), "four bytes");
    // The cut lies 30 bytes into the second record. The first is complete by then, yet it must not
    // reach the chart.
    refused(std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(second + 30)), "cut record");
    {
        auto bad = good;
        // Changes the second byte of the length, turning 0x42 into 0x7F42, or 32578 bytes.
        bad[first + 1] = 0x7F;  // a length beyond the array
        refused(bad, "length");
    }
    {
        auto bad = good;
        bad[first + 4 + 66] = 0;  // the separator
        refused(bad, "separator");
    }
    {
        auto bad = good;
        // The text length sits 38 bytes into the record's content. 0x40 claims 64 bytes of text
        // where the record has 19 for text and font name together.
        bad[second + 4 + 38] = 0x40;  // text length beyond its record
        refused(bad, "text length");
    }
    EXPECT_EQ(target.SetDrawingObjects(nullptr), 0);

    // A record of an unknown kind is skipped, the others are read.
    auto unknown = good;
    // The kind follows the 4 length bytes and the 4 ID bytes. The record's length stays valid,
    // which lets the reader step over it to the text field.
    unknown[first + 8] = 99;
    ASSERT_EQ(target.SetDrawingObjects(&unknown), 1);
    // Two objects, not three: a buffer that is accepted replaces the list, and the target's
    // ellipse is gone.
    ASSERT_EQ(target.drawingObjects().objects().size(), 2u);
    EXPECT_EQ(target.drawingObjects().objects()[0].kind, DrawText);
}

TEST(PlantrelDrawingObjects, MembersAndTheirAnswers)
{
    Model m;
    EXPECT_EQ(m.GetDrawObjBufferSize(), 0);
    std::vector<std::uint8_t> none;
    EXPECT_EQ(m.GetDrawingObjects(&none), 1);
    EXPECT_EQ(m.drawingObjects().add(5, 0, 0, 1, 1), 0);
    const auto a = m.drawingObjects().add(DrawRectangle, 0, 0, 1, 1);
    const auto b = m.drawingObjects().add(DrawEllipse, 0, 0, 1, 1);
    const auto c = m.drawingObjects().add(DrawPicture, 0, 0, 1, 1);
    // Lists the IDs from back to front, the order in which the chart keeps its objects.
    auto order = [&] {
        std::vector<std::int32_t> ids;
        for (const auto& o : m.drawingObjects().objects())
            ids.push_back(o.id);
        return ids;
    };
    // The codes are traced from a, b, c: 1 brings to the front, 3 moves one step back, 2 one step
    // forward and 4 sends to the back. Each expectation builds on the order left by the call
    // before.
    EXPECT_EQ(m.SetDrawingObjectZOrder(a, 1), 1);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{b, c, a}));
    EXPECT_EQ(m.SetDrawingObjectZOrder(a, 3), 1);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{b, a, c}));
    EXPECT_EQ(m.SetDrawingObjectZOrder(b, 2), 1);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{a, b, c}));
    EXPECT_EQ(m.SetDrawingObjectZOrder(c, 4), 1);
    EXPECT_EQ(order(), (std::vector<std::int32_t>{c, a, b}));
    EXPECT_EQ(m.SetDrawingObjectZOrder(c, 5), 0);
    EXPECT_EQ(m.SetDrawingObjectPos(a, 3), 0);
    EXPECT_EQ(m.EditDrawingObject(99, 0, 0, 1, "", 0, 0), -1);
    // One byte too small is answered with 0 here, unlike GetLinks, which has its own code for a
    // wrong size.
    std::vector<std::uint8_t> small(std::size_t(m.GetDrawObjBufferSize()) - 1);
    EXPECT_EQ(m.GetDrawingObjects(&small), 0);
    EXPECT_EQ(m.GetDrawingObjects(nullptr), 0);

    // Pictures: BMP, placeable and plain WMF, EMF; nothing else.
    std::vector<std::uint8_t> emf(88, 0);
    // Apart from the record type here and the signature at offset 40 the header stays zero, and it
    // is still taken as an EMF.
    emf[0] = 1;
    emf[40] = 0x20, emf[41] = 0x45, emf[42] = 0x4D, emf[43] = 0x46;
    const auto placeable = fromHex("D7 CD C6 9A 00 00 00 00 00 00 10 00 10 00 A0 05 00 00 00 00 00 00");
    const auto plainWmf = fromHex("01 00 09 00 00 03 00 00 00 00 00 00 00 00 00 00 00 00");
    const auto png = fromHex("89 50 4E 47 0D 0A 1A 0A 00 00 00 0D 49 48 44 52 00 00 00 01 00 00 00 01 08 02 00 00");
    EXPECT_EQ(m.SetImage(c, writeFile("p.emf", emf)), 1);
    EXPECT_EQ(m.drawingObjects().find(c)->pictureFormat, PictureEmf);
    EXPECT_EQ(m.SetImage(c, writeFile("p.wmf", placeable)), 1);
    EXPECT_EQ(m.SetImage(c, writeFile("q.wmf", plainWmf)), 1);
    EXPECT_EQ(m.drawingObjects().find(c)->pictureFormat, PictureWmf);
    // A refused file must leave the earlier picture in place, so the plain WMF is still expected
    // afterwards.
    EXPECT_EQ(m.SetImage(c, writeFile("p.png", png)), 0);
    EXPECT_EQ(m.drawingObjects().find(c)->picture, plainWmf);  // kept
    EXPECT_EQ(m.SetImage(c, (std::filesystem::path(::testing::TempDir()) / "missing.bmp").string()), 0);
    EXPECT_EQ(m.SetImage(a, writeFile("a.bmp", tinyBmp())), 0);  // not a picture object

    EXPECT_EQ(m.RemoveDrawingObject(a), 1);
    EXPECT_EQ(m.RemoveDrawingObject(a), 0);
    m.RemoveAllDrawingObjects();
    EXPECT_EQ(m.GetDrawObjBufferSize(), 0);
}

} // namespace
} // namespace plantrel::testing

namespace plantrel::testing {
namespace {

// LinksBufferEquals answers for a zeroed array what GetLinks would write:
// any changed byte, a wrong size or a chart without links is unequal.
TEST(PlantrelLinksBuffer, EqualsTellsWhetherGetLinksWouldWriteTheseBytes)
{
    Model m;
    EXPECT_FALSE(m.LinksBufferEquals(nullptr, 0));  // no links
    threeLinks(m);
    // The zero fill matters: GetLinks leaves 4 bytes after each record and 10 at the end as they
    // were, and LinksBufferEquals expects zeros there.
    std::vector<std::uint8_t> buf(std::size_t(m.GetLinksBufferSize()), 0);
    ASSERT_EQ(m.GetLinks(&buf), 1);
    EXPECT_TRUE(m.LinksBufferEquals(buf.data(), buf.size()));
    EXPECT_FALSE(m.LinksBufferEquals(buf.data(), buf.size() - 1));
    // One place of each sort: version, record marker, high byte of the lag, a byte left to the
    // caller within a record, and the last byte of the tail.
    for (std::size_t at : {std::size_t(0), std::size_t(4), std::size_t(4 + 12), std::size_t(4 + 18), buf.size() - 1}) {
        SCOPED_TRACE(at);
        auto anders = buf;
        anders[at] ^= 1;
        EXPECT_FALSE(m.LinksBufferEquals(anders.data(), anders.size()));
    }
    // The last argument 2 changes the lag alone, from 2 to 3. The size stays 71, so the content
    // has to make the difference.
    ASSERT_EQ(m.EditBeziehung(1, 2, EA, 3, kWorkDays, 2), 1);
    EXPECT_FALSE(m.LinksBufferEquals(buf.data(), buf.size()));
}

// The three counts follow what the plan keeps of each change: parts (and
// bars) count for all three, captions and links for their own only;
// designation, colour, pattern, range, rows and redrawing for none.
TEST(PlantrelStand, EachCountRisesWithWhatItsChainKeeps)
{
    Model m;
    threeLinks(m);
    struct Fall {
        const char* was;
        std::function<void(Model&)> tun;
        bool teile, beschriftung, links;
    };
    // The cases run in turn on one chart, so their order counts: "new bar" adds the bar 4 that
    // "removed bar" takes away. No link names bar 4, yet the link count is expected to change in
    // both cases.
    const Fall faelle[] = {
        {"caption", [](Model& x) { x.setTaskCaption(1, 2, "oben"); }, false, true, false},
        {"captions to all, not drawn", [](Model& x) { x.ApplyTextToAll(1, 2, false); }, false, true, false},
        {"link", [](Model& x) { x.RemoveBeziehung(3, 2); }, false, false, true},
        {"link lag", [](Model& x) { x.EditBeziehung(1, 2, EA, 4, kWorkDays, 2); }, false, false, true},
        {"part", [](Model& x) { x.CutSubTask(1, kMon1 + 1); }, true, true, true},
        {"start", [](Model& x) { x.setFBd(2, kMon1 + 7); }, true, true, true},
        {"new bar", [](Model& x) { addBar(x, 4, 4, kMon1, 1); }, true, true, true},
        {"removed bar", [](Model& x) { x.RemoveTask(4, kNoQuestion); }, true, true, true},
        {"designation", [](Model& x) { x.setTaskBezeichnung(1, "anders"); }, false, false, false},
        {"colour", [](Model& x) { x.setFarbe(1, 0x00FF00); }, false, false, false},
        {"pattern", [](Model& x) { x.setMuster(1, 3); }, false, false, false},
        {"rows", [](Model& x) { x.setNumRows(40); }, false, false, false},
        {"redraw", [](Model& x) { x.setAutoRedraw(true); }, false, false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // Read afresh before each change, so a case is judged by its own effect and not by those
        // before it.
        const std::uint64_t t = m.PartStand(), b = m.CaptionStand(), l = m.LinkStand();
        f.tun(m);
        EXPECT_EQ(m.PartStand() != t, f.teile);
        EXPECT_EQ(m.CaptionStand() != b, f.beschriftung);
        EXPECT_EQ(m.LinkStand() != l, f.links);
    }
}

} // namespace
} // namespace plantrel::testing
