// Write sessions: the pending pages of one channel, written in one pass.
#include "core/DB_Schreibsitzung.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_Beiseite_p.h"
#include "core/DB_SatzIO.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace core {

namespace {

// The room of the largest run of the last session on this thread, kept for
// the next: sessions one after another (an import's chains) then fill
// memory already in use instead of faulting in fresh pages for each.
thread_local std::string gehalteneSeiten;
constexpr std::size_t kHöchstensGehalten = std::size_t(16) << 20;

// Pages of the file's record length, each as it will be in the file, kept
// as runs of consecutive pages (a run is one write in the end; appending
// records or blocks makes one run grow).
class Seiten final : public dbengine::Schreibpuffer {
public:
    // neben: a number on the same open file, addressed by bytes.
    Seiten(int16_t neben, uint64_t seite) : neben_(neben), seite_(seite), laenge_(uint64_t(files::LOF(neben)))
    {
        dateiLaenge_ = laenge_;
    }

    void lesen(uint64_t offset, char* buffer, std::size_t size) override
    {
        while (size > 0) {
            const uint64_t s = offset / seite_, in = offset % seite_;
            std::size_t n = std::size_t(std::min<uint64_t>(size, seite_ - in));
            if (const char* p = seite(s)) {
                std::memcpy(buffer, p + in, n);
            } else {
                // The pages up to the next one in memory come from the file
                // in one read.
                auto naechste = laeufe_.upper_bound(s);
                const uint64_t bis = naechste == laeufe_.end() ? offset + size
                                                               : std::min(offset + size, naechste->first * seite_);
                n = std::size_t(bis - offset);
                ausDatei(offset, buffer, n);
            }
            buffer += n;
            offset += n;
            size -= n;
        }
    }

    void schreiben(uint64_t offset, const char* data, std::size_t size) override
    {
        if (size == 0)
            return;
        laenge_ = std::max(laenge_, offset + size);
        while (size > 0) {
            const uint64_t s = offset / seite_, in = offset % seite_;
            const std::size_t n = std::size_t(std::min<uint64_t>(size, seite_ - in));
            char* p = seite(s);
            if (!p)
                p = neueSeite(s, in != 0 || n != seite_);
            std::memcpy(p + in, data, n);
            data += n;
            offset += n;
            size -= n;
        }
    }

    uint64_t laenge() const override { return laenge_; }

    void scheitern(const base::RuntimeError& fehler) override
    {
        if (!fehler_)
            fehler_ = fehler;
    }
    const std::optional<base::RuntimeError>& fehler() const { return fehler_; }

    ~Seiten() override
    {
        for (auto& [erste, bytes] : laeufe_)
            if (bytes.capacity() > gehalteneSeiten.capacity() && bytes.capacity() <= kHöchstensGehalten) {
                bytes.clear();
                bytes.swap(gehalteneSeiten);
            }
    }

    // The writes of the session: each run in one write, the first page (the
    // header) last; nothing past the length the single writes would have
    // given.
    struct Schreiben {
        uint64_t offset;
        const char* data;
        std::size_t size;
    };
    std::vector<Schreiben> schreibvorgaenge() const
    {
        std::vector<Schreiben> w;
        auto dazu = [&](uint64_t anfang, const char* p, std::size_t n) {
            const uint64_t ende = std::min<uint64_t>(anfang + n, laenge_);
            if (ende > anfang)
                w.push_back({anfang, p, std::size_t(ende - anfang)});
        };
        for (const auto& [erste, bytes] : laeufe_) {
            if (erste == 0)
                dazu(seite_, bytes.data() + seite_, bytes.size() - std::size_t(seite_));
            else
                dazu(erste * seite_, bytes.data(), bytes.size());
        }
        if (auto it = laeufe_.find(0); it != laeufe_.end())
            dazu(0, it->second.data(), std::size_t(seite_));
        return w;
    }

    int16_t nummer() const { return neben_; }

private:
    uint64_t seitenIn(const std::string& lauf) const { return lauf.size() / seite_; }

    // Page s in memory, or null.
    char* seite(uint64_t s)
    {
        auto it = laeufe_.upper_bound(s);
        if (it == laeufe_.begin())
            return nullptr;
        --it;
        if (s >= it->first + seitenIn(it->second))
            return nullptr;
        return it->second.data() + std::size_t((s - it->first) * seite_);
    }

    // Takes page s into memory (with the file's bytes when mitDatei), joined
    // to the runs before and after it.
    char* neueSeite(uint64_t s, bool mitDatei)
    {
        auto danach = laeufe_.upper_bound(s);
        auto lauf = danach;
        if (danach != laeufe_.begin() && std::prev(danach)->first + seitenIn(std::prev(danach)->second) == s) {
            // The page grows the run before it in place: appended blocks
            // make one run of many pages.
            lauf = std::prev(danach);
            std::string& bytes = lauf->second;
            const std::size_t n = bytes.size() + std::size_t(seite_);
            if (n > bytes.capacity() && n <= gehalteneSeiten.capacity()) {
                gehalteneSeiten.assign(bytes);
                bytes.swap(gehalteneSeiten);
                gehalteneSeiten.clear();
            }
            bytes.resize(n, '\0');
        } else {
            lauf = laeufe_.emplace_hint(danach, s, std::string(std::size_t(seite_), '\0'));
        }
        char* seite = lauf->second.data() + std::size_t((s - lauf->first) * seite_);
        if (mitDatei)
            ausDatei(s * seite_, seite, std::size_t(seite_));
        if (danach != laeufe_.end() && danach->first == s + 1) {
            lauf->second += danach->second;
            laeufe_.erase(danach);
            seite = lauf->second.data() + std::size_t((s - lauf->first) * seite_);
        }
        return seite;
    }

    void ausDatei(uint64_t offset, char* buffer, std::size_t size)
    {
        // Only the bytes the file had when the session began are read
        // from it; those of pages not written since are still the same.
        std::size_t n = 0;
        if (offset < dateiLaenge_) {
            n = std::size_t(std::min<uint64_t>(size, dateiLaenge_ - offset));
            files::Get(neben_, int64_t(offset) + 1, std::span<std::byte>(reinterpret_cast<std::byte*>(buffer), n));
        }
        std::memset(buffer + n, 0, size - n);
    }

private:
    int16_t neben_;
    uint64_t seite_;
    uint64_t laenge_;
    uint64_t dateiLaenge_ = 0;
    std::map<uint64_t, std::string> laeufe_;  // first page -> its pages
    std::optional<base::RuntimeError> fehler_;
};

// A second number on the same open file, addressed by bytes: the channel's
// own share mode and locks hold for it, and a run of pages is one read or
// write whatever the channel's record length.
struct Nebennummer {
    int16_t nr = 0;
    explicit Nebennummer(int16_t kanal)
    {
        const int16_t n = int16_t(files::FreeFile(1));
        files::OpenBeside(kanal, files::OpenMode::Binary, n);
        nr = n;
    }
    ~Nebennummer()
    {
        try {
            files::Close(nr);
        } catch (const base::RuntimeError&) {
            // closed with its channel already
        }
    }
    Nebennummer(const Nebennummer&) = delete;
    Nebennummer& operator=(const Nebennummer&) = delete;
};

} // namespace

struct DB_Schreibsitzung::Impl {
    int16_t kanal;
    dbengine::DateiSperre sperre;
    Nebennummer neben;
    Seiten seiten;
    Impl(int16_t k, bool random, int16_t L)
        : kanal(k),
          // The lock DB_Folgedaten allocates new blocks under: the header.
          sperre(random ? dbengine::DateiSperre(k, 1, 1) : dbengine::DateiSperre(k, 1, L)),
          neben(k),
          seiten(neben.nr, uint64_t(L))
    {
    }
};

DB_Schreibsitzung::DB_Schreibsitzung(int16_t channel)
{
    int16_t L = 0, mode = 0;
    DB_KanalInfo(channel, nullptr, &L, &mode);
    if (mode == 0 || L <= 0 || !files::isOpen(channel))
        base::raiseError(52, "channel " + std::to_string(channel));
    if (dbengine::schreibpuffer(channel))
        base::raiseError(55, "channel " + std::to_string(channel));
    // A save another process died in is rolled back before the session
    // reads anything of the file.
    dbengine::unterbrocheneSortierungAmKanalAbschliessen(channel);
    const bool random = mode >= 100 && mode <= 103;
    impl_ = std::make_unique<Impl>(channel, random, L);
    dbengine::setzeSchreibpuffer(channel, &impl_->seiten);
}

DB_Schreibsitzung::~DB_Schreibsitzung() { Verwerfen(); }

bool DB_Schreibsitzung::offen() const { return impl_ != nullptr; }

void DB_Schreibsitzung::Verwerfen() noexcept
{
    if (!impl_)
        return;
    if (dbengine::schreibpuffer(impl_->kanal) == &impl_->seiten)
        dbengine::setzeSchreibpuffer(impl_->kanal, nullptr);
    else
        impl_->sperre.vergessen();  // the channel was closed, and its lock with it
    impl_.reset();  // releases the header lock
}

void DB_Schreibsitzung::Abschliessen() { Abschliessen({}); }

void DB_Schreibsitzung::Abschliessen(const std::vector<DB_Mitschrift>& mit)
{
    if (!impl_)
        return;
    if (dbengine::schreibpuffer(impl_->kanal) != &impl_->seiten) {
        Verwerfen();
        base::raiseError(52, "channel closed during its write session");
    }
    std::unique_ptr<Impl> impl = std::move(impl_);
    dbengine::setzeSchreibpuffer(impl->kanal, nullptr);
    if (impl->seiten.fehler())
        throw *impl->seiten.fehler();  // a part of it could not be made: nothing is written
    const auto schreiben = impl->seiten.schreibvorgaenge();
    if (schreiben.empty() && mit.empty())
        return;
    const int16_t nr = impl->seiten.nummer();
    // Never a write into a file that is no longer the one under its name.
    auto ersetzt = [](int16_t kanal) {
        if (!files::stillAtPath(kanal))
            throw base::RuntimeError(75, "Die Datei " + files::openPath(kanal) +
                                             " wurde ersetzt, während sie offen war; sie muss neu geöffnet werden",
                                     "DB_Schreibsitzung " + files::openPath(kanal));
    };
    ersetzt(nr);
    for (const DB_Mitschrift& m : mit)
        if (files::isOpen(m.kanal))
            ersetzt(m.kanal);

    // The old bytes of every range written in place, and each file's length.
    std::vector<dbengine::JournalDatei> journal(1);
    journal[0].pfad = files::openPath(impl->kanal);
    journal[0].nummer = nr;
    journal[0].alteLaenge = uint64_t(files::LOF(nr));
    for (const auto& w : schreiben) {
        if (w.offset >= journal[0].alteLaenge)
            continue;
        std::string alt(std::size_t(std::min<uint64_t>(w.size, journal[0].alteLaenge - w.offset)), '\0');
        files::Get(nr, int64_t(w.offset) + 1, std::span<std::byte>(reinterpret_cast<std::byte*>(alt.data()), alt.size()));
        journal[0].alt.emplace_back(w.offset, std::move(alt));
    }
    std::vector<int16_t> laengen;
    for (const DB_Mitschrift& m : mit) {
        int16_t L = 0;
        DB_KanalInfo(m.kanal, nullptr, &L);
        if (L <= 0 || !files::isOpen(m.kanal))
            base::raiseError(52, "channel " + std::to_string(m.kanal));
        if (dbengine::schreibpuffer(m.kanal))
            base::raiseError(55, "channel " + std::to_string(m.kanal));
        if (m.satzNr < 1 || m.satz.size() != std::size_t(L))
            base::raiseError(5, "record " + std::to_string(m.satzNr));
        laengen.push_back(L);
        const std::string pfad = files::openPath(m.kanal);
        auto it = std::find_if(journal.begin(), journal.end(), [&](const auto& d) { return d.pfad == pfad; });
        if (it == journal.end()) {
            journal.push_back({});
            it = std::prev(journal.end());
            it->pfad = pfad;
            it->nummer = m.kanal;
            it->alteLaenge = uint64_t(files::LOF(m.kanal));
        }
        const uint64_t offset = uint64_t(m.satzNr - 1) * uint64_t(L);
        if (offset < it->alteLaenge)
            it->alt.emplace_back(offset, DB_GetSatz(m.kanal, m.satzNr, L).substr(
                                             0, std::size_t(std::min<uint64_t>(L, it->alteLaenge - offset))));
    }
    std::vector<std::string> pfade;
    for (const auto& d : journal)
        pfade.push_back(d.pfad);

    dbengine::Rueckrolljournal r;
    r.sichern(std::move(journal));  // fails with nothing written
    try {
        for (const auto& w : schreiben)
            dbengine::schreibeBytes(nr, w.offset, w.data, w.size);
        for (std::size_t i = 0; i < mit.size(); ++i)
            DB_PutSatz(mit[i].kanal, mit[i].satzNr, laengen[i], mit[i].satz);
        for (const std::string& p : pfade)
            dbengine::dateiSichern(p);
        r.abschliessen();
    } catch (...) {
        // A full disk, a quota, an I/O error: every file as it was.
        r.zuruecknehmen();
        throw;
    }
}

bool DB_SchreibsitzungOffen(int16_t channel) { return dbengine::schreibpuffer(channel) != nullptr; }

} // namespace core
