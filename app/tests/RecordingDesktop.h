// A desktop laid out in a test folder: a recording browser (known to the
// mail and browser helpers as the found browser) and a recording xdg-email,
// the folder alone on PATH. The browser is started without waiting, so it
// appends its arguments to a log and then signals through a named pipe;
// xdg-email runs to its end and leaves its arguments behind.
#pragma once

#include "core/MailBrowser.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace apptest {

class RecordingDesktop {
public:
    explicit RecordingDesktop(const std::string& folder)
        : bin_(folder + "/bin"), rohr_(folder + "/browser-rohr"), browserLog_(folder + "/browser.txt"),
          mailLog_(folder + "/xdg-email.txt")
    {
        std::filesystem::create_directories(bin_);
        ::mkfifo(rohr_.c_str(), 0600);
        // One line per start: the argument count, then each argument, "|" after each.
        // It keeps none of the test's descriptors, so a start nobody waits
        // for never holds the test's output open.
        skript("browser", "exec </dev/null >/dev/null 2>&1\nprintf '%s|' \"$#\" \"$@\" >> '" + browserLog_ + "'\nprintf '\\n' >> '" + browserLog_ +
                              "'\necho x > '" + rohr_ + "'\n");
        mailProgramm(true);
        if (const char* p = std::getenv("PATH"))
            altPath_ = p;
        ::setenv("PATH", bin_.c_str(), 1);
        altBrowser_ = core::gBrowserPfad;
        core::gBrowserPfad = bin_ + "/browser";
    }
    ~RecordingDesktop()
    {
        // A start nobody waited for is let go.
        const int fd = ::open(rohr_.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
        core::gBrowserPfad = altBrowser_;
        if (altPath_)
            ::setenv("PATH", altPath_->c_str(), 1);
        else
            ::unsetenv("PATH");
    }
    RecordingDesktop(const RecordingDesktop&) = delete;
    RecordingDesktop& operator=(const RecordingDesktop&) = delete;

    // The browser's starts since the last call, waiting for the one that is
    // under way; with erwartet false, a start of our own ("ENDE") is waited
    // for instead, so that the log shows whether another start came before.
    std::string browserStarts(bool erwartet = true)
    {
        if (!erwartet)
            core::StartBrowser("ENDE");
        { std::ifstream warten(rohr_); std::string x; std::getline(warten, x); }
        std::string log = lesen(browserLog_);
        std::filesystem::remove(browserLog_);
        return log;
    }
    // The arguments of xdg-email's last run (empty when it did not run since
    // the last call).
    std::vector<std::string> mailArgumente()
    {
        std::vector<std::string> args;
        const std::string text = lesen(mailLog_);
        std::filesystem::remove(mailLog_);
        for (std::size_t a = 0; a < text.size();) {
            const std::size_t e = text.find("\n--\n", a);
            if (e == std::string::npos)
                break;
            args.push_back(text.substr(a, e - a));
            a = e + 4;
        }
        return args;
    }
    // xdg-email there (recording) or gone.
    void mailProgramm(bool da)
    {
        if (da)
            skript("xdg-email", "for a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > '" + mailLog_ + "'\nexit 0\n");
        else
            std::filesystem::remove(bin_ + "/xdg-email");
    }
    const std::string& bin() const { return bin_; }

private:
    void skript(const std::string& name, const std::string& body)
    {
        const std::string p = bin_ + "/" + name;
        std::ofstream(p, std::ios::trunc) << "#!/bin/sh\n" << body;
        std::filesystem::permissions(p, std::filesystem::perms::owner_all);
    }
    static std::string lesen(const std::string& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::string bin_, rohr_, browserLog_, mailLog_;
    std::optional<std::string> altPath_;
    std::string altBrowser_;
};

} // namespace apptest
