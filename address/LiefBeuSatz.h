// The supplier-evaluation record LiefBeuSatz of STAMM___.ADB: 256-byte
// records, record 1 the file header, evaluations from record 2 in ascending
// order of their 68-byte key (match code, site, trade). 244 bytes are the
// record; the last 12 are never written. Texts single-byte ANSI, left-aligned
// and blank-padded; integers little-endian and signed.
//   offset  width  field
//   0       10     AdrMatch    match code of the evaluated address
//   10      43     Baust       site
//   53      15     Gew         trade
//   68      30     SubBL       site manager of the subcontractor
//   98      30     SubPol      foreman of the subcontractor
//   128     30     EigBL       own site manager
//   158     30     EigOBL      own senior site manager
//   188     6      eUser       created by
//   194     4      i32 Edat    created on (day number, 0 = none)
//   198     6      uUser       changed by
//   204     4      i32 uDat    changed on
//   208     6      LstEdtUser  last edited by
//   214     4      i32 LstEdtDat last edited on
//   218     20     10 x i16 Note(1..10)  marks times 100
//   238     2      i16 GesNote total mark times 100
//   240     4      i32 TextStart first block of the text (chain L of
//                  STAMM___.ADF, the match code as owner; 0 = none)
#pragma once

#include "address/ADRSatz.h"

#include <cstddef>
#include <cstdint>

namespace address {

inline constexpr std::int16_t ADBSatzLaenge = 256;
inline constexpr std::size_t LiefBeuSatzLaenge = 244;

namespace liefbeu {
inline constexpr ADRFeld AdrMatch{0, 10}, Baust{10, 43}, Gew{53, 15}, SubBL{68, 30}, SubPol{98, 30},
    EigBL{128, 30}, EigOBL{158, 30}, eUser{188, 6}, uUser{198, 6}, LstEdtUser{208, 6};
inline constexpr std::size_t offEdat = 194, offUDat = 204, offLstEdtDat = 214, offNote = 218, offGesNote = 238,
                             offTextStart = 240;
}  // namespace liefbeu

} // namespace address
