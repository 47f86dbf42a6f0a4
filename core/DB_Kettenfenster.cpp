// Chain-read windows: a block file's blocks in use read from a mapping,
// checked for writers once, for a walk over many chains.
#include "core/DB_Kettenfenster.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace core {

namespace {

// The blocks of a chain asked for ahead (Vorholen) at most.
constexpr int32_t kVorausBloecke = 9;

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
        if (!(gueltig_ && offset + size <= ende_))
            pruefen(h, offset + size);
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

    void vorholen(const int32_t* starts, std::size_t n, std::size_t bytes) noexcept
    {
        if (n == 0)
            return;
        try {
            // Checked as a chain read checks, but without waiting for a
            // writer: the chain reads afterwards wait and report.
            if (!gueltig_ && !pruefen(dbengine::suchLeser(kanal_), 0, false))
                return;
            // The mapping asked for anew: an older one may be gone.
            const dbengine::SuchAbbild abbild = dbengine::suchAbbildBis(kanal_, ende_);
            if (!abbild.data || abbild.size < ende_)
                return;
            Anfassen a{abbild.data, ende_, uint64_t(L_), starts, n, std::min(bytes, std::size_t(L_)), 0};
            dbengine::geschuetzt(anfassen, &a);
        } catch (...) {
            // A hint only: the chain reads report what is wrong.
        }
    }

    DB_Kettenfenster::Durchsicht durchsehen(int32_t start, char letter, std::size_t ownerLength,
                                            std::size_t dataLength, int32_t bound,
                                            DB_Kettenfenster::Stueckpruefung test, void* context)
    {
        using D = DB_Kettenfenster::Durchsicht;
        if (start < 2)
            return D::KeinTreffer;  // no chain: a chain read gives no piece
        if (L_ < 1 || 11 + ownerLength + dataLength > std::size_t(L_) || bound < 1)
            return D::Unklar;
        const uint64_t erstesEnde = uint64_t(start) * uint64_t(L_);
        // Checked without waiting for a writer: a writer at work, or a check
        // that fails, leaves the chain to the usual read, which waits and
        // reports under its error dialog. The search reader's handle only
        // for a check: asked for, it costs a look at the channel.
        try {
            if (!(gueltig_ && erstesEnde <= ende_) && !pruefen(dbengine::suchLeser(kanal_), erstesEnde, false))
                return D::Unklar;
        } catch (const base::RuntimeError&) {
            gueltig_ = false;
            return D::Unklar;
        }
        const dbengine::SuchAbbild abbild = dbengine::suchAbbildBis(kanal_, ende_);
        if (!abbild.data || abbild.size < ende_)
            return D::Unklar;
        Durchsicht d{abbild.data, ende_, uint64_t(L_), start, letter, 11 + ownerLength, bound, test, context,
                     D::Unklar};
        if (!dbengine::geschuetzt(durchsicht, &d)) {
            gueltig_ = false;  // the file was cut under the mapping
            return D::Unklar;
        }
        return d.ergebnis;
    }

private:
    // The last block in use, read while no writer is at work (after a wait,
    // warteAufFreigabe, the header is read again; without warten, a writer at
    // work leaves the window unchecked); valid when the bytes up to bis lie
    // in the blocks in use.
    bool pruefen(const files::FileHandle& h, uint64_t bis, bool warten = true)
    {
        int32_t letzter = letzterBlock();
        while (files::isLockedByOther(h, 0, 0, files::LockKind::Shared)) {
            if (!warten)
                return false;
            dbengine::warteAufFreigabe(h);
            letzter = letzterBlock();
        }
        ende_ = uint64_t(std::max(letzter, 0)) * uint64_t(L_);
        gueltig_ = bis <= ende_;
        return gueltig_;
    }

    // Touches the first line of each chain's first block, then asks for the
    // bytes looked at of the blocks each first block announces, as if they
    // lay in a row (most chains do). The touches do not depend on each
    // other, so they are under way together, and once they are done the
    // pages are at hand for the requests. Only blocks in use are touched.
    // Plain code, run inside dbengine::geschuetzt().
    struct Anfassen {
        const char* map;
        uint64_t ende;
        uint64_t L;
        const int32_t* starts;
        std::size_t n;
        std::size_t bytes;
        volatile unsigned summe;  // what the touches read, so that they are made
    };
    static bool inGebrauch(const Anfassen& a, int64_t b) { return b > 1 && uint64_t(b) * a.L <= a.ende; }
    static void anfassen(void* context)
    {
        constexpr std::size_t kZeile = 64;
        Anfassen& a = *static_cast<Anfassen*>(context);
        unsigned summe = 0;
        for (std::size_t i = 0; i < a.n; ++i)
            if (inGebrauch(a, a.starts[i]))
                summe += static_cast<unsigned char>(a.map[uint64_t(a.starts[i] - 1) * a.L + 8]);
        a.summe = summe;
        for (std::size_t i = 0; i < a.n; ++i) {
            const int32_t b = a.starts[i];
            if (!inGebrauch(a, b))
                continue;
            const char* block = a.map + uint64_t(b - 1) * a.L;
            const int32_t n = std::min(dbengine::getI32(block), kVorausBloecke);
            for (int32_t k = 0; k < n && inGebrauch(a, int64_t(b) + k); ++k)
                for (std::size_t z = k == 0 ? kZeile : 0; z < a.bytes; z += kZeile)
                    __builtin_prefetch(block + uint64_t(k) * a.L + z);
        }
    }

    // A chain followed through the mapping as DB_Folgedaten reads it (each
    // block's sequence number and kind letter, the count the first block
    // announces, no block past the blocks in use); plain code, run inside
    // dbengine::geschuetzt().
    struct Durchsicht {
        const char* map;
        uint64_t ende;
        uint64_t L;
        int32_t b;
        char letter;
        std::size_t datenAb;
        int32_t bound;
        DB_Kettenfenster::Stueckpruefung test;
        void* context;
        DB_Kettenfenster::Durchsicht ergebnis;
    };
    static void durchsicht(void* context)
    {
        using D = DB_Kettenfenster::Durchsicht;
        Durchsicht& d = *static_cast<Durchsicht*>(context);
        int32_t n = 0, count = 0;
        while (d.b > 1 && (count == 0 || count < n)) {
            const uint64_t offset = uint64_t(d.b - 1) * d.L;
            if (offset + d.L > d.ende)
                return;  // Unklar: past the blocks in use
            const char* block = d.map + offset;
            if (dbengine::getI16(block + 8) != count + 1 || block[10] != d.letter)
                return;
            if (count == 0) {
                n = dbengine::getI32(block);
                if (n < 1 || n > d.bound)
                    return;
            }
            ++count;
            if (d.test(block + d.datenAb, d.context)) {
                d.ergebnis = D::Treffer;
                return;
            }
            d.b = dbengine::getI32(block + 4);
        }
        if (count == n)
            d.ergebnis = D::KeinTreffer;  // else the chain ended before its count
    }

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

void DB_Kettenfenster::Vorholen(const int32_t* starts, std::size_t n, std::size_t bytesJeBlock) noexcept
{
    if (impl_->registriert())
        impl_->fenster.vorholen(starts, n, bytesJeBlock);
}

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

DB_Kettenfenster::Durchsicht DB_Kettenfenster::Durchsehen(int16_t channel, int32_t start, char letter,
                                                        std::size_t ownerLength, std::size_t dataLength,
                                                        int32_t bound, Stueckpruefung test, void* context)
{
    // Only a window of this kind is registered by a number's chain reads'
    // windows; none (or a closed channel) leaves the chain to a usual read.
    // A session's pending bytes come before the window's, as in a chain read.
    auto* fenster = channel >= 1 && channel <= 511 ? dynamic_cast<Fenster*>(dbengine::kettenvorrat(channel)) : nullptr;
    if (!fenster || dbengine::schreibpuffer(channel))
        return Durchsicht::Unklar;
    return fenster->durchsehen(start, letter, ownerLength, dataLength, bound, test, context);
}

} // namespace core
