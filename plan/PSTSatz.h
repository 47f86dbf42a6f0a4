// PSTSatz: one search-table entry of a <base>.PST file (record length 128,
// data from record 2, sorted by the 11-character key Art + Nr in binary
// character order; record kind 90 of the engine). Kinds "1" to "5" sort
// before the lettered kinds.
//
// On disk (texts single-byte ANSI, left-aligned, blank-padded):
//   offset  width  field        meaning
//   0       1      Art          kind letter (table SuchTabArten)
//   1       10     Nr           code, upper case, unique within its kind
//   11      40     Bezeichnung  text
//   51      8      Wert         reserved, 8 zero bytes when created
//   59      69     Reserve      reserved, 69 NUL when created
//
// Updates change Bezeichnung only and keep the other bytes; Wert and Reserve
// are held as raw bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace plan {

inline constexpr int16_t PSTSatzLaenge = 128;
inline constexpr int32_t PSTErsterSatz = 2;
inline constexpr int16_t SuchTabArtAnzahl = 26;

struct PSTSatz {
    std::string Art = " ";                        // 1 character
    std::string Nr;                               // 10 characters, trailing blanks kept
    std::string Bezeichnung;                      // 40 characters, trailing blanks kept
    std::string Wert = std::string(8, '\0');      // raw bytes
    std::string Reserve = std::string(69, '\0');  // raw bytes
};

// One of the 26 search-table kinds, in the editor's order.
struct SuchTabArt {
    char Art;            // kind letter
    const char* Name;    // German kind name of the new-entry dialog and the import
    int32_t TextNr;      // language text of the display text; 0: Name is shown
    int16_t ShortCut;    // "&" before this character of the language text (0 none)
    int16_t LngNr;       // maximum code length
};
// Index 0 = kind 1 ("C") ... index 25 = kind 26 ("Q").
extern const std::array<SuchTabArt, 26> SuchTabArten;

// The kind number 1..26 of a letter, 0 for none.
int16_t SuchTabArtNr(char art);

std::string PSTSatzBytes(const PSTSatz& satz);
PSTSatz PSTSatzAus(const std::string& bytes);  // 128 bytes, error 5 otherwise
PSTSatz PSTSatzLesen(int16_t kanal, int32_t n);
// What a list shows of an entry: the kind letter, code and text without
// trailing blanks.
struct PSTZeile {
    char Art = ' ';
    std::string Nr;
    std::string Bezeichnung;
};
// Entries von..bis in one read (none when bis < von).
std::vector<PSTZeile> PSTZeilenLesen(int16_t kanal, int32_t von, int32_t bis);
void PSTSatzSchreiben(int16_t kanal, int32_t n, const PSTSatz& satz);

// Changes the text of entry n: reads the record, replaces Bezeichnung (cut
// or padded to 40) and writes the record back.
void PSTBezeichnungSchreiben(int16_t kanal, int32_t n, const std::string& text);

// The record number of the entry of kind art and code in the table open on
// kanal, at the count the file holds now (letzter is brought up to it), or 0
// when there is none. Called under the store lock, so that the number is
// still the entry's when it is written.
int32_t eintragFinden(int16_t kanal, int32_t& letzter, const std::string& art, const std::string& code);

} // namespace plan
