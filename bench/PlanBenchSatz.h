// The position record the plan benches fill their plans with: number i
// ("00042"), kind art, designation "Position 00042", with balken a start
// and a duration of 1 to 20 days, change date, blue bar of pattern 1.
#pragma once

#include "core/SatzFeld.h"
#include "core/GLTyp.h"

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace planbench {

inline std::string positionsSatz(std::int32_t i, std::int16_t art, bool balken)
{
    std::string s(core::PSGSatzLaenge, ' ');
    std::span<char> w(s.data(), s.size());
    char nr[16];
    std::snprintf(nr, sizeof nr, "%05d", i);
    core::SF_PutText(w, 0, 10, nr);
    core::SF_PutI16(w, 10, art);
    core::SF_PutText(w, 12, 43, std::string("Position ") + nr);
    core::SF_PutI32(w, 87, balken ? 16000 + i % 300 : 0);
    core::SF_PutF64(w, 91, balken ? 1 + i % 20 : 0);
    for (int k = 0; k < 5; ++k)
        core::SF_PutI32(w, std::size_t(99 + 4 * k), 0);
    core::SF_PutI32(w, 119, 16000);
    core::SF_PutI32(w, 169, 0);
    core::SF_PutI32(w, 173, 0xFF0000);
    core::SF_PutI16(w, 177, 1);
    return s;
}

} // namespace planbench
