// The model of the LV position search: the lazy fill of the list (only the
// rows in view that are still empty), the word search over short text, long
// text and note, the narrowing of its hits by hidden rows, and the type-ahead
// by position number. Plain functions over the open files; the window maps
// their rows onto its grids.
//
// Kept true: a row is read from the file once; the word search reads the
// .PLV sequentially in blocks of 50 records (19,200 bytes) and opens the
// .PLT only when long texts or notes are searched, and reads its sound
// chains from memory (a damaged one through the engine, which reports it).
// A stop request ends a
// fill or search at its next record, with what it found so far.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lv {

class LVSatz;

// The 69 characters that type-ahead accepts (the last one a blank).
inline constexpr std::string_view LVSuchZeichen =
    "1234567890qwertzuiopasdfghjklyxcvbnmQWERTZUIOPASDFGHJKLYXCVBNM+*-/._ ";
// Rows one list fill writes below the top row.
inline constexpr int16_t LVFuellAnzahl = 50;
// The position records one read of the word search takes.
inline constexpr int32_t LVSuchBlockSaetze = 50;

// True for the kind codes of group headings: HG OG LG UG U1 U2. Codes are
// compared whole, so "GO" or "GL" (across two codes) are no headings.
bool LVGruppenArt(std::string_view posArt);
// True for the kinds shown without unit price: the headings, "GP" and "--".
bool LVOhnePreisArt(std::string_view posArt);

// One row of the list or of the result grid.
struct LVZeile {
    std::string oz;        // position number
    std::string kurztext;  // short text (43 characters)
    double ep = 0;         // unit price: sum of the four shares, 0 for LVOhnePreisArt
    double menge = 0;      // quantity
    std::string einheit;   // unit
    int32_t satzNr = 0;    // record number in the .PLV
    bool bdPtr = false;    // "X" column: BDPtr above 1
    bool gruppe = false;   // emphasised over all columns (a heading)
};

// The row of record satzNr; texts trimmed (the list) or as stored (hits).
LVZeile LVZeileVon(const LVSatz& satz, int32_t satzNr, bool getrimmt);

// The list as the fill sees it: row r shows record r + 40.
class LVListe {
public:
    virtual ~LVListe() = default;
    virtual int32_t oberzeile() const = 0;
    // True when column 1 of row r is empty after trimming.
    virtual bool leer(int32_t r) const = 0;
    virtual void schreibe(int32_t r, const LVZeile& zeile) = 0;
    virtual void neuZeichnen(bool an) = 0;
};

// Fills the empty rows from the top row to top + fillCount (at most the last
// record number - 40) from the .PLV behind channel; rows that show a number
// are not read again. Returns the rows written. A last record number beyond
// the file raises 63 naming the file; stop() true ends at the next row.
int32_t LVSucheSSFuellen(LVListe& liste, int16_t channel, int32_t lastRecord, int16_t fillCount,
                         const std::function<bool()>& stop = {});

// What a new search looks for: the input of the search field and the scope.
struct LVSuchAuftrag {
    std::string eingabe;
    bool kurztext = true;
    bool langtext = false;
    bool notiz = false;
};

// Folds a search text: a to z and ä ö ü to capitals.
std::string LVSuchFalten(std::string text);

// The words of one search, prepared for texts as the files store them
// (single bytes of the ANSI code page): a text is folded byte by byte
// through tables of 256 entries into buffers reused from text to text, so
// a record costs no conversion to UTF-8 and no allocation. It finds what
// the folded UTF-8 text would give: the first word as typed in the text
// folded with LVSuchFalten, and every word without regard to case, as
// G_SearchWords compares them.
class LVSuchWoerter {
public:
    // The input split as G_SearchWords splits it (after LVSuchFalten);
    // more than 10 words raise 9. Tables of the current ANSI code page.
    explicit LVSuchWoerter(const std::string& eingabe);

    // Appends the stored text ansi to ziel, folded with LVSuchFalten.
    void falten(std::string& ziel, std::string_view ansi) const;
    // True when the text built by falten is a hit.
    bool trifft(std::string_view gefaltet);

private:
    std::string exakt_;           // byte -> its form after LVSuchFalten
    std::string klasse_;          // byte -> the first byte equal to it regardless of case
    std::string erstes_;          // the first word, folded like the texts
    std::vector<std::string> woerter_;  // every word as bytes of klasse_
    bool moeglich_ = true;        // false: a word holds a character no stored text holds
    std::string klein_;           // the text through klasse_, reused
};

// The new search over <base>.PLV (and .PLT for long texts and notes): every
// record whose search text (short text, blank, long text, blank, note, each
// folded) holds the first word and every word of the input; the hits in
// file order, texts as stored. Missing files give no hits; stop() true ends
// the run at the next record with the hits so far. An input of more than
// 10 words raises 9.
std::vector<LVZeile> LVTextSuche(const std::string& base, const LVSuchAuftrag& auftrag,
                                 const std::function<bool()>& stop = {});

// Narrowing: tests each short text (rows 1.. of kurztexte, entry 0 unused)
// folded against every word of eingabe; a row that fails becomes hidden,
// rows hidden before stay hidden. Returns the first shown row that passes,
// 0 when none (the next search then starts anew).
int32_t LVSucheEinengen(const std::string& eingabe, const std::vector<std::string>& kurztexte,
                        std::vector<bool>& verborgen);

// The type-ahead state of one grid.
struct LVTippZustand {
    std::string text;   // at most 14 characters, upper case
    int32_t start = 0;  // where the next scan begins (record or row)
};
inline constexpr std::size_t LVTippMax = 14;

// A key typed in a grid (KeyAscii; 8 Backspace). anfang: the grid's first
// record or row. Returns false when the key changes nothing (not in the
// search set, or the text already holds 14 characters); otherwise the text
// is updated, the start reset to anfang for Backspace and for a text of one
// character, and a scan follows.
bool LVTippTaste(LVTippZustand& z, int keyAscii, int32_t anfang);

// The first index from start to ende whose key (from schluessel) is not
// below text in plain byte order; 0 when none.
int32_t LVTippSuchen(const std::string& text, int32_t start, int32_t ende,
                     const std::function<std::string(int32_t)>& schluessel);

// The list's type-ahead scan over the .PLV behind channel: the first record
// from start to lastRecord whose 14-character OZ (trailing blanks kept) is
// not below text; 0 when none. Reads in blocks of 50 records.
int32_t LVTippSuchenDatei(const std::string& text, int32_t start, int32_t lastRecord, int16_t channel);

} // namespace lv
