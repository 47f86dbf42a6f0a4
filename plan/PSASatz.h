// PSASatz: one later-works record of <project>.PSA (record length 128, data
// from record 21, sorted by Nr; record kind 170 of the engine). Texts are
// not in the record: each of the seven is a block chain in <project>.PSF
// (107 characters per block, owner key = Nr as stored, 10 characters) and
// the record holds the first block of each chain (0 = no text).
//
// On disk (integers little-endian and signed; texts single-byte ANSI,
// left-aligned, blank-padded, no terminator):
//   offset  width  type  field
//   0       10     text  Nr                 unique key, upper case
//   10      2      i16   Art                0 group row, 1 entry
//   12      43     text  Bezeichnung
//   55      4      i32   TextStart          chain "t"
//   59      4      i32   HaeufigkeitStart   chain "h"
//   63      4      i32   GefaehrdungStart   chain "G"
//   67      4      i32   EinrichtungStart   chain "S"
//   71      4      i32   PlaeneStart        chain "p"
//   75      4      i32   LVPositionenStart  chain "l"
//   79      4      i32   HinweisStart       chain "H"
//   83      4      i32   AenderungsTag      day number of the last change
//   87      1      text  Reserve1           one blank when created
//   88      40     text  Reserve            40 NUL when created
//
// Record 2, bytes 0 to 3: the chain start in <project>.PSF of the path of
// the later-works template project (0 = none).
//
// Writers read the whole record, change their fields and write the whole
// record back: the reserves keep their bytes exactly (they are held as raw
// bytes, never converted).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plan {

inline constexpr int16_t PSASatzLaenge = 128;
inline constexpr int32_t PSAErsterSatz = 21;
inline constexpr int16_t SpArTextAnzahl = 7;
// Characters per block of a later-works text chain, and the chain table's
// upper bound used by the mask and the text editor (at most 10000 blocks).
inline constexpr int16_t SpArBlockText = 107;
inline constexpr int32_t SpArKettenMax = 10001;

struct PSASatz {
    std::string Nr;                   // 10 characters, trailing blanks kept
    int16_t Art = 0;                  // 0 group row, 1 entry
    std::string Bezeichnung;          // 43 characters, trailing blanks kept
    std::array<int32_t, 7> Start{};   // chain starts of the texts 1..7 (index 0 = text 1)
    int32_t AenderungsTag = 0;
    std::string Reserve1 = " ";       // 1 raw byte
    std::string Reserve = std::string(40, '\0');  // 40 raw bytes

    // Chain start of text index 1..7 (table SpArTextArten).
    int32_t& TextStart(int16_t index);
    int32_t TextStart(int16_t index) const;
};

// One of the seven texts of a later-works record.
struct SpArTextArt {
    const char* Kennung;      // kind letter of its chain ("t", "h", "G" ...)
    const char* Bezeichnung;  // label in the mask
    const char* Titel;        // title of the text editor
    const char* Marker;       // header of its marker column in the table
};
// Index 0 = text 1 ("t") ... index 6 = text 7 ("H").
extern const std::array<SpArTextArt, 7> SpArTextArten;

// The record as its 128 bytes, and back (bytes must be 128 long, error 5).
std::string PSASatzBytes(const PSASatz& satz);
PSASatz PSASatzAus(const std::string& bytes);

// Reads and writes record n through an open .PSA channel.
PSASatz PSASatzLesen(int16_t kanal, int32_t n);
void PSASatzSchreiben(int16_t kanal, int32_t n, const PSASatz& satz);

// The template-path chain start of record 2, bytes 0 to 3.
int32_t PSAVorlagepfadStart(int16_t kanal);
void PSAVorlagepfadStartSetzen(int16_t kanal, int32_t start);

// Kind of a new record from its number: 0 for 1 or 2 characters (trailing
// blanks not counted), else 1.
int16_t PSAArtAusNummer(const std::string& nr);

} // namespace plan
