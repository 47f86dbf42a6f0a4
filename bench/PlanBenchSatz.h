// The position record the plan benches fill their plans with: number i
// ("00042"), kind art, designation "Position 00042", with balken a start
// and a duration of 1 to 20 days, change date, blue bar of pattern 1.
#pragma once

#include "core/DB_Datei.h"
#include "core/SatzFeld.h"
#include "core/GLTyp.h"
#include "project/SatzKanal.h"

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

// The record file of a plan of n positions (satz(i) for i = 1..n from
// record 21 on) and its empty block file, for the project path projekt.
inline void planSchreiben(const std::string& projekt, std::int32_t n, std::string (*satz)(std::int32_t))
{
    std::int16_t ch = 0;
    std::int32_t letzter = 0;
    bool offen = false;
    std::string psg = projekt + ".PSG", psf = projekt + ".PSF";
    core::DB_Open(psg, core::DBZugriffRandom, ch, letzter, offen);
    for (std::int32_t i = 1; i <= n; ++i)
        project::SatzSchreiben(ch, 20 + i, 256, satz(i));
    core::DB_SetLastSatzNr(20 + n, ch);
    core::DB_Close(ch, false);
    core::DB_Open(psf, core::DBZugriffBinaer, ch, letzter, offen);
    core::DB_Close(ch, false);
}

} // namespace planbench
