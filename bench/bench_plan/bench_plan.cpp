// The plan window on a plan of 5,000 positions (half of them dated, 2,000
// of those bars of one part with a caption each, 5,000 links between
// them): opening (grid, chart, chains, view) and closing (write-back of
// header, chains, drawing and view files), each beside its baseline in
// the same run:
//   open baseline:  the 5,000 records read into a bare grid of 21 columns
//   close baseline: the same links, caption and sub-task chains written
//                   straight through the block store
// Creating and deleting a position in the middle is measured beside the
// record engine's add and delete and a bare grid's row insert and delete.
// Closing is measured twice: unchanged (no chain or view is rewritten) and
// after an edit of a caption and a link. Each has its baseline doing the
// same file work from data at hand: the header fields written, the chain
// anchors read, the view file read once, the missing drawing file removed,
// both files closed; after the edit also the links, caption and sub-task
// chains written (the link's new lag moves its successors, so the window
// writes its sub-task chain again: the plan's 2,000 bars of one part each
// all fit into that chain and are all stored).
#include "plan/PlanKetten.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "platform/base/Clock.h"
#include "platform/base/Locale.h"
#include "platform/forms/TestBackend.h"
#include "project/PSGKopf.h"
#include "project/SatzKanal.h"
#include "platform/ini/Profile.h"

#include "bench/PlanBenchSatz.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kPositionen = 5000;

std::string satz(int32_t i) { return planbench::positionsSatz(i, int16_t(i % 10 == 0 ? 0 : 2), i % 2 == 0); }

struct Umgebung {
    std::filesystem::path ordner;
    forms::TestBackend ui;
    std::vector<uint8_t> links;
    std::vector<std::string> beschriftungen;
    std::vector<std::string> teile;  // the sub-task records, in chain order

    Umgebung()
    {
        base::setLocale("de_AT");
        ordner = std::filesystem::temp_directory_path() / ("bench_plan_" + std::to_string(::getpid()));
        std::filesystem::create_directories(ordner);
        core::AktProjekt = (ordner / "Bau").string();
        planbench::planSchreiben(core::AktProjekt, kPositionen, satz);

        // Captions and links are made once in the window and stored.
        auto& f = *plan::gSGBZPlanBearb02;
        f.Form_Open();
        auto& bzp = f.BZP;
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < bzp.NumTasks(); ++i)
            ids.push_back(bzp.GetTaskNrToIndex(i));
        for (std::size_t i = 0; i < ids.size() && i < 2000; ++i)
            bzp.setTaskCaption(ids[i], 3, "<BEZ>");
        for (std::size_t i = 0, n = 0; n < 5000 && i + 3 < ids.size(); ++i) {
            n += bzp.AddBeziehung(ids[i], ids[i + 1], plantrel::EA, 0, 2);
            n += bzp.AddBeziehung(ids[i], ids[i + 3], plantrel::AA, 1, 2);
        }
        links.resize(std::size_t(bzp.GetLinksBufferSize()));
        bzp.GetLinks(&links);
        for (int32_t id : ids) {
            beschriftungen.push_back(plan::BeschriftungSatz(id, bzp));
        }
        for (const plantrel::Task& t : bzp.tasks())
            for (std::size_t p = 0; p < t.parts.size(); ++p) {
                const plantrel::Part& teil = t.parts[p];
                teile.push_back(plan::SubTaskSatz(t.nr, int32_t(p + 1), teil.start, teil.length - 1, teil.timeSpan,
                                                  teil.timeSpanType));
            }
        forms::Unload(f);
    }
    ~Umgebung()
    {
        std::error_code ec;
        std::filesystem::remove_all(ordner, ec);
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The bytes of the plan's record file: what closing and a position's
// create and delete leave there, the same for the window and its baseline.
// (The block file is no measure: the rows of one run grow it in turn.)
double planDateien()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(core::AktProjekt + ".PSG", ec);
    return ec ? 0 : double(size);
}

void BM_PlanOeffnen(benchmark::State& state)
{
    umgebung();
    double zeilen = 0;
    for (auto _ : state) {
        plan::gSGBZPlanBearb02->Form_Open();
        state.PauseTiming();
        zeilen = plan::gSGBZPlanBearb02->SS(0).MaxRows();
        forms::Unload(*plan::gSGBZPlanBearb02);
        state.ResumeTiming();
    }
    state.counters["work_rows"] = zeilen;
}
BENCHMARK(BM_PlanOeffnen)->Unit(benchmark::kMillisecond);

// The baseline's work: the records read in one go into a bare grid of 21
// columns, every stored field the window shows in its cell as text (dates
// as dates), no styling and no chart.
void saetzeInGrid(grid::Spread& ss, std::string psg)
{
    ss.setMaxCols(21);
    int16_t ch = 0;
    int32_t letzter = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    ss.setMaxRows(letzter - 20);
    ss.setReDraw(false);
    const std::string alle = core::DB_GetSaetze(ch, 21, letzter - 20, 256);
    for (int32_t n = 21; n <= letzter; ++n) {
        std::span<const char> r(alle.data() + std::size_t(n - 21) * 256, 256);
        const int32_t row = n - 20;
        auto text = [&](int32_t col, std::size_t off, std::size_t len) {
            ss.SetText(col, row, base::Variant(core::SF_GetText(r, off, len)));
        };
        text(2, 0, 10);
        ss.SetText(3, row, base::Variant(core::SF_GetI16(r, 10)));
        text(4, 12, 43);
        text(5, 55, 10);
        text(6, 65, 10);
        ss.SetText(8, row, base::Variant(core::G_Num2Datum(core::SF_GetI32(r, 87))));
        ss.SetText(9, row, base::Variant(core::SF_GetF64(r, 91)));
        for (int i = 0; i < 5; ++i)
            ss.SetText(12 + i, row, base::Variant(core::SF_GetI32(r, std::size_t(99 + 4 * i)) > 0 ? "X" : " "));
        ss.SetText(17, row, base::Variant(core::G_Num2Datum(core::SF_GetI32(r, 119))));
        text(18, 124, 15);
        text(19, 139, 15);
        text(20, 154, 15);
        ss.SetText(21, row, base::Variant(core::SF_GetI32(r, 169)));
    }
    ss.setReDraw(true);
    core::DB_Close(ch, false);
}

// Baseline: saetzeInGrid on the plan of 5,000 positions.
void BM_SaetzeInGrid(benchmark::State& state)
{
    umgebung();
    double zeilen = 0;
    for (auto _ : state) {
        forms::Form form("Basis");
        grid::Spread ss(&form, "SS");
        saetzeInGrid(ss, core::AktProjekt + ".PSG");
        benchmark::DoNotOptimize(ss.MaxRows());
        zeilen = ss.MaxRows();
    }
    state.counters["work_rows"] = zeilen;
}
BENCHMARK(BM_SaetzeInGrid)->Unit(benchmark::kMillisecond);

void BM_PlanSchliessen(benchmark::State& state)
{
    umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        plan::gSGBZPlanBearb02->Form_Open();
        state.ResumeTiming();
        forms::Unload(*plan::gSGBZPlanBearb02);
    }
    state.counters["work_file_bytes"] = planDateien();
}
BENCHMARK(BM_PlanSchliessen)->Unit(benchmark::kMillisecond);

// Closing after an edit of the chart: a caption and a link changed, so the
// caption and links chains are written again (an unchanged chain is not).
void BM_PlanSchliessenNachAenderung(benchmark::State& state)
{
    umgebung();
    int16_t lag = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto& f = *plan::gSGBZPlanBearb02;
        f.Form_Open();
        const int32_t a = f.BZP.GetTaskNrToIndex(0), b = f.BZP.GetTaskNrToIndex(1);
        f.BZP.setTaskCaption(a, 1, "Stand " + std::to_string(lag));
        f.BZP.EditBeziehung(a, b, plantrel::EA, lag = int16_t((lag + 1) % 5), 2, 2);
        state.ResumeTiming();
        forms::Unload(f);
    }
    state.counters["work_file_bytes"] = planDateien();
}
BENCHMARK(BM_PlanSchliessenNachAenderung)->Unit(benchmark::kMillisecond);

// Baseline: the three chains written straight through the block store,
// blocks reused as the window reuses them, the records made beforehand.
void BM_KettenSchreiben(benchmark::State& state)
{
    auto& u = umgebung();
    std::string psf = core::AktProjekt + ".PSF";
    int16_t ch = 0;
    int32_t letzter = 0;
    bool offen = false;
    core::DB_Open(psf, core::DBZugriffBinaer, ch, letzter, offen);
    std::vector<int32_t> lb(10002, 0), bb(2002, 0), ub(2002, 0);
    std::vector<std::string> b(u.beschriftungen.begin(), u.beschriftungen.begin() + 2000);
    b.insert(b.begin(), std::string());
    std::vector<std::string> t(u.teile);
    t.insert(t.begin(), std::string());
    for (auto _ : state) {
        std::string text = plan::LinksText(u.links);
        core::DB_FolgeText(2, 117, " ", "", ch, letzter, lb, text, 0);
        int16_t n = 2000, nt = int16_t(u.teile.size());
        std::string leer;
        bool wo = true;
        core::DB_Folgedaten(2, leer, 117, "F", "", ch, letzter, b, bb, n, wo);
        core::DB_Folgedaten(2, leer, 117, "U", "", ch, letzter, t, ub, nt, wo);
    }
    core::DB_Close(ch, false);
}
BENCHMARK(BM_KettenSchreiben)->Unit(benchmark::kMillisecond);

// The file work of closing from data at hand (see above); ketten: the
// links, caption and sub-task chains are written too, their blocks reused.
void schliessenBasis(benchmark::State& state, bool ketten)
{
    auto& u = umgebung();
    std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
    const std::string ansicht = core::AktProjekt + ".PSGA", zeichnung = core::AktProjekt + ".PSGZ";
    std::vector<int32_t> lb(10002, 0), bb(2002, 0), ub(2002, 0);
    std::vector<std::string> b(u.beschriftungen.begin(), u.beschriftungen.begin() + 2000);
    b.insert(b.begin(), std::string());
    std::vector<std::string> teile(u.teile);
    teile.insert(teile.begin(), std::string());
    const std::string text = plan::LinksText(u.links);
    if (u.teile.size() > std::size_t(plan::kMaxKettenSaetze))
        state.SkipWithError("the window would leave sub-task records out: the baseline would write more");
    for (auto _ : state) {
        state.PauseTiming();
        int16_t g = 0, f = 0;
        int32_t gLetzter = 0, fLetzter = 0;
        bool gOffen = false, fOffen = false;
        core::DB_Open(psg, core::DBZugriffRandomSperre, g, gLetzter, gOffen);
        core::DB_Open(psf, core::DBZugriffBinaer, f, fLetzter, fOffen);
        state.ResumeTiming();
        project::PSGKopf_SetLong(g, project::PSGKopf::PlanBeginn, 16000);
        project::PSGKopf_SetLong(g, project::PSGKopf::PlanEnde, 16400);
        for (const auto& feld : {project::PSGKopf::FreieSpalte1, project::PSGKopf::FreieSpalte2,
                                 project::PSGKopf::FreieSpalte3})
            project::PSGKopf_SetText(g, feld, "&");
        int32_t anker = 0;
        for (const auto& feld : {project::PSGKopf::LinksStart, project::PSGKopf::BeschriftungStart,
                                 project::PSGKopf::SubTaskStart})
            anker += project::PSGKopf_GetLong(g, feld);
        benchmark::DoNotOptimize(anker);
        if (ketten) {
            std::string t = text;
            core::DB_FolgeText(2, 117, " ", "", f, fLetzter, lb, t, 0);
            int16_t n = 2000;
            std::string leer;
            bool wo = true;
            core::DB_Folgedaten(2, leer, 117, "F", "", f, fLetzter, b, bb, n, wo);
            int16_t nt = int16_t(u.teile.size());
            core::DB_Folgedaten(2, leer, 117, "U", "", f, fLetzter, teile, ub, nt, wo);
        }
        std::error_code ec;
        std::filesystem::remove(zeichnung, ec);
        benchmark::DoNotOptimize(ini::GetPrivateProfileSections({"ALLGEMEIN", "SS", "BZP"}, ansicht).size());
        core::DB_Close(g, gOffen);
        core::DB_Close(f, fOffen);
    }
    state.counters["work_file_bytes"] = planDateien();
}
void BM_SchliessenBasis(benchmark::State& state) { schliessenBasis(state, false); }
BENCHMARK(BM_SchliessenBasis)->Unit(benchmark::kMillisecond);
void BM_SchliessenNachAenderungBasis(benchmark::State& state) { schliessenBasis(state, true); }
BENCHMARK(BM_SchliessenNachAenderungBasis)->Unit(benchmark::kMillisecond);

// A position created in the middle of the plan and deleted again through
// the edit menu: file, grid and chart kept in step.
void BM_PositionAnlegenLoeschen(benchmark::State& state)
{
    auto& u = umgebung();
    auto& f = *plan::gSGBZPlanBearb02;
    f.Form_Open();
    const int32_t mitte = kPositionen / 2;
    for (auto _ : state) {
        f.SS(0).setCol(4);
        f.SS(0).setRow(mitte);
        f.SS(0).setAction(grid::ActionActiveCell);
        u.ui.answerInputBox("02500A");
        f.menBearbeiten_Click(2);
        f.SS(0).setRow(mitte + 1);
        f.SS(0).setAction(grid::ActionActiveCell);
        f.menBearbeiten_Click(4);
    }
    state.counters["work_rows"] = f.SS(0).MaxRows();
    forms::Unload(f);
    state.counters["work_file_bytes"] = planDateien();
}
BENCHMARK(BM_PositionAnlegenLoeschen)->Unit(benchmark::kMillisecond);

// Baseline: the same record added and deleted by the record engine, and a
// row inserted into and deleted from a bare grid of the plan's rows.
void BM_SatzAnlegenLoeschenBasis(benchmark::State& state)
{
    umgebung();
    std::string psg = core::AktProjekt + ".PSG";
    int16_t ch = 0;
    int32_t letzter = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    forms::Form form("Basis");
    grid::Spread ss(&form, "SS");
    ss.setMaxCols(21);
    ss.setMaxRows(kPositionen);
    for (int32_t r = 1; r <= kPositionen; ++r)
        ss.SetText(2, r, base::Variant(std::to_string(r)));
    for (auto _ : state) {
        std::string key = "02500A";
        int32_t pos = 0;
        bool done = false;
        core::DB_AddNew(psg, key, core::SatzartPSG, ch, letzter, pos, done);
        ss.InsertRows(pos - 20, 1);
        core::DB_DeleteSatz(psg, pos);
        ss.DeleteRows(pos - 20, 1);
        benchmark::DoNotOptimize(done);
    }
    core::DB_Close(ch, false);
    state.counters["work_rows"] = ss.MaxRows();
    state.counters["work_file_bytes"] = planDateien();
}
BENCHMARK(BM_SatzAnlegenLoeschenBasis)->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------- sizes
// Opening plans of 10^3 to 10^6 positions (records only: no links or
// captions) beside the baseline of the records read into a bare grid of 21
// columns. Beside each time: the open's own peak of resident memory (the
// peak is reset to the current size just before, so the set-up and earlier
// runs do not count), the process's peak by getrusage, and the size of the
// plan's record files.

// Resets the peak resident size to the current one (after giving freed
// memory back, so that an earlier run's free blocks do not hide the
// growth); false where the kernel does not allow it.
bool spitzeZuruecksetzen()
{
    ::malloc_trim(0);
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}

// Resident memory now and at its peak, in bytes (VmRSS, VmHWM).
std::pair<double, double> speicher()
{
    std::ifstream in("/proc/self/status");
    std::string zeile;
    double rss = 0, hwm = 0;
    while (std::getline(in, zeile)) {
        if (zeile.rfind("VmRSS:", 0) == 0)
            rss = double(std::strtoll(zeile.c_str() + 6, nullptr, 10)) * 1024;  // whole kB
        else if (zeile.rfind("VmHWM:", 0) == 0)
            hwm = double(std::strtoll(zeile.c_str() + 6, nullptr, 10)) * 1024;
    }
    return {rss, hwm};
}

double prozessSpitze()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) * 1024;
}

// Runs per size: PLAN_ITER when set (a profile of one size wants more),
// else as many as make about 10^5 positions opened, at least 3: a small
// plan's open takes a few milliseconds, and three runs of it would mostly
// time the first one's growth of the buffers a process keeps.
benchmark::IterationCount iterationen(int32_t n)
{
    const char* gesetzt = std::getenv("PLAN_ITER");
    const int wert = gesetzt ? std::atoi(gesetzt) : 0;
    return wert > 0 ? wert : std::max<benchmark::IterationCount>(3, 100000 / n);
}

// The project of n positions, made once per size.
struct GrosserPlan {
    std::string projekt;
    double dateien = 0;  // bytes of the record files
};

const GrosserPlan& grosserPlan(int32_t n)
{
    static std::map<int32_t, std::unique_ptr<GrosserPlan>> plaene;
    auto& slot = plaene[n];
    if (slot)
        return *slot;
    umgebung(); // the settings and the dialog answers
    slot = std::make_unique<GrosserPlan>();
    const std::filesystem::path ordner = umgebung().ordner / ("n" + std::to_string(n));
    std::filesystem::create_directories(ordner);
    slot->projekt = (ordner / "Bau").string();
    planbench::planSchreiben(slot->projekt, n, satz);
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(ordner, ec))
        if (e.is_regular_file())
            slot->dateien += double(e.file_size());
    // The record files are counted as written. Then the plan is opened and
    // closed once, as BM_PlanOeffnen's plan is: the records get their bar
    // numbers and the chains their records, so that every timed open is
    // that of a plan as the window stores it (the first open of records
    // without numbers writes each dated one back once).
    const std::string vorher = core::AktProjekt;
    core::AktProjekt = slot->projekt;
    plan::gSGBZPlanBearb02->Form_Open();
    forms::Unload(*plan::gSGBZPlanBearb02);
    forms::DoEvents();
    core::AktProjekt = vorher;
    return *slot;
}

// Times each iteration of work and puts the open's own peak beside it.
template <class Arbeit, class Danach>
void mitSpeicher(benchmark::State& state, const GrosserPlan& plan, Arbeit arbeit, Danach danach)
{
    double eigene = 0, zuwachs = 0;
    bool gemessen = false;
    for (auto _ : state) {
        state.PauseTiming();
        const bool zurueck = spitzeZuruecksetzen();
        const double vorher = speicher().first;
        state.ResumeTiming();
        arbeit();
        state.PauseTiming();
        const auto [jetzt, spitze] = speicher();
        if (zurueck) {
            eigene = std::max(eigene, spitze - vorher);
            gemessen = true;
        }
        zuwachs = std::max(zuwachs, jetzt - vorher);
        danach();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = gemessen ? eigene / 1e6 : -1;
    state.counters["kept_MB"] = zuwachs / 1e6;
    state.counters["files_MB"] = plan.dateien / 1e6;
    state.counters["peak_per_files"] = gemessen ? eigene / plan.dateien : -1;
    state.counters["process_peak_MB"] = prozessSpitze() / 1e6;
}

double gridZeilen = 0;  // the rows the last open or baseline showed

void BM_PlanOeffnenGroesse(benchmark::State& state)
{
    const GrosserPlan& plan = grosserPlan(int32_t(state.range(0)));
    const std::string vorher = core::AktProjekt;
    core::AktProjekt = plan.projekt;
    mitSpeicher(
        state, plan, [] { plan::gSGBZPlanBearb02->Form_Open(); },
        [] {
            gridZeilen = plan::gSGBZPlanBearb02->SS(0).MaxRows();
            // The closed window is deleted once events run: that belongs
            // to closing, not to the next open.
            forms::Unload(*plan::gSGBZPlanBearb02);
            forms::DoEvents();
        });
    core::AktProjekt = vorher;
    state.counters["work_rows"] = gridZeilen;
}

// Baseline at each size: the records into a bare grid of 21 columns, as
// BM_SaetzeInGrid does.
void BM_SaetzeInGridGroesse(benchmark::State& state)
{
    const GrosserPlan& plan = grosserPlan(int32_t(state.range(0)));
    std::unique_ptr<forms::Form> form;
    std::unique_ptr<grid::Spread> gehalten;
    mitSpeicher(
        state, plan,
        [&] {
            form = std::make_unique<forms::Form>("Basis");
            gehalten = std::make_unique<grid::Spread>(form.get(), "SS");
            saetzeInGrid(*gehalten, plan.projekt + ".PSG");
        },
        [&] {
            gridZeilen = gehalten->MaxRows();
            gehalten.reset();
            form.reset();
        });
    state.counters["work_rows"] = gridZeilen;
}
// Each size with its own number of runs: first the opens, then their
// baselines.
const bool groessenAngemeldet = [] {
    constexpr int32_t groessen[] = {1000, 10000, 100000, 1000000};
    for (auto [name, lauf] : {std::pair{"BM_PlanOeffnenGroesse", &BM_PlanOeffnenGroesse},
                              std::pair{"BM_SaetzeInGridGroesse", &BM_SaetzeInGridGroesse}})
        for (int32_t n : groessen)
            benchmark::RegisterBenchmark(name, lauf)->Arg(n)->Iterations(iterationen(n))->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
