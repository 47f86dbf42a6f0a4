// Sertavo -v, -i and -u against a temporary unit folder and the manager
// played on a private bus: console lines, unit texts, configuration,
// events, and systemd's own check of the units.
#include "BusSupport.h"

#include <grp.h>

#include <cerrno>
#include <cstring>

namespace {

using namespace setuptest;

class ServiceSwitchesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager = std::make_unique<PrivateManager>(tmp.path());
        ASSERT_TRUE(manager->ready()) << manager->errors();
        units = tmp.path() / "units";
        svc = tmp.path() / "svc";
        fs::create_directories(svc);
        env.set("CUSTRA_UNIT_DIR", units.string());
        env.set("CUSTRA_SERTAVO_DIR", svc.string());
        env.set("CUSTRA_REGISTRY_DIR", (tmp.path() / "registry").string());
        manager->dump();
    }
    // Runs Sertavo with one switch: its console output; its standard
    // error (the events) in err.
    std::string sertavo(const std::string& sw, std::string* err = nullptr, int exitCode = 0)
    {
        fs::remove(tmp.path() / "out");
        fs::remove(tmp.path() / "err");
        EXPECT_EQ(runToEnd({SERTAVO_PROGRAM, sw}, tmp.path() / "out", tmp.path() / "err"), exitCode);
        if (err)
            *err = slurp(tmp.path() / "err");
        return slurp(tmp.path() / "out");
    }
    std::vector<std::string> calls()
    {
        std::vector<std::string> out;
        std::istringstream in(manager->dump());
        for (std::string l; std::getline(in, l);)
            if (l.rfind("call ", 0) == 0)
                out.push_back(l.substr(5));
        return out;
    }

    TempFolder tmp;
    EnvGuard env;
    std::unique_ptr<PrivateManager> manager;
    fs::path units, svc;
};

const std::string kProgram = SERTAVO_PROGRAM;

std::string expectedSocketUnit(const std::string& socket, const std::string& group)
{
    return "[Unit]\nDescription=Zelm Custra install service socket\n\n[Socket]\nListenStream=" + socket +
           "\nSocketUser=root\nSocketGroup=" + group +
           "\nSocketMode=0660\nDirectoryMode=0755\n\n[Install]\nWantedBy=sockets.target\n";
}

TEST_F(ServiceSwitchesTest, InstallReportAndRemove)
{
    std::string err;
    EXPECT_EQ(sertavo("-v", &err), "Sertavo Version 1.0\nThe service is not installed\n");
    // A switch answers and traces nothing of the service's machinery.
    EXPECT_EQ(err.find("CNTService"), std::string::npos) << err;

    EXPECT_EQ(sertavo("-i", &err), "Sertavo installed\n");
    EXPECT_EQ(err.find("CNTService"), std::string::npos) << err;
    auto ev = parseEvents(err);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (std::pair<int, std::string>{100, "The Sertavo service was installed."}));
    EXPECT_EQ(slurp(units / "sertavo.socket"), expectedSocketUnit((svc / "sertavo.sock").string(), "root"));
    EXPECT_EQ(slurp(units / "sertavo.service"),
              "[Unit]\nDescription=Zelm Custra install service\nRequires=sertavo.socket\nAfter=sertavo.socket\n\n"
              "[Service]\nType=simple\nExecStart=" + kProgram + "\nCacheDirectory=custra\nCacheDirectoryMode=0700\n\n[Install]\nAlso=sertavo.socket\n");
    // The configuration names the update client beside the service and
    // no group, so nobody is admitted yet.
    const std::string conf = slurp(svc / "sertavo.conf");
    EXPECT_NE(conf.find("\nGroup=\n"), std::string::npos) << conf;
    EXPECT_NE(conf.find("\nProgram=" + fs::path(kProgram).parent_path().string() + "/Novalink\n"), std::string::npos)
        << conf;
    // No settings folder of its own: the client reads the installation's
    // settings beside its program folder.
    EXPECT_NE(conf.find("\nRegistryFolder=\n"), std::string::npos) << conf;
    // Loaded, but neither enabled nor started: on demand.
    EXPECT_EQ(calls(), (std::vector<std::string>{"Reload"}));

    EXPECT_EQ(sertavo("-I"), "Sertavo is already installed\n");
    EXPECT_EQ(sertavo("-V"), "Sertavo Version 1.0\nThe service is currently installed\n");

    EXPECT_EQ(sertavo("-u", &err), "Sertavo removed. (You must delete the file (" + kProgram + ") yourself.)\n");
    EXPECT_EQ(err.find("CNTService"), std::string::npos) << err;
    ev = parseEvents(err);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (std::pair<int, std::string>{101, "The Sertavo service was removed."}));
    EXPECT_FALSE(fs::exists(units / "sertavo.socket"));
    EXPECT_FALSE(fs::exists(units / "sertavo.service"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"StopUnit sertavo.socket", "StopUnit sertavo.service",
                                                 "DisableUnitFiles sertavo.socket,sertavo.service", "Reload"}));
    EXPECT_EQ(sertavo("-U"), "Sertavo is not installed\n");
    // The configuration an administrator edited stays.
    EXPECT_TRUE(fs::exists(svc / "sertavo.conf"));
}

TEST_F(ServiceSwitchesTest, SocketGroupIsTheAdmittedGroup)
{
    group* g = getgrgid(getegid());
    ASSERT_NE(g, nullptr);
    spit(svc / "sertavo.conf", std::string("Group=") + g->gr_name + "\nProgram=/opt/custra/Novalink\n");
    fs::permissions(svc / "sertavo.conf", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                              fs::perms::others_read);
    EXPECT_EQ(sertavo("-i"), "Sertavo installed\n");
    EXPECT_EQ(slurp(units / "sertavo.socket"), expectedSocketUnit((svc / "sertavo.sock").string(), g->gr_name));
    // An existing configuration is kept as it is.
    EXPECT_EQ(slurp(svc / "sertavo.conf"), std::string("Group=") + g->gr_name + "\nProgram=/opt/custra/Novalink\n");
}

TEST_F(ServiceSwitchesTest, SystemdAcceptsTheUnits)
{
    EXPECT_EQ(sertavo("-i"), "Sertavo installed\n");
    if (!fs::exists("/usr/bin/systemd-analyze"))
        GTEST_SKIP() << "systemd-analyze is not installed: the units are not checked by systemd";
    EnvGuard local;
    // The unit folder first, then systemd's own folders.
    local.set("SYSTEMD_UNIT_PATH", units.string() + ":");
    const int code = runToEnd({"/usr/bin/systemd-analyze", "verify", "--man=no", (units / "sertavo.socket").string(),
                               (units / "sertavo.service").string()},
                              tmp.path() / "verify.out", tmp.path() / "verify.err");
    EXPECT_EQ(code, 0) << slurp(tmp.path() / "verify.err");
    EXPECT_EQ(slurp(tmp.path() / "verify.err"), "");
}

TEST_F(ServiceSwitchesTest, FailuresAreReportedWithTheirErrorNumber)
{
    manager->fail("Reload", "org.freedesktop.DBus.Error.Failed");
    std::string out = sertavo("-i", nullptr, 1);
    EXPECT_EQ(out.rfind("Sertavo failed to install. Error ", 0), 0u) << out;
    EXPECT_NE(out, "Sertavo failed to install. Error 0\n");
    // Not installed: nothing makes a later run say it is.
    EXPECT_EQ(sertavo("-v"), "Sertavo Version 1.0\nThe service is not installed\n");
    manager->fail("Reload", "");
    EXPECT_EQ(sertavo("-i"), "Sertavo installed\n");

    std::string err;
    manager->fail("StopUnit sertavo.socket", "org.freedesktop.DBus.Error.AccessDenied");
    out = sertavo("-u", &err, 1);
    EXPECT_EQ(out.rfind("Could not remove Sertavo. Error ", 0), 0u) << out;
    auto ev = parseEvents(err);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (std::pair<int, std::string>{102, "The Sertavo service could not be removed."}));
    // Nothing removed.
    EXPECT_TRUE(fs::exists(units / "sertavo.socket"));
    EXPECT_TRUE(fs::exists(units / "sertavo.service"));
}

TEST_F(ServiceSwitchesTest, StartedByHandItEndsWithZeroUnlessAskedToServeInTheForeground)
{
    // Outside the service manager any other switch ends at once, serving nothing.
    EnvGuard local;
    local.set("INVOCATION_ID", std::nullopt);
    local.set("LISTEN_FDS", std::nullopt);
    EXPECT_EQ(runToEnd({SERTAVO_PROGRAM, "-x"}, tmp.path() / "x.out", tmp.path() / "x.err"), 0);
    EXPECT_EQ(slurp(tmp.path() / "x.out"), "");
    EXPECT_EQ(slurp(tmp.path() / "x.err"), "Sertavo wird vom Dienstverwalter über sertavo.socket gestartet und endet "
                                           "hier; -f bedient Anfragen im Vordergrund.\n");
    EXPECT_FALSE(fs::exists(svc / "sertavo.sock"));
    // -f: it starts serving, and stops when asked.
    pid_t pid = spawnLogged({SERTAVO_PROGRAM, "-f"}, tmp.path() / "run.out", tmp.path() / "run.err");
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(waitUntil(tmp.path(), [&] { return slurp(tmp.path() / "run.err").find("Event 105") != std::string::npos; }));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(slurp(tmp.path() / "run.out"), "");
}

// Without a service manager (no system bus): -i writes the units and says
// how to enable them, -u removes what -i wrote; both end with 0, and a real
// failure ends with 1.
TEST_F(ServiceSwitchesTest, WithoutAServiceManagerTheUnitsAreWrittenAndRemoved)
{
    EnvGuard local;
    local.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (tmp.path() / "no-bus").string());
    std::string err;
    const std::string out = sertavo("-i", &err);
    EXPECT_EQ(out, "Sertavo installed\nNo service manager is running: the units are in " + units.string() +
                       ". Once systemd runs, enable them with \"systemctl daemon-reload && systemctl enable --now "
                       "sertavo.socket\".\n");
    EXPECT_TRUE(fs::exists(units / "sertavo.socket"));
    EXPECT_TRUE(fs::exists(units / "sertavo.service"));
    EXPECT_EQ(sertavo("-v"), "Sertavo Version 1.0\nThe service is currently installed\n");
    EXPECT_EQ(sertavo("-u"), "Sertavo removed. (You must delete the file (" + kProgram + ") yourself.)\n");
    EXPECT_FALSE(fs::exists(units / "sertavo.socket"));
    EXPECT_FALSE(fs::exists(units / "sertavo.service"));
    EXPECT_EQ(sertavo("-v"), "Sertavo Version 1.0\nThe service is not installed\n");
    // A unit folder that cannot be made is a real failure: exit code 1.
    spit(tmp.path() / "datei", "x");
    local.set("CUSTRA_UNIT_DIR", (tmp.path() / "datei" / "units").string());
    fs::remove(tmp.path() / "out");
    EXPECT_EQ(runToEnd({SERTAVO_PROGRAM, "-i"}, tmp.path() / "out", tmp.path() / "err"), 1);
    EXPECT_EQ(slurp(tmp.path() / "out"), "Sertavo failed to install. Error 20 (" + std::string(std::strerror(ENOTDIR)) +
                                             ": " + (tmp.path() / "datei" / "units").string() + ")\n");
    // A fresh machine lacks the unit folder and the folders above it
    // (/usr/local/lib/systemd/system), and the configuration's folder: made.
    local.set("CUSTRA_UNIT_DIR", (tmp.path() / "usr/local/lib/systemd/system").string());
    local.set("CUSTRA_SERTAVO_DIR", (tmp.path() / "etc/custra").string());
    EXPECT_EQ(runToEnd({SERTAVO_PROGRAM, "-i"}, tmp.path() / "out", tmp.path() / "err"), 0) << slurp(tmp.path() / "out");
    EXPECT_TRUE(fs::exists(tmp.path() / "usr/local/lib/systemd/system/sertavo.socket"));
    EXPECT_TRUE(fs::exists(tmp.path() / "etc/custra/sertavo.conf"));
}

} // namespace
