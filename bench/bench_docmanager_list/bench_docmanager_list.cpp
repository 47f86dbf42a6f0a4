// The document manager's file list over 10,000 files of mixed types, against
// Qt's QFileSystemModel populating the same folder (until it reports the
// folder loaded) and `ls -l --time-style=long-iso` under de_AT, each in the
// same process run and on the same warm folder.
#include "documents/TXDokuListe.h"
#include "platform/base/Locale.h"

#include <QFileSystemModel>
#include <QGuiApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program. BM_ls passes it to posix_spawnp, so ls inherits
// the LC_ALL that main sets.
extern char** environ;

namespace {

constexpr int kFiles = 10000;

const std::string& folder()
{
    // The function-local static runs the lambda once, and later calls return the same path.
    // Removing the folder first clears leftovers of an aborted run, which would raise the file
    // counts.
    static const std::string f = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "docmanager_list_bench").string();
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const char* exts[] = {".ZTD", ".SGTD", ".ZTV", ".pdf", ".zdd", ".odt", ".txt", ".xls", ".png", ""};
        for (int i = 0; i < kFiles; ++i) {
            std::ofstream out(dir + "/Dokument " + std::to_string(i) + exts[i % 10], std::ios::binary);
            // Sizes run from 0 to 96 * 13 = 1248 bytes. File 100, for instance, gets the ending
            // .ZTD (100 % 10 = 0) and 3 * 13 = 39 bytes.
            out << std::string(std::size_t(i % 97) * 13, 'x');
        }
        return dir;
    }();
    return f;
}

void BM_FillFileList(benchmark::State& state)
{
    base::setLocale("de_AT");
    std::size_t files = 0;
    for (auto _ : state) {
        auto l = documents::DokuListeLesen(folder());
        files = l.size();
        benchmark::DoNotOptimize(l);
    }
    state.counters["work_files"] = double(files);
}
BENCHMARK(BM_FillFileList)->Unit(benchmark::kMillisecond);

void BM_QFileSystemModel(benchmark::State& state)
{
    int files = 0;
    for (auto _ : state) {
        QFileSystemModel model;
        QEventLoop loop;
        // Connected before setRootPath starts the loading, so the signal cannot be missed; exec
        // then blocks until it arrives.
        QObject::connect(&model, &QFileSystemModel::directoryLoaded, &loop, &QEventLoop::quit);
        const QModelIndex root = model.setRootPath(QString::fromStdString(folder()));
        loop.exec();
        // Every row's type and size, as the list needs them.
        const int rows = model.rowCount(root);
        for (int r = 0; r < rows; ++r) {
            benchmark::DoNotOptimize(model.type(model.index(r, 0, root)));
            benchmark::DoNotOptimize(model.size(model.index(r, 0, root)));
            benchmark::DoNotOptimize(model.lastModified(model.index(r, 0, root)));
        }
        files = rows;
    }
    state.counters["work_files"] = files;
}
BENCHMARK(BM_QFileSystemModel)->Unit(benchmark::kMillisecond);

void BM_ls(benchmark::State& state)
{
    // The output file lies beside the folder, not in it, so ls does not list its own output.
    const std::string liste = folder() + ".ls";
    for (auto _ : state) {
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, liste.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string dir = folder();
        char* argv[] = {const_cast<char*>("ls"), const_cast<char*>("-l"),
                        const_cast<char*>("--time-style=long-iso"), const_cast<char*>(dir.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawnp returns an error number, 0 for success. Waiting for the child keeps the
        // whole run of ls inside the timing and leaves no zombie.
        if (posix_spawnp(&pid, "ls", &fa, nullptr, argv, environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        } else {
            state.SkipWithError("ls did not start");
        }
        posix_spawn_file_actions_destroy(&fa);
    }
    // Its lines but the first (the total).
    std::ifstream in(liste);
    std::string zeile;
    // Starting at -1 cancels the total line: 10,001 lines give 10,000 files.
    long files = -1;
    while (std::getline(in, zeile))
        ++files;
    state.counters["work_files"] = double(files);
    std::filesystem::remove(liste);
}
BENCHMARK(BM_ls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Both variables must be set before QGuiApplication, which picks its platform plugin when
    // constructed. The 0 keeps a platform the caller has chosen, while the 1 forces the locale.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "de_AT.UTF-8", 1);
    // Qt takes its own options out of argv here, before the benchmark library parses the rest.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder());
    return 0;
}
