// The trade record: field conversion at the byte boundary and whole-record
// access through the engine's channels.
#include "plan/GWSatz.h"

#include "core/DB_SatzIO.h"
#include "core/SatzFeld.h"
#include "platform/base/Error.h"

namespace plan {

// Turns trade records into GWSatz values and back, and reads and writes them by record number.
// Building and parsing walk this same table, so a text field's place is set once for both; the
// number at 280 and the raw reserve from 284 are handled apart.
const GWFeld GWTextFelder[11] = {
    {&GWSatz::Nr, 0, 10},        {&GWSatz::Bezeichnung, 10, 43}, {&GWSatz::AdrNr, 53, 10},
    {&GWSatz::Name1, 63, 30},    {&GWSatz::Name2, 93, 30},       {&GWSatz::ZHd, 123, 30},
    {&GWSatz::Strasse, 153, 30}, {&GWSatz::PLZ, 183, 7},         {&GWSatz::Ort, 190, 30},
    {&GWSatz::Telefon, 220, 30}, {&GWSatz::Fax, 250, 30},
};

std::string GWSatzBytes(const GWSatz& satz)
{
    std::string b(std::size_t(GWSatzLaenge), '\0');
    core::SatzPuffer p(b.data(), b.size());
    for (const GWFeld& f : GWTextFelder)
        core::SF_PutText(p, f.offset, f.breite, satz.*(f.feld));
    core::SF_PutI32(p, 280, satz.ProjektzuordnungStart);
    // Padding before cutting makes the reserve exactly 228 bytes: 3 bytes gain 225 NULs, 300 lose
    // the last 72, and b stays 512 long.
    b.replace(284, 228, (satz.Reserve + std::string(228, '\0')).substr(0, 228));
    return b;
}

GWSatz GWSatzAus(const std::string& bytes)
{
    // Checked first because the fixed offsets below need a full record.
    if (bytes.size() != std::size_t(GWSatzLaenge))
        base::raiseError(5, "GWSatz: " + std::to_string(bytes.size()) + " bytes");
    core::SatzDaten d(bytes.data(), bytes.size());
    GWSatz s;
    for (const GWFeld& f : GWTextFelder)
        s.*(f.feld) = core::SF_GetText(d, f.offset, f.breite);
    s.ProjektzuordnungStart = core::SF_GetI32(d, 280);
    s.Reserve = bytes.substr(284, 228);
    return s;
}

GWSatz GWSatzLesen(int16_t kanal, int32_t n)
{
    return GWSatzAus(core::DB_GetSatz(kanal, n, GWSatzLaenge));
}

void GWSatzSchreiben(int16_t kanal, int32_t n, const GWSatz& satz)
{
    core::DB_PutSatz(kanal, n, GWSatzLaenge, GWSatzBytes(satz));
}

} // namespace plan
