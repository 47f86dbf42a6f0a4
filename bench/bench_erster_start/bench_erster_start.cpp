// The first plan open and the first print preview after the program
// starts, beside the second, each in a fresh process: offscreen, a fresh
// home (no font or settings caches of the user), a plan of 100 positions.
// The plan window counts as shown when grid, chart and panes are painted
// (its picture taken); the preview when the schedule picture is made and
// its preview document is built and shown. Two set-ups: no CUPS server
// (its socket missing) and a server that takes the connection and never
// answers. Times are the median of the runs; the counters give the first
// and second open and preview and their ratios.
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/metavue/MetavueCtrl.h"
#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/print/PrinterAnswers.h"
#include "platform/qt/QtBackend.h"
#include "printing/plan/BZPlanEMF.h"
#include "printing/plan/PlanDruckRegistrierung.h"
#include "printing/plan/PrintWMFBas.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "platform/print/testing/SilentScheduler.h"

#include "bench/PlanBenchSatz.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Uhr = std::chrono::steady_clock;

double ms(Uhr::time_point a, Uhr::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string satz(std::int32_t i)
{
    return planbench::positionsSatz(i, std::int16_t(i % 10 == 1 ? 0 : i % 10 == 2 ? 1 : 2), i % 10 > 2);
}

// In the child: the whole measurement, the four times on stdout.
int kind(const std::string& ordner)
{
    base::setLocale("de_AT");
    core::AktProjekt = ordner + "/Bau";
    planbench::planSchreiben(core::AktProjekt, 100, satz);
    const auto start = Uhr::now();
    qtbackend::Session session;
    print::prefetchPrinters(); // as the program's start does
    double oeffnen[2] = {0, 0}, vorschau[2] = {0, 0};
    for (int mal = 0; mal < 2; ++mal) {
        const auto a = Uhr::now();
        if (!plan::SGBZPlanBearb02Oeffnen())
            return 2;
        auto& f = *plan::gSGBZPlanBearb02;
        f.setWindowState(forms::vbNormal);
        f.Move(0, 0, 15000, 9000);
        if (f.BauzeitPlanAktiv == 0)
            f.menAnsicht_Click(0);
        qtbackend::processEvents();
        if (!qtbackend::saveFormImage(f, ordner + "/plan.png"))
            return 3;
        const auto b = Uhr::now();
        oeffnen[mal] = ms(mal == 0 ? start : a, b);

        // The schedule picture and its preview, shown.
        const auto c = Uhr::now();
        auto editor = printing::PlanFensterFuerDruck(f);
        printing::BZPlanDruckWahl wahl;
        wahl.Chk = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        wahl.LenSpin = {40, 40, 40, 40, 40};
        const std::string emf = ordner + "/Bau.EMF";
        if (!printing::ErzeugeEMF(*editor, wahl, true, 0, "", {f.PSGKan, f.PSFKan, f.PSFInd}, emf, {}))
            return 4;
        metavue::CMetavueCtrl viewer;
        auto pp = prevora::PrevoraCls::create();
        printing::WMF_Drucken(viewer, emf, "Bauzeitplan", -1, 1, 1, "Q", {}, *pp, 100, 0, 100, 100);
        qtbackend::processEvents();
        vorschau[mal] = ms(c, Uhr::now());
        pp->Quit();
        qtbackend::processEvents();
        forms::Unload(f);
        qtbackend::processEvents();
    }
    std::printf("%.1f %.1f %.1f %.1f\n", oeffnen[0], oeffnen[1], vorschau[0], vorschau[1]);
    return 0;
}

std::string selbst;

// One fresh process: its own home, settings folder and scheduler socket.
bool lauf(const std::string& cups, double t[4])
{
    char vorlage[] = "/tmp/erster-start-XXXXXX";
    const std::string ordner = ::mkdtemp(vorlage);
    fs::create_directories(ordner + "/home");
    fs::create_directories(ordner + "/registry");
    const std::string befehl = "cd '" + ordner + "' && env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME='" + ordner +
                               "/home' CUSTRA_REGISTRY_DIR='" + ordner + "/registry' CUPS_SERVER='" + cups +
                               "' QT_QPA_PLATFORM=offscreen '" + selbst + "' --kind='" + ordner + "'";
    FILE* p = ::popen(befehl.c_str(), "r");
    bool ok = p && std::fscanf(p, "%lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3]) == 4;
    if (p)
        ok = ::pclose(p) == 0 && ok;
    std::error_code ec;
    fs::remove_all(ordner, ec);
    return ok;
}

void BM_ErsterStart(benchmark::State& state)
{
    const bool stumm = state.range(0) == 1;
    const std::string sock = (fs::temp_directory_path() / ("erster-start-cups-" + std::to_string(::getpid()))).string();
    std::unique_ptr<print::testing::SilentScheduler> server;
    if (stumm)
        server = std::make_unique<print::testing::SilentScheduler>(sock);
    std::vector<double> werte[4];
    for (auto _ : state) {
        double t[4];
        if (!lauf(stumm ? sock : "/nonexistent/cups.sock", t)) {
            state.SkipWithError("the child process failed");
            return;
        }
        for (int i = 0; i < 4; ++i)
            werte[i].push_back(t[i]);
        state.SetIterationTime(t[0] / 1000);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    const double o1 = median(werte[0]), o2 = median(werte[1]), v1 = median(werte[2]), v2 = median(werte[3]);
    state.counters["open1_ms"] = o1;
    state.counters["open2_ms"] = o2;
    state.counters["open_ratio"] = o2 > 0 ? o1 / o2 : 0;
    state.counters["preview1_ms"] = v1;
    state.counters["preview2_ms"] = v2;
    state.counters["preview_ratio"] = v2 > 0 ? v1 / v2 : 0;
}
BENCHMARK(BM_ErsterStart)->Arg(0)->Arg(1)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]).rfind("--kind=", 0) == 0)
            return kind(std::string(argv[i]).substr(7));
    selbst = fs::read_symlink("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
