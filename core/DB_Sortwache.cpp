// The watch for sort copies that other processes leave beside the files this
// process reads (<file>.sort~ of DB_ShellSort and DB_AddNewSortiert), so
// that a record read need not look for one each time.
//
// One inotify instance of the process watches the folder of every file that
// a record read asks about. The kernel queues its events as they happen,
// before a process waiting for the other process's end is told of it. A
// sort copy's name among them (made, or closed after writing: a sort or add
// begun, ended, or its process gone) advances the watch's count, and a
// channel whose count lags behind looks beside its file once, as every
// read did before. The engine's writes, store locks and header reads look
// beside the file every time, as before.
//
// How a read learns that nothing was queued: on the main thread, without a
// system call. An io_uring of the process keeps one poll of the instance
// armed; the kernel posts its completion into the ring's memory when an
// event is queued, at the latest before any system call of the main thread
// returns. A record read looks at the ring before its lock test, and once
// more after it (DB_SatzIO.cpp): whatever was queued before the lock test
// returned is seen before the read's bytes are used. Only then the queue is
// read and the poll armed again. On other threads, or where no ring can be
// had (an old kernel, a sandbox that forbids it), each read asks the
// instance how much is queued (one ioctl) and reads it.
//
// Where a watch cannot see every copy, every read looks, as before: a file
// on a network file system (a copy made on another computer raises no event
// here), a folder that cannot be watched. A child forked from this process
// leaves the parent's instance and ring to the parent and makes its own.
#include "core/DBEngine_p.h"

#include "platform/files/FileNumbers.h"
#include "platform/files/FileSystem.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <linux/io_uring.h>
#include <poll.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace core::dbengine {

namespace {

int gFd = -1;          // the inotify instance; -1: none (yet)
bool gVersucht = false; // an instance was tried in this process
int gInstanz = 0;      // counts the forks this process came from
uint64_t gStand = 0;   // sort copies seen so far, as a count

bool istSortKopie(std::string_view name)
{
    constexpr std::string_view endung = ".sort~";
    return name.size() >= endung.size() && name.substr(name.size() - endung.size()) == endung;
}

// Takes the queued events; a sort copy's among them (or an overflow, which
// may have dropped one) advances gStand. fragen: how much is queued is
// asked first, cheaper than a read that finds nothing (not where the ring
// said that something is).
void meldungenLesen(bool fragen)
{
    int wartend = 0;
    if (fragen && ::ioctl(gFd, FIONREAD, &wartend) == 0 && wartend == 0)
        return;
    alignas(struct inotify_event) char puffer[4096];
    for (;;) {
        const ssize_t n = ::read(gFd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // EAGAIN: nothing (more) queued
        for (ssize_t i = 0; i + ssize_t(sizeof(struct inotify_event)) <= n;) {
            const auto* e = reinterpret_cast<const struct inotify_event*>(puffer + i);
            if ((e->mask & IN_Q_OVERFLOW) || (e->len > 0 && istSortKopie(std::string_view(e->name))))
                ++gStand;
            i += ssize_t(sizeof(struct inotify_event)) + ssize_t(e->len);
        }
    }
}

// The ring whose one poll request on gFd tells the main thread that events
// were queued. Its memory is shared with the kernel; only the main thread
// uses it.
struct Ring {
    int fd = -1;
    void* sqKarte = MAP_FAILED;
    std::size_t sqLaenge = 0;
    void* cqKarte = MAP_FAILED;
    std::size_t cqLaenge = 0;
    void* sqes = MAP_FAILED;
    std::size_t sqesLaenge = 0;
    unsigned* sqTail = nullptr;
    unsigned* sqMask = nullptr;
    unsigned* sqArray = nullptr;
    unsigned* cqHead = nullptr;
    unsigned* cqTail = nullptr;
    unsigned* cqMask = nullptr;
    io_uring_cqe* cqes = nullptr;
    bool versucht = false;  // a ring was tried in this process
    bool scharf = false;    // a poll is armed: no completion means nothing queued since
};
Ring gRing;

// 1 on the process's main thread, 0 on others, -1 not known yet.
thread_local int tHaupt __attribute__((tls_model("initial-exec"))) = -1;

bool imHauptfaden()
{
    if (tHaupt < 0)
        tHaupt = ::gettid() == ::getpid() ? 1 : 0;
    return tHaupt == 1;
}

void ringSchliessen()
{
    if (gRing.sqes != MAP_FAILED)
        ::munmap(gRing.sqes, gRing.sqesLaenge);
    if (gRing.cqKarte != MAP_FAILED && gRing.cqKarte != gRing.sqKarte)
        ::munmap(gRing.cqKarte, gRing.cqLaenge);
    if (gRing.sqKarte != MAP_FAILED)
        ::munmap(gRing.sqKarte, gRing.sqLaenge);
    if (gRing.fd >= 0)
        ::close(gRing.fd);
    const bool versucht = gRing.versucht;
    gRing = Ring{};
    gRing.versucht = versucht;
}

bool ringMachen()
{
    io_uring_params p{};
    const long fd = ::syscall(SYS_io_uring_setup, 2, &p);
    if (fd < 0)
        return false;
    gRing.fd = int(fd);
    gRing.sqLaenge = p.sq_off.array + p.sq_entries * sizeof(unsigned);
    gRing.cqLaenge = p.cq_off.cqes + p.cq_entries * sizeof(io_uring_cqe);
    const bool eineKarte = (p.features & IORING_FEAT_SINGLE_MMAP) != 0;
    if (eineKarte)
        gRing.sqLaenge = gRing.cqLaenge = std::max(gRing.sqLaenge, gRing.cqLaenge);
    gRing.sqKarte = ::mmap(nullptr, gRing.sqLaenge, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, gRing.fd,
                           IORING_OFF_SQ_RING);
    if (gRing.sqKarte == MAP_FAILED)
        return false;
    gRing.cqKarte = eineKarte ? gRing.sqKarte
                              : ::mmap(nullptr, gRing.cqLaenge, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE,
                                       gRing.fd, IORING_OFF_CQ_RING);
    if (gRing.cqKarte == MAP_FAILED)
        return false;
    gRing.sqesLaenge = p.sq_entries * sizeof(io_uring_sqe);
    gRing.sqes = ::mmap(nullptr, gRing.sqesLaenge, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, gRing.fd,
                        IORING_OFF_SQES);
    if (gRing.sqes == MAP_FAILED)
        return false;
    char* sq = static_cast<char*>(gRing.sqKarte);
    char* cq = static_cast<char*>(gRing.cqKarte);
    gRing.sqTail = reinterpret_cast<unsigned*>(sq + p.sq_off.tail);
    gRing.sqMask = reinterpret_cast<unsigned*>(sq + p.sq_off.ring_mask);
    gRing.sqArray = reinterpret_cast<unsigned*>(sq + p.sq_off.array);
    gRing.cqHead = reinterpret_cast<unsigned*>(cq + p.cq_off.head);
    gRing.cqTail = reinterpret_cast<unsigned*>(cq + p.cq_off.tail);
    gRing.cqMask = reinterpret_cast<unsigned*>(cq + p.cq_off.ring_mask);
    gRing.cqes = reinterpret_cast<io_uring_cqe*>(cq + p.cq_off.cqes);
    return true;
}

// Arms the poll of gFd from the main thread; false (the ring given up)
// when the kernel refuses it.
bool ringScharfMachen()
{
    const unsigned tail = *gRing.sqTail;
    const unsigned i = tail & *gRing.sqMask;
    io_uring_sqe& e = static_cast<io_uring_sqe*>(gRing.sqes)[i];
    std::memset(&e, 0, sizeof e);
    e.opcode = IORING_OP_POLL_ADD;
    e.fd = gFd;
    e.poll32_events = POLLIN;
    e.user_data = 1;
    gRing.sqArray[i] = i;
    std::atomic_ref<unsigned>(*gRing.sqTail).store(tail + 1, std::memory_order_release);
    for (;;) {
        const long n = ::syscall(SYS_io_uring_enter, gRing.fd, 1, 0, 0, nullptr, 0);
        if (n == 1)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        ringSchliessen();
        return false;
    }
    gRing.scharf = true;
    return true;
}

// Whether the main thread may learn from the ring that nothing was queued
// (set up at its first question).
bool ringFuerDiesenFaden()
{
    if (!imHauptfaden())
        return false;
    if (!gRing.versucht) {
        gRing.versucht = true;
        if (!ringMachen())
            ringSchliessen();
    }
    return gRing.fd >= 0;
}

// A completion waits in the ring: events were queued since the poll was armed.
bool ringGeweckt()
{
    return !gRing.scharf ||
           std::atomic_ref<unsigned>(*gRing.cqTail).load(std::memory_order_acquire) != *gRing.cqHead;
}

// Takes what was queued: from the ring's word on the main thread, else by
// asking the instance.
void meldungenAbholen()
{
    if (!ringFuerDiesenFaden()) {
        meldungenLesen(true);
        return;
    }
    if (!ringGeweckt())
        return;
    // The completion taken first, the queue read, and only then the poll
    // armed again: what is queued meanwhile completes it at once. A poll
    // that failed gives the ring up.
    const unsigned tail = std::atomic_ref<unsigned>(*gRing.cqTail).load(std::memory_order_acquire);
    bool fehler = false;
    for (unsigned head = *gRing.cqHead; head != tail; ++head)
        fehler = fehler || gRing.cqes[head & *gRing.cqMask].res < 0;
    std::atomic_ref<unsigned>(*gRing.cqHead).store(tail, std::memory_order_release);
    gRing.scharf = false;
    if (fehler)
        ringSchliessen();
    meldungenLesen(fehler);
    if (!fehler && !ringScharfMachen())
        meldungenLesen(true);  // given up: what came meanwhile is read by asking
}

// In a child of fork: the instance and the ring are shared with the
// parent, whose events the child must not take; the child makes its own.
void imKind()
{
    ringSchliessen();
    gRing.versucht = false;
    tHaupt = -1;
    if (gFd >= 0)
        ::close(gFd);
    gFd = -1;
    gVersucht = false;
    ++gInstanz;
}

bool instanzMachen()
{
    if (gVersucht)
        return gFd >= 0;
    gVersucht = true;
    static std::once_flag einmal;
    std::call_once(einmal, [] { ::pthread_atfork(nullptr, nullptr, imKind); });
    gFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    return gFd >= 0;
}

// What a channel saw when it last looked beside its file.
struct KanalStand {
    uint64_t oeffnung = 0;   // the opening of the number it looked for (files::openSerial)
    uint64_t stand = 0;      // gStand then
    int instanz = -1;        // gInstanz when its folder was watched
    bool beobachtet = false; // its folder is watched: it looks again when gStand moves
};
std::array<KanalStand, 512> gKanaele;

// Watches the folder of the file at pfad; false where a watch would not
// see every copy made beside it.
bool beobachten(const std::string& pfad)
{
    if (!instanzMachen())
        return false;
    const std::size_t schnitt = pfad.find_last_of('/');
    const std::string ordner = schnitt == std::string::npos ? "." : schnitt == 0 ? "/" : pfad.substr(0, schnitt);
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool lokal = files::onLocalFileSystem(fd);
    ::close(fd);
    return lokal && ::inotify_add_watch(gFd, ordner.c_str(), IN_CREATE | IN_CLOSE_WRITE | IN_MOVED_TO) >= 0;
}

} // namespace

bool sortKopieVielleicht(int16_t nummer, uint64_t oeffnung)
{
    if (nummer < 1 || std::size_t(nummer) >= gKanaele.size())
        return true;
    KanalStand& k = gKanaele[std::size_t(nummer)];
    if (k.oeffnung != oeffnung || k.instanz != gInstanz) {
        // First asked about this opening here (or in this process): its
        // folder watched from now on where it can be, before the caller's
        // look, so that nothing made after the look goes unseen.
        k.oeffnung = oeffnung;
        k.instanz = gInstanz;
        k.beobachtet = beobachten(files::openPath(nummer));
        if (k.beobachtet)
            meldungenAbholen();
        k.stand = gStand;
        return true;
    }
    if (!k.beobachtet)
        return true;
    meldungenAbholen();
    if (k.stand == gStand)
        return false;
    k.stand = gStand;
    return true;
}

bool sortKopieSeitherGemeldet(int16_t nummer)
{
    if (nummer < 1 || std::size_t(nummer) >= gKanaele.size() || !imHauptfaden() || gRing.fd < 0)
        return false;
    const KanalStand& k = gKanaele[std::size_t(nummer)];
    return k.beobachtet && k.instanz == gInstanz && ringGeweckt();
}

void sortKopieVergessen(int16_t nummer) noexcept
{
    if (nummer >= 1 && std::size_t(nummer) < gKanaele.size())
        gKanaele[std::size_t(nummer)].instanz = -1;
}

} // namespace core::dbengine
