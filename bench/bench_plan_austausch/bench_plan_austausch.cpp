// The plan window's exchange commands on 5,000 positions, each beside its
// baseline in the same run:
//   Excel export           beside the hidden grid's bare workbook save of
//                          the same cells
//   Excel import           beside the grid's bare load of that workbook,
//                          and beside that load with the grid and chart
//                          fill the import ends with
//   whole-project copy     beside a plain copy of the template's files,
//                          and beside that copy with the grid and chart
//                          fill the command must make of the copied files
// Plan and template have bars on every measure and 5,000 links; the
// template one text of three blocks per position.
#include "plan/PlanKetten.h"
#include "plan/PlanZeilen.h"
#include "plan/SGBZPlanBearb02Frm.h"

#include "core/DB_Datei.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"
#include "project/SGFirstFrm.h"
#include "project/SatzKanal.h"

#include "bench/PlanBenchSatz.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
constexpr int32_t kPositionen = 5000;

std::string satz(int32_t i, bool balken)
{
    return planbench::positionsSatz(i, int16_t(i % 10 == 1 ? 0 : 2), balken);
}

// A plan of n positions at base; with texten every position gets a text.
void planSchreiben(const std::string& base, int32_t n, bool texten)
{
    std::string psg = base + ".PSG", psf = base + ".PSF";
    int16_t ch = 0, fch = 0;
    int32_t letzter = 0, bloecke = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    core::DB_Open(psf, core::DBZugriffBinaer, fch, bloecke, offen);
    const std::string text(300, 'T');
    for (int32_t i = 1; i <= n; ++i) {
        std::string s = satz(i, i % 10 != 1);
        if (texten) {
            std::vector<int32_t> kette(10, 0);
            std::string t = text;
            core::DB_FolgeText(2, 107, "T", s.substr(0, 10), fch, bloecke, kette, t);
            core::SF_PutI32(std::span<char>(s.data(), s.size()), 99, kette[1]);
        }
        project::SatzSchreiben(ch, 20 + i, 256, s);
    }
    core::DB_SetLastSatzNr(20 + n, ch);
    core::DB_Close(ch, false);
    core::DB_Close(fch, false);
}

struct Umgebung {
    fs::path ordner;
    forms::TestBackend ui;
    std::string plan, leer, vorlage, mappe, leerPSG, leerPSF, planPSG, planPSF;

    Umgebung()
    {
        base::setLocale("de_AT");
        ordner = fs::temp_directory_path() / ("bench_plan_austausch_" + std::to_string(::getpid()));
        fs::create_directories(ordner);
        core::glPrjPf = ordner.string() + "/";
        core::glExpPf = core::glPrjPf;
        plan = (ordner / "Bau").string();
        leer = (ordner / "Leer").string();
        vorlage = (ordner / "Vorlage").string();
        mappe = (ordner / "Plan.xls").string();
        planSchreiben(plan, kPositionen, false);
        planSchreiben(leer, 0, false);
        planSchreiben(vorlage, kPositionen, true);
        leerPSG = lesen(leer + ".PSG");
        leerPSF = lesen(leer + ".PSF");

        verknuepfen(plan);
        verknuepfen(vorlage);
        // The template's files once more under another name: the window of
        // the copy baseline shows them.
        for (const char* ext : {".PSG", ".PSF"})
            fs::copy_file(vorlage + ext, (ordner / "Kopie").string() + ext);
        // The workbook the import and the baselines read (unloading
        // released the window: a new one opens).
        auto& g = oeffnen(plan);
        ui.answerFile(forms::DialogKind::Save, mappe);
        ui.answerMsgBox(forms::vbOK);
        g.menExt_Click(3);
        forms::Unload(g);
        planPSG = lesen(plan + ".PSG");
        planPSF = lesen(plan + ".PSF");
    }
    // 5,000 links between the bars, stored by closing the window.
    static void verknuepfen(const std::string& projekt)
    {
        core::AktProjekt = projekt;
        auto& f = *plan::gSGBZPlanBearb02;
        f.Form_Open();
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < f.BZP.NumTasks(); ++i)
            ids.push_back(f.BZP.GetTaskNrToIndex(i));
        for (std::size_t i = 0, n = 0; n < 5000 && i + 3 < ids.size(); ++i) {
            n += f.BZP.AddBeziehung(ids[i], ids[i + 1], plantrel::EA, 0, 2);
            n += f.BZP.AddBeziehung(ids[i], ids[i + 3], plantrel::AA, 1, 2);
        }
        forms::Unload(f);
    }
    ~Umgebung()
    {
        std::error_code ec;
        // BENCH_AUSGABE names a folder that receives the files the run
        // wrote, to compare the output of two builds.
        if (const char* ziel = std::getenv("BENCH_AUSGABE"); ziel && *ziel)
            fs::copy(ordner, ziel, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
        fs::remove_all(ordner, ec);
    }
    static std::string lesen(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    }
    static void schreiben(const std::string& p, const std::string& b)
    {
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
    }
    plan::SGBZPlanBearb02Frm& oeffnen(const std::string& projekt)
    {
        core::AktProjekt = projekt;
        auto& f = *plan::gSGBZPlanBearb02;
        if (projekt == leer)
            ui.onShow("SGFirstFrm", [this](forms::Form& frm) {
                auto& a = dynamic_cast<project::SGFirstFrm&>(frm);
                a.Opt(2).setValue(true);  // the assistant: build by hand
                ui.click(a.Cmd(0));
            });
        f.Form_Open();
        return f;
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// Closes the window of a timed command outside the timing: an unloaded
// window is deleted at the next processing of window events, which would
// otherwise fall into the next command's time.
void fertig(plan::SGBZPlanBearb02Frm& f)
{
    forms::Unload(f);
    forms::DoEvents();
}

// The grid and chart of an open window filled anew from its files.
bool fuellen(plan::SGBZPlanBearb02Frm& f)
{
    f.BZP.RemoveAllBeziehungen();
    f.BZP.RemoveAllTasks();
    f.SS(0).setMaxRows(kPositionen);
    f.BZP.setNumRows(kPositionen + 1);
    f.Zeilen().ShowAllPSGSaetze();
    plan::PlanKanaele k{f.PSGKan, f.PSFKan, &f.PSFInd};
    plan::LoadLinks(k, f.LinksBloecke, f.BZP);
    return f.SS(0).MaxRows() == kPositionen && f.BZP.GetNumBeziehungen() >= 4000;
}

// The rows of a workbook's first sheet, loaded into a bare grid: the work
// of both sides of an export.
double mappenZeilen(const std::string& mappe)
{
    forms::Form form("Zaehlen");
    grid::Spread ss(&form, "SS");
    std::vector<std::string> b;
    int16_t n = 0, h = 0;
    ss.GetExcelSheetList(mappe, b, n, "", h, false);
    ss.ImportExcelSheet(h, 0);
    return ss.MaxRows();
}

// The rows and links of a filled window: the work of an import or copy
// and of its baseline.
void fensterArbeit(benchmark::State& state, plan::SGBZPlanBearb02Frm& f)
{
    state.counters["work_rows"] = f.SS(0).MaxRows();
    state.counters["work_links"] = f.BZP.GetNumBeziehungen();
}

void BM_ExcelExport(benchmark::State& state)
{
    auto& u = umgebung();
    auto& f = u.oeffnen(u.plan);
    for (auto _ : state) {
        u.ui.answerFile(forms::DialogKind::Save, u.mappe);
        u.ui.answerMsgBox(forms::vbOK);
        f.menExt_Click(3);
    }
    forms::Unload(f);
    state.counters["work_rows"] = mappenZeilen(u.mappe);
}
BENCHMARK(BM_ExcelExport)->Unit(benchmark::kMillisecond);

// Baseline: the same cells in a grid saved as a workbook.
void BM_ArbeitsmappeSpeichern(benchmark::State& state)
{
    auto& u = umgebung();
    forms::Form form("Basis");
    grid::Spread ss(&form, "SS");
    std::vector<std::string> b;
    int16_t n = 0, h = 0;
    ss.GetExcelSheetList(u.mappe, b, n, "", h, false);
    ss.ImportExcelSheet(h, 0);
    const std::string ziel = (u.ordner / "Basis.xls").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(ss.ExportToExcel(ziel, "SiGe-Tabelle1", ""));
    state.counters["work_rows"] = mappenZeilen(ziel);
}
BENCHMARK(BM_ArbeitsmappeSpeichern)->Unit(benchmark::kMillisecond);

void BM_ExcelImport(benchmark::State& state)
{
    auto& u = umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        Umgebung::schreiben(u.leer + ".PSG", u.leerPSG);
        Umgebung::schreiben(u.leer + ".PSF", u.leerPSF);
        auto& f = u.oeffnen(u.leer);
        u.ui.answerFile(forms::DialogKind::Open, u.mappe);
        state.ResumeTiming();
        f.menExt_Click(4);
        state.PauseTiming();
        state.counters["work_rows"] = f.SS(0).MaxRows();
        fertig(f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExcelImport)->Unit(benchmark::kMillisecond);

// Baseline: the workbook loaded into a bare grid.
void BM_ArbeitsmappeLaden(benchmark::State& state)
{
    auto& u = umgebung();
    forms::Form form("Basis");
    grid::Spread ss(&form, "SS");
    for (auto _ : state) {
        std::vector<std::string> b;
        int16_t n = 0, h = 0;
        ss.GetExcelSheetList(u.mappe, b, n, "", h, false);
        benchmark::DoNotOptimize(ss.ImportExcelSheet(h, 0));
    }
    state.counters["work_rows"] = ss.MaxRows() - 1;  // the positions: the heading row is none
}
BENCHMARK(BM_ArbeitsmappeLaden)->Unit(benchmark::kMillisecond);

// The load with the grid and chart fill the import ends with, made by the
// window's own routines from the plan the workbook came from: 5,000 rows
// with their bars, and the links with their recalculation.
void BM_ArbeitsmappeLadenUndFuellen(benchmark::State& state)
{
    auto& u = umgebung();
    forms::Form form("Basis");
    grid::Spread ss(&form, "SS");
    auto& f = u.oeffnen(u.plan);
    for (auto _ : state) {
        std::vector<std::string> b;
        int16_t n = 0, h = 0;
        ss.GetExcelSheetList(u.mappe, b, n, "", h, false);
        benchmark::DoNotOptimize(ss.ImportExcelSheet(h, 0));
        fuellen(f);
    }
    state.counters["work_rows"] = f.SS(0).MaxRows();
    forms::Unload(f);
}
BENCHMARK(BM_ArbeitsmappeLadenUndFuellen)->Unit(benchmark::kMillisecond);

void BM_GesamtesProjektKopieren(benchmark::State& state)
{
    auto& u = umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        Umgebung::schreiben(u.plan + ".PSG", u.planPSG);
        Umgebung::schreiben(u.plan + ".PSF", u.planPSF);
        auto& f = u.oeffnen(u.plan);
        u.ui.answerMsgBox(forms::vbOK);
        u.ui.answerFile(forms::DialogKind::Open, u.vorlage + ".PSG");
        state.ResumeTiming();
        f.menKopieren_Click(1);
        state.PauseTiming();
        fensterArbeit(state, f);
        fertig(f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GesamtesProjektKopieren)->Unit(benchmark::kMillisecond);

// Baseline: the template's files copied as they are.
void BM_DateienKopieren(benchmark::State& state)
{
    auto& u = umgebung();
    for (auto _ : state)
        for (const char* ext : {".PSG", ".PSF"})
            fs::copy_file(u.vorlage + ext, (u.ordner / "Kopie").string() + ext, fs::copy_options::overwrite_existing);
}
BENCHMARK(BM_DateienKopieren)->Unit(benchmark::kMillisecond);

// The fair baseline of the copy: the plain copy of the files and the grid
// and chart fill that the command must make of them (5,000 rows with their
// bars, the links), as the window's own routines make it.
void BM_DateienKopierenUndFuellen(benchmark::State& state)
{
    auto& u = umgebung();
    auto& f = u.oeffnen((u.ordner / "Kopie").string());
    for (auto _ : state) {
        for (const char* ext : {".PSG", ".PSF"})
            fs::copy_file(u.vorlage + ext, (u.ordner / "Kopie2").string() + ext, fs::copy_options::overwrite_existing);
        if (!fuellen(f))
            state.SkipWithError("fill incomplete");
    }
    fensterArbeit(state, f);
    forms::Unload(f);
}
BENCHMARK(BM_DateienKopierenUndFuellen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
