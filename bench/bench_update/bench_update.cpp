// A whole update run that downloads, checks and installs one signed
// 100 MB file from a loopback server, and as its peer in the same run
// curl -o of the file followed by sha256sum.
#include "update/UpdateProtocol.h"
#include "update/tests/LoopbackServer.h"
#include "update/UpdateRun.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Times a complete update run against a loopback server, next to a plain download and hash of the
// same bytes. The first call of server() builds a temporary folder with payload, key pair,
// signature and canned answer, then starts the server process. Both benchmarks share that one
// Server, so the setup happens once and outside their timed loops. The run's configuration has to
// match the answer: folder key, identification line and public key come from the same setup.
constexpr std::size_t kSize = 100u * 1024 * 1024;

// Stands in for the user: it agrees to the transfer, declines the restart and discards all output,
// so a run never waits for input.
struct Quiet : novalink::RunHost {
    void AddInfoLine(const std::string&) override {}
    void setAction(const std::string&) override {}
    void setBar(int, double, double) override {}
    void showProgress() override {}
    bool confirmTransfer(const std::string&) override { return true; }
    void message(const std::string&, bool) override {}
    bool askRestart(const std::string&) override { return false; }
    void showTips(const std::string&) override {}
    void shellOpen(const std::string&, const std::string&) override {}
    bool processEvents() override { return true; }
};

struct Server {
    std::string dir;
    pid_t pid = -1;
    int port = 0;

    // The order matters: the payload and the key pair must exist before signing, and the answer
    // must be written before the server starts.
    Server()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/update-bench-XXXXXX";
        dir = ::mkdtemp(tmpl);
        for (const char* d : {"/srv", "/srv/upd", "/client", "/prog", "/keys"})
            std::filesystem::create_directories(dir + d);
        {
            std::ofstream out(dir + "/srv/upd/PAKET.BIN", std::ios::binary);
            // The fixed seed yields the same payload in every process. 1 MiB blocks divide kSize
            // evenly, so exactly 100 are written.
            std::mt19937_64 random(42);
            std::string block(1 << 20, '\0');
            for (std::size_t done = 0; done < kSize; done += block.size()) {
                for (std::size_t i = 0; i < block.size(); i += 8) {
                    const std::uint64_t v = random();
                    std::memcpy(&block[i], &v, 8);
                }
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
            }
        }
        // -W creates the key without a password; otherwise minisign would ask for one.
        std::system(("minisign -G -W -f -p " + dir + "/keys/k.pub -s " + dir + "/keys/k.key >/dev/null 2>&1").c_str());
        // Name, folder key and version are the same as in the File001 entry of the answer below.
        const std::string comment = novalink::trustedCommentFor("PAKET.BIN", "glExePf", "4-1");
        std::system(("minisign -S -s " + dir + "/keys/k.key -m " + dir + "/srv/upd/PAKET.BIN -t '" + comment +
                     "' >/dev/null 2>&1")
                        .c_str());
        // The temporary stream closes at the end of this statement, so the answer is on disk
        // before the server is started.
        std::ofstream(dir + "/srv/answer.txt", std::ios::binary)
            << novalink::kDefaultIdentLine << "\r\n[Common]\r\nCHK-Status=0\r\nUpdateStatus=-1\r\nSessionID=B\r\n"
            << "[Info]\r\nVersion=4.00.013\r\n[Files]\r\nFileCount=1\r\nFile001=x|PAKET.BIN|4-1|01.02.2030|10:00:00|"
            << kSize << "|glExePf|upd/|0|0|1|0|\r\n";
        pid = novalink::test::startUpdateServer(UPDATE_SERVER_SCRIPT, dir + "/srv", dir + "/requests.log", port);
    }
    // Waits for the server to end before deleting the folder it serves from and logs to.
    ~Server()
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        std::filesystem::remove_all(dir);
    }
    std::string address() const { return "HTTP://127.0.0.1:" + std::to_string(port) + "/"; }
};

Server& server()
{
    static Server s;
    return s;
}

void BM_NovalinkDownloadCheckInstall(benchmark::State& state)
{
    Server& s = server();
    Quiet host;
    http::Client client;
    for (auto _ : state) {
        // Removes the file installed by the previous iteration, so each run has to install it
        // again.
        std::filesystem::remove(s.dir + "/prog/PAKET.BIN");
        novalink::RunConfig c;
        c.clientFolder = s.dir + "/client";
        c.server = s.address();
        c.connection.accessType = 1;
        c.progName = "Zelm Custra";
        c.exeName = "Korvane";
        c.progVersion = "4.00.012";
        c.luStartPrg = "LURUNMAN";
        c.folders = {{"glExePf", s.dir + "/prog"}};
        c.identLine = std::string(novalink::kDefaultIdentLine);
        c.trustedKeyFile = s.dir + "/keys/k.pub";
        novalink::UpdateRun run(c, host, client);
        const novalink::RunResult r = run.run();
        if (r.errorCode != 0 || r.installFailed)
            state.SkipWithError("the run failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    std::error_code ec;
    state.counters["work_bytes"] = double(std::filesystem::file_size(s.dir + "/prog/PAKET.BIN", ec));
}

void BM_CurlThenSha256sum(benchmark::State& state)
{
    Server& s = server();
    // The && makes a failed curl fail the command without hashing.
    const std::string cmd = "curl -s -o " + s.dir + "/curl.bin http://127.0.0.1:" + std::to_string(s.port) +
                            "/upd/PAKET.BIN && sha256sum " + s.dir + "/curl.bin >/dev/null";
    for (auto _ : state) {
        if (std::system(cmd.c_str()) != 0)
            state.SkipWithError("curl or sha256sum failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kSize));
    std::error_code ec;
    state.counters["work_bytes"] = double(std::filesystem::file_size(s.dir + "/curl.bin", ec));
}

// Real time is needed because server, curl and sha256sum work in other processes, whose CPU time
// is not counted here.
BENCHMARK(BM_NovalinkDownloadCheckInstall)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CurlThenSha256sum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
