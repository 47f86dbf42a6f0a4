// A chain-read window on one open block-file channel. While it is active,
// the chains read through the channel (mode 1 of DB_Folgedaten,
// DB_FolgedatenLesen, DB_FolgeText) take their blocks from the file's
// blocks in use as the header gives them, checked once for a writer at
// work (one lock test and a look at the header) and then read from a
// mapping of the file, with no system call and no copy of the blocks the
// chains do not need. A walk over the chains of many records then costs
// one test for all of them instead of one a chain, wherever the chains
// lie; a chain read past the blocks in use checks again, and what the
// mapping cannot serve is read as it would be without the window.
//
// A window relies on its one check: use one only in a loop that reads and
// does not write through the channel, and step aside (Aussetzen) wherever
// events may run, so that nothing else of the process reads through it and
// the next read checks again. Headers (the last block in use) are read as
// usual, and writes never go through it.
//
// A channel with a read or write session of its own, or with a window
// already, keeps what it has: the window then stays inactive. Closing the
// channel ends the window's part in it.
#pragma once

#include <cstdint>
#include <memory>

namespace core {

class DB_Kettenfenster {
public:
    // Active at once on channel (an open channel of DB_Open).
    explicit DB_Kettenfenster(int16_t channel);
    ~DB_Kettenfenster();
    DB_Kettenfenster(const DB_Kettenfenster&) = delete;
    DB_Kettenfenster& operator=(const DB_Kettenfenster&) = delete;

    // Steps aside: chain reads go to the file, and the next window checks again.
    void Aussetzen() noexcept;
    // Active again, checked anew at the next chain; nothing when the channel
    // was closed or names another file since.
    void Fortsetzen();
    bool aktiv() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace core
