// Sorted-key search, keyed insert, record moves and the file sort.
//
// Record moves go in chunks through one reused buffer: up from the end
// backwards (16384 bytes, or the whole range when it is at most 16385
// bytes), down from the front (16000 bytes). They run under an exclusive
// lock of the whole file, and the header is rewritten before it is released.
#include "core/DB_Satz.h"

#include "core/DBEngine_p.h"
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
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <list>
#include <vector>

namespace core {

std::array<char, 220> gLohnSatz{};
std::array<char, 220> gMaterialSatz{};
std::array<char, 220> gGeraetSatz{};
std::array<char, 220> gSatzart4{};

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

// Opens a gap of recordLength bytes at record recordNumber: moves records
// recordNumber..lastRecord up and writes the new last record number into
// the header; the file is locked by the caller. Returns the new last record
// number. The writes are ordered so that a process dying between any two of
// them loses no record (at worst one is found twice): the bytes that land
// beyond the old end are written first, then the header counts them, then
// the rest moves from the end backwards, each byte overwritten only after
// its copy one gap higher is written.
int32_t verschiebeHoch(int16_t nummer, int32_t recordNumber, int64_t recordLength, int32_t lastRecord)
{
    if (lastRecord < recordNumber) {
        dateiBisSatz(nummer, recordNumber, recordLength);
        DB_SetLastSatzNr(recordNumber, nummer);
        return recordNumber;
    }
    const int64_t start = int64_t(recordNumber - 1) * recordLength;
    const int64_t altesEnde = int64_t(lastRecord) * recordLength;
    int64_t end = altesEnde;
    const int64_t chunk = end - start <= 16385 ? end - start : 16384;
    std::vector<char> buffer(static_cast<std::size_t>(chunk));
    bool gezaehlt = false;
    for (;;) {
        int64_t s = std::max(end - chunk, start);
        auto n = static_cast<std::size_t>(end - s);
        dbengine::leseBytes(nummer, uint64_t(s), buffer.data(), n);
        const int64_t ziel = s + recordLength;
        if (!gezaehlt) {
            const int64_t aussen = std::max(ziel, altesEnde);  // first byte beyond the old end
            dbengine::schreibeBytes(nummer, uint64_t(aussen), buffer.data() + (aussen - ziel),
                                    std::size_t(ziel + int64_t(n) - aussen));
            DB_SetLastSatzNr(lastRecord + 1, nummer);
            gezaehlt = true;
            if (aussen > ziel)
                dbengine::schreibeBytes(nummer, uint64_t(ziel), buffer.data(), std::size_t(aussen - ziel));
        } else {
            dbengine::schreibeBytes(nummer, uint64_t(ziel), buffer.data(), n);
        }
        if (dbengine::moveChunkObserver)
            dbengine::moveChunkObserver(int64_t(n));
        end = s;
        if (s == start)
            break;
    }
    return lastRecord + 1;
}

// Moves records recordNumber + 1..lastRecord down by L bytes.
void verschiebeRunter(int16_t nummer, int32_t recordNumber, int64_t L, int32_t lastRecord)
{
    int64_t from = int64_t(recordNumber) * L;
    const int64_t end = int64_t(lastRecord) * L;
    std::vector<char> buffer(16000);
    while (from < end) {
        auto n = static_cast<std::size_t>(std::min<int64_t>(16000, end - from));
        dbengine::leseBytes(nummer, uint64_t(from), buffer.data(), n);
        dbengine::schreibeBytes(nummer, uint64_t(from - L), buffer.data(), n);
        if (dbengine::moveChunkObserver)
            dbengine::moveChunkObserver(-int64_t(n));
        from += int64_t(n);
    }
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

// Fills the record of a new key into buffer (its kind's layout).
void baueSatz(const SatzartInfo& info, const std::string& key, std::vector<char>& satz)
{
    satz.assign(static_cast<std::size_t>(info.satzLaenge), '\0');
    SatzPuffer s(satz);
    const int32_t heute = Engine_Today();
    const std::string user = padAnsi(base::toAnsi(glUsr), 6);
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

void DB_AddNew(const std::string& fileName, std::string& key, int16_t kind, int16_t channel,
               int32_t& lastRecord, int32_t& position, bool& done)
{
    done = false;
    const SatzartInfo& info = satzart(kind);
    if (info.gap <= 0)
        base::raiseError(5, "DB_AddNew: DBSatzart " + std::to_string(kind));
    int16_t mode = 0, F = 0;
    DB_KanalInfo(channel, nullptr, nullptr, &mode, &F);
    if (mode == DBZugriffRandomLesen || mode == DBZugriffBinaerLesen)
        base::raiseError(75, "DB_AddNew " + fileName);
    const int32_t L = satzLaengeVon(channel);
    if (info.satzLaenge > L)
        base::raiseError(59, "DB_AddNew " + fileName);

    // Everything from the search to the new record happens through a binary
    // channel of the file, under one exclusive lock of the whole file.
    KanalWache b;
    BytesAufKanal bytes;
    if (mode == DBZugriffRandomSperre) {
        // The caller holds the file with other writers locked out: a second
        // handle would be refused by that very lock, so the insert runs on
        // the caller's channel, addressed by bytes until it is done.
        bytes.an(channel, L);
        b.channel = channel;
        b.wasOpen = true;
    } else {
        std::string name = fileName;
        int32_t dummy = 0;
        DB_Open(name, DBZugriffBinaer, b.channel, dummy, b.wasOpen);
        if (b.channel == 0)
            return;  // DB_Open has shown the failure
    }
    dbengine::DateiSperre sperre(b.channel);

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
        lastRecord = verschiebeHoch(b.channel, position, info.gap, lastRecord);
        if (!satz.empty())
            dbengine::schreibeBytes(b.channel, uint64_t(position - 1) * L, satz.data(), satz.size());
    }
    sperre.unlock();
    done = true;
}

void DB_InsertSatz(const std::string& fileName, int32_t recordNumber, int16_t recordLength)
{
    if (recordNumber < 1)
        base::raiseError(63, "DB_InsertSatz " + fileName);
    if (recordLength < 1)
        base::raiseError(59, "DB_InsertSatz " + fileName);
    KanalWache b;
    std::string name = fileName;
    int32_t last = 0;
    DB_Open(name, DBZugriffBinaer, b.channel, last, b.wasOpen);
    if (b.channel == 0)
        return;
    int16_t F = 0;
    DB_KanalInfo(b.channel, nullptr, nullptr, nullptr, &F);
    dbengine::DateiSperre sperre(b.channel);
    // The header as it is under the lock, not as it was when opening.
    last = leseKopf(b.channel).LetzterSatz;
    pruefeKopf(b.channel, last, F, recordLength);
    verschiebeHoch(b.channel, recordNumber, recordLength, last);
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
    last = leseKopf(b.channel).LetzterSatz;
    // Below F - 1 the cut would reach into the header block.
    pruefeKopf(b.channel, last, F, L);
    if (last < recordNumber) {
        recordNumber = last;
    } else {
        // Removing a header record would destroy the file's header block.
        if (recordNumber < F)
            base::raiseError(63, "DB_DeleteSatz " + fileName + ": Satz " + std::to_string(recordNumber));
        verschiebeRunter(b.channel, recordNumber, L, last);
        last = last - 1;
    }
    // The file is consistent (header and length) before the lock is freed.
    // The records have moved before the header drops the last one, so a
    // process dying in between finds every record (the last one twice).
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
// The sort is the Shell sort of the runtime helpers: for gap = last \ 2,
// last \ 4 ... 1, passes of compare-and-swap of records i and i + gap,
// repeated until a pass swaps nothing. Records of different residues modulo
// the gap never meet, and repeated bubble passes leave each residue class
// sorted, equal keys in their order (a swap needs keys strictly out of
// order). So each gap's passes amount to a stable sort of every residue
// class, which the on-disk sort computes on an index of the keys when that
// index fits kIndexBudget, and applies to the file in bounded windows; a
// file whose keys do not fit is sorted pass by pass through windows. Both
// give the same order of records, equal keys included.
//
// Every sort builds the sorted records in a copy beside the file
// (<file>.sort~), writes a trailer that marks the copy complete, and only
// then writes the copy over the file and removes it. A process that dies
// before the trailer leaves the file as it was; one that dies after it
// leaves a complete copy, which the next DB_Open or DB_ShellSort of the file
// writes over it (unterbrocheneSortierungAbschliessen).

namespace {

struct SortAbbruch {};

template <class F>
void sortSchritt(F&& f)
{
    if (dbengine::wiederholbar("1101", f) != dbengine::Schritt::Erledigt)
        throw SortAbbruch{};
}

// Copies laenge bytes from one handle to another, window by window; each
// read and each write runs through schritt.
template <class S>
void kopiereBereich(const files::FileHandle& von, uint64_t vonOffset, files::FileHandle& nach, uint64_t nachOffset,
                    uint64_t laenge, S&& schritt)
{
    const std::size_t fenster = std::max<std::size_t>(1, dbengine::sortFensterBytes);
    std::vector<char> buffer;
    for (uint64_t erledigt = 0; erledigt < laenge;) {
        auto n = static_cast<std::size_t>(std::min<uint64_t>(fenster, laenge - erledigt));
        buffer.resize(n);
        schritt([&] { dbengine::leseBytes(von, vonOffset + erledigt, buffer.data(), n); });
        schritt([&] { dbengine::schreibeBytes(nach, nachOffset + erledigt, buffer.data(), n); });
        erledigt += n;
    }
}

// The trailer behind the records of a complete sort copy: a mark, where the
// records belong in the file (byte offset and length) and the file's length
// when it was sorted; integers little-endian.
constexpr char kKopieKennung[8] = {'D', 'B', 'S', 'O', 'R', 'T', '1', '\0'};
constexpr std::size_t kKopieSchlussLaenge = 32;

struct KopieSchluss {
    uint64_t offset = 0;
    uint64_t laenge = 0;
    uint64_t dateiLaenge = 0;
};

void putU64(char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

uint64_t getU64(const char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(p[i]);
    return v;
}

std::array<char, kKopieSchlussLaenge> schlussBytes(const KopieSchluss& k)
{
    std::array<char, kKopieSchlussLaenge> b{};
    std::memcpy(b.data(), kKopieKennung, sizeof kKopieKennung);
    putU64(b.data() + 8, k.offset);
    putU64(b.data() + 16, k.laenge);
    putU64(b.data() + 24, k.dateiLaenge);
    return b;
}

// False when the copy has no complete trailer.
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
    return k.laenge == groesse - kKopieSchlussLaenge;
}

std::string kopiePfad(const std::string& fileName) { return fileName + ".sort~"; }

void entferneKopie(const std::string& pfad)
{
    if (dbengine::vorDemSchreiben)
        dbengine::vorDemSchreiben();
    std::error_code ec;
    std::filesystem::remove(pfad, ec);
    if (ec)
        throw base::RuntimeError(75, {}, "Kill " + pfad + ": " + ec.message());
}

// The sort copy of one DB_ShellSort: removed when the sort gives up before
// the copy is complete, kept once its trailer is written.
struct SortKopie {
    std::string pfad;
    files::FileHandle h;
    bool vollstaendig = false;

    void anlegen(const std::string& fileName)
    {
        pfad = kopiePfad(fileName);
        h = files::FileHandle(pfad, files::Access::ReadWrite, files::Disposition::CreateAlways,
                              files::Share::DenyReadWrite);
    }
    ~SortKopie()
    {
        h.close();
        if (!pfad.empty() && !vollstaendig) {
            std::error_code ec;
            std::filesystem::remove(pfad, ec);  // an incomplete copy is of no use to anyone
        }
    }
};

// Marks the copy complete, writes it over records of the file from byte
// basis on and removes it.
void sortAbschliessen(SortKopie& kopie, files::FileHandle& file, uint64_t basis, uint64_t laenge)
{
    KopieSchluss k;
    k.offset = basis;
    k.laenge = laenge;
    sortSchritt([&] { k.dateiLaenge = file.length(); });
    const std::array<char, kKopieSchlussLaenge> b = schlussBytes(k);
    sortSchritt([&] { dbengine::schreibeBytes(kopie.h, laenge, b.data(), b.size()); });
    kopie.vollstaendig = true;
    kopiereBereich(kopie.h, 0, file, basis, laenge, [](auto&& f) { sortSchritt(f); });
    kopie.h.close();
    sortSchritt([&] { entferneKopie(kopie.pfad); });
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

// Memory the on-disk sort may use for its key index and windows.
constexpr std::size_t kIndexBudget = std::size_t(96) << 20;

// The keys of records first..last, each as bytes whose order is the order of
// the characters' code points (so that plain byte comparison decides),
// read through windows of the file.
struct SchluesselIndex {
    std::vector<unsigned char> bytes;  // key k at offsets[k], length lengths[k]
    std::vector<uint32_t> offsets;
    std::vector<uint16_t> lengths;
};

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

int vergleicheIndex(const SchluesselIndex& x, uint32_t a, uint32_t b)
{
    std::size_t na = x.lengths[a], nb = x.lengths[b];
    int c = std::memcmp(x.bytes.data() + x.offsets[a], x.bytes.data() + x.offsets[b], std::min(na, nb));
    if (c != 0)
        return c;
    return na == nb ? 0 : (na < nb ? -1 : 1);
}

// Sorts on disk through the key index, writing records first..last of file
// in their new order to the start of kopie; false when the index would not
// fit the budget (the caller then sorts pass by pass).
bool indexSort(files::FileHandle& file, files::FileHandle& kopie, int64_t L, int32_t first, int32_t last,
               int32_t keyStart, int16_t keyLength, int16_t direction, char trim, const std::string& kommentar)
{
    const std::size_t fensterBytes = std::max<std::size_t>(1, dbengine::sortFensterBytes);
    const std::size_t n = std::size_t(last - first + 1);
    const std::size_t keyMax = std::size_t(std::max<int64_t>(0, std::min<int64_t>(keyLength, L)));
    const std::size_t perWindow = std::max<std::size_t>(1, fensterBytes / std::size_t(L));
    if (!dbengine::sortMitIndex || n * (keyMax + 4 + 4 + 2 + 4) + 3 * fensterBytes > kIndexBudget)
        return false;

    // 1. The keys, read window by window.
    const std::array<unsigned char, 256> rank = rangTabelle();
    SchluesselIndex x;
    x.bytes.reserve(n * keyMax);
    x.offsets.resize(n);
    x.lengths.resize(n);
    std::vector<char> window;
    for (std::size_t start = 0; start < n; start += perWindow) {
        std::size_t count = std::min(perWindow, n - start);
        window.resize(count * std::size_t(L));
        sortSchritt([&] {
            dbengine::leseBytes(file, uint64_t(first - 1 + int64_t(start)) * uint64_t(L), window.data(), window.size());
        });
        for (std::size_t k = 0; k < count; ++k) {
            Schluessel s = schluesselVon(window.data() + k * std::size_t(L), L, keyStart, keyLength, trim);
            x.offsets[start + k] = uint32_t(x.bytes.size());
            x.lengths[start + k] = uint16_t(s.n);
            for (std::size_t i = 0; i < s.n; ++i)
                x.bytes.push_back(rank[static_cast<unsigned char>(s.p[i])]);
        }
    }

    // 2. The Shell sort's order: per gap, a stable sort of every residue class.
    std::vector<uint32_t> perm(n);  // perm[position] = original record index
    for (std::size_t i = 0; i < n; ++i)
        perm[i] = uint32_t(i);
    int32_t steps = last > 0 ? roundHalfEven(std::log2(double(last))) : 0;
    StatusBar_Handler(1, 1, steps, kommentar);
    auto before = [&](uint32_t a, uint32_t b) {
        int c = vergleicheIndex(x, a, b);
        return direction < 0 ? c > 0 : c < 0;
    };
    std::vector<uint32_t> klasse;
    int32_t gap = last / 2;
    int32_t pass = 0;
    while (gap >= 1) {
        ++pass;
        StatusBar_Handler(2, pass, 0, {});
        // Positions first..last; only pairs inside first..last are compared.
        for (int64_t r = 0; r < gap && r < int64_t(n); ++r) {
            klasse.clear();
            for (int64_t p = r; p < int64_t(n); p += gap)
                klasse.push_back(perm[std::size_t(p)]);
            if (klasse.size() < 2)
                continue;
            std::stable_sort(klasse.begin(), klasse.end(), before);
            std::size_t k = 0;
            for (int64_t p = r; p < int64_t(n); p += gap)
                perm[std::size_t(p)] = klasse[k++];
        }
        gap /= 2;
    }
    x = SchluesselIndex{};  // the keys are no longer needed

    // 3. The records in their new order into the copy, one output window at
    // a time, each filled by one scan of the file through a window.
    std::vector<uint32_t> ziel(n);  // ziel[original index] = new position
    for (std::size_t p = 0; p < n; ++p)
        ziel[perm[p]] = uint32_t(p);
    perm.clear();
    perm.shrink_to_fit();
    const std::size_t perOut = std::max<std::size_t>(1, (2 * fensterBytes) / std::size_t(L));
    std::vector<char> out;
    for (std::size_t outStart = 0; outStart < n; outStart += perOut) {
        std::size_t outCount = std::min(perOut, n - outStart);
        out.assign(outCount * std::size_t(L), '\0');
        for (std::size_t start = 0; start < n; start += perWindow) {
            std::size_t count = std::min(perWindow, n - start);
            bool needed = false;
            for (std::size_t k = 0; k < count && !needed; ++k)
                needed = ziel[start + k] >= outStart && ziel[start + k] < outStart + outCount;
            if (!needed)
                continue;
            window.resize(count * std::size_t(L));
            sortSchritt([&] {
                dbengine::leseBytes(file, uint64_t(first - 1 + int64_t(start)) * uint64_t(L), window.data(),
                                    window.size());
            });
            for (std::size_t k = 0; k < count; ++k) {
                uint32_t z = ziel[start + k];
                if (z >= outStart && z < outStart + outCount)
                    std::memcpy(out.data() + (z - outStart) * std::size_t(L), window.data() + k * std::size_t(L),
                                std::size_t(L));
            }
        }
        sortSchritt([&] { dbengine::schreibeBytes(kopie, uint64_t(outStart) * uint64_t(L), out.data(), out.size()); });
    }
    if (steps > 0)
        StatusBar_Handler(2, steps, 0, {});
    StatusBar_Handler(3, 0, 0, {});
    return true;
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
        const uint64_t basis = uint64_t(firstRecord - 1) * uint64_t(L);
        const uint64_t laenge = uint64_t(lastRecord - firstRecord + 1) * uint64_t(L);
        auto schritt = [](auto&& f) { sortSchritt(f); };
        SortKopie kopie;
        sortSchritt([&] { kopie.anlegen(fileName); });
        if (size < 1048576) {
            kopiereBereich(file, basis, kopie.h, 0, laenge, schritt);
            SatzSpeicher s(kopie.h, 0, L, firstRecord, lastRecord, std::size_t(lastRecord - firstRecord + 1), 1);
            shellSort(s, L, firstRecord, lastRecord, keyStart, keyLength, direction, trim, Engine_ResS(15860));
            s.alleSchreiben();
        } else {
            const std::string kommentar = Engine_ResS(15860) + "...";
            if (!indexSort(file, kopie.h, L, firstRecord, lastRecord, keyStart, keyLength, direction, trim,
                           kommentar)) {
                // Pass by pass in the copy; two windows are in use at a
                // time (records i and i + gap).
                kopiereBereich(file, basis, kopie.h, 0, laenge, schritt);
                std::size_t perPage = std::max<std::size_t>(1, dbengine::sortFensterBytes / std::size_t(L));
                SatzSpeicher s(kopie.h, 0, L, firstRecord, lastRecord, perPage, 4);
                shellSort(s, L, firstRecord, lastRecord, keyStart, keyLength, direction, trim, kommentar);
                s.alleSchreiben();
            }
        }
        // Every record is written back at its place.
        sortAbschliessen(kopie, file, basis, laenge);
    } catch (const SortAbbruch&) {
        StatusBar_Handler(3, 0, 0, {});
        file.close();
        lastRecord = -1;
        return;
    }
    file.close();
}

namespace dbengine {

void unterbrocheneSortierungAbschliessen(const std::string& fileName)
{
    const std::string pfad = kopiePfad(fileName);
    std::error_code ec;
    if (!std::filesystem::exists(pfad, ec))
        return;
    files::FileHandle datei, kopie;
    try {
        datei = files::FileHandle(fileName, files::Access::ReadWrite, files::Disposition::OpenExisting,
                                  files::Share::DenyWrite);
        kopie = files::FileHandle(pfad, files::Access::Read, files::Disposition::OpenExisting,
                                  files::Share::DenyReadWrite);
    } catch (const base::RuntimeError& e) {
        // A running sort holds both, or another handle may write the file
        // (it was opened after the copy was dealt with): the copy is not ours.
        if (e.number() == 70)
            return;
        if (e.number() != 53)
            throw;
        // The file (or the copy) is gone: nothing to complete.
        kopie.close();
        entferneKopie(pfad);
        return;
    }
    KopieSchluss k;
    const uint64_t dateiLaenge = datei.length();
    if (leseSchluss(kopie, k) && k.dateiLaenge == dateiLaenge && k.offset + k.laenge <= dateiLaenge) {
        // Searches wait while the records are written.
        files::RangeLock sperre = files::RangeLock::acquire(datei, 0, 0, files::LockKind::Exclusive, SperrWarteZeit);
        kopiereBereich(kopie, 0, datei, k.offset, k.laenge, [](auto&& f) { f(); });
        sperre.unlock();
        traceLine(1, "DB_ShellSort: Sortierung von " + fileName + " aus " + pfad + " abgeschlossen");
    } else {
        traceLine(1, "DB_ShellSort: unvollstaendige Sortierkopie " + pfad + " entfernt");
    }
    kopie.close();
    datei.close();
    entferneKopie(pfad);
}

} // namespace dbengine

} // namespace core
