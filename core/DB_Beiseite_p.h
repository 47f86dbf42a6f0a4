// Private to the record-file engine: the files it keeps beside a record
// file (the move journal, the sort copy, the rollback journal of a save),
// how they are made, held, found and removed, and their checksum. Not for
// other folders.
#pragma once

#include "platform/files/FileHandle.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <sys/types.h>

namespace core::dbengine {

// A checksum of a stream of bytes, fed in pieces of any size: four 64-bit
// lanes over blocks of 32 bytes (multiply, rotate), the tail and the length
// folded in at the end. The same bytes give the same value however they
// were cut.
class Pruefsumme {
public:
    void add(const char* p, std::size_t n)
    {
        gesamt_ += n;
        if (restN_ > 0) {
            std::size_t take = std::min(n, sizeof rest_ - restN_);
            std::memcpy(rest_ + restN_, p, take);
            restN_ += take;
            p += take;
            n -= take;
            if (restN_ < sizeof rest_)
                return;
            block(rest_);
            restN_ = 0;
        }
        for (; n >= 32; p += 32, n -= 32)
            block(p);
        std::memcpy(rest_, p, n);
        restN_ = n;
    }
    uint64_t wert() const
    {
        uint64_t h = rotl(v_[0], 1) + rotl(v_[1], 7) + rotl(v_[2], 12) + rotl(v_[3], 18);
        for (uint64_t v : v_)
            h = (h ^ runde(0, v)) * kP1 + kP4;
        h += gesamt_;
        for (std::size_t i = 0; i < restN_; ++i)
            h = rotl(h ^ (static_cast<unsigned char>(rest_[i]) * kP5), 11) * kP1;
        h ^= h >> 33;
        h *= kP2;
        h ^= h >> 29;
        h *= kP3;
        return h ^ (h >> 32);
    }

private:
    static constexpr uint64_t kP1 = 0x9E3779B185EBCA87ull, kP2 = 0xC2B2AE3D27D4EB4Full, kP3 = 0x165667B19E3779F9ull,
                              kP4 = 0x85EBCA77C2B2AE63ull, kP5 = 0x27D4EB2F165667C5ull;
    static uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static uint64_t runde(uint64_t acc, uint64_t w) { return rotl(acc + w * kP2, 31) * kP1; }
    // The four little-endian words of a block, each into its lane.
    void block(const char* p)
    {
        for (int i = 0; i < 4; ++i)
            v_[i] = runde(v_[i], leU64(p + 8 * i));
    }
    static uint64_t leU64(const char* p)
    {
        uint64_t w = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&w, p, 8);  // one load instead of eight bytes shifted in
        } else {
            for (int j = 7; j >= 0; --j)
                w = (w << 8) | static_cast<unsigned char>(p[j]);
        }
        return w;
    }
    uint64_t v_[4] = {kP1 + kP2, kP2, 0, 0 - kP1};
    char rest_[32] = {};
    std::size_t restN_ = 0;
    uint64_t gesamt_ = 0;
};

inline void putU64(char* p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline uint64_t getU64(const char* p)
{
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(p[i]);
    return v;
}

// Removes a file of the engine's own (a sort copy, a journal); 75 when the
// removal fails.
void entferneKopie(const std::string& pfad);
// Makes a file of the engine's own at pfad, held against every other handle
// already when it takes that name: it is made under another name and
// renamed. A DB_Open beside the running operation then never finds the
// file unheld (it would take it for a dead process's and hold it, and the
// operation would be refused). The caller keeps other operations on the
// file out meanwhile.
files::FileHandle legeGehaltenAn(const std::string& pfad);
// Removes such a file while still holding it, for the same reason, and lets
// go of it afterwards, also when the removal fails.
void entferneGehalten(files::FileHandle& h, const std::string& pfad);
// True when the journal belongs to the owner of the file it lies beside (a
// journal someone else put there is not followed).
bool journalDesBesitzers(const files::FileHandle& journal, uid_t dateiBesitzer);
// Holds what lies at pfad beside a record file (a journal, a sort copy)
// against every other handle: false when its operation still holds it, or
// has removed it just now.
bool beiseiteHalten(const std::string& pfad, files::Access zugriff, files::FileHandle& beiseite);
// An operation removes what it made before it lets go of it: held but no
// longer under its name, it was let go of by an operation that ended just
// now.
bool nochUnterSeinemNamen(const files::FileHandle& gehalten, const std::string& pfad);

// ---- the rollback journal of a save ---------------------------------------
//
// A save that writes bytes in place (the commit of a write session, with
// records of other files written in the same step) first puts the old bytes
// of every range it overwrites, and each file's old length, into a journal
// (<first file>.journal~, the same file linked as <file>.journal~ beside
// every other file of the save), syncs it and its folder, then writes, syncs
// the files and removes the journal: that is the commit. A write that fails
// (a full disk, a quota, an I/O error) puts the old bytes back at once. A
// journal that a process left, found by DB_Open or before a lock or a
// write of the file, is rolled back before anything reads: every file of
// the save is as it was before it.
//
// The journal, integers little-endian:
//   0   8  mark "DBJOURN1"
//   8   8  length B of the body
//   16  8  checksum of the body
//   24  B  the body: the number of files (4); per file the length of its
//          name (4), its name in the folder, its device and inode (8 + 8),
//          its old length (8), the number of ranges (4); per range its
//          offset (8), its length n (4) and its n old bytes.
// The body is written first, the head (mark, length, checksum) after it. A
// journal whose mark, length or checksum does not hold was cut short before
// its save wrote anything: it is removed and nothing is put back. The
// commit clears the mark (eight NUL bytes) before it removes the journal's
// names: one found so was committed, and its names go without anything put
// back.

struct JournalDatei {
    std::string pfad;                                          // the file
    std::vector<std::pair<uint64_t, std::string>> alt;         // offset, old bytes
    uint64_t alteLaenge = 0;
    // Where this process writes it (for its own rollback): a file number.
    int16_t nummer = 0;
};

class Rueckrolljournal {
public:
    Rueckrolljournal() = default;
    // Neither committed nor rolled back (the process is killed): the
    // journal stays for the next open.
    ~Rueckrolljournal();
    Rueckrolljournal(const Rueckrolljournal&) = delete;
    Rueckrolljournal& operator=(const Rueckrolljournal&) = delete;

    // Writes and syncs the journal of dateien (the first one names it):
    // from then on their ranges may be overwritten. Errors of the file
    // layer reach the caller, with nothing left beside the files.
    void sichern(std::vector<JournalDatei> dateien);
    // The commit, after the caller has written and synced the files.
    void abschliessen();
    // Puts the old bytes back through the files' numbers, cuts each file to
    // its old length and syncs it, then removes the journal. When that fails
    // too, the journal stays for the next open.
    void zuruecknehmen() noexcept;
    bool offen() const { return h_.isOpen(); }

private:
    files::FileHandle h_;
    std::vector<std::string> namen_;  // the journal's names, its own first
    std::vector<JournalDatei> dateien_;
};

// Makes the bytes of the file at pfad durable (fsync); errors of the file
// layer (57) reach the caller.
void dateiSichern(const std::string& pfad);

// The journal's name beside fileName.
std::string rueckrollPfad(const std::string& fileName);

// Rolls back a journal a process left beside fileName (see above), under an
// exclusive lock of the whole of every file of its save, through handles of
// its own. Nothing when no journal lies there, or its save still runs (it
// holds the journal). True when one was rolled back. Errors of the file
// layer reach the caller (75 where a file cannot be written).
bool rueckrollJournalAbwickeln(const std::string& fileName);

} // namespace core::dbengine
