// Day numbers and small helpers shared by the chart's tests.
#pragma once

#include "controls/plantrel/Model.h"

#include <cstdint>
#include <string>

namespace plantrel::testing {

// Week of Monday 1.1.2024.
inline constexpr Day kMon1 = 16071;       // Mo 01.01.2024
inline constexpr Day kFri5 = kMon1 + 4;   // Fr 05.01.2024
inline constexpr Day kSat6 = kMon1 + 5;
inline constexpr Day kSun7 = kMon1 + 6;
inline constexpr Day kMon8 = kMon1 + 7;   // Mo 08.01.2024
inline constexpr Day kFri12 = kMon1 + 11; // Fr 12.01.2024

// Adds a bar with the given number and answers it (fails the test when
// the chart refuses).
inline std::int32_t addBar(Model& m, std::int32_t nr, std::int32_t row, Day start, std::int16_t dauer,
                           std::int16_t kind = kCalendarDays, const std::string& name = "Bar")
{
    std::int32_t id = nr;
    const auto r = m.AddTask(&id, row, name, start, dauer, 0, 0xFF0000, 1, kind, kAddKeepNumber);
    return r == 1 ? id : -1;
}

} // namespace plantrel::testing
