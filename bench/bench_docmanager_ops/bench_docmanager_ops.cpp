// The document manager's file operations on a folder of 1,000 files (10 MB):
// copied into another folder of the store through ExecuteFileOperation (the
// path the clipboard, drops and the search window take), and the copies
// moved to the desktop's trash through the delete's D_ShFileOp; beside them,
// in the same run on the same files, `cp -r` and `gio trash`. The trash is
// a private XDG_DATA_HOME, emptied between rounds.
#include "core/FilePaths.h"
#include "core/MainWindowLink.h"
#include "core/RegAccess.h"
#include "core/Settings.h"
#include "documents/DokuVWFileOperation.h"
#include "documents/TXDokuVwFrm.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/base/Locale.h"
#include "platform/qt/QtBackend.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kSize = 10 * 1024;  // 1,000 x 10 KiB = 10 MB

// The members are initialised in the order they are declared, so root must stay first: project is
// derived from it, store from project, and source and target from store.
struct Umgebung {
    fs::path root = fs::temp_directory_path() / "docmanager_ops_bench";
    std::string project = (root / "Projekt").string();
    std::string store = project + ".sgdocs";
    std::string source = store + "/Quelle";
    std::string target = store + "/Ziel";
    std::string trash = (root / "xdg").string();

    Umgebung()
    {
        fs::remove_all(root);
        fs::create_directories(source);
        fs::create_directories(target);
        fs::create_directories(root / "registry");
        // Both variables are set before the core and language calls below. The commands started
        // through std::system inherit them too, so gio trash gets the same private XDG_DATA_HOME
        // as the program's own delete.
        setenv("CUSTRA_REGISTRY_DIR", (root / "registry").c_str(), 1);
        setenv("XDG_DATA_HOME", trash.c_str(), 1);
        const std::string inhalt(kSize, 'x');
        for (int i = 0; i < kFiles; ++i)
            std::ofstream(source + "/Dokument " + std::to_string(i) + ".pdf", std::ios::binary) << inhalt;
        base::setLocale("de_AT");
        core::gProgName = "Zelm Custra";
        core::SetSettingsRoots();
        lang::Sprache().InitResArrays(std::string(CUSTRA_BINARY_DIR) + "/bin/", "Korvane", "Austria", "Austria");
        core::AktProjekt = project;
    }
    // Empties the target but keeps the folder itself, which the copy benchmarks write into and the
    // tree node stands for. A trash that does not exist yet is no error for remove_all.
    void leeren() const
    {
        for (const auto& e : fs::directory_iterator(target))
            fs::remove_all(e.path());
        fs::remove_all(trash);
    }
    // An empty trash and the copies in the target folder, untimed.
    void kopienAnlegen(benchmark::State& state) const
    {
        state.PauseTiming();
        leeren();
        // The trailing "/." makes cp copy the contents of the source, so the files land directly
        // in the target, where zielDateien names them, and not in a subfolder Quelle.
        if (std::system(("cp -r '" + source + "/.' '" + target + "'").c_str()) != 0)
            state.SkipWithError("cp failed");
        state.ResumeTiming();
    }
    // Each path ends with a NUL character, the separator of the file list. The std::string carries
    // these embedded NULs in its length, so the list must not pass through a plain C string, which
    // would end after the first name.
    std::string quellDateien() const
    {
        std::string list;
        for (int i = 0; i < kFiles; ++i)
            list += source + "/Dokument " + std::to_string(i) + ".pdf" + '\0';
        return list;
    }
    // Builds names only and touches no file, so BM_DeleteToTrash can make the list before its
    // loop, while the copies themselves are created anew in each round.
    std::string zielDateien() const
    {
        std::string list;
        for (int i = 0; i < kFiles; ++i)
            list += target + "/Dokument " + std::to_string(i) + ".pdf" + '\0';
        return list;
    }
};

Umgebung& umgebung()
{
    static Umgebung u;
    return u;
}

int shell(const std::string& command) { return std::system(command.c_str()); }

// The work done: the files (and their bytes) that ended up in dir.
void arbeit(benchmark::State& state, const fs::path& dir)
{
    double files = 0, bytes = 0;
    std::error_code ec;
    // With the error code a missing or unreadable folder ends the loop and gives counters of 0
    // instead of an exception. A full round gives 1,000 files and 10,240,000 bytes.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) {
            ++files;
            bytes += double(it->file_size());
        }
    state.counters["work_files"] = files;
    state.counters["work_bytes"] = bytes;
}

void BM_ExecuteFileOperationCopy(benchmark::State& state)
{
    Umgebung& u = umgebung();
    // Declared before the form, so it is destroyed after it.
    qtbackend::Session session;
    auto f = std::make_unique<documents::TXDokuVwFrm>();
    f->setAktion(1);
    forms::Load(*f);
    comctl::Node* ziel = f->SmartTree.Nodes().exists(u.target) ? &f->SmartTree.Nodes().Item(u.target) : nullptr;
    if (!ziel) {
        state.SkipWithError("no target node");
        return;
    }
    // The request is filled once, outside the loop, so joining 1,000 paths is not part of the
    // measured time.
    documents::DokuVWFileOperation bag;
    bag.WriteProperty("Version", std::int16_t(1));
    bag.WriteProperty("Operation", documents::kFileOpCopy);
    bag.WriteProperty("SourceDir", u.source);
    bag.WriteProperty("Files", u.quellDateien());
    bag.WriteProperty("SourceType", documents::kSourceFiles);
    for (auto _ : state) {
        state.PauseTiming();
        u.leeren();
        // Looked up again by its path in each round, so no node pointer from before the previous
        // operation is reused.
        ziel = &f->SmartTree.Nodes().Item(u.target);
        state.ResumeTiming();
        f->ExecuteFileOperation(ziel, &bag, documents::kNoOperationOverride);
        state.PauseTiming();
        if (std::distance(fs::directory_iterator(u.target), fs::directory_iterator()) != kFiles)
            state.SkipWithError("copy incomplete");
        state.ResumeTiming();
    }
    arbeit(state, u.target);
    forms::Unload(*f);
}
BENCHMARK(BM_ExecuteFileOperationCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CpR(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        state.PauseTiming();
        u.leeren();
        state.ResumeTiming();
        // The time includes starting the shell and cp, as the peer is run as a command.
        if (shell("cp -r '" + u.source + "/.' '" + u.target + "'") != 0)
            state.SkipWithError("cp failed");
    }
    arbeit(state, u.target);
}
BENCHMARK(BM_CpR)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DeleteToTrash(benchmark::State& state)
{
    Umgebung& u = umgebung();
    const std::string copies = u.zielDateien();
    for (auto _ : state) {
        u.kopienAnlegen(state);
        core::D_ShFileOp(copies, "", core::FO_DELETE, 0, core::FOF_ALLOWUNDO, false);
        state.PauseTiming();
        // An empty target shows merely that the files are gone. That they went to the trash shows
        // in the counters below, which would be 0 after a permanent delete.
        if (!fs::is_empty(u.target))
            state.SkipWithError("not all in the trash");
        state.ResumeTiming();
    }
    // The last round's files are still there, since the trash is emptied at the start of a round
    // and not at its end.
    arbeit(state, fs::path(u.trash) / "Trash" / "files");
}
BENCHMARK(BM_DeleteToTrash)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_GioTrash(benchmark::State& state)
{
    Umgebung& u = umgebung();
    for (auto _ : state) {
        u.kopienAnlegen(state);
        // The asterisk stands outside the quotes so that the shell expands it to the file names.
        if (shell("gio trash '" + u.target + "'/*") != 0)
            state.SkipWithError("gio trash failed");
    }
    arbeit(state, fs::path(u.trash) / "Trash" / "files");
}
BENCHMARK(BM_GioTrash)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
