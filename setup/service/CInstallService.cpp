// Serving the requests of the install service.
#include "setup/service/CInstallService.h"

#include "native/utilor/InstallRequest.h"
#include "setup/service/SafePath.h"
#include "setup/service/ServiceConfig.h"
#include "setup/service/Switches.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <systemd/sd-daemon.h>
#include <unistd.h>

namespace sertavo {

using namespace installrequest;

namespace {

using Clock = std::chrono::steady_clock;

// Serves install requests over a Unix socket: a caller sends the name and descriptor of a program
// file plus optional display and switches, and the service starts the configured program whose
// contents equal that file. Run is a single-threaded poll loop that hands readable connections to
// serve, which cuts the bytes into items for handleItem; the run item ends in startPermitted.
// Admission is settled when a connection is accepted but answered only after its path item.
// Closing merely marks a connection, and Run removes it after its pass over the list. OnInit must
// have set up the listening socket before Run starts.
constexpr std::size_t kMaxPendingFds = 4;
// Bytes a connection may have waiting: a few whole items.
constexpr std::size_t kMaxBuffered = 4 * (kHeaderBytes + kMaxItemBytes);
// Largest X authority file taken.
constexpr off_t kMaxAuthorityBytes = 1 << 20;

// Resets the variable to -1, so calling it again on the same variable does nothing. The Connection
// destructor relies on this after close().
void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Same size and the same bytes.
bool sameContents(int a, int b, off_t size)
{
    // pread leaves the file offsets alone, which matters because a received descriptor shares its
    // offset with the sender. A file of 100,000 bytes is compared in blocks of 65,536 and 34,464.
    // The caller must have checked that both sizes are equal; size 0 gives true.
    char x[65536];
    char y[65536];
    off_t at = 0;
    while (at < size) {
        std::size_t want = static_cast<std::size_t>(std::min<off_t>(size - at, sizeof x));
        ssize_t n = ::pread(a, x, want, at);
        ssize_t m = ::pread(b, y, want, at);
        // A read error, an early end or reads of different length count as different, so a file
        // that shrinks during the comparison does not match.
        if (n <= 0 || m != n || std::memcmp(x, y, static_cast<std::size_t>(n)) != 0)
            return false;
        at += n;
    }
    return true;
}

// The primary group is tested separately because the supplementary list need not contain it.
bool inGroups(gid_t g, gid_t primary, const std::vector<gid_t>& groups)
{
    return g == primary || std::find(groups.begin(), groups.end(), g) != groups.end();
}

} // namespace

// One caller's request from accept to close. It owns each descriptor it holds, so dropping the
// object at any point closes them, including when acceptConnections turns a caller away before the
// connection is listed.
struct CInstallService::Connection {
    // Moves only forward: ExpectPath until an admitted caller has sent its path, then Items, then
    // Closed. From either of the first two it can go straight to Closed.
    enum class State { ExpectPath, Items, Closed };
    int fd = -1;
    State state = State::ExpectPath;
    // Set once at accept and not extended by traffic, so a caller that sends its bytes slowly is
    // still cut off.
    Clock::time_point deadline;
    Clock::time_point idleUntil;  // closed then unless a byte arrived before
    bool heard = false;           // the caller has sent something
    uid_t uid = static_cast<uid_t>(-1);
    gid_t gid = static_cast<gid_t>(-1);
    pid_t pid = 0;  // the caller's process (the program that hands over to the client)
    bool admitted = false;
    std::string refusal;  // why the caller is not admitted
    ServiceConfig config; // as it stood when the caller connected
    std::string in;       // bytes received and not yet handled
    std::deque<int> fds;  // descriptors received and not yet taken
    std::string path;     // the caller's name of its copy (for messages only)
    int copyFd = -1;
    std::string display;
    int authorityFd = -1;
    std::string wayland;
    // Kept apart from the list itself, so an accepted set without entries still counts as given
    // and a second one is refused.
    bool haveSwitches = false;
    std::vector<std::string> switches;

    ~Connection()
    {
        closeFd(fd);
        closeFd(copyFd);
        closeFd(authorityFd);
        for (int f : fds)
            ::close(f);
    }
};

CInstallService::CInstallService() : CNTService("Sertavo") {}

CInstallService::~CInstallService()
{
    // Open requests are dropped before the listening socket. The socket's path is removed only if
    // this object made it; one handed over by systemd stays in place.
    connections_.clear();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        if (ownSocket_)
            ::unlink(socketPath().c_str());
    }
}

bool CInstallService::OnInit()
{
    WriteTrace("CNTService::OnInit()");
    // A run request refused mid-write must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    // The argument 1 removes systemd's variables from the environment, so they are not taken up a
    // second time. Zero or an error code leads on to the service's own socket below.
    int n = sd_listen_fds(1);
    if (n > 1) {
        WriteTrace("more than one socket handed over");
        errno = EINVAL;
        return false;
    }
    if (n == 1) {
        // Insists on a stream socket that is already listening, with any path. Both "no" (0) and
        // an error (negative) refuse it.
        if (sd_is_socket_unix(SD_LISTEN_FDS_START, SOCK_STREAM, 1, nullptr, 0) <= 0) {
            WriteTrace("the socket handed over is no listening Unix stream socket");
            errno = EINVAL;
            return false;
        }
        // The socket is made non-blocking because acceptConnections accepts until nothing waits; a
        // blocking socket would hold up the whole loop there.
        listenFd_ = SD_LISTEN_FDS_START;
        ::fcntl(listenFd_, F_SETFL, ::fcntl(listenFd_, F_GETFL) | O_NONBLOCK);
        ::fcntl(listenFd_, F_SETFD, FD_CLOEXEC);
        return true;
    }
    // In the foreground: the service's own socket, mode 0660, in the
    // configured group when there is one.
    const std::string where = socketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its closing zero, which the copy below includes, so a path exactly
    // as long as sun_path is refused too.
    if (where.size() >= sizeof addr.sun_path) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(addr.sun_path, where.c_str(), where.size() + 1);
    // The socket's folder (/run/sertavo) is systemd's to make for the
    // socket unit; in the foreground the service makes it, readable by all
    // so members reach the socket, which its own mode guards.
    const std::string folder = where.substr(0, where.find_last_of('/'));
    if (!folder.empty() && ::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        WriteTrace("the socket's folder " + folder + " cannot be made: " + std::strerror(errno));
        return false;
    }
    // lstat looks at the entry itself, so a symbolic link at this path is refused as no socket,
    // even if it leads to one.
    struct stat st {};
    if (::lstat(where.c_str(), &st) == 0) {
        if (!S_ISSOCK(st.st_mode)) {
            WriteTrace(where + " exists and is no socket");
            errno = EEXIST;
            return false;
        }
        ::unlink(where.c_str());  // left by an earlier run
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0)
        return false;
    // bind creates the socket with 0777 less the umask, and 0777 without 0117 is 0660. The socket
    // thus never exists with wider rights, not even before the chmod. The old umask is put back at
    // once because it applies to the whole process.
    mode_t old = ::umask(0117);
    int r = ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr);
    ::umask(old);
    if (r != 0) {
        // Tracing may change errno, so the value from bind is kept and restored for the caller.
        const int e = errno;
        WriteTrace("the socket " + where + " cannot be made: " + std::strerror(e));
        errno = e;
        return false;
    }
    // Set only after bind succeeded, so the destructor doesn't remove a path this object failed to
    // create.
    ownSocket_ = true;
    ::chmod(where.c_str(), 0660);
    // The user ID -1 leaves the owner as it is. A missing group or a failed chown doesn't stop the
    // service; the socket then keeps the group it was made with.
    ServiceConfig c = readConfig(configPath());
    if (c.loaded && !c.group.empty())
        if (group* g = ::getgrnam(c.group.c_str()))
            if (::chown(where.c_str(), static_cast<uid_t>(-1), g->gr_gid) != 0)
                WriteTrace("the socket keeps its group: " + std::string(std::strerror(errno)));
    // Listening begins only after mode and group are set, so nobody connects under the earlier
    // group.
    return ::listen(listenFd_, 64) == 0;
}

void CInstallService::Run(int stopFd)
{
    WriteTrace("Entering CNTService::Run()");
    for (;;) {
        // Rebuilt on each round: entry 0 is the stop descriptor, entry 1 the listening socket, and
        // entry i + 2 belongs to connections_[i].
        std::vector<pollfd> polls;
        polls.push_back({stopFd, POLLIN, 0});
        polls.push_back({listenFd_, POLLIN, 0});
        auto now = Clock::now();
        auto wake = now + std::chrono::milliseconds(500);  // children are reaped at least this often
        for (const auto& c : connections_) {
            polls.push_back({c->fd, POLLIN, 0});
            wake = std::min(wake, c->heard ? c->deadline : std::min(c->deadline, c->idleUntil));
        }
        // The cast drops fractions of a millisecond, so one is added: 2.7 ms left gives 3. Without
        // it the loop would wake just before a limit and spin with timeout 0. A limit already
        // passed gives 0.
        int timeout = static_cast<int>(
            std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count() + 1));
        int n = ::poll(polls.data(), polls.size(), timeout);
        // An interrupted poll is not an error. The revents fields were set to 0 above, so that
        // round finds no event and only checks the time limits.
        if (n < 0 && errno != EINTR)
            break;
        // Collects each child that has ended, without waiting for running ones. The programs from
        // startPermitted would otherwise remain as zombies; their exit status is not used.
        while (::waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        // Stopping takes effect at once; requests still open are left for the destructor to close.
        if (polls[0].revents & POLLIN)
            break;
        now = Clock::now();
        // serve and close only mark connections here. Removing or adding one inside this loop
        // would break the match between index i and polls[i + 2].
        for (std::size_t i = 0; i < connections_.size(); ++i) {
            Connection& c = *connections_[i];
            short ev = polls[i + 2].revents;
            if (ev & (POLLIN | POLLHUP | POLLERR))
                serve(c);
            // Checked after serve, so a request whose last bytes have arrived is still handled
            // even if its limit passes in the same round.
            if (c.state != Connection::State::Closed && now >= c.deadline) {
                WriteTrace("request not complete within " + std::to_string(c.config.requestTimeoutMs) + " ms");
                close(c);
            } else if (c.state != Connection::State::Closed && !c.heard && now >= c.idleUntil) {
                // A connection that sends nothing holds a place for no request.
                WriteTrace("idle connection closed after " + std::to_string(c.config.idleTimeoutMs) + " ms");
                close(c);
            }
        }
        // Closed connections go before new ones are accepted, so their places are free again for
        // the limits checked in acceptConnections.
        std::erase_if(connections_, [](const auto& c) { return c->state == Connection::State::Closed; });
        if (polls[1].revents & POLLIN)
            acceptConnections();
    }
    WriteTrace("Leaving CNTService::Run()");
}

void CInstallService::acceptConnections()
{
    for (;;) {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        // Read anew for each connection, so a changed configuration applies to the next caller
        // while requests in progress keep theirs.
        c->config = readConfig(configPath());
        if (connections_.size() >= static_cast<std::size_t>(c->config.maxConnections)) {
            WriteTrace("connection refused: " + std::to_string(connections_.size()) + " requests in progress");
            continue;  // closed by the destructor
        }
        c->deadline = Clock::now() + std::chrono::milliseconds(c->config.requestTimeoutMs);
        // The idle limit never exceeds the request limit: with 5,000 ms idle and 3,000 ms for the
        // request, 3,000 applies.
        c->idleUntil = Clock::now() + std::chrono::milliseconds(std::min(c->config.idleTimeoutMs, c->config.requestTimeoutMs));
        ucred cred{};
        socklen_t len = sizeof cred;
        // The kernel recorded these credentials when the caller connected, so they don't depend on
        // anything the caller sends.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) {
            WriteTrace("caller's credentials not readable");
            continue;
        }
        c->uid = cred.uid;
        c->gid = cred.gid;
        c->pid = cred.pid;
        // One caller holding many unfinished requests must not shut out the others.
        const auto held = std::count_if(connections_.begin(), connections_.end(),
                                        [&](const auto& o) { return o->uid == cred.uid; });
        // The new connection is not in the list yet, so held counts only earlier ones: with a
        // limit of 2, the third is refused. The caller gets no answer, only the end of the
        // connection.
        if (held >= c->config.maxPerCaller) {
            WriteTrace("connection refused: uid " + std::to_string(cred.uid) + " holds " + std::to_string(held) +
                       " requests in progress");
            continue;
        }
        // Supplementary groups from the socket, else from the group database.
        std::vector<gid_t> groups(64);
        len = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        // When 64 entries are too few, the kernel puts the needed size in bytes into len. For 100
        // groups that is 400, which gives 101 entries, and the next call sets len back to the true
        // 400.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &len) != 0 && errno == ERANGE) {
            groups.resize(len / sizeof(gid_t) + 1);
            len = static_cast<socklen_t>(groups.size() * sizeof(gid_t));
        }
        // Runs after a successful first call too; len then already holds the exact size and the
        // same list is read again.
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &len) == 0) {
            groups.resize(len / sizeof(gid_t));
        } else {
            groups.clear();
            if (passwd* pw = ::getpwuid(cred.uid)) {
                int count = 64;
                groups.resize(static_cast<std::size_t>(count));
                // On a negative result count holds the number needed, so the list is enlarged and
                // fetched once more. A user without a database entry ends up with an empty list,
                // and only the primary group counts.
                if (::getgrouplist(pw->pw_name, cred.gid, groups.data(), &count) < 0) {
                    groups.resize(static_cast<std::size_t>(count));
                    ::getgrouplist(pw->pw_name, cred.gid, groups.data(), &count);
                }
                groups.resize(static_cast<std::size_t>(std::max(count, 0)));
            }
        }
        // A caller that fails here is still kept in the list, so that handleItem can answer its
        // path item with kAnswerNotAdmitted and log the reason.
        if (!c->config.loaded) {
            c->refusal = c->config.refusal.empty() ? "no configuration" : c->config.refusal;
        } else if (c->config.group.empty()) {
            c->refusal = "no group configured";
        } else if (group* g = ::getgrnam(c->config.group.c_str()); !g) {
            c->refusal = "group " + c->config.group + " does not exist";
        } else if (!inGroups(g->gr_gid, cred.gid, groups)) {
            c->refusal = "uid " + std::to_string(cred.uid) + " is not a member of " + c->config.group;
        } else {
            c->admitted = true;
        }
        connections_.push_back(std::move(c));
    }
}

// Reads until nothing more waits and handles each complete item on the way. After close() the
// descriptor is -1, so each path that closes must return at once.
void CInstallService::serve(Connection& c)
{
    char buf[2048];
    // Has room for kMaxPendingFds descriptors in one message; if more are sent, the kernel cuts
    // the list and sets MSG_CTRUNC.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * kMaxPendingFds)];
    for (;;) {
        iovec iov{buf, sizeof buf};
        msghdr msg{};
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // Received descriptors get close-on-exec at once, so no program started by the service
        // inherits them by accident.
        ssize_t n = ::recvmsg(c.fd, &msg, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        // Descriptors first: they are ours to close whatever follows.
        for (cmsghdr* h = CMSG_FIRSTHDR(&msg); h; h = CMSG_NXTHDR(&msg, h)) {
            if (h->cmsg_level != SOL_SOCKET || h->cmsg_type != SCM_RIGHTS)
                continue;
            // The length includes the header: with 16 bytes of header, a cmsg_len of 24 leaves 8
            // bytes, which is two descriptors.
            std::size_t count = (h->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            for (std::size_t i = 0; i < count; ++i) {
                int f;
                std::memcpy(&f, CMSG_DATA(h) + i * sizeof(int), sizeof f);
                c.fds.push_back(f);
            }
        }
        if (n <= 0) {
            if (n < 0)
                WriteTrace("connection failed: " + std::string(std::strerror(errno)));
            else
                WriteTrace("caller ended the connection before its request was complete");
            close(c);
            return;
        }
        // fds gathers over several messages, so the limit applies to all descriptors not yet taken
        // by an item, not just to those of this message.
        if ((msg.msg_flags & MSG_CTRUNC) || c.fds.size() > kMaxPendingFds) {
            WriteTrace("too many descriptors in the request");
            answer(c, kAnswerRefused);
            close(c);
            return;
        }
        // From the first byte on the idle limit no longer applies; the deadline stays as it was.
        c.heard = true;
        c.in.append(buf, static_cast<std::size_t>(n));
        while (c.in.size() >= kHeaderBytes) {
            const auto* b = reinterpret_cast<const unsigned char*>(c.in.data());
            // Code and length are little-endian 16-bit values: the bytes 05 00 2C 01 mean code 5
            // with 300 bytes of payload.
            const int code = b[0] | (b[1] << 8);
            const std::size_t len = static_cast<std::size_t>(b[2] | (b[3] << 8));
            // Checked before the payload is complete, so an oversized item is refused from its
            // header instead of being collected.
            if (len > kMaxItemBytes) {
                WriteTrace("item of " + std::to_string(len) + " bytes refused");
                answer(c, kAnswerRefused);
                close(c);
                return;
            }
            // An incomplete item stays in the buffer until later bytes complete it.
            if (c.in.size() < kHeaderBytes + len)
                break;
            std::string payload = c.in.substr(kHeaderBytes, len);
            // The item leaves the buffer before it is handled, and the loop then finds the next
            // header at the front. b must not be used after this.
            c.in.erase(0, kHeaderBytes + len);
            // False means that the request is over, either refused or started. The answer has
            // already been sent by then.
            if (!handleItem(c, code, payload)) {
                close(c);
                return;
            }
        }
        if (c.in.size() > kMaxBuffered) {
            answer(c, kAnswerRefused);
            close(c);
            return;
        }
    }
}

// Takes one item and answers it, with the state deciding what is allowed: the path first, then
// display, Wayland display and switches in any order, each at most once, and run last. Returns
// true to go on and false to have serve close the connection.
bool CInstallService::handleItem(Connection& c, int code, const std::string& payload)
{
    // Each item takes exactly the descriptors it carries.
    auto takeFd = [&c]() {
        int f = c.fds.front();
        c.fds.pop_front();
        return f;
    };
    // The reason goes to the trace only; the caller sees just the result code. Returning false
    // lets a refusal be written as a single return statement.
    auto refuse = [&](const std::string& why, int result, bool event) {
        WriteTrace(why);
        if (event)
            WriteEvent(109, c.path);
        answer(c, result);
        return false;
    };
    const bool known = code == kItemPath || code == kItemRun || code == kItemArgs || code == kItemDisplay ||
                       code == kItemWayland;
    if (!known) {
        WriteTrace("Unknown command " + std::to_string(code));
        // An unknown code is first offered to OnUserControl. Its result only decides whether event
        // 106 is written; the request is refused in both cases.
        if (!OnUserControl(code))
            WriteEvent(106);
        answer(c, kAnswerRefused);
        return false;
    }
    // Path and display may bring one descriptor, the other items none. Together with the check
    // below, this keeps a descriptor from being taken by a later item.
    const std::size_t fdsAllowed = code == kItemPath || code == kItemDisplay ? 1 : 0;
    if (c.fds.size() > fdsAllowed)
        return refuse("descriptors with an item that takes none", kAnswerRefused, false);

    if (c.state == Connection::State::ExpectPath) {
        if (code != kItemPath)
            return refuse("item " + std::to_string(code) + " before the path", kAnswerRefused, false);
        if (c.fds.empty() || payload.empty())
            return refuse("path without its file", kAnswerRefused, false);
        // The descriptor and name are stored before admission is checked, so that the event for a
        // refused caller carries the path and the descriptor is closed with the connection.
        c.copyFd = takeFd();
        c.path = payload;
        if (!c.admitted)
            return refuse("caller refused: " + c.refusal, kAnswerNotAdmitted, true);
        c.state = Connection::State::Items;
        answer(c, kAnswerAccepted);
        return true;
    }
    switch (code) {
    case kItemPath:
        return refuse("a second path in one request", kAnswerRefused, false);
    case kItemDisplay: {
        // A stored display is never empty once accepted unless the payload was, so a filled one
        // marks a repeat. Any descriptor that came along is closed here as well.
        if (!c.display.empty() || !checkDisplay(payload)) {
            closeFd(c.authorityFd);
            if (!c.fds.empty())
                ::close(takeFd());
            return refuse("display refused", kAnswerRefused, true);
        }
        if (!c.fds.empty()) {
            c.authorityFd = takeFd();
            struct stat st {};
            // The limit is 1 << 20, or 1,048,576 bytes, and a file of exactly that size still
            // passes.
            if (::fstat(c.authorityFd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxAuthorityBytes)
                return refuse("display authority is no regular file", kAnswerRefused, true);
        }
        c.display = payload;
        answer(c, kAnswerAccepted);
        return true;
    }
    case kItemWayland:
        if (!c.wayland.empty() || !checkWaylandDisplay(payload))
            return refuse("Wayland display refused", kAnswerRefused, true);
        c.wayland = payload;
        answer(c, kAnswerAccepted);
        return true;
    case kItemArgs: {
        if (c.haveSwitches)
            return refuse("a second set of switches in one request", kAnswerRefused, true);
        std::string why;
        auto s = checkSwitches(payload, why);
        if (!s)
            return refuse("switches refused: " + why, kAnswerRefused, true);
        c.switches = std::move(*s);
        c.haveSwitches = true;
        answer(c, kAnswerAccepted);
        return true;
    }
    case kItemRun:
        WriteTrace("Running file " + c.path);
        // Display and switches are optional, so a run may follow the path directly. The accepted
        // answer means that the program was started, not that it finished.
        if (!startPermitted(c)) {
            WriteEvent(109, c.path);
            answer(c, kAnswerRunRefused);
            return false;
        }
        answer(c, kAnswerAccepted);
        return false;  // one request per connection
    }
    return false;
}

// The caller's file only selects the program: the file started is the configured one with the same
// contents, never the copy. The first match decides, and if its start fails no further entry is
// tried.
bool CInstallService::startPermitted(Connection& c)
{
    struct stat copy {};
    // Only a regular file has a meaningful size and can be read by position, both of which the
    // comparison needs.
    if (::fstat(c.copyFd, &copy) != 0 || !S_ISREG(copy.st_mode)) {
        WriteTrace("the copy is no regular file");
        return false;
    }
    if (c.config.programs.empty()) {
        WriteTrace("no permitted program configured");
        return false;
    }
    for (const std::string& listed : c.config.programs) {
        // An entry with a reason against it is skipped and traced, so one bad entry doesn't block
        // the others. The check is repeated for each request.
        if (std::string why = unsafeReason(listed); !why.empty()) {
            WriteTrace("permitted program " + listed + " refused: " + why);
            continue;
        }
        char real[PATH_MAX];
        if (!::realpath(listed.c_str(), real))
            continue;
        // real was just resolved, so O_NOFOLLOW makes the open fail if its last part has become a
        // link since. O_NONBLOCK keeps the open from hanging on a FIFO, which the S_ISREG test
        // then rejects.
        int fd = ::open(real, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        // Comparing the sizes first avoids reading most files that differ and meets the
        // precondition of sameContents.
        bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == copy.st_size &&
                    sameContents(fd, c.copyFd, st.st_size);
        if (!same) {
            ::close(fd);
            continue;
        }
        // The environment: nothing of the caller's but its checked display.
        std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin"};
        if (!c.config.registryFolder.empty())
            env.push_back("CUSTRA_REGISTRY_DIR=" + c.config.registryFolder);
        // Who asked, from the socket's credentials: the program writes that
        // user's folders with that user's rights only.
        env.push_back("CUSTRA_CALLER_UID=" + std::to_string(c.uid));
        // The caller's process: the program that hands over to the client
        // and ends, which the client does not count as still running.
        if (c.pid > 0)
            env.push_back("CUSTRA_CALLER_PID=" + std::to_string(c.pid));
        // The service's cache folder (systemd's CacheDirectory=): the
        // program's downloads go below it, never into the program folder.
        if (const char* cache = std::getenv("CACHE_DIRECTORY"); cache && cache[0] == '/' &&
                                                               std::strchr(cache, '\n') == nullptr)
            env.push_back(std::string("CACHE_DIRECTORY=") + cache);
        if (!c.display.empty()) {
            env.push_back("DISPLAY=" + c.display);
            if (c.authorityFd >= 0)
                env.push_back("XAUTHORITY=/dev/fd/3");
        }
        // A Wayland display name is looked up below XDG_RUNTIME_DIR, so both are set together. For
        // uid 1000 the folder is /run/user/1000.
        if (!c.wayland.empty()) {
            env.push_back("WAYLAND_DISPLAY=" + c.wayland);
            env.push_back("XDG_RUNTIME_DIR=/run/user/" + std::to_string(c.uid));
        }
        // The program sees its configured name as argv[0], although the resolved path is what gets
        // started.
        std::vector<std::string> args = {listed};
        args.insert(args.end(), c.switches.begin(), c.switches.end());
        // argv and envp point into the strings of args and env, so neither list may change from
        // here until the spawn.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard input reads as empty; output and error output stay those of the service.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        int auth = -1;
        // Puts the authority file on descriptor 3, where the XAUTHORITY value set above points.
        if (c.authorityFd >= 0 && !c.display.empty()) {
            auth = ::fcntl(c.authorityFd, F_DUPFD_CLOEXEC, 10);  // never 3 itself, so dup2 clears close-on-exec
            if (auth >= 0)
                posix_spawn_file_actions_adddup2(&actions, auth, 3);
        }
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // SIGPIPE is ignored in the service, and an ignored signal stays ignored across exec, so
        // the program would inherit that without this reset.
        for (int s : {SIGPIPE, SIGCHLD, SIGTERM, SIGINT, SIGHUP})
            sigaddset(&defaults, s);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setsigdefault(&attr, &defaults);
        // The flags make the mask and default set take effect; without them both are disregarded.
        // The new session detaches the program from the service's terminal and process group.
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
        pid_t pid = 0;
        // posix_spawn returns the error number instead of setting errno, so r itself is given to
        // strerror below.
        int r = ::posix_spawn(&pid, real, &actions, &attr, argv.data(), envp.data());
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&actions);
        // The program has its own descriptor 3 by now, so the duplicate in the service is closed
        // whether or not the start worked.
        closeFd(auth);
        ::close(fd);
        if (r != 0) {
            WriteTrace("start of " + listed + " failed: " + std::strerror(r));
            return false;
        }
        WriteTrace("started " + listed + " as process " + std::to_string(pid) + " for uid " + std::to_string(c.uid));
        return true;
    }
    WriteTrace("the copy equals no permitted program");
    return false;
}

// Adds no codes of its own; the base class's answer decides whether handleItem writes event 106.
bool CInstallService::OnUserControl(int code)
{
    return CNTService::OnUserControl(code);
}

void CInstallService::answer(Connection& c, int result)
{
    unsigned char b[4];
    auto u = static_cast<std::uint32_t>(result);
    // Lowest byte first, whatever the machine's byte order: 258 is sent as 02 01 00 00, and -1 as
    // four bytes FF.
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(u >> (8 * i));
    // The answer fits the socket's buffer; a peer that went gets none.
    (void)::send(c.fd, b, sizeof b, MSG_NOSIGNAL | MSG_DONTWAIT);
}

// Only releases the descriptors and marks the state; Run removes the object later, so references
// held by serve or its loop stay valid. The global ::close has to be named in full because this
// method hides it.
void CInstallService::close(Connection& c)
{
    closeFd(c.fd);
    closeFd(c.copyFd);
    closeFd(c.authorityFd);
    for (int f : c.fds)
        ::close(f);
    c.fds.clear();
    c.state = Connection::State::Closed;
}

} // namespace sertavo
