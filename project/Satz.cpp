// Whole-record access of project/ through the engine's channels.
#include "project/Satz_p.h"

#include "core/DB_SatzIO.h"
#include "core/SatzFeld.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <span>

namespace project {

std::string SatzLesen(int16_t kanal, int32_t n, int16_t L)
{
    return core::DB_GetSatz(kanal, n, L);
}

// Replaces the whole record, so to change one field, read the record with SatzLesen, patch it with
// the put functions and write it back with the same L.
void SatzSchreiben(int16_t kanal, int32_t n, int16_t L, const std::string& satz)
{
    core::DB_PutSatz(kanal, n, L, satz);
}

} // namespace project

namespace project::detail {

int32_t getI32(const std::string& s, std::size_t off)
{
    return core::SF_GetI32(std::span<const char>(s.data(), s.size()), off);
}
// The value is signed: the bytes FF FF read as -1.
int16_t getI16(const std::string& s, std::size_t off)
{
    return core::SF_GetI16(std::span<const char>(s.data(), s.size()), off);
}
void putI32(std::string& s, std::size_t off, int32_t v)
{
    // The span covers the string's existing bytes and cannot grow it, so s must already reach off
    // + 4; 258 at offset 4 becomes 02 01 00 00.
    core::SF_PutI32(std::span<char>(s.data(), s.size()), off, v);
}
void putI16(std::string& s, std::size_t off, int16_t v)
{
    core::SF_PutI16(std::span<char>(s.data(), s.size()), off, v);
}
std::string getText(const std::string& s, std::size_t off, std::size_t width)
{
    return addon::QPRTrim(core::SF_GetText(std::span<const char>(s.data(), s.size()), off, width));
}
// width counts ANSI bytes: "Ä" is two bytes in utf8 but one in the field. getText strips the
// padding, so a value's own trailing blanks are lost too.
void putText(std::string& s, std::size_t off, std::size_t width, const std::string& utf8)
{
    core::SF_PutText(std::span<char>(s.data(), s.size()), off, width, utf8);
}

} // namespace project::detail
