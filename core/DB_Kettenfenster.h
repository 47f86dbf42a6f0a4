// A chain-read window on one open block-file channel. While it is active,
// the chains read through the channel (mode 1 of DB_Folgedaten,
// DB_FolgedatenLesen, DB_FolgeText) take their blocks from a window of the
// file's bytes that is read in one go and kept from one chain to the next.
// A walk over the chains of many records whose chains lie one after another
// (a store filled by an import) then costs one read and one wait test for a
// window of them instead of one each; a chain elsewhere is read as it would
// be without the window, a page at a time.
//
// A window is the file as it was when the window was read: use one only in
// a loop that reads and does not write through the channel, and step aside
// (Aussetzen) wherever events may run, so that nothing else of the process
// reads through it. Headers (the last block in use) are read as usual, and
// writes never go through it.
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

    // Forgets the window's bytes and steps aside: chain reads go to the file.
    void Aussetzen() noexcept;
    // Active again, with a window read anew at the next chain; nothing when
    // the channel was closed or names another file since.
    void Fortsetzen();
    bool aktiv() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace core
