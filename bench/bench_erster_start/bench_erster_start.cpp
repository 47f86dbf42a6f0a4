// The first plan open and the first print preview after the program
// starts, beside the second, each in a fresh process: offscreen, a fresh
// home (no font or settings caches of the user), a plan of 100 positions.
// The plan window counts as shown when grid, chart and panes are painted
// (its picture taken); the preview when the schedule picture is made and
// its preview document is built and shown. Two set-ups: no CUPS server
// (its socket missing) and a server that takes the connection and never
// answers. Each child measures all four (first and second open, first and
// second preview); the rows take their times from the same children, the
// first of each beside the second as its peer, with what was shown (the
// grid's rows, the preview's pages) as the work of both.
#include "plan/SGBZPlanBearb02Frm.h"

#include "controls/metavue/MetavueCtrl.h"
#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/preview/PreviewControl.h"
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
#include <array>
#include <map>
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
    double oeffnen[2] = {0, 0}, vorschau[2] = {0, 0}, zeilen[2] = {0, 0}, seiten[2] = {0, 0};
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
        zeilen[mal] = f.SS(0).MaxRows();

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
        seiten[mal] = double(prevora::PreviewCtl().pages().size());
        pp->Quit();
        qtbackend::processEvents();
        forms::Unload(f);
        qtbackend::processEvents();
    }
    std::printf("%.1f %.1f %.1f %.1f %.0f %.0f %.0f %.0f\n", oeffnen[0], oeffnen[1], vorschau[0], vorschau[1],
                zeilen[0], zeilen[1], seiten[0], seiten[1]);
    return 0;
}

std::string selbst;

// One fresh process: its own home, settings folder and scheduler socket.
bool lauf(const std::string& cups, double t[8])
{
    char vorlage[] = "/tmp/erster-start-XXXXXX";
    const std::string ordner = ::mkdtemp(vorlage);
    fs::create_directories(ordner + "/home");
    fs::create_directories(ordner + "/registry");
    const std::string befehl = "cd '" + ordner + "' && env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME HOME='" + ordner +
                               "/home' CUSTRA_REGISTRY_DIR='" + ordner + "/registry' CUPS_SERVER='" + cups +
                               "' QT_QPA_PLATFORM=offscreen '" + selbst + "' --kind='" + ordner + "'";
    FILE* p = ::popen(befehl.c_str(), "r");
    bool ok = p && std::fscanf(p, "%lf %lf %lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5], &t[6],
                               &t[7]) == 8;
    if (p)
        ok = ::pclose(p) == 0 && ok;
    std::error_code ec;
    fs::remove_all(ordner, ec);
    return ok;
}

// The children of one set-up (0: no CUPS server, 1: a silent one), run as
// the rows ask for them: the k-th iteration of each row takes the k-th child.
struct Kinder {
    std::string sock;
    std::unique_ptr<print::testing::SilentScheduler> server;
    std::vector<std::array<double, 8>> laeufe;
};

const std::array<double, 8>* kindLauf(bool stumm, std::size_t k)
{
    static Kinder kinder[2];
    Kinder& ki = kinder[stumm];
    if (stumm && !ki.server) {
        ki.sock = (fs::temp_directory_path() / ("erster-start-cups-" + std::to_string(::getpid()))).string();
        ki.server = std::make_unique<print::testing::SilentScheduler>(ki.sock);
    }
    while (ki.laeufe.size() <= k) {
        std::array<double, 8> t{};
        if (!lauf(stumm ? ki.sock : "/nonexistent/cups.sock", t.data()))
            return nullptr;
        ki.laeufe.push_back(t);
    }
    return &ki.laeufe[k];
}

// Argument 0: the set-up; 1: 0 open, 1 preview; 2: 0 first, 1 second.
void BM_ErsterStart(benchmark::State& state)
{
    const bool stumm = state.range(0) == 1;
    const int was = int(state.range(1)), mal = int(state.range(2));
    static std::map<std::array<std::int64_t, 3>, std::size_t> genommen;
    std::size_t& k = genommen[{state.range(0), state.range(1), state.range(2)}];
    double arbeit = 0;
    for (auto _ : state) {
        const std::array<double, 8>* t = kindLauf(stumm, k++);
        if (!t) {
            state.SkipWithError("the child process failed");
            return;
        }
        state.SetIterationTime((*t)[2 * was + mal] / 1000);
        arbeit = (*t)[4 + 2 * was + mal];
    }
    state.counters[was == 0 ? "work_rows" : "work_pages"] = arbeit;
}
BENCHMARK(BM_ErsterStart)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
