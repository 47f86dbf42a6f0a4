/*
 * Starts helper programs with posix_spawn, and finds program files through PATH and running
 * processes through /proc. The starting functions build an ArgVector and pass on this process's
 * environment; they differ in who reaps the child. runAndWait and runAndRead wait for it
 * themselves, startDetached leaves that to a background thread, and startWithDescriptor returns
 * the process id, which the caller then polls with childEnded. Nothing is kept between calls, so
 * that id is the caller's only hold on the child.
 */
#include "platform/files/Process.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program; handing it to spawn gives the child the
// environment of this process.
extern char** environ;

namespace files {
namespace {

// The program name and its arguments as the NULL-ended vector that spawn takes.
struct ArgVector {
    ArgVector(const std::string& program, const std::vector<std::string>& args) : words(1, program)
    {
        words.insert(words.end(), args.begin(), args.end());
        // Pointers are taken only after words is complete, since a growing vector moves its
        // strings and would leave earlier pointers dangling.
        for (auto& w : words)
            pointers.push_back(w.data());
        pointers.push_back(nullptr);
    }
    char** data() { return pointers.data(); }
    std::vector<std::string> words;
    // These point into words, so an ArgVector has to outlive the spawn call and is used in place,
    // not copied.
    std::vector<char*> pointers;
};

} // namespace

std::string findInPath(const std::string& program)
{
    if (program.empty())
        return {};
    if (program.find('/') != std::string::npos)
        return ::access(program.c_str(), X_OK) == 0 ? program : std::string();
    const char* path = std::getenv("PATH");
    // Only an unset PATH gets this default. A PATH that is set but empty holds one empty entry,
    // the current folder.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The "<=" lets an empty last entry count: in "/bin:" the second round starts at 5, the size
    // of the text, and searches the current folder.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        // An empty entry is the current folder.
        const std::string folder = end > start ? folders.substr(start, end - start) : std::string(".");
        const std::string candidate = folder + "/" + program;
        struct stat st{};
        // Folders carry the execute permission too, so access alone would accept a folder with the
        // program's name.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return {};
}

std::string startedProgramPath(const std::string& argv0)
{
    std::string path = argv0.find('/') == std::string::npos ? findInPath(argv0) : argv0;
    struct stat st {};
    // argv0 is whatever the starting process passed, so it counts only when it leads to a regular
    // file.
    if (!path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        if (path.front() != '/') {
            char here[PATH_MAX];
            // "./app" started in "/opt/x" becomes "/opt/x/./app".
            if (::getcwd(here, sizeof here))
                path = std::string(here) + "/" + path;
        }
        return path;
    }
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no closing zero byte, so the text is built from the returned length.
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

bool runAndWait(const std::string& program, const std::vector<std::string>& args)
{
    ArgVector argv(program, args);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    // A signal handled by this process can interrupt the wait, which is then repeated; after
    // another error there is no status to judge.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A child ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool startDetached(const std::string& programPath, const std::vector<std::string>& args)
{
    if (programPath.empty() || programPath.front() != '/')
        return false;  // only a program file named by its full path
    ArgVector argv(programPath, args);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // In a session of its own the child is not hit by the hangup or Ctrl+C of the terminal this
    // process runs in.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // glibc reports a failed exec here, so a file that cannot run is false.
    const int rc = ::posix_spawn(&pid, programPath.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return false;
    // Without a wait the ended child would stay a zombie as long as this process runs. The thread
    // is detached so the caller goes on at once, and takes pid by value because it outlives this
    // call.
    std::thread([pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

namespace {

// Closes a descriptor once, at scope end at the latest.
struct Fd {
    int fd = -1;
    ~Fd() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        // The number may soon belong to another open file, so it is forgotten at once and the
        // destructor does not close it again.
        fd = -1;
    }
};

} // namespace

ProcessOutput runAndRead(const std::string& program, const std::vector<std::string>& args, int timeoutMs,
                         std::size_t maxOutput)
{
    using Clock = std::chrono::steady_clock;
    // One deadline covers both the reading and the wait for the exit, on a clock that changes of
    // the system time do not move. A limit of 0 or less still starts the program, but then counts
    // as passed at once.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    ProcessOutput result;
    int ends[2];
    // Close-on-exec keeps a program started meanwhile by another thread from inheriting the write
    // end, which would delay the end of output.
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return result;
    Fd lesen{ends[0]};
    Fd schreiben{ends[1]};

    ArgVector argv(program, args);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The copy made on descriptor 1 lacks the close-on-exec flag and stays open in the child,
    // while the pipe's original ends close there.
    posix_spawn_file_actions_adddup2(&actions, schreiben.fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    schreiben.reset();  // only the child writes; EOF comes when it is done
    if (rc != 0)
        return result;
    result.started = true;

    auto restMs = [&] {
        const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Never negative, because poll takes a negative time as waiting without limit.
        return static_cast<int>(std::max<long long>(0, rest));
    };
    // Read until end of output or the time limit.
    char buf[4096];
    bool eof = false;
    while (!eof) {
        const int rest = restMs();
        if (rest == 0) {
            result.timedOut = true;
            break;
        }
        pollfd p{lesen.fd, POLLIN, 0};
        const int n = ::poll(&p, 1, rest);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;  // cannot wait for output: the exit status still tells
        }
        if (n == 0)
            continue;  // the limit is checked at the top
        const ssize_t got = ::read(lesen.fd, buf, sizeof buf);
        if (got > 0) {
            // With maxOutput 10 and 8 bytes held, a read of 5 leaves room for 2: these are kept, 3
            // are dropped and truncated is set. The inner min keeps the unsigned subtraction from
            // wrapping.
            const std::size_t room = maxOutput - std::min(maxOutput, result.output.size());
            const std::size_t take = std::min(room, static_cast<std::size_t>(got));
            result.output.append(buf, take);
            if (take < static_cast<std::size_t>(got))
                result.truncated = true;
        } else if (got == 0 || errno != EINTR) {
            // A read error other than an interruption ends the reading just as the real end of
            // output does.
            eof = true;
        }
    }
    // Output ended (or the limit passed): the program has until the limit
    // to exit; one still running then is killed.
    int status = 0;
    for (;;) {
        // Asked without blocking, since a program may close its output and run on. The question
        // comes before the limit is checked, so a program that has already exited is reaped rather
        // than killed.
        const pid_t w = ::waitpid(pid, &status, WNOHANG);
        if (w == pid)
            break;
        if (w < 0 && errno != EINTR) {
            result.exitCode = -1;
            return result;
        }
        if (w == 0 && (result.timedOut || restMs() == 0)) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            // SIGKILL cannot be caught, so this blocking wait only collects the child and leaves
            // no zombie. exitCode keeps its -1.
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return result;
        }
        // poll without descriptors is a plain sleep, here of at most 10 ms and not beyond the
        // deadline.
        if (w == 0)
            ::poll(nullptr, 0, std::min(restMs(), 10));  // a short wait for its exit
    }
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

namespace {
// Works byte by byte, so a UTF-8 character of two bytes becomes two escapes. keepSlash leaves the
// separators of a path readable; without it "/" becomes "%2F".
std::string encode(const std::string& text, bool keepSlash)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || (keepSlash && c == '/') || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The upper and lower four bits each give one digit: a blank, 0x20, becomes "%20". An
            // unsigned c keeps both indexes within 0 to 15.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
} // namespace

std::string percentEncodePath(const std::string& path) { return encode(path, true); }
std::string percentEncode(const std::string& text) { return encode(text, false); }

int startWithDescriptor(const std::string& programPath, const std::vector<std::string>& args, int fd)
{
    ArgVector argv(programPath, args);
    // dup2 onto 3 clears close-on-exec there; a descriptor that already is 3
    // is first moved away so that dup2 does not keep its flag.
    int source = fd;
    int moved = -1;
    if (fd == 3) {
        // Asks for the lowest free number from 4 on, so the copy cannot land on 3 again; its
        // close-on-exec flag keeps it out of the child.
        moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 4);
        if (moved < 0)
            return -1;
        source = moved;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, source, 3);
    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, programPath.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // Only the temporary copy is closed; fd itself stays open and remains the caller's.
    if (moved >= 0)
        ::close(moved);
    return rc == 0 ? pid : -1;
}

bool childEnded(int pid, int* exitCode)
{
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == 0)
        return false;
    // A waitpid error, as for a child already reaped, also counts as ended, with code -1. The exit
    // code can be collected only once, so the caller has to keep it from the first true result.
    if (exitCode)
        *exitCode = r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
}

std::vector<int> ancestorProcesses()
{
    std::vector<int> chain;
    // The first process has parent 0, which ends the walk. The bound of 4096 stops it even if ids
    // reused meanwhile formed a circle.
    for (pid_t pid = ::getppid(); pid > 0 && chain.size() < 4096;) {
        chain.push_back(pid);
        // The parent's id is the fourth field of /proc/<pid>/stat, after the
        // program name in parentheses (which may itself hold blanks).
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string stat;
        std::getline(in, stat);
        // The last ")" is sought because the name may hold one itself: in "42 (a) b) S 7" the text
        // after it is " S 7", giving parent 7.
        const std::size_t close = stat.rfind(')');
        // A process that ended meanwhile leaves the line empty; the ancestors found so far are
        // returned.
        if (close == std::string::npos)
            break;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) != 2)
            break;
        pid = parent;
    }
    return chain;
}

std::string fileUri(const std::string& absolutePath)
{
    return "file://" + percentEncodePath(absolutePath);
}

std::vector<RunningProgram> processesOf(const std::string& programPath)
{
    std::vector<RunningProgram> found;
    struct stat program {};
    if (::stat(programPath.c_str(), &program) != 0 || !S_ISREG(program.st_mode))
        return found;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return found;
    const pid_t self = ::getpid();
    while (dirent* e = ::readdir(proc)) {
        const std::string name = e->d_name;
        // Process folders in /proc have purely numeric names; the other entries describe the
        // system.
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        const int pid = std::atoi(name.c_str());
        if (pid == self)
            continue;
        const std::string base = "/proc/" + name;
        struct stat exe {};
        bool same = false;
        // stat follows the exe link to the file actually running, so a process still running a
        // since replaced program file has another inode and does not match.
        if (::stat((base + "/exe").c_str(), &exe) == 0) {
            same = exe.st_dev == program.st_dev && exe.st_ino == program.st_ino;
        } else {
            // Another user's process: its first argument, when absolute.
            std::ifstream in(base + "/cmdline", std::ios::binary);
            std::string argv0;
            // The arguments in cmdline are separated by zero bytes, so reading up to the first one
            // gives the first argument.
            std::getline(in, argv0, '\0');
            struct stat first {};
            same = !argv0.empty() && argv0[0] == '/' && ::stat(argv0.c_str(), &first) == 0 &&
                   first.st_dev == program.st_dev && first.st_ino == program.st_ino;
        }
        if (!same)
            continue;
        struct stat owner {};
        if (::stat(base.c_str(), &owner) != 0)
            continue;  // ended meanwhile
        RunningProgram r;
        r.pid = pid;
        // getpwuid returns storage that its next call may overwrite, so the name is copied at
        // once. A user id without an account entry gives null.
        if (const passwd* pw = ::getpwuid(owner.st_uid))
            r.user = pw->pw_name;
        else
            r.user = std::to_string(owner.st_uid);
        found.push_back(std::move(r));
    }
    ::closedir(proc);
    // The order of directory entries is not defined; sorting by id gives callers a stable list.
    std::sort(found.begin(), found.end(), [](const RunningProgram& a, const RunningProgram& b) { return a.pid < b.pid; });
    return found;
}

} // namespace files
