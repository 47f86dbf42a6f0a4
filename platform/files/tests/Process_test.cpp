#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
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

namespace {

// Starts the program at path (a copy of sleep) for a minute, after the
// words of before (a program that starts it); the child's pid.
pid_t startSleeper(const std::string& path, const std::vector<std::string>& before = {})
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::vector<std::string> args = before;
        args.push_back(path);
        args.push_back("60");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

void stop(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Waits until the child runs the program (its exec done), bounded.
bool runs(pid_t pid, const std::string& program)
{
    for (int i = 0; i < 500; ++i) {
        for (const auto& r : files::processesOf(program))
            if (r.pid == pid)
                return true;
        ::usleep(10000);
    }
    return false;
}

}  // namespace

TEST(Process, ProcessesOfOneProgramFileAreFoundByTheFileWhateverTheirName)
{
    char tmpl[] = "/tmp/custra-proc-XXXXXX";
    const std::string root = ::mkdtemp(tmpl);
    for (const char* d : {"/a", "/b", "/c"})
        ::mkdir((root + d).c_str(), 0755);
    ASSERT_EQ(std::system(("chmod 755 " + root + " && cp /bin/sleep " + root + "/a/Korvane && cp /bin/sleep " + root + "/c/Korvane && ln -s " +
                           root + "/a/Korvane " + root + "/b/Korvane && chmod 755 " + root + "/a/Korvane")
                              .c_str()),
              0);
    // Started through the link, and the same name in another folder.
    const pid_t viaLink = startSleeper(root + "/b/Korvane");
    const pid_t other = startSleeper(root + "/c/Korvane");
    ASSERT_TRUE(runs(viaLink, root + "/a/Korvane"));
    ASSERT_TRUE(runs(other, root + "/c/Korvane"));
    auto found = files::processesOf(root + "/b/Korvane");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].pid, viaLink);
    std::vector<pid_t> started = {viaLink, other};
    // Another user's instance is found and named by its user.
    if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) == 0) {
        const pid_t nobody =
            startSleeper(root + "/a/Korvane", {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        started.push_back(nobody);
        ASSERT_TRUE(runs(nobody, root + "/a/Korvane"));
        found = files::processesOf(root + "/a/Korvane");
        ASSERT_EQ(found.size(), 2u);
        EXPECT_EQ(found[0].pid < found[1].pid ? found[0].pid : found[1].pid, std::min(viaLink, nobody));
        bool named = false;
        for (const auto& r : found)
            named = named || (r.pid == nobody && r.user == "nobody");
        EXPECT_TRUE(named);
    }
    for (pid_t p : started)
        stop(p);
    EXPECT_TRUE(files::processesOf(root + "/a/Korvane").empty());
    EXPECT_TRUE(files::processesOf(root + "/fehlt").empty());
    std::system(("rm -rf " + root).c_str());
}

TEST(Process, TheStartedProgramIsTheLinkItWasStartedThroughNotTheFileBehindIt)
{
    char vorlage[] = "/tmp/custra-started-XXXXXX";
    ASSERT_NE(::mkdtemp(vorlage), nullptr);
    const std::string tmp = vorlage;
    const std::string bau = tmp + "/bau", prog = tmp + "/prog";
    ASSERT_EQ(::mkdir(bau.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(prog.c_str(), 0700), 0);
    const std::string datei = bau + "/Werkzeug";
    {
        FILE* f = std::fopen(datei.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("#!/bin/sh\n", f);
        std::fclose(f);
    }
    ASSERT_EQ(::chmod(datei.c_str(), 0700), 0);
    ASSERT_EQ(::symlink(datei.c_str(), (prog + "/Werkzeug").c_str()), 0);

    char vorher[4096];
    ASSERT_NE(::getcwd(vorher, sizeof vorher), nullptr);
    const char* altPath = std::getenv("PATH");
    const std::string gemerkt = altPath ? altPath : "";
    ASSERT_EQ(::chdir(tmp.c_str()), 0);
    ::setenv("PATH", (prog + ":/usr/bin:/bin").c_str(), 1);
    // By full path, relative to the current folder, and by name through PATH.
    EXPECT_EQ(files::startedProgramPath(prog + "/Werkzeug"), prog + "/Werkzeug");
    EXPECT_EQ(files::startedProgramPath("prog/Werkzeug"), prog + "/Werkzeug");
    EXPECT_EQ(files::startedProgramPath("Werkzeug"), prog + "/Werkzeug");
    // Nothing usable: the executable itself, this test program.
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    EXPECT_EQ(files::startedProgramPath(""), std::string(self, static_cast<std::size_t>(n)));
    EXPECT_EQ(files::startedProgramPath("prog/Fehlt"), std::string(self, static_cast<std::size_t>(n)));
    ::setenv("PATH", gemerkt.c_str(), 1);
    ASSERT_EQ(::chdir(vorher), 0);
    std::remove((prog + "/Werkzeug").c_str());
    std::remove(datei.c_str());
    ::rmdir(prog.c_str());
    ::rmdir(bau.c_str());
    ::rmdir(tmp.c_str());
}
