// GWSatz: one trade of <project>.PGW (record length 512, data from record 2,
// sorted by Nr; record kind 160 of the engine). The Projektzuordnung is a
// block chain in <project>.PLT (117 characters per block, kind letter blank,
// no owner key, at most 9 blocks).
//
// On disk (integers little-endian; texts single-byte ANSI, left-aligned,
// blank-padded):
//   offset  width  type  field
//   0       10     text  Nr                     unique key, upper case
//   10      43     text  Bezeichnung
//   53      10     text  AdrNr                  address number in STAMM___.ADR
//   63      30     text  Name1
//   93      30     text  Name2
//   123     30     text  ZHd                    contact ("z.Hd."), never from the store
//   153     30     text  Strasse
//   183     7      text  PLZ                    [country mark "-"] postcode
//   190     30     text  Ort
//   220     30     text  Telefon
//   250     30     text  Fax
//   280     4      i32   ProjektzuordnungStart  0 = none
//   284     228    bytes Reserve                228 NUL when created
//
// Writers read, change and write the whole record; the reserve is held as
// raw bytes. A text longer than its field is cut when the record is built.
#pragma once

#include <cstdint>
#include <string>

namespace plan {

inline constexpr int16_t GWSatzLaenge = 512;
inline constexpr int32_t GWErsterSatz = 2;
// Projektzuordnung chain: characters per block and the chain table's bound
// (at most 9 blocks).
inline constexpr int16_t GWBlockText = 117;
inline constexpr int32_t GWKettenMax = 10;

struct GWSatz {
    std::string Nr;
    std::string Bezeichnung;
    std::string AdrNr;
    std::string Name1;
    std::string Name2;
    std::string ZHd;
    std::string Strasse;
    std::string PLZ;
    std::string Ort;
    std::string Telefon;
    std::string Fax;
    int32_t ProjektzuordnungStart = 0;
    std::string Reserve = std::string(228, '\0');  // raw bytes
};

// One text field of the record: offset and width.
struct GWFeld {
    std::string GWSatz::*feld;
    std::size_t offset;
    std::size_t breite;
};
// The eleven text fields in record order.
extern const GWFeld GWTextFelder[11];

std::string GWSatzBytes(const GWSatz& satz);
GWSatz GWSatzAus(const std::string& bytes);  // 512 bytes, error 5 otherwise
GWSatz GWSatzLesen(int16_t kanal, int32_t n);
void GWSatzSchreiben(int16_t kanal, int32_t n, const GWSatz& satz);

} // namespace plan
