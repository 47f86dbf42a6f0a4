// The files the engine keeps beside a record file, and the rollback
// journal of a save (DB_Beiseite_p.h).
#include "core/DB_Beiseite_p.h"

#include "core/DBEngine_p.h"
#include "platform/base/Error.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core::dbengine {

void entferneKopie(const std::string& pfad)
{
    if (vorDemSchreiben)
        vorDemSchreiben();
    std::error_code ec;
    std::filesystem::remove(pfad, ec);
    if (ec)
        throw base::RuntimeError(75, {}, "Kill " + pfad + ": " + ec.message());
}

files::FileHandle legeGehaltenAn(const std::string& pfad)
{
    const std::string neu = pfad + ".neu";
    files::FileHandle h(neu, files::Access::ReadWrite, files::Disposition::CreateAlways, files::Share::DenyReadWrite);
    std::error_code ec;
    std::filesystem::rename(neu, pfad, ec);
    if (ec) {
        h.close();
        std::filesystem::remove(neu, ec);
        throw base::RuntimeError(75, {}, "Name " + pfad);
    }
    return h;
}

void entferneGehalten(files::FileHandle& h, const std::string& pfad)
{
    try {
        entferneKopie(pfad);
    } catch (...) {
        h.close();
        throw;
    }
    h.close();
}

bool journalDesBesitzers(const files::FileHandle& journal, uid_t dateiBesitzer)
{
    struct stat b {};
    return ::fstat(journal.nativeHandle(), &b) == 0 && b.st_uid == dateiBesitzer;
}

bool beiseiteHalten(const std::string& pfad, files::Access zugriff, files::FileHandle& beiseite)
{
    try {
        beiseite = files::FileHandle(pfad, zugriff, files::Disposition::OpenExisting, files::Share::DenyReadWrite);
    } catch (const base::RuntimeError& e) {
        if (e.number() == 70 || e.number() == 53)
            return false;
        throw;
    }
    return true;
}

bool nochUnterSeinemNamen(const files::FileHandle& gehalten, const std::string& pfad)
{
    struct stat h {}, amPfad {};
    return ::fstat(gehalten.nativeHandle(), &h) == 0 && h.st_nlink != 0 && ::stat(pfad.c_str(), &amPfad) == 0 &&
           amPfad.st_ino == h.st_ino && amPfad.st_dev == h.st_dev;
}


namespace {

constexpr char kKennung[8] = {'D', 'B', 'J', 'O', 'U', 'R', 'N', '1'};
constexpr std::size_t kKopf = 24;
// A journal longer than this is not believed (no save overwrites as much).
constexpr uint64_t kHoechstens = uint64_t(1) << 32;

void putU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putU64(std::string& s, uint64_t v)
{
    char b[8];
    dbengine::putU64(b, v);
    s.append(b, 8);
}

std::string ordnerVon(const std::string& pfad)
{
    const auto p = std::filesystem::path(pfad).parent_path();
    return p.empty() ? std::string(".") : p.string();
}

std::string nameVon(const std::string& pfad) { return std::filesystem::path(pfad).filename().string(); }

// Syncs the folder, so that names made or removed in it are durable; a file
// system that cannot sync a folder is left as it is.
void ordnerSichern(const std::string& ordner)
{
    const int fd = ::open(ordner.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The old bytes of d back into the file behind fd, the file cut to its old
// length and synced. Through the descriptor, without the engine's write
// seam: a rollback overwrites what is there and only frees room.
bool zurueckschreiben(int fd, const JournalDatei& d)
{
    for (const auto& [offset, alt] : d.alt) {
        std::size_t fertig = 0;
        while (fertig < alt.size()) {
            const ssize_t n = ::pwrite(fd, alt.data() + fertig, alt.size() - fertig, off_t(offset + fertig));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            fertig += std::size_t(n);
        }
    }
    if (::ftruncate(fd, off_t(d.alteLaenge)) != 0)
        return false;
    return ::fsync(fd) == 0 || errno == EINVAL;
}

struct Gelesen {
    std::vector<JournalDatei> dateien;
    std::vector<std::pair<uint64_t, uint64_t>> kennungen;  // device, inode
    bool erledigt = false;  // committed: its mark was cleared, nothing to put back
};

// The body of a journal, or nothing when it is not whole.
std::optional<Gelesen> journalLesen(const files::FileHandle& j)
{
    const uint64_t laenge = j.length();
    if (laenge < kKopf || laenge > kHoechstens)
        return std::nullopt;
    std::string b(std::size_t(laenge), '\0');
    if (j.readAt(0, b.data(), b.size()) != b.size())
        return std::nullopt;
    const char leer[8] = {};
    const bool erledigt = std::memcmp(b.data(), leer, 8) == 0;
    if (!erledigt && std::memcmp(b.data(), kKennung, 8) != 0)
        return std::nullopt;
    const uint64_t B = getU64(b.data() + 8);
    if (B != laenge - kKopf)
        return std::nullopt;
    Pruefsumme p;
    p.add(b.data() + kKopf, std::size_t(B));
    if (p.wert() != getU64(b.data() + 16))
        return std::nullopt;
    std::size_t at = kKopf;
    auto hat = [&](std::size_t n) { return b.size() - at >= n; };
    auto u32 = [&] {
        const auto v = static_cast<uint32_t>(dbengine::getI32(b.data() + at));
        at += 4;
        return v;
    };
    auto u64 = [&] {
        const uint64_t v = getU64(b.data() + at);
        at += 8;
        return v;
    };
    Gelesen g;
    g.erledigt = erledigt;
    if (!hat(4))
        return std::nullopt;
    const uint32_t n = u32();
    for (uint32_t i = 0; i < n; ++i) {
        if (!hat(4))
            return std::nullopt;
        const uint32_t nl = u32();
        if (nl == 0 || !hat(std::size_t(nl) + 28))
            return std::nullopt;
        JournalDatei d;
        d.pfad.assign(b, at, nl);
        at += nl;
        if (d.pfad.find('/') != std::string::npos || d.pfad == "." || d.pfad == "..")
            return std::nullopt;  // only files beside the journal
        const uint64_t dev = u64(), ino = u64();
        d.alteLaenge = u64();
        const uint32_t r = u32();
        for (uint32_t k = 0; k < r; ++k) {
            if (!hat(12))
                return std::nullopt;
            const uint64_t offset = u64();
            const uint32_t len = u32();
            if (!hat(len))
                return std::nullopt;
            d.alt.emplace_back(offset, b.substr(at, len));
            at += len;
        }
        g.dateien.push_back(std::move(d));
        g.kennungen.emplace_back(dev, ino);
    }
    return g;
}

} // namespace

std::string rueckrollPfad(const std::string& fileName) { return fileName + ".journal~"; }

namespace {

// The journal found at pfad (js: its stat) under the names beside the other
// files of its save, where they still name it.
void andereNamenEntfernen(const std::vector<JournalDatei>& dateien, const std::string& pfad, const struct stat& js)
{
    for (const JournalDatei& d : dateien) {
        const std::string name = rueckrollPfad(d.pfad);
        struct stat ns {};
        if (name != pfad && ::stat(name.c_str(), &ns) == 0 && ns.st_ino == js.st_ino && ns.st_dev == js.st_dev) {
            std::error_code ec;
            std::filesystem::remove(name, ec);
        }
    }
}

} // namespace


void dateiSichern(const std::string& pfad)
{
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        files::raiseFileError(errno, "Open", pfad);
    const int r = ::fsync(fd);
    const int fehler = errno;
    ::close(fd);
    if (r != 0 && fehler != EINVAL)
        files::raiseFileError(fehler, "Sync", pfad);
}

Rueckrolljournal::~Rueckrolljournal()
{
    // Killed or left by an exception: the journal stays under its names,
    // and its handle goes, so that the next open rolls it back.
}

void Rueckrolljournal::sichern(std::vector<JournalDatei> dateien)
{
    if (dateien.empty())
        return;
    std::string body;
    putU32(body, static_cast<uint32_t>(dateien.size()));
    for (const JournalDatei& d : dateien) {
        struct stat st {};
        if (::stat(d.pfad.c_str(), &st) != 0)
            files::raiseFileError(errno, "Open", d.pfad);
        const std::string name = nameVon(d.pfad);
        putU32(body, static_cast<uint32_t>(name.size()));
        body += name;
        putU64(body, uint64_t(st.st_dev));
        putU64(body, uint64_t(st.st_ino));
        putU64(body, d.alteLaenge);
        putU32(body, static_cast<uint32_t>(d.alt.size()));
        for (const auto& [offset, alt] : d.alt) {
            putU64(body, offset);
            putU32(body, static_cast<uint32_t>(alt.size()));
            body += alt;
        }
    }
    std::string kopf(kKopf, '\0');
    std::memcpy(kopf.data(), kKennung, 8);
    dbengine::putU64(kopf.data() + 8, body.size());
    Pruefsumme p;
    p.add(body.data(), body.size());
    dbengine::putU64(kopf.data() + 16, p.wert());

    const std::string eigener = rueckrollPfad(dateien.front().pfad);
    files::FileHandle h = legeGehaltenAn(eigener);
    std::vector<std::string> namen{eigener};
    auto aufgeben = [&] {
        // Nothing was overwritten yet: the journal goes under every name.
        std::error_code ec;
        for (std::size_t i = namen.size(); i-- > 1;)
            std::filesystem::remove(namen[i], ec);
        h.close();
        std::filesystem::remove(eigener, ec);
    };
    try {
        // The body first, then the head that makes it whole: a journal cut
        // short anywhere fails its mark, length or checksum.
        schreibeBytes(h, kKopf, body.data(), body.size());
        schreibeBytes(h, 0, kopf.data(), kopf.size());
        h.sync();
        // The same journal under the name beside every other file, so that
        // opening any of them finds it.
        for (std::size_t i = 1; i < dateien.size(); ++i) {
            const std::string name = rueckrollPfad(dateien[i].pfad);
            if (name == eigener ||
                std::find(namen.begin(), namen.end(), name) != namen.end())
                continue;
            if (::link(eigener.c_str(), name.c_str()) != 0)
                files::raiseFileError(errno == EEXIST ? EEXIST : errno, "Name", name);
            namen.push_back(name);
        }
        ordnerSichern(ordnerVon(eigener));
    } catch (...) {
        aufgeben();
        throw;
    }
    h_ = std::move(h);
    namen_ = std::move(namen);
    dateien_ = std::move(dateien);
}

void Rueckrolljournal::abschliessen()
{
    if (!h_.isOpen())
        return;
    // The mark goes first: a journal without it is nothing to roll back,
    // under any of its names.
    const char leer[8] = {};
    schreibeBytes(h_, 0, leer, sizeof leer);
    // Committed: a name that cannot be removed now is removed by the next
    // open, which finds nothing to roll back in it.
    std::error_code ec;
    for (std::size_t i = namen_.size(); i-- > 1;)
        std::filesystem::remove(namen_[i], ec);
    try {
        entferneGehalten(h_, namen_.front());
    } catch (const base::RuntimeError&) {
    }
    h_.close();
    namen_.clear();
    dateien_.clear();
}

void Rueckrolljournal::zuruecknehmen() noexcept
{
    if (!h_.isOpen())
        return;
    bool ganz = true;
    for (const JournalDatei& d : dateien_) {
        const int fd = ::open(d.pfad.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            ganz = false;
            continue;
        }
        ganz = zurueckschreiben(fd, d) && ganz;
        ::close(fd);
    }
    if (!ganz) {
        // Left for the next open, which tries again.
        h_.close();
        return;
    }
    std::error_code ec;
    for (std::size_t i = namen_.size(); i-- > 1;)
        std::filesystem::remove(namen_[i], ec);
    std::filesystem::remove(namen_.front(), ec);
    h_.close();
    namen_.clear();
    dateien_.clear();
}

bool rueckrollJournalAbwickeln(const std::string& fileName)
{
    const std::string pfad = rueckrollPfad(fileName);
    struct stat js {};
    if (::stat(pfad.c_str(), &js) != 0)
        return false;  // the usual case: one failed stat
    files::FileHandle j;
    if (!beiseiteHalten(pfad, files::Access::Read, j) || !nochUnterSeinemNamen(j, pfad))
        return false;  // its save is at work, or has just ended
    struct stat fs {};
    const bool dateiDa = ::stat(fileName.c_str(), &fs) == 0;
    std::optional<Gelesen> g;
    if (dateiDa && journalDesBesitzers(j, fs.st_uid))
        g = journalLesen(j);
    const std::string ordner = ordnerVon(pfad);
    if (!g) {
        // Cut short before its save wrote anything, or not the owner's.
        traceLine(1, "Journal " + pfad + " unvollstaendig oder fremd: entfernt");
        j.close();
        entferneKopie(pfad);
        return false;
    }
    // Committed (only its names were left): nothing is put back, and no
    // file is locked for it.
    if (g->erledigt) {
        for (JournalDatei& d : g->dateien)
            d.pfad = ordner + "/" + d.pfad;
        andereNamenEntfernen(g->dateien, pfad, js);
        entferneGehalten(j, pfad);
        return false;
    }
    // Every file of the save, held with the whole of it locked: nobody
    // reads or writes them meanwhile.
    struct Gehalten {
        files::FileHandle h;
        files::RangeLock sperre;
        bool dazu = false;
    };
    std::vector<Gehalten> dateien(g->dateien.size());
    for (std::size_t i = 0; i < g->dateien.size(); ++i) {
        JournalDatei& d = g->dateien[i];
        d.pfad = ordner + "/" + d.pfad;
        Gehalten& h = dateien[i];
        try {
            h.h = files::FileHandle(d.pfad, files::Access::ReadWrite, files::Disposition::OpenExisting);
        } catch (const base::RuntimeError& e) {
            if (e.number() == 53)
                continue;  // gone: nothing to put back there
            if (e.number() == 70)
                return false;  // a handle keeps writers out: looked at again later
            throw;
        }
        h.sperre = files::RangeLock::acquire(h.h, 0, 0, files::LockKind::Exclusive, SperrWarteZeit);
        struct stat st {};
        // A file replaced since (a copy put in its place) is not this save's.
        h.dazu = ::fstat(h.h.nativeHandle(), &st) == 0 && uint64_t(st.st_dev) == g->kennungen[i].first &&
                 uint64_t(st.st_ino) == g->kennungen[i].second;
    }
    for (std::size_t i = 0; i < dateien.size() && !g->erledigt; ++i)
        if (dateien[i].dazu && !zurueckschreiben(dateien[i].h.nativeHandle(), g->dateien[i]))
            files::raiseFileError(errno ? errno : EIO, "Write", g->dateien[i].pfad);
    andereNamenEntfernen(g->dateien, pfad, js);
    traceLine(1, "Speichern in " + fileName + " aus " + pfad + " zurueckgenommen");
    entferneGehalten(j, pfad);
    return true;
}

} // namespace core::dbengine
