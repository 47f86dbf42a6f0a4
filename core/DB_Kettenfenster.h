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

#include <cstddef>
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

    // Asks the memory for n chains (by their first block numbers) that the
    // walk will look at soon, all at once, so that the waits overlap instead
    // of coming one after the other: the first bytesJeBlock bytes of each
    // block a chain's first block announces, as if the blocks lay in a row
    // (most chains do), up to nine. Only blocks in use are touched, checked
    // as a chain read checks them but without waiting for a writer (then
    // nothing is asked for), inside the mapping's fault guard; nothing is
    // read for the caller, and nothing is reported or written.
    void Vorholen(const int32_t* starts, std::size_t n, std::size_t bytesJeBlock) noexcept;

    // A look at the pieces of one chain where they lie, for a walk that
    // tests them before it reads them: while a window is active on channel,
    // the chain that begins at block start (kind letter, owner key of
    // ownerLength bytes, dataLength bytes a piece) is followed through the
    // window's bytes, checked as a chain read checks it, and each piece's
    // bytes are handed to test (plain code that only reads them: it runs
    // inside the fault guard of the mapping) until test says the piece is
    // wanted. Nothing is copied and nothing is reported:
    //   Treffer      a piece was wanted (test returned true);
    //   KeinTreffer  the chain was followed to its end, plainly in order
    //                and at most bound pieces long, and no piece was wanted
    //                (no chain: start below 2);
    //   Unklar       no window is active, a writer is at work (no wait),
    //                or the chain is not plainly in order, longer than
    //                bound or reaches past the blocks in use; the caller
    //                reads it as usual, which waits and reports.
    // The pieces tested are those a chain read of bound pieces gives.
    enum class Durchsicht { Treffer, KeinTreffer, Unklar };
    using Stueckpruefung = bool (*)(const char* stueck, void* context);
    static Durchsicht Durchsehen(int16_t channel, int32_t start, char letter, std::size_t ownerLength,
                                 std::size_t dataLength, int32_t bound, Stueckpruefung test, void* context);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace core
