// The store lock of a record file, the claims of its records, and a lock of
// the whole file for a reader that waits for a move to end.
//
// The store lock: a writer that finds a record by its key and then writes
// it (or inserts one) holds it from the search to the last byte written, so
// that a record number found is still the right one when it is written: no
// other handle of the file (another process, or another channel of this
// one) inserts, deletes or writes through the lock meanwhile. It lies on an
// agreement byte of the file (platform/files), apart from the record locks
// of the moves, so the engine's own searches and moves run under it as
// before. Nested locks on one channel are counted: the outermost releases.
//
// A claim: one byte per key, locked while one editor works on that record,
// so that two editors that carry the same user id in a record's soft lock
// still see each other. A claim vanishes with its channel or its process,
// so a soft lock left by a program that died is told apart from a live one.
#pragma once

#include <cstdint>
#include <string>

namespace core {

class DB_Speichersperre {
public:
    // Takes the store lock of the file behind channel, waiting while another
    // handle holds it (70 after the engine's wait time, 52 when the channel
    // is not open). A read-only channel takes it shared: it writes nothing,
    // but it still waits for a writer that is half way.
    explicit DB_Speichersperre(int16_t channel);
    ~DB_Speichersperre();
    DB_Speichersperre(const DB_Speichersperre&) = delete;
    DB_Speichersperre& operator=(const DB_Speichersperre&) = delete;

private:
    int16_t channel_;
};

// A lock of the whole file behind channel for a reader that reads it in
// several steps and wants them to agree: as a record move locks the file
// (shared where the channel may only read), so no move runs meanwhile.
// Waits while another handle holds a lock there, as the engine's reads wait
// (70 after the engine's wait time, 52 when the channel is not open);
// released by the destructor.
class DB_Dateisperre {
public:
    explicit DB_Dateisperre(int16_t channel);
    ~DB_Dateisperre();
    DB_Dateisperre(const DB_Dateisperre&) = delete;
    DB_Dateisperre& operator=(const DB_Dateisperre&) = delete;

private:
    int16_t channel_;
};

// Claims the record of key (compared as given, trailing blanks ignored) in
// the file behind channel for this channel: true when no other handle
// holds the claim (a claim this channel holds already is kept). One attempt,
// no waiting. 52 when the channel is not open.
bool DB_SatzBeanspruchen(int16_t channel, const std::string& key);
// Lets the claim of key go; a claim not held changes nothing.
void DB_SatzFreigeben(int16_t channel, const std::string& key);

} // namespace core
