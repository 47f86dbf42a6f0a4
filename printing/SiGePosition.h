// A plan position (record 21 on of <project>.PSG) as the print routines
// read it: only the fields they print, texts as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace printing {

// A plan position as the row printers read it (record 21 on of .PSG).
struct SiGePosition {
    std::string Nr;             // 10 characters as stored (owner key of the texts)
    std::int16_t Art = 0;       // 0 trade row, 1 hazard, 2 measure, 3 common installation
    std::string Bezeichnung;
    std::string Gemeinsamkeit;
    std::string GewerkNr;
    std::int32_t Beginn = 0;
    double Dauer = 0;
    std::array<std::int32_t, 5> Kette{};  // T, L, R, P, A
    std::array<std::string, 3> FreieSpalte;
    std::int32_t TaskID = 0;
};
SiGePosition LiesSiGePosition(std::int16_t kanal, std::int32_t satzNr);

// The chain letters in the order of SiGePosition::Kette.
inline constexpr const char* kSiGeKettenArten[5] = {"T", "L", "R", "P", "A"};

} // namespace printing
