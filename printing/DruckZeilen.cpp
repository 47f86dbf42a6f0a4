#include "printing/DruckZeilen.h"

#include "core/DB_Datei.h"
#include "core/DB_Feld.h"
#include "core/FolgedatenBlock.h"
#include "core/MainWindowLink.h"
#include "platform/addon/Addon.h"
#include "platform/base/CodePage.h"
#include "platform/base/Strings.h"
#include "platform/base/Variant.h"
#include "printserver/PrevoraCls.h"

#include <cmath>
#include <filesystem>

namespace printing {

namespace {
constexpr std::int16_t kBlockText = 107;
constexpr std::int32_t kKettenEintraege = 10002;  // chain array 0 To 10001
constexpr std::int32_t kTrennlinienRaum = 20;      // the space below a separator line
} // namespace

std::string KettenText(std::int16_t psfKan, std::int32_t psfInd, const char* art, const std::string& owner,
                       std::int32_t start)
{
    if (start < 1)
        return {};
    // Read as with a chain array 0 To 10001, without the array.
    return base::fromAnsi(
        core::DB_FolgeTextLesen(kBlockText, art, owner, psfKan, psfInd, start, kKettenEintraege - 2));
}

std::pair<std::string, std::string> ProjektBezeichnung(std::int16_t kanal)
{
    auto lesen = [](std::int16_t k) {
        // A new plan's header record is NUL bytes: those read as no text.
        return std::pair{addon::QPRTrim(base::CStr(core::DB_ReadByte(k, 2, 256, 139, 43))),
                         addon::QPRTrim(base::CStr(core::DB_ReadByte(k, 2, 256, 182, 43)))};
    };
    if (kanal != 0)
        return lesen(kanal);
    std::string pfad = core::AktProjekt + ".PSG";
    std::error_code ec;
    // A print only reads: a missing plan file is not created by the open.
    if (core::AktProjekt.empty() || !std::filesystem::exists(pfad, ec))
        return {};
    std::int16_t k = 0;
    std::int32_t letzter = 0;
    bool warOffen = false;
    core::DB_Open(pfad, core::DBZugriffRandomLesen, k, letzter, warOffen);
    if (k == 0)
        return {};
    struct Schliessen {
        std::int16_t& k;
        bool warOffen;
        ~Schliessen() { core::DB_Close(k, warOffen); }
    } schliessen{k, warOffen};
    return lesen(k);
}

std::string AufBreite(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite)
{
    if (breite <= 0)
        return {};
    std::u32string zeichen = base::toCodePoints(pp.CutTxt(text, breite));
    // Counted in characters, so that no cut splits one.
    while (!zeichen.empty() && pp.TextWidth(base::fromCodePoints(zeichen)) > breite)
        zeichen.pop_back();
    // The cut may end on a blank.
    while (!zeichen.empty() && zeichen.back() == U' ')
        zeichen.pop_back();
    return base::fromCodePoints(zeichen);
}

std::vector<std::string> Zeilenumbruch(prevora::PrevoraCls& pp, const std::string& text, std::int32_t breite)
{
    std::vector<std::string> zeilen;
    const std::u32string t = base::toCodePoints(text);
    auto rtrim = [](std::u32string z) {
        while (!z.empty() && z.back() == U' ')
            z.pop_back();
        return z;
    };
    if (breite <= 0) {
        if (!rtrim(t).empty())
            zeilen.push_back(base::fromCodePoints(rtrim(t)));
        return zeilen;
    }
    auto passt = [&](const std::u32string& z) { return pp.TextWidth(base::fromCodePoints(rtrim(z))) <= breite; };
    std::size_t i = 0;
    while (i < t.size()) {
        while (i < t.size() && t[i] == U' ')
            ++i;
        if (i >= t.size())
            break;
        // The longest run from i up to a break (after a blank or a hyphen)
        // that fits; without one, the characters that fit, at least one.
        std::size_t ende = i, bruch = std::u32string::npos;
        std::u32string zeile;
        while (ende < t.size()) {
            zeile.push_back(t[ende]);
            if (!passt(zeile)) {
                zeile.pop_back();
                break;
            }
            ++ende;
            if (t[ende - 1] == U' ' || t[ende - 1] == U'-' || ende == t.size())
                bruch = ende;
        }
        if (ende < t.size() && bruch != std::u32string::npos && bruch > i)
            ende = bruch;
        else if (ende == i)
            ende = i + 1;
        zeilen.push_back(base::fromCodePoints(rtrim(t.substr(i, ende - i))));
        i = ende;
    }
    return zeilen;
}

void TrennlinieZiehen(prevora::PrevoraCls& pp, std::int32_t x)
{
    pp.Style(prevora::PREVORA_BrushStyles(0), prevora::PREVORA_PenStyles(0), 2);
    const std::int32_t y = pp.CurrentY(prevora::DRUCK_BEREICH_NORMAL);
    pp.DrawLine(x, y, pp.NettoDruckBreite(), y, prevora::DRUCK_BEREICH_NORMAL);
    pp.VAbst(kTrennlinienRaum);
}

ZeilenPlatz::ZeilenPlatz(prevora::PrevoraCls& pp)
    : pp_(pp), zeile_(static_cast<std::int32_t>(std::lround(pp.TextHeight("Äg"))))
{
}

void ZeilenPlatz::vorZeile(int zeilen)
{
    if (amZeilenanfang_)
        pp_.PruefeUmbruch(kTrennlinienRaum + zeilen * zeile_);
}

void ZeilenPlatz::vorFolgezeile() { pp_.PruefeUmbruch(zeile_); }

} // namespace printing
