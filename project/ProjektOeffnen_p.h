// Opening the record file (.PSG) and text file (.PSF) of the current project
// together, shared by the project windows that work on both.
#pragma once

#include "core/DB_Datei.h"
#include "core/MainWindowLink.h"

#include <cstdint>
#include <string>

namespace project::detail {

// Opens both files of core::AktProjekt. When either cannot be opened
// (DB_Open has shown why), both are closed again and the result is false.
inline bool PsgPsfOeffnen(int16_t& psgKan, int32_t& psgInd, bool& psgOffen,
                          int16_t& psfKan, int32_t& psfInd, bool& psfOffen)
{
    std::string psg = core::AktProjekt + ".PSG";
    std::string psf = core::AktProjekt + ".PSF";
    core::DB_Open(psg, core::DBZugriffRandom, psgKan, psgInd, psgOffen);
    if (psgKan != 0)
        core::DB_Open(psf, core::DBZugriffBinaer, psfKan, psfInd, psfOffen);
    if (psgKan == 0 || psfKan == 0) {
        core::DB_Close(psgKan, psgOffen);
        core::DB_Close(psfKan, psfOffen);
        return false;
    }
    return true;
}

} // namespace project::detail
