// The local profile of a full installation: a control file naming every
// program and shared library of the build's bin folder, each found, its
// version read and compared; the product's folders read from the registry;
// the printers of a private scheduler with one queue listed. The bound in
// the same run reads the same files (components, control file, hives)
// whole, which the profile cannot beat by much as it opens each of them.
#include "diagnostics/DiagvelDoc.h"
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
    state.counters["components"] = static_cast<double>(components);
    state.counters["printers"] = i.cups->available() ? 2 : 1;
}

void ReadFilesWhole(benchmark::State& state)
{
    Installation& i = installation();
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        std::vector<char> buffer(1 << 20);
        for (const std::string& f : i.files) {
            FILE* in = std::fopen(f.c_str(), "rb");
            if (!in)
                continue;
            std::size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                bytes += n;
            std::fclose(in);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = static_cast<double>(i.files.size());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

BENCHMARK(LocalProfile)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFilesWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
