#include "printing/Legendenschritte.h"

#include "lang/YQ4SpracheCls.h"
#include "platform/addon/Addon.h"
#include "printing/Legendenwerte.h"
#include "printserver/PrevoraCls.h"

#include <cmath>

namespace printing {

std::string TextVon(const Beschriftung& quelle)
{
    switch (quelle.art) {
    case Beschriftung::Art::Text:
        return quelle.text;
    case Beschriftung::Art::Druckertext:
        return lang::Sprache().ResP(quelle.nummer);
    case Beschriftung::Art::Legendenwert:
        return base::CStr(gLegWerte.at(static_cast<std::size_t>(quelle.nummer)));
    case Beschriftung::Art::Keine:
        break;
    }
    return {};
}

void ZeichneSchritte(prevora::PrevoraCls& pp, std::span<const Legendenschritt> schritte, const Bedingungsfrage& frage)
{
    for (const auto& s : schritte) {
        if (s.bedingung != 0 && !(frage && frage(s.bedingung)))
            continue;
        if (s.quelle.art == Beschriftung::Art::Keine) {
            if (s.lf)
                pp.lf();
            continue;
        }
        const std::int32_t x = s.x == kRechterRand ? pp.NettoDruckBreite() : s.x;
        pp.text(x, TextVon(s.quelle), s.ausrichtung, s.lf);
    }
}

bool IstWahr(const base::Variant& v)
{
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
    if (std::trunc(d) != d || std::fabs(d) > 2147483647.0)
        return std::nullopt;
    return static_cast<std::int32_t>(d);
}

bool IstGesetzt(const base::Variant& v)
{
    if (v.isNull() || v.isEmpty())
        return false;
    return !addon::QPTrim(base::CStr(v)).empty();
}

} // namespace printing
