// The recording canvas: the header of a known drawing field by field, the
// records its calls become, objects written once and kept while a saved
// level selects them, text measured on the reference device, text records
// byte for byte and word breaking by Qt's measure.
#include "platform/gfx/Metafile.h"

#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::countOf;
using testing::i32At;
using testing::RecordAt;
using testing::records;
using testing::referenceScreen;
using testing::u16At;
using testing::u32At;

// EMF record numbers used below.
enum : std::uint32_t {
    // These are the values of the first four bytes of a record. The next four hold its size, so a
    // record's own fields start at offset 8, and the offsets in the tests below are counted from
    // the record's start.
    EmrHeader = 1, EmrEof = 14, EmrSetTextColor = 24, EmrSaveDC = 33, EmrRestoreDC = 34,
    EmrSelectObject = 37, EmrCreatePen = 38, EmrCreateBrush = 39, EmrDeleteObject = 40,
    EmrRectangle = 43, EmrLineTo = 54, EmrExtSelectClipRgn = 75, EmrBitBlt = 76, EmrStretchDIBits = 81,
    EmrCreateFont = 82, EmrExtTextOutW = 84, EmrPolyline16 = 87, EmrPolyline = 4,
};

TEST(RecordingCanvas, HeaderFieldsOfAKnownDrawingStandAtTheirOffsets)
{
    RecordingCanvas rec(referenceScreen());
    rec.selectPen(makePen(0, 1, 0x000000));
    rec.selectBrush(solidBrush(0x00FF00));
    rec.rectangle(10, 20, 110, 70);
    const Metafile mf = rec.close();
    const std::vector<std::uint8_t>& b = mf.bytes();
    // Stops the test if the file is shorter than a header, since the lines below read at fixed
    // offsets up to byte 103.
    ASSERT_GE(b.size(), 108u);
    EXPECT_EQ(u32At(b, 0), 1u);            // EMR_HEADER
    EXPECT_EQ(u32At(b, 4), 108u);          // header size
    EXPECT_EQ(i32At(b, 8), 10);            // bounds: inclusive pixels
    EXPECT_EQ(i32At(b, 12), 20);
    // The rectangle ends at 110 and 70, but right and bottom edges aren't drawn, so the last
    // pixels touched are 109 and 69.
    EXPECT_EQ(i32At(b, 16), 109);
    EXPECT_EQ(i32At(b, 20), 69);
    EXPECT_EQ(i32At(b, 24), 265);          // frame: 0.01 mm, to bounds + 1 (10 px at 96 dpi = 264.6)
    EXPECT_EQ(i32At(b, 28), 529);
    // Worked out from the device's size in micrometres: 110 * 33866.7 / 1280 = 2910.4. The whole
    // millimetres of the header would give 110 * 33900 / 1280 = 2913.
    EXPECT_EQ(i32At(b, 32), 2910);         // 110 px
    EXPECT_EQ(i32At(b, 36), 1852);         // 70 px
    EXPECT_EQ(std::memcmp(b.data() + 40, " EMF", 4), 0);
    EXPECT_EQ(u32At(b, 44), 0x10000u);
    EXPECT_EQ(u32At(b, 48), b.size());     // bytes
    const auto rs = records(b);
    EXPECT_EQ(u32At(b, 52), rs.size());    // records, header and end included
    EXPECT_EQ(u16At(b, 56), 3u);           // handle table: slot 0 and two objects
    EXPECT_EQ(i32At(b, 72), 1280);         // reference device pixels
    EXPECT_EQ(i32At(b, 76), 1024);
    EXPECT_EQ(i32At(b, 80), 339);          // millimetres
    EXPECT_EQ(i32At(b, 84), 271);
    // 1280 pixels at 96 dpi are 338.667 mm, which the field above rounds to 339.
    EXPECT_EQ(i32At(b, 100), 338667);      // micrometres
    EXPECT_EQ(rs.front().type, EmrHeader);
    EXPECT_EQ(rs.back().type, EmrEof);
    EXPECT_EQ(countOf(rs, EmrRectangle), 1u);
    EXPECT_EQ(countOf(rs, EmrCreatePen), 1u);
    EXPECT_EQ(countOf(rs, EmrCreateBrush), 1u);

    // The parsed header must agree with the raw bytes read above, so an error in the reading can't
    // hide one in the writing.
    const EmfHeader& h = mf.header();
    EXPECT_EQ(h.bounds, (Rect{10, 20, 109, 69}));
    EXPECT_EQ(h.frame, (Rect{265, 529, 2910, 1852}));
    EXPECT_EQ(h.records, rs.size());
    EXPECT_FALSE(h.boundsEmpty());
}

TEST(RecordingCanvas, MeasuredSizeTakesTheBoundsOrFallsBackToTheFrame)
{
    EmfHeader h;
    // With bounds present the size is right minus left, 110 - 10 = 100, without adding a pixel for
    // the inclusive edge.
    h.bounds = Rect{10, 20, 110, 70};
    EXPECT_EQ(measuredPixelSize(h, referenceScreen()), (Size{100, 50}));
    // Empty bounds, frame to 50 mm: 1280 px over 339 mm is 3 px per mm.
    h.bounds = Rect{0, 0, -1, -1};
    // The frame counts hundredths of a millimetre. Vertically, 1024 / 271 is also cut to 3 pixels
    // per mm, so 20 mm give 60. Dividing last would give about 189 and 76 pixels instead.
    h.frame = Rect{0, 0, 5000, 2000};
    EXPECT_EQ(measuredPixelSize(h, referenceScreen()), (Size{150, 60}));
    // Our own recording: the inclusive bounds of a 100 x 50 rectangle.
    RecordingCanvas rec(referenceScreen());
    // The far corner is 111, 71 because the bounds stop one pixel short, at 110 and 70, which
    // makes the difference exactly 100 x 50.
    rec.rectangle(10, 20, 111, 71);
    EXPECT_EQ(measuredPixelSize(rec.close().header(), referenceScreen()), (Size{100, 50}));
}

TEST(RecordingCanvas, NothingDrawnGivesEmptyBoundsAndFrame)
{
    RecordingCanvas rec(referenceScreen());
    rec.setTextColor(0x0000FF); // attributes alone draw nothing
    rec.moveTo(5, 5);
    const Metafile mf = rec.close();
    EXPECT_TRUE(mf.header().boundsEmpty());
    // Bounds include their last pixel, so {0, 0, 0, 0} would mean one pixel at the origin. Nothing
    // at all has to be written with right and bottom at -1.
    EXPECT_EQ(mf.header().bounds, (Rect{0, 0, -1, -1}));
    EXPECT_EQ(mf.header().frame, (Rect{0, 0, -1, -1}));
    EXPECT_EQ(i32At(mf.bytes(), 16), -1);
    EXPECT_EQ(i32At(mf.bytes(), 20), -1);
}

TEST(RecordingCanvas, BoundsFollowTheMappingAndThePenWidth)
{
    RecordingCanvas rec(referenceScreen());
    // The origin only moves the mapping. The record keeps logical points, while the header's
    // bounds are in device pixels and have to include the shift.
    rec.setViewportOrg(Point{100, 50});
    rec.selectPen(makePen(0, 5, 0));
    const Point line[] = {{0, 0}, {40, 0}};
    rec.polyline(line);
    const Metafile mf = rec.close();
    // The line lies at device (100, 50)-(140, 50), widened by half the pen.
    EXPECT_EQ(mf.header().bounds, (Rect{98, 48, 142, 52}));
    EXPECT_EQ(countOf(records(mf.bytes()), EmrPolyline16), 1u);
}

TEST(RecordingCanvas, CoordinatesBeyondSixteenBitsUseTheWideRecord)
{
    RecordingCanvas rec(referenceScreen());
    // The 16-bit record holds coordinates up to 32767. One point beyond that puts the whole
    // polyline into the wide record, not just that point.
    const Point line[] = {{0, 0}, {70000, 10}};
    rec.polyline(line);
    const auto rs = records(rec.close().bytes());
    EXPECT_EQ(countOf(rs, EmrPolyline), 1u);
    EXPECT_EQ(countOf(rs, EmrPolyline16), 0u);
}

TEST(RecordingCanvas, ObjectsAreWrittenOnceAndSelectedAgainWhenTheirValueReturns)
{
    RecordingCanvas rec(referenceScreen());
    const Pen red = makePen(0, 0, 0x0000FF);
    const Pen blue = makePen(0, 0, 0xFF0000);
    // Blue and red take turns, so each pass needs a select record, but only the first use of
    // either colour creates a pen. That gives 100 selections and 2 creations.
    for (int i = 0; i < 100; ++i) {
        rec.selectPen(i % 2 ? red : blue);
        rec.moveTo(i, 0);
        rec.lineTo(i, 10);
    }
    const auto rs = records(rec.close().bytes());
    EXPECT_EQ(countOf(rs, EmrCreatePen), 2u);
    EXPECT_EQ(countOf(rs, EmrSelectObject), 100u);
    EXPECT_EQ(countOf(rs, EmrLineTo), 100u);
    EXPECT_EQ(countOf(rs, EmrDeleteObject), 0u);
}

TEST(RecordingCanvas, ManyDistinctObjectsKeepTheTableSmallButNeverDropASavedSelection)
{
    RecordingCanvas rec(referenceScreen());
    rec.selectPen(makePen(0, 0, 0x123456));
    rec.lineTo(1, 1); // this pen is selected when the level is saved
    rec.saveDC();
    // None of these 200 pens is used again, so their slots can be freed once another pen is
    // selected. The pen from before saveDC is different: it isn't selected now, yet the saved
    // level still refers to it.
    for (int i = 0; i < 200; ++i) {
        rec.selectPen(makePen(0, 0, static_cast<Color>(i)));
        rec.lineTo(i, 2);
    }
    rec.restoreDC(-1);
    rec.lineTo(3, 3);
    const Metafile mf = rec.close();
    const auto rs = records(mf.bytes());
    // The table size in the header tells a player how many slots to set aside. It stays bounded
    // although 201 pens were made, because deleted slots are filled again.
    EXPECT_LE(mf.header().handles, 66u);
    EXPECT_GT(countOf(rs, EmrDeleteObject), 100u);
    // The first pen (handle 1) is never deleted: RestoreDC selects it again.
    for (const auto& r : rs) {
        // A delete record has the handle as its first field, at offset 8.
        if (r.type == EmrDeleteObject) {
            EXPECT_NE(u32At(mf.bytes(), r.offset + 8), 1u);
        }
    }
    // After RestoreDC the saved pen is current in the stream: no new selection.
    EXPECT_EQ(rs[rs.size() - 2].type, EmrLineTo);
    EXPECT_EQ(rs[rs.size() - 3].type, EmrRestoreDC);
    // The level is stored relative to the current one, as it was passed to restoreDC: -1 is the
    // level saved last.
    EXPECT_EQ(i32At(mf.bytes(), rs[rs.size() - 3].offset + 8), -1);
}

TEST(RecordingCanvas, AttributesAreRecordedOnlyWhenTheyChange)
{
    RecordingCanvas rec(referenceScreen());
    rec.setTextColor(0x0000FF);
    rec.setTextColor(0x0000FF);
    // Setters return the value they replace. The repeated red adds no record but must still be
    // remembered as the current colour.
    EXPECT_EQ(rec.setTextColor(0x00FF00), 0x0000FFu);
    EXPECT_EQ(countOf(records(rec.close().bytes()), EmrSetTextColor), 2u);
}

TEST(RecordingCanvas, TextIsMeasuredOnTheReferenceDeviceAndStoredAsUtf16WithSpacing)
{
    RecordingCanvas rec(referenceScreen());
    Font f;
    f.faceName = "Arial";
    // A negative height is the size of the letters themselves, without the extra space above them;
    // the word-breaking test below matches -12 with a 12-pixel font.
    f.height = -12;
    rec.selectFont(f);
    Image img(10, 10);
    // An image canvas at 96 dpi stands in for the reference screen, so the recorder's measures can
    // be compared with a canvas that really draws.
    auto screen = createImageCanvas(img, 96);
    screen->selectFont(f);
    EXPECT_EQ(rec.textExtent("Jänner 2027"), screen->textExtent("Jänner 2027"));
    EXPECT_EQ(rec.textMetrics().height, screen->textMetrics().height);

    rec.textOut(5, 7, "Jänner");
    const Metafile mf = rec.close();
    const auto& b = mf.bytes();
    const auto rs = records(b);
    ASSERT_EQ(countOf(rs, EmrExtTextOutW), 1u);
    EXPECT_EQ(countOf(rs, EmrCreateFont), 1u);
    for (const auto& r : rs) {
        if (r.type != EmrExtTextOutW)
            continue;
        EXPECT_EQ(i32At(b, r.offset + 36), 5); // reference point
        EXPECT_EQ(i32At(b, r.offset + 40), 7);
        // The count is in UTF-16 units: "Jänner" has 6 of them but 7 bytes in UTF-8.
        ASSERT_EQ(u32At(b, r.offset + 44), 6u); // characters
        // Both offsets count from the start of the record and not of the file, so r.offset is
        // added wherever they are used. The second unit of the string is 2 bytes further on.
        const std::uint32_t offString = u32At(b, r.offset + 48);
        EXPECT_EQ(u16At(b, r.offset + offString + 2), 0xE4u); // "ä"
        const std::uint32_t offDx = u32At(b, r.offset + 72);
        // There is one 4-byte advance for each unit. Together they must give the measured width,
        // or text played back would be wider or narrower than it was laid out.
        int sum = 0;
        for (int i = 0; i < 6; ++i)
            sum += i32At(b, r.offset + offDx + 4 * i);
        EXPECT_EQ(sum, screen->textExtent("Jänner").cx);
    }
}

// The whole text record as the file layout has it, built here from the
// text, its reference point and clip, and the measures of the screen.
std::vector<std::uint8_t> expectedTextRecord(const std::vector<std::uint8_t>& b, const RecordAt& r, Point at,
                                             const QString& s, const Rect* clip, Canvas& screen)
{
    std::vector<std::uint8_t> e;
    // Writes the low byte first, whatever the byte order of the machine the test runs on.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            e.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Two bytes per unit, rounded up to a multiple of four so that the advances start aligned:
    // "ab" needs 4 bytes and stays at 4, "abc" needs 6 and takes 8.
    const std::uint32_t stringBytes = static_cast<std::uint32_t>((s.size() * 2 + 3) & ~3);
    put32(84);
    // The fixed part of 76 bytes, the padded string and four bytes of advance per unit. For "a"
    // that is 76 + 4 + 4 = 84.
    put32(static_cast<std::uint32_t>(76 + stringBytes + 4 * s.size()));
    for (int i = 0; i < 4; ++i) // the bounds, which the bounds tests check
        put32(u32At(b, r.offset + 8 + 4 * i));
    put32(1);
    put32(0);
    put32(0);
    put32(static_cast<std::uint32_t>(at.x));
    put32(static_cast<std::uint32_t>(at.y));
    put32(static_cast<std::uint32_t>(s.size()));
    // The string follows the fixed part directly, and the advances follow the padded string, as
    // the second offset below says.
    put32(76);
    put32(clip ? 4 : 0);
    // Without a clip the rectangle is still written, in the same empty form with -1 that the
    // bounds use.
    const Rect c = clip ? *clip : Rect{0, 0, -1, -1};
    for (int v : {c.left, c.top, c.right, c.bottom})
        put32(static_cast<std::uint32_t>(v));
    put32(76 + stringBytes);
    for (QChar ch : s) {
        e.push_back(static_cast<std::uint8_t>(ch.unicode()));
        e.push_back(static_cast<std::uint8_t>(ch.unicode() >> 8));
    }
    while (e.size() % 4 != 0)
        e.push_back(0);
    // Each character's advance: the rounded widths of the prefixes apart.
    int done = 0;
    // Taking differences keeps rounding from adding up: prefixes 7, 13 and 20 pixels wide give the
    // advances 7, 6 and 7, whose sum is the full width. A combining accent is a unit of its own
    // and gets its own entry.
    for (qsizetype i = 1; i <= s.size(); ++i) {
        const int upTo = screen.textExtent(s.left(i).toStdString()).cx;
        put32(static_cast<std::uint32_t>(upTo - done));
        done = upTo;
    }
    return e;
}

TEST(RecordingCanvas, TextRecordsHoldTheirFieldsByteForByte)
{
    // Lengths of one, two and three units try the padding both ways. The others bring letters
    // outside ASCII, a lone space, a combining accent and letter pairs that a font may join.
    const char* texts[] = {"Jänner", "€ 1.234,50", "Straße", "a", "ab", "abc", " ", "Ωμέγα Ж", "x\u0301y", "office ffi"};
    Image img(10, 10);
    auto screen = createImageCanvas(img, 96);
    for (const char* face : {"Arial", "Times New Roman", "Tahoma"}) {
        Font f;
        f.faceName = face;
        f.height = -13;
        // The expected advances are measured on this canvas, so it needs the same font as the
        // recorder before any record is compared.
        screen->selectFont(f);
        RecordingCanvas rec(referenceScreen());
        rec.selectFont(f);
        const Rect clip{3, 4, 90, 20};
        for (const char* t : texts) {
            rec.textOut(11, 17, t);
            // drawText gets a fresh copy of the rectangle each time, so that clip still holds the
            // original values for the comparison below.
            Rect box = clip;
            rec.drawText(t, box, dt::SingleLine | dt::NoPrefix);
        }
        const Metafile mf = rec.close();
        const auto& b = mf.bytes();
        std::size_t n = 0;
        for (const auto& r : records(b)) {
            if (r.type != EmrExtTextOutW)
                continue;
            // Each text makes two records, textOut first and drawText second: record 5 is drawText
            // of text 2, "Straße". The assertion keeps the index within the list if there are more
            // records than expected.
            ASSERT_LT(n / 2, std::size(texts));
            const QString s = QString::fromUtf8(texts[n / 2]);
            const bool clipped = n % 2 == 1;
            SCOPED_TRACE(std::string(face) + " " + texts[n / 2] + (clipped ? " (DrawText)" : ""));
            const Point at = clipped ? Point{clip.left, clip.top} : Point{11, 17};
            const std::vector<std::uint8_t> got(b.begin() + static_cast<std::ptrdiff_t>(r.offset),
                                                b.begin() + static_cast<std::ptrdiff_t>(r.offset + r.size));
            EXPECT_EQ(got, expectedTextRecord(b, r, at, s, clipped ? &clip : nullptr, *screen));
            ++n;
        }
        // The loop checks only the records it finds, so missing ones show up nowhere but in this
        // count.
        EXPECT_EQ(n, 2 * std::size(texts));
    }
}

TEST(RecordingCanvas, WordBreakingPutsTheWordsOnTheLinesQtsMeasureGives)
{
    // The lines a broken text becomes, against breaking the words by Qt's
    // own measure of each candidate line.
    const char* texts[] = {
        "Absturzsicherung an allen Deckenrändern vor Beginn der Arbeiten anbringen und täglich prüfen",
        "LV 01.02.03 Geländer, Seitenschutz, Bordbrett, dreiteilig, vorhalten € 12,50",
        "office affluent ffi ffl fl fi AVATAR To Wa Ty LT",
        "Ein Wort",
    };
    Font f;
    f.faceName = "Arial";
    f.height = -12;
    QImage device(1, 1, QImage::Format_RGB32);
    // Qt takes the resolution in dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780. The
    // metrics below are made for this device, so that they don't follow the screen of the machine.
    device.setDotsPerMeterX(static_cast<int>(std::lround(96 / 0.0254)));
    device.setDotsPerMeterY(static_cast<int>(std::lround(96 / 0.0254)));
    QFont q("Arial");
    q.setPixelSize(12);
    // Pairs such as "AV" and "To" move together with kerning, which would make lines narrower and
    // could shift a break. The expected lines are measured without it.
    q.setKerning(false);
    const QFontMetricsF m(q, &device);
    for (const char* t : texts)
        for (int width : {60, 97, 140, 233, 400}) {
            SCOPED_TRACE(std::string(t) + " in " + std::to_string(width));
            QStringList expected;
            QString line;
            for (const QString& word : QString::fromUtf8(t).split(u' ')) {
                const QString candidate = line.isEmpty() ? word : line + u' ' + word;
                // The candidate is measured as a whole, with its spaces, and must not exceed the
                // width. An empty line takes any word, so a word wider than the box gets a line to
                // itself. The space at a break belongs to neither line.
                if (!line.isEmpty() && m.horizontalAdvance(candidate) > width) {
                    expected << line;
                    line = word;
                } else {
                    line = candidate;
                }
            }
            // The last line is still open when the words run out. It is never empty, since it
            // holds at least the last word.
            expected << line;
            RecordingCanvas rec(referenceScreen());
            rec.selectFont(f);
            Rect box{0, 0, width, 400};
            rec.drawText(t, box, dt::WordBreak | dt::NoPrefix);
            const Metafile mf = rec.close();
            const auto& b = mf.bytes();
            QStringList got;
            for (const auto& r : records(b))
                if (r.type == EmrExtTextOutW) {
                    QString s;
                    // The text is read back from the record by its own count at offset 44 and
                    // string offset at 48, so the padding behind it doesn't get into the result.
                    for (std::uint32_t i = 0; i < u32At(b, r.offset + 44); ++i)
                        s += QChar(u16At(b, r.offset + u32At(b, r.offset + 48) + 2 * i));
                    got << s;
                }
            EXPECT_EQ(got, expected);
        }
}

TEST(RecordingCanvas, DrawTextWritesOneClippedRecordPerLine)
{
    RecordingCanvas rec(referenceScreen());
    Rect r{0, 0, 200, 100};
    rec.drawText("eins\nzwei\ndrei", r, dt::Left);
    Rect calc{0, 0, 200, 100};
    // CalcRect must leave no record behind: the count below stays at the three lines of the call
    // before.
    rec.drawText("eins", calc, dt::CalcRect | dt::SingleLine); // measures only
    const Metafile mf = rec.close();
    const auto rs = records(mf.bytes());
    EXPECT_EQ(countOf(rs, EmrExtTextOutW), 3u);
    std::vector<int> tops;
    for (const auto& r2 : rs)
        if (r2.type == EmrExtTextOutW) {
            EXPECT_EQ(u32At(mf.bytes(), r2.offset + 52), 4u); // ETO_CLIPPED
            // The clip's right edge is that of the whole box and not of the line's text.
            EXPECT_EQ(i32At(mf.bytes(), r2.offset + 64), 200);  // clip right
            tops.push_back(i32At(mf.bytes(), r2.offset + 40));
        }
    // Stops here if a line is missing, as the checks below index all three. Equal distances show
    // that the lines advance by one fixed height.
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_EQ(tops[0], 0);
    EXPECT_GT(tops[1], tops[0]);
    EXPECT_EQ(tops[2] - tops[1], tops[1] - tops[0]);
    EXPECT_GT(calc.right, 0);
}

TEST(RecordingCanvas, FillRectIsABrushBlitAndTheSelectedBrushComesBack)
{
    RecordingCanvas rec(referenceScreen());
    rec.selectBrush(solidBrush(0x00FF00));
    rec.fillRect(Rect{0, 0, 10, 10}, solidBrush(0x0000FF));
    rec.rectangle(20, 20, 30, 30);
    const Metafile mf = rec.close();
    const auto rs = records(mf.bytes());
    EXPECT_EQ(countOf(rs, EmrBitBlt), 1u);
    // One brush for each colour. The fill selects its own brush for the blit, and the rectangle
    // afterwards gets green back by its handle, without a second creation.
    EXPECT_EQ(countOf(rs, EmrCreateBrush), 2u);
    EXPECT_EQ(mf.header().bounds, (Rect{0, 0, 29, 29}));
}

TEST(RecordingCanvas, ClipRegionsAreStoredAsRectangles)
{
    RecordingCanvas rec(referenceScreen());
    rec.beginPath();
    rec.rectangle(10, 0, 50, 20);
    rec.endPath();
    const Region band = rec.pathToRegion();
    rec.selectClipRegion(&band);
    // A rectangle in a path is its outline: right and bottom edge excluded.
    EXPECT_EQ(rec.clipBox(), (Rect{10, 0, 49, 19}));
    rec.selectClipRegion(nullptr);
    const Metafile mf = rec.close();
    const auto rs = records(mf.bytes());
    // Setting the region writes one record and taking it away another. The field at offset 8 is
    // the size of the region's data, and 0 there marks the removal, which the loop skips because
    // it has no rectangle to read.
    ASSERT_EQ(countOf(rs, EmrExtSelectClipRgn), 2u);
    for (const auto& r : rs)
        if (r.type == EmrExtSelectClipRgn && u32At(mf.bytes(), r.offset + 8) != 0) {
            EXPECT_EQ(u32At(mf.bytes(), r.offset + 12), 5u); // RGN_COPY
            EXPECT_EQ(u32At(mf.bytes(), r.offset + 24), 1u); // one rectangle
            // The rectangles start at offset 48, so 48 is the left edge and 56 the right one.
            EXPECT_EQ(i32At(mf.bytes(), r.offset + 48), 10);
            EXPECT_EQ(i32At(mf.bytes(), r.offset + 56), 49);
        }
    // A path draws nothing and adds no bounds.
    EXPECT_TRUE(mf.header().boundsEmpty());
}

TEST(RecordingCanvas, RegionRectsMergeBandsOfEqualSpans)
{
    // The upper band has a gap from 10 to 20 and the lower one has none. Their spans differ, so
    // they can't be joined, and the result is three rectangles, from top to bottom and from left
    // to right.
    Region r = Region::fromRect(Rect{0, 0, 10, 10});
    r.combine(Region::fromRect(Rect{20, 0, 30, 10}), RegionOp::Or);
    r.combine(Region::fromRect(Rect{0, 10, 30, 20}), RegionOp::Or);
    const std::vector<Rect> rects = regionRects(r);
    ASSERT_EQ(rects.size(), 3u);
    EXPECT_EQ(rects[0], (Rect{0, 0, 10, 10}));
    EXPECT_EQ(rects[1], (Rect{20, 0, 30, 10}));
    EXPECT_EQ(rects[2], (Rect{0, 10, 30, 20}));
    EXPECT_TRUE(regionRects(Region{}).empty());
}

TEST(RecordingCanvas, PicturesBecomeBottomUpDibs)
{
    Image img(3, 2, 0xFFFFFF);
    img.setPixel(0, 0, 0x0000FF); // top-left red
    RecordingCanvas rec(referenceScreen());
    rec.drawImage(Rect{0, 0, 30, 20}, img, Rect{0, 0, 3, 2});
    const Metafile mf = rec.close();
    const auto& b = mf.bytes();
    for (const auto& r : records(b))
        if (r.type == EmrStretchDIBits) {
            // The field at offset 56 says where the pixels start, counted from the record's start.
            // The bitmap header stands at 80, with width and height 4 and 8 bytes into it; a
            // positive height means that the lowest row comes first.
            const std::uint32_t bits = u32At(b, r.offset + 56);
            EXPECT_EQ(i32At(b, r.offset + 80 + 4), 3);  // width
            EXPECT_EQ(i32At(b, r.offset + 80 + 8), 2);  // height, bottom-up
            // The top row is stored last: its first pixel is red (B, G, R).
            const std::size_t top = r.offset + bits + 3 * 4;
            // The 12 bytes skipped are the lower row of three pixels. Blue comes first in memory,
            // so red shows as 0 in the first byte and 0xFF in the third.
            EXPECT_EQ(b[top], 0x00);
            EXPECT_EQ(b[top + 2], 0xFF);
        }
    EXPECT_EQ(mf.header().bounds, (Rect{0, 0, 29, 19}));
}

TEST(RecordingCanvas, AClosedRecordingRecordsNothingMore)
{
    RecordingCanvas rec(referenceScreen());
    rec.rectangle(0, 0, 5, 5);
    const Metafile first = rec.close();
    EXPECT_TRUE(rec.isClosed());
    // Drawing after close is accepted without an error and has no effect. The metafile already
    // handed out keeps its bounds of 0 to 4, and a second close returns a null one.
    rec.rectangle(0, 0, 50, 50);
    EXPECT_TRUE(rec.close().isNull());
    EXPECT_EQ(first.header().bounds, (Rect{0, 0, 4, 4}));
    // The canvas can still be asked about its device after closing.
    EXPECT_EQ(rec.deviceCaps().kind, DeviceKind::Metafile);
}

} // namespace
} // namespace gfx
