// 100 pages of a list printed invisibly through the print server and saved
// as PDF, with a legend key and with the empty key, so that the cost of the
// legend shows beside the same document without one.
#include "core/Settings.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/Legendenwerte.h"
#include "printing/PPLegendenCls.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

constexpr int kPages = 100;
constexpr int kRows = 40;

fs::path workDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("legend-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

struct Liste {
    const char* key;
    const char* orientation;
    std::int32_t legendHeight;
    std::int32_t footerHeight;
};

// Argument of each benchmark: the list, then 0 without and 1 with its key.
const Liste listen[] = {
    {"Leg_Si_Ge_01_1", "H", 80, 100},
    {"Leg_B2114_Exp", "H", 260, 220},
    {"BTB", "Q", 100, 300},
    {"Leg_WoPl", "Q", 80, 100},
};

void BM_Liste(benchmark::State& state)
{
    const Liste& l = listen[state.range(0)];
    const bool mitLegende = state.range(1) != 0;
    PreviewCtl().setDevice(print::pdfPrinterName);
    core::glPPFont = "Arial";
    const std::string pdf = (workDir() / (std::string(l.key) + (mitLegende ? "-mit.pdf" : "-ohne.pdf"))).string();
    for (auto _ : state) {
        auto p = PrevoraCls::create();
        printing::PPLegendenCls legende;
        legende.SetPPReferenz(p);
        p->setLegendenHöhe(l.legendHeight);
        p->setFussHöhe(l.footerHeight);
        p->setMinDruckBreite(l.orientation[0] == 'Q' ? 2550 : 1800);
        printing::gLegKey = mitLegende ? l.key : "";
        printing::gLegWerte[1] = "Bauherr";
        printing::gLegWerte[2] = "Planer";
        printing::gLegWerte[3] = "SiGeKo";
        printing::gLegWerte[4] = std::int16_t{0};
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        p->StartDoc(mode, 1, "Liste", l.orientation);
        for (int page = 0; page < kPages; ++page) {
            if (page > 0)
                p->NewPage();
            for (int row = 0; row < kRows && p->PageCount() == page + 1; ++row) {
                p->text(0, std::to_string(page * kRows + row));
                p->text(300, "Gerüst aufstellen, Absturzsicherung prüfen");
                p->text(1500, "15.12.2026", AUSRICHTUNG_links, true);
                if (p->CurrentY() + 60 > p->NettoDruckHöhe())
                    break;
            }
        }
        p->EndDoc();
        p->SaveDocument(pdf, DOCTYPE_PDF);
        p->Quit();
    }
    state.SetLabel(std::string(l.key) + (mitLegende ? " mit Legende" : " ohne Legende"));
    state.counters["work_pages"] = PreviewCtl().pageCount();
    state.counters["bytes"] = static_cast<double>(fs::file_size(pdf));
}
// Each list beside itself without the legend, so that both run under the
// same load of the machine (run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving for figures).
BENCHMARK(BM_Liste)
    ->Args({0, 0})->Args({0, 1})
    ->Args({1, 0})->Args({1, 1})
    ->Args({2, 0})->Args({2, 1})
    ->Args({3, 0})->Args({3, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
