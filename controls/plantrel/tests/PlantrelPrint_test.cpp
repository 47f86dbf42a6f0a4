// Printing the chart into the plan metafile: the generation's sequence
// with the time bar and the common chart, the pictures' places in the
// file, the chart's part against a direct print-style paint, and the
// failure paths of BeginPrinting, PrintToDC and EndPrinting.
#include "controls/plantrel/tests/ChartForm_p.h"

#include "controls/tembar/Tembar.h"
#include "platform/gfx/Handles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/PrintContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace plantrel::testing {
namespace {

class PrintForm : public forms::Form {
public:
    PrintForm() : Form("SGPlanFrm") { setClientSize(9000, 6000); }
    tembar::Tembar BZLst{this, "BZLst", {0, 0, 9000, 600}};
    PlantrelCtrl BZP{this, "BZP", {0, 600, 9000, 3000}};
    PlantrelCtrl BZPG{this, "BZPG", {0, 3600, 9000, 1500}};
};

class PrintTest : public forms::FormsTest {
protected:
    PrintTest()
    {
        ui.setTwipsPerPixel(15);
        dir = std::filesystem::temp_directory_path() / ("plantrel-print-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        f.Show();
        f.BZLst.ctrl().AddTimeScale(tembar::DayScale, kMon1, kMon1 + 20);
        f.BZP.SetZeitleiste(f.BZLst.hWnd());
        f.BZP.SetChildPlantrelHWnd(f.BZPG.hWnd());
        f.BZP.setNumRows(4);
        f.BZPG.setNumRows(2);
        f.BZP.setShowRaster(false);
        f.BZPG.setShowRaster(false);
        f.BZP.setShowWeekend(false);
        f.BZPG.setShowWeekend(false);
        Day s = kMon1, e = kMon1 + 20;
        f.BZP.SetDateTime(s, e);
        f.BZP.setTagesBreite(10);
        addBar(f.BZP, 1, 1, kMon1 + 2, 5);
        addBar(f.BZP, 2, 3, kMon1 + 9, 4);
        f.BZP.AddBeziehung(1, 2, EA, 0, kCalendarDays);
        addBar(f.BZPG, 1, 2, kMon1 + 5, 6);
        f.BZPG.setFarbe(1, 0x00A000);
        f.BZP.setMuster(1, 0);
        f.BZPG.setMuster(1, 0);
        // Selections are screen feedback: they do not print.
        f.BZP.SetDrawingMode(1);
        const std::int32_t id = f.BZP.drawingObjects().add(DrawRectangle, 150, 5, 190, 30);
        f.BZP.EditDrawingObject(id, 0xFFFF00, 0, 1, "", 1, 1);
        f.BZP.SetDrawingMode(0);
    }
    ~PrintTest() override
    {
        forms::Unload(f);
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
    PrintForm f;
};

TEST_F(PrintTest, ThePlanSequencePutsEachPictureInItsPlace)
{
    const std::int32_t h = f.BZLst.ctrl().GetTimeScalesHeight();
    const std::int32_t B = f.BZP.GetBottom(), R = f.BZP.GetRight();
    const std::int32_t W = 40;          // the table's width left of the common chart
    const std::int32_t Yk = B + 20;     // the common block's top
    ASSERT_GT(h, 0);

    std::int32_t d = f.BZP.BeginPrinting();
    ASSERT_NE(d, 0);
    EXPECT_EQ(f.BZP.PrintEMF(), 1);
    EXPECT_EQ(f.BZLst.ctrl().PrintEMF(d, 0, h + 1), 1);
    const std::int32_t hdc = f.BZP.GetVBPrintDC();
    ASSERT_NE(hdc, 0);
    gfx::Canvas* dc = gfx::canvasFromHandle(hdc);
    ASSERT_NE(dc, nullptr);
    gfx::PrintContext* ctx = gfx::printContextFromHandle(d);
    ASSERT_NE(ctx, nullptr);
    // Frame K: the common block, drawn right of a table of width W.
    ctx->setViewportOrg({-W, Yk});
    dc->selectPen(gfx::makePen(0, 1, 0x0000FF));
    dc->selectBrush(gfx::nullBrush());
    dc->rectangle(0, 40, W + R, 40 + 2 * f.BZPG.GetZeilenhoehe() + 2);
    EXPECT_EQ(f.BZPG.PrintToDC(d, -W, -41), 1);
    ctx->setViewportOrg({0, 0});
    const std::string file = (dir / "Plan.emf").string();
    EXPECT_EQ(f.BZP.EndPrinting(file), 1);
    EXPECT_FALSE(f.BZP.printing());
    EXPECT_EQ(f.BZP.GetVBPrintDC(), 0);

    // Play the file 1:1 into an image: image pixel = plan point - bounds corner.
    const gfx::Metafile emf = gfx::Metafile::load(file);
    const gfx::Rect b = emf.header().bounds;
    gfx::Image played(b.right - b.left + 1, b.bottom - b.top + 1, 0x777777);
    {
        const auto canvas = gfx::createImageCanvas(played);
        emf.play(*canvas, {0, 0, played.width(), played.height()});
    }
    const auto at = [&](int x, int y) { return played.pixel(x - b.left, y - b.top); };
    EXPECT_EQ(b.top, -(h + 1));   // the time bar above the chart
    EXPECT_LE(b.left, -W);        // the frame reaches left of the chart
    // The chart at plan (0, 0): its bars where a direct paint has them.
    gfx::Image direct(R, B, 0x777777);
    {
        const auto canvas = gfx::createImageCanvas(direct);
        f.BZP.paintPrintStyle(*canvas);
    }
    int differ = 0;
    for (int y = 0; y < B; ++y)
        for (int x = 0; x < R; ++x)
            differ += at(x, y) != direct.pixel(x, y);
    EXPECT_LT(differ, R * B / 200) << differ << " of " << R * B << " pixels differ";
    const ChartGeometry g = f.BZP.geometry();
    EXPECT_EQ(at(45, g.barTop(1) + 2), 0xFF0000u);
    EXPECT_EQ(at(165, 20), 0xFFFF00u); // the drawing object, without selection marks
    // The time bar's cells above: white with black borders, not the chart.
    int white = 0, black = 0;
    for (int y = -(h + 1); y < 0; ++y)
        for (int x = 0; x < R; ++x) {
            white += at(x, y) == 0xFFFFFFu;
            black += at(x, y) == 0u;
        }
    EXPECT_GT(white, R * h / 3);
    EXPECT_GT(black, R);
    // The common chart at plan (0, Yk + 41), its bar on its row 2.
    const ChartGeometry gg = f.BZPG.geometry();
    EXPECT_EQ(at(65, Yk + 41 + gg.barTop(2) + 2), 0x00A000u);
    EXPECT_EQ(at(45, Yk + 41 + gg.barTop(2) + 2), 0xFFFFFFu);
    // The frame drawn on GetVBPrintDC, in frame K.
    EXPECT_EQ(at(-W, Yk + 60), 0x0000FFu);

    // A reader of other origin takes the file.
    const std::string svg = (dir / "Plan.svg").string();
    ASSERT_EQ(std::system(("emf2svg-conv -i '" + file + "' -o '" + svg + "' >/dev/null 2>&1").c_str()), 0);
    std::ifstream in(svg);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("<svg"), std::string::npos);
}

// The weekends of the printed chart, played as small as the preview shows
// a sheet and larger than recorded: every column inside a Saturday and
// Sunday is the weekend's tone from the chart's top to its bottom, every
// column inside Monday to Friday white. (A pattern of screen pixels played
// that small broke into stripes and blocks shifted against each other.)
TEST_F(PrintTest, EachWeekendPrintsAsOneBlockOverItsSaturdayAndSunday)
{
    f.BZP.setShowWeekend(true);
    f.BZP.setWeekendDefaultColor(0xDFDFDF);
    f.BZP.setWeekendDefaultPattern(1);
    f.BZP.setNumRows(60); // taller than a piece of a pattern picture
    Day s = kMon1, e = kMon1 + 8 * 7 - 1;
    f.BZP.SetDateTime(s, e);
    f.BZP.setTagesBreite(8);
    ASSERT_NE(f.BZP.BeginPrinting(), 0);
    ASSERT_EQ(f.BZP.PrintEMF(), 1);
    const std::string file = (dir / "Wochenenden.emf").string();
    ASSERT_EQ(f.BZP.EndPrinting(file), 1);
    const gfx::Metafile emf = gfx::Metafile::load(file);
    const gfx::Rect b = emf.header().bounds;
    const ChartGeometry g = f.BZP.geometry();
    const int top = g.rowTop(4), bottom = f.BZP.GetBottom(); // below the bars and the drawing object
    // Grey 223 at half of the pixels on white: 239.
    constexpr gfx::Color kTon = 0xEFEFEF;
    for (double k : {0.135, 0.37, 1.0, 2.5}) {
        SCOPED_TRACE(k);
        const int w = int(std::lround((b.right - b.left + 1) * k)), h = int(std::lround((b.bottom - b.top + 1) * k));
        gfx::Image played(w, h, 0x777777);
        {
            const auto canvas = gfx::createImageCanvas(played);
            emf.play(*canvas, {0, 0, w, h});
        }
        // Chart x or y to the played picture's pixels.
        const auto px = [&](double x) { return (x - b.left) * k; };
        const auto py = [&](double y) { return (y - b.top) * k; };
        const int y0 = int(std::ceil(py(top))), y1 = int(std::floor(py(bottom)));
        ASSERT_LT(y0, y1);
        int falsch = 0;
        for (int woche = 0; woche < 8; ++woche) {
            const Day mo = kMon1 + 7 * woche;
            const struct {
                double von, bis;
                gfx::Color farbe;
            } teile[] = {{px(g.dayLeft(mo)), px(g.dayLeft(mo + 5)), 0xFFFFFF},
                         {px(g.dayLeft(mo + 5)), px(g.dayLeft(mo + 7)), kTon}};
            // The pixels the part covers whole.
            for (const auto& t : teile) {
                ASSERT_LT(std::ceil(t.von), std::floor(t.bis));
                for (int x = int(std::ceil(t.von)); x < int(std::floor(t.bis)); ++x)
                    for (int y = y0; y < y1; ++y)
                        falsch += (played.pixel(x, y) & 0xFFFFFF) != t.farbe;
            }
        }
        EXPECT_EQ(falsch, 0);
    }
}

TEST_F(PrintTest, EndPrintingWithoutBeginWritesNothing)
{
    const std::string file = (dir / "Plan.emf").string();
    EXPECT_EQ(f.BZP.EndPrinting(file), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(f.BZP.PrintEMF(), 0);
    EXPECT_EQ(f.BZP.GetVBPrintDC(), 0);
    std::int32_t none = 0;
    EXPECT_EQ(f.BZPG.PrintToDC(none, 0, 0), 0);
}

TEST_F(PrintTest, AFailedCopyKeepsTheOldFile)
{
    const std::string file = (dir / "Plan.emf").string();
    {
        std::ofstream old(file);
        old << "old plan";
    }
    // The folder cannot take a new file: the save fails, the old one stays.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    ASSERT_NE(f.BZP.BeginPrinting(), 0);
    EXPECT_EQ(f.BZP.PrintEMF(), 1);
    const bool writable = ::access(dir.c_str(), W_OK) == 0; // root writes anyway
    const std::int32_t r = f.BZP.EndPrinting(file);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    if (!writable) {
        EXPECT_EQ(r, 0);
        std::ifstream in(file);
        std::string content;
        std::getline(in, content);
        EXPECT_EQ(content, "old plan");
    }
    EXPECT_FALSE(f.BZP.printing());
    // A target that is a folder fails for every user.
    ASSERT_NE(f.BZP.BeginPrinting(), 0);
    EXPECT_EQ(f.BZP.EndPrinting(dir.string()), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

TEST_F(PrintTest, BeginPrintingAgainFreesTheFirstContext)
{
    const std::int32_t first = f.BZP.BeginPrinting();
    ASSERT_NE(first, 0);
    std::int32_t second = f.BZP.BeginPrinting();
    ASSERT_NE(second, 0);
    EXPECT_NE(first, second);
    EXPECT_EQ(gfx::printContextFromHandle(first), nullptr); // freed
    std::int32_t stale = first;
    EXPECT_EQ(f.BZPG.PrintToDC(stale, 0, 0), 0);
    EXPECT_EQ(f.BZPG.PrintToDC(second, 0, 0), 1);
    EXPECT_EQ(f.BZP.EndPrinting((dir / "p.emf").string()), 1);
    EXPECT_TRUE(std::filesystem::exists(dir / "p.emf"));
}

} // namespace
} // namespace plantrel::testing
