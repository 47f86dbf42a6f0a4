// A fixture plan printed to PDF through the print server in the detailed
// form (every position with an RTF text) and in the compact form, beside a
// peer that sets the same rows with Qt's text layout into a QPdfWriter.
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/forms/TestBackend.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/DruckTemp.h"
#include "printing/plan/SGPlanDruckenFrm.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// One row of the plan. art gives the level: 0 a trade, 1 a hazard, 2 a measure. Only rows of art 2
// carry a text, and both printing paths test for it. nr grows by two digits per level, as in 01,
// 0101, 010101.
struct Pos {
    std::string nr, bez, gewerk, text;
    std::int16_t art;
};

// The umlauts are RTF escapes, so the string is plain ASCII and goes into the database without
// toAnsi().
const char* kRtfText = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Vor Beginn der Arbeiten ist der "
                       "\\b Seitenschutz\\b0  an allen Deckenr\\'e4ndern anzubringen und t\\'e4glich zu "
                       "pr\\'fcfen.\\par Verantwortlich ist der Polier des Gewerks.\\par}";
// The same wording without the markup, in UTF-8, for the peer. Keep the two in step, or the sides
// no longer set the same text.
const char* kPlainText = "Vor Beginn der Arbeiten ist der Seitenschutz an allen Deckenrändern anzubringen und "
                         "täglich zu prüfen.\nVerantwortlich ist der Polier des Gewerks.";

// Each trade gives 9 rows: itself and two hazards with three measures each. 134 trades make 1206
// rows, 804 of them with a text.
std::vector<Pos> positionen(int gewerke)
{
    std::vector<Pos> p;
    for (int g = 1; g <= gewerke; ++g) {
        const std::string gn = (g < 10 ? "0" : "") + std::to_string(g);
        p.push_back({gn, "Gewerk " + gn, "G" + gn, "", 0});
        for (int h = 1; h <= 2; ++h) {
            const std::string hn = gn + "0" + std::to_string(h);
            p.push_back({hn, "Absturzgefahr Bereich " + std::to_string(h), "", "", 1});
            for (int m = 1; m <= 3; ++m)
                p.push_back({hn + "0" + std::to_string(m), "Seitenschutz an Deckenrändern Nr. " + std::to_string(m),
                             "G" + gn, kRtfText, 2});
        }
    }
    return p;
}

// The fixture project on disk with its open channels, and the same rows in memory for the peer.
// The constructor sets the global core::AktProjekt, and the folder name holds only the process id
// and the trade count, so two plans must not be alive at the same time.
struct Plan {
    fs::path dir;
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psgInd = 0, psfInd = 0;
    std::vector<Pos> pos;

    explicit Plan(int gewerke) : pos(positionen(gewerke))
    {
        dir = fs::temp_directory_path() / ("plan-print-bench-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(gewerke));
        fs::create_directories(dir);
        core::AktProjekt = (dir / "Bau").string();
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        std::int32_t letzter = 0;
        bool offen = false;
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        for (std::size_t i = 0; i < pos.size(); ++i) {
            // w is a view into s: every SF_Put call changes s itself, which is stored at the end.
            // s must not be resized while w is in use.
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, pos[i].nr);
            core::SF_PutI16(w, 10, pos[i].art);
            core::SF_PutText(w, 12, 43, pos[i].bez);
            core::SF_PutText(w, 65, 10, pos[i].gewerk);
            if (!pos[i].text.empty()) {
                // Element 1 of the block list goes into the record, so the list is used from index
                // 1. The position number is read back from the record, which is why it has to be
                // put there first.
                std::vector<std::int32_t> bloecke(10002, 0);
                std::string ansi = pos[i].text;
                core::DB_FolgeText(2, 107, "T", core::SF_GetText(s, 0, 10), psfKan, psfInd, bloecke, ansi, 32);
                core::SF_PutI32(w, 99, bloecke[1]);
                std::vector<std::int32_t> lv(10002, 0);
                std::string l = base::toAnsi("LV 01.02.03 Geländer, Seitenschutz");
                core::DB_FolgeText(2, 107, "L", core::SF_GetText(s, 0, 10), psfKan, psfInd, lv, l, 32);
                core::SF_PutI32(w, 103, lv[1]);
            }
            // Positions begin at record 21: row 0 goes to 21, and with 1206 rows the last goes to
            // 1226. The record is written after its texts, since it holds their block numbers.
            core::DB_PutSatz(psgKan, static_cast<std::int32_t>(21 + i), 256, s);
        }
        // The number of the last record written, 20 + 1206 = 1226 for the detailed plan. The print
        // dialog receives it as the end of the data.
        psgInd = static_cast<std::int32_t>(20 + pos.size());
        core::DB_SetLastSatzNr(psgInd, psgKan);
    }
    ~Plan()
    {
        // PLAN_PRINT_BENCH_KEEP=folder keeps the printed PDFs for a look.
        if (const char* behalten = std::getenv("PLAN_PRINT_BENCH_KEEP"))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".pdf")
                    fs::copy_file(e.path(), fs::path(behalten) / e.path().filename(),
                                  fs::copy_options::overwrite_existing);
        // Both channels are closed before their files are deleted with the folder.
        core::DB_Close(psgKan, false);
        core::DB_Close(psfKan, false);
        fs::remove_all(dir);
    }
};

// Settings that last for the whole process: the print font, the PDF device and paper of the
// preview, and the error log. The backend is the one through which serverDruck() clicks.
struct Umgebung {
    forms::TestBackend backend;
    Umgebung()
    {
        core::glPPFont = "Arial";
        PreviewCtl().setDevice(print::pdfPrinterName);
        PreviewCtl().setPaperSize(9);
        SetErrorLogPath((fs::temp_directory_path() / "plan-print-bench.log").string());
    }
};

// Built at the first call and then shared. Every benchmark calls it before its plan, so the set-up
// stays outside the timed loop.
Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The server's run for form maske; returns the pages.
int serverDruck(Plan& plan, std::int16_t maske, const std::string& pdf)
{
    // A fresh dialog per run, given the channels and last indices before it loads. Its set-up is
    // therefore part of the measured time.
    printing::SGPlanDruckenFrm f;
    f.setPPSGKan(plan.psgKan);
    f.setPPSGInd(plan.psgInd);
    f.setPPSFKan(plan.psfKan);
    f.setPPSFInd(plan.psfInd);
    forms::Load(f);
    f.Cmb.setListIndex(maske);
    // "&Bildschirm": the run, then the dialog unloads.
    umgebung().backend.click(f.Cmd(0));
    // Saving and counting need the finished document, so both come before Quit() and killDoc().
    // Clearing the preview keeps one iteration's pages out of the next count.
    CurrentPrevora()->SaveDocument(pdf, DOCTYPE_PDF);
    const int seiten = static_cast<int>(PreviewCtl().pages().size());
    CurrentPrevora()->Quit();
    PreviewCtl().killDoc();
    return seiten;
}

// The peer: the same rows set by Qt's text layout into a PDF writer.
int qtDruck(const Plan& plan, bool kompakt, const std::string& pdf)
{
    QPdfWriter writer(QString::fromStdString(pdf));
    // Page layout and resolution are set before the painter starts, so that they already hold for
    // the first page.
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(kompakt ? QPageLayout::Landscape : QPageLayout::Portrait);
    writer.setResolution(600);
    QPainter p(&writer);
    // Dots per millimetre at 600 dpi, about 23.6; all positions below are millimetres times this
    // factor.
    const double mm = 600 / 25.4;
    const double breite = (kompakt ? 277 : 180) * mm, hoehe = (kompakt ? 160 : 230) * mm, oben = 40 * mm;
    QFont normal("Arial", kompakt ? 9 : 10), fett = normal;
    fett.setBold(true);
    double y = oben;
    int seiten = 1;
    // Measured against the writer, so the height is in its dots and not in those of the screen.
    const double zeile = QFontMetricsF(normal, &writer).height();
    // Starts a new page when rest no longer fits below y. In portrait the rows run from 40 mm to
    // 270 mm. It leaves the bold font set, so callers choose their font afterwards.
    auto umbruch = [&](double rest) {
        if (y + rest > oben + hoehe) {
            writer.newPage();
            ++seiten;
            y = oben;
            p.setFont(fett);
            p.drawText(QPointF(0, 20 * mm), "SiGe-Plan");
            p.drawText(QPointF(0, 30 * mm), "Nummer   Leistung/Gewerk / Gefährdung / Maßnahme");
        }
    };
    for (const Pos& s : plan.pos) {
        // The detailed form asks for four lines, so that a heading row is not left alone at the
        // foot of a page.
        umbruch(kompakt ? zeile : 4 * zeile);
        p.setFont(s.art == 2 ? normal : fett);
        if (kompakt) {
            // The three levels stand in columns at 0, 40 and 80 mm. y moves on only after a row
            // with a text, so a trade, its first hazard and that hazard's first measure share one
            // line: 9 rows take 6 lines.
            const double x = s.art == 0 ? 0 : s.art == 1 ? 40 * mm : 80 * mm;
            p.drawText(QPointF(x, y + zeile), QString::fromStdString(s.bez));
            if (!s.text.empty()) {
                QString t = QString::fromUtf8(kPlainText).section('\n', 0, 0);
                // Cut to 38 mm so that it ends before the next column, which starts 40 mm further
                // right.
                t = QFontMetricsF(normal, &writer).elidedText(t, Qt::ElideRight, 38 * mm);
                p.drawText(QPointF(140 * mm, y + zeile), t);
                p.drawText(QPointF(180 * mm, y + zeile), "LV 01.02.03 Gel...");
                p.drawText(QPointF(230 * mm, y + zeile), QString::fromStdString(s.gewerk));
                y += zeile;
            }
            p.drawLine(QPointF(0, y), QPointF(breite, y));
            continue;
        }
        p.drawText(QPointF(0, y + zeile), QString::fromStdString(s.nr));
        p.drawText(QPointF(25 * mm, y + zeile), QString::fromStdString(s.bez));
        p.setFont(normal);
        p.drawText(QPointF(117 * mm, y + zeile), QString::fromStdString(s.gewerk));
        y += zeile * 1.2;
        if (!s.text.empty()) {
            for (const char* text : {kPlainText, "LV 01.02.03 Geländer, Seitenschutz"}) {
                QTextLayout layout(QString::fromUtf8(text), normal, &writer);
                layout.beginLayout();
                double h = 0;
                // createLine() returns an invalid line once the text is used up. h adds up the
                // line heights and ends as the height of the whole block.
                for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
                    l.setLineWidth(breite - 55 * mm);
                    l.setPosition(QPointF(0, h));
                    h += l.height();
                }
                layout.endLayout();
                // The height is known before anything is drawn, so a text that does not fit moves
                // to the next page whole. This may reset y, so the drawing must follow it.
                umbruch(h);
                layout.draw(&p, QPointF(25 * mm, y));
                y += h + 2 * mm;
            }
        }
    }
    return seiten;
}

// Trades that fill about 100 pages in each form.
constexpr int kGewerkeDetail = 134;
constexpr int kGewerkeKompakt = 500;

// The plan is built before the loop, so filling the database is not timed. Each iteration
// overwrites the same PDF, and the page counter shows the last run.
void BM_ServerDetailliert(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeDetail);
    int seiten = 0;
    for (auto _ : state)
        seiten = serverDruck(plan, 0, (plan.dir / "detail.pdf").string());
    state.counters["pages"] = seiten;
}

void BM_QtDetailliert(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeDetail);
    int seiten = 0;
    for (auto _ : state)
        seiten = qtDruck(plan, false, (plan.dir / "qt-detail.pdf").string());
    state.counters["pages"] = seiten;
}

void BM_ServerKompakt(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeKompakt);
    int seiten = 0;
    for (auto _ : state)
        seiten = serverDruck(plan, 1, (plan.dir / "kompakt.pdf").string());
    state.counters["pages"] = seiten;
}

void BM_QtKompakt(benchmark::State& state)
{
    umgebung();
    Plan plan(kGewerkeKompakt);
    int seiten = 0;
    for (auto _ : state)
        seiten = qtDruck(plan, true, (plan.dir / "qt-kompakt.pdf").string());
    state.counters["pages"] = seiten;
}

// The fixed count of three replaces the library's own search for an iteration count, as one run
// already prints a long document.
BENCHMARK(BM_ServerDetailliert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtDetailliert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ServerKompakt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtKompakt)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Fonts and painting need the application object, so it exists before any benchmark runs. That
    // is why the bench has its own main.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
