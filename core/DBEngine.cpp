// The files behind the engine's file numbers, the mapped read views, the
// key comparison and the error-dialog loop shared by the engine's modules.
#include "core/DBEngine_p.h"

#include "core/Tracing.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileNumbers.h"
#include "platform/files/ReadView.h"

#include <unistd.h>


#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <thread>

namespace core::dbengine {

std::function<void(int64_t)> moveChunkObserver;
// The longest that warteAufFreigabe waits for another holder's lock before it raises error 70.
std::chrono::milliseconds SperrWarteZeit{10000};
bool sortMitIndex = true;
std::size_t sortFensterBytes = std::size_t(16) << 20;
std::size_t abbildFreigabeBytes = std::size_t(32) << 20;
// Both hooks are empty unless set. They run before writes that go to the file directly; writes
// taken by a registered buffer return before reaching them.
std::function<void()> vorDemSchreiben;
std::function<void(std::size_t, const std::function<void(std::size_t)>&)> vorDemSchreibenTeil;

namespace {

// One file number's reader for searches: a read handle of its own, independent of the number's,
// with two mappings made through it.
struct SuchLeserEintrag {
    // Compared with the number's current path by suchLeser, to notice that the number has been
    // reused for another file.
    std::string path;
    // Declared before the two views, so it is destroyed after them and outlasts the mappings made
    // through it.
    files::FileHandle handle;
    files::ReadView view;
    // The header of chain reads: its page read through a mapping of its
    // own, which every chain read goes back to.
    files::ReadView kopf;
    // Header reads so far: the first few go through the handle, as a
    // mapping costs more than a few reads (a plan opened reads three
    // chains; an export thousands).
    int kopfLesungen = 0;
};

// Indexed by the file number itself, so slot 0 stays unused. An entry is made on first use by
// suchLeser and dropped by schliesseSuchLeser.
std::array<std::unique_ptr<SuchLeserEintrag>, 512> g_leser;

} // namespace


namespace {

// What is registered for each file number (1 .. 511).
template <class T>
class ProNummer {
public:
    // A number out of range reads as nothing registered, while setzen raises error 52 for it.
    // Lookups can thus be made without checking the number first.
    T* bei(int16_t nummer) const { return nummer >= 1 && nummer <= 511 ? z_[std::size_t(nummer)] : nullptr; }
    void setzen(int16_t nummer, T* p)
    {
        if (nummer < 1 || nummer > 511)
            base::raiseError(52, "Dateinummer " + std::to_string(nummer));
        z_[std::size_t(nummer)] = p;
    }

private:
    // Plain pointers that are not owned: whoever registers an object has to set the slot back to
    // null before destroying it.
    std::array<T*, 512> z_{};
};

ProNummer<Schreibpuffer> g_puffer;
ProNummer<Kettenvorrat> g_vorrat;

} // namespace

Schreibpuffer* schreibpuffer(int16_t nummer) { return g_puffer.bei(nummer); }
void setzeSchreibpuffer(int16_t nummer, Schreibpuffer* puffer) { g_puffer.setzen(nummer, puffer); }
Kettenvorrat* kettenvorrat(int16_t nummer) { return g_vorrat.bei(nummer); }
void setzeKettenvorrat(int16_t nummer, Kettenvorrat* vorrat) { g_vorrat.setzen(nummer, vorrat); }

void leseBytes(int16_t nummer, uint64_t offset, char* buffer, std::size_t size)
{
    // While a write buffer is registered, reads and writes of the number both go through it, so
    // neither may bypass it by going to the file.
    if (Schreibpuffer* p = schreibpuffer(nummer)) {
        p->lesen(offset, buffer, size);
        return;
    }
    mitWarten([&] {
        // GetBytes counts positions from 1, so offset 0 becomes 1. The variants under a lock take
        // the offset counted from 0 as it is.
        files::GetBytes(nummer, static_cast<int64_t>(offset) + 1,
                        std::span<std::byte>(reinterpret_cast<std::byte*>(buffer), size));
    });
}

namespace {

// The test seams before a write of a number (vorDemSchreiben,
// vorDemSchreibenTeil with put writing the first n bytes).
template <class P>
void vorDemSchreibenVon(std::size_t size, P&& put)
{
    if (vorDemSchreiben)
        vorDemSchreiben();
    // The partial write is capped at size, so a hook asking for more bytes cannot read past the
    // caller's data.
    if (vorDemSchreibenTeil)
        vorDemSchreibenTeil(size, [&](std::size_t n) { put(std::min(n, size)); });
}

std::span<const std::byte> bytesVon(const char* data, std::size_t size)
{
    return std::span<const std::byte>(reinterpret_cast<const std::byte*>(data), size);
}

} // namespace

void schreibeBytes(int16_t nummer, uint64_t offset, const char* data, std::size_t size)
{
    if (Schreibpuffer* p = schreibpuffer(nummer)) {
        p->schreiben(offset, data, size);
        return;
    }
    auto put = [&](std::size_t n) { files::Put(nummer, static_cast<int64_t>(offset) + 1, bytesVon(data, n)); };
    // Outside mitWarten, so the hooks run once per write even if the write itself is tried again.
    vorDemSchreibenVon(size, put);
    mitWarten([&] { put(size); });
}

void leseBytesUnterSperre(int16_t nummer, uint64_t offset, char* buffer, std::size_t size)
{
    if (Schreibpuffer* p = schreibpuffer(nummer)) {
        p->lesen(offset, buffer, size);
        return;
    }
    // Goes to the file directly, without the mitWarten around the plain variant, so an error here
    // reaches the caller at once.
    files::GetUnderLock(nummer, offset, std::span<std::byte>(reinterpret_cast<std::byte*>(buffer), size));
}

void schreibeBytesUnterSperre(int16_t nummer, uint64_t offset, const char* data, std::size_t size)
{
    if (Schreibpuffer* p = schreibpuffer(nummer)) {
        p->schreiben(offset, data, size);
        return;
    }
    auto put = [&](std::size_t n) { files::PutUnderLock(nummer, offset, bytesVon(data, n)); };
    vorDemSchreibenVon(size, put);
    put(size);
}

void schreibeBytes(files::FileHandle& h, uint64_t offset, const char* data, std::size_t size)
{
    if (vorDemSchreiben)
        vorDemSchreiben();
    if (vorDemSchreibenTeil)
        vorDemSchreibenTeil(size, [&](std::size_t n) { h.writeAt(offset, data, std::min(n, size)); });
    h.writeAt(offset, data, size);
}

bool satzInDatei(int32_t lastRecord, int64_t L, uint64_t fileSize)
{
    // Record n begins at byte (n - 1) x L.
    return lastRecord <= 0 || L <= 0 || uint64_t(lastRecord - 1) * uint64_t(L) < fileSize;
}

void pruefeLetzterSatz(int32_t lastRecord, int32_t F, int64_t L, uint64_t fileSize, const std::string& fileName)
{
    // A last record of F - 1 is accepted, as it means a file without data records. With F = 3, a
    // value of 2 passes and 1 raises error 63.
    if (F > 0 && lastRecord < F - 1)
        throw base::RuntimeError(63, {}, fileName + ": letzter Satz " + std::to_string(lastRecord) +
                                             " liegt vor dem ersten Datensatz " + std::to_string(F));
    // The count in the message is rounded up to include a partial record: 385 bytes at 128 give 4.
    // L cannot be 0 in that division, because satzInDatei accepts such lengths.
    if (!satzInDatei(lastRecord, L, fileSize))
        throw base::RuntimeError(63, {}, fileName + ": letzter Satz " + std::to_string(lastRecord) +
                                             " liegt hinter dem Dateiende (" +
                                             std::to_string((fileSize + uint64_t(L) - 1) / uint64_t(L)) +
                                             " Saetze)");
}

files::FileHandle& suchLeser(int16_t nummer)
{
    // Checked before the table is indexed below, as the number is used there without a further
    // test.
    if (nummer < 1 || nummer > 511 || !files::isOpen(nummer))
        base::raiseError(52, "Dateinummer " + std::to_string(nummer));
    std::string path = files::openPath(nummer);
    auto& e = g_leser[nummer];
    if (!e || e->path != path) {
        // Filled aside and moved in only once the file is open, so an exception on the way leaves
        // the former entry in place.
        auto n = std::make_unique<SuchLeserEintrag>();
        n->path = path;
        n->handle = files::FileHandle(path, files::Access::Read, files::Disposition::OpenExisting,
                                      files::Share::DenyNone);
        e = std::move(n);
        g_vorrat.setzen(nummer, nullptr);  // a window of the file named before
    }
    return e->handle;
}

SuchAbbild suchAbbild(int16_t nummer)
{
    // Called for its effect: it makes the entry, or replaces one belonging to another file, so the
    // dereference below is valid.
    suchLeser(nummer);
    SuchLeserEintrag& e = *g_leser[nummer];
    const files::ReadView::Bytes b = e.view.map(e.handle);
    return {b.data, b.size};
}

namespace {

// The search reader made already for nummer; 52 when there is none.
SuchLeserEintrag& gemachterLeser(int16_t nummer)
{
    // Unlike suchLeser, this neither opens anything nor compares the path again, which keeps it
    // cheap for repeated reads. The caller must have gone through suchLeser for the current file
    // first.
    SuchLeserEintrag* e = nummer >= 1 && nummer <= 511 ? g_leser[std::size_t(nummer)].get() : nullptr;
    if (!e)
        base::raiseError(52, "Dateinummer " + std::to_string(nummer));
    return *e;
}

} // namespace

SuchAbbild suchAbbildBis(int16_t nummer, uint64_t ende)
{
    SuchLeserEintrag& e = gemachterLeser(nummer);
    const files::ReadView::Bytes b = e.view.mapCovering(e.handle, ende);
    return {b.data, b.size};
}

void suchAbbildGelesen(int16_t nummer, std::size_t stellen) noexcept
{
    if (nummer < 1 || nummer > 511 || !g_leser[nummer])
        return;
    static const std::size_t seite = std::size_t(sysconf(_SC_PAGESIZE));
    // Each place read is counted as one whole page. With pages of 4096 bytes, 8192 places add up
    // to the preset limit of 32 MiB.
    g_leser[nummer]->view.touched(stellen * seite, abbildFreigabeBytes);
}

bool geschuetzt(void (*f)(void*), void* context) { return files::guardedRun(f, context); }

void schliesseSuchLeser(int16_t nummer) noexcept
{
    if (nummer >= 1 && nummer <= 511) {
        // Destroys the handle together with both mappings, so addresses obtained from suchAbbild
        // or suchAbbildBis must not be used afterwards.
        g_leser[nummer].reset();
        g_vorrat.setzen(nummer, nullptr);  // its bytes were the closed file's
    }
}

void leseBytes(const files::FileHandle& h, uint64_t offset, char* buffer, std::size_t size)
{
    std::size_t got = h.readAt(offset, buffer, size);
    // Bytes beyond the end of the file read as zero instead of failing: asking for 4 where 2 are
    // left gives those 2 and two zeros.
    if (got < size)
        std::memset(buffer + got, 0, size - got);
}

void leseKettenKopf(int16_t nummer, char (&kopf)[4])
{
    constexpr int kLesungenOhneAbbild = 16;
    SuchLeserEintrag& e = gemachterLeser(nummer);
    // The first 16 header reads of an entry use the handle; from the 17th on the mapping is tried,
    // with the handle as fallback when copyRepeated returns false.
    if (e.kopfLesungen < kLesungenOhneAbbild) {
        ++e.kopfLesungen;
        leseBytes(e.handle, 0, kopf, sizeof kopf);
        return;
    }
    if (!e.kopf.copyRepeated(e.handle, 0, kopf, sizeof kopf))
        leseBytes(e.handle, 0, kopf, sizeof kopf);
}

void warteAufFreigabe(const files::FileHandle& h)
{
    if (!files::isLockedByOther(h, 0, 0, files::LockKind::Shared))
        return;
    // Only a wait needs the clock.
    auto deadline = std::chrono::steady_clock::now() + SperrWarteZeit;
    // The pauses double from 1 ms and stay at 10: 1, 2, 4, 8, 10, 10. The deadline is tested
    // before each pause, so a waiter notices its end up to one pause late.
    auto pause = std::chrono::milliseconds(1);
    do {
        if (std::chrono::steady_clock::now() >= deadline)
            throw base::RuntimeError(70, {}, "Lock " + h.path());
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    } while (files::isLockedByOther(h, 0, 0, files::LockKind::Shared));
}

DateiSperre::DateiSperre(int16_t nummer, std::optional<int64_t> first, std::optional<int64_t> last)
{
    mitWarten([&] { files::Lock(nummer, first, last); });
    // Stored only after the lock has been obtained. If Lock raises, the constructor fails and
    // nothing is left to release.
    nummer_ = nummer;
    first_ = first;
    last_ = last;
}

DateiSperre::~DateiSperre() { unlock(); }

DateiSperre::DateiSperre(DateiSperre&& o) noexcept : nummer_(o.nummer_), first_(o.first_), last_(o.last_)
{
    // Zero marks an object that holds no lock, so the destructor of the moved-from one releases
    // nothing and the lock is released once.
    o.nummer_ = 0;
}

DateiSperre& DateiSperre::operator=(DateiSperre&& o) noexcept
{
    if (this != &o) {
        // The lock held so far is released before the other one is taken over, as its number and
        // range are overwritten next.
        unlock();
        nummer_ = o.nummer_;
        first_ = o.first_;
        last_ = o.last_;
        o.nummer_ = 0;
    }
    return *this;
}

void DateiSperre::unlock() noexcept
{
    if (!nummer_)
        return;
    try {
        // Needs the same bounds that were given to Lock, which is why they are kept as passed,
        // including absent ones.
        files::Unlock(nummer_, first_, last_);
    } catch (const base::RuntimeError&) {
        // The number was closed meanwhile; closing released the lock already.
    }
    nummer_ = 0;
}

namespace {

struct Gewichte {
    base::CodePage cp;
    std::array<uint32_t, 256> w;
};

const std::array<uint32_t, 256>& gewichte()
{
    // Each thread has a table of its own, so no locking is needed. It is rebuilt when the ANSI
    // code page differs from the one it was made for.
    static thread_local Gewichte g{base::CodePage::Windows1252, {}};
    static thread_local bool ready = false;
    base::CodePage cp = base::ansiCodePage();
    if (!ready || g.cp != cp) {
        // The weight is the Unicode value and not the byte. In Windows-1252 the byte 0x80 is the
        // euro sign, U+20AC, and so sorts after 0xFF, which stays at U+00FF.
        for (int i = 0; i < 256; ++i)
            g.w[i] = static_cast<uint32_t>(base::ansiToUnicode(static_cast<unsigned char>(i), cp));
        g.cp = cp;
        ready = true;
    }
    return g.w;
}

} // namespace

int vergleicheText(const char* a, std::size_t na, const char* b, std::size_t nb)
{
    const auto& w = gewichte();
    std::size_t n = std::min(na, nb);
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] == b[i])
            continue;
        // The cast matters where char is signed: bytes from 0x80 up would otherwise give a
        // negative index.
        uint32_t x = w[static_cast<unsigned char>(a[i])];
        uint32_t y = w[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With no difference in the common part the shorter text sorts first: "ab" comes before "abc".
    if (na == nb)
        return 0;
    return na < nb ? -1 : 1;
}

namespace {

struct Kontext {
    std::string text;
    KontextBauer bauer = nullptr;  // set: text is still to be made from werte
    KontextWerte werte{};
};

Kontext& kontext()
{
    static Kontext k;
    return k;
}

} // namespace

std::string& fehlerKontext()
{
    Kontext& k = kontext();
    if (k.bauer) {
        const KontextBauer bauen = k.bauer;
        // Cleared before the call, so the text is built at most once, and a builder that itself
        // asks for the context gets the previous text instead of recursing.
        k.bauer = nullptr;
        k.text = bauen(k.werte);
    }
    return k.text;
}

void kontextSpaeter(KontextBauer bauen, const KontextWerte& werte)
{
    Kontext& k = kontext();
    // Only the builder and its values are kept, so setting a context costs little when no error
    // follows. A builder still pending is replaced without ever running.
    k.bauer = bauen;
    k.werte = werte;
}

namespace {

int16_t antwortPruefen(int16_t answer, const std::string& buttons)
{
    // Only an enabled button can answer; anything else gives up.
    std::size_t index = answer == ErrAntwWiederholen ? 1 : answer == ErrAntwIgnorieren ? 2 : 0;
    // Position 0 of buttons stands for cancel, 1 for retry and 2 for ignore, with '1' meaning
    // enabled. With "110" an answer of ignore turns into cancel, and a string too short for the
    // position counts as disabled.
    if (answer != ErrAntwAbbrechen && (buttons.size() <= index || buttons[index] != '1'))
        return ErrAntwAbbrechen;
    return answer;
}

} // namespace

int16_t zeigeFehler(const base::RuntimeError& e, const std::string& buttons)
{
    EngineErrorReport r;
    r.errorGiven = true;
    r.errorNumber = e.number();
    r.errorText = e.description();
    // This is where a context left by kontextSpaeter is turned into text.
    r.ErrInProc = fehlerKontext();
    r.Buttons = buttons;
    return antwortPruefen(Engine_ErrorDialog(r), buttons);
}

int16_t zeigeEigenenFehler(const std::string& text, int16_t nummer, const std::string& buttons)
{
    EngineErrorReport r;
    r.IntErrMld = text;
    r.IntErrNr = nummer;
    r.ErrInProc = fehlerKontext();
    r.Buttons = buttons;
    return antwortPruefen(Engine_ErrorDialog(r), buttons);
}

void traceEnter(const char* procedure) { TraceIf("BIBModul01", std::string(procedure) + "()", 1); }
void traceExit(const char* procedure) { TraceIf("BIBModul01", std::string("~") + procedure + "()", 1); }
void traceLine(int level, const std::string& text)
{
    // Trace level 1 is "any level" (test 2), 2 and 3 are tests 3 and 4.
    TraceIf("BIBModul01", text, level <= 1 ? 2 : level == 2 ? 3 : 4);
}

} // namespace core::dbengine
