/*
 * Turns lists of caption steps into text calls on the print server, and holds the tests and
 * arithmetic applied to legend values. ZeichneSchritte takes the steps in order: it asks the
 * condition, resolves x, builds the text and, on request, cuts it to the column end that
 * Spaltenende finds by looking ahead. Texts come from literals, the language object, the
 * price-share names or the shared gLegWerte, so they reflect what those hold at the time of
 * drawing. Widths are measured on the server as it stands, so the legend font must be set before
 * the steps are drawn.
 */
#include "printing/Legendenschritte.h"

#include "core/Settings.h"
#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "platform/base/Error.h"
#include "printing/DruckZeilen.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"

#include <cmath>
#include <limits>

namespace printing {

namespace {

// Gives a Variant rather than a string so that Null and Empty reach TextVon intact, which treats
// them differently for single and joined parts.
base::Variant TeilWert(const Beschriftung::Teil& t, const std::string& merktext)
{
    switch (t.art) {
    case Beschriftung::Art::Text:
        return base::Variant(std::string(t.text));
    case Beschriftung::Art::Druckertext:
        return base::Variant(lang::Sprache().ResP(t.nummer));
    case Beschriftung::Art::Legendenwert:
        // With 11 entries only 1 to 10 pass; 0 and 11 raise error 9 instead of reading the unused
        // or a missing entry.
        return gLegWerte[Listenindex(t.nummer, gLegWerte.size())];
    case Beschriftung::Art::Preisanteil:
        return base::Variant(core::glPreisanteilBez[Listenindex(t.nummer, core::glPreisanteilBez.size())]);
    case Beschriftung::Art::Merktext:
        return base::Variant(merktext);
    case Beschriftung::Art::Keine:
        break;
    }
    return base::Variant(std::string());
}

} // namespace

std::string TextVon(const Beschriftung& quelle, const std::string& merktext)
{
    // The two paths differ on Null: if value 3 is Null, wert(3) alone raises, while wert(3) + "/"
    // yields "/".
    if (quelle.anzahl == 1)
        return base::CStr(TeilWert(quelle.teile[0], merktext));
    std::string s;
    for (int i = 0; i < quelle.anzahl; ++i) {
        const base::Variant v = TeilWert(quelle.teile[i], merktext);
        if (!v.isNull() && !v.isEmpty())
            s += base::CStr(v);
    }
    return s;
}

std::int32_t PositionVon(prevora::PrevoraCls& pp, std::int32_t x)
{
    // On a net width of 1900, x = -1 gives 1900 - 0 = 1900, and VomRand(50) is stored as -51 and
    // gives 1900 - 50 = 1850.
    return x < 0 ? pp.NettoDruckBreite() - (kRechterRand - x) : x;
}

namespace {

// Room between a caption and the next one on its line.
constexpr std::int32_t kSpaltenAbstand = 10;

bool gilt(const Legendenschritt& s, const Bedingungsfrage& frage)
{
    // Without a condition function a step with a nonzero condition is skipped; the test also keeps
    // an empty std::function from being called, which would throw.
    return s.bedingung == 0 || (frage && frage(s.bedingung));
}

// Where the column of the left-aligned caption at step i ends: 1 mm before
// the nearest left edge of a later caption of the same line, measured in
// the legend's font; -1 when none stands to its right.
std::int32_t Spaltenende(prevora::PrevoraCls& pp, std::span<const Legendenschritt> schritte, std::size_t i,
                         std::int32_t x, const Bedingungsfrage& frage, const std::string& merktext)
{
    std::int32_t ende = -1;
    // A caption that feeds the line itself has no later neighbour, since the following steps stand
    // on the next line.
    if (schritte[i].lf)
        return ende;
    for (std::size_t j = i + 1; j < schritte.size(); ++j) {
        const Legendenschritt& n = schritte[j];
        // A step that is not drawn does not feed the line either, so its lf must not end the
        // search.
        if (!gilt(n, frage))
            continue;
        if (n.quelle.leer()) {
            if (n.lf)
                break;
            continue;
        }
        std::int32_t links = PositionVon(pp, n.x);
        if (n.ausrichtung == prevora::AUSRICHTUNG_RECHTS) {
            std::string text;
            try {
                text = TextVon(n.quelle, merktext);
            } catch (const base::RuntimeError&) {
                break;  // that step ends the block; nothing stands beside
            }
            // x is the right end here, so the width is taken off to get the left edge. It is
            // rounded up to keep the gap: x = 1900 and width 210.4 give 1689.
            links -= static_cast<std::int32_t>(std::ceil(pp.TextWidth(text)));
        } else if (n.ausrichtung != prevora::AUSRICHTUNG_links) {
            // Other alignments set no limit: -1 fails the test links > x for an x from 0 up.
            links = -1;
        }
        // Steps need not be sorted by x, so the smallest edge wins: from x = 100, captions at 600
        // and then 400 give 590 and then 390.
        if (links > x && (ende < 0 || links - kSpaltenAbstand < ende))
            ende = links - kSpaltenAbstand;
        // Tested after the step's own edge has been counted, because a caption with lf still
        // stands on this line.
        if (n.lf)
            break;
    }
    return ende;
}

} // namespace

void ZeichneSchritte(prevora::PrevoraCls& pp, std::span<const Legendenschritt> schritte, const Bedingungsfrage& frage,
                     const std::string& merktext, SpaltenSchnitt schnitt)
{
    for (std::size_t i = 0; i < schritte.size(); ++i) {
        const Legendenschritt& s = schritte[i];
        if (!gilt(s, frage))
            continue;
        if (s.quelle.leer()) {
            if (s.lf)
                pp.lf();
            continue;
        }
        const std::int32_t x = PositionVon(pp, s.x);
        // An error raised here is not caught, so the remaining steps are not drawn.
        std::string text = TextVon(s.quelle, merktext);
        // A caption wider than its column is cut inside it, so that it does
        // not run into the next one in a wide print font.
        if (schnitt == SpaltenSchnitt::Schneiden && s.ausrichtung == prevora::AUSRICHTUNG_links) {
            // The column width is ende - x: for x = 100 and ende = 390, a text wider than 290 is
            // cut to 290.
            const std::int32_t ende = Spaltenende(pp, schritte, i, x, frage, merktext);
            if (ende >= 0 && pp.TextWidth(text) > ende - x)
                text = AufBreite(pp, text, ende - x);
        }
        pp.text(x, text, s.ausrichtung, s.lf);
    }
}

// A legend value + 1 as the runtime adds: Empty gives 1, Null stays Null,
// Integer and Long widen instead of overflowing, text is read as a number.
base::Variant PlusEins(const base::Variant& v)
{
    if (v.isEmpty())
        return base::Variant(std::int16_t{1});
    if (v.isNull())
        return v;
    const int t = v.varType();
    if (t == base::vbInteger || t == base::vbBoolean || t == base::vbByte) {
        // Boolean True counts as -1 and gives 0; Integer 32767 gives 32768, which no longer fits
        // 16 bits and is returned as a Long.
        const std::int32_t s = base::CLng(v) + 1;
        if (s <= std::numeric_limits<std::int16_t>::max())
            return base::Variant(static_cast<std::int16_t>(s));
        return base::Variant(s);
    }
    if (t == base::vbLong) {
        // Added in 64 bits, since 2147483647 + 1 would overflow a 32-bit integer; that sum is
        // returned as a Double.
        const long long s = static_cast<long long>(base::CLng(v)) + 1;
        if (s <= std::numeric_limits<std::int32_t>::max())
            return base::Variant(static_cast<std::int32_t>(s));
        return base::Variant(static_cast<double>(s));
    }
    return base::Variant(base::CDbl(v) + 1.0);
}

std::size_t Listenindex(std::int64_t i, std::size_t groesse)
{
    // The lower bound is tested first, so the cast to unsigned only sees positive numbers.
    if (i < 1 || static_cast<std::uint64_t>(i) >= groesse)
        base::raiseError(9);
    return static_cast<std::size_t>(i);
}

std::int16_t Ganzzahl16(std::int64_t v)
{
    if (v < -32768 || v > 32767)
        base::raiseError(6);
    return static_cast<std::int16_t>(v);
}

bool IstWahr(const base::Variant& v)
{
    // Texts fail even when they read "-1", and the number 1 is neither true here nor false in
    // IstFalsch.
    if (v.isBoolean() || v.isNumberType())
        return base::CDbl(v) == -1.0;
    return false;
}

bool IstFalsch(const base::Variant& v)
{
    if (v.isEmpty())
        return true;
    if (v.isBoolean() || v.isNumberType())
        return base::CDbl(v) == 0.0;
    return false;
}

std::optional<std::int32_t> Auswahl(const base::Variant& v)
{
    if (v.isEmpty())
        return 0;
    if (!(v.isBoolean() || v.isNumberType()))
        return std::nullopt;
    const double d = base::CDbl(v);
    // The range is tested before the cast, which would be undefined beyond it. 2.0 gives 2, 2.5
    // gives nothing, and NaN fails because it differs from itself.
    if (std::trunc(d) != d || std::fabs(d) > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

bool GleichText(const base::Variant& v, std::string_view text)
{
    if (v.isNull() || v.isEmpty())
        return false;
    // Numbers compare by value and texts by character: the number 5 equals "05", the text "5" does
    // not.
    if (v.isBoolean() || v.isNumberType())
        return base::CDbl(v) == base::CDbl(base::Variant(std::string(text)));
    return base::CStr(v) == text;
}

bool IstGesetzt(const base::Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return false;
    // A number 0 becomes "0" and therefore counts as set.
    return !addon::QPTrim(base::CStr(v)).empty();
}

} // namespace printing
