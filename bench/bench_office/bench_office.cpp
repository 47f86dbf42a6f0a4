// A letter (header, footer with a page field, 40 paragraphs with umlauts
// and bold runs, a 3 x 3 table: two pages) converted RTF -> .doc and the
// .doc back to RTF by LibreOffice, three ways, one row each:
//   BM_KeptOffice: the office kept for the program run (after its first
//         job, which starts it on the user's profile an earlier run made)
//   BM_OfficePerConversion/0: one office per conversion on a profile made
//         for it (what a program without a kept office does: the peer)
//   BM_OfficePerConversion/1: one office per conversion on one profile
//         kept between them
// Each iteration is one round trip; the work is the files converted. The
// temporary folder goes when the run ends.
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>
#include "platform/base/Error.h"
#include "platform/files/Office.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

using benchtiming::Folder;
using benchtiming::seconds;

namespace {

std::string letter()
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "\\paperw11906\\paperh16838\\margl1417\\margr1417\\margt1417\\margb1134\n"
                      "{\\header\\pard\\f0\\fs20 Baustelle Linz, Sicherheits- und Gesundheitsschutzplan\\par}\n"
                      "{\\footer\\pard\\qc\\f0\\fs20 Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n";
    for (int i = 0; i < 40; ++i)
        rtf += "\\pard\\f0\\fs22 Absatz " + std::to_string(i + 1) +
               ": Die Arbeiten im Bereich der \\b Baugrube\\b0  sind nach Plan zu sichern, f\\'fcr \\'c4nderungen "
               "gilt der Plan vom 16.03.2026, die Kosten betragen \\b 1.234,56 \\'80\\b0 .\\par\n";
    for (int row = 0; row < 3; ++row) {
        rtf += "\\trowd\\trgaph108\\cellx3000\\cellx6000\\cellx9000\n";
        for (int col = 0; col < 3; ++col)
            rtf += "\\pard\\intbl\\f0\\fs20 Zelle " + std::to_string(row + 1) + "." + std::to_string(col + 1) + "\\cell ";
        rtf += "\\row\n";
    }
    return rtf + "\\pard\\par}\n";
}

using Convert = std::string (*)(const files::OfficeJob&, const files::OfficeTexts&, const std::string&);

// RTF -> .doc, then that .doc -> RTF; the seconds of each. out/doc and
// out/rtf hold the results.
std::pair<double, double> roundTrip(Convert convert, const std::string& rtf, const fs::path& out,
                                    const std::string& profile)
{
    const files::OfficeTexts texts{"LibreOffice fehlt", "LibreOffice hat nichts geschrieben", "zu langsam"};
    files::OfficeJob job;
    job.source = rtf;
    job.filter = "doc:MS Word 97";
    job.outDir = (out / "doc").string();
    job.profile = profile;
    std::string doc;
    const double toDoc = seconds([&] { doc = convert(job, texts, "bench"); });
    job.source = doc;
    job.filter = "rtf:Rich Text Format";
    job.outDir = (out / "rtf").string();
    const double toRtf = seconds([&] { convert(job, texts, "bench"); });
    return {toDoc, toRtf};
}

// The letter, the kept profile (made once) and the kept office's user
// profile, made by an earlier program run as a user's first run makes it.
struct Umgebung {
    Folder tmp{fs::temp_directory_path() / ("office_bench." + std::to_string(::getpid()))};
    std::string rtf, kept;
    bool ok = false;
    int round = 0;

    Umgebung()
    {
        fs::create_directories(tmp.path);
        rtf = (tmp.path / "Brief.rtf").string();
        kept = (tmp.path / "profil").string();
        std::ofstream(rtf, std::ios::binary) << letter();
        if (files::officeProgram().empty())
            return;
        try {
            roundTrip(files::convertWithOffice, rtf, tmp.path / "vorab", kept);
            setenv("XDG_CACHE_HOME", (tmp.path / "cache").c_str(), 1);
            const pid_t earlier = ::fork();
            if (earlier == 0) {
                try {
                    roundTrip(files::convertInKeptOffice, rtf, tmp.path / "frueher", "");
                } catch (const base::RuntimeError&) {
                    ::_exit(1);
                }
                std::exit(0); // ends its kept office as a program's end does
            }
            int status = 0;
            ::waitpid(earlier, &status, 0);
            // The kept office's first job starts it.
            roundTrip(files::convertInKeptOffice, rtf, tmp.path / "erst", "");
            ok = true;
        } catch (const base::RuntimeError& e) {
            std::fprintf(stderr, "error %d: %s (%s)\n", e.number(), e.description().c_str(), e.context().c_str());
        }
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

// One round trip a step, in a folder of its own; the converted files that
// hold something are the work.
void rounds(benchmark::State& state, Convert convert, bool ownProfile)
{
    Umgebung& u = umgebung();
    if (!u.ok) {
        state.SkipWithError("LibreOffice is not installed or does not convert");
        return;
    }
    double converted = 0;
    for (auto _ : state) {
        const fs::path dir = u.tmp.path / std::to_string(u.round++);
        try {
            roundTrip(convert, u.rtf, dir, ownProfile ? (dir / "profil").string() : convert == files::convertWithOffice ? u.kept : "");
        } catch (const base::RuntimeError& e) {
            state.SkipWithError(e.description().c_str());
            return;
        }
        converted = 0;
        for (const char* sub : {"doc", "rtf"})
            for (const auto& e : fs::directory_iterator(dir / sub))
                converted += e.is_regular_file() && e.file_size() > 0;
    }
    state.counters["work_files"] = converted;
}

void BM_KeptOffice(benchmark::State& state) { rounds(state, files::convertInKeptOffice, false); }

void BM_OfficePerConversion(benchmark::State& state)
{
    rounds(state, files::convertWithOffice, state.range(0) == 0);
}

BENCHMARK(BM_KeptOffice)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OfficePerConversion)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
