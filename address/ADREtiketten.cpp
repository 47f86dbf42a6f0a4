// Label settings, measures, the single label's layout and RTF text (see
// ADREtiketten.h).
#include "address/ADREtiketten.h"

#include "core/RegAccess.h"
#include "platform/base/CodePage.h"
#include "platform/base/Numeric.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"

#include <algorithm>
#include <cmath>

namespace address {

namespace {

// The finiteness test has to come first: std::clamp passes a NaN through unchanged, and the later
// conversion of a measure to an integer would then be undefined.
float begrenzt(float v)
{
    if (!std::isfinite(v)) return 0.0f;
    return std::clamp(v, -EtikettMassGrenze, EtikettMassGrenze);
}

// Text goes through the locale parser and falls back to standard when it is no number; a value of
// another type is converted directly. Infinity and NaN also give standard, not the 0 of begrenzt.
float lesen(const char* name, float standard)
{
    const base::Variant v = core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, name, base::Variant(standard));
    double d = 0;
    if (v.isString()) {
        if (!base::parseLocaleNumber(base::Trim(base::CStr(v)), d)) return standard;
    } else {
        d = base::CDbl(v);
    }
    if (!std::isfinite(d)) return standard;
    // Bounded while still a double, because a value beyond float range, say 1e300, could not be
    // narrowed properly; this way it becomes 21474830.
    return begrenzt(static_cast<float>(std::clamp<double>(d, -EtikettMassGrenze, EtikettMassGrenze)));
}

void schreiben(const char* name, float v)
{
    // A Single gives its shortest text ("0,3", not the double of 0.3f).
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, name, base::Variant(begrenzt(v)));
}

std::string hex2(unsigned char b)
{
    const char* d = "0123456789abcdef";
    return {d[b >> 4], d[b & 15]};
}

} // namespace

EtikettenEinstellungen EtikettenLesen()
{
    EtikettenEinstellungen e;
    e.breite = lesen("AdETB", 8.0f);
    e.hoehe = lesen("AdETH", 4.0f);
    e.links = lesen("AdETlR", 0.2f);
    e.oben = lesen("AdEToR", 0.2f);
    e.drucker = base::CStr(core::Reg_GetValue(core::HKEY_CURRENT_USER, core::Common, "AdETDr", base::Variant("")));
    return e;
}

// The minimums apply only on writing: EtikettenLesen returns a smaller width or height found in
// the registry as it stands.
void EtikettenSchreiben(const EtikettenEinstellungen& e)
{
    schreiben("AdETB", std::max(e.breite, 4.0f));
    schreiben("AdETH", std::max(e.hoehe, 2.0f));
    schreiben("AdETlR", e.links);
    schreiben("AdEToR", e.oben);
    core::Reg_SetValue(core::HKEY_CURRENT_USER, core::Common, "AdETDr", base::Variant(e.drucker));
}

std::int32_t EtikettZehntelmm(float cm)
{
    // 8 cm gives 800. At the bound the float product is 2147483008, still below the 32-bit
    // maximum.
    const float p = begrenzt(cm) * 100.0f;
    // The bound keeps the single-precision product inside 32 bits.
    const double r = base::roundHalfEven(static_cast<double>(p));
    return static_cast<std::int32_t>(std::clamp(r, -2147483647.0, 2147483647.0));
}

EtikettSeite EtikettLayout(const EtikettenEinstellungen& e)
{
    // Products in single precision, as the label's measures are kept.
    const float tw = 567.0f;
    EtikettSeite s;
    s.breite = begrenzt(e.breite) * tw;
    s.hoehe = begrenzt(e.hoehe) * tw;
    s.randL = begrenzt(e.links) * tw;
    s.randO = begrenzt(e.oben) * tw;
    // With the defaults, 0.2 + 8 cm are 4649.4 twips, which leaves 7256.6 of the sheet's 11906 as
    // right margin.
    s.randR = std::max(0.0, A4BreiteTwips - double((begrenzt(e.links) + begrenzt(e.breite)) * tw));
    s.randU = std::max(0.0, A4HoeheTwips - double((begrenzt(e.oben) + begrenzt(e.hoehe)) * tw));
    return s;
}

std::string RTFText(const std::string& utf8)
{
    std::string out;
    for (char32_t c : base::toCodePoints(utf8)) {
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += char(c);
        } else if (c == '\n') {
            // The blank ends the control word and is not printed. A carriage return falls to the
            // next branch, so CR LF gives one break.
            out += "\\line ";
        } else if (c < 0x20 || c == 0x7F) {
            // Other control characters have no place on a label.
        } else if (c < 0x80) {
            out += char(c);
        } else {
            const std::string ch = base::fromCodePoints(std::u32string(1, c));
            const std::string ansi = base::toAnsi(ch, base::CodePage::Windows1252);
            // Reading the byte back exposes a substitute for a character the code page lacks. "ä"
            // passes and becomes \'e4.
            if (ansi.size() == 1 && base::fromAnsi(ansi, base::CodePage::Windows1252) == ch) {
                out += "\\'" + hex2(static_cast<unsigned char>(ansi[0]));
            } else if (c <= 0xFFFF) {
                // RTF takes a signed number here, so U+FB01 (64257) is written as -1279; the "?"
                // is what a reader without Unicode shows instead.
                out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(c))) + "?";
            } else {
                // U+1F600 leaves v = 0xF600, hence the halves D83D and DE00, written as -10179 and
                // -8704, each with its own "?".
                const char32_t v = c - 0x10000;
                const auto hi = static_cast<std::uint16_t>(0xD800 + (v >> 10));
                const auto lo = static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF));
                out += "\\u" + std::to_string(static_cast<std::int16_t>(hi)) + "?";
                out += "\\u" + std::to_string(static_cast<std::int16_t>(lo)) + "?";
            }
        }
    }
    return out;
}

std::string EtikettRTF(const EtikettAdresse& a)
{
    std::string r = "{\\rtf1\\ansi \\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;"
                    "\\red255\\green255\\blue255;}\\deftab1134\\plain\\f0\\fs22 \\pard ";
    auto zeile = [&](const std::string& t) { r += RTFText(t) + "\\par "; };
    if (!a.AdrAnrede.empty()) zeile(a.AdrAnrede);
    zeile(a.AdrName1);
    // Written even when empty, so a missing second name leaves a blank line.
    zeile(a.AdrName2);
    // Built without zeile, which would escape the backslashes of the bold switches; only the name
    // itself is escaped.
    if (!a.Ansprechperson.empty()) r += "\\b " + RTFText(a.Ansprechperson) + " \\b0 \\par ";
    zeile(a.AdrStr);
    if (!a.AdrPf.empty()) zeile(a.AdrPf);
    zeile(a.AdrPlz + " " + a.AdrOrt);
    // Trim serves the test only: a country of blanks is skipped, any other is printed with its
    // blanks.
    if (!base::Trim(a.AdrLand).empty()) zeile(a.AdrLand);
    r += "}";
    return r;
}

} // namespace address
