// The plan window's lists beside the second chart on a plan of 5,000
// positions (every fourth without Gemeinsamkeit, the others in groups of
// two to four with up to three trades, 40 trades in all, half of them with
// bars): GeneriereGemeinsames per tab beside the baseline, the grid's own
// sort of the same copied rows by the tab's keys.
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Datei.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/base/Strings.h"
#include "platform/forms/TestBackend.h"
#include "project/SatzKanal.h"

#include "bench/PlanBenchSatz.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kPositionen = 5000;

std::string satz(int32_t i) { return planbench::positionsSatz(i, 2, i % 2 == 0); }

struct Umgebung {
    std::filesystem::path ordner;
    forms::TestBackend ui;

    Umgebung()
    {
        base::setLocale("de_AT");
        ordner = std::filesystem::temp_directory_path() / ("bench_gemeinsam_" + std::to_string(::getpid()));
        std::filesystem::create_directories(ordner);
        core::AktProjekt = (ordner / "Bau").string();
        int16_t ch = 0;
        int32_t letzter = 0;
        bool offen = false;
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
        for (int32_t i = 1; i <= kPositionen; ++i)
            project::SatzSchreiben(ch, 20 + i, 256, satz(i));
        core::DB_SetLastSatzNr(20 + kPositionen, ch);
        core::DB_Close(ch, false);
        core::DB_Open(psf, core::DBZugriffBinaer, ch, letzter, offen);
        core::DB_Close(ch, false);
        auto& f = *plan::gSGBZPlanBearb02;
        f.Form_Open();
        // Gemeinsamkeit and trade as the user would have typed them.
        grid::Spread& ss = f.SS(0);
        for (int32_t r = 1; r <= ss.MaxRows(); ++r) {
            if (r % 4 != 0)
                ss.SetText(5, r, base::Variant("G" + std::to_string((r * 7919) % 1500)));
            ss.SetText(6, r, base::Variant(std::to_string(10 + (r * 31) % 40)));
        }
    }
    // With GEMEINSAM_AUSGABE set: the three lists and their charts as text
    // into that file, to compare builds of the routine.
    void ausgeben()
    {
        const char* datei = std::getenv("GEMEINSAM_AUSGABE");
        if (!datei)
            return;
        auto& f = *plan::gSGBZPlanBearb02;
        std::ofstream out(datei);
        for (int16_t tab = 0; tab <= 2; ++tab) {
            f.GeneriereGemeinsames(tab);
            grid::Spread& t = f.SS(int16_t(tab + 1));
            out << "tab " << tab << " rows " << t.MaxRows() << "\n";
            for (int32_t r = 1; r <= t.MaxRows(); ++r) {
                t.setRow(r);
                t.setCol(-1);
                out << r << (t.RowHidden() ? " h " : " v ") << t.RowHeight(r);
                for (int32_t c = 1; c <= t.MaxCols(); ++c)
                    out << "|" << t.cellText(c, r);
                out << "\n";
            }
            out << "chart rows " << f.BZPG.NumRows() << "\n";
            for (int32_t i = 0; i < f.BZPG.NumTasks(); ++i) {
                const int32_t nr = f.BZPG.GetTaskNrToIndex(i);
                out << f.BZPG.ZNr(nr) << " " << f.BZPG.TaskBezeichnung(nr) << " " << f.BZPG.FBd(nr) << " "
                    << f.BZPG.Dauer(nr) << " " << f.BZPG.Farbe(nr) << " " << f.BZPG.Muster(nr) << "\n";
            }
            for (const auto& m : f.BZPG.overlapMarks())
                out << "mark " << m.row << " " << m.first << " " << m.last << " " << m.colour << "\n";
        }
    }
    ~Umgebung()
    {
        forms::Unload(*plan::gSGBZPlanBearb02);
        std::error_code ec;
        std::filesystem::remove_all(ordner, ec);
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    static const bool ausgegeben = (u.ausgeben(), true);
    (void)ausgegeben;
    return u;
}

// The positions a tab considers (those with a Gemeinsamkeit, tab 2 with a
// trade): the input both sides sort. The tab itself lists only the groups
// among them, so its own rows are no measure of the baseline's work.
double betrachtet(grid::Spread& ss, int16_t tab)
{
    double n = 0;
    for (int32_t r = 1; r <= ss.MaxRows(); ++r)
        n += !base::RTrim(ss.cellText(tab == 2 ? 6 : 5, r)).empty();
    return n;
}

void BM_GeneriereGemeinsames(benchmark::State& state)
{
    umgebung();
    auto& f = *plan::gSGBZPlanBearb02;
    const auto tab = int16_t(state.range(0));
    for (auto _ : state)
        f.GeneriereGemeinsames(tab);
    state.counters["Gruppen"] = f.SS(int16_t(tab + 1)).MaxRows();
    state.counters["work_positions"] = betrachtet(f.SS(0), tab);
}
BENCHMARK(BM_GeneriereGemeinsames)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Baseline: the rows the tab lists, copied into a result grid once, sorted
// by the grid with the tab's keys (the rows put back unsorted untimed).
void BM_GridSortBasis(benchmark::State& state)
{
    umgebung();
    auto& f = *plan::gSGBZPlanBearb02;
    const auto tab = int16_t(state.range(0));
    grid::Spread& ss = f.SS(0);
    forms::Form form("Basis");
    grid::Spread t(&form, "SS");
    t.setMaxCols(11);
    auto fuellen = [&] {
        t.setMaxRows(0);
        t.setMaxRows(ss.MaxRows());
        int32_t n = 0;
        for (int32_t r = 1; r <= ss.MaxRows(); ++r) {
            if (base::RTrim(ss.cellText(tab == 2 ? 6 : 5, r)).empty())
                continue;
            ++n;
            for (int32_t c : {2, 4, 5, 6, 8, 9})
                t.SetText(c, n, base::Variant(ss.cellText(c, r)));
            t.SetText(10, n, base::Variant(ss.cellText(6, r)));
            t.SetText(11, n, base::Variant(ss.cellText(21, r)));
        }
        t.setMaxRows(n);
    };
    const std::vector<int32_t> keys = tab == 0 ? std::vector<int32_t>{5}
                                      : tab == 1 ? std::vector<int32_t>{5, 6}
                                                 : std::vector<int32_t>{6, 2};
    for (auto _ : state) {
        state.PauseTiming();
        fuellen();
        state.ResumeTiming();
        t.Sort(-1, -1, -1, -1, grid::SortByRow, keys, std::vector<int>(keys.size(), grid::SortKeyOrderAscending));
    }
    state.counters["work_positions"] = t.MaxRows();
}
BENCHMARK(BM_GridSortBasis)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
