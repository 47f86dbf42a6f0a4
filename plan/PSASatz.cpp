// The later-works record: field conversion at the byte boundary, whole-record
// access through the engine's channels, and the template-path anchor.
#include "plan/PSASatz.h"

#include "core/DB_SatzIO.h"
#include "core/SatzFeld.h"
#include "platform/base/Error.h"

#include <cassert>

namespace plan {

// Converts later-works records between bytes and PSASatz, reads and writes them by number, and
// holds the wording of the seven text kinds. Parsing and building repeat the same offsets, so a
// change to one must be made in the other. Record 2 is treated differently: its first four bytes
// hold the start of the template path, and they are read and set on the raw bytes without going
// through PSASatz.
const std::array<SpArTextArt, 7> SpArTextArten = {{
    {"t", "Text", "Text", "Tx"},
    {"h", "Häufigkeit", "Häufigkeit", "Hä"},
    {"G", "Gefährdung", "Gefährdung", "Ge"},
    {"S", "Sicherheits- technische Einrichtung", "Sicherheitstechnische Einrichtung", "St"},
    {"p", "Pläne", "Pläne", "Pl"},
    {"l", "LV Positionen", "LV Positionen", "Po"},
    {"H", "Hinweis", "Hinweis", "Hi"},
}};

int32_t& PSASatz::TextStart(int16_t index)
{
    // Index 1 to 7 maps to Start[0] to Start[6]. The assert vanishes in builds with NDEBUG, so
    // callers must keep to the range themselves.
    assert(index >= 1 && index <= SpArTextAnzahl && "later-works text index 1..7");
    return Start[std::size_t(index - 1)];
}

int32_t PSASatz::TextStart(int16_t index) const
{
    assert(index >= 1 && index <= SpArTextAnzahl && "later-works text index 1..7");
    return Start[std::size_t(index - 1)];
}

std::string PSASatzBytes(const PSASatz& satz)
{
    std::string b(std::size_t(PSASatzLaenge), '\0');
    core::SatzPuffer p(b.data(), b.size());
    core::SF_PutText(p, 0, 10, satz.Nr);
    core::SF_PutI16(p, 10, satz.Art);
    core::SF_PutText(p, 12, 43, satz.Bezeichnung);
    // The seven starts lie back to back: i = 0 at 55, i = 6 at 79, ending just before the number
    // at 83.
    for (std::size_t i = 0; i < 7; ++i)
        core::SF_PutI32(p, 55 + 4 * i, satz.Start[i]);
    core::SF_PutI32(p, 83, satz.AenderungsTag);
    // The reserves are raw bytes: copied, cut or NUL-padded, never converted.
    b.replace(87, 1, (satz.Reserve1 + std::string(1, '\0')).substr(0, 1));
    b.replace(88, 40, (satz.Reserve + std::string(40, '\0')).substr(0, 40));
    return b;
}

PSASatz PSASatzAus(const std::string& bytes)
{
    // A wrong length raises error 5 before any field is read, as the offsets below assume a whole
    // record.
    if (bytes.size() != std::size_t(PSASatzLaenge))
        base::raiseError(5, "PSASatz: " + std::to_string(bytes.size()) + " bytes");
    core::SatzDaten d(bytes.data(), bytes.size());
    PSASatz s;
    s.Nr = core::SF_GetText(d, 0, 10);
    s.Art = core::SF_GetI16(d, 10);
    s.Bezeichnung = core::SF_GetText(d, 12, 43);
    for (std::size_t i = 0; i < 7; ++i)
        s.Start[i] = core::SF_GetI32(d, 55 + 4 * i);
    s.AenderungsTag = core::SF_GetI32(d, 83);
    s.Reserve1 = bytes.substr(87, 1);
    s.Reserve = bytes.substr(88, 40);
    return s;
}

PSASatz PSASatzLesen(int16_t kanal, int32_t n)
{
    return PSASatzAus(core::DB_GetSatz(kanal, n, PSASatzLaenge));
}

void PSASatzSchreiben(int16_t kanal, int32_t n, const PSASatz& satz)
{
    core::DB_PutSatz(kanal, n, PSASatzLaenge, PSASatzBytes(satz));
}

int32_t PSAVorlagepfadStart(int16_t kanal)
{
    std::string b = core::DB_GetSatz(kanal, 2, PSASatzLaenge);
    return core::SF_GetI32(core::SatzDaten(b.data(), b.size()), 0);
}

void PSAVorlagepfadStartSetzen(int16_t kanal, int32_t start)
{
    // The record is read first and written back whole, so that everything behind its first four
    // bytes is kept.
    std::string b = core::DB_GetSatz(kanal, 2, PSASatzLaenge);
    core::SF_PutI32(core::SatzPuffer(b.data(), b.size()), 0, start);
    core::DB_PutSatz(kanal, 2, PSASatzLaenge, b);
}

// The length without trailing blanks decides: "12  " counts 2 and gives 0, "123" gives 1. An empty
// or blank number gives 0.
int16_t PSAArtAusNummer(const std::string& nr)
{
    std::size_t n = nr.find_last_not_of(' ');
    std::size_t len = 0;  // characters, not UTF-8 bytes
    // For a blank number n is npos, the largest value, which i <= n alone would not stop at; the
    // first test ends the loop.
    for (std::size_t i = 0; n != std::string::npos && i <= n; ++i)
        if ((static_cast<unsigned char>(nr[i]) & 0xC0) != 0x80)
            ++len;
    return len <= 2 ? 0 : 1;
}

} // namespace plan
