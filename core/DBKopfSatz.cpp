// Reading and writing the 64-byte header of a record file.
#include "core/DBKopfSatz.h"

#include "core/DBEngine_p.h"

#include <cstring>

namespace core {

// Converts a header between its packed little-endian bytes and the struct's fields. Both
// directions spell out the same offsets, so a field moved in one must move in the other. Reading
// strips no padding: the text fields come back at their full 6, 40 and 4 bytes.
DBKopfSatz DBKopfSatz::fromBytes(std::span<const char, DBKopfSatzLaenge> b)
{
    DBKopfSatz k;
    k.LetzterSatz = dbengine::getI32(b.data() + 0);
    k.ErsterSatz = dbengine::getI32(b.data() + 4);
    k.Version = dbengine::getI16(b.data() + 8);
    k.SatzLaenge = dbengine::getI16(b.data() + 10);
    k.ErstellTag = dbengine::getI16(b.data() + 12);
    k.Ersteller.assign(b.data() + 14, 6);
    k.Reserve.assign(b.data() + 20, 40);
    k.Reserve2.assign(b.data() + 60, 4);
    return k;
}

void DBKopfSatz::toBytes(std::span<char, DBKopfSatzLaenge> b) const
{
    auto putFixed = [&](std::size_t off, std::size_t width, const std::string& s, char pad) {
        // Longer text is cut at width, so it cannot spill into the next field; "AB" in 6 bytes
        // gets 4 pad characters.
        std::size_t n = std::min(width, s.size());
        std::memcpy(b.data() + off, s.data(), n);
        std::memset(b.data() + off + n, pad, width - n);
    };
    dbengine::putI32(b.data() + 0, LetzterSatz);
    dbengine::putI32(b.data() + 4, ErsterSatz);
    dbengine::putI16(b.data() + 8, Version);
    dbengine::putI16(b.data() + 10, SatzLaenge);
    dbengine::putI16(b.data() + 12, ErstellTag);
    putFixed(14, 6, Ersteller, ' ');
    putFixed(20, 40, Reserve, ' ');
    putFixed(60, 4, Reserve2, '\0');
}

} // namespace core
