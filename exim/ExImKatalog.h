// The field catalogue of the exchange data kinds: for each kind the fields
// that an export or import can carry, in a fixed order, with caption and
// format code. Entry 0 is always the key field. Everybody else names a
// field by its caption, compared exactly, first entry in index order wins.
//
// Kinds (ExImDatenArt): 1 labour, 2 material, 3 equipment, 51 addresses,
// 100 LV positions, 200 LV prices, 300 personnel, 400 billing quantities;
// any other code gives an empty catalogue.
//
// Format codes: "M4".."M14" key or code text of that width, "a" text, "T"
// long text, "D" date, "0000"/"000"/"00" whole numbers with leading zeros,
// "#,0.0;;\ \" and its kin number masks (zero shown blank).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace exim {

namespace ExImDatenArt {
inline constexpr std::int16_t Lohn = 1;
inline constexpr std::int16_t Material = 2;
inline constexpr std::int16_t Geraet = 3;
inline constexpr std::int16_t Adressen = 51;
inline constexpr std::int16_t LVPositionen = 100;
inline constexpr std::int16_t LVPreise = 200;
inline constexpr std::int16_t Personal = 300;
inline constexpr std::int16_t Abrechnung = 400;
} // namespace ExImDatenArt

// The number masks of this program: prices and quantities with two
// decimals, resource and allocation values without decimals.
inline const std::string FormatPreis = "#,0.00;;\\ \\";
inline const std::string FormatMenge = "#,0.00;;\\ \\";
inline const std::string FormatResPreis = "#,0.;;\\ \\";
inline const std::string FormatUmlage = "#,0.;;\\ \\";
// How many unit-price shares are in use in this program ("Lohn",
// "Sonstiges").
inline constexpr std::int16_t EPAnteilAnzahl = 2;

struct FeldKatalog {
    std::vector<std::string> FeldNamen;  // captions, index 0 the key
    std::vector<std::string> FormList;   // format code per caption
    bool empty() const noexcept { return FeldNamen.empty(); }
    std::size_t size() const noexcept { return FeldNamen.size(); }
    // Index of the first entry equal to caption (exact), -1 when none.
    int indexOf(const std::string& caption) const;
};

// The catalogue of kind. Optionen matters for kind 200 only: bit 1 adds the
// first min(4, anteile) "EP-Anteil n", bit 2 "Einheitspreis", bit 4
// "Positionsbetrag". Numbered captions come from the screen texts as they
// are (a missing text in its marked form).
FeldKatalog KatalogBilden(std::int16_t kind, std::int16_t Optionen = 0, std::int16_t anteile = EPAnteilAnzahl);

// The caption that the window title gets for kind ("" for an unknown kind).
std::string KatalogTitel(std::int16_t kind);

} // namespace exim
