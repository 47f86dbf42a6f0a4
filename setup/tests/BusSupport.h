// A private system bus for the tests: a dbus-daemon of its own in a
// temporary folder, and the Python peer that plays systemd's manager on
// it (helpers/manager_peer.py). DBUS_SYSTEM_BUS_ADDRESS points there while
// the fixture lives.
#pragma once

#include "ServiceSupport.h"

#include <systemd/sd-bus.h>

namespace setuptest {

class PrivateManager {
public:
    explicit PrivateManager(const fs::path& folder) : folder_(folder)
    {
        const fs::path conf = folder / "bus.conf";
        spit(conf, "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig>\n"
                   "  <type>custom</type>\n"
                   "  <listen>unix:path=" + (folder / "bus").string() + "</listen>\n"
                   "  <auth>EXTERNAL</auth>\n"
                   "  <policy context=\"default\">\n"
                   "    <allow user=\"*\"/>\n"
                   "    <allow own=\"*\"/>\n"
                   "    <allow send_destination=\"*\"/>\n"
                   "    <allow receive_sender=\"*\"/>\n"
                   "  </policy>\n"
                   "</busconfig>\n");
        address_ = "unix:path=" + (folder / "bus").string();
        daemon_ = spawnLogged({"/usr/bin/dbus-daemon", "--config-file=" + conf.string(), "--nofork", "--nopidfile"},
                              folder / "bus.out", folder / "bus.err");
        ready_ = daemon_ > 0 && waitUntil(folder, [&] { return fs::exists(folder / "bus"); });
        env_.set("DBUS_SYSTEM_BUS_ADDRESS", address_);
        if (!ready_)
            return;
        peer_ = spawnLogged({"/usr/bin/python3", SERTAVO_MANAGER_PEER,
                             (folder / "peer.ready").string()},
                            folder / "peer.out", folder / "peer.err");
        ready_ = peer_ > 0 && waitUntil(folder, [&] { return fs::exists(folder / "peer.ready"); });
    }
    ~PrivateManager()
    {
        for (pid_t p : {peer_, daemon_})
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
    }
    bool ready() const { return ready_; }
    std::string errors() const { return slurp(folder_ / "bus.err") + slurp(folder_ / "peer.err"); }

    // The peer's control calls.
    void set(const std::string& unit, const std::string& prop, const std::string& value)
    {
        control("Set", "sss", unit.c_str(), prop.c_str(), value.c_str());
    }
    // Starts of the service stay pending for that many state reads (-1
    // for ever, "" starts at once).
    void startPending(const std::string& reads) { control("StartPending", "s", reads.c_str()); }
    // The method call (as the peer names it, "EnableUnitFiles a,b") fails
    // with the error; "" makes it succeed again.
    void fail(const std::string& call, const std::string& error) { control("Fail", "ss", call.c_str(), error.c_str()); }
    void failProperty(const std::string& prop) { control("FailProperty", "s", prop.c_str()); }
    // The units' states ("unit NAME ActiveState=.. LoadState=.. UnitFileState=..")
    // and the calls since the last dump ("call NAME ARGS"), one a line.
    std::string dump()
    {
        std::string out;
        sd_bus* bus = nullptr;
        if (sd_bus_open_system(&bus) < 0)
            return out;
        sd_bus_error e = SD_BUS_ERROR_NULL;
        sd_bus_message* reply = nullptr;
        if (sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1", "custra.test.Peer", "Dump",
                               &e, &reply, "") >= 0) {
            const char* s = nullptr;
            if (sd_bus_message_read(reply, "s", &s) >= 0 && s)
                out = s;
        }
        sd_bus_error_free(&e);
        sd_bus_message_unref(reply);
        sd_bus_flush_close_unref(bus);
        return out;
    }

private:
    template <class... A>
    void control(const char* method, const char* types, A... args)
    {
        sd_bus* bus = nullptr;
        ASSERT_GE(sd_bus_open_system(&bus), 0);
        sd_bus_error e = SD_BUS_ERROR_NULL;
        int r = sd_bus_call_method(bus, "org.freedesktop.systemd1", "/org/freedesktop/systemd1", "custra.test.Peer",
                                   method, &e, nullptr, types, args...);
        EXPECT_GE(r, 0) << method << ": " << (e.message ? e.message : "");
        sd_bus_error_free(&e);
        sd_bus_flush_close_unref(bus);
    }

    fs::path folder_;
    std::string address_;
    EnvGuard env_;
    pid_t daemon_ = -1;
    pid_t peer_ = -1;
    bool ready_ = false;
};

// A temporary folder that goes with the test.
class TempFolder {
public:
    TempFolder()
    {
        std::string tmpl = (fs::temp_directory_path() / "setuptest-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    ~TempFolder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

} // namespace setuptest
