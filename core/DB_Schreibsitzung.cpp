// Write sessions: the pending pages of one channel, written in one pass.
#include "core/DB_Schreibsitzung.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <map>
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

    ~Seiten() override
    {
        for (auto& [erste, bytes] : laeufe_)
            if (bytes.capacity() > gehalteneSeiten.capacity() && bytes.capacity() <= kHöchstensGehalten) {
                bytes.clear();
                bytes.swap(gehalteneSeiten);
            }
    }

    // Each run in one write, the first page (the header) last; nothing past
    // the length the single writes would have given.
    void inDatei()
    {
        auto schreibe = [&](uint64_t anfang, const char* p, std::size_t n) {
            const uint64_t ende = std::min<uint64_t>(anfang + n, laenge_);
            if (ende > anfang)
                dbengine::schreibeBytes(neben_, anfang, p, std::size_t(ende - anfang));
        };
        for (const auto& [erste, bytes] : laeufe_) {
            if (erste == 0)
                schreibe(seite_, bytes.data() + seite_, bytes.size() - std::size_t(seite_));
            else
                schreibe(erste * seite_, bytes.data(), bytes.size());
        }
        if (auto it = laeufe_.find(0); it != laeufe_.end())
            schreibe(0, it->second.data(), std::size_t(seite_));
    }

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

void DB_Schreibsitzung::Abschliessen()
{
    if (!impl_)
        return;
    if (dbengine::schreibpuffer(impl_->kanal) != &impl_->seiten) {
        Verwerfen();
        base::raiseError(52, "channel closed during its write session");
    }
    std::unique_ptr<Impl> impl = std::move(impl_);
    dbengine::setzeSchreibpuffer(impl->kanal, nullptr);
    impl->seiten.inDatei();
}

} // namespace core
