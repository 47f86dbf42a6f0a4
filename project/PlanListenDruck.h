// The two plan lists printed from the project windows, each after the print
// choice dialog (printer or screen, first page):
// - DruckAuszuschreibendePos: "Auszuschreibende Positionen", the measures
//   of the plan that carry LV positions: number, designation and the trade
//   (number and designation from <project>.PGW) on one line, the measure's
//   LV-position text below from x 250. Other rows are not listed.
// - AendProtDrucken: "SiGe - Änderungsprotokoll", per entry its index,
//   date and editor on the first line and the note on the second.
// Both only read: a missing trades file leaves the trade designations out.
#pragma once

#include "project/modSG01.h"

#include <cstdint>
#include <vector>

namespace modSG01 {

void DruckAuszuschreibendePos(std::int16_t psgKan, std::int32_t psgInd, std::int16_t psfKan, std::int32_t psfInd);

// eintraege 1-based (index 0 unused); psgKan: the plan file for the
// project-designation lines (0: opened read-only for the purpose).
void AendProtDrucken(const std::vector<AendProtEintrag>& eintraege, std::int16_t psgKan);

} // namespace modSG01
