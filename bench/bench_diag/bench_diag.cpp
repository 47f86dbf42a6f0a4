// The local profile of a full installation: a control file naming every
// program and shared library of the build's bin folder, each found, its
// version read and compared; the product's folders read from the registry;
// the printers of a private scheduler with one queue listed. The bound in
// the same run reads the same files (components, control file, hives)
// whole, which the profile cannot beat by much as it opens each of them.
#include "diagnostics/CDiagvelView.h"
#include "diagnostics/DiagvelDoc.h"
#include "platform/gfx/Image.h"
#include "platform/preview/PreviewControl.h"
#include "platform/print/Printers.h"
#include "printserver/PrevoraBas.h"
#include "printserver/PrevoraCls.h"
#include "printserver/PrevoraErrorLog.h"
#include "platform/forms/TestBackend.h"
#include "platform/print/testing/PrivateCups.h"
#include "platform/registry/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Installation {
    fs::path dir;
    std::vector<std::string> files; // the files the profile opens
    std::size_t components = 0;     // the first of them: programs and libraries
    std::unique_ptr<print::testing::PrivateCups> cups;
    std::unique_ptr<forms::TestBackend> ui;

    Installation()
    {
        dir = fs::temp_directory_path() / ("diag-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "registry");
        ::setenv("CUSTRA_REGISTRY_DIR", (dir / "registry").c_str(), 1);
        cups = std::make_unique<print::testing::PrivateCups>(dir / "cups");
        ui = std::make_unique<forms::TestBackend>();
        const fs::path bin = fs::path(CUSTRA_BINARY_DIR) / "bin";
        std::string ini = "[Products]\r\nProductList=Korvane\r\n[Korvane]\r\nEXEName=Korvane\r\n"
                          "RegRootDirectory=Software\\Zelm\\\r\nglExePfDirectory=Prog\r\nRegRootBoth=1\r\n";
        std::vector<std::string> entries;
        for (const auto& e : fs::directory_iterator(bin)) {
            const std::string name = e.path().filename().string();
            // Programs and libraries: ELF files, without the test and bench programs.
            if (!e.is_regular_file() || name.find("_tests") != std::string::npos || name.rfind("bench_", 0) == 0 ||
                e.path().string().size() > 250)
                continue;
            char magic[4] = {};
            std::ifstream(e.path(), std::ios::binary).read(magic, 4);
            if (std::string(magic, 4) != "\x7F" "ELF")
                continue;
            entries.push_back(e.path().string() + "|0.0.0.1|FALSE|DLL|3");
            files.push_back(e.path().string());
        }
        components = entries.size();
        ini += "NumFiles=" + std::to_string(entries.size()) + "\r\n";
        for (std::size_t i = 0; i < entries.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "File%03u=", static_cast<unsigned>((i + 1) % 1000));
            ini += key + entries[i] + "\r\n";
        }
        std::ofstream(dir / "Diagvel.ini", std::ios::binary) << ini;
        registry::setValue(registry::Hive::LocalMachine, "Software\\Zelm\\Prog", "glExePf",
                           registry::Value::string(bin.string() + "/"));
        files.push_back((dir / "Diagvel.ini").string());
        for (const auto& e : fs::directory_iterator(dir / "registry"))
            files.push_back(e.path().string());
        fs::current_path(dir);
    }
    ~Installation()
    {
        cups.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Installation& installation()
{
    static Installation i;
    return i;
}

void LocalProfile(benchmark::State& state)
{
    Installation& i = installation();
    std::size_t components = 0;
    for (auto _ : state) {
        diagnostics::CDiagvelDoc doc;
        if (!doc.OnNewDocument() || doc.m_products.empty()) {
            state.SkipWithError("no profile");
            return;
        }
        components = doc.m_products[0]->m_components.size();
        benchmark::DoNotOptimize(doc.m_printers.GetCount());
    }
    state.counters["work_components"] = static_cast<double>(components);
    state.counters["printers"] = i.cups->available() ? 2 : 1;
}

void ReadFilesWhole(benchmark::State& state)
{
    Installation& i = installation();
    std::size_t bytes = 0, components = 0;
    for (auto _ : state) {
        bytes = 0;
        components = 0;
        std::vector<char> buffer(1 << 20);
        for (const std::string& f : i.files) {
            FILE* in = std::fopen(f.c_str(), "rb");
            if (!in)
                continue;
            components += &f - i.files.data() < static_cast<std::ptrdiff_t>(i.components);
            std::size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                bytes += n;
            std::fclose(in);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = static_cast<double>(i.files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["work_components"] = static_cast<double>(components);
}

// The local profile of the installation, built once for the paint runs.
diagnostics::CDiagvelDoc& profile()
{
    installation();
    static diagnostics::CDiagvelDoc doc;
    static const bool built = doc.OnNewDocument();
    (void)built;
    return doc;
}

// One paint of the whole report (every component row of the installation)
// on a screen image of 1280 x 1024 pixels, as the view paints it.
void PaintReportOnScreen(benchmark::State& state)
{
    diagnostics::CDiagvelDoc& doc = profile();
    gfx::Image screen(1280, 1024);
    auto canvas = gfx::createImageCanvas(screen, 96);
    diagnostics::CDiagvelView view(doc);
    for (auto _ : state) {
        view.OnDraw(*canvas);
        benchmark::DoNotOptimize(view.ReportHeight());
    }
    state.counters["height_px"] = view.ReportHeight();
    state.counters["components"] = doc.m_products.empty() ? 0 : static_cast<double>(doc.m_products[0]->m_components.size());
}

// The report printed through the print server to the PDF printer, with
// as many component rows as ten landscape pages take.
void PrintTenPagesToPdf(benchmark::State& state)
{
    installation();
    diagnostics::CDiagvelDoc doc;
    doc.m_strDotNetVersions = "";
    auto p = std::make_unique<diagnostics::CProduct>();
    p->m_strName = "Zelm Custra";
    p->m_installed = 1;
    for (int i = 0; i < 430; ++i) {
        diagnostics::ComponentEntry c;
        c.name = "libteil" + std::to_string(i) + ".so";
        c.foundPath = "/opt/custra/lib/libteil" + std::to_string(i) + ".so";
        c.requiredVersion = "10.0.0.0";
        c.installedVersion = "10.2.0.7";
        c.status = "Ok";
        p->m_components.push_back(c);
    }
    doc.m_products.push_back(std::move(p));
    const fs::path pdf = installation().dir / "Bericht.pdf";
    prevora::SetErrorLogPath((installation().dir / "PREVORAErrors.log").string());
    prevora::PreviewCtl().setDevice(print::pdfPrinterName);
    prevora::SetPrintDialog(
        [](const std::vector<std::string>*, std::string&, std::string&, prevora::PrintDialogRecord&) { return 1; });
    int pages = 0;
    for (auto _ : state) {
        installation().ui->answerFile(forms::DialogKind::Save, pdf.string());
        diagnostics::CDiagvelView view(doc);
        pages = view.PrintReport(false, "Bericht");
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    state.counters["pdf_kB"] = fs::exists(pdf) ? static_cast<double>(fs::file_size(pdf)) / 1e3 : 0;
    prevora::SetPrintDialog(nullptr);
}

BENCHMARK(LocalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintReportOnScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(PrintTenPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadFilesWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
