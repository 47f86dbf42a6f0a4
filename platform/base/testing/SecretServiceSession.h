// A private session bus with gnome-keyring's Secret Service on it, for the
// tests of stored passwords: dbus-daemon and gnome-keyring-daemon
// (--unlock --components=secrets, the keyring password on stdin, HOME a
// temporary folder), so nothing prompts and the user's own keyring is never
// touched. The process environment points at the bus while the object
// lives (activate sets it again); the destructor ends both daemons and
// restores it.
#pragma once

#include "platform/base/testing/PeerProcess.h"
#include "platform/base/testing/TempFolder.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace base::test {

class SecretServiceSession {
public:
    // home: an empty temporary folder for the keyring's files.
    explicit SecretServiceSession(const std::string& home)
    {
        remember("DBUS_SESSION_BUS_ADDRESS", oldBus_);
        const std::string out = commandOutput("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null");
        const std::size_t nl = out.find('\n');
        if (nl == std::string::npos)
            return;
        address_ = out.substr(0, nl);
        busPid_ = std::atoi(out.c_str() + nl + 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
        const std::string run = home + "/run";
        ::mkdir(run.c_str(), 0700);
        commandOutput("printf 'Test-Schluesselbund' | HOME='" + home + "' XDG_RUNTIME_DIR='" + run +
                      "' gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null 2>&1");
        // The forked daemon takes its name on the bus a moment later.
        commandOutput("gdbus wait --session --timeout 10 org.freedesktop.secrets 2>/dev/null");
        const std::string reply = commandOutput(
            "dbus-send --session --print-reply --dest=org.freedesktop.DBus / "
            "org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets 2>/dev/null");
        if (const std::size_t at = reply.find("uint32 "); at != std::string::npos)
            keyringPid_ = std::atoi(reply.c_str() + at + 7);
    }
    ~SecretServiceSession()
    {
        for (pid_t p : {keyringPid_, busPid_})
            if (p > 0)
                ::kill(p, SIGTERM);
        if (oldBus_)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", oldBus_->c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    SecretServiceSession(const SecretServiceSession&) = delete;
    SecretServiceSession& operator=(const SecretServiceSession&) = delete;

    // The one session of a test program, started at the first call and
    // ended at exit. The library's connection to a bus lasts for the
    // process, so suites share this bus rather than start their own; a
    // test disconnects the library before it ends (secret::disconnectService).
    static SecretServiceSession& shared()
    {
        static TempFolder home("keyring");
        static SecretServiceSession session(home.path());
        return session;
    }

    // Both daemons came up.
    bool available() const { return busPid_ > 0 && keyringPid_ > 0; }
    // Points the environment at this bus again (after a test unset it).
    void activate() const { ::setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1); }
    // What secret-tool finds for the attribute item = name ("" none).
    static std::string lookup(const std::string& schemaItem)
    {
        return commandOutput("secret-tool lookup item '" + schemaItem + "' 2>/dev/null");
    }

private:
    static void remember(const char* name, std::optional<std::string>& into)
    {
        if (const char* v = std::getenv(name))
            into = v;
    }
    std::optional<std::string> oldBus_;
    std::string address_;
    pid_t busPid_ = -1;
    pid_t keyringPid_ = -1;
};

}  // namespace base::test
