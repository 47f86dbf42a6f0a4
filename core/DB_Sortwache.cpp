// The watch for sort copies that other processes leave beside the files this
// process reads (<file>.sort~ of DB_ShellSort and DB_AddNewSortiert), so
// that a record read need not look for one each time.
//
// One inotify instance of the process watches the folder of every file that
// a record read asks about. The kernel queues its events as they happen,
// before a process waiting for the other process's end is told of it; each
// record read asks the instance how much is queued (one ioctl, cheaper
// than the stat of a missing path, and no path made) and reads it: a sort
// copy's name among them (made, or closed after writing: a sort or add
// begun, ended, or its process gone) advances the watch's count, and a
// channel whose count lags behind looks beside its file once, as every
// read did before. The engine's writes, store locks and header reads look
// beside the file every time, as before.
//
// Where a watch cannot see every copy, every read looks, as before: a file
// on a network file system (a copy made on another computer raises no event
// here), a folder that cannot be watched. A child forked from this process
// leaves the parent's instance to the parent and makes its own.
#include "core/DBEngine_p.h"

#include "platform/files/FileNumbers.h"
#include "platform/files/FileSystem.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <pthread.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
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
// may have dropped one) advances gStand.
void meldungenLesen()
{
    // Asked first: cheaper than a read that finds nothing.
    int wartend = 0;
    if (::ioctl(gFd, FIONREAD, &wartend) == 0 && wartend == 0)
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

// In a child of fork: the instance is shared with the parent, whose events
// the child must not take; the child makes its own.
void imKind()
{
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
            meldungenLesen();
        k.stand = gStand;
        return true;
    }
    if (!k.beobachtet)
        return true;
    meldungenLesen();
    if (k.stand == gStand)
        return false;
    k.stand = gStand;
    return true;
}

void sortKopieVergessen(int16_t nummer) noexcept
{
    if (nummer >= 1 && std::size_t(nummer) < gKanaele.size())
        gKanaele[std::size_t(nummer)].instanz = -1;
}

} // namespace core::dbengine
