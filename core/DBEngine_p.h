// Private to the record-file engine: the files behind the file numbers, the
// read view used by the sorted-key searches, the retry loop of the error
// dialog, the error context and the byte helpers. Not for other folders.
//
// Channels of DB_Open are the runtime's file numbers 1 to 50. Record moves
// hold the whole file exclusively; searches wait while another handle holds
// such a lock, so that they do not start on half-moved records.
#pragma once

#include "core/EngineDialogs.h"
#include "platform/base/Error.h"
#include "platform/files/FileHandle.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace core::dbengine {

// ---- little-endian fields --------------------------------------------------

inline int16_t getI16(const char* p)
{
    uint16_t v = static_cast<uint8_t>(p[0]) | (static_cast<uint16_t>(static_cast<uint8_t>(p[1])) << 8);
    return static_cast<int16_t>(v);
}
inline int32_t getI32(const char* p)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(p[i]);
    return static_cast<int32_t>(v);
}
inline void putI16(char* p, int16_t value)
{
    auto v = static_cast<uint16_t>(value);
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void putI32(char* p, int32_t value)
{
    auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// ---- files behind file numbers ---------------------------------------------
//
// Channels are the runtime's file numbers (platform/files): callers read and
// write whole records through them with Get and Put. The engine's searches
// read through a second, read-only handle of the same file (the search
// reader), mapped into memory, so that a binary search costs no system call
// per probe and no lock check per probe. Reads through a number keep the
// number's lock test per read and take the bytes from a mapping of the file
// (files::GetBytes).

// How long an engine lock waits for another process before error 70
// (a test may shorten it).
extern std::chrono::milliseconds SperrWarteZeit;

// Runs a read or write of a file number; while another process holds the
// range locked (a record move in progress, error 70) it waits and tries
// again, up to SperrWarteZeit.
template <class F>
void mitWarten(F&& f)
{
    std::optional<std::chrono::steady_clock::time_point> deadline;  // from the first refusal on
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        try {
            f();
            return;
        } catch (const base::RuntimeError& e) {
            if (e.number() != 70)
                throw;
            const auto now = std::chrono::steady_clock::now();
            if (!deadline)
                deadline = now + SperrWarteZeit;
            else if (now >= *deadline)
                throw;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(10));
    }
}

// Reads size bytes at the 0-based offset through file number; bytes past the
// end of the file read as NUL (Binary and Random numbers alike; a Random
// number reads whole records, so offset must start a record and size be at
// most the record length). While another process holds the range locked
// (error 70) the call waits and tries again, up to SperrWarteZeit.
void leseBytes(int16_t nummer, uint64_t offset, char* buffer, std::size_t size);
void schreibeBytes(int16_t nummer, uint64_t offset, const char* data, std::size_t size);
// The same for a caller that holds an exclusive lock of the whole file
// through nummer (a record move): without the lock test of each call, which
// no other handle can fail then, and without waiting.
void leseBytesUnterSperre(int16_t nummer, uint64_t offset, char* buffer, std::size_t size);
void schreibeBytesUnterSperre(int16_t nummer, uint64_t offset, const char* data, std::size_t size);
// Writes through a handle of the engine's own (the sort and its copy).
void schreibeBytes(files::FileHandle& h, uint64_t offset, const char* data, std::size_t size);

// The search reader of a file number (opened on first use, reopened when the
// number now names another file); 52 when the number is not open.
files::FileHandle& suchLeser(int16_t nummer);
// Closes the search reader of a number (when the number is closed).
void schliesseSuchLeser(int16_t nummer) noexcept;

// The search reader's bytes mapped into memory, for a search without one
// system call per probe: data holds size bytes (the file's length now).
// Only bytes below size may be read, and only inside geschuetzt(): a
// mapping faults (SIGBUS) where another process has cut the file meanwhile,
// and geschuetzt() turns that fault into a False result instead of a crash.
struct SuchAbbild {
    const char* data = nullptr;
    uint64_t size = 0;
};
SuchAbbild suchAbbild(int16_t nummer);
// The same for a reader made already (suchLeser), without asking for the
// file's length while the length last seen reaches ende (a block file's
// last block in use, from its header): a chain read then costs no system
// call for its mapping.
SuchAbbild suchAbbildBis(int16_t nummer, uint64_t ende);
// Tells the mapping of a number that a walk read at so many places of it
// (blocks of a chain, each counted as a page of its own, since a chain's
// blocks lie anywhere in the file). Past abbildFreigabeBytes of pages since
// the last release the pages are released from the process (they stay
// cached), so long runs of chain reads, such as an export of every address,
// do not grow the resident size with the file.
void suchAbbildGelesen(int16_t nummer, std::size_t stellen) noexcept;
extern std::size_t abbildFreigabeBytes;

// Runs f (plain code: no objects with destructors may live inside it) and
// returns True; returns False when f touched mapped bytes that no longer
// exist. The caller then repeats its work with reads.
bool geschuetzt(void (*f)(void*), void* context);

// Reads through a search reader; bytes past the end read as NUL.
void leseBytes(const files::FileHandle& h, uint64_t offset, char* buffer, std::size_t size);

// The first four bytes of the file (a block file's last block in use)
// through the search reader of nummer (made by suchLeser), as leseBytes(h,
// ...) reads them: from a mapping of the first page where that shows the
// same bytes as a read (ReadView::copy: a local file system; from the
// second read on, since every chain read comes back to this page), else
// through the handle. A chain read costs no system call for it then.
void leseKettenKopf(int16_t nummer, char (&kopf)[4]);

// Waits while a handle other than h holds a lock that keeps readers out of
// the whole file (a record move in progress); 70 after SperrWarteZeit.
void warteAufFreigabe(const files::FileHandle& h);

// Locks a range of a file number exclusively (the runtime's Lock: offsets
// are record numbers or byte positions, none = the whole file), waiting up
// to SperrWarteZeit for another process (70 afterwards). Unlocks on
// destruction or unlock().
class DateiSperre {
public:
    DateiSperre() = default;
    DateiSperre(int16_t nummer, std::optional<int64_t> first = std::nullopt,
                std::optional<int64_t> last = std::nullopt);
    ~DateiSperre();
    DateiSperre(DateiSperre&& other) noexcept;
    DateiSperre& operator=(DateiSperre&& other) noexcept;
    DateiSperre(const DateiSperre&) = delete;
    DateiSperre& operator=(const DateiSperre&) = delete;
    void unlock() noexcept;
    // Lets go of a lock that closing its number has released already (the
    // number may name another file now).
    void vergessen() noexcept { nummer_ = 0; }
    bool held() const { return nummer_ != 0; }

private:
    int16_t nummer_ = 0;
    std::optional<int64_t> first_, last_;
};

// ---- the bytes of a session in memory (DB_Schreibsitzung.h, DB_Lesesitzung.h)
//
// While a write session is open on a file number, leseBytes and schreibeBytes
// of that number, the whole-record reads and writes (DB_SatzIO.h) and the
// chain store (FolgedatenBlock.h) read and write its pages in memory; the
// session writes them to the file when it is completed. A read session
// stands in the same place with the file's bytes read once, and refuses
// writes.
class Schreibpuffer {
public:
    virtual ~Schreibpuffer() = default;
    // size bytes at the 0-based offset: pending bytes where written, else
    // the file's, NUL past the end.
    virtual void lesen(uint64_t offset, char* buffer, std::size_t size) = 0;
    virtual void schreiben(uint64_t offset, const char* data, std::size_t size) = 0;
    // The length the file will have: its own or the end of the last
    // pending byte, whichever is larger.
    virtual uint64_t laenge() const = 0;
    // A write into the session that could not be made whole (a chain the
    // user cancelled, a block file at its limit): the session's commit then
    // writes nothing and raises this error. The first one counts.
    virtual void scheitern(const base::RuntimeError& fehler) { (void)fehler; }
};
// The pending writes of a number, or null when no session is open on it.
Schreibpuffer* schreibpuffer(int16_t nummer);
// Registers (or, with null, removes) the pending writes of a number.
void setzeSchreibpuffer(int16_t nummer, Schreibpuffer* puffer);

// A window of a block file's bytes that the chain reads of a number take
// their blocks from while it is registered (DB_Kettenfenster.h).
class Kettenvorrat {
public:
    virtual ~Kettenvorrat() = default;
    // size bytes at the 0-based offset through the search reader h, as
    // leseBytes(h, ...) gives them; the wait for a record move of another
    // process (warteAufFreigabe) comes with each read of the file.
    virtual void lesen(const files::FileHandle& h, uint64_t offset, char* buffer, std::size_t size) = 0;
};
// The window registered for a number, or null.
Kettenvorrat* kettenvorrat(int16_t nummer);
// Registers (or, with null, removes) the window of a number.
void setzeKettenvorrat(int16_t nummer, Kettenvorrat* vorrat);

// ---- damaged headers ---------------------------------------------------------

// Checks the last record number that is about to steer a search or a record
// move in a file of fileSize bytes with records of L bytes: below F - 1
// (when F is above 0), or naming a record that does not begin inside the
// file, it is damage and raises 63 (context: fileName). A partly written
// last record counts as present.
void pruefeLetzterSatz(int32_t lastRecord, int32_t F, int64_t L, uint64_t fileSize, const std::string& fileName);
// True when record lastRecord begins inside a file of fileSize bytes (or
// lastRecord is not above 0).
bool satzInDatei(int32_t lastRecord, int64_t L, uint64_t fileSize);

// ---- interrupted sorts -------------------------------------------------------

// DB_ShellSort writes the sorted records into a copy beside the file
// (<fileName>.sort~), marks the copy complete and only then writes it over
// the file. A copy left by a process that died is dealt with here, under an
// exclusive lock of the whole file (so beside other handles that have it
// open for writing, which do the same before they use it): a complete copy
// is written over the file (the sort is finished), an incomplete one is
// removed (the file was not touched yet). A copy that a running sort still
// holds, or a file that a running sort keeps writers out of, is left alone. Errors of the file layer reach the caller. Called by DB_Open
// and DB_ShellSort before they use a file.
void unterbrocheneSortierungAbschliessen(const std::string& fileName);
// The same for a process that holds the file open on nummer, before it
// reads or writes it: a sort or add that another process died in while it
// wrote its complete copy over the file is finished first (or, where this
// process cannot write the file, waited for, up to SperrWarteZeit, then
// 70), so that nobody reads half of it, or writes what finishing it later
// would undo. One failed stat when nothing lies beside the file. Nothing
// while a session holds the number's bytes. Not under a lock of the file's
// records held by this process, which finishing it would wait for. Called
// before writes, store locks and header reads, and before a record read
// tries again after waiting for another process's lock (which may have
// gone with its process, half way through writing a copy over the file).
void unterbrocheneSortierungAmKanalAbschliessen(int16_t nummer);
// True while this process holds the store lock of the number (taken
// through DB_Speichersperre): no other process writes a journal beside the
// file meanwhile, and the one found as the lock was taken is gone.
bool speichersperreGehalten(int16_t nummer);
// The same before a record read: no look beside the file while the
// folder's watch saw no sort copy made or left there since this number
// last looked (sortKopieVielleicht), so a walk pays at most one question to
// the watch per record (none on the main thread where the ring answers),
// not a stat of a missing path and a copy of its name.
void unterbrocheneSortierungVorDemLesen(int16_t nummer);
// After the read that followed unterbrocheneSortierungVorDemLesen: true
// when what the watch learnt meanwhile (queued before the read's lock test
// returned) showed a sort copy, which was finished; the caller reads again.
bool unterbrocheneSortierungNachDemLesen(int16_t nummer);
// Whether nummer, in its opening oeffnung (files::openSerial), must look
// beside its file for a sort copy (asking the watch what it has queued):
// false only while the folder is watched and no copy was made, written or
// left there since nummer last looked; true the first time for an opening,
// and always where the watch cannot see every copy (a network file system,
// a folder not watchable). The caller looks whenever it is true
// (DB_Sortwache.cpp).
bool sortKopieVielleicht(int16_t nummer, uint64_t oeffnung);
// Whether the ring of the main thread holds word of events not taken yet
// for a watched nummer (false on other threads and without a ring, where
// sortKopieVielleicht asked the instance itself).
bool sortKopieSeitherGemeldet(int16_t nummer);
// Makes the next sortKopieVielleicht of nummer true (a copy found could not
// be dealt with).
void sortKopieVergessen(int16_t nummer) noexcept;
// An insert, add or delete that a process left in the middle of moving
// records (<fileName>.move~ beside the file) is finished from its journal:
// every record once, an add's record written, an insert's gap taken out
// again. A journal that a running move holds, or a file another handle may
// write, is left alone; a journal that is not whole, or not of the file's
// owner, is removed. Called by DB_Open before it uses a file.
void verschiebungAbschliessen(const std::string& fileName);
// The same for a caller that holds the file's exclusive lock on its channel
// (opened for writing, binary addressing): a process holding the file open
// finishes a move another process died in before it moves records itself.
void verschiebungAmKanalAbschliessen(int16_t nummer);
// The checksum that a sort copy's trailer carries: over the n bytes of its
// records followed by the first 40 bytes of the trailer (for tests that lay
// out a copy by hand).
uint64_t sortKopiePruefsumme(const char* records, std::size_t n, const char* trailerAnfang);

// ---- keys ------------------------------------------------------------------

// Compares two ANSI texts by character code (the Unicode code point of each
// byte in the current ANSI code page), then by length: -1, 0 or 1.
int vergleicheText(const char* a, std::size_t na, const char* b, std::size_t nb);

// ---- error context and the error dialog --------------------------------------

// The module-wide text naming the operation in progress.
std::string& fehlerKontext();

// Sets the error context to what bauen(werte) returns, made only when the
// context is asked for (fehlerKontext(), an error shown): a call that ends
// without an error pays nothing for its text. werte are the call's values,
// kept until then.
using KontextWerte = std::array<int64_t, 4>;
using KontextBauer = std::string (*)(const KontextWerte& werte);
void kontextSpaeter(KontextBauer bauen, const KontextWerte& werte);

enum class Schritt { Erledigt, Abbrechen, Ignorieren };

// Shows Error01Frm for the error with the error context and buttons and
// returns the answer; an answer whose button was not enabled counts as
// cancel.
int16_t zeigeFehler(const base::RuntimeError& e, const std::string& buttons);
int16_t zeigeEigenenFehler(const std::string& text, int16_t nummer, const std::string& buttons);

// Runs step; on a runtime error shows the dialog: retry runs the step again,
// ignore (when enabled) and cancel are returned.
template <class F>
Schritt wiederholbar(const std::string& buttons, F&& step)
{
    for (;;) {
        try {
            step();
            return Schritt::Erledigt;
        } catch (const base::RuntimeError& e) {
            int16_t a = zeigeFehler(e, buttons);
            if (a == ErrAntwWiederholen)
                continue;
            if (a == ErrAntwIgnorieren)
                return Schritt::Ignorieren;
            return Schritt::Abbrechen;
        }
    }
}

// ---- tracing -----------------------------------------------------------------

void traceEnter(const char* procedure);
void traceExit(const char* procedure);
void traceLine(int level, const std::string& text);

// ---- test seams ------------------------------------------------------------

// Called with the size of every chunk that a record move reads and writes
// (positive: moved up, negative: moved down). Empty by default.
extern std::function<void(int64_t)> moveChunkObserver;
// The on-disk sort may use its key index (true by default); false makes it
// sort pass by pass, the reference that the index must agree with.
extern bool sortMitIndex;
// The memory the sort's key index (and, where it fits too, a mapping of the
// records) may take: half of what the machine has free, at least 96 MiB,
// never more than is free; 96 MiB when free is 0 (unknown).
uint64_t sortSpeicherBudget(uint64_t frei);
// The budget for this machine now (MemAvailable of /proc/meminfo), or
// sortBudgetBytes where a test set it.
uint64_t sortSpeicherBudget();
// The machine's free memory in bytes (MemAvailable); 0 when unknown.
uint64_t freierSpeicher();
// A fixed budget instead of the machine's (0 by default: the machine's).
extern std::size_t sortBudgetBytes;
// Called with the size before the sort allocates its key index; a test
// throws std::bad_alloc there to show the fallback. Empty by default.
extern std::function<void(std::size_t)> vorSortSpeicher;
// The bytes of one window of the on-disk sort (16 MiB; a test makes it
// small so that a sort makes many writes).
extern std::size_t sortFensterBytes;
// Called before every write, cut or removal that the engine makes to a
// record file or a sort copy. Empty by default; a test ends the process
// there to interrupt an operation at that point.
extern std::function<void()> vorDemSchreiben;
// Called after vorDemSchreiben with the size of the write and a function
// that writes its first n bytes. Empty by default; a test writes part of
// the bytes there and ends the process, as a write cut short leaves a file.
extern std::function<void(std::size_t, const std::function<void(std::size_t)>&)> vorDemSchreibenTeil;

} // namespace core::dbengine
