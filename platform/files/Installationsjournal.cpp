// The journal of an update run's set of files (Installationsjournal.h).
#include "platform/files/Installationsjournal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <set>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

// Keeps an update of several files all-or-nothing across a crash, with a small text journal and
// hard links. Beginnen writes and locks the journal, Einsetzen then swaps in one file per call,
// and Festschreiben or Zuruecknehmen closes the set. UnfertigeInstallationAbwickeln reads a
// journal left behind back through lesen and takes the same abwickeln path as a live run. The open
// descriptor carries the flock, so a journal that can be locked has no run at work on it.
constexpr std::string_view kKopf = "NOVALINK-SATZ 1\n";

std::string mitSchraegstrich(std::string ordner)
{
    if (!ordner.empty() && ordner.back() != '/')
        ordner += '/';
    return ordner;
}

// Makes links, renames and removals in the folder durable, which an fsync of the files alone does
// not. An empty name means the current directory. Failures are ignored, so callers get no
// guarantee from it.
void ordnerSichern(const std::string& ordner)
{
    const int fd = ::open(ordner.empty() ? "." : ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

bool schreibeAlles(int fd, std::string_view text)
{
    // A write may take only part of the text, so the rest is offered again until nothing is left.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(std::size_t(n));
    }
    return true;
}

std::string ordnerVon(const std::string& pfad)
{
    const auto p = pfad.rfind('/');
    return p == std::string::npos ? std::string() : pfad.substr(0, p + 1);
}

// A name of an update run's copy (.<name>.novalink-old-<pid>,
// .<name>.novalink-<pid>, .novalink-stand.neu-<pid>): its pid, else 0.
long kopieVon(const std::string& name)
{
    auto pidNach = [&](std::string_view marke) -> long {
        const auto p = name.rfind(marke);
        if (p == std::string::npos)
            return 0;
        const std::string zahl = name.substr(p + marke.size());
        // At most nine digits, so the number fits a pid_t. The journal's own name ends in "satz~",
        // which is not a number, so it yields 0 and is not taken for a copy.
        if (zahl.empty() || zahl.find_first_not_of("0123456789") != std::string::npos || zahl.size() > 9)
            return 0;
        return std::strtol(zahl.c_str(), nullptr, 10);
    };
    if (name.rfind(".novalink-stand.neu-", 0) == 0)
        return pidNach(".neu-");
    if (name.size() < 2 || name[0] != '.')
        return 0;
    // For ".prog.novalink-old-123" this gives 123. For ".prog.novalink-123" the marker is missing,
    // it gives 0, and the shorter marker below finds 123.
    if (long pid = pidNach(".novalink-old-"))
        return pid;
    return pidNach(".novalink-");
}

// Signal 0 only tests for the process. EPERM means it exists but belongs to another user, so it
// counts as alive.
bool lebt(long pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

// Removes the copies that runs no longer alive left in ordner.
void kopienEntfernen(const std::string& ordner)
{
    DIR* d = ::opendir(ordner.empty() ? "." : ordner.c_str());
    if (!d)
        return;
    // Names are collected first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<std::string> weg;
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const long pid = kopieVon(name);
        if (pid > 0 && (pid == ::getpid() ? false : !lebt(pid)))
            weg.push_back(name);
    }
    ::closedir(d);
    for (const std::string& name : weg)
        ::unlink((mitSchraegstrich(ordner) + name).c_str());
}

struct Gelesen {
    std::vector<InstallationsDatei> satz;
    bool ganz = false;
    bool fertig = false;
};

Gelesen lesen(int fd)
{
    Gelesen g;
    std::string text;
    char buf[4096];
    // pread at the length read so far leaves the descriptor's own position alone.
    for (ssize_t n; (n = ::pread(fd, buf, sizeof buf, off_t(text.size()))) > 0;)
        text.append(buf, std::size_t(n));
    if (text.rfind(kKopf, 0) != 0)
        return g;
    std::size_t at = kKopf.size();
    while (at < text.size()) {
        const std::size_t ende = text.find('\n', at);
        // Only a line with its LF counts, so an "ENDE" cut off before it leaves ganz false and the
        // set is treated as incomplete.
        if (ende == std::string::npos)
            break;  // a line cut short
        const std::string zeile = text.substr(at, ende - at);
        at = ende + 1;
        if (zeile == "ENDE") {
            g.ganz = true;
            continue;
        }
        if (zeile == "FERTIG") {
            // The mark counts only after ENDE.
            g.fertig = g.ganz;
            continue;
        }
        if (zeile.rfind("D\t", 0) != 0 || g.ganz)
            continue;
        // Splits what follows "D" and its tab. A trailing tab gives an empty last field, so a file
        // without an old version still has four fields, the fourth being "".
        std::vector<std::string> f;
        std::size_t von = 2;
        for (;;) {
            const std::size_t tab = zeile.find('\t', von);
            f.push_back(zeile.substr(von, tab == std::string::npos ? std::string::npos : tab - von));
            if (tab == std::string::npos)
                break;
            von = tab + 1;
        }
        // Names holding a slash are refused, as each is appended to the folder and then unlinked
        // or renamed. Only the offending line is dropped.
        if (f.size() != 4 || f[1].empty() || f[1].find('/') != std::string::npos || f[2].find('/') != std::string::npos ||
            f[3].find('/') != std::string::npos)
            continue;
        g.satz.push_back({f[0], f[1], f[2], f[3]});
    }
    return g;
}

// Undoes (or, with fertig, finishes) a set: see the header.
void abwickeln(const std::vector<InstallationsDatei>& satz, bool fertig)
{
    for (const InstallationsDatei& d : satz) {
        const std::string o = mitSchraegstrich(d.ordner);
        struct stat st {};
        if (!d.neu.empty())
            ::unlink((o + d.neu).c_str());  // staged and not yet in place
        if (fertig) {
            if (!d.alt.empty())
                ::unlink((o + d.alt).c_str());
            continue;
        }
        // Without a kept file the swap never got past its link step, so the name still holds the
        // old file and is left alone.
        if (!d.alt.empty() && ::lstat((o + d.alt).c_str(), &st) == 0) {
            // The old file back over the name, in one step.
            ::rename((o + d.alt).c_str(), (o + d.name).c_str());
        } else if (d.alt.empty()) {
            // No old file was there: the new one goes, if it was put in place.
            // (A staged file still there was never renamed.)
            ::unlink((o + d.name).c_str());
        }
    }
    // A set, so that a folder shared by several files is synced and searched once.
    std::set<std::string> ordner;
    for (const InstallationsDatei& d : satz)
        ordner.insert(d.ordner);
    for (const std::string& o : ordner) {
        ordnerSichern(o);
        kopienEntfernen(o);
    }
}

} // namespace

std::function<void()> vorDemEinsetzen;

std::string Installationsjournal::Pfad(const std::string& programmOrdner)
{
    return mitSchraegstrich(programmOrdner) + ".novalink-satz~";
}

Installationsjournal::~Installationsjournal()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Installationsjournal::Beginnen(const std::string& pfad, const std::vector<InstallationsDatei>& satz)
{
    std::string text(kKopf);
    for (const InstallationsDatei& d : satz)
        text += "D\t" + d.ordner + "\t" + d.name + "\t" + d.neu + "\t" + d.alt + "\n";
    text += "ENDE\n";
    const int fd = ::open(pfad.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // Locked before the first byte is written, so another start that finds the journal half
    // written sees it as taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !schreibeAlles(fd, text) || ::fsync(fd) != 0) {
        // close and unlink may overwrite errno, which the caller reads.
        const int e = errno;
        ::close(fd);
        ::unlink(pfad.c_str());
        errno = e;
        return false;
    }
    // The file's fsync does not cover its directory entry, and the journal must be findable after
    // a crash before anything is renamed.
    ordnerSichern(ordnerVon(pfad));
    fd_ = fd;
    pfad_ = pfad;
    satz_ = satz;
    return true;
}

// Needs a successful Beginnen, which fills satz_; an index outside the set throws
// std::out_of_range.
bool Installationsjournal::Einsetzen(std::size_t i)
{
    const InstallationsDatei& d = satz_.at(i);
    const std::string o = mitSchraegstrich(d.ordner);
    // link fails if its target exists, so a leftover under the kept name is removed first.
    if (!d.alt.empty()) {
        ::unlink((o + d.alt).c_str());
        if (vorDemEinsetzen)
            vorDemEinsetzen();
        if (::link((o + d.name).c_str(), (o + d.alt).c_str()) != 0)
            return false;
    }
    if (vorDemEinsetzen)
        vorDemEinsetzen();
    return ::rename((o + d.neu).c_str(), (o + d.name).c_str()) == 0;
}

void Installationsjournal::Festschreiben()
{
    if (fd_ < 0)
        return;
    // Folders are synced ahead of the mark, so that it does not reach the disk before the renames
    // it vouches for.
    for (const InstallationsDatei& d : satz_)
        ordnerSichern(d.ordner);
    const bool vermerkt = schreibeAlles(fd_, "FERTIG\n") && ::fsync(fd_) == 0;
    if (!vermerkt) {
        // Not marked done: a later start would undo it; undone now instead,
        // so that what the run reports is what stays.
        Zuruecknehmen();
        return;
    }
    // The journal goes last: if the process dies during the removals, the next start reads FERTIG
    // and completes them.
    abwickeln(satz_, true);
    ::unlink(pfad_.c_str());
    ::close(fd_);
    fd_ = -1;
}

void Installationsjournal::Zuruecknehmen()
{
    if (fd_ < 0)
        return;
    abwickeln(satz_, false);
    ::unlink(pfad_.c_str());
    ::close(fd_);
    fd_ = -1;
}

void Installationsjournal::Aufgeben()
{
    if (fd_ < 0)
        return;
    ::unlink(pfad_.c_str());
    ::close(fd_);
    fd_ = -1;
}

bool UnfertigeInstallationAbwickeln(const std::string& programmOrdner)
{
    const std::string pfad = Installationsjournal::Pfad(programmOrdner);
    const int fd = ::open(pfad.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // With no journal, only stray copies need clearing. Any other error leaves the folder
        // untouched.
        if (errno == ENOENT)
            kopienEntfernen(programmOrdner);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;  // its run is at work
    }
    struct stat st {};
    // Only a journal of the folder's owner (or root's) is followed.
    struct stat ordner {};
    if (::fstat(fd, &st) != 0 || ::stat(programmOrdner.empty() ? "." : programmOrdner.c_str(), &ordner) != 0 ||
        (st.st_uid != 0 && st.st_uid != ordner.st_uid)) {
        ::close(fd);
        return false;
    }
    const Gelesen g = lesen(fd);
    // A whole set may have been partly renamed, so it is finished or undone according to its mark.
    if (g.ganz) {
        abwickeln(g.satz, g.fertig);
    } else {
        // Cut short while it was written: nothing was renamed yet; only the
        // staged files listed so far go.
        for (const InstallationsDatei& d : g.satz)
            if (!d.neu.empty())
                ::unlink((mitSchraegstrich(d.ordner) + d.neu).c_str());
    }
    ::unlink(pfad.c_str());
    ::close(fd);
    // abwickeln searches only the folders named in the set, which need not include this one.
    kopienEntfernen(programmOrdner);
    return true;
}

} // namespace files
