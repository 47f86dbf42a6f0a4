// Windows metafiles: the placeable header and its checksum, a recording
// written as a Windows metafile and played back, the object table with
// records the player does not draw with, damage, conversion to EMF.
#include "platform/gfx/Wmf.h"

#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

namespace gfx {
namespace {

using testing::referenceScreen;
using testing::u16At;
using testing::u32At;

// Colours hold red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue. The hand-made records below give the same red as two words, 0x00FF and then 0.
constexpr Color white = 0xFFFFFF;
constexpr Color red = 0x0000FF;

// Takes a plain Canvas, so the same list of calls can go straight to an image or into a recording.
// The pixel comparison of the two pictures rests on that.
void drawShapes(Canvas& c)
{
    c.selectPen(makePen(0, 0, 0));
    c.selectBrush(solidBrush(0x00FF00));
    c.rectangle(5, 5, 40, 30);
    c.selectPen(makePen(0, 2, red));
    c.selectBrush(hatchBrush(4, 0xFF0000));
    c.ellipse(50, 5, 90, 45);
    c.moveTo(5, 50);
    c.lineTo(95, 55);
    c.fillRect(Rect{60, 60, 80, 70}, solidBrush(red));
    Font f;
    f.faceName = "Arial";
    // A negative height asks for characters 12 units high; a positive one would mean the height of
    // the whole line cell.
    f.height = -12;
    c.selectFont(f);
    c.setBkMode(BkMode::Transparent);
    c.textOut(5, 70, "Gefährdung");
}

// A hand-made Windows metafile: 16-bit words of the records after the header.
std::vector<std::uint8_t> wmfOf(std::uint16_t objects, const std::vector<std::vector<std::uint16_t>>& recs)
{
    std::vector<std::uint8_t> b;
    auto put16 = [&](int v) {
        b.push_back(static_cast<std::uint8_t>(v & 0xFF));
        b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    };
    // Nine header words: type, header length in words, version, file size (two words), object
    // slots, largest record (two words) and one unused. Both sizes stay 0, so the tests need a
    // reader that does not depend on them.
    for (int v : {1, 9, 0x300, 0, 0, int(objects), 0, 0, 0})
        put16(v);
    for (const auto& r : recs) {
        // The size counts words, its own two included, and r begins with the function number.
        // {0x012D, 1} gives 2 + 2 = 4 and is written as 4, 0, 0x012D, 1.
        const std::uint32_t words = static_cast<std::uint32_t>(2 + r.size());
        put16(static_cast<std::uint16_t>(words));
        put16(0);
        for (std::uint16_t v : r)
            put16(v);
    }
    // The end record: 3 words, function 0. These are the last 6 bytes, the ones the damage test
    // cuts off.
    for (int v : {3, 0, 0})
        put16(v);
    return b;
}

TEST(Wmf, PlaceableHeaderOfTheDrawingExample)
{
    // A drawing whose range is (10, 20)-(109, 69): w = 100, h = 50.
    const auto h = placeableHeader(Rect{0, 0, 100, 50}, 1000);
    const std::vector<std::uint8_t> b(h.begin(), h.end());
    EXPECT_EQ(u32At(b, 0), 0x9AC6CDD7u);
    EXPECT_EQ(u16At(b, 4), 0u);
    EXPECT_EQ(u16At(b, 6), 0u);
    EXPECT_EQ(u16At(b, 8), 0u);
    EXPECT_EQ(u16At(b, 10), 100u);
    EXPECT_EQ(u16At(b, 12), 50u);
    EXPECT_EQ(u16At(b, 14), 1000u);
    EXPECT_EQ(u32At(b, 16), 0u);
    // The checksum is the XOR of the ten words before it: 0x9AC6 ^ 0xCDD7 = 0x5711, with 1000
    // (0x03E8) 0x54F9, and with 100 ^ 50 = 0x56 the result is 0x54AF.
    EXPECT_EQ(u16At(b, 20), 0x54AFu);
    // The checksum is w ^ h ^ 0x54F9 for boxes at the origin.
    const auto other = placeableHeader(Rect{0, 0, 640, 480}, 1000);
    EXPECT_EQ(u16At(std::vector<std::uint8_t>(other.begin(), other.end()), 20), (640 ^ 480 ^ 0x54F9));
}

TEST(Wmf, ARecordingWrittenAsWindowsMetafilePlaysBackLikeDirectPainting)
{
    Image direct(100, 90, white);
    // The canvas is a temporary that is gone at the end of the statement, so the painting is over
    // before pixels are read.
    drawShapes(*createImageCanvas(direct));
    RecordingCanvas rec(referenceScreen());
    drawShapes(rec);
    const WindowsMetafile wmf = WindowsMetafile::fromEnhanced(rec.close(), Rect{0, 0, 100, 90}, 96);
    ASSERT_TRUE(wmf.isPlaceable());
    EXPECT_EQ(wmf.boundingBox(), (Rect{0, 0, 100, 90}));
    EXPECT_EQ(wmf.unitsPerInch(), 96);
    // Going through the bytes checks the written file as well as the records held in memory.
    const WindowsMetafile back = WindowsMetafile::fromBytes(wmf.bytes());
    Image played(100, 90, white);
    back.play(*createImageCanvas(played));
    int differing = 0;
    // Each comparison adds 0 or 1, so a mismatch is one failure with a count of wrong pixels
    // instead of up to 9000 failures.
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 100; ++x)
            differing += direct.pixel(x, y) != played.pixel(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(Wmf, PlaybackActsOnTheTargetsMappingAndLeavesItsState)
{
    // Window (0, 0) extent (10, 10); a rectangle over the whole window.
    const auto bytes = wmfOf(2, {
        {0x0103, 8},                  // SetMapMode anisotropic
        {0x020B, 0, 0},               // SetWindowOrg y, x
        {0x020C, 10, 10},             // SetWindowExt y, x
        {0x02FC, 0, 0x00FF, 0, 0},    // brush: solid red
        {0x02FA, 5, 0, 0, 0, 0},      // pen: null
        {0x012D, 0}, {0x012D, 1},
        {0x041B, 10, 10, 0, 0},       // Rectangle bottom, right, top, left
    });
    const WindowsMetafile wmf = WindowsMetafile::fromBytes(bytes);
    Image img(100, 100, white);
    auto target = createImageCanvas(img);
    target->setMapMode(MapMode::Anisotropic);
    target->setViewportOrg(Point{20, 30});
    target->setViewportExt(Size{40, 20}); // the caller's fit of the picture
    wmf.play(*target);
    // The 10 x 10 window lands on a viewport of 40 x 20 at (20, 30), so one unit is 4 pixels wide
    // and 2 high and the rectangle covers x 20 to 60, y 30 to 50. The next two points lie just
    // outside it.
    EXPECT_EQ(img.pixel(21, 31), red);
    EXPECT_EQ(img.pixel(58, 48), red);
    EXPECT_EQ(img.pixel(62, 30), white);
    EXPECT_EQ(img.pixel(21, 52), white);
    // The metafile set the window extent to 10 x 10 and selected a null pen; the target must show
    // neither afterwards.
    EXPECT_EQ(target->windowExt(), (Size{1, 1}));
    EXPECT_EQ(target->pen(), blackPen());
}

TEST(Wmf, ARecordThePlayerSkipsStillTakesItsObjectSlot)
{
    const auto bytes = wmfOf(3, {
        {0x00F7, 0x300, 1, 0, 0},     // CreatePalette: slot 0, not drawn with
        {0x02FA, 0, 3, 0, 0x00FF, 0}, // pen: red, 3 wide -> slot 1
        {0x02FC, 1, 0, 0, 0},         // brush: hollow -> slot 2
        {0x012D, 1}, {0x012D, 2},
        {0x041B, 40, 40, 10, 10},     // Rectangle
    });
    Image img(50, 50, white);
    WindowsMetafile::fromBytes(bytes).play(*createImageCanvas(img));
    // If the palette took no slot, the pen would be in slot 0 and the brush in slot 1, and no red
    // pen would be selected. The pen is 3 wide and centred on x = 10.
    EXPECT_EQ(img.pixel(10, 20), red); // the pen of slot 1, not the brush
    EXPECT_EQ(img.pixel(25, 25), white);
}

TEST(Wmf, SelectingADeletedObjectChangesNothingAndDrawingGoesOn)
{
    const auto bytes = wmfOf(2, {
        {0x02FA, 0, 1, 0, 0x00FF, 0}, // pen: red -> slot 0
        {0x012D, 0},
        {0x01F0, 0},                  // deleted while selected
        {0x012D, 0},                  // selecting the free slot
        {0x02FC, 1, 0, 0, 0},         // brush: hollow -> slot 0 again
        {0x012D, 0},
        {0x041B, 40, 40, 10, 10},
    });
    Image img(50, 50, white);
    WindowsMetafile::fromBytes(bytes).play(*createImageCanvas(img));
    // Neither the deletion nor the selection of the free slot puts another pen in place, and the
    // last selection brings in a brush, so the outline is still red.
    EXPECT_EQ(img.pixel(10, 20), red);
    EXPECT_EQ(img.pixel(25, 25), white);
}

TEST(Wmf, DamageIsAnErrorNamingTheRecord)
{
    // atLoad separates damage to the chain of records, which fromBytes must refuse, from damage
    // inside a record, which shows only when that record is played.
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool atLoad;
    };
    std::vector<std::uint8_t> longRecord = wmfOf(1, {{0x041B, 1, 1, 0, 0}});
    // The header takes 18 bytes, so these are the low bytes of the first record's size. It becomes
    // 0x7FFF words in a file of 38 bytes.
    longRecord[18] = 0xFF; // record size far beyond the file
    longRecord[19] = 0x7F;
    std::vector<std::uint8_t> noEnd = wmfOf(1, {{0x041B, 1, 1, 0, 0}});
    noEnd.resize(noEnd.size() - 6);
    const Case cases[] = {
        {"record size beyond the file", longRecord, true},
        {"no end record", noEnd, true},
        {"no header", std::vector<std::uint8_t>(10, 0), true},
        {"object index beyond the table", wmfOf(1, {{0x012D, 7}}), false},
        {"object index beyond the table when deleting", wmfOf(1, {{0x01F0, 7}}), false},
        {"more objects than the table", wmfOf(1, {{0x02FC, 0, 0, 0, 0}, {0x02FC, 0, 0, 0, 0}}), false},
        {"point count beyond the record", wmfOf(1, {{0x0325, 500, 1, 1}}), false},
        {"text beyond the record", wmfOf(1, {{0x0A32, 0, 0, 400, 0, 0x4141}}), false},
        {"bitmap beyond the record", wmfOf(1, {{0x0B41, 0x20, 0xCC, 1, 1, 0, 0, 1, 1, 0, 0, 40, 0, 0x1000, 0, 0x1000, 0, 1, 24}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.atLoad) {
            EXPECT_THROW(WindowsMetafile::fromBytes(c.bytes), base::RuntimeError);
            continue;
        }
        const WindowsMetafile wmf = WindowsMetafile::fromBytes(c.bytes);
        Image img(10, 10, white);
        auto target = createImageCanvas(img);
        try {
            wmf.play(*target);
            // FAIL returns from the test without throwing, so it does not end up in the handler
            // below, and the remaining cases are not run.
            FAIL() << "damage not reported";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_NE(e.context().find("Windows metafile: record "), std::string::npos) << e.context();
        }
        // saveDC returns the level it saved at. A 1 shows that the broken playback left no saved
        // state behind on the target.
        EXPECT_EQ(target->saveDC(), 1);
    }
}

TEST(Wmf, ConversionToEnhancedMapsThePlaceableBoxOntoItsFrame)
{
    RecordingCanvas rec(referenceScreen());
    rec.setMapMode(MapMode::Anisotropic);
    rec.setWindowOrg(Point{10, 20});
    rec.setWindowExt(Size{100, 50});
    // The pen has the colour of the brush, so the corner pixels checked below are red whether the
    // outline or the filling covers them.
    rec.selectPen(makePen(0, 0, red));
    rec.selectBrush(solidBrush(red));
    rec.rectangle(10, 20, 110, 70);
    const WindowsMetafile wmf = WindowsMetafile::fromEnhanced(rec.close(), Rect{10, 20, 110, 70}, 96);
    const Metafile emf = wmf.toEnhanced(referenceScreen());
    // 96 units per inch on a 96 dpi screen: one unit one pixel.
    EXPECT_EQ(emf.header().bounds, (Rect{0, 0, 99, 49}));
    Image img(120, 60, white);
    emf.play(*createImageCanvas(img), Rect{0, 0, 100, 50});
    EXPECT_EQ(img.pixel(0, 0), red);
    // The bounds include their last pixel, 99 and 49, while the target rectangle ends before 100
    // and 50. Both describe 100 x 50 pixels, so column 100 stays white.
    EXPECT_EQ(img.pixel(99, 49), red);
    EXPECT_EQ(img.pixel(100, 49), white);
}

} // namespace
} // namespace gfx
