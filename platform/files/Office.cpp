#include "platform/files/Office.h"

#include "platform/base/Error.h"
#include "platform/files/FileSystem.h"
#include "platform/files/Paths.h"
#include "platform/files/Process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <mutex>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace files {

std::string officeProgram()
{
    std::string p = findInPath("soffice");
    return p.empty() ? findInPath("libreoffice") : p;
}

std::string officeProgramFolder()
{
    const std::string p = officeProgram();
    if (p.empty())
        return {};
    std::error_code ec;
    const fs::path real = fs::canonical(p, ec);
    return ec ? std::string() : real.parent_path().string();
}

PrivateFolder::PrivateFolder(const std::string& prefix)
{
    std::string pattern = tempFolder() + prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw base::RuntimeError(75, "Kein temporärer Ordner: " + pattern, "PrivateFolder");
    path_ = pattern;
}

PrivateFolder::~PrivateFolder()
{
    std::error_code ec;
    fs::remove_all(path_, ec);
}

namespace {

// Where LibreOffice puts the job's result: outDir, the source's name
// without its extension, the filter's extension.
std::string resultPath(const OfficeJob& job)
{
    const std::string ext = job.filter.substr(0, job.filter.find(':'));
    return job.outDir + "/" + fs::path(job.source).stem().string() + "." + ext;
}

} // namespace

std::string convertWithOffice(const OfficeJob& job, const OfficeTexts& texts, const std::string& errorSource)
{
    const std::string program = officeProgram();
    if (program.empty())
        throw base::RuntimeError(429, texts.notInstalled, errorSource);
    std::vector<std::string> args{"-env:UserInstallation=" + fileUri(fs::absolute(job.profile).string()),
                                  "--headless", "--norestore", "--nologo", "--nolockcheck"};
    if (!job.inFilter.empty())
        args.push_back("--infilter=" + job.inFilter);
    // An absolute source: a name starting with "-" is never read as an option.
    args.insert(args.end(), {"--convert-to", job.filter, "--outdir", job.outDir, fs::absolute(job.source).string()});
    const ProcessOutput run = runAndRead(program, args, job.timeoutMs);
    const std::string made = resultPath(job);
    std::error_code ec;
    if (!run.ok() || !fs::is_regular_file(made, ec))
        throw base::RuntimeError(75, run.timedOut ? texts.tooSlow : texts.noOutput, errorSource);
    return made;
}

namespace {

// The kept office's driver, run by Python with a socket as its standard
// input and output. It starts the office listening on a pipe of its own,
// reports "bereit <office pid>", then reads one job a line (source URL,
// target URL, export filter, import filter; tab-separated, the filters
// percent-encoded) and answers "ok", "fehler" (the document was not
// converted) or "tot" (the office had ended before the job); when the
// office ends during a job the driver ends without an answer. At the end
// of its input it ends the office and itself. The parent-death signal ties
// its life to its parent's and the office's to its own.
const char* const kDriver = R"(import ctypes, os, signal, subprocess, sys, time
from urllib.parse import unquote
libc = ctypes.CDLL(None)
def dies_with_parent():
    libc.prctl(1, signal.SIGKILL)
dies_with_parent()
if os.getppid() != int(sys.argv[1]):
    sys.exit(0)
program, profile, pipe = sys.argv[2:5]
try:
    import uno
    from com.sun.star.beans import PropertyValue
    from com.sun.star.lang import DisposedException
except ImportError:
    sys.exit(5)

def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p

def start():
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    # The first start on a new profile makes it, ends with 81 and asks to be started again.
    for attempt in range(3):
        office = subprocess.Popen([program, "-env:UserInstallation=" + profile, "--headless", "--invisible",
                                   "--nologo", "--norestore", "--nolockcheck", "--nodefault",
                                   "--accept=pipe,name=" + pipe + ";urp;"],
                                  stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                  preexec_fn=dies_with_parent)
        while office.poll() is None:
            try:
                context = resolver.resolve("uno:pipe,name=" + pipe + ";urp;StarOffice.ComponentContext")
                return office, context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
            except Exception:
                time.sleep(0.05)
        if office.returncode != 81:
            break
    sys.exit(3)

# The office still serves (a killed one may not have ended yet).
def answers():
    try:
        desktop.getFrames()
        return True
    except Exception:
        return False

office, desktop = start()
os.write(1, b"bereit %d\n" % office.pid)
for line in sys.stdin.buffer:
    if not answers():
        office.kill()
        office.wait()
        os.write(1, b"tot\n")
        sys.exit(4)
    source, target, export, load_filter = line.decode("ascii").rstrip("\n").split("\t")
    answer = b"fehler\n"
    try:
        load = [prop("Hidden", True), prop("ReadOnly", True)]
        if load_filter:
            load.append(prop("FilterName", unquote(load_filter)))
        doc = desktop.loadComponentFromURL(source, "_blank", 0, tuple(load))
        if doc is not None:
            try:
                doc.storeToURL(target, (prop("FilterName", unquote(export)),))
                answer = b"ok\n"
            finally:
                doc.close(True)
    except DisposedException:
        office.kill()
        sys.exit(4)
    except Exception:
        if office.poll() is not None:
            sys.exit(4)
    os.write(1, answer)
try:
    desktop.terminate()
    office.wait(30)
except Exception:
    office.kill()
)";

// The driver's exit code when Python has no UNO bridge.
constexpr int kNoBridge = 5;

// A small text file's content ("" when it cannot be read).
std::string smallFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char chunk[4096];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > 65536)
            break;
    }
    return text;
}

// What names the installed LibreOffice: its build id and its program file's
// size and time, so a profile made by another version is told apart.
std::string officeIdentity(const std::string& folder)
{
    std::string id;
    std::error_code ec;
    const std::string rc = folder + "/versionrc";
    if (fs::is_regular_file(rc, ec)) {
        const std::string text = smallFileText(rc);
        const std::size_t at = text.find("buildid=");
        if (at != std::string::npos)
            id = text.substr(at, text.find_first_of("\r\n", at) - at);
    }
    struct stat st {};
    if (::stat((folder + "/soffice.bin").c_str(), &st) == 0)
        id += "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtim.tv_sec);
    return id + "\n";
}

// The profile the kept office starts on. The user's own, kept in the cache
// folder between program runs, spares each run the making of a profile (a
// quarter of a second and more). Only one kept office at a time uses it (an
// office started on a profile in use hands its work to the one running
// there), so a run that finds it taken, or cannot make its folder, starts on
// a profile of its own for the run, as every run did before. The stamp
// beside it names the LibreOffice that made it: a profile of another
// version, or one an office could not start on, is made anew.
//   <cache>/custra/office/sperre   held (flock) by the run that uses it
//   <cache>/custra/office/stand    the identity of the office that made it
//   <cache>/custra/office/profil   the profile
class OfficeProfile {
public:
    OfficeProfile() = default;
    OfficeProfile(const OfficeProfile&) = delete;
    OfficeProfile& operator=(const OfficeProfile&) = delete;
    ~OfficeProfile() { release(); }

    // The profile folder for the next start; reused tells whether an office
    // has made it before.
    std::string take(const std::string& officeFolder, bool& reused)
    {
        if (!own_ && lock_ < 0 && !takeShared(officeFolder))
            own_ = std::make_unique<PrivateFolder>("custra-office-");
        const std::string profile = (own_ ? own_->path() : base_) + "/profil";
        std::error_code ec;
        reused = fs::exists(profile, ec);
        return profile;
    }

    // An office could not start on the profile: the next start makes it anew.
    void discard()
    {
        std::error_code ec;
        if (own_)
            fs::remove_all(own_->path() + "/profil", ec);
        else if (lock_ >= 0)
            fs::remove_all(base_ + "/profil", ec);
    }

    // The run's end: a profile of its own goes, the user's stays for the next.
    void release()
    {
        own_.reset();
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
    }

private:
    bool takeShared(const std::string& officeFolder)
    {
        const std::string base = userCacheFolder() + "/custra/office";
        std::error_code ec;
        fs::create_directories(base, ec);
        if (ec)
            return false;
        fs::permissions(base, fs::perms::owner_all, ec);
        struct stat st {};
        // Only a folder of this user's own, never one reached through a link.
        if (::lstat(base.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
            return false;
        const int fd = ::open((base + "/sperre").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        const std::string identity = officeIdentity(officeFolder);
        const std::string stamp = base + "/stand";
        std::string stamped;
        if (fs::is_regular_file(stamp, ec))
            stamped = smallFileText(stamp);
        if (stamped != identity) {
            fs::remove_all(base + "/profil", ec);
            if (tryWriteFileReplacing(stamp, std::span<const std::uint8_t>(
                                                 reinterpret_cast<const std::uint8_t*>(identity.data()), identity.size())) != 0) {
                ::close(fd);
                return false;
            }
        }
        lock_ = fd;
        base_ = base;
        return true;
    }

    int lock_ = -1;
    std::string base_;
    std::unique_ptr<PrivateFolder> own_;
};

using Clock = std::chrono::steady_clock;

// How a job in the kept office went.
enum class Kept { Done, Failed, Ended, Unavailable, TimedOut };

// The program run's kept office: its driver (a child of ours, leader of a
// process group that holds the office too) and the socket to it. One job
// at a time.
class KeptOffice {
public:
    ~KeptOffice()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stop();
    }

    Kept run(const OfficeJob& job, const std::string& made, Clock::time_point deadline)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (unavailable_)
            return Kept::Unavailable;
        std::error_code ec;
        fs::create_directories(job.outDir, ec);
        if (ec)
            return Kept::Failed;
        const std::string exportFilter = job.filter.substr(job.filter.find(':') + 1);
        const std::string line = fileUri(fs::absolute(job.source).string()) + "\t" +
                                 fileUri(fs::absolute(made).string()) + "\t" + percentEncode(exportFilter) + "\t" +
                                 percentEncode(job.inFilter) + "\n";
        // An office found ended before the job is replaced once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (driver_ > 0 && driverEnded())
                end();
            if (driver_ <= 0) {
                const Kept started = start(deadline);
                if (started != Kept::Done)
                    return started;
            }
            if (!sendAll(line)) {
                end();
                continue;
            }
            std::string answer;
            const int got = readLine(deadline, answer);
            if (got < 0) {
                end();
                return Kept::TimedOut;
            }
            if (got == 0) {
                end();
                return Kept::Ended;
            }
            if (answer == "ok")
                return fs::is_regular_file(made, ec) ? Kept::Done : Kept::Failed;
            if (answer != "tot")
                return Kept::Failed;
            end();
        }
        return Kept::Ended;
    }

    int officeProcess()
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (driver_ > 0 && driverEnded())
            end();
        return driver_ > 0 ? office_ : 0;
    }

private:
    static std::string python()
    {
        // An office of its own build brings its Python; the system's is the
        // one its UNO bridge is packaged for.
        for (const std::string& p : {officeProgramFolder() + "/python", std::string("/usr/bin/python3")})
            if (::access(p.c_str(), X_OK) == 0)
                return p;
        return findInPath("python3");
    }

    Kept start(Clock::time_point deadline)
    {
        const std::string folder = officeProgramFolder();
        const std::string office = folder + "/soffice.bin";
        const std::string interpreter = python();
        if (folder.empty() || interpreter.empty() || ::access(office.c_str(), X_OK) != 0) {
            unavailable_ = true;
            return Kept::Unavailable;
        }
        // A profile an office could not start on is made anew once.
        for (int attempt = 0;; ++attempt) {
            bool reused = false;
            const std::string profile = profile_.take(folder, reused);
            const Kept started = startOn(interpreter, office, profile, deadline);
            if (started == Kept::Done || started == Kept::TimedOut || unavailable_ || !reused || attempt > 0)
                return started;
            profile_.discard();
        }
    }

    Kept startOn(const std::string& interpreter, const std::string& office, const std::string& profile,
                 Clock::time_point deadline)
    {
        pipeName_ = "custra-office-" + std::to_string(::getpid()) + "-" + std::to_string(++starts_);
        int sv[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
            return Kept::Unavailable;
        const std::vector<std::string> words{interpreter,
                                             "-c",
                                             kDriver,
                                             std::to_string(::getpid()),
                                             office,
                                             fileUri(profile),
                                             pipeName_};
        std::vector<char*> argv;
        for (const auto& w : words)
            argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 0);
        posix_spawn_file_actions_adddup2(&actions, sv[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        // A group of its own: a hung office goes with its driver at one blow.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
        pid_t pid = -1;
        const int rc = ::posix_spawn(&pid, interpreter.c_str(), &actions, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        ::close(sv[1]);
        if (rc != 0) {
            ::close(sv[0]);
            unavailable_ = true;
            return Kept::Unavailable;
        }
        driver_ = pid;
        socket_ = sv[0];
        buffer_.clear();
        std::string ready;
        const int got = readLine(deadline, ready);
        if (got > 0 && ready.rfind("bereit ", 0) == 0) {
            office_ = std::atoi(ready.c_str() + 7);
            return Kept::Done;
        }
        const int code = end();
        if (got < 0)
            return Kept::TimedOut;
        // The driver ended before its office was ready; without the bridge
        // no office can be kept in this run.
        if (code == kNoBridge)
            unavailable_ = true;
        return Kept::Unavailable;
    }

    bool sendAll(const std::string& bytes)
    {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::send(socket_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // One line from the driver: 1 read, 0 its end, -1 the deadline passed.
    int readLine(Clock::time_point deadline, std::string& line)
    {
        for (;;) {
            const std::size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return 1;
            }
            const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (rest <= 0)
                return -1;
            pollfd p{socket_, POLLIN, 0};
            const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(rest, 60000)));
            if (n < 0 && errno != EINTR)
                return 0;
            if (n <= 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(socket_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return 0;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // The driver has ended (left unreaped, so that its group's number stays
    // its own until end()).
    bool driverEnded() const
    {
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(driver_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
               info.si_pid != 0;
    }

    // Ends the driver and its office now and reaps the driver: the code it
    // had exited with, -1 when it had not.
    int end()
    {
        if (driver_ <= 0)
            return -1;
        ::kill(-driver_, SIGKILL);
        int status = 0;
        while (::waitpid(driver_, &status, 0) < 0 && errno == EINTR) {
        }
        ::close(socket_);
        // The listening pipe an office ended this way leaves behind.
        std::error_code ec;
        fs::remove("/tmp/OSL_PIPE_" + std::to_string(::getuid()) + "_" + pipeName_, ec);
        driver_ = -1;
        socket_ = -1;
        office_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The program's end: the driver ends the office and itself at the end
    // of its input, within a bound.
    void stop()
    {
        if (driver_ > 0) {
            ::shutdown(socket_, SHUT_WR);
            const auto deadline = Clock::now() + std::chrono::seconds(15);
            std::string rest;
            while (readLine(deadline, rest) > 0) {
            }
        }
        end();
        profile_.release();
    }

    std::mutex mutex_;
    bool unavailable_ = false;
    pid_t driver_ = -1;
    int socket_ = -1;
    int office_ = 0;
    int starts_ = 0;
    std::string buffer_;
    std::string pipeName_;
    OfficeProfile profile_;
};

KeptOffice& keptOffice()
{
    static KeptOffice office;
    return office;
}

} // namespace

std::string convertInKeptOffice(const OfficeJob& job, const OfficeTexts& texts, const std::string& errorSource)
{
    if (officeProgram().empty())
        throw base::RuntimeError(429, texts.notInstalled, errorSource);
    if (job.filter.find(':') == std::string::npos)
        return convertWithOffice(job, texts, errorSource);
    const auto deadline = Clock::now() + std::chrono::milliseconds(job.timeoutMs);
    const std::string made = resultPath(job);
    switch (keptOffice().run(job, made, deadline)) {
    case Kept::Done: return made;
    case Kept::Failed: throw base::RuntimeError(75, texts.noOutput, errorSource);
    case Kept::TimedOut: throw base::RuntimeError(75, texts.tooSlow, errorSource);
    case Kept::Ended:
    case Kept::Unavailable: break;
    }
    // One office for this job, in the time left.
    OfficeJob alone = job;
    alone.timeoutMs = static_cast<int>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    return convertWithOffice(alone, texts, errorSource);
}

int keptOfficeProcess() { return keptOffice().officeProcess(); }

void replaceWithFile(const std::string& made, const std::string& target, const std::string& errorSource)
{
    writeFileReplacingWith(target, [&](const std::string& temp) {
        std::error_code ec;
        fs::copy_file(made, temp, fs::copy_options::overwrite_existing, ec);
        if (ec)
            throw base::RuntimeError(75, "Die Datei '" + target + "' kann nicht geschrieben werden: " + ec.message(),
                                     errorSource);
    });
}

} // namespace files
