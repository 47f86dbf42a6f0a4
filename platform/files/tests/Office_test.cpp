// LibreOffice conversions: a hand-made web page converted while another
// LibreOffice of the same user runs on the default profile, the messages
// without LibreOffice and without a result, and the replacement of the
// target by the result. The office kept for a program run: job after job
// in one process, a killed or hung one replaced, jobs of two threads kept
// apart, and none left when its program ends or is killed.
#include "platform/files/Office.h"

#include "TestSupport.h"

#include "platform/base/Error.h"
#include "platform/base/testing/ProcessState.h"
#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <thread>
#include <poll.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// POSIX leaves the declaration of this variable to the program; OfficeRunCommand copies the
// environment from it.
extern char** environ;

namespace {

using base::test::parentOf;
using base::test::processRuns;

// Three different texts, because error 75 stands for both a missing result and a passed time
// limit; only the text tells the tests which of the two happened.
const files::OfficeTexts kTexts{"nicht da", "kein Ergebnis", "zu langsam"};

// Sets an environment variable for the scope.
struct EnvSet {
    std::string name, old;
    bool had;
    EnvSet(const char* n, const std::string& value) : name(n)
    {
        // getenv returns a pointer into the environment, which the setenv below may make invalid,
        // so the old value is copied first. had keeps a variable that was unset apart from one
        // that was empty.
        const char* v = std::getenv(n);
        had = v != nullptr;
        old = v ? v : "";
        ::setenv(n, value.c_str(), 1);
    }
    // A variable that did not exist before is removed again, as an empty value is not the same as
    // none. Objects of this type have to end in reverse order when they set the same name.
    ~EnvSet()
    {
        if (had)
            ::setenv(name.c_str(), old.c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

// Returns 0 when nothing is thrown, and then leaves text as it was, so a test has to check the
// number before it relies on the text. Exceptions other than RuntimeError pass through and fail
// the test.
int errorOf(const std::function<void()>& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const base::RuntimeError& e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

// A letter: header, umlauts in ANSI escapes, a bold run, a table.
std::string letterRtf(const std::string& word)
{
    std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
                      "{\\header\\pard\\f0\\fs20 Baustelle Linz\\par}\n";
    // In RTF the first blank after a control word only ends it. That is why \b0 is followed by
    // two: the second is the blank between the words.
    for (int i = 0; i < 20; ++i)
        rtf += "\\pard\\f0\\fs22 " + word + ": die \\b Baugrube\\b0  ist f\\'fcr \\'c4nderungen zu sichern.\\par\n";
    // The last cell, "Zelle 2", is what the round trip looks for to see that the table came
    // through to its end.
    rtf += "\\trowd\\cellx3000\\cellx6000\\pard\\intbl Zelle 1\\cell Zelle 2\\cell\\row\n";
    return rtf + "\\pard\\par}\n";
}

// The profile lies inside the output folder, so a test can see whether it was used: the kept
// office must not create it. The time limit keeps its default unless the test sets one.
files::OfficeJob jobFor(const std::string& source, const std::string& filter, const std::string& outDir)
{
    files::OfficeJob job;
    job.source = source;
    job.filter = filter;
    job.outDir = outDir;
    job.profile = outDir + "/profil";
    return job;
}

bool isWordFile(const std::string& path)
{
    // Searching backwards from position 0 compares only the start of the file. The four bytes open
    // a compound file, the container of the Word 97 format; RTF text saved under a .doc name
    // starts with {\rtf and fails here.
    return files::test::readFile(path).rfind("\xD0\xCF\x11\xE0", 0) == 0;
}

// Waits (bounded) until none of the processes runs.
bool allEnd(const std::vector<int>& pids)
{
    // The steady clock is not moved by a change of the system time, so the limit stays 60 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto anyRuns = [&] { return std::any_of(pids.begin(), pids.end(), base::test::processRuns); };
    while (anyRuns() && std::chrono::steady_clock::now() < deadline)
        ::usleep(20000);
    // Asks once more after the loop, so a process that ended right at the deadline still counts as
    // ended. An empty list gives true at once.
    return !anyRuns();
}

// The command line and environment of one run of the office test program
// (OFFICE_RUN), with its temporary and cache folders (where the kept
// office's profile goes) given.
struct OfficeRunCommand {
    // envp and argv point into the strings of env and args. These two must be complete before the
    // first pointer is taken, as a growing vector moves its strings. For the same reason an object
    // must not be copied: the copy's pointers would still lead to the strings of the original.
    std::vector<std::string> env, args;
    std::vector<char*> envp, argv;
    OfficeRunCommand(const std::string& letter, const std::string& out, const std::string& mode,
                     const std::string& tmp, const std::string& cache)
        : env{"TMPDIR=" + tmp, "XDG_CACHE_HOME=" + cache}, args{OFFICE_RUN, letter, out, mode}
    {
        // The inherited values of both variables are left out, so each name occurs once and the
        // program cannot pick up the caller's folders.
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("TMPDIR=", 0) != 0 && std::string(*e).rfind("XDG_CACHE_HOME=", 0) != 0)
                env.emplace_back(*e);
        for (auto& e : env)
            envp.push_back(e.data());
        // execve finds the end of both arrays by a null pointer. All of this is built before the
        // fork, so the child has only to redirect its output and call execve.
        envp.push_back(nullptr);
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
    }
};

// The kept office of this test program, skipping the test without one.
#define REQUIRE_KEPT_OFFICE()                                                                                         \
    if (files::officeProgram().empty())                                                                              \
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";                                    \
    if (files::keptOfficeProcess() == 0) {                                                                            \
        files::test::TempDir first("office");                                                                         \
        files::test::writeFile(first.path() + "/Leer.rtf", "{\\rtf1\\ansi Leer\\par}");                                 \
        files::convertInKeptOffice(jobFor(first.path() + "/Leer.rtf", "doc:MS Word 97", first.path() + "/aus"), kTexts, \
                                   "Test");                                                                           \
        if (files::keptOfficeProcess() == 0)                                                                          \
            GTEST_SKIP() << "no UNO bridge for Python (python3-uno): LibreOffice is not kept";                        \
    }

} // namespace

TEST(Office, AConversionRunsBesideTheUsersRunningLibreOffice)
{
    const std::string folder = files::officeProgramFolder();
    if (folder.empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    files::test::TempDir tmp("office");
    // The user's office: on the default profile of a home of its own, kept
    // running by a listening pipe.
    const std::string home = tmp.path() + "/home";
    fs::create_directories(home);
    // The order of these objects matters at the end of the test: stop is destroyed first and ends
    // the office, then HOME gets its old value, and the temporary folder with that home goes last.
    EnvSet homeVar("HOME", home);
    // Its profile first (a first start on a new profile restarts itself).
    ASSERT_TRUE(files::runAndRead("soffice", {"--headless", "--norestore", "--terminate_after_init"}, 120000).ok());
    // Its pipe for handing jobs over marks it ready.
    auto pipes = [] {
        std::set<std::string> out;
        // With an error code the iterator does not throw when the folder cannot be opened; the set
        // then stays empty.
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("/tmp", ec))
            if (e.path().filename().string().rfind("OSL_PIPE_" + std::to_string(::getuid()) + "_SingleOfficeIPC_", 0) == 0)
                out.insert(e.path().string());
        return out;
    };
    // Another office of the same user may already have such a pipe, so the test waits for a change
    // against this set and not just for any pipe.
    const std::set<std::string> before = pipes();
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // soffice.bin is started directly, not through the soffice launcher, so the process id belongs
    // to the office itself and the signals in Stop reach it.
    const int user = files::startWithDescriptor(folder + "/soffice.bin",
                                                {"--headless", "--norestore", "--nologo",
                                                 "--accept=pipe,name=custra-office-test;urp;"},
                                                devNull);
    ::close(devNull);
    ASSERT_GT(user, 0);
    struct Stop {
        int pid;
        // A destructor, so the office is also ended when an ASSERT leaves the test early. It asks
        // with SIGTERM, waits up to 1000 times 10 ms, about 10 seconds, and only then uses
        // SIGKILL.
        ~Stop()
        {
            ::kill(pid, SIGTERM);
            for (int i = 0; i < 1000 && !files::childEnded(pid); ++i)
                ::usleep(10000);
            // childEnded is asked again after it may have said yes in the loop, so its answer has
            // to stay true once the process was collected.
            if (!files::childEnded(pid)) {
                ::kill(pid, SIGKILL);
                while (!files::childEnded(pid))
                    ::usleep(10000);
            }
            // The listening pipe a stopped office leaves behind.
            std::error_code ec;
            fs::remove("/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_custra-office-test", ec);
        }
    } stop{user};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Three ways out: a new pipe, the end of the office, or the deadline. The assertion after the
    // loop lets only the first one pass.
    while (pipes() == before && !files::childEnded(user) && std::chrono::steady_clock::now() < deadline)
        ::usleep(20000);
    ASSERT_NE(pipes(), before) << "the user's office did not start";

    const std::string page = tmp.path() + "/Seite.htm";
    files::test::writeFile(page, "<html><body><p>Sicherheit auf der <b>Baustelle</b></p></body></html>");
    files::PrivateFolder work("custra-office-test-");
    files::OfficeJob job;
    job.source = page;
    job.filter = "rtf";
    job.inFilter = "HTML (StarWriter)";
    job.outDir = work.path() + "/aus";
    job.profile = work.path() + "/profil";
    const std::string made = files::convertWithOffice(job, kTexts, "Test");
    // The result takes its name from the source and its ending from the filter: Seite.htm with rtf
    // becomes Seite.rtf in the output folder.
    EXPECT_EQ(made, job.outDir + "/Seite.rtf");
    const std::string rtf = files::test::readFile(made);
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("Baustelle"), std::string::npos);
    // Its own profile was used, the user's office is still running.
    EXPECT_TRUE(fs::exists(job.profile + "/user"));
    EXPECT_FALSE(files::childEnded(user));
}

TEST(Office, WithoutLibreOfficeOrWithoutAResultTheCallerTextsComeWithTheirNumbers)
{
    files::test::TempDir tmp("office");
    files::OfficeJob job;
    job.source = tmp.path() + "/Ordner.doc";
    // A folder with the name of a document: it exists, so the call gets as far as LibreOffice, but
    // there is nothing to convert.
    fs::create_directory(job.source);
    job.filter = "rtf";
    job.outDir = tmp.path() + "/aus";
    job.profile = tmp.path() + "/profil";
    std::string text;
    {
        // The search path holds only the temporary folder, where no office lies. The block ends
        // before officeProgram is asked again below, so that call sees the real path.
        EnvSet path("PATH", tmp.path());
        EXPECT_EQ(files::officeProgram(), "");
        EXPECT_EQ(errorOf([&] { files::convertWithOffice(job, kTexts, "Test"); }, &text), 429);
        EXPECT_EQ(text, "nicht da");
    }
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    // A folder is no document: LibreOffice ends without writing.
    EXPECT_EQ(errorOf([&] { files::convertWithOffice(job, kTexts, "Test"); }, &text), 75);
    EXPECT_EQ(text, "kein Ergebnis");
}

TEST(Office, TheResultReplacesTheTargetOnlyOnceItIsWhole)
{
    files::test::TempDir tmp("office");
    const std::string made = tmp.path() + "/neu.doc";
    const std::string target = tmp.path() + "/Ziel/Brief.doc";
    files::test::writeFile(made, "neuer Inhalt");
    // No target folder: an error, nothing made.
    EXPECT_NE(errorOf([&] { files::replaceWithFile(made, target, "Test"); }), 0);
    EXPECT_FALSE(fs::exists(target));
    fs::create_directory(tmp.path() + "/Ziel");
    files::test::writeFile(target, "alter Inhalt");
    files::replaceWithFile(made, target, "Test");
    EXPECT_EQ(files::test::readFile(target), "neuer Inhalt");
    // The count of 1 is Brief.doc itself; a leftover temporary file beside the target would make
    // it 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() + "/Ziel"), {}), 1) << "no temporary file left";
    // A result that cannot be read leaves the old target.
    EXPECT_NE(errorOf([&] { files::replaceWithFile(tmp.path() + "/fehlt.doc", target, "Test"); }), 0);
    // Still the content of the earlier successful call: a failed replacement must neither empty
    // nor remove the target.
    EXPECT_EQ(files::test::readFile(target), "neuer Inhalt");
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path() + "/Ziel"), {}), 1);
}

TEST(Office, TheKeptOfficeConvertsJobAfterJobInOneProcessAndReplacesAKilledOne)
{
    // The macro runs a first conversion if no office is kept yet, so the process id read below is
    // not 0. It stands in the test body itself because GTEST_SKIP returns from the function it is
    // used in.
    REQUIRE_KEPT_OFFICE();
    files::test::TempDir tmp("office");
    const std::string letter = tmp.path() + "/Brief.rtf";
    files::test::writeFile(letter, letterRtf("Vorsicht"));
    files::test::writeFile(tmp.path() + "/Seite.htm",
                           "<html><body><p>Sicherheit auf der <b>Baustelle</b></p></body></html>");
    fs::create_directory(tmp.path() + "/Ordner.doc");
    const int office = files::keptOfficeProcess();
    // The order of the cases counts: the second one reads the Word file that the first one wrote
    // to aus1, so the letter goes from RTF to Word and back.
    struct Case {
        std::string source, filter, inFilter, made;
    } cases[] = {
        {letter, "doc:MS Word 97", "", "/aus1/Brief.doc"},
        {tmp.path() + "/aus1/Brief.doc", "rtf:Rich Text Format", "", "/aus2/Brief.rtf"},
        {tmp.path() + "/Seite.htm", "rtf:Rich Text Format", "HTML (StarWriter)", "/aus3/Seite.rtf"},
    };
    int n = 0;
    for (const Case& c : cases) {
        files::OfficeJob job = jobFor(c.source, c.filter, tmp.path() + "/aus" + std::to_string(++n));
        job.inFilter = c.inFilter;
        EXPECT_EQ(files::convertInKeptOffice(job, kTexts, "Test"), tmp.path() + c.made);
        // The same process id after each job shows that no new office was started for it.
        EXPECT_EQ(files::keptOfficeProcess(), office) << c.made;
        EXPECT_FALSE(fs::exists(job.profile)) << "the kept office has its own profile";
    }
    EXPECT_TRUE(isWordFile(tmp.path() + "/aus1/Brief.doc"));
    const std::string back = files::test::readFile(tmp.path() + "/aus2/Brief.rtf");
    EXPECT_EQ(back.rfind("{\\rtf1", 0), 0u);
    // The umlauts as Unicode escapes (their ANSI fallback follows the office's locale).
    for (const char* part : {"Baustelle Linz", "Baugrube", "f\\u252\\'", "\\u196\\'", "Zelle 2"})
        EXPECT_NE(back.find(part), std::string::npos) << part;
    EXPECT_NE(files::test::readFile(tmp.path() + "/aus3/Seite.rtf").find("Baustelle"), std::string::npos);

    // A folder is no document: the caller's text, and the office stays.
    std::string text;
    EXPECT_EQ(errorOf([&] {
                  files::convertInKeptOffice(jobFor(tmp.path() + "/Ordner.doc", "rtf:Rich Text Format",
                                                    tmp.path() + "/aus4"),
                                             kTexts, "Test");
              },
                      &text),
              75);
    EXPECT_EQ(text, "kein Ergebnis");
    // A failed document is no reason to end the office, in contrast to the time limit in the next
    // test.
    EXPECT_EQ(files::keptOfficeProcess(), office);

    // A killed office is replaced by the next job.
    ::kill(office, SIGKILL);
    // The signal takes effect only after a while. Without this wait the next job could still meet
    // the dying office and the test would depend on timing.
    ASSERT_TRUE(allEnd({office}));
    EXPECT_EQ(files::convertInKeptOffice(jobFor(letter, "doc:MS Word 97", tmp.path() + "/aus5"), kTexts, "Test"),
              tmp.path() + "/aus5/Brief.doc");
    EXPECT_TRUE(isWordFile(tmp.path() + "/aus5/Brief.doc"));
    const int replaced = files::keptOfficeProcess();
    EXPECT_GT(replaced, 0);
    EXPECT_NE(replaced, office);
    EXPECT_TRUE(processRuns(replaced));
}

TEST(Office, AHungKeptOfficeEndsTheCallWithTheTimeLimitTextAndIsReplaced)
{
    REQUIRE_KEPT_OFFICE();
    files::test::TempDir tmp("office");
    const std::string letter = tmp.path() + "/Brief.rtf";
    files::test::writeFile(letter, letterRtf("Vorsicht"));
    const int office = files::keptOfficeProcess();
    // The driver is found as the parent of the office, and it has to be looked up now: once the
    // office has ended, its parent can no longer be asked for.
    const int driver = parentOf(office);
    ASSERT_GT(driver, 0);
    ::kill(office, SIGSTOP);
    files::OfficeJob job = jobFor(letter, "doc:MS Word 97", tmp.path() + "/aus1");
    // A stopped process still exists but answers nothing, so the 3 seconds are sure to run out.
    // The second call below gets 120 seconds, as it has to start a new office.
    job.timeoutMs = 3000;
    std::string text;
    EXPECT_EQ(errorOf([&] { files::convertInKeptOffice(job, kTexts, "Test"); }, &text), 75);
    EXPECT_EQ(text, "zu langsam");
    EXPECT_TRUE(allEnd({office, driver})) << "the hung office and its driver are ended";
    // After the time limit no office is kept; the next conversion starts one by itself, without
    // any call to reset it.
    EXPECT_EQ(files::keptOfficeProcess(), 0);
    job.timeoutMs = 120000;
    job.outDir = tmp.path() + "/aus2";
    EXPECT_TRUE(isWordFile(files::convertInKeptOffice(job, kTexts, "Test")));
    EXPECT_NE(files::keptOfficeProcess(), 0);
}

TEST(Office, JobsOfTwoThreadsInTheKeptOfficeKeepTheirOwnDocuments)
{
    REQUIRE_KEPT_OFFICE();
    files::test::TempDir tmp("office");
    const std::vector<std::string> words{"Nordtrakt", "Suedtrakt"};
    // One place per thread, all made before the first thread starts. Each thread writes only to
    // its own index, so no lock is needed and no element moves.
    std::vector<std::string> made(words.size()), errors(words.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string folder = tmp.path() + "/" + words[i];
        fs::create_directory(folder);
        files::test::writeFile(folder + "/Brief.rtf", letterRtf(words[i]));
        // i and folder are copied, as they change or end with each pass of the loop. The rest is
        // taken by reference and lives until after the join.
        threads.emplace_back([&, i, folder] {
            try {
                for (int round = 0; round < 3; ++round)
                    made[i] = files::convertInKeptOffice(
                        jobFor(folder + "/Brief.rtf", "rtf:Rich Text Format", folder + "/aus" + std::to_string(round)),
                        kTexts, "Test");
            } catch (const base::RuntimeError& e) {
                // An exception that left the thread function would end the whole test program, so
                // its text is stored and checked in the main thread after the join.
                errors[i] = e.description();
            }
        });
    }
    for (auto& t : threads)
        t.join();
    for (std::size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(errors[i], "");
        const std::string rtf = files::test::readFile(made[i]);
        EXPECT_NE(rtf.find(words[i]), std::string::npos) << made[i];
        // 1 - i is the index of the other thread's word: 0 gives 1 and 1 gives 0. This works for
        // exactly two words.
        EXPECT_EQ(rtf.find(words[1 - i]), std::string::npos) << made[i];
    }
}

TEST(Office, NoKeptOfficeOutlivesItsProgramWhetherItEndsOrIsKilled)
{
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    files::test::TempDir tmp("office");
    const std::string letter = tmp.path() + "/Brief.rtf";
    files::test::writeFile(letter, letterRtf("Vorsicht"));
    // With "ende" the program ends by itself, with "warten" it stays until this test kills it.
    // Both must take the office and its driver with them.
    for (const std::string mode : {"ende", "warten"}) {
        SCOPED_TRACE(mode);
        const std::string folder = tmp.path() + "/" + mode;
        fs::create_directory(folder);
        // The temporary folder of the run is the folder searched at the end of the loop, so a
        // profile left behind would be found there.
        OfficeRunCommand run(letter, folder, mode, folder, folder + "/cache");
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        const pid_t program = ::fork();
        if (program == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::execve(OFFICE_RUN, run.argv.data(), run.envp.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The program prints the process id of its office as one line. It may arrive in pieces, so
        // chunks are collected until the line break.
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            // Poll waits at most a second, so the deadline is checked again even when the program
            // prints nothing.
            if (::poll(&p, 1, 1000) <= 0)
                continue;
            char chunk[64];
            const ssize_t got = ::read(out[0], chunk, sizeof chunk);
            // 0 means the program closed its output. That can only be seen because the parent
            // closed its own writing end after the fork.
            if (got <= 0)
                break;
            line.append(chunk, static_cast<std::size_t>(got));
        }
        ::close(out[0]);
        const int office = std::atoi(line.c_str());
        if (office == 0) {
            ::kill(program, SIGKILL);
            ::waitpid(program, nullptr, 0);
            GTEST_SKIP() << "no UNO bridge for Python (python3-uno): LibreOffice is not kept";
        }
        EXPECT_TRUE(isWordFile(folder + "/aus/Brief.doc"));
        // Looked up while the office still runs, as its parent cannot be found once it has ended.
        const int driver = parentOf(office);
        EXPECT_TRUE(processRuns(office));
        EXPECT_TRUE(processRuns(driver));
        if (mode == "warten")
            ::kill(program, SIGKILL);
        int status = 0;
        // The program is a child of this test and has to be collected by waitpid. Office and
        // driver are not, so allEnd can only watch them by their ids.
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        if (mode == "ende") {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_TRUE(allEnd({office, driver}));
        // Only a program that ends by itself gets the chance to remove files; after SIGKILL none
        // of its code runs any more, so that case is not checked.
        if (mode == "ende") {
            for (const auto& e : fs::directory_iterator(folder))
                EXPECT_NE(e.path().filename().string().rfind("custra-office-", 0), 0u)
                    << "the ended program removed its office's profile: " << e.path();
        }
    }
}

namespace {

// One program run that converts letter in its kept office, with its
// temporary and cache folders given; the office's process id it printed (0
// when it kept none, -1 when it failed).
int officeRun(const std::string& letter, const std::string& out, const std::string& tmp, const std::string& cache)
{
    fs::create_directories(out);
    fs::create_directories(tmp);
    OfficeRunCommand run(letter, out, "ende", tmp, cache);
    // The output goes to a file and not to a pipe, as the program is waited for first and its line
    // read afterwards.
    const std::string printed = out + "/pid.txt";
    const pid_t program = ::fork();
    if (program == 0) {
        const int fd = ::open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::execve(OFFICE_RUN, run.argv.data(), run.envp.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(program, &status, 0);
    // Also covers 127, the exit code of the child when execve fails.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::atoi(files::test::readFile(printed).c_str());
}

} // namespace

TEST(Office, TheKeptOfficesProfileStaysInTheUsersCacheAndIsMadeAnewForAnotherOfficeOrWhenDamaged)
{
    if (files::officeProgram().empty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    files::test::TempDir tmp("office");
    const std::string letter = tmp.path() + "/Brief.rtf";
    files::test::writeFile(letter, letterRtf("Vorsicht"));
    const std::string cache = tmp.path() + "/cache";
    const std::string base = cache + "/custra/office";
    // A file LibreOffice knows nothing of. It stays as long as the profile folder is used again
    // and disappears when the folder is made anew, so its presence tells the two apart.
    const std::string marker = base + "/profil/merkmal";
    int run = 0;
    // Each run has an output and a temporary folder of its own (lauf1, lauf2 and so on), while the
    // cache is the same for all of them; only the cached profile links the runs.
    auto convertOnce = [&] {
        const std::string out = tmp.path() + "/lauf" + std::to_string(++run);
        const int office = officeRun(letter, out, out + "/tmp", cache);
        EXPECT_TRUE(isWordFile(out + "/aus/Brief.doc")) << "run " << run;
        // The run's end leaves no profile of its own behind.
        for (const auto& e : fs::directory_iterator(out + "/tmp"))
            ADD_FAILURE() << "left in the temporary folder: " << e.path();
        return office;
    };
    if (convertOnce() == 0)
        GTEST_SKIP() << "no UNO bridge for Python (python3-uno): LibreOffice is not kept";
    ASSERT_TRUE(fs::is_directory(base + "/profil/user"));
    // The comparison is exact: the owner has all rights, and any right for group or others would
    // fail it.
    EXPECT_EQ(fs::status(base).permissions() & fs::perms::all, fs::perms::owner_all);
    // Kept so that the stamp written after the change below can be compared with the one of this
    // office.
    const std::string stamp = files::test::readFile(base + "/stand");
    EXPECT_FALSE(stamp.empty());

    // The next run starts on the profile the first one made.
    files::test::writeFile(marker, "x");
    convertOnce();
    EXPECT_TRUE(fs::exists(marker)) << "the profile was made anew";

    // A profile of another LibreOffice is made anew, and stamped.
    files::test::writeFile(base + "/stand", "buildid=anders\n");
    convertOnce();
    // The marker went with the old profile, though that profile was usable: the differing stamp
    // alone was enough.
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_TRUE(fs::is_directory(base + "/profil/user"));
    EXPECT_EQ(files::test::readFile(base + "/stand"), stamp);

    // A profile no office starts on is made anew.
    fs::remove_all(base + "/profil");
    // A plain file stands where the profile folder should be, so no office can start on it. The
    // stamp is left as it was, so it gives no hint of the damage.
    files::test::writeFile(base + "/profil", "kein Profil");
    convertOnce();
    EXPECT_TRUE(fs::is_directory(base + "/profil/user"));

    // While another run's office uses it, a run takes a profile of its own
    // and leaves the user's as it is.
    files::test::writeFile(marker, "x");
    // Opened without O_CREAT, so the lock file has to be there already from the runs before.
    const int held = ::open((base + "/sperre").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, so the program run, which opens the lock file itself, meets
    // a held lock. LOCK_NB makes the test fail instead of hang if an earlier run still held it.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // Read after the marker was written, as a new entry changes the time of its folder.
    const auto before = fs::last_write_time(base + "/profil");
    convertOnce();
    ::close(held);
    EXPECT_TRUE(fs::exists(marker));
    // The folder's time changes when an entry is added to it or removed from it, so this also
    // catches a file that was made and deleted again.
    EXPECT_EQ(fs::last_write_time(base + "/profil"), before);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(base + "/profil"))
        ++entries;
    EXPECT_EQ(entries, 2u) << "only user/ and the marker";
}
