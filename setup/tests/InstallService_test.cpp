// The install service run in the foreground in a temporary folder, asked
// through RunElevated and through raw frames: what it starts, what it
// refuses with which result and event, and that it stays up under broken,
// stalling and many peers.
#include "native/utilor/Utilor.h"

#include "ServiceSupport.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

namespace {

using namespace setuptest;

// Gives each test its own folder tree: svc for the configuration and the socket, prog for the
// permitted program, copy for the file the caller names. SetUp does not start the service, so a
// test can write its own configuration or ask with no service there; a test calls startDaemon when
// it is ready.
class InstallServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name into its argument, so it needs a modifiable string, not a
        // literal or a temporary path.
        std::string tmpl = (fs::temp_directory_path() / "sertavo-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        // Reachable by another user (the second-uid test); nothing in it
        // writable by others.
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
        svc = root / "svc";
        prog = root / "prog";
        copyDir = root / "copy";
        // The modes are set explicitly because create_directories applies the umask. Group or
        // world write permission on prog is one of the things the service refuses, so the starting
        // state must not depend on who runs the tests.
        for (const auto& d : {svc, prog, copyDir}) {
            fs::create_directories(d);
            fs::permissions(d, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
        }
        program = prog / "Novalink";
        copy = copyDir / "Novalinkcopy";
        // The permitted program and the caller's copy are the same recorder binary, byte for byte.
        // The service starts the listed program only for a matching copy; the refusal cases change
        // one byte to show that.
        fs::copy_file(SERTAVO_RECORDER, program);
        fs::copy_file(SERTAVO_RECORDER, copy);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
        // Must be set before the daemon is spawned: the daemon gets no folder on its command line,
        // so it learns the folder from the environment.
        env.set("CUSTRA_SERTAVO_DIR", svc.string());
        // A display from the session running the tests would travel with the request and break the
        // exact comparison of the started program's environment. Tests that want a display set one
        // themselves.
        env.set("DISPLAY", std::nullopt);
        env.set("WAYLAND_DISPLAY", std::nullopt);
        env.set("XAUTHORITY", std::nullopt);
        // The effective group of this process is the admitted group by default, so RunElevated
        // called from a test is let in without further setup.
        group* g = getgrgid(getegid());
        ASSERT_NE(g, nullptr);
        ownGroup = g->gr_name;
        writeConfig();
    }
    void TearDown() override
    {
        // The check matters: with daemon still at -1, kill would signal every process this user
        // may signal. SIGKILL is used because a test may have failed with the service in any
        // state, and waitpid reaps it before the folder is deleted.
        if (daemon > 0) {
            ::kill(daemon, SIGKILL);
            ::waitpid(daemon, nullptr, 0);
        }
        fs::permissions(prog, fs::perms::owner_all);
        fs::remove_all(root);
    }

    // "=own" stands for the fixture's own group or program; it is a marker because a default
    // argument cannot name a member. An empty group writes "Group=" and so admits nobody, an empty
    // list writes no Program line, and extra is appended as it is, so its lines need their own
    // line ends.
    void writeConfig(const std::string& group = "=own", const std::vector<std::string>& programs = {"=own"},
                     const std::string& extra = "")
    {
        std::string text = "# test\nGroup=" + (group == "=own" ? ownGroup : group) + "\n";
        for (const auto& p : programs)
            text += "Program=" + (p == "=own" ? program.string() : p) + "\n";
        text += "RegistryFolder=" + (root / "registry").string() + "\n" + extra;
        const fs::path c = svc / "sertavo.conf";
        spit(c, text);
        // Sets mode 0644 whatever it was before. That makes a plain writeConfig() enough to undo
        // the case that opens the configuration to writing by others.
        fs::permissions(c, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    }
    // Returns once event 105 is in the log, so a request made right after does not run into a
    // socket that is not there yet. A special configuration has to be written before this call if
    // it holds limits the test relies on from the start.
    void startDaemon()
    {
        daemon = spawnLogged({SERTAVO_PROGRAM, "-f"}, root / "daemon.out", root / "daemon.log");
        ASSERT_GT(daemon, 0);
        ASSERT_TRUE(waitUntil(root, [&] { return hasEvent(105); })) << log();
    }
    // Asks the daemon to stop; its exit code.
    int stopDaemon()
    {
        ::kill(daemon, SIGTERM);
        int status = 0;
        ::waitpid(daemon, &status, 0);
        // The process is already reaped, so its number may be given to another one; -1 keeps
        // TearDown from signalling that.
        daemon = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Reads the file anew on each call, so events and eventCount see what the daemon has written
    // up to that moment.
    std::string log() const { return slurp(root / "daemon.log"); }
    std::vector<std::pair<int, std::string>> events() const { return parseEvents(log()); }
    bool hasEvent(int id) const
    {
        for (const auto& e : events())
            if (e.first == id)
                return true;
        return false;
    }
    // The log grows over the whole test, so callers take the count before a request and compare it
    // afterwards instead of expecting a fixed number.
    std::size_t eventCount(int id) const
    {
        std::size_t n = 0;
        for (const auto& e : events())
            n += e.first == id;
        return n;
    }
    std::vector<ProgramRun> runs() const { return parseRuns(slurp(prog / "runs.txt")); }
    // Waits for the n-th start of the permitted program to be recorded.
    bool waitForRuns(std::size_t n)
    {
        // Result 1 from RunElevated does not mean that the program has already written its record,
        // hence the wait. It counts "end" lines, so a record still being written does not count.
        // More than n records also satisfy it, so tests that need an exact number check
        // runs().size() as well.
        return waitUntil(prog, [&] {
            std::string t = slurp(prog / "runs.txt");
            std::size_t ends = 0;
            for (std::size_t at = 0; (at = t.find("end\n", at)) != std::string::npos; at += 4)
                ++ends;
            return ends >= n;
        });
    }

    EnvGuard env;
    fs::path root, svc, prog, copyDir, program, copy;
    std::string ownGroup;
    // Stays -1 whenever no child is waiting to be reaped; whoever reaps the daemon must set it
    // back.
    pid_t daemon = -1;
};

// Chosen to hold the awkward legal forms: a value with a blank inside ("Zelm Custra") and an empty
// value (LUUpdateArt). Both must arrive as one argument each.
const char* const kSwitches = "/gProgName=Korvane /gEXEName=Korvane /gProgVersion=4.00.012 /LUStartPrg=Zelm Custra "
                              "/LUUpdateArt= /StartAsService=1";

TEST_F(InstallServiceTest, StartsTheListedProgramOnceWithExactlyTheSwitches)
{
    startDaemon();
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    ASSERT_TRUE(waitForRuns(1));
    auto r = runs();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].uid, std::to_string(::geteuid()));
    // The blank before the next "/" is dropped, the one inside "Zelm Custra" stays, and the order
    // is that of the request.
    EXPECT_EQ(r[0].args, (std::vector<std::string>{"/gProgName=Korvane", "/gEXEName=Korvane", "/gProgVersion=4.00.012",
                                                   "/LUStartPrg=Zelm Custra", "/LUUpdateArt=",
                                                   "/StartAsService=1"}));
    // Nothing of the caller's environment, only the service's own values.
    EXPECT_EQ(r[0].env, (std::vector<std::string>{"PATH=/usr/local/bin:/usr/bin:/bin",
                                                  "CUSTRA_REGISTRY_DIR=" + (root / "registry").string(),
                                                  "CUSTRA_CALLER_UID=" + std::to_string(::geteuid()),
                                                  // the caller's process, which hands over and ends
                                                  "CUSTRA_CALLER_PID=" + std::to_string(::getpid())}));
    // The copy's folder saw no start: the listed program ran from its place.
    EXPECT_FALSE(fs::exists(copyDir / "runs.txt"));
    EXPECT_FALSE(hasEvent(109));
}

TEST_F(InstallServiceTest, WithoutSwitchesTheProgramStartsWithoutArguments)
{
    startDaemon();
    // Empty switch text is a valid request with no arguments, not a refusal.
    EXPECT_EQ(RunElevated(copy.c_str(), ""), 1);
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_TRUE(runs().at(0).args.empty());
}

TEST_F(InstallServiceTest, RefusalsStartNothingAndGiveTheirResultAndEvent)
{
    startDaemon();
    const std::string mkfifoPath = (copyDir / "fifo").string();
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here. The
    // case therefore also shows that neither the caller nor the service hangs on such a file.
    ASSERT_EQ(::mkfifo(mkfifoPath.c_str(), 0644), 0);
    const std::string other = (copyDir / "other").string();
    {
        std::string bytes = slurp(copy);
        // Flips one bit in the middle, which leaves size and beginning alike, so nothing short of
        // comparing the content can tell the files apart.
        bytes[bytes.size() / 2] ^= 1;
        spit(other, bytes);
    }
    const std::string longPath = (copyDir / std::string(600, 'x')).string();
    const bool nogroupExists = getgrnam("nogroup") != nullptr;
    // arrange changes the surroundings before the request and undo restores them for the next
    // case, all against one running daemon. Since a rewritten configuration must change the very
    // next answer, the cases also require that the service does not keep the settings it started
    // with. event109 tells whether the refusal must appear in the log.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string path;
        std::string switches;
        int result;
        bool event109;
        std::function<void()> undo;
    };
    auto none = [] {};
    // In this table -3 goes with a caller who is not admitted, -4 with a request that is malformed
    // or cannot be delivered, -5 with a program that is not permitted or not protected.
    // "/gProgName=Korvane/etc/passwd" fails because the second "/" opens a new switch, "etc", that
    // has no "=". The value of 256 bytes is one over the limit for values, while "/User=" plus 514
    // bytes makes 520 for the whole text, which is refused without an event.
    std::vector<Case> cases = {
        {"copy differing in one byte", none, other, kSwitches, -5, true, none},
        {"FIFO in place of the copy", none, mkfifoPath, kSwitches, -5, true, none},
        {"switch with a shell metacharacter", none, copy.string(), "/gProgName=Korvane;id", -4, true, none},
        {"switch value with a quote", none, copy.string(), "/gProgName=Kor'vane", -4, true, none},
        {"unknown switch", none, copy.string(), "/gProgName=Korvane /Exec=sh", -4, true, none},
        {"value holding a path", none, copy.string(), "/gProgName=Korvane/etc/passwd", -4, true, none},
        {"text before the first switch", none, copy.string(), "--help /gProgName=Korvane", -4, true, none},
        {"repeated switch", none, copy.string(), "/User=a /User=b", -4, true, none},
        {"value of 256 bytes", none, copy.string(), "/User=" + std::string(256, 'a'), -4, true, none},
        {"path of 600 bytes", none, longPath, kSwitches, -4, false, none},
        {"arguments of 520 bytes", none, copy.string(), "/User=" + std::string(514, 'a'), -4, false, none},
        {"writable parent folder",
         [&] { fs::permissions(prog, fs::perms::all); }, copy.string(), kSwitches, -5, true,
         [&] { fs::permissions(prog, fs::perms::others_write | fs::perms::group_write, fs::perm_options::remove); }},
        {"group-writable program",
         [&] { fs::permissions(program, fs::perms::group_write, fs::perm_options::add); }, copy.string(), kSwitches, -5,
         true, [&] { fs::permissions(program, fs::perms::group_write, fs::perm_options::remove); }},
        {"no group configured", [&] { writeConfig(""); }, copy.string(), kSwitches, -3, true, [&] { writeConfig(); }},
        {"group that does not exist", [&] { writeConfig("no-such-group-here"); }, copy.string(), kSwitches, -3, true,
         [&] { writeConfig(); }},
        {"no permitted program", [&] { writeConfig("=own", {}); }, copy.string(), kSwitches, -5, true,
         [&] { writeConfig(); }},
        {"configuration writable by others",
         [&] { fs::permissions(svc / "sertavo.conf", fs::perms::others_write, fs::perm_options::add); }, copy.string(),
         kSwitches, -3, true, [&] { writeConfig(); }},
        {"program missing", none, (copyDir / "missing").string(), kSwitches, -4, false, none},
    };
    // The null test must come first, as the second half dereferences the entry. If this process
    // runs with nogroup as its own group it would be admitted, so the case is left out then.
    if (nogroupExists && getegid() != getgrnam("nogroup")->gr_gid)
        cases.push_back({"caller outside the group", [&] { writeConfig("nogroup"); }, copy.string(), kSwitches, -3,
                         true, [&] { writeConfig(); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        // Taken after arrange and just before the request, so that the difference belongs to this
        // request alone.
        const std::size_t before = eventCount(109);
        EXPECT_EQ(RunElevated(c.path.c_str(), c.switches.c_str()), c.result);
        // The event is written before the answer, so it is there now.
        EXPECT_EQ(eventCount(109), before + (c.event109 ? 1 : 0));
        // The checks above are EXPECT, not ASSERT, so undo runs even after a failed one and the
        // next case starts from a sound state.
        c.undo();
        EXPECT_FALSE(fs::exists(prog / "runs.txt"));
    }
    // Still serving, and nothing of the refused requests ran late.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(InstallServiceTest, NullProgramIsNotDelivered)
{
    startDaemon();
    // A null pointer and an empty path give the same result as other undeliverable requests, and
    // the null must not crash the caller.
    EXPECT_EQ(RunElevated(nullptr, kSwitches), -4);
    EXPECT_EQ(RunElevated("", kSwitches), -4);
    EXPECT_FALSE(fs::exists(prog / "runs.txt"));
}

TEST_F(InstallServiceTest, ValuesUpToTheirLimitsArePassed)
{
    startDaemon();
    // 255 bytes is the last accepted length. The second value uses each punctuation character that
    // valueChar allows, and "ü" adds UTF-8 bytes from 0x80 up.
    const std::string value(255, 'a');
    EXPECT_EQ(RunElevated(copy.c_str(), ("/User=" + value + " /LUStartPrg=Zelm (4.0), Büro_1-2+3:x.").c_str()), 1);
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs().at(0).args,
              (std::vector<std::string>{"/User=" + value, "/LUStartPrg=Zelm (4.0), Büro_1-2+3:x."}));
}

TEST_F(InstallServiceTest, TheCallersCheckedDisplayReachesTheProgram)
{
    startDaemon();
    // The file lies at a path of the caller's, but the program is expected to see /dev/fd/3: it
    // receives an open descriptor instead of the path, and the recorder proves that by reading the
    // bytes through it.
    spit(root / "xauth", "cookie-bytes");
    env.set("DISPLAY", ":7");
    env.set("XAUTHORITY", (root / "xauth").string());
    EXPECT_EQ(RunElevated(copy.c_str(), "/gProgName=Korvane"), 1);
    ASSERT_TRUE(waitForRuns(1));
    auto r = runs().at(0);
    EXPECT_NE(std::find(r.env.begin(), r.env.end(), "DISPLAY=:7"), r.env.end());
    EXPECT_NE(std::find(r.env.begin(), r.env.end(), "XAUTHORITY=/dev/fd/3"), r.env.end());
    EXPECT_EQ(r.authority, "cookie-bytes");

    // Why each must fail: "remote.example:0" does not start with ":", ":0;id" has text after the
    // digits, ":" has no digits, and both Wayland names start with ".", the first also holding
    // "/".
    struct Case {
        const char* display;
        const char* wayland;
    } refused[] = {{"remote.example:0", nullptr}, {":0;id", nullptr}, {":", nullptr}, {nullptr, "../../tmp/x"},
                   {nullptr, ".hidden"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.display ? c.display : c.wayland);
        // An absent value unsets the variable, so each round sends one bad value and the ":7" from
        // above does not linger.
        env.set("DISPLAY", c.display ? std::optional<std::string>(c.display) : std::nullopt);
        env.set("WAYLAND_DISPLAY", c.wayland ? std::optional<std::string>(c.wayland) : std::nullopt);
        const std::size_t before = eventCount(109);
        EXPECT_EQ(RunElevated(copy.c_str(), "/gProgName=Korvane"), -4);
        // The added event shows that the service itself turned the request down, so the check does
        // not depend on the caller's side.
        EXPECT_EQ(eventCount(109), before + 1);
    }
    EXPECT_EQ(runs().size(), 1u);
}

TEST_F(InstallServiceTest, StoppedOrMissingServiceGivesItsResult)
{
    // Never started: no socket.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), -3);
    startDaemon();
    // Ended without its own tidy-up, the socket file stays and nobody listens.
    ::kill(daemon, SIGKILL);
    ::waitpid(daemon, nullptr, 0);
    // Reaped by hand here, so TearDown must not signal the old process number.
    daemon = -1;
    // The leftover file is what sets this case apart from the first: no socket at all gives -3, a
    // socket without a listener gives -4.
    ASSERT_TRUE(fs::exists(svc / "sertavo.sock"));
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), -4);
    EXPECT_FALSE(fs::exists(prog / "runs.txt"));
}

TEST_F(InstallServiceTest, StopRequestEndsTheServiceWithItsEvents)
{
    startDaemon();
    // Exit code 0 also shows that the service handled SIGTERM itself, since stopDaemon gives -1
    // for a process ended by a signal.
    EXPECT_EQ(stopDaemon(), 0);
    auto e = events();
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e.front(), (std::pair<int, std::string>{105, "The service was started."}));
    EXPECT_EQ(e.back(), (std::pair<int, std::string>{108, "The service was stopped."}));
    // The service's own socket goes with it.
    EXPECT_FALSE(fs::exists(svc / "sertavo.sock"));
    // After an orderly stop the answer is the same as for a service never started, unlike the -4
    // after a kill.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), -3);
}

TEST_F(InstallServiceTest, SecondUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a caller as another user";
    startDaemon();
    // The other user's client has to read the copy; without this right it could fail for that
    // reason and never test the admission.
    fs::permissions(copy, fs::perms::others_read, fs::perm_options::add);
    // The socket's group and mode keep the other user out before the
    // service reads a byte.
    int code = runToEnd({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", SERTAVO_CLIENT,
                         copy.string(), kSwitches},
                        root / "client.out", root / "client.err");
    EXPECT_EQ(code, 0) << slurp(root / "client.err");
    // The client's exit code says that it ran; the result of the request is what it prints.
    EXPECT_EQ(slurp(root / "client.out"), "-3\n");
    // With the socket open to all, the service itself refuses the caller.
    fs::permissions(svc / "sertavo.sock", fs::perms::all);
    // Removes the first client's output, so the second check cannot pass on the old "-3".
    fs::remove(root / "client.out");
    const std::size_t before = eventCount(109);
    code = runToEnd({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", SERTAVO_CLIENT,
                     copy.string(), kSwitches},
                    root / "client.out", root / "client.err");
    EXPECT_EQ(code, 0) << slurp(root / "client.err");
    EXPECT_EQ(slurp(root / "client.out"), "-3\n");
    // Both attempts print -3, and the new event is what shows that this time the service did the
    // refusing.
    EXPECT_EQ(eventCount(109), before + 1);
    EXPECT_FALSE(fs::exists(prog / "runs.txt"));
}

// A frame of the request protocol, laid out by hand: code and length
// little-endian, then the payload.
std::string frame(int code, std::size_t length, const std::string& payload)
{
    // length is given apart from payload so that a frame can announce something untrue, such as 40
    // bytes with "abc" behind it. For code 130 and length 600 the header is 82 00 58 02.
    std::string f;
    f += static_cast<char>(code & 0xFF);
    f += static_cast<char>((code >> 8) & 0xFF);
    f += static_cast<char>(length & 0xFF);
    f += static_cast<char>((length >> 8) & 0xFF);
    return f + payload;
}

// Sends bytes with an optional descriptor.
bool sendRaw(int sock, const std::string& bytes, int passFd = -1)
{
    // iovec has no const form; sendmsg does not write to the buffer, so casting const away is
    // harmless.
    iovec iov{const_cast<char*>(bytes.data()), bytes.size()};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    // Must be aligned as a cmsghdr because CMSG_FIRSTHDR returns a pointer into it that is written
    // through.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passFd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        // CMSG_LEN is the header plus the data without trailing padding, while the buffer itself
        // is sized with CMSG_SPACE, which includes it.
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
    }
    // MSG_NOSIGNAL turns a connection already closed by the service into an error return;
    // otherwise SIGPIPE would end the whole test program. A partial send also counts as failure.
    return ::sendmsg(sock, &msg, MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// What the service sends back until it closes: the answers, little-endian.
std::vector<int> answersUntilClosed(int sock)
{
    // Collects until the end of the stream, an error, or ten seconds of silence, so a service that
    // never closes fails the test instead of hanging it.
    std::string got;
    char buf[64];
    for (;;) {
        pollfd p{sock, POLLIN, 0};
        if (::poll(&p, 1, 10000) <= 0)
            break;
        ssize_t n = ::recv(sock, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        got.append(buf, static_cast<std::size_t>(n));
    }
    std::vector<int> out;
    // Four bytes make one answer and an incomplete rest is dropped. FC FF FF FF gives -4; the top
    // byte is shifted as unsigned because it reaches the sign bit.
    for (std::size_t i = 0; i + 4 <= got.size(); i += 4) {
        auto b = reinterpret_cast<const unsigned char*>(got.data() + i);
        out.push_back(static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<unsigned>(b[3]) << 24)));
    }
    return out;
}

// True when the service closes the connection within limit.
bool closedWithin(int sock, int limitMs)
{
    pollfd p{sock, POLLIN, 0};
    // Waking up is not enough, since poll also reports data. If a byte arrives, recv returns 1 and
    // the answer is false, with that byte consumed; so this suits connections on which no answer
    // is expected.
    if (::poll(&p, 1, limitMs) <= 0)
        return false;
    char c;
    // Closed with bytes of ours unread, the end comes as a reset.
    const ssize_t n = ::recv(sock, &c, 1, MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno == ECONNRESET);
}

TEST_F(InstallServiceTest, BrokenFramesAreRefusedAndTheServiceStaysUp)
{
    startDaemon();
    const std::string path = copy.string();
    // The longest path the service accepts; 520 bytes is the first length refused.
    const std::string path519 = std::string(519, 'p');
    // In these frames 130 carries the path along with a descriptor of the file, 132 the switches,
    // and 131 asks for the run. The 519-byte path names no real file and still gets 1 twice, as
    // the passed descriptor supplies the content. An empty answers list means that the service
    // closes without a word, which is what a frame cut short must lead to.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, bool>> frames;  // bytes, with the copy's descriptor
        std::vector<int> answers;
        int event;  // an event id the case writes, 0 none
    } cases[] = {
        {"length of 600 announced", {{frame(130, 600, std::string(600, 'x')), true}}, {-4}, 0},
        {"length of 520 announced", {{frame(130, 520, std::string(520, 'x')), true}}, {-4}, 0},
        {"path of 519 bytes, then a run", {{frame(130, 519, path519), true}, {frame(131, 0, ""), false}}, {1, 1}, 0},
        {"unknown item code", {{frame(200, 0, ""), false}}, {-4}, 106},
        {"run before the path", {{frame(131, 0, ""), false}}, {-4}, 0},
        {"switches before the path", {{frame(132, 4, "/U=1"), false}}, {-4}, 0},
        {"path without its file", {{frame(130, path.size(), path), false}}, {-4}, 0},
        {"empty path", {{frame(130, 0, ""), true}}, {-4}, 0},
        {"descriptor with the switches",
         {{frame(130, path.size(), path), true}, {frame(132, 13, "/gProgName=Kx"), true}}, {1, -4}, 0},
        {"second path", {{frame(130, path.size(), path), true}, {frame(130, path.size(), path), true}}, {1, -4}, 0},
        {"half a header, then the end", {{std::string("\x82", 1), false}}, {}, 0},
        {"payload cut short, then the end", {{frame(130, 40, "abc"), true}}, {}, 0},
        {"noise", {{std::string("\xff\xff\xff\xff\x00\x01garbage", 12), false}}, {-4}, 0},
    };
    // One descriptor serves every case: passing it over a socket gives the receiver a duplicate,
    // so this one stays open and is closed at the end.
    int copyFd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(copyFd, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = c.event ? eventCount(c.event) : 0;
        int sock = connectTo((svc / "sertavo.sock").string());
        ASSERT_GE(sock, 0);
        std::vector<int> got;
        // Sending stops at the first failure, because the service may close after refusing an
        // earlier frame. The comparison of answers below still decides whether that was right.
        for (const auto& [bytes, withFd] : c.frames) {
            if (!sendRaw(sock, bytes, withFd ? copyFd : -1))
                break;
            // One answer per frame, unless the frame was left incomplete.
            pollfd p{sock, POLLIN, 0};
            // Waits only while an answer is still due. For a cut-short frame none is, and polling
            // would just sit out the ten seconds.
            if (c.answers.size() > got.size() && ::poll(&p, 1, 10000) == 1) {
                unsigned char b[4];
                if (::recv(sock, b, 4, MSG_WAITALL) == 4)
                    got.push_back(static_cast<int>(b[0] | (b[1] << 8) | (b[2] << 16) |
                                                   (static_cast<unsigned>(b[3]) << 24)));
            }
        }
        ::shutdown(sock, SHUT_WR);
        // Shutting down the sending side lets the service see the end of the request. Reading on
        // to the close then catches an answer too many as well as one missing.
        auto rest = answersUntilClosed(sock);
        got.insert(got.end(), rest.begin(), rest.end());
        ::close(sock);
        EXPECT_EQ(got, c.answers);
        if (c.event) {
            EXPECT_EQ(eventCount(c.event), before + 1);
        }
    }
    ::close(copyFd);
    EXPECT_NE(log().find("Unknown command 200"), std::string::npos);
    // The run of the whole 519-byte path, and one more after all the rest.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    ASSERT_TRUE(waitForRuns(2));
    EXPECT_EQ(runs().size(), 2u);
}

TEST_F(InstallServiceTest, StallingPeerIsDroppedAndHoldsUpNobody)
{
    // Short enough for the test to wait out, and written before the start so that it covers the
    // first connection.
    writeConfig("=own", {"=own"}, "RequestTimeout=300\n");
    startDaemon();
    int stalled = connectTo((svc / "sertavo.sock").string());
    ASSERT_GE(stalled, 0);
    // These are the two code bytes of a path frame without its length. Having sent something, the
    // peer counts as a slow request, which the request timeout ends.
    ASSERT_TRUE(sendRaw(stalled, std::string("\x82\x00", 2)));
    // Served while the other one waits.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    EXPECT_TRUE(closedWithin(stalled, 10000));
    ::close(stalled);
    // closedWithin allows ten seconds to tolerate a busy machine; the log line is what ties the
    // close to the 300 ms limit.
    EXPECT_NE(log().find("request not complete within 300 ms"), std::string::npos);
    ASSERT_TRUE(waitForRuns(1));
}

// Connections that send nothing go after the idle timeout, long before a
// slow request's: a caller's idle connections hold its places only briefly.
TEST_F(InstallServiceTest, IdleConnectionsGoSoonerThanSlowRequests)
{
    // The two timeouts lie far apart, 300 ms against 60 s, so a connection closed during the test
    // can have gone only for being idle.
    writeConfig("=own", {"=own"}, "RequestTimeout=60000\nIdleTimeout=300\nMaxPerCaller=4\n");
    startDaemon();
    std::vector<int> idle;
    for (int i = 0; i < 3; ++i) {
        int s = connectTo((svc / "sertavo.sock").string());
        ASSERT_GE(s, 0);
        idle.push_back(s);
    }
    // With the three idle ones this fills the caller's four places, so the later RunElevated can
    // succeed only once idle connections have been dropped.
    const int slow = connectTo((svc / "sertavo.sock").string());
    ASSERT_GE(slow, 0);
    ASSERT_TRUE(sendRaw(slow, std::string("\x82\x00", 2)));
    for (int s : idle)
        EXPECT_TRUE(closedWithin(s, 10000));
    EXPECT_NE(log().find("idle connection closed after 300 ms"), std::string::npos) << log();
    // The slow request keeps its place; the caller's freed places serve it.
    EXPECT_FALSE(closedWithin(slow, 200));
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    ASSERT_TRUE(waitForRuns(1));
    for (int s : idle)
        ::close(s);
    ::close(slow);
}

TEST_F(InstallServiceTest, ConnectionsBeyondTheLimitAreClosedAndTheServiceStaysUp)
{
    // Four places for twelve connections leaves eight to be closed. The request timeout of 500 ms
    // also bounds the idle time, so the held four free their places soon.
    writeConfig("=own", {"=own"}, "RequestTimeout=500\nMaxConnections=4\n");
    startDaemon();
    std::vector<int> idle;
    for (int i = 0; i < 12; ++i) {
        // Connecting succeeds even for those to be turned away: the kernel completes the
        // connection from the listen queue, and the service closes it after accepting.
        int s = connectTo((svc / "sertavo.sock").string());
        ASSERT_GE(s, 0);
        idle.push_back(s);
    }
    // The first four are held; the others go at once.
    std::size_t closedAtOnce = 0;
    for (std::size_t i = 4; i < idle.size(); ++i)
        closedAtOnce += closedWithin(idle[i], 5000) ? 1 : 0;
    EXPECT_EQ(closedAtOnce, idle.size() - 4);
    // While all places are taken a request is not served.
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), -4);
    // The held ones run out of time; then requests are served again.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_TRUE(closedWithin(idle[i], 10000));
    // Closed only now, because closing earlier would free places and hide whether the service does
    // so by itself.
    for (int s : idle)
        ::close(s);
    EXPECT_EQ(RunElevated(copy.c_str(), kSwitches), 1);
    ASSERT_TRUE(waitForRuns(1));
    // The request made while the places were taken must not have been kept and run later.
    EXPECT_EQ(runs().size(), 1u);
}

} // namespace

namespace {

TEST_F(InstallServiceTest, OneCallerHoldingHalfSentRequestsShutsOutNobodyElse)
{
    // Gives nothing when such an account cannot be had; the test needs a second user id because
    // the limit counts connections per user.
    const auto user = testUser("custra-test-anna", "custra-test-upd");
    if (!user)
        GTEST_SKIP() << "needs root and useradd to run a caller as a member of the admitted group";
    // The admitted group is the user's; this process (root, not a member)
    // holds half-sent requests for longer than the test takes.
    writeConfig(user->group, {"=own"}, "RequestTimeout=60000\n");
    startDaemon();
    fs::permissions(copy, fs::perms::others_read, fs::perm_options::add);
    std::vector<int> held;
    // Sixteen is the default for connections overall and four the default for one caller. Without
    // the second limit this loop would take every place; with it twelve are closed and four held.
    for (int i = 0; i < 16; ++i) {
        int s = connectTo((svc / "sertavo.sock").string());
        ASSERT_GE(s, 0);
        ASSERT_TRUE(sendRaw(s, std::string("\x82\x00", 2)));
        held.push_back(s);
    }
    // Beyond its share a caller's connections go at once; its first ones stay.
    std::size_t closedAtOnce = 0;
    for (std::size_t i = 4; i < held.size(); ++i)
        closedAtOnce += closedWithin(held[i], 5000) ? 1 : 0;
    EXPECT_EQ(closedAtOnce, held.size() - 4) << log();
    // Shows that the limit drops the newcomers and not the requests already in progress; the 60 s
    // timeout cannot be the cause of a close here.
    EXPECT_FALSE(closedWithin(held[0], 200));
    EXPECT_NE(log().find("connection refused: uid 0 holds 4 requests in progress"), std::string::npos);
    // The member is served meanwhile.
    const int code = runToEnd({"/usr/bin/setpriv", "--reuid=" + std::to_string(user->uid),
                               "--regid=" + std::to_string(user->gid), "--clear-groups", SERTAVO_CLIENT, copy.string(),
                               kSwitches},
                              root / "client.out", root / "client.err");
    EXPECT_EQ(code, 0) << slurp(root / "client.err");
    // The 1 must come while root still holds its four connections, which is why they are closed
    // only at the end.
    EXPECT_EQ(slurp(root / "client.out"), "1\n");
    ASSERT_TRUE(waitForRuns(1));
    EXPECT_EQ(runs().size(), 1u);
    for (int s : held)
        ::close(s);
}

} // namespace
