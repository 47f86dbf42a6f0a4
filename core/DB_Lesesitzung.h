// A read session on one open channel of the record-file engine: the file's
// bytes are read into memory once, and while the session lives every byte
// read of the channel is served from there without a system call:
//   DB_GetSatz, DB_GetSaetze (DB_SatzIO.h), DB_ReadByte (DB_Feld.h);
//   DB_GetLastSatzNr and the header reads of the engine;
//   the chain reads of DB_Folgedaten, DB_FolgeText and DB_FolgedatenCopy
//   (FolgedatenBlock.h) with that channel as source.
// Searches and record moves (DB_Satz.h) read the file itself.
//
// The bytes are a snapshot taken when the session starts (after waiting,
// as every chain read does, for a record move of another process to end):
// what another handle writes to the file afterwards is not seen. Use a
// session only where that is what the caller wants anyway, such as a
// template copied in one go; the channel keeps its own share mode, so
// other processes may go on reading and writing the file meanwhile.
//
// Writes through the channel raise 75 while the session lives. Closing the
// channel ends the session's part in it (the number may name another file
// afterwards); end the session before closing the channel.
#pragma once

#include <cstdint>
#include <memory>

namespace core {

class DB_Lesesitzung {
public:
    // Reads the file of channel (an open channel of DB_Open) into memory.
    // A channel that is not open raises 52, one with a session already 55;
    // 70 when a record move of another process lasts longer than the
    // engine waits; errors of the file layer reach the caller.
    explicit DB_Lesesitzung(int16_t channel);
    ~DB_Lesesitzung();
    DB_Lesesitzung(const DB_Lesesitzung&) = delete;
    DB_Lesesitzung& operator=(const DB_Lesesitzung&) = delete;

    // Ends the session: reads go to the file again.
    void Beenden() noexcept;
    bool offen() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace core
