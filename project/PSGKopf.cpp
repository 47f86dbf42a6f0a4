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

#include <span>

namespace project {

int32_t PSGKopf_GetLong(int16_t psgKanal, const PSGKopfFeld& feld)
{
    if (psgKanal <= 0)
        return 0;
    base::Variant v = core::DB_ReadByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, 4, true);
    if (!v.isString() || v.stringValue().size() < 4)
        return 0;
    return addon::CVL(v.stringValue());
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
    base::Variant v = core::DB_ReadByte(psgKanal, feld.satz, PSGKopfSatzLaenge, feld.pos, feld.breite);
    // Header records of a new file are NUL bytes: they read as empty text.
    return v.isString() ? addon::QPRTrim(v.stringValue()) : std::string();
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
