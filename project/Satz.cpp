// Whole-record access of project/ through the engine's channels.
#include "project/Satz_p.h"

#include "core/DBKanal.h"
#include "core/SatzFeld.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

#include <span>

namespace project {
namespace {

int64_t position(int16_t kanal, int32_t n, int16_t L)
{
    int16_t mode = 0;
    core::DB_KanalInfo(kanal, nullptr, nullptr, &mode);
    if (mode == 0)
        base::raiseError(52, "channel " + std::to_string(kanal));
    if (mode >= 200 && mode <= 203)
        return int64_t(n - 1) * L + 1;
    return n;
}

} // namespace

std::string SatzLesen(int16_t kanal, int32_t n, int16_t L)
{
    std::string satz(std::size_t(L), '\0');
    files::Get(kanal, position(kanal, n, L), satz);
    satz.resize(std::size_t(L), '\0');
    return satz;
}

void SatzSchreiben(int16_t kanal, int32_t n, int16_t L, const std::string& satz)
{
    if (satz.size() != std::size_t(L))
        base::raiseError(5, "record length " + std::to_string(satz.size()));
    files::Put(kanal, position(kanal, n, L), std::string_view(satz));
}

} // namespace project

namespace project::detail {

int32_t getI32(const std::string& s, std::size_t off)
{
    return core::SF_GetI32(std::span<const char>(s.data(), s.size()), off);
}
int16_t getI16(const std::string& s, std::size_t off)
{
    return core::SF_GetI16(std::span<const char>(s.data(), s.size()), off);
}
void putI32(std::string& s, std::size_t off, int32_t v)
{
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
void putText(std::string& s, std::size_t off, std::size_t width, const std::string& utf8)
{
    core::SF_PutText(std::span<char>(s.data(), s.size()), off, width, utf8);
}

} // namespace project::detail
