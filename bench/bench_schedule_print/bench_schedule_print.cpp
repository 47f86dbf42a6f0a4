// The schedule plan of 1,000 positions, every text column filled from the
// block file and three common blocks below, drawn into the plan metafile
// (the generation of the schedule print), then printed tiled over at most
// 10 x 10 sheets into a PDF through the print server. The peer in the same
// run: Qt's QPicture records the same drawing (the metafile played into a
// Qt canvas on a QPicture) and replays it into a QPdfWriter document at the
// print's resolution, on the sheets the tiling prints (printing::WMF_Kacheln),
// each replay moved and clipped to its sheet's net area and band, as a
// user's program would print it. The work of both: the PDF's pages.
// SCHEDULE_PRINT_BENCH_KEEP=folder keeps the metafile and the PDFs for
// comparing them.
#include "controls/metavue/MetavueCtrl.h"
#include "controls/plantrel/Plantrel.h"
#include "controls/tembar/Tembar.h"
#include "controls/tembar/TembarCtrl.h"
#include "core/DB_Datei.h"
#include "core/DB_SatzIO.h"
#include "core/FolgedatenBlock.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/SatzFeld.h"
#include "core/Settings.h"
#include "platform/base/CodePage.h"
#include "platform/forms/Form.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/gfx/Metafile.h"
#include "platform/gfx/QtCanvas.h"
#include "platform/grid/Spread.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printing/plan/BZPlanEMF.h"
#include "printing/plan/PrintWMFBas.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"

#include "bench/PdfSeiten.h"

#include <clocale>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kPositionen = 1000;
constexpr int kBlockZeilen = 12;  // rows of each common block
constexpr int kBlaetter = 10;     // sheets across and down

const char* const kTexte[5] = {
    "Absturzsicherung an allen Deckenrändern vor Beginn der Arbeiten anbringen und täglich prüfen",
    "LV 01.02.03 Geländer, Seitenschutz, Bordbrett, dreiteilig, vorhalten",
    "BauV § 7, ÖNORM B 4007, AUVA Merkblatt M 222",
    "Plan 12-A Grundriss Erdgeschoss, Plan 14-C Schnitt",
    "Abstimmung mit dem Polier des Rohbaus vor Montage",
};
const char kArten[5] = {'T', 'L', 'R', 'P', 'A'};

struct Umgebung {
    forms::TestBackend backend;
    Umgebung()
    {
        core::glPPFont = "Arial";
        prevora::PreviewCtl().setDevice(print::pdfPrinterName);
        prevora::PreviewCtl().setPaperSize(9);
        prevora::SetErrorLogPath((fs::temp_directory_path() / "schedule-print-bench.log").string());
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The plan and block files of 1,000 positions with all five texts.
struct Plan {
    fs::path dir;
    std::int16_t psgKan = 0, psfKan = 0;
    std::int32_t psfInd = 0;

    Plan()
    {
        dir = fs::temp_directory_path() / ("schedule-print-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        core::AktProjekt = (dir / "Bau").string();
        core::glTmpPf = dir.string() + "/";
        std::int32_t letzter = 0;
        bool offen = false;
        std::string psg = core::AktProjekt + ".PSG", psf = core::AktProjekt + ".PSF";
        core::DB_Open(psg, core::DBZugriffRandom, psgKan, letzter, offen);
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, offen);
        std::string kopf = core::DB_GetSatz(psgKan, 6, 256);
        std::span<char> k6(kopf.data(), kopf.size());
        core::SF_PutText(k6, 0, 43, "Bauzeitplan Seestadt Nord");
        core::DB_PutSatz(psgKan, 6, 256, kopf);
        for (int i = 0; i < kPositionen; ++i) {
            std::string s(core::PSGSatzLaenge, ' ');
            std::span<char> w(s.data(), s.size());
            core::InitPSGSatz(w);
            core::SF_PutText(w, 0, 10, std::to_string(1000 + i));
            core::SF_PutI16(w, 10, 2);
            core::SF_PutText(w, 12, 43, "Seitenschutz an Deckenrändern Nr. " + std::to_string(i + 1));
            for (int t = 0; t < 5; ++t) {
                std::vector<std::int32_t> bloecke(10002, 0);
                std::string ansi = base::toAnsi(kTexte[t]);
                core::DB_FolgeText(2, 107, std::string(1, kArten[t]), core::SF_GetText(s, 0, 10), psfKan, psfInd,
                                   bloecke, ansi, 32);
                core::SF_PutI32(w, 99 + 4 * t, bloecke[1]);
            }
            core::DB_PutSatz(psgKan, 21 + i, 256, s);
        }
        core::DB_SetLastSatzNr(20 + kPositionen, psgKan);
    }
    ~Plan()
    {
        if (const char* behalten = std::getenv("SCHEDULE_PRINT_BENCH_KEEP"))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".pdf" || e.path().extension() == ".EMF")
                    fs::copy_file(e.path(), fs::path(behalten) / e.path().filename(),
                                  fs::copy_options::overwrite_existing);
        core::DB_Close(psgKan, false);
        core::DB_Close(psfKan, false);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// The plan editor as the schedule print sees it: the grid of positions
// with a chart bar each, the time bar, and the common blocks filled with
// fixture rows (the editor's own lists are not built yet).
class Editor : public forms::Form, public printing::BZPlanEditor {
public:
    Editor() : forms::Form("Editor")
    {
        for (std::int16_t i = 0; i <= 3; ++i) {
            Grids.add(i, {0, 0, 4500, 2500});
            Grids(i).setMaxCols(16);
            Grids(i).setMaxRows(0);
        }
        grid::Spread& ss = Grids(0);
        ss.setMaxRows(kPositionen);
        ss.SetText(2, 0, base::Variant(std::string("Nr.")));
        ss.SetText(4, 0, base::Variant(std::string("Bezeichnung")));
        ss.SetText(5, 0, base::Variant(std::string("Ge- werk")));
        ss.setColWidth(4, 30);
        const std::int32_t beginn = 16800;
        Bzp.setNumRows(kPositionen);
        for (int k = 1; k <= kPositionen; ++k) {
            ss.SetText(2, k, base::Variant(std::to_string(1000 + k - 1)));
            ss.SetText(4, k, base::Variant("Seitenschutz an Deckenrändern Nr. " + std::to_string(k)));
            ss.SetText(5, k, base::Variant("G" + std::to_string(k % kBlockZeilen + 1)));
            std::int32_t nr = 0;
            Bzp.AddTask(&nr, k, "Maßnahme", beginn + (k * 7) % 300, std::int16_t(5 + k % 20), 0, 0, 0, 2,
                        plantrel::kAddNewNumber);
        }
        Lst.ctrl().AddTimeScale(2, beginn, beginn + 330);
        Lst.ctrl().AddTimeScale(4, beginn, beginn + 330);
    }
    forms::ControlArray<grid::Spread> Grids{this, "SS"};
    tembar::Tembar Lst{this, "BZLst", {0, 0, 4000, 600}};
    plantrel::PlantrelCtrl Bzp{this, "BZP", {0, 600, 4000, 3000}};
    plantrel::PlantrelCtrl Bzpg{this, "BZPG", {0, 0, 4000, 1500}};

    plantrel::PlantrelCtrl& BZP() override { return Bzp; }
    plantrel::PlantrelCtrl& BZPG() override { return Bzpg; }
    tembar::Tembar& BZLst() override { return Lst; }
    grid::Spread& SS(int index) override { return Grids(static_cast<std::int16_t>(index)); }
    int SSTabTab() const override { return 0; }
    void GeneriereGemeinsames(int kind) override
    {
        static const char* const namen[3] = {"Gerüst", "Kran", "Elektro"};
        grid::Spread& g = Grids(static_cast<std::int16_t>(kind + 1));
        g.setMaxRows(kBlockZeilen);
        for (int k = 1; k <= kBlockZeilen; ++k) {
            g.SetText(2, k, base::Variant(std::string(namen[kind]) + " " + std::to_string(k)));
            g.SetText(4, k, base::Variant(std::string("gemeinsam genutzt, täglich geprüft")));
            g.SetText(5, k, base::Variant("G" + std::to_string(k)));
        }
    }
    std::string psiaElem(int column) const override { return column == 6 ? "D" : "M"; }
    bool GZ_keitenAktiv() const override { return true; }
};

printing::BZPlanDruckWahl alleSpalten()
{
    printing::BZPlanDruckWahl wahl;
    wahl.Chk = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    wahl.LenSpin = {40, 40, 40, 40, 40};
    return wahl;
}

struct Fixture {
    Plan plan;
    Editor editor;
    std::string emf = (plan.dir / "Bau.EMF").string();
    printing::Teilungslinien linien;  // where a sheet may end, as the dialog prints it
    bool erzeugen()
    {
        linien = {};
        return printing::ErzeugeEMF(editor, alleSpalten(), true, 0, "",
                                    {plan.psgKan, plan.psfKan, plan.psfInd}, emf, {}, &linien);
    }
};

Fixture& fixture()
{
    umgebung();
    static Fixture f;
    return f;
}

// The page of the tiled print as the print server sets it up for the
// metafile (its net area and where it stands, 1/10 mm), learnt from one
// print of it.
struct Seite {
    std::int32_t links = 0, oben = 0, breite = 0, hoehe = 0;
    double Wm = 0, Hm = 0;  // the picture as the viewer measures it
};

void kachelnDrucken(Fixture& f, prevora::PrevoraCls& pp, const std::string& pdf)
{
    metavue::CMetavueCtrl viewer;
    printing::WMF_Drucken(viewer, f.emf, "Bauzeitplan", -1, kBlaetter, kBlaetter, "Q", {}, pp, 100, 0, 100, 100,
                          f.linien);
    pp.SaveDocument(pdf, prevora::DOCTYPE_PDF);
}

const Seite& seite()
{
    static const Seite s = [] {
        Fixture& f = fixture();
        if (!fs::exists(f.emf))
            f.erzeugen();
        Seite x;
        metavue::CMetavueCtrl viewer;
        x.Wm = viewer.GetEMFWidth(f.emf);
        x.Hm = viewer.GetEMFHeight(f.emf);
        auto pp = prevora::PrevoraCls::create();
        kachelnDrucken(f, *pp, (f.plan.dir / "geometrie.pdf").string());
        x.links = pp->LinkerRand();
        x.oben = pp->ObererRand();
        x.breite = pp->NettoDruckBreite();
        x.hoehe = pp->NettoDruckHöhe();
        pp->Quit();
        prevora::PreviewCtl().killDoc();
        return x;
    }();
    return s;
}

void BM_MetafileGeneration(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        if (!f.erzeugen())
            state.SkipWithError("generation failed");
    state.counters["bytes"] = static_cast<double>(fs::file_size(f.emf));
}

void BM_TiledPdf(benchmark::State& state)
{
    // Argument 0: every record played onto every sheet (no skipping of
    // what a sheet's clip hides), for the ratio of before and after.
    gfx::Metafile::setSkipHidden(state.range(0) != 0);
    Fixture& f = fixture();
    if (!fs::exists(f.emf))
        f.erzeugen();
    const std::string pdf = (f.plan.dir / "kacheln.pdf").string();
    int seiten = 0;
    for (auto _ : state) {
        auto pp = prevora::PrevoraCls::create();
        kachelnDrucken(f, *pp, pdf);
        seiten = static_cast<int>(prevora::PreviewCtl().pages().size());
        pp->Quit();
        prevora::PreviewCtl().killDoc();
    }
    state.counters["pages"] = seiten;
    state.counters["work_pages"] = benchwork::pdfSeiten(pdf);
    gfx::Metafile::setSkipHidden(true);
}

// The peer's recording: the same drawing into a QPicture.
QPicture aufnehmen(const gfx::Metafile& mf)
{
    QPicture bild;
    QPainter painter(&bild);
    auto canvas = gfx::createQtCanvas(painter, forms::screenDeviceCaps());
    const gfx::Rect& b = mf.header().bounds;
    mf.play(*canvas, gfx::Rect{0, 0, b.right - b.left + 1, b.bottom - b.top + 1});
    canvas.reset();
    painter.end();
    return bild;
}

void BM_QtPictureRecording(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!fs::exists(f.emf))
        f.erzeugen();
    const gfx::Metafile mf = gfx::Metafile::load(f.emf);
    for (auto _ : state) {
        QPicture bild = aufnehmen(mf);
        benchmark::DoNotOptimize(bild.size());
    }
}

void BM_QtPictureTiledPdf(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!fs::exists(f.emf))
        f.erzeugen();
    const Seite& g = seite();
    metavue::CMetavueCtrl viewer;
    const printing::Kachelung k =
        printing::WMF_Kacheln(viewer, f.emf, kBlaetter, kBlaetter, "Q", {}, 100, 0, 100, 100, f.linien);
    const QPicture bild = aufnehmen(gfx::Metafile::load(f.emf));
    const QRect r = bild.boundingRect();
    const std::string pdf = (f.plan.dir / "qt-kacheln.pdf").string();
    const int dpi = print::JobSettings{}.dpi;  // the print server's PDF resolution
    const double px = dpi / 254.0;            // pixels per 1/10 mm
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(pdf));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
        writer.setResolution(dpi);
        QPainter p(&writer);
        bool erste = true;
        for (const printing::Kachel& b : k.blaetter) {
            if (!erste)
                writer.newPage();
            erste = false;
            // The sheet's strip of the scaled picture, clipped to it (the
            // last of a row or column keeps the whole net area).
            const double sw = b.spalte == k.breit ? g.breite : std::min<double>(g.breite, (b.x2 - b.x1) * k.s);
            const double sh = b.zeile == k.hoch ? g.hoehe : std::min<double>(g.hoehe, (b.y2 - b.y1) * k.s);
            p.save();
            p.translate(g.links * px, g.oben * px);
            p.setClipRect(QRectF(0, 0, sw * px, sh * px));
            p.translate(-b.x1 * k.s * px, -b.y1 * k.s * px);
            p.scale(g.Wm * k.s * px / r.width(), g.Hm * k.s * px / r.height());
            p.translate(-r.left(), -r.top());
            p.drawPicture(0, 0, bild);
            p.restore();
        }
        p.end();
    }
    state.counters["pages"] = double(k.blaetter.size());
    state.counters["work_pages"] = benchwork::pdfSeiten(pdf);
}

BENCHMARK(BM_MetafileGeneration)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QtPictureRecording)->Unit(benchmark::kMillisecond)->Iterations(3);
// One print a run: the peer's replay of the whole picture on each of its
// sheets takes some twenty seconds.
BENCHMARK(BM_TiledPdf)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QtPictureTiledPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // the application switched it to the environment's
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
