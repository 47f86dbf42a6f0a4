// A long letter through the text server beside LibreOffice on the same file.
//   ours: start a Textora, LoadDocument (RTF), PageCount, a paragraph
//         inserted, UpdateFieldValues, SaveDocument as .ZTD and as RTF,
//         the server given back (process start and end included)
//   peer: soffice --headless --convert-to rtf of the file with a profile of
//         its own, less the same conversion of an empty RTF (its start-up)
// Each side runs five times, alternating; the medians and their ratio are
// printed. The temporary folder goes on every way out of main.
#include "bench/BenchTiming.h"
#include "platform/base/Error.h"
#include "platform/base/Variant.h"
#include "platform/com/Activation.h"
#include "platform/files/Office.h"
#include "textserver/TextoraProxy.h"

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
using benchtiming::median;
using benchtiming::seconds;

namespace {

constexpr int kPages = 200;
constexpr int kLinesPerPage = 54; // paragraphs of one line each at 11 pt: 200 pages here
constexpr int kTables = 20;
constexpr int kFields = 200;
constexpr int kRounds = 5;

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

} // namespace

int main()
{
    Folder tmp{fs::temp_directory_path() / ("textserver_doc_bench." + std::to_string(::getpid()))};
    fs::create_directories(tmp.path / "registry");
    setenv("CUSTRA_REGISTRY_DIR", (tmp.path / "registry").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    com::registerLocalServer(textserver::kTextoraProgId, textserver::kTextoraClsid, TEXTORA_PROGRAM);
    const std::string file = (tmp.path / "Brief.rtf").string();
    const std::string empty = (tmp.path / "Leer.rtf").string();
    std::ofstream(file, std::ios::binary) << letter();
    std::ofstream(empty, std::ios::binary) << "{\\rtf1\\ansi\\par}\n";
    const bool peer = !files::officeProgram().empty();
    try {
        if (peer)
            convert(empty, tmp.path, -1); // the profile is made once, outside the measures
        std::vector<double> ours, theirs, startUp;
        std::int32_t pages = 0;
        for (int round = 0; round < kRounds; ++round) {
            ours.push_back(seconds([&] {
                textserver::proxy::TextoraCls s;
                s.let("UseDocTemplate", Value(Variant(false)));
                s.let("ShowSaveChangesMsg", Value(Variant(false)));
                s.method("NewDoc");
                s.method("LoadDocument", {Value(Variant(file)), Value(Variant(std::int32_t{5})), Value(Variant(false))});
                pages = base::CLng(s.get("PageCount"));
                s.let("SelStart", Value(Variant(std::int32_t{1000})));
                s.let("SelText", Value(Variant("Ein neuer Absatz mitten im Brief.\r\n")));
                s.method("UpdateFieldValues");
                for (const auto& [name, format] : {std::pair{"Brief.ZTD", 3}, std::pair{"Brief2.rtf", 5}}) {
                    const Value saved = s.method("SaveDocument", {Value(Variant((tmp.path / name).string())),
                                                                  Value(Variant(std::int32_t{format}))});
                    if (base::CLng(saved.variant) != 1)
                        throw base::RuntimeError(75, std::string("not saved: ") + name, "bench");
                }
            }));
            if (peer) {
                startUp.push_back(seconds([&] { convert(empty, tmp.path, 2 * round); }));
                theirs.push_back(seconds([&] { convert(file, tmp.path, 2 * round + 1); }));
            }
        }
        std::printf("letter: %d pages in the text server, %zu bytes of RTF\n", static_cast<int>(pages),
                    static_cast<std::size_t>(fs::file_size(file)));
        std::printf("ours (start, load, lay out, edit, save .ZTD and RTF): median %.3f s\n", median(ours));
        if (peer) {
            const double net = median(theirs) - median(startUp);
            std::printf("LibreOffice --convert-to rtf: median %.3f s, start-up on an empty file %.3f s, net %.3f s\n",
                        median(theirs), median(startUp), net);
            std::printf("ratio ours / LibreOffice net: %.2f (goal at most 0.50)\n", median(ours) / net);
        } else {
            std::printf("LibreOffice is not installed: no peer\n");
        }
    } catch (const base::RuntimeError& e) {
        std::fprintf(stderr, "error %d: %s (%s)\n", e.number(), e.description().c_str(), e.context().c_str());
        return 1;
    }
    return 0;
}
