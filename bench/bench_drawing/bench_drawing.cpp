// A page-header drawing blown up to 20,000 objects: lines, rectangles,
// ellipses, rounded rectangles, polygons, text fields, dimension lines and
// arcs. Each iteration of the first benchmark reads the buffer into a new
// document and draws it into a 1000 x 700 image; the second writes the
// buffer; the peer renders the same objects from an SVG file with
// rsvg-convert at the same size, process start included (it is how the
// peer is used). The counter "ratio" of the peer run is ours / theirs.
#include "controls/skitzel/DrawDocument.h"
#include "platform/gfx/Image.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kObjects = 20000;
// Seconds per iteration, stored by BM_ReadAndDraw and read by BM_PeerRsvgConvert. The peer must
// therefore be registered after it; 0 means that no time was taken, and the ratio is left out.
double ourSeconds = 0;

// The lowest byte is red and the third is blue, the reverse of the SVG notation: 0x0000FF becomes
// #FF0000. The seven characters and the closing NUL fill the buffer exactly.
std::string hex(std::uint32_t c)
{
    char b[8];
    std::snprintf(b, sizeof b, "#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    return b;
}

// Builds one set of objects in two forms, the document's bytes and an SVG file, so a change to a
// kind in one form needs the same change in the other.
struct Fixture {
    std::vector<std::uint8_t> buffer;
    std::string svgPath;
    int svgObjects = 0;  // the objects the SVG draws
    Fixture()
    {
        skitzel::CDrawDocument doc;
        std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='700'>"
                          "<rect width='1000' height='700' fill='white'/>\n";
        std::uint32_t seed = 12345;
        // A linear congruential generator with a fixed seed, so each run draws the same picture.
        // The low 8 bits are dropped because they repeat after short periods. The first call gives
        // seed 3554416254, shifted 13884438, and modulo 950 an x of 188.
        auto rnd = [&](int n) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
        };
        for (int i = 0; i < kObjects; ++i) {
            // The eight kinds take turns, which gives 2,500 objects of each; number 7 is not among
            // them.
            const int kind = std::array{1, 2, 3, 4, 5, 6, 8, 9}[i % 8];
            // The largest box ends at 949 + 49 = 998 and 649 + 49 = 698, inside the 1000 x 700
            // picture.
            const int x = rnd(950), y = rnd(650), w = 5 + rnd(45), h = 5 + rnd(45);
            const std::uint32_t colour = static_cast<std::uint32_t>(rnd(0xFFFFFF));
            skitzel::CDrawObject* o = doc.CreateObject(kind, x, y, x + w, y + h);
            o->SetPenColor(colour);
            const std::string stroke = "stroke='" + hex(colour) + "' stroke-width='1'";
            switch (kind) {
            case 1:
                svg += "<line x1='" + std::to_string(x) + "' y1='" + std::to_string(y) + "' x2='" + std::to_string(x + w) +
                       "' y2='" + std::to_string(y + h) + "' " + stroke + "/>\n";
                break;
            case 2:
            // Three kinds share the SVG rectangle: 4 adds rounded corners, and 6 adds a text
            // element and sets the same text on the object.
            case 4:
            case 6:
                if (kind == 6) o->SetText("Bauteil " + std::to_string(i % 100));
                svg += "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y) + "' width='" + std::to_string(w) +
                       "' height='" + std::to_string(h) + (kind == 4 ? "' rx='8' ry='8'" : "'") + " fill='none' " + stroke + "/>\n";
                if (kind == 6)
                    svg += "<text x='" + std::to_string(x + 2) + "' y='" + std::to_string(y + 14) +
                           "' font-family='Arial' font-size='16'>Bauteil " + std::to_string(i % 100) + "</text>\n";
                break;
            case 3:
                svg += "<ellipse cx='" + std::to_string(x + w / 2) + "' cy='" + std::to_string(y + h / 2) + "' rx='" +
                       std::to_string(w / 2) + "' ry='" + std::to_string(h / 2) + "' fill='none' " + stroke + "/>\n";
                break;
            case 5: {
                // The cast relies on CreateObject having made a CDrawPolygon for kind 5. The three
                // points run from bottom left over the top middle to bottom right.
                auto* p = static_cast<skitzel::CDrawPolygon*>(o);
                p->AddPoint({x, y + h});
                p->AddPoint({x + w / 2, y});
                p->AddPoint({x + w, y + h});
                svg += "<polyline points='" + std::to_string(x) + "," + std::to_string(y + h) + " " + std::to_string(x + w / 2) +
                       "," + std::to_string(y) + " " + std::to_string(x + w) + "," + std::to_string(y + h) + "' fill='none' " +
                       stroke + "/>\n";
                break;
            }
            case 8:
                // Top and bottom are both set to y, which flattens the random box to a horizontal
                // line. The SVG line reaches 10 pixels further at both ends.
                o->SetRect(x, y, x + w, y);
                o->SetText(std::to_string(w) + " cm");
                svg += "<line x1='" + std::to_string(x - 10) + "' y1='" + std::to_string(y) + "' x2='" +
                       std::to_string(x + w + 10) + "' y2='" + std::to_string(y) + "' stroke='black'/>"
                       "<text x='" + std::to_string(x) + "' y='" + std::to_string(y - 2) +
                       "' font-family='Arial' font-size='24'>" + std::to_string(w) + " cm</text>\n";
                break;
            case 9:
                static_cast<skitzel::CDrawArc*>(o)->ComputeEnds();
                // A quarter ellipse from the middle of the right side to the middle of the top;
                // sweep flag 0 makes it run counterclockwise.
                svg += "<path d='M" + std::to_string(x + w) + "," + std::to_string(y + h / 2) + " A" + std::to_string(w / 2) +
                       "," + std::to_string(h / 2) + " 0 0 0 " + std::to_string(x + w / 2) + "," + std::to_string(y) +
                       "' fill='none' " + stroke + "/>\n";
                break;
            default: break;
            }
            // Counts objects, not SVG elements: kinds 6 and 8 write two elements but count once,
            // which keeps the number comparable with GetCount.
            ++svgObjects;
        }
        svg += "</svg>\n";
        buffer = doc.DrawingBytes();
        svgPath = (std::filesystem::temp_directory_path() / "drawing_bench.svg").string();
        std::ofstream(svgPath) << svg;
    }
};

const Fixture& fixture()
{
    static const Fixture f;
    return f;
}

void BM_ReadAndDraw(benchmark::State& state)
{
    const Fixture& f = fixture();
    gfx::Image page(1000, 700);
    const auto dc = gfx::createImageCanvas(page);
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    int objects = 0;
    for (auto _ : state) {
        skitzel::CDrawDocument doc;
        // The last argument is the index of the final byte, hence size - 1.
        doc.ReadDrawing(f.buffer, 0, static_cast<std::int64_t>(f.buffer.size()) - 1);
        objects = doc.GetCount();
        // Wipes the previous iteration's picture and matches the white rectangle at the start of
        // the SVG.
        dc->fillRect({0, 0, 1000, 700}, gfx::whiteBrush());
        doc.DrawAll(*dc, 0, 1);
        benchmark::DoNotOptimize(page.pixel(10, 10));
        ++n;
    }
    ourSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    state.counters["work_objects"] = objects;
    state.counters["work_pixels"] = double(page.width()) * page.height();
    state.counters["bytes"] = static_cast<double>(f.buffer.size());
}
BENCHMARK(BM_ReadAndDraw)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state)
{
    const Fixture& f = fixture();
    skitzel::CDrawDocument doc;
    // Read once before the loop, so the timing covers the writing alone.
    doc.ReadDrawing(f.buffer, 0, static_cast<std::int64_t>(f.buffer.size()) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(doc.DrawingBytes());
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

void BM_PeerRsvgConvert(benchmark::State& state)
{
    const Fixture& f = fixture();
    const std::string out = (std::filesystem::temp_directory_path() / "drawing_bench.png").string();
    const std::string cmd = "rsvg-convert -w 1000 -h 700 -o '" + out + "' '" + f.svgPath + "'";
    const auto t0 = std::chrono::steady_clock::now();
    std::int64_t n = 0;
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("rsvg-convert failed (package librsvg2-bin)");
            return;
        }
        ++n;
    }
    const double peer = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(n);
    // Below 1 means the program is faster: 0.05 s against 0.5 s gives 0.1.
    if (ourSeconds > 0) state.counters["ratio"] = ourSeconds / peer;
    // The picture's size from the PNG header (width and height, big-endian).
    std::ifstream png(out, std::ios::binary);
    // A PNG starts with 8 signature bytes, then 4 for the chunk length and 4 for its type, so the
    // width is at 16 and the height at 20. If the file cannot be read, the zeros remain and the
    // pixel count is 0.
    unsigned char ihdr[24] = {};
    png.read(reinterpret_cast<char*>(ihdr), sizeof ihdr);
    auto be32 = [&](int at) { return double((ihdr[at] << 24) | (ihdr[at + 1] << 16) | (ihdr[at + 2] << 8) | ihdr[at + 3]); };
    state.counters["work_objects"] = f.svgObjects;
    state.counters["work_pixels"] = be32(16) * be32(20);
}
BENCHMARK(BM_PeerRsvgConvert)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
