// The label run of the address print wizard on 1,000 marked addresses: the
// selection grid filled from the store, one label a page (8 x 4 cm, Arial
// 10, the first contact person bold), saved as PDF; and python3-reportlab
// drawing 1,000 pages of the same size with the same seven lines in
// Liberation Sans (Arial's metric twin) in the same run.
#include "bench/AdressBenchBestand.h"
#include "bench/PdfSeiten.h"

#include "address/ADRAuswahl.h"
#include "address/ADREtiketten.h"
#include "address/ADRListen.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// How many addresses the store is asked for. The peer's input follows the rows of the grid, not
// this constant.
constexpr long kAnzahl = 1000;

// Shared by all three benchmarks. The member order matters: SS is constructed with the address of
// host, so host has to come before it and is destroyed after it.
struct Umgebung {
    forms::TestBackend backend;
    forms::Form host{"ADRDruckenFrm"};
    grid::Spread SS{&host, "SS", {0, 0, 8000, 3000}};
    std::unique_ptr<address::ADRV3Cls> adr;
    std::string dir;
    Umgebung()
    {
        // The folder comes first because the registry path and the core paths are derived from it.
        // Names are appended without a separator, so dir has to end in one.
        dir = adrbench::bestand(kAnzahl);
        setenv("CUSTRA_REGISTRY_DIR", (dir + "registry").c_str(), 1);
        std::filesystem::create_directories(dir + "registry");
        core::glAdrPf = dir;
        core::glExePf = dir;
        core::glPPFont = "Arial";
        // Created here and held by pointer because a direct member would be constructed before
        // this body has set the folders.
        adr = std::make_unique<address::ADRV3Cls>();
        adr->OpenADR(102);
        address::AuswahlGridEinrichten(SS);
        address::AuswahlFuellen(*adr, {}, address::AktionEtiketten, SS);
        prevora::PreviewCtl().setDevice(print::pdfPrinterName);
        prevora::PreviewCtl().setPaperSize(9);
    }
};

// Built on the first call, whichever benchmark makes it, and kept until the process ends, so one
// store and one filled grid serve every run.
Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

void BM_WizardLabels(benchmark::State& state)
{
    // Fetched before the loop, so that building the store and filling the grid stay out of the
    // measured time.
    Umgebung& u = umgebung();
    const std::string pdf = u.dir + "etiketten.pdf";
    for (auto _ : state) {
        address::ADRListenDruck d(*u.adr, u.SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        if (!d.DruckeEtiketten()) state.SkipWithError("not started");
        d.pp()->SaveDocument(pdf, prevora::DOCTYPE_PDF);
        d.pp()->Quit();
    }
    // Each iteration overwrites the same PDF, so size and page count describe the last one. They
    // have to be read before the file is removed.
    state.counters["rows"] = double(u.SS.MaxRows());
    state.counters["bytes"] = double(std::filesystem::file_size(pdf));
    state.counters["work_pages"] = benchwork::pdfSeiten(pdf);
    std::filesystem::remove(pdf);
}

// The document alone, without writing the PDF.
void BM_WizardLabelsDocumentOnly(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        // The same run as in BM_WizardLabels except for SaveDocument, so the difference between
        // the two times is roughly the cost of writing the PDF.
        address::ADRListenDruck d(*u.adr, u.SS);
        d.modus = prevora::PREV_MODE_BILDSCHIRM_INVISIBLE;
        if (!d.DruckeEtiketten()) state.SkipWithError("not started");
        d.pp()->Quit();
    }
}

// The peer gets the same texts the wizard prints (written once as a file).
void BM_ReportLabLabels(benchmark::State& state)
{
    Umgebung& u = umgebung();
    const std::string daten = u.dir + "etiketten.txt", py = u.dir + "etiketten.py", pdf = u.dir + "reportlab.pdf";
    {
        std::ofstream out(daten, std::ios::binary);
        for (std::int32_t r = 1; r <= u.SS.MaxRows(); ++r) {
            // Grid rows count from 1, and column 8 holds the record number of the address as text.
            std::int32_t satz = std::atoi(u.SS.cellText(8, r).c_str());
            u.adr->GetADR(satz);
            std::int16_t n = 0;
            u.adr->GetAnspPers(n);
            // Without a contact person the field stays empty but keeps its tab, so the later
            // fields do not move and the script can test f[3].
            const std::string ap = n > 0 ? u.adr->apAnr(1) + " " + u.adr->apNam1(1) + " " + u.adr->apNam2(1) : "";
            out << u.adr->Anr() << '\t' << u.adr->Nam1() << '\t' << u.adr->Nam2() << '\t' << ap << '\t' << u.adr->pf()
                << '\t' << u.adr->Str() << '\t' << u.adr->PLZ() + " " + u.adr->Ort() << '\n';
        }
        std::ofstream s(py);
        // With a contact the script draws eight lines, the blank one included, and index 3 is
        // bold; without one it draws seven. The first baseline lies at about 97.7 points, and the
        // eighth, 7 * 11.5 lower, at about 17.2, still on the page.
        s << "import sys\n"
             "from reportlab.pdfgen import canvas\n"
             "from reportlab.lib.units import cm\n"
             "from reportlab.pdfbase import pdfmetrics\n"
             "from reportlab.pdfbase.ttfonts import TTFont\n"
             "d = '/usr/share/fonts/truetype/liberation2/'\n"
             "pdfmetrics.registerFont(TTFont('LS', d + 'LiberationSans-Regular.ttf'))\n"
             "pdfmetrics.registerFont(TTFont('LSB', d + 'LiberationSans-Bold.ttf'))\n"
             "c = canvas.Canvas(sys.argv[2], pagesize=(8 * cm, 4 * cm))\n"
             "for line in open(sys.argv[1], encoding='utf-8'):\n"
             "    f = line.rstrip('\\n').split('\\t')\n"
             "    y = 4 * cm - 0.2 * cm - 10\n"
             "    for i, t in enumerate(f[:3] + ([f[3]] if f[3] else []) + [''] + f[4:]):\n"
             "        c.setFont('LSB' if f[3] and i == 3 else 'LS', 10)\n"
             "        c.drawString(0.2 * cm, y, t)\n"
             "        y -= 11.5\n"
             "    c.showPage()\n"
             "c.save()\n";
    }
    // Each iteration starts Python anew, so interpreter start and font loading count in the peer's
    // time.
    const std::string cmd = "/usr/bin/python3 '" + py + "' '" + daten + "' '" + pdf + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("reportlab failed");
    state.counters["bytes"] = double(std::filesystem::file_size(pdf));
    state.counters["work_pages"] = benchwork::pdfSeiten(pdf);
    // The store stays for later runs; what this run wrote beside it goes.
    for (const std::string& f : {daten, py, pdf})
        std::filesystem::remove(f);
}

} // namespace

BENCHMARK(BM_WizardLabels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WizardLabelsDocumentOnly)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportLabLabels)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_MAIN();
