// An X server with a window manager for the tests that check what a real
// desktop does with the windows (stacking, focus): Xvfb on a display of its
// own, openbox on it, and what xprop and xdotool tell of and do to its
// windows. The session ends both programs when it goes. A machine without
// one of the programs, or where one does not start, gives a session that
// is not ok(), with the reason: its tests skip.
//
// No Qt in this header.
#pragma once

#include "platform/base/testing/PeerProcess.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qtbackend::test {

class X11Session {
public:
    X11Session()
    {
        for (const char* program : {"Xvfb", "openbox", "xprop", "xdotool"})
            if (!onPath(program)) {
                reason_ = std::string(program) + " is not installed: the real window system cannot be checked";
                return;
            }
        int fds[2];
        if (::pipe(fds) != 0) {
            reason_ = "no pipe for Xvfb";
            return;
        }
        xvfb_ = ::fork();
        if (xvfb_ == 0) {
            ::close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (number.empty()) {
            reason_ = "Xvfb did not start: the real window system cannot be checked";
            return;
        }
        display_ = ":" + number;
        wm_ = ::fork();
        if (wm_ == 0) {
            ::setenv("DISPLAY", display_.c_str(), 1);
            ::execlp("openbox", "openbox", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // The window manager is up once it names itself on the root window.
        if (!settle([&] { return holds(xprop("-root _NET_SUPPORTING_WM_CHECK"), "0x"); })) {
            reason_ = "openbox did not start: the real window system cannot be checked";
            return;
        }
        ok_ = true;
    }
    ~X11Session()
    {
        for (pid_t p : {wm_, xvfb_})
            if (p > 0) {
                ::kill(p, SIGTERM);
                ::waitpid(p, nullptr, 0);
            }
    }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    bool ok() const { return ok_; }
    const std::string& reason() const { return reason_; }
    // ":<n>", for DISPLAY.
    const std::string& display() const { return display_; }

    // What xprop says with these arguments ("" when it fails).
    std::string xprop(const std::string& args) const
    {
        return base::test::commandOutput("DISPLAY=" + display_ + " xprop " + args + " 2>/dev/null");
    }
    // The window with the keyboard focus as the window manager says (0 none).
    std::uint32_t activeWindow() const
    {
        const std::vector<std::uint32_t> ids = idsOf(xprop("-root _NET_ACTIVE_WINDOW"));
        return ids.empty() ? 0u : ids.front();
    }
    // The managed windows from bottom to top.
    std::vector<std::uint32_t> stacking() const { return idsOf(xprop("-root _NET_CLIENT_LIST_STACKING")); }
    // Whether upper lies above lower in the stacking (both managed).
    bool above(std::uint32_t upper, std::uint32_t lower) const
    {
        const std::vector<std::uint32_t> ids = stacking();
        std::size_t u = ids.size(), l = ids.size();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i] == upper) u = i;
            if (ids[i] == lower) l = i;
        }
        return u < ids.size() && l < ids.size() && u > l;
    }
    // Whether the window manager shows the window (it is mapped by it).
    bool mapped(std::uint32_t id) const { return holds(xprop("-id " + std::to_string(id) + " WM_STATE"), "Normal"); }
    // The window's _NET_WM_STATE atoms.
    std::string wmState(std::uint32_t id) const { return xprop("-id " + std::to_string(id) + " _NET_WM_STATE"); }
    // A click into the window once it is shown; true once it has the focus.
    bool click(std::uint32_t id) const
    {
        if (!settle([&] { return mapped(id); }))
            return false;
        (void)std::system(("DISPLAY=" + display_ + " xdotool mousemove --window " + std::to_string(id) +
                           " 200 200 click 1 >/dev/null 2>&1")
                              .c_str());
        return settle([&] { return activeWindow() == id; });
    }

    // Waits, for at most about ten seconds, until done() holds.
    static bool settle(const std::function<bool()>& done)
    {
        for (int i = 0; i < 200; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    static bool holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
    // A window id as xprop writes it.
    static std::string hexId(std::uint32_t id)
    {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", id);
        return text;
    }

private:
    static bool onPath(const char* program)
    {
        return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
    }
    // The hexadecimal ids in an xprop answer, in order.
    static std::vector<std::uint32_t> idsOf(const std::string& out)
    {
        std::vector<std::uint32_t> ids;
        for (std::size_t at = out.find("0x"); at != std::string::npos; at = out.find("0x", at + 2))
            ids.push_back(static_cast<std::uint32_t>(std::stoul(out.substr(at), nullptr, 16)));
        return ids;
    }

    std::string display_;
    std::string reason_;
    pid_t xvfb_ = -1;
    pid_t wm_ = -1;
    bool ok_ = false;
};

// This test program started once more on the session's display (Qt on
// xcb), running the tests of filter (disabled ones too) with the given
// environment: its standard input takes commands, its standard output
// gives lines to wait for.
class X11Role {
public:
    X11Role(const X11Session& x, const std::string& filter,
            const std::vector<std::pair<std::string, std::string>>& environment = {})
    {
        int to[2], from[2];
        // Close-on-exec: another role's process must not hold this one's
        // input open, or it never sees the end of it.
        if (::pipe2(to, O_CLOEXEC) != 0 || ::pipe2(from, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(to[0], 0);
            ::dup2(from[1], 1);
            ::setenv("DISPLAY", x.display().c_str(), 1);
            ::setenv("QT_QPA_PLATFORM", "xcb", 1);
            for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
            char self[4096] = {};
            const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
            if (n <= 0) ::_exit(127);
            const std::string only = "--gtest_filter=" + filter;
            ::execl(self, self, "--gtest_also_run_disabled_tests", only.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(to[0]);
        ::close(from[1]);
        in_ = ::fdopen(to[1], "w");
        out_ = from[0];
    }
    ~X11Role() { end(); }
    X11Role(const X11Role&) = delete;
    X11Role& operator=(const X11Role&) = delete;

    void command(const std::string& c)
    {
        if (!in_) return;
        std::fprintf(in_, "%s\n", c.c_str());
        std::fflush(in_);
    }
    // The rest of the next line it writes that starts with prefix; nullopt
    // when it ends first or writes no such line within timeoutMs.
    std::optional<std::string> lineAfter(const std::string& prefix, int timeoutMs = 120000)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            for (std::size_t nl = buffer_.find('\n'); nl != std::string::npos; nl = buffer_.find('\n')) {
                const std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (out_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd p{out_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
            char chunk[4096];
            const ssize_t n = ::read(out_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Ends its input and waits for it: its exit status (-1 not started).
    int end()
    {
        if (in_) {
            std::fclose(in_);
            in_ = nullptr;
        }
        // What it still writes is read to its end, so it never waits for
        // room in the pipe.
        while (out_ >= 0) {
            pollfd p{out_, POLLIN, 0};
            char chunk[4096];
            if (::poll(&p, 1, 60000) <= 0 || ::read(out_, chunk, sizeof chunk) <= 0) break;
        }
        int status = -1;
        if (pid_ > 0) {
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (out_ >= 0) {
            ::close(out_);
            out_ = -1;
        }
        return status;
    }

private:
    FILE* in_ = nullptr;
    int out_ = -1;       // its standard output
    std::string buffer_; // what it wrote that no line was taken from yet
    pid_t pid_ = -1;
};

// The next line on standard input (a role's command), while events are
// served in between by serve(); "" at its end.
inline std::string nextCommandLine(const std::function<void()>& serve)
{
    std::string line;
    for (;;) {
        serve();
        pollfd p{0, POLLIN, 0};
        if (::poll(&p, 1, 10) <= 0) continue;
        char c = 0;
        if (::read(0, &c, 1) != 1) return line;
        if (c == '\n') return line;
        line += c;
    }
}

} // namespace qtbackend::test
