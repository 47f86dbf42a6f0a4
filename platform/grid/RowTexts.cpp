/*
 * Keeps the texts of a row packed in one malloc block, a head with counters followed by the
 * entries, and edits them in place. A change looks up the entry with offsetOf, lets splice open or
 * close the space, then writes the entry and adjusts the slot count. Growing may move the block,
 * so pointers into it have to be taken again after splice or reserve, while offsets stay good. No
 * block at all means a row without texts. Even const reads move the cursor in the head, so one row
 * must not be read from two threads at once.
 */
#include "platform/grid/RowTexts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace grid {

namespace {

// Bytes the length n takes.
std::uint32_t lengthBytes(std::uint64_t n) noexcept {
    // Zero still takes one byte. 127 takes one, 128 and 300 take two.
    std::uint32_t k = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++k;
    }
    return k;
}

// The high bit says that another byte follows: 300 becomes AC 02. The caller must have
// lengthBytes(n) bytes ready at p.
unsigned char* putLength(unsigned char* p, std::uint64_t n) noexcept {
    while (n >= 0x80) {
        *p++ = static_cast<unsigned char>(n | 0x80);
        n >>= 7;
    }
    *p++ = static_cast<unsigned char>(n);
    return p;
}

// The length at p; p moves past it.
std::uint32_t getLength(const unsigned char*& p) noexcept {
    std::uint32_t n = 0;
    int shift = 0;
    // AC 02 gives 0x2C + (2 << 7) = 300. There is no end check, so p must be at the start of an
    // entry.
    while (*p & 0x80) {
        n |= std::uint32_t(*p++ & 0x7F) << shift;
        shift += 7;
    }
    n |= std::uint32_t(*p++) << shift;
    return n;
}

} // namespace

RowTexts& RowTexts::operator=(RowTexts&& o) noexcept {
    // Without this test a move onto itself would free the row's own block and leave it with none.
    if (this != &o) {
        std::free(block_);
        block_ = o.block_;
        o.block_ = nullptr;
    }
    return *this;
}

RowTexts::~RowTexts() { std::free(block_); }

std::uint32_t RowTexts::offsetOf(std::int32_t col) const noexcept {
    Head* const h = head();
    const unsigned char* const start = data();
    const unsigned char* p = start;
    std::int32_t c = 0;
    // Entries can only be walked forwards. With the cursor at column 5, column 7 reads two
    // lengths, while column 3 starts again at column 0 and reads three. Needs a block and 0 <= col
    // <= slots.
    if (static_cast<std::uint32_t>(col) >= h->cursorCol) {
        c = static_cast<std::int32_t>(h->cursorCol);
        p = start + h->cursorOff;
    }
    for (; c < col; ++c) {
        const std::uint32_t n = getLength(p);
        p += n;
    }
    h->cursorCol = static_cast<std::uint32_t>(col);
    h->cursorOff = static_cast<std::uint32_t>(p - start);
    return h->cursorOff;
}

std::string_view RowTexts::at(std::int32_t col) const noexcept {
    // Without a block size() is 0, so offsetOf is not reached.
    if (col < 0 || col >= size()) return {};
    const unsigned char* p = data() + offsetOf(col);
    const std::uint32_t n = getLength(p);
    return {reinterpret_cast<const char*>(p), n};
}

void RowTexts::reserve(std::uint32_t need) {
    const std::uint32_t have = block_ ? head()->capacity : 0;
    if (need <= have) return;
    // Grows by half again, so a row filled column by column moves only a
    // few times.
    std::uint64_t want = std::max<std::uint64_t>({need, std::uint64_t(have) + have / 2, 24});
    // splice has checked its need against a lower limit, so this cap does not cut below it. From
    // 100 bytes, a need of 110 gives 150.
    want = std::min<std::uint64_t>(want, std::numeric_limits<std::uint32_t>::max() - sizeof(Head));
    // If realloc fails the old block is untouched, so the row keeps its texts when bad_alloc is
    // thrown.
    void* p = std::realloc(block_, sizeof(Head) + want);
    if (!p) throw std::bad_alloc();
    // Has to be read before block_ is set: a new block's head holds no usable values yet.
    const bool fresh = !block_;
    block_ = static_cast<char*>(p);
    if (fresh) {
        head()->used = 0;
        head()->slots = 0;
        resetCursor();
    }
    head()->capacity = static_cast<std::uint32_t>(want);
}

unsigned char* RowTexts::splice(std::uint32_t from, std::uint32_t to, std::uint32_t n) {
    const std::uint32_t used = block_ ? head()->used : 0;
    // Counted in 64 bits, since the sum may pass 32. With 10 bytes used, replacing [2, 5) by one
    // byte gives 8, and the tail moves from 5 to 3. The slot count is left to the caller.
    const std::uint64_t after = std::uint64_t(used) - (to - from) + n;
    if (after > std::numeric_limits<std::uint32_t>::max() - sizeof(Head) - 16) throw std::bad_alloc();
    reserve(static_cast<std::uint32_t>(after));
    unsigned char* d = data();
    std::memmove(d + from + n, d + to, used - to);
    head()->used = static_cast<std::uint32_t>(after);
    return d + from;
}

void RowTexts::set(std::int32_t col, std::string_view text, std::uint32_t expect) {
    if (col < 0) return;
    if (!block_ && !text.empty() && expect > 0) reserve(expect);
    const std::int32_t slots = size();
    if (col >= slots) {
        // Columns past the last slot read as empty anyway, so nothing is stored.
        if (text.empty()) return;
        // Empty entries up to col, then the text.
        const std::uint32_t gap = static_cast<std::uint32_t>(col - slots);
        const std::uint32_t end = block_ ? head()->used : 0;
        const std::uint64_t n = std::uint64_t(gap) + lengthBytes(text.size()) + text.size();
        if (n > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
        unsigned char* p = splice(end, end, static_cast<std::uint32_t>(n));
        // A zero byte is a complete empty entry. With 2 slots, "ab" in column 5 appends 00 00 00
        // 02 and the two letters.
        std::memset(p, 0, gap);
        p = putLength(p + gap, text.size());
        if (!text.empty())
            std::memcpy(p, text.data(), text.size());
        head()->slots = static_cast<std::uint32_t>(col) + 1;
        head()->cursorCol = static_cast<std::uint32_t>(col);
        head()->cursorOff = end + gap;
        return;
    }
    const std::uint32_t from = offsetOf(col);
    const unsigned char* q = data() + from;
    const std::uint32_t old = getLength(q);
    const std::uint32_t to = static_cast<std::uint32_t>(q - data()) + old;
    const std::uint64_t n = std::uint64_t(lengthBytes(text.size())) + text.size();
    if (n > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
    // Equal lengths also have equal length bytes, so only the text is copied. memmove allows for a
    // text that lies in this block.
    if (old == text.size()) {
        // Same length: overwritten in place (a refill of the same texts).
        if (old)  // an empty view may have no data pointer at all
            std::memmove(data() + to - old, text.data(), old);
        return;
    }
    // text may point into this block (a cell copied onto another of its row).
    if (text.data() >= block_ && text.data() < block_ + sizeof(Head) + head()->capacity) {
        const std::string_view copy = text;
        char* owned = static_cast<char*>(std::malloc(copy.size() ? copy.size() : 1));
        if (!owned) throw std::bad_alloc();
        std::memcpy(owned, copy.data(), copy.size());
        try {
            set(col, std::string_view(owned, copy.size()));
        } catch (...) {
            std::free(owned);
            throw;
        }
        std::free(owned);
        return;
    }
    unsigned char* p = splice(from, to, static_cast<std::uint32_t>(n));
    p = putLength(p, text.size());
    if (!text.empty())  // an empty view may have no data pointer at all
        std::memcpy(p, text.data(), text.size());
}

void RowTexts::clear() noexcept {
    if (!block_) return;
    head()->used = head()->slots = 0;
    resetCursor();
}

void RowTexts::truncate(std::int32_t col) noexcept {
    if (col < 0) col = 0;
    if (col >= size()) return;
    // offsetOf leaves the cursor on col, the new end, so it cannot point into the dropped part.
    head()->used = offsetOf(col);
    head()->slots = static_cast<std::uint32_t>(col);
}

void RowTexts::insert(std::int32_t col, std::int32_t count) {
    if (col < 0 || count <= 0 || col >= size()) return;
    const std::uint32_t at = offsetOf(col);
    // Each new zero byte is one empty column. The slots are counted afterwards, so a failed
    // allocation leaves the row as it was.
    std::memset(splice(at, at, static_cast<std::uint32_t>(count)), 0, static_cast<std::size_t>(count));
    head()->slots += static_cast<std::uint32_t>(count);
}

void RowTexts::erase(std::int32_t col, std::int32_t end) noexcept {
    const std::int32_t slots = size();
    if (col < 0) col = 0;
    if (end > slots) end = slots;
    if (col >= end) return;
    const std::uint32_t from = offsetOf(col);
    const unsigned char* p = data() + from;
    // getLength moves p past the length bytes before += reads p, an order C++17 guarantees, so the
    // text's bytes are added to the moved pointer.
    for (std::int32_t c = col; c < end; ++c) p += getLength(p);
    const std::uint32_t to = static_cast<std::uint32_t>(p - data());
    unsigned char* d = data();
    // Done here and not through splice, which can throw; removing needs no memory.
    std::memmove(d + from, d + to, head()->used - to);
    head()->used -= to - from;
    head()->slots -= static_cast<std::uint32_t>(end - col);
}

std::size_t RowTexts::textBytes() const noexcept {
    std::size_t sum = 0;
    const unsigned char* p = block_ ? data() : nullptr;
    for (std::int32_t c = 0; c < size(); ++c) {
        const std::uint32_t n = getLength(p);
        p += n;
        sum += n;
    }
    return sum;
}

} // namespace grid
