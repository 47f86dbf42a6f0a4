// The working half of the address print wizard, as plain functions over the
// address store and the two grids, so that the form stays a thin shell:
// the selection grid SS (its set-up, the fill from the criteria, the marks),
// the control grid of the serial-letter control file, and the actions that
// need no printing (control file, print mark, hand-over file).
//
// The selection grid SS:
//   column 1 the mark, "-1" chosen and "0" not (every row enters marked);
//   2 the match code Nr; 3 Nam1; 4 PLZ, "LndKen-PLZ" with a country code;
//   5 Ort; 6 the contact person's name and 7 its position from 1 (action 2
//   only); 8 the address's record number. A contact-person row (action 2,
//   the second and further persons of an address) fills 1, 2, 6, 7 and 8
//   and stands directly below its address row.
//
// The control grid holds the 28 columns of the serial-letter control file
// (header texts, widths and maximum lengths in ADRAuswahl.cpp); the file is
// the grid's own saved state (platform/grid SaveToFile).
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace grid {
class Spread;
}

namespace address {

class ADRV3Cls;

// The actions of the wizard (p_Aktion).
inline constexpr std::int16_t AktionListe = 0;
inline constexpr std::int16_t AktionEtiketten = 1;
inline constexpr std::int16_t AktionSteuerdatei = 2;
inline constexpr std::int16_t AktionDruckkennzeichen = 3;
inline constexpr std::int16_t AktionXMLExport = 4;
inline constexpr std::int16_t AktionUebergabe = 5;
inline constexpr std::int16_t AktionOutlook = 6;

// The criteria page as the user left it.
struct AuswahlKriterien {
    // The texts of the input fields Im(0) .. Im(17), as typed.
    std::array<std::string, 18> Im;
    // Address assignment: the table's list position (0 or below: none) and
    // the value box's list position (the value number is that plus 1).
    std::int16_t zuoAdrTabelle = 0;
    std::int16_t zuoAdrWert = -1;
    // Contact-person assignment (action 2), likewise.
    std::int16_t zuoPerTabelle = 0;
    std::int16_t zuoPerWert = -1;
    // The largest number of contact persons listed per address (1..100).
    std::int16_t maxAnsp = 1;
};

// Sets SS up as the selection grid: 8 columns, no rows, widths and header
// texts, columns 7 and 8 integer cells and hidden, column 6 hidden, the
// header row 1.2 times its height, extended row selection.
void AuswahlGridEinrichten(grid::Spread& SS);
// Sets the control grid up: 28 columns, no rows, header texts, widths and
// the edit cells with their maximum lengths; column 28 keeps the default
// cell.
void SteuerGridEinrichten(grid::Spread& SSSaveSB);

// Fills SS with the addresses that pass the criteria (every row marked),
// for action 2 with their contact persons. Shows the main window's progress.
void AuswahlFuellen(ADRV3Cls& adr, const AuswahlKriterien& k, std::int16_t aktion, grid::Spread& SS);

// Tests of the current address. krit is upper-cased and right-trimmed.
// True when krit occurs in first name and surname of a contact person
// written together (upper-cased, right-trimmed, no blank between); false
// for an empty krit.
bool AnsprechpersonPasst(ADRV3Cls& adr, const std::string& krit);
// True when one of the comma-separated terms of krit (at most 51 are
// taken, empty ones skipped) equals a branch code of the address, or
// matches it as a wildcard pattern when it holds "*" or "?". An address
// without branches never passes.
bool BranchePasst(ADRV3Cls& adr, const std::string& krit);
// True when a contact person of the address has the value in the table.
bool AnspZuordnungPasst(ADRV3Cls& adr, std::int16_t tabelle, std::int16_t wert);

// The mark of row: true when column 1 reads -1.
bool ZeileGewaehlt(const grid::Spread& SS, std::int32_t row);
// Toggles the mark of row (outside the rows: nothing).
void MarkeUmschalten(grid::Spread& SS, std::int32_t row);
// Clears the mark of every row (F5).
void AlleDemarkieren(grid::Spread& SS);
// The header click: the single sort key becomes col; none or descending
// becomes ascending, ascending descending (the grid keeps the order
// between clicks, whichever column is clicked); all rows are sorted.
void NachSpalteSortieren(grid::Spread& SS, std::int32_t col);

// Writes the control file from the marked rows of SS through the control
// grid: one letter row per marked row whose address still exists, in grid
// order. An empty path writes nothing and gives true. False when the file
// could not be written, with the reason in fehler; an existing file then
// stays as it was.
bool SteuerdateiErstellen(ADRV3Cls& adr, grid::Spread& SS, grid::Spread& SSSaveSB, const std::string& pfad,
                          std::string& fehler);

// Clears the print mark of every address, then sets it on the addresses of
// the marked rows (looked up by match code; vanished ones skipped).
void DruckkennzeichenSetzen(ADRV3Cls& adr, grid::Spread& SS);

// glTmpPf + "Adressexport.tmp".
std::string AdressexportDatei();
// Writes the hand-over file: column 2 of every marked row, one line each,
// ANSI, CR LF, created owner-only (mode 0600). No marked row gives an empty
// file. Errors of the file layer reach the caller.
void AdressexportSchreiben(const grid::Spread& SS, const std::string& pfad);

} // namespace address
