// The converters of the resource kinds: 1 labour (LohnSatz of the .BML),
// 2 material (MaterialSatz of the .BMM), 3 equipment (GeraetSatz of the
// .BMG), each record 220 bytes with the kind letter at 0 and the 14-character
// key at 1. A converter handles one field of a record per call, found by
// comparing the name with the kind's catalogue in index order.
//
// Import: the key is always written; every other field k only under the
// write rule of the import options (element 10 + k). Numbers go through
// ZahlNormieren; a whole number or day number that does not fit its 16-bit
// field, or a real beyond the 4-byte range, raises error 6 naming the field
// (the engine stops at that row). Long texts ("T") and notes ("A") are
// chains of 102 characters per block in the resource block file, owner key
// the kind letter and the key.
//
// Export: the value of one field of the record (empty for an unknown name).
// Surcharge codes outside 0 to 99 are empty; the surcharge sum is 0 (no
// surcharge rates are kept), empty when a code lies outside -1 to 99.
//
// Without an open block file (channel 0) long texts read as empty and an
// import leaves the record's chain fields as they are.
#pragma once

#include "exim/ExImLauf.h"

#include <cstdint>
#include <string>

namespace exim {

void ImportLohn(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& opts,
                base::Variant& value, RessourcenTexte& bm);
void ImportMaterial(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& opts,
                    base::Variant& value, RessourcenTexte& bm);
void ImportGeraet(std::string& satz, const FeldKatalog& kat, const std::string& feld, const ImportOptionen& opts,
                  base::Variant& value, RessourcenTexte& bm);

// satz is not const for the equipment record: its two-character code is
// migrated in the buffer on the way (G_MigrateKz2).
base::Variant ExpWertLohn(std::string& satz, const FeldKatalog& kat, const std::string& feld, RessourcenTexte& bm);
base::Variant ExpWertMaterial(std::string& satz, const FeldKatalog& kat, const std::string& feld,
                              RessourcenTexte& bm);
base::Variant ExpWertGeraet(std::string& satz, const FeldKatalog& kat, const std::string& feld, RessourcenTexte& bm);

} // namespace exim
