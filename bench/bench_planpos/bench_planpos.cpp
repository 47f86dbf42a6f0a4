// The position window and the template copy, each beside its floor in the
// same run:
//   step:  F12 in the position window through 2,000 positions of a plan of
//          5,000 (each with a 20 KB RTF text), and the same in a plan of 50
//   floor: the same record and five chain reads and writes, plus one RTF
//          load and save in a word-processor control without the window
//   grid:  the template grid filled from 10,000 template positions, beside
//          a bare grid filled with the same cells and formats from memory
#include "plan/PSGSatz.h"
#include "plan/SGBZPlanBearb02Frm.h"
#include "plan/SGPlanPosBearb01Frm.h"
#include "plan/SGPlanPosCopyFrm.h"

#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/Locale.h"
#include "platform/forms/TestBackend.h"
#include "platform/wordproc/TextControl.h"
#include "ui/TXRoutines.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int32_t kSchritte = 2000;

// About 20 KB of RTF: paragraphs of a site instruction.
std::string rtf20k()
{
    std::string t = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (t.size() < 20000)
        t += "Seitenschutz aus Gel\\'e4nder, Zwischenholm und Bordbrett an allen Absturzkanten anbringen.\\par ";
    return t + "}";
}

// A plan of n positions at basis; the first `mitText` measures get a text.
void planSchreiben(const std::string& basis, int32_t n, int32_t mitText)
{
    std::string psg = basis + ".PSG", psf = basis + ".PSF";
    int16_t ch = 0, f = 0;
    int32_t letzter = 0, psfInd = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    core::DB_Open(psf, core::DBZugriffBinaer, f, psfInd, offen);
    const std::string text = rtf20k();
    for (int32_t i = 1; i <= n; ++i) {
        plan::PSGSatz s = plan::PSGSatzNeu();
        char nr[16];
        std::snprintf(nr, sizeof nr, "%05d", i);
        s.Nr = nr;
        s.Art = int16_t(i % 10 == 1 ? 0 : i % 10 == 2 ? 1 : 2);
        s.Bezeichnung = std::string("Position ") + nr;
        s.Beginn = s.Art == 2 ? 16000 + i % 300 : 0;
        s.Dauer = s.Art == 2 ? 1 + i % 20 : 0;
        s.Farbe = 0xFF0000;
        s.Muster = 1;
        if (i <= mitText) {
            std::vector<int32_t> k = plan::PosKette(0);
            plan::PosTextSchreiben(f, psfInd, 0, s.Nr, k, text);
            s.Start[0] = k[1];
        }
        plan::PSGSatzSchreiben(ch, 20 + i, s);
    }
    core::DB_SetLastSatzNr(20 + n, ch);
    core::DB_Close(ch, false);
    core::DB_Close(f, false);
}

struct Umgebung {
    std::filesystem::path ordner;
    forms::TestBackend ui;
    std::string gross, klein, vorlage;

    Umgebung()
    {
        base::setLocale("de_AT");
        ordner = std::filesystem::temp_directory_path() / ("bench_planpos_" + std::to_string(::getpid()));
        std::filesystem::create_directories(ordner);
        gross = (ordner / "Gross").string();
        klein = (ordner / "Klein").string();
        vorlage = (ordner / "Vorlage").string();
        planSchreiben(gross, 5000, kSchritte + 1);
        planSchreiben(klein, 50, 50);
        planSchreiben(vorlage, 10000, 0);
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

// F12 through the plan at basis: one step per iteration, from row 1 on,
// back to row 1 at the end of the plan.
void schritte(benchmark::State& state, const std::string& basis)
{
    auto& u = umgebung();
    core::AktProjekt = basis;
    auto& ed = *plan::gSGBZPlanBearb02;
    ed.Form_Open();
    ed.SS(0).setRow(1);
    ed.SS(0).setCol(4);
    ed.SS(0).setAction(grid::ActionActiveCell);
    {
        plan::SGPlanPosBearb01Frm w;
        w.pEditor = &ed;
        w.PSGKan = ed.PSGKan;
        w.PSGInd = ed.PSGInd;
        w.PSFKan = ed.PSFKan;
        w.PSFInd = ed.PSFInd;
        w.setPStartTab(4);
        w.Show(forms::vbModeless);
        // The positions the steps reached: the work, as the floor's.
        std::set<int32_t> erreicht;
        for (auto _ : state) {
            if (ed.SS(0).ActiveRow() == ed.SS(0).MaxRows()) {
                state.PauseTiming();
                u.ui.press(w, forms::vbKeyHome, forms::vbAltMask);
                state.ResumeTiming();
            }
            u.ui.press(w, forms::vbKeyF12);
            erreicht.insert(ed.SS(0).ActiveRow());
        }
        state.counters["work_positions"] = double(erreicht.size());
        ed.PSFInd = w.PSFInd;
        forms::Unload(w);
    }
    forms::Unload(ed);
}

void BM_F12_5000(benchmark::State& state) { schritte(state, umgebung().gross); }
BENCHMARK(BM_F12_5000)->Iterations(kSchritte)->Unit(benchmark::kMillisecond);

void BM_F12_50(benchmark::State& state) { schritte(state, umgebung().klein); }
BENCHMARK(BM_F12_50)->Iterations(kSchritte)->Unit(benchmark::kMillisecond);

// The floor of a step: what the window must do with the files and the
// word processor, without the window.
void BM_Boden(benchmark::State& state)
{
    auto& u = umgebung();
    std::string psg = u.gross + ".PSG", psf = u.gross + ".PSF";
    int16_t ch = 0, f = 0;
    int32_t letzter = 0, psfInd = 0;
    bool offen = false;
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    core::DB_Open(psf, core::DBZugriffBinaer, f, psfInd, offen);
    forms::Form form("Boden");
    wordproc::TextControl txt(&form, "Txt1", {0, 0, 7200, 3000});
    int32_t n = 21;
    plan::PSGSatz s;
    std::array<std::vector<int32_t>, 5> k;
    std::array<std::string, 5> t;
    auto laden = [&] {
        s = plan::PSGSatzLesen(ch, n);
        benchmark::DoNotOptimize(core::DB_GetSatz(ch, n, 256));  // the record image
        for (int16_t i = 0; i < 5; ++i) {
            k[std::size_t(i)] = plan::PosKette(s.Start[std::size_t(i)]);
            t[std::size_t(i)] = plan::PosTextLesen(f, psfInd, i, s.Nr, k[std::size_t(i)]);
        }
        std::string rtf = t[0];
        ui::TX_SetText(txt, rtf, false);
    };
    laden();
    std::set<int32_t> erreicht;
    for (auto _ : state) {
        // Saving the shown position: its text from the control, the five
        // chains over their blocks, the record, read back.
        t[0] = ui::TX_GetRTF(txt, false);
        for (int16_t i = 0; i < 5; ++i)
            plan::PosTextSchreiben(f, psfInd, i, s.Nr, k[std::size_t(i)], t[std::size_t(i)]);
        plan::PSGSatzSchreiben(ch, n, s);
        benchmark::DoNotOptimize(core::DB_GetSatz(ch, n, 256));
        // Loading the next.
        n = n >= 20 + kSchritte ? 21 : n + 1;
        laden();
        erreicht.insert(n);
    }
    state.counters["work_positions"] = double(erreicht.size());
    core::DB_Close(ch, false);
    core::DB_Close(f, false);
}
BENCHMARK(BM_Boden)->Iterations(kSchritte)->Unit(benchmark::kMillisecond);

// The template window loaded on 10,000 template positions (grid filled).
void BM_VorlageGrid(benchmark::State& state)
{
    auto& u = umgebung();
    core::AktProjekt = u.klein;
    auto& ed = *plan::gSGBZPlanBearb02;
    ed.Form_Open();
    std::vector<int32_t> k(11, 0);
    std::string pfad = u.vorlage;
    core::DB_FolgeText(2, 117, " ", "", ed.PSFKan, ed.PSFInd, k, pfad);
    std::string b = core::DB_GetSatz(ed.PSGKan, 2, 256);
    core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, k[1]);
    core::DB_PutSatz(ed.PSGKan, 2, 256, b);
    for (auto _ : state) {
        plan::SGPlanPosCopyFrm& w = *plan::gSGPlanPosCopy;
        w.pEditor = &ed;
        w.setPzPSGKan(ed.PSGKan);
        w.setPzPSGInd(ed.PSGInd);
        w.setPzPSFKan(ed.PSFKan);
        w.setPzPSFInd(ed.PSFInd);
        w.Form_Open();
        benchmark::DoNotOptimize(w.SSV.MaxRows());
        state.PauseTiming();
        state.counters["work_rows"] = w.SSV.MaxRows();
        forms::Unload(w);
        state.ResumeTiming();
    }
    forms::Unload(ed);
}
BENCHMARK(BM_VorlageGrid)->Unit(benchmark::kMillisecond);

// Baseline: the same cells and formats from memory into a bare grid.
void BM_GridAusSpeicher(benchmark::State& state)
{
    auto& u = umgebung();
    struct Zeile {
        std::string nr, bez, gem, gew;
        int16_t art;
    };
    std::vector<Zeile> zeilen;
    {
        std::string psg = u.vorlage + ".PSG";
        int16_t ch = 0;
        int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandomLesen, ch, letzter, offen);
        for (int32_t n = 21; n <= letzter; ++n) {
            const plan::PSGSatz s = plan::PSGSatzLesen(ch, n);
            zeilen.push_back({s.Nr, s.Bezeichnung, s.Gemeinsamkeit, s.GewerkNr, s.Art});
        }
        core::DB_Close(ch, false);
    }
    for (auto _ : state) {
        forms::Form form("Basis");
        grid::Spread ss(&form, "SSV");
        ss.setMaxCols(6);
        ss.setMaxRows(int32_t(zeilen.size()));
        const double h = ss.RowHeight(1);
        ss.setReDraw(false);
        for (std::size_t i = 0; i < zeilen.size(); ++i) {
            const Zeile& z = zeilen[i];
            const int32_t row = int32_t(i + 1);
            const bool gruppe = z.art < 2;
            ss.SetText(2, row, base::Variant(z.nr));
            ss.SetText(3, row, base::Variant(z.art));
            ss.setRow(row);
            for (int32_t c = 1; c <= 6; ++c) {
                ss.setCol(c);
                ss.setFontBold(gruppe);
                if (c >= 2)
                    ss.setCellBackColor(gruppe ? forms::OLE_COLOR(0xE0E0E0) : forms::vbWindowBackground);
            }
            if (z.art != 1)
                ss.setRowHeight(row, z.art == 0 ? h * 1.5 : h);
            ss.setCol(1);
            ss.setCellType(gruppe ? grid::CellTypeButton : grid::CellTypeEdit);
            ss.SetText(1, row, base::Variant(gruppe ? "-" : ""));
            ss.SetText(4, row, base::Variant(z.bez));
            ss.SetText(5, row, base::Variant(z.gem));
            ss.SetText(6, row, base::Variant(z.gew));
        }
        ss.setReDraw(true);
        benchmark::DoNotOptimize(ss.MaxRows());
        state.counters["work_rows"] = ss.MaxRows();
    }
}
BENCHMARK(BM_GridAusSpeicher)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
