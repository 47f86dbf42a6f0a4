// Playback into a target with a clip of its own skips the drawing records
// that lie wholly outside it, and the pixels inside stay exactly those of
// playing every record: pens with their width, text with its full extent,
// lines that only move the current position, turned text and paths.
#include "platform/gfx/Metafile.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gfx {
namespace {

using testing::countOf;
using testing::differing;
using testing::records;
using testing::referenceScreen;

constexpr Color white = 0xFFFFFF;
// The target's clip in the image (pixels, right and bottom excluded).
constexpr Rect kClip{100, 100, 200, 180};

Font arial(int height, int escapement = 0)
{
    Font f;
    f.faceName = "Arial";
    f.height = height;
    f.escapement = f.orientation = escapement;
    return f;
}

// Restores playback with skipping after each case.
struct SkipOn {
    ~SkipOn() { Metafile::setSkipHidden(true); }
};

Image played(const Metafile& mf, bool skip, int scale)
{
    Metafile::setSkipHidden(skip);
    Image img(300 * scale, 280 * scale, white);
    auto c = createImageCanvas(img);
    c->intersectClipRect(kClip.left * scale, kClip.top * scale, kClip.right * scale, kClip.bottom * scale);
    const Rect b = mf.header().bounds;
    mf.play(*c, Rect{b.left * scale, b.top * scale, (b.right + 1) * scale, (b.bottom + 1) * scale});
    return img;
}

int inked(const Image& a)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != white;
    return n;
}

struct Fall {
    const char* name;
    std::function<void(Canvas&)> draw;
    bool reachesIn; // whether the drawing shows inside the clip
};

TEST(EmfCulling, PixelsInsideTheClipAreThoseOfPlayingEveryRecord)
{
    SkipOn restore;
    const std::vector<Fall> faelle = {
        {"thick pen whose line ends just left of the clip",
         [](Canvas& c) {
             c.selectPen(makePen(0, 9, 0x0000FF));
             c.moveTo(40, 140);
             c.lineTo(97, 140);
         },
         true},
        {"thin line one pixel left of the clip", [](Canvas& c) {
             c.moveTo(10, 120);
             c.lineTo(99, 120);
         },
         false},
        {"geometric miter pen at a sharp corner just above the clip",
         [](Canvas& c) {
             c.selectPen(makeGeometricPen(PenStyle::Solid, 12, 0x008000, LineCap::Flat, LineJoin::Miter));
             const Point v[] = {{130, 40}, {140, 88}, {150, 40}};
             c.polyline(v);
         },
         true},
        {"a skipped line still moves the current position",
         [](Canvas& c) {
             c.moveTo(10, 10);
             c.lineTo(20, 250); // wholly left of the clip
             c.lineTo(150, 150); // from there into the clip
         },
         true},
        {"long text starting left of the clip runs into it",
         [](Canvas& c) {
             c.selectFont(arial(-14));
             c.setBkMode(BkMode::Transparent);
             c.textOut(5, 130, "Absturzsicherung an allen Deckenrändern anbringen");
         },
         true},
        {"right-aligned text whose reference point lies right of the clip",
         [](Canvas& c) {
             c.selectFont(arial(-14));
             c.setTextAlign(ta::Right | ta::Top);
             c.textOut(290, 150, "Gerüst Kran Elektro");
         },
         true},
        {"bottom-aligned text whose reference point lies below the clip",
         [](Canvas& c) {
             c.selectFont(arial(-16));
             c.setTextAlign(ta::Bottom | ta::Left);
             c.textOut(120, 190, "Wg");
         },
         true},
        {"text turned downwards from above the clip",
         [](Canvas& c) {
             c.selectFont(arial(-14, 2700));
             c.textOut(150, 20, "Bauzeitplan Seestadt Nord");
         },
         true},
        {"text far from the clip", [](Canvas& c) {
             c.selectFont(arial(-12));
             c.textOut(10, 250, "KW 53");
         },
         false},
        {"drawText box left of the clip, centred over it",
         [](Canvas& c) {
             c.selectFont(arial(-13));
             Rect r{20, 150, 280, 170};
             c.drawText("Maßnahme", r, dt::Center | dt::SingleLine);
         },
         true},
        {"hatched rectangle over the clip's corner",
         [](Canvas& c) {
             c.selectBrush(hatchBrush(2, 0xFF0000));
             c.rectangle(60, 60, 104, 104);
         },
         true},
        {"ellipse and polygon just outside below and right",
         [](Canvas& c) {
             c.selectPen(makePen(0, 3, 0));
             c.ellipse(120, 183, 170, 230);
             const Point tri[] = {{203, 110}, {260, 120}, {230, 170}};
             c.polygon(tri);
         },
         false},
        {"a path drawn outside and filled",
         [](Canvas& c) {
             c.selectBrush(solidBrush(0x00FFFF));
             c.beginPath();
             c.moveTo(10, 10);
             c.lineTo(150, 10);
             c.lineTo(150, 150);
             c.closeFigure();
             c.endPath();
             c.fillPath();
         },
         true},
        {"picture crossing the clip's right edge",
         [](Canvas& c) {
             Image pic(4, 4, 0x00FF00);
             c.drawImage(Rect{190, 120, 230, 160}, pic, Rect{0, 0, 4, 4});
         },
         true},
    };
    for (const Fall& f : faelle)
        for (int scale : {1, 3}) {
            SCOPED_TRACE(std::string(f.name) + ", scale " + std::to_string(scale));
            RecordingCanvas rec(referenceScreen());
            // A dot in each corner of the picture, so that frame and scale stay put.
            rec.setPixel(0, 0, 0x010101);
            rec.setPixel(299, 279, 0x010101);
            f.draw(rec);
            const Metafile mf = rec.close();
            const Image alle = played(mf, false, scale);
            const Image sichtbar = played(mf, true, scale);
            EXPECT_EQ(differing(alle, sichtbar), 0);
            EXPECT_EQ(inked(alle) > 0, f.reachesIn);
        }
}

// A recording keeps what is drawn anywhere and the frame of it: played
// into one with a clip, every record is written as without skipping.
TEST(EmfCulling, ARecordingTargetGetsEveryRecord)
{
    SkipOn restore;
    RecordingCanvas rec(referenceScreen());
    rec.selectPen(makePen(0, 1, 0));
    rec.selectFont(arial(-12));
    for (int zeile = 0; zeile < 40; ++zeile) {
        rec.moveTo(0, zeile * 20);
        rec.lineTo(600, zeile * 20);
        rec.textOut(4, zeile * 20 + 3, "Position " + std::to_string(zeile + 1));
    }
    const Metafile plan = rec.close();
    auto sheet = [&](bool skip) {
        Metafile::setSkipHidden(skip);
        RecordingCanvas page(referenceScreen());
        page.intersectClipRect(0, 200, 601, 400);
        const Rect b = plan.header().bounds;
        plan.play(page, Rect{b.left, b.top, b.right + 1, b.bottom + 1});
        return page.close();
    };
    const Metafile alle = sheet(false), sichtbar = sheet(true);
    EXPECT_EQ(countOf(records(sichtbar.bytes()), 84) + countOf(records(sichtbar.bytes()), 83), 40u);
    EXPECT_EQ(alle.bytes(), sichtbar.bytes());
}

// A printer's page, whose clip is its sheet, leaves out the drawing its clip hides:
// its frame stays that of everything drawn, a line left out still moves
// the current position, and played it gives the pixels of the full page.
TEST(EmfCulling, APageLeavesOutWhatItsClipHidesAndKeepsItsFrame)
{
    SkipOn restore;
    RecordingCanvas rec(referenceScreen());
    rec.selectPen(makePen(0, 3, 0));
    rec.selectFont(arial(-12));
    for (int zeile = 0; zeile < 40; ++zeile) {
        rec.moveTo(0, zeile * 20);
        rec.lineTo(600, zeile * 20);
        rec.textOut(4, zeile * 20 + 3, "Position " + std::to_string(zeile + 1));
        rec.rectangle(100 + zeile * 10, zeile * 20 + 4, 150 + zeile * 10, zeile * 20 + 16);
    }
    // A line wholly above the sheet, then one from its end down through it.
    rec.moveTo(0, 20);
    rec.lineTo(590, 30);
    rec.lineTo(590, 700);
    const Metafile plan = rec.close();
    // A printer's page leaves out; a recording for the screen keeps all.
    auto sheet = [&](bool printerPage) {
        DeviceCaps caps = referenceScreen();
        if (printerPage)
            caps.kind = DeviceKind::Printer;
        RecordingCanvas page(caps);
        page.intersectClipRect(0, 300, 601, 420);
        const Rect b = plan.header().bounds;
        plan.play(page, Rect{b.left, b.top, b.right + 1, b.bottom + 1});
        return page.close();
    };
    const Metafile alle = sheet(false), sichtbar = sheet(true);
    EXPECT_EQ(sichtbar.header().bounds, alle.header().bounds);
    EXPECT_EQ(sichtbar.header().frame, alle.header().frame);
    const auto texte = [](const Metafile& m) { return countOf(records(m.bytes()), 84); };
    EXPECT_EQ(texte(alle), 40u);
    // Rows 15 to 20 reach the sheet; with the room kept around it a few more.
    EXPECT_GE(texte(sichtbar), 6u);
    EXPECT_LE(texte(sichtbar), 14u);
    auto bild = [](const Metafile& m) {
        Image img(620, 820, white);
        auto c = createImageCanvas(img);
        const Rect b = m.header().bounds;
        m.play(*c, Rect{b.left, b.top, b.right + 1, b.bottom + 1});
        return img;
    };
    const Image a = bild(alle), v = bild(sichtbar);
    EXPECT_EQ(differing(a, v), 0);
    EXPECT_GT(inked(v), 1000);
    // Without skipping nothing is left out.
    Metafile::setSkipHidden(false);
    EXPECT_EQ(sheet(true).bytes(), alle.bytes());
}

} // namespace
} // namespace gfx
