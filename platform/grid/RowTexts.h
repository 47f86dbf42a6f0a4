// The texts of one row's cells, held in one block: each text as its length
// (7 bits a byte, low bits first) followed by its bytes, column 0 first.
// Columns past the last one written are empty and cost nothing; a row of
// short texts is one allocation instead of one string per column, which is
// what keeps a sheet of a million rows small.
//
// Views returned by at() stay valid until the row's texts change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace grid {

class RowTexts {
public:
    RowTexts() = default;
    RowTexts(const RowTexts&) = delete;
    RowTexts& operator=(const RowTexts&) = delete;
    RowTexts(RowTexts&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
    RowTexts& operator=(RowTexts&& o) noexcept;
    ~RowTexts();

    // Column slots held: every column from this one on is empty.
    std::int32_t size() const noexcept { return block_ ? head()->slots : 0; }
    std::string_view at(std::int32_t col) const noexcept;
    // Replaces the text of col (col >= 0). A row without a block yet takes
    // one of at least expect bytes (what its neighbours hold), so a row
    // filled cell by cell is allocated once.
    void set(std::int32_t col, std::string_view text, std::uint32_t expect = 0);
    // Bytes the block has room for (0: no block).
    std::uint32_t capacity() const noexcept { return block_ ? head()->capacity : 0; }
    // Bytes the row's texts take in its block.
    std::uint32_t usedBytes() const noexcept { return block_ ? head()->used : 0; }
    // Every text empty; the block stays for the next texts.
    void clear() noexcept;
    // Drops the texts of col and the columns after it.
    void truncate(std::int32_t col) noexcept;
    // count empty columns inserted before col; the texts from col move right.
    void insert(std::int32_t col, std::int32_t count);
    // Columns col .. end - 1 removed; the texts after them move left.
    void erase(std::int32_t col, std::int32_t end) noexcept;
    // Bytes of all texts together.
    std::size_t textBytes() const noexcept;

private:
    struct Head {
        std::uint32_t capacity;  // bytes after the head
        std::uint32_t used;
        std::uint32_t slots;
        // The entry found last: column cursorCol starts at cursorOff. A walk
        // to a later column starts there, so reading or filling a row from
        // left to right does not walk it from its start for every cell.
        // Every change finds the entry it changes first and moves only the
        // entries after it, so the cursor stays true through it.
        std::uint32_t cursorCol;
        std::uint32_t cursorOff;
    };
    Head* head() const noexcept { return reinterpret_cast<Head*>(block_); }
    unsigned char* data() const noexcept { return reinterpret_cast<unsigned char*>(block_ + sizeof(Head)); }
    // Offset of col's entry (col <= slots: the end for col == slots); it
    // becomes the cursor.
    std::uint32_t offsetOf(std::int32_t col) const noexcept;
    // The cursor back at column 0.
    void resetCursor() const noexcept { head()->cursorCol = head()->cursorOff = 0; }
    // Room for at least need bytes after the head.
    void reserve(std::uint32_t need);
    // Replaces the bytes [from, to) of the data by n bytes and returns where
    // they start (filled by the caller).
    unsigned char* splice(std::uint32_t from, std::uint32_t to, std::uint32_t n);

    char* block_ = nullptr;
};

} // namespace grid
