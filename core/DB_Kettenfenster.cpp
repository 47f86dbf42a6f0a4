// Chain-read windows: a block file's neighbouring blocks read in one go for
// a walk over many chains.
#include "core/DB_Kettenfenster.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace core {

namespace {

constexpr uint64_t kSeite = 4096;
// The largest window: chains laid one after another fill it in a few
// hundred microseconds, and a longer one only copies more bytes.
constexpr uint64_t kGroesstesFenster = uint64_t(256) << 10;

uint64_t seitenAnfang(uint64_t offset) { return offset / kSeite * kSeite; }
uint64_t seitenEnde(uint64_t offset) { return (offset + kSeite - 1) / kSeite * kSeite; }

// The window's bytes and where they lie. A read outside them takes a new
// window at its page: as long as the one before it was used from its start
// on (the chains go on in order), twice what was used of that one, up to
// kGroesstesFenster; else the read's own pages, as a chain read without the
// window reads them.
//
// Only blocks that no writer may still change are kept: those up to the
// last block in use as the header gives it while no other handle holds a
// lock in the file. A chain write holds the header block locked from the
// header's new last block to the chain's last block, and a later one takes
// blocks past that last block; so every block below it is whole already,
// and stays as it is.
class Fenster final : public dbengine::Kettenvorrat {
public:
    Fenster(int16_t kanal, int16_t blockLaenge) : kanal_(kanal), L_(blockLaenge) {}

    void lesen(const files::FileHandle& h, uint64_t offset, char* buffer, std::size_t size) override
    {
        if (gueltig_ && offset >= anfang_ && offset + size <= anfang_ + bytes_.size()) {
            std::memcpy(buffer, bytes_.data() + (offset - anfang_), size);
            genutztBis_ = std::max(genutztBis_, offset + size);
            return;
        }
        const uint64_t anfang = seitenAnfang(offset);
        const uint64_t bedarf = seitenEnde(offset + size) - anfang;
        uint64_t laenge = kSeite;
        // Going on from the last window: behind its start, and at most a
        // page past what was used of it.
        if (genutztBis_ > anfang_ && offset >= anfang_ && offset < genutztBis_ + kSeite)
            laenge = std::clamp<uint64_t>(2 * (genutztBis_ - anfang_), kSeite, kGroesstesFenster);
        laenge = std::max(laenge, bedarf);
        // The last block in use, read while no writer is at work: after a
        // wait (warteAufFreigabe) the header is read again.
        int32_t letzter = letzterBlock();
        while (files::isLockedByOther(h, 0, 0, files::LockKind::Shared)) {
            dbengine::warteAufFreigabe(h);
            letzter = letzterBlock();
        }
        gueltig_ = false;
        bytes_.resize(std::size_t(laenge));
        bytes_.resize(h.readAt(anfang, bytes_.data(), bytes_.size()));
        // Bytes past the end read as NUL.
        const uint64_t da =
            offset - anfang < bytes_.size() ? std::min<uint64_t>(size, bytes_.size() - (offset - anfang)) : 0;
        if (da > 0)
            std::memcpy(buffer, bytes_.data() + (offset - anfang), std::size_t(da));
        std::memset(buffer + da, 0, size - std::size_t(da));
        genutztBis_ = offset + size;
        anfang_ = anfang;
        const uint64_t inGebrauch = uint64_t(std::max(letzter, 0)) * uint64_t(L_);
        if (inGebrauch <= anfang)
            return;
        bytes_.resize(std::size_t(std::min<uint64_t>(bytes_.size(), inGebrauch - anfang)));
        gueltig_ = true;
    }

    void vergessen() noexcept
    {
        gueltig_ = false;
        bytes_.clear();
    }

private:
    int32_t letzterBlock() const
    {
        char kopf[4] = {};
        dbengine::leseKettenKopf(kanal_, kopf);
        return dbengine::getI32(kopf);
    }

    int16_t kanal_;
    int16_t L_;
    std::string bytes_;
    uint64_t anfang_ = 0;
    uint64_t genutztBis_ = 0;  // the end of the last byte read from the window
    bool gueltig_ = false;
};

} // namespace

// The window is active while it is the one registered for its channel.
struct DB_Kettenfenster::Impl {
    int16_t kanal;
    std::string pfad;  // the channel's file when made; empty: not a block-file channel
    Fenster fenster;

    bool registriert() const { return dbengine::kettenvorrat(kanal) == &fenster; }
};

namespace {

int16_t blockLaenge(int16_t channel)
{
    int16_t L = 0;
    if (channel >= 1 && channel <= 511 && files::isOpen(channel))
        DB_KanalInfo(channel, nullptr, &L);
    return L;
}

} // namespace

DB_Kettenfenster::DB_Kettenfenster(int16_t channel)
{
    const int16_t L = blockLaenge(channel);
    impl_ = std::make_unique<Impl>(Impl{channel, L > 0 ? files::openPath(channel) : std::string(), Fenster(channel, L)});
    Fortsetzen();
}

DB_Kettenfenster::~DB_Kettenfenster() { Aussetzen(); }

bool DB_Kettenfenster::aktiv() const { return impl_->registriert(); }

void DB_Kettenfenster::Aussetzen() noexcept
{
    // A channel closed meanwhile has dropped the window already.
    if (impl_->registriert())
        dbengine::setzeKettenvorrat(impl_->kanal, nullptr);
    impl_->fenster.vergessen();
}

void DB_Kettenfenster::Fortsetzen()
{
    const int16_t k = impl_->kanal;
    if (impl_->registriert() || impl_->pfad.empty() || !files::isOpen(k) || files::openPath(k) != impl_->pfad)
        return;
    if (dbengine::schreibpuffer(k) || dbengine::kettenvorrat(k))
        return;
    // The search reader first: made afterwards, it would drop the window.
    dbengine::suchLeser(k);
    dbengine::setzeKettenvorrat(k, &impl_->fenster);
}

} // namespace core
