// Whole-record reads and writes through the engine's channels.
#include "core/DB_SatzIO.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <algorithm>

namespace core {
namespace {

int64_t position(int16_t channel, int32_t n, int16_t L)
{
    int16_t mode = 0;
    DB_KanalInfo(channel, nullptr, nullptr, &mode);
    if (mode == 0)
        base::raiseError(52, "channel " + std::to_string(channel));
    if (mode >= 200 && mode <= 203)
        return int64_t(n - 1) * L + 1;
    return n;
}

// The byte offset of record n as the channel addresses it, for a write
// session: a random channel by its own record length (a longer record
// raises 59 as the file layer does), a binary one by L.
uint64_t sitzungsOffset(int16_t channel, int32_t n, int16_t L)
{
    int16_t mode = 0, eigene = 0;
    DB_KanalInfo(channel, nullptr, &eigene, &mode);
    if (n < 1)
        base::raiseError(63, "record " + std::to_string(n));
    if (mode >= 200 && mode <= 203)
        return uint64_t(n - 1) * uint64_t(L);
    if (L > eigene)
        base::raiseError(59, "record length " + std::to_string(L));
    return uint64_t(n - 1) * uint64_t(eigene);
}

// Reads through lesen. A record move of another process holds the file:
// wait for it. An add or sort that another process died in is finished
// before the bytes are given back: one left before the read (the watch
// tells), one that ended while the read waited for its lock (a look beside
// the file before each new try), one the watch learnt of only during the
// read (read again).
template <class F>
void satzLesen(int16_t channel, F&& lesen)
{
    dbengine::unterbrocheneSortierungVorDemLesen(channel);
    do {
        bool nochmal = false;
        dbengine::mitWarten([&] {
            if (nochmal)
                dbengine::unterbrocheneSortierungAmKanalAbschliessen(channel);
            nochmal = true;
            lesen();
        });
    } while (dbengine::unterbrocheneSortierungNachDemLesen(channel));
}

} // namespace

std::string DB_GetSatz(int16_t channel, int32_t n, int16_t L)
{
    std::string satz;
    DB_GetSatz(channel, n, L, satz);
    return satz;
}

void DB_GetSatz(int16_t channel, int32_t n, int16_t L, std::string& satz)
{
    // Every byte is written below: by the session, or by the read, which
    // fills what lies past the end with NUL.
    satz.resize(std::size_t(std::max<int16_t>(L, 0)));
    if (dbengine::Schreibpuffer* p = dbengine::schreibpuffer(channel)) {
        p->lesen(sitzungsOffset(channel, n, L), satz.data(), satz.size());
        return;
    }
    satzLesen(channel, [&] { files::GetBytes(channel, position(channel, n, L), satz); });
}

std::string DB_GetSaetze(int16_t channel, int32_t n, int32_t count, int16_t L)
{
    std::string saetze;
    DB_GetSaetze(channel, n, count, L, saetze);
    return saetze;
}

void DB_GetSaetze(int16_t channel, int32_t n, int32_t count, int16_t L, std::string& saetze)
{
    if (count <= 0) {
        saetze.clear();
        return;
    }
    // saetze keeps its bytes until a read replaces them: a walk reading
    // into one buffer clears nothing the read fills.
    if (dbengine::Schreibpuffer* p = dbengine::schreibpuffer(channel)) {
        // Records of the channel's own length lie one after another: one
        // read of the session for all of them.
        const uint64_t erster = sitzungsOffset(channel, n, L);
        if (count == 1 || sitzungsOffset(channel, n + 1, L) == erster + uint64_t(L)) {
            saetze.resize(std::size_t(count) * std::size_t(L));
            p->lesen(erster, saetze.data(), saetze.size());
            return;
        }
        saetze.clear();
        for (int32_t i = 0; i < count; ++i)
            saetze += DB_GetSatz(channel, n + i, L);
        return;
    }
    int16_t mode = 0;
    DB_KanalInfo(channel, nullptr, nullptr, &mode);
    if (mode == 0) {
        saetze.clear();
        base::raiseError(52, "channel " + std::to_string(channel));
    }
    if (mode >= 200 && mode <= 203) {
        saetze.assign(std::size_t(count) * std::size_t(L), '\0');
        satzLesen(channel, [&] { files::GetBytes(channel, int64_t(n - 1) * L + 1, saetze); });
        return;
    }
    satzLesen(channel, [&] { files::GetRecordBytes(channel, n, count, saetze); });
    // A random file's records are L bytes whatever its own record length.
    if (saetze.size() != std::size_t(count) * std::size_t(L)) {
        std::string umgelegt;
        const std::size_t eigene = saetze.size() / std::size_t(count);
        for (int32_t i = 0; i < count; ++i) {
            std::string satz = saetze.substr(std::size_t(i) * eigene, eigene);
            satz.resize(std::size_t(L), '\0');
            umgelegt += satz;
        }
        saetze.swap(umgelegt);
    }
}

void DB_PutSatz(int16_t channel, int32_t n, int16_t L, const std::string& satz)
{
    if (satz.size() != std::size_t(L))
        base::raiseError(5, "record length " + std::to_string(satz.size()));
    if (dbengine::Schreibpuffer* p = dbengine::schreibpuffer(channel)) {
        p->schreiben(sitzungsOffset(channel, n, L), satz.data(), satz.size());
        return;
    }
    // Written after an add that another process died in is finished, which
    // would otherwise undo this record later.
    dbengine::unterbrocheneSortierungAmKanalAbschliessen(channel);
    // The test seams before the write, as before every other write of the
    // engine: a caller's test can end the process right before a record.
    const auto put = [&](std::size_t k) {
        files::Put(channel, position(channel, n, L), std::string_view(satz).substr(0, k));
    };
    if (dbengine::vorDemSchreiben)
        dbengine::vorDemSchreiben();
    if (dbengine::vorDemSchreibenTeil)
        dbengine::vorDemSchreibenTeil(satz.size(), put);
    dbengine::mitWarten([&] { put(satz.size()); });
}

} // namespace core
