// The chart's view without a window: the eight patterns bit by bit,
// FillWithPattern on an image through its handle, the geometry's edges and
// what the paint routine puts where.
#include "controls/plantrel/View.h"
#include "controls/plantrel/tests/Fixture_p.h"

#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

namespace plantrel::testing {
namespace {

// The eight patterns as their 8 x 8 bitmaps, '#' a pixel in the colour.
const std::array<std::array<const char*, 8>, 8> kPatterns{{
    {"########", "########", "########", "########", "########", "########", "########", "########"},
    {"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"},
    {"#.#.#.#.", "........", "#.#.#.#.", "........", "#.#.#.#.", "........", "#.#.#.#.", "........"},
    {".###.###", "########", ".###.###", "########", ".###.###", "########", ".###.###", "########"},
    {"#.#.#.#.", ".###.###", ".#.#.#.#", "########", "#.#.#.#.", ".###.###", ".#.#.#.#", "########"},
    {"#..#..#.", "..#..#..", ".#..#..#", "#..#..#.", "..#..#..", ".#..#..#", "#..#..#.", "..#..#.."},
    {"########", "........", "########", "........", "########", "........", "########", "........"},
    {"........", "........", "........", "........", "........", "........", "........", "........"},
}};

TEST(PlantrelPatterns, EachPatternHasItsDescribedBits)
{
    for (int m = 0; m < 8; ++m)
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE("pattern " + std::to_string(m) + " at " + std::to_string(x) + "," + std::to_string(y));
                EXPECT_EQ(patternBit(m, x, y), kPatterns[m][y][x] == '#');
                EXPECT_EQ(patternBit(m, x + 8, y + 16), patternBit(m, x, y)); // repeats every 8 pixels
            }
    // Outside 0..7: a negative number is solid, a larger one the checkerboard.
    EXPECT_EQ(clampMuster(-3), 0);
    EXPECT_EQ(clampMuster(8), 1);
}

TEST(PlantrelPatterns, FillWithPatternIsPixelExactOnAnImage)
{
    constexpr gfx::Color red = 0x0000FF;
    for (int m = 0; m < 8; ++m) {
        SCOPED_TRACE("pattern " + std::to_string(m));
        gfx::Image image(40, 30, 0x123456);
        const auto dc = gfx::createImageCanvas(image);
        fillWithPattern(*dc, 4, 3, 36, 27, m, red);
        // The 2-pixel frame and the inside, away from the frame's edge.
        EXPECT_EQ(image.pixel(4, 3), red);
        EXPECT_EQ(image.pixel(35, 26), red);
        EXPECT_EQ(image.pixel(4, 15), red);
        for (int y = 6; y < 24; ++y)
            for (int x = 7; x < 33; ++x)
                ASSERT_EQ(image.pixel(x, y), kPatterns[m][y % 8][x % 8] == '#' ? red : 0xFFFFFFu) << x << "," << y;
        // Outside the rectangle nothing changed.
        EXPECT_EQ(image.pixel(1, 1), 0x123456u);
        EXPECT_EQ(image.pixel(38, 28), 0x123456u);
    }
}

TEST(PlantrelGeometry, DaysAndRowsToPixelsAndBack)
{
    Model m;
    Day s = kMon1, e = kMon1 + 30;
    m.SetDateTime(s, e);
    m.setNumRows(10);
    ViewSettings v;
    v.tagesBreite = 10;
    v.taskHoehe = 12;
    v.task2TaskAbstand = 6;
    const ChartGeometry g{m, v};
    struct Case {
        std::int32_t x;
        Day day;
    };
    for (const Case c : {Case{0, kMon1}, {9, kMon1}, {10, kMon1 + 1}, {-1, kMon1 - 1}, {-10, kMon1 - 1}, {-11, kMon1 - 2}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(g.dayAt(c.x), c.day);
    }
    EXPECT_EQ(g.rowAt(0), 1);
    EXPECT_EQ(g.rowAt(17), 1);
    EXPECT_EQ(g.rowAt(18), 2);
    EXPECT_EQ(g.rowAt(-1), 0);
    EXPECT_EQ(g.right(), 31 * 10);
    EXPECT_EQ(g.bottom(), 10 * 18);
    EXPECT_EQ(g.barTop(2), 18 + 3); // centred: half the space above
    v.centerBalken = false;
    EXPECT_EQ(g.barTop(2), 18 + 1);
}

struct PaintFixture {
    Model m;
    ViewSettings v;
    gfx::Image image{400, 120, 0x777777};
    PaintFixture()
    {
        Day s = kMon1, e = kMon1 + 30;
        m.SetDateTime(s, e);
        m.setNumRows(6);
        v.tagesBreite = 10;
        v.showRaster = false;
        v.weekendColor = 0x00C000;
    }
    void paint(std::int32_t scrollX = 0)
    {
        const auto dc = gfx::createImageCanvas(image);
        paintChart(*dc, m, v, {{scrollX, 0, scrollX + 400, 120}, scrollX, 0});
    }
};

TEST(PlantrelPaint, WeekendsBarsProgressAndMilestone)
{
    PaintFixture p;
    std::int32_t id = 1;
    p.m.AddTask(&id, 1, "Maurer", kMon1, 5, 40, 0xFF0000, 0, kCalendarDays, kAddKeepNumber); // days 0..4
    id = 2;
    p.m.AddTask(&id, 3, "Abnahme", kMon8, 1, 0, 0x0000FF, 0, kCalendarDays, kAddKeepNumber);
    p.m.setIsMileStone(2, true);
    p.paint();
    const ChartGeometry g{p.m, p.v};
    const int barMid = (g.barTop(1) + g.barBottom(1)) / 2;
    // Saturday and Sunday columns in the weekend colour, a row without bars.
    EXPECT_EQ(p.image.pixel(55, 60), 0x00C000u);
    EXPECT_EQ(p.image.pixel(65, 60), 0x00C000u);
    EXPECT_EQ(p.image.pixel(45, 60), 0xFFFFFFu);
    // The bar in its colour; 40 % of 50 pixels done: black through the middle.
    EXPECT_EQ(p.image.pixel(30, g.barTop(1) + 1), 0xFF0000u);
    EXPECT_EQ(p.image.pixel(10, barMid), 0u);
    EXPECT_EQ(p.image.pixel(25, barMid), 0xFF0000u);
    // The milestone's centre, on 8.1.
    EXPECT_EQ(p.image.pixel(75, (g.barTop(3) + g.barBottom(3)) / 2), 0x0000FFu);
    // Scrolled by 70 pixels, the milestone's day is at x = 0..9.
    p.paint(70);
    EXPECT_EQ(p.image.pixel(5, (g.barTop(3) + g.barBottom(3)) / 2), 0x0000FFu);
}

TEST(PlantrelPaint, PartsLeaveTheirGapAndMarksCoverTheOverlap)
{
    PaintFixture p;
    addBar(p.m, 1, 1, kMon1, 10);
    p.m.setMuster(1, 0);
    ASSERT_EQ(p.m.CutSubTask(1, kMon1 + 3), 2);
    p.m.setPartStart(1, 1, kMon1 + 6); // a gap of three days: 3.1. to 5.1.
    addBar(p.m, 2, 2, kMon1, 4, kCalendarDays, "10");
    addBar(p.m, 3, 2, kMon1 + 2, 4, kCalendarDays, "20");
    p.m.setMuster(2, 0);
    p.m.SetOverlapMarks(0x00FFFF, 0);
    p.v.showText = false;
    p.paint();
    const ChartGeometry g{p.m, p.v};
    const int top1 = g.barTop(1) + 1;
    EXPECT_EQ(p.image.pixel(25, top1), 0xFF0000u);  // part 1
    EXPECT_EQ(p.image.pixel(45, top1), 0xFFFFFFu);  // the gap
    EXPECT_EQ(p.image.pixel(75, top1), 0xFF0000u);  // part 2
    // The overlap of 3.1. and 4.1. is marked over the two bars.
    EXPECT_EQ(p.image.pixel(35, g.barTop(2) + 4), 0x00FFFFu);
    EXPECT_EQ(p.image.pixel(15, g.barTop(2) + 4), 0xFF0000u);
}

TEST(PlantrelPaint, DrawingObjectsBehindAndInFrontOfTheBars)
{
    PaintFixture p;
    addBar(p.m, 1, 1, kMon1, 20);
    p.m.setMuster(1, 0);
    const ChartGeometry g{p.m, p.v};
    DrawingObjects& d = p.m.drawingObjects();
    const std::int32_t behind = d.add(DrawRectangle, 10, 0, 60, 40);
    d.EditDrawingObject(behind, 0x00FF00, 0, 1, "", 1, 0);
    d.SetDrawingObjectPos(behind, 2);
    const std::int32_t front = d.add(DrawRectangle, 100, 0, 150, 40);
    d.EditDrawingObject(front, 0xFF00FF, 0, 1, "", 1, 0);
    p.paint();
    const int y = g.barTop(1) + 2;
    EXPECT_EQ(p.image.pixel(30, y), 0xFF0000u);     // the bar covers the object behind it
    EXPECT_EQ(p.image.pixel(30, 38), 0x00FF00u);    // which shows below the bar
    EXPECT_EQ(p.image.pixel(120, y), 0xFF00FFu);    // the object in front covers the bar
}

// A Windows metafile of a 100 x 50 box (96 units per inch) whose left half
// is a blue rectangle; plain: the same file without its placeable header.
std::vector<std::uint8_t> halfBlueWmf(bool placeable)
{
    gfx::DeviceCaps reference;
    reference.width = reference.physicalWidth = 1280;
    reference.height = reference.physicalHeight = 1024;
    gfx::RecordingCanvas rec(reference);
    rec.selectPen(gfx::nullPen());
    rec.selectBrush(gfx::solidBrush(0x0000FF));
    rec.rectangle(0, 0, 51, 51); // a null pen fills right and bottom less one
    const auto wmf = gfx::WindowsMetafile::fromEnhanced(rec.close(), gfx::Rect{0, 0, 100, 50}, 96);
    std::vector<std::uint8_t> bytes = wmf.bytes();
    EXPECT_TRUE(wmf.isPlaceable());
    if (!placeable)
        bytes.erase(bytes.begin(), bytes.begin() + 22);
    return bytes;
}

std::string savePicture(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    const auto path = std::filesystem::path(::testing::TempDir()) / name;
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

TEST(PlantrelPaint, WindowsMetafilePicturesAreDrawnIntoTheirRectangle)
{
    struct Case {
        const char* file;
        bool placeable;
        bool showFrame;
        int blueRight; // the blue area's right edge
    };
    // The placeable box fills the 200 x 60 object: its blue half is 100
    // wide. The plain file has only its drawn area, which fills the object.
    const Case cases[] = {
        {"half.wmf", true, false, 110},
        {"plain.wmf", false, false, 210},
        {"framed.wmf", true, true, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PaintFixture p;
        p.v.showWeekend = false;
        DrawingObjects& d = p.m.drawingObjects();
        const std::int32_t id = d.add(DrawPicture, 10, 20, 210, 80);
        ASSERT_EQ(d.SetImage(id, savePicture(c.file, halfBlueWmf(c.placeable))), 1);
        ASSERT_EQ(d.find(id)->pictureFormat, PictureWmf);
        d.EditDrawingObject(id, 0xFFFFFF, 0x00FF00, 1, "", 0, c.showFrame ? 1 : 0);
        p.paint();
        // Scaling through the metafile's units may move an edge by a pixel.
        EXPECT_EQ(p.image.pixel(12, 22), 0x0000FFu);
        EXPECT_EQ(p.image.pixel(50, 50), 0x0000FFu);
        EXPECT_EQ(p.image.pixel(c.blueRight - 3, 77), 0x0000FFu);
        EXPECT_NE(p.image.pixel(c.blueRight + 2, 50), 0x0000FFu);
        EXPECT_NE(p.image.pixel(50, 82), 0x0000FFu);
        EXPECT_NE(p.image.pixel(8, 50), 0x0000FFu);
        // The frame only where it is asked for.
        EXPECT_EQ(p.image.pixel(150, 20) == 0x00FF00u, c.showFrame);
    }
}

TEST(PlantrelPaint, ADamagedWindowsMetafileDrawsNothing)
{
    PaintFixture p;
    p.v.showWeekend = false;
    std::vector<std::uint8_t> bytes = halfBlueWmf(true);
    bytes.resize(bytes.size() - 8); // the end record and part of the last one cut
    DrawingObjects& d = p.m.drawingObjects();
    const std::int32_t id = d.add(DrawPicture, 10, 20, 210, 80);
    ASSERT_EQ(d.SetImage(id, savePicture("cut.wmf", bytes)), 1);
    p.paint();
    EXPECT_NE(p.image.pixel(50, 50), 0x0000FFu);
}

// A bitmap picture is decoded through a private file in the files layer's
// temporary folder (TMPDIR), not a fixed /tmp, and the file is removed at
// once: without a usable temporary folder the picture is not drawn.
TEST(PlantrelPaint, BitmapPicturesGoThroughTheTemporaryFolderAndLeaveNothing)
{
    const std::string vorher = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    const auto ordner = std::filesystem::path(::testing::TempDir()) / "plantrel-tmp";
    const std::string bild = (std::filesystem::path(::testing::TempDir()) / "bild.bmp").string();
    std::filesystem::remove_all(ordner);
    std::filesystem::create_directories(ordner);
    struct Case {
        std::string tmp;
        gfx::Color farbe;  // a colour of its own: decoded bitmaps are kept by their bytes
        bool gezeichnet;
    };
    const Case cases[] = {
        {ordner.string(), 0xFF0000, true},
        {(ordner / "fehlt").string(), 0x00FFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmp);
        gfx::Image(40, 20, c.farbe).save(bild);
        PaintFixture p;
        p.v.showWeekend = false;
        DrawingObjects& d = p.m.drawingObjects();
        const std::int32_t id = d.add(DrawPicture, 10, 20, 210, 80);
        ASSERT_EQ(d.SetImage(id, bild), 1);
        ASSERT_EQ(d.find(id)->pictureFormat, PictureBmp);
        ::setenv("TMPDIR", c.tmp.c_str(), 1);
        p.paint();
        EXPECT_EQ(p.image.pixel(100, 50) == c.farbe, c.gezeichnet);
        EXPECT_TRUE(std::filesystem::is_empty(ordner));  // the private file is gone
    }
    if (vorher.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", vorher.c_str(), 1);
}

TEST(PlantrelPaint, OnlyTheAreaGivenIsTouched)
{
    PaintFixture p;
    addBar(p.m, 1, 1, kMon1, 20);
    const auto dc = gfx::createImageCanvas(p.image);
    paintChart(*dc, p.m, p.v, {{100, 0, 200, 60}, 0, 0});
    EXPECT_EQ(p.image.pixel(99, 10), 0x777777u);
    EXPECT_EQ(p.image.pixel(200, 10), 0x777777u);
    EXPECT_EQ(p.image.pixel(150, 70), 0x777777u);
    EXPECT_NE(p.image.pixel(150, 10), 0x777777u);
}

TEST(PlantrelPaint, AnIndexedPaintEqualsTheFullOne)
{
    Model m;
    Day s = kMon1, e = kMon1 + 200;
    m.SetDateTime(s, e);
    m.setNumRows(100);
    for (std::int32_t nr = 1; nr <= 200; ++nr) {
        addBar(m, nr, (nr * 37) % 100 + 1, kMon1 + (nr * 13) % 150, std::int16_t(nr % 9 + 1));
        m.setTaskCaption(nr, std::int16_t(nr % 5 + 1), "<ZNR>");
    }
    for (std::int32_t nr = 2; nr <= 200; nr += 3)
        m.AddBeziehung(nr - 1, nr, std::int16_t(nr % 4 + 1), 0, kCalendarDays);
    ViewSettings v;
    v.tagesBreite = 8;
    PaintIndex index;
    index.build(m);
    for (const std::int32_t top : {0, 400, 1500}) {
        SCOPED_TRACE(top);
        gfx::Image full(500, 300, 0), indexed(500, 300, 0);
        const PaintArea area{{300, top, 800, top + 300}, 300, top};
        paintChart(*gfx::createImageCanvas(full), m, v, area);
        paintChart(*gfx::createImageCanvas(indexed), m, v, area, nullptr, &index);
        int differ = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 500; ++x)
                differ += full.pixel(x, y) != indexed.pixel(x, y);
        EXPECT_EQ(differ, 0);
    }
}


// Under the bars, pixel by pixel: the background, the days off in their
// pattern (aligned to the device's pixels, on white), the row lines and the
// week lines at each Monday, only within the range and the rows; below the
// last row the background alone; outside the area nothing. Every pattern,
// with areas that start on every row of the pattern, left of the range and
// past its end.
TEST(PlantrelPaint, TheGroundUnderTheBarsIsPixelExact)
{
    PaintFixture p;
    p.m.setNumRows(9);
    p.v.showRaster = true;
    p.v.tagesBreite = 7;
    p.v.backColor = 0xF0E0D0;
    p.v.rasterColor = 0x404040;
    p.v.weekendColor = 0x2080C0;
    const Model& m = p.m;
    const ViewSettings& v = p.v;
    const ChartGeometry g{m, v};
    constexpr int kW = 260, kH = 150;
    const auto expected = [&](int cx, int cy, int px, int py) -> gfx::Color {
        const std::int32_t row = g.rowAt(cy);
        const Day d = g.dayAt(cx);
        const bool inRange = d >= m.rangeStart() && d <= m.rangeEnd();
        if (cy >= g.bottom())
            return v.backColor;
        if (inRange && weekdayIndex(d) == 0 && cx == g.dayLeft(d))
            return v.rasterColor;
        if (row >= 1 && cy == g.rowTop(row + 1) - 1 && cx < g.right())
            return v.rasterColor;
        if (inRange && !isWorkDay(d))
            return patternBit(v.weekendPattern, px, py) ? gfx::Color(v.weekendColor) : gfx::Color(0xFFFFFF);
        return v.backColor;
    };
    struct Place {
        gfx::Point scroll, at; // the chart's point at the canvas's (0, 0); the area's corner on the canvas
    };
    const Place places[] = {{{0, 0}, {0, 0}}, {{13, 5}, {3, 5}}, {{-23, -7}, {11, 2}}, {{40, 3}, {6, 7}}, {{90, 100}, {1, 1}}};
    for (std::int16_t muster = 0; muster < 8; ++muster)
        for (const Place& at : places) {
            SCOPED_TRACE(::testing::Message() << "pattern " << muster << " at " << at.scroll.x << "," << at.scroll.y
                                              << " from " << at.at.x << "," << at.at.y);
            p.v.weekendPattern = muster;
            gfx::Image image(kW, kH, 0x777777);
            const gfx::Point o{at.scroll.x + at.at.x, at.scroll.y + at.at.y};
            paintChart(*gfx::createImageCanvas(image), m, v,
                       {{o.x, o.y, at.scroll.x + kW, at.scroll.y + kH}, at.scroll.x, at.scroll.y});
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    differ += image.pixel(x, y) != (x < at.at.x || y < at.at.y
                                                        ? gfx::Color(0x777777)
                                                        : expected(x + at.scroll.x, y + at.scroll.y, x, y));
            EXPECT_EQ(differ, 0);
        }
}

} // namespace
} // namespace plantrel::testing
