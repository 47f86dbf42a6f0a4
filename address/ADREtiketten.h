// The label settings of the Common settings root and what the label prints
// compute from them: the print server's measures of a label run, the
// single label's page layout in twips and its RTF text.
//
// Settings (REG_SZ texts in the user's number format, centimetres):
//   "AdETB" label width (default 8), "AdETH" label height (default 4),
//   "AdETlR" left and "AdEToR" top paper margin (default 0.2 each),
//   "AdETDr" the label printer's device name (default none).
// Every measure is kept within +-EtikettMassGrenze so that its hundredfold
// value (tenths of a millimetre) fits a 32-bit integer; a stored text that
// is no number reads as the default.
#pragma once

#include <cstdint>
#include <string>

namespace address {

inline constexpr float EtikettMassGrenze = 21474830.0f;

struct EtikettenEinstellungen {
    float breite = 8.0f;   // cm
    float hoehe = 4.0f;    // cm
    float links = 0.2f;    // cm
    float oben = 0.2f;     // cm
    std::string drucker;   // device name; empty: the print server's default
};

// Reads the five settings with their defaults.
EtikettenEinstellungen EtikettenLesen();
// Stores them: a width below 4 as 4, a height below 2 as 2, every measure
// bounded as above; the printer as given.
void EtikettenSchreiben(const EtikettenEinstellungen& e);

// A measure in centimetres as tenths of a millimetre: the single-precision
// product with 100, rounded half to even.
std::int32_t EtikettZehntelmm(float cm);

// The single label laid out on an A4 sheet (twips, 567 per centimetre): the
// text area is the label at its margins from the sheet's top left corner.
// A right or bottom margin that would be negative (a label beyond the
// sheet) is 0.
struct EtikettSeite {
    double breite = 0, hoehe = 0;                  // the text control's size
    double randL = 0, randO = 0, randR = 0, randU = 0;  // page margins
};
inline constexpr double A4BreiteTwips = 11906;
inline constexpr double A4HoeheTwips = 16837;
EtikettSeite EtikettLayout(const EtikettenEinstellungen& e);

// The address lines of the single label.
struct EtikettAdresse {
    std::string Ansprechperson, AdrAnrede, AdrName1, AdrName2, AdrStr, AdrPf, AdrPlz, AdrOrt, AdrLand;
};
// The label as one RTF document (Arial 11 pt): salutation when not empty,
// both name lines, the contact person in bold when not empty, street, box
// when not empty, postcode and town, the country line when not blank; each
// line ended by "\par ". The texts are escaped (see RTFText).
std::string EtikettRTF(const EtikettAdresse& a);
// A text as RTF characters: "\", "{" and "}" escaped with a backslash, a
// line break as "\line ", other control characters dropped, characters of
// Windows-1252 beyond ASCII as \'hh and the others as \uN? (N the signed
// 16-bit code unit, surrogate pairs for characters beyond the BMP).
std::string RTFText(const std::string& utf8);

} // namespace address
