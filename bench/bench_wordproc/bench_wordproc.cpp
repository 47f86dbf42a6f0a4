// A generated 200-page RTF with mixed formatting: read it, lay out every
// page on printer metrics, insert a paragraph in the middle, save it. The
// peer is LibreOffice Writer headless converting the same file to RTF,
// measured in the same run; its start-up (an empty RTF converted) is
// subtracted. A typed character in the middle is laid out again against a
// full layout of the same text.
//
// Run: bench_wordproc [--benchmark_...]; QT_QPA_PLATFORM is set to offscreen.
#include "platform/wordproc/Layout.h"
#include "platform/wordproc/Rtf.h"

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/QtCanvas.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// About 45 lines a page at 10 points: 200 pages are some 1,800 paragraphs
// of five lines with bold, italic, coloured and underlined runs, tabs and
// umlauts.
std::string makeRtf(int pages)
{
    std::string s = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                    "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue160;}\\paperw11906\\paperh16838"
                    "\\margl1134\\margr567\\margt1134\\margb1134\n";
    const int paragraphs = pages * 16;
    for (int p = 0; p < paragraphs; ++p) {
        s += p % 20 == 0 ? "\\pard\\sb120\\qc\\fs28{\\b Abschnitt " + std::to_string(p / 20 + 1) + "}\\par\n" : "";
        s += "\\pard\\li" + std::to_string(p % 3 * 283) + "\\tx1701\\fs20 ";
        s += std::to_string(p) + ".\\tab Die Arbeiten am {\\b Ger\\'fcst} sind {\\i vor} Beginn mit dem "
             "{\\cf1 Polier} abzustimmen; {\\ul Absturzsicherungen} nach {\\f1 \\'d6NORM B 4007} sind "
             "herzustellen und t\\'e4glich zu pr\\'fcfen. Schutzausr\\'fcstung ist zu tragen, der "
             "{\\cf2\\b Sperrbereich} ist zu kennzeichnen und w\\'e4hrend der Kranarbeiten freizuhalten. "
             "Materiallagerungen d\\'fcrfen Flucht- und Rettungswege nicht einengen.\\par\n";
    }
    return s + "}";
}

struct Fixture {
    std::string rtf = makeRtf(200);
    gfx::Image image{8, 8};
    std::unique_ptr<gfx::Canvas> canvas;
    Fixture()
    {
        gfx::ensureGuiApplication();
        canvas = gfx::createImageCanvas(image, 600);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_LoadLayoutInsertSave(benchmark::State& state)
{
    Fixture& f = fixture();
    int pages = 0;
    double written = 0;
    for (auto _ : state) {
        wordproc::Document doc;
        wordproc::RtfError err;
        if (!wordproc::readRtf(f.rtf, doc, err))
            state.SkipWithError(err.reason.c_str());
        wordproc::Layout layout(doc);
        layout.setMetricsCanvas(f.canvas.get());
        layout.update();
        pages = layout.pageCount();
        const std::size_t mid = doc.paragraphStart(doc.paragraphCount() / 2);
        doc.insertText(mid, std::string_view("Eingef\u00fcgter Absatz in der Mitte des Textes.\n"),
                       doc.charFormatAt(mid));
        layout.update();
        const std::string out = wordproc::writeRtf(doc);
        benchmark::DoNotOptimize(out.data());
        written = !out.empty();
    }
    state.counters["pages"] = pages;
    // The RTF documents written: the work, as the peer's.
    state.counters["work_rtf_files"] = written;
    state.counters["bytes"] = static_cast<double>(f.rtf.size());
}
BENCHMARK(BM_LoadLayoutInsertSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FullLayout(benchmark::State& state)
{
    Fixture& f = fixture();
    wordproc::Document doc;
    wordproc::RtfError err;
    wordproc::readRtf(f.rtf, doc, err);
    wordproc::Layout layout(doc);
    layout.setMetricsCanvas(f.canvas.get());
    layout.update(); // the metrics cache warm, as in an open editor
    for (auto _ : state) {
        layout.invalidate();
        layout.update();
    }
    state.counters["pages"] = layout.pageCount();
}
BENCHMARK(BM_FullLayout)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TypedCharacterInTheMiddle(benchmark::State& state)
{
    Fixture& f = fixture();
    wordproc::Document doc;
    wordproc::RtfError err;
    wordproc::readRtf(f.rtf, doc, err);
    wordproc::Layout layout(doc);
    layout.setMetricsCanvas(f.canvas.get());
    layout.update();
    std::size_t pos = doc.paragraphStart(doc.paragraphCount() / 2) + 10;
    const wordproc::CharFormat fmt = doc.charFormatAt(pos);
    for (auto _ : state) {
        doc.insertText(pos++, std::u32string_view(U"x"), fmt);
        layout.update();
    }
    state.counters["laidOut"] = static_cast<double>(layout.paragraphsLaidOut());
}
BENCHMARK(BM_TypedCharacterInTheMiddle)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Wall time of one soffice conversion of file to RTF into folder.
double soffice(const fs::path& file, const fs::path& folder)
{
    const std::string cmd = "soffice --headless --norestore -env:UserInstallation=file://" +
                            (folder / "profile").string() + " --convert-to rtf --outdir '" + folder.string() + "/out' '" +
                            file.string() + "' > /dev/null 2>&1";
    const auto t0 = std::chrono::steady_clock::now();
    const int rc = std::system(cmd.c_str());
    const auto t1 = std::chrono::steady_clock::now();
    return rc == 0 ? std::chrono::duration<double>(t1 - t0).count() : -1;
}

void BM_LibreOfficeConvertMinusStartup(benchmark::State& state)
{
    if (std::system("command -v soffice > /dev/null 2>&1") != 0) {
        state.SkipWithError("soffice not installed");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / "bench_wordproc_lo";
    fs::create_directories(folder);
    const fs::path big = folder / "big.rtf", empty = folder / "empty.rtf";
    std::ofstream(big, std::ios::binary) << fixture().rtf;
    std::ofstream(empty, std::ios::binary) << "{\\rtf1 }";
    soffice(empty, folder); // the first start makes the profile
    for (auto _ : state) {
        const double startup = soffice(empty, folder);
        const double whole = soffice(big, folder);
        if (startup < 0 || whole < 0) {
            state.SkipWithError("soffice failed");
            break;
        }
        state.SetIterationTime(std::max(0.0, whole - startup));
        state.counters["startup_s"] = startup;
    }
    std::error_code ec;
    state.counters["work_rtf_files"] = fs::file_size(folder / "out" / "big.rtf", ec) > 0 && !ec;
    fs::remove_all(folder);
}
BENCHMARK(BM_LibreOfficeConvertMinusStartup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
