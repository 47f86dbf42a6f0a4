// RunElevated: asks the install service to start the permitted update
// client for a caller without administrator rights. The copy travels as an
// open descriptor, so what the service compares is what the caller holds;
// the service starts its own listed program, never the copy.
#include "native/utilor/Utilor.h"

#include "native/utilor/InstallRequest.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace installrequest;

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

// Sends one frame (with an optional descriptor) and reads its answer;
// nothing when the connection failed on the way.
bool sendItem(int sock, std::uint16_t code, const std::string& payload, int passFd, std::int32_t& answer)
{
    if (payload.size() > kMaxItemBytes)
        return false;
    unsigned char frame[kHeaderBytes + kMaxItemBytes];
    frame[0] = static_cast<unsigned char>(code & 0xFF);
    frame[1] = static_cast<unsigned char>(code >> 8);
    frame[2] = static_cast<unsigned char>(payload.size() & 0xFF);
    frame[3] = static_cast<unsigned char>(payload.size() >> 8);
    std::memcpy(frame + kHeaderBytes, payload.data(), payload.size());
    const std::size_t total = kHeaderBytes + payload.size();

    iovec iov{frame, total};
    msghdr msg{};
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passFd >= 0) {
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        cmsghdr* c = CMSG_FIRSTHDR(&msg);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &passFd, sizeof(int));
    }
    ssize_t n;
    do
        n = ::sendmsg(sock, &msg, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    // The descriptor went with the first byte; the rest of a short send
    // follows without it.
    std::size_t sent = static_cast<std::size_t>(n);
    while (sent < total) {
        n = ::send(sock, frame + sent, total - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    unsigned char reply[4];
    std::size_t got = 0;
    while (got < sizeof reply) {
        n = ::recv(sock, reply + got, sizeof reply - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    answer = static_cast<std::int32_t>(static_cast<std::uint32_t>(reply[0]) | (static_cast<std::uint32_t>(reply[1]) << 8) |
                                       (static_cast<std::uint32_t>(reply[2]) << 16) |
                                       (static_cast<std::uint32_t>(reply[3]) << 24));
    return true;
}

// The result of a path, display or arguments item: -3 when the service
// does not admit the caller, -4 when the item did not arrive or was refused.
int32_t deliver(int sock, std::uint16_t code, const std::string& payload, int passFd)
{
    std::int32_t answer = 0;
    const bool delivered = sendItem(sock, code, payload, passFd, answer);
    if (!delivered)
        return -4;
    if (answer == kAnswerNotAdmitted)
        return -3;
    return answer == kAnswerAccepted ? 1 : -4;
}

// The X authority file the caller's display needs: $XAUTHORITY, else
// ~/.Xauthority; -1 when there is none to open.
int openAuthority()
{
    std::string path;
    if (const char* x = std::getenv("XAUTHORITY"); x && *x)
        path = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        path = std::string(h) + "/.Xauthority";
    else
        return -1;
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

} // namespace

extern "C" {

int32_t RunElevated(const char* program, const char* arguments)
{
    // Without a program there is nothing to start: not delivered.
    if (!program || !*program)
        return -4;
    const std::string path = program;
    const std::string args = arguments ? arguments : "";
    // Longer items would arrive cut, as another path: refused here already.
    if (path.size() > kMaxItemBytes || args.size() > kMaxItemBytes)
        return -4;
    // Opened without blocking, so a FIFO in its place stalls nobody; the
    // service looks at what the descriptor is.
    Fd copy(::open(program, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (copy.fd < 0)
        return -4;

    Fd sock(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (sock.fd < 0)
        return -2;
    const std::string where = socketPath();
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (where.size() >= sizeof addr.sun_path)
        return -2;
    std::memcpy(addr.sun_path, where.c_str(), where.size() + 1);
    // A service that hangs must not hang the caller for good.
    timeval limit{30, 0};
    ::setsockopt(sock.fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(sock.fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(sock.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        switch (errno) {
        case ENOENT:
        case ENOTDIR:
        case EACCES:
        case EPERM:
            return -3;  // not installed, or the socket's group does not admit the caller
        case ECONNREFUSED:
            return -4;  // installed but stopped
        default:
            return -2;
        }
    }

    int32_t r = deliver(sock.fd, kItemPath, path, copy.fd);
    if (r != 1)
        return r;
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
        Fd auth(openAuthority());
        r = deliver(sock.fd, kItemDisplay, d, auth.fd);
        if (r != 1)
            return r;
    }
    if (const char* w = std::getenv("WAYLAND_DISPLAY"); w && *w) {
        r = deliver(sock.fd, kItemWayland, w, -1);
        if (r != 1)
            return r;
    }
    if (!args.empty()) {
        r = deliver(sock.fd, kItemArgs, args, -1);
        if (r != 1)
            return r;
    }
    std::int32_t answer = 0;
    if (!sendItem(sock.fd, kItemRun, std::string(), -1, answer))
        return -5;
    return answer == kAnswerAccepted ? 1 : -5;
}

} // extern "C"
