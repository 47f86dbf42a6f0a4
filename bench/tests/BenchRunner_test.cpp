// scripts/bench on a bench of the tests' own (probe/bench_probe.cpp): a pair
// of equal work gets its ratio, a pair whose sides produced different work,
// or that does not account for its work, fails and says what differs, and a
// row that does not end is stopped at the bound and named in its row.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// What one run of the script left behind. status stays -1 unless the command exited by itself, and
// json is empty when no result file was written.
struct Lauf {
    int status = -1;
    std::string ausgabe, json;
};

// Runs the script on the test bench in folder fall and collects its results. The process id in the
// folder name keeps test processes running in parallel apart.
Lauf runner(const std::string& fall, const std::string& weitere = "")
{
    const fs::path dir = fs::temp_directory_path() / ("bench-runner-test-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / (fall + ".json");
    // Paths are quoted for the shell, while weitere is not, so that it can hold several options.
    // Error output is merged into the text the tests search.
    const std::string cmd = std::string("python3 '") + CUSTRA_SOURCE_DIR + "/scripts/bench' --no-build --bench-root '" +
                            CUSTRA_TEST_DATA + "/" + fall + "' --bin '" + PROBE_BIN_DIR + "' --out '" +
                            out.string() + "' " + weitere + " 2>&1";
    Lauf l;
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 4096> buf{};
    // Reads to the end before pclose(), so the script cannot block on a full pipe.
    while (std::size_t n = std::fread(buf.data(), 1, buf.size(), p))
        l.ausgabe.append(buf.data(), n);
    const int st = ::pclose(p);
    l.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    l.json = s.str();
    // The JSON is already in memory here, so the folder can go.
    fs::remove_all(dir);
    return l;
}

TEST(BenchRunner, EqualWorkGivesTheRatioOfTheMedians)
{
    const Lauf l = runner("gleich");
    EXPECT_EQ(l.status, 0) << l.ausgabe;
    EXPECT_NE(l.ausgabe.find("three pages"), std::string::npos) << l.ausgabe;
    EXPECT_EQ(l.ausgabe.find("FAIL"), std::string::npos) << l.ausgabe;
    EXPECT_NE(l.json.find("\"pages\": 3"), std::string::npos) << l.json;
    EXPECT_NE(l.json.find("\"bytes\": 100"), std::string::npos) << l.json;
    EXPECT_EQ(l.json.find("\"ratio\": null"), std::string::npos) << l.json;
    EXPECT_NE(l.json.find("\"problem\": null"), std::string::npos) << l.json;
}

// One failing bench. name is its folder and also the suffix of the test name, so it must be unique
// and hold only letters and digits.
struct Fall {
    const char* name;
    const char* weitere;
    const char* meldung;
};

class BenchRunnerFails : public ::testing::TestWithParam<Fall> {};

TEST_P(BenchRunnerFails, NamesWhyThePairHasNoRatio)
{
    const Fall& f = GetParam();
    const Lauf l = runner(f.name, f.weitere);
    // Exactly 1, so a script that was killed (-1) does not pass as a reported failure.
    EXPECT_EQ(l.status, 1) << l.ausgabe;
    EXPECT_NE(l.ausgabe.find("FAIL"), std::string::npos) << l.ausgabe;
    EXPECT_NE(l.ausgabe.find(f.meldung), std::string::npos) << l.ausgabe;
    EXPECT_NE(l.json.find("\"ratio\": null"), std::string::npos) << l.json;
    // The same wording must reach both the console and the JSON.
    EXPECT_NE(l.json.find(f.meldung), std::string::npos) << l.json;
}

// The 3 in the last message comes from --timeout 3, so change both together.
INSTANTIATE_TEST_SUITE_P(
    Faelle, BenchRunnerFails,
    ::testing::Values(Fall{"ungleich", "", "work differs: pages: suite 3, peer 4"},
                      Fall{"stumm", "", "the peer reports no work"},
                      Fall{"fehlt", "", "peer row BM_PeerGone is not in the bench"},
                      Fall{"haengt", "--timeout 3 --repetitions 1", "peer row did not finish within the bench's 3 s"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
