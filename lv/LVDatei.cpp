// Checks of counts read from LV files and the damage error.
#include "lv/LVDatei_p.h"

#include "lv/LVSatz.h"

#include "core/DBKanal.h"
#include "core/DB_Datei.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"
#include "platform/files/FileNumbers.h"

namespace lv::detail {

void schaden(int number, int16_t channel, int32_t satz, const std::string& was)
{
    std::string name;
    try {
        core::DB_KanalInfo(channel, &name);
    } catch (const base::RuntimeError&) {
        // A channel that is not open names no file; the record still tells.
        name = "Kanal " + std::to_string(channel);
    }
    throw base::RuntimeError(number, {}, rtrim(name) + ": Satz " + std::to_string(satz) + ": " + was);
}

int32_t pruefeLVKanal(int16_t channel, const char* wofuer)
{
    int32_t letzter = 0;
    core::DB_GetLastSatzNr(letzter, channel);
    const int64_t saetze = files::LOF(channel) / LVSatzLaenge;
    if (letzter < LVErsterSatz - 1 || letzter > saetze)
        schaden(63, channel, 1,
                std::string(wofuer) + ": letzter Satz " + std::to_string(letzter) + " bei " + std::to_string(saetze) +
                    " Saetzen der Datei");
    return letzter;
}

void schliesseNachFehler(int16_t& channel, bool wasOpen) noexcept
{
    try {
        if (channel > 0)
            core::DB_Close(channel, wasOpen);
    } catch (const base::RuntimeError&) {
        // The routine's own outcome is what the caller sees; the number is freed.
        channel = 0;
    }
}

void entsperreNachFehler(int16_t channel) noexcept
{
    try {
        files::Unlock(channel);
    } catch (const base::RuntimeError&) {
        // Closing the channel frees the lock as well.
    }
}

std::string ozSchluessel(const std::string& positionNumber)
{
    std::string a = base::toAnsi(positionNumber);
    a.resize(14, ' ');
    return base::fromAnsi(a);
}

std::string rtrim(std::string_view s)
{
    std::size_t n = s.size();
    while (n > 0 && s[n - 1] == ' ')
        --n;
    return std::string(s.substr(0, n));
}

std::string trim(std::string_view s)
{
    std::size_t a = 0;
    while (a < s.size() && s[a] == ' ')
        ++a;
    return rtrim(s.substr(a));
}

} // namespace lv::detail
