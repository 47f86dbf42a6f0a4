// Test support for the install service: a temporary folder, the built
// daemon run in the foreground with its socket and configuration there, a
// permitted program that records how it was started, and waits on the
// folder's changes (inotify) instead of fixed sleeps.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace setuptest {

namespace fs = std::filesystem;

inline std::string slurp(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void spit(const fs::path& f, const std::string& bytes)
{
    std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
}

// Waits until done() holds, re-checking whenever something in folder
// changes; false after limit.
inline bool waitUntil(const fs::path& folder, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(10000))
{
    int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(in, folder.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_DELETE);
    const auto end = std::chrono::steady_clock::now() + limit;
    bool ok = done();
    while (!ok) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{in, POLLIN, 0};
        // The bound also catches changes that come without an event.
        ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        char buf[4096];
        while (::read(in, buf, sizeof buf) > 0) {
        }
        ok = done();
    }
    ::close(in);
    return ok;
}

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
public:
    void set(const char* name, const std::optional<std::string>& value)
    {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// A child process with its standard output and error in files.
inline pid_t spawnLogged(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int r = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    return r == 0 ? pid : -1;
}

// Runs a program to its end: exit code (-1 when it did not end normally).
inline int runToEnd(const std::vector<std::string>& args, const fs::path& out, const fs::path& err)
{
    pid_t pid = spawnLogged(args, out, err);
    if (pid < 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One start of the recording program.
struct ProgramRun {
    std::string uid;
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string authority;
};

inline std::vector<ProgramRun> parseRuns(const std::string& text)
{
    std::vector<ProgramRun> runs;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        if (l.rfind("run uid=", 0) == 0)
            runs.push_back({l.substr(8), {}, {}, {}});
        else if (runs.empty())
            continue;
        else if (l.rfind("arg ", 0) == 0)
            runs.back().args.push_back(l.substr(4));
        else if (l.rfind("env ", 0) == 0)
            runs.back().env.push_back(l.substr(4));
        else if (l.rfind("authority ", 0) == 0)
            runs.back().authority = l.substr(10);
    }
    return runs;
}

// The events of a log: id and text of each "Event N: text" line.
inline std::vector<std::pair<int, std::string>> parseEvents(const std::string& log)
{
    std::vector<std::pair<int, std::string>> out;
    std::istringstream in(log);
    for (std::string l; std::getline(in, l);) {
        auto at = l.find("Event ");
        if (at == std::string::npos)
            continue;
        auto colon = l.find(": ", at);
        if (colon == std::string::npos)
            continue;
        out.emplace_back(std::atoi(l.c_str() + at + 6), l.substr(colon + 2));
    }
    return out;
}

// A connection to a Unix socket; -1 when it cannot be made.
inline int connectTo(const std::string& path)
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A real unprivileged user in a group of its own, made for the test with
// useradd (root only); both stay for later runs.
struct TestUser {
    uid_t uid = 0;
    gid_t gid = 0;
    std::string group;
};

inline std::optional<TestUser> testUser(const std::string& name, const std::string& groupName)
{
    if (::geteuid() != 0 || !fs::exists("/usr/sbin/useradd"))
        return std::nullopt;
    if (!::getgrnam(groupName.c_str()) && std::system(("/usr/sbin/groupadd " + groupName).c_str()) != 0)
        return std::nullopt;
    if (!::getpwnam(name.c_str()) &&
        std::system(("/usr/sbin/useradd -M -N -g " + groupName + " -s /usr/sbin/nologin " + name).c_str()) != 0)
        return std::nullopt;
    const passwd* pw = ::getpwnam(name.c_str());
    const group* gr = ::getgrnam(groupName.c_str());
    if (!pw || !gr)
        return std::nullopt;
    return TestUser{pw->pw_uid, gr->gr_gid, groupName};
}

} // namespace setuptest
