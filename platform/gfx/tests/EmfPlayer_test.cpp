// Playback: a recording played back onto its own frame gives the pixels of
// direct painting; the frame is fitted to the destination; the target's
// state and clip are as before; damaged records are errors, not crashes.
#include "platform/gfx/Metafile.h"

#include "platform/base/Error.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

namespace gfx {
namespace {

using testing::differing;
using testing::records;
using testing::referenceScreen;

// Colours keep red in the lowest byte and blue in the third, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr Color white = 0xFFFFFF;
constexpr Color red = 0x0000FF;
constexpr Color blue = 0xFF0000;

// A drawing like a chart: cells, borders, text, a symbol, a hatch, a picture.
void drawSample(Canvas& c)
{
    c.selectPen(makePen(0, 0, 0));
    c.selectBrush(solidBrush(0xFFFFFF));
    // The cells are 16 wide at a step of 15, so neighbours share a border column: cell 0 covers x
    // 10 to 25 and cell 1 starts at 25.
    for (int k = 0; k < 8; ++k)
        c.rectangle(10 + 15 * k, 10, 10 + 15 * k + 16, 26);
    c.fillRect(Rect{10, 40, 60, 60}, solidBrush(red));
    c.selectBrush(hatchBrush(2, blue));
    c.setBkMode(BkMode::Transparent);
    c.rectangle(70, 40, 130, 70);
    c.selectPen(makePen(0, 3, 0x008000));
    c.selectBrush(solidBrush(0x00FFFF));
    c.ellipse(140, 30, 190, 80);
    const Point tri[] = {{200, 80}, {230, 30}, {260, 80}};
    c.polygon(tri);
    c.moveTo(10, 90);
    c.lineTo(280, 95);
    Font f;
    f.faceName = "Arial";
    f.height = -13;
    c.selectFont(f);
    c.setTextColor(0x000080);
    c.textOut(12, 100, "Jänner 2027");
    Rect box{150, 100, 280, 120};
    c.drawText("KW 53", box, dt::Left | dt::SingleLine | dt::VCenter);
    // The 4 x 4 picture is stretched to 20 x 20, so each source pixel becomes a 5 x 5 block. The
    // red one covers x 10 to 14 and y 125 to 129, where the playback test looks for it.
    Image pic(4, 4, 0x00FF00);
    pic.setPixel(0, 0, red);
    c.drawImage(Rect{10, 125, 30, 145}, pic, Rect{0, 0, 4, 4});
    // The save and the restore enclose the clip. Restoring with -1 goes back one level, so the
    // recording ends with no level open and no clip in force.
    c.saveDC();
    c.intersectClipRect(40, 125, 60, 135);
    c.fillRect(Rect{40, 125, 80, 145}, solidBrush(blue)); // clipped to 40..60 x 125..135
    c.restoreDC(-1);
}

// Runs draw against a canvas that records for the fixed reference screen, so results don't depend
// on a real display. The parameter is a plain function pointer: lambdas passed here must not
// capture anything.
Metafile record(void (*draw)(Canvas&))
{
    RecordingCanvas rec(referenceScreen());
    draw(rec);
    return rec.close();
}

// The header's bounds include their last pixel, while a Rect ends one past it. Bounds of
// 100,100,119,109 become 100,100,120,110, which is 20 x 10 pixels; without the added 1 the
// playback would be shrunk instead of one to one.
Rect frameRect(const Metafile& mf)
{
    const Rect b = mf.header().bounds;
    return Rect{b.left, b.top, b.right + 1, b.bottom + 1};
}

TEST(EmfPlayer, PlayedOntoItsFrameItMatchesDirectPainting)
{
    Image direct(300, 160, white);
    // The temporary canvas is destroyed at the end of this statement, so painting is over before
    // the pixels are compared.
    drawSample(*createImageCanvas(direct));
    const Metafile mf = record(drawSample);
    Image played(300, 160, white);
    mf.play(*createImageCanvas(played), frameRect(mf));
    EXPECT_EQ(differing(direct, played), 0);
    // Spot checks: the clipped fill, the picture, a cell border.
    EXPECT_EQ(played.pixel(50, 130), blue);
    // x 70 lies within the requested fill of 40 to 80 but right of the clip's edge at 60. Blue
    // here would mean that the clip was lost between recording and playback.
    EXPECT_EQ(played.pixel(70, 130), white);
    EXPECT_EQ(played.pixel(10, 125), red);
    EXPECT_EQ(played.pixel(10, 10), 0x000000u);
}

TEST(EmfPlayer, TheFrameIsFittedOntoTheDestination)
{
    const Metafile mf = record([](Canvas& c) {
        c.fillRect(Rect{100, 100, 120, 110}, solidBrush(red)); // 20 x 10 pixels
    });
    EXPECT_EQ(mf.header().bounds, (Rect{100, 100, 119, 109}));
    Image img(100, 100, white);
    mf.play(*createImageCanvas(img), Rect{10, 20, 50, 40}); // twice the size
    // The 20 x 10 frame goes onto 40 x 20 pixels, so red must fill x 10 to 49 and y 20 to 39. The
    // two corners inside and the three neighbours outside catch a scale or an offset that is wrong
    // by one pixel.
    EXPECT_EQ(img.pixel(10, 20), red);
    EXPECT_EQ(img.pixel(49, 39), red);
    EXPECT_EQ(img.pixel(50, 39), white);
    EXPECT_EQ(img.pixel(9, 20), white);
    EXPECT_EQ(img.pixel(49, 40), white);
}

// The recording changes the clip, pen, brush and mapping mode, and the target starts with its own
// values for several of these. A playback that forgets to put one back shows up in the checks at
// the end.
TEST(EmfPlayer, TargetStateIsUnchangedAndTheMetafileClipNeverWidensTheTargets)
{
    const Metafile mf = record([](Canvas& c) {
        c.selectClipRegion(nullptr); // drop any clip
        c.selectPen(makePen(0, 0, red));
        c.selectBrush(solidBrush(red));
        c.setMapMode(MapMode::Twips);
        // Twips are 1440 to the inch with y pointing up, hence the negative bottom. At 96 dpi this
        // is the same 96 x 96 pixel square that the fill below paints in Text mode.
        c.rectangle(0, 0, 1440, -1440); // one inch
        c.setMapMode(MapMode::Text);
        c.fillRect(Rect{0, 0, 96, 96}, solidBrush(red));
    });
    Image img(120, 120, white);
    auto target = createImageCanvas(img);
    target->intersectClipRect(0, 0, 50, 50);
    target->selectPen(makePen(0, 0, blue));
    target->setTextColor(0x123456);
    target->setViewportOrg(Point{3, 4});
    target->moveTo(7, 8);
    const Rect clipBefore = target->clipBox();
    // The viewport origin of 3,4 is added to the destination, so -3,-4 to 93,92 is device 0,0 to
    // 96,96 and the square is played at its recorded size.
    mf.play(*target, Rect{-3, -4, 93, 92});
    EXPECT_EQ(img.pixel(20, 20), red);
    EXPECT_EQ(img.pixel(60, 60), white); // outside the target's clip
    EXPECT_EQ(target->clipBox(), clipBefore);
    EXPECT_EQ(target->pen().color, blue);
    EXPECT_EQ(target->textColor(), 0x123456u);
    EXPECT_EQ(target->viewportOrg(), (Point{3, 4}));
    EXPECT_EQ(target->mapMode(), MapMode::Text);
    EXPECT_TRUE(target->worldTransform().isIdentity());
    EXPECT_EQ(target->currentPosition(), (Point{7, 8}));
}

TEST(EmfPlayer, SaveAndLoadRoundTripTheBytes)
{
    const Metafile mf = record(drawSample);
    const std::string path = (std::filesystem::temp_directory_path() / "emfplayer_roundtrip.emf").string();
    mf.save(path);
    const Metafile back = Metafile::load(path);
    EXPECT_EQ(back.bytes(), mf.bytes());
    EXPECT_EQ(back.header().bounds, mf.header().bounds);
    // The file is removed before the second load, which turns the same path into the missing-file
    // case.
    std::remove(path.c_str());
    try {
        Metafile::load(path);
        // FAIL records the failure and returns from the test; it throws no RuntimeError, so the
        // catch below can't mistake it for the expected error.
        FAIL() << "a missing file loads";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST(EmfPlayer, SaveIntoAMissingFolderFailsAndLeavesNothing)
{
    const Metafile mf = record(drawSample);
    const std::string path = "/nonexistent-folder/plan.emf";
    try {
        mf.save(path);
        FAIL() << "saving into a missing folder succeeds";
    } catch (const base::RuntimeError& e) {
        EXPECT_EQ(e.number(), 75);
    }
    // A save that cannot rename (a folder of that name) fails and leaves no
    // temporary file behind.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "emfplayer_save";
    // Leftovers of an earlier run would upset the entry count below.
    std::filesystem::remove_all(dir);
    // A folder takes the place of the target file, so the final rename can't succeed. It is also
    // the one entry that may remain: a forgotten temporary file would make the count 2.
    std::filesystem::create_directories(dir / "plan.emf");
    EXPECT_THROW(mf.save((dir / "plan.emf").string()), base::RuntimeError);
    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 1);
    // Saving over an existing file replaces it whole.
    const std::string file = (dir / "kept.emf").string();
    // A small recording is saved first, then the larger sample over it, and the loaded bytes must
    // be the sample's alone.
    record([](Canvas& c) { c.rectangle(0, 0, 5, 5); }).save(file);
    mf.save(file);
    EXPECT_EQ(Metafile::load(file).bytes(), mf.bytes());
    EXPECT_THROW(Metafile().save(file), base::RuntimeError);
    std::filesystem::remove_all(dir);
}

// Damaged files: each a recording with one field broken.
struct Damage {
    const char* what;
    std::uint32_t recordType; // the record to damage (0: the header)
    std::size_t offset;       // inside that record
    // Written over the four bytes at offset, lowest byte first.
    std::uint32_t value;
    bool atLoad;              // refused by fromBytes (else by play)
};

// Stores v in little-endian order: 0x12345678 becomes 78 56 34 12. The caller must make sure that
// at + 3 is inside b, as nothing is checked here.
void putU32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(EmfPlayer, DamagedFilesAreErrorsNotCrashes)
{
    // A wrong signature or record size is refused at load, because the records can't be walked
    // without sound sizes. The other cases leave the chain of records whole and are found only
    // when play reads the fields inside a record.
    const Damage cases[] = {
        {"signature", 0, 40, 0x12345678, true},
        {"header size beyond the file", 0, 4, 0x7FFFFFF0, true},
        {"record size beyond the file", 43, 4, 0x7FFFFFF0, true},
        {"record size not a multiple of 4", 43, 4, 23, true},
        {"record size below 8", 43, 4, 4, true},
        {"point count beyond the record", 86, 24, 0x40000000, false},
        {"object index beyond the table", 39, 8, 500, false},
        {"object index 0", 38, 8, 0, false},
        {"bitmap larger than the file", 81, 80 + 4, 0x10000, false},
        {"bitmap header offset beyond the record", 81, 48, 0x7FFFFFF0, false},
        {"text count beyond the record", 84, 44, 0x30000000, false},
    };
    const Metafile good = record(drawSample);
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // Each case damages a fresh copy, so exactly one field is wrong at a time.
        std::vector<std::uint8_t> b = good.bytes();
        std::size_t base = 0;
        if (d.recordType != 0) {
            bool found = false;
            for (const auto& r : records(b))
                if (r.type == d.recordType) {
                    base = r.offset;
                    found = true;
                    break;
                }
            // Without this stop, base would still be 0 and the damage would land in the header,
            // testing something else.
            ASSERT_TRUE(found);
        }
        putU32(b, base + d.offset, d.value);
        if (d.atLoad) {
            EXPECT_THROW(Metafile::fromBytes(b), base::RuntimeError);
            continue;
        }
        // This load stands outside the try block: damage meant for play must pass here, and an
        // exception would fail the test.
        const Metafile mf = Metafile::fromBytes(b);
        Image img(300, 160, white);
        auto target = createImageCanvas(img);
        try {
            mf.play(*target, frameRect(good));
            FAIL() << "damage not reported";
        } catch (const base::RuntimeError& e) {
            EXPECT_EQ(e.number(), 481);
            EXPECT_NE(e.context().find("record"), std::string::npos) << e.context();
        }
        EXPECT_TRUE(target->worldTransform().isIdentity());
        // saveDC returns the level it has just saved, so 1 means that the failed playback had
        // closed the levels it opened.
        EXPECT_EQ(target->saveDC(), 1); // no level left behind
    }
    EXPECT_THROW(Metafile::fromBytes({}), base::RuntimeError);
    // No end record.
    std::vector<std::uint8_t> cut = good.bytes();
    // The end record takes the last 20 bytes, so the cut falls between two records.
    cut.resize(cut.size() - 20);
    EXPECT_THROW(Metafile::fromBytes(cut), base::RuntimeError);
}

} // namespace
} // namespace gfx
