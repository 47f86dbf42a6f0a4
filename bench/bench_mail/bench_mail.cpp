// 1,000 mails with a 100 KB attachment through the serial mail run's engine 0
// (ADRMailVersand over the SMTP engine, one connection per mail) to a
// loopback aiosmtpd, and as the peer in the same run Python's smtplib
// sending the same mails over one connection to the same server.
#include "address/ADRMailVersand.h"
#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Sends 1,000 mails with the same 100 KB attachment to one local server, once through
// ADRMailVersand and once through a Python script, and reports how many the server stored. Both
// benchmarks share one Setup, which starts the server on first use and ends it when the program
// ends; without a valid port they are skipped. Each pass empties the server's folder first, so the
// final count covers the last pass alone.
constexpr int kMails = 1000;
constexpr std::size_t kAttachment = 100 * 1024;

// dir has to stay the first member: attachment and out are built from its path, and it is
// destroyed last, after the destructor's body has ended the server writing there.
struct Setup {
    base::test::TempFolder dir{"mail-bench"};
    std::string attachment = dir.path() + "/Lageplan.bin";
    std::string out = dir.path() + "/mails";
    pid_t server = -1;
    int port = 0;

    Setup()
    {
        std::mt19937 random(7);
        std::string bytes(kAttachment, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::ofstream(attachment, std::ios::binary) << bytes;
        std::filesystem::create_directories(out);
        server = base::test::startPeer({"/usr/bin/python3", SMTP_SERVER_SCRIPT, "plain", out}, port);
    }
    ~Setup()
    {
        // The test matters, because kill with the initial -1 would signal every process the user
        // may signal. waitpid then collects the ended child.
        if (server > 0) {
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
        }
    }
    // The mails the server stored: the work of a run.
    double received() const
    {
        double n = 0;
        for (const auto& e : std::filesystem::directory_iterator(out))
            n += e.path().extension() == ".eml";
        return n;
    }
    // The stored mails go between runs, so every run writes the same.
    void clear()
    {
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
    }
};

Setup& setup()
{
    static Setup s;
    return s;
}

void BM_Engine0(benchmark::State& state)
{
    Setup& s = setup();
    if (s.port <= 0) {
        state.SkipWithError("aiosmtpd did not start");
        return;
    }
    ADRMailZugang z;
    z.SmtpServer = "127.0.0.1:" + std::to_string(s.port);
    z.SenderEmail = "buero@bau.test";
    int failed = 0;
    for (auto _ : state) {
        // Deleting up to 1,000 stored mails stays out of the measured time.
        state.PauseTiming();
        s.clear();
        state.ResumeTiming();
        ADRMailVersand v(z);
        v.BeginSend(0);
        for (int i = 0; i < kMails; ++i) {
            const ADRMailErgebnis r = v.Senden(0, "Empfänger", "empfaenger" + std::to_string(i) + "@kunde.test",
                                               "Bauzeitplan für März", "Anbei Ihr Brief.", 0, {s.attachment},
                                               {"Lageplan.bin"});
            // A Status other than 1 counts as a failure; the run goes on, and the error is
            // reported after the loop.
            failed += r.Status != 1;
        }
        v.EndSend(0);
    }
    if (failed)
        state.SkipWithError("mails failed");
    state.SetItemsProcessed(state.iterations() * kMails);
    state.counters["work_mails"] = s.received();
}

void BM_PythonSmtplib(benchmark::State& state)
{
    Setup& s = setup();
    if (s.port <= 0) {
        state.SkipWithError("aiosmtpd did not start");
        return;
    }
    for (auto _ : state) {
        s.clear();
        const std::string out = base::test::commandOutput("/usr/bin/python3 " SMTPLIB_SCRIPT " " +
                                                          std::to_string(s.port) + " '" + s.attachment + "' " +
                                                          std::to_string(kMails));
        long long micros = 0;
        // from_chars reads the leading digits and ignores what follows, such as a newline; output
        // that starts with other text fails here. 2500000 microseconds are set as 2.5 seconds.
        if (std::from_chars(out.data(), out.data() + out.size(), micros).ec != std::errc() || micros <= 0) {
            state.SkipWithError("smtplib failed");
            return;
        }
        state.SetIterationTime(static_cast<double>(micros) / 1e6);
    }
    state.SetItemsProcessed(state.iterations() * kMails);
    state.counters["work_mails"] = s.received();
}

}  // namespace

BENCHMARK(BM_Engine0)->Unit(benchmark::kMillisecond)->Iterations(1);
// With manual time only the value given to SetIterationTime counts, so clear() needs no pause
// here.
BENCHMARK(BM_PythonSmtplib)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();
BENCHMARK_MAIN();
