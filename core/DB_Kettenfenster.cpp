// Chain-read windows: a block file's blocks in use read from a mapping,
// checked for writers once, for a walk over many chains.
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

// The window: the blocks in use, checked for writers once (the lock test
// and the header's last block in use) and then read from the search
// reader's mapping without a system call, and without copying what the
// chains do not need, until the window steps aside (Aussetzen) or a read
// reaches past those blocks, which checks again. Where the mapping cannot
// serve (no mapping, a page that faults because the file was cut) the
// bytes are read through the handle as a chain read without the window
// reads them.
//
// Only blocks that no writer may still change are read from it: those up
// to the last block in use as the header gives it while no other handle
// holds a lock in the file. A chain write holds the header block locked
// from the header's new last block to the chain's last block, and a later
// one takes blocks past that last block; so every block below it is whole
// already.
class Fenster final : public dbengine::Kettenvorrat {
public:
    Fenster(int16_t kanal, int16_t blockLaenge) : kanal_(kanal), L_(blockLaenge) {}

    void lesen(const files::FileHandle& h, uint64_t offset, char* buffer, std::size_t size) override
    {
        if (!(gueltig_ && offset + size <= ende_)) {
            // The last block in use, read while no writer is at work: after
            // a wait (warteAufFreigabe) the header is read again.
            int32_t letzter = letzterBlock();
            while (files::isLockedByOther(h, 0, 0, files::LockKind::Shared)) {
                dbengine::warteAufFreigabe(h);
                letzter = letzterBlock();
            }
            ende_ = uint64_t(std::max(letzter, 0)) * uint64_t(L_);
            gueltig_ = offset + size <= ende_;
        }
        // Asked at every read, as anything else of the process that maps
        // the file may have moved the mapping since; no system call while
        // it reaches the blocks in use.
        const dbengine::SuchAbbild abbild =
            gueltig_ ? dbengine::suchAbbildBis(kanal_, ende_) : dbengine::SuchAbbild{};
        if (!abbild.data || abbild.size < ende_) {
            dbengine::leseBytes(h, offset, buffer, size);
            return;
        }
        Kopie k{abbild.data + offset, buffer, size};
        if (!dbengine::geschuetzt(kopieren, &k)) {
            gueltig_ = false;  // the file was cut under the mapping
            dbengine::leseBytes(h, offset, buffer, size);
        }
    }

    void vergessen() noexcept { gueltig_ = false; }

private:
    struct Kopie {
        const char* von;
        char* nach;
        std::size_t n;
    };
    static void kopieren(void* context)
    {
        Kopie& k = *static_cast<Kopie*>(context);
        std::memcpy(k.nach, k.von, k.n);
    }

    int32_t letzterBlock() const
    {
        char kopf[4] = {};
        dbengine::leseKettenKopf(kanal_, kopf);
        return dbengine::getI32(kopf);
    }

    int16_t kanal_;
    int16_t L_;
    uint64_t ende_ = 0;  // the end of the blocks in use when checked last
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
