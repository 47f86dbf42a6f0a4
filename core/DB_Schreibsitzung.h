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
// Kept true against a process that dies part way, or a write that fails (a
// full disk): until Abschliessen nothing reaches the file; Abschliessen
// first puts the old bytes of what it overwrites into a rollback journal
// beside the file (<file>.journal~), synced, then writes, syncs the file and
// removes the journal. A write that fails puts the old bytes back at once
// and the error reaches the caller; a process that dies leaves the journal,
// and the next open of the file, or the next lock or write of another
// process, rolls it back. The file then holds what it held before the
// session, or all that the session wrote.
//
// A session that is not completed is dropped: the file keeps its bytes.
// Close the channel only after the session has ended: closing it first
// drops what the session collected (Abschliessen then raises 52).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace core {

// A record of another file written in the same step as a session's pages,
// under the same journal: satz (the record length of channel kanal) as
// record satzNr.
struct DB_Mitschrift {
    int16_t kanal = 0;
    int32_t satzNr = 0;
    std::string satz;
};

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
    // The same with records of other files (mit) written in the same step:
    // the session's pages and those records all reach their files, or none
    // does. A channel of mit with a session of its own raises 55, a record
    // of another length 5.
    void Abschliessen(const std::vector<DB_Mitschrift>& mit);
    // Ends the session without writing anything.
    void Verwerfen() noexcept;
    bool offen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// True while a write session is open on channel.
bool DB_SchreibsitzungOffen(int16_t channel);

} // namespace core
