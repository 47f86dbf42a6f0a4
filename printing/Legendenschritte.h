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
#include <string_view>

namespace prevora {
class PrevoraCls;
}

namespace printing {

// x of a caption that ends at the right edge of the net print area; read
// anew from the server at every use. VomRand(d) stands d before that edge.
inline constexpr std::int32_t kRechterRand = -1;
constexpr std::int32_t VomRand(std::int32_t d) { return kRechterRand - d; }

// Where the text of a caption comes from: one part, or up to four parts
// joined into one text (B::druck(1595) + "/" + B::druck(65)).
enum class BeschriftungsArt { Keine, Text, Druckertext, Legendenwert, Preisanteil, Merktext };
struct BeschriftungsTeil {
    BeschriftungsArt art = BeschriftungsArt::Keine;
    const char* text = "";   // Text
    std::int32_t nummer = 0; // printer text number, legend value 1 to 10, price share 1 to 4
};

struct Beschriftung {
    using Art = BeschriftungsArt;
    using Teil = BeschriftungsTeil;
    static constexpr int kTeile = 4;
    Teil teile[kTeile];
    int anzahl = 0;

    constexpr bool leer() const { return anzahl == 0; }

    static constexpr Beschriftung keine();
    static constexpr Beschriftung eins(Teil t);
    static constexpr Beschriftung literal(const char* t);
    static constexpr Beschriftung druck(std::int32_t n);
    static constexpr Beschriftung wert(std::int32_t i);
    // Entry i of the price-share names glPreisanteilBez.
    static constexpr Beschriftung preisanteil(std::int32_t i);
    // The text the legend object stored for the page (printer text 1245).
    static constexpr Beschriftung merktext();
};

constexpr Beschriftung Beschriftung::keine() { return Beschriftung{}; }
constexpr Beschriftung Beschriftung::eins(Teil t)
{
    Beschriftung b{};
    b.teile[0] = t;
    b.anzahl = 1;
    return b;
}
constexpr Beschriftung Beschriftung::literal(const char* t) { return eins({Art::Text, t, 0}); }
constexpr Beschriftung Beschriftung::druck(std::int32_t n) { return eins({Art::Druckertext, "", n}); }
constexpr Beschriftung Beschriftung::wert(std::int32_t i) { return eins({Art::Legendenwert, "", i}); }
constexpr Beschriftung Beschriftung::preisanteil(std::int32_t i) { return eins({Art::Preisanteil, "", i}); }
constexpr Beschriftung Beschriftung::merktext() { return eins({Art::Merktext, "", 0}); }

constexpr Beschriftung operator+(Beschriftung a, const Beschriftung& b)
{
    for (int i = 0; i < b.anzahl && a.anzahl < Beschriftung::kTeile; ++i)
        a.teile[a.anzahl++] = b.teile[i];
    return a;
}
constexpr Beschriftung operator+(Beschriftung a, const char* t) { return a + Beschriftung::literal(t); }
constexpr Beschriftung operator+(const char* t, const Beschriftung& b) { return Beschriftung::literal(t) + b; }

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
// With Schneiden a left-aligned caption wider than its column (up to 1 mm
// before the next caption of its line, measured in the legend's font) is
// cut inside it, so that a wide print font does not run it into the next.
enum class SpaltenSchnitt { Keiner, Schneiden };
void ZeichneSchritte(prevora::PrevoraCls& pp, std::span<const Legendenschritt> schritte,
                     const Bedingungsfrage& frage = {}, const std::string& merktext = {},
                     SpaltenSchnitt schnitt = SpaltenSchnitt::Keiner);

// The text of a caption source. A legend value alone goes through CStr, so
// Null raises 94; joined to other parts it is concatenated as the runtime's
// "&" does (Null and Empty as nothing).
std::string TextVon(const Beschriftung& quelle, const std::string& merktext = {});
// x of a step on the current page: kRechterRand and VomRand counted from
// the server's NettoDruckBreite.
std::int32_t PositionVon(prevora::PrevoraCls& pp, std::int32_t x);

// An index 1 and up into a list of the given size whose index 0 is unused;
// beyond it the runtime's error 9.
std::size_t Listenindex(std::int64_t i, std::size_t groesse);
// A 16-bit result as the runtime forms it: beyond the range, error 6.
std::int16_t Ganzzahl16(std::int64_t v);

// A legend value + 1 as the runtime adds: Empty gives 1, Null stays Null,
// Integer and Long widen instead of overflowing, text is read as a number.
base::Variant PlusEins(const base::Variant& v);

// The tests of legend values: True holds for Boolean True and -1, False for
// Boolean False, 0 and Empty; Null fails both.
bool IstWahr(const base::Variant& v);
bool IstFalsch(const base::Variant& v);
// A selection by number: the whole number a value equals, Empty counting
// as 0; nothing for Null, fractions and texts, so no case matches.
std::optional<std::int32_t> Auswahl(const base::Variant& v);
// The runtime's comparison of a value with a text: a text equals it as it
// stands, a number when it equals the text's number (a text that is no
// number then raises 13); Empty and Null never.
bool GleichText(const base::Variant& v, std::string_view text);
// True when the value trimmed of blanks is no empty text (Null counts as empty).
bool IstGesetzt(const base::Variant& v);

} // namespace printing
