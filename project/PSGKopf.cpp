// Header fields of the plan file, read and written field by field through
// the engine's field routines so that other header bytes stay untouched.
#include "project/PSGKopf.h"

#include "project/Satz_p.h"

#include "core/DBKopfSatz.h"
#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/EngineDialogs.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Error.h"

#include <span>
#include <string_view>

namespace project {

namespace {

// A 4-byte field's value from its raw bytes; 0 for fewer bytes.
int32_t zahlAus(std::string_view roh) { return roh.size() < 4 ? 0 : addon::CVL(roh.substr(0, 4)); }

// A text field's value from its raw ANSI bytes: trailing blanks and NULs
// removed (a never written field is NUL bytes).
std::string textAus(std::string_view roh)
{
    while (!roh.empty() && roh.back() == ' ')
        roh.remove_suffix(1);
    return addon::QPRTrim(base::fromAnsi(roh));
}

} // namespace

int32_t PSGKopf_GetLong(int16_t psgKanal, const PSGKopfFeld& feld)
{
    if (psgKanal <= 0)
        return 0;
    base::Variant v = core::DB_ReadByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, 4, true);
    return v.isString() ? zahlAus(v.stringValue()) : 0;
}

bool PSGKopf_SetLong(int16_t psgKanal, const PSGKopfFeld& feld, int32_t wert)
{
    if (psgKanal <= 0)
        return false;
    return core::DB_WriteByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, 4, base::Variant(wert));
}

std::string PSGKopf_GetText(int16_t psgKanal, const PSGKopfFeld& feld)
{
    if (psgKanal <= 0)
        return {};
    base::Variant v = core::DB_ReadByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, feld.breite, true);
    return v.isString() ? textAus(v.stringValue()) : std::string();
}

PSGKopfSatz::PSGKopfSatz(int16_t psgKanal, int32_t satz) : satz_(satz)
{
    if (psgKanal <= 0)
        return;
    base::Variant v = core::DB_ReadByte(psgKanal, satz, PSGKopfSatzLaenge, 1, PSGKopfSatzLaenge, true);
    if (v.isString())
        bytes_ = v.stringValue();
}

std::string_view PSGKopfSatz::feld(const PSGKopfFeld& f, std::size_t breite) const
{
    if (f.satz != satz_)
        base::raiseError(5, "PSGKopfSatz " + std::to_string(satz_) + ": Feld in Satz " + std::to_string(f.satz));
    const std::size_t start = f.pos > 0 ? std::size_t(f.pos - 1) : 0;
    return start < bytes_.size() ? std::string_view(bytes_).substr(start, breite) : std::string_view();
}

int32_t PSGKopfSatz::Long(const PSGKopfFeld& f) const { return zahlAus(feld(f, 4)); }

std::string PSGKopfSatz::Text(const PSGKopfFeld& f) const
{
    return textAus(feld(f, f.breite > 0 ? std::size_t(f.breite) : 0));
}

bool PSGKopf_SetText(int16_t psgKanal, const PSGKopfFeld& feld, const std::string& text)
{
    if (psgKanal <= 0)
        return false;
    // The engine replaces at most the converted text's length: pad first so
    // that a shorter text clears the rest of the field.
    std::string ansi = base::toAnsi(text);
    ansi.resize(std::size_t(feld.breite), ' ');
    std::string t = base::fromAnsi(ansi);
    return core::DB_WriteByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, feld.breite, base::Variant(t));
}

bool PSGKopf_NeuesProjekt(const std::string& psgDatei, const std::string& benutzer)
{
    std::string name = psgDatei;
    int16_t kanal = 0;
    int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(name, core::DBZugriffRandom, kanal, letzter, warOffen);
    if (kanal == 0)
        return false;  // DB_Open has shown its error dialog; the copies stay as they are
    try {
        std::string satz = detail::SatzLesen(kanal, 1, PSGKopfSatzLaenge);
        auto kopf = core::DBKopfSatz::fromBytes(std::span<const char, core::DBKopfSatzLaenge>(satz.data(),
                                                                                         core::DBKopfSatzLaenge));
        kopf.Version = PSGVersionNeu;
        kopf.ErstellTag = static_cast<int16_t>(core::Engine_Today());
        std::string user = benutzer;
        user.resize(6, ' ');
        kopf.Ersteller = user;
        kopf.Reserve2 = std::string(4, '\0');
        kopf.toBytes(std::span<char, core::DBKopfSatzLaenge>(satz.data(), core::DBKopfSatzLaenge));
        detail::SatzSchreiben(kanal, 1, PSGKopfSatzLaenge, satz);
        PSGKopf_SetLong(kanal, PSGKopf::PlanBeginn, 0);
        PSGKopf_SetLong(kanal, PSGKopf::PlanEnde, 0);
    } catch (...) {
        core::DB_Close(kanal, warOffen);
        throw;
    }
    core::DB_Close(kanal, warOffen);
    return true;
}

} // namespace project
