// A letter (header, footer with a page field, 40 paragraphs with umlauts
// and bold runs, a 3 x 3 table: two pages) converted RTF -> .doc and the
// .doc back to RTF by LibreOffice, three ways, alternating in each round:
//   fresh: one office per conversion on a profile made for it
//   profile: one office per conversion on one profile kept between them
//   kept: the office kept for the program run (its first job, which starts
//         it on the user's profile an earlier run made, is reported on its
//         own)
// The medians of five rounds are printed. The temporary folder goes on
// every way out of main.
#include "bench/BenchTiming.h"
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
using benchtiming::median;
using benchtiming::seconds;

namespace {

constexpr int kRounds = 5;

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

// RTF -> .doc, then that .doc -> RTF; the seconds of each.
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

} // namespace

int main()
{
    Folder tmp{fs::temp_directory_path() / ("office_bench." + std::to_string(::getpid()))};
    fs::create_directories(tmp.path);
    const std::string rtf = (tmp.path / "Brief.rtf").string();
    std::ofstream(rtf, std::ios::binary) << letter();
    if (files::officeProgram().empty()) {
        std::printf("LibreOffice is not installed\n");
        return 0;
    }
    try {
        const std::string kept = (tmp.path / "profil").string();
        roundTrip(files::convertWithOffice, rtf, tmp.path / "vorab", kept); // the kept profile is made once
        // The user's profile of the kept office, in a cache folder of the
        // bench's own, made by an earlier program run as a user's first run
        // makes it once.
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
        const auto first = roundTrip(files::convertInKeptOffice, rtf, tmp.path / "erst", "");
        std::vector<double> fresh[2], profile[2], running[2];
        auto add = [](std::vector<double>* to, std::pair<double, double> t) {
            to[0].push_back(t.first);
            to[1].push_back(t.second);
        };
        for (int round = 0; round < kRounds; ++round) {
            const fs::path dir = tmp.path / std::to_string(round);
            add(fresh, roundTrip(files::convertWithOffice, rtf, dir / "frisch", (dir / "profil").string()));
            add(profile, roundTrip(files::convertWithOffice, rtf, dir / "profil", kept));
            add(running, roundTrip(files::convertInKeptOffice, rtf, dir / "gehalten", ""));
        }
        const bool isKept = files::keptOfficeProcess() != 0;
        std::printf("letter of %zu bytes of RTF, medians of %d rounds (seconds)\n",
                    static_cast<std::size_t>(fs::file_size(rtf)), kRounds);
        std::printf("%-50s %8s %8s\n", "", "RTF>DOC", "DOC>RTF");
        std::printf("%-50s %8.3f %8.3f\n", "one office per conversion, fresh profile", median(fresh[0]),
                    median(fresh[1]));
        std::printf("%-50s %8.3f %8.3f\n", "one office per conversion, kept profile", median(profile[0]),
                    median(profile[1]));
        std::printf("%-50s %8.3f %8.3f\n", isKept ? "kept office, its first job (start)" : "kept office unavailable",
                    first.first, first.second);
        std::printf("%-50s %8.3f %8.3f\n", "kept office, later jobs", median(running[0]), median(running[1]));
    } catch (const base::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s (%s)\n", e.number(), e.description().c_str(), e.context().c_str());
        return 1;
    }
    return 0;
}
