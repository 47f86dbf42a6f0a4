// The options of the schedule print as the project keeps them: section
// "BZP_DRUCKOPTIONEN" of the project's view file <project>.PSGA, one
// "key=value" line per option in a fixed order, keys and values in the
// ANSI code page. The plan editor's own sections of that file are left as
// they are; a box that is disabled in the dialog keeps its stored key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace printing {

struct BZPDruckOptionen {
    // Check-box values 0 to 9 (8 is not stored) and whether each is enabled.
    std::array<std::int16_t, 10> Chk{0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    std::array<bool, 10> ChkEnabled{true, true, true, true, true, true, true, true, true, true};
    // Character limits of the five text columns.
    std::array<std::int16_t, 5> LenSpin{10, 10, 10, 10, 10};
    std::int16_t Ausrichtung = 0;  // 0 portrait, 1 landscape, -1 none selected
    std::int16_t SeitenBreit = 1;
    std::int16_t SeitenHoch = 1;
    std::int16_t TextFaktor = 100;
    std::int16_t Plankopf = 0;     // 0 standard, 1 template, -1 none selected
    std::string PlankopfDatei;
};

inline constexpr const char* kBZPDruckSektion = "BZP_DRUCKOPTIONEN";

// Loads the section of datei into o: a missing file, section or key gives
// the key's default; a value that is no 16-bit number leaves the field as
// it was; an index other than 0 or 1 leaves the selection; disabled boxes
// 0 to 2 are neither read nor changed.
void DruckOptionenLaden(BZPDruckOptionen& o, const std::string& datei);
// Writes the keys in their order; disabled boxes 0 to 2 leave their keys
// as they are. A write that fails is skipped.
void DruckOptionenSpeichern(const BZPDruckOptionen& o, const std::string& datei);

} // namespace printing
