// The XML exchange of 100,000 addresses (the shared store of
// AdressBenchBestand.h, in match-code order): export of every address,
// import into an empty store and again into the full one as an update,
// beside the peers that only parse the same file in the same run:
// `xmllint --stream --noout` and a python3-lxml iterparse that drops each
// address after reading it. The counters give the peak resident memory
// growth of the run (VmHWM, reset before each run where the kernel allows).
#include "AdressBenchBestand.h"

#include "address/XMLAdressen.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace {

constexpr long kAdressen = 100000;

double spitze()
{
    std::ifstream in("/proc/self/status");
    std::string zeile;
    while (std::getline(in, zeile))
        if (zeile.rfind("VmHWM:", 0) == 0)
            return double(std::strtoll(zeile.c_str() + 6, nullptr, 10)) * 1024;  // whole kB
    return 0;
}

// A line of /proc/self/status in bytes ("VmRSS:", "RssAnon:", "RssFile:").
double status(const char* feld)
{
    std::ifstream in("/proc/self/status");
    std::string zeile;
    const std::size_t n = std::strlen(feld);
    while (std::getline(in, zeile))
        if (zeile.rfind(feld, 0) == 0)
            return double(std::strtoll(zeile.c_str() + n, nullptr, 10)) * 1024;
    return 0;
}

double rss() { return status("VmRSS:"); }

void spitzeZurück()
{
    ::malloc_trim(0);
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

struct Umgebung {
    forms::TestBackend ui;
    std::string quelle = adrbench::bestand(kAdressen);
    std::string ordner;
    std::string datei;
    Umgebung()
    {
        ordner = quelle + "xml/";
        std::filesystem::create_directories(ordner);
        datei = ordner + "Adressen.xml";
        core::glAdrPf = quelle;
        core::glExpPf = ordner;
        address::XMLVorlageInstallieren(quelle);
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The address list of every address, marked, as the list window hands it.
struct Liste {
    forms::Form host{"Liste"};
    grid::Spread ss{&host, "SS", {0, 0, 6000, 3000}};
    Liste()
    {
        ss.setMaxCols(8);
        ss.setMaxRows(std::int32_t(kAdressen));
        for (std::int32_t r = 1; r <= kAdressen; ++r) {
            ss.SetText(1, r, base::Variant(std::string("-1")));
            ss.SetText(8, r, base::Variant(std::to_string(r + 2)));
        }
    }
};

Liste& liste()
{
    static Liste l;
    return l;
}

void exportiere()
{
    auto& u = umgebung();
    auto& ss = liste().ss;
    core::glAdrPf = u.quelle;
    address::ADRV3Cls a;
    a.OpenADR(102);
    u.ui.answerFile(forms::DialogKind::Save, u.datei);
    u.ui.answerMsgBox(forms::vbOK, "Export abgeschlossen");
    a.XML_Export(ss);
    a.CloseADR();
}

void BM_XmlExport(benchmark::State& state)
{
    liste();
    for (auto _ : state) {
        spitzeZurück();
        const double vorher = rss(), anonVorher = status("RssAnon:"), dateiVorher = status("RssFile:");
        exportiere();
        state.counters["Spitze_MB"] = (spitze() - vorher) / 1e6;
        // What stays resident afterwards: heap (anonymous) and pages of
        // mapped files (the record files read through mappings).
        state.counters["Anon_MB"] = (status("RssAnon:") - anonVorher) / 1e6;
        state.counters["DateiSeiten_MB"] = (status("RssFile:") - dateiVorher) / 1e6;
    }
    state.counters["Datei_MB"] = double(std::filesystem::file_size(umgebung().datei)) / 1e6;
}
BENCHMARK(BM_XmlExport)->Unit(benchmark::kMillisecond)->Iterations(1);

// Imports the file into the store of folder (empty or full) with all flags.
void importiere(const std::string& folder)
{
    auto& u = umgebung();
    core::glAdrPf = folder;
    address::ADRV3Cls a;
    a.OpenADR(100);
    address::XMLImportListen l;
    a.XML_ImportLauf(u.datei, true, true, false, l);
    a.CloseADR();
    core::glAdrPf = u.quelle;
}

void BM_XmlImportLeer(benchmark::State& state)
{
    auto& u = umgebung();
    if (!std::filesystem::exists(u.datei))
        exportiere();
    const std::string ziel = u.ordner + "ziel/";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(ziel);
        std::filesystem::create_directories(ziel);
        spitzeZurück();
        const double vorher = rss();
        state.ResumeTiming();
        importiere(ziel);
        state.counters["Spitze_MB"] = (spitze() - vorher) / 1e6;
    }
}
BENCHMARK(BM_XmlImportLeer)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_XmlImportUpdate(benchmark::State& state)
{
    auto& u = umgebung();
    const std::string ziel = u.ordner + "ziel/";
    if (!std::filesystem::exists(ziel + "STAMM___.ADR")) {
        std::filesystem::create_directories(ziel);
        importiere(ziel);
    }
    for (auto _ : state) {
        spitzeZurück();
        const double vorher = rss();
        importiere(ziel);
        state.counters["Spitze_MB"] = (spitze() - vorher) / 1e6;
    }
}
BENCHMARK(BM_XmlImportUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Peer_XmllintStream(benchmark::State& state)
{
    auto& u = umgebung();
    if (!std::filesystem::exists(u.datei))
        exportiere();
    const std::string cmd = "xmllint --stream --noout '" + u.datei + "'";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_Peer_XmllintStream)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Peer_LxmlIterparse(benchmark::State& state)
{
    auto& u = umgebung();
    if (!std::filesystem::exists(u.datei))
        exportiere();
    const std::string py = u.ordner + "iterparse.py";
    std::ofstream(py) << "import sys\nfrom lxml import etree\nn = 0\n"
                         "for ev, e in etree.iterparse(sys.argv[1], tag='Adresse'):\n"
                         "    n += len(e)\n    e.clear()\n"
                         "    while e.getprevious() is not None:\n        del e.getparent()[0]\n"
                         "print(n)\n";
    const std::string cmd = "/usr/bin/python3 '" + py + "' '" + u.datei + "' > /dev/null";
    for (auto _ : state)
        benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_Peer_LxmlIterparse)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
