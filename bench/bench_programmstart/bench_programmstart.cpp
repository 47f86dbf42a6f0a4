// The start of the suite's programs until their first window is shown
// (Korvane, Diagvel, Novalink; Textora shows no window of its own before a
// client asks for its editor),
// beside a bare Qt window started the same way: offscreen, a program
// folder installed for a fresh home (KorvaneEinrichten), the first start in
// that home and the second start in it again. A probe preloaded into every
// program (bench_startsonde) reports the first exposed window and ends the
// program. The bare window is measured alone, as a label whose text it
// measures before showing it (what fonts cost: the empty window loads none
// before its first expose), and linked against the suite's libraries, which
// it loads but never calls, and as both at once: the peer that does what
// a program must at least do before its first window. Each row is one
// program's first or second start (BM_Start/<program>/<0 first, 1 second>);
// each iteration one round in a fresh home, whose two starts serve both
// rows of the program. BENCH_PROGRAM_FOLDER names another build's bin
// folder, whose programs are then measured beside this build's bare window.
#include "bench/BenchTiming.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <optional>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Programm {
    const char* name;
    std::string path;
    std::vector<std::string> args;
};

// The environment of a start in home: the user's own less what names a
// home, a display or a settings folder.
std::vector<std::string> umgebung(const fs::path& home, int fd)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string v = *e;
        static const char* const kWeg[] = {"HOME=", "XDG_", "CUSTRA_", "DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM=",
                                           "LD_PRELOAD=", "STARTSONDE_FD="};
        if (std::none_of(std::begin(kWeg), std::end(kWeg), [&](const char* p) { return v.rfind(p, 0) == 0; }))
            env.push_back(v);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("CUSTRA_REGISTRY_DIR=" + (home / "registry").string());
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("LC_ALL=de_AT.UTF-8");
    env.push_back(std::string("LD_PRELOAD=") + STARTSONDE);
    env.push_back("STARTSONDE_FD=" + std::to_string(fd));
    return env;
}

// Runs argv with env; waits for it when wait, else returns its pid.
pid_t starte(const std::vector<std::string>& words, std::vector<std::string> env, int keepFd)
{
    std::vector<char*> argv, envp;
    for (const auto& w : words)
        argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != keepFd)
                ::close(fd);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// One start: the milliseconds until the probe reported the first window
// (negative when it did not within 30 s).
double einStart(const Programm& p, const fs::path& home)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    std::vector<std::string> words{p.path};
    words.insert(words.end(), p.args.begin(), p.args.end());
    const auto t0 = Clock::now();
    const pid_t pid = starte(words, umgebung(home, pipeFds[1]), pipeFds[1]);
    ::close(pipeFds[1]);
    double ms = -1;
    pollfd pf{pipeFds[0], POLLIN, 0};
    if (::poll(&pf, 1, 30000) == 1) {
        char buf[16];
        if (::read(pipeFds[0], buf, sizeof buf) > 0)
            ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    ::close(pipeFds[0]);
    ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return ms;
}

bool einrichten(const fs::path& home, const std::string& bin)
{
    fs::create_directories(home);
    std::vector<std::string> env;
    for (const auto& e : umgebung(home, -1))
        if (e.rfind("LD_PRELOAD=", 0) != 0)
            env.push_back(e);
    const pid_t pid = starte({bin + "/KorvaneEinrichten", bin}, env, -1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const std::vector<Programm>& programme()
{
    static const std::vector<Programm> p = [] {
        const std::string eigen = BIN_FOLDER;
        const char* anderer = std::getenv("BENCH_PROGRAM_FOLDER");
        const std::string bin = anderer && *anderer ? anderer : eigen;
        return std::vector<Programm>{
            {"nacktes Fenster", eigen + "/bench_nacktes_fenster", {}},
            {"nacktes Fenster mit Text", eigen + "/bench_fenster_mit_text", {}},
            {"nacktes Fenster + Bibliotheken", eigen + "/bench_nacktes_fenster_gebunden", {}},
            {"Fenster mit Text + Bibliotheken", eigen + "/bench_fenster_mit_text_gebunden", {}},
            {"Korvane", bin + "/Korvane", {}},
            {"Diagvel", bin + "/Diagvel", {}},
            {"Novalink", bin + "/Novalink", {}},
        };
    }();
    return p;
}

std::string programmOrdner()
{
    const char* anderer = std::getenv("BENCH_PROGRAM_FOLDER");
    return anderer && *anderer ? anderer : BIN_FOLDER;
}

// The k-th round of program i: its first and second start (ms), made when
// a row first asks for it; nullopt when a start failed.
std::optional<std::pair<double, double>> runde(std::size_t i, std::size_t k)
{
    static benchtiming::Folder tmp{fs::temp_directory_path() / ("programmstart." + std::to_string(::getpid()))};
    static std::map<std::size_t, std::vector<std::pair<double, double>>> runden;
    auto& r = runden[i];
    while (r.size() <= k) {
        const fs::path home = tmp.path / (std::to_string(r.size()) + "-" + std::to_string(i));
        if (!einrichten(home, programmOrdner())) {
            std::fprintf(stderr, "KorvaneEinrichten failed\n");
            return std::nullopt;
        }
        const double a = einStart(programme()[i], home);
        const double b = einStart(programme()[i], home);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "%s showed no window within 30 s\n", programme()[i].name);
            return std::nullopt;
        }
        r.emplace_back(a, b);
    }
    return r[k];
}

void BM_Start(benchmark::State& state)
{
    const auto i = std::size_t(state.range(0));
    const bool zweiter = state.range(1) == 1;
    static std::map<std::pair<std::size_t, bool>, std::size_t> genommen;
    std::size_t& k = genommen[{i, zweiter}];
    state.SetLabel(programme()[i].name);
    double fenster = 0;
    for (auto _ : state) {
        const auto t = runde(i, k++);
        if (!t) {
            state.SkipWithError("no window");
            return;
        }
        state.SetIterationTime((zweiter ? t->second : t->first) / 1000);
        fenster = 1;  // the probe saw the first window
    }
    state.counters["work_windows"] = fenster;
}
BENCHMARK(BM_Start)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6}, {0, 1}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
