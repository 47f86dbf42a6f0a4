// Other programs read our files: emf2svg-conv our enhanced metafiles and
// wmf2svg (libwmf) our placeable Windows metafiles. Skipped with a message
// when the converter is not installed (scripts/packages.txt lists both).
#include "platform/gfx/Metafile.h"
#include "platform/gfx/Wmf.h"

#include "platform/gfx/tests/MetafileTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace gfx {
namespace {

namespace fs = std::filesystem;

// The shell's own lookup exits with 0 when it finds the program; its output is discarded so that
// the test log stays readable.
bool installed(const char* program)
{
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string readText(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test runs at the same time apart. Within one process both tests get the
// same path, so each removes the folder when it is done.
fs::path tempFolder()
{
    const fs::path dir = fs::temp_directory_path() / ("outside_readers_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// Draws the picture both converters are given. The text "Jaenner" and the ellipse are what the
// tests look for in the SVG, so a change here must be followed there.
void drawChartCells(Canvas& c)
{
    c.selectPen(makePen(0, 0, 0));
    c.selectBrush(solidBrush(0xFFFFFF));
    Font f;
    f.faceName = "Tahoma";
    f.height = -11;
    c.selectFont(f);
    c.setBkMode(BkMode::Transparent);
    for (int k = 0; k < 4; ++k) {
        c.rectangle(15 * k, 0, 15 * k + 16, 16);
        // The label's box lies inside the cell's borders: cell 0 covers x 0 to 15 and its label x
        // 2 to 12.
        Rect label{15 * k + 2, 0, 15 * k + 13, 15};
        c.drawText(std::to_string(k + 1), label, dt::SingleLine | dt::VCenter | dt::Center);
    }
    c.textOut(0, 20, "Jaenner");
    c.selectBrush(solidBrush(0x0000FF));
    c.ellipse(70, 0, 100, 30);
}

TEST(OutsideReaders, Emf2SvgReadsOurEnhancedMetafile)
{
    if (!installed("emf2svg-conv"))
        GTEST_SKIP() << "emf2svg-conv is not installed (Debian package emf2svg)";
    RecordingCanvas rec(testing::referenceScreen());
    drawChartCells(rec);
    const fs::path dir = tempFolder();
    rec.close().save((dir / "chart.emf").string());
    const std::string cmd = "emf2svg-conv -i '" + (dir / "chart.emf").string() + "' -o '" + (dir / "chart.svg").string() +
                            "' >/dev/null 2>&1";
    // A converter that fails leaves no SVG worth reading, so the test stops here.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string svg = readText(dir / "chart.svg");
    // The checks ask only whether the text and the shape arrived, not where they are placed.
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Jaenner"), std::string::npos);
    EXPECT_NE(svg.find("ellipse"), std::string::npos);
    fs::remove_all(dir);
}

TEST(OutsideReaders, Wmf2SvgReadsOurPlaceableWindowsMetafile)
{
    if (!installed("wmf2svg"))
        GTEST_SKIP() << "wmf2svg is not installed (Debian package libwmf-bin)";
    RecordingCanvas rec(testing::referenceScreen());
    // The mode comes before the extent, because a window extent takes effect only in a mapping
    // mode with free scales.
    rec.setMapMode(MapMode::Anisotropic);
    rec.setWindowExt(Size{100, 40});
    drawChartCells(rec);
    // The rectangle repeats the window extent of 100 x 40, which holds the whole drawing: the
    // ellipse ends at x 100 and the text line starts at y 20.
    const WindowsMetafile wmf = WindowsMetafile::fromEnhanced(rec.close(), Rect{0, 0, 100, 40}, 1000);
    const fs::path dir = tempFolder();
    wmf.save((dir / "chart.wmf").string());
    const std::string cmd = "wmf2svg -o '" + (dir / "chart.svg").string() + "' '" + (dir / "chart.wmf").string() +
                            "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string svg = readText(dir / "chart.svg");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Jaenner"), std::string::npos);
    EXPECT_NE(svg.find("ellipse"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
} // namespace gfx
