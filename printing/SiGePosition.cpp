/*
 * Reads one plan position from its fixed-layout record, taking each printed field from its own
 * byte offset.
 */
#include "printing/SiGePosition.h"

#include "core/DB_SatzIO.h"
#include "core/GLTyp.h"
#include "core/SatzFeld.h"

namespace printing {

SiGePosition LiesSiGePosition(std::int16_t kanal, std::int32_t satzNr)
{
    const std::string s = core::DB_GetSatz(kanal, satzNr, static_cast<std::int16_t>(core::PSGSatzLaenge));
    SiGePosition p;
    p.Nr = core::SF_GetText(s, 0, 10);
    p.Art = core::SF_GetI16(s, 10);
    p.Bezeichnung = core::SF_GetText(s, 12, 43);
    p.Gemeinsamkeit = core::SF_GetText(s, 55, 10);
    p.GewerkNr = core::SF_GetText(s, 65, 10);
    p.Beginn = core::SF_GetI32(s, 87);
    p.Dauer = core::SF_GetF64(s, 91);
    // Offsets count from 0. The five chain values start at 99, 103, 107, 111 and 115; the three
    // free columns start at 124, 139 and 154 and end where TaskID begins.
    for (std::size_t k = 0; k < 5; ++k)
        p.Kette[k] = core::SF_GetI32(s, 99 + 4 * k);
    for (std::size_t k = 0; k < 3; ++k)
        p.FreieSpalte[k] = core::SF_GetText(s, 124 + 15 * k, 15);
    p.TaskID = core::SF_GetI32(s, 169);
    return p;
}

} // namespace printing
