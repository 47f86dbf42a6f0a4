// 100 pages of a plan-like list (header, legend band, 40 ruled rows, footer)
// built invisibly through PrevoraCls and saved as PDF, and the same content
// as a flat ODF text converted by LibreOffice in the same run.
#include "bench/PdfSeiten.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace prevora;

// Two benchmarks time the same document on different paths. One redraws it in process on each
// iteration, with the row loop drawing the body and the page events adding what surrounds it. The
// other writes its input file once and then times only the converter's runs. Both take their row
// texts from one helper and keep their files in one per-process folder. Each counts the pages of
// its last PDF after the timed loop, so a run that did less work shows in the counters.
constexpr int kPages = 100;
constexpr int kRows = 40;

// The static is set up on the first call, so the folder is made once; the process id keeps runs at
// the same time apart.
fs::path workDir()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("print-bench-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

// Numbers run on across pages from 0: page 2, row 5 gives 2 * 40 + 5 = 85, and the last row is
// 3999.
std::string rowText(int page, int row)
{
    return "Pos. " + std::to_string(page * kRows + row) + " Gerüst aufstellen, Absturzsicherung prüfen";
}

// Draws header, legend and footer of each page from the page events.
struct Furniture : PrevoraEvents {
    // Must be set before StartDoc, as both handlers use it unchecked.
    PrevoraCls* p = nullptr;
    // Raised at the start of each NewPage event, so EndPage prints a number counted from 1.
    int page = 0;
    void NewPage(PREVORA_PAGETYPE&) override
    {
        ++page;
        p->SetCurrentY(0, DRUCK_BEREICH_KOPF);
        p->Font(std::nullopt, 14.0, true);
        p->text(0, "SiGe-Plan Baustelle Musterbau");
        p->Font(std::nullopt, 10.0, false);
        p->Style(bsSolid, psSolid, 1);
        p->Color(0, 0xE0E0E0);
        p->DrawRectangle(0, 0, p->NettoDruckBreite(), p->LegendenHöhe(), DRUCK_BEREICH_LEGENDE);
        p->SetCurrentY(20, DRUCK_BEREICH_LEGENDE);
        p->text(0, "Pos.");
        p->text(300, "Leistung");
        p->text(1500, "Termin");
        // Must come last: the row loop names no area and prints where this leaves the cursor.
        p->SetCurrentY(0, DRUCK_BEREICH_NORMAL);
    }
    void EndPage(PREVORA_PAGETYPE&) override
    {
        p->SetCurrentY(10, DRUCK_BEREICH_FUSS);
        p->text(0, "Projekt Musterbau");
        p->text(1799, "Seite " + std::to_string(page), AUSRICHTUNG_RECHTS);
    }
};

void BM_PrevoraPdf(benchmark::State& state)
{
    PreviewCtl().setDevice(print::pdfPrinterName);
    const std::string pdf = (workDir() / "prevora.pdf").string();
    for (auto _ : state) {
        // A new document and a new Furniture per iteration restart the page number at 0; creating
        // them is part of the measured time.
        auto p = PrevoraCls::create();
        Furniture f;
        f.p = p.get();
        p->subscribe(&f);
        PREVORA_PREVIEWMODE mode = PREV_MODE_BILDSCHIRM_INVISIBLE;
        p->StartDoc(mode, 1, "Plan");
        for (int page = 0; page < kPages; ++page) {
            // Asked for 99 times, before pages 1 to 99; page 0 follows StartDoc directly.
            if (page > 0)
                p->NewPage();
            for (int row = 0; row < kRows; ++row) {
                // The columns 0, 300 and 1500 match the legend drawn in Furniture::NewPage; change
                // them together.
                p->text(0, std::to_string(page * kRows + row));
                p->text(300, rowText(page, row));
                p->text(1500, "15.12.2026");
                p->lf(1);
                p->HStrich();
            }
        }
        p->EndDoc();
        p->SaveDocument(pdf, DOCTYPE_PDF);
        p->Quit();
    }
    // Throws if no file was saved.
    state.counters["bytes"] = static_cast<double>(fs::file_size(pdf));
    state.counters["work_pages"] = benchwork::pdfSeiten(pdf);
}
BENCHMARK(BM_PrevoraPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

void writeFlatOdt(const std::string& path)
{
    std::ofstream out(path);
    out << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
 <style:style style:name="Row" style:family="paragraph"><style:paragraph-properties fo:border-bottom="0.1mm solid #000000"/></style:style>
 <style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:break-before="page" fo:background-color="#e0e0e0"/><style:text-properties fo:font-weight="bold"/></style:style>
</office:automatic-styles>
<office:body><office:text>
)";
    for (int page = 0; page < kPages; ++page) {
        // The Head style carries the page break. Each page holds 43 paragraphs (title, legend, 40
        // rows, footer); if they did not fit, work_pages would exceed 100.
        out << "<text:p text:style-name=\"Head\">SiGe-Plan Baustelle Musterbau</text:p>\n";
        out << "<text:p>Pos.<text:tab/>Leistung<text:tab/>Termin</text:p>\n";
        for (int row = 0; row < kRows; ++row)
            out << "<text:p text:style-name=\"Row\">" << page * kRows + row << "<text:tab/>" << rowText(page, row)
                << "<text:tab/>15.12.2026</text:p>\n";
        out << "<text:p>Projekt Musterbau<text:tab/>Seite " << page + 1 << "</text:p>\n";
    }
    // The stream closes on return, so the file is complete before soffice reads it.
    out << "</office:text></office:body></office:document>\n";
}

void BM_LibreOfficePdf(benchmark::State& state)
{
    const fs::path fodt = workDir() / "liste.fodt";
    writeFlatOdt(fodt.string());
    // A separate profile keeps the conversion apart from the user's settings and from an office
    // already running.
    const std::string profile = "file://" + (workDir() / "lo-profile").string();
    const std::string command = "soffice -env:UserInstallation=" + profile +
                                " --headless --convert-to pdf --outdir '" + workDir().string() + "' '" +
                                fodt.string() + "' >/dev/null 2>&1";
    std::system(command.c_str()); // the first start creates the profile; not measured
    for (auto _ : state) {
        // The time includes the shell and the whole start of soffice.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("soffice failed");
            break;
        }
    }
    state.counters["work_pages"] = benchwork::pdfSeiten((workDir() / "liste.pdf").string());
}
// The work happens in a child process, so compare wall time, not CPU time; the fixed count also
// avoids choosing iterations by CPU time.
BENCHMARK(BM_LibreOfficePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
