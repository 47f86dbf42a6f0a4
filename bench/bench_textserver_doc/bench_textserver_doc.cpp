// A long letter through the text server beside LibreOffice on the same file.
//   ours: start a Textora, LoadDocument (RTF), PageCount, a paragraph
//         inserted, UpdateFieldValues, SaveDocument as .ZTD and as RTF,
//         the server given back (process start and end included)
//   peer: soffice --headless --convert-to rtf of the file with a profile of
//         its own, less the same conversion of an empty RTF (its start-up)
// One row each (BM_Textora, BM_LibreOfficeNet: manual time, the conversion
// less its start-up); the work of both is the RTF file written. The
// temporary folder goes when the run ends.
#include "bench/BenchTiming.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/com/Activation.h"
#include "platform/files/Office.h"
#include "textserver/TextoraProxy.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using base::Variant;
using com::Value;

using benchtiming::Folder;
using benchtiming::seconds;

namespace {

constexpr int kPages = 200;
constexpr int kLinesPerPage = 54; // paragraphs of one line each at 11 pt: 200 pages here
constexpr int kTables = 20;
constexpr int kFields = 200;

// The letter: a header and a footer, paragraphs of one line, every tenth
// page a table of 5 rows and 4 columns, a date field every page.
std::string letter()
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"
                      "{\\header\\pard\\f0\\fs20 Baustelle Linz, Sicherheits- und Gesundheitsschutzplan\\par}\n"
                      "{\\footer\\pard\\qc\\f0\\fs20 Zelm Custra\\par}\n";
    int tables = 0, fields = 0;
    for (int page = 0; page < kPages; ++page) {
        for (int line = 0; line < kLinesPerPage; ++line)
            rtf += "\\pard\\f0\\fs22 Seite " + std::to_string(page + 1) + ", Absatz " + std::to_string(line + 1) +
                   ": Die Arbeiten im Bereich der \\b Baugrube\\b0  sind nach Plan zu sichern.\\par\n";
        if (fields < kFields) {
            rtf += "\\pard\\f0\\fs22 Stand: {\\field{\\*\\fldinst DATE \\\\@ \"dd.MM.yyyy\"}{\\fldrslt 24.02.2004}}\\par\n";
            ++fields;
        }
        if (page % (kPages / kTables) == 0 && tables < kTables) {
            ++tables;
            for (int row = 0; row < 5; ++row) {
                rtf += "\\trowd\\trgaph108\\cellx2268\\cellx4536\\cellx6804\\cellx9072\n";
                for (int col = 0; col < 4; ++col)
                    rtf += "\\pard\\intbl\\f0\\fs20 Gewerk " + std::to_string(row + 1) + "." + std::to_string(col + 1) +
                           "\\cell ";
                rtf += "\\row\n";
            }
        }
    }
    return rtf + "\\pard\\par}\n";
}

// One conversion by LibreOffice into a fresh output folder.
void convert(const std::string& source, const fs::path& root, int round)
{
    files::OfficeJob job;
    job.source = source;
    job.filter = "rtf";
    job.outDir = (root / ("aus" + std::to_string(round))).string();
    job.profile = (root / "profil").string();
    files::convertWithOffice(job, {"LibreOffice fehlt", "LibreOffice hat nichts geschrieben", "zu langsam"}, "bench");
}

struct Umgebung {
    Folder tmp{fs::temp_directory_path() / ("textserver_doc_bench." + std::to_string(::getpid()))};
    std::string file, empty;
    bool peer = false;
    int round = 0;
    Umgebung()
    {
        fs::create_directories(tmp.path / "registry");
        setenv("CUSTRA_REGISTRY_DIR", (tmp.path / "registry").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
        file = (tmp.path / "Brief.rtf").string();
        empty = (tmp.path / "Leer.rtf").string();
        std::ofstream(file, std::ios::binary) << letter();
        std::ofstream(empty, std::ios::binary) << "{\\rtf1\\ansi\\par}\n";
        peer = !files::officeProgram().empty();
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// The RTF files of folder that hold something.
double rtfDateien(const fs::path& folder)
{
    double n = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        n += e.path().extension() == ".rtf" && e.is_regular_file() && e.file_size() > 0;
    return n;
}

// Start a Textora, load, lay out, edit, save as .ZTD and RTF, give it back.
void BM_Textora(benchmark::State& state)
{
    Umgebung& u = umgebung();
    std::int32_t pages = 0;
    const fs::path aus = u.tmp.path / "ours";
    fs::create_directories(aus);
    for (auto _ : state) {
        try {
            textserver::proxy::TextoraCls s;
            s.let("UseDocTemplate", Value(Variant(false)));
            s.let("ShowSaveChangesMsg", Value(Variant(false)));
            s.method("NewDoc");
            s.method("LoadDocument", {Value(Variant(u.file)), Value(Variant(std::int32_t{5})), Value(Variant(false))});
            pages = base::CLng(s.get("PageCount"));
            s.let("SelStart", Value(Variant(std::int32_t{1000})));
            s.let("SelText", Value(Variant("Ein neuer Absatz mitten im Brief.\r\n")));
            s.method("UpdateFieldValues");
            for (const auto& [name, format] : {std::pair{"Brief.ZTD", 3}, std::pair{"Brief2.rtf", 5}}) {
                const Value saved = s.method("SaveDocument", {Value(Variant((aus / name).string())),
                                                              Value(Variant(std::int32_t{format}))});
                if (base::CLng(saved.variant) != 1)
                    throw base::RuntimeError(75, std::string("not saved: ") + name, "bench");
            }
        } catch (const base::RuntimeError& e) {
            state.SkipWithError(e.description().c_str());
            return;
        }
    }
    state.counters["pages"] = pages;
    state.counters["work_rtf_files"] = rtfDateien(aus);
}

void BM_LibreOfficeNet(benchmark::State& state)
{
    Umgebung& u = umgebung();
    if (!u.peer) {
        state.SkipWithError("LibreOffice is not installed");
        return;
    }
    double written = 0;
    try {
        if (u.round == 0)
            convert(u.empty, u.tmp.path, -1); // the profile is made once, outside the measures
        for (auto _ : state) {
            const int r = u.round++;
            const double startUp = seconds([&] { convert(u.empty, u.tmp.path, 2 * r); });
            const double all = seconds([&] { convert(u.file, u.tmp.path, 2 * r + 1); });
            state.SetIterationTime(std::max(all - startUp, 1e-6));
            written = rtfDateien(u.tmp.path / ("aus" + std::to_string(2 * r + 1)));
        }
    } catch (const base::RuntimeError& e) {
        state.SkipWithError(e.description().c_str());
        return;
    }
    state.counters["work_rtf_files"] = written;
}

BENCHMARK(BM_Textora)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LibreOfficeNet)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

} // namespace

BENCHMARK_MAIN();
