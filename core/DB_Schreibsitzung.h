// A write session on one open channel of the record-file engine: many
// record writes and block chains are collected in memory and written to the
// file in one pass when the session is completed, so that filling a plan of
// thousands of positions costs a few writes instead of thousands.
//
// While a session is open on a channel, these read and write the session's
// bytes (what was written in the session, else the file's):
//   DB_GetSatz, DB_GetSaetze, DB_PutSatz (DB_SatzIO.h), DB_ReadByte and
//   DB_WriteByte (DB_Feld.h);
//   DB_GetLastSatzNr, DB_SetLastSatzNr and the header of DB_Open's files;
//   DB_Folgedaten, DB_FolgeText, DB_FolgedatenCopy (FolgedatenBlock.h) on
//   that channel, as source or target.
// Searches and record moves (DB_Satz.h) see the file as it was before the
// session: a session is for filling and rewriting records, not for moving
// them.
//
// The file afterwards holds exactly the bytes that the same calls without a
// session would have left in it. Abschliessen writes the pages in order of
// their place in the file, consecutive pages in one write, and the header
// (the first record, with the last record or block number) last, once.
//
// Kept true between processes: the session holds the lock of the header
// record that new blocks are allocated under (DB_Folgedaten) from its start
// to the end of Abschliessen, so no other process takes blocks meanwhile.
// Kept true against a process that dies part way: until Abschliessen nothing
// reaches the file; during it, the header is written after everything it
// counts.
//
// A session that is not completed is dropped: the file keeps its bytes.
// Close the channel only after the session has ended: closing it first
// drops what the session collected (Abschliessen then raises 52).
#pragma once

#include <cstdint>
#include <memory>

namespace core {

class DB_Schreibsitzung {
public:
    // Opens a session on channel (an open channel of DB_Open). A channel
    // that is not open raises 52, one with a session already 55; 70 when
    // another process holds the header lock longer than the engine waits.
    explicit DB_Schreibsitzung(int16_t channel);
    // Drops what was not completed.
    ~DB_Schreibsitzung();
    DB_Schreibsitzung(const DB_Schreibsitzung&) = delete;
    DB_Schreibsitzung& operator=(const DB_Schreibsitzung&) = delete;

    // Writes the collected bytes to the file and ends the session. Errors
    // of the file layer reach the caller (the session has ended then too).
    void Abschliessen();
    // Ends the session without writing anything.
    void Verwerfen() noexcept;
    bool offen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace core
