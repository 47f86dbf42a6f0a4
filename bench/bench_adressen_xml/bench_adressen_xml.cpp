// The XML exchange of 100,000 addresses (the shared store of
// AdressBenchBestand.h, in match-code order): export of every address,
// import into an empty store and again into the full one as an update,
// beside the peers that only parse the same file in the same run:
// `xmllint --stream --noout` and a python3-lxml iterparse that drops each
// address after reading it. The counters give the peak resident memory
// growth of the run (VmHWM, reset before each run where the kernel allows).
// BM_XmlImportZufall/n imports the first n addresses of that file in a
// random order (fixed seed) into an empty store, beside the peers of the
// same run: `xmllint --stream` parsing the same file and SQLite inserting
// the same addresses in the same order (the record's 896 bytes under its
// match code, its note, contact persons and contacts as rows of their own,
// one transaction); the import is to stay within twice their sum.
#include "bench/AdressBenchBestand.h"

#include "address/XMLAdressen.h"
#include "platform/forms/Form.h"
#include "platform/forms/TestBackend.h"
#include "platform/grid/Spread.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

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

// Imports the file into the store of folder (empty or full) with all flags;
// the addresses the store then holds.
long importiere(const std::string& folder)
{
    auto& u = umgebung();
    core::glAdrPf = folder;
    address::ADRV3Cls a;
    a.OpenADR(100);
    address::XMLImportListen l;
    a.XML_ImportLauf(u.datei, true, true, false, l);
    const long n = a.Ind() - 2;
    a.CloseADR();
    core::glAdrPf = u.quelle;
    return n;
}

// The work of a side that reads the file: its size, and for those that
// count them, the addresses.
void dateiArbeit(benchmark::State& state, const std::string& datei, long adressen = -1)
{
    state.counters["work_bytes"] = double(std::filesystem::file_size(datei));
    if (adressen >= 0)
        state.counters["work_addresses"] = double(adressen);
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
        dateiArbeit(state, u.datei, importiere(ziel));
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
        dateiArbeit(state, u.datei, importiere(ziel));
        state.counters["Spitze_MB"] = (spitze() - vorher) / 1e6;
    }
}
BENCHMARK(BM_XmlImportUpdate)->Unit(benchmark::kMillisecond)->Iterations(1);

// The first n addresses of the export in a random order (fixed seed): the
// file's head, its Adresse elements shuffled, its tail.
const std::string& zufallsDatei(long n)
{
    static std::map<long, std::string> dateien;
    auto& u = umgebung();
    if (!std::filesystem::exists(u.datei))
        exportiere();
    auto [it, neu] = dateien.emplace(n, u.ordner + "Zufall_" + std::to_string(n) + ".xml");
    if (!neu || std::filesystem::exists(it->second))
        return it->second;
    std::stringstream ganz;
    ganz << std::ifstream(u.datei, std::ios::binary).rdbuf();
    const std::string text = ganz.str();
    const std::size_t kopfEnde = text.find("<Adresse>");
    std::vector<std::string> adressen;
    std::size_t at = kopfEnde;
    while (at != std::string::npos && long(adressen.size()) < n) {
        const std::size_t ende = text.find("</Adresse>", at) + std::strlen("</Adresse>");
        adressen.push_back(text.substr(at, ende - at));
        at = text.find("<Adresse>", ende);
    }
    std::shuffle(adressen.begin(), adressen.end(), std::mt19937(4711));
    std::ofstream aus(it->second, std::ios::binary);
    aus << text.substr(0, kopfEnde);
    for (const std::string& a : adressen)
        aus << a << "\n";
    aus << text.substr(text.rfind("</"));
    return it->second;
}

// Imports file into a fresh empty store.
void importiereFrisch(benchmark::State& state, const std::string& file)
{
    auto& u = umgebung();
    const std::string ziel = u.ordner + "zufall/";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(ziel);
        std::filesystem::create_directories(ziel);
        state.ResumeTiming();
        core::glAdrPf = ziel;
        address::ADRV3Cls a;
        a.OpenADR(100);
        address::XMLImportListen l;
        a.XML_ImportLauf(file, true, true, false, l);
        a.CloseADR();
        core::glAdrPf = u.quelle;
        dateiArbeit(state, file, a.Ind() - 2);
    }
}

void BM_XmlImportZufall(benchmark::State& state) { importiereFrisch(state, zufallsDatei(state.range(0))); }
BENCHMARK(BM_XmlImportZufall)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Peer_XmllintStreamZufall(benchmark::State& state)
{
    const std::string& datei = zufallsDatei(state.range(0));
    const std::string cmd = "xmllint --stream --noout '" + datei + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("xmllint failed");
    dateiArbeit(state, datei);
}
BENCHMARK(BM_Peer_XmllintStreamZufall)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// What SQLite inserts for one address: its record, note, contact persons and
// contacts, read from the source store.
struct PeerAdresse {
    std::string nr, satz, notiz;
    std::vector<std::string> personen, kontakte;
};

void BM_Peer_SQLiteEinfuegen(benchmark::State& state)
{
    const long n = state.range(0);
    auto& u = umgebung();
    std::vector<PeerAdresse> adressen;
    {
        core::glAdrPf = u.quelle;
        address::ADRV3Cls a;
        a.OpenADR(102);
        for (std::int32_t r = 3; r < 3 + n && r <= a.Ind(); ++r) {
            std::int32_t s = r;
            a.GetADR(s);
            PeerAdresse p;
            p.nr = a.Nr();
            p.satz = std::string(896, ' ');
            const std::string felder = a.Nr() + a.Nam1() + a.Str() + a.PLZ() + a.Ort();
            p.satz.replace(0, std::min<std::size_t>(felder.size(), 896), felder.substr(0, 896));
            p.notiz = a.AnmTxt();
            std::int16_t k = 0;
            a.GetAnspPers(k);
            for (std::int32_t i = 1; i <= k; ++i)
                p.personen.push_back(a.apNam2(i));
            a.GetKont(k);
            for (std::int32_t i = 1; i <= k; ++i)
                p.kontakte.push_back(a.koThem(i));
            adressen.push_back(std::move(p));
        }
        a.CloseADR();
    }
    std::shuffle(adressen.begin(), adressen.end(), std::mt19937(4711));
    const std::string pfad = u.ordner + "peer.sqlite";
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(pfad);
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(pfad.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA synchronous=OFF; CREATE TABLE adr(nr TEXT PRIMARY KEY, satz BLOB, notiz TEXT); "
                     "CREATE TABLE ansp(nr TEXT, i INTEGER, nam TEXT, PRIMARY KEY(nr, i)); "
                     "CREATE TABLE kont(nr TEXT, i INTEGER, thema TEXT, PRIMARY KEY(nr, i)); BEGIN;",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *adr = nullptr, *ansp = nullptr, *kont = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO adr VALUES(?,?,?)", -1, &adr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO ansp VALUES(?,?,?)", -1, &ansp, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO kont VALUES(?,?,?)", -1, &kont, nullptr);
        const auto zeilen = [](sqlite3_stmt* st, const std::string& nr, const std::vector<std::string>& texte) {
            for (std::size_t i = 0; i < texte.size(); ++i) {
                sqlite3_bind_text(st, 1, nr.data(), int(nr.size()), SQLITE_STATIC);
                sqlite3_bind_int(st, 2, int(i + 1));
                sqlite3_bind_text(st, 3, texte[i].data(), int(texte[i].size()), SQLITE_STATIC);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        };
        for (const PeerAdresse& p : adressen) {
            sqlite3_bind_text(adr, 1, p.nr.data(), int(p.nr.size()), SQLITE_STATIC);
            sqlite3_bind_blob(adr, 2, p.satz.data(), int(p.satz.size()), SQLITE_STATIC);
            sqlite3_bind_text(adr, 3, p.notiz.data(), int(p.notiz.size()), SQLITE_STATIC);
            sqlite3_step(adr);
            sqlite3_reset(adr);
            zeilen(ansp, p.nr, p.personen);
            zeilen(kont, p.nr, p.kontakte);
        }
        sqlite3_finalize(adr);
        sqlite3_finalize(ansp);
        sqlite3_finalize(kont);
        sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    state.counters["work_addresses"] = double(adressen.size());
}
BENCHMARK(BM_Peer_SQLiteEinfuegen)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Peer_XmllintStream(benchmark::State& state)
{
    auto& u = umgebung();
    if (!std::filesystem::exists(u.datei))
        exportiere();
    const std::string cmd = "xmllint --stream --noout '" + u.datei + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("xmllint failed");
    dateiArbeit(state, u.datei);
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
                         "    n += 1\n    e.clear()\n"
                         "    while e.getprevious() is not None:\n        del e.getparent()[0]\n"
                         "print(n)\n";
    const std::string zahl = u.ordner + "iterparse.txt";
    const std::string cmd = "/usr/bin/python3 '" + py + "' '" + u.datei + "' > '" + zahl + "'";
    for (auto _ : state)
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("python3-lxml failed");
    long n = -1;
    std::ifstream(zahl) >> n;
    dateiArbeit(state, u.datei, n);
}
BENCHMARK(BM_Peer_LxmlIterparse)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
