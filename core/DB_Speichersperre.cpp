// The store lock and the record claims: agreement bytes of the record file;
// the whole-file lock: the record range that the engine's moves lock.
//   AgreementLockBase + 0           the store lock
//   AgreementLockBase + 1 + h       the claim of a key whose 40-bit hash is h
// Two keys that share a hash share a claim: an editor then finds the other
// record being edited, never a record written twice.
#include "core/DB_Speichersperre.h"

#include "core/DBEngine_p.h"
#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "platform/base/Strings.h"
#include "platform/files/FileHandle.h"
#include "platform/files/FileNumbers.h"

#include <array>

namespace core {

namespace {

constexpr std::uint64_t kSpeicherByte = files::AgreementLockBase;

// Nested store locks per channel of this process.
std::array<int, 512>& tiefe()
{
    static std::array<int, 512> t{};
    return t;
}

std::uint64_t anspruchByte(const std::string& key)
{
    const std::string k = base::RTrim(key);
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a
    for (unsigned char c : k) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return files::AgreementLockBase + 1 + (h & ((std::uint64_t(1) << 40) - 1));
}

} // namespace

DB_Speichersperre::DB_Speichersperre(int16_t channel) : channel_(channel)
{
    if (channel < 1 || channel >= int16_t(tiefe().size()) || !files::isOpen(channel))
        throw base::RuntimeError(52, {}, "Speichersperre #" + std::to_string(channel));
    int& t = tiefe()[std::size_t(channel)];
    if (t == 0) {
        dbengine::mitWarten([&] {
            if (!files::TryLockAgreement(channel, kSpeicherByte))
                throw base::RuntimeError(70, {}, "Speichersperre " + files::openPath(channel));
        });
        // What a writer finds and writes under the lock is the whole file:
        // an add that another process died in is finished first. A file
        // that is no longer the one under its name (a copy renamed over it
        // while it was open) is not written: what went there would be lost.
        try {
            int16_t mode = 0;
            DB_KanalInfo(channel, nullptr, nullptr, &mode);
            const bool schreibt = mode != DBZugriffRandomLesen && mode != DBZugriffBinaerLesen;
            if (schreibt && !files::stillAtPath(channel))
                throw base::RuntimeError(75, "Die Datei " + files::openPath(channel) +
                                                 " wurde ersetzt, während sie offen war; sie muss neu geöffnet werden",
                                         "Speichersperre " + files::openPath(channel));
            dbengine::unterbrocheneSortierungAmKanalAbschliessen(channel);
        } catch (...) {
            files::UnlockAgreement(channel, kSpeicherByte);
            throw;
        }
    }
    ++t;
}

namespace dbengine {

bool speichersperreGehalten(int16_t nummer)
{
    return nummer >= 1 && nummer < int16_t(tiefe().size()) && tiefe()[std::size_t(nummer)] > 0;
}

} // namespace dbengine

DB_Speichersperre::~DB_Speichersperre()
{
    int& t = tiefe()[std::size_t(channel_)];
    if (--t > 0)
        return;
    try {
        files::UnlockAgreement(channel_, kSpeicherByte);
    } catch (const base::RuntimeError&) {
        // The channel was closed under the lock; closing released it.
    }
}

DB_Dateisperre::DB_Dateisperre(int16_t channel) : channel_(channel)
{
    if (channel < 1 || !files::isOpen(channel))
        throw base::RuntimeError(52, {}, "Dateisperre #" + std::to_string(channel));
    dbengine::DateiSperre sperre(channel);
    sperre.vergessen();  // held until the destructor
}

DB_Dateisperre::~DB_Dateisperre()
{
    try {
        files::Unlock(channel_);
    } catch (const base::RuntimeError&) {
        // The channel was closed under the lock; closing released it.
    }
}

bool DB_SatzBeanspruchen(int16_t channel, const std::string& key)
{
    return files::TryLockAgreement(channel, anspruchByte(key));
}

void DB_SatzFreigeben(int16_t channel, const std::string& key)
{
    if (files::isOpen(channel))
        files::UnlockAgreement(channel, anspruchByte(key));
}

} // namespace core
