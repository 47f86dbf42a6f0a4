#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

TEST(Process, ArgumentsReachTheProgramUnchangedAndNoShellRunsThem)
{
    // A shell would run the second command; as one argument it is only text.
    EXPECT_TRUE(files::runAndWait("test", {"a; false", "=", "a; false"}));
    EXPECT_FALSE(files::runAndWait("false", {}));
    EXPECT_FALSE(files::runAndWait("custra-no-such-program", {}));
}

TEST(Process, FileUriEncodesEverythingOutsideTheUnreservedSet)
{
    EXPECT_EQ(files::fileUri("/home/a/Plan 1#%.html"), "file:///home/a/Plan%201%23%25.html");
    EXPECT_EQ(files::percentEncodePath("/ä~x"), "/%C3%A4~x");
    // A query value keeps no "/" either.
    EXPECT_EQ(files::percentEncode("a/b c&d=ä\r\n"), "a%2Fb%20c%26d%3D%C3%A4%0D%0A");
}

TEST(Process, RunAndReadGivesTheOutputAndTheExitCodeWithoutAShell)
{
    struct {
        const char* program;
        std::vector<std::string> args;
        bool started;
        int exitCode;
        const char* output;
    } fälle[] = {
        // As arguments, "; echo" and "$(...)" are text, not commands.
        {"printf", {"%s|", "a; echo b", "$(id)"}, true, 0, "a; echo b|$(id)|"},
        {"false", {}, true, 1, ""},
        {"sh", {"-c", "printf x; exit 3"}, true, 3, "x"},
        // Standard input is empty: a program reading it ends at once.
        {"cat", {}, true, 0, ""},
        {"custra-no-such-program", {}, false, -1, ""},
    };
    for (const auto& c : fälle) {
        SCOPED_TRACE(c.program);
        const files::ProcessOutput r = files::runAndRead(c.program, c.args, 20000);
        EXPECT_EQ(r.started, c.started);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.output, c.output);
        EXPECT_FALSE(r.timedOut);
        EXPECT_FALSE(r.truncated);
        EXPECT_EQ(r.ok(), c.started && c.exitCode == 0);
    }
}

TEST(Process, RunAndReadDropsOutputBeyondTheLimitWithoutBlockingTheProgram)
{
    // 200 000 bytes overfill any pipe: the program only ends when they are read.
    const files::ProcessOutput r = files::runAndRead("head", {"-c", "200000", "/dev/zero"}, 20000, 10);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.output, std::string(10, '\0'));
    EXPECT_TRUE(r.truncated);
}

TEST(Process, RunAndReadKillsAProgramStillRunningAtTheTimeLimit)
{
    // One that keeps its output open, and one that closes it and lives on.
    const std::vector<std::vector<std::string>> fälle = {
        {"-c", "printf vorher; exec sleep 600"},
        {"-c", "printf vorher; exec >&-; exec sleep 600"},
    };
    for (const auto& args : fälle) {
        SCOPED_TRACE(args[1]);
        const files::ProcessOutput r = files::runAndRead("sh", args, 300);
        EXPECT_TRUE(r.started);
        EXPECT_TRUE(r.timedOut);
        EXPECT_EQ(r.exitCode, -1);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.output, "vorher");
    }
}

TEST(Process, StartDetachedRunsTheProgramFileItselfAndReturnsAtOnce)
{
    char dir[] = "/tmp/custra-detached-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string quelle = std::string(dir) + "/quelle; rm -rf x";
    const std::string fifo = std::string(dir) + "/fifo";
    {
        std::FILE* f = std::fopen(quelle.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("Primeva", f);
        std::fclose(f);
    }
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The program writes into the pipe; reading it waits for the program,
    // so the test needs no timing. The ";" in the name is only text.
    ASSERT_TRUE(files::startDetached("/bin/dd", {"if=" + quelle, "of=" + fifo, "status=none"}));
    std::FILE* in = std::fopen(fifo.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    char buf[16] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, in);
    std::fclose(in);
    EXPECT_EQ(std::string(buf, n), "Primeva");
    // Only a program file by its full path; nothing that cannot run.
    EXPECT_FALSE(files::startDetached("dd", {}));
    EXPECT_FALSE(files::startDetached(std::string(dir) + "/fehlt", {}));
    EXPECT_FALSE(files::startDetached(quelle, {}));  // not executable
    std::remove(quelle.c_str());
    std::remove(fifo.c_str());
    ::rmdir(dir);
}
