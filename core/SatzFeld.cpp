// Field access in record buffers by byte offset.
#include "core/SatzFeld.h"

#include "core/DBEngine_p.h"
#include "platform/base/CodePage.h"

#include <bit>
#include <cstring>

namespace core {

namespace {

// The order of the two tests matters: size - offset is formed only once offset is known not to
// exceed size, so the unsigned subtraction cannot wrap, and offset + width is never formed. With
// 10 bytes, offset 8 and width 2 pass, while width 3 raises 9. A field of width 0 at offset 10 is
// accepted.
void check(std::size_t size, std::size_t offset, std::size_t width)
{
    if (offset > size || width > size - offset)
        base::raiseError(9, "Satzfeld " + std::to_string(offset) + "/" + std::to_string(width));
}

} // namespace

std::string SF_GetText(SatzDaten satz, std::size_t offset, std::size_t width)
{
    check(satz.size(), offset, width);
    return base::fromAnsi(std::string_view(satz.data() + offset, width));
}

std::string_view SF_GetTextView(SatzDaten satz, std::size_t offset, std::size_t width, std::string& buffer)
{
    check(satz.size(), offset, width);
    return base::fromAnsiView(std::string_view(satz.data() + offset, width), buffer);
}

void SF_PutText(SatzPuffer satz, std::size_t offset, std::size_t width, std::string_view utf8)
{
    check(satz.size(), offset, width);
    // The cut is made after the conversion because width counts ANSI bytes: "Tür" takes 4 bytes in
    // UTF-8 but 3 here, so a field of width 5 gets two blanks behind it.
    std::string ansi = base::toAnsi(utf8);
    std::size_t n = std::min(width, ansi.size());
    std::memcpy(satz.data() + offset, ansi.data(), n);
    std::memset(satz.data() + offset + n, ' ', width - n);
}

void SF_Fill(SatzPuffer satz, std::size_t offset, std::size_t width, char value)
{
    check(satz.size(), offset, width);
    std::memset(satz.data() + offset, value, width);
}

int16_t SF_GetI16(SatzDaten satz, std::size_t offset)
{
    check(satz.size(), offset, 2);
    return dbengine::getI16(satz.data() + offset);
}

int32_t SF_GetI32(SatzDaten satz, std::size_t offset)
{
    check(satz.size(), offset, 4);
    return dbengine::getI32(satz.data() + offset);
}

double SF_GetF64(SatzDaten satz, std::size_t offset)
{
    check(satz.size(), offset, 8);
    // Starts with the highest byte at offset + 7 and shifts downwards, so the result does not
    // depend on the machine's byte order. Without the cast to uint8_t, a byte from 0x80 up could
    // be sign-extended and overwrite the bits already gathered.
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<uint8_t>(satz[offset + i]);
    return std::bit_cast<double>(v);
}

void SF_PutI16(SatzPuffer satz, std::size_t offset, int16_t value)
{
    check(satz.size(), offset, 2);
    dbengine::putI16(satz.data() + offset, value);
}

void SF_PutI32(SatzPuffer satz, std::size_t offset, int32_t value)
{
    check(satz.size(), offset, 4);
    dbengine::putI32(satz.data() + offset, value);
}

void SF_PutF64(SatzPuffer satz, std::size_t offset, double value)
{
    check(satz.size(), offset, 8);
    // Mirror of SF_GetF64: the lowest byte goes to the lowest offset, and the bit pattern is
    // stored unchanged.
    auto v = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        satz[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

} // namespace core
