// Sorted-key search, keyed insert, record moves and the file sort.
//
// Record moves go in chunks through one reused buffer: up from the end
// backwards (16384 bytes, or the whole range when it is at most 16385
// bytes), down from the front (16000 bytes). They run under an exclusive
// lock of the whole file, and the header is rewritten before it is released.
#include "core/DB_Satz.h"

#include "core/DBEngine_p.h"
#include "core/DB_Beiseite_p.h"
#include "core/DBKanal.h"
#include "core/DBKopfSatz.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/DlgParameter.h"
#include "core/GLTyp.h"
#include "core/MainWindowLink.h"
#include "core/Settings.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <list>
#include <memory>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace core {

std::array<char, 220> gLohnSatz{};
std::array<char, 220> gMaterialSatz{};
std::array<char, 220> gGeraetSatz{};
std::array<char, 220> gSatzart4{};

using dbengine::beiseiteHalten;
using dbengine::entferneGehalten;
using dbengine::entferneKopie;
using dbengine::getU64;
using dbengine::journalDesBesitzers;
using dbengine::legeGehaltenAn;
using dbengine::nochUnterSeinemNamen;
using dbengine::Pruefsumme;
using dbengine::putU64;

namespace {

struct SatzartInfo {
    int16_t kind;
    int16_t keyOffset;    // key field in the record
    int16_t keyWidth;     // width of the record's key field
    int16_t searchWidth;  // width the search key is padded to
    int32_t lower;        // first record that DB_Seek looks at
    int32_t gap;          // gap length of DB_AddNew; 0 = not supported
    int16_t satzLaenge;   // length of the record DB_AddNew writes; 0 = none
};

// The record kinds (DBSatzart).
constexpr SatzartInfo kSatzarten[] = {
    {1, 1, 14, 14, 2, 220, 220},      {102, 1, 14, 14, 2, 220, 220},   {2, 1, 14, 14, 2, 220, 220},
    {3, 1, 14, 14, 2, 220, 220},      {4, 1, 14, 14, 2, 220, 220},     {6, 0, 28, 28, 2, 0, 64},
    {7, 0, 32, 32, 2, 0, 64},         {10, 1, 8, 8, 11, 128, 128},     {20, 0, 16, 16, 11, 512, 512},
    {40, 0, 6, 6, 11, 512, 512},      {51, 0, 10, 10, 3, 896, 896},    {52, 0, 68, 68, 2, 256, 256},
    {60, 0, 15, 15, 11, 768, 768},    {70, 0, 14, 14, 11, 128, 128},   {90, 0, 11, 11, 2, 128, 128},
    {100, 0, 1, 10, 5, 512, 1},       {101, 0, 1, 10, 5, 640, 1},      {103, 0, 1, 10, 5, 800, 1},
    {104, 0, 1, 10, 5, 768, 1},       {105, 0, 1, 10, 5, 768, 1},      {111, 0, 10, 10, 2, 128, 128},
    {130, 0, 8, 8, 2, 512, 512},      {140, 0, 1, 14, 21, 1, 1},       {141, 0, 1, 50, 21, 9, 1},
    {150, 0, 10, 10, 21, 256, 256},   {160, 0, 10, 10, 2, 512, 512},   {170, 0, 10, 10, 21, 128, 128},
    {180, 0, 4, 4, 21, 1024, 1024},   {190, 0, 6, 6, 11, 768, 768},    {200, 0, 16, 16, 11, 256, 256},
    {210, 0, 8, 8, 2, 192, 0},
};

const SatzartInfo& satzart(int16_t kind)
{
    for (const SatzartInfo& s : kSatzarten)
        if (s.kind == kind)
            return s;
    base::raiseError(5, "DBSatzart " + std::to_string(kind));
}

char* ressourcePuffer(int16_t kind)
{
    switch (kind) {
    case 1:
    case 102:
        return gLohnSatz.data();
    case 2:
        return gMaterialSatz.data();
    case 3:
        return gGeraetSatz.data();
    case 4:
        return gSatzart4.data();
    default:
        return nullptr;
    }
}

std::string padAnsi(std::string s, std::size_t width)
{
    s.resize(width, ' ');
    return s;
}

std::string slotText(int slot)
{
    const base::Variant& v = DlgParameter(slot);
    if (v.isNull() || v.isEmpty())
        return {};
    return base::CStr(v);
}

// The search key as compared, in ANSI.
std::string suchSchluessel(const std::string& key, const SatzartInfo& info)
{
    std::string k = base::toAnsi(key);
    if (info.kind == SatzartADB)
        k += base::toAnsi(slotText(1)) + base::toAnsi(slotText(2));
    return padAnsi(std::move(k), static_cast<std::size_t>(info.searchWidth));
}

// Upper case of an ANSI text as the runtime's UCase does it for the Latin
// letters of the code page; ß has no capital and stays.
void grossAnsi(std::string& s)
{
    for (char& ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            c = static_cast<unsigned char>(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c = static_cast<unsigned char>(c - 32);
        else if (c == 0x9A || c == 0x9C || c == 0x9E)  // š œ ž
            c = static_cast<unsigned char>(c - 16);
        else if (c == 0xFF)  // ÿ
            c = 0x9F;
        ch = static_cast<char>(c);
    }
}

// One bisection over records lo..lastRecord. Reads the record keys through
// h; the last window of at most kFenster bytes is read in one piece. For
// kinds 1 to 4 the record examined last is left in the kind's buffer.
constexpr std::size_t kFenster = 16384;

void bisektion(const files::FileHandle& h, int32_t L, const SatzartInfo& info, const std::string& key,
               int32_t lastRecord, int32_t& position, bool& found)
{
    found = false;
    int32_t lo = info.lower;
    if (lastRecord < lo) {
        position = lo;
        return;
    }
    char* puffer = ressourcePuffer(info.kind);
    const std::size_t kw = static_cast<std::size_t>(info.keyWidth);
    std::vector<char> fenster;
    int32_t fensterErster = 0, fensterLetzter = -1;
    std::string rec(kw, '\0');
    // 64-bit bounds: lo may pass the largest record number without wrapping.
    int64_t lo64 = lo, hi = lastRecord;
    int cmp = 0;
    int32_t mid = lo;
    while (hi >= lo64) {
        mid = static_cast<int32_t>((lo64 + hi) / 2);
        position = mid;
        const char* k = nullptr;
        if (mid >= fensterErster && mid <= fensterLetzter) {
            k = fenster.data() + std::size_t(mid - fensterErster) * L + info.keyOffset;
        } else if (uint64_t(hi - lo64 + 1) * L <= kFenster) {
            fenster.resize(std::size_t(hi - lo64 + 1) * L);
            dbengine::leseBytes(h, uint64_t(lo64 - 1) * L, fenster.data(), fenster.size());
            fensterErster = static_cast<int32_t>(lo64);
            fensterLetzter = static_cast<int32_t>(hi);
            k = fenster.data() + std::size_t(mid - lo64) * L + info.keyOffset;
        } else {
            dbengine::leseBytes(h, uint64_t(mid - 1) * L + info.keyOffset, rec.data(), kw);
            k = rec.data();
        }
        cmp = dbengine::vergleicheText(key.data(), key.size(), k, kw);
        if (cmp == 0) {
            found = true;
            break;
        }
        if (cmp < 0)
            hi = int64_t(mid) - 1;
        else
            lo64 = int64_t(mid) + 1;
    }
    if (puffer) {
        std::size_t n = std::min<std::size_t>(220, std::size_t(L));
        if (mid >= fensterErster && mid <= fensterLetzter)
            std::memcpy(puffer, fenster.data() + std::size_t(mid - fensterErster) * L, n);
        else
            dbengine::leseBytes(h, uint64_t(mid - 1) * L, puffer, n);
    }
    if (found)
        return;
    if (cmp > 0)
        position = position + 1;
    if (position < info.lower)
        position = info.lower;
}

// The same bisection over the search reader's mapped bytes: no system
// call per probe. Runs inside dbengine::geschuetzt(), so it holds no objects
// with destructors; bytes past the end of the file count as NUL.
struct AbbildSuche {
    const char* data;
    uint64_t size;
    int64_t L;
    const SatzartInfo* info;
    const char* key;
    std::size_t keyLength;
    int32_t lastRecord;
    char* puffer;
    int32_t position;
    bool found;
};

void kopiereAbbild(const AbbildSuche& s, uint64_t offset, char* out, std::size_t n)
{
    std::size_t have = offset < s.size ? std::size_t(std::min<uint64_t>(n, s.size - offset)) : 0;
    if (have)
        std::memcpy(out, s.data + offset, have);
    if (have < n)
        std::memset(out + have, 0, n - have);
}

void sucheImAbbild(void* context)
{
    AbbildSuche& s = *static_cast<AbbildSuche*>(context);
    const SatzartInfo& info = *s.info;
    s.found = false;
    int32_t lo = info.lower;
    if (s.lastRecord < lo) {
        s.position = lo;
        return;
    }
    const std::size_t kw = static_cast<std::size_t>(info.keyWidth);
    char rest[128];  // a key field that reaches past the end of the file
    int64_t lo64 = lo, hi = s.lastRecord;
    int cmp = 0;
    int32_t mid = lo;
    while (hi >= lo64) {
        mid = static_cast<int32_t>((lo64 + hi) / 2);
        s.position = mid;
        uint64_t offset = uint64_t(mid - 1) * uint64_t(s.L) + uint64_t(info.keyOffset);
        const char* k = s.data + offset;
        if (offset + kw > s.size) {
            kopiereAbbild(s, offset, rest, kw);
            k = rest;
        }
        cmp = dbengine::vergleicheText(s.key, s.keyLength, k, kw);
        if (cmp == 0) {
            s.found = true;
            break;
        }
        if (cmp < 0)
            hi = int64_t(mid) - 1;
        else
            lo64 = int64_t(mid) + 1;
    }
    if (s.puffer)
        kopiereAbbild(s, uint64_t(mid - 1) * uint64_t(s.L), s.puffer, std::min<std::size_t>(220, std::size_t(s.L)));
    if (s.found)
        return;
    if (cmp > 0)
        s.position = s.position + 1;
    if (s.position < info.lower)
        s.position = info.lower;
}

// Searches through the mapped view, or by reads when the file changed size
// under the mapping. A last record that lies beyond the file is refused
// (63) before the search starts, unless the caller's number is only out of
// date: another process has deleted records since, and the header now
// counts fewer, all inside the file. Then the search covers those. Returns
// the last record searched.
int32_t suche(int16_t nummer, int32_t L, const SatzartInfo& info, const std::string& key, int32_t lastRecord,
           int32_t& position, bool& found)
{
    dbengine::SuchAbbild abbild = dbengine::suchAbbild(nummer);
    if (!dbengine::satzInDatei(lastRecord, L, abbild.size)) {
        char kopf[4];
        dbengine::leseBytes(dbengine::suchLeser(nummer), 0, kopf, sizeof kopf);
        const int32_t jetzt = dbengine::getI32(kopf);
        if (jetzt < lastRecord && dbengine::satzInDatei(jetzt, L, abbild.size))
            lastRecord = jetzt;
        else
            dbengine::pruefeLetzterSatz(lastRecord, 0, L, abbild.size, dbengine::suchLeser(nummer).path());
    }
    dbengine::vergleicheText("", 0, "", 0);  // its tables are ready before the guarded search
    AbbildSuche s{abbild.data, abbild.size, L, &info, key.data(), key.size(), lastRecord,
                  ressourcePuffer(info.kind), 0, false};
    if (abbild.data && dbengine::geschuetzt(sucheImAbbild, &s)) {
        position = s.position;
        found = s.found;
        return lastRecord;
    }
    bisektion(dbengine::suchLeser(nummer), L, info, key, lastRecord, position, found);
    return lastRecord;
}

// The scan of DB_LetzterDarunter over mapped bytes (inside
// dbengine::geschuetzt(): no objects with destructors).
struct AbbildScan {
    const char* data;
    uint64_t size;
    uint64_t L;
    int32_t first, last;
    uint64_t keyOffset;
    std::size_t keyWidth;
    const char* key;
    std::size_t keyLength;
    int32_t gefunden;
};

// Whether the key field k (trailing blanks removed) sorts below key.
bool feldDarunter(const char* k, std::size_t kw, const char* key, std::size_t keyLength)
{
    while (kw > 0 && k[kw - 1] == ' ')
        --kw;
    return dbengine::vergleicheText(k, kw, key, keyLength) < 0;
}

void scanneImAbbild(void* context)
{
    AbbildScan& s = *static_cast<AbbildScan*>(context);
    s.gefunden = 0;
    char rest[128];  // a key field that reaches past the end of the file
    for (int32_t r = s.last; r >= s.first; --r) {
        const uint64_t offset = uint64_t(r - 1) * s.L + s.keyOffset;
        const char* k = s.data + offset;
        if (offset + s.keyWidth > s.size) {
            const std::size_t have = offset < s.size ? std::size_t(s.size - offset) : 0;
            if (have)
                std::memcpy(rest, k, have);
            std::memset(rest + have, 0, s.keyWidth - have);
            k = rest;
        }
        if (feldDarunter(k, s.keyWidth, s.key, s.keyLength)) {
            s.gefunden = r;
            return;
        }
    }
}

int32_t satzLaengeVon(int16_t channel)
{
    int16_t L = 0;
    DB_KanalInfo(channel, nullptr, &L);
    if (L <= 0)
        base::raiseError(52, "Kanal " + std::to_string(channel));
    return L;
}

DBKopfSatz leseKopf(int16_t nummer)
{
    std::array<char, DBKopfSatzLaenge> b{};
    dbengine::leseBytes(nummer, 0, b.data(), b.size());
    return DBKopfSatz::fromBytes(b);
}

// Checks the header's last record of the file behind a file number before
// records move by it (63 when damaged).
void pruefeKopf(int16_t nummer, int32_t lastRecord, int32_t F, int64_t recordLength)
{
    dbengine::pruefeLetzterSatz(lastRecord, F, recordLength, uint64_t(files::LOF(nummer)), files::openPath(nummer));
}

// Makes the file reach the end of record n (a shorter file grows by zero
// bytes), so that a header counting record n never points past the file.
void dateiBisSatz(int16_t nummer, int32_t n, int64_t recordLength)
{
    const int64_t ende = int64_t(n) * recordLength;
    if (ende > 0 && files::LOF(nummer) < ende)
        dbengine::schreibeBytes(nummer, uint64_t(ende - 1), "", 1);
}

// ---- the move journal ----------------------------------------------------------
//
// A record move (an insert's gap, a delete) goes through a journal beside
// the file (<file>.move~), so that a process dying at any point, even in the
// middle of one write, leaves nothing lost and nothing twice once the next
// DB_Open has finished the move (verschiebungAbschliessen). Before each
// chunk is written to its new place, its bytes and the state of the move go
// into one of two slots of the journal, in turn; a slot torn by the death of
// its writer fails its checksum, and the other slot (the chunk before,
// written in full) is used. Finishing a move writes the slot's chunk again
// (its source may be torn), moves the rest as the move would have, writes
// the header's last record number, the new record of an add (its bytes are
// in the slot) or, for an insert without one, takes the gap out again, cuts
// the file after a delete, and removes the journal. Each of these steps may
// be repeated, so a death while finishing is finished by the next open.
//
// A slot, integers little-endian:
//   offset  size  meaning
//    0       8    mark "DBMOVE2\0"
//    8       8    sequence number of the slot (1, 2, ...)
//   16       4    direction: 1 up (a gap opens), 2 down (a record goes)
//   20       4    c: length of the chunk
//   24       8    first byte of the moved range
//   28..     8    (32) one past its last byte, before the move
//   40       8    gap: how far the range moves
//   48       8    s: the chunk's first byte before the move
//   56       4    the header's last record number once the move is done
//   60       4    length of the new record (0: none)
//   64       8    byte offset of the new record
//   72       8    length the file is cut to afterwards (all ones: none)
//   80       8    device of the record file (st_dev)
//   88       8    its inode (st_ino)
//   96       8    checksum of bytes 0..95, the chunk and the new record
//  104       c    the chunk's bytes, then the new record's
//   A journal is followed only for the file it was written for: one left
//   beside a file that was replaced since (a restored copy) is removed.
//   Slots of the first layout ("DBMOVE1\0": no device and inode, the
//   checksum at 80 over bytes 0..79, the chunk at 88) are still finished.
//   flag bit 31 of the direction: an insert's gap is taken out again when
//   the move is finished by another process (nothing was inserted).

struct Verschiebung {
    uint32_t richtung = 1;  // 1 up, 2 down; bit 31: take the gap out when finished by recovery
    uint64_t start = 0, ende = 0, gap = 0;
    int32_t neuLetzter = 0;
    uint64_t satzOffset = 0;
    std::string satz;  // the new record of an add
    uint64_t kuerzenAuf = ~uint64_t(0);
};

constexpr char kJournalKennung[8] = {'D', 'B', 'M', 'O', 'V', 'E', '2', '\0'};
constexpr char kJournalKennung1[8] = {'D', 'B', 'M', 'O', 'V', 'E', '1', '\0'};
constexpr std::size_t kJournalKopf = 104;
constexpr std::size_t kJournalKopf1 = 88;

// The record file a journal belongs to.
struct DateiKennung {
    uint64_t geraet = 0, inode = 0;
};
DateiKennung kennungVon(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino)}; }
constexpr uint64_t kJournalSlot = 64 * 1024;
constexpr uint32_t kLueckeEntfernen = 0x80000000u;

std::string journalPfad(const std::string& fileName) { return fileName + ".move~"; }

// The bytes of a record file as a move sees them: through a channel, or
// through a handle of the recovery's own.
struct MoveDatei {
    std::function<void(uint64_t, char*, std::size_t)> lesen;
    std::function<void(uint64_t, const char*, std::size_t)> schreiben;
    std::function<void(uint64_t)> kuerzen;
};

class MoveJournal {
public:
    // Makes the journal of fileName afresh, held against every other handle
    // (the caller holds the file locked: no other move makes one meanwhile).
    void beginnen(const std::string& fileName)
    {
        struct stat st {};
        if (::stat(fileName.c_str(), &st) != 0)
            files::raiseFileError(errno, "Open", fileName);
        datei_ = kennungVon(st);
        pfad_ = journalPfad(fileName);
        h_ = legeGehaltenAn(pfad_);
    }
    // Continues in a journal that a recovery holds (seq: the last slot's).
    void fortsetzen(files::FileHandle&& h, const std::string& pfad, uint64_t seq, DateiKennung datei)
    {
        h_ = std::move(h);
        pfad_ = pfad;
        seq_ = seq;
        datei_ = datei;
    }
    void slot(const Verschiebung& v, uint64_t s, const char* chunk, std::size_t c)
    {
        ++seq_;
        std::string& b = slot_;  // its room stays from chunk to chunk
        b.assign(kJournalKopf, '\0');
        std::memcpy(b.data(), kJournalKennung, 8);
        putU64(b.data() + 8, seq_);
        dbengine::putI32(b.data() + 16, static_cast<int32_t>(v.richtung));
        dbengine::putI32(b.data() + 20, static_cast<int32_t>(c));
        putU64(b.data() + 24, v.start);
        putU64(b.data() + 32, v.ende);
        putU64(b.data() + 40, v.gap);
        putU64(b.data() + 48, s);
        dbengine::putI32(b.data() + 56, v.neuLetzter);
        dbengine::putI32(b.data() + 60, static_cast<int32_t>(v.satz.size()));
        putU64(b.data() + 64, v.satzOffset);
        putU64(b.data() + 72, v.kuerzenAuf);
        putU64(b.data() + 80, datei_.geraet);
        putU64(b.data() + 88, datei_.inode);
        b.append(chunk, c);
        b += v.satz;
        Pruefsumme p;
        p.add(b.data(), 96);
        p.add(b.data() + kJournalKopf, b.size() - kJournalKopf);
        putU64(b.data() + 96, p.wert());
        dbengine::schreibeBytes(h_, (seq_ % 2) * kJournalSlot, b.data(), b.size());
    }
    // When the removal fails, the journal stays for the next DB_Open.
    void beenden()
    {
        entferneGehalten(h_, pfad_);
        pfad_.clear();
    }
    files::FileHandle& handle() { return h_; }
    const std::string& pfad() const { return pfad_; }
    DateiKennung datei() const { return datei_; }

private:
    files::FileHandle h_;
    std::string pfad_;
    std::string slot_;
    uint64_t seq_ = 0;
    DateiKennung datei_;
};

// The slot of a move journal to finish from: the whole and sound slot with
// the highest sequence number whose fields fit a file of dateiLaenge bytes
// and that was written for the file datei (null: the caller's own journal).
// False when there is none (cut short before its first chunk moved, or
// written for a file that was replaced since).
struct JournalStand {
    Verschiebung v;
    uint64_t seq = 0, s = 0;
    std::string chunk;
};

bool besterSlot(const files::FileHandle& journal, uint64_t dateiLaenge, const DateiKennung* datei,
                JournalStand& best)
{
    for (uint64_t slot = 0; slot < 2; ++slot) {
        std::string k(kJournalKopf, '\0');
        if (journal.readAt(slot * kJournalSlot, k.data(), kJournalKopf1) != kJournalKopf1)
            continue;
        const bool erste = std::memcmp(k.data(), kJournalKennung1, 8) == 0;
        if (!erste && std::memcmp(k.data(), kJournalKennung, 8) != 0)
            continue;
        if (!erste) {
            if (journal.readAt(slot * kJournalSlot + kJournalKopf1, k.data() + kJournalKopf1,
                               kJournalKopf - kJournalKopf1) != kJournalKopf - kJournalKopf1)
                continue;
            if (datei && (getU64(k.data() + 80) != datei->geraet || getU64(k.data() + 88) != datei->inode))
                continue;
        }
        const std::size_t kopf = erste ? kJournalKopf1 : kJournalKopf;
        const std::size_t summeBei = erste ? 80 : 96;
        Verschiebung v;
        const uint64_t seq = getU64(k.data() + 8);
        v.richtung = static_cast<uint32_t>(dbengine::getI32(k.data() + 16));
        const auto c = static_cast<uint32_t>(dbengine::getI32(k.data() + 20));
        v.start = getU64(k.data() + 24);
        v.ende = getU64(k.data() + 32);
        v.gap = getU64(k.data() + 40);
        const uint64_t s = getU64(k.data() + 48);
        v.neuLetzter = dbengine::getI32(k.data() + 56);
        const auto satzLaenge = static_cast<uint32_t>(dbengine::getI32(k.data() + 60));
        v.satzOffset = getU64(k.data() + 64);
        v.kuerzenAuf = getU64(k.data() + 72);
        const bool hoch = (v.richtung & ~kLueckeEntfernen) == 1;
        const bool runter = v.richtung == 2;
        // Every field inside the file and its bounds, without overflow.
        if (seq <= best.seq || (!hoch && !runter) || c < 1 || c > (hoch ? 16385u : 16000u) || v.gap < 1 ||
            v.gap > (uint64_t(1) << 20) || v.ende > dateiLaenge || v.start > v.ende || s < v.start ||
            s > v.ende || c > v.ende - s || (runter && s < v.gap) || satzLaenge > 32767 || v.neuLetzter < 0 ||
            v.satzOffset > v.ende + v.gap - satzLaenge ||
            (v.kuerzenAuf != ~uint64_t(0) && v.kuerzenAuf > dateiLaenge))
            continue;
        std::string daten(std::size_t(c) + satzLaenge, '\0');
        if (journal.readAt(slot * kJournalSlot + kopf, daten.data(), daten.size()) != daten.size())
            continue;
        Pruefsumme p;
        p.add(k.data(), summeBei);
        p.add(daten.data(), daten.size());
        if (p.wert() != getU64(k.data() + summeBei))
            continue;
        v.satz = daten.substr(c);
        best.v = v;
        best.seq = seq;
        best.s = s;
        best.chunk = daten.substr(0, c);
    }
    return best.seq != 0;
}

// Moves v's range from chunk boundary ab on (up: the chunks below ab, from
// the top down; down: the chunks from ab on), each chunk through a journal
// slot first; then the end steps (header, record, gap, cut) and the
// journal's removal.
void bewege(MoveDatei& d, MoveJournal& j, Verschiebung v, uint64_t ab, bool wiederherstellen)
{
    const bool hoch = (v.richtung & 3) == 1;
    std::vector<char> buffer;
    if (hoch) {
        const uint64_t c0 = v.ende - v.start <= 16385 ? v.ende - v.start : 16384;
        for (uint64_t e = ab; e > v.start;) {
            const uint64_t s = e - v.start > c0 ? e - c0 : v.start;
            const std::size_t n = std::size_t(e - s);
            buffer.resize(n);
            d.lesen(s, buffer.data(), n);
            j.slot(v, s, buffer.data(), n);
            d.schreiben(s + v.gap, buffer.data(), n);
            if (dbengine::moveChunkObserver)
                dbengine::moveChunkObserver(int64_t(n));
            e = s;
        }
    } else {
        for (uint64_t a = ab; a < v.ende;) {
            const std::size_t n = std::size_t(std::min<uint64_t>(16000, v.ende - a));
            buffer.resize(n);
            d.lesen(a, buffer.data(), n);
            j.slot(v, a, buffer.data(), n);
            d.schreiben(a - v.gap, buffer.data(), n);
            if (dbengine::moveChunkObserver)
                dbengine::moveChunkObserver(-int64_t(n));
            a += n;
        }
    }
    if (wiederherstellen && hoch && v.satz.empty() && (v.richtung & kLueckeEntfernen)) {
        // Nothing was inserted into the gap: take it out again, as a move
        // down of what lies behind it (journalled in its turn).
        Verschiebung zurueck;
        zurueck.richtung = 2;
        zurueck.start = v.start + v.gap;
        zurueck.ende = v.ende + v.gap;
        zurueck.gap = v.gap;
        zurueck.neuLetzter = v.neuLetzter - 1;
        bewege(d, j, zurueck, zurueck.start, true);
        return;
    }
    // The new record is in place before the header counts it.
    if (!v.satz.empty())
        d.schreiben(v.satzOffset, v.satz.data(), v.satz.size());
    char kopf[4];
    dbengine::putI32(kopf, v.neuLetzter);
    d.schreiben(0, kopf, 4);
    if (v.kuerzenAuf != ~uint64_t(0)) {
        if (dbengine::vorDemSchreiben)
            dbengine::vorDemSchreiben();
        d.kuerzen(v.kuerzenAuf);
    }
    j.beenden();
}

// The move of a record file's channel: its bytes through the file number.
MoveDatei kanalDatei(int16_t nummer)
{
    MoveDatei d;
    // The mover holds the whole file exclusively: no lock test per chunk.
    d.lesen = [nummer](uint64_t o, char* b, std::size_t n) { dbengine::leseBytesUnterSperre(nummer, o, b, n); };
    d.schreiben = [nummer](uint64_t o, const char* b, std::size_t n) {
        dbengine::schreibeBytesUnterSperre(nummer, o, b, n);
    };
    d.kuerzen = [nummer](uint64_t n) { addon::ClipFile(files::openPath(nummer), static_cast<int32_t>(n)); };
    return d;
}

// Finishes the move of best through d, the file locked by the caller.
void abschliessen(MoveDatei& d, files::FileHandle&& journal, const std::string& pfad, const JournalStand& best,
                  DateiKennung datei)
{
    const bool hoch = (best.v.richtung & 3) == 1;
    // The slot's chunk again at its new place: its source may be torn.
    d.schreiben(hoch ? best.s + best.v.gap : best.s - best.v.gap, best.chunk.data(), best.chunk.size());
    MoveJournal j;
    j.fortsetzen(std::move(journal), pfad, best.seq, datei);
    bewege(d, j, best.v, hoch ? best.s : best.s + best.chunk.size(), true);
}

// Finishes, through d, a move whose write failed in this process, from its
// journal j, as the next DB_Open would (a file of dateiLaenge bytes now).
// When that fails too, the journal stays for the next DB_Open.
void vollendeAusJournal(MoveDatei& d, MoveJournal& j, uint64_t dateiLaenge)
{
    try {
        if (!j.handle().isOpen()) {
            // The move was done and only the journal's removal failed.
            if (!j.pfad().empty())
                entferneKopie(j.pfad());
            return;
        }
        JournalStand best;
        if (!besterSlot(j.handle(), dateiLaenge, nullptr, best)) {
            j.beenden();  // no chunk had moved: the file is as it was
            return;
        }
        const std::string pfad = j.pfad();
        abschliessen(d, std::move(j.handle()), pfad, best, j.datei());
    } catch (const base::RuntimeError& e) {
        // The journal stays beside the file: the next DB_Open finishes the move.
        dbengine::traceLine(1, std::string("Verschiebung nach Fehler nicht abgeschlossen: ") + e.what());
    }
}

// Opens a gap of recordLength bytes at record recordNumber: moves records
// recordNumber..lastRecord up through the move journal, writes the new last
// record number into the header and, for an add, the new record (satz at
// byte satzOffset); the file is locked by the caller. Returns the new last
// record number.
int32_t verschiebeHoch(int16_t nummer, int32_t recordNumber, int64_t recordLength, int32_t lastRecord,
                       const std::vector<char>* satz = nullptr, uint64_t satzOffset = 0)
{
    if (lastRecord < recordNumber) {
        dateiBisSatz(nummer, recordNumber, recordLength);
        DB_SetLastSatzNr(recordNumber, nummer);
        return recordNumber;
    }
    Verschiebung v;
    v.richtung = satz && !satz->empty() ? 1 : (1 | kLueckeEntfernen);
    v.start = uint64_t(recordNumber - 1) * uint64_t(recordLength);
    v.ende = uint64_t(lastRecord) * uint64_t(recordLength);
    v.gap = uint64_t(recordLength);
    v.neuLetzter = lastRecord + 1;
    if (satz && !satz->empty()) {
        v.satz.assign(satz->begin(), satz->end());
        v.satzOffset = satzOffset;
    }
    MoveJournal j;
    j.beginnen(files::openPath(nummer));
    MoveDatei d = kanalDatei(nummer);
    try {
        bewege(d, j, v, v.ende, false);
    } catch (const base::RuntimeError&) {
        // A write failed part way (disk full, I/O): the records are half
        // moved and the header still counts the old ones. Still under the
        // caller's lock, the move is finished from its journal as a
        // recovery would finish it; when that fails as well the journal
        // stays for the next DB_Open. The first error reaches the caller.
        vollendeAusJournal(d, j, uint64_t(files::LOF(nummer)));
        throw;
    }
    return lastRecord + 1;
}

// Closes a channel that an operation opened for itself, also when it
// leaves by an error.
struct KanalWache {
    int16_t channel = 0;
    bool wasOpen = false;
    ~KanalWache()
    {
        try {
            if (channel > 0)
                DB_Close(channel, wasOpen);
        } catch (const base::RuntimeError&) {
            // Closing after an earlier error: that error is what the caller sees.
        }
    }
};

// A random channel addressed by bytes for the life of this object, and by
// records again afterwards (also when an error leaves early).
struct BytesAufKanal {
    int16_t nummer = 0;
    int32_t L = 0;
    void an(int16_t n, int32_t satzLaenge)
    {
        files::SetAddressing(n, files::OpenMode::Binary);
        nummer = n;
        L = satzLaenge;
    }
    ~BytesAufKanal()
    {
        if (nummer > 0)
            files::SetAddressing(nummer, files::OpenMode::Random, L);
    }
};

// The access mode, first data record and record length of the channel an
// add writes through; 75 (context wo) when it is open for reading only.
int32_t schreibKanal(int16_t channel, const std::string& wo, int16_t& mode, int16_t& F)
{
    DB_KanalInfo(channel, nullptr, nullptr, &mode, &F);
    if (mode == DBZugriffRandomLesen || mode == DBZugriffBinaerLesen)
        base::raiseError(75, wo);
    return satzLaengeVon(channel);
}

// The binary channel through which an add moves records of the file behind
// channel (opened in mode): a channel of its own, or, when the caller holds
// the file with other writers locked out (a second handle would be refused
// by that very lock), the caller's channel addressed by bytes until the add
// is done. False when DB_Open has shown a failure.
bool binaerKanal(const std::string& fileName, int16_t channel, int16_t mode, int32_t L, KanalWache& b,
                 BytesAufKanal& bytes)
{
    if (mode == DBZugriffRandomSperre) {
        bytes.an(channel, L);
        b.channel = channel;
        b.wasOpen = true;
        return true;
    }
    std::string name = fileName;
    int32_t dummy = 0;
    DB_Open(name, DBZugriffBinaer, b.channel, dummy, b.wasOpen);
    return b.channel != 0;
}

// Fills the record of a new key into buffer (its kind's layout).
void baueSatz(const SatzartInfo& info, const std::string& key, std::vector<char>& satz)
{
    satz.assign(static_cast<std::size_t>(info.satzLaenge), '\0');
    SatzPuffer s(satz);
    const int32_t heute = Engine_Today();
    const std::string user = padAnsi(base::toAnsi(Benutzerkennung()), 6);
    auto setKey = [&](std::size_t off, std::size_t width) {
        std::memcpy(s.data() + off, padAnsi(key, width).data(), width);
    };
    auto ressource = [&](void (*init)(SatzPuffer), char letter) {
        init(s);
        s[0] = letter;
        setKey(1, 14);
        SF_PutI16(s, 61, static_cast<int16_t>(heute));
        std::memcpy(s.data() + 63, user.data(), 6);
    };
    auto trimmedLength = [&] {
        std::size_t n = std::min<std::size_t>(key.size(), 10);
        while (n > 0 && key[n - 1] == ' ')
            --n;
        return n;
    };
    switch (info.kind) {
    case 1:
    case 102:
        ressource(InitLohnSatz, 'L');
        break;
    case 2:
        ressource(InitMaterialSatz, 'M');
        break;
    case 3:
        ressource(InitGeraetSatz, 'G');
        break;
    case 4:
        ressource(InitSatzart4, 'A');
        break;
    case 10:
        InitSatzart10(s);
        s[0] = 'V';
        setKey(1, 8);
        SF_Fill(s, 9, 30, ' ');
        SF_PutI32(s, 67, heute);
        std::memcpy(s.data() + 71, user.data(), 6);
        break;
    case 20:
        InitSatzart20(s);
        setKey(0, 16);  // the four key fields lie side by side
        SF_PutI32(s, 16, heute);
        break;
    case 40:
        InitSatzart40(s);
        setKey(0, 6);
        SF_PutI32(s, 6, heute);
        break;
    case 60:
        InitSatzart60(s);
        setKey(0, 15);
        SF_PutI32(s, 232, heute);
        break;
    case 51:
        InitADRSatz(s);
        setKey(0, 10);
        SF_Fill(s, 62, 40, ' ');
        break;
    case 52:
        setKey(0, 10);  // the caller writes the complete record right afterwards
        break;
    case 70:
        InitSatzart70(s);
        setKey(0, 14);
        break;
    case 130:
        InitSatzart130(s);
        setKey(0, 8);
        break;
    case 160:
        InitGWSatz(s);
        setKey(0, 10);
        break;
    case 180:
        InitSatzart180(s);
        setKey(0, 4);
        break;
    case 190:
        InitSatzart190(s);
        setKey(0, 6);
        break;
    case 200:
        InitSatzart200(s);
        setKey(0, 16);
        break;
    case 90:
        s[0] = key.empty() ? ' ' : key[0];
        std::memcpy(s.data() + 1, padAnsi(key.size() > 1 ? key.substr(1) : std::string(), 10).data(), 10);
        SF_Fill(s, 11, 40, ' ');
        break;
    case 100:
    case 101:
    case 103:
    case 104:
    case 105:
    case 140:
    case 141:
        s[0] = key.empty() ? ' ' : key[0];
        break;
    case 111:
        InitSatzart111(s);
        setKey(0, 10);
        SF_PutI32(s, 40, heute);
        for (int i = 0; i < 7; ++i)
            SF_PutI16(s, 44 + 2 * i, -1);
        break;
    case 150: {
        InitPSGSatz(s);
        setKey(0, 10);
        std::size_t n = trimmedLength();
        SF_PutI16(s, 10, static_cast<int16_t>(n >= 5 ? 2 : n >= 3 ? 1 : 0));
        SF_PutI32(s, 119, heute);
        break;
    }
    case 170: {
        InitPSASatz(s);
        setKey(0, 10);
        std::size_t n = trimmedLength();
        SF_PutI16(s, 10, static_cast<int16_t>(n == 1 || n == 2 ? 0 : 1));
        SF_PutI32(s, 83, heute);
        break;
    }
    default:
        break;
    }
    if (char* puffer = ressourcePuffer(info.kind))
        std::memcpy(puffer, satz.data(), 220);
}

} // namespace

void DB_Seek(std::string& key, int32_t lastRecord, int16_t kind, int16_t channel, int32_t& position,
             bool& found, bool allowAppend)
{
    const SatzartInfo& info = satzart(kind);
    std::string k = suchSchluessel(key, info);
    key = base::fromAnsi(k);
    const int32_t L = satzLaengeVon(channel);
    dbengine::warteAufFreigabe(dbengine::suchLeser(channel));
    const int32_t last = suche(channel, L, info, k, lastRecord, position, found);
    if (!found && last >= info.lower && position > last && !allowAppend)
        position = last;
}

int32_t DB_LetzterDarunter(int16_t channel, int32_t firstRecord, int32_t lastRecord, int32_t keyOffset,
                           int32_t keyWidth, const std::string& key)
{
    if (keyWidth < 0 || keyWidth > 128 || keyOffset < 0)
        base::raiseError(5, "DB_LetzterDarunter: Schluessel " + std::to_string(keyWidth));
    const int32_t L = satzLaengeVon(channel);
    if (keyOffset + keyWidth > L)
        base::raiseError(5, "DB_LetzterDarunter: Schluessel hinter dem Satzende");
    firstRecord = std::max(firstRecord, 1);
    if (lastRecord < firstRecord)
        return 0;
    const std::size_t kw = std::size_t(keyWidth);
    // The same scan by reads of each key field.
    auto perLesen = [&](auto&& lesen) {
        char k[128];
        for (int32_t r = lastRecord; r >= firstRecord; --r) {
            lesen(uint64_t(r - 1) * uint64_t(L) + uint64_t(keyOffset), k, kw);
            if (feldDarunter(k, kw, key.data(), key.size()))
                return r;
        }
        return int32_t(0);
    };
    if (dbengine::schreibpuffer(channel))  // the session's bytes
        return perLesen([&](uint64_t o, char* k, std::size_t n) { dbengine::leseBytes(channel, o, k, n); });
    files::FileHandle& h = dbengine::suchLeser(channel);
    dbengine::warteAufFreigabe(h);
    dbengine::vergleicheText("", 0, "", 0);  // its tables are ready before the guarded scan
    const dbengine::SuchAbbild abbild = dbengine::suchAbbild(channel);
    AbbildScan s{abbild.data, abbild.size, uint64_t(L), firstRecord, lastRecord, uint64_t(keyOffset), kw,
                 key.data(), key.size(), 0};
    if (abbild.data && dbengine::geschuetzt(scanneImAbbild, &s))
        return s.gefunden;
    // The file was cut under the mapping.
    return perLesen([&](uint64_t o, char* k, std::size_t n) { dbengine::leseBytes(h, o, k, n); });
}

void DB_AddNew(const std::string& fileName, std::string& key, int16_t kind, int16_t channel,
               int32_t& lastRecord, int32_t& position, bool& done)
{
    done = false;
    const SatzartInfo& info = satzart(kind);
    if (info.gap <= 0)
        base::raiseError(5, "DB_AddNew: DBSatzart " + std::to_string(kind));
    int16_t mode = 0, F = 0;
    const int32_t L = schreibKanal(channel, "DB_AddNew " + fileName, mode, F);
    if (info.satzLaenge > L)
        base::raiseError(59, "DB_AddNew " + fileName);

    // Everything from the search to the new record happens through a binary
    // channel of the file, under one exclusive lock of the whole file.
    KanalWache b;
    BytesAufKanal bytes;
    if (!binaerKanal(fileName, channel, mode, L, b, bytes))
        return;  // DB_Open has shown the failure
    dbengine::DateiSperre sperre(b.channel);
    // A move that a process died in is finished before this one starts.
    dbengine::verschiebungAmKanalAbschliessen(b.channel);

    lastRecord = leseKopf(b.channel).LetzterSatz;
    // A header below its own data records would have the record written
    // where no search finds it.
    dbengine::pruefeLetzterSatz(lastRecord, F, L, uint64_t(files::LOF(b.channel)), fileName);
    std::string k = base::toAnsi(key);
    grossAnsi(k);
    k = suchSchluessel(base::fromAnsi(k), info);
    key = base::fromAnsi(k);
    bool found = false;
    suche(channel, L, info, k, lastRecord, position, found);  // the caller's channel keeps its view

    if (found) {
        // Nothing was added: no record number, so that no caller writes
        // over the record that holds the key.
        position = 0;
        std::string shown = info.kind == SatzartPST ? key.substr(std::min<std::size_t>(1, key.size())) : key;
        if (info.kind == SatzartPST)
            key = shown;
        sperre.unlock();
        Engine_MyMsgBox(780, 18990, MsgInformation, {shown});
        return;
    }

    std::vector<char> satz;
    baueSatz(info, k, satz);
    if (position < F)
        position = F;
    if (lastRecord < position) {
        // Appended: the record is written before the header counts it.
        if (position > lastRecord + 1)
            throw base::RuntimeError(63, {}, fileName + ": Satz " + std::to_string(position) +
                                                 " liegt hinter dem letzten Satz " + std::to_string(lastRecord));
        if (!satz.empty())
            dbengine::schreibeBytes(b.channel, uint64_t(position - 1) * L, satz.data(), satz.size());
        dateiBisSatz(b.channel, position, L);
        lastRecord = lastRecord + 1;
        DB_SetLastSatzNr(lastRecord, b.channel);
    } else {
        pruefeKopf(b.channel, lastRecord, 0, info.gap);
        // The new record goes in through the move's journal, so that a move
        // cut short is finished with it.
        lastRecord = verschiebeHoch(b.channel, position, info.gap, lastRecord, &satz, uint64_t(position - 1) * L);
    }
    sperre.unlock();
    done = true;
}

void DB_InsertSatz(const std::string& fileName, int32_t recordNumber, int16_t recordLength)
{
    DB_InsertSatz(fileName, recordNumber, recordLength, std::string());
}

namespace {

// The insert of DB_InsertSatz on a channel addressed by bytes (nummer),
// with F its first data record: under one exclusive lock of the whole file
// a move that a process died in is finished, the header is read and
// checked, and the gap is opened (with satz written into it where given).
void einfuegenAmKanal(int16_t nummer, int16_t F, int32_t recordNumber, int16_t recordLength, const std::string& satz)
{
    dbengine::DateiSperre sperre(nummer);
    dbengine::verschiebungAmKanalAbschliessen(nummer);
    // The header as it is under the lock, not as it was when opening.
    const int32_t last = leseKopf(nummer).LetzterSatz;
    pruefeKopf(nummer, last, F, recordLength);
    if (satz.empty()) {
        verschiebeHoch(nummer, recordNumber, recordLength, last);
        return;
    }
    const uint64_t offset = uint64_t(recordNumber - 1) * uint64_t(recordLength);
    if (last < recordNumber) {
        // Appended: the record is written before the header counts it.
        dbengine::schreibeBytes(nummer, offset, satz.data(), satz.size());
        dateiBisSatz(nummer, recordNumber, recordLength);
        DB_SetLastSatzNr(recordNumber, nummer);
        return;
    }
    const std::vector<char> bytes(satz.begin(), satz.end());
    verschiebeHoch(nummer, recordNumber, recordLength, last, &bytes, offset);
}

void pruefeEinfuegen(const std::string& wo, int32_t recordNumber, int16_t recordLength, const std::string& satz)
{
    if (!satz.empty() && satz.size() != std::size_t(std::max<int16_t>(recordLength, 0)))
        base::raiseError(5, "DB_InsertSatz " + wo + ": Satz " + std::to_string(satz.size()) + " Bytes");
    if (recordNumber < 1)
        base::raiseError(63, "DB_InsertSatz " + wo);
    if (recordLength < 1)
        base::raiseError(59, "DB_InsertSatz " + wo);
}

} // namespace

void DB_InsertSatz(const std::string& fileName, int32_t recordNumber, int16_t recordLength, const std::string& satz)
{
    pruefeEinfuegen(fileName, recordNumber, recordLength, satz);
    KanalWache b;
    std::string name = fileName;
    int32_t last = 0;
    DB_Open(name, DBZugriffBinaer, b.channel, last, b.wasOpen);
    if (b.channel == 0)
        return;
    int16_t F = 0;
    DB_KanalInfo(b.channel, nullptr, nullptr, nullptr, &F);
    einfuegenAmKanal(b.channel, F, recordNumber, recordLength, satz);
}

bool DB_InsertSatzAmKanal(int16_t channel, int32_t recordNumber, const std::string& satz)
{
    int16_t mode = 0, F = 0, L = 0;
    DB_KanalInfo(channel, nullptr, &L, &mode, &F);
    if (mode == 0 || L <= 0 || !files::isOpen(channel))
        base::raiseError(52, "DB_InsertSatz: Kanal " + std::to_string(channel));
    if (mode == DBZugriffRandomLesen || mode == DBZugriffBinaerLesen || dbengine::schreibpuffer(channel))
        return false;
    pruefeEinfuegen(files::openPath(channel), recordNumber, L, satz);
    BytesAufKanal bytes;
    if (mode >= 100 && mode <= 103)
        bytes.an(channel, L);
    einfuegenAmKanal(channel, F, recordNumber, L, satz);
    return true;
}

void DB_DeleteSatz(const std::string& fileName, int32_t& recordNumber)
{
    KanalWache b;
    std::string name = fileName;
    int32_t last = 0;
    DB_Open(name, DBZugriffBinaer2, b.channel, last, b.wasOpen);
    if (b.channel == 0)
        return;
    int16_t L = 0, F = 0;
    DB_KanalInfo(b.channel, nullptr, &L, nullptr, &F);
    dbengine::DateiSperre sperre(b.channel);
    dbengine::verschiebungAmKanalAbschliessen(b.channel);
    last = leseKopf(b.channel).LetzterSatz;
    // Below F - 1 the cut would reach into the header block.
    pruefeKopf(b.channel, last, F, L);
    if (last < recordNumber) {
        recordNumber = last;
    } else {
        // Removing a header record would destroy the file's header block.
        if (recordNumber < F)
            base::raiseError(63, "DB_DeleteSatz " + fileName + ": Satz " + std::to_string(recordNumber));
        if (recordNumber < last) {
            // The records behind it move down through the move journal,
            // which then writes the header and cuts the file.
            Verschiebung v;
            v.richtung = 2;
            v.start = uint64_t(recordNumber) * uint64_t(L);
            v.ende = uint64_t(last) * uint64_t(L);
            v.gap = uint64_t(L);
            v.neuLetzter = last - 1;
            v.kuerzenAuf = uint64_t(last - 1) * uint64_t(L);
            MoveJournal j;
            j.beginnen(files::openPath(b.channel));
            MoveDatei d = kanalDatei(b.channel);
            bewege(d, j, v, v.start, false);
            sperre.unlock();
            return;
        }
        last = last - 1;
    }
    // The file is consistent (header and length) before the lock is freed.
    DB_SetLastSatzNr(last, b.channel);
    if (dbengine::vorDemSchreiben)
        dbengine::vorDemSchreiben();
    addon::ClipFile(files::openPath(b.channel), static_cast<int32_t>(int64_t(last) * L));
    sperre.unlock();
}

int32_t DB_SeekLVPos(std::string& positionNumber, const std::string& projectBase, int16_t exactMode,
                     int32_t& lastRecord)
{
    constexpr int32_t erster = 41;
    constexpr int64_t L = 384;
    lastRecord = 0;
    KanalWache k;
    std::string name = projectBase + ".PLV";
    DB_Open(name, DBZugriffRandomLesen, k.channel, lastRecord, k.wasOpen);
    if (k.channel == 0)
        return 0;
    // Both scans and the bisection stay inside the file's records.
    dbengine::pruefeLetzterSatz(lastRecord, erster, L, uint64_t(files::LOF(k.channel)), name);
    base::Variant flag = DB_ReadByte(k.channel, 2, 384, 288, 2, true);
    bool sorted = flag.isString() && flag.stringValue().size() >= 2 && addon::CVI(flag.stringValue()) == -1;

    std::string key = padAnsi(base::toAnsi(positionNumber), 14);
    positionNumber = base::fromAnsi(key);
    files::FileHandle& h = dbengine::suchLeser(k.channel);
    dbengine::warteAufFreigabe(h);
    auto satzKey = [&](int32_t n) {
        char raw[14];
        dbengine::leseBytes(h, uint64_t(n - 1) * L + 6, raw, sizeof raw);
        std::string s(raw, sizeof raw);
        std::size_t first = s.find_first_not_of(' ');
        s = first == std::string::npos ? std::string() : s.substr(first);
        s = padAnsi(std::move(s), 14);
        grossAnsi(s);
        return s;
    };
    auto cmp = [&](int32_t n) {
        std::string r = satzKey(n);
        return dbengine::vergleicheText(key.data(), key.size(), r.data(), r.size());
    };
    int32_t result = 0;
    if (sorted) {
        int64_t lo = erster, hi = lastRecord;
        bool found = false;
        while (hi >= lo) {
            auto mid = static_cast<int32_t>((lo + hi) / 2);
            int c = cmp(mid);
            if (c == 0) {
                result = mid;
                found = true;
                break;
            }
            if (c < 0)
                hi = int64_t(mid) - 1;
            else
                lo = int64_t(mid) + 1;
        }
        if (!found)
            result = exactMode == -1 ? 0 : static_cast<int32_t>(std::min<int64_t>(lo, lastRecord));
    } else if (exactMode == -1) {
        for (int32_t n = erster; n <= lastRecord; ++n)
            if (cmp(n) == 0) {
                result = n;
                break;
            }
    } else {
        for (int32_t n = lastRecord; n >= erster; --n)
            if (cmp(n) >= 0) {
                result = n;
                break;
            }
    }
    return result;
}

// ---- DB_ShellSort ------------------------------------------------------------
//
// The order is the one the runtime helpers' Shell sort gives for distinct
// keys: ascending (or descending) by the key part, compared by character
// code. Records with equal keys keep their order in the file (the sort is
// stable). The sort computes the order on an index of the keys (a 64-bit
// prefix of each key in code-point rank, its record number as the last
// tie-break), sorted by several threads where the file is large, and then
// writes the records in that order. The index and, where it fits, a
// read-only mapping of the records stay within a memory budget that
// follows the memory the machine has free (sortSpeicherBudget). When even
// the index does not fit, or its memory cannot be had, the records are
// sorted pass by pass through bounded windows (the Shell sort itself).
//
// Every sort builds the sorted records in a copy beside the file
// (<file>.sort~), written front to back, then a trailer with a checksum
// that marks the copy complete, and only then writes the copy over the file
// (sequentially) and removes it. A process that dies before the trailer
// leaves the file as it was; one that dies after it leaves a complete copy,
// which the next DB_Open or DB_ShellSort of the file writes over it
// (unterbrocheneSortierungAbschliessen). A copy is trusted only when it is
// whole: owned by the file's owner, its trailer and checksum sound, a whole
// number of records that lie inside the file behind its header block.

namespace {

struct SortAbbruch {};

template <class F>
void sortSchritt(F&& f)
{
    if (dbengine::wiederholbar("1101", f) != dbengine::Schritt::Erledigt)
        throw SortAbbruch{};
}

// Copies laenge bytes from one handle to another, window by window, inside
// the kernel where the file system can (copy_file_range), else by reads and
// writes; each window runs through schritt.
template <class S>
void kopiereBereich(const files::FileHandle& von, uint64_t vonOffset, files::FileHandle& nach, uint64_t nachOffset,
                    uint64_t laenge, S&& schritt)
{
    const std::size_t fenster = std::max<std::size_t>(1, dbengine::sortFensterBytes);
    std::vector<char> buffer;
    bool imKern = true;
    for (uint64_t erledigt = 0; erledigt < laenge;) {
        auto n = static_cast<std::size_t>(std::min<uint64_t>(fenster, laenge - erledigt));
        schritt([&] {
            std::size_t kopiert = 0;
            if (imKern) {
                if (dbengine::vorDemSchreiben)
                    dbengine::vorDemSchreiben();
                auto in = static_cast<loff_t>(vonOffset + erledigt), out = static_cast<loff_t>(nachOffset + erledigt);
                while (kopiert < n) {
                    ssize_t r = ::copy_file_range(von.nativeHandle(), &in, nach.nativeHandle(), &out, n - kopiert, 0);
                    if (r < 0 && errno == EINTR)
                        continue;
                    if (r < 0 && errno == ENOSPC)
                        throw base::RuntimeError(61, {}, "Put " + nach.path());
                    if (r <= 0) {
                        // Not offered here (another file system, an old kernel)
                        // or the end of the source: the rest by reads.
                        imKern = false;
                        break;
                    }
                    kopiert += std::size_t(r);
                }
            }
            if (kopiert < n) {
                buffer.resize(n - kopiert);
                dbengine::leseBytes(von, vonOffset + erledigt + kopiert, buffer.data(), buffer.size());
                dbengine::schreibeBytes(nach, nachOffset + erledigt + kopiert, buffer.data(), buffer.size());
            }
        });
        erledigt += n;
    }
}

// The trailer behind the records of a complete sort copy; integers
// little-endian:
//   offset  size  meaning
//    0       8    mark "DBSORT2\0"
//    8       8    byte offset of the records in the file
//   16       8    length of the records (the copy's bytes before the trailer)
//   24       8    the file's length when it was sorted
//   32       4    record length
//   36       4    zero for a sort; for an add of records in one pass
//                 (DB_AddNewSortiert) the header's last record number once
//                 the copy is over the file, which then reaches past the
//                 file's end
//   40       8    checksum of the records followed by bytes 0..39 above
constexpr char kKopieKennung[8] = {'D', 'B', 'S', 'O', 'R', 'T', '2', '\0'};
constexpr std::size_t kKopieSchlussLaenge = 48;

struct KopieSchluss {
    uint64_t offset = 0;
    uint64_t laenge = 0;
    uint64_t dateiLaenge = 0;
    uint32_t satzLaenge = 0;
    int32_t neuLetzter = 0;  // 0: a sort, the header stays
    uint64_t pruefsumme = 0;
};

// The trailer's bytes; satz: the checksum of the records alone, which the
// trailer's fields are folded into.
std::array<char, kKopieSchlussLaenge> schlussBytes(const KopieSchluss& k, Pruefsumme satz)
{
    std::array<char, kKopieSchlussLaenge> b{};
    std::memcpy(b.data(), kKopieKennung, sizeof kKopieKennung);
    putU64(b.data() + 8, k.offset);
    putU64(b.data() + 16, k.laenge);
    putU64(b.data() + 24, k.dateiLaenge);
    dbengine::putI32(b.data() + 32, static_cast<int32_t>(k.satzLaenge));
    dbengine::putI32(b.data() + 36, k.neuLetzter);
    satz.add(b.data(), 40);
    putU64(b.data() + 40, satz.wert());
    return b;
}

// False when the copy has no trailer of this kind at its end.
bool leseSchluss(const files::FileHandle& kopie, KopieSchluss& k)
{
    const uint64_t groesse = kopie.length();
    if (groesse < kKopieSchlussLaenge)
        return false;
    std::array<char, kKopieSchlussLaenge> b{};
    if (kopie.readAt(groesse - kKopieSchlussLaenge, b.data(), b.size()) != b.size() ||
        std::memcmp(b.data(), kKopieKennung, sizeof kKopieKennung) != 0)
        return false;
    k.offset = getU64(b.data() + 8);
    k.laenge = getU64(b.data() + 16);
    k.dateiLaenge = getU64(b.data() + 24);
    k.satzLaenge = static_cast<uint32_t>(dbengine::getI32(b.data() + 32));
    k.neuLetzter = dbengine::getI32(b.data() + 36);
    k.pruefsumme = getU64(b.data() + 40);
    return k.laenge == groesse - kKopieSchlussLaenge && k.neuLetzter >= 0;
}

std::string kopiePfad(const std::string& fileName) { return fileName + ".sort~"; }

// The sort copy of one DB_ShellSort: removed when the sort gives up before
// the copy is complete, kept once its trailer is written.
struct SortKopie {
    std::string pfad;
    files::FileHandle h;
    bool vollstaendig = false;

    void anlegen(const std::string& fileName)
    {
        pfad = kopiePfad(fileName);
        h = legeGehaltenAn(pfad);
    }
    ~SortKopie()
    {
        if (!pfad.empty() && !vollstaendig && h.isOpen()) {
            std::error_code ec;
            std::filesystem::remove(pfad, ec);  // an incomplete copy is of no use to anyone
        }
        h.close();
    }
};

// The checksum of laenge bytes of a handle from offset on, read window by
// window through schritt.
template <class S>
Pruefsumme pruefsummeVon(const files::FileHandle& h, uint64_t offset, uint64_t laenge, S&& schritt)
{
    Pruefsumme p;
    const std::size_t fenster = std::max<std::size_t>(1, dbengine::sortFensterBytes);
    std::vector<char> buffer;
    for (uint64_t erledigt = 0; erledigt < laenge;) {
        auto n = static_cast<std::size_t>(std::min<uint64_t>(fenster, laenge - erledigt));
        buffer.resize(n);
        schritt([&] { dbengine::leseBytes(h, offset + erledigt, buffer.data(), n); });
        p.add(buffer.data(), n);
        erledigt += n;
    }
    return p;
}

// Marks the copy complete (satz: the checksum of its records), writes it
// over the records of the file from byte basis on, front to back, and
// removes it.
void sortAbschliessen(SortKopie& kopie, files::FileHandle& file, uint64_t basis, uint64_t laenge, int64_t L,
                      const Pruefsumme& satz)
{
    KopieSchluss k;
    k.offset = basis;
    k.laenge = laenge;
    k.satzLaenge = static_cast<uint32_t>(L);
    sortSchritt([&] { k.dateiLaenge = file.length(); });
    const std::array<char, kKopieSchlussLaenge> b = schlussBytes(k, satz);
    sortSchritt([&] { dbengine::schreibeBytes(kopie.h, laenge, b.data(), b.size()); });
    kopie.vollstaendig = true;
    kopiereBereich(kopie.h, 0, file, basis, laenge, [](auto&& f) { sortSchritt(f); });
    sortSchritt([&] { entferneGehalten(kopie.h, kopie.pfad); });
}

// The records firstRecord..lastRecord of the sort's file, held in windows of
// whole records; at most maxPages windows are in memory. A window is read
// with one read and written back (when changed) with one write.
class SatzSpeicher {
public:
    // basis: the byte offset of record first in file.
    SatzSpeicher(files::FileHandle& file, uint64_t basis, int64_t L, int32_t first, int32_t last,
                 std::size_t fensterSaetze, std::size_t fenster)
        : file_(file), basis_(basis), L_(L), first_(first), last_(last), perPage_(fensterSaetze), maxPages_(fenster)
    {
    }

    char* satz(int32_t i)
    {
        std::size_t page = std::size_t(i - first_) / perPage_;
        Seite& p = seite(page);
        return p.data.data() + std::size_t(i - first_ - int64_t(page) * int64_t(perPage_)) * L_;
    }
    void geaendert(int32_t i) { seite(std::size_t(i - first_) / perPage_).dirty = true; }

    void alleSchreiben()
    {
        for (Seite& p : pages_)
            schreibe(p);
    }

private:
    struct Seite {
        std::size_t index = 0;
        std::vector<char> data;
        bool dirty = false;
    };

    Seite& seite(std::size_t index)
    {
        if (!pages_.empty() && pages_.front().index == index)
            return pages_.front();
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->index == index) {
                pages_.splice(pages_.begin(), pages_, it);
                return pages_.front();
            }
        if (pages_.size() >= maxPages_) {
            schreibe(pages_.back());
            pages_.pop_back();
        }
        Seite p;
        p.index = index;
        int32_t firstRec = first_ + int32_t(index * perPage_);
        int32_t lastRec = std::min<int32_t>(last_, firstRec + int32_t(perPage_) - 1);
        p.data.resize(std::size_t(lastRec - firstRec + 1) * std::size_t(L_));
        sortSchritt([&] { dbengine::leseBytes(file_, offsetVon(firstRec), p.data.data(), p.data.size()); });
        pages_.push_front(std::move(p));
        return pages_.front();
    }

    void schreibe(Seite& p)
    {
        if (!p.dirty)
            return;
        int32_t firstRec = first_ + int32_t(p.index * perPage_);
        sortSchritt([&] { dbengine::schreibeBytes(file_, offsetVon(firstRec), p.data.data(), p.data.size()); });
        p.dirty = false;
    }

    uint64_t offsetVon(int32_t rec) const { return basis_ + uint64_t(rec - first_) * uint64_t(L_); }

    files::FileHandle& file_;
    uint64_t basis_;
    int64_t L_;
    int32_t first_, last_;
    std::size_t perPage_, maxPages_;
    std::list<Seite> pages_;
};

// The key part of a record: characters keyStart..keyStart + keyLength - 1
// (as far as the record reaches), trimmed by trimMode.
struct Schluessel {
    const char* p;
    std::size_t n;
};

Schluessel schluesselVon(const char* satz, int64_t L, int32_t keyStart, int16_t keyLength, char trim)
{
    int64_t start = std::max<int64_t>(keyStart, 1) - 1;
    int64_t n = keyLength < 0 ? 0 : keyLength;
    if (start >= L)
        return {satz, 0};
    n = std::min<int64_t>(n, L - start);
    const char* p = satz + start;
    std::size_t len = static_cast<std::size_t>(n);
    if (trim == 'L' || trim == 'B')
        while (len > 0 && *p == ' ') {
            ++p;
            --len;
        }
    if (trim == 'R' || trim == 'B')
        while (len > 0 && p[len - 1] == ' ')
            --len;
    return {p, len};
}

int32_t roundHalfEven(double x)
{
    return static_cast<int32_t>(std::nearbyint(x));  // the default rounding mode rounds halves to even
}

bool ausserOrdnung(const Schluessel& a, const Schluessel& b, int16_t direction)
{
    int c = dbengine::vergleicheText(a.p, a.n, b.p, b.n);
    return direction < 0 ? c < 0 : c > 0;
}

// The Shell sort pass by pass over records held by s.
void shellSort(SatzSpeicher& s, int64_t L, int32_t first, int32_t last, int32_t keyStart, int16_t keyLength,
               int16_t direction, char trim, const std::string& kommentar)
{
    int32_t steps = last > 0 ? roundHalfEven(std::log2(double(last))) : 0;
    StatusBar_Handler(1, 1, steps, kommentar);
    std::vector<char> tmp(static_cast<std::size_t>(L));
    int32_t gap = last / 2;
    int32_t pass = 0;
    while (gap >= 1) {
        ++pass;
        StatusBar_Handler(2, pass, 0, {});
        int32_t limit = last - gap;
        int32_t lastSwap = 0;
        do {
            lastSwap = 0;
            for (int32_t i = first; i <= limit; ++i) {
                char* a = s.satz(i);
                char* b = s.satz(i + gap);
                if (ausserOrdnung(schluesselVon(a, L, keyStart, keyLength, trim),
                                  schluesselVon(b, L, keyStart, keyLength, trim), direction)) {
                    std::memcpy(tmp.data(), a, std::size_t(L));
                    std::memcpy(a, b, std::size_t(L));
                    std::memcpy(b, tmp.data(), std::size_t(L));
                    s.geaendert(i);
                    s.geaendert(i + gap);
                    lastSwap = i;
                }
            }
            limit = lastSwap - gap;
        } while (lastSwap != 0);
        gap /= 2;
    }
    if (steps > 0)
        StatusBar_Handler(2, steps, 0, {});
    StatusBar_Handler(3, 0, 0, {});
}

std::array<unsigned char, 256> rangTabelle()
{
    // The rank of byte i is the number of bytes that compare below it.
    std::array<unsigned char, 256> rank{};
    for (int i = 0; i < 256; ++i) {
        char c = static_cast<char>(i);
        int below = 0;
        for (int j = 0; j < 256; ++j) {
            char z = static_cast<char>(j);
            if (dbengine::vergleicheText(&z, 1, &c, 1) < 0)
                ++below;
        }
        rank[std::size_t(i)] = static_cast<unsigned char>(below);
    }
    return rank;
}

// The header block of a record file (bytes before its first data record)
// when the file begins with a header of its kind: the first data record it
// names is the kind's and its record length is sound. 0 for files without
// one (a plain file of records, an unknown kind).
uint64_t kopfBlock(const files::FileHandle& datei, const std::string& fileName)
{
    DBDateiArt art;
    if (!DB_DateiArtVon(fileName, art))
        return 0;
    char kopf[DBKopfSatzLaenge] = {};
    if (datei.readAt(0, kopf, sizeof kopf) != sizeof kopf)
        return 0;
    const int32_t F = dbengine::getI32(kopf + 4);
    const int16_t L = dbengine::getI16(kopf + 10);
    if (F != art.ErsterSatz || F < 2 || L < int16_t(DBKopfSatzLaenge))
        return 0;
    return uint64_t(F - 1) * uint64_t(L);
}

// One entry of the key index: the first 8 bytes of the key in code-point
// rank (big-endian, zero-padded), the record's index in the range and the
// key's length. Bytes 9 on of longer keys lie in SortIndex::rest.
struct IndexEintrag {
    uint64_t prefix;
    uint32_t satz;
    uint32_t laenge;
};

struct SortIndex {
    IndexEintrag* e = nullptr;      // n entries
    const unsigned char* rest = nullptr;  // bytes 9.. of key k at k * restBreite
    std::size_t restBreite = 0;
    bool absteigend = false;

    // True when a comes before b: by key (descending when asked), then by
    // place in the file, so that equal keys keep their order.
    bool vor(const IndexEintrag& a, const IndexEintrag& b) const
    {
        int c = 0;
        if (a.prefix != b.prefix) {
            c = a.prefix < b.prefix ? -1 : 1;
        } else {
            std::size_t na = a.laenge, nb = b.laenge;
            std::size_t m = std::min(na, nb);
            if (m > 8)
                c = std::memcmp(rest + std::size_t(a.satz) * restBreite, rest + std::size_t(b.satz) * restBreite, m - 8);
            if (c == 0 && na != nb)
                c = na < nb ? -1 : 1;
        }
        if (c != 0)
            return absteigend ? c > 0 : c < 0;
        return a.satz < b.satz;
    }
};

// What the key extraction reads: records lo..hi - 1 of the range, from
// bytes in memory (a window, or the mapping of the whole range).
struct SchluesselAuszug {
    const char* daten;       // record lo's first byte
    std::size_t lo, hi;
    int64_t L;
    int32_t keyStart;
    int16_t keyLength;
    char trim;
    const unsigned char* rang;
    IndexEintrag* e;
    unsigned char* rest;
    std::size_t restBreite;
};

void schluesselAuszug(void* context)
{
    const SchluesselAuszug& a = *static_cast<SchluesselAuszug*>(context);
    for (std::size_t k = a.lo; k < a.hi; ++k) {
        Schluessel s = schluesselVon(a.daten + (k - a.lo) * std::size_t(a.L), a.L, a.keyStart, a.keyLength, a.trim);
        uint64_t prefix = 0;
        for (std::size_t i = 0; i < 8; ++i)
            prefix = (prefix << 8) | (i < s.n ? a.rang[static_cast<unsigned char>(s.p[i])] : 0u);
        for (std::size_t i = 8; i < s.n; ++i)
            a.rest[k * a.restBreite + (i - 8)] = a.rang[static_cast<unsigned char>(s.p[i])];
        a.e[k] = IndexEintrag{prefix, uint32_t(k), uint32_t(s.n)};
    }
}

// What the gathering copies: the records of out positions p0..p0 + count - 1
// from the mapped range into out.
struct Sammeln {
    const char* daten;
    const IndexEintrag* e;
    std::size_t p0, count;
    int64_t L;
    char* out;
};

void sammeln(void* context)
{
    const Sammeln& s = *static_cast<Sammeln*>(context);
    const std::size_t L = std::size_t(s.L);
    for (std::size_t k = 0; k < s.count; ++k)
        std::memcpy(s.out + k * L, s.daten + std::size_t(s.e[s.p0 + k].satz) * L, L);
}

// A read-only mapping of a byte range of a file; empty when the system
// refuses it.
struct Abbildung {
    void* basis = nullptr;
    std::size_t laenge = 0;
    const char* daten = nullptr;  // the range's first byte
    Abbildung(const files::FileHandle& h, uint64_t offset, uint64_t n)
    {
        const uint64_t seite = uint64_t(sysconf(_SC_PAGESIZE));
        const uint64_t anfang = offset - offset % seite;
        laenge = std::size_t(n + (offset - anfang));
        void* m = ::mmap(nullptr, laenge, PROT_READ, MAP_SHARED | MAP_POPULATE, h.nativeHandle(), off_t(anfang));
        if (m == MAP_FAILED)
            return;
        basis = m;
        daten = static_cast<const char*>(m) + (offset - anfang);
    }
    ~Abbildung()
    {
        if (basis)
            ::munmap(basis, laenge);
    }
    Abbildung(const Abbildung&) = delete;
    Abbildung& operator=(const Abbildung&) = delete;
};

// Runs f(0) .. f(teile - 1), each on a thread of its own when there are
// several.
template <class F>
void parallel(std::size_t teile, F&& f)
{
    if (teile <= 1) {
        f(0);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(teile - 1);
    for (std::size_t t = 1; t < teile; ++t)
        threads.emplace_back([&f, t] { f(t); });
    f(0);
    for (std::thread& t : threads)
        t.join();
}

// Sorts the index entries [0, n) with several threads where there are many:
// each thread sorts a slice, then slices are merged pairwise. The order is
// total (the record index decides last), so the result does not depend on
// how the work was cut.
void sortiereIndex(IndexEintrag* e, IndexEintrag* puffer, std::size_t n, const SortIndex& x)
{
    auto vor = [&x](const IndexEintrag& a, const IndexEintrag& b) { return x.vor(a, b); };
    std::size_t teile = 1;
    if (n >= (std::size_t(1) << 16))
        teile = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::size_t> grenzen;
    for (std::size_t t = 0; t <= teile; ++t)
        grenzen.push_back(n * t / teile);
    parallel(teile, [&](std::size_t t) { std::sort(e + grenzen[t], e + grenzen[t + 1], vor); });
    IndexEintrag* von = e;
    IndexEintrag* nach = puffer;
    while (grenzen.size() > 2) {
        std::vector<std::size_t> neu;
        const std::size_t paare = (grenzen.size() - 1) / 2;
        parallel(paare, [&](std::size_t p) {
            std::size_t a = grenzen[2 * p], m = grenzen[2 * p + 1], b = grenzen[2 * p + 2];
            std::merge(von + a, von + m, von + m, von + b, nach + a, vor);
        });
        for (std::size_t p = 0; p < paare; ++p)
            neu.push_back(grenzen[2 * p]);
        if ((grenzen.size() - 1) % 2 == 1) {
            // An odd slice out moves across unchanged.
            std::size_t a = grenzen[grenzen.size() - 2], b = grenzen.back();
            std::copy(von + a, von + b, nach + a);
            neu.push_back(a);
        }
        neu.push_back(n);
        grenzen = std::move(neu);
        std::swap(von, nach);
    }
    if (von != e)
        std::copy(von, von + n, e);
}

// Sorts records first..last of file through the key index into kopie,
// written front to back; satz receives the checksum of what was written.
// False when the index does not fit the memory budget, or its memory
// cannot be had (the caller then sorts pass by pass).
bool indexSort(files::FileHandle& file, files::FileHandle& kopie, int64_t L, int32_t first, int32_t last,
               int32_t keyStart, int16_t keyLength, int16_t direction, char trim, const std::string& kommentar,
               Pruefsumme& satz)
{
    if (!dbengine::sortMitIndex)
        return false;
    const std::size_t fensterBytes = std::max<std::size_t>(1, dbengine::sortFensterBytes);
    const std::size_t n = std::size_t(last - first + 1);
    const uint64_t basis = uint64_t(first - 1) * uint64_t(L);
    const uint64_t laenge = uint64_t(n) * uint64_t(L);
    const int64_t keyAnfang = std::max<int64_t>(keyStart, 1) - 1;
    const std::size_t keyMax =
        keyAnfang >= L ? 0 : std::size_t(std::max<int64_t>(0, std::min<int64_t>(keyLength, L - keyAnfang)));
    const std::size_t restBreite = keyMax > 8 ? keyMax - 8 : 0;
    const std::size_t perWindow = std::max<std::size_t>(1, fensterBytes / std::size_t(L));
    const std::size_t fenster = perWindow * std::size_t(L);
    // The index, its merge buffer, the key tails and the targets of the
    // windowed write.
    const uint64_t indexBytes = uint64_t(n) * (2 * sizeof(IndexEintrag) + restBreite + sizeof(uint32_t));
    const uint64_t budget = dbengine::sortSpeicherBudget();
    if (indexBytes + 3 * uint64_t(fenster) > budget)
        return false;
    const bool abgebildet = indexBytes + laenge + fenster <= budget;

    std::unique_ptr<IndexEintrag[]> eintraege, puffer;
    std::unique_ptr<unsigned char[]> rest;
    std::vector<char> window, out;
    try {
        if (dbengine::vorSortSpeicher)
            dbengine::vorSortSpeicher(std::size_t(indexBytes));
        eintraege.reset(new IndexEintrag[n]);
        puffer.reset(new IndexEintrag[n]);
        if (restBreite)
            rest.reset(new unsigned char[n * restBreite]);
        out.resize(fenster);
    } catch (const std::bad_alloc&) {
        return false;  // the pass-by-pass sort needs no index
    }
    std::unique_ptr<Abbildung> abbild;
    if (abgebildet) {
        abbild = std::make_unique<Abbildung>(file, basis, laenge);
        if (!abbild->daten)
            abbild.reset();  // the windowed reads do the same work
    }
    auto sigbus = [&] { return base::RuntimeError(57, {}, "DB_ShellSort " + file.path()); };

    int32_t steps = last > 0 ? roundHalfEven(std::log2(double(last))) : 0;
    StatusBar_Handler(1, 1, steps, kommentar);
    const std::array<unsigned char, 256> rang = rangTabelle();
    SchluesselAuszug auszug{nullptr, 0, 0, L, keyStart, keyLength, trim, rang.data(), eintraege.get(), rest.get(),
                            restBreite};

    // 1. The keys, from the mapping or window by window.
    if (abbild) {
        auszug.daten = abbild->daten;
        auszug.lo = 0;
        auszug.hi = n;
        sortSchritt([&] {
            if (!dbengine::geschuetzt(schluesselAuszug, &auszug))
                throw sigbus();  // the file was cut under the mapping
        });
    } else {
        for (std::size_t start = 0; start < n; start += perWindow) {
            std::size_t count = std::min(perWindow, n - start);
            window.resize(count * std::size_t(L));
            sortSchritt([&] { dbengine::leseBytes(file, basis + uint64_t(start) * uint64_t(L), window.data(), window.size()); });
            auszug.daten = window.data();
            auszug.lo = start;
            auszug.hi = start + count;
            schluesselAuszug(&auszug);
        }
    }

    // 2. The order.
    SortIndex x;
    x.e = eintraege.get();
    x.rest = rest.get();
    x.restBreite = restBreite;
    x.absteigend = direction < 0;
    sortiereIndex(eintraege.get(), puffer.get(), n, x);
    puffer.reset();
    rest.reset();

    // 3. The records in their new order into the copy, front to back.
    if (abbild) {
        for (std::size_t p0 = 0; p0 < n; p0 += perWindow) {
            std::size_t count = std::min(perWindow, n - p0);
            Sammeln s{abbild->daten, eintraege.get(), p0, count, L, out.data()};
            sortSchritt([&] {
                if (!dbengine::geschuetzt(sammeln, &s))
                    throw sigbus();
            });
            const std::size_t bytes = count * std::size_t(L);
            satz.add(out.data(), bytes);
            sortSchritt([&] { dbengine::schreibeBytes(kopie, uint64_t(p0) * uint64_t(L), out.data(), bytes); });
        }
    } else {
        // Each output window is filled by one scan of the file through a
        // window (only windows that hold one of its records are read).
        std::vector<uint32_t> ziel(n);  // ziel[record index] = new position
        for (std::size_t p = 0; p < n; ++p)
            ziel[eintraege[p].satz] = uint32_t(p);
        eintraege.reset();
        const std::size_t perOut = perWindow;
        for (std::size_t outStart = 0; outStart < n; outStart += perOut) {
            std::size_t outCount = std::min(perOut, n - outStart);
            for (std::size_t start = 0; start < n; start += perWindow) {
                std::size_t count = std::min(perWindow, n - start);
                bool needed = false;
                for (std::size_t k = 0; k < count && !needed; ++k)
                    needed = ziel[start + k] >= outStart && ziel[start + k] < outStart + outCount;
                if (!needed)
                    continue;
                window.resize(count * std::size_t(L));
                sortSchritt([&] {
                    dbengine::leseBytes(file, basis + uint64_t(start) * uint64_t(L), window.data(), window.size());
                });
                for (std::size_t k = 0; k < count; ++k) {
                    uint32_t z = ziel[start + k];
                    if (z >= outStart && z < outStart + outCount)
                        std::memcpy(out.data() + (z - outStart) * std::size_t(L), window.data() + k * std::size_t(L),
                                    std::size_t(L));
                }
            }
            const std::size_t bytes = outCount * std::size_t(L);
            satz.add(out.data(), bytes);
            sortSchritt([&] { dbengine::schreibeBytes(kopie, uint64_t(outStart) * uint64_t(L), out.data(), bytes); });
        }
    }
    if (steps > 0)
        StatusBar_Handler(2, steps, 0, {});
    StatusBar_Handler(3, 0, 0, {});
    return true;
}

// True when the copy beside fileName is whole and its own: owned by the
// file's owner, a trailer of this kind with its checksum, a whole number of
// records behind the file's header block, taken of a file of the length it
// has now. A sort's records lie inside the file (checked without overflow);
// an add's run from inside the file, or its end, to the new last record,
// and the file may have grown towards that while the copy was written over.
bool kopieGanz(const files::FileHandle& datei, const files::FileHandle& kopie, const std::string& fileName,
               KopieSchluss& k)
{
    struct stat a {}, b {};
    if (::fstat(datei.nativeHandle(), &a) != 0 || ::fstat(kopie.nativeHandle(), &b) != 0 || a.st_uid != b.st_uid)
        return false;
    if (!leseSchluss(kopie, k))
        return false;
    const uint64_t L = k.satzLaenge;
    if (L < 1 || L > 32767 || k.laenge == 0 || k.laenge % L != 0 || k.offset % L != 0)
        return false;
    const uint64_t dateiLaenge = datei.length();
    if (k.neuLetzter > 0) {
        const uint64_t ende = uint64_t(k.neuLetzter) * L;
        if (k.laenge > ende || k.offset != ende - k.laenge || k.offset > k.dateiLaenge ||
            dateiLaenge < k.dateiLaenge || dateiLaenge > std::max(k.dateiLaenge, ende))
            return false;
    } else if (k.dateiLaenge != dateiLaenge || k.laenge > dateiLaenge || k.offset > dateiLaenge - k.laenge) {
        return false;
    }
    if (k.offset < kopfBlock(datei, fileName))
        return false;
    const std::array<char, kKopieSchlussLaenge> soll =
        schlussBytes(k, pruefsummeVon(kopie, 0, k.laenge, [](auto&& f) { f(); }));
    return getU64(soll.data() + 40) == k.pruefsumme;
}

} // namespace

void DB_ShellSort(const std::string& fileName, int16_t recordLength, int32_t& firstRecord, int32_t& lastRecord,
                  int32_t keyStart, int16_t keyLength, int16_t direction, const std::string& trimMode)
{
    dbengine::fehlerKontext() = "DB_ShellSort | " + fileName;
    if (recordLength < 1) {
        dbengine::zeigeFehler(base::RuntimeError(59, {}, fileName), "1101");
        lastRecord = -1;
        return;
    }
    // A sort of the file that a process left unfinished is completed (or
    // undone) before the file is read.
    if (dbengine::wiederholbar("1101", [&] { dbengine::unterbrocheneSortierungAbschliessen(fileName); }) !=
        dbengine::Schritt::Erledigt) {
        lastRecord = -1;
        return;
    }
    const int64_t L = recordLength;
    int32_t size = addon::FileSize(fileName);
    if (firstRecord < 1)
        firstRecord = 1;
    // Only whole records are sorted: a partial record at the end stays.
    int64_t whole = size > 0 ? size / L : 0;
    if (whole < lastRecord)
        lastRecord = static_cast<int32_t>(whole);
    if (lastRecord < firstRecord)
        lastRecord = firstRecord;
    if (lastRecord > whole)
        return;  // not one whole record to sort: the file is left untouched
    char trim = trimMode == "L" || trimMode == "R" || trimMode == "B" ? trimMode[0] : ' ';

    files::FileHandle file;
    if (dbengine::wiederholbar("1101", [&] {
            // A handle of its own that keeps other writers out for the sort.
            file = files::FileHandle(fileName, files::Access::ReadWrite, files::Disposition::OpenExisting,
                                     files::Share::DenyWrite);
        }) != dbengine::Schritt::Erledigt) {
        lastRecord = -1;
        return;
    }
    try {
        // The header and the header block of a record file are not records:
        // sorting them in would destroy the file's header.
        uint64_t kopf = 0;
        sortSchritt([&] { kopf = kopfBlock(file, fileName); });
        if (uint64_t(firstRecord - 1) * uint64_t(L) < kopf) {
            firstRecord = static_cast<int32_t>((kopf + uint64_t(L) - 1) / uint64_t(L)) + 1;
            if (lastRecord < firstRecord) {
                lastRecord = firstRecord;
                file.close();
                return;  // no record behind the header block
            }
        }
        const uint64_t basis = uint64_t(firstRecord - 1) * uint64_t(L);
        const uint64_t laenge = uint64_t(lastRecord - firstRecord + 1) * uint64_t(L);
        auto schritt = [](auto&& f) { sortSchritt(f); };
        SortKopie kopie;
        sortSchritt([&] { kopie.anlegen(fileName); });
        const bool klein = size < 1048576;
        const std::string kommentar = klein ? Engine_ResS(15860) : Engine_ResS(15860) + "...";
        Pruefsumme satz;
        if (!indexSort(file, kopie.h, L, firstRecord, lastRecord, keyStart, keyLength, direction, trim, kommentar,
                       satz)) {
            // Pass by pass in the copy: all records of a small file in one
            // window, else two windows in use at a time (records i and i + gap).
            kopiereBereich(file, basis, kopie.h, 0, laenge, schritt);
            const std::size_t n = std::size_t(lastRecord - firstRecord + 1);
            std::size_t perPage = klein ? n : std::max<std::size_t>(1, dbengine::sortFensterBytes / std::size_t(L));
            SatzSpeicher s(kopie.h, 0, L, firstRecord, lastRecord, perPage, klein ? 1 : 4);
            shellSort(s, L, firstRecord, lastRecord, keyStart, keyLength, direction, trim, kommentar);
            s.alleSchreiben();
            satz = pruefsummeVon(kopie.h, 0, laenge, schritt);
        }
        sortAbschliessen(kopie, file, basis, laenge, L, satz);
    } catch (const SortAbbruch&) {
        StatusBar_Handler(3, 0, 0, {});
        file.close();
        lastRecord = -1;
        return;
    }
    file.close();
}

// ---- DB_AddNewSortiert -------------------------------------------------------
//
// The records to add are ordered by key and each is given its place by a
// search; then the file's records from the first place on and the new ones
// between them are written, merged, into a copy beside the file (the sort's
// <file>.sort~, its trailer naming the new last record), and the copy is
// written over the file from that place on, the file growing by the records
// added. One pass over the moved records, whatever the number added; the
// recovery of an interrupted sort finishes an add cut short after its copy
// was complete, the header included.

namespace {

// The one pass of an add of many records: the records saetze[i] of plaetze
// (place, i), places ascending, each going in before the record at its
// place of the file as it is now (lastRecord + 1: behind the last), merged
// with the file's records from the first place on into the sort copy
// beside the file; the copy's trailer names the new last record, and only
// the complete copy is written over the file, the header counting the new
// records after that. The caller holds the whole file locked through
// nummer (addressed by bytes) and has finished a move left by a dead
// process. Returns the new last record number.
int32_t mischeEin(int16_t nummer, const std::string& fileName, int32_t L, int32_t lastRecord,
                  const std::vector<std::pair<int32_t, std::size_t>>& plaetze, const std::vector<std::string>& saetze)
{
    const int32_t erster = plaetze.front().first;
    if (erster > lastRecord + 1)
        throw base::RuntimeError(63, {}, fileName + ": Satz " + std::to_string(erster) +
                                             " liegt hinter dem letzten Satz " + std::to_string(lastRecord));
    const int32_t neuLetzter = lastRecord + int32_t(plaetze.size());
    const uint64_t basis = uint64_t(erster - 1) * uint64_t(L);
    const uint64_t laenge = uint64_t(neuLetzter - erster + 1) * uint64_t(L);
    SortKopie kopie;
    kopie.anlegen(fileName);
    // The merged records, window by window into the copy.
    const std::size_t fenster =
        std::max<std::size_t>(1, std::min<std::size_t>(dbengine::sortFensterBytes, 1 << 20) / std::size_t(L));
    std::vector<char> alt, aus;
    aus.reserve(fenster * std::size_t(L));
    Pruefsumme summe;
    uint64_t geschrieben = 0;
    const auto ausgeben = [&](const char* p) {
        aus.insert(aus.end(), p, p + L);
        if (aus.size() >= fenster * std::size_t(L)) {
            summe.add(aus.data(), aus.size());
            dbengine::schreibeBytes(kopie.h, geschrieben, aus.data(), aus.size());
            geschrieben += aus.size();
            aus.clear();
        }
    };
    std::size_t p = 0;
    for (int32_t r = erster; r <= lastRecord;) {
        const int32_t bis = std::min<int32_t>(lastRecord, r + int32_t(fenster) - 1);
        alt.resize(std::size_t(bis - r + 1) * std::size_t(L));
        dbengine::leseBytesUnterSperre(nummer, uint64_t(r - 1) * uint64_t(L), alt.data(), alt.size());
        for (int32_t q = r; q <= bis; ++q) {
            for (; p < plaetze.size() && plaetze[p].first <= q; ++p)
                ausgeben(saetze[plaetze[p].second].data());
            ausgeben(alt.data() + std::size_t(q - r) * std::size_t(L));
        }
        r = bis + 1;
    }
    for (; p < plaetze.size(); ++p)
        ausgeben(saetze[plaetze[p].second].data());
    if (!aus.empty()) {
        summe.add(aus.data(), aus.size());
        dbengine::schreibeBytes(kopie.h, geschrieben, aus.data(), aus.size());
    }
    KopieSchluss k;
    k.offset = basis;
    k.laenge = laenge;
    k.satzLaenge = uint32_t(L);
    k.dateiLaenge = uint64_t(files::LOF(nummer));
    k.neuLetzter = neuLetzter;
    const std::array<char, kKopieSchlussLaenge> schluss = schlussBytes(k, summe);
    dbengine::schreibeBytes(kopie.h, laenge, schluss.data(), schluss.size());
    // Complete: from here on a process that dies leaves it to the next
    // DB_Open to finish.
    kopie.vollstaendig = true;
    std::vector<char> puffer(std::min<uint64_t>(laenge, fenster * uint64_t(L)));
    for (uint64_t o = 0; o < laenge; o += puffer.size()) {
        const std::size_t n = std::size_t(std::min<uint64_t>(puffer.size(), laenge - o));
        dbengine::leseBytes(kopie.h, o, puffer.data(), n);
        dbengine::schreibeBytesUnterSperre(nummer, basis + o, puffer.data(), n);
    }
    DB_SetLastSatzNr(neuLetzter, nummer);
    entferneGehalten(kopie.h, kopie.pfad);
    kopie.pfad.clear();
    return neuLetzter;
}

} // namespace

void DB_AddNewSortiert(const std::string& fileName, int16_t kind, int16_t channel,
                       const std::vector<std::string>& saetze, std::vector<bool>& hinzugefuegt,
                       int32_t& lastRecord)
{
    hinzugefuegt.assign(saetze.size(), false);
    const SatzartInfo& info = satzart(kind);
    if (info.gap <= 0 || info.satzLaenge <= 0 || info.kind == SatzartADB || info.keyWidth != info.searchWidth)
        base::raiseError(5, "DB_AddNewSortiert: DBSatzart " + std::to_string(kind));
    int16_t mode = 0, F = 0;
    const int32_t L = schreibKanal(channel, "DB_AddNewSortiert " + fileName, mode, F);
    if (info.gap != L)
        base::raiseError(59, "DB_AddNewSortiert " + fileName);
    for (const std::string& satz : saetze)
        if (satz.size() != std::size_t(L))
            base::raiseError(5, "DB_AddNewSortiert: Satzlaenge " + std::to_string(satz.size()));
    if (saetze.empty())
        return;
    const std::size_t kw = std::size_t(info.keyWidth), ko = std::size_t(info.keyOffset);
    const auto schluessel = [&](std::size_t i) { return std::string_view(saetze[i]).substr(ko, kw); };
    std::vector<std::size_t> folge(saetze.size());
    for (std::size_t i = 0; i < folge.size(); ++i)
        folge[i] = i;
    std::stable_sort(folge.begin(), folge.end(), [&](std::size_t a, std::size_t b) {
        return dbengine::vergleicheText(schluessel(a).data(), kw, schluessel(b).data(), kw) < 0;
    });

    // A sort or add that a process left with a complete copy is finished first.
    dbengine::unterbrocheneSortierungAbschliessen(fileName);
    KanalWache b;
    BytesAufKanal bytes;
    if (!binaerKanal(fileName, channel, mode, L, b, bytes))
        return;  // DB_Open has shown the failure
    std::vector<std::string> vorhanden;  // keys that are there already, for the message
    {
        dbengine::DateiSperre sperre(b.channel);
        dbengine::verschiebungAmKanalAbschliessen(b.channel);
        lastRecord = leseKopf(b.channel).LetzterSatz;
        dbengine::pruefeLetzterSatz(lastRecord, F, L, uint64_t(files::LOF(b.channel)), fileName);

        // Each new record before the first record whose key is above its own.
        std::vector<std::pair<int32_t, std::size_t>> plaetze;
        plaetze.reserve(folge.size());
        for (std::size_t n = 0; n < folge.size(); ++n) {
            const std::size_t i = folge[n];
            const std::string key(schluessel(i));
            if (n > 0 && dbengine::vergleicheText(key.data(), kw, schluessel(folge[n - 1]).data(), kw) == 0) {
                vorhanden.push_back(base::fromAnsi(key));  // twice among the new ones: the first is added
                continue;
            }
            int32_t position = 0;
            bool found = false;
            suche(channel, L, info, key, lastRecord, position, found);
            if (found) {
                vorhanden.push_back(base::fromAnsi(key));
                continue;
            }
            plaetze.emplace_back(std::max<int32_t>(position, F), i);
        }
        if (!plaetze.empty()) {
            lastRecord = mischeEin(b.channel, fileName, L, lastRecord, plaetze, saetze);
            for (const auto& platz : plaetze)
                hinzugefuegt[platz.second] = true;
        }
    }
    for (const std::string& key : vorhanden)
        Engine_MyMsgBox(780, 18990, MsgInformation, {key});
}

bool DB_InsertSaetzeAmKanal(int16_t channel, int32_t keyOffset, int32_t keyWidth, bool nachSchluessel,
                            const std::vector<std::string>& saetze, std::vector<int32_t>& satzNummern,
                            int32_t& lastRecord)
{
    int16_t mode = 0, F = 0, L = 0;
    DB_KanalInfo(channel, nullptr, &L, &mode, &F);
    if (mode == 0 || L <= 0 || !files::isOpen(channel))
        base::raiseError(52, "DB_InsertSaetze: Kanal " + std::to_string(channel));
    if (mode == DBZugriffRandomLesen || mode == DBZugriffBinaerLesen || dbengine::schreibpuffer(channel))
        return false;
    const std::string fileName = files::openPath(channel);
    if (keyOffset < 0 || keyWidth < 0 || keyWidth > 128 || keyOffset + keyWidth > L)
        base::raiseError(5, "DB_InsertSaetze " + fileName + ": Schluessel " + std::to_string(keyOffset) + "/" +
                                std::to_string(keyWidth));
    for (const std::string& satz : saetze)
        if (satz.size() != std::size_t(L))
            base::raiseError(5, "DB_InsertSaetze " + fileName + ": Satz " + std::to_string(satz.size()) + " Bytes");
    satzNummern.assign(saetze.size(), 0);
    BytesAufKanal bytes;
    if (mode >= 100 && mode <= 103)
        bytes.an(channel, L);
    dbengine::DateiSperre sperre(channel);
    dbengine::verschiebungAmKanalAbschliessen(channel);
    lastRecord = leseKopf(channel).LetzterSatz;
    dbengine::pruefeLetzterSatz(lastRecord, F, L, uint64_t(files::LOF(channel)), fileName);
    if (saetze.empty())
        return true;

    // The order in which one insert after the other would leave them: by
    // key, and among equal keys in the order given where the key ends in a
    // blank (the one before sorts below the next), else the other way round
    // (an equal key is never below, so each goes in front of the last).
    const std::size_t ko = std::size_t(keyOffset), kw = std::size_t(keyWidth);
    const auto schluessel = [&](std::size_t i) { return saetze[i].data() + ko; };
    std::vector<std::size_t> folge(saetze.size());
    for (std::size_t i = 0; i < folge.size(); ++i)
        folge[i] = i;
    if (nachSchluessel)
        std::stable_sort(folge.begin(), folge.end(), [&](std::size_t a, std::size_t b) {
            const int c = dbengine::vergleicheText(schluessel(a), kw, schluessel(b), kw);
            if (c != 0)
                return c < 0;
            return kw > 0 && schluessel(a)[kw - 1] != ' ' && a > b;
        });

    // Each record's place: behind the last record, counted from the end,
    // whose key (trailing blanks removed) sorts below its own. The place
    // only grows with the key, so one scan down from the end, the keys from
    // the highest down, finds them all.
    std::vector<std::pair<int32_t, std::size_t>> plaetze(folge.size());
    if (!nachSchluessel) {
        for (std::size_t n = 0; n < folge.size(); ++n)
            plaetze[n] = {lastRecord + 1, folge[n]};
    } else {
        const std::size_t fenster =
            std::max<std::size_t>(1, std::min<std::size_t>(dbengine::sortFensterBytes, 1 << 20) / std::size_t(L));
        std::vector<char> block;
        int32_t blockVon = 0, blockBis = -1;  // records held in block
        int32_t r = lastRecord;
        for (std::size_t n = folge.size(); n-- > 0;) {
            const char* key = schluessel(folge[n]);
            for (; r >= F; --r) {
                if (r < blockVon || r > blockBis) {
                    blockBis = r;
                    blockVon = std::max<int32_t>(F, r - int32_t(fenster) + 1);
                    block.resize(std::size_t(blockBis - blockVon + 1) * std::size_t(L));
                    dbengine::leseBytesUnterSperre(channel, uint64_t(blockVon - 1) * uint64_t(L), block.data(),
                                                   block.size());
                }
                if (feldDarunter(block.data() + std::size_t(r - blockVon) * std::size_t(L) + ko, kw, key, kw))
                    break;
            }
            plaetze[n] = {std::max<int32_t>(r, F - 1) + 1, folge[n]};
        }
    }
    lastRecord = mischeEin(channel, fileName, L, lastRecord, plaetze, saetze);
    for (std::size_t n = 0; n < plaetze.size(); ++n)
        satzNummern[plaetze[n].second] = plaetze[n].first + int32_t(n);
    sperre.unlock();
    return true;
}

namespace dbengine {

std::size_t sortBudgetBytes = 0;
std::function<void(std::size_t)> vorSortSpeicher;

uint64_t sortSpeicherBudget(uint64_t frei)
{
    constexpr uint64_t kBoden = uint64_t(96) << 20;
    if (frei == 0)
        return kBoden;  // unknown: what the sort always had
    return std::min(std::max(frei / 2, kBoden), frei);
}

uint64_t freierSpeicher()
{
    // "MemAvailable:   123456 kB", read without the C library's number parsing.
    files::FileHandle h;
    try {
        h = files::FileHandle("/proc/meminfo", files::Access::Read, files::Disposition::OpenExisting);
    } catch (const base::RuntimeError&) {
        return 0;  // no such file here: the budget falls back to its floor
    }
    char text[8192];
    std::size_t n = h.readAt(0, text, sizeof text - 1);
    std::string_view s(text, n);
    std::size_t at = s.find("MemAvailable:");
    if (at == std::string_view::npos)
        return 0;
    at += 13;
    while (at < s.size() && s[at] == ' ')
        ++at;
    uint64_t kb = 0;
    for (; at < s.size() && s[at] >= '0' && s[at] <= '9'; ++at) {
        if (kb > (uint64_t(1) << 50))
            return 0;
        kb = kb * 10 + uint64_t(s[at] - '0');
    }
    return kb * 1024;
}

uint64_t sortSpeicherBudget()
{
    if (sortBudgetBytes)
        return sortBudgetBytes;
    return sortSpeicherBudget(freierSpeicher());
}

namespace {

// Opens a record file and the journal or sort copy at pfad beside it, to
// finish what a process left. False when there is nothing to finish here:
// nothing lies beside it; a running operation holds both, or another handle
// may write the file (it was opened after that was dealt with), so it is
// not ours; or the file is gone (then what lay beside it is removed).
bool beiseiteOeffnen(const std::string& fileName, const std::string& pfad, files::Access zugriff,
                     files::FileHandle& datei, files::FileHandle& beiseite)
{
    std::error_code ec;
    if (!std::filesystem::exists(pfad, ec))
        return false;
    // What lies beside first: while its operation runs, it holds that, and
    // the file is left alone, so that no other handle of the file is
    // refused for the moment this open would hold it.
    if (!beiseiteHalten(pfad, zugriff, beiseite))
        return false;
    if (!nochUnterSeinemNamen(beiseite, pfad)) {
        beiseite.close();
        return false;
    }
    try {
        datei = files::FileHandle(fileName, files::Access::ReadWrite, files::Disposition::OpenExisting,
                                  files::Share::DenyWrite);
    } catch (const base::RuntimeError& e) {
        if (e.number() == 70) {
            beiseite.close();
            return false;
        }
        if (e.number() != 53)
            throw;
        beiseite.close();
        entferneKopie(pfad);
        return false;
    }
    return true;
}

} // namespace

void verschiebungAbschliessen(const std::string& fileName)
{
    const std::string pfad = journalPfad(fileName);
    files::FileHandle datei, journal;
    if (!beiseiteOeffnen(fileName, pfad, files::Access::ReadWrite, datei, journal))
        return;
    struct stat a {};
    JournalStand best;
    const bool gelesen = ::fstat(datei.nativeHandle(), &a) == 0;
    const DateiKennung kennung = kennungVon(a);
    if (!gelesen || !journalDesBesitzers(journal, a.st_uid) || !besterSlot(journal, datei.length(), &kennung, best)) {
        // Cut short before its first chunk moved, not ours, or written for
        // a file that was replaced since: the file is as it is.
        traceLine(1, "DB_Open: unvollstaendiges oder fremdes Verschiebejournal " + pfad + " entfernt");
        journal.close();
        datei.close();
        entferneKopie(pfad);
        return;
    }
    files::RangeLock sperre = files::RangeLock::acquire(datei, 0, 0, files::LockKind::Exclusive, SperrWarteZeit);
    MoveDatei d;
    d.lesen = [&datei](uint64_t o, char* buf, std::size_t n) { leseBytes(datei, o, buf, n); };
    d.schreiben = [&datei](uint64_t o, const char* buf, std::size_t n) { schreibeBytes(datei, o, buf, n); };
    d.kuerzen = [&datei](uint64_t n) { datei.setLength(n); };
    abschliessen(d, std::move(journal), pfad, best, kennung);
    sperre.unlock();
    traceLine(1, "DB_Open: Verschiebung in " + fileName + " aus " + pfad + " abgeschlossen");
}

void verschiebungAmKanalAbschliessen(int16_t nummer)
{
    const std::string datei = files::openPath(nummer);
    const std::string pfad = journalPfad(datei);
    struct stat j {}, a {};
    if (::stat(pfad.c_str(), &j) != 0 || ::stat(datei.c_str(), &a) != 0)
        return;  // no journal: the usual case, one failed stat
    files::FileHandle journal;
    if (!beiseiteHalten(pfad, files::Access::ReadWrite, journal))
        return;  // its mover is still at work, or has just finished
    JournalStand best;
    const DateiKennung kennung = kennungVon(a);
    if (!journalDesBesitzers(journal, a.st_uid) ||
        !besterSlot(journal, uint64_t(files::LOF(nummer)), &kennung, best)) {
        traceLine(1, "DB_Open: unvollstaendiges oder fremdes Verschiebejournal " + pfad + " entfernt");
        journal.close();
        entferneKopie(pfad);
        return;
    }
    MoveDatei d = kanalDatei(nummer);
    abschliessen(d, std::move(journal), pfad, best, kennung);
    traceLine(1, "Verschiebung in " + datei + " aus " + pfad + " abgeschlossen");
}

uint64_t sortKopiePruefsumme(const char* records, std::size_t n, const char* trailerAnfang)
{
    Pruefsumme p;
    p.add(records, n);
    p.add(trailerAnfang, 40);
    return p.wert();
}

namespace {

// Finishes what a sort or add left in its copy at pfad beside fileName, or
// removes a copy it left incomplete (the file was not touched yet), under
// an exclusive lock of the whole file through a handle of its own: readers
// of every process wait meanwhile, and a running add, which holds that lock
// from its copy's making to its removal, is waited for. So other handles
// may have the file open for writing: each of them finishes what it finds
// before it reads or writes. A copy still held is its running sort's, and
// a file held against writers is being sorted: both are left alone. Errors
// of the file layer reach the caller (75 where the file cannot be written).
void sortKopieNachholen(const std::string& fileName, const std::string& pfad)
{
    files::FileHandle datei;
    try {
        datei = files::FileHandle(fileName, files::Access::ReadWrite, files::Disposition::OpenExisting);
    } catch (const base::RuntimeError& e) {
        if (e.number() == 70)
            return;  // a sort keeps writers out: it is at work
        if (e.number() != 53)
            throw;
        entferneKopie(pfad);  // the file is gone
        return;
    }
    files::RangeLock sperre = files::RangeLock::acquire(datei, 0, 0, files::LockKind::Exclusive, SperrWarteZeit);
    // Held by its sort, finished by another process just now, or let go of
    // by an operation that ended just now.
    files::FileHandle kopie;
    if (!beiseiteHalten(pfad, files::Access::Read, kopie) || !nochUnterSeinemNamen(kopie, pfad))
        return;
    KopieSchluss k;
    if (kopieGanz(datei, kopie, fileName, k)) {
        kopiereBereich(kopie, 0, datei, k.offset, k.laenge, [](auto&& f) { f(); });
        if (k.neuLetzter > 0) {
            // An add: the header counts the records once they are in place.
            char kopf[4];
            putI32(kopf, k.neuLetzter);
            schreibeBytes(datei, 0, kopf, sizeof kopf);
        }
        traceLine(1, "DB_ShellSort: Sortierung von " + fileName + " aus " + pfad + " abgeschlossen");
    } else {
        traceLine(1, "DB_ShellSort: unvollstaendige oder fremde Sortierkopie " + pfad + " entfernt");
    }
    kopie.close();
    // Removed before the lock goes, so that nobody finishes it twice.
    entferneKopie(pfad);
    sperre.unlock();
}

} // namespace

void unterbrocheneSortierungAbschliessen(const std::string& fileName)
{
    const std::string pfad = kopiePfad(fileName);
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0)
        return;  // nothing beside the file: the usual case
    sortKopieNachholen(fileName, pfad);
}

namespace {

// beiMeldung: a record read, which looks beside the file only when the
// watch saw a copy made or left there since the last look
// (DB_Sortwache.cpp); else one failed stat in the usual case, without a
// string made for it. True when a copy lay beside the file.
bool sortierungAmKanalAbschliessen(int16_t nummer, bool beiMeldung)
{
    if (schreibpuffer(nummer))
        return false;  // a session reads and writes its own bytes
    // Under the store lock the journal was looked for as it was taken.
    if (!beiMeldung && files::isOpen(nummer) && !speichersperreGehalten(nummer))
        rueckrollJournalAbwickeln(files::openPath(nummer));
    if (beiMeldung) {
        const uint64_t oeffnung = files::openSerial(nummer);
        if (oeffnung == 0 || !sortKopieVielleicht(nummer, oeffnung))
            return false;
    } else if (!files::isOpen(nummer)) {
        return false;
    }
    static std::string pfad;
    pfad = files::openPath(nummer);
    const std::size_t laenge = pfad.size();
    pfad += ".sort~";
    struct stat st {};
    if (::stat(pfad.c_str(), &st) != 0)
        return false;
    const std::string datei = pfad.substr(0, laenge), kopie = pfad;
    // A copy not dealt with (an error reaches the caller) is looked for
    // again by the next call.
    struct Nochmal {
        int16_t nummer;
        bool erledigt = false;
        ~Nochmal()
        {
            if (!erledigt)
                sortKopieVergessen(nummer);
        }
    } nochmal{nummer};
    try {
        sortKopieNachholen(datei, kopie);
        nochmal.erledigt = true;
    } catch (const base::RuntimeError& e) {
        if (e.number() != 75)
            throw;
        // Not writable here: wait for a process that may write it to
        // finish it, as long as a record move is waited for.
        mitWarten([&] {
            files::FileHandle h;
            if (::stat(kopie.c_str(), &st) != 0 || !beiseiteHalten(kopie, files::Access::Read, h))
                return;  // gone, or its sort is at work
            throw base::RuntimeError(70, {}, datei + ": unterbrochenes Sortieren oder Einfuegen (" + kopie + ")");
        });
        nochmal.erledigt = true;
    }
    return true;
}

} // namespace

void unterbrocheneSortierungAmKanalAbschliessen(int16_t nummer) { sortierungAmKanalAbschliessen(nummer, false); }

void unterbrocheneSortierungVorDemLesen(int16_t nummer) { sortierungAmKanalAbschliessen(nummer, true); }

bool unterbrocheneSortierungNachDemLesen(int16_t nummer)
{
    return sortKopieSeitherGemeldet(nummer) && sortierungAmKanalAbschliessen(nummer, true);
}

} // namespace dbengine

} // namespace core
