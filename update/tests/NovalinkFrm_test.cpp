// The client's window on the test backend: start checks and their
// messages, the options page, the log order and a run through the window
// against the loopback server.
#include "update/NovalinkFrm.h"

#include "platform/base/testing/TempFolder.h"
#include "platform/forms/Runtime.h"
#include "platform/forms/TestBackend.h"
#include "platform/registry/Registry.h"
#include "update/NovalinkStart.h"
#include "update/UtilorBinding.h"
#include "platform/files/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <vector>
#include <cstdlib>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstring>
#include <filesystem>

namespace novalink {
namespace {

using registry::Hive;
using registry::Value;

// The utility library as a test sets it up.
struct FakeLibrary {
    static inline std::int32_t admin = 1;
    static inline std::int16_t terminal = 0;
    static inline std::int32_t running = 0;  // instances of every listed program
    static inline std::int32_t clients = 1;  // instances of the client
    static inline int countCalls = 0;
};

UtilorFunctions fakeUtilor()
{
    UtilorFunctions f;
    f.GetOSVersionString = [](char* buffer, std::int32_t length) -> std::int32_t {
        std::memcpy(buffer, "Linux", 5);
        return 1;
    };
    f.IsUserAdministrator = []() -> std::int32_t { return FakeLibrary::admin; };
    f.IsTerminalServicesEnabled = []() -> std::int16_t { return FakeLibrary::terminal; };
    f.GetProcessCount = [](const char* name) -> std::int32_t {
        ++FakeLibrary::countCalls;
        return std::string(name) == "novalink" ? FakeLibrary::clients : FakeLibrary::running;
    };
    f.TSGetProcInstances = [](const char*) -> std::int16_t { return 0; };
    f.GetFileVersion = [](const char*, std::uint32_t*, std::uint32_t*) -> std::int16_t { return 0; };
    f.CompareFileVersionByNumber = [](std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) -> std::int32_t {
        return 0;
    };
    f.RegisterFile = [](const char*) -> std::int16_t { return 1; };
    return f;
}

const std::string kLine =
    " /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /User=anna /LUStartPrg=Korvane /LUUpdateArt=";

class Window : public ::testing::Test {
protected:
    base::test::TempFolder tmp;
    void SetUp() override
    {
        ::setenv("CUSTRA_REGISTRY_DIR", (tmp.path() + "/reg").c_str(), 1);
        ::setenv("CUSTRA_SECRET_DIR", (tmp.path() + "/secrets").c_str(), 1);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        FakeLibrary::admin = 1;
        FakeLibrary::terminal = 0;
        FakeLibrary::running = 0;
        FakeLibrary::clients = 1;
        registry::createKey(Hive::LocalMachine, commonKey());
        registry::setValue(Hive::LocalMachine, commonKey(), "LUServer(1)", Value::string("update.zelm.at"));
        registry::setValue(Hive::LocalMachine, commonKey(), "LUServer(2)", Value::string("https://backup"));
    }
    // Shows the window with the standard command line on the backend's
    // answers; true when its start ended the client.
    bool startEndsTheClient()
    {
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        try {
            w.Show();
        } catch (const forms::ProgramEnd&) {
        }
        return forms::programEnded();
    }
    // The window starts with the standard command line and shows no message.
    bool startsWithoutAWord()
    {
        forms::TestBackend ui;
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        w.Show();
        return w.started() && ui.messageBoxes().empty();
    }
    // The start ends the client with the one message box text, which it
    // also writes to stderr.
    void startEndsTheClientWith(const std::string& text)
    {
        forms::TestBackend ui;
        ui.answerMsgBox(forms::vbOK, text);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(startEndsTheClient());
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Novalink beendet ohne Fenster: " + text + "\n");
        ASSERT_EQ(ui.messageBoxes().size(), 1u);
        EXPECT_EQ(ui.messageBoxes()[0].text, text);
    }
    void TearDown() override
    {
        ::unsetenv("CUSTRA_REGISTRY_DIR");
        ::unsetenv("CUSTRA_SECRET_DIR");
    }
};

// A copy of sleep started as program (a suite program of some folder);
// returned once its exec is done: until then the child is a copy of this
// test program, which the start check counts as another client.
pid_t startAs(const std::string& program)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl(program.c_str(), program.c_str(), "60", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 500 && files::processesOf(program).empty(); ++i)
        ::usleep(10000);
    return pid;
}

void stopStarted(pid_t pid)
{
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST_F(Window, StartChecksEndTheClientWithTheirMessage)
{
    struct Row {
        const char* name;
        std::function<void()> prepare;
        std::string line;
        const char* message;
    };
    const Row rows[] = {
        {"no rights", [] { FakeLibrary::admin = 0; }, kLine,
         "Sie verfügen nicht über ausreichende Berechtigungen um ein Update durchzuführen!\r\nWenden Sie sich an "
         "Ihren Administrator."},
        {"switch missing", [] {}, " /gProgName=Zelm Custra /gProgVersion=4.00.012",
         "Fehlende Parameter für Programmstart!"},
        {"no server", [] { registry::deleteKey(Hive::LocalMachine, commonKey()); }, kLine,
         "Für die Programmausführung fehlen notwendige Eintragungen in der Windows Registry. Wenden Sie sich an Ihren "
         "Administrator!"},
        {"second client", [] { FakeLibrary::clients = 2; }, kLine, "Novalink wird bereits ausgeführt!"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        r.prepare();
        forms::TestBackend ui;
        NovalinkFrm w(r.line, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        ::testing::internal::CaptureStderr();
        try {
            w.Show();
        } catch (const forms::ProgramEnd&) {
        }
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(forms::programEnded());
        const auto boxes = ui.messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, r.message);
        EXPECT_EQ(boxes[0].caption, "Novalink");
        // The end of the start is said on stderr as well.
        EXPECT_EQ(err, "Novalink beendet ohne Fenster: " + std::string(r.message) + "\n");
    }
}

// Without its utility library the client ends before any window; it says
// why on stderr (and in the system's log), not silently.
TEST_F(Window, AStartWithoutTheLibrarySaysWhy)
{
    forms::TestBackend ui;
    std::string why;
    auto library = bindClientLibrary(kLine + " /StartAsService=1", &why);
    ASSERT_FALSE(library.has_value());
    EXPECT_NE(why.find("glExePf"), std::string::npos) << why;
    NovalinkFrm w(kLine, library);
    w.setLibraryFailure(why);
    w.setClientFolder(tmp.path() + "/");
    ::testing::internal::CaptureStderr();
    try {
        w.Show();
    } catch (const forms::ProgramEnd&) {
    }
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(forms::programEnded());
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_EQ(err, "Novalink beendet ohne Fenster: " + why + "\n");
}

TEST_F(Window, RunningSuiteProgramAsksRetryOrCancel)
{
    FakeLibrary::running = 1;
    forms::TestBackend ui;
    ui.answerMsgBox(forms::vbRetry, "Bitte beenden Sie alle Programme der Firma ZELM Quillmarode GmbH!");
    ui.answerMsgBox(forms::vbCancel, "Bitte beenden Sie alle Programme");
    EXPECT_TRUE(startEndsTheClient());
    EXPECT_EQ(ui.messageBoxes().size(), 2u);
}

// Only the suite's programs of this installation's program folder block the
// update, each named with its user; the same program of another folder
// (another installation) does not.
TEST_F(Window, OnlyProgramsOfThisProgramFolderBlockAndEachIsNamed)
{
    const std::string mine = tmp.path() + "/prog", theirs = tmp.path() + "/andere";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " " + theirs + " && cp /bin/sleep " + mine + "/Diagvel && cp /bin/sleep " +
                           theirs + "/Korvane")
                              .c_str()),
              0);
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf", Value::string(mine + "/"));
    auto startsFreely = [&] {
        forms::TestBackend ui;
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        w.Show();
        return w.started() && ui.messageBoxes().empty();
    };
    const pid_t other = startAs(theirs + "/Korvane");
    EXPECT_TRUE(startsFreely());
    const pid_t blocking = startAs(mine + "/Diagvel");
    ASSERT_FALSE(files::processesOf(mine + "/Diagvel").empty());
    {
        const passwd* pw = ::getpwuid(::geteuid());
        ASSERT_NE(pw, nullptr);
        forms::TestBackend ui;
        const std::string text = "Bitte beenden Sie alle Programme der Firma ZELM Quillmarode GmbH!\r\n\r\nDiagvel "
                                 "(Benutzer " + std::string(pw->pw_name) + ", Prozess " + std::to_string(blocking) + ")";
        ui.answerMsgBox(forms::vbCancel, text);
        EXPECT_TRUE(startEndsTheClient());
        ASSERT_EQ(ui.messageBoxes().size(), 1u);
        EXPECT_EQ(ui.messageBoxes()[0].text, text);
    }
    stopStarted(blocking);
    EXPECT_TRUE(startsFreely());
    stopStarted(other);
}

// Another client of this installation ends the start, named with its user
// and process; a client of another installation (another checkout's
// Novalink, which the library's count by name takes in) does not.
TEST_F(Window, OnlyAClientOfThisInstallationEndsTheStart)
{
    const std::string mine = tmp.path() + "/prog", theirs = tmp.path() + "/andere";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " " + theirs + " && cp /bin/sleep " + mine + "/Novalink && cp /bin/sleep " +
                           theirs + "/Novalink")
                              .c_str()),
              0);
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf", Value::string(mine + "/"));
    FakeLibrary::clients = 2;  // the library sees the other installation's client
    const pid_t other = startAs(theirs + "/Novalink");
    EXPECT_TRUE(startsWithoutAWord());
    const pid_t second = startAs(mine + "/Novalink");
    ASSERT_FALSE(files::processesOf(mine + "/Novalink").empty());
    {
        const passwd* pw = ::getpwuid(::geteuid());
        ASSERT_NE(pw, nullptr);
        startEndsTheClientWith("Novalink wird bereits ausgeführt!\r\n\r\nNovalink (Benutzer " +
                               std::string(pw->pw_name) + ", Prozess " + std::to_string(second) + ")");
    }
    stopStarted(second);
    stopStarted(other);
}

// A client the install service started for a member runs as root; a second
// member who asks meanwhile is told whose client it is: the member who
// asked for it (the caller's id the service handed it), not root.
TEST_F(Window, TheServicesClientIsNamedWithTheMemberWhoAskedForIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the service's clients run as root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    const std::string mine = tmp.path() + "/prog";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " && cp /bin/sleep " + mine + "/Novalink").c_str()), 0);
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf", Value::string(mine + "/"));
    ::setenv("CUSTRA_CALLER_UID", std::to_string(nobody->pw_uid).c_str(), 1);
    const pid_t running = startAs(mine + "/Novalink");
    ::unsetenv("CUSTRA_CALLER_UID");
    {
        forms::TestBackend ui;
        const std::string text = "Novalink wird bereits ausgeführt!\r\n\r\nNovalink (Benutzer nobody über den "
                                 "Installationsdienst, Prozess " + std::to_string(running) + ")";
        ui.answerMsgBox(forms::vbOK, text);
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(startEndsTheClient());
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(ui.messageBoxes().size(), 1u);
        EXPECT_EQ(ui.messageBoxes()[0].text, text);
    }
    stopStarted(running);
}

// A program started with the installation's lock taken before its exec,
// as a client that runs an update holds it; returned once its exec is done.
pid_t startHoldingTheLock(const std::string& folder, const std::vector<std::string>& words)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // its own group, so that it goes with what it started
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(126);
        std::vector<char*> argv;
        for (const std::string& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    for (int i = 0; i < 500 && files::processesOf(words[0]).empty(); ++i)
        ::usleep(10000);
    return pid;
}

// One update run per installation: a client of another road (the copy a
// program's menu started, the install service's client for a member, one
// started by hand from elsewhere) runs an update of this program folder;
// the start ends, naming who runs it and how it came. The lock is the
// client's own: once the run has ended, the next starts freely.
TEST_F(Window, AnUpdateRunningOnAnotherRoadEndsTheStartNamingWhoRunsIt)
{
    const std::string mine = tmp.path() + "/prog";
    std::filesystem::create_directories(mine);
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf", Value::string(mine + "/"));
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    const std::string me = pw->pw_name;
    struct Road {
        const char* name;
        std::string program;
        std::string switches;
        std::string who;
    } const roads[] = {
        {"menu", tmp.path() + "/custra-novalink-1/NovalinkCopy", kLine, "Benutzer " + me + " aus dem Menü von Korvane"},
        {"service", tmp.path() + "/dienst/Novalink", kLine + " /StartAsService=1",
         "Benutzer " + me + " über den Installationsdienst"},
        {"by hand", tmp.path() + "/anderswo/Novalink", " /gProgName=Zelm Custra /gEXEName=Korvane", "Benutzer " + me},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        std::filesystem::create_directories(std::filesystem::path(r.program).parent_path());
        std::filesystem::copy_file("/bin/sh", r.program, std::filesystem::copy_options::overwrite_existing);
        const pid_t running = startHoldingTheLock(mine, {r.program, "-c", "sleep 60; true", r.switches});
        ASSERT_FALSE(files::processesOf(r.program).empty());
        startEndsTheClientWith("Ein Update dieser Installation wird bereits durchgeführt!\r\n\r\nNovalink (" + r.who +
                               ", Prozess " + std::to_string(running) + ")");
        ::kill(-running, SIGKILL);
        ::waitpid(running, nullptr, 0);
        // The killed group's last member may hold the lock a moment longer
        // (a loaded machine): the next road starts once it is free.
        for (int i = 0; i < 500; ++i) {
            const int fd = ::open(mine.c_str(), O_RDONLY | O_DIRECTORY);
            const bool frei = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (fd >= 0)
                ::close(fd);
            if (frei)
                break;
            ::usleep(10000);
        }
    }
    // The window holds the lock while it is open: a second client of
    // another road is refused meanwhile, and the lock goes with the window.
    {
        forms::TestBackend ui;
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        w.Show();
        ASSERT_TRUE(w.started());
        const pid_t child = ::fork();
        if (child == 0) {
            const int fd = ::open(mine.c_str(), O_RDONLY | O_DIRECTORY);
            ::_exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the lock was free while the window ran";
    }
    EXPECT_TRUE(startsWithoutAWord());
}

// "Extras > Novalink" of the installed program hands over to the client
// and ends once the client runs: the client's check of the running
// programs does not count the program that started it, which may still be
// ending when the client looks. The program is played by a shell of the
// program folder's name that runs this test's own program again (as the
// child whose start is checked) and waits for it.
TEST_F(Window, TheProgramThatHandedOverIsNotCountedAmongTheRunningOnes)
{
    if (const char* folder = std::getenv("NOVALINK_TEST_HANDED_OVER_BY")) {
        registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf",
                           Value::string(std::string(folder) + "/"));
        ASSERT_FALSE(files::processesOf(std::string(folder) + "/Korvane").empty());
        forms::TestBackend ui;
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        w.Show();
        EXPECT_TRUE(w.started());
        EXPECT_TRUE(ui.messageBoxes().empty()) << ui.messageBoxes()[0].text;
        return;
    }
    const std::string mine = tmp.path() + "/prog";
    std::filesystem::create_directories(mine);
    std::filesystem::copy_file("/bin/sh", mine + "/Korvane");
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ::setenv("NOVALINK_TEST_HANDED_OVER_BY", mine.c_str(), 1);
    const std::string command = "'" + std::string(self) +
                                "' --gtest_filter=Window.TheProgramThatHandedOverIsNotCountedAmongTheRunningOnes "
                                ">'" + tmp.path() + "/child.out' 2>&1; exit $?";
    const pid_t korvane = ::fork();
    if (korvane == 0) {
        ::execl((mine + "/Korvane").c_str(), (mine + "/Korvane").c_str(), "-c", command.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::unsetenv("NOVALINK_TEST_HANDED_OVER_BY");
    int status = -1;
    ASSERT_EQ(::waitpid(korvane, &status, 0), korvane);
    std::ifstream in(tmp.path() + "/child.out");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
}

// Under the install service the program that asked for the update (the
// member's Korvane, ending once the service has started the client) is
// the caller the service names: it is not counted either; another program
// of the folder still is.
TEST_F(Window, UnderTheServiceTheCallerThatHandedOverIsNotCounted)
{
    const std::string mine = tmp.path() + "/prog";
    ASSERT_EQ(std::system(("mkdir -p " + mine + " && cp /bin/sleep " + mine + "/Korvane").c_str()), 0);
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf", Value::string(mine + "/"));
    const pid_t korvane = startAs(mine + "/Korvane");
    const std::string dienst = kLine + " /StartAsService=1";
    const auto startet = [&] {
        forms::TestBackend ui;
        ui.answerMsgBox(forms::vbCancel, "Bitte beenden Sie alle Programme");
        NovalinkFrm w(dienst, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        try {
            w.Show();
        } catch (const forms::ProgramEnd&) {
        }
        return w.started() && ui.messageBoxes().empty();
    };
    ::setenv("CUSTRA_CALLER_PID", std::to_string(korvane).c_str(), 1);
    EXPECT_TRUE(startet());
    ::setenv("CUSTRA_CALLER_PID", std::to_string(korvane + 100000).c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(startet());
    ::testing::internal::GetCapturedStderr();
    ::unsetenv("CUSTRA_CALLER_PID");
    stopStarted(korvane);
}

// A process forked from this one runs the same program file: the client
// started in it is not ended by its own parent, as if that were another.
TEST_F(Window, AClientInAForkedProcessIsNotEndedByItsParent)
{
    registry::setValue(Hive::LocalMachine, programKey("Zelm Custra", "4.00.012"), "glExePf",
                       Value::string(tmp.path() + "/"));
    const pid_t child = ::fork();
    if (child == 0) {
        forms::TestBackend ui;
        NovalinkFrm w(kLine, fakeUtilor());
        w.setClientFolder(tmp.path() + "/");
        w.Show();
        ::_exit(w.started() && ui.messageBoxes().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Window, LoadedWindowShowsServersKindsAndOptions)
{
    registry::setValue(Hive::LocalMachine, commonKey(), "LUServerRecent", Value::string("1"));
    registry::setValue(Hive::LocalMachine, commonKey(), "LUProxyOption", Value::string("2"));
    registry::setValue(Hive::LocalMachine, commonKey(), "LUProxyServer", Value::string("proxy:3128"));
    forms::TestBackend ui;
    NovalinkFrm w(" /gProgName=Zelm Custra /gEXEName=Korvane /gProgVersion=4.00.012 /LUUpdateArt=V", fakeUtilor());
    w.setClientFolder(tmp.path() + "/");
    w.Show();
    EXPECT_TRUE(std::filesystem::exists(tmp.path() + "/empty.htm"));
    ASSERT_TRUE(w.started());
    // 6700 twips high and centred on the screen.
    EXPECT_DOUBLE_EQ(w.Height(), 6700);
    EXPECT_DOUBLE_EQ(w.Left(), (forms::Screen().Width() - w.Width()) / 2);
    EXPECT_DOUBLE_EQ(w.Top(), (forms::Screen().Height() - w.Height()) / 2);
    EXPECT_GT(w.Left(), 0);
    EXPECT_EQ(w.url.ListCount(), 2);
    EXPECT_EQ(w.url.List(0), "HTTP://UPDATE.ZELM.AT/");
    EXPECT_EQ(w.url.ListIndex(), 1);
    EXPECT_FALSE(w.Option1(0).Enabled());
    EXPECT_TRUE(w.Option1(1).Enabled());
    EXPECT_TRUE(w.Option1(1).Value());
    EXPECT_TRUE(w.Proxy(2).Value());
    EXPECT_TRUE(w.ProxyServer.Enabled());
    EXPECT_EQ(w.ProxyServer.Text(), "proxy:3128");
    ASSERT_EQ(w.TabStrip1.Tabs().Count(), 3);
    EXPECT_EQ(w.TabStrip1.Tabs().Item(1).Caption(), "Details zum Update");
    EXPECT_EQ(w.TabStrip1.selectedIndex(), 1);
    EXPECT_TRUE(w.info.Visible());
    EXPECT_FALSE(w.Optionen.Visible());
    // The options tab shows the options page; the tips tab the about page.
    w.TabStrip1.setSelectedItem(w.TabStrip1.Tabs().Item(3));
    EXPECT_TRUE(w.Optionen.Visible());
    EXPECT_FALSE(w.info.Visible());
    w.TabStrip1.setSelectedItem(w.TabStrip1.Tabs().Item(2));
    EXPECT_TRUE(w.WebBrowser1.Visible());
    EXPECT_NE(w.WebBrowser1.Text().find("ING. ZELM - Die Quillmarode GmbH"), std::string::npos);
    w.TabStrip1.setSelectedItem(w.TabStrip1.Tabs().Item(1));

    // Three log lines show newest first.
    w.AddInfoLine("A");
    w.AddInfoLine("B");
    w.AddInfoLine("C");
    EXPECT_EQ(w.info.Text(), "C\r\nB\r\nA\r\n");

    // The direct connection disables the proxy fields; Save stores the
    // option and removes an emptied proxy address.
    ui.click(w.Proxy(1));
    EXPECT_FALSE(w.ProxyServer.Enabled());
    w.ProxyServer.setText("");
    ui.click(w.Command2);
    EXPECT_EQ(registry::getValue(Hive::LocalMachine, commonKey(), "LUProxyOption")->data, "1");
    EXPECT_FALSE(registry::getValue(Hive::LocalMachine, commonKey(), "LUProxyServer"));
    EXPECT_TRUE(ui.messageBoxes().empty());
}

}  // namespace
}  // namespace novalink
