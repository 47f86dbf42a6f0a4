// The later-works table filled from 10,000 records of a .PSA beside a grid
// filled with the same cells from memory, the search-table editor on one
// kind of 10,000 entries beside its grid filled from memory, and the import of 5,000 new
// search-table entries into a file of 20,000 beside the engine's bare
// DB_AddNew of the same keys. Every run works in a fresh temporary folder.
#include "core/DB_Datei.h"
#include "core/DB_Satz.h"
#include "core/DB_SatzIO.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "core/ValueHelpers.h"
#include "plan/PSASatz.h"
#include "plan/PSTSatz.h"
#include "plan/SPATabelleFrm.h"
#include "plan/SuchTab3Frm.h"
#include "plan/SuchTabImport.h"
#include "platform/base/Clock.h"
#include "platform/forms/Forms.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>

#include <array>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSaetze = 10000;
constexpr int kBestand = 20000;
constexpr int kNeu = 5000;

fs::path ordner()
{
    static const fs::path p = [] {
        std::string t = (fs::temp_directory_path() / "plan-bench-XXXXXX").string();
        return fs::path(mkdtemp(t.data()));
    }();
    return p;
}

std::string nummer(int i)
{
    std::string s = std::to_string(i);
    return std::string(5 - s.size(), '0') + s;
}

// A .PSA of kSaetze records written whole (sorted numbers, every tenth a
// group row, a text marker on every third), and the same cells in memory.
std::vector<std::vector<std::string>>& zellen()
{
    static std::vector<std::vector<std::string>> z;
    return z;
}

void dokumentation(const std::string& basis)
{
    std::string psa = basis + ".PSA";
    fs::remove(psa);
    int16_t ch = 0;
    int32_t ind = 0;
    bool w = false;
    core::DB_Open(psa, core::DBZugriffRandom, ch, ind, w);
    zellen().clear();
    for (int i = 0; i < kSaetze; ++i) {
        plan::PSASatz s;
        s.Nr = nummer(i);
        s.Art = i % 10 == 0 ? 0 : 1;
        s.Bezeichnung = "Dachfläche " + std::to_string(i);
        s.TextStart(1) = i % 3 == 0 ? 2 : 0;
        s.AenderungsTag = 16967;
        plan::PSASatzSchreiben(ch, 21 + i, s);
        plan::PSASatz g = plan::PSASatzAus(plan::PSASatzBytes(s));
        std::vector<std::string> zeile{s.Art == 0 ? "-" : "", g.Nr, std::to_string(s.Art), g.Bezeichnung};
        for (int16_t t = 1; t <= 7; ++t)
            zeile.push_back(s.TextStart(t) > 0 ? "X" : " ");
        zeile.push_back(core::G_Num2Datum(s.AenderungsTag));
        zellen().push_back(zeile);
    }
    core::DB_SetLastSatzNr(20 + kSaetze, ch);
    core::DB_Close(ch, w);
}

void Tabelle(benchmark::State& state)
{
    forms::TestBackend ui;
    const std::string basis = (ordner() / "Projekt").string();
    dokumentation(basis);
    core::AktProjekt = basis;
    double zeilen = 0;
    for (auto _ : state) {
        plan::SPATabelle().Form_Open();
        benchmark::DoNotOptimize(plan::SPATabelle().SS.MaxRows());
        state.PauseTiming();
        zeilen = plan::SPATabelle().SS.MaxRows();
        forms::Unload(plan::SPATabelle());
        state.ResumeTiming();
    }
    state.counters["work_rows"] = zeilen;
}

// The same 12 x 10,000 cells into a grid from memory, with the same
// per-row formatting calls of a group row.
void GitterAusSpeicher(benchmark::State& state)
{
    forms::TestBackend ui;
    if (zellen().empty())
        dokumentation((ordner() / "Projekt").string());
    for (auto _ : state) {
        forms::Form f("Peer");
        grid::Spread ss(&f, "SS");
        ss.setMaxCols(12);
        ss.setMaxRows(kSaetze);
        ss.setReDraw(false);
        for (int r = 1; r <= kSaetze; ++r) {
            const auto& z = zellen()[std::size_t(r - 1)];
            ss.setBlockMode(true);
            ss.setCol(2);
            ss.setCol2(12);
            ss.setRow(r);
            ss.setRow2(r);
            ss.setCellBackColor(z[2] == "0" ? 0xE0E0E0 : forms::vbWindowBackground);
            ss.setBlockMode(false);
            ss.setCol(1);
            ss.setRow(r);
            ss.setCellType(z[2] == "0" ? grid::CellTypeButton : grid::CellTypeEdit);
            for (int c = 1; c <= 12; ++c)
                ss.SetText(c, r, base::Variant(z[std::size_t(c - 1)]));
        }
        ss.setReDraw(true);
        benchmark::DoNotOptimize(ss.MaxRows());
        state.counters["work_rows"] = ss.MaxRows();
    }
}

// The entries of a search-table file: the work of an import.
double eintraege(const std::string& datei)
{
    std::string d = datei;
    int16_t ch = 0;
    int32_t ind = 0;
    bool w = false;
    core::DB_Open(d, core::DBZugriffRandom, ch, ind, w);
    core::DB_Close(ch, w);
    return ind - 1;
}

// A target of kBestand entries of kind C and a source of kNeu new codes.
void suchTabellen(const std::string& ziel, const std::string& quelle)
{
    auto schreiben = [](const std::string& datei, int von, int anzahl, int schritt) {
        std::string d = datei;
        fs::remove(d);
        int16_t ch = 0;
        int32_t ind = 0;
        bool w = false;
        core::DB_Open(d, core::DBZugriffRandom, ch, ind, w);
        for (int i = 0; i < anzahl; ++i) {
            plan::PSTSatz s;
            s.Art = "C";
            s.Nr = nummer(von + i * schritt);
            s.Bezeichnung = "Bauteil " + std::to_string(i);
            plan::PSTSatzSchreiben(ch, 2 + i, s);
        }
        core::DB_SetLastSatzNr(1 + anzahl, ch);
        core::DB_Close(ch, w);
    };
    schreiben(ziel, 0, kBestand, 2);     // even codes
    schreiben(quelle, 1, kNeu, 2);       // odd codes between them
}

void Import(benchmark::State& state)
{
    forms::TestBackend ui;
    const std::string ziel = (ordner() / "Ziel.PST").string(), quelle = (ordner() / "Quelle.PST").string();
    for (auto _ : state) {
        state.PauseTiming();
        suchTabellen(ziel, quelle);
        state.ResumeTiming();
        plan::SuchTabImportAuftrag a;
        a.Quelle = quelle;
        a.Ziel = ziel;
        a.Arten = {"Abrechnung|Bauteilcode"};
        a.Einfuegen = true;
        std::vector<plan::ProtokollZeile> p;
        plan::SuchTabImportieren(a, p);
        benchmark::DoNotOptimize(p.size());
    }
    state.counters["work_records"] = eintraege(ziel);
}

void BloßesAddNew(benchmark::State& state)
{
    forms::TestBackend ui;
    const std::string ziel = (ordner() / "Ziel.PST").string(), quelle = (ordner() / "Quelle.PST").string();
    for (auto _ : state) {
        state.PauseTiming();
        suchTabellen(ziel, quelle);
        state.ResumeTiming();
        std::string d = ziel;
        int16_t ch = 0;
        int32_t ind = 0;
        bool w = false;
        core::DB_Open(d, core::DBZugriffRandom, ch, ind, w);
        for (int i = 0; i < kNeu; ++i) {
            std::string key = "C" + nummer(1 + 2 * i);
            int32_t n = 0;
            bool ok = false;
            core::DB_AddNew(ziel, key, core::SatzartPST, ch, ind, n, ok);
        }
        core::DB_Close(ch, w);
        benchmark::DoNotOptimize(ind);
    }
    state.counters["work_records"] = eintraege(ziel);
}

// A search table of kSaetze entries of kind O (and a few of two other
// kinds around them), and the editor's three cells of each in memory.
std::vector<std::array<std::string, 3>>& suchZellen()
{
    static std::vector<std::array<std::string, 3>> z;
    return z;
}

void suchTabelle(const std::string& datei)
{
    std::string d = datei;
    fs::remove(d);
    int16_t ch = 0;
    int32_t ind = 0;
    bool w = false;
    core::DB_Open(d, core::DBZugriffRandom, ch, ind, w);
    int32_t n = 2;
    auto eintrag = [&](const std::string& art, const std::string& nr, const std::string& text) {
        plan::PSTSatz s;
        s.Art = art;
        s.Nr = nr;
        s.Bezeichnung = text;
        plan::PSTSatzSchreiben(ch, n++, s);
    };
    for (int i = 0; i < 50; ++i)
        eintrag("L", nummer(i), "Zeitraum " + std::to_string(i));
    suchZellen().clear();
    for (int i = 0; i < kSaetze; ++i) {
        const std::string nr = "0" + nummer(i), text = "Kundenkategorie " + std::to_string(i);
        suchZellen().push_back({nr, text, std::to_string(n)});
        eintrag("O", nr, text);
    }
    for (int i = 0; i < 50; ++i)
        eintrag("Q", nummer(i), "Top " + std::to_string(i));
    core::DB_SetLastSatzNr(n - 1, ch);
    core::DB_Close(ch, w);
}

// The editor opened on the file with only kind O offered: the tree, the
// grid of 10,000 rows, and closing.
void Suchtabelle(benchmark::State& state)
{
    forms::TestBackend ui;
    const std::string basis = (ordner() / "STAMM___").string();
    suchTabelle(basis + ".PST");
    for (auto _ : state) {
        plan::SuchTab3Frm frm;
        for (int16_t k = 1; k <= frm.AnzSuchTabAry(); ++k)
            frm.SuchTabVisible(k, k == 20);
        int32_t zeilen = 0;
        ui.onShow<plan::SuchTab3Frm>("SuchTab3Frm", [&](plan::SuchTab3Frm& f) {
            zeilen = f.SS.MaxRows();
            forms::Unload(f);
        });
        frm.Form_Open(basis);
        benchmark::DoNotOptimize(zeilen);
        state.counters["work_rows"] = zeilen;
    }
}

// The same 3 x 10,000 cells into a grid from memory, grown in steps of
// ten rows as the editor does.
void SuchGitterAusSpeicher(benchmark::State& state)
{
    forms::TestBackend ui;
    if (suchZellen().empty())
        suchTabelle((ordner() / "STAMM___.PST").string());
    for (auto _ : state) {
        forms::Form f("Peer");
        grid::Spread ss(&f, "SS");
        ss.setMaxCols(3);
        ss.setReDraw(false);
        ss.setMaxRows(0);
        int32_t r = 0;
        for (const auto& z : suchZellen()) {
            ++r;
            if (r >= ss.MaxRows())
                ss.setMaxRows(ss.MaxRows() + 10);
            ss.SetText(1, r, base::Variant(z[0]));
            ss.SetText(2, r, base::Variant(z[1]));
            ss.SetText(3, r, base::Variant(z[2]));
        }
        ss.setMaxRows(r);
        ss.setReDraw(true);
        benchmark::DoNotOptimize(ss.MaxRows());
        state.counters["work_rows"] = ss.MaxRows();
    }
}

BENCHMARK(Tabelle)->Unit(benchmark::kMillisecond);
BENCHMARK(GitterAusSpeicher)->Unit(benchmark::kMillisecond);
BENCHMARK(Suchtabelle)->Unit(benchmark::kMillisecond);
BENCHMARK(SuchGitterAusSpeicher)->Unit(benchmark::kMillisecond);
BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BloßesAddNew)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    base::setFixedClock(46188.5);
    core::glUsr = "BENCH";
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(ordner(), ec);
    return 0;
}
