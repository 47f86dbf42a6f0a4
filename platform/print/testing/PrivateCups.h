// A CUPS scheduler of the test program's own: started in the build folder
// with its own configuration, spool and socket (never the system's), with
// one queue "CustraTest" from the small PPD of the print tests (A4, A5,
// Letter; an upper and a lower tray) on a file device. CUPS_SERVER points
// the process at it, so create it before anything asks CUPS (a gtest
// environment does). The scheduler stops when the object goes.
//
// Tests that need it skip with the reason when it could not start:
//   if (!cups().available()) GTEST_SKIP() << cups().reason();
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace print::testing {

inline constexpr const char* testQueue = "CustraTest";

class PrivateCups {
public:
    // folder: a fresh folder below which the scheduler keeps everything.
    explicit PrivateCups(const std::filesystem::path& folder) : root_(folder)
    {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        for (const char* sub : {"spool", "cache", "state", "temp", "logs", "ppd"})
            std::filesystem::create_directories(root_ / sub, ec);
        socket_ = (root_ / "cups.sock").string();
        if (socket_.size() >= sizeof(sockaddr_un{}.sun_path)) {
            reason_ = "socket path too long: " + socket_;
            return;
        }
        const char* cupsd = "/usr/sbin/cupsd";
        if (::access(cupsd, X_OK) != 0) {
            reason_ = "cupsd is not installed (package cups)";
            return;
        }
        writeConfig();
        const std::string conf = (root_ / "cupsd.conf").string();
        const std::string files = (root_ / "cups-files.conf").string();
        const std::string log = (root_ / "logs" / "stdout").string();
        pid_ = spawn({cupsd, "-f", "-c", conf, "-s", files}, log);
        if (pid_ <= 0 || !waitForSocket()) {
            reason_ = "cupsd did not start (see " + (root_ / "logs").string() + ")";
            stop();
            return;
        }
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        // From the source folder the build names: __FILE__ is relative to
        // the build folder where ccache rewrites paths (CCACHE_BASEDIR), and
        // lpadmin runs in the test's own folder.
        const std::string ppd = (std::filesystem::path(CUSTRA_SOURCE_DIR) / "platform" / "print" / "tests" / "data" /
                                 "CustraTest.ppd").string();
        const pid_t admin = spawn({"/usr/sbin/lpadmin", "-p", testQueue, "-E", "-v", "file:///dev/null", "-P", ppd,
                                   "-L", "Baubüro 2", "-D", "Testdrucker"},
                                  (root_ / "logs" / "lpadmin").string());
        int status = 0;
        if (admin <= 0 || ::waitpid(admin, &status, 0) != admin || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            reason_ = "the test queue could not be added (lpadmin)";
            stop();
            return;
        }
        available_ = true;
    }
    ~PrivateCups() { stop(); }
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool available() const { return available_; }
    const std::string& reason() const { return reason_; }
    const std::string& socketPath() const { return socket_; }

    void stop()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
        if (available_)
            ::unsetenv("CUPS_SERVER");
        available_ = false;
    }

private:
    void writeConfig() const
    {
        std::ofstream conf(root_ / "cupsd.conf");
        conf << "Listen " << socket_ << "\nLogLevel warn\nBrowsing Off\nDefaultAuthType None\nWebInterface No\n"
             << "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
             << "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
             << "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        std::ofstream files(root_ / "cups-files.conf");
        const std::string r = root_.string();
        files << "FileDevice Yes\nServerRoot " << r << "\nRequestRoot " << r << "/spool\nCacheDir " << r
              << "/cache\nStateDir " << r << "/state\nTempDir " << r << "/temp\nErrorLog " << r
              << "/logs/error_log\nAccessLog " << r << "/logs/access_log\nPageLog " << r
              << "/logs/page_log\nSystemGroup root\n";
    }

    static pid_t spawn(const std::vector<std::string>& args, const std::string& log)
    {
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0 ? pid : -1;
    }

    // The scheduler is up once its socket takes a connection (at most 10 s).
    bool waitForSocket()
    {
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        socket_.copy(addr.sun_path, sizeof addr.sun_path - 1);
        for (int i = 0; i < 500; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            const bool up = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            if (fd >= 0)
                ::close(fd);
            if (up)
                return true;
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1; // it ended at start
                return false;
            }
            const timespec pause{0, 20'000'000};
            ::nanosleep(&pause, nullptr);
        }
        return false;
    }

    std::filesystem::path root_;
    std::string socket_;
    std::string reason_;
    pid_t pid_ = -1;
    bool available_ = false;
};

} // namespace print::testing
