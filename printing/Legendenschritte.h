// Legend layouts as data: a layout is a list of caption steps, each one
// text call of the print server at the current line, and one interpreter
// draws them. Also the tests that legend values are put to.
#pragma once

#include "platform/base/Variant.h"
#include "printserver/PrevoraTypes.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace prevora {
class PrevoraCls;
}

namespace printing {

// x of a caption that ends at the right edge of the net print area; read
// anew from the server at every use.
inline constexpr std::int32_t kRechterRand = -1;

// Where the text of a caption comes from.
struct Beschriftung {
    enum class Art { Keine, Text, Druckertext, Legendenwert };
    Art art = Art::Keine;
    const char* text = "";  // Art::Text
    std::int32_t nummer = 0; // printer text number, or legend value 1 to 10

    static constexpr Beschriftung keine() { return {}; }
    static constexpr Beschriftung literal(const char* t) { return {Art::Text, t, 0}; }
    static constexpr Beschriftung druck(std::int32_t n) { return {Art::Druckertext, "", n}; }
    static constexpr Beschriftung wert(std::int32_t i) { return {Art::Legendenwert, "", i}; }
};

// One caption step. A step without a caption only feeds a line when lf is
// set. Bedingung 0 always holds; other numbers are asked of the layout's
// condition function.
struct Legendenschritt {
    std::int32_t x = 0;
    Beschriftung quelle;
    prevora::PREVORA_AUSRICHTUNG ausrichtung = prevora::AUSRICHTUNG_links;
    int bedingung = 0;
    bool lf = false;
};

using Bedingungsfrage = std::function<bool(int bedingung)>;

// Draws the steps in order at the server's current Y. An error (a Null
// legend value, a failing server call) ends the block at that step and
// passes on; what was drawn stays.
void ZeichneSchritte(prevora::PrevoraCls& pp, std::span<const Legendenschritt> schritte,
                     const Bedingungsfrage& frage = {});

// The text of a caption source (legend values through CStr: Null raises 94).
std::string TextVon(const Beschriftung& quelle);

// The tests of legend values: True holds for Boolean True and -1, False for
// Boolean False, 0 and Empty; Null fails both.
bool IstWahr(const base::Variant& v);
bool IstFalsch(const base::Variant& v);
// A selection by number: the whole number a value equals, Empty counting
// as 0; nothing for Null, fractions and texts, so no case matches.
std::optional<std::int32_t> Auswahl(const base::Variant& v);
// True when the value trimmed of blanks is no empty text (Null counts as empty).
bool IstGesetzt(const base::Variant& v);

} // namespace printing
