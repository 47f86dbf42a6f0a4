// PSGSatz: one position of a SiGe plan in <project>.PSG (record length 256,
// positions from record 21, sorted by number; record kind 150 of the
// engine). Records 1 to 20 are the plan's header. The five long texts are
// block chains in <project>.PSF; the record holds the first block of each.
//
// On disk (integers little-endian and signed; texts single-byte ANSI,
// left-aligned, blank-padded, no terminator):
//   offset  width  type  field
//   0       10     text  Nr              position number, the key
//   10      2      i16   Art             0 trade row, 1 hazard, 2 measure, 3 common installation
//   12      43     text  Bezeichnung
//   55      10     text  Gemeinsamkeit
//   65      10     text  GewerkNr        responsible trade
//   75      12     i32   Reserviert[3]   0 when created, kept by every writer
//   87      4      i32   Beginn          earliest start (day number, 0 none)
//   91      8      f64   Dauer           duration in days
//   99      20     i32   Start[5]        chain starts of T, L, R, P, A (0 = no text)
//   119     4      i32   AendDatum       day number of the last change
//   123     1      raw   Reserve1        one blank when created
//   124     45     text  FreieSpalte[3]  15 characters each
//   169     4      i32   TaskID          the bar's task number, 0 = no bar
//   173     4      i32   Farbe           bar colour 0x00BBGGRR
//   177     2      i16   Muster          bar pattern
//   179     4      raw   Reserve4        four zero bytes when created
//   183     73     raw   Reserve         73 NUL when created
//
// Record 2, bytes 0 to 3: the chain start in <project>.PSF of the path of
// the plan's template project (0 = none).
//
// Writers read the whole record, change their fields and write the whole
// record back: the reserves are held as raw bytes and keep them exactly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plan {

inline constexpr int16_t PSGSatzLaenge = 256;
inline constexpr int32_t PSGErsterSatz = 21;
inline constexpr int16_t PosTextAnzahl = 5;
// Characters per block of a position text; the chain array's upper bound
// (index 1..10001, so at most 10000 blocks).
inline constexpr int16_t PosBlockText = 107;
inline constexpr int32_t PosKettenMax = 10001;

struct PSGSatz {
    std::string Nr;                                  // 10 characters
    int16_t Art = 0;
    std::string Bezeichnung;                         // 43 characters
    std::string Gemeinsamkeit;                       // 10 characters
    std::string GewerkNr;                            // 10 characters
    std::array<int32_t, 3> Reserviert{};
    int32_t Beginn = 0;
    double Dauer = 0.0;
    std::array<int32_t, 5> Start{};                  // T, L, R, P, A
    int32_t AendDatum = 0;
    std::string Reserve1 = " ";                      // 1 raw byte
    std::array<std::string, 3> FreieSpalte;          // 15 characters each
    int32_t TaskID = 0;
    int32_t Farbe = 0;
    int16_t Muster = 0;
    std::string Reserve4 = std::string(4, '\0');     // 4 raw bytes
    std::string Reserve = std::string(73, '\0');     // 73 raw bytes
};

// One of the five texts of a position.
struct PosTextArt {
    const char* Kennung;  // kind letter of its chain
    const char* Name;     // its name in the window's tab and in messages
};
// Index 0 = "T" (text) ... 4 = "A" (notes).
extern const std::array<PosTextArt, 5> PosTextArten;

// The record as its 256 bytes, and back (bytes must be 256 long, error 5).
std::string PSGSatzBytes(const PSGSatz& satz);
PSGSatz PSGSatzAus(const std::string& bytes);
// A new record as InitPSGSatz makes it.
PSGSatz PSGSatzNeu();

// Record n through an open .PSG channel.
PSGSatz PSGSatzLesen(int16_t kanal, int32_t n);
void PSGSatzSchreiben(int16_t kanal, int32_t n, const PSGSatz& satz);

// Kind of a new position from its number: 0 for 1 or 2 characters, 1 for 3
// or 4, 2 for more (trailing blanks not counted; empty gives 0).
int16_t PSGArtAusNummer(const std::string& nr);

// The template-path chain start in record 2, bytes 0 to 3.
int32_t PSGVorlagepfadStart(int16_t kanal);
void PSGVorlagepfadStartSetzen(int16_t kanal, int32_t start);

// A fresh chain array for a text: 10,001 entries from index 1, entry 1 =
// start.
std::vector<int32_t> PosKette(int32_t start);

// Reads text i (0..4) of position nr from the block file into UTF-8;
// kette (made by PosKette) receives the chain's blocks for a later write.
// Start 0 or below gives an empty text.
std::string PosTextLesen(int16_t psfKan, int32_t& psfInd, int16_t i, const std::string& nr,
                         std::vector<int32_t>& kette);
// Writes text i (UTF-8) over the blocks of kette; kette[1] becomes the
// chain start (0 for an empty text). A text too long for 10000 blocks is
// not written: message 18995 names the position and the text, kette[1]
// keeps the former start and the result is false.
bool PosTextSchreiben(int16_t psfKan, int32_t& psfInd, int16_t i, const std::string& nr,
                      std::vector<int32_t>& kette, const std::string& text);

} // namespace plan
